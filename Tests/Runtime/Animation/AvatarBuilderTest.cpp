// The avatar builder over real transform hierarchies: every problem text with the root's name, the
// collected transforms and their paths, ids and poses, a humanoid built with its hands and limits,
// and generic avatars with and without a root-motion chain.
#include "Runtime/Animation/AvatarBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/HumanTrait.h"
#include "Runtime/Core/Hash/CRC32.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Tests/Runtime/Animation/AnimationTestScope.h"

namespace avatar_builder_test
{
using AvatarBuilder::HumanBone;
using AvatarBuilder::HumanDescription;
using AvatarBuilder::SkeletonBone;
// Gives the id a path has in skeletons and name tables: the CRC-32 of its bytes without a
// terminator. An empty path gives 0, which the test of a topmost root relies on.
uint32_t PathID(const std::string& path) { return CRC32Finish(CRC32Update(CRC32Begin(), path.data(), path.size())); }

// Returns an avatar that has an instance id but no constant yet, so a build that fails on it must
// leave IsValid false. The tests here never delete it themselves.
Avatar& NewAvatar()
{
    Avatar* avatar = ProduceObject<Avatar>(kMemAnimation, kCreateObjectDefault);
    Object::AssignNewInstanceID(avatar);
    return *avatar;
}

// How the test model deviates from the plain one.
enum ModelVariant : uint32_t
{
    // Each variant is a single bit tested with &, so variants can be joined with |; the plain
    // model has no bit set.
    kPlainModel = 0,
    // The chest hangs from the hips instead of the spine.
    kChestOnHips = 1,
    // A transform that plays no bone sits between the hips and the left upper leg.
    kLegRootBetween = 2,
    // A second transform named like the jaw's, under the head.
    kSecondJaw = 4,
};

// Scene / Model / Armature / J_Hips ... : the 24 body bones of a standing humanoid and both hands
// of five three-phalanx fingers, each transform named "J_" and its bone's name (fingers without
// spaces), placed at its global position with no rotation.
class TestModel
{
public:
    // Builds in a fixed order: the three transforms above the bones, the body rows, the fingers,
    // the optional second jaw, and last the skeleton description. The description must come last
    // because it is copied from the finished list of transforms.
    explicit TestModel(uint32_t variant = kPlainModel)
    {
        // The scene has no parent, so Node keeps it out of the list of transforms and therefore
        // out of the skeleton description. It stays above the root that most tests hand to the
        // builder.
        scene = &Node("Scene", nullptr, 0, 0, 0);
        root = &Node("Model", scene, 0, 0, 0);
        armature = &Node("Armature", root, 0, 0, 0);
        struct Row
        {
            // Both numbers index the bones array and the trait's bone names; a parent of -1 stands
            // for the armature.
            int bone, parent;
            float x, y, z;
        };
        // Bone 7 is the spine and bone 0 the hips. Moving the chest under the hips makes it a
        // sibling of the spine, but its global position stays (0, 1.3, 0) because Node derives the
        // local one.
        const int chestParent = (variant & kChestOnHips) != 0 ? 0 : 7;
        // A row may only name a parent from an earlier row: the parent is looked up in the bones
        // array, where a later bone is still null and would leave the new transform without a
        // parent. The rows run depth first, and that order carries over into the list of
        // transforms.
        const Row rows[] = {
            {0, -1, 0.0f, 1.0f, 0.0f},    {1, 0, -0.1f, 0.95f, 0.0f},  {3, 1, -0.1f, 0.5f, 0.0f},   {5, 3, -0.1f, 0.08f, 0.0f},
            {19, 5, -0.1f, 0.0f, 0.12f},  {2, 0, 0.1f, 0.95f, 0.0f},   {4, 2, 0.1f, 0.5f, 0.0f},    {6, 4, 0.1f, 0.08f, 0.0f},
            {20, 6, 0.1f, 0.0f, 0.12f},   {7, 0, 0.0f, 1.1f, 0.0f},    {8, chestParent, 0.0f, 1.3f, 0.0f},
            {9, 8, 0.0f, 1.55f, 0.0f},    {10, 9, 0.0f, 1.65f, 0.0f},  {21, 10, -0.03f, 1.72f, 0.08f},
            {22, 10, 0.03f, 1.72f, 0.08f}, {23, 10, 0.0f, 1.62f, 0.05f}, {11, 8, -0.05f, 1.5f, 0.0f},
            {13, 11, -0.18f, 1.5f, 0.0f}, {15, 13, -0.45f, 1.5f, 0.0f}, {17, 15, -0.7f, 1.5f, 0.0f},
            {12, 8, 0.05f, 1.5f, 0.0f},   {14, 12, 0.18f, 1.5f, 0.0f}, {16, 14, 0.45f, 1.5f, 0.0f},  {18, 16, 0.7f, 1.5f, 0.0f},
        };
        for (const Row& row : rows)
        {
            Transform* parent = row.parent == -1 ? armature : bones[row.parent];
            // The extra transform gets no Bone call, so it is in the skeleton description but not
            // among the human bones. It takes over as parent, and the upper leg's local y becomes
            // 0.95 - 1.0 = -0.05.
            if (row.bone == 1 && (variant & kLegRootBetween) != 0)
                parent = &Node("J_LeftLegRoot", parent, -0.1f, 1.0f, 0.0f);
            bones[row.bone] = &Node(TransformName(row.bone), parent, row.x, row.y, row.z);
            Bone(row.bone);
        }
        // The fingers need both wrists, bones 17 and 18, so this runs only after all body rows are
        // placed.
        for (int side = 0; side < 2; ++side)
        {
            Transform* wrist = bones[side == 0 ? 17 : 18];
            // Fingers extend away from the body on both sides: the first phalanx lies at x = -0.7
            // - 0.04 = -0.74 on the left and at 0.74 on the right.
            const float outward = side == 0 ? -1.0f : 1.0f;
            const Vector3f at = global[wrist];
            for (int finger = 0; finger < 5; ++finger)
            {
                Transform* parent = wrist;
                for (int phalanx = 0; phalanx < 3; ++phalanx)
                {
                    // Fingers follow the 24 body bones, 15 to a hand. The left hand takes 24 to 38
                    // and the right 39 to 53; the right hand's last finger tip is 24 + 15 + 12 + 2
                    // = 53, the last slot of the array.
                    const int bone = 24 + 15 * side + 3 * finger + phalanx;
                    // Assigning to the parent makes the next phalanx hang from this one. The five
                    // fingers spread along z from 0.04 in front of the wrist to 0.04 behind it.
                    parent = &Node(TransformName(bone), parent, at.x + outward * (0.04f + 0.03f * float(phalanx)), at.y,
                                   at.z + 0.04f - 0.02f * float(finger));
                    bones[bone] = parent;
                    Bone(bone);
                }
            }
        }
        // Made after every other transform and without a Bone call, so there is still one human
        // bone entry for the jaw, whose transform name now matches two transforms. The bones array
        // keeps pointing at the first.
        if ((variant & kSecondJaw) != 0)
            secondJaw = &Node(TransformName(23), bones[10], 0.0f, 1.6f, 0.06f);
        // Each transform below the scene gets an entry, the root, the armature and any extra
        // transform included, so a description that has not been edited filters nothing out.
        for (Transform* t : all)
            description.m_Skeleton.push_back(SkeletonBone{t->GetName(), t->GetLocalPosition(), t->GetLocalRotation(), t->GetLocalScale(), false});
    }

