#include "Runtime/Mono/Serialization/ScriptWrapperValues.h"

#include "Runtime/Core/Transfer/BinaryReadTransfer.h"
#include "Runtime/Core/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Core/Transfer/TypeTreeTransfer.h"
#include "Runtime/Mono/ManagedClassUtility.h"

#include <vector>

namespace
{
const TransferMetaFlags kWrapperFlattenedVectorFlag = 0x200000;
const char* const kStateNames[NativeGUIStyle::kStateCount] = {"m_Normal",   "m_Hover",   "m_Active",   "m_Focused",
                                                              "m_OnNormal", "m_OnHover", "m_OnActive", "m_OnFocused"};
// Each key is four floats in the stream.
const size_t kKeyframeBytes = 16;

void WrapperLeaf(TypeTreeTransfer& t, const char* name, const char* type, int32_t size, TransferMetaFlags flags = 0)
{
    t.BeginField(name, type, nullptr, flags);
    t.GetActiveNode()->m_ByteSize = size;
    t.EndField();
}

void ReferenceLeafs(TypeTreeTransfer& t, const char* name, const char* type)
{
    t.BeginField(name, type, nullptr, 0);
    WrapperLeaf(t, "m_FileID", "int", 4, 1);
    WrapperLeaf(t, "m_PathID", "int", 4, 1);
    t.EndField();
}

void OffsetNode(TypeTreeTransfer& t, const char* name)
{
    t.BeginField(name, "RectOffset", nullptr, 0);
    TransferTypeTree(static_cast<const NativeRectOffset*>(nullptr), t);
    t.EndField();
}

void ReadInt(BinaryReadTransfer& reader, int32_t& value) { reader.GetCachedReader().ReadInt32(value); }
void WriteInt(BinaryWriteTransfer& writer, int32_t value) { writer.GetCachedWriter().WriteInt32(value); }

void ReadFloat(BinaryReadTransfer& reader, float& value) { reader.GetCachedReader().Read(&value, sizeof(float)); }
void WriteFloat(BinaryWriteTransfer& writer, float value) { writer.GetCachedWriter().Write(&value, sizeof(float)); }

void ReadByte(BinaryReadTransfer& reader, uint8_t& value) { reader.GetCachedReader().Read(&value, 1); }
void WriteByte(BinaryWriteTransfer& writer, uint8_t value) { writer.GetCachedWriter().Write(&value, 1); }
}  // namespace

MonoObject* NewScriptWrapperObject(MonoClass* wrapperClass)
{
    MonoObject* wrapper = NewManagedObject(wrapperClass);
    InvokeDefaultConstructorLogged(wrapper);
    return wrapper;
}

void TransferRead(AnimationCurve& curve, BinaryReadTransfer& reader)
{
    CacheBlockReader& cache = reader.GetCachedReader();
    int32_t count = 0;
    cache.ReadInt32(count);
    // A count the remaining data cannot hold would size the key array from a corrupt file.
    if (count < 0 || static_cast<uint64_t>(count) * kKeyframeBytes > cache.GetBytesLeft())
        count = 0;
    thread_local std::vector<Keyframe> keys;
    keys.resize(static_cast<size_t>(count));
    if (count > 0)
        cache.Read(keys.data(), keys.size() * kKeyframeBytes);
    curve.Assign(keys.data(), keys.data() + keys.size());
    int32_t preInfinity = kInternalClamp;
    int32_t postInfinity = kInternalClamp;
    cache.ReadInt32(preInfinity);
    cache.ReadInt32(postInfinity);
    curve.SetInternalWrapModes(preInfinity, postInfinity);
}

