// The small scene classes' internal calls through the real engine assembly: clipping planes and
// box tests, and the level lists of LOD groups.
#include <gtest/gtest.h>

#include "Runtime/Camera/LODGroup.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/Scripting/SceneUtilityBindings.h"
#include "Runtime/LegacyEffects/Scripting/LegacyEffectsBindings.h"
#include "Runtime/Mono/MonoManager.h"
#include "Tests/Runtime/Mono/RenderingBindings/RenderingBindingsTestSupport.h"
#include "Tests/Runtime/Mono/Shared/ScriptingLogCapture.h"

namespace
{
// The variable is defined above the tests, which register themselves by static initializers
// further down this file, so the three callbacks are handed over before a test can run and build
// its world. The returned true only gives the initializer a value.
const bool gSceneUtilityBindingsRegistered = [] {
    AddInternalCallRegistration(&RegisterSceneUtilityBindings);
    AddInternalCallRegistration(&RegisterProjectorBindings);
    AddInternalCallRegistration(&RegisterOcclusionAndFlareBindings);
    return true;
}();

class SceneUtilityBindings : public ::testing::Test
{
protected:
    // Runs after m_World is constructed, so messages logged while the engine started cannot enter
    // a test's CountLogged result.
    void SetUp() override { ScriptingLogCapture::Clear(); }

    // Only for script methods that return a string, since the world casts the result to MonoString
    // without a check. Methods returning a boxed value or an object go through CallObject.
    std::string Call(const char* method, void** args = nullptr, int count = 0) { return m_World.Call("SceneUtilityCases", method, args, count); }

