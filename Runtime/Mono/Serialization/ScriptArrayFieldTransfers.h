#pragma once
// Binary read and write of script fields holding single-dimension arrays or List`1 of plain
// values, strings and built-in value types. Both have the same stream form: a 32-bit count,
// then the elements.

#include "Runtime/Mono/Serialization/ScriptFieldCommand.h"
#include "Runtime/Mono/Serialization/ScriptFieldValueTransfers.h"

#include <mono/metadata/object.h>

// Length -1: there is no array. For a list: its backing array and its count.
struct ScriptArrayPair
{
    MonoArray* array;
    int32_t length;
};

// Reaches the array behind a field, whether the field is the array itself or a list around it.
class ScriptArrayOrListAccessor
{
public:
    ScriptArrayOrListAccessor(const ScriptFieldInstanceContext& context, MonoClassField* scriptField);

    ScriptArrayPair GetArray() const;
    void SetArray(const ScriptArrayPair& pair);
    MonoClass* GetElementClass() const { return m_ElementClass; }
    bool HasHolder() const { return m_HolderBase != nullptr; }

private:
    uint8_t* HolderSlot(MonoClassField* field) const;

    MonoClassField* m_ArrayField;
    MonoClassField* m_CountField;
    uint8_t m_HolderIsObject;
    uint8_t* m_HolderBase;
    MonoClass* m_ElementClass;
    bool m_PlainArray;
    MonoClassField* m_ListField;
    ScriptFieldInstanceContext m_Outer;
};

class CacheBlockReader;

// The 32-bit element count of a stream array; a count that the remaining data cannot hold at
// minimumElementBytes per element reads as 0.
int32_t ReadBoundedElementCount(CacheBlockReader& reader, size_t minimumElementBytes);

typedef void (*ScriptArrayElementOperation)(const ScriptFieldCommandData& data, ScriptFieldInstanceContext& context,
                                            ScriptArrayPair& pair);

// The array driver: the command's elementOperation holds the element operation of its kind.
void ReadScriptArrayField(const ScriptFieldCommandData& data, ScriptFieldInstanceContext& context);
void WriteScriptArrayField(const ScriptFieldCommandData& data, ScriptFieldInstanceContext& context);

ScriptArrayElementOperation GetScriptArrayElementReadOperation(ScriptFieldValueKind kind);
ScriptArrayElementOperation GetScriptArrayElementWriteOperation(ScriptFieldValueKind kind);
