/*
 * Moves the elements of a script's array or list field between managed memory and the binary
 * stream. A field command runs one of the two drivers, which uses the accessor to find the array
 * behind the field and then calls the command's element operation on the pair of array and length.
 * When reading, the operation may put a new array in the pair, and the driver stores it back in
 * the field. The read and write operation of a kind must agree byte for byte, because the stream
 * carries no sizes but the element count and the string lengths.
 */
#include "Runtime/Mono/Serialization/ScriptArrayFieldTransfers.h"

#include "Runtime/Core/Transfer/BinaryReadTransfer.h"
#include "Runtime/Core/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Mono/ManagedClassUtility.h"
#include "Runtime/Mono/ManagedStrings.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/mono-gc.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
const int kTypeCodeSingleDimensionArray = 29;

// Reused between commands: scenes carry many arrays and one buffer per thread avoids a heap trip each.
std::vector<uint8_t>& ElementBuffer()
{
    // The caller gets shared storage: the next plain read on this thread resizes and overwrites
    // it, so the bytes must be copied out before that.
    thread_local std::vector<uint8_t> buffer;
    return buffer;
}

int32_t ReadElementCount(CacheBlockReader& reader, size_t minimumElementBytes)
{
    return ReadBoundedElementCount(reader, minimumElementBytes);
}

// An array is kept when its length already fits, so other managed references to it see the new
// values. For a list the length is its count, not its capacity: with count 3 in a backing array of
// 8, reading 3 elements reuses the array, while reading 4 makes a new one of exactly 4.
MonoArray* ArrayForCount(ScriptArrayPair& pair, MonoClass* elementClass, int32_t count)
{
    if (pair.array == nullptr || pair.length != count)
    {
        pair.array = mono_array_new(mono_domain_get(), elementClass, static_cast<uintptr_t>(count));
        pair.length = count;
    }
    return pair.array;
}

MonoClass* ElementClassOf(const ScriptFieldCommandData& data, const ScriptFieldInstanceContext& context)
{
    if (data.valueClass != nullptr)
        return data.valueClass;
    // Only the class is wanted here, when the command does not carry it.
    return ScriptArrayOrListAccessor(context, data.field).GetElementClass();
}

template <size_t ElementBytes, bool Matrix>
void ReadPlainElements(const ScriptFieldCommandData& data, ScriptFieldInstanceContext& context, ScriptArrayPair& pair)
{
    CacheBlockReader& reader = context.Reader().GetCachedReader();
    const int32_t count = ReadElementCount(reader, ElementBytes);
    std::vector<uint8_t>& buffer = ElementBuffer();
    buffer.resize(static_cast<size_t>(count) * ElementBytes);
    // A matrix goes through its own transfer function one element at a time; the other kinds are
    // copied as one block.
    if constexpr (Matrix)
    {
        for (int32_t i = 0; i < count; ++i)
            Matrix4x4TransferRead(reinterpret_cast<float*>(buffer.data() + i * ElementBytes), context.Reader());
    }
    else if (count > 0)
    {
        reader.Read(buffer.data(), buffer.size());
    }
    // Of the element sizes in the table below only 1 is not a multiple of four, so only byte
    // arrays, such as one of 5 elements, can end off a 4-byte boundary.
    if constexpr (ElementBytes == 1)
        context.Reader().Align();
    MonoArray* array = ArrayForCount(pair, ElementClassOf(data, context), count);
    if (count > 0)
        std::memcpy(mono_array_addr_with_size(array, ElementBytes, 0), buffer.data(), buffer.size());
}

template <size_t ElementBytes, bool Matrix>
void WritePlainElements(const ScriptFieldCommandData&, ScriptFieldInstanceContext& context, ScriptArrayPair& pair)
{
    CacheBlockWriter& writer = context.Writer().GetCachedWriter();
    const int32_t count = pair.length > 0 ? pair.length : 0;
    writer.WriteInt32(count);
    for (int32_t i = 0; i < count; ++i)
    {
        const uint8_t* element = reinterpret_cast<const uint8_t*>(mono_array_addr_with_size(pair.array, ElementBytes, i));
        if constexpr (Matrix)
            Matrix4x4TransferWrite(reinterpret_cast<const float*>(element), context.Writer());
        else
            writer.Write(element, ElementBytes);
    }
    if constexpr (ElementBytes == 1)
        context.Writer().Align();
}

