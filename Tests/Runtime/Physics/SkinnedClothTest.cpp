#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <limits>
#include <vector>

#include "Runtime/Core/Behaviours/BehaviourManager.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Core/Modules/IPhysics.h"
#include "Runtime/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Runtime/Physics/Cloth.h"
#include "Runtime/Physics/PhysicsManager.h"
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

TEST(ClothSceneSlotCount, OneBelowTwoCoresElseFourACoreUpTo32)
{
    const int cases[][2] = {{0, 1}, {1, 1}, {2, 8}, {4, 16}, {7, 28}, {8, 32}, {64, 32}};
    for (const auto& c : cases)
        EXPECT_EQ(c[1], ClothSceneSlotCount(c[0])) << c[0] << " cores";
}

void RegisterSkinnedClothClasses()
{
    Renderer::RegisterClass();
    SkinnedMeshRenderer::RegisterClass();
    SkinnedCloth::RegisterClass();
}

// The classes and behaviour managers a skinned cloth needs, around a physics scope of the kit asked.
class SkinnedClothWorld
{
public:
    explicit SkinnedClothWorld(TestKit kit)
        : registration((PhysicsTestScope::SetExtraRegistration(&RegisterSkinnedClothClasses, nullptr), 0)), scope(kit)
    {
        CreateBehaviourManagers();
        Cloth::InitializeClass();
        // The cloth scenes of a four-processor machine, whatever this one has (one under
        // `taskset -c 0`): the cases count how the cloths spread over them. None is made yet.
        std::vector<PhysicsKit::Scene*>& slots = GetClothSceneSlots();
        if (std::all_of(slots.begin(), slots.end(), [](PhysicsKit::Scene* s) { return s == nullptr; }))
            slots.assign(size_t(ClothSceneSlotCount(4)), nullptr);
    }
    ~SkinnedClothWorld()
    {
        Cloth::CleanupClass();
        DestroyBehaviourManagers();
        PhysicsTestScope::SetExtraRegistration(nullptr, nullptr);
    }

    int registration;
    PhysicsTestScope scope;
};

// A square of side 1 in the plane y = 0 in 3 x 3 vertices.
std::vector<Vector3f> GridPositions()
{
    std::vector<Vector3f> positions;
    for (int z = 0; z < 3; ++z)
        for (int x = 0; x < 3; ++x)
            positions.push_back(Vector3f(0.5f * x - 0.5f, 0, 0.5f * z - 0.5f));
    return positions;
}

// The grid as a mesh facing up.
Mesh& MakeGridMesh()
{
    const std::vector<Vector3f> positions = GridPositions();
    std::vector<uint32_t> indices;
    for (uint32_t z = 0; z < 2; ++z)
        for (uint32_t x = 0; x < 2; ++x)
        {
            const uint32_t a = z * 3 + x, b = a + 1, c = a + 3, d = a + 4;
            indices.insert(indices.end(), {a, c, b, b, c, d});
        }
    Mesh& mesh = MakePhysicsMesh(positions, indices);
    std::vector<Vector3f> up(positions.size(), Vector3f(0, 1, 0));
    mesh.SetNormals(up.data(), int(up.size()));
    return mesh;
}

// A skinned renderer over the mesh, then the cloth, on a game object of its own.
SkinnedCloth& MakeSkinnedCloth(Mesh& mesh, SkinnedMeshRenderer** rendererOut = nullptr, const char* name = "Skinned")
{
    GameObject& gameObject = MakePhysicsGameObject(name);
    SkinnedMeshRenderer& renderer = AddPhysicsComponent<SkinnedMeshRenderer>(gameObject);
    renderer.SetSharedMesh(&mesh);
    if (rendererOut != nullptr)
        *rendererOut = &renderer;
    return AddPhysicsComponent<SkinnedCloth>(gameObject);
}

