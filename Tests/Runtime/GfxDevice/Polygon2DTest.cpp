/*
 * Checks how Polygon2D keeps its list of paths: the default square, index checks in SetPath,
 * resizing, replacement by SetPoints, and outlines generated from a sprite. The generator is a
 * replaceable function set through SetSpriteOutlineGenerator, so the sprite test supplies its own
 * and needs no image.
 */
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/Polygon2D.h"
#include "Tests/Runtime/Core/Files/ScopedLogCapture.h"

#include <vector>

namespace
{
std::vector<Vector2f> Points(const Polygon2D::TPath& path)
{
    return std::vector<Vector2f>(path.begin(), path.end());
}

// Comparisons with this depend on order: it starts at the lower left and goes up first.
const std::vector<Vector2f> kSquare = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};

TEST(Polygon2D, StartsAsTheDefaultSquare)
{
    Polygon2D polygon;
    ASSERT_EQ(polygon.GetPathCount(), 1);
    EXPECT_EQ(Points(polygon.GetPath(0)), kSquare);
    EXPECT_EQ(polygon.GetTotalPointCount(), 4u);
}

TEST(Polygon2D, SetPathChecksItsIndex)
{
    Polygon2D polygon;
    Polygon2D::TPath triangle;
    triangle.push_back(Vector2f(0, 0));
    triangle.push_back(Vector2f(1, 0));
    triangle.push_back(Vector2f(0, 1));
    {
        ScopedLogCapture log;
        // With one path only index 0 is valid; 1, just past the end, and -1 are both logged and
        // leave the square as it was.
        polygon.SetPath(1, triangle);
        polygon.SetPath(-1, triangle);
        EXPECT_EQ(log.Count("Failed setting path. Index is out of bounds."), 2);
    }
    ASSERT_EQ(polygon.GetPathCount(), 1);
    EXPECT_EQ(Points(polygon.GetPath(0)), kSquare);

    polygon.SetPathCount(0);
    EXPECT_EQ(polygon.GetPathCount(), 0);
    EXPECT_EQ(polygon.GetPointCount(), 0u);
    // Index 0 is accepted on a polygon without paths and creates the first one.
    polygon.SetPath(0, triangle);
    ASSERT_EQ(polygon.GetPathCount(), 1);
    EXPECT_EQ(Points(polygon.GetPath(0)), Points(triangle));
}

TEST(Polygon2D, PathCountAndPoints)
{
    Polygon2D polygon;
    // Growing from one path to three keeps path 0 and adds empty ones behind it.
    polygon.SetPathCount(3);
    ASSERT_EQ(polygon.GetPathCount(), 3);
    EXPECT_EQ(Points(polygon.GetPath(0)), kSquare);
    EXPECT_TRUE(polygon.GetPath(2).empty());
    EXPECT_EQ(polygon.GetPath(2).label(), kMemDynamicArray);

    const Vector2f line[2] = {{3, 4}, {5, 6}};
    polygon.SetPoints(line, 2);
    ASSERT_EQ(polygon.GetPathCount(), 1);
    EXPECT_EQ(Points(polygon.GetPath(0)), (std::vector<Vector2f>{{3, 4}, {5, 6}}));
    polygon.Reset();
    EXPECT_EQ(Points(polygon.GetPath(0)), kSquare);
}

// Plays the generator: checks that the settings arrive unchanged, then adds two paths of one point
// each.
void TraceTwoPaths(const Sprite*, float detail, unsigned char alpha, bool holes, Polygon2D& polygon, unsigned)
{
    EXPECT_FLOAT_EQ(detail, 0.25f);
    EXPECT_EQ(alpha, 200);
    EXPECT_TRUE(holes);
    polygon.AddPath().push_back(Vector2f(1, 1));
    polygon.AddPath().push_back(Vector2f(-2, 0));
}

TEST(Polygon2D, GenerateFromSpriteReplacesThePathsAndMovesThem)
{
    Polygon2D polygon;
    // The polygon's own address serves as the sprite, as neither generator in this test reads it.
    const Sprite* sprite = reinterpret_cast<const Sprite*>(&polygon);
    SetSpriteOutlineGenerator(&TraceTwoPaths);
    polygon.GenerateFromSprite(sprite, Vector2f(0.5f, 0), 0.25f, 200, true);
    ASSERT_EQ(polygon.GetPathCount(), 2);
    // The offset is added to each generated point: (1, 1) + (0.5, 0) gives (1.5, 1), and (-2, 0)
    // gives (-1.5, 0). The count of 2 shows that the default square is gone.
    EXPECT_EQ(polygon.GetPath(0)[0], Vector2f(1.5f, 1));
    EXPECT_EQ(polygon.GetPath(1)[0], Vector2f(-1.5f, 0));

    // A sprite whose pixels cannot be read adds nothing: the polygon ends empty.
    SetSpriteOutlineGenerator([](const Sprite*, float, unsigned char, bool, Polygon2D&, unsigned) {});
    polygon.GenerateFromSprite(sprite, Vector2f(0, 0), 0.25f, 200, true);
    EXPECT_EQ(polygon.GetPathCount(), 0);
    // The generator is shared by the whole program, so it must not stay set for later tests.
    SetSpriteOutlineGenerator(nullptr);
}
} // namespace