void ReadStringElements(const ScriptFieldCommandData& data, ScriptFieldInstanceContext& context, ScriptArrayPair& pair)
{
    CacheBlockReader& reader = context.Reader().GetCachedReader();
    // Every element takes at least its own 4-byte count.
    const int32_t count = ReadElementCount(reader, 4);
    MonoArray* array = ArrayForCount(pair, ElementClassOf(data, context), count);
    thread_local std::string text;
    for (int32_t i = 0; i < count; ++i)
    {
        int32_t bytes = 0;
        reader.ReadInt32(bytes);
        text.clear();
        // A length that is negative or larger than the remaining data leaves the text empty
        // instead of reading past the end.
        if (bytes > 0 && static_cast<size_t>(bytes) <= reader.GetBytesLeft())
        {
            text.resize(static_cast<size_t>(bytes));
            reader.Read(&text[0], text.size());
        }
        context.Reader().Align();
        MonoString* value = NewManagedString(text.c_str());
        // Stores through the runtime's reference setter, which tells the collector about the new
        // reference; a plain assignment into the array would not.
        mono_array_setref(array, i, value ? value : NewManagedString(""));
    }
}

void WriteStringElements(const ScriptFieldCommandData&, ScriptFieldInstanceContext& context, ScriptArrayPair& pair)
{
    CacheBlockWriter& writer = context.Writer().GetCachedWriter();
    const int32_t count = pair.length > 0 ? pair.length : 0;
    writer.WriteInt32(count);
    for (int32_t i = 0; i < count; ++i)
    {
        const std::string text = ConvertManagedStringToUtf8(mono_array_get(pair.array, MonoString*, i));
        writer.WriteInt32(static_cast<int32_t>(text.size()));
        // The bytes follow their length without a terminator, and the padding after each string
        // matches the Align in ReadStringElements.
        writer.Write(text.data(), text.size());
        context.Writer().Align();
    }
}

struct ElementOperations
{
    ScriptArrayElementOperation read;
    ScriptArrayElementOperation write;
};

#define PLAIN(BYTES) {&ReadPlainElements<BYTES, false>, &WritePlainElements<BYTES, false>}
// Indexed directly by ScriptFieldValueKind, so the rows must keep the order of that enumeration.
// Sizes are bytes per element: a Vector3 is three floats, 12 bytes, and a Bounds is two of those,
// 24.
const ElementOperations kElementOperations[kScriptFieldValueKindCount] = {
    /* UInt8 */ PLAIN(1),
    /* Int32 */ PLAIN(4),
    /* Float */ PLAIN(4),
    /* Double */ PLAIN(8),
    /* String */ {&ReadStringElements, &WriteStringElements},
    /* Vector2 */ PLAIN(8),
    /* Vector3 */ PLAIN(12),
    /* Vector4 */ PLAIN(16),
    /* Rect */ PLAIN(16),
    /* Quaternion */ PLAIN(16),
    /* Matrix4x4 */ {&ReadPlainElements<64, true>, &WritePlainElements<64, true>},
    /* Bounds */ PLAIN(24),
    /* Color */ PLAIN(16),
    /* Color32 */ PLAIN(4),
    /* LayerMask */ PLAIN(4),
};
#undef PLAIN
}  // namespace

int32_t ReadBoundedElementCount(CacheBlockReader& reader, size_t minimumElementBytes)
{
    int32_t count = 0;
    reader.ReadInt32(count);
    // The product is taken in 64 bits. A count of 1073741824 at 4 bytes each needs 4294967296
    // bytes, which would wrap to 0 in 32 bits and pass the test.
    if (count < 0 || static_cast<uint64_t>(count) * minimumElementBytes > reader.GetBytesLeft())
        return 0;
    return count;
}

// For a plain array the holder is the object or struct that has the field. For a list the holder
// becomes the list object itself, and the array and count fields are those inside it, while
// m_Outer and m_ListField remember where the list belongs.
ScriptArrayOrListAccessor::ScriptArrayOrListAccessor(const ScriptFieldInstanceContext& context, MonoClassField* scriptField)
    : m_ArrayField(scriptField),
      m_CountField(nullptr),
      m_HolderIsObject(context.isObject),
      m_HolderBase(context.baseAddress),
      m_ElementClass(nullptr),
      m_PlainArray(false),
      m_ListField(nullptr),
      m_Outer(context)
{
    MonoType* fieldType = mono_field_get_type(scriptField);
    m_PlainArray = mono_type_get_type(fieldType) == kTypeCodeSingleDimensionArray;
    MonoClass* arrayClass = mono_class_from_mono_type(fieldType);
    if (!m_PlainArray)
    {
        // List`1's count does not follow its backing array in every runtime version: find both by name.
        m_ListField = scriptField;
        MonoObject* list = EnsureManagedFieldInstance(scriptField, ManagedInstanceRef{context.isObject != 0, context.baseAddress}, 0);
        // The list is a managed object even when the field around it sits in inline struct data.
        m_HolderIsObject = 1;
        m_HolderBase = reinterpret_cast<uint8_t*>(list);
        MonoClass* listClass = mono_class_from_mono_type(fieldType);
        m_ArrayField = GetGenericListItemsField(listClass);
        m_CountField = mono_class_get_field_from_name(listClass, "_size");
        arrayClass = m_ArrayField ? mono_class_from_mono_type(mono_field_get_type(m_ArrayField)) : nullptr;
    }
    m_ElementClass = arrayClass ? mono_class_get_element_class(arrayClass) : nullptr;
}