// A renderer's skinned output as the skinning leaves it: position, normal and tangent per vertex,
// interleaved, in the root bone's orientation.
struct SkinnedOutput
{
    struct Vertex
    {
        Vector3f position;
        Vector3f normal;
        Vector4f tangent;
    };
    std::vector<Vertex> vertices;

    explicit SkinnedOutput(const std::vector<Vector3f>& positions)
    {
        for (const Vector3f& p : positions)
            vertices.push_back(Vertex{p, Vector3f(0, 1, 0), Vector4f(1, 0, 0, -1)});
    }
    // As the renderer does after skinning: through the physics module's slot.
    void HandTo(SkinnedMeshRenderer& renderer, bool normals = true, bool tangents = true)
    {
        Vertex& first = vertices[0];
        GetIPhysics()->SetUpSkinnedClothBuffers(renderer.GetAttachedCloth(), &first.position,
                                                normals ? &first.normal : nullptr, tangents ? &first.tangent : nullptr,
                                                int(sizeof(Vertex)));
    }
};

// One rendered frame's cloth step of the given frame time.
void StepSkinnedClothsAt(PhysicsManager& manager, float frameTime)
{
    manager.BeginSkinnedClothStep(frameTime, 0.02f);
    manager.EndSkinnedClothStep();
}

// With a frame as long as the fixed step: nothing scaled.
void StepSkinnedCloths(PhysicsManager& manager)
{
    StepSkinnedClothsAt(manager, 0.02f);
}

// The cloth scene that simulates the cloth's kit cloth; null when none does.
PhysicsKit::Scene* SceneOf(SkinnedCloth& cloth)
{
    for (PhysicsKit::Scene* scene : GetClothSceneSlots())
        if (scene != nullptr)
            for (uint32_t i = 0; i < scene->getNbCloths(); ++i)
                if (scene->getCloths()[i] == cloth.GetKitCloth() && cloth.GetKitCloth() != nullptr)
                    return scene;
    return nullptr;
}

// Fully faded in at once: the coefficients reach the kit as they stand.
void FadeInNow(SkinnedCloth& cloth)
{
    cloth.SetEnabledFading(true, 0);
    GetLateBehaviourManager().RunPass();
}

class SkinnedClothTest : public testing::Test
{
protected:
    SkinnedClothTest() : world(TestKit::Recording) {}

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

