// Occlusion portals and areas: the effective open state and what reaches the renderer scene.
#include <gtest/gtest.h>

#include "Runtime/Camera/RendererScene.h"
#include "Runtime/LegacyEffects/OcclusionPortal.h"
#include "Tests/Runtime/LegacyEffects/LegacyEffectsTestScope.h"

namespace
{
class OcclusionPortalTest : public testing::Test
{
protected:
    // The scope is a member and is built before this body runs, so the classes and hooks are in
    // place when the scene is created. The destructor body likewise destroys the scene before the
    // scope goes.
    OcclusionPortalTest() { CreateRendererScene(); }
    ~OcclusionPortalTest() override { DestroyRendererScene(); }

    LegacyEffectsTestScope m_Scope;
};

TEST_F(OcclusionPortalTest, APortalOnAnInactiveGameObjectCountsAsOpen)
{
    // Created inactive: the stored state is closed, but the portal blocks nothing until its game
    // object is activated.
    OcclusionPortal& portal = MakeComponentObject<OcclusionPortal>("door", Vector3f(0, 0, 0), 0, false);
    portal.SetOpen(false);
    EXPECT_FALSE(portal.GetOpen());
    EXPECT_TRUE(portal.IsEffectivelyOpen());
    portal.GetGameObject().Activate();
    EXPECT_FALSE(portal.IsEffectivelyOpen());
}

TEST_F(OcclusionPortalTest, WithoutOcclusionDataTheIndexStaysUnsetAndTheSetterOnlyStores)
{
    OcclusionPortal& portal = MakeComponentObject<OcclusionPortal>("door");
    EXPECT_EQ(-1, portal.GetPortalIndex());
    portal.SetOpen(false);
    portal.SetOpen(true);
    EXPECT_TRUE(portal.GetOpen());
    EXPECT_EQ(-1, portal.GetPortalIndex());
    // With the index at -1 the setter has no portal in the scene to address. Passing the change on
    // regardless would log this message.
    EXPECT_FALSE(ScopeLogged("Invalid portal index"));
}

TEST_F(OcclusionPortalTest, DefaultsOfTheTwoComponents)
{
    OcclusionPortal& portal = MakeComponentObject<OcclusionPortal>("door");
    EXPECT_TRUE(portal.GetOpen());
    EXPECT_EQ(Vector3f(1, 1, 1), portal.GetSize());
    OcclusionArea& area = MakeComponentObject<OcclusionArea>("room");
    EXPECT_EQ(Vector3f(1, 1, 1), area.GetSize());
    EXPECT_EQ(Vector3f(0, 0, 0), area.GetCenter());
    EXPECT_TRUE(area.GetIsViewVolume());
}

TEST_F(OcclusionPortalTest, TheSceneReachesPortalsThroughTheInstalledHooks)
{
    OcclusionPortal& portal = MakeComponentObject<OcclusionPortal>("door");
    // The hooks were filled in by the test scope's constructor, and its destructor resets them.
    const OcclusionPortalHooks& hooks = GetOcclusionPortalHooks();
    ASSERT_NE(nullptr, hooks.setGateIndex);
    hooks.setGateIndex(portal, 3);
    EXPECT_EQ(3, portal.GetPortalIndex());
    // The portal is active and now has an index, so the hook must report the stored closed state.
    portal.SetOpen(false);
    EXPECT_FALSE(hooks.isEffectivelyOpen(portal));
}
} // namespace
