#include "Runtime/IMGUI/Scripting/GUIStyleScriptRecords.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Transfer/BinaryReadTransfer.h"
#include "Runtime/IMGUI/GUIStyleTransfer.h"
#include "Runtime/Mono/Serialization/ScriptWrapperValues.h"

namespace
{
// A record's stream bytes at the least: four ints for an offset; a style's empty name length.
const size_t kRectOffsetBytes = 16;
const size_t kStyleMinimumBytes = 4;

template <class T>
void* Make()
{
    return VARAV_NEW(T, kMemMono)();
}

template <class T>
void Free(void* record)
{
    T* value = static_cast<T*>(record);
    VARAV_DELETE(value, kMemMono);
}

template <class T>
void Read(void* record, BinaryReadTransfer& reader)
{
    TransferRead(*static_cast<T*>(record), reader);
}

template <class T>
void Write(const void* record, BinaryWriteTransfer& writer)
{
    TransferWrite(*static_cast<const T*>(record), writer);
}

template <class T>
void TypeTree(TypeTreeTransfer& tree)
{
    TransferTypeTree(static_cast<const T*>(nullptr), tree);
}

void NoReferences(void*, void (*)(int32_t&, void*), void*) {}

void StyleReferences(void* record, void (*visit)(int32_t&, void*), void* user)
{
    ForEachStyleReference(*static_cast<GUIStyle*>(record), [&](int32_t& instanceID) { visit(instanceID, user); });
}
}  // namespace

void RegisterGUIStyleScriptRecords()
{
    const ScriptWrapperRecordOperations offset = {&Make<RectOffset>,     &Free<RectOffset>, &Read<RectOffset>,
                                                  &Write<RectOffset>,    &TypeTree<RectOffset>, &NoReferences,
                                                  kRectOffsetBytes};
    const ScriptWrapperRecordOperations style = {&Make<GUIStyle>,  &Free<GUIStyle>,     &Read<GUIStyle>,
                                                 &Write<GUIStyle>, &TypeTree<GUIStyle>, &StyleReferences,
                                                 kStyleMinimumBytes};
    RegisterScriptWrapperRecords(offset, style);
}
