/*
 * Checks the small connections between the core and its modules: a settable pointer for each
 * interface, a replaceable reader for the colour space, and two geometry helpers for raycast
 * segments. Pointers and reader are global, so each test puts them back to null when it is done.
 */
#include "Runtime/Core/Modules/ActiveColorSpace.h"
#include "Runtime/Core/Modules/IAnimation.h"
#include "Runtime/Core/Modules/IAnimationStateNetworkProvider.h"
#include "Runtime/Core/Modules/IAudio.h"
#include "Runtime/Core/Modules/IPhysics.h"
#include "Runtime/Core/Modules/IPhysics2D.h"
#include "Runtime/Core/Modules/IRaycast.h"
#include "Runtime/Core/Modules/ITerrainManager.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Runs one getter and setter pair through empty, installed and empty again. The implementation
// lives on this function's stack, so the slot must be null again before returning or it would
// point at a dead object. The empty body also means that an interface with pure virtual functions
// would not compile here.
template <class Interface>
void ExpectSlot(Interface* (*get)(), void (*set)(Interface*))
{
    struct Implementation : Interface
    {
    } implementation;
    EXPECT_EQ(get(), nullptr);
    set(&implementation);
    EXPECT_EQ(get(), &implementation);
    set(nullptr);
    EXPECT_EQ(get(), nullptr);
}

TEST(ModuleInterfacesTest, EachSlotHoldsWhatItsModuleInstalled)
{
    ExpectSlot(&GetIPhysics, &SetIPhysics);
    ExpectSlot(&GetIRaycast, &SetIRaycast);
    ExpectSlot(&GetIAudio, &SetIAudio);
    ExpectSlot(&GetIAnimation, &SetIAnimation);
    ExpectSlot(&GetITerrainManager, &SetITerrainManager);
    ExpectSlot(&GetIAnimationStateNetworkProvider, &SetIAnimationStateNetworkProvider);
    ExpectSlot(&GetIPhysics2D, &SetIPhysics2D);
}

int Linear() { return kLinearColorSpace; }

TEST(ModuleInterfacesTest, ColorSpaceIsUnknownUntilThePlayerSettingsAreLoaded)
{
    EXPECT_EQ(GetActiveColorSpace(), -1);
    // The colour space is asked of the reader, not stored; without a reader the answer is -1.
    SetActiveColorSpaceReader(&Linear);
    EXPECT_EQ(GetActiveColorSpace(), 1);
    SetActiveColorSpaceReader(nullptr);
    EXPECT_EQ(GetActiveColorSpace(), -1);
}

TEST(ModuleInterfacesTest, SegmentBoundsCoverBothEnds)
{
    dynamic_array<RaycastSegment> segments;
    MinMaxAABB empty = SegmentsBounds(segments);
    // The empty box is inside out, with its minimum at plus infinity and its maximum at minus
    // infinity, so the first point added sets both corners.
    EXPECT_TRUE(std::isinf(empty.m_Min.x) && empty.m_Min.x > 0);
    EXPECT_TRUE(std::isinf(empty.m_Max.y) && empty.m_Max.y < 0);

    segments.push_back(RaycastSegment{9, Vector3f(1, -2, 3), Vector3f(-1, 4, 3)});
    segments.push_back(RaycastSegment{9, Vector3f(0, 0, -5), Vector3f(2, 0, 0)});
    const MinMaxAABB box = SegmentsBounds(segments);
    // Both ends of both segments count: x runs from -1 to 2, y from -2 to 4 and z from -5 to 3.
    EXPECT_EQ(box.m_Min, Vector3f(-1, -2, -5));
    EXPECT_EQ(box.m_Max, Vector3f(2, 4, 3));
}

TEST(ModuleInterfacesTest, SegmentOverlapTouchesCountAndEmptyListsMiss)
{
    // Centre and half size: the second box spans z from 2 to 4, so a segment ending at 2 touches
    // it and one ending at 1.9 stops short.
    const AABB boxes[] = {AABB(Vector3f(10, 10, 10), Vector3f(1, 1, 1)), AABB(Vector3f(0, 0, 3), Vector3f(1, 1, 1))};
    struct Case
    {
        RaycastSegment segment;
        int count;
        bool overlaps;
    };
    const Case cases[] = {
        {{0, Vector3f(0, 0, 0), Vector3f(0, 0, 2)}, 2, true},     // reaches the second box's face
        {{0, Vector3f(0, 0, 2), Vector3f(0, 0, 0)}, 2, true},     // either direction
        {{0, Vector3f(0, 0, 0), Vector3f(0, 0, 1.9f)}, 2, false},
        {{0, Vector3f(0, 0, 0), Vector3f(0, 0, 2)}, 1, false},    // only the first box is looked at
        {{0, Vector3f(0, 0, 0), Vector3f(0, 0, 2)}, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SegmentOverlapsAnyBox(c.segment, boxes, c.count), c.overlaps);
}
}