    // Turns a bone index into the transform's name by dropping spaces, so "A B" would become
    // "J_AB". The trait's names must already be initialised, which the fixture does before any
    // model exists.
    static std::string TransformName(int bone)
    {
        std::string name = "J_";
        // Both branches convert to std::string, so a space appends an empty string.
        for (char c : HumanTrait::GetBoneNames()[size_t(bone)])
            name += c == ' ' ? "" : std::string(1, c);
        return name;
    }

    // Looks the entry up by the human name, not by the transform's name, and removes the first
    // match only. An unknown name changes nothing and reports nothing, so a misspelt one would
    // leave a test running on the plain model.
    void RemoveHumanBone(const std::string& humanName)
    {
        for (size_t i = 0; i < description.m_Human.size(); ++i)
        {
            if (description.m_Human[i].m_HumanName == humanName)
            {
                // The erase shifts the later entries down, so the loop must not go on with its old
                // index; it returns at once.
                description.m_Human.erase(description.m_Human.begin() + long(i));
                return;
            }
        }
    }
    // Takes the transform's name, with its "J_" where it has one. Only the description changes:
    // the transform stays in the hierarchy, which is what lets a build with
    // kOnlySkeletonTransforms meet a transform that has no entry.
    void RemoveSkeletonBone(const std::string& name)
    {
        for (size_t i = 0; i < description.m_Skeleton.size(); ++i)
        {
            if (description.m_Skeleton[i].m_Name == name)
            {
                description.m_Skeleton.erase(description.m_Skeleton.begin() + long(i));
                return;
            }
        }
    }
    // The pointer leads into the vector of human bones, so adding or removing an entry can
    // invalidate it. The tests use the result without a null check and must pass a name that is
    // present.
    HumanBone* Find(const std::string& humanName)
    {
        for (HumanBone& bone : description.m_Human)
        {
            if (bone.m_HumanName == humanName)
                return &bone;
        }
        return nullptr;
    }

