/*
 * Tests Cloth and InteractiveCloth from their setters down to the calls that reach the physics
 * kit. Most tests build a cloth with MakeCloth on the recording kit, clear the call log, act, and
 * compare the logged strings in order. The mesh data tests look at ClothMeshBuffers instead:
 * welding, split render vertices and growth by tearing, where a fetch has to come before the cloth
 * can process new output. The last fixture runs the same component on Bullet and checks real
 * motion. The random generator is shared by the whole class, so the recording fixture resets it
 * before each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Core/Behaviours/Behaviour.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Modules/EngineCallbackLists.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/Cloth.h"
#include "Runtime/Physics/InteractiveCloth.h"
#include "Tests/Runtime/Physics/PhysicsMeshHelpers.h"
#include "Tests/Runtime/Physics/PhysicsTestScope.h"
#include "Tests/Runtime/Physics/RecordingPhysicsKit.h"

using RecordingPhysicsKit::Calls;
using RecordingPhysicsKit::CallsStartingWith;
using Varav::GameObject;
using Strings = std::vector<std::string>;

namespace
{
// Matches a whole logged line, arguments included, so it suits calls that are logged without any.
bool HasCall(const std::string& call)
{
    return std::find(Calls().begin(), Calls().end(), call) != Calls().end();
}

// The cloth calls since the last clear, without the per-step acceleration.
Strings ClothCalls()
{
    // rfind with position 0 can match only at the start, which makes it a prefix test. Lines such
    // as releaseCloth or createCloth have no "cloth." prefix and are left out, so a test that
    // cares about rebuilds has to look at Calls() itself.
    Strings found;
    for (const std::string& call : Calls())
        if (call.rfind("cloth.", 0) == 0 && call.rfind("cloth.setExternalAcceleration", 0) != 0)
            found.push_back(call);
    return found;
}

Mesh& WithUpNormals(Mesh& mesh)
{
    // The same mesh is changed and handed back, so the call can wrap a mesh maker inline. The
    // normals silence the warning that would otherwise land in the log.
    std::vector<Vector3f> normals(mesh.GetVertexCount(), Vector3f(0, 1, 0));
    mesh.SetNormals(normals.data(), int(normals.size()));
    return mesh;
}

// Two squares side by side sharing the edge x = 1: six welded positions, eight source vertices;
// source vertices 6 and 7 repeat positions 1 and 2.
Mesh& MakeSeamMesh(const std::vector<Vector2f>& uv0, const std::vector<ColorRGBA32>& colors = {})
{
    // The first two triangles use vertices 1 and 2 for the shared edge, the last two use their
    // copies 6 and 7. Whether the copies may be merged for drawing therefore depends on their UVs
    // and colours alone.
    Mesh& mesh = MakePhysicsMesh({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}, {3, 0, -1}, {3, 0, 1}, {1, 0, -1}, {1, 0, 1}},
                                 {0, 2, 1, 0, 3, 2, 6, 5, 4, 6, 7, 5}, kPrimitiveTriangles, uv0);
    if (!colors.empty())
        mesh.SetColors32(colors.data(), int(colors.size()));
    return WithUpNormals(mesh);
}

class ClothTest : public testing::Test
{
protected:
    ClothTest() : scope(TestKit::Recording)
    {
        CreateBehaviourManagers();
        Cloth::InitializeClass();
        // The level load callback resets the random state, so it has to come after InitializeClass
        // has added it. Every test then starts at the same point of the sequence.
        InvokeEngineCallbacks(kLevelLoadFinishedCallbacks);
    }
    ~ClothTest() override
    {
        Cloth::CleanupClass();
        DestroyBehaviourManagers();
    }

    // An interactive cloth over the mesh on a new game object, set up before it is awoken.
    template <class Setup>
    InteractiveCloth& MakeCloth(Mesh& mesh, Setup setup, bool active = true)
    {
        GameObject& gameObject = MakePhysicsGameObject("Cloth", active);
        InteractiveCloth* cloth = NewPhysicsObject<InteractiveCloth>();
        cloth->ResetToDefaults();
        // The qualified name selects Cloth's own SetMesh, even where InteractiveCloth has one that
        // rebuilds.
        cloth->Cloth::SetMesh(PPtr<Mesh>(&mesh));
        // The setup runs while there is no kit cloth yet, so what it sets is stored and reaches
        // the kit through creation. With active false the awake makes no kit cloth at all.
        setup(*cloth);
        gameObject.AddComponentAndAwake(cloth);
        return *cloth;
    }
    InteractiveCloth& MakeCloth(Mesh& mesh)
    {
        return MakeCloth(mesh, [](InteractiveCloth&) {});
    }
    // Runs the fixed update pass only; nothing is simulated or fetched here, so tests that need
    // new output call Fetch as well.
    void FixedSteps(int count)
    {
        for (int i = 0; i < count; ++i)
            GetFixedBehaviourManager().RunPass();
    }
    // Makes the kit's output available. The cloth takes it over later, in ProcessMeshData or in a
    // fixed step.
    void Fetch() { GetPhysicsScene()->fetchResults(1, true); }

    PhysicsTestScope scope;
};

TEST_F(ClothTest, TheSharedGeneratorRestartsAtEveryLevelLoadAndItsCallbackLeavesWithTheClass)
{
    // Both runs must give the same three values: the draws of the first run have moved the state
    // on, and the callback has to set it back.
    const uint32_t expected[] = {0xDBFFF5AAu, 0x8BE31B0Au, 0xACD72A7Au};
    for (int run = 0; run < 2; ++run)
    {
        InvokeEngineCallbacks(kLevelLoadFinishedCallbacks);
        for (uint32_t value : expected)
            EXPECT_EQ(value, Cloth::NextRandom()) << "run " << run;
    }
    Cloth::CleanupClass();
    for (EngineCallback slot : GetEngineCallbackLists().groups[kLevelLoadFinishedCallbacks].slots)
        EXPECT_NE(&Cloth::ResetRandomState, slot);
    // The fixture's destructor calls CleanupClass again, so the class is put back into its
    // initialised state first.
    Cloth::InitializeClass();
}

TEST_F(ClothTest, EachStepPassesTheExternalPlusTheRandomAcceleration)
{
    struct Case
    {
        Vector3f external, random;
        std::string expected;
    };
    const Case cases[] = {
        {{0, 0, 0}, {1, 1, 1}, "cloth.setExternalAcceleration -0.99936914 -0.54852533 -0.36196756"},
        {{1.5f, -2, 0.25f}, {0, 0, 0}, "cloth.setExternalAcceleration 1.5 -2 0.25"},
    };
    InteractiveCloth& cloth = MakeCloth(WithUpNormals(MakeSquareMesh()));
    for (const Case& c : cases)
    {
        cloth.SetExternalAcceleration(c.external);
        cloth.SetRandomAcceleration(c.random);
        // The reset puts each case at the start of the sequence; the exact digits of the random
        // case depend on it.
        InvokeEngineCallbacks(kLevelLoadFinishedCallbacks);
        Calls().clear();
        FixedSteps(1);
        EXPECT_EQ(Strings{c.expected}, CallsStartingWith("cloth.setExternalAcceleration"));
    }
}

TEST_F(ClothTest, WithoutAKitClothAStepDrawsNothingAndOnlyClearsTheWakeRequest)
{
    InteractiveCloth& cloth = MakeCloth(WithUpNormals(MakeSquareMesh()), [](InteractiveCloth&) {}, false);
    ASSERT_EQ(nullptr, cloth.GetKitCloth());
    // The wake request is kept on the component, so a setter can raise it without a kit cloth.
    cloth.SetDamping(0.5f);
    EXPECT_TRUE(cloth.IsWakePending());
    cloth.FixedUpdate();
    EXPECT_FALSE(cloth.IsWakePending());
    // The first value of the sequence is still there to be drawn, which proves that the step used
    // up no random numbers.
    EXPECT_EQ(0xDBFFF5AAu, Cloth::NextRandom());
}

TEST_F(ClothTest, SettersClampWithAMessageAndUpdateTheKit)
{
    struct Case
    {
        const char* name;
        void (*set)(Cloth&, float);
        float (*get)(const Cloth&);
        // value is what the setter is given and stored what the getter must return after clamping.
        // A null message means that nothing may be logged, and kit lists the cloth calls in exact
        // order.
        float value, stored;
        const char* message;
        Strings kit;
    };
    const Case cases[] = {
        {"bending -1", [](Cloth& c, float v) { c.SetBendingStiffness(v); }, [](const Cloth& c) { return c.GetBendingStiffness(); },
         -1, 0, kClothAtLeastZero, {"cloth.setFlags 0x20"}},
        {"bending 2", [](Cloth& c, float v) { c.SetBendingStiffness(v); }, [](const Cloth& c) { return c.GetBendingStiffness(); },
         2, 1, kClothAtMostOne, {"cloth.setBendingStiffness 1", "cloth.setFlags 0x60"}},
        {"stretching 0", [](Cloth& c, float v) { c.SetStretchingStiffness(v); },
         [](const Cloth& c) { return c.GetStretchingStiffness(); }, 0, 0, kClothAboveZero, {"cloth.setStretchingStiffness 0"}},
        {"stretching 1.5", [](Cloth& c, float v) { c.SetStretchingStiffness(v); },
         [](const Cloth& c) { return c.GetStretchingStiffness(); }, 1.5f, 1, kClothAtMostOne, {"cloth.setStretchingStiffness 1"}},
        {"damping 0.25", [](Cloth& c, float v) { c.SetDamping(v); }, [](const Cloth& c) { return c.GetDamping(); }, 0.25f, 0.25f,
         nullptr, {"cloth.setDampingCoefficient 0.25", "cloth.setFlags 0x120"}},
        {"damping -3", [](Cloth& c, float v) { c.SetDamping(v); }, [](const Cloth& c) { return c.GetDamping(); }, -3, 0,
         kClothAtLeastZero, {"cloth.setFlags 0x20"}},
        {"thickness -1", [](Cloth& c, float v) { c.SetThickness(v); }, [](const Cloth& c) { return c.GetThickness(); }, -1, 0,
         kClothAboveZero, {"cloth.setThickness 0", "cloth.setSelfCollisionThickness 0"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case gets its own cloth, because a flag left on by an earlier case would change the
        // expected words. The logs are cleared after creation for the same reason.
        InteractiveCloth& cloth = MakeCloth(WithUpNormals(MakeSquareMesh()));
        ASSERT_NE(nullptr, cloth.GetKitCloth());
        scope.ClearLog();
        Calls().clear();
        c.set(cloth, c.value);
        EXPECT_EQ(c.stored, c.get(cloth));
        EXPECT_EQ(c.message != nullptr ? Strings{c.message} : Strings{}, scope.Log());
        EXPECT_EQ(c.kit, ClothCalls());
    }
}

TEST_F(ClothTest, TheSameValueAgainRequestsNoWakeButStillRewritesTheKit)
{
    InteractiveCloth& cloth = MakeCloth(WithUpNormals(MakeSquareMesh()));
    // Creation leaves a wake request pending. One step uses it up, so that anything pending later
    // comes from the setters under test.
    FixedSteps(1);
    ASSERT_FALSE(cloth.IsWakePending());
    Calls().clear();
    // These are the values the cloth already has. The kit is written regardless, which shows as
    // two flag calls with the unchanged word 0x20.
    cloth.SetStretchingStiffness(1);
    cloth.SetUseGravity(true);
    cloth.SetSelfCollision(false);
    EXPECT_FALSE(cloth.IsWakePending());
    EXPECT_EQ((Strings{"cloth.setStretchingStiffness 1", "cloth.setFlags 0x20", "cloth.setFlags 0x20"}), ClothCalls());
    cloth.SetSelfCollision(true);
    EXPECT_TRUE(cloth.IsWakePending());
    Calls().clear();
    // The setter only notes the request; the wake call itself goes out with the next fixed step.
    FixedSteps(1);
    EXPECT_EQ(Strings{"cloth.wakeUp 0x3ECCCCCC"}, ClothCalls());
}

TEST_F(ClothTest, ThePauseCountHoldsTheRendererAndTheDisabledRequestsApart)
{
    InteractiveCloth& cloth = MakeCloth(WithUpNormals(MakeSquareMesh()));
    Calls().clear();
    // Pausing puts the cloth to sleep first and then adds the bits 0x6 to its flags, giving 0x26.
    cloth.AdjustPauseCount(true);
    EXPECT_EQ((Strings{"cloth.putToSleep", "cloth.setFlags 0x26"}), ClothCalls());
    // Disabling counts as a second pause next to the one taken above. Enabling gives back only its
    // own, so the cloth must stay asleep until the first is returned too.
    cloth.SetEnabled(false);
    EXPECT_EQ(2, cloth.GetPauseCount());
    EXPECT_TRUE(cloth.IsPausedToSleep());
    Calls().clear();
    cloth.SetEnabled(true);
    EXPECT_EQ(1, cloth.GetPauseCount());
    EXPECT_TRUE(cloth.IsPausedToSleep());
    EXPECT_TRUE(CallsStartingWith("cloth.wakeUp").empty());
    Calls().clear();
    cloth.AdjustPauseCount(false);
    EXPECT_EQ(0, cloth.GetPauseCount());
    EXPECT_FALSE(cloth.IsPausedToSleep());
    // The last release wakes the cloth at once, without waiting for a step, and restores the flags
    // it had before the pause.
    EXPECT_EQ((Strings{"cloth.wakeUp 0x3ECCCCCC", "cloth.setFlags 0x20"}), ClothCalls());
}

TEST_F(ClothTest, AClothDisabledBeforeItsAwakeStartsPausedAndEnablingResumesIt)
{
    // Being disabled does not stop the kit cloth from being created. It is made and then held by
    // one pause, which enabling returns.
    InteractiveCloth& cloth = MakeCloth(WithUpNormals(MakeSquareMesh()), [](InteractiveCloth& c) { c.SetEnabled(false); });
    ASSERT_NE(nullptr, cloth.GetKitCloth());
    EXPECT_EQ(1, cloth.GetPauseCount());
    EXPECT_TRUE(cloth.IsPausedToSleep());
    Calls().clear();
    cloth.SetEnabled(true);
    EXPECT_EQ(0, cloth.GetPauseCount());
    EXPECT_EQ((Strings{"cloth.wakeUp 0x3ECCCCCC", "cloth.setFlags 0x20"}), ClothCalls());
}

TEST_F(ClothTest, AClothAsleepWhenPausedIsNotWokenOnResume)
{
    InteractiveCloth& cloth = MakeCloth(WithUpNormals(MakeSquareMesh()));
    // The sleep comes before the pause, so IsPausedToSleep stays false: it tells whether the pause
    // itself put the cloth to sleep. Resume relies on it to leave a cloth alone that had come to
    // rest by itself.
    RecordingPhysicsKit::SetClothSleeping(*cloth.GetKitCloth(), true);
    cloth.AdjustPauseCount(true);
    EXPECT_FALSE(cloth.IsPausedToSleep());
    Calls().clear();
    cloth.AdjustPauseCount(false);
    EXPECT_TRUE(CallsStartingWith("cloth.wakeUp").empty());
}

TEST_F(ClothTest, AClothOnAnInactiveObjectKeepsItsSettingsUntilItsKitClothIsMade)
{
    InteractiveCloth& cloth = MakeCloth(WithUpNormals(MakeSquareMesh()), [](InteractiveCloth&) {}, false);
    EXPECT_EQ(nullptr, cloth.GetKitCloth());
    cloth.SetBendingStiffness(0.5f);
    cloth.SetDamping(0.3f);
    // A balanced pair of pauses without a kit cloth must leave nothing behind that would affect
    // the cloth made later.
    cloth.AdjustPauseCount(true);
    cloth.AdjustPauseCount(false);
    EXPECT_TRUE(CallsStartingWith("createCloth ").empty());
    Calls().clear();
    cloth.GetGameObject().Activate();
    cloth.AwakeAfterLoad(8);
    const Strings created = CallsStartingWith("createCloth ");
    ASSERT_EQ(1u, created.size()) << testing::PrintToString(Calls());
    // 0x160 is the base 0x20 with 0x40 for bending and 0x100 for damping. The blank at the end of
    // each search text keeps a longer number, such as 0.55 for 0.5, from matching.
    EXPECT_NE(std::string::npos, created[0].find("flags=0x160 ")) << created[0];
    EXPECT_NE(std::string::npos, created[0].find("bending=0.5 ")) << created[0];
    EXPECT_NE(std::string::npos, created[0].find("damping=0.3 ")) << created[0];
}

TEST_F(ClothTest, CleanupReleasesTheClothThenItsMeshAndZeroesTheCounts)
{
    InteractiveCloth& cloth = MakeCloth(WithUpNormals(MakeSquareMesh()));
    ASSERT_EQ(4u, cloth.GetMeshBuffers().simVertexCount);
    Calls().clear();
    cloth.Cleanup();
    // The cloth is an instance of the cooked mesh, so it has to be released first.
    EXPECT_EQ((Strings{"releaseCloth", "releaseClothMesh"}), Calls());
    EXPECT_EQ(nullptr, cloth.GetKitCloth());
    const ClothMeshBuffers& b = cloth.GetMeshBuffers();
    // The counts are unsigned, so small leftovers could not cancel each other out and one sum
    // covers all six.
    EXPECT_EQ(0u, b.simVertexCount + b.kitVertexCount + b.renderVertexCount + b.simIndexCount + b.kitIndexCount +
                      b.renderIndexCount);
    // Only the counts are reset; the position array keeps its size. Code that reads the buffers
    // must go by the counts, not by the array sizes.
    EXPECT_EQ(4u, b.simPositions.size());
}

// Adds nothing to the base fixture; the separate name only groups the mesh buffer tests.
class ClothMeshDataTest : public ClothTest
{
};

TEST_F(ClothMeshDataTest, ATearableBuildDoublesTheSimulationCapacitiesAndKeepsParentIndices)
{
    // A strip of 50 quads: 102 positions would be too many, so 100 points in two rows of 50
    // and 100 triangles between them.
    std::vector<Vector3f> positions;
    for (int i = 0; i < 50; ++i)
    {
        positions.push_back(Vector3f(float(i), 0, 0));
        positions.push_back(Vector3f(float(i), 0, 1));
    }
    std::vector<uint32_t> indices;
    for (int t = 0; t < 100; ++t)
    {
        // Triangle 97 is the last to fit, with vertices 97, 98 and 99. Triangles 98 and 99 wrap
        // round to repeat the first two, and the index count of 300 below shows that such
        // duplicates are kept.
        const uint32_t a = uint32_t(t % 98);
        indices.insert(indices.end(), {a, a + 1, a + 2});
    }
    Mesh& mesh = WithUpNormals(MakePhysicsMesh(positions, indices));
    InteractiveCloth& cloth = MakeCloth(mesh, [](InteractiveCloth& c) { c.SetTearFactor(0.5f); });
    const ClothMeshBuffers& b = cloth.GetMeshBuffers();
    // The counts describe the live mesh, the array sizes the capacity. A tearable cloth gets twice
    // the room, 200 vertices and 600 indices, because tearing adds vertices while it runs.
    EXPECT_EQ(100u, b.simVertexCount);
    EXPECT_EQ(300u, b.simIndexCount);
    EXPECT_EQ(200u, b.simPositions.size());
    EXPECT_EQ(200u, b.simNormals.size());
    EXPECT_EQ(600u, b.simIndices.size());
    EXPECT_EQ(200u, b.parentIndices.size());
    const Strings created = CallsStartingWith("createCloth ");
    ASSERT_FALSE(created.empty());
    EXPECT_NE(std::string::npos, created.back().find("vertices=200 indices=600 parents=200 normals=1 meshFlags=1"))
        << created.back();
    EXPECT_EQ(Strings{"createClothMesh vertices=100 triangles=100 tearable=1"}, CallsStartingWith("createClothMesh"));
}

TEST_F(ClothMeshDataTest, WeldedDuplicatesSplitTheRenderMeshOnlyWhenTheyLookDifferent)
{
    struct Case
    {
        const char* name;
        std::vector<Vector2f> uv0;
        std::vector<ColorRGBA32> colors;
        bool split;
    };
    // Entries 6 and 7 repeat entries 1 and 2, as the positions do. Changing one entry in the UVs
    // or the colours is enough to make a welded pair look different.
    const std::vector<Vector2f> same = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 0}, {2, 1}, {1, 0}, {1, 1}};
    std::vector<Vector2f> seam = same;
    seam[6] = Vector2f(0, 0);
    std::vector<ColorRGBA32> grey(8, ColorRGBA32(128, 128, 128, 255));
    std::vector<ColorRGBA32> oneRed = grey;
    oneRed[7] = ColorRGBA32(255, 0, 0, 255);
    const Case cases[] = {
        {"equal copies", same, {}, false},
        {"a UV0 seam", seam, {}, true},
        {"equal colours", same, grey, false},
        {"a colour seam", same, oneRed, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        InteractiveCloth& cloth = MakeCloth(MakeSeamMesh(c.uv0, c.colors));
        const ClothMeshBuffers& b = cloth.GetMeshBuffers();
        // Simulation welds by position, so it has six vertices in every case; only the render side
        // varies.
        EXPECT_EQ(6u, b.simVertexCount);
        if (c.split)
        {
            EXPECT_EQ(8u, b.remap.size());
            EXPECT_EQ(8u, b.renderVertexCount);
            // Comparing addresses tells which array is drawn: a separate one when split, the
            // simulation's own when not.
            EXPECT_EQ(&b.renderPositionArray, b.renderPositions);
            EXPECT_EQ(12u, b.renderIndexCount);
            // The seventh index starts the second square and still names source vertex 6. Had the
            // copies been merged, it would name vertex 1.
            EXPECT_EQ(6u, b.renderIndexArray[6]);
        }
        else
        {
            EXPECT_TRUE(b.remap.empty());
            EXPECT_EQ(6u, b.renderVertexCount);
            EXPECT_EQ(&b.simPositions, b.renderPositions);
        }
    }
}

TEST_F(ClothMeshDataTest, SplitRenderPositionsFollowTheirSimulatedVertexAfterAFetch)
{
    std::vector<Vector2f> seam = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 0}, {2, 1}, {0, 0}, {1, 1}};
    InteractiveCloth& cloth = MakeCloth(MakeSeamMesh(seam));
    ClothMeshBuffers& b = cloth.GetMeshBuffers();
    Fetch();
    // The fetch alone does not move the render vertices. This call copies each simulated position
    // to every render vertex that remap assigns to it.
    cloth.ProcessMeshData();
    for (uint32_t i = 0; i < 8; ++i)
    {
        const Vector3f& render = b.renderPositionArray[i];
        const Vector3f& sim = b.simPositions[b.remap[i]];
        EXPECT_TRUE(render.x == sim.x && render.y == sim.y && render.z == sim.z) << i;
    }
    // Render vertex 6 is the copy of corner 1, so it must sit at x = 1 whatever its own UV is.
    EXPECT_EQ(1.0f, b.renderPositionArray[6].x);
}

TEST_F(ClothMeshDataTest, AMeshWithoutNormalsWarnsOnceAndSimulatesWithZeroNormals)
{
    Mesh& mesh = MakeSquareMesh();
    // Cleared just before the cloth is made, so the count covers creation only.
    scope.ClearLog();
    InteractiveCloth& cloth = MakeCloth(mesh);
    EXPECT_EQ(1, scope.CountLog("Cloth simulation requires normals!"));
    const ClothMeshBuffers& b = cloth.GetMeshBuffers();
    for (uint32_t i = 0; i < b.simVertexCount; ++i)
        EXPECT_TRUE(b.simNormals[i].x == 0 && b.simNormals[i].y == 0 && b.simNormals[i].z == 0);
    EXPECT_TRUE(b.uv1.empty());
}

TEST_F(ClothMeshDataTest, ThePositionsAndNormalsAreBuiltInWorldSpace)
{
    Mesh& mesh = WithUpNormals(MakeSquareMesh());
    GameObject& gameObject = MakePhysicsGameObject("Placed");
    // The transform must be set before the awake, since that is when the vertices are placed.
    TransformOf(gameObject).SetPosition(Vector3f(0, 5, 0));
    TransformOf(gameObject).SetLocalScale(Vector3f(2, 2, 2));
    InteractiveCloth* cloth = NewPhysicsObject<InteractiveCloth>();
    cloth->ResetToDefaults();
    cloth->Cloth::SetMesh(PPtr<Mesh>(&mesh));
    gameObject.AddComponentAndAwake(cloth);
    const ClothMeshBuffers& b = cloth->GetMeshBuffers();
    // The corner at x = -1 is scaled to -2, and its height becomes 0 * 2 + 5 = 5. The normal stays
    // at length 1 in spite of the scale of 2.
    EXPECT_FLOAT_EQ(-2, b.simPositions[0].x);
    EXPECT_FLOAT_EQ(5, b.simPositions[0].y);
    EXPECT_FLOAT_EQ(1, b.simNormals[0].y);
}

TEST_F(ClothMeshDataTest, ATearInSplitModeGrowsTheRemapAndCopiesUVsAndColoursFromTheParents)
{
    // Vertex 6 differs from vertex 1 in its UV, which forces split mode. Parents 1, 2 and 4 have
    // UVs and green values of their own, so a copy from the wrong parent would show.
    std::vector<Vector2f> seam = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 0}, {2, 1}, {0.5f, 0}, {1, 1}};
    std::vector<ColorRGBA32> colors;
    for (uint8_t i = 0; i < 8; ++i)
        colors.push_back(ColorRGBA32(i, uint8_t(10 * i), 0, 255));
    InteractiveCloth& cloth = MakeCloth(MakeSeamMesh(seam, colors), [](InteractiveCloth& c) { c.SetTearFactor(1); });
    ClothMeshBuffers& b = cloth.GetMeshBuffers();
    ASSERT_EQ(8u, b.remap.size());
    // The kit reports three new vertices with parents 1, 2 and 4, and one new triangle between
    // them. The tear factor above is what gave the arrays room for these.
    RecordingPhysicsKit::TearCloth(*cloth.GetKitCloth(), {1, 2, 4}, {6, 7, 8});
    Fetch();
    cloth.ProcessMeshData();
    EXPECT_TRUE(cloth.IsTorn());
    EXPECT_EQ(9u, b.simVertexCount);
    ASSERT_EQ(11u, b.remap.size());
    // Six simulated vertices become nine, so the new ones are 6, 7 and 8. Each gets its own render
    // vertex after the existing eight, which makes 11 in all.
    EXPECT_EQ((std::vector<uint16_t>{6, 7, 8}), (std::vector<uint16_t>(b.remap.begin() + 8, b.remap.end())));
    EXPECT_EQ(11u, b.renderVertexCount);
    const uint16_t parents[] = {1, 2, 4};
    for (uint32_t j = 0; j < 3; ++j)
    {
        EXPECT_EQ(b.uv0[parents[j]].x, b.uv0[8 + j].x) << j;
        EXPECT_EQ(b.uv0[parents[j]].y, b.uv0[8 + j].y) << j;
        EXPECT_EQ(b.colors[parents[j]].g, b.colors[8 + j].g) << j;
    }
    // Twelve indices plus the three of the new triangle. The render list has to grow in step with
    // the simulated one.
    EXPECT_EQ(15u, b.renderIndexCount);
    EXPECT_EQ(15u, b.simIndexCount);
    EXPECT_EQ(0u, cloth.GetKitCloth()->getFlags() & PhysicsKit::kClothPressure);
}

TEST_F(ClothMeshDataTest, WithoutSplitVerticesNewKitTrianglesAreDrawnFromTheSimulationArrays)
{
    InteractiveCloth& cloth = MakeCloth(WithUpNormals(MakeSquareMesh()), [](InteractiveCloth& c) { c.SetTearFactor(1); });
    ClothMeshBuffers& b = cloth.GetMeshBuffers();
    ASSERT_TRUE(b.remap.empty());
    // With no parents there is no new vertex, only a triangle over existing ones: 6 + 3 = 9
    // indices. Torn depends on added vertices, so it stays false.
    RecordingPhysicsKit::TearCloth(*cloth.GetKitCloth(), {}, {0, 1, 2});
    Fetch();
    cloth.ProcessMeshData();
    EXPECT_FALSE(cloth.IsTorn());
    EXPECT_EQ(9u, b.simIndexCount);
    EXPECT_EQ(9u, b.renderIndexCount);
    EXPECT_EQ(4u, b.renderVertexCount);
    // Without a split the renderer reads the simulation's index array, so the new triangle needs
    // no copy.
    EXPECT_EQ(&b.simIndices, b.renderIndices);
}

TEST_F(ClothMeshDataTest, FailedCookingLogsAndCreatesNoCloth)
{
    // A mesh whose only triangle names its first vertex three times cooks; one of a non-finite
    // point does not.
    const float inf = std::numeric_limits<float>::infinity();
    Mesh& mesh = WithUpNormals(MakePhysicsMesh({{0, 0, 0}, {inf, 0, 0}, {0, 0, 1}}, {0, 1, 2}));
    scope.ClearLog();
    // Cooking fails before the kit is asked for a mesh, so there is nothing to release and the
    // component simply goes on without a kit cloth.
    InteractiveCloth& cloth = MakeCloth(mesh);
    EXPECT_EQ(1, scope.CountLog("Failed cooking cloth"));
    EXPECT_EQ(nullptr, cloth.GetKitCloth());
    EXPECT_TRUE(CallsStartingWith("createClothMesh").empty());
}

class InteractiveClothTest : public ClothTest
{
};

TEST_F(InteractiveClothTest, AnAwakeWithAKitClothSendsEverySettingAgainInItsOrder)
{
    InteractiveCloth& cloth = MakeCloth(WithUpNormals(MakeSquareMesh()));
    // Uses up the wake request left by creation, so the one checked at the end must come from the
    // second awake.
    FixedSteps(1);
    Calls().clear();
    cloth.AwakeAfterLoad(8);
    // Settings at zero appear only as a flag write with 0x20, as their values are not sent. The
    // attachment tear factor of 1.5 is the stored 0.5 counted from one.
    EXPECT_EQ((Strings{"cloth.setFriction 0.5", "cloth.setFlags 0x20", "cloth.setFlags 0x20",
                       "cloth.setAttachmentTearFactor 1.5", "cloth.setAttachmentResponseCoefficient 0.2",
                       "cloth.setThickness 0.2", "cloth.setSelfCollisionThickness 0.2", "cloth.setFlags 0x20",
                       "cloth.setStretchingStiffness 1", "cloth.setFlags 0x20", "cloth.setFlags 0x20",
                       "cloth.setFlags 0x20"}),
              ClothCalls());
    EXPECT_TRUE(CallsStartingWith("createCloth ").empty());
    EXPECT_TRUE(cloth.IsWakePending());
}

TEST_F(InteractiveClothTest, CreationPassesTheSettingsWithTheTearFactorsCountedFromOne)
{
    InteractiveCloth& cloth = MakeCloth(WithUpNormals(MakeSquareMesh()), [](InteractiveCloth& c) {
        c.SetPressure(2);
        c.SetCollisionResponse(0.5f);
        c.SetTearFactor(0.25f);
        c.SetAttachmentTearFactor(0.75f);
        c.SetFriction(0.1f);
        c.SetDensity(3);
    });
    ASSERT_NE(nullptr, cloth.GetKitCloth());
    const Strings created = CallsStartingWith("createCloth ");
    ASSERT_EQ(1u, created.size());
    EXPECT_NE(std::string::npos,
              created[0].find("flags=0x1221 group=0 thickness=0.2,0.2 bending=0 stretching=1 damping=0 density=3 "
                              "pressure=2 friction=0.1 response=0.5 attachmentResponse=0.2 attachmentTear=1.75 tear=1.25"))
        << created[0];
    EXPECT_NE(std::string::npos, created[0].find("user=1")) << created[0];
}

TEST_F(InteractiveClothTest, SwitchingTearingRebuildsWhileChangingItOnlySetsTheFactor)
{
    InteractiveCloth& cloth = MakeCloth(WithUpNormals(MakeSquareMesh()));
    EXPECT_EQ(4u, cloth.GetMeshBuffers().simPositions.size());
    Calls().clear();
    // Going from zero to a positive factor needs larger buffers, 8 positions in place of 4, so the
    // cloth is released and made again. Between two positive factors the room is already there and
    // a single call is enough: 0.8 is sent as 1.8.
    cloth.SetTearFactor(0.5f);
    EXPECT_TRUE(HasCall("releaseCloth"));
    const Strings created = CallsStartingWith("createCloth ");
    ASSERT_EQ(1u, created.size());
    EXPECT_NE(std::string::npos, created[0].find("flags=0x1020 ")) << created[0];
    EXPECT_EQ(8u, cloth.GetMeshBuffers().simPositions.size());
    EXPECT_NE(0u, cloth.GetKitCloth()->getFlags() & PhysicsKit::kClothTearable);
    Calls().clear();
    cloth.SetTearFactor(0.8f);
    EXPECT_EQ(Strings{"cloth.setTearFactor 1.8"}, Calls());
    Calls().clear();
    // Back at zero the cloth is rebuilt once more and the buffers shrink to their plain size.
    cloth.SetTearFactor(0);
    EXPECT_EQ(1u, CallsStartingWith("createCloth ").size());
    EXPECT_EQ(4u, cloth.GetMeshBuffers().simPositions.size());
}

TEST_F(InteractiveClothTest, OnlyADifferentDensityRebuilds)
{
    InteractiveCloth& cloth = MakeCloth(WithUpNormals(MakeSquareMesh()));
    Calls().clear();
    // A new cloth already has density 1, so this changes nothing and must not cost a rebuild.
    cloth.SetDensity(1);
    EXPECT_TRUE(Calls().empty());
    cloth.SetDensity(2);
    const Strings created = CallsStartingWith("createCloth ");
    ASSERT_EQ(1u, created.size());
    EXPECT_NE(std::string::npos, created[0].find("density=2 ")) << created[0];
    scope.ClearLog();
    cloth.SetDensity(0);
    EXPECT_EQ(Strings{kClothAboveZero}, scope.Log());
}

TEST_F(InteractiveClothTest, InteractiveSettersClampAndSwitchTheirFlags)
{
    // There is no getter here: the clamped value is read off the kit call. The whole call log is
    // compared, so a setter that rebuilt the cloth would fail as well.
    struct Case
    {
        const char* name;
        void (*set)(InteractiveCloth&, float);
        float value;
        const char* message;
        Strings kit;
    };
    const Case cases[] = {
        {"friction 2", [](InteractiveCloth& c, float v) { c.SetFriction(v); }, 2, kClothAtMostOne, {"cloth.setFriction 1"}},
        {"pressure 1", [](InteractiveCloth& c, float v) { c.SetPressure(v); }, 1, nullptr,
         {"cloth.setPressure 1", "cloth.setFlags 0x21"}},
        {"pressure -1", [](InteractiveCloth& c, float v) { c.SetPressure(v); }, -1, kClothAtLeastZero, {"cloth.setFlags 0x20"}},
        {"response 0.5", [](InteractiveCloth& c, float v) { c.SetCollisionResponse(v); }, 0.5f, nullptr,
         {"cloth.setCollisionResponseCoefficient 0.5", "cloth.setFlags 0x220"}},
        {"attachment tear 0", [](InteractiveCloth& c, float v) { c.SetAttachmentTearFactor(v); }, 0, nullptr, {}},
        {"attachment tear 1", [](InteractiveCloth& c, float v) { c.SetAttachmentTearFactor(v); }, 1, nullptr,
         {"cloth.setAttachmentTearFactor 2"}},
        {"attachment response 3", [](InteractiveCloth& c, float v) { c.SetAttachmentResponse(v); }, 3, kClothAtMostOne,
         {"cloth.setAttachmentResponseCoefficient 1"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        InteractiveCloth& cloth = MakeCloth(WithUpNormals(MakeSquareMesh()));
        scope.ClearLog();
        Calls().clear();
        c.set(cloth, c.value);
        EXPECT_EQ(c.message != nullptr ? Strings{c.message} : Strings{}, scope.Log());
        EXPECT_EQ(c.kit, Calls());
    }
}

TEST_F(InteractiveClothTest, ATornClothKeepsItsPressureOff)
{
    InteractiveCloth& cloth = MakeCloth(WithUpNormals(MakeSquareMesh()),
                                        [](InteractiveCloth& c) { c.SetTearFactor(1); c.SetPressure(1); });
    ASSERT_NE(0u, cloth.GetKitCloth()->getFlags() & PhysicsKit::kClothPressure);
    // One vertex is split off vertex 0 without a new triangle, which is enough to count as torn.
    // The fixed step below then takes over the fetched output and drops the pressure flag.
    RecordingPhysicsKit::TearCloth(*cloth.GetKitCloth(), {0}, {});
    Fetch();
    FixedSteps(1);
    EXPECT_TRUE(cloth.IsTorn());
    EXPECT_EQ(0u, cloth.GetKitCloth()->getFlags() & PhysicsKit::kClothPressure);
    Calls().clear();
    // The value is still stored, but no pressure is sent and the flags go out without 0x1: 0x1020
    // is the base plus tearable.
    cloth.SetPressure(1);
    EXPECT_EQ(1, cloth.GetPressure());
    EXPECT_EQ(Strings{"cloth.setFlags 0x1020"}, Calls());
}

TEST_F(InteractiveClothTest, AttachmentsPassTheirFlagsAndNeedAShape)
{
    struct Case
    {
        bool tearable, twoWay;
        const char* expected;
    };
    // Two-way interaction is bit 0x1 and tearable is bit 0x2, so both together give 0x3.
    const Case cases[] = {
        {false, false, "cloth.attachToShape shape=1 flags=0x0"},
        {true, false, "cloth.attachToShape shape=1 flags=0x2"},
        {false, true, "cloth.attachToShape shape=1 flags=0x1"},
        {true, true, "cloth.attachToShape shape=1 flags=0x3"},
    };
    GameObject& holder = MakePhysicsGameObject("Holder");
    BoxCollider& box = AddPhysicsComponent<BoxCollider>(holder);
    // A collider on an inactive object has no shape in the kit, so there is nothing to attach the
    // cloth to.
    GameObject& hidden = MakePhysicsGameObject("Hidden", false);
    BoxCollider& inactiveBox = AddPhysicsComponent<BoxCollider>(hidden);
    InteractiveCloth& cloth = MakeCloth(WithUpNormals(MakeSquareMesh()));
    for (const Case& c : cases)
    {
        Calls().clear();
        // The step clears the wake request of the previous attachment, so each pass proves that
        // attaching raises it anew.
        FixedSteps(1);
        cloth.AttachToCollider(&box, c.tearable, c.twoWay);
        EXPECT_EQ(Strings{c.expected}, CallsStartingWith("cloth.attach"));
        EXPECT_TRUE(cloth.IsWakePending());
    }
    Calls().clear();
    // A collider without a shape and a null collider are both passed over without a kit call, and
    // so is detaching from the shapeless one.
    cloth.AttachToCollider(&inactiveBox, true, true);
    cloth.AttachToCollider(nullptr, true, true);
    cloth.DetachFromCollider(&inactiveBox);
    EXPECT_TRUE(ClothCalls().empty());
    cloth.DetachFromCollider(&box);
    EXPECT_EQ(Strings{"cloth.detachFromShape shape=1"}, ClothCalls());
}

TEST_F(InteractiveClothTest, StoredAttachmentsComeBackWithEveryRebuild)
{
    GameObject& holder = MakePhysicsGameObject("Holder");
    BoxCollider& box = AddPhysicsComponent<BoxCollider>(holder);
    InteractiveCloth& cloth = MakeCloth(WithUpNormals(MakeSquareMesh()), [&](InteractiveCloth& c) {
        ClothAttachment attachment;
        attachment.m_Collider = PPtr<Collider>(&box);
        attachment.m_TwoWayInteraction = true;
        // The entry is in the list before the awake, so creation itself has to turn it into a kit
        // attachment.
        c.GetAttachedColliders().push_back(attachment);
    });
    EXPECT_EQ(Strings{"cloth.attachToShape shape=1 flags=0x1"}, CallsStartingWith("cloth.attach"));
    Calls().clear();
    // Changing the density replaces the kit cloth and its attachments go with the old one. They
    // are made again from the stored list.
    cloth.SetDensity(4);
    EXPECT_EQ(Strings{"cloth.attachToShape shape=1 flags=0x1"}, CallsStartingWith("cloth.attach"));
}

TEST_F(InteractiveClothTest, AForceWakesTheClothFirstUnlessItIsPaused)
{
    InteractiveCloth& cloth = MakeCloth(WithUpNormals(MakeSquareMesh()));
    Calls().clear();
    // The wake goes out first and at once, so that the force meets a cloth that is awake.
    cloth.AddForceAtPosition(Vector3f(0, 10, 0), Vector3f(1, 2, 3), 0.5f, 1);
    EXPECT_EQ((Strings{"cloth.wakeUp 0x3ECCCCCC", "cloth.addDirectedForceAtPos at 1,2,3 force 0,10,0 radius 0.5 mode 1"}),
              ClothCalls());
    cloth.AdjustPauseCount(true);
    Calls().clear();
    // While paused the force still reaches the kit, but nothing wakes the cloth, as that would
    // undo the pause.
    cloth.AddForceAtPosition(Vector3f(0, 10, 0), Vector3f(1, 2, 3), 0.5f, 1);
    EXPECT_EQ(Strings{"cloth.addDirectedForceAtPos at 1,2,3 force 0,10,0 radius 0.5 mode 1"}, ClothCalls());
}

TEST_F(InteractiveClothTest, AKitRefusalReleasesTheCookedMeshAndLeavesNoCloth)
{
    // Set before the cloth is made, so that the mesh is cooked and created but the cloth on top of
    // it is refused. The mesh then has no owner and must be released on the spot.
    RecordingPhysicsKit::RefuseCloths(true);
    InteractiveCloth& cloth = MakeCloth(WithUpNormals(MakeSquareMesh()));
    EXPECT_EQ(nullptr, cloth.GetKitCloth());
    EXPECT_TRUE(HasCall("releaseClothMesh"));
    // Without a kit cloth a force is dropped without a call.
    cloth.AddForceAtPosition(Vector3f(0, 1, 0), Vector3f(0, 0, 0), 1, 0);
    EXPECT_TRUE(ClothCalls().empty());
}

TEST_F(InteractiveClothTest, ANewMeshRebuildsAndTheSameOneDoesNot)
{
    Mesh& first = WithUpNormals(MakeSquareMesh());
    InteractiveCloth& cloth = MakeCloth(first);
    Calls().clear();
    // The unqualified call goes through InteractiveCloth, where a different mesh causes a rebuild
    // and the same one does nothing.
    cloth.SetMesh(PPtr<Mesh>(&first));
    EXPECT_TRUE(Calls().empty());
    cloth.SetMesh(PPtr<Mesh>(&MakeSeamMesh({})));
    EXPECT_EQ(1u, CallsStartingWith("createCloth ").size());
    EXPECT_EQ(6u, cloth.GetMeshBuffers().simVertexCount);
}
}

namespace
{
// Runs the cloth on Bullet, where vertices really move. There is no call log to read, so the tests
// check positions with tolerances.
class BulletClothTest : public testing::Test
{
protected:
    BulletClothTest() : scope(TestKit::Bullet)
    {
        CreateBehaviourManagers();
        Cloth::InitializeClass();
    }
    ~BulletClothTest() override
    {
        Cloth::CleanupClass();
        DestroyBehaviourManagers();
    }
    void Run(float seconds)
    {
        // Adding 0.5 rounds to the nearest whole step, so a quotient slightly below 50 is not cut
        // to 49. One second gives 50 steps, half a second 25.
        for (int i = 0; i < int(seconds / 0.02f + 0.5f); ++i)
        {
            // The behaviour pass comes first, so that the accelerations and wake requests of a
            // step reach the kit before it is simulated.
            GetFixedBehaviourManager().RunPass();
            scope.Manager().StepFixed(0.02f);
        }
    }
    PhysicsTestScope scope;
};

TEST_F(BulletClothTest, AClothHeldAtTwoCornersByABoxHangsBelowItAfterASecond)
{
    GameObject& holder = MakePhysicsGameObject("Holder");
    TransformOf(holder).SetPosition(Vector3f(0, 0, -1));
    BoxCollider& box = AddPhysicsComponent<BoxCollider>(holder);
    // Centred on z = -1, the box spans x from -1.2 to 1.2 and z from -1.1 to -0.9, which encloses
    // the corners at x = -1 and 1 but not the far edge.
    box.SetSize(Vector3f(2.4f, 0.2f, 0.2f));
    GameObject& gameObject = MakePhysicsGameObject("Cloth");
    InteractiveCloth* cloth = NewPhysicsObject<InteractiveCloth>();
    cloth->ResetToDefaults();
    cloth->Cloth::SetMesh(PPtr<Mesh>(&WithUpNormals(MakeSquareMesh())));
    ClothAttachment attachment;
    attachment.m_Collider = PPtr<Collider>(&box);
    cloth->GetAttachedColliders().push_back(attachment);
    gameObject.AddComponentAndAwake(cloth);
    ASSERT_NE(nullptr, cloth->GetKitCloth());
    Run(1);
    const ClothMeshBuffers& b = cloth->GetMeshBuffers();
    // A nonzero kit count shows that simulated output has arrived; without it the positions below
    // would still be those of the built mesh.
    ASSERT_EQ(4u, b.kitVertexCount);
    // Corners 0 and 1 lie in the box; 2 and 3 swing down on the cloth's two-metre side.
    for (int held : {0, 1})
    {
        EXPECT_NEAR(0, b.simPositions[held].y, 0.05f) << held;
        EXPECT_NEAR(-1, b.simPositions[held].z, 0.05f) << held;
    }
    for (int hanging : {2, 3})
        EXPECT_LT(b.simPositions[hanging].y, -1.0f) << hanging;
    // Still the six indices of two triangles, so hanging has not torn the cloth.
    EXPECT_EQ(6u, b.kitIndexCount);
}

TEST_F(BulletClothTest, AFreeClothFallsAndAPausedOneStaysPut)
{
    InteractiveCloth* clothes[2];
    for (int i = 0; i < 2; ++i)
    {
        GameObject& gameObject = MakePhysicsGameObject("Cloth");
        // The squares are two metres wide and five apart, which leaves three metres between them,
        // so neither can disturb the other.
        TransformOf(gameObject).SetPosition(Vector3f(float(5 * i), 0, 0));
        InteractiveCloth* cloth = NewPhysicsObject<InteractiveCloth>();
        cloth->ResetToDefaults();
        cloth->Cloth::SetMesh(PPtr<Mesh>(&WithUpNormals(MakeSquareMesh())));
        gameObject.AddComponentAndAwake(cloth);
        clothes[i] = cloth;
    }
    clothes[1]->AdjustPauseCount(true);
    Run(0.5f);
    // Free fall for half a second at 9.81 metres per second squared is about 1.2 metres, so half a
    // metre is an easy bound. The paused cloth gets the same 25 steps and may not move by more
    // than rounding.
    EXPECT_LT(clothes[0]->GetMeshBuffers().simPositions[0].y, -0.5f);
    EXPECT_NEAR(0, clothes[1]->GetMeshBuffers().simPositions[0].y, 1e-4f);
}
}