    SkinnedClothWorld world;
    PhysicsTestScope& scope = world.scope;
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
TEST_F(SkinnedClothTest, TheKitClothGoesToACollisionFreeClothSceneAndItsMaxDistancesFollowTheFade)
{
    SkinnedCloth& cloth = MakeSkinned();
    ASSERT_NE(nullptr, cloth.GetKitCloth());
    PhysicsKit::Scene* scene = GetClothSceneSlots()[0];
    ASSERT_NE(nullptr, scene);
    ASSERT_EQ(1u, scene->getNbCloths());
    EXPECT_EQ(cloth.GetKitCloth(), scene->getCloths()[0]);
    EXPECT_NE(0u, cloth.GetKitCloth()->getFlags() & PhysicsKit::kClothDisableCollision);
    EXPECT_EQ(0u, cloth.GetKitCloth()->getFlags() & PhysicsKit::kClothTearable);

    // A new cloth is at fade 0: the kit gets every maxDistance as 0.
    const std::vector<std::string> atCreation = RecordingPhysicsKit::CallsStartingWith("cloth.setConstrainCoefficients");
    ASSERT_EQ(1u, atCreation.size());
    EXPECT_EQ("cloth.setConstrainCoefficients stride=16 0/0 0/0 0/0 0/0", atCreation[0]);

    const ClothConstrainCoefficients values[] = {{0.4f, 0.1f, 0.5f, 0}, {0.2f, 0, 0.5f, 0}, {0, 0, 0.5f, 0}, {1, 0, 0.5f, 0}};
    cloth.SetCoefficients(values, 4);
    RecordingPhysicsKit::Calls().clear();
    FadeInNow(cloth);
    EXPECT_EQ(std::vector<std::string>{"cloth.setConstrainCoefficients stride=16 0.4/0.1 0.2/0 0/0 1/0"},
              RecordingPhysicsKit::CallsStartingWith("cloth.setConstrainCoefficients"));

    // A fade-out without a fade time sends 0 and switches the cloth off in the same update.
    RecordingPhysicsKit::Calls().clear();
    cloth.SetEnabledFading(false, 0);
    GetLateBehaviourManager().RunPass();
    EXPECT_EQ(std::vector<std::string>{"cloth.setConstrainCoefficients stride=16 0/0.1 0/0 0/0 0/0"},
              RecordingPhysicsKit::CallsStartingWith("cloth.setConstrainCoefficients"));
    EXPECT_FALSE(cloth.GetEnabled());
}

TEST_F(SkinnedClothTest, HandedOverBuffersComeBackFromTheKitTurnedIntoTheRootBonesOrientation)
{
    SkinnedMeshRenderer* renderer = nullptr;
    SkinnedCloth& cloth = MakeSkinned(&renderer);
    // The root bone (the renderer's own transform) turned a quarter about z: x goes to y.
    const float quarter = 1.5707964f;
    renderer->GetRootBoneTransform().SetRotation(EulerToQuaternion(Vector3f(0, 0, quarter)));
    SkinnedOutput output({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}});
    RecordingPhysicsKit::Calls().clear();
    output.HandTo(*renderer);
    // The first hand-over also moves the simulated vertices onto their targets.
    EXPECT_EQ((std::vector<std::string>{"cloth.setPositions stride=12 -1,0,-1", "cloth.setConstrainPositions stride=12 -1,0,-1",
                                        "cloth.setConstrainNormals stride=12 0,1,0"}),
              RecordingPhysicsKit::CallsStartingWith("cloth.set"));
    EXPECT_FALSE(cloth.IsTeleportPending());

    StepSkinnedCloths(scope.Manager());
    // The recording kit leaves the vertices where they were put; its normals point up.
    const Vector3f expected[] = {{0, 1, -1}, {0, -1, -1}, {0, -1, 1}, {0, 1, 1}};
    for (size_t i = 0; i < 4; ++i)
    {
        const SkinnedOutput::Vertex& v = output.vertices[i];
        EXPECT_NEAR(expected[i].x, v.position.x, 1e-5f) << i;
        EXPECT_NEAR(expected[i].y, v.position.y, 1e-5f) << i;
        EXPECT_NEAR(expected[i].z, v.position.z, 1e-5f) << i;
        EXPECT_NEAR(1, v.normal.x, 1e-5f) << i;
        EXPECT_NEAR(0, v.normal.y, 1e-5f) << i;
        EXPECT_NEAR(0, v.tangent.x, 1e-5f) << i;
        EXPECT_NEAR(-1, v.tangent.y, 1e-5f) << i;
        EXPECT_EQ(-1, v.tangent.w) << i;
    }
    EXPECT_EQ(nullptr, cloth.GetHandedPositions());

    // Later hand-overs only move the targets; without normals and tangents those stay untouched.
    SkinnedOutput bare({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}});
    RecordingPhysicsKit::Calls().clear();
    bare.HandTo(*renderer, false, false);
    EXPECT_EQ(std::vector<std::string>{"cloth.setConstrainPositions stride=12 -1,0,-1"},
              RecordingPhysicsKit::CallsStartingWith("cloth.set"));
    StepSkinnedCloths(scope.Manager());
    EXPECT_NEAR(1, bare.vertices[0].position.y, 1e-5f);
    for (const SkinnedOutput::Vertex& v : bare.vertices)
    {
        EXPECT_EQ(Vector3f(0, 1, 0), v.normal);
        EXPECT_EQ(1, v.tangent.x);
    }
}

