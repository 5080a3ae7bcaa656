#pragma once
// The object registry's map from instance ID to object, behind every PPtr. The registry guards it;
// on this 64-bit platform a bucket is a 32-bit key plus a pointer (16 bytes with padding).

#include "Runtime/Core/Containers/IntKeyOpenHashMap.h"

class Object;

extern template class IntKeyOpenHashMap<Object*, kMemSTL>;

class InstanceIDMap : public IntKeyOpenHashMap<Object*, kMemSTL>
{
public:
    using IntKeyOpenHashMap::IntKeyOpenHashMap;
};
