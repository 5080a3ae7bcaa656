/*
 * Checks rays, capsule sweeps, overlap tests and batched rays against small scenes whose answers
 * can be worked out by hand. A test builds its colliders under a PhysicsTestScope, queries them
 * through the scope's manager or through the IRaycast interface, and compares collider, distance,
 * point and normal. The batch tests instead take single rays or a single-threaded run as their
 * reference, and one test swaps in a recording kit to compare the calls that reach the physics
 * library. In the tests with moving bodies the order of step, change and first query is the thing
 * under test, so an extra query in between would weaken them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "Runtime/Core/Geometry/Ray.h"
#include "Runtime/Core/Misc/EngineServices.h"
#include "Runtime/Core/Scene/ComponentRequirements.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsRaycast.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Runtime/Physics/TerrainCollider.h"
#include "Tests/Runtime/Physics/PhysicsMeshHelpers.h"
#include "Tests/Runtime/Physics/PhysicsTestScope.h"
#include "Tests/Runtime/Physics/RecordingPhysicsKit.h"

using Varav::GameObject;

namespace
{
// Stands for an unbounded query. The recording test below shows what becomes of it: a closest-hit
// ray gets the largest finite float, a sweep gets 1000000 units.
const float kSceneQueryInfinity = std::numeric_limits<float>::infinity();
// Layer n is bit n of a mask, so this value admits all 32 of them.
const uint32_t kSceneQueryAllLayers = 0xFFFFFFFFu;
// Starts at the origin, so a unit box centred at (x, 0, 0) is met at distance x - 0.5.
const Ray kAlongX(Vector3f(0, 0, 0), Vector3f(1, 0, 0));

// GoogleTest constructs a new fixture for every TEST_F, so each test starts with a scope of its
// own. Tests that need a different kit, or a new scope for each loop pass, use plain TEST and
// declare the scope themselves.
class SceneQueryTest : public testing::Test
{
protected:
    PhysicsTestScope scope;

    // Layer and position are set before the collider is added, size and trigger state after it, so
    // the later setters act on a live component. The returned reference is good only as long as
    // its game object exists; callers compare its address with hit.collider.
    BoxCollider& AddBox(const Vector3f& position, int layer = 0, bool trigger = false,
                        const Vector3f& size = Vector3f(1, 1, 1))
    {
        GameObject& gameObject = MakePhysicsGameObject("box");
        gameObject.SetLayer(uint32_t(layer));
        TransformOf(gameObject).SetLocalPosition(position);
        BoxCollider& box = AddPhysicsComponent<BoxCollider>(gameObject);
        box.SetSize(size);
        box.SetIsTrigger(trigger);
        return box;
    }
};
}

// The two kinds of query treat infinity differently: the ray still finds a box at 1e9, while the
// sweep stops at its own limit and must report the distance travelled, not a fraction of that
// limit.
TEST_F(SceneQueryTest, AnInfiniteRayReachesFarAndAnInfiniteSweepReportsTheTrueDistance)
{
    BoxCollider& far = AddBox(Vector3f(1.0e9f, 0, 0));
    RaycastHit hit;
    ASSERT_TRUE(scope.Manager().Raycast(kAlongX, kSceneQueryInfinity, hit, kSceneQueryAllLayers));
    EXPECT_EQ(&far, hit.collider);
    // Floats between 2^29 and 2^30 are 64 apart, so the near face at 999999999.5 cannot be
    // represented; 200 allows about three such steps.
    EXPECT_NEAR(1.0e9, hit.distance, 200.0) << "float precision at 1e9 is 64 units";
    EXPECT_TRUE(scope.Manager().RaycastTest(kAlongX, kSceneQueryInfinity, kSceneQueryAllLayers));

    // A capsule of radius 0.5 touches the near face at x = 10.5 after moving 10.
    BoxCollider& near = AddBox(Vector3f(11, 0, 0));
    ASSERT_TRUE(scope.Manager().CapsuleCast(Vector3f(0, -0.5f, 0), Vector3f(0, 0.5f, 0), 0.5f, Vector3f(1, 0, 0), kSceneQueryInfinity,
                                            hit, kSceneQueryAllLayers));
    EXPECT_EQ(&near, hit.collider);
    // The capsule's front starts at x = 0.5 and the box's near face is at 11 - 0.5 = 10.5, which
    // leaves 10 to travel. The contact point lies on the face, at 10.5, and the normal points back
    // against the motion.
    EXPECT_NEAR(10.0f, hit.distance, 0.01f);
    EXPECT_NEAR(10.5f, hit.point.x, 0.01f);
    EXPECT_NEAR(-1.0f, hit.normal.x, 0.01f);
    EXPECT_EQ(0.0f, hit.u);

    const std::vector<RaycastHit>& all = scope.Manager().CapsuleCastAll(Vector3f(0, -0.5f, 0), Vector3f(0, 0.5f, 0), 0.5f,
                                                                      Vector3f(1, 0, 0), kSceneQueryInfinity, kSceneQueryAllLayers);
    ASSERT_EQ(1u, all.size()) << "the far box lies beyond the 1000000 units a sweep reaches";
    EXPECT_NEAR(10.0f, all[0].distance, 0.01f);
}

// A mask must filter before the nearest hit is chosen: with only bit 8 set, the ray has to pass
// the layer 0 box at x = 5 and report the one at x = 10.
TEST_F(SceneQueryTest, ALayerMaskSelectsTheLayersThatCanBeHit)
{
    BoxCollider& plain = AddBox(Vector3f(5, 0, 0), 0);
    BoxCollider& eight = AddBox(Vector3f(10, 0, 0), 8);
    const struct
    {
        uint32_t mask;
        Collider* expected;
    } cases[] = {{0, nullptr}, {1u << 8, &eight}, {1u << 0, &plain}, {kSceneQueryAllLayers, &plain}, {1u << 3, nullptr}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mask);
        RaycastHit hit{};
        const bool found = scope.Manager().Raycast(kAlongX, 100, hit, c.mask);
        EXPECT_EQ(c.expected != nullptr, found);
        // The collider is read only after a hit, because a miss does not fill in the output.
        EXPECT_EQ(c.expected, found ? hit.collider : nullptr);
        EXPECT_EQ(c.expected != nullptr, scope.Manager().RaycastTest(kAlongX, 100, c.mask));
        // The small sphere sits at the centre of the expected box. Where nothing is expected it
        // sits inside the box at x = 5, so a false result can come only from the mask and not from
        // the position.
        EXPECT_EQ(c.expected != nullptr, scope.Manager().CheckSphere(Vector3f(c.expected == &eight ? 10.0f : 5.0f, 0, 0), 0.1f, c.mask));
    }
}

// The result is a reference to storage that the next RaycastAll reuses. A caller that needs the
// hits for longer must copy them before asking again.
TEST_F(SceneQueryTest, RaycastAllFindsEveryBoxAndReusesItsResult)
{
    AddBox(Vector3f(3, 0, 0));
    AddBox(Vector3f(6, 0, 0));
    AddBox(Vector3f(9, 0, 0));
    const std::vector<RaycastHit>& first = scope.Manager().RaycastAll(kAlongX, 100, kSceneQueryAllLayers);
    ASSERT_EQ(3u, first.size());
    std::vector<float> distances;
    for (const RaycastHit& hit : first)
        distances.push_back(hit.distance);
    // The distances are copied and sorted so that the test does not depend on the order in which
    // hits are reported. Sorted they are 2.5, 5.5 and 8.5, the near faces of the boxes at 3, 6 and
    // 9.
    std::sort(distances.begin(), distances.end());
    EXPECT_NEAR(2.5f, distances[0], 1e-3f);
    EXPECT_NEAR(8.5f, distances[2], 1e-3f);

    // This ray runs at y = 5, well above the boxes, whose tops are at 0.5. The same vector comes
    // back, now empty, and the earlier reference sees the change too.
    const std::vector<RaycastHit>& second = scope.Manager().RaycastAll(Ray(Vector3f(0, 5, 0), Vector3f(1, 0, 0)), 100, kSceneQueryAllLayers);
    EXPECT_TRUE(second.empty());
    EXPECT_EQ(&first, &second);
    EXPECT_TRUE(first.empty()) << "the second call empties the first result";
}

// With the setting off, a trigger is hidden from rays by a flag on its shape. Overlap queries do
// not heed that flag, so the trigger is still found by them.
TEST_F(SceneQueryTest, RaysPassThroughTriggersThatOverlapsStillFind)
{
    scope.Manager().SetRaycastsHitTriggers(false);
    BoxCollider& trigger = AddBox(Vector3f(5, 0, 0), 0, true);
    BoxCollider& wall = AddBox(Vector3f(10, 0, 0));
    EXPECT_TRUE(trigger.GetShape()->getFlag(PhysicsKit::kShapeDisableRaycasting));

    RaycastHit hit;
    ASSERT_TRUE(scope.Manager().Raycast(kAlongX, 100, hit, kSceneQueryAllLayers));
    EXPECT_EQ(&wall, hit.collider);
    // Only the wall is counted: the trigger in front is left out of the full list as well as of
    // the closest hit.
    EXPECT_EQ(1u, scope.Manager().RaycastAll(kAlongX, 100, kSceneQueryAllLayers).size());

    // The sphere lies wholly inside the trigger, which spans x 4.5 to 5.5.
    const std::vector<Collider*>& overlaps = scope.Manager().OverlapSphere(Vector3f(5, 0, 0), 0.25f, kSceneQueryAllLayers);
    ASSERT_EQ(1u, overlaps.size());
    EXPECT_EQ(&trigger, overlaps[0]);
    EXPECT_TRUE(scope.Manager().OverlapSphere(Vector3f(7.5f, 0, 0), 1.0f, kSceneQueryAllLayers).empty())
        << "bounds alone are not enough: the sphere must touch";

    // Changing the trigger state of a live collider must update the flag on its existing shape.
    // The same ray that reached the wall at x = 10 now stops at this box.
    trigger.SetIsTrigger(false);
    EXPECT_FALSE(trigger.GetShape()->getFlag(PhysicsKit::kShapeDisableRaycasting));
    ASSERT_TRUE(scope.Manager().Raycast(kAlongX, 100, hit, kSceneQueryAllLayers));
    EXPECT_EQ(&trigger, hit.collider);
}

TEST_F(SceneQueryTest, CapsuleChecksAndMissesLeaveTheOutputAlone)
{
    AddBox(Vector3f(0, 0, 5), 0, false, Vector3f(1, 1, 1));
    // The box begins at z = 4.5. A capsule ending at 4.6 with radius 0.2 reaches 4.8 and overlaps
    // it; one ending at 4.2 reaches only 4.4 and stays 0.1 short.
    EXPECT_TRUE(scope.Manager().CheckCapsule(Vector3f(0, 0, 0), Vector3f(0, 0, 4.6f), 0.2f, kSceneQueryAllLayers));
    EXPECT_FALSE(scope.Manager().CheckCapsule(Vector3f(0, 0, 0), Vector3f(0, 0, 4.2f), 0.2f, kSceneQueryAllLayers));

    RaycastHit hit;
    // A marker value that neither query could produce within its range of 100. It must survive
    // both misses, so callers can rely on a failed query leaving the distance they had.
    hit.distance = 123;
    // Both queries go straight up from z = 0 while the box is at z = 5, so neither comes near it.
    EXPECT_FALSE(scope.Manager().Raycast(Ray(Vector3f(0, 0, 0), Vector3f(0, 1, 0)), 100, hit, kSceneQueryAllLayers));
    EXPECT_FALSE(scope.Manager().CapsuleCast(Vector3f(0, 0, 0), Vector3f(0, 0.5f, 0), 0.1f, Vector3f(0, 1, 0), 100, hit,
                                             kSceneQueryAllLayers));
    EXPECT_EQ(123, hit.distance);
}

// Pins the exact arguments handed to the physics library, which the tests on real geometry cannot
// see. Adding, dropping or reordering a library call also fails here, since the whole list is
// compared.
TEST(SceneQueryKitTest, QueriesPassTheirDistancesFlagsAndRoom)
{
    PhysicsTestScope scope(TestKit::Recording);
    // Drops whatever was recorded while the scope was being set up, so the list holds the five
    // queries alone.
    RecordingPhysicsKit::Calls().clear();
    RaycastHit hit;
    scope.Manager().Raycast(kAlongX, kSceneQueryInfinity, hit, 0x100);
    scope.Manager().RaycastTest(kAlongX, 7, 0x100);
    scope.Manager().CapsuleCast(Vector3f(0, 0, 0), Vector3f(0, 1, 0), 0.5f, Vector3f(0, 0, 1), kSceneQueryInfinity, hit, 0x3);
    scope.Manager().CapsuleCastAll(Vector3f(0, 0, 0), Vector3f(0, 1, 0), 0.5f, Vector3f(0, 0, 1), 20, 0x3);
    scope.Manager().OverlapSphere(Vector3f(1, 2, 3), 4, 0x5);
    // Ray distances are recorded as float bits: 0x7F7FFFFF is the largest finite float, which
    // replaces infinity, and 0x40E00000 is 7. A sweep's motion is its direction times its
    // distance, so infinity along z becomes 0,0,1e+06 and 20 becomes 0,0,20. The single sweep
    // offers room for one hit, the sweep for all hits room for 128, and the layer masks arrive
    // unchanged as groups.
    const std::vector<std::string> expected = {
        "raycastClosestShape (0,0,0)->(1,0,0) shapes=3 groups=0x100 distance=0x7F7FFFFF hints=0xFFFFFFFF",
        "raycastAnyShape (0,0,0)->(1,0,0) shapes=3 groups=0x100 distance=0x40E00000",
        "linearCapsuleSweep (0,0,0)-(0,1,0) r=0.5 motion=0,0,1e+06 flags=3 user=0 room=1 groups=0x3",
        "linearCapsuleSweep (0,0,0)-(0,1,0) r=0.5 motion=0,0,20 flags=11 user=0 room=128 groups=0x3",
        "overlapSphereShapes (1,2,3) r=4 shapes=3 room=0 buffer=0 report=1 groups=0x5 accurate=0"};
    EXPECT_EQ(expected, RecordingPhysicsKit::Calls());
}

// A batch returns entries only for the segments that hit something, each naming its segment by
// position in the input array. Callers must go by segmentIndex and not assume that result i
// belongs to segment i.
TEST_F(SceneQueryTest, TheBatchCastsEachSegmentPastTriggers)
{
    BoxCollider& trigger = AddBox(Vector3f(3, 0, 0), 0, true);
    BoxCollider& wall = AddBox(Vector3f(6, 0, 0));
    IRaycast* raycast = GetIRaycast();
    ASSERT_NE(nullptr, raycast);

    dynamic_array<RaycastSegment> segments;
    const struct
    {
        Vector3f start, end;
        bool hits;
    } cases[] = {
        {Vector3f(0, 0, 0), Vector3f(10, 0, 0), true},   // through the trigger to the wall
        {Vector3f(6, 0, 0), Vector3f(6, 0, 0), false},   // no length, inside the wall
        {Vector3f(0, 3, 0), Vector3f(10, 3, 0), false},  // above everything
        {Vector3f(10, 0, 0), Vector3f(0, 0, 0), true},   // from the far side
        {Vector3f(0, 0, 0), Vector3f(4, 0, 0), false},   // ends inside the trigger
    };
    for (const auto& c : cases)
        segments.push_back(RaycastSegment{7, c.start, c.end});
    dynamic_array<RaycastBatchResult> results;
    const int count = raycast->RaycastBatch(segments, results, kSceneQueryAllLayers, false);
    // Segments 0 and 3 reach the wall, from opposite sides: the faces are at 6 - 0.5 = 5.5 and 6 +
    // 0.5 = 6.5. The zero-length segment has no direction and counts as a miss although it lies
    // inside the wall.
    ASSERT_EQ(2, count);
    ASSERT_EQ(2u, results.size());
    EXPECT_EQ(0, results.data()[0].segmentIndex);
    EXPECT_NEAR(5.5f, results.data()[0].hit.point.x, 1e-3f);
    EXPECT_NEAR(-1.0f, results.data()[0].hit.normal.x, 1e-3f);
    EXPECT_EQ(wall.GetInstanceID(), results.data()[0].hit.colliderInstanceID);
    EXPECT_EQ(wall.GetInstanceID(), results.data()[0].hit.bodyInstanceID) << "no body: the collider's own id";
    EXPECT_EQ(3, results.data()[1].segmentIndex);
    EXPECT_NEAR(6.5f, results.data()[1].hit.point.x, 1e-3f);
    (void)trigger;

    results.clear();
    // The boxes are on layer 0, which bit 4 does not select.
    EXPECT_EQ(0, raycast->RaycastBatch(segments, results, 1u << 4, false)) << "a mask without their layer";
    dynamic_array<RaycastSegment> none;
    // An empty list of segments is valid input and yields a count of 0.
    EXPECT_EQ(0, raycast->RaycastBatch(none, results, kSceneQueryAllLayers, false));

    RaycastInterfaceHit single;
    // The same line that passed the trigger in the batch stops at it here, since this call takes
    // no trigger argument and includes triggers. Code that moves from one call to the other must
    // allow for that difference.
    ASSERT_TRUE(raycast->Raycast(Ray(Vector3f(0, 0, 0), Vector3f(1, 0, 0)), 100, kSceneQueryAllLayers, single));
    EXPECT_EQ(trigger.GetInstanceID(), single.colliderInstanceID) << "the selection ray hits triggers by default";
    EXPECT_EQ(trigger.GetInstanceID(), single.bodyInstanceID);
}

// A batch over many boxes finds, for every kind of segment, the hit a single ray along it finds:
// short ones inside one box's reach, ones in the gaps, one just inside a corner, long diagonals
// across the whole field and ones from outside it.
TEST_F(SceneQueryTest, ABatchOverAFieldOfBoxesFindsWhatASingleRayFinds)
{
    std::vector<int> ids;
    // Lays a 10 by 10 grid with a spacing of 2, so unit-wide boxes leave gaps one unit wide, with
    // varied heights and levels. Box 57, for example, stands at x 14, y 0, z 10 and is 2 high.
    for (int i = 0; i < 100; ++i)
        ids.push_back(AddBox(Vector3f(float(i % 10) * 2, float(i % 3), float(i / 10) * 2), 0, false, Vector3f(1, 1 + float(i % 4), 1))
                          .GetInstanceID());
    dynamic_array<RaycastSegment> segments;
    for (int i = 0; i < 40; ++i)
    {
        // Steps of 0.97 against a spacing of 2 make the near-vertical segments fall by turns on
        // boxes and into gaps. At i = 1, x runs from 0.97 to 1.07, between the boxes that end at
        // 0.5 and begin at 1.5; at i = 2 it starts at 1.94, over the second box.
        const float x = float(i % 20) * 0.97f, z = float(i / 20) * 9.3f + 0.2f;
        segments.push_back(RaycastSegment{0, Vector3f(x, 6, z), Vector3f(x + 0.1f, -3, z)});
    }
    segments.push_back(RaycastSegment{0, Vector3f(-3, 0, -3), Vector3f(25, 2, 25)});
    segments.push_back(RaycastSegment{0, Vector3f(25, 0.2f, 25), Vector3f(-3, 0.2f, -3)});
    segments.push_back(RaycastSegment{0, Vector3f(-40, 0.1f, 4), Vector3f(60, 0.1f, 4)});
    segments.push_back(RaycastSegment{0, Vector3f(1, 0.25f, -10), Vector3f(1, 0.25f, 30)});
    // The first box ends at 0.5 in x and z, so this drop is 0.01 inside its corner.
    segments.push_back(RaycastSegment{0, Vector3f(0.49f, 5, 0.49f), Vector3f(0.49f, -5, 0.49f)});
    segments.push_back(RaycastSegment{0, Vector3f(100, 100, 100), Vector3f(101, 100, 100)});

    IRaycast& raycast = *GetIRaycast();
    dynamic_array<RaycastBatchResult> results;
    raycast.RaycastBatch(segments, results, kSceneQueryAllLayers, false);
    // Walks the results in step with the segments. This works because a batch lists its hits in
    // rising segment order and skips the misses, so the next unread result either belongs to
    // segment i or to a later one.
    size_t next = 0;
    int hits = 0;
    for (size_t i = 0; i < segments.size(); ++i)
    {
        const RaycastSegment& s = segments.data()[i];
        const Vector3f delta = s.end - s.start;
        RaycastInterfaceHit single;
        // A single ray takes a unit direction and a separate length, so the segment is split into
        // the two. No segment here has zero length, which Normalize would have no direction for.
        // There are no triggers in the field, so the two calls cover the same colliders.
        const bool expected = raycast.Raycast(Ray(s.start, Normalize(delta)), Magnitude(delta), kSceneQueryAllLayers, single);
        const bool found = next < results.size() && results.data()[next].segmentIndex == int(i);
        ASSERT_EQ(expected, found) << "segment " << i;
        if (!found)
            continue;
        ++hits;
        const RaycastInterfaceHit& batch = results.data()[next++].hit;
        EXPECT_EQ(single.colliderInstanceID, batch.colliderInstanceID) << "segment " << i;
        EXPECT_NEAR(0.0f, Magnitude(single.point - batch.point), 1e-3f) << "segment " << i;
    }
    // Each result must have been matched to a segment; a repeated or misplaced entry would stay
    // unread and leave next short of the size.
    EXPECT_EQ(results.size(), next);
    // Guards against a hollow pass: if every segment hit, or almost none did, agreement between
    // the two calls would prove little.
    EXPECT_GT(hits, 20);
    EXPECT_LT(hits, int(segments.size()));
}

// Batches run at once must not disturb each other through shared working storage. No body moves
// here, so the scene is constant throughout; the case right after a step has its own test further
// down.
TEST_F(SceneQueryTest, EightThreadsBatchingAtOnceGetTheSingleThreadedResults)
{
    // Boxes 0, 7 and 14 are triggers, so the threads also go through the path that skips them.
    for (int i = 0; i < 20; ++i)
        AddBox(Vector3f(float(i % 5) * 3, float(i / 5) * 3, 0), 0, i % 7 == 0);
    dynamic_array<RaycastSegment> segments;
    for (int i = 0; i < 200; ++i)
    {
        const float y = float(i % 40) * 0.3f - 1, z = float(i / 40) - 2;
        segments.push_back(RaycastSegment{0, Vector3f(-5, y, z), Vector3f(20, y + 0.5f, -z)});
    }
    IRaycast& raycast = *GetIRaycast();
    dynamic_array<RaycastBatchResult> expected;
    // The reference is taken before the threads start, while nothing else uses the scene.
    const int expectedCount = raycast.RaycastBatch(segments, expected, kSceneQueryAllLayers, false);
    ASSERT_GT(expectedCount, 20);

    // Both vectors get their full size before the threads start and are never resized while they
    // run. Each thread writes only its own slot, so no lock is needed, and a slot that was never
    // written keeps -1 and fails the count check.
    std::vector<int> counts(8, -1);
    std::vector<dynamic_array<RaycastBatchResult>> results(8);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            // Repeating the batch makes it likelier that the threads really overlap. The results
            // of the last round are the ones compared.
            for (int round = 0; round < 5; ++round)
            {
                results[t].clear();
                counts[t] = raycast.RaycastBatch(segments, results[t], kSceneQueryAllLayers, false);
            }
        });
    // The join must come before any result is read, as it is what makes the threads' writes
    // visible here.
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < 8; ++t)
    {
        // Checked with ASSERT before the loop, so that a short result list is not indexed past its
        // end.
        ASSERT_EQ(expectedCount, counts[t]);
        for (int i = 0; i < expectedCount; ++i)
        {
            EXPECT_EQ(expected.data()[i].segmentIndex, results[t].data()[i].segmentIndex);
            EXPECT_EQ(expected.data()[i].hit.colliderInstanceID, results[t].data()[i].hit.colliderInstanceID);
            // Compared for equality without a tolerance: the same segment must take the same
            // arithmetic path whichever thread runs it.
            EXPECT_EQ(expected.data()[i].hit.point.x, results[t].data()[i].hit.point.x);
        }
    }
}

// A body's shapes are moved for the queries only when one asks: every kind of query must find the
// body where it went, by a step or by a teleport, and nothing where it was.
TEST(SceneQueryBodyTest, QueriesFindABodyWhereAStepOrATeleportTookIt)
{
    // The combined case catches an update that handles the step or the teleport but loses the
    // later one: the step takes the ball to x = 5, then the teleport to x = 10.
    enum Move { kStep, kTeleport, kStepThenTeleport };
    for (Move move : {kStep, kTeleport, kStepThenTeleport})
    {
        SCOPED_TRACE(int(move));
        // A new scope for each pass, so the ball of the previous pass cannot answer this one's
        // rays.
        PhysicsTestScope fresh;
        GameObject& ball = MakePhysicsGameObject("ball");
        SphereCollider& sphere = AddPhysicsComponent<SphereCollider>(ball);
        Rigidbody& body = AddPhysicsComponent<Rigidbody>(ball);
        body.SetUseGravity(false);
        // A query before the move has the shape where it started.
        RaycastHit hit;
        // This query is needed as well as checked: it makes sure the scene has already answered
        // once with the old position, so an answer left over from it would show up below.
        ASSERT_TRUE(fresh.Manager().Raycast(Ray(Vector3f(0, 5, 0), Vector3f(0, -1, 0)), 10, hit, kSceneQueryAllLayers));
        if (move != kTeleport)
        {
            // 250 units a second for a step of 0.02: 5 units along x.
            body.SetVelocity(Vector3f(250, 0, 0));
            fresh.Manager().StepFixed(0.02f);
        }
        if (move != kStep)
            body.SetPosition(Vector3f(move == kTeleport ? 5.0f : 10.0f, 0, 0));
        const float x = move == kStepThenTeleport ? 10.0f : 5.0f;

        ASSERT_TRUE(fresh.Manager().Raycast(Ray(Vector3f(x, 5, 0), Vector3f(0, -1, 0)), 10, hit, kSceneQueryAllLayers));
        EXPECT_EQ(&sphere, hit.collider);
        // The ray starts at y = 5 and the top of the ball is at 0.5, hence 4.5.
        EXPECT_NEAR(4.5f, hit.distance, 1e-3f);
        EXPECT_FALSE(fresh.Manager().RaycastTest(Ray(Vector3f(0, 5, 0), Vector3f(0, -1, 0)), 10, kSceneQueryAllLayers));
        // The ball was at x = 5 between the step and the teleport without any query seeing it
        // there, and it must not be found there afterwards.
        if (move == kStepThenTeleport)
        {
            EXPECT_FALSE(fresh.Manager().RaycastTest(Ray(Vector3f(5, 5, 0), Vector3f(0, -1, 0)), 10, kSceneQueryAllLayers));
        }

        // The query sphere's lowest point is 0.9 - 0.5 = 0.4, just under the ball's top at 0.5, so
        // the overlap is only 0.1 deep and needs the exact new position.
        const std::vector<Collider*>& near = fresh.Manager().OverlapSphere(Vector3f(x, 0.9f, 0), 0.5f, kSceneQueryAllLayers);
        ASSERT_EQ(1u, near.size());
        EXPECT_EQ(&sphere, near[0]);
        EXPECT_TRUE(fresh.Manager().OverlapSphere(Vector3f(0, 0, 0), 0.4f, kSceneQueryAllLayers).empty());

        ASSERT_TRUE(fresh.Manager().CapsuleCast(Vector3f(x, 3, -0.25f), Vector3f(x, 3, 0.25f), 0.5f, Vector3f(0, -1, 0),
                                                10, hit, kSceneQueryAllLayers));
        EXPECT_EQ(&sphere, hit.collider);
        // The capsule lies along z across the ball's centre. Its underside starts at 3 - 0.5 = 2.5
        // and the ball's top is at 0.5, so it falls 2 before they touch.
        EXPECT_NEAR(2.0f, hit.distance, 0.01f);
    }
}

// The shapes a step moved wait for the next query in a list of the scene's: a shape, or a whole
// body, that goes before that query must leave the list (the body listed after it taking its
// place), and the query answer with what is left where the step took it.
TEST(SceneQueryBodyTest, AShapeOrABodyThatGoesBetweenAStepAndTheNextQueryLeavesTheOthersWhereTheStepTookThem)
{
    for (bool wholeBody : {false, true})
    {
        SCOPED_TRACE(wholeBody);
        PhysicsTestScope fresh;
        GameObject& ball = MakePhysicsGameObject("ball");
        SphereCollider& sphere = AddPhysicsComponent<SphereCollider>(ball);
        BoxCollider& box = AddPhysicsComponent<BoxCollider>(ball);
        // The box belongs to the same body as the sphere but sits 3 units away in z, and the other
        // body is at z = -3. A downward ray at z -3, 0 or 3 therefore tests one shape at a time.
        box.SetCenter(Vector3f(0, 0, 3));
        Rigidbody& body = AddPhysicsComponent<Rigidbody>(ball);
        body.SetUseGravity(false);
        GameObject& other = MakePhysicsGameObject("other");
        TransformOf(other).SetLocalPosition(Vector3f(0, 0, -3));
        SphereCollider& otherSphere = AddPhysicsComponent<SphereCollider>(other);
        Rigidbody& otherBody = AddPhysicsComponent<Rigidbody>(other);
        otherBody.SetUseGravity(false);
        // 250 units a second for a step of 0.02: 5 units along x, both bodies.
        body.SetVelocity(Vector3f(250, 0, 0));
        otherBody.SetVelocity(Vector3f(250, 0, 0));
        // No query may come between this step and the destruction below: it would bring the moved
        // shapes up to date and empty the list before anything is removed from it.
        fresh.Manager().StepFixed(0.02f);
        if (wholeBody)
            DestroyGameObjectHierarchy(ball);
        else
            DestroyObjectImmediateChecked(&box, false);

        const Vector3f down(0, -1, 0);
        RaycastHit hit;
        // The other body is checked first because it is the one at risk: it was added after the
        // ball, and a wrong removal from the list would leave it at x = 0.
        ASSERT_TRUE(fresh.Manager().Raycast(Ray(Vector3f(5, 5, -3), down), 10, hit, kSceneQueryAllLayers));
        EXPECT_EQ(&otherSphere, hit.collider);
        EXPECT_NEAR(4.5f, hit.distance, 1e-3f);
        // When the whole ball is gone its sphere is gone too, so that reference may be used only
        // in the other branch. There the sphere must have survived the loss of the box and moved
        // to x = 5.
        if (wholeBody)
        {
            EXPECT_FALSE(fresh.Manager().RaycastTest(Ray(Vector3f(5, 5, 0), down), 10, kSceneQueryAllLayers));
        }
        else
        {
            ASSERT_TRUE(fresh.Manager().Raycast(Ray(Vector3f(5, 5, 0), down), 10, hit, kSceneQueryAllLayers));
            EXPECT_EQ(&sphere, hit.collider);
            EXPECT_NEAR(4.5f, hit.distance, 1e-3f);
        }
        // The box is destroyed in both passes, so its column at z = 3 must be empty both where it
        // began and where the step took it.
        for (float x : {0.0f, 5.0f})
            EXPECT_FALSE(fresh.Manager().RaycastTest(Ray(Vector3f(x, 5, 3), down), 10, kSceneQueryAllLayers)) << x;
        EXPECT_FALSE(fresh.Manager().RaycastTest(Ray(Vector3f(0, 5, -3), down), 10, kSceneQueryAllLayers));
    }
}

// The first query after a step brings the moved shapes up to date: batches that start together
// from several threads right after a step must all see them so.
TEST_F(SceneQueryTest, EightThreadsBatchingRightAfterAStepAgreeWithOneThread)
{
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 20; ++i)
    {
        GameObject& ball = MakePhysicsGameObject("ball");
        TransformOf(ball).SetLocalPosition(Vector3f(float(i % 5) * 3, float(i / 5) * 3, 0));
        AddPhysicsComponent<SphereCollider>(ball);
        Rigidbody& body = AddPhysicsComponent<Rigidbody>(ball);
        body.SetUseGravity(false);
        // Speeds of 0, 25 and 50 along z make 0, 0.5 and 1 unit per step, so some bodies stand
        // still while others move by different amounts.
        body.SetVelocity(Vector3f(0, 0, float(i % 3) * 25));
        bodies.push_back(&body);
    }
    dynamic_array<RaycastSegment> segments;
    for (int i = 0; i < 200; ++i)
    {
        // The segments keep a constant z, in five layers from -0.5 to 1.5, so which balls they
        // meet changes as the bodies travel along z.
        const float y = float(i % 40) * 0.3f - 1, z = float(i / 40) * 0.5f - 0.5f;
        segments.push_back(RaycastSegment{0, Vector3f(-5, y, z), Vector3f(20, y + 0.5f, z)});
    }
    IRaycast& raycast = *GetIRaycast();
    for (int step = 0; step < 3; ++step)
    {
        // The threads start straight after the step with no query in between, so whichever batch
        // comes first has to bring the shapes up to date while the others are arriving.
        scope.Manager().StepFixed(0.02f);
        std::vector<int> counts(8, -1);
        std::vector<dynamic_array<RaycastBatchResult>> results(8);
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t)
            threads.emplace_back([&, t] { counts[t] = raycast.RaycastBatch(segments, results[t], kSceneQueryAllLayers, false); });
        for (std::thread& thread : threads)
            thread.join();
        // The reference has to be computed after the threads here, unlike in the previous threaded
        // test. Run before them, it would do the update itself and the threads would find nothing
        // left to compete for.
        dynamic_array<RaycastBatchResult> expected;
        const int expectedCount = raycast.RaycastBatch(segments, expected, kSceneQueryAllLayers, false);
        ASSERT_GT(expectedCount, 5);
        for (int t = 0; t < 8; ++t)
        {
            ASSERT_EQ(expectedCount, counts[t]);
            for (int i = 0; i < expectedCount; ++i)
            {
                EXPECT_EQ(expected.data()[i].segmentIndex, results[t].data()[i].segmentIndex);
                EXPECT_EQ(expected.data()[i].hit.colliderInstanceID, results[t].data()[i].hit.colliderInstanceID);
                // The bodies move along z, so this is the coordinate in which a stale position
                // would show.
                EXPECT_EQ(expected.data()[i].hit.point.z, results[t].data()[i].hit.point.z);
            }
        }
    }
}

// The lookup depends on the kind of collider: a mesh blends the texture coordinates of the hit
// triangle's corners, a terrain uses the hit point, and a box or a null collider gives zero.
TEST_F(SceneQueryTest, TextureCoordinatesComeFromTheHitTriangleOrTheTerrain)
{
    BoxCollider& box = AddBox(Vector3f(0, 0, 0));
    EXPECT_EQ(0.0f, CalculateRaycastTexCoord(&box, Vector2f(0.2f, 0.3f), Vector3f(0, 0, 0), 0, 0).x);
    EXPECT_EQ(0.0f, CalculateRaycastTexCoord(nullptr, Vector2f(0.2f, 0.3f), Vector3f(0, 0, 0), 0, 0).y);

    const std::vector<Vector2f> uv0 = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Only the last vertex differs from the rest, so a result of (0.75, 0.25) proves that the
    // second channel was read.
    const std::vector<Vector2f> uv1 = {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.75f, 0.25f}};
    Mesh& plain = MakeSquareMesh(uv0);
    Mesh& lightmapped = MakeSquareMesh(uv0, uv1);
    GameObject& gameObject = MakePhysicsGameObject("mesh");
    MeshCollider& collider = AddPhysicsComponent<MeshCollider>(gameObject);
    // Triangle 1 is (0, 3, 2).
    const struct
    {
        Mesh* mesh;
        Vector2f barycentric;
        uint32_t triangle;
        int uvSet;
        Vector2f expected;
    } cases[] = {
        {&plain, Vector2f(0, 0), 1, 0, Vector2f(0, 0)},         // the first vertex
        {&plain, Vector2f(1, 0), 1, 0, Vector2f(0, 1)},         // the second
        {&plain, Vector2f(0.25f, 0.5f), 1, 0, Vector2f(0.5f, 0.75f)},
        {&plain, Vector2f(1, 0), 1, 1, Vector2f(0, 1)},         // no second channel: the first
        {&lightmapped, Vector2f(1, 0), 1, 1, Vector2f(0.75f, 0.25f)},
        {&lightmapped, Vector2f(1, 0), 1, 0, Vector2f(0, 1)},
        {&plain, Vector2f(0.5f, 0.5f), 2, 0, Vector2f(0, 0)},   // no such triangle
    };
    for (const auto& c : cases)
    {
        // One collider is given each mesh in turn, so the lookup must follow the mesh it has now.
        collider.SetSharedMesh(c.mesh);
        const Vector2f uv = CalculateRaycastTexCoord(&collider, c.barycentric, Vector3f(0, 0, 0), c.triangle, c.uvSet);
        EXPECT_FLOAT_EQ(c.expected.x, uv.x);
        EXPECT_FLOAT_EQ(c.expected.y, uv.y);
    }

    GameObject& terrainObject = MakePhysicsGameObject("terrain");
    TransformOf(terrainObject).SetLocalPosition(Vector3f(10, 5, 20));
    TerrainCollider& terrain = AddPhysicsComponent<TerrainCollider>(terrainObject);
    terrain.SetTerrainSize(Vector3f(100, 30, 200));
    // The hit point is taken relative to the terrain and divided by its size: (35 - 10) / 100 =
    // 0.25 and (70 - 20) / 200 = 0.25. The height and the barycentric pair play no part.
    const Vector2f onTerrain = CalculateRaycastTexCoord(&terrain, Vector2f(0.3f, 0.3f), Vector3f(35, 9, 70), 0, 0);
    EXPECT_FLOAT_EQ(0.25f, onTerrain.x);
    EXPECT_FLOAT_EQ(0.25f, onTerrain.y);
    // A terrain without extent must give zero, not the infinity that dividing 25 by 0 would
    // produce.
    terrain.SetTerrainSize(Vector3f(0, 0, 0));
    EXPECT_EQ(0.0f, CalculateRaycastTexCoord(&terrain, Vector2f(0, 0), Vector3f(35, 9, 70), 0, 0).x);
}

// Wheels stand on meshes by their rays: a ray just beside the mesh misses it, one just inside meets
// it at the exact distance.
TEST_F(SceneQueryTest, RaysMeetTriangleMeshesExactlyAtTheirEdges)
{
    Mesh& mesh = MakeSquareMesh();
    GameObject& gameObject = MakePhysicsGameObject("mesh");
    // Placed away from the origin so that the ray has to be carried into the mesh's own space.
    // Floats near 200 are about 0.000015 apart, far finer than the 0.005 margins tested here.
    TransformOf(gameObject).SetLocalPosition(Vector3f(200, 0, 0));
    MeshCollider& collider = AddPhysicsComponent<MeshCollider>(gameObject);
    collider.SetSharedMesh(&mesh);
    ASSERT_NE(nullptr, collider.GetShape());
    const struct
    {
        float x, z;
        bool hits;
    } cases[] = {{0.995f, 0, true}, {1.005f, 0, false}, {0, -0.995f, true}, {0, -1.005f, false},
                 {-0.995f, 0.995f, true}, {-1.005f, 0.5f, false}, {0.3f, 0.3f, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.z);
        RaycastHit hit{};
        const bool found =
            scope.Manager().Raycast(Ray(Vector3f(200 + c.x, 5, c.z), Vector3f(0, -1, 0)), 10, hit, kSceneQueryAllLayers);
        ASSERT_EQ(c.hits, found);
        if (found)
        {
            EXPECT_EQ(&collider, hit.collider);
            EXPECT_NEAR(5.0f, hit.distance, 1e-5f);
            EXPECT_NEAR(0.0f, hit.point.y, 1e-5f);
        }
    }
}

// Feeds the hit's own barycentrics and triangle index into the texture lookup, so the raycast and
// CalculateRaycastTexCoord must agree on vertex order and triangle numbering.
TEST_F(SceneQueryTest, AMeshHitCarriesItsTriangleAndTheTextureCoordinateThere)
{
    Mesh& mesh = MakeSquareMesh({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    GameObject& gameObject = MakePhysicsGameObject("mesh");
    TransformOf(gameObject).SetLocalPosition(Vector3f(100, 0, 0));
    MeshCollider& collider = AddPhysicsComponent<MeshCollider>(gameObject);
    collider.SetSharedMesh(&mesh);
    ASSERT_NE(nullptr, collider.GetShape());

    const struct
    {
        float x, z;
        uint32_t triangle;
    } cases[] = {{0.5f, -0.5f, 0}, {-0.5f, 0.5f, 1}, {0.0f, 0.9f, 1}};
    for (const auto& c : cases)
    {
        RaycastHit hit;
        ASSERT_TRUE(scope.Manager().Raycast(Ray(Vector3f(100 + c.x, 5, c.z), Vector3f(0, -1, 0)), 10, hit, kSceneQueryAllLayers));
        EXPECT_EQ(&collider, hit.collider);
        EXPECT_NEAR(5.0f, hit.distance, 1e-4f);
        EXPECT_EQ(c.triangle, hit.faceID);
        const Vector2f uv = CalculateRaycastTexCoord(hit.collider, Vector2f(hit.u, hit.v), hit.point, hit.faceID, 0);
        // The texture coordinates run from 0 to 1 while the square runs from -1 to 1, so the point
        // (0.5, -0.5) must give (0.75, 0.25).
        EXPECT_NEAR((c.x + 1) / 2, uv.x, 1e-4f);
        EXPECT_NEAR((c.z + 1) / 2, uv.y, 1e-4f);
    }
}

// GUI items are boxes of zero depth 0.01 apart: a ray must find the one it passes through, on its
// face, and none beside it.
TEST_F(SceneQueryTest, RaysMeetBoxesExactlyAtTheirEdgesAndOnTheirFacesEvenWhenFlat)
{
    // Half of 0.2 puts the edges at 0.1. The cases go 0.001 inside and 0.002 outside, so even a
    // thin margin around the box would turn a miss into a hit.
    BoxCollider& flat = AddBox(Vector3f(0, 0, 5), 0, false, Vector3f(0.2f, 0.2f, 0));
    BoxCollider& turned = AddBox(Vector3f(10, 0, 5));
    // The angle is in radians. Seen along z the box becomes a diamond that holds the points with
    // |dx| + |dy| up to 0.707. So (0.5, 0.3) misses with a sum of 0.8, although it is within the
    // box's axis-aligned bounds, and (0.3, 0.3) hits with 0.6.
    TransformOf(turned.GetGameObject()).SetLocalRotation(EulerToQuaternion(Vector3f(0, 0, 0.78539816f)));
    const struct
    {
        Vector3f origin;
        Collider* expected;
        float z;
    } cases[] = {
        {Vector3f(0.099f, 0, 0), &flat, 5.0f},
        {Vector3f(0.099f, -0.099f, 0), &flat, 5.0f},
        {Vector3f(0.102f, 0, 0), nullptr, 0},
        {Vector3f(0, -0.102f, 0), nullptr, 0},
        {Vector3f(0.105f, 0.105f, 0), nullptr, 0},
        // Turned by 45 degrees about z, the unit box reaches 0.707 along x.
        {Vector3f(10.70f, 0, 0), &turned, 4.5f},
        {Vector3f(10.72f, 0, 0), nullptr, 0},
        {Vector3f(10.5f, 0.3f, 0), nullptr, 0},
        {Vector3f(10.3f, 0.3f, 0), &turned, 4.5f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.origin.x << "," << c.origin.y);
        RaycastHit hit{};
        const bool found = scope.Manager().Raycast(Ray(c.origin, Vector3f(0, 0, 1)), 100, hit, kSceneQueryAllLayers);
        ASSERT_EQ(c.expected != nullptr, found);
        if (!found)
            continue;
        EXPECT_EQ(c.expected, hit.collider);
        EXPECT_FLOAT_EQ(c.z, hit.point.z);
        EXPECT_FLOAT_EQ(c.origin.x, hit.point.x);
        // The rays start at z = 0 with a unit direction along z, so the distance equals the z of
        // the hit.
        EXPECT_FLOAT_EQ(c.z, hit.distance);
        EXPECT_NEAR(-1.0f, hit.normal.z, 1e-6f);
    }
}

// Round shapes are met as exactly as boxes: a ray grazing a sphere or a capsule just outside its
// surface misses it, one just inside finds it where the surface is, with the surface's normal.
// A convex mesh collider is met on its flat faces exactly, as boxes are: a cube hull square to the
// ray and the same hull turned 45 degrees about y, so that the ray meets two slanted faces.
TEST_F(SceneQueryTest, RaysMeetConvexMeshesExactlyOnTheirFaces)
{
    Mesh& cube = MakePhysicsMesh({{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f},
                                  {-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}},
                                 {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4, 3, 7, 6, 3, 6, 2, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5});
    // 45 degrees in radians. The quaternion below is built from half this angle, with the sine on
    // the y axis and the cosine in w.
    const float turn = 0.7853982f;
    MeshCollider* hulls[2];
    for (int i = 0; i < 2; ++i)
    {
        GameObject& gameObject = MakePhysicsGameObject(i == 0 ? "square" : "turned");
        TransformOf(gameObject).SetLocalPosition(Vector3f(i == 0 ? 0.0f : 10.0f, 0, 5));
        if (i == 1)
            TransformOf(gameObject).SetLocalRotation(Quaternionf(0, std::sin(turn * 0.5f), 0, std::cos(turn * 0.5f)));
        MeshCollider& collider = AddPhysicsComponent<MeshCollider>(gameObject);
        collider.SetConvex(true);
        collider.SetSharedMesh(&cube);
        ASSERT_NE(nullptr, collider.GetShape());
        // Makes sure the collider really became a convex shape; otherwise the rays could pass
        // against a triangle mesh and say nothing about convex ones.
        ASSERT_TRUE(collider.GetShape()->is(PhysicsKit::kShapeConvex));
        hulls[i] = &collider;
    }
    // Half the diagonal of a unit square, which is how far the turned cube reaches, and also the
    // size of the x and z parts of its slanted normals.
    const float corner = 0.70710678f;
    const struct
    {
        Vector3f origin;
        // Index into hulls, or -1 where the ray must miss.
        int hull;
        float z;
        Vector3f normal;
    } cases[] = {
        {Vector3f(0, 0, 0), 0, 4.5f, Vector3f(0, 0, -1)},
        {Vector3f(0.499f, 0.499f, 0), 0, 4.5f, Vector3f(0, 0, -1)},
        {Vector3f(0.503f, 0, 0), -1, 0, Vector3f()},
        {Vector3f(0, -0.503f, 0), -1, 0, Vector3f()},
        {Vector3f(10.2f, 0, 0), 1, 5 - corner + 0.2f, Vector3f(corner, 0, -corner)},
        {Vector3f(9.7f, 0.3f, 0), 1, 5 - corner + 0.3f, Vector3f(-corner, 0, -corner)},
        {Vector3f(10 + corner - 0.002f, 0, 0), 1, 5 - 0.002f, Vector3f(corner, 0, -corner)},
        {Vector3f(10 + corner + 0.003f, 0, 0), -1, 0, Vector3f()},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.origin.x << "," << c.origin.y);
        RaycastHit hit{};
        const bool found = scope.Manager().Raycast(Ray(c.origin, Vector3f(0, 0, 1)), 100, hit, kSceneQueryAllLayers);
        ASSERT_EQ(c.hull >= 0, found);
        if (!found)
            continue;
        // Reached only after a hit, so the -1 of the missing cases is never used as an index.
        EXPECT_EQ(hulls[c.hull], hit.collider);
        EXPECT_NEAR(c.z, hit.point.z, 1e-5f);
        EXPECT_NEAR(c.z, hit.distance, 1e-5f);
        EXPECT_FLOAT_EQ(c.origin.x, hit.point.x);
        EXPECT_NEAR(c.normal.x, hit.normal.x, 1e-4f);
        EXPECT_NEAR(c.normal.y, hit.normal.y, 1e-4f);
        EXPECT_NEAR(c.normal.z, hit.normal.z, 1e-4f);
    }
}

// Near a silhouette the surface is almost parallel to the ray, so a small error in the shape moves
// the hit far along z or loses it. That makes these rays a strict test of the curved surface.
TEST_F(SceneQueryTest, RaysMeetSpheresAndCapsulesExactlyAtTheirSilhouettes)
{
    GameObject& ball = MakePhysicsGameObject("ball");
    TransformOf(ball).SetLocalPosition(Vector3f(0, 0, 5));
    SphereCollider& sphere = AddPhysicsComponent<SphereCollider>(ball);
    sphere.SetRadius(0.5f);
    // A capsule standing along y at x 10: radius 0.25, 2 high, so its ends are spheres at y +-0.75.
    GameObject& pill = MakePhysicsGameObject("pill");
    TransformOf(pill).SetLocalPosition(Vector3f(10, 0, 5));
    CapsuleCollider& capsule = AddPhysicsComponent<CapsuleCollider>(pill);
    capsule.SetRadius(0.25f);
    capsule.SetHeight(2.0f);
    capsule.SetDirection(1);
    const struct
    {
        Vector3f origin;
        Collider* expected;
        Vector3f normal;
    } cases[] = {
        {Vector3f(0, 0, 0), &sphere, Vector3f(0, 0, -1)},
        {Vector3f(0.499f, 0, 0), &sphere, Vector3f(0.998f, 0, -0.0632f)},
        {Vector3f(0.503f, 0, 0), nullptr, Vector3f()},
        {Vector3f(0.36f, 0.36f, 0), nullptr, Vector3f()},
        {Vector3f(10.249f, 0.5f, 0), &capsule, Vector3f(0.996f, 0, -0.0894f)},
        {Vector3f(10.253f, 0, 0), nullptr, Vector3f()},
        {Vector3f(10, 0.999f, 0), &capsule, Vector3f(0, 0.996f, -0.0894f)},
        {Vector3f(10, 1.003f, 0), nullptr, Vector3f()},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.origin.x << "," << c.origin.y);
        RaycastHit hit{};
        const bool found = scope.Manager().Raycast(Ray(c.origin, Vector3f(0, 0, 1)), 100, hit, kSceneQueryAllLayers);
        ASSERT_EQ(c.expected != nullptr, found);
        if (!found)
            continue;
        EXPECT_EQ(c.expected, hit.collider);
        // The surface point straight ahead, from the shape's own equation.
        const Vector3f centre = c.expected == &sphere ? Vector3f(0, 0, 5) : Vector3f(10, std::clamp(c.origin.y, -0.75f, 0.75f), 5);
        const float radius = c.expected == &sphere ? 0.5f : 0.25f;
        const float dx = c.origin.x - centre.x, dy = c.origin.y - centre.y;
        // The smaller root is the side facing the ray. With dx = 0.499 on the ball it is 5 -
        // sqrt(0.25 - 0.249001), about 4.9684. The value under the root stays positive because the
        // missing cases have already been skipped.
        const float z = centre.z - std::sqrt(radius * radius - dx * dx - dy * dy);
        EXPECT_NEAR(z, hit.point.z, 1e-5f);
        EXPECT_NEAR(z, hit.distance, 1e-5f);
        EXPECT_FLOAT_EQ(c.origin.x, hit.point.x);
        EXPECT_NEAR(c.normal.x, hit.normal.x, 1e-3f);
        EXPECT_NEAR(c.normal.y, hit.normal.y, 1e-3f);
        EXPECT_NEAR(c.normal.z, hit.normal.z, 1e-3f);
    }
}
