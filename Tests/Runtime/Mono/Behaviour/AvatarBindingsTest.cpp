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
#include "Runtime/Mono/MonoManager.h"
#include "Tests/Runtime/Mono/Behaviour/BehaviourTestSupport.h"
#include "Tests/Runtime/Mono/Shared/ManagedCalls.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestScene.h"

namespace
{
// A plain function, so that its address can be given to BehaviourWorld as the classes to register.
void RegisterClassesForAvatarBindings()
{
    RegisterAnimationModuleClasses();
}

// Splits a case's report so that it can be compared with a list of lines. A final newline adds no
// empty entry, so "a\nb\n" gives two lines, while a blank line in the middle is kept and an empty
// text gives an empty list.
std::vector<std::string> AvatarCaseLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Reads an avatar that a script case left in a static field of AvatarBindingCases, so that case
// must have run in the same test. Callers check the result for null before using it.
Avatar* StaticAvatar(BehaviourWorld& world, const char* field)
{
    MonoClass* klass = world.Script("AvatarBindingCases");
    MonoObject* value = nullptr;
    mono_field_static_get_value(mono_class_vtable(mono_domain_get(), klass), mono_class_get_field_from_name(klass, field), &value);
    return static_cast<Avatar*>(GetEngineObjectOfManagedObject(value, Avatar::GetClassIDStatic()));
}

// The spine's index in the human bone list, as GetBoneAxes takes it.
const int kSpine = 7;
} // namespace

// Each test runs one static script method, which does all its steps and returns a line for each.
// The test compares the whole list, so a missing, extra or reordered line fails too, and only then
// looks at the log or at the avatars left in static fields.
class AvatarBindingsTest : public ::testing::Test
{
protected:
    // When the runtime did not start, the fatal failure keeps gtest from running the test's body
    // and its script calls.
    void SetUp() override { ASSERT_TRUE(BehaviourRuntimeStarted()); }

    std::vector<std::string> Case(const char* method) { return AvatarCaseLines(CallStaticText(world.Script("AvatarBindingCases"), method)); }

    BehaviourWorld world{&RegisterClassesForAvatarBindings};
};

TEST_F(AvatarBindingsTest, HumanBuildsFromScriptsAndTheirProblemsAreLoggedWithAnInvalidAvatar)
{
    // A failed build still gives an avatar that can be asked for its state, which is why those
    // lines read "valid False" and not an exception. Only the null game object raises. Queries
    // about a missing bone answer neutral values: length 0, sign 1 and the identity rotation.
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
    // Must come before the log checks and the static field below, since running the case produces
    // both.
    EXPECT_EQ(Case("HumanBuilds"), expected);
    // Each problem once, as an error of the builder naming the model's root.
    EXPECT_EQ(world.CountLogged("AvatarBuilder 'Model': Transform 'J_LeftLegRoot', parent of 'J_LeftUpperLeg', must be included in the "
                                "HumanDescription Skeleton"),
              1);
    EXPECT_EQ(world.CountLogged("AvatarBuilder 'Model': Hips bone parent 'Armature' must be included in the HumanDescription Skeleton"), 1);
    // Two builds lack the hips: the one that leaves them out, and the one with null arrays, which
    // names no bones at all.
    EXPECT_EQ(world.CountLogged("AvatarBuilder 'Model': Required human bone 'Hips' not found"), 2);

    // The human's scale is the height of its centre of mass in the description's pose, where its
    // root sits: near the hips (1.0) of this body, well between its knees (0.5) and chest (1.3);
    // never the constant's default of 1, which a build that skipped the human set-up leaves.
    Avatar* reference = StaticAvatar(world, "Reference");
    ASSERT_NE(reference, nullptr);
    // Fatal, because the human data is dereferenced next.
    ASSERT_TRUE(reference->IsHuman());
    const rezizuv::Human& human = *reference->GetAsset()->m_Human.Get();
    EXPECT_GT(human.m_Scale, 0.8f);
    EXPECT_LT(human.m_Scale, 1.2f);
    EXPECT_NE(human.m_Scale, 1.0f);
    EXPECT_FLOAT_EQ(human.m_RootX.t.y(), human.m_Scale);
}

