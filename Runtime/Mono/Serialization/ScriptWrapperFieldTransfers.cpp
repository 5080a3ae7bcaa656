#include "Runtime/Mono/Serialization/ScriptWrapperFieldTransfers.h"

#include "Runtime/Core/Transfer/BinaryReadTransfer.h"
#include "Runtime/Core/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Core/Logging/LogAssert.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/mono-gc.h>

namespace
{
// The fewest stream bytes one value takes, to bound element counts read from a file.
template <class T>
constexpr size_t MinimumBytes()
{
    if constexpr (std::is_same_v<T, AnimationCurve>)
        return 12;
    else if constexpr (std::is_same_v<T, Gradient>)
        return 68;
    else
        return 4;
}

template <class T>
void ReadInto(MonoObject* wrapper, BinaryReadTransfer& reader)
{
    if (T* native = WrapperNativeValue<T>(wrapper))
    {
        TransferRead(*native, reader);
        return;
    }
    // A wrapper without a value still consumes its bytes.
    T scratch;
    TransferRead(scratch, reader);
}

template <class T>
void WriteFrom(MonoObject* wrapper, BinaryWriteTransfer& writer)
{
    if (const T* native = WrapperNativeValue<T>(wrapper))
    {
        TransferWrite(*native, writer);
        return;
    }
    const T defaults;
    TransferWrite(defaults, writer);
}

template <class T>
void ReadWrapperField(const ScriptFieldCommandData& data, ScriptFieldInstanceContext& context)
{
    MonoObject* wrapper = nullptr;
    if (context.baseAddress != nullptr)
        wrapper = EnsureScriptWrapperInSlot(ScriptFieldAddress(data, context), data.valueClass);
    ReadInto<T>(wrapper, context.Reader());
}

template <class T>
void WriteWrapperField(const ScriptFieldCommandData& data, ScriptFieldInstanceContext& context)
{
    MonoObject* wrapper = nullptr;
    if (context.baseAddress != nullptr)
        wrapper = *reinterpret_cast<MonoObject**>(ScriptFieldAddress(data, context));
    WriteFrom<T>(wrapper, context.Writer());
}

template <class T>
void ReadWrapperElements(const ScriptFieldCommandData& data, ScriptFieldInstanceContext& context, ScriptArrayPair& pair)
{
    BinaryReadTransfer& reader = context.Reader();
    const int32_t count = ReadBoundedElementCount(reader.GetCachedReader(), MinimumBytes<T>());
    if (pair.array == nullptr || pair.length != count)
    {
        pair.array = mono_array_new(mono_domain_get(), data.valueClass, static_cast<uintptr_t>(count));
        pair.length = count;
    }
    for (int32_t i = 0; i < count; ++i)
        ReadInto<T>(EnsureScriptWrapperInArray(pair.array, i, data.valueClass), reader);
}

template <class T>
void WriteWrapperElements(const ScriptFieldCommandData&, ScriptFieldInstanceContext& context, ScriptArrayPair& pair)
{
    BinaryWriteTransfer& writer = context.Writer();
    const int32_t count = pair.length > 0 ? pair.length : 0;
    writer.GetCachedWriter().WriteInt32(count);
    for (int32_t i = 0; i < count; ++i)
        WriteFrom<T>(mono_array_get(pair.array, MonoObject*, i), writer);
}

// RectOffset and GUIStyle records through the operations their module registered. Without them
// the field's bytes cannot be told apart, so nothing is read or written.
const ScriptWrapperRecordOperations* Records(ScriptWrapperKind kind)
{
    const ScriptWrapperRecordOperations* records = GetScriptWrapperRecordOperations(kind);
    if (records == nullptr)
        ErrorString("Script field of a GUI wrapper type, but the GUI module did not register its records");
    return records;
}

void ReadRecordInto(const ScriptWrapperRecordOperations& records, MonoObject* wrapper, BinaryReadTransfer& reader)
{
    if (void* native = WrapperNativeValue<void>(wrapper))
    {
        records.read(native, reader);
        return;
    }
    void* scratch = records.make();
    records.read(scratch, reader);
    records.free(scratch);
}

void WriteRecordFrom(const ScriptWrapperRecordOperations& records, MonoObject* wrapper, BinaryWriteTransfer& writer)
{
    if (const void* native = WrapperNativeValue<void>(wrapper))
    {
        records.write(native, writer);
        return;
    }
    void* defaults = records.make();
    records.write(defaults, writer);
    records.free(defaults);
}

template <ScriptWrapperKind Kind>
void ReadRecordField(const ScriptFieldCommandData& data, ScriptFieldInstanceContext& context)
{
    const ScriptWrapperRecordOperations* records = Records(Kind);
    if (records == nullptr)
        return;
    MonoObject* wrapper = nullptr;
    if (context.baseAddress != nullptr)
        wrapper = EnsureScriptWrapperInSlot(ScriptFieldAddress(data, context), data.valueClass);
    ReadRecordInto(*records, wrapper, context.Reader());
}

template <ScriptWrapperKind Kind>
void WriteRecordField(const ScriptFieldCommandData& data, ScriptFieldInstanceContext& context)
{
    const ScriptWrapperRecordOperations* records = Records(Kind);
    if (records == nullptr)
        return;
    MonoObject* wrapper = nullptr;
    if (context.baseAddress != nullptr)
        wrapper = *reinterpret_cast<MonoObject**>(ScriptFieldAddress(data, context));
    WriteRecordFrom(*records, wrapper, context.Writer());
}

template <ScriptWrapperKind Kind>
void ReadRecordElements(const ScriptFieldCommandData& data, ScriptFieldInstanceContext& context, ScriptArrayPair& pair)
{
    const ScriptWrapperRecordOperations* records = Records(Kind);
    if (records == nullptr)
        return;
    BinaryReadTransfer& reader = context.Reader();
    const int32_t count = ReadBoundedElementCount(reader.GetCachedReader(), records->minimumBytes);
    if (pair.array == nullptr || pair.length != count)
    {
        pair.array = mono_array_new(mono_domain_get(), data.valueClass, static_cast<uintptr_t>(count));
        pair.length = count;
    }
    for (int32_t i = 0; i < count; ++i)
        ReadRecordInto(*records, EnsureScriptWrapperInArray(pair.array, i, data.valueClass), reader);
}

template <ScriptWrapperKind Kind>
void WriteRecordElements(const ScriptFieldCommandData&, ScriptFieldInstanceContext& context, ScriptArrayPair& pair)
{
    const ScriptWrapperRecordOperations* records = Records(Kind);
    if (records == nullptr)
        return;
    BinaryWriteTransfer& writer = context.Writer();
    const int32_t count = pair.length > 0 ? pair.length : 0;
    writer.GetCachedWriter().WriteInt32(count);
    for (int32_t i = 0; i < count; ++i)
        WriteRecordFrom(*records, mono_array_get(pair.array, MonoObject*, i), writer);
}

struct Operations
{
    ScriptFieldOperation read;
    ScriptFieldOperation write;
    ScriptArrayElementOperation readElements;
    ScriptArrayElementOperation writeElements;
};

#define WRAPPER(T) {&ReadWrapperField<T>, &WriteWrapperField<T>, &ReadWrapperElements<T>, &WriteWrapperElements<T>}
#define RECORD(K) {&ReadRecordField<K>, &WriteRecordField<K>, &ReadRecordElements<K>, &WriteRecordElements<K>}
const Operations kWrapperKindOperations[kScriptWrapperKindCount] = {
    /* AnimationCurve */ WRAPPER(AnimationCurve),
    /* Gradient */ WRAPPER(Gradient),
    /* RectOffset */ RECORD(kScriptWrapperRectOffset),
    /* GUIStyle */ RECORD(kScriptWrapperGUIStyle),
};
#undef WRAPPER
#undef RECORD

bool Valid(ScriptWrapperKind kind) { return kind >= 0 && kind < kScriptWrapperKindCount; }
}  // namespace

