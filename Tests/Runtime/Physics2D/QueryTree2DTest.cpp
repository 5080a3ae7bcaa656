/*
 * Checks that 2D physics queries give the same results whether the manager walks the world or uses
 * its query tree. One test builds a scene of boxes, an edge, a circle and three bodies, then
 * changes it phase by phase. At each phase ExpectTreeAnswersAsTheWorld runs Ask2D twice, first
 * with the tree never built and then with no build delay, and compares the answers. Nothing may
 * step or move between the two passes, or they would describe different worlds.
 */
#include "Runtime/Physics2D/QueryTree2D.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Physics2D/Collider2DShapes.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Tests/Runtime/Physics2D/Physics2DTestScope.h"

namespace
{
const float kEndless2D = std::numeric_limits<float>::infinity();
const int kEveryLayer2D = -1;
const int kHiddenLayer = 3;

// Every query a phase asks, in one list each of ray hits and of overlapping colliders.
struct Answers2D
{
    // Filled per ray, then per filter, a linecast before a raycast, so query q is (ray * 3 +
    // filter) * 2, plus 1 for the raycast. A failure at ray query 45 is thus ray 7, filter 1,
    // raycast.
    std::vector<std::vector<RaycastHit2D>> rays;
    // Nine answers a filter: seven points, the circle, the area. Overlap query 16 is filter 1's
    // circle, since 16 = 9 + 7.
    std::vector<std::vector<Collider2D*>> overlaps;
};

struct Ray2D
{
    Vector2f start;
    Vector2f end;
};

// Rows and columns through the grid, a start inside a box, the V's two arms, and the paths the
// moving bodies take or end on.
const Ray2D kRays2D[] = {
    {{-5, 0.1f}, {12, 0.1f}},  {{-5, 1.6f}, {12, 1.6f}}, {{-5, 3.1f}, {12, 3.1f}}, {{-5, 3.9f}, {12, 3.9f}},
    {{-5, 4.6f}, {12, 4.6f}},  {{-4, -4}, {12, 10}},     {{3.1f, -5}, {3.1f, 12}}, {{6.2f, -5}, {6.2f, 12}},
    {{10.1f, -5}, {10.1f, 14}}, {{0.1f, 0.2f}, {9, 0.3f}}, {{-6, 2.2f}, {0, 2.2f}}, {{12, 6}, {-6, -1}},
    {{-5, -2}, {14, -2}},
};

struct Filter2D
{
    int layerMask;
    float minDepth;
    float maxDepth;
};

// All colliders; all but layer 3, as ~(1 << 3) clears only that bit; and a thin slice of depth.
// NextDepth2D hands out depths from 0.01 up in steps of 0.01, so the slice takes in grid boxes
// from about the fifth to the fifteenth.
const Filter2D kFilters2D[] = {{kEveryLayer2D, -kEndless2D, kEndless2D}, {~(1 << kHiddenLayer), -kEndless2D, kEndless2D}, {kEveryLayer2D, 0.05f, 0.15f}};

Answers2D Ask2D(int buildDelay)
{
    Physics2DManager& manager = *GetPhysics2DManager();
    manager.GetQueryTree().SetBuildDelay(buildDelay);
    Answers2D answers;
    for (const Ray2D& ray : kRays2D)
        for (const Filter2D& filter : kFilters2D)
        {
            std::vector<RaycastHit2D> hits;
            manager.LinecastAll(ray.start, ray.end, filter.layerMask, filter.minDepth, filter.maxDepth, hits);
            answers.rays.push_back(hits);
            hits.clear();
            // The distance has no end, so this ray runs on past ray.end and can hit what the
            // linecast stops short of.
            manager.RaycastAll(ray.start, ray.end - ray.start, kEndless2D, filter.layerMask, filter.minDepth,
                               filter.maxDepth, hits);
            answers.rays.push_back(hits);
        }
    for (const Filter2D& filter : kFilters2D)
    {
        const Vector2f points[] = {{0, 0}, {1.6f, 1.4f}, {7.5f, 4.5f}, {-3, 1.1f}, {10, 3.8f}, {6.2f, -2}, {3, 7}};
        for (const Vector2f& point : points)
        {
            std::vector<Collider2D*> found;
            manager.OverlapPointAll(point, filter.layerMask, filter.minDepth, filter.maxDepth, found);
            answers.overlaps.push_back(found);
        }
        std::vector<Collider2D*> found;
        manager.OverlapCircleAll(Vector2f(3, 2), 1.5f, filter.layerMask, filter.minDepth, filter.maxDepth, found);
        answers.overlaps.push_back(found);
        manager.OverlapAreaAll(Vector2f(4, 3), Vector2f(-4, -1), filter.layerMask, filter.minDepth, filter.maxDepth,
                               found);
        answers.overlaps.push_back(found);
    }
    return answers;
}

size_t CountHits2D(const Answers2D& answers)
{
    size_t count = 0;
    for (const std::vector<RaycastHit2D>& hits : answers.rays)
        count += hits.size();
    return count;
}

// The tree's answers against the world's own walk, bit for bit.
void ExpectTreeAnswersAsTheWorld(const std::string& phase)
{
    const Answers2D world = Ask2D(QueryTree2D::kNeverBuild);
    const Answers2D tree = Ask2D(0);
    // Without this check the second pass could have been answered by the world's walk too, and the
    // comparison would prove nothing.
    EXPECT_TRUE(GetPhysics2DManager()->GetQueryTree().IsBuilt()) << phase << ": the tree answered";
    // Two empty sets of answers would also be equal, so each phase must yield more than 100 ray
    // hits.
    EXPECT_LT(100u, CountHits2D(world)) << phase;
    ASSERT_EQ(world.rays.size(), tree.rays.size());
    for (size_t q = 0; q < world.rays.size(); ++q)
    {
        const std::vector<RaycastHit2D>& a = world.rays[q];
        const std::vector<RaycastHit2D>& b = tree.rays[q];
        ASSERT_EQ(a.size(), b.size()) << phase << ", ray query " << q;
        for (size_t i = 0; i < a.size(); ++i)
        {
            const std::string where = phase + ", ray query " + std::to_string(q) + ", hit " + std::to_string(i);
            EXPECT_EQ(a[i].collider, b[i].collider) << where;
            EXPECT_EQ(a[i].fraction, b[i].fraction) << where;
            EXPECT_EQ(a[i].point.x, b[i].point.x) << where;
            EXPECT_EQ(a[i].point.y, b[i].point.y) << where;
            EXPECT_EQ(a[i].centroid.x, b[i].centroid.x) << where;
            EXPECT_EQ(a[i].centroid.y, b[i].centroid.y) << where;
            EXPECT_EQ(a[i].normal.x, b[i].normal.x) << where;
            EXPECT_EQ(a[i].normal.y, b[i].normal.y) << where;
        }
    }
    ASSERT_EQ(world.overlaps.size(), tree.overlaps.size());
    for (size_t q = 0; q < world.overlaps.size(); ++q)
        EXPECT_EQ(world.overlaps[q], tree.overlaps[q]) << phase << ", overlap query " << q;
}

// Every collider at a depth of its own, so that overlaps have one order by depth.
float NextDepth2D()
{
    static int depth = 0;
    return float(++depth % 1000) * 0.01f;
}

Varav::GameObject& ObjectAt2D(const char* name, const Vector2f& position)
{
    Varav::GameObject& object = MakeGameObject2D(name);
    TransformOf2D(object).SetPosition(Vector3f(position.x, position.y, NextDepth2D()));
    return object;
}

TEST(QueryTree2D, AnswersAsTheWorldsWalkThroughStepsMovesAndRebuilds)
{
    Physics2DTestScope scope;
    std::vector<BoxCollider2D*> grid;
    // Six columns and four rows, 1.5 apart: box 7 stands at (1.5, 1.5). Boxes 3, 7, 11, 15, 19 and
    // 23 are on the hidden layer and boxes 2, 7, 12, 17 and 22 are triggers, so box 7 is both.
    for (int i = 0; i < 24; ++i)
    {
        Varav::GameObject& object = ObjectAt2D("Grid", Vector2f(float(i % 6) * 1.5f, float(i / 6) * 1.5f));
        object.SetLayer(i % 4 == 3 ? kHiddenLayer : 0);
        grid.push_back(&AddComponent2D<BoxCollider2D>(object));
        grid.back()->SetIsTrigger(i % 5 == 2);
    }
    EdgeCollider2D& v = AddComponent2D<EdgeCollider2D>(ObjectAt2D("V", Vector2f(-3, 2)));
    // About the object at (-3, 2) the points are (-4, 3), (-3, 1) and (-2, 3), so the ray along y
    // = 2.2 crosses both arms, at x = -3.6 and -2.4.
    const Vector2f arms[] = {{-1, 1}, {0, -1}, {1, 1}};
    ASSERT_TRUE(v.SetPoints(arms, 3));
    AddComponent2D<CircleCollider2D>(ObjectAt2D("Round", Vector2f(4, 7))).SetRadius(0.6f);

    Varav::GameObject& fallingObject = ObjectAt2D("Falling", Vector2f(10, 12));
    Rigidbody2D& falling = AddComponent2D<Rigidbody2D>(fallingObject);
    AddComponent2D<BoxCollider2D>(fallingObject);
    // Ten steps of 0.02 s carry it about 8 units down, to near y = 4, where the point query at
    // (10, 3.8) looks.
    falling.SetVelocity(Vector2f(0, -40));
    Varav::GameObject& sliderObject = ObjectAt2D("Slider", Vector2f(10, -2));
    Rigidbody2D& slider = AddComponent2D<Rigidbody2D>(sliderObject);
    slider.SetIsKinematic(true);
    CircleCollider2D& sliderShape = AddComponent2D<CircleCollider2D>(sliderObject);
    slider.SetVelocity(Vector2f(-20, 0));
    Varav::GameObject& restingObject = ObjectAt2D("Resting", Vector2f(3, 7.5f));
    Rigidbody2D& resting = AddComponent2D<Rigidbody2D>(restingObject);
    AddComponent2D<BoxCollider2D>(restingObject);
    resting.SetSimulated(false);

    ExpectTreeAnswersAsTheWorld("as built");

    for (int step = 0; step < 10; ++step)
        GetPhysics2DManager()->StepFixed(0.02f);
    ExpectTreeAnswersAsTheWorld("after ten steps");

    // From here on no step runs, so every change has to show in the next queries by itself. The
    // new place lies on the diagonal ray from (-4, -4).
    falling.SetPosition(Vector2f(-3, -3));
    ExpectTreeAnswersAsTheWorld("a body put elsewhere");

    TransformOf2D(grid[0]->GetGameObject()).SetPosition(Vector3f(9, 0.1f, 0.5f));
    ExpectTreeAnswersAsTheWorld("a collider without a body moved");
    TransformOf2D(grid[0]->GetGameObject()).SetPosition(Vector3f(6.2f, 4.6f, 0.5f));
    ExpectTreeAnswersAsTheWorld("the moved collider moved again");

    grid[7]->SetEnabled(false);
    ExpectTreeAnswersAsTheWorld("a collider switched off");

    resting.SetSimulated(true);
    ExpectTreeAnswersAsTheWorld("a body simulated again");

    sliderShape.SetEnabled(false);
    ExpectTreeAnswersAsTheWorld("a moving body's collider switched off");

    // Box 8 was on layer 0, so this takes it out of the second filter's answers.
    grid[8]->GetGameObject().SetLayer(kHiddenLayer);
    scope.Settings().SetRaycastsHitTriggers(false);
    ExpectTreeAnswersAsTheWorld("a layer and the triggers setting changed");
}
}