TEST_F(SkinnedClothTest, AClothWithoutAHandOverWritesNothingAtTheStepAndANullClothIsIgnored)
{
    SkinnedMeshRenderer* renderer = nullptr;
    SkinnedCloth& cloth = MakeSkinned(&renderer);
    SkinnedOutput output({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}});
    output.HandTo(*renderer);
    StepSkinnedCloths(scope.Manager());
    // The renderer skins into its buffer anew each frame; a frame without a hand-over (the
    // renderer gone or skinning elsewhere) must leave the old buffer alone.
    SkinnedOutput::Vertex sentinel{Vector3f(7, 7, 7), Vector3f(7, 7, 7), Vector4f(7, 7, 7, 7)};
    output.vertices.assign(4, sentinel);
    StepSkinnedCloths(scope.Manager());
    EXPECT_EQ(Vector3f(7, 7, 7), output.vertices[0].position);
    EXPECT_TRUE(cloth.GetEnabled());

    RecordingPhysicsKit::Calls().clear();
    GetIPhysics()->SetUpSkinnedClothBuffers(nullptr, &output.vertices[0], nullptr, nullptr, int(sizeof(SkinnedOutput::Vertex)));
    EXPECT_TRUE(RecordingPhysicsKit::Calls().empty());
}

TEST_F(SkinnedClothTest, ARendererWithAnotherMeshRebuildsTheKitClothAtTheNextHandOver)
{
    SkinnedMeshRenderer* renderer = nullptr;
    SkinnedCloth& cloth = MakeSkinned(&renderer);
    Mesh& grid = MakeGridMesh();
    renderer->SetSharedMesh(&grid);
    RecordingPhysicsKit::Calls().clear();
    SkinnedOutput output(GridPositions());
    output.HandTo(*renderer);
    const std::vector<std::string>& calls = RecordingPhysicsKit::Calls();
    EXPECT_EQ(1, std::count(calls.begin(), calls.end(), "releaseCloth"));
    EXPECT_EQ(1u, RecordingPhysicsKit::CallsStartingWith("createCloth mesh").size());
    ASSERT_NE(nullptr, cloth.GetKitCloth());
    EXPECT_EQ(9u, cloth.GetKitCloth()->getNbParticles());
    EXPECT_EQ(9u, cloth.GetCoefficients().size());
    EXPECT_EQ(&cloth, renderer->GetAttachedCloth());
    // The rebuilt cloth is handed the buffers straight away.
    EXPECT_EQ(1u, RecordingPhysicsKit::CallsStartingWith("cloth.setConstrainPositions").size());
}

TEST_F(SkinnedClothTest, NewClothsSpreadOverTheClothScenesAndAnEmptiedSceneIsReleasedAtTheNextStep)
{
    std::vector<PhysicsKit::Scene*>& slots = GetClothSceneSlots();
    ASSERT_GE(slots.size(), 2u);
    SkinnedCloth& first = MakeSkinned();
    SkinnedCloth& second = MakeSkinned();
    ASSERT_NE(nullptr, slots[0]);
    ASSERT_NE(nullptr, slots[1]);
    EXPECT_EQ(1u, slots[0]->getNbCloths());
    EXPECT_EQ(1u, slots[1]->getNbCloths());

    // A scene's step: its gravity and every cloth's acceleration scaled by fixed step / frame time,
    // then one step of the frame time.
    RecordingPhysicsKit::Calls().clear();
    scope.Manager().BeginSkinnedClothStep(0.04f, 0.02f);
    scope.Manager().EndSkinnedClothStep();
    EXPECT_FLOAT_EQ(0.04f, scope.Manager().GetSmoothedFrameTime());
    EXPECT_EQ(2u, RecordingPhysicsKit::CallsStartingWith("setGravity 0 -4.905 0").size());
    EXPECT_EQ(2u, RecordingPhysicsKit::CallsStartingWith("simulate 0.04").size());

    second.Cleanup();
    EXPECT_EQ(0u, slots[1]->getNbCloths());
    StepSkinnedCloths(scope.Manager());
    EXPECT_EQ(nullptr, slots[1]);
    EXPECT_NE(nullptr, slots[0]);
    // The smoothed frame time moves a hundredth of the way to this frame's.
    EXPECT_FLOAT_EQ(0.04f * 0.99f + 0.02f * 0.01f, scope.Manager().GetSmoothedFrameTime());
    EXPECT_NE(nullptr, first.GetKitCloth());
}

