// The stored form of a style: every field comes back from its bytes, the type tree names the fields
// in stored order, and remapping meets the eight backgrounds before the font.
#include "Runtime/IMGUI/GUIStyleTransfer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Transfer/BinaryReadTransfer.h"
#include "Runtime/Core/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Core/Transfer/MemoryCacheReader.h"
#include "Runtime/Core/Transfer/MemoryCacheWriter.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Core/Transfer/TypeTreeTransfer.h"

namespace
{
// Together with Read this makes the round trip the tests below rely on: Write turns a style into
// bytes, Read fills an existing style from them, and the caller compares the two.
std::vector<uint8_t> Write(const GUIStyle& style)
{
    std::vector<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer transfer(0);
    transfer.GetCachedWriter().InitWrite(sink);
    TransferWrite(style, transfer);
    // The writer caches its output, so the bytes are complete only after EndWrite and must not be
    // returned before it.
    transfer.GetCachedWriter().EndWrite();
    return bytes;
}

// Returns whether the reader stayed within the bytes. The style is filled in place, so after a
// false result it may hold a mixture of old and new values.
bool Read(GUIStyle& style, const std::vector<uint8_t>& bytes)
{
    MemoryCacheReader provider(bytes);
    BinaryReadTransfer transfer(0);
    transfer.GetCachedReader().InitRead(provider, 0, bytes.size());
    TransferRead(style, transfer);
    // Asked before EndRead, while the reader still has its position in the stream.
    const bool inBounds = !transfer.GetCachedReader().IsOutOfBounds();
    transfer.GetCachedReader().EndRead();
    return inBounds;
}

void ExpectSameOffset(const RectOffset& a, const RectOffset& b, const char* which)
{
    EXPECT_EQ(a.m_Left, b.m_Left) << which;
    EXPECT_EQ(a.m_Right, b.m_Right) << which;
    EXPECT_EQ(a.m_Top, b.m_Top) << which;
    EXPECT_EQ(a.m_Bottom, b.m_Bottom) << which;
}

// Apart from the references, each field differs from its default, so one that is not carried over
// shows up as a default in the style read back. The flags are the defaults inverted: word wrap and
// stretch height on, rich text and stretch width off.
GUIStyle DistinctStyle()
{
    GUIStyle s;
    s.m_Name = "toggle on";
    // References are stored relative to a file, so they stay at none here; the script-field file
    // round trip carries a real one.
    for (int i = 0; i < kGUIStyleStateCount; ++i)
        s.m_States[i].m_TextColor = ColorRGBAf(0.1f * i, 0.2f, 0.3f + 0.05f * i, 0.5f);
    // All sixteen sides are different numbers, so swapped sides or swapped offsets are noticed;
    // the negative ones check that the sign survives.
    s.m_Border = {1, 2, 3, 4};
    s.m_Margin = {5, 6, 7, 8};
    s.m_Padding = {-9, 10, 11, 12};
    s.m_Overflow = {13, 14, 15, -16};
    s.m_FontSize = 17;
    s.m_FontStyle = 3;
    s.m_Alignment = 5;
    s.m_WordWrap = true;
    s.m_RichText = false;
    s.m_TextClipping = kTextClippingClip;
    s.m_ImagePosition = kImageAbove;
    s.m_ContentOffset = Vector2f(1.5f, -2.25f);
    s.m_FixedWidth = 64;
    s.m_FixedHeight = 20.5f;
    s.m_StretchWidth = false;
    s.m_StretchHeight = true;
    return s;
}
}  // namespace

TEST(GUIStyleTransfer, AStyleReadBackFromItsBytesEqualsItsSourceFieldByField)
{
    const GUIStyle source = DistinctStyle();
    const std::vector<uint8_t> bytes = Write(source);
    GUIStyle back;
    // Set on the target, not on the source, so that it can be checked after the read that this
    // field was not touched.
    back.m_ClipOffset = Vector2f(3, 4);
    ASSERT_TRUE(Read(back, bytes));
    EXPECT_EQ(source.m_Name, back.m_Name);
    for (int i = 0; i < kGUIStyleStateCount; ++i)
    {
        EXPECT_EQ(source.m_States[i].m_Background, back.m_States[i].m_Background) << i;
        EXPECT_EQ(source.m_States[i].m_TextColor, back.m_States[i].m_TextColor) << i;
    }
    ExpectSameOffset(source.m_Border, back.m_Border, "border");
    ExpectSameOffset(source.m_Margin, back.m_Margin, "margin");
    ExpectSameOffset(source.m_Padding, back.m_Padding, "padding");
    ExpectSameOffset(source.m_Overflow, back.m_Overflow, "overflow");
    EXPECT_EQ(source.m_Font, back.m_Font);
    EXPECT_EQ(17, back.m_FontSize);
    EXPECT_EQ(3, back.m_FontStyle);
    EXPECT_EQ(5, back.m_Alignment);
    EXPECT_TRUE(back.m_WordWrap);
    EXPECT_FALSE(back.m_RichText);
    EXPECT_EQ(kTextClippingClip, back.m_TextClipping);
    EXPECT_EQ(kImageAbove, back.m_ImagePosition);
    EXPECT_EQ(Vector2f(1.5f, -2.25f), back.m_ContentOffset);
    EXPECT_EQ(64.0f, back.m_FixedWidth);
    EXPECT_EQ(20.5f, back.m_FixedHeight);
    EXPECT_FALSE(back.m_StretchWidth);
    EXPECT_TRUE(back.m_StretchHeight);
    // The clip offset is run-time state: reading leaves it alone.
    EXPECT_EQ(Vector2f(3, 4), back.m_ClipOffset);
    // Writing the result again must give the same bytes, which also covers anything stored that
    // the comparisons above do not look at.
    EXPECT_EQ(bytes, Write(back));
}

