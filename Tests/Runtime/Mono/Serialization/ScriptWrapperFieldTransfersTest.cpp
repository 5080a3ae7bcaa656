#include "Runtime/Mono/Serialization/ScriptWrapperFieldTransfers.h"

#include "Runtime/Core/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Core/Transfer/MemoryCacheWriter.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/IMGUI/GUIStyleTransfer.h"
#include "Tests/Runtime/Mono/Serialization/ScriptFieldTestLists.h"
#include "Tests/Runtime/Mono/Serialization/SerializationTestEnvironment.h"

#include <gtest/gtest.h>

#include <mono/metadata/appdomain.h>
#include <mono/metadata/object.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
MonoObject* NewWrapper(const char* className) { return NewScriptWrapperObject(SerializationEngineClass(className)); }

template <class T>
T& Native(MonoObject* wrapper)
{
    T* value = WrapperNativeValue<T>(wrapper);
    EXPECT_NE(nullptr, value);
    return *value;
}

template <class T>
std::vector<uint8_t> NativeBytes(const T& value)
{
    std::vector<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer transfer(0);
    transfer.GetCachedWriter().InitWrite(sink);
    TransferWrite(value, transfer);
    transfer.GetCachedWriter().EndWrite();
    return bytes;
}

std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST(ScriptWrapperFields, TheNativeValueAddressIsTheWrappersFirstField)
{
    for (const char* name : {"AnimationCurve", "Gradient", "RectOffset", "GUIStyle"})
    {
        MonoClassField* field = mono_class_get_field_from_name(SerializationEngineClass(name), "m_Ptr");
        ASSERT_NE(nullptr, field) << name;
        EXPECT_EQ(sizeof(MonoObject), mono_field_get_offset(field)) << name;
        EXPECT_NE(nullptr, WrapperNativeValue<void>(NewWrapper(name))) << name;
    }
}

TEST(ScriptWrapperFields, NullWrapperFieldsWriteDefaultsStayNullAndReadBackAsNewObjects)
{
    MonoObject* holder = NewFixtureObject("WrapperHolder");
    const std::vector<uint8_t> bytes = WriteFields("WrapperHolder", holder);
    const std::vector<uint8_t> expected = Concat({Int32Bytes({0, 2, 2}), NativeBytes(Gradient()), Int32Bytes({0, 0, 0, 0}),
                                                  NativeBytes(GUIStyle()), Int32Bytes({0, 0})});
    EXPECT_EQ(expected, bytes);
    EXPECT_EQ(68u, NativeBytes(Gradient()).size());
    for (const char* field : {"curve", "gradient", "offset", "style", "offsets", "styles"})
        EXPECT_EQ(nullptr, FieldObject(holder, field)) << field;

    MonoObject* back = NewFixtureObject("WrapperHolder");
    EXPECT_EQ(long(bytes.size()), ReadFields("WrapperHolder", back, bytes));
    for (const char* field : {"curve", "gradient", "offset", "style", "offsets", "styles"})
        EXPECT_NE(nullptr, FieldObject(back, field)) << field;
    EXPECT_EQ(0, Native<AnimationCurve>(FieldObject(back, "curve")).GetKeyCount());
}

