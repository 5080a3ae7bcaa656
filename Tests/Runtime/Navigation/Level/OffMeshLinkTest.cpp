// The off-mesh link component at run time: its defaults, the layer it never uses, rebuilding when
// an end moved far enough, activation, and the cost reaching the mesh only when it changes.
#include "Runtime/Navigation/OffMeshLink.h"

#include <gtest/gtest.h>

#include "Runtime/Navigation/Mesh/NavMesh.h"
#include "Tests/Runtime/Navigation/Level/NavigationLevelScope.h"

using namespace navlevel;

namespace
{
// A loaded 4 x 4 floor and a link from (0.5, 0, 0.5) to (3.5, 0, 3.5) between two transforms.
struct LinkLevel
{
    // Built before the constructor body runs, which already calls it. The raw pointers below come
    // from it, and LinkLevel never frees them.
    NavigationLevelScope scope;
    NavMesh* asset = nullptr;
    Varav::GameObject* start = nullptr;
    Varav::GameObject* end = nullptr;
    Varav::GameObject* owner = nullptr;

    LinkLevel()
    {
        asset = &scope.NewNavMesh(FloorSet());
        scope.NewSettings(asset);
        start = &scope.NewGameObject("Start", Vector3f(0.5f, 0, 0.5f));
        end = &scope.NewGameObject("End", Vector3f(3.5f, 0, 3.5f));
        owner = &scope.NewGameObject("Link");
    }
    // Every setting goes in before AddComponentAndAwake, because waking is what makes the runtime
    // link. Callers read a non-zero reference straight after this returns, with no frame in
    // between.
    OffMeshLink& AddLink(bool autoUpdate = false, uint32_t layer = 0)
    {
        OffMeshLink* link = ProduceObject<OffMeshLink>(kMemBaseObject, kCreateObjectDefault);
        Object::AssignNewInstanceID(link);
        link->SetStartTransform(&TransformOf(*start));
        link->SetEndTransform(&TransformOf(*end));
        link->SetAutoUpdatePositions(autoUpdate);
        link->SetNavMeshLayer(layer);
        owner->AddComponentAndAwake(link);
        return *link;
    }
    // Looks the record up afresh through the link's current reference, so after a rebuild a caller
    // sees the new record and not a pointer kept from before.
    const dtDynamicOffMeshLink* Record(const OffMeshLink& link) const
    {
        return asset->GetInternalNavMesh()->findDynamicOffMeshLink(link.GetRuntimeLinkReference());
    }
};
} // namespace

TEST(OffMeshLink, ANewLinkHasItsDefaults)
{
    NavigationLevelScope scope;
    OffMeshLink* link = ProduceObject<OffMeshLink>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(link);
    EXPECT_TRUE(link->GetBiDirectional());
    EXPECT_TRUE(link->GetActivated());
    EXPECT_EQ(link->GetNavMeshLayer(), 0u);
    EXPECT_EQ(link->GetCostOverride(), -1.0f);
    EXPECT_FALSE(link->GetAutoUpdatePositions());
    EXPECT_EQ(link->GetBakedReference(), 0u);
    EXPECT_EQ(link->GetManagerIndex(), -1);
    // This link was never added to a game object, so the test has to delete it itself.
    DeleteObject(link);
}

TEST(OffMeshLink, ARuntimeLinkIsMadeBetweenItsTransformsButNeverOnTheNotWalkableLayer)
{
    LinkLevel level;
    OffMeshLink& link = level.AddLink();
    ASSERT_NE(link.GetRuntimeLinkReference(), 0u);
    // The index goes from the default -1 to 0 once the manager holds its first link.
    EXPECT_EQ(link.GetManagerIndex(), 0);
    const dtDynamicOffMeshLink* record = level.Record(link);
    ASSERT_NE(record, nullptr);
    EXPECT_FLOAT_EQ(record->start[0], 0.5f);
    EXPECT_FLOAT_EQ(record->end[2], 3.5f);
    EXPECT_EQ(record->userId, uint32_t(link.GetInstanceID()));

    LinkLevel walled;
    OffMeshLink& notWalkable = walled.AddLink(false, 1);
    EXPECT_EQ(notWalkable.GetRuntimeLinkReference(), 0u);
    // A frame is run as well, to show that the link is refused for good and not merely put off to
    // the next update.
    walled.scope.Frame();
    EXPECT_EQ(notWalkable.GetRuntimeLinkReference(), 0u);
}