MonoObject* EnsureScriptWrapperInSlot(uint8_t* slot, MonoClass* wrapperClass)
{
    MonoObject* wrapper = *reinterpret_cast<MonoObject**>(slot);
    if (wrapper == nullptr)
    {
        wrapper = NewScriptWrapperObject(wrapperClass);
        mono_gc_wbarrier_generic_store(slot, wrapper);
    }
    return wrapper;
}

MonoObject* EnsureScriptWrapperInArray(MonoArray* array, int32_t index, MonoClass* wrapperClass)
{
    MonoObject* wrapper = mono_array_get(array, MonoObject*, index);
    if (wrapper == nullptr)
    {
        wrapper = NewScriptWrapperObject(wrapperClass);
        mono_array_setref(array, index, wrapper);
    }
    return wrapper;
}

ScriptFieldOperation GetScriptWrapperFieldReadOperation(ScriptWrapperKind kind)
{
    return Valid(kind) ? kWrapperKindOperations[kind].read : nullptr;
}

ScriptFieldOperation GetScriptWrapperFieldWriteOperation(ScriptWrapperKind kind)
{
    return Valid(kind) ? kWrapperKindOperations[kind].write : nullptr;
}

ScriptArrayElementOperation GetScriptWrapperElementReadOperation(ScriptWrapperKind kind)
{
    return Valid(kind) ? kWrapperKindOperations[kind].readElements : nullptr;
}

ScriptArrayElementOperation GetScriptWrapperElementWriteOperation(ScriptWrapperKind kind)
{
    return Valid(kind) ? kWrapperKindOperations[kind].writeElements : nullptr;
}