TEST(ScriptWrapperFields, ValuesRoundTripThroughTheirNativeForms)
{
    MonoObject* holder = NewFixtureObject("WrapperHolder");
    MonoObject* curve = NewWrapper("AnimationCurve");
    const Keyframe keys[] = {Keyframe(0.0f, 1.0f, 0.5f, 0.25f), Keyframe(2.0f, 3.0f)};
    Native<AnimationCurve>(curve).Assign(keys, keys + 2);
    Native<AnimationCurve>(curve).SetInternalWrapModes(kInternalRepeat, kInternalPingPong);
    MonoObject* gradient = NewWrapper("Gradient");
    const Gradient::ColorKey colors[] = {{ColorRGBAf(1, 0, 0, 1), 0.0f}, {ColorRGBAf(0, 0, 1, 1), 0.5f},
                                         {ColorRGBAf(0, 1, 0, 1), 1.0f}};
    const Gradient::AlphaKey alphas[] = {{1.0f, 0.0f}, {0.0f, 1.0f}};
    Native<Gradient>(gradient).SetKeys(colors, 3, alphas, 2);
    MonoObject* offset = NewWrapper("RectOffset");
    Native<RectOffset>(offset) = {1, -2, 3, 4};
    MonoObject* style = NewWrapper("GUIStyle");
    GUIStyle& s = Native<GUIStyle>(style);
    s.m_Name = "button";
    s.m_FontSize = 14;
    s.m_WordWrap = true;
    s.m_Padding = {5, 6, 7, 8};
    s.m_ContentOffset = Vector2f(1.5f, -2.5f);
    s.m_States[3].m_TextColor = ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f);
    s.m_StretchHeight = true;
    SetFieldObject(holder, "curve", curve);
    SetFieldObject(holder, "gradient", gradient);
    SetFieldObject(holder, "offset", offset);
    SetFieldObject(holder, "style", style);

    const std::vector<uint8_t> bytes = WriteFields("WrapperHolder", holder);
    // Curve: count, two 16-byte keys, both wrap modes.
    ASSERT_GE(bytes.size(), 44u);
    EXPECT_EQ(Int32Bytes({2}), std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4));
    EXPECT_EQ(Int32Bytes({kInternalRepeat, kInternalPingPong}), std::vector<uint8_t>(bytes.begin() + 36, bytes.begin() + 44));

    MonoObject* back = NewFixtureObject("WrapperHolder");
    MonoObject* reused = NewWrapper("GUIStyle");
    SetFieldObject(back, "style", reused);
    EXPECT_EQ(long(bytes.size()), ReadFields("WrapperHolder", back, bytes));
    EXPECT_EQ(reused, FieldObject(back, "style"));
    const AnimationCurve& c = Native<AnimationCurve>(FieldObject(back, "curve"));
    ASSERT_EQ(2, c.GetKeyCount());
    EXPECT_EQ(0.25f, c.GetKey(0).outSlope);
    EXPECT_EQ(3.0f, c.GetKey(1).value);
    EXPECT_EQ(kInternalPingPong, c.GetPostInfinityInternal());
    const Gradient& g = Native<Gradient>(FieldObject(back, "gradient"));
    EXPECT_EQ(0, std::memcmp(&Native<Gradient>(gradient), &g, sizeof(Gradient)));
    const RectOffset& o = Native<RectOffset>(FieldObject(back, "offset"));
    EXPECT_EQ(-2, o.m_Right);
    EXPECT_EQ(4, o.m_Bottom);
    const GUIStyle& r = Native<GUIStyle>(reused);
    EXPECT_EQ("button", r.m_Name);
    EXPECT_EQ(14, r.m_FontSize);
    EXPECT_TRUE(r.m_WordWrap);
    EXPECT_EQ(7, r.m_Padding.m_Top);
    EXPECT_EQ(-2.5f, r.m_ContentOffset.y);
    EXPECT_EQ(0.75f, r.m_States[3].m_TextColor.b);
    EXPECT_TRUE(r.m_StretchHeight);
    EXPECT_EQ(bytes, WriteFields("WrapperHolder", back));
}

TEST(ScriptWrapperFields, StyleStreamStartsWithItsNameAndPadsTheTwoFlags)
{
    GUIStyle style;
    style.m_Name = "ab";
    style.m_WordWrap = true;
    style.m_RichText = true;
    const std::vector<uint8_t> bytes = NativeBytes(style);
    EXPECT_EQ((std::vector<uint8_t>{2, 0, 0, 0, 'a', 'b', 0, 0}), std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8));
    // Name 8, eight states of 24, four offsets of 16, font 8, three integers: the flags follow at 284.
    ASSERT_GE(bytes.size(), 288u);
    EXPECT_EQ((std::vector<uint8_t>{1, 1, 0, 0}), std::vector<uint8_t>(bytes.begin() + 284, bytes.begin() + 288));
    EXPECT_EQ(288u + 8 + 8 + 8 + 4, bytes.size());
}

