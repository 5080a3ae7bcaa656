/*
 * Checks how LOD groups choose a level by distance and how they are tied to the renderers they
 * list. MakeGroup builds a group on its own game object, and activation registers it with the LOD
 * group manager; Select then has the manager calculate masks and fades and picks out the entry of
 * one group. A mask has one bit per level, and 0 means that nothing is drawn. Entry 0 is kept for
 * disabled groups, so the first active group has index 1, while -1 means not registered.
 */
#include "Runtime/Camera/LODGroup.h"

#include <gtest/gtest.h>

#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/SceneCulling.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Tests/Runtime/Camera/Scene/SceneTestScope.h"
#include "Tests/Runtime/Core/BaseClasses/TestLogCapture.h"
#include "Tests/Runtime/Mesh/TransferBytes.h"

namespace
{
class LODGroupTest : public testing::Test
{
protected:
    // The levels are in place before activation registers the group. The renderer lists may be
    // fewer than the heights; the levels left over then list no renderers.
    LODGroup& MakeGroup(const std::vector<float>& heights, const std::vector<std::vector<Renderer*>>& renderers = {}, bool active = true)
    {
        Varav::GameObject* gameObject = Varav::GameObject::Allocate(0);
        gameObject->SetName("group");
        Transform* transform = ProduceObject<Transform>(kMemBaseObject, kCreateObjectDefault);
        Object::AssignNewInstanceID(transform);
        gameObject->AddComponentInternal(transform);
        transform->ResetToDefaults();
        LODGroup* group = ProduceObject<LODGroup>(kMemBaseObject, kCreateObjectDefault);
        Object::AssignNewInstanceID(group);
        group->ResetToDefaults();
        LODArray lods(heights.size());
        for (size_t i = 0; i < heights.size(); ++i)
        {
            lods[i].screenRelativeHeight = heights[i];
            if (i < renderers.size())
                for (Renderer* r : renderers[i])
                    lods[i].renderers.push_back(LODRenderer{PPtr<Renderer>(r)});
        }
        group->SetLODs(lods);
        gameObject->AddComponentInternal(group);
        if (active)
            gameObject->Activate();
        return *group;
    }
    // Mask and fade of the group's entry for a perspective camera at the distance along z.
    std::pair<uint8_t, float> Select(const LODGroup& group, float distance, float fieldOfView = 90.0f)
    {
        LODGroupManager& manager = *GetLODGroupManagerPtr();
        // CalculateLODMasks gets bare pointers without a length, so both arrays need room for
        // GetLODGroupCount() entries.
        std::vector<uint8_t> masks(manager.GetLODGroupCount());
        std::vector<float> fades(manager.GetLODGroupCount());
        LODParameters camera;
        camera.cameraPosition = Vector3f(0, 0, -distance);
        camera.fieldOfView = fieldOfView;
        manager.CalculateLODMasks(camera, masks.data(), fades.data());
        const int index = group.GetManagerIndex();
        return index >= 0 ? std::make_pair(masks[index], fades[index]) : std::make_pair(uint8_t(0), 0.0f);
    }
    SceneTestScope m_Scope;
};

TEST_F(LODGroupTest, SwitchDistancesAndTheCrossFadeBand)
{
    LODGroup& group = MakeGroup({0.6f, 0.3f, 0.1f});
    ASSERT_EQ(1, group.GetManagerIndex());
    group.SetScreenRelativeTransitionHeight(0.1f);
    group.SetSize(1.0f);
    const LODGroupManagerEntry& entry = GetLODGroupManagerPtr()->GetEntry(1);
    // A switch distance is size divided by height: 1 / 0.6, 1 / 0.3 and 1 / 0.1 give 1.67, 3.33
    // and 10. The last one is also the cull distance, stored squared as 100.
    EXPECT_NEAR(0.333333f, entry.fadeDistance, 1e-5f);
    EXPECT_NEAR(10.0f, entry.distances[2], 1e-5f);
    EXPECT_NEAR(100.0f, entry.cullDistanceSqr, 1e-3f);
    // Field of view 90: view size 2, so q = 4 d^2 against the distances 1.67, 3.33, 10.
    struct Case
    {
        float distance;
        uint8_t mask;
        float fade;
    } cases[] = {{0.1f, 0x1, 1.0f}, {0.75f, 0x3, (1.0f / 0.6f - 1.5f) / (1.0f / 3.0f)}, {1.2f, 0x2, 1.0f}, {4.0f, 0x4, 1.0f}, {5.1f, 0, 0.0f}};
    // The view size doubles each distance. 0.75 becomes 1.5, inside the band from 1.333 to 1.667,
    // so levels 0 and 1 both draw, with fade (1.667 - 1.5) / 0.333 = 0.5. 1.2 becomes 2.4, level 1
    // alone. 5.1 becomes 10.2, past 10, so the group is culled.
    for (const Case& c : cases)
    {
        const std::pair<uint8_t, float> chosen = Select(group, c.distance);
        EXPECT_EQ(c.mask, chosen.first) << c.distance;
        EXPECT_NEAR(c.fade, chosen.second, 1e-4f) << c.distance;
    }
    // The quality level's maximum LOD level 1: level 0 is never chosen.
    QualitySettings::GetReceivers().setMaximumLODLevel(1);
    EXPECT_EQ(0x2, Select(group, 0.1f).first);
    // Without going back to 0 here, the bias check below could not get level 0.
    QualitySettings::GetReceivers().setMaximumLODLevel(0);
    // The LOD bias shrinks the view: a nearer level holds longer.
    QualitySettings::GetReceivers().setLODBias(2.0f);
    // Bias 2 halves the view size to 1, so 1.2 stays 1.2 and lies before the band that starts at
    // 1.333. Without the bias the same distance gave level 1.
    EXPECT_EQ(0x1, Select(group, 1.2f).first);
}

TEST_F(LODGroupTest, EmptyGroupsCullAndZeroHeightsNever)
{
    LODGroup& empty = MakeGroup({});
    // The height 0 leaves the last level without a finite switch distance, so it still draws a
    // million units away.
    LODGroup& endless = MakeGroup({0.5f, 0.0f});
    EXPECT_EQ(0, Select(empty, 0.01f).first);
    EXPECT_EQ(0x2, Select(endless, 1.0e6f).first);
}

TEST_F(LODGroupTest, ForcingALevel)
{
    LODGroup& group = MakeGroup({0.6f, 0.3f});
    group.ForceLOD(0);
    // At distance 100 the group is normally culled, as the last check of this test shows, so the
    // mask comes from the forcing alone.
    EXPECT_EQ(std::make_pair(uint8_t(0x1), 1.0f), Select(group, 100.0f));
    TestLogCapture log;
    // Two levels have the indexes 0 and 1, so 2 is refused with a message and level 0 stays
    // forced. Only -1 returns the choice to the distance.
    group.ForceLOD(2);
    EXPECT_EQ(std::vector<std::string>{"SetLODs: Attempting to force a LOD outside the number available LODs"}, log.messages());
    EXPECT_EQ(0x1, Select(group, 100.0f).first);
    group.ForceLOD(-1);
    EXPECT_EQ(0, Select(group, 100.0f).first);
}

TEST_F(LODGroupTest, RenderersCarryTheirGroupAndLevelsInTheirNodes)
{
    TestRenderer& near = MakeRenderer("near");
    TestRenderer& both = MakeRenderer("both");
    UpdatePending();
    LODGroup& first = MakeGroup({0.5f});
    // "both" is listed in levels 0 and 1, hence its mask 0x1 | 0x2 = 0x3. The group comes second
    // and gets index 2.
    LODGroup& group = MakeGroup({0.6f, 0.3f}, {{&near, &both}, {&both}});
    RendererScene& scene = *GetRendererScene();
    // These are references, so the checks further down read the node's state after each change.
    const SceneNode& nearNode = scene.GetNode(near.GetSceneHandle());
    const SceneNode& bothNode = scene.GetNode(both.GetSceneHandle());
    EXPECT_EQ(2, nearNode.lodGroupIndex);
    EXPECT_EQ(0x1u, nearNode.lodMask);
    EXPECT_EQ(0x3u, bothNode.lodMask);
    EXPECT_EQ(&group, near.GetLODGroup());

    // The first group leaves: the last entry takes its place and the nodes follow.
    first.GetGameObject().Deactivate(0);
    EXPECT_EQ(1, group.GetManagerIndex());
    EXPECT_EQ(1, nearNode.lodGroupIndex);

    // A disabled group keeps its renderers linked under entry 0, whose mask is always 0.
    group.SetEnabled(false);
    EXPECT_EQ(0, group.GetManagerIndex());
    EXPECT_EQ(0, nearNode.lodGroupIndex);
    EXPECT_EQ(0x1u, nearNode.lodMask);
    SceneCullingParameters p;
    p.cullingMask = ~0u;
    // Filled with 0xFF so that the node is hidden only if CalculateLODMasks really writes 0 for
    // entry 0. The culling mask has all bits set, which rules out the layer as the cause.
    std::vector<uint8_t> masks(GetLODGroupManagerPtr()->GetLODGroupCount(), 0xFF);
    std::vector<float> fades(masks.size());
    GetLODGroupManagerPtr()->CalculateLODMasks(LODParameters(), masks.data(), fades.data());
    p.lodMasks = masks.data();
    p.lodGroupCount = static_cast<int>(masks.size());
    EXPECT_FALSE(IsNodeVisible(nearNode, scene.GetBounds(near.GetSceneHandle()), p));

    // Leaving for good unlinks them.
    group.GetGameObject().Deactivate(0);
    EXPECT_EQ(-1, group.GetManagerIndex());
    EXPECT_EQ(nullptr, near.GetLODGroup());
    EXPECT_EQ(0u, nearNode.lodMask);
}

TEST_F(LODGroupTest, ScriptLevelsAreClampedAndMustShrink)
{
    LODGroup& group = MakeGroup({0.6f});
    auto Levels = [](std::vector<float> heights) {
        LODArray lods(heights.size());
        for (size_t i = 0; i < heights.size(); ++i)
            lods[i].screenRelativeHeight = heights[i];
        return lods;
    };
    TestLogCapture log;
    // Equal heights are refused too, and the group keeps its single level of 0.6.
    EXPECT_FALSE(group.SetLODsFromScript(Levels({0.5f, 0.5f})));
    EXPECT_EQ(std::vector<std::string>{"SetLODs: Attempting to set LOD where the screen relative size is greater then or equal to a "
                                       "higher detail LOD level."},
              log.messages());
    ASSERT_EQ(1, group.GetLODCount());
    EXPECT_EQ(0.6f, group.GetLODs()[0].screenRelativeHeight);
    log.clear();
    // The ten heights are cut to eight, which drops 0.2 and -1, and 1.5 is clamped to 1. That is
    // still above 0.9, so the list counts as shrinking.
    EXPECT_TRUE(group.SetLODsFromScript(Levels({1.5f, 0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, -1.0f})));
    EXPECT_EQ(std::vector<std::string>{"SetLODs: Attempting to set more then the maximum number of LODS (8) clamping"}, log.messages());
    ASSERT_EQ(8, group.GetLODCount());
    EXPECT_EQ(1.0f, group.GetLODs()[0].screenRelativeHeight);
    EXPECT_TRUE(group.SetLODsFromScript(Levels({0.5f, -2.0f})));
    EXPECT_EQ(0.0f, group.GetLODs()[1].screenRelativeHeight);
}

TEST_F(LODGroupTest, TheStoredFormRoundTrips)
{
    TestRenderer& r = MakeRenderer("r");
    LODGroup& group = MakeGroup({0.6f, 0.2f}, {{}, {&r}});
    group.SetLocalReferencePoint(Vector3f(1, 2, 3));
    group.SetSize(4.0f);
    group.SetScreenRelativeTransitionHeight(0.05f);
    // The target starts empty and is not activated, so the levels checked below can come only from
    // the bytes read.
    LODGroup& copy = MakeGroup({}, {}, false);
    ReadBytes(copy, WriteBytes(group));
    EXPECT_EQ(Vector3f(1, 2, 3), copy.GetLocalReferencePoint());
    EXPECT_EQ(4.0f, copy.GetSize());
    EXPECT_EQ(0.05f, copy.GetScreenRelativeTransitionHeight());
    ASSERT_EQ(2, copy.GetLODCount());
    EXPECT_EQ(0.2f, copy.GetLODs()[1].screenRelativeHeight);
    ASSERT_EQ(1u, copy.GetLODs()[1].renderers.size());
    EXPECT_EQ(r.GetInstanceID(), copy.GetLODs()[1].renderers[0].renderer.GetInstanceID());
    EXPECT_TRUE(copy.GetEnabled());
}

TEST_F(LODGroupTest, ARendererListedByTwoGroupsKeepsTheFirst)
{
    TestRenderer& shared = MakeRenderer("shared");
    LODGroup& first = MakeGroup({0.5f}, {{&shared}});
    // The capture starts after the first group, so the message belongs to the second. MakeGroup
    // gives both the same name, which is why 'group' appears twice.
    TestLogCapture log;
    MakeGroup({0.5f}, {{&shared}});
    EXPECT_EQ(&first, shared.GetLODGroup());
    EXPECT_EQ(std::vector<std::string>{"Renderer 'shared' is registered with more than one LODGroup ('group' and 'group')."},
              log.messages());
}

TEST_F(LODGroupTest, BoundsOfInactiveRenderersFallBackToAUnitGroup)
{
    TestRenderer& r = MakeRenderer("r", Vector3f(2, 0, 0), false);
    LODGroup& group = MakeGroup({0.5f}, {{&r}});
    group.RecalculateBounds();
    EXPECT_EQ(Vector3f(0, 0, 0), group.GetLocalReferencePoint());
    EXPECT_EQ(1.0f, group.GetSize());
    r.GetGameObject().Activate();
    r.localBounds = AABB(Vector3f(0, 0, 0), Vector3f(1, 2, 0.5f));
    // The bounds field is written directly, so the renderer has to be told of the change before
    // the group recalculates.
    r.SetLocalBoundsDirty();
    group.RecalculateBounds();
    // The half sizes 1, 2 and 0.5 make edges of 2, 4 and 1, and the group takes the longest, 4. It
    // stands at the origin, so the renderer's position (2, 0, 0) is also the local reference
    // point.
    EXPECT_EQ(Vector3f(2, 0, 0), group.GetLocalReferencePoint());
    EXPECT_EQ(4.0f, group.GetSize());
}
}
