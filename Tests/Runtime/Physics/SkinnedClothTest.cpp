#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/Core/Behaviours/BehaviourManager.h"
#include "Runtime/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Physics/Cloth.h"
#include "Runtime/Physics/SkinnedCloth.h"
#include "Tests/Runtime/Physics/PhysicsMeshHelpers.h"
#include "Tests/Runtime/Physics/PhysicsTestScope.h"
#include "Tests/Runtime/Physics/RecordingPhysicsKit.h"

using Varav::GameObject;

namespace
{
TEST(SkinnedClothFade, AFadeMovesByFrameTimeOverFadeTimeWithoutPassingItsTarget)
{
    struct Case
    {
        float current, target, fadeTime, deltaTime, expected;
    };
    const Case cases[] = {
        {0, 1, 0.1f, 0.05f, 0.5f},   // half way in
        {0.9f, 1, 0.1f, 0.05f, 1},   // would pass the target
        {1, 0, 2, 0.5f, 0.75f},      // fading out
        {0.1f, 0, 2, 1, 0},          // stops at 0
        {1, 0, 0, 0.02f, 0},         // no fade time: at once
        {0.3f, 1, 0, 0, 1},          // no fade time even without a frame time
        {0.4f, 0.4f, 0, 1, 0.4f},    // already there
        {0.5f, 1, 2, 0, 0.5f},       // no frame time, no progress
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(c.expected, AdvanceClothFade(c.current, c.target, c.fadeTime, c.deltaTime))
            << c.current << " -> " << c.target << " over " << c.fadeTime << " by " << c.deltaTime;
}

TEST(SkinnedClothFade, OnlyTheMaxDistanceIsScaledAndAFullFadeKeepsTheValues)
{
    std::vector<ClothConstrainCoefficients> values(2);
    values[1] = {0.4f, 0.1f, 0.3f, 0.2f};
    const std::vector<ClothConstrainCoefficients> full = FadedClothCoefficients(values, 1);
    const std::vector<ClothConstrainCoefficients> half = FadedClothCoefficients(values, 0.5f);
    ASSERT_EQ(2u, half.size());
    EXPECT_FLOAT_EQ(0.05f, full[0].maxDistance);
    EXPECT_FLOAT_EQ(0.4f, full[1].maxDistance);
    EXPECT_FLOAT_EQ(0.025f, half[0].maxDistance);
    EXPECT_FLOAT_EQ(0.2f, half[1].maxDistance);
    EXPECT_FLOAT_EQ(0.1f, half[1].maxDistanceBias);
    EXPECT_FLOAT_EQ(0.3f, half[1].collisionSphereRadius);
    EXPECT_FLOAT_EQ(0.2f, half[1].collisionSphereDistance);
    // The stored array stays as it was.
    EXPECT_FLOAT_EQ(0.4f, values[1].maxDistance);
}

TEST(SkinnedClothInertiaTerms, TheRootBonesMotionGivesVelocityAndAccelerationTerms)
{
    const float dt = 0.5f;
    // Standing: neither term.
    SkinnedClothInertia still = ComputeSkinnedClothInertia({1, 2, 3}, {1, 2, 3}, {0, 0, 0}, dt, 0.5f, 1);
    EXPECT_EQ(0.0f, still.velocityTerm.x);
    EXPECT_EQ(0.0f, still.acceleration.x);
    EXPECT_EQ(0.0f, still.acceleration.y);
    // Constant velocity (the stored term equals this frame's): a velocity term, no acceleration term.
    SkinnedClothInertia steady = ComputeSkinnedClothInertia({0, 0, 0}, {1, 0, 0}, {-2, 0, 0}, dt, 0.5f, 1);
    EXPECT_FLOAT_EQ(-2.0f, steady.velocityTerm.x);
    // v * |v| * scale = -2 * 2 * 0.5; the acceleration part is 0.
    EXPECT_FLOAT_EQ(-2.0f, steady.acceleration.x);
    SkinnedClothInertia steadyUnscaled = ComputeSkinnedClothInertia({0, 0, 0}, {1, 0, 0}, {-2, 0, 0}, dt, 0, 1);
    EXPECT_EQ(0.0f, steadyUnscaled.acceleration.x);
    // Starting to move: -(vOld - v) / dt * scale = -(0 - -2) * 2 * 1.
    SkinnedClothInertia start = ComputeSkinnedClothInertia({0, 0, 0}, {1, 0, 0}, {0, 0, 0}, dt, 0, 1);
    EXPECT_FLOAT_EQ(-4.0f, start.acceleration.x);
}

TEST(SkinnedClothInertiaTerms, AFrameTimeOfZeroGivesFiniteTerms)
{
    for (float dt : {0.0f, -1.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()})
    {
        SkinnedClothInertia inertia = ComputeSkinnedClothInertia({0, 0, 0}, {1, 2, 3}, {4, 5, 6}, dt, 0.5f, 1);
        for (float value : {inertia.velocityTerm.x, inertia.velocityTerm.y, inertia.velocityTerm.z, inertia.acceleration.x,
                            inertia.acceleration.y, inertia.acceleration.z})
            EXPECT_TRUE(std::isfinite(value)) << dt;
        EXPECT_EQ(0.0f, inertia.velocityTerm.x) << dt;
    }
}

void RegisterSkinnedClothClasses()
{
    Renderer::RegisterClass();
    SkinnedMeshRenderer::RegisterClass();
    SkinnedCloth::RegisterClass();
}

class SkinnedClothTest : public testing::Test
{
protected:
    SkinnedClothTest()
        : registration((PhysicsTestScope::SetExtraRegistration(&RegisterSkinnedClothClasses, nullptr), 0)),
          scope(TestKit::Recording)
    {
        CreateBehaviourManagers();
        Cloth::InitializeClass();
    }
    ~SkinnedClothTest() override
    {
        Cloth::CleanupClass();
        DestroyBehaviourManagers();
        PhysicsTestScope::SetExtraRegistration(nullptr, nullptr);
    }

    // A skinned renderer over a square of four vertices, then the cloth.
    SkinnedCloth& MakeSkinned(SkinnedMeshRenderer** rendererOut = nullptr)
    {
        GameObject& gameObject = MakePhysicsGameObject("Skinned");
        Mesh& square = MakePhysicsMesh({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}}, {0, 2, 1, 0, 3, 2});
        std::vector<Vector3f> up(4, Vector3f(0, 1, 0));
        square.SetNormals(up.data(), 4);
        SkinnedMeshRenderer& renderer = AddPhysicsComponent<SkinnedMeshRenderer>(gameObject);
        renderer.SetSharedMesh(&square);
        if (rendererOut != nullptr)
            *rendererOut = &renderer;
        return AddPhysicsComponent<SkinnedCloth>(gameObject);
    }

    int registration;
    PhysicsTestScope scope;
};

TEST_F(SkinnedClothTest, WithoutASkinnedRendererTheClothHasNoVerticesAndNoCoefficients)
{
    GameObject& gameObject = MakePhysicsGameObject("Plain");
    SkinnedCloth& cloth = AddPhysicsComponent<SkinnedCloth>(gameObject);
    EXPECT_EQ(nullptr, cloth.GetKitCloth());
    EXPECT_EQ(0u, cloth.GetMeshBuffers().simVertexCount);
    EXPECT_TRUE(cloth.GetCoefficients().empty());
    EXPECT_FLOAT_EQ(0.5f, cloth.GetWorldVelocityScale());
    EXPECT_FLOAT_EQ(1.0f, cloth.GetWorldAccelerationScale());
}

TEST_F(SkinnedClothTest, OverASkinnedRendererEverySimulatedVertexGetsTheDefaultCoefficients)
{
    SkinnedMeshRenderer* renderer = nullptr;
    SkinnedCloth& cloth = MakeSkinned(&renderer);
    EXPECT_EQ(&cloth, renderer->GetAttachedCloth());
    ASSERT_EQ(4u, cloth.GetCoefficients().size());
    for (const ClothConstrainCoefficients& c : cloth.GetCoefficients())
    {
        EXPECT_FLOAT_EQ(0.05f, c.maxDistance);
        EXPECT_FLOAT_EQ(0.0f, c.maxDistanceBias);
        EXPECT_FLOAT_EQ(0.5f, c.collisionSphereRadius);
        EXPECT_FLOAT_EQ(0.0f, c.collisionSphereDistance);
    }
    // Coefficients given for fewer vertices are filled up again to one per vertex.
    const ClothConstrainCoefficients one[] = {{0.3f, 0, 0.5f, 0}};
    cloth.SetCoefficients(one, 1);
    ASSERT_EQ(4u, cloth.GetCoefficients().size());
    EXPECT_FLOAT_EQ(0.3f, cloth.GetCoefficients()[0].maxDistance);
    EXPECT_FLOAT_EQ(0.05f, cloth.GetCoefficients()[3].maxDistance);
}

TEST_F(SkinnedClothTest, EnablingFadesInOverATenthOfASecondAndDisablingLetsGoOfTheRenderer)
{
    SkinnedMeshRenderer* renderer = nullptr;
    SkinnedCloth& cloth = MakeSkinned(&renderer);
    cloth.SetEnabled(false);
    EXPECT_EQ(nullptr, renderer->GetAttachedCloth());
    cloth.SetEnabled(true);
    EXPECT_EQ(&cloth, renderer->GetAttachedCloth());
    EXPECT_EQ(0.0f, cloth.GetFade());
    EXPECT_EQ(1.0f, cloth.GetFadeTarget());
    EXPECT_FLOAT_EQ(0.1f, cloth.GetFadeTime());
    EXPECT_TRUE(cloth.IsTeleportPending());
}

TEST_F(SkinnedClothTest, FadingOutSwitchesTheClothOffOnceTheFadeReachesZero)
{
    SkinnedCloth& cloth = MakeSkinned();
    // A new cloth starts its fade-in at 0; without a fade time it is fully in after one update.
    EXPECT_EQ(0.0f, cloth.GetFade());
    cloth.SetEnabledFading(true, 0);
    GetLateBehaviourManager().RunPass();
    EXPECT_EQ(1.0f, cloth.GetFade());
    // A fade-out over 2 s is only under way: no frame time passes here.
    cloth.SetEnabledFading(false, 2);
    EXPECT_EQ(0.0f, cloth.GetFadeTarget());
    EXPECT_FLOAT_EQ(2.0f, cloth.GetFadeTime());
    GetLateBehaviourManager().RunPass();
    EXPECT_TRUE(cloth.GetEnabled());
    EXPECT_EQ(1.0f, cloth.GetFade());
    // Without a fade time it finishes in that same update.
    cloth.SetEnabledFading(false, 0);
    GetLateBehaviourManager().RunPass();
    EXPECT_FALSE(cloth.GetEnabled());
    // Fading in a disabled cloth enables it first.
    cloth.SetEnabledFading(true, 0.5f);
    EXPECT_TRUE(cloth.GetEnabled());
    EXPECT_EQ(1.0f, cloth.GetFadeTarget());
    EXPECT_FLOAT_EQ(0.5f, cloth.GetFadeTime());
}
} // namespace