TEST_F(SkinnedClothTest, AFreshMainSceneAfterAnUnloadBuildsTheSkinnedClothAgainInANewClothScene)
{
    SkinnedMeshRenderer* renderer = nullptr;
    SkinnedCloth& cloth = MakeSkinned(&renderer);
    RecordingPhysicsKit::Calls().clear();
    // The main scene holds nothing: it is made anew, and the cloth scenes with it.
    PhysicsManager::RecreateSceneIfEmpty();
    const std::vector<std::string>& calls = RecordingPhysicsKit::Calls();
    EXPECT_EQ(1, std::count(calls.begin(), calls.end(), "releaseCloth"));
    EXPECT_EQ(1u, RecordingPhysicsKit::CallsStartingWith("createCloth mesh").size());
    ASSERT_NE(nullptr, cloth.GetKitCloth());
    EXPECT_NE(nullptr, SceneOf(cloth));
    EXPECT_EQ(&cloth, renderer->GetAttachedCloth());
    SkinnedOutput output({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}});
    output.HandTo(*renderer);
    StepSkinnedCloths(scope.Manager());
    EXPECT_EQ(Vector3f(1, 0, 1), output.vertices[2].position);
}

TEST_F(SkinnedClothTest, BeforeAnyFrameTimeTheClothsTakeAStepOfNoLength)
{
    MakeSkinned();
    RecordingPhysicsKit::Calls().clear();
    StepSkinnedClothsAt(scope.Manager(), 0);
    EXPECT_EQ(std::vector<std::string>{"setGravity 0 -0 0"}, RecordingPhysicsKit::CallsStartingWith("setGravity"));
    EXPECT_EQ(1u, RecordingPhysicsKit::CallsStartingWith("simulate 0").size());
}

// With a time manager: frames of 0.02 s.
class SkinnedClothTimedTest : public SkinnedClothTest
{
protected:
    SkinnedClothTimedTest()
    {
        time = NewPhysicsObject<TimeManager>();
        SetManagerAtIndex(kTimeManager, time);
    }
    ~SkinnedClothTimedTest() override { SetManagerAtIndex(kTimeManager, nullptr); }

    std::vector<std::string> CoefficientsOverFrames(int frames)
    {
        std::vector<std::string> sent;
        for (int i = 0; i < frames; ++i)
        {
            RecordingPhysicsKit::Calls().clear();
            GetLateBehaviourManager().RunPass();
            for (const std::string& call : RecordingPhysicsKit::CallsStartingWith("cloth.setConstrainCoefficients stride=16 "))
                sent.push_back(call.substr(std::strlen("cloth.setConstrainCoefficients stride=16 ")));
        }
        return sent;
    }

    TimeManager* time = nullptr;
};

TEST_F(SkinnedClothTimedTest, EnablingRaisesTheMaxDistancesFromZeroOverATenthOfASecond)
{
    ASSERT_FLOAT_EQ(0.02f, time->GetDeltaTime());
    SkinnedCloth& cloth = MakeSkinned();
    const ClothConstrainCoefficients values[] = {{0.1f, 0, 0.5f, 0}, {0.2f, 0, 0.5f, 0}, {0, 0, 0.5f, 0}, {0.4f, 0, 0.5f, 0}};
    cloth.SetCoefficients(values, 4);
    cloth.SetEnabled(false);
    cloth.SetEnabled(true);
    EXPECT_EQ((std::vector<std::string>{"0.02/0 0.04/0 0/0 0.08/0", "0.04/0 0.08/0 0/0 0.16/0", "0.06/0 0.12/0 0/0 0.24/0",
                                        "0.08/0 0.16/0 0/0 0.32/0", "0.1/0 0.2/0 0/0 0.4/0", "0.1/0 0.2/0 0/0 0.4/0"}),
              CoefficientsOverFrames(6));
}