TEST_F(AvatarBindingsTest, TheLimitFlagOfOneKeepsTheDefaultRangeAndAnyOtherValueAppliesTheDescriptions)
{
    // One call makes three avatars, and its single line reports all of them. All three are valid
    // humans, so the rows below differ only in the limits.
    ASSERT_EQ(Case("LimitFlags"), std::vector<std::string>{"valid True human True valid True human True valid True human True"});
    const float kRadians = float(M_PI) / 180.0f;
    struct Row
    {
        const char* field;
        bool applied;
    };
    // The stored flag is 1, 0 and 2 in turn. Only 1 keeps the default range; 2 shows that the flag
    // is compared with 1 and not just tested for being non-zero.
    const Row rows[] = {{"LimitDefault", false}, {"LimitZero", true}, {"LimitTwo", true}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.field);
        Avatar* avatar = StaticAvatar(world, row.field);
        ASSERT_NE(avatar, nullptr);
        const rezizuv::Axes* axes = avatar->GetBoneAxes(kSpine);
        ASSERT_NE(axes, nullptr);
        // The limit's vectors are read as three floats in a row, x, y and z, so that each axis can
        // be checked by index.
        const float* minimum = reinterpret_cast<const float*>(&axes->m_Limit.m_Min);
        const float* maximum = reinterpret_cast<const float*>(&axes->m_Limit.m_Max);
        // The description gives the spine -10 to 10, -20 to 20 and -30 to 30 degrees, and the axes
        // hold radians: 10 degrees is about 0.1745. It counts as applied only when all six values
        // match, so one that differs is enough to tell the default range apart.
        const bool applied = std::fabs(minimum[0] + 10.0f * kRadians) < 1e-5f && std::fabs(minimum[1] + 20.0f * kRadians) < 1e-5f &&
                             std::fabs(minimum[2] + 30.0f * kRadians) < 1e-5f && std::fabs(maximum[0] - 10.0f * kRadians) < 1e-5f &&
                             std::fabs(maximum[1] - 20.0f * kRadians) < 1e-5f && std::fabs(maximum[2] - 30.0f * kRadians) < 1e-5f;
        // Compares the finding with the row's flag, so the default row passes only when the
        // description's range was not taken.
        EXPECT_EQ(applied, row.applied) << minimum[0] << " " << minimum[1] << " " << minimum[2] << " / " << maximum[0] << " "
                                        << maximum[1] << " " << maximum[2];
    }
}

TEST_F(AvatarBindingsTest, TheSevenTuningValuesReachTheHumanInTheirOrder)
{
    ASSERT_EQ(Case("TunedBuild"), std::vector<std::string>{"valid True human True"});
    Avatar* avatar = StaticAvatar(world, "Tuned");
    ASSERT_NE(avatar, nullptr);
    ASSERT_TRUE(avatar->IsHuman());
    const rezizuv::Human& human = *avatar->GetAsset()->m_Human.Get();
    // The same order as the fields of HumanDescription, which the last test in this file lists.
    const float got[] = {human.m_ArmTwist, human.m_ForeArmTwist, human.m_UpperLegTwist, human.m_LegTwist,
                         human.m_ArmStretch, human.m_LegStretch, human.m_FeetSpacing};
    // Every value is different, so two that were swapped or read at a neighbour's offset would
    // fail instead of matching by chance.
    const float want[] = {0.11f, 0.22f, 0.33f, 0.44f, 0.055f, 0.066f, 0.077f};
    for (int i = 0; i < 7; ++i)
        EXPECT_FLOAT_EQ(got[i], want[i]) << "value " << i;
}

TEST_F(AvatarBindingsTest, GenericBuildsAndDestroyedAvatarsRaiseWithAnEmptyMessage)
{
    // Nothing follows the colon of an exception line because its message is empty. A generic
    // avatar is valid without being human, and questions about human bones get the neutral
    // answers: no collider, length 0 and signs of 1.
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
    // An unknown root motion name is a problem to report, unlike a null one: it makes the avatar
    // invalid and is logged once.
    EXPECT_EQ(world.CountLogged("AvatarBuilder 'Rig': Cannot find root motion transform 'Nowhere'"), 1);
    // A null name is an empty one: no root-motion transform.
    Avatar* withoutName = StaticAvatar(world, "GenericWithoutName");
    Avatar* withChild = StaticAvatar(world, "GenericWithChild");
    ASSERT_NE(withoutName, nullptr);
    ASSERT_NE(withChild, nullptr);
    // Both avatars are valid, so only this flag tells whether the child's name was found and used.
    EXPECT_FALSE(withoutName->HasRootMotion());
    EXPECT_TRUE(withChild->HasRootMotion());
}