void TransferWrite(const AnimationCurve& curve, BinaryWriteTransfer& writer)
{
    static_assert(sizeof(Keyframe) == kKeyframeBytes, "keys lie in memory as in the stream");
    CacheBlockWriter& cache = writer.GetCachedWriter();
    cache.WriteInt32(curve.GetKeyCount());
    if (curve.GetKeyCount() > 0)
        cache.Write(curve.GetKeys().data(), static_cast<size_t>(curve.GetKeyCount()) * kKeyframeBytes);
    cache.WriteInt32(curve.GetPreInfinityInternal());
    cache.WriteInt32(curve.GetPostInfinityInternal());
}

void TransferRead(Gradient& gradient, BinaryReadTransfer& reader) { gradient.Transfer(reader); }

void TransferWrite(const Gradient& gradient, BinaryWriteTransfer& writer)
{
    // The transfer body is shared with reading and so takes a mutable gradient; writing changes nothing.
    const_cast<Gradient&>(gradient).Transfer(writer);
}

void TransferRead(NativeRectOffset& offset, BinaryReadTransfer& reader)
{
    ReadInt(reader, offset.left);
    ReadInt(reader, offset.right);
    ReadInt(reader, offset.top);
    ReadInt(reader, offset.bottom);
}

void TransferWrite(const NativeRectOffset& offset, BinaryWriteTransfer& writer)
{
    WriteInt(writer, offset.left);
    WriteInt(writer, offset.right);
    WriteInt(writer, offset.top);
    WriteInt(writer, offset.bottom);
}

void TransferRead(NativeGUIStyle& style, BinaryReadTransfer& reader)
{
    CacheBlockReader& cache = reader.GetCachedReader();
    int32_t length = 0;
    cache.ReadInt32(length);
    style.name.clear();
    if (length > 0 && static_cast<size_t>(length) <= cache.GetBytesLeft())
    {
        style.name.resize(static_cast<size_t>(length));
        cache.Read(&style.name[0], style.name.size());
    }
    reader.Align();
    reader.Align();
    for (NativeGUIStyleState& state : style.states)
    {
        reader.TransferPPtr(state.background);
        ReadFloat(reader, state.textColor.r);
        ReadFloat(reader, state.textColor.g);
        ReadFloat(reader, state.textColor.b);
        ReadFloat(reader, state.textColor.a);
    }
    TransferRead(style.border, reader);
    TransferRead(style.margin, reader);
    TransferRead(style.padding, reader);
    TransferRead(style.overflow, reader);
    reader.TransferPPtr(style.font);
    ReadInt(reader, style.fontSize);
    ReadInt(reader, style.fontStyle);
    ReadInt(reader, style.alignment);
    ReadByte(reader, style.wordWrap);
    ReadByte(reader, style.richText);
    reader.Align();
    ReadInt(reader, style.textClipping);
    ReadInt(reader, style.imagePosition);
    ReadFloat(reader, style.contentOffset.x);
    ReadFloat(reader, style.contentOffset.y);
    ReadFloat(reader, style.fixedWidth);
    ReadFloat(reader, style.fixedHeight);
    ReadByte(reader, style.stretchWidth);
    ReadByte(reader, style.stretchHeight);
    reader.Align();
}

void TransferWrite(const NativeGUIStyle& style, BinaryWriteTransfer& writer)
{
    CacheBlockWriter& cache = writer.GetCachedWriter();
    cache.WriteInt32(static_cast<int32_t>(style.name.size()));
    cache.Write(style.name.data(), style.name.size());
    writer.Align();
    writer.Align();
    for (const NativeGUIStyleState& state : style.states)
    {
        int32_t background = state.background;
        writer.TransferPPtr(background);
        WriteFloat(writer, state.textColor.r);
        WriteFloat(writer, state.textColor.g);
        WriteFloat(writer, state.textColor.b);
        WriteFloat(writer, state.textColor.a);
    }
    TransferWrite(style.border, writer);
    TransferWrite(style.margin, writer);
    TransferWrite(style.padding, writer);
    TransferWrite(style.overflow, writer);
    int32_t font = style.font;
    writer.TransferPPtr(font);
    WriteInt(writer, style.fontSize);
    WriteInt(writer, style.fontStyle);
    WriteInt(writer, style.alignment);
    WriteByte(writer, style.wordWrap);
    WriteByte(writer, style.richText);
    writer.Align();
    WriteInt(writer, style.textClipping);
    WriteInt(writer, style.imagePosition);
    WriteFloat(writer, style.contentOffset.x);
    WriteFloat(writer, style.contentOffset.y);
    WriteFloat(writer, style.fixedWidth);
    WriteFloat(writer, style.fixedHeight);
    WriteByte(writer, style.stretchWidth);
    WriteByte(writer, style.stretchHeight);
    writer.Align();
}

