// The light probes asset and the scene's lightmap settings through the real engine assembly.
#include <gtest/gtest.h>

#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/Scripting/SceneUtilityBindings.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Mono/MonoManager.h"
#include "Tests/Runtime/Mono/RenderingBindings/RenderingBindingsTestSupport.h"

namespace
{
const bool gLightProbeBindingsRegistered = [] {
    AddInternalCallRegistration(&RegisterSceneUtilityBindings);
    return true;
}();

class LightProbeBindings : public ::testing::Test
{
protected:
    // The settings go into the manager table, where the calls under test find them, while the
    // probes are passed to the scripts through their managed wrapper. The world is a member, so
    // the engine already runs here.
    void SetUp() override
    {
        m_Settings = static_cast<LightmapSettings*>(Object::CreateByClassID(LightmapSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerAtIndex(kLightmapSettings, m_Settings);
        LightProbes* probes = static_cast<LightProbes*>(Object::CreateByClassID(LightProbes::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Probes = ToMonoObject(GetOrCreateManagedWrapper(probes));
    }
    // Runs before the members are destroyed, so the slot is empty by the time the world cleans up.
    // The settings object itself is not deleted here.
    void TearDown() override { SetManagerAtIndex(kLightmapSettings, nullptr); }

    std::string WithProbes(const char* method, int length)
    {
        // An object argument is passed as the pointer itself, a value type by its address.
        void* args[] = {m_Probes, &length};
        return m_World.Call("LightProbeCases", method, args, 2);
    }
    std::string WithInt(const char* method, int value)
    {
        void* args[] = {&value};
        return m_World.Call("LightProbeCases", method, args, 1);
    }

    RenderingBindingsWorld m_World;
    LightmapSettings* m_Settings = nullptr;
    MonoObject* m_Probes = nullptr;
};

TEST_F(LightProbeBindings, CoefficientArraysOfTheWrongLengthAreRefused)
{
    const std::string kInterpolate = "System.ArgumentException:Coefficients array must have 9*3 elements";
    // 27 is 9 coefficients for each of 3 colour channels, and 26 just misses it. No array has
    // length -1, so that value is a signal to the script and not a size.
    for (const auto& [length, expected] : {std::pair{-1, kInterpolate}, std::pair{26, kInterpolate}, std::pair{27, std::string("ok")}})
        EXPECT_EQ(expected, WithProbes("Interpolate", length)) << length;
    // The length is checked before the probes are looked at.
    int length = -1;
    void* args[] = {nullptr, &length};
    EXPECT_EQ(kInterpolate, m_World.Call("LightProbeCases", "InterpolateWithoutProbes", args, 2));

    // The new asset has no probes, so the required length is 0 * 9 * 3 = 0. That is why 27
    // elements, enough for one probe, are refused here, and the count printed last stays 0.
    EXPECT_EQ("ok 0", WithProbes("SetCoefficients", -1));
    EXPECT_EQ("System.ArgumentException:Coefficients array must have probeCount*9*3 elements 0", WithProbes("SetCoefficients", 27));
    void* probes[] = {m_Probes};
    EXPECT_EQ("0 0 0 0", m_World.Call("LightProbeCases", "Empty", probes, 1));
}

TEST_F(LightProbeBindings, OnlyTheFourLightmapModesAreStored)
{
    const std::string kInvalid = "System.ArgumentException:Invalid value for lightmapsmode";
    // The order matters: the mode printed last is the stored one, so 4 and -1 must still show the
    // 3 set by the first case. The final 0 shows that the lower end is accepted.
    for (const auto& [mode, expected] : {std::pair{3, std::string("ok 3")}, std::pair{4, kInvalid + " 3"}, std::pair{-1, kInvalid + " 3"}, std::pair{0, std::string("ok 0")}})
        EXPECT_EQ(expected, WithInt("Mode", mode)) << mode;
    EXPECT_EQ("True", m_World.Call("LightProbeCases", "ColorSpaceStays"));
}

TEST_F(LightProbeBindings, LightmapsAreReplacedOnlyByAWholeList)
{
    EXPECT_EQ("2 True True True True System.NullReferenceException:(null)", m_World.Call("LightProbeCases", "Lightmaps"));
    // The script's last step raises an exception, and the native list must still have the two
    // entries from before it. The assertion also guards the index below.
    ASSERT_EQ(2u, m_Settings->GetLightmaps().size());
    // Instance ID 0 means that the second entry refers to no texture.
    EXPECT_EQ(0, m_Settings->GetLightmaps()[1].m_Lightmap.GetInstanceID());
    void* probes[] = {m_Probes};
    EXPECT_EQ("True True", m_World.Call("LightProbeCases", "Probes", probes, 1));
}
} // namespace