TEST(ScriptWrapperFields, ArrayElementsThatAreNullAreWrittenAsDefaultsAndReadAsNewObjects)
{
    MonoObject* holder = NewFixtureObject("WrapperHolder");
    MonoArray* offsets = mono_array_new(SerializationTestDomain(), SerializationEngineClass("RectOffset"), 2);
    MonoObject* first = NewWrapper("RectOffset");
    Native<RectOffset>(first) = {1, 2, 3, 4};
    mono_array_setref(offsets, 0, first);
    SetFieldObject(holder, "offsets", reinterpret_cast<MonoObject*>(offsets));

    const std::vector<uint8_t> bytes = WriteFields("WrapperHolder", holder);
    const size_t at = 12 + 68 + 16 + NativeBytes(GUIStyle()).size();
    ASSERT_EQ(at + 36 + 4, bytes.size());
    EXPECT_EQ(Int32Bytes({2, 1, 2, 3, 4, 0, 0, 0, 0}), std::vector<uint8_t>(bytes.begin() + at, bytes.begin() + at + 36));
    EXPECT_EQ(nullptr, mono_array_get(offsets, MonoObject*, 1));

    MonoObject* back = NewFixtureObject("WrapperHolder");
    ReadFields("WrapperHolder", back, bytes);
    MonoArray* read = reinterpret_cast<MonoArray*>(FieldObject(back, "offsets"));
    ASSERT_EQ(2u, mono_array_length(read));
    EXPECT_EQ(3, Native<RectOffset>(mono_array_get(read, MonoObject*, 0)).m_Top);
    EXPECT_EQ(0, Native<RectOffset>(mono_array_get(read, MonoObject*, 1)).m_Left);
}

TEST(ScriptWrapperFields, TypeTreesOfWrapperFieldsAndArrays)
{
    MonoObject* holder = NewFixtureObject("WrapperHolder");
    TypeTree root;
    BuildFieldTypeTree("WrapperHolder", holder, root);
    const TypeTree& base = root;
    ASSERT_EQ(6u, base.m_Children.size());
    const std::string offset = "RectOffset[m_Left:int m_Right:int m_Top:int m_Bottom:int]";
    EXPECT_EQ("curve:AnimationCurve[m_Curve:vector[Array:Array[size:int data:Keyframe[time:float value:float "
              "inSlope:float outSlope:float]]] m_PreInfinity:int m_PostInfinity:int]",
              TypeTreeShape(*base.m_Children[0]));
    EXPECT_EQ(2, base.m_Children[0]->m_Version);
    EXPECT_EQ("GradientNEW", std::string(base.m_Children[1]->m_Type.c_str()));
    EXPECT_EQ(26u, base.m_Children[1]->m_Children.size());
    EXPECT_EQ("offset:" + offset, TypeTreeShape(*base.m_Children[2]));
    const TypeTree& style = *base.m_Children[3];
    EXPECT_EQ("GUIStyle", std::string(style.m_Type.c_str()));
    std::vector<std::string> names;
    for (const TypeTree* child : style.m_Children)
        names.push_back(child->m_Name.c_str());
    EXPECT_EQ((std::vector<std::string>{"m_Name", "m_Normal", "m_Hover", "m_Active", "m_Focused", "m_OnNormal", "m_OnHover",
                                        "m_OnActive", "m_OnFocused", "m_Border", "m_Margin", "m_Padding", "m_Overflow",
                                        "m_Font", "m_FontSize", "m_FontStyle", "m_Alignment", "m_WordWrap", "m_RichText",
                                        "m_TextClipping", "m_ImagePosition", "m_ContentOffset", "m_FixedWidth",
                                        "m_FixedHeight", "m_StretchWidth", "m_StretchHeight"}),
              names);
    EXPECT_EQ("m_Normal:GUIStyleState[m_Background:PPtr<Texture2D>[m_FileID:int m_PathID:int] m_TextColor:ColorRGBA[r:float "
              "g:float b:float a:float]]",
              TypeTreeShape(*style.m_Children[1]));
    EXPECT_EQ("offsets:vector[Array:Array[size:int data:" + offset + "]]", TypeTreeShape(*base.m_Children[4]));
    EXPECT_EQ("styles", std::string(base.m_Children[5]->m_Name.c_str()));
    EXPECT_EQ("GUIStyle", std::string(base.m_Children[5]->m_Children[0]->m_Children[1]->m_Type.c_str()));
}
}  // namespace
