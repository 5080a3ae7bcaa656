// The tweens' per-frame steps, called directly on a component whose value arrays a case filled
// by hand at a percentage it set; the hand-off to rigid bodies is seen over whole frames whose
// fixed steps run the physics. The runtime and the host calls are TweenScriptingTest.cpp's.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Audio/AudioClassRegistration.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Scene/ComponentRequirements.h"
#include "Runtime/LegacyEffects/GUIText.h"
#include "Runtime/LegacyEffects/LegacyEffectsClassRegistration.h"
#include "Runtime/LegacyEffects/GUITexture.h"
#include "Runtime/Mesh/MeshRenderer.h"
#include "Runtime/Mono/ScriptObjects.h"
#include "Runtime/Physics/PhysicsClassRegistration.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Scripting/PhysicsScripting.h"
#include "Runtime/Shaders/ShaderClassRegistration.h"
#include "Tests/Runtime/Mono/Shared/PbufferGfxDevice.h"
#include "Tests/Runtime/Mono/Shared/ScriptCase.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestEngine.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestWorld.h"

namespace
{
void RegisterStepClasses()
{
    RegisterLightClass();
    RegisterMeshRendererClasses();
    RegisterShaderClasses();
    // The effect module's own list: the GUI texts and textures the tweens look for among them.
    RegisterLegacyEffectClasses();
    RegisterPhysicsClasses();
    InstallPhysicsScripting();
    RegisterAudioClasses();
}

class TweenStepsTest : public ::testing::Test
{
protected:
    TweenStepsTest() : m_World("VARAV_TWEEN_MANAGED_DIR", "TweenScripts", false, &RegisterStepClasses)
    {
        InitializeComponentRules();
        InstallComponentScriptHooks();
        m_Physics = static_cast<PhysicsManager*>(
            Object::CreateByClassID(PhysicsManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerAtIndex(kPhysicsManager, m_Physics);
        m_Physics->AwakeAfterLoad(0);
    }
    ~TweenStepsTest() override
    {
        SetManagerAtIndex(kPhysicsManager, nullptr);
        DeleteObject(m_Physics);
        UninstallComponentScriptHooks();
        CleanupComponentRules();
    }

    std::string Case(const char* cases, const std::string& name)
    {
        MonoClass* klass = m_World.Script(cases);
        if (klass == nullptr)
            return std::string("no class ") + cases;
        return RunStaticCase(klass, name.c_str());
    }

    void Cases(const char* cases, std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            EXPECT_EQ("", Case(cases, name)) << name;
    }

    // A case that steps, then frames with their fixed steps, then its check. The engine's first
    // two frames after a time reset take the nominal step, so they run before the start.
    std::string OverFrames(const char* cases, const std::string& name, int frames)
    {
        m_World.Frame();
        m_World.Frame();
        std::string started = Case(cases, "Start" + name);
        if (!started.empty())
            return started;
        for (int i = 0; i < frames; ++i)
            m_World.Frame();
        return Case(cases, "Check" + name);
    }

    ScriptingTestWorld m_World;
    PhysicsManager* m_Physics = nullptr;
};

TEST_F(TweenStepsTest, ValueStepsEaseEachComponentAndSnapToTheEnd)
{
    Cases("StepCases", {"FloatValueAtHalfAndAtTheEnd", "EveryValueKindEasesItsComponents", "ColorValuesUseTheFirstRow"});
}

TEST_F(TweenStepsTest, TransformStepsWriteWorldOrLocalValues)
{
    Cases("StepCases", {"MoveToWritesWorldOrLocal", "ScaleIsAlwaysLocal", "RotateToLandsExactly", "FaceToTurnsWithoutSnapOrBody",
                        "PathStepFollowsTheSplineAndLooksAhead"});
}

TEST_F(TweenStepsTest, RelativeStepsApplyDifferences)
{
    Cases("StepCases", {"MoveBySumsToTheAmount", "MoveByKeepsTheStartAxesUnderLookAt", "RestartMovesBackTheWholeAmount",
                        "MoveByAddsToOtherMovement", "RotateByTurnsByDifferences"});
}

// Materials live on the graphics device: one real pbuffer device, made once, serves these cases.
TEST_F(TweenStepsTest, ColourAndAudioStepsWriteTheirTarget)
{
    static PbufferGfxDevice* device = nullptr;
    if (device == nullptr)
    {
        device = new PbufferGfxDevice();
        ASSERT_TRUE(device->Open(8, 8));
    }
    ASSERT_TRUE(device->MakeCurrent());
    Cases("ColorStepCases", {"EveryMaterialTakesItsRowByTheProperty", "TheFirstTargetInOrderTakesTheColour",
                             "LightTakesRowZero", "NoColourTargetIsLeftAlone", "MaterialsTakenOffKeepTheirRows"});
    Cases("StepCases", {"AudioSetsVolumeAndPitch"});
}

TEST_F(TweenStepsTest, MovesOfABodyWaitForTheNextFixedStep)
{

    EXPECT_EQ("", OverFrames("BodyStepCases", "MoveToDynamic", 3));
    EXPECT_EQ("", OverFrames("BodyStepCases", "MoveToKinematic", 3));
    EXPECT_EQ("", OverFrames("BodyStepCases", "RotateToKinematic", 3));
    EXPECT_EQ("", OverFrames("BodyStepCases", "ShakeRotationDynamic", 3));
}

// A later transform write of the same frame, by another tween or by the facing of a path, does not
// undo a body's move.
TEST_F(TweenStepsTest, AnInterpolatedBodyFollowsItsTween)
{
    EXPECT_EQ("", OverFrames("BodyStepCases", "InterpolatedEveryFrame", 16));
}

TEST_F(TweenStepsTest, ABodysMoveOutlastsTheFramesOtherTransformWrites)
{
    EXPECT_EQ("", OverFrames("BodyStepCases", "SecondWrites", 3));
}

TEST_F(TweenStepsTest, ShakesJitterWithinAShrinkingRange)
{
    Cases("ShakeCases", {"EveryShakeEndsOnItsStart", "PositionShakeStaysInRange", "DrawsAreThreePerFrameInAxisOrder",
                         "LocalShakeWritesTheLocalPosition", "RotationShakeTurnsAboutTheStart"});
}

TEST_F(TweenStepsTest, ImpulsesSwingAndDieAway)
{
    Cases("ShakeCases", {"ImpulseFollowsTheCurveWithTheSign", "PositionImpulseAddsToOtherMovement",
                         "ScaleImpulseOverwritesOtherChanges", "RotationImpulseSumsToNothing", "PositionImpulseKeepsTheStartAxes"});
}
} // namespace
