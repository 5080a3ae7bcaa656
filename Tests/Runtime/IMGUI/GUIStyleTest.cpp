// The native style record: its defaults, copies that share nothing with the source, the slot
// indexes, the alignment factors and which font a style ends up drawing with.
#include "Runtime/IMGUI/GUIStyle.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "Runtime/Player/Player.h"
#include "Runtime/Text/Font.h"
#include "Tests/Runtime/Text/TextFixture.h"

namespace
{
// Works on fonts made by TextFixture, which keeps them in m_Objects and deletes them at the end.
// The builtin and default fonts are settings shared by all styles, so a test that sets them relies
// on TearDown to reset them.
class GUIStyleTest : public TextFixture
{
protected:
    void TearDown() override
    {
        // Both settings are cleared while the fonts still exist; the base TearDown that follows
        // would otherwise leave them referring to deleted objects.
        SetBuiltinFontForTests(nullptr);
        GUIStyle::SetDefaultFont(nullptr);
        TextFixture::TearDown();
    }

    void Forget(Font* font)
    {
        // The font leaves the fixture's list before it is deleted, since TearDown would otherwise
        // delete it a second time.
        m_Objects.erase(std::remove(m_Objects.begin(), m_Objects.end(), font), m_Objects.end());
        DeleteObject(font);
    }
};

void ExpectBlackStates(const GUIStyle& style)
{
    for (const GUIStyleState& state : style.m_States)
    {
        EXPECT_EQ(0, state.m_Background);
        EXPECT_EQ(ColorRGBAf(0, 0, 0, 1), state.m_TextColor);
    }
}
}  // namespace

TEST(GUIStyle, DefaultsAreRichTextAndStretchWidthOnlyWithBlackText)
{
    const GUIStyle style;
    EXPECT_TRUE(style.m_Name.empty());
    ExpectBlackStates(style);
    EXPECT_TRUE(style.m_RichText);
    EXPECT_FALSE(style.m_WordWrap);
    EXPECT_TRUE(style.m_StretchWidth);
    EXPECT_FALSE(style.m_StretchHeight);
    EXPECT_EQ(0, style.m_Font);
    EXPECT_EQ(0, style.m_FontSize);
    EXPECT_EQ(0, style.m_Alignment);
    EXPECT_EQ(kImageLeft, style.m_ImagePosition);
    EXPECT_EQ(kTextClippingOverflow, style.m_TextClipping);
    EXPECT_EQ(Vector2f(0, 0), style.m_ContentOffset);
    EXPECT_EQ(Vector2f(0, 0), style.m_ClipOffset);
    EXPECT_EQ(0.0f, style.m_FixedWidth);
    EXPECT_EQ(0.0f, style.m_FixedHeight);
    // Or-ing the four sides gives 0 only if every one of them is 0, so a single non-zero side is
    // enough to fail.
    for (const RectOffset& o : {style.m_Border, style.m_Margin, style.m_Padding, style.m_Overflow})
        EXPECT_EQ(0, o.m_Left | o.m_Right | o.m_Top | o.m_Bottom);
}

TEST(GUIStyle, ACopyKeepsEveryFieldAndSharesNothingWithItsSource)
{
    GUIStyle source;
    source.m_Name = "button";
    source.m_States[kGUIStyleOnHover].m_Background = 42;
    source.m_States[kGUIStyleOnHover].m_TextColor = ColorRGBAf(1, 0.5f, 0, 1);
    source.m_Padding = {1, 2, 3, 4};
    source.m_ClipOffset = Vector2f(7, -3);
    source.m_WordWrap = true;
    source.m_Alignment = 4;

    // The target starts with values of its own, which the copy has to replace. The margin of 9
    // must become the source's default 0, showing that fields the source never set are copied as
    // well.
    GUIStyle copy;
    copy.m_Name = "stale";
    copy.m_Margin = {9, 9, 9, 9};
    GUIStyle::CopyConstruct(&copy, source);
    EXPECT_EQ("button", copy.m_Name);
    EXPECT_EQ(42, copy.m_States[kGUIStyleOnHover].m_Background);
    EXPECT_EQ(ColorRGBAf(1, 0.5f, 0, 1), copy.m_States[kGUIStyleOnHover].m_TextColor);
    EXPECT_EQ(3, copy.m_Padding.m_Top);
    EXPECT_EQ(0, copy.m_Margin.m_Left);
    EXPECT_EQ(Vector2f(7, -3), copy.m_ClipOffset);
    EXPECT_TRUE(copy.m_WordWrap);
    EXPECT_EQ(4, copy.m_Alignment);

    // Changing the source afterwards would show through in the copy if the two shared any storage.
    source.m_Name = "label";
    source.m_States[kGUIStyleOnHover].m_Background = 0;
    source.m_Padding.m_Top = 30;
    source.m_ClipOffset = Vector2f(0, 0);
    EXPECT_EQ("button", copy.m_Name);
    EXPECT_EQ(42, copy.m_States[kGUIStyleOnHover].m_Background);
    EXPECT_EQ(3, copy.m_Padding.m_Top);
    EXPECT_EQ(Vector2f(7, -3), copy.m_ClipOffset);
}