TEST(OffMeshLink, WithAutomaticUpdatesAnEndMovedByTheAgentRadiusRebuildsTheLinkNextFrame)
{
    LinkLevel level;
    OffMeshLink& link = level.AddLink(true);
    level.scope.Frame();
    ASSERT_NE(link.GetRuntimeLinkReference(), 0u);
    // Copied by value, since the record it comes from may be replaced when the link is rebuilt.
    const float radius = level.Record(link)->radius;
    // With a radius of zero both moves below would leave the end at 3.5, and the test would prove
    // nothing.
    ASSERT_GT(radius, 0.0f);
    // Less than the radius: the record stays where it was.
    TransformOf(*level.end).SetPosition(Vector3f(3.5f - 0.9f * radius, 0, 3.5f));
    level.scope.Frame();
    EXPECT_FLOAT_EQ(level.Record(link)->end[0], 3.5f);
    // As far as the radius: rebuilt at the new place in the next frame, not before.
    TransformOf(*level.end).SetPosition(Vector3f(3.5f - radius, 0, 3.5f));
    // Distance counts from the recorded end, not from the last position. The end went from 3.5 -
    // 0.9r to 3.5 - r, a step of only 0.1r, yet it is now a full radius from 3.5 and that is
    // enough.
    EXPECT_FLOAT_EQ(level.Record(link)->end[0], 3.5f);
    level.scope.Frame();
    EXPECT_FLOAT_EQ(level.Record(link)->end[0], 3.5f - radius);
}

TEST(OffMeshLink, DeactivatingRemovesTheLinkAndActivatingMakesItAgain)
{
    LinkLevel level;
    OffMeshLink& link = level.AddLink();
    const NavPolyRef first = link.GetRuntimeLinkReference();
    ASSERT_NE(first, 0u);
    const dtTileLinkTable& table = *level.asset->GetInternalNavMesh()->linkTable(0);
    // -1 marks an empty list, so this shows the link is in the table before the check below shows
    // it gone.
    ASSERT_NE(table.dynamicList, -1);
    link.SetActivated(false);
    EXPECT_EQ(link.GetRuntimeLinkReference(), 0u);
    EXPECT_EQ(table.dynamicList, -1);
    EXPECT_EQ(level.scope.Manager().GetOffMeshLinkCount(), 0);
    // Moved while inactive and with automatic updates off, so only the activation can pick up the
    // new x of 1.5.
    TransformOf(*level.start).SetPosition(Vector3f(1.5f, 0, 0.5f));
    link.SetActivated(true);
    ASSERT_NE(link.GetRuntimeLinkReference(), 0u);
    EXPECT_FLOAT_EQ(level.Record(link)->start[0], 1.5f);
    EXPECT_EQ(level.scope.Manager().GetOffMeshLinkCount(), 1);
}

TEST(OffMeshLink, TheSameCostTwiceReachesTheMeshOnce)
{
    LinkLevel level;
    OffMeshLink& link = level.AddLink();
    const dtNavMesh& mesh = *level.asset->GetInternalNavMesh();
    // Read after the link was made, because building the level may already have moved the counter.
    // Two calls with 3.0 must then add 1, not 2.
    const uint32_t before = mesh.changeCounter();
    link.SetCostOverride(3.0f);
    link.SetCostOverride(3.0f);
    EXPECT_EQ(mesh.changeCounter(), before + 1);
    EXPECT_EQ(level.Record(link)->costOverride, 3.0f);
}

TEST(OffMeshLink, AnUnloadForgetsTheLinkAndTheNextLoadRebuildsIt)
{
    LinkLevel level;
    OffMeshLink& link = level.AddLink();
    ASSERT_NE(link.GetRuntimeLinkReference(), 0u);
    level.scope.Manager().UnloadNavMesh();
    EXPECT_EQ(link.GetRuntimeLinkReference(), 0u);
    level.scope.Manager().LoadNavMesh(level.asset->GetInternalNavMesh(), nullptr);
    // Loading only marks the link for rebuilding. The reference comes back in the frame that
    // follows, so code running between the two must cope with a link that has none.
    EXPECT_TRUE(link.IsRebuildPending());
    level.scope.Frame();
    EXPECT_NE(link.GetRuntimeLinkReference(), 0u);
    EXPECT_FALSE(link.IsOccupied());
}
