// The avatar side's internal calls from real scripts: the managed description read at the
// runtime's own field offsets, the builder's problems logged with the avatar still returned,
// receivers that raise, the human trait tables as fresh managed arrays, override controllers made
// by scripts and clip ids turned back into clips.
#include "Runtime/Animation/Scripting/AnimationBindings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationModule.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/HumanTrait.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Tests/Runtime/Mono/Behaviour/BehaviourTestSupport.h"
#include "Tests/Runtime/Mono/Shared/ManagedCalls.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestScene.h"

namespace
{
void RegisterClassesForAvatarBindings()
{
    RegisterDefaultAndScriptingClasses();
    RegisterAnimationModuleClasses();
}

std::vector<std::string> AvatarCaseLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

Avatar* StaticAvatar(BehaviourWorld& world, const char* field)
{
    MonoClass* klass = world.Script("AvatarBindingCases");
    MonoObject* value = nullptr;
    mono_field_static_get_value(mono_class_vtable(mono_domain_get(), klass), mono_class_get_field_from_name(klass, field), &value);
    return static_cast<Avatar*>(GetEngineObjectOfManagedObject(value, Avatar::GetClassIDStatic()));
}

const int kSpine = 7;
} // namespace

class AvatarBindingsTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(BehaviourRuntimeStarted()); }

    std::vector<std::string> Case(const char* method) { return AvatarCaseLines(CallStaticText(world.Script("AvatarBindingCases"), method)); }

    BehaviourWorld world{&RegisterClassesForAvatarBindings};
};

TEST_F(AvatarBindingsTest, HumanBuildsFromScriptsAndTheirProblemsAreLoggedWithAnInvalidAvatar)
{
    const std::vector<std::string> expected = {
        "reference: valid True human True",
        "spine axis length > 0: True",
        "missing bone axis length: 0",
        "missing bone limit sign: (1.0, 1.0, 1.0)",
        "missing bone pre rotation: (0.0, 0.0, 0.0, 1.0) (0.0, 0.0, 0.0, 1.0)",
        "zy roll of a missing bone: (0.0, 0.0, 0.0, 1.0)",
        "hips collider: True",
        "leg root left out: valid False human False",
        "armature left out: valid False human False",
        "no hips: valid False human False",
        "null arrays: valid False human False",
        "null game object: NullReferenceException:",
    };
    EXPECT_EQ(Case("HumanBuilds"), expected);
    // Each problem once, as an error of the builder naming the model's root.
    EXPECT_EQ(world.CountLogged("AvatarBuilder 'Model': Transform 'J_LeftLegRoot', parent of 'J_LeftUpperLeg', must be included in the "
                                "HumanDescription Skeleton"),
              1);
    EXPECT_EQ(world.CountLogged("AvatarBuilder 'Model': Hips bone parent 'Armature' must be included in the HumanDescription Skeleton"), 1);
    EXPECT_EQ(world.CountLogged("AvatarBuilder 'Model': Required human bone 'Hips' not found"), 2);
}

TEST_F(AvatarBindingsTest, TheLimitFlagOfOneKeepsTheDefaultRangeAndAnyOtherValueAppliesTheDescriptions)
{
    ASSERT_EQ(Case("LimitFlags"), std::vector<std::string>{"valid True human True valid True human True valid True human True"});
    const float kRadians = float(M_PI) / 180.0f;
    struct Row
    {
        const char* field;
        bool applied;
    };
    const Row rows[] = {{"LimitDefault", false}, {"LimitZero", true}, {"LimitTwo", true}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.field);
        Avatar* avatar = StaticAvatar(world, row.field);
        ASSERT_NE(avatar, nullptr);
        const rezizuv::Axes* axes = avatar->GetBoneAxes(kSpine);
        ASSERT_NE(axes, nullptr);
        const float* minimum = reinterpret_cast<const float*>(&axes->m_Limit.m_Min);
        const float* maximum = reinterpret_cast<const float*>(&axes->m_Limit.m_Max);
        const bool applied = std::fabs(minimum[0] + 10.0f * kRadians) < 1e-5f && std::fabs(minimum[1] + 20.0f * kRadians) < 1e-5f &&
                             std::fabs(minimum[2] + 30.0f * kRadians) < 1e-5f && std::fabs(maximum[0] - 10.0f * kRadians) < 1e-5f &&
                             std::fabs(maximum[1] - 20.0f * kRadians) < 1e-5f && std::fabs(maximum[2] - 30.0f * kRadians) < 1e-5f;
        EXPECT_EQ(applied, row.applied) << minimum[0] << " " << minimum[1] << " " << minimum[2] << " / " << maximum[0] << " "
                                        << maximum[1] << " " << maximum[2];
    }
}

