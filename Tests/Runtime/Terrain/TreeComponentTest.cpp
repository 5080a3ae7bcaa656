// The tree component hands its mesh renderer the scene's wind in the tree's own space.
#include <gtest/gtest.h>

#include "Runtime/Camera/WindZone.h"
#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Mesh/MeshRenderer.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Terrain/Tree.h"
#include "Tests/Runtime/Terrain/TerrainPhysicsScope.h"

using Varav::GameObject;

namespace
{
const float kQuarterTurn = 1.5707963f;

// Members are initialised in this order: the scope must exist before the game object is made, and
// it is destroyed last.
struct TreeCase
{
    TerrainPhysicsScope scope{TestKit::Recording};
    GameObject& gameObject = MakePhysicsGameObject("tree");

    MeshRenderer& AddRenderer() { return AddPhysicsComponent<MeshRenderer>(gameObject); }
    Tree& AddTree() { return AddPhysicsComponent<Tree>(gameObject); }
};

// The renderer's "_Wind", or nothing.
const float* WindOf(MeshRenderer& renderer, MaterialPropertyBlock& block)
{
    // The caller supplies the block because the returned pointer refers to a value held in it, so
    // it must outlive the use of that pointer.
    renderer.GetPropertyBlock(block);
    return block.FindValue(MakePropertyName("_Wind").index, 1, 4);
}

WindZone& MakeDirectionalZone(const Quaternionf& rotation)
{
    GameObject& gameObject = MakePhysicsGameObject("wind");
    TransformOf(gameObject).SetRotation(rotation);
    return AddPhysicsComponent<WindZone>(gameObject);
}
} // namespace

TEST(TreeComponent, WithoutAMeshRendererNothingHappens)
{
    TreeCase c;
    Tree& tree = c.AddTree();
    // With a zone present, the missing renderer is the only reason for the tree to do nothing.
    MakeDirectionalZone(Quaternionf::identity());
    tree.OnWillRenderObject();
    EXPECT_EQ(tree.GetSupportedMessages(), uint32_t(Varav::kSupportsOnWillRenderObject));
}

TEST(TreeComponent, WithoutWindTheRendererGetsZeroWindAndLosesItsOtherProperties)
{
    TreeCase c;
    MeshRenderer& renderer = c.AddRenderer();
    MaterialPropertyBlock earlier;
    const float colour[4] = {1, 0, 0, 1};
    earlier.AddVector(MakePropertyName("_Color").index, colour);
    renderer.SetPropertyBlock(earlier);
    // Taken after the red block is set, so a different hash later shows that the tree's block has
    // replaced it.
    const uint32_t hashBefore = renderer.GetCustomPropertiesHash();
    c.AddTree();

    // The engine's message reaches the tree.
    MessageData none;
    c.gameObject.SendMessageAny(kOnWillRenderObject, none);
    MaterialPropertyBlock block;
    const float* wind = WindOf(renderer, block);
    ASSERT_NE(wind, nullptr);
    EXPECT_EQ(wind[0], 0.0f);
    EXPECT_EQ(wind[1], 0.0f);
    EXPECT_EQ(wind[2], 0.0f);
    EXPECT_EQ(wind[3], 0.0f);
    // The tree sets a whole new block instead of adding to the renderer's, so properties set
    // earlier do not survive.
    EXPECT_EQ(block.FindValue(MakePropertyName("_Color").index, 1, 4), nullptr);
    EXPECT_NE(renderer.GetCustomPropertiesHash(), hashBefore);
}

TEST(TreeComponent, TheWindIsTurnedIntoTheTreesOwnSpace)
{
    TreeCase c;
    MeshRenderer& renderer = c.AddRenderer();
    Tree& tree = c.AddTree();
    // Local +z onto world +x, in a wind along world +x.
    TransformOf(c.gameObject).SetRotation(EulerToQuaternion(Vector3f(0, kQuarterTurn, 0)));
    MakeDirectionalZone(EulerToQuaternion(Vector3f(0, kQuarterTurn, 0)));
    Vector4f world;
    WindZone::ComputeWindForce(world, GetWindZoneList(), renderer.GetWorldAABB());
    // Guards the checks below: with no wind, every component would be zero and they would pass
    // without any rotation.
    ASSERT_GT(world.x, 1.0f);

    tree.OnWillRenderObject();
    MaterialPropertyBlock block;
    const float* wind = WindOf(renderer, block);
    ASSERT_NE(wind, nullptr);
    // The tree's local +z points along world +x, so a world wind of (w, 0, 0) becomes (0, 0, w) in
    // its own space. The fourth component is no part of the direction and must arrive unchanged,
    // hence the exact comparison.
    EXPECT_NEAR(wind[0], 0.0f, 1e-5f);
    EXPECT_NEAR(wind[1], 0.0f, 1e-5f);
    EXPECT_NEAR(wind[2], world.x, 1e-5f);
    EXPECT_EQ(wind[3], world.w);
}
