#pragma once
// One compiled step of a script class's field transfer: an operation fixed when the list is built
// and the data it needs, so that running a list does no per-field lookup.

#include <cstddef>
#include <cstdint>

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include "Runtime/Core/Transfer/TransferFlags.h"

class BinaryReadTransfer;
class BinaryWriteTransfer;
class ReferenceRemapTransfer;
class TypeTreeTransfer;
struct ScriptFieldCommandCursor;

// Pointer-width slots: field handles, names and classes are runtime addresses.
struct ScriptFieldCommandData
{
    MonoClassField* field;
    const char* fieldName;
    const char* typeClassName;
    MonoClass* typeClass;
    int typeCode;
    // Counted from the start of a managed object, header included.
    int fieldOffset;
    TransferMetaFlags metaFlags;
    MonoClass* valueClass;
    int valueTypeCode;
    const char* elementClassName;
    void* elementOperation;
    // Nested classes and arrays of them: how many commands after this one describe the nested fields.
    int nestedCommandCount;
    // Serialization callbacks: the script class's override, and whether it runs before or after the fields.
    MonoMethod* callbackMethod;
    uint8_t callbackBefore;
    uint8_t callbackAfter;
};

struct ScriptFieldInstanceContext
{
    // 0 when baseAddress points at inline struct data, which has no object header in front.
    uint8_t isObject;
    uint8_t* baseAddress;
    MonoClass* structClass;
    // The running transfer of the list's kind: binary read or write, type tree or reference visit.
    void* transfer;
    // The list being run; nested operations take their commands from it. Null outside a run.
    ScriptFieldCommandCursor* cursor = nullptr;

    BinaryReadTransfer& Reader() const { return *static_cast<BinaryReadTransfer*>(transfer); }
    BinaryWriteTransfer& Writer() const { return *static_cast<BinaryWriteTransfer*>(transfer); }
    TypeTreeTransfer& Tree() const { return *static_cast<TypeTreeTransfer*>(transfer); }
    ReferenceRemapTransfer& Remap() const { return *static_cast<ReferenceRemapTransfer*>(transfer); }
};

typedef void (*ScriptFieldOperation)(const ScriptFieldCommandData& data, ScriptFieldInstanceContext& context);

inline uint8_t* ScriptFieldAddress(const ScriptFieldCommandData& data, const ScriptFieldInstanceContext& context)
{
    return context.baseAddress + data.fieldOffset - (context.isObject ? 0 : sizeof(MonoObject));
}
