#include <vector>

#include "Runtime/Text/TextGenerator.h"
#include "Tests/Runtime/Text/TextFixture.h"

// The static test font: advance 10, quad (1, -2, 8, -10) from the pen, line height 20. The dynamic
// test font of size 16 has line height 1.25 x size; without an ascent the first line does not move when
// the size changes, so two lines fit a 50-unit box up to size 20.
using TextGeneratorTest = TextFixture;

namespace
{
const ColorRGBA32 kWhite(255, 255, 255, 255);
} // namespace

TEST_F(TextGeneratorTest, WithoutAFontNothingIsProduced)
{
    TextGenerator generator;
    generator.populated = true;
    EXPECT_FALSE(generator.Populate_Internal(U("ab"), nullptr, kWhite, 0, 0, false, kTextWrapInBox, 0, Vector2f(100, 100), Vector2f(0, 0)));
    EXPECT_FALSE(generator.populated);
    EXPECT_EQ(0, generator.vertexCount);
    EXPECT_TRUE(generator.characters.empty());
    EXPECT_TRUE(generator.lines.empty());
}

TEST_F(TextGeneratorTest, AnchorAndPivotPlaceTheTextInTheBoxWithYUp)
{
    struct Case
    {
        int anchor;
        Vector2f pivot;
        Vector2f firstCorner; // the top left of 'a'
        Vector2f secondCursor; // the cursor of 'b'
    };
    Font* font = NewStaticFont();
    const std::vector<Case> cases = {
        // Upper left, pivot in the middle: the box spans -50..50 both ways.
        {0, Vector2f(0.5f, 0.5f), Vector2f(-49, 48), Vector2f(-40, 50)},
        // Lower right, pivot at the bottom left: the 20-wide line ends at x 100, its top 20 above y 0.
        {8, Vector2f(0, 0), Vector2f(81, 18), Vector2f(90, 20)},
        // Middle centre, pivot at the top left: 40 units of slack above the line.
        {4, Vector2f(0, 1), Vector2f(41, -42), Vector2f(50, -40)},
    };
    for (const Case& c : cases)
    {
        TextGenerator generator;
        ASSERT_TRUE(generator.Populate_Internal(U("ab"), font, kWhite, 0, 0, false, kTextWrapInBox, c.anchor, Vector2f(100, 100), c.pivot));
        EXPECT_TRUE(generator.populated);
        EXPECT_EQ(12, generator.vertexCount) << "two quads and the end's";
        EXPECT_EQ(Vector2f(100, 100), generator.extents);
        EXPECT_FLOAT_EQ(c.firstCorner.x, generator.vertices[0].position.x) << c.anchor;
        EXPECT_FLOAT_EQ(c.firstCorner.y, generator.vertices[0].position.y) << c.anchor;
        ASSERT_EQ(3u, generator.characters.size());
        EXPECT_FLOAT_EQ(c.secondCursor.x, generator.characters[1].cursor.x) << c.anchor;
        EXPECT_FLOAT_EQ(c.secondCursor.y, generator.characters[1].cursor.y) << c.anchor;
        EXPECT_FLOAT_EQ(10, generator.characters[0].advance);
        ASSERT_EQ(1u, generator.lines.size());
        EXPECT_EQ(0, generator.lines[0].start);
        EXPECT_EQ(20, generator.lines[0].height);
    }
}

TEST_F(TextGeneratorTest, UnboundedTakesTheTextsOwnSize)
{
    Font* font = NewStaticFont();
    TextGenerator generator;
    ASSERT_TRUE(generator.Populate_Internal(U("ab\nabc"), font, kWhite, 0, 0, false, kTextUnbounded, 0, Vector2f(5, 5), Vector2f(0, 1)));
    EXPECT_EQ(Vector2f(30, 40), generator.extents);
    ASSERT_EQ(2u, generator.lines.size());
    EXPECT_EQ(3, generator.lines[1].start);
}

TEST_F(TextGeneratorTest, FitModesSearchForTheSizeThatFits)
{
    struct Case
    {
        int mode;
        int size;
        bool dynamic;
        int lineHeight; // 1.25 x the chosen size for the dynamic font
    };
    Font* dynamicFont = NewDynamicFont(16);
    dynamicFont->m_Ascent = 0;
    Font* staticFont = NewStaticFont();
    const std::vector<Case> cases = {
        {kTextWrapInBox, 32, true, 40},   {kTextShrinkToFit, 32, true, 25}, {kTextShrinkToFit, 8, true, 10},
        {kTextGrowToFit, 8, true, 25},    {kTextGrowToFit, 32, true, 40},   {kTextBestFit, 8, true, 25},
        {kTextBestFit, 32, true, 25},     {kTextBestFit, 20, true, 25},     {kTextShrinkToFit, 0, false, 20},
    };
    for (const Case& c : cases)
    {
        TextGenerator generator;
        Font* font = c.dynamic ? dynamicFont : staticFont;
        ASSERT_TRUE(generator.Populate_Internal(U("a\nb"), font, kWhite, c.size, 0, false, c.mode, 0, Vector2f(1000, 50), Vector2f(0, 1)))
            << c.mode << " " << c.size;
        ASSERT_FALSE(generator.lines.empty());
        EXPECT_EQ(c.lineHeight, generator.lines[0].height) << c.mode << " " << c.size;
    }
}

TEST_F(TextGeneratorTest, ShrinkingToNothingGivesNoOutput)
{
    Font* font = NewDynamicFont(16);
    TextGenerator generator;
    EXPECT_FALSE(generator.Populate_Internal(U("a"), font, kWhite, 16, 0, false, kTextShrinkToFit, 0, Vector2f(100, 0.5f), Vector2f(0, 0)));
    EXPECT_FALSE(generator.populated);
}
