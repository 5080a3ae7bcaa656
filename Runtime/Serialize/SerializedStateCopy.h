#pragma once
// Copies the complete serialized state of one object onto another of the same class by writing
// the first to memory and reading the bytes into the second. References travel as instance IDs,
// so the destination refers to the same objects as the source; hierarchy links (a game object's
// components, a component's game object, a transform's parent and children) stay as they were.

#include <cstdint>
#include <vector>

#include "Runtime/Core/Transfer/TransferFlags.h"

class Object;

void WriteObjectToMemory(Object& object, std::vector<uint8_t>& bytes, TransferFlags flags);
void ReadObjectFromMemory(Object& object, const std::vector<uint8_t>& bytes, TransferFlags flags);
void CopySerializedState(Object& source, Object& destination);
