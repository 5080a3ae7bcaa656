/*
 * Moves a style between memory and a flat binary stream, and describes that same stream as a tree
 * of typed nodes. The read, write and type tree functions each spell out the fields by hand, so
 * the three must agree on order, sizes and alignment; a field added to one has to be added to the
 * others at the same place. Offsets have their own trio, which the style functions call for
 * border, margin, padding and overflow. Object references go through TransferPPtr, while numbers
 * and flags go straight to the cached reader or writer.
 */
#include "Runtime/IMGUI/GUIStyleTransfer.h"

#include "Runtime/Core/Transfer/BinaryReadTransfer.h"
#include "Runtime/Core/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Core/Transfer/TypeTreeTransfer.h"

namespace
{
// Marks the text color and content offset nodes. The read and write functions do not consult it.
const TransferMetaFlags kFlattenedVectorFlag = 0x200000;
// The order has to match m_States, because the stream carries the states by array index and the
// tree only by these names.
const char* const kStateNames[kGUIStyleStateCount] = {"m_Normal",   "m_Hover",   "m_Active",   "m_Focused",
                                                      "m_OnNormal", "m_OnHover", "m_OnActive", "m_OnFocused"};

// The size is set on the active node, so it has to happen between BeginField and EndField. No data
// pointer is given, since the tree describes a layout and not a particular object.
void Leaf(TypeTreeTransfer& t, const char* name, const char* type, int32_t size, TransferMetaFlags flags = 0)
{
    t.BeginField(name, type, nullptr, flags);
    t.GetActiveNode()->m_ByteSize = size;
    t.EndField();
}

// Describes what one TransferPPtr call accounts for in the stream: a file ID followed by a path
// ID.
void ReferenceLeafs(TypeTreeTransfer& t, const char* name, const char* type)
{
    t.BeginField(name, type, nullptr, 0);
    Leaf(t, "m_FileID", "int", 4, 1);
    Leaf(t, "m_PathID", "int", 4, 1);
    t.EndField();
}

// The null pointer serves only to choose the overload; the callee never reads through it.
void OffsetNode(TypeTreeTransfer& t, const char* name)
{
    t.BeginField(name, "RectOffset", nullptr, 0);
    TransferTypeTree(static_cast<const RectOffset*>(nullptr), t);
    t.EndField();
}

void ReadInt(BinaryReadTransfer& reader, int32_t& value) { reader.GetCachedReader().ReadInt32(value); }
void WriteInt(BinaryWriteTransfer& writer, int32_t value) { writer.GetCachedWriter().WriteInt32(value); }

void ReadFloat(BinaryReadTransfer& reader, float& value) { reader.GetCachedReader().Read(&value, sizeof(float)); }
void WriteFloat(BinaryWriteTransfer& writer, float value) { writer.GetCachedWriter().Write(&value, sizeof(float)); }

// Booleans are one byte in the stream; any non-zero byte reads as true.
void ReadByte(BinaryReadTransfer& reader, bool& value)
{
    // The byte starts out as the current value, so a read that stored nothing would leave the
    // field as it was.
    uint8_t byte = value ? 1 : 0;
    reader.GetCachedReader().Read(&byte, 1);
    value = byte != 0;
}
void WriteByte(BinaryWriteTransfer& writer, bool value)
{
    const uint8_t byte = value ? 1 : 0;
    writer.GetCachedWriter().Write(&byte, 1);
}
}  // namespace

// The stored order is left, right, top, bottom, four integers in a row. TransferWrite and the type
// tree use the same one.
void TransferRead(RectOffset& offset, BinaryReadTransfer& reader)
{
    ReadInt(reader, offset.m_Left);
    ReadInt(reader, offset.m_Right);
    ReadInt(reader, offset.m_Top);
    ReadInt(reader, offset.m_Bottom);
}

void TransferWrite(const RectOffset& offset, BinaryWriteTransfer& writer)
{
    WriteInt(writer, offset.m_Left);
    WriteInt(writer, offset.m_Right);
    WriteInt(writer, offset.m_Top);
    WriteInt(writer, offset.m_Bottom);
}

void TransferRead(GUIStyle& style, BinaryReadTransfer& reader)
{
    CacheBlockReader& cache = reader.GetCachedReader();
    int32_t length = 0;
    cache.ReadInt32(length);
    style.m_Name.clear();
    // The length comes from the stream, so it is checked before memory is taken for it. A negative
    // length, or one larger than the bytes left, gives an empty name instead of a huge allocation.
    if (length > 0 && static_cast<size_t>(length) <= cache.GetBytesLeft())
    {
        style.m_Name.resize(static_cast<size_t>(length));
        cache.Read(&style.m_Name[0], style.m_Name.size());
    }
    reader.Align();
    // One alignment closes the character array and the other the name field, as in the type tree.
    // The second finds the position already aligned.
    reader.Align();
    for (GUIStyleState& state : style.m_States)
    {
        // The field holds an instance ID in memory, which the drawing code later resolves to a
        // texture.
        reader.TransferPPtr(state.m_Background);
        ReadFloat(reader, state.m_TextColor.r);
        ReadFloat(reader, state.m_TextColor.g);
        ReadFloat(reader, state.m_TextColor.b);
        ReadFloat(reader, state.m_TextColor.a);
    }
    TransferRead(style.m_Border, reader);
    TransferRead(style.m_Margin, reader);
    TransferRead(style.m_Padding, reader);
    TransferRead(style.m_Overflow, reader);
    reader.TransferPPtr(style.m_Font);
    ReadInt(reader, style.m_FontSize);
    ReadInt(reader, style.m_FontStyle);
    ReadInt(reader, style.m_Alignment);
    ReadByte(reader, style.m_WordWrap);
    ReadByte(reader, style.m_RichText);
    // The two flags take one byte each; the next integer starts only after the padding behind
    // them.
    reader.Align();
    ReadInt(reader, style.m_TextClipping);
    ReadInt(reader, style.m_ImagePosition);
    ReadFloat(reader, style.m_ContentOffset.x);
    ReadFloat(reader, style.m_ContentOffset.y);
    ReadFloat(reader, style.m_FixedWidth);
    ReadFloat(reader, style.m_FixedHeight);
    ReadByte(reader, style.m_StretchWidth);
    ReadByte(reader, style.m_StretchHeight);
    // Padding after the last two flags leaves the reader aligned for whatever follows the style.
    reader.Align();
}

