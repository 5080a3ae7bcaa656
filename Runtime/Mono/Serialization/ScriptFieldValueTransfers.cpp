/*
 * Moves single fields between the binary stream and a managed object's memory, with a read and a
 * write operation for each value kind. The two getters pick an operation from kOperations, and it
 * is then called with the field's command data and the running context. Each operation finds the
 * field through ScriptFieldAddress and uses the reader or writer held by that context. These
 * operations write no tags or field sizes, so both halves of a pair must agree on size and
 * padding; a difference would shift whatever follows in the stream.
 */
#include "Runtime/Mono/Serialization/ScriptFieldValueTransfers.h"

#include "Runtime/Core/Transfer/BinaryReadTransfer.h"
#include "Runtime/Core/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Mono/ManagedStrings.h"

#include <mono/metadata/mono-gc.h>
#include <mono/metadata/object.h>

#include <string>

namespace
{
// Stream float k is element (k / 4, k % 4), which column-major memory keeps at row + 4 * column.
const int kRowMajorOrder[16] = {0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15};

// From an aligned start the field takes four bytes of stream: one of data and three of padding
// that Align skips.
void ReadByteField(const ScriptFieldCommandData& data, ScriptFieldInstanceContext& context)
{
    BinaryReadTransfer& reader = context.Reader();
    reader.GetCachedReader().Read(ScriptFieldAddress(data, context), 1);
    reader.Align();
}

void WriteByteField(const ScriptFieldCommandData& data, ScriptFieldInstanceContext& context)
{
    BinaryWriteTransfer& writer = context.Writer();
    writer.GetCachedWriter().Write(ScriptFieldAddress(data, context), 1);
    // Matches the Align in ReadByteField; padding on one side only would misplace the next field.
    writer.Align();
}

// Multi-word values go word by word, as the reader's 4-byte reads.
template <int Words>
void ReadWordsField(const ScriptFieldCommandData& data, ScriptFieldInstanceContext& context)
{
    CacheBlockReader& reader = context.Reader().GetCachedReader();
    uint8_t* address = ScriptFieldAddress(data, context);
    for (int i = 0; i < Words; ++i)
        reader.Read(address + 4 * i, 4);
}

// Words is the field size in 32-bit words. With 3, the bytes at offsets 0, 4 and 8 go out, 12 in
// all, so an aligned stream stays aligned without a call to Align.
template <int Words>
void WriteWordsField(const ScriptFieldCommandData& data, ScriptFieldInstanceContext& context)
{
    CacheBlockWriter& writer = context.Writer().GetCachedWriter();
    const uint8_t* address = ScriptFieldAddress(data, context);
    for (int i = 0; i < Words; ++i)
        writer.Write(address + 4 * i, 4);
}

void ReadDoubleField(const ScriptFieldCommandData& data, ScriptFieldInstanceContext& context)
{
    // The value passes through a local and is copied as bytes, so the field's address need not be
    // aligned for a double.
    double value;
    context.Reader().GetCachedReader().ReadValue(value);
    __builtin_memcpy(ScriptFieldAddress(data, context), &value, sizeof(value));
}

void WriteDoubleField(const ScriptFieldCommandData& data, ScriptFieldInstanceContext& context)
{
    context.Writer().GetCachedWriter().Write(ScriptFieldAddress(data, context), sizeof(double));
}

void ReadMatrixField(const ScriptFieldCommandData& data, ScriptFieldInstanceContext& context)
{
    Matrix4x4TransferRead(reinterpret_cast<float*>(ScriptFieldAddress(data, context)), context.Reader());
}

void WriteMatrixField(const ScriptFieldCommandData& data, ScriptFieldInstanceContext& context)
{
    Matrix4x4TransferWrite(reinterpret_cast<const float*>(ScriptFieldAddress(data, context)), context.Writer());
}

void ReadStringField(const ScriptFieldCommandData& data, ScriptFieldInstanceContext& context)
{
    CacheBlockReader& reader = context.Reader().GetCachedReader();
    int32_t count = 0;
    reader.ReadInt32(count);
    // Reused between fields: loading a scene reads many strings.
    thread_local std::string text;
    text.clear();
    // A count from the file cannot claim more bytes than the data still holds.
    if (count > 0 && static_cast<size_t>(count) <= reader.GetBytesLeft())
    {
        text.resize(static_cast<size_t>(count));
        reader.Read(&text[0], text.size());
    }
    // A string of 5 bytes takes 12 in an aligned stream: 4 for the count, 5 of text and 3 of
    // padding skipped here.
    context.Reader().Align();
    MonoString* value = NewManagedString(text.c_str());
    // A null result is replaced by an empty string.
    if (value == nullptr)
        value = NewManagedString("");
    // The field is a managed reference, so the store must go through the write barrier; the
    // collector could miss a plain assignment.
    mono_gc_wbarrier_generic_store(ScriptFieldAddress(data, context), reinterpret_cast<MonoObject*>(value));
}

// A null string is written as count 0 and so reads back as an empty string.
void WriteStringField(const ScriptFieldCommandData& data, ScriptFieldInstanceContext& context)
{
    MonoString* value = *reinterpret_cast<MonoString**>(ScriptFieldAddress(data, context));
    const std::string text = value ? ConvertManagedStringToUtf8(value) : std::string();
    CacheBlockWriter& writer = context.Writer().GetCachedWriter();
    // The count is in UTF-8 bytes, not characters: a single "é" gives 2.
    writer.WriteInt32(static_cast<int32_t>(text.size()));
    writer.Write(text.data(), text.size());
    context.Writer().Align();
}

struct OperationPair
{
    ScriptFieldOperation read;
    ScriptFieldOperation write;
};

// Rows are indexed by the enum value, so their order must follow ScriptFieldValueKind. Kinds of
// equal size share an operation: Rect, Quaternion and Color are four words each.
const OperationPair kOperations[kScriptFieldValueKindCount] = {
    /* UInt8 */ {&ReadByteField, &WriteByteField},
    /* Int32 */ {&ReadWordsField<1>, &WriteWordsField<1>},
    /* Float */ {&ReadWordsField<1>, &WriteWordsField<1>},
    /* Double */ {&ReadDoubleField, &WriteDoubleField},
    /* String */ {&ReadStringField, &WriteStringField},
    /* Vector2 */ {&ReadWordsField<2>, &WriteWordsField<2>},
    /* Vector3 */ {&ReadWordsField<3>, &WriteWordsField<3>},
    /* Vector4 */ {&ReadWordsField<4>, &WriteWordsField<4>},
    /* Rect */ {&ReadWordsField<4>, &WriteWordsField<4>},
    /* Quaternion */ {&ReadWordsField<4>, &WriteWordsField<4>},
    /* Matrix4x4 */ {&ReadMatrixField, &WriteMatrixField},
    /* Bounds */ {&ReadWordsField<6>, &WriteWordsField<6>},
    /* Color */ {&ReadWordsField<4>, &WriteWordsField<4>},
    /* Color32 */ {&ReadWordsField<1>, &WriteWordsField<1>},
    /* LayerMask */ {&ReadWordsField<1>, &WriteWordsField<1>},
};
}  // namespace

// A kind outside the table, kScriptFieldValueKindCount included, gives null, so callers must test
// the result before calling it.
ScriptFieldOperation GetScriptFieldValueReadOperation(ScriptFieldValueKind kind)
{
    return kind >= 0 && kind < kScriptFieldValueKindCount ? kOperations[kind].read : nullptr;
}

ScriptFieldOperation GetScriptFieldValueWriteOperation(ScriptFieldValueKind kind)
{
    return kind >= 0 && kind < kScriptFieldValueKindCount ? kOperations[kind].write : nullptr;
}

// columnMajor must hold 16 floats. The stream's second float is row 0, column 1 and goes to index
// 4; the seventh is row 1, column 2 and goes to 1 + 4 * 2 = 9.
void Matrix4x4TransferRead(float* columnMajor, BinaryReadTransfer& reader)
{
    for (int index : kRowMajorOrder)
        reader.GetCachedReader().Read(&columnMajor[index], sizeof(float));
}

void Matrix4x4TransferWrite(const float* columnMajor, BinaryWriteTransfer& writer)
{
    for (int index : kRowMajorOrder)
        writer.GetCachedWriter().Write(&columnMajor[index], sizeof(float));
}