TEST_F(SkinnedClothTimedTest, FadingOutOverTwoSecondsScalesTheMaxDistancesToZeroAndThenSwitchesTheClothOff)
{
    SkinnedCloth& cloth = MakeSkinned();
    cloth.SetEnabledFading(true, 0);
    GetLateBehaviourManager().RunPass();
    cloth.SetEnabledFading(false, 2);
    std::vector<float> firstMaxDistance;
    int frames = 0;
    while (cloth.GetEnabled() && frames < 120)
    {
        ++frames;
        const std::vector<std::string> sent = CoefficientsOverFrames(1);
        ASSERT_EQ(1u, sent.size()) << frames;
        firstMaxDistance.push_back(std::stof(sent[0]));
    }
    // 2 s of 0.02 s frames, give or take the rounding of a hundred steps.
    EXPECT_NEAR(100, frames, 1);
    EXPECT_FLOAT_EQ(0.0495f, firstMaxDistance[0]);
    EXPECT_NEAR(0.025f, firstMaxDistance[49], 1e-5f);
    EXPECT_EQ(0.0f, firstMaxDistance.back());
    EXPECT_FALSE(cloth.GetEnabled());
}

TEST_F(SkinnedClothTimedTest, ARootBoneAtConstantVelocityDragsTheClothWithoutAnAccelerationTerm)
{
    SkinnedMeshRenderer* renderer = nullptr;
    SkinnedCloth& cloth = MakeSkinned(&renderer);
    Transform& root = renderer->GetRootBoneTransform();
    std::vector<std::string> sent;
    for (int frame = 1; frame <= 3; ++frame)
    {
        // 1 m/s along x.
        root.SetPosition(Vector3f(0.02f * float(frame), 0, 0));
        RecordingPhysicsKit::Calls().clear();
        GetLateBehaviourManager().RunPass();
        for (const std::string& call : RecordingPhysicsKit::CallsStartingWith("cloth.setExternalAcceleration"))
            sent.push_back(call);
    }
    ASSERT_EQ(3u, sent.size());
    // The first frame starts the motion: -(0 - -1) / 0.02 on top of the drag -1 x 1 x 0.5.
    EXPECT_EQ(0u, sent[0].find("cloth.setExternalAcceleration -50.5"));
    EXPECT_EQ(0u, sent[1].find("cloth.setExternalAcceleration -0.5"));
    EXPECT_EQ(0u, sent[2].find("cloth.setExternalAcceleration -0.5"));
    EXPECT_FLOAT_EQ(-1.0f, cloth.GetVelocityTerm().x);
}

// The Bullet kit's cloth held by its coefficients: every vertex ends within maxDistance of its
// target moved by the bias along the normal, and a vertex with room falls to the bottom of it.
TEST(SkinnedClothBullet, HeldVerticesStayWithinTheirMaxDistanceOfTheirTargetsAndFallAsFarAsThat)
{
    struct Case
    {
        float maxDistance, bias;
    };
    const Case cases[] = {{0, 0}, {0.1f, 0}, {0, 0.2f}, {0.1f, -0.1f}};
    for (const Case& c : cases)
    {
        SkinnedClothWorld world(TestKit::Bullet);
        SkinnedMeshRenderer* renderer = nullptr;
        SkinnedCloth& cloth = MakeSkinnedCloth(MakeGridMesh(), &renderer);
        ASSERT_NE(nullptr, cloth.GetKitCloth());
        std::vector<ClothConstrainCoefficients> values(9, ClothConstrainCoefficients{c.maxDistance, c.bias, 0.5f, 0});
        cloth.SetCoefficients(values.data(), values.size());
        FadeInNow(cloth);
        const std::vector<Vector3f> targets = GridPositions();
        SkinnedOutput output(targets);
        for (int frame = 0; frame < 60; ++frame)
        {
            output = SkinnedOutput(targets);
            output.HandTo(*renderer);
            StepSkinnedCloths(world.scope.Manager());
        }
        for (size_t i = 0; i < targets.size(); ++i)
        {
            const Vector3f centre = targets[i] + Vector3f(0, c.bias, 0);
            const Vector3f p = output.vertices[i].position;
            EXPECT_LE(Magnitude(p - centre), c.maxDistance + 1e-4f) << c.maxDistance << "/" << c.bias << " vertex " << i;
            if (c.maxDistance > 0)
            {
                EXPECT_LT(p.y, centre.y - 0.5f * c.maxDistance) << c.maxDistance << "/" << c.bias << " vertex " << i;
            }
        }
    }
}