    Transform* scene = nullptr;
    Transform* root = nullptr;
    Transform* armature = nullptr;
    // Stays null unless the model was made with kSecondJaw.
    Transform* secondJaw = nullptr;
    // Indexed by human bone: 0 to 23 the body, 24 to 38 the left fingers, 39 to 53 the right ones.
    Transform* bones[54] = {};
    // Every transform below the scene in order of creation, the root first and parents before
    // their children. The plain model has 56: the root, the armature and 54 bones.
    std::vector<Transform*> all;
    HumanDescription description;
    // Reads the root at the time of the call, so a case that points the root at another transform
    // builds from that one.
    Varav::GameObject& RootObject() { return root->GetGameObject(); }

private:
    // Takes a global position and stores the local one, so the tables can be written in global
    // coordinates. This holds only because no node is rotated or scaled. A null parent makes a
    // topmost transform.
    Transform& Node(const std::string& name, Transform* parent, float x, float y, float z)
    {
        Varav::GameObject* gameObject = Varav::GameObject::Allocate(0);
        gameObject->SetName(name.c_str());
        Transform* transform = ProduceObject<Transform>(kMemBaseObject, kCreateObjectDefault);
        Object::AssignNewInstanceID(transform);
        gameObject->AddComponentInternal(transform);
        transform->ResetToDefaults();
        const Vector3f at(x, y, z);
        if (parent != nullptr)
        {
            transform->SetParent(parent, kLinksOnly);
            // The spine at y 1.1 under the hips at 1.0 gets a local y of about 0.1. The lookup
            // adds a zero position for a transform it does not know, so parents must come from
            // this function.
            const Vector3f above = global[parent];
            transform->SetLocalPosition(Vector3f(x - above.x, y - above.y, z - above.z));
        }
        // Has to be recorded before any child is made, since the child subtracts it.
        global[transform] = at;
        if (parent != nullptr && parent != scene)
            all.push_back(transform);
        // Only the model's root hangs directly from the scene; it goes to the front of the list
        // whatever has been added before.
        if (parent != nullptr && parent == scene)
            all.insert(all.begin(), transform);
        return *transform;
    }
    // Adds only the mapping from human bone to transform name; the transform itself comes from
    // Node. The limit keeps its defaults, so a test that wants its own has to set it afterwards.
    void Bone(int bone)
    {
        HumanBone human;
        human.m_BoneName = TransformName(bone);
        human.m_HumanName = HumanTrait::GetBoneNames()[size_t(bone)];
        description.m_Human.push_back(human);
    }
    // Global positions by transform, needed only while the model is being built.
    std::map<Transform*, Vector3f> global;
};

class AvatarBuilderTest : public ::testing::Test
{
protected:
    // Every TestModel reads the bone names in its constructor, so they have to exist before a test
    // body starts.
    AvatarBuilderTest() { HumanTrait::InitializeNames(); }
    ~AvatarBuilderTest() override { HumanTrait::CleanupNames(); }