uint8_t* ScriptArrayOrListAccessor::HolderSlot(MonoClassField* field) const
{
    // Runtime field offsets include the object header, which inline struct data lacks. With a
    // 16-byte header, offset 24 is byte 24 of an object but byte 8 of a struct.
    return m_HolderBase + mono_field_get_offset(field) - (m_HolderIsObject ? 0 : sizeof(MonoObject));
}

ScriptArrayPair ScriptArrayOrListAccessor::GetArray() const
{
    ScriptArrayPair pair = {nullptr, -1};
    if (m_HolderBase == nullptr || m_ArrayField == nullptr)
        return pair;
    pair.array = *reinterpret_cast<MonoArray**>(HolderSlot(m_ArrayField));
    if (pair.array == nullptr)
        return pair;
    if (m_PlainArray)
    {
        pair.length = static_cast<int32_t>(mono_array_length(pair.array));
    }
    else if (m_CountField != nullptr)
    {
        // When the count field was not found the length stays -1, and the drivers treat the list
        // as having no array.
        std::memcpy(&pair.length, HolderSlot(m_CountField), sizeof(int32_t));
        // A count past the backing array would have the write read beyond it.
        const int32_t capacity = static_cast<int32_t>(mono_array_length(pair.array));
        // A count of 12 over a backing array of 8 becomes 8, and so does a negative count.
        if (pair.length < 0 || pair.length > capacity)
            pair.length = capacity;
    }
    return pair;
}

void ScriptArrayOrListAccessor::SetArray(const ScriptArrayPair& pair)
{
    if (m_HolderBase == nullptr || m_ArrayField == nullptr)
        return;
    // The write barrier tells the collector about the reference; a raw store could leave it
    // unaware that the array is in use.
    mono_gc_wbarrier_generic_store(HolderSlot(m_ArrayField), reinterpret_cast<MonoObject*>(pair.array));
    if (m_PlainArray)
        return;
    if (m_CountField != nullptr)
        std::memcpy(HolderSlot(m_CountField), &pair.length, sizeof(int32_t));
    // The list object is stored in its field as well, so that a list the field did not hold before
    // becomes reachable from the outer object or struct.
    if (m_Outer.baseAddress != nullptr)
    {
        uint8_t* slot = m_Outer.baseAddress + mono_field_get_offset(m_ListField) - (m_Outer.isObject ? 0 : sizeof(MonoObject));
        mono_gc_wbarrier_generic_store(slot, reinterpret_cast<MonoObject*>(m_HolderBase));
    }
}

void ReadScriptArrayField(const ScriptFieldCommandData& data, ScriptFieldInstanceContext& context)
{
    ScriptArrayOrListAccessor accessor(context, data.field);
    ScriptArrayPair pair = {nullptr, -1};
    if (context.baseAddress != nullptr)
        pair = accessor.GetArray();
    // Runs even when there is no instance to fill, because the stream must still move past this
    // field's data. The operation is called without a null test and must have exactly this
    // signature.
    reinterpret_cast<ScriptArrayElementOperation>(data.elementOperation)(data, context, pair);
    if (pair.length != -1 && accessor.HasHolder())
        accessor.SetArray(pair);
}

void WriteScriptArrayField(const ScriptFieldCommandData& data, ScriptFieldInstanceContext& context)
{
    ScriptArrayOrListAccessor accessor(context, data.field);
    ScriptArrayPair pair = {nullptr, -1};
    if (context.baseAddress != nullptr)
        pair = accessor.GetArray();
    // A null array or list is written as count 0; element writers read no element of an empty pair,
    // so no managed array is made for it.
    if (pair.length == -1)
        pair = {nullptr, 0};
    reinterpret_cast<ScriptArrayElementOperation>(data.elementOperation)(data, context, pair);
}

ScriptArrayElementOperation GetScriptArrayElementReadOperation(ScriptFieldValueKind kind)
{
    // A kind outside the table gives null instead of indexing past its end.
    return kind >= 0 && kind < kScriptFieldValueKindCount ? kElementOperations[kind].read : nullptr;
}

ScriptArrayElementOperation GetScriptArrayElementWriteOperation(ScriptFieldValueKind kind)
{
    return kind >= 0 && kind < kScriptFieldValueKindCount ? kElementOperations[kind].write : nullptr;
}