// Eight cloths, each in a cloth scene of its own, on three workers and without workers: the
// same buffers, bit for bit, after the same frames.
TEST(SkinnedClothBullet, EightClothsOverSeveralScenesStepOnTheWorkersAsWithoutThem)
{
    auto run = [](int workers, std::set<PhysicsKit::Scene*>& scenes) {
        CreateJobScheduler(workers);
        std::vector<float> values;
        {
            SkinnedClothWorld world(TestKit::Bullet);
            std::vector<SkinnedMeshRenderer*> renderers(8);
            std::vector<SkinnedCloth*> cloths;
            for (int i = 0; i < 8; ++i)
            {
                SkinnedCloth& cloth = MakeSkinnedCloth(MakeGridMesh(), &renderers[size_t(i)]);
                Transform& transform = renderers[size_t(i)]->GetRootBoneTransform();
                transform.SetPosition(Vector3f(float(i), 1, 0));
                transform.SetRotation(EulerToQuaternion(Vector3f(0.1f * float(i), 0, 0)));
                std::vector<ClothConstrainCoefficients> values(9, ClothConstrainCoefficients{0.05f * float(i + 1), 0, 0.5f, 0});
                values[0].maxDistance = 0;
                cloth.SetCoefficients(values.data(), values.size());
                FadeInNow(cloth);
                scenes.insert(SceneOf(cloth));
                cloths.push_back(&cloth);
            }
            std::vector<SkinnedOutput> outputs(8, SkinnedOutput(GridPositions()));
            for (int frame = 0; frame < 20; ++frame)
            {
                for (size_t i = 0; i < 8; ++i)
                {
                    outputs[i] = SkinnedOutput(GridPositions());
                    outputs[i].HandTo(*renderers[i]);
                }
                StepSkinnedCloths(world.scope.Manager());
            }
            for (const SkinnedOutput& output : outputs)
                for (const SkinnedOutput::Vertex& v : output.vertices)
                    values.insert(values.end(), {v.position.x, v.position.y, v.position.z, v.normal.x, v.normal.y, v.normal.z,
                                                 v.tangent.x, v.tangent.y, v.tangent.z});
        }
        DestroyJobScheduler();
        return values;
    };
    std::set<PhysicsKit::Scene*> inline_scenes, worker_scenes;
    const std::vector<float> alone = run(0, inline_scenes);
    const std::vector<float> workers = run(3, worker_scenes);
    EXPECT_EQ(8u, inline_scenes.size());
    EXPECT_EQ(0u, inline_scenes.count(nullptr));
    ASSERT_EQ(alone.size(), workers.size());
    for (size_t i = 0; i < alone.size(); ++i)
    {
        uint32_t a, b;
        std::memcpy(&a, &alone[i], 4);
        std::memcpy(&b, &workers[i], 4);
        ASSERT_EQ(a, b) << i;
    }
    // The cloths did move: the last vertex of the first cloth (its root bone unturned) hangs
    // below its target.
    EXPECT_LT(alone[9 * 8 + 1], -0.01f);
}
} // namespace