TEST_F(AvatarBindingsTest, HumanTraitTablesReachScriptsAsFreshArrays)
{
    // Most names and numbers come from the native HumanTrait, so these lines check that the tables
    // cross to the scripts unchanged. The counts and "Hips" are written out, to catch a change in
    // the tables themselves. An index out of range gives -1 or False, not an exception.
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
    // The script property writes 1 or 0, but any other stored number can reach the record: 5 reads
    // back as True. Reading is therefore looser than the build, where a stored 2 still applies the
    // description's limits.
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
    // The bone's transform is missing from the model, so the message names both the transform and
    // the human bone mapped to it.
    EXPECT_EQ(world.CountLogged("AvatarBuilder 'Robot': Transform 'Arm' for human bone 'LeftUpperArm' not found"), 1);
}

TEST_F(AvatarBindingsTest, TraitNamesAndTheBoneNumbersScriptsNameThemBy)
{
    // Bone 7 is the spine here as in kSpine, and the only required one of the three asked for. The
    // empty brackets list the script enum's entries that differ from the native bone names, so any
    // shift in the numbering would show up there.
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
    // A new override controller has nothing to override: no originals and no overrides. Setting a
    // controller that would close a loop leaves null, so following the chain always comes to an
    // end. Lookups without a clip answer null, while a destroyed receiver raises.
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
    // The game object's id belongs to a live object of another class, so the lookup has to check
    // the type and not just find something. An id also stops resolving once its clip is destroyed.
    const std::vector<std::string> expected = {
        "0: null", "clip: True", "unknown: null", "game object id: null", "destroyed: null",
    };
    EXPECT_EQ(Case("ClipIds"), expected);
}

// The conversion finds the record fields by name: a renamed or retyped field would be read as
// missing. Each record's fields in order, back to back at this runtime's reference size.
TEST_F(AvatarBindingsTest, TheDescriptionRecordsHaveTheFieldsTheConversionReads)
{
    // Strings and arrays are stored as references, so the offsets after them move with the pointer
    // size. With 8-byte references a SkeletonBone has its position at 8, rotation at 20, scale at
    // 36 and the last field at 48. HumanLimit holds no references, so its offsets are fixed.
    const int ref = int(sizeof(void*));
    struct Field
    {
        const char* name;
        int offset;
    };
    const struct
    {
        const char* record;
        std::vector<Field> fields;
    } records[] = {
        {"SkeletonBone", {{"name", 0}, {"position", ref}, {"rotation", ref + 12}, {"scale", ref + 28}, {"transformModified", ref + 40}}},
        {"HumanLimit", {{"m_Min", 0}, {"m_Max", 12}, {"m_Center", 24}, {"m_AxisLength", 36}, {"m_UseDefaultValues", 40}}},
        {"HumanBone", {{"m_BoneName", 0}, {"m_HumanName", ref}, {"limit", 2 * ref}}},
        {"HumanDescription",
         {{"human", 0}, {"skeleton", ref}, {"m_ArmTwist", 2 * ref}, {"m_ForeArmTwist", 2 * ref + 4}, {"m_UpperLegTwist", 2 * ref + 8},
          {"m_LegTwist", 2 * ref + 12}, {"m_ArmStretch", 2 * ref + 16}, {"m_LegStretch", 2 * ref + 20}, {"m_FeetSpacing", 2 * ref + 24}}},
    };
    for (const auto& record : records)
    {
        MonoClass* klass = mono_class_from_name(GetMonoManager().GetEngineImage(), "VaravEngine", record.record);
        ASSERT_NE(klass, nullptr) << record.record;
        std::vector<std::string> names;
        std::vector<int> offsets;
        // Mono keeps its place in this pointer: it must start as null, and the call returns null
        // after the last field.
        void* iterator = nullptr;
        while (MonoClassField* field = mono_class_get_fields(klass, &iterator))
        {
            // Static fields are not part of a record's instance, so they have no place in the
            // layout.
            if ((mono_field_get_flags(field) & 0x10) != 0) // static
                continue;
            names.push_back(mono_field_get_name(field));
            // Mono counts a field's offset from the start of the object, header included. Taking
            // off the header makes the first field 0: with a 16-byte header, 16 becomes 0 and 24
            // becomes 8.
            offsets.push_back(int(mono_field_get_offset(field)) - int(sizeof(MonoObject)));
        }
        std::vector<std::string> expectedNames;
        std::vector<int> expectedOffsets;
        for (const Field& field : record.fields)
        {
            expectedNames.push_back(field.name);
            expectedOffsets.push_back(field.offset);
        }
        // Names and offsets are compared as whole lists, so an added or reordered field fails as
        // well as a renamed one. They are kept apart so that a failure shows which of the two
        // changed.
        EXPECT_EQ(names, expectedNames) << record.record;
        EXPECT_EQ(offsets, expectedOffsets) << record.record;
    }
}