    // As a member it is constructed before the constructor's body and destroyed after the
    // destructor's, so the bone names are set up and cleaned up while the scope exists.
    AnimationTestScope scope;
};

// Each case edits its own model, builds it and compares the whole problem text. The second half
// repeats a failure on an avatar that was already built.
TEST_F(AvatarBuilderTest, EveryProblemEndsTheBuildWithItsTextAndLeavesTheAvatarUntouched)
{
    using AvatarBuilder::kGenericAvatar;
    using AvatarBuilder::kHumanAvatar;
    struct Case
    {
        const char* name;
        uint32_t variant;
        AvatarBuilder::AvatarKind kind;
        uint32_t options;
        // Runs on the finished model, so it can change the description, the hierarchy or the root.
        std::function<void(TestModel&)> change;
        // The text without its prefix naming the root; an empty one means that the build must
        // succeed.
        std::string problem;
    };
    const Case cases[] = {
        {"a required bone missing", kPlainModel, kHumanAvatar, 0, [](TestModel& m) { m.RemoveHumanBone("Head"); },
         "Required human bone 'Head' not found"},
        {"one human bone twice", kPlainModel, kHumanAvatar, 0,
         [](TestModel& m) { m.description.m_Human.push_back(HumanBone{"J_Extra", "Chest", {}}); },
         "Found duplicate human bone 'Chest' with transform 'J_Extra' and 'J_Chest'"},
        {"one transform twice", kPlainModel, kHumanAvatar, 0,
         [](TestModel& m) {
             // The original neck entry has to go first, otherwise the new one would also make the
             // neck a duplicate human bone and the case would hold two problems.
             m.RemoveHumanBone("Neck");
             m.description.m_Human.push_back(HumanBone{"J_Chest", "Neck", {}});
         },
         "Found duplicate transform 'J_Chest' for human bone 'Neck' and 'Chest'"},
        {"no transform for the hips", kPlainModel, kHumanAvatar, 0, [](TestModel& m) { m.Find("Hips")->m_BoneName = "Nowhere"; },
         "Transform 'Nowhere' for human bone 'Hips' not found"},
        {"a required bone's transform filtered out", kPlainModel, kHumanAvatar, AvatarBuilder::kOnlySkeletonTransforms,
         [](TestModel& m) { m.RemoveSkeletonBone("J_Head"); }, "Transform 'J_Head' for human bone 'Head' not found"},
        {"the hips on top", kPlainModel, kHumanAvatar, 0,
         [](TestModel& m) {
             // Both steps are needed: the hips lose their parent, and the build starts from the
             // hips, so the expected prefix names 'J_Hips' instead of 'Model'.
             m.bones[0]->SetParent(nullptr, kLinksOnly);
             m.root = m.bones[0];
         },
         "Hips bone 'J_Hips' must have a parent"},
        {"the hips' parent filtered out", kPlainModel, kHumanAvatar, AvatarBuilder::kOnlySkeletonTransforms,
         [](TestModel& m) { m.RemoveSkeletonBone("Armature"); },
         "Hips bone parent 'Armature' must be included in the HumanDescription Skeleton"},
        {"the chest outside the spine", kChestOnHips, kHumanAvatar, 0, [](TestModel&) {},
         "Transform 'J_Spine' is not an ancestor of 'J_Chest'"},
        {"a transform between a bone and the hips filtered out", kLegRootBetween, kHumanAvatar,
         AvatarBuilder::kOnlySkeletonTransforms, [](TestModel& m) { m.RemoveSkeletonBone("J_LeftLegRoot"); },
         "Transform 'J_LeftLegRoot', parent of 'J_LeftUpperLeg', must be included in the HumanDescription Skeleton"},
        {"a transform that plays no bone filtered out", kPlainModel, kHumanAvatar, AvatarBuilder::kOnlySkeletonTransforms,
         [](TestModel& m) { m.RemoveSkeletonBone("J_LeftEye"); }, ""},
        {"no root-motion transform", kPlainModel, kGenericAvatar, 0,
         [](TestModel& m) { m.description.m_RootMotionBoneName = "Nowhere"; }, "Cannot find root motion transform 'Nowhere'"},
    };
    for (const Case& c : cases)
    {
        // The changes cannot be undone, so no model is shared between cases.
        TestModel model(c.variant);
        c.change(model);
        Avatar& fresh = NewAvatar();
        const std::string result = AvatarBuilder::BuildAvatar(fresh, model.RootObject(), model.description, c.kind, c.options);
        if (c.problem.empty())
        {
            // A leaf that plays no bone may be left out.
            EXPECT_EQ(result, "") << c.name;
            EXPECT_TRUE(fresh.IsHuman()) << c.name;
            continue;
        }
        // The root's name is read after the change, which matters for the case that replaces the
        // root.
        EXPECT_EQ(result, "AvatarBuilder '" + std::string(model.root->GetName()) + "': " + c.problem) << c.name;
        EXPECT_FALSE(fresh.IsValid()) << c.name;
    }
    // An avatar that had a constant keeps it.
    TestModel model;
    Avatar& built = NewAvatar();
    ASSERT_EQ(AvatarBuilder::BuildAvatar(built, model.RootObject(), model.description, kHumanAvatar, 0), "");
    // The size serves as a cheap sign that the failed build below did not replace the constant.
    const uint32_t size = built.GetAssetSize();
    // The hips are a required bone, so the second build of the same avatar has to fail.
    model.RemoveHumanBone("Hips");
    EXPECT_NE(AvatarBuilder::BuildAvatar(built, model.RootObject(), model.description, kHumanAvatar, 0), "");
    EXPECT_TRUE(built.IsHuman());
    EXPECT_EQ(built.GetAssetSize(), size);
}

// Builds with one limit marked modified and one not, then checks the human skeleton node by node
// against paths computed from the transforms.
TEST_F(AvatarBuilderTest, TheHumanoidBuildsItsHumanSkeletonHandsAndLimits)
{
    TestModel model;
    HumanBone* arm = model.Find("LeftUpperArm");
    // Limits are given in degrees here and come back in radians in the checks below.
    arm->m_Limit.m_Min = Vector3f(-10.0f, -20.0f, -30.0f);
    arm->m_Limit.m_Max = Vector3f(10.0f, 20.0f, 30.0f);
    arm->m_Limit.m_Modified = true;
    // Not marked modified: the default limit stays.
    HumanBone* leg = model.Find("LeftUpperLeg");
    leg->m_Limit.m_Min = Vector3f(-1.0f, -1.0f, -1.0f);
    model.description.m_ArmStretch = 0.2f;
    Avatar& avatar = NewAvatar();
    ASSERT_EQ(AvatarBuilder::BuildAvatar(avatar, model.RootObject(), model.description, AvatarBuilder::kHumanAvatar,
                                         AvatarBuilder::kOnlySkeletonTransforms),
              "");
    ASSERT_TRUE(avatar.IsHuman());
    const rezizuv::AvatarConstant& constant = *avatar.GetAsset();
    const rezizuv::Human& human = *constant.m_Human.Get();
    const rezizuv::Skeleton& skeleton = *human.m_Skeleton.Get();
    // The hips' parent, then every bone transform (none of the others plays or carries a bone).
    EXPECT_EQ(skeleton.m_Count, 1u + 54u);
    // The human skeleton starts at the hips' parent, so the root has no node in it, yet the ids
    // still hash paths that start at the root.
    EXPECT_EQ(skeleton.m_ID[0], PathID("Model/Armature"));
    EXPECT_EQ(skeleton.m_AxesCount, 54u);
    for (int bone = 0; bone < 54; ++bone)
    {
        const int node = avatar.GetHumanSkeletonNodeIndex(bone);
        // Node 0 is the armature, so a bone's node can be neither that nor -1.
        ASSERT_GE(node, 1) << bone;
        std::string path;
        // Climbs from the bone and puts each name in front: "J_Hips", then "Armature/J_Hips", then
        // "Model/Armature/J_Hips". The scene ends the walk and is not part of the path.
        for (Transform* t = model.bones[bone]; t != model.scene; t = t->GetParent())
            path = path.empty() ? t->GetName() : std::string(t->GetName()) + "/" + path;
        EXPECT_EQ(skeleton.m_ID[uint32_t(node)], PathID(path)) << bone;
        EXPECT_EQ(avatar.GetNameTable().at(PathID(path)), path) << bone;
    }
    EXPECT_TRUE(human.m_HasLeftHand && human.m_HasRightHand);
    EXPECT_EQ(human.m_ArmStretch, 0.2f);
    EXPECT_GT(human.m_Scale, 0.5f);
    // Degrees to radians, pi / 180. The comparisons are exact, so the factor and the way it is
    // multiplied have to match the builder's result bit for bit.
    const float k = 0.017453292f;
    // Bone 13 is the left upper arm, whose limit was marked modified; bone 1 below is the left
    // upper leg, whose limit was not.
    const rezizuv::Axes* armAxes = avatar.GetBoneAxes(13);
    EXPECT_EQ(armAxes->m_Limit.m_Min.z(), -30.0f * k);
    EXPECT_EQ(armAxes->m_Limit.m_Max.y(), 20.0f * k);
    EXPECT_NE(avatar.GetBoneAxes(1)->m_Limit.m_Min.x(), -1.0f * k);
    // The avatar skeleton holds every transform below the scene, named by its last path part.
    EXPECT_EQ(constant.m_AvatarSkeleton->m_Count, uint32_t(model.all.size()));
    // The nodes run root, armature, hips, so index 2 is the hips. Its name id hashes "J_Hips"
    // alone, whereas the skeleton's own id hashes the full path.
    EXPECT_EQ(constant.m_SkeletonNameIDArray[2], PathID("J_Hips"));
    EXPECT_EQ(constant.m_HumanSkeletonIndexCount, skeleton.m_Count);
}

// The same option is used twice, first with an empty skeleton list, where it filters nothing, and
// then with one name missing.
TEST_F(AvatarBuilderTest, CollectingFollowsTheSkeletonNamesOnlyWhenThereAreAny)
{
    TestModel model;
    AvatarBuilder::NamedTransforms collected;
    // A copy, so that the second half still has the full list of names to remove one from.
    HumanDescription noSkeleton = model.description;
    noSkeleton.m_Skeleton.clear();
    ASSERT_EQ(AvatarBuilder::CollectAndValidate(model.RootObject(), noSkeleton, AvatarBuilder::kHumanAvatar,
                                                AvatarBuilder::kOnlySkeletonTransforms, collected),
              "");
    EXPECT_EQ(collected.size(), model.all.size());
    EXPECT_EQ(collected[0].m_Path, "Model");
    EXPECT_EQ(collected[1].m_Path, "Model/Armature");

    // The jaw is a leaf and not required, so leaving it out shortens the list by one without a
    // problem text.
    model.RemoveSkeletonBone("J_Jaw");
    // The same list is passed again; the size checked below shows that the second call replaces
    // the earlier contents instead of adding to them.
    ASSERT_EQ(AvatarBuilder::CollectAndValidate(model.RootObject(), model.description, AvatarBuilder::kHumanAvatar,
                                                AvatarBuilder::kOnlySkeletonTransforms, collected),
              "");
    EXPECT_EQ(collected.size(), model.all.size() - 1);
    // Every parent before its children.
    for (size_t i = 0; i < collected.size(); ++i)
        for (size_t k = i + 1; k < collected.size(); ++k)
            EXPECT_FALSE(collected[i].m_Transform->IsChildOf(collected[k].m_Transform));
}

TEST_F(AvatarBuilderTest, TwoTransformsForOneBoneBothPlayItAndTheLaterIsItsNode)
{
    // Both jaws are children of the head with the same name, so they share one path and one id.
    TestModel model(kSecondJaw);
    Avatar& avatar = NewAvatar();
    ASSERT_EQ(AvatarBuilder::BuildAvatar(avatar, model.RootObject(), model.description, AvatarBuilder::kHumanAvatar, 0), "");
    const rezizuv::Skeleton& skeleton = *avatar.GetAsset()->m_Human->m_Skeleton.Get();
    EXPECT_EQ(skeleton.m_Count, 1u + 55u) << "both jaws are nodes with frames";
    EXPECT_EQ(skeleton.m_ID[uint32_t(avatar.GetHumanSkeletonNodeIndex(23))],
              PathID("Model/Armature/J_Hips/J_Spine/J_Chest/J_Neck/J_Head/J_Jaw"));
    // Both carry the one path; the later's node comes later.
    EXPECT_GT(avatar.GetHumanSkeletonNodeIndex(23), avatar.GetHumanSkeletonNodeIndex(22));
}

// Checks that the root-motion skeleton is a single line of nodes from the root down to the chosen
// transform, and that it is missing when no name is given.
TEST_F(AvatarBuilderTest, GenericAvatarsChainTheRootMotionTransformUpToTheRoot)
{
    const struct
    {
        const char* name;
        std::string rootMotion;
        int32_t index;
        // The number of nodes in the chain, both ends included. For the left foot these are the
        // root, the armature, the hips, the upper leg, the lower leg and the foot: 6.
        uint32_t chain;
    } cases[] = {{"no root motion", "", -1, 0}, {"the root itself", "Model", 0, 1}, {"the left foot", "J_LeftFoot", 0, 6}};
    for (const auto& c : cases)
    {
        TestModel model;
        // A generic avatar needs neither human bones nor skeleton entries, so only the root-motion
        // name is set.
        HumanDescription description;
        description.m_RootMotionBoneName = c.rootMotion;
        Avatar& avatar = NewAvatar();
        ASSERT_EQ(AvatarBuilder::BuildAvatar(avatar, model.RootObject(), description, AvatarBuilder::kGenericAvatar, 0), "") << c.name;
        const rezizuv::AvatarConstant& constant = *avatar.GetAsset();
        EXPECT_FALSE(avatar.IsHuman()) << c.name;
        EXPECT_EQ(constant.m_RootMotionSkeleton.IsNull(), c.chain == 0) << c.name;
        if (c.chain == 0)
        {
            EXPECT_EQ(constant.m_RootMotionBoneIndex, -1) << c.name;
            continue;
        }
        const rezizuv::Skeleton& chain = *constant.m_RootMotionSkeleton.Get();
        ASSERT_EQ(chain.m_Count, c.chain) << c.name;
        EXPECT_EQ(chain.m_ID[0], PathID("Model")) << c.name;
        for (uint32_t i = 0; i < chain.m_Count; ++i)
            EXPECT_EQ(chain.m_Node[i].m_ParentId, int32_t(i) - 1) << c.name;
        const int32_t index = constant.m_RootMotionBoneIndex;
        // The index refers to the avatar skeleton, not to the chain, so the two are compared by
        // id: it has to lead to the chain's last node.
        EXPECT_EQ(constant.m_AvatarSkeleton->m_ID[uint32_t(index)], chain.m_ID[chain.m_Count - 1]) << c.name;
        EXPECT_EQ(constant.m_RootMotionSkeletonIndexCount, chain.m_Count) << c.name;
    }
}

TEST_F(AvatarBuilderTest, ATopmostRootHasTheEmptyPathAndOnlyAFirstSkeletonBoneOfItsNameSetsItsPose)
{
    TestModel model;
    // Building from the scene instead of the model makes a transform without a parent the root.
    // The nodes then run scene, model, armature, hips, as indices 0 to 3.
    Varav::GameObject& sceneObject = model.scene->GetGameObject();
    HumanDescription description;
    description.m_Skeleton.push_back(SkeletonBone{"Scene", Vector3f(1.0f, 2.0f, 3.0f), Quaternionf(), Vector3f(2.0f, 2.0f, 2.0f), false});
    description.m_Skeleton.push_back(SkeletonBone{"Armature", Vector3f(0.0f, 5.0f, 0.0f), Quaternionf(), Vector3f(1.0f, 1.0f, 1.0f), false});
    Avatar& avatar = NewAvatar();
    ASSERT_EQ(AvatarBuilder::BuildAvatar(avatar, sceneObject, description, AvatarBuilder::kGenericAvatar, 0), "");
    const rezizuv::AvatarConstant& constant = *avatar.GetAsset();
    EXPECT_EQ(constant.m_AvatarSkeleton->m_ID[0], 0u) << "the CRC-32 of no bytes";
    // The name id of a topmost root is 0 as well, not the hash of "Scene".
    EXPECT_EQ(constant.m_SkeletonNameIDArray[0], 0u);
    EXPECT_EQ(avatar.GetNameTable().at(0), "");
    EXPECT_EQ(constant.m_AvatarSkeletonPose->m_X[0].t.y(), 2.0f);
    EXPECT_EQ(constant.m_AvatarSkeletonPose->m_X[0].s.x(), 2.0f);
    EXPECT_EQ(constant.m_AvatarSkeletonPose->m_X[2].t.y(), 5.0f) << "a later bone sets its transform";

    // A first bone of another name sets nothing, and later bones never match the root.
    std::swap(description.m_Skeleton[0], description.m_Skeleton[1]);
    Avatar& other = NewAvatar();
    ASSERT_EQ(AvatarBuilder::BuildAvatar(other, sceneObject, description, AvatarBuilder::kGenericAvatar, 0), "");
    EXPECT_EQ(other.GetAsset()->m_AvatarSkeletonPose->m_X[0].t.y(), 0.0f);
    EXPECT_EQ(other.GetAsset()->m_AvatarSkeletonPose->m_X[2].t.y(), 0.0f);
    // The default pose is the transforms' own.
    EXPECT_EQ(other.GetAsset()->m_DefaultPose->m_X[3].t.y(), model.bones[0]->GetLocalPosition().y);
}
} // namespace avatar_builder_test