    RenderingBindingsWorld m_World;
};

// Each entry is a plane's normal and distance, with the inside where dot(normal, point) + distance
// is not negative: (1,0,0)1 keeps x >= -1 and (-1,0,0)1 keeps x <= 1.
TEST_F(SceneUtilityBindings, TheIdentityGivesTheUnitBoxPlanesInOrder)
{
    EXPECT_EQ("(1,0,0)1 (-1,0,0)1 (0,1,0)1 (0,-1,0)1 (0,0,1)1 (0,0,-1)1", Call("IdentityPlanes"));
}

// The six planes are written whatever the array's length.
TEST_F(SceneUtilityBindings, ExtractingIntoFewerThanSixPlanesRaises)
{
    for (const auto& [length, expected] :
         {std::pair{5, "System.ArgumentException"}, std::pair{0, "System.ArgumentException"}, std::pair{6, "ok (0,0,-1)1"}, std::pair{7, "ok (0,0,-1)1"}})
    {
        // The bound length is const, while a value-type argument is passed as a non-const pointer
        // to its storage, so it needs a local copy.
        int value = length;
        void* args[] = {&value};
        EXPECT_EQ(expected, Call("ExtractInto", args, 1)) << length;
    }
}

TEST_F(SceneUtilityBindings, ABoxIsOutsideOnlyWhenWhollyBehindOneOfTheGivenPlanes)
{
    struct Case
    {
        int planes;
        float x, y, z, extent;
        bool inside;
    };
    // The first field cuts the plane list short. A box at x = 1.2 with extent 0.5 still reaches
    // back over x = 1, so it is inside. At y = -5 the third plane, y >= -1, rejects the box, but y
    // = 5 passes because the fourth plane is not given.
    const Case cases[] = {
        {6, 0, 0, 0, 0.5f, true},  {6, 5, 0, 0, 1, false},  {6, 1.2f, 0, 0, 0.5f, true}, {6, 0, 0, -3, 1, false},
        {3, 0, 5, 0, 0.5f, true},  {3, 0, -5, 0, 0.5f, false}, {1, 5, 0, 0, 0.5f, true},
    };
    for (const Case& c : cases)
    {
        int planes = c.planes;
        float x = c.x, y = c.y, z = c.z, extent = c.extent;
        void* args[] = {&planes, &x, &y, &z, &extent};
        // The script returns a boxed bool, so the value has to be unboxed instead of read as text.
        MonoObject* result = m_World.CallObject("SceneUtilityCases", "BoxInPlanes", args, 5);
        EXPECT_EQ(c.inside, *static_cast<MonoBoolean*>(mono_object_unbox(result)) != 0) << c.planes << " " << c.x << "," << c.y << "," << c.z;
    }
    // With no plane to reject it, a box counts as inside.
    MonoObject* none = m_World.CallObject("SceneUtilityCases", "BoxInNoPlanes");
    EXPECT_NE(0, *static_cast<MonoBoolean*>(mono_object_unbox(none)));
}

class SceneUtilityLODGroups : public SceneUtilityBindings
{
protected:
    std::string SetHeights(const char* heights)
    {
        // A string is a reference type, so the array holds the MonoString itself and not a pointer
        // to a variable.
        void* args[] = {mono_string_new(mono_domain_get(), heights)};
        return Call("SetHeights", args, 1);
    }
    // Reads the native group, so a test checks what the engine stored and not what a script
    // reports. The cast is unchecked: CurrentGroup must return the wrapper of a LODGroup.
    const LODGroup& Group()
    {
        MonoObject* wrapper = m_World.CallObject("SceneUtilityCases", "CurrentGroup");
        return *static_cast<LODGroup*>(EngineObjectOf(wrapper));
    }
    std::vector<float> Heights()
    {
        std::vector<float> heights;
        for (const LOD& lod : Group().GetLODs())
            heights.push_back(lod.screenRelativeHeight);
        return heights;
    }
};

TEST_F(SceneUtilityLODGroups, HeightsAreClampedAndRenderersKeptInOrder)
{
    EXPECT_EQ("3", SetHeights("1.5 0.5 0.1"));
    EXPECT_EQ((std::vector<float>{1.0f, 0.5f, 0.1f}), Heights());
    const LOD& first = Group().GetLODs()[0];
    // Stops the test before the indexing below could run past the list. The second slot is an
    // empty reference with instance ID 0, which keeps its place instead of being dropped.
    ASSERT_EQ(2u, first.renderers.size());
    EXPECT_NE(nullptr, first.renderers[0].renderer.Deref());
    EXPECT_EQ(0, first.renderers[1].renderer.GetInstanceID());
}

TEST_F(SceneUtilityLODGroups, MoreThanEightLevelsWarnAndKeepTheFirstEight)
{
    // Ten levels go in. The eighth height is 0.2, so that must be the last one left.
    EXPECT_EQ("8", SetHeights("0.9 0.8 0.7 0.6 0.5 0.4 0.3 0.2 0.1 0.05"));
    EXPECT_EQ(1, ScriptingLogCapture::CountLogged("SetLODs: Attempting to set more then the maximum number of LODS (8) clamping"));
    EXPECT_FLOAT_EQ(0.2f, Heights().back());
}

TEST_F(SceneUtilityLODGroups, ALevelNotBelowTheOneBeforeChangesNothing)
{
    const char* kOrdering = "SetLODs: Attempting to set LOD where the screen relative size is greater then or equal to a higher detail LOD level.";
    ASSERT_EQ("2", SetHeights("0.6 0.3"));
    // The first list repeats a height and the second rises from 0.2 to 0.3. The third falls as
    // written but is refused too, which fits both negatives being raised to 0 and so being equal.
    for (const char* refused : {"0.5 0.5", "0.4 0.2 0.3", "0.5 -1 -2"})
    {
        ScriptingLogCapture::Clear();
        EXPECT_EQ("2", SetHeights(refused)) << refused;
        EXPECT_EQ(1, ScriptingLogCapture::CountLogged(kOrdering)) << refused;
        EXPECT_EQ((std::vector<float>{0.6f, 0.3f}), Heights()) << refused;
    }
}

TEST_F(SceneUtilityLODGroups, MembersStoreAndADestroyedGroupRaises)
{
    EXPECT_EQ("3 2 False System.NullReferenceException:", Call("Members"));
}
} // namespace