void TransferTypeTree(const AnimationCurve*, TypeTreeTransfer& t)
{
    int32_t count = 0;
    t.SetVersion(2);
    t.BeginField("m_Curve", "vector", nullptr, 1);
    t.BeginArray("Array", "Array", &count, 0);
    t.BeginField("data", "Keyframe", nullptr, 0);
    for (const char* name : {"time", "value", "inSlope", "outSlope"})
        WrapperLeaf(t, name, "float", 4);
    t.EndField();
    t.EndArray();
    t.EndField();
    WrapperLeaf(t, "m_PreInfinity", "int", 4, 1);
    WrapperLeaf(t, "m_PostInfinity", "int", 4, 1);
}

void TransferTypeTree(const Gradient*, TypeTreeTransfer& t)
{
    Gradient nodes;
    nodes.Transfer(t);
}

void TransferTypeTree(const NativeRectOffset*, TypeTreeTransfer& t)
{
    for (const char* name : {"m_Left", "m_Right", "m_Top", "m_Bottom"})
        WrapperLeaf(t, name, "int", 4);
}

void TransferTypeTree(const NativeGUIStyle*, TypeTreeTransfer& t)
{
    int32_t count = 0;
    t.BeginField("m_Name", "string", nullptr, 0);
    t.BeginArray("Array", "Array", &count, 1);
    WrapperLeaf(t, "data", "char", 1);
    t.EndArray();
    t.Align();
    t.EndField();
    t.Align();
    for (const char* state : kStateNames)
    {
        t.BeginField(state, "GUIStyleState", nullptr, 0);
        ReferenceLeafs(t, "m_Background", "PPtr<Texture2D>");
        t.BeginField("m_TextColor", "ColorRGBA", nullptr, kWrapperFlattenedVectorFlag);
        for (const char* c : {"r", "g", "b", "a"})
            WrapperLeaf(t, c, "float", 4, 1);
        t.EndField();
        t.EndField();
    }
    for (const char* offset : {"m_Border", "m_Margin", "m_Padding", "m_Overflow"})
        OffsetNode(t, offset);
    ReferenceLeafs(t, "m_Font", "PPtr<Font>");
    for (const char* name : {"m_FontSize", "m_FontStyle", "m_Alignment"})
        WrapperLeaf(t, name, "int", 4);
    WrapperLeaf(t, "m_WordWrap", "bool", 1);
    WrapperLeaf(t, "m_RichText", "bool", 1);
    t.Align();
    WrapperLeaf(t, "m_TextClipping", "int", 4);
    WrapperLeaf(t, "m_ImagePosition", "int", 4);
    t.BeginField("m_ContentOffset", "Vector2f", nullptr, kWrapperFlattenedVectorFlag);
    WrapperLeaf(t, "x", "float", 4);
    WrapperLeaf(t, "y", "float", 4);
    t.EndField();
    WrapperLeaf(t, "m_FixedWidth", "float", 4);
    WrapperLeaf(t, "m_FixedHeight", "float", 4);
    WrapperLeaf(t, "m_StretchWidth", "bool", 1);
    WrapperLeaf(t, "m_StretchHeight", "bool", 1);
    t.Align();
}