TEST(GUIStyle, SlotIndexesNameTheStatesAndOffsetsInOrder)
{
    GUIStyle style;
    // Addresses are compared, not values: the getters return pointers into the style itself, so
    // writing through one changes that style.
    for (int i = 0; i < kGUIStyleStateCount; ++i)
        EXPECT_EQ(&style.m_States[i], style.GetState(i));
    EXPECT_EQ(&style.m_Border, style.GetOffset(0));
    EXPECT_EQ(&style.m_Margin, style.GetOffset(1));
    EXPECT_EQ(&style.m_Padding, style.GetOffset(2));
    EXPECT_EQ(&style.m_Overflow, style.GetOffset(3));
    // The bad values sit on both sides of the valid range: states run from 0 to 7 and offsets from
    // 0 to 3, so 8 and 4 are the first ones past the end.
    for (int bad : {-1, 8, 1000})
        EXPECT_EQ(nullptr, style.GetState(bad)) << bad;
    for (int bad : {-1, 4})
        EXPECT_EQ(nullptr, style.GetOffset(bad)) << bad;
}

TEST(GUIStyle, AlignmentFactorsPlaceCodesAboveEightAtTheTopLeft)
{
    // Codes 0 to 8 run along rows of three, with column and row each halved into a factor: code 5
    // is column 2 of row 1 and gives (1, 0.5). Anything outside that range, negative codes
    // included, gives (0, 0).
    const struct
    {
        int code;
        float x, y;
    } cases[] = {{0, 0, 0},   {1, 0.5f, 0},    {2, 1, 0},    {3, 0, 0.5f}, {4, 0.5f, 0.5f}, {5, 1, 0.5f},
                 {6, 0, 1},   {7, 0.5f, 1},    {8, 1, 1},    {9, 0, 0},    {100, 0, 0},     {-1, 0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(Vector2f(c.x, c.y), GetGUIAlignmentFactors(c.code)) << c.code;
}

TEST_F(GUIStyleTest, SettingTheDefaultFontToNullFallsBackToTheBuiltinFont)
{
    Font* builtin = NewStaticFont();
    Font* chosen = NewStaticFont();
    SetBuiltinFontForTests(builtin);
    GUIStyle::SetDefaultFont(chosen);
    EXPECT_EQ(chosen->GetInstanceID(), GUIStyle::GetDefaultFontInstanceID());
    // A new style has no font of its own, so it shows directly which default is in force. Here the
    // chosen font wins although a builtin one is set.
    EXPECT_EQ(chosen, GUIStyle().GetCurrentFont());

    GUIStyle::SetDefaultFont(nullptr);
    EXPECT_EQ(builtin->GetInstanceID(), GUIStyle::GetDefaultFontInstanceID());
    EXPECT_EQ(builtin, GUIStyle().GetCurrentFont());
}

TEST_F(GUIStyleTest, AStyleWhoseFontIsGoneUsesTheDefaultFont)
{
    Font* own = NewStaticFont();
    Font* fallback = NewStaticFont();
    GUIStyle::SetDefaultFont(fallback);
    GUIStyle style;
    style.m_Font = own->GetInstanceID();
    EXPECT_EQ(own, style.GetCurrentFont());
    // The style keeps the instance ID of the deleted font. The ID no longer finds an object, and
    // that leads to the default font just as an ID of 0 does.
    Forget(own);
    EXPECT_EQ(fallback, style.GetCurrentFont());
    // Size 0 is the style's own unset m_FontSize, so both sides ask the font for the same line
    // spacing.
    EXPECT_FLOAT_EQ(fallback->GetLineSpacingForSize(0), style.GetLineHeight());

    // With the default font gone too and no built-in one there is nothing to draw text with.
    Forget(fallback);
    // Cleared so that the count below covers just the next two calls. Each looks for a font and
    // logs its own message, which makes 2; the line height falls back to 0 instead of failing.
    ClearLog();
    EXPECT_EQ(nullptr, style.GetCurrentFont());
    EXPECT_EQ(0.0f, style.GetLineHeight());
    EXPECT_EQ(2, CountLogged("Couldn't load default font or font material!"));
}

TEST_F(GUIStyleTest, ThePlayerSetsTheBuiltinFontAsDefaultAfterGraphicsStart)
{
    Font* builtin = NewStaticFont();
    SetBuiltinFontForTests(builtin);
    PlayerServices& services = GetPlayerServices();
    // The services are shared by the whole process, so the earlier hook is kept and put back at
    // the end.
    void (*previous)() = services.setDefaultGUIFont;
    GUIStyle::SetDefaultFontAfterGraphicsStart();
    ASSERT_NE(nullptr, services.setDefaultGUIFont);
    // SetDefaultFontAfterGraphicsStart only installs the hook. The default font changes when the
    // hook is called, which the test does by hand in place of the player.
    services.setDefaultGUIFont();
    EXPECT_EQ(builtin->GetInstanceID(), GUIStyle::GetDefaultFontInstanceID());
    services.setDefaultGUIFont = previous;
}