TEST_F(AvatarBindingsTest, GenericBuildsAndDestroyedAvatarsRaiseWithAnEmptyMessage)
{
    const std::vector<std::string> expected = {
        "null name: valid True human False",
        "named child: valid True human False",
        "unknown name: valid False human False",
        "null game object: NullReferenceException:",
        "generic collider: False",
        "generic axis length: 0",
        "generic limit sign: (1.0, 1.0, 1.0)",
        "generic SetParameter: null",
        "destroyed isValid: NullReferenceException:",
        "destroyed GetLimitSign: NullReferenceException:",
        "destroyed SetMuscleMinMax: NullReferenceException:",
        "destroyed GetZYPostQ: NullReferenceException:",
    };
    EXPECT_EQ(Case("GenericBuilds"), expected);
    EXPECT_EQ(world.CountLogged("AvatarBuilder 'Rig': Cannot find root motion transform 'Nowhere'"), 1);
    // A null name is an empty one: no root-motion transform.
    Avatar* withoutName = StaticAvatar(world, "GenericWithoutName");
    Avatar* withChild = StaticAvatar(world, "GenericWithChild");
    ASSERT_NE(withoutName, nullptr);
    ASSERT_NE(withChild, nullptr);
    EXPECT_FALSE(withoutName->HasRootMotion());
    EXPECT_TRUE(withChild->HasRootMotion());
}

TEST_F(AvatarBindingsTest, HumanTraitTablesReachScriptsAsFreshArrays)
{
    const std::vector<std::string> expected = {
        "counts: 92 54 15",
        "muscle names: 92 " + HumanTrait::GetMuscleNames().front() + " | " + HumanTrait::GetMuscleNames().back(),
        "bone names: 54 Hips | " + HumanTrait::GetBoneNames().back(),
        "fresh copy: " + HumanTrait::GetMuscleNames().front(),
        "fresh array: False",
        "MuscleFromBone(7, 0): " + std::to_string(HumanTrait::MuscleFromBone(7, 0)) + " BoneFromMuscle(0): " +
            std::to_string(HumanTrait::BoneFromMuscle(0)),
        "out of range: -1 -1 False",
        "required: True False",
        "HasCollider(null, 0): NullReferenceException:",
    };
    EXPECT_EQ(Case("Traits"), expected);
}

TEST_F(AvatarBindingsTest, RecordsStoreTheirFlagAsAnIntAndAvatarQueriesAnswerDefaultsOutOfRange)
{
    const std::vector<std::string> expected = {
        "useDefaultValues true stores: 1",
        "useDefaultValues false stores: 0",
        "stored 5 reads: True",
        "unknown transform: valid False human False",
        "roll of no muscle motion: (0.0, 0.0, 0.0, 1.0)",
        "after SetParameter(7) and (-1): valid True human True",
        "generic with the root's name: valid True human False",
        "colliders: generic 0 fingers 0",
    };
    EXPECT_EQ(Case("RecordsAndQueries"), expected);
    EXPECT_EQ(world.CountLogged("AvatarBuilder 'Robot': Transform 'Arm' for human bone 'LeftUpperArm' not found"), 1);
}

TEST_F(AvatarBindingsTest, TraitNamesAndTheBoneNumbersScriptsNameThemBy)
{
    const std::vector<std::string> expected = {
        "names: Jaw | Spine Front-Back",
        "required 7 8 24: True False False",
        "MuscleFromBone(24, 2): 52",
        "HumanBodyBones: 54 mismatches []",
    };
    EXPECT_EQ(Case("TraitNames"), expected);
}

TEST_F(AvatarBindingsTest, OverrideControllersMadeByScriptsChainAndRefuseLoops)
{
    const std::vector<std::string> expected = {
        "new: null originals 0 overrides 0",
        "set: True",
        "loop: null",
        "cleared: null",
        "clip by name: null",
        "set clip by name: null",
        "clip: null",
        "null original: null",
        "destroyed receiver: NullReferenceException:",
        "destroyed GetOriginalClips: NullReferenceException:",
    };
    EXPECT_EQ(Case("OverrideControllers"), expected);
}

TEST_F(AvatarBindingsTest, ClipIdsResolveToTheClipAndToNullForNothing)
{
    const std::vector<std::string> expected = {
        "0: null", "clip: True", "unknown: null", "game object id: null", "destroyed: null",
    };
    EXPECT_EQ(Case("ClipIds"), expected);
}