TEST(GUIStyleTransfer, ATruncatedStreamIsReportedOutOfBounds)
{
    const std::vector<uint8_t> bytes = Write(DistinctStyle());
    GUIStyle back;
    // Half of a valid stream ends in the middle of the fields, so the read runs past the end and
    // has to say so.
    EXPECT_FALSE(Read(back, std::vector<uint8_t>(bytes.begin(), bytes.begin() + bytes.size() / 2)));
}

TEST(GUIStyleTransfer, TheTypeTreeNamesTheFieldsInStoredOrder)
{
    TypeTree root;
    {
        TypeTreeTransfer transfer(0, root, nullptr, 0);
        // Opens the node that the style's fields are hung under; EndField closes it before the
        // tree is examined.
        transfer.BeginField("style", "GUIStyle", nullptr, 0);
        // The tree describes types, not values, so a null style is enough and none of its fields
        // may be read on this path.
        TransferTypeTree(static_cast<const GUIStyle*>(nullptr), transfer);
        transfer.EndField();
    }
    // Accepts the style node either as the root itself or as its first child. If there is neither,
    // at throws instead of reading past the end.
    const TypeTree& style = std::string(root.m_Name.c_str()) == "style" ? root : *root.m_Children.at(0);
    std::vector<std::string> names;
    for (const TypeTree* child : style.m_Children)
        names.push_back(child->m_Name.c_str());
    // The order is the stored order, so moving a name here means a changed data format.
    // m_ClipOffset is absent because it is not stored.
    EXPECT_EQ((std::vector<std::string>{"m_Name", "m_Normal", "m_Hover", "m_Active", "m_Focused", "m_OnNormal", "m_OnHover",
                                        "m_OnActive", "m_OnFocused", "m_Border", "m_Margin", "m_Padding", "m_Overflow",
                                        "m_Font", "m_FontSize", "m_FontStyle", "m_Alignment", "m_WordWrap", "m_RichText",
                                        "m_TextClipping", "m_ImagePosition", "m_ContentOffset", "m_FixedWidth",
                                        "m_FixedHeight", "m_StretchWidth", "m_StretchHeight"}),
              names);
    // Fatal, because the fixed indexes below rely on it: counting from 0 in the list above, 9 is
    // m_Border and 21 is m_ContentOffset.
    ASSERT_EQ(26u, style.m_Children.size());
    const TypeTree& contentOffset = *style.m_Children[21];
    EXPECT_EQ("Vector2f", std::string(contentOffset.m_Type.c_str()));
    ASSERT_EQ(2u, contentOffset.m_Children.size());
    EXPECT_EQ("x", std::string(contentOffset.m_Children[0]->m_Name.c_str()));
    EXPECT_EQ("y", std::string(contentOffset.m_Children[1]->m_Name.c_str()));
    const TypeTree& border = *style.m_Children[9];
    EXPECT_EQ("RectOffset", std::string(border.m_Type.c_str()));
    ASSERT_EQ(4u, border.m_Children.size());
    // The bottom side is stored last, the same place it has in the four-value initializers used
    // above.
    EXPECT_EQ("m_Bottom", std::string(border.m_Children[3]->m_Name.c_str()));
}

TEST(GUIStyleTransfer, RemappingVisitsTheEightBackgroundsThenTheFont)
{
    GUIStyle style;
    for (int i = 0; i < kGUIStyleStateCount; ++i)
        style.m_States[i].m_Background = 100 + i;
    style.m_Font = 200;
    std::vector<int32_t> seen;
    // The callback gets each ID by reference, so what it assigns ends up in the style. It records
    // the old ID before changing it, which is why seen holds the values from before the remap.
    ForEachStyleReference(style, [&](int32_t& id) {
        seen.push_back(id);
        id += 1000;
    });
    EXPECT_EQ((std::vector<int32_t>{100, 101, 102, 103, 104, 105, 106, 107, 200}), seen);
    // The last background goes from 107 to 1107 and the font from 200 to 1200, so the new IDs were
    // written back at both ends of the sequence.
    EXPECT_EQ(1107, style.m_States[kGUIStyleOnFocused].m_Background);
    EXPECT_EQ(1200, style.m_Font);
}