void TransferWrite(const GUIStyle& style, BinaryWriteTransfer& writer)
{
    CacheBlockWriter& cache = writer.GetCachedWriter();
    // The name is stored as its length and then its bytes, with no terminator.
    cache.WriteInt32(static_cast<int32_t>(style.m_Name.size()));
    cache.Write(style.m_Name.data(), style.m_Name.size());
    writer.Align();
    writer.Align();
    for (const GUIStyleState& state : style.m_States)
    {
        // The style is const and TransferPPtr takes a variable, so a copy is passed. The font
        // below is handled the same way.
        int32_t background = state.m_Background;
        writer.TransferPPtr(background);
        WriteFloat(writer, state.m_TextColor.r);
        WriteFloat(writer, state.m_TextColor.g);
        WriteFloat(writer, state.m_TextColor.b);
        WriteFloat(writer, state.m_TextColor.a);
    }
    TransferWrite(style.m_Border, writer);
    TransferWrite(style.m_Margin, writer);
    TransferWrite(style.m_Padding, writer);
    TransferWrite(style.m_Overflow, writer);
    int32_t font = style.m_Font;
    writer.TransferPPtr(font);
    WriteInt(writer, style.m_FontSize);
    WriteInt(writer, style.m_FontStyle);
    WriteInt(writer, style.m_Alignment);
    WriteByte(writer, style.m_WordWrap);
    WriteByte(writer, style.m_RichText);
    // Has to stay paired with the alignment at this point in TransferRead; without it every later
    // field would be read from the wrong place.
    writer.Align();
    WriteInt(writer, style.m_TextClipping);
    WriteInt(writer, style.m_ImagePosition);
    WriteFloat(writer, style.m_ContentOffset.x);
    WriteFloat(writer, style.m_ContentOffset.y);
    WriteFloat(writer, style.m_FixedWidth);
    WriteFloat(writer, style.m_FixedHeight);
    WriteByte(writer, style.m_StretchWidth);
    WriteByte(writer, style.m_StretchHeight);
    writer.Align();
}

void TransferTypeTree(const RectOffset*, TypeTreeTransfer& t)
{
    for (const char* name : {"m_Left", "m_Right", "m_Top", "m_Bottom"})
        Leaf(t, name, "int", 4);
}

void TransferTypeTree(const GUIStyle*, TypeTreeTransfer& t)
{
    // A stand-alone zero for BeginArray to point at; the tree records the element type and not a
    // real length.
    int32_t count = 0;
    t.BeginField("m_Name", "string", nullptr, 0);
    t.BeginArray("Array", "Array", &count, 1);
    Leaf(t, "data", "char", 1);
    t.EndArray();
    // Array and field are aligned separately, which accounts for the two alignments in the read
    // and write functions.
    t.Align();
    t.EndField();
    t.Align();
    for (const char* state : kStateNames)
    {
        t.BeginField(state, "GUIStyleState", nullptr, 0);
        ReferenceLeafs(t, "m_Background", "PPtr<Texture2D>");
        t.BeginField("m_TextColor", "ColorRGBA", nullptr, kFlattenedVectorFlag);
        // Four separate float nodes match the four single floats per state in the stream.
        for (const char* c : {"r", "g", "b", "a"})
            Leaf(t, c, "float", 4, 1);
        t.EndField();
        t.EndField();
    }
    for (const char* offset : {"m_Border", "m_Margin", "m_Padding", "m_Overflow"})
        OffsetNode(t, offset);
    ReferenceLeafs(t, "m_Font", "PPtr<Font>");
    for (const char* name : {"m_FontSize", "m_FontStyle", "m_Alignment"})
        Leaf(t, name, "int", 4);
    Leaf(t, "m_WordWrap", "bool", 1);
    Leaf(t, "m_RichText", "bool", 1);
    // Alignment is recorded on the tree after the same fields as in the stream: the name, the
    // first pair of flags and the last pair.
    t.Align();
    Leaf(t, "m_TextClipping", "int", 4);
    Leaf(t, "m_ImagePosition", "int", 4);
    t.BeginField("m_ContentOffset", "Vector2f", nullptr, kFlattenedVectorFlag);
    Leaf(t, "x", "float", 4);
    Leaf(t, "y", "float", 4);
    t.EndField();
    Leaf(t, "m_FixedWidth", "float", 4);
    Leaf(t, "m_FixedHeight", "float", 4);
    Leaf(t, "m_StretchWidth", "bool", 1);
    Leaf(t, "m_StretchHeight", "bool", 1);
    t.Align();
}
