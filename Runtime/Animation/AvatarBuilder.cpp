/*
 * Turns a GameObject hierarchy and a human description into an avatar constant and hands it to an
 * Avatar. BuildAvatar drives the work: it collects and validates the transforms, makes a skeleton
 * and poses from them, adds either a human part or a root motion chain, and passes the result to
 * SetAsset. The position of a transform in the collected list is also its node number in the
 * avatar skeleton, and the steps depend on this. Problems travel upward as text, with an empty
 * string for success, and the avatar is not changed until the last step.
 */
#include "Runtime/Animation/AvatarBuilder.h"

#include <cstring>

#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/HumanTrait.h"
#include "Runtime/Animation/Rezizuv/ChainedAllocator.h"
#include "Runtime/Animation/Rezizuv/Controller.h"
#include "Runtime/Animation/Rezizuv/Hand.h"
#include "Runtime/Animation/Rezizuv/HumanRetarget.h"
#include "Runtime/Animation/Rezizuv/Skeleton.h"
#include "Runtime/Core/Hash/CRC32.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Core/Utilities/Word.h"

namespace AvatarBuilder
{
namespace avatar_builder_detail
{
using rezizuv::float4;

const char* const kHipsName = "Hips";
const char* const kTransformNotFound = "Transform '%s' for human bone '%s' not found";
// The hips are looked up by name in CollectAndValidate and by this number elsewhere, so the two
// constants must mean the same bone.
const int kHipsBone = 0;

// One hash serves both kinds of ID: AddPathToTOS applies it to a whole path and BuildAvatar to the
// bare name at the end of a path.
uint32_t TextID(const std::string& text) { return CRC32Finish(CRC32Update(CRC32Begin(), text.data(), text.size())); }

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// The name of any of the 54 human bones.
std::string BoneName(int bone)
{
    // Expects a number from 0 to 53; GetHumanBoneTransform checks that before it asks. Finger
    // numbers are made relative to their hand, as in Avatar::GetHumanSkeletonNodeIndex.
    if (bone < HumanTrait::kBodyBoneCount)
        return HumanTrait::GetBodyBoneName(bone);
    if (bone < HumanTrait::kFirstRightFingerBone)
        return HumanTrait::GetFingerBoneName(HumanTrait::kLeftHand, bone - HumanTrait::kFirstLeftFingerBone);
    return HumanTrait::GetFingerBoneName(HumanTrait::kRightHand, bone - HumanTrait::kFirstRightFingerBone);
}

const HumanBone* FindHumanBone(const HumanDescription& description, const std::string& humanName)
{
    // The names must match exactly, and the first match wins.
    for (const HumanBone& bone : description.m_Human)
    {
        if (bone.m_HumanName == humanName)
            return &bone;
    }
    return nullptr;
}

int FindEntry(const NamedTransforms& transforms, const std::string& name, size_t from = 0)
{
    // The result doubles as a node number. When several transforms share a name, the first one in
    // the list is taken, and a start position of 1 lets BuildAvatar pass over the root.
    for (size_t i = from; i < transforms.size(); ++i)
    {
        if (transforms[i].m_Name == name)
            return int(i);
    }
    return -1;
}

void Visit(Transform& transform, std::string& path, const std::vector<std::string>& filter, NamedTransforms& out)
{
    // Walks depth first and adds a transform before its children, so a parent precedes its
    // descendants in the list. Filling the skeletons later depends on that order.
    const std::string name = transform.GetName();
    bool keep = filter.empty();
    for (size_t i = 0; !keep && i < filter.size(); ++i)
        keep = filter[i] == name;
    if (keep)
        out.push_back(NamedTransform{name, path, &transform});
    // The children are visited even when the filter dropped this transform. A child that is kept
    // still gets its full path, with the names of the dropped transforms in it.
    for (int c = 0; c < transform.GetChildrenCount(); ++c)
    {
        Transform* child = transform.GetChildPtr(c);
        if (child == nullptr)
            continue;
        // One string is shared by the whole recursion. Its length is noted before the child's name
        // goes on and restored afterwards, so the next sibling starts from the same path.
        const size_t length = path.size();
        if (!path.empty())
            path += '/';
        path += child->GetName();
        Visit(*child, path, filter, out);
        path.resize(length);
    }
}

rezizuv::xform LocalOf(Transform& transform)
{
    // Uses the same padding of the fourth lanes as FromSkeletonBone, 0 for the position and 1 for
    // the scale, because both functions fill nodes of the same pose.
    const Vector3f& t = transform.GetLocalPosition();
    const Quaternionf& q = transform.GetLocalRotation();
    const Vector3f& s = transform.GetLocalScale();
    return rezizuv::xform(float4(t.x, t.y, t.z, 0.0f), float4(q.x, q.y, q.z, q.w), float4(s.x, s.y, s.z, 1.0f));
}

rezizuv::xform FromSkeletonBone(const SkeletonBone& bone)
{
    return rezizuv::xform(float4(bone.m_Position.x, bone.m_Position.y, bone.m_Position.z, 0.0f),
                          float4(bone.m_Rotation.x, bone.m_Rotation.y, bone.m_Rotation.z, bone.m_Rotation.w),
                          float4(bone.m_Scale.x, bone.m_Scale.y, bone.m_Scale.z, 1.0f));
}

// The last part of a path, the whole path without "/".
std::string LastPart(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The first of the filled nodes [0, count) with the id, -1 for none.
int32_t FindFilledNode(const rezizuv::Skeleton& skeleton, uint32_t count, uint32_t id)
{
    // The bound matters while a skeleton is still being filled: the IDs from count onward have not
    // been written yet and must not be compared.
    for (uint32_t i = 0; i < count; ++i)
    {
        if (skeleton.m_ID[i] == id)
            return int32_t(i);
    }
    return -1;
}

// Has the same bits as the factor in Avatar.cpp, so a limit given in degrees becomes the same
// number whether it is set by the build or later through SetMuscleMinMax.
const float kDegreesToRadians = [] {
    const uint32_t bits = 0x3C8EFA35u;
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}();

void ApplyHumanBoneLimit(const int32_t* indices, int bone, const HumanBone& humanBone, rezizuv::Skeleton& skeleton)
{
    // Replaces the limits of all three axes at once, and just for bones whose limit is marked as
    // modified; the others keep what the axis setup gave them. A bone without a node or a node
    // without a frame is passed over. A maximum of 45 degrees is stored as about 0.785.
    const int32_t node = indices[bone];
    if (node == -1 || !humanBone.m_Limit.m_Modified)
        return;
    const int32_t axes = skeleton.m_Node[uint32_t(node)].m_AxesId;
    if (axes == -1)
        return;
    const HumanLimit& limit = humanBone.m_Limit;
    rezizuv::Limit& target = skeleton.m_AxesArray[uint32_t(axes)].m_Limit;
    target.m_Min = float4(limit.m_Min.x, limit.m_Min.y, limit.m_Min.z, 0.0f) * float4(kDegreesToRadians);
    target.m_Max = float4(limit.m_Max.x, limit.m_Max.y, limit.m_Max.z, 0.0f) * float4(kDegreesToRadians);
}

// The human part of the build; a problem text when the description's marked nodes do not reach
// the hips inside the collected list.
std::string BuildHuman(const HumanDescription& description, const NamedTransforms& transforms, const rezizuv::Skeleton& avatarSkeleton,
                       const rezizuv::SkeletonPose& global, rezizuv::memory::Allocator& scratch, rezizuv::Human*& result)
{
    const size_t n = transforms.size();
    // Three parallel tables tell for each transform which body bone, left finger or right finger
    // it plays, with -1 for none. They are indexed like the avatar skeleton's nodes.
    std::vector<int> body(n, -1), left(n, -1), right(n, -1);
    for (int b = 0; b < HumanTrait::kBodyBoneCount; ++b)
    {
        if (const HumanBone* bone = FindHumanBone(description, HumanTrait::GetBodyBoneName(b)))
        {
            for (size_t j = 0; j < n; ++j)
                body[j] = transforms[j].m_Name == bone->m_BoneName ? b : body[j];
        }
    }
    // Counts the transforms matched to the fingers of each hand. The totals help size the frame
    // array and decide whether a hand is created at all. The hand's enum value is the index, and
    // the code below takes 0 as left and 1 as right.
    int counts[2] = {0, 0};
    for (HumanTrait::Hand hand : {HumanTrait::kLeftHand, HumanTrait::kRightHand})
    {
        std::vector<int>& indices = hand == HumanTrait::kLeftHand ? left : right;
        for (int f = 0; f < HumanTrait::kFingerBoneCount; ++f)
        {
            const HumanBone* bone = FindHumanBone(description, HumanTrait::GetFingerBoneName(hand, f));
            if (bone == nullptr)
                continue;
            for (size_t j = 0; j < n; ++j)
            {
                if (transforms[j].m_Name == bone->m_BoneName)
                {
                    indices[j] = f;
                    ++counts[hand];
                }
            }
        }
    }
    int hips = -1;
    for (size_t j = 0; j < n; ++j)
        hips = body[j] == kHipsBone ? int(j) : hips;

    // Every node that plays a bone, and the nodes between it and the hips.
    std::vector<bool> marked(n, false);
    uint32_t bodyNodes = 0;
    for (size_t j = 0; j < n; ++j)
    {
        if (body[j] == -1 && left[j] == -1 && right[j] == -1)
            continue;
        bodyNodes += body[j] != -1 ? 1u : 0u;
        // Climbs from the bone to the hips and marks what it passes. If a chest hangs from a
        // helper node and the helper from the hips, all three are marked, and the helper becomes a
        // node without a frame.
        int node = int(j);
        while (true)
        {
            marked[size_t(node)] = true;
            if (node == hips)
                break;
            const int parent = avatarSkeleton.m_Node[uint32_t(node)].m_ParentId;
            if (parent == -1)
            {
                // The transform hierarchy links it to the hips, but a transform on the way was left
                // out of the description's skeleton: the bone would hang from nothing.
                Transform* above = transforms[size_t(node)].m_Transform->GetParent();
                // Node 0 is the root of the collected list and rightly has no parent there. A
                // climb that ends on it has missed the hips, which is the second message.
                if (above != nullptr && node != 0)
                    return "Transform " + Quoted(above->GetName()) + " between " + Quoted(transforms[j].m_Name) +
                           " and the hips must be included in the HumanDescription Skeleton";
                return "Transform " + Quoted(transforms[j].m_Name) + " is not below the hips bone " +
                       Quoted(transforms[size_t(hips)].m_Name);
            }
            node = parent;
        }
    }
    uint32_t markedCount = 0;
    for (bool m : marked)
        markedCount += m ? 1u : 0u;

    // The extra node is number 0 and stands for the parent of the hips. Frames are reserved for
    // the nodes that play a bone, not for those that merely lie between.
    rezizuv::Skeleton* skeleton =
        rezizuv::CreateSkeleton(1 + markedCount, bodyNodes + uint32_t(counts[0]) + uint32_t(counts[1]), scratch);
    if (skeleton == nullptr)
        return "Out of memory";
    const int hipsParent = avatarSkeleton.m_Node[uint32_t(hips)].m_ParentId;
    // Node 0 takes over the ID of the hips' parent, so that the search by ID below finds it when
    // the hips are added.
    skeleton->m_ID[0] = hipsParent != -1 ? avatarSkeleton.m_ID[uint32_t(hipsParent)] : 0u;
    skeleton->m_Node[0].m_ParentId = -1;
    skeleton->m_Node[0].m_AxesId = -1;
    uint32_t filled = 1;
    int32_t axes = 0;
    for (size_t j = 0; j < n; ++j)
    {
        if (!marked[j])
            continue;
        skeleton->m_ID[filled] = avatarSkeleton.m_ID[j];
        const int parent = avatarSkeleton.m_Node[j].m_ParentId;
        // Node numbers differ between the two skeletons, so the parent is found by its ID. It is
        // already there because parents come first in the list. If the hips are node 3 of the
        // avatar skeleton, they become node 1 here with parent 0, and a marked child of theirs
        // gets parent 1.
        skeleton->m_Node[filled].m_ParentId = parent != -1 ? FindFilledNode(*skeleton, filled, avatarSkeleton.m_ID[uint32_t(parent)]) : -1;
        const bool carries = body[j] != -1 || left[j] != -1 || right[j] != -1;
        // Frames are numbered in the order in which their nodes are added, so the numbers run
        // without gaps and fit the count reserved above.
        skeleton->m_Node[filled].m_AxesId = carries ? axes++ : -1;
        ++filled;
    }

    // The reference pose is handed to the human and stays linked to it. The second pose is working
    // memory for the setup calls further down.
    rezizuv::SkeletonPose* reference = rezizuv::CreateSkeletonPose(*skeleton, scratch);
    rezizuv::SkeletonPose* pose = rezizuv::CreateSkeletonPose(*skeleton, scratch);
    // A failed pose makes the human null as well, so the single test that follows covers all three
    // allocations.
    rezizuv::Human* human =
        reference != nullptr && pose != nullptr ? rezizuv::CreateHuman(skeleton, reference, 0, skeleton->m_AxesCount, scratch) : nullptr;
    if (human == nullptr)
        return "Out of memory";
    rezizuv::Hand* hands[2] = {nullptr, nullptr};
    for (int side = 0; side < 2; ++side)
    {
        // A hand is created when at least one of its fingers was matched; otherwise its link stays
        // null and its flag false.
        if (counts[side] > 0)
            hands[side] = rezizuv::memory::Construct<rezizuv::Hand>(scratch, 4);
        if (counts[side] > 0 && hands[side] == nullptr)
            return "Out of memory";
    }
    human->m_LeftHand.Set(hands[0]);
    human->m_HasLeftHand = hands[0] != nullptr;
    human->m_RightHand.Set(hands[1]);
    human->m_HasRightHand = hands[1] != nullptr;
    for (size_t j = 0; j < n; ++j)
    {
        // The bone tables of the human and the hands hold numbers of the human skeleton, so the
        // transform is looked up there by ID. A transform that was not marked gives -1, but it
        // plays no bone and nothing is stored for it.
        const int32_t node = FindFilledNode(*skeleton, filled, avatarSkeleton.m_ID[j]);
        if (body[j] != -1)
            human->m_HumanBoneIndex[body[j]] = node;
        if (left[j] != -1 && hands[0] != nullptr)
            hands[0]->m_HandBoneIndex[left[j]] = node;
        if (right[j] != -1 && hands[1] != nullptr)
            hands[1]->m_HandBoneIndex[right[j]] = node;
    }
    human->m_ArmTwist = description.m_ArmTwist;
    human->m_ForeArmTwist = description.m_ForeArmTwist;
    human->m_UpperLegTwist = description.m_UpperLegTwist;
    human->m_LegTwist = description.m_LegTwist;
    human->m_ArmStretch = description.m_ArmStretch;
    human->m_LegStretch = description.m_LegStretch;
    human->m_FeetSpacing = description.m_FeetSpacing;

    // The global pose is carried over by ID because the two skeletons number their nodes
    // differently.
    rezizuv::SkeletonPoseCopyByID(avatarSkeleton, global, *skeleton, *pose);
    // The reset has to follow the copy, which can fill node 0 with the pose of the hips' parent.
    // The human part starts from a default transform instead.
    pose->m_X[0] = rezizuv::xform();
    // The adjustment, the axes and the colliders are worked out on a human whose bone numbers and
    // settings are already filled in, so these calls cannot move above the loop that stores the
    // numbers.
    rezizuv::HumanAdjustForMissingBones(*human);
    rezizuv::HumanBuildAxes(*human, *pose);
    rezizuv::HumanBuildColliders(*human, *pose);
    if (hands[0] != nullptr)
        rezizuv::HandSetupAxes(hands[0]->m_HandBoneIndex, *pose, *skeleton, 1);
    if (hands[1] != nullptr)
        rezizuv::HandSetupAxes(hands[1]->m_HandBoneIndex, *pose, *skeleton, 0);

    // The description's limits go in after the axis setup for body and hands, so that they have
    // the last word on the frames.
    for (int b = 0; b < HumanTrait::kBodyBoneCount; ++b)
    {
        if (const HumanBone* bone = FindHumanBone(description, HumanTrait::GetBodyBoneName(b)))
            ApplyHumanBoneLimit(human->m_HumanBoneIndex, b, *bone, *skeleton);
    }
    for (int side = 0; side < 2; ++side)
    {
        if (hands[side] == nullptr)
            continue;
        for (int f = 0; f < HumanTrait::kFingerBoneCount; ++f)
        {
            const HumanBone* bone =
                FindHumanBone(description, HumanTrait::GetFingerBoneName(side == 0 ? HumanTrait::kLeftHand : HumanTrait::kRightHand, f));
            if (bone != nullptr)
                ApplyHumanBoneLimit(hands[side]->m_HandBoneIndex, f, *bone, *skeleton);
        }
    }
    // The output is set on success alone; the early returns above leave the caller's pointer as it
    // was.
    result = human;
    return std::string();
}
} // namespace avatar_builder_detail

namespace abd = avatar_builder_detail;

void CollectTransforms(Transform& root, const std::vector<std::string>& filter, NamedTransforms& out)
{
    out.clear();
    // The path from below the topmost transform down to the root.
    std::vector<std::string> names;
    // The walk stops at the transform without a parent, whose name never becomes part of a path. A
    // root at the very top therefore has an empty path, and its child Hips has the path "Hips".
    for (Transform* t = &root; t->GetParent() != nullptr; t = t->GetParent())
        names.push_back(t->GetName());
    std::string path;
    // Names were gathered from the root upward, so they are joined backwards. The test lowers i
    // before the body runs, which lets an unsigned counter reach 0 without wrapping.
    for (size_t i = names.size(); i-- > 0;)
    {
        if (!path.empty())
            path += '/';
        path += names[i];
    }
    abd::Visit(root, path, filter, out);
}

uint32_t AddPathToTOS(NameTable& table, const std::string& path)
{
    const uint32_t id = abd::TextID(path);
    // An ID that is already in the table keeps its first text. Siblings with the same name share a
    // path and so share an ID.
    table.emplace(id, path);
    return id;
}

std::string ValidateHumanBoneList(const HumanDescription& description)
{
    // The required bones come first, because CollectAndValidate and ValidateHumanHierarchy look up
    // bones afterwards and count on finding the required ones.
    for (int b = 0; b < HumanTrait::kBodyBoneCount; ++b)
    {
        if (HumanTrait::RequiredBone(b) && abd::FindHumanBone(description, HumanTrait::GetBodyBoneName(b)) == nullptr)
            return FormatString("Required human bone '%s' not found", HumanTrait::GetBodyBoneName(b));
    }
    const std::vector<HumanBone>& bones = description.m_Human;
    for (size_t i = 0; i < bones.size(); ++i)
    {
        if (bones[i].m_BoneName.empty())
            continue;
        // Starting after i compares a pair once and never an entry with itself. An entry with an
        // empty transform name starts no comparison.
        for (size_t k = i + 1; k < bones.size(); ++k)
        {
            if (bones[k].m_HumanName == bones[i].m_HumanName)
                return FormatString("Found duplicate human bone '%s' with transform '%s' and '%s'", bones[i].m_HumanName.c_str(),
                                    bones[k].m_BoneName.c_str(), bones[i].m_BoneName.c_str());
        }
    }
    for (size_t i = 0; i < bones.size(); ++i)
    {
        if (bones[i].m_BoneName.empty())
            continue;
        for (size_t k = i + 1; k < bones.size(); ++k)
        {
            // A transform may play one bone only: the tables in BuildHuman hold a single bone per
            // node, so a second body bone on the same transform would overwrite the first.
            if (bones[k].m_BoneName == bones[i].m_BoneName)
                return FormatString("Found duplicate transform '%s' for human bone '%s' and '%s'", bones[i].m_BoneName.c_str(),
                                    bones[k].m_HumanName.c_str(), bones[i].m_HumanName.c_str());
        }
    }
    return std::string();
}

Transform* GetHumanBoneTransform(int bone, const HumanDescription& description, const NamedTransforms& transforms)
{
    if (bone < 0 || bone >= HumanTrait::kBoneCount)
        return nullptr;
    // Null covers three cases alike: a number out of range, a bone the description does not
    // mention, and a transform that is not in the given list.
    const HumanBone* human = abd::FindHumanBone(description, abd::BoneName(bone));
    if (human == nullptr)
        return nullptr;
    const int entry = abd::FindEntry(transforms, human->m_BoneName);
    return entry != -1 ? transforms[size_t(entry)].m_Transform : nullptr;
}

std::string ValidateHumanHierarchy(const HumanDescription& description, const NamedTransforms& transforms)
{
    for (int b = 0; b < HumanTrait::kBodyBoneCount; ++b)
    {
        if (!HumanTrait::RequiredBone(b))
            continue;
        const HumanBone* bone = abd::FindHumanBone(description, HumanTrait::GetBodyBoneName(b));
        if (bone == nullptr)
            return FormatString("Required human bone '%s' not found", HumanTrait::GetBodyBoneName(b));
        // The list may have been filtered, so a required bone can exist in the hierarchy and still
        // be reported as not found here.
        if (abd::FindEntry(transforms, bone->m_BoneName) == -1)
            return FormatString(abd::kTransformNotFound, bone->m_BoneName.c_str(), HumanTrait::GetBodyBoneName(b));
    }
    // The result is used without a test and relies on the loop above having found the hips among
    // the required bones.
    Transform* hips = GetHumanBoneTransform(abd::kHipsBone, description, transforms);
    Transform* hipsParent = hips->GetParent();
    if (hipsParent == nullptr)
        return FormatString("Hips bone '%s' must have a parent", hips->GetName());
    // The parent has to be in the list because BuildHuman makes it the first node of the human
    // skeleton.
    if (abd::FindEntry(transforms, hipsParent->GetName()) == -1)
        return FormatString("Hips bone parent '%s' must be included in the HumanDescription Skeleton", hipsParent->GetName());
    for (int i = 0; i < HumanTrait::kBoneCount; ++i)
    {
        Transform* transform = GetHumanBoneTransform(i, description, transforms);
        if (transform == nullptr)
            continue;
        // The nearest required bone above this one.
        int above = HumanTrait::GetParentBone(i);
        // Optional bones may be absent from the model, so they are skipped until a required one is
        // found. If a bone's direct parent is optional and the parent of that one is required, the
        // bone is checked against the latter.
        while (above != -1 && !HumanTrait::RequiredBone(above))
            above = HumanTrait::GetParentBone(above);
        if (above == -1)
            continue;
        Transform* ancestor = GetHumanBoneTransform(above, description, transforms);
        // The test asks for an ancestor and not for the direct parent, so a model may have extra
        // transforms between two bones.
        if (ancestor != nullptr && transform != ancestor && !transform->IsChildOf(ancestor))
            return FormatString("Transform '%s' is not an ancestor of '%s'", ancestor->GetName(), transform->GetName());
    }
    return std::string();
}

std::string CollectAndValidate(Varav::GameObject& root, const HumanDescription& description, AvatarKind kind, uint32_t options,
                               NamedTransforms& out)
{
    out.clear();
    if (kind == kHumanAvatar)
    {
        // This check runs before anything else for a human: the lookup of the hips further down
        // follows its result without a null test.
        const std::string problem = ValidateHumanBoneList(description);
        if (!problem.empty())
            return problem;
    }
    Transform* rootTransform = root.GetTransformPtr();
    if (rootTransform == nullptr)
        return "Transform " + abd::Quoted(root.GetName()) + " not found";
    NamedTransforms all;
    // The first collection has no filter, so a missing hips or root motion transform is judged
    // against the whole hierarchy.
    CollectTransforms(*rootTransform, {}, all);
    if (kind == kHumanAvatar)
    {
        const HumanBone* hips = abd::FindHumanBone(description, abd::kHipsName);
        if (abd::FindEntry(all, hips->m_BoneName) == -1)
            return FormatString(abd::kTransformNotFound, hips->m_BoneName.c_str(), abd::kHipsName);
    }
    else if (!description.m_RootMotionBoneName.empty() && abd::FindEntry(all, description.m_RootMotionBoneName) == -1)
        return FormatString("Cannot find root motion transform '%s'", description.m_RootMotionBoneName.c_str());
    std::vector<std::string> filter;
    if ((options & kOnlySkeletonTransforms) != 0)
    {
        for (const SkeletonBone& bone : description.m_Skeleton)
            filter.push_back(bone.m_Name);
    }
    // The filter is empty when the option is off or the description lists no skeleton. The full
    // list is what an empty filter would collect anyway, so it is moved over instead of walking
    // the hierarchy again.
    if (filter.empty())
        out.swap(all);
    else
        CollectTransforms(*rootTransform, filter, out);
    // The hierarchy is checked on the list that the build will use, after filtering, so bones that
    // the filter dropped count as missing.
    if (kind == kHumanAvatar)
        return ValidateHumanHierarchy(description, out);
    return std::string();
}

std::string BuildAvatar(Avatar& avatar, Varav::GameObject& root, const HumanDescription& description, AvatarKind kind,
                        uint32_t options)
{
    const auto failed = [&](const std::string& problem) {
        return FormatString("AvatarBuilder '%s': %s", root.GetName(), problem.c_str());
    };
    NamedTransforms transforms;
    std::string problem = CollectAndValidate(root, description, kind, options, transforms);
    if (!problem.empty())
        return failed(problem);

    // Everything up to the finished constant lives in this arena, which is released when the
    // function returns, on failure as well. SetAsset makes its own copy before that.
    rezizuv::memory::ChainedAllocator scratch(kScratchBlockSize);
    NameTable table;
    const uint32_t count = uint32_t(transforms.size());
    // The avatar skeleton carries no frames; those belong to the human skeleton. A null result is
    // accepted for an empty list, and later steps therefore test the count or the pointer.
    rezizuv::Skeleton* skeleton = rezizuv::CreateSkeleton(count, 0, scratch);
    if (skeleton == nullptr && count != 0)
        return failed("Out of memory");
    for (uint32_t i = 0; i < count; ++i)
    {
        Transform* parent = transforms[i].m_Transform->GetParent();
        int32_t parentNode = -1;
        // Looks the parent up by pointer and not by name, so transforms with equal names cannot be
        // confused. The loop ends as soon as it has found the node.
        for (uint32_t k = 0; parent != nullptr && k < count && parentNode == -1; ++k)
            parentNode = transforms[k].m_Transform == parent ? int32_t(k) : -1;
        // Poses are made parent by parent from the skeleton's first node: a later node without a
        // parent in the list would be placed from outside its pose. That happens when the
        // description's skeleton leaves out a transform between collected ones.
        if (i != 0 && parentNode == -1)
            return failed("Transform " + abd::Quoted(parent != nullptr ? parent->GetName() : "") + ", parent of " +
                          abd::Quoted(transforms[i].m_Name) + ", must be included in the HumanDescription Skeleton");
        skeleton->m_Node[i].m_ParentId = parentNode;
        skeleton->m_Node[i].m_AxesId = -1;
        // A node's ID is the hash of its full path, and the same call records the path under that
        // ID in the table that goes to the avatar.
        skeleton->m_ID[i] = AddPathToTOS(table, transforms[i].m_Path);
    }
    rezizuv::SkeletonPose* pose = skeleton != nullptr ? rezizuv::CreateSkeletonPose(*skeleton, scratch) : nullptr;
    rezizuv::SkeletonPose* global = skeleton != nullptr ? rezizuv::CreateSkeletonPose(*skeleton, scratch) : nullptr;
    uint32_t* nameIDs = count != 0 ? rezizuv::memory::ConstructArray<uint32_t>(scratch, count, 4) : nullptr;
    if (count != 0 && (pose == nullptr || global == nullptr || nameIDs == nullptr))
        return failed("Out of memory");
    // A second set of IDs hashes the bare name: for the path "Hips/Spine" the node ID covers the
    // whole text and this one just "Spine".
    for (uint32_t i = 0; i < count; ++i)
        nameIDs[i] = abd::TextID(abd::LastPart(transforms[i].m_Path));
    // The pose is filled in layers: the transforms' current values if the option asks for them,
    // then the description's values over them for the transforms it names.
    if ((options & kUseCurrentLocalPose) != 0)
    {
        for (uint32_t i = 0; i < count; ++i)
            pose->m_X[i] = abd::LocalOf(*transforms[i].m_Transform);
    }
    if (!description.m_Skeleton.empty() && count != 0)
    {
        // The root is handled apart. The description's first entry applies to it when the names
        // agree, and the other entries search from position 1, so a deeper bone with the root's
        // name cannot overwrite the root's pose.
        if (description.m_Skeleton[0].m_Name == transforms[0].m_Name)
            pose->m_X[0] = abd::FromSkeletonBone(description.m_Skeleton[0]);
        for (size_t b = 1; b < description.m_Skeleton.size(); ++b)
        {
            const int entry = abd::FindEntry(transforms, description.m_Skeleton[b].m_Name, 1);
            if (entry != -1)
                pose->m_X[uint32_t(entry)] = abd::FromSkeletonBone(description.m_Skeleton[b]);
        }
    }
    // Has to follow the last change to the local pose: the human part and the root motion
    // transform are both taken from these global values.
    if (count != 0)
        rezizuv::SkeletonPoseComputeGlobal(*skeleton, *pose, *global);
    rezizuv::SkeletonPose* defaultPose = skeleton != nullptr ? rezizuv::CreateSkeletonPose(*skeleton, scratch) : nullptr;
    if (count != 0 && defaultPose == nullptr)
        return failed("Out of memory");
    // The default pose takes the current values of the transforms whatever the options and the
    // description say, so it can differ from the pose above.
    for (uint32_t i = 0; i < count; ++i)
        defaultPose->m_X[i] = abd::LocalOf(*transforms[i].m_Transform);

    rezizuv::xform rootMotionX;
    int32_t rootMotionIndex = -1;
    rezizuv::Human* human = nullptr;
    rezizuv::Skeleton* rootMotionSkeleton = nullptr;
    if (kind == kHumanAvatar)
    {
        // The skeleton can be followed here because validation found the hips in the list, so the
        // list is not empty.
        problem = abd::BuildHuman(description, transforms, *skeleton, *global, scratch, human);
        if (!problem.empty())
            return failed(problem);
    }
    else if (!description.m_RootMotionBoneName.empty())
    {
        const int h = abd::FindEntry(transforms, description.m_RootMotionBoneName);
        // The name was validated against the whole hierarchy, but a filter may have dropped the
        // transform since. The index then stays -1 and the avatar is built without root motion.
        if (h != -1)
        {
            rootMotionIndex = h;
            rootMotionX = global->m_X[uint32_t(h)];
            std::vector<bool> marked(count, false);
            uint32_t chain = 0;
            // Marks the bone and its ancestors up to the root, and counts them to size the small
            // skeleton.
            for (int node = h; node != -1; node = skeleton->m_Node[uint32_t(node)].m_ParentId)
            {
                marked[size_t(node)] = true;
                ++chain;
            }
            rootMotionSkeleton = rezizuv::CreateSkeleton(chain, 0, scratch);
            if (rootMotionSkeleton == nullptr)
                return failed("Out of memory");
            uint32_t k = 0;
            for (uint32_t i = 0; i < count; ++i)
            {
                if (!marked[i])
                    continue;
                rootMotionSkeleton->m_ID[k] = skeleton->m_ID[i];
                // The marked nodes form a single line of descent and parents come first in the
                // list, so the parent is the node added just before. If nodes 0, 2 and 5 are
                // marked, they become 0, 1 and 2 with the parents -1, 0 and 1.
                rootMotionSkeleton->m_Node[k].m_ParentId = int32_t(k) - 1;
                rootMotionSkeleton->m_Node[k].m_AxesId = -1;
                ++k;
            }
        }
    }
    rezizuv::AvatarConstant* constant = rezizuv::CreateAvatarConstant(skeleton, pose, defaultPose, human, rootMotionSkeleton,
                                                                      rootMotionIndex, rootMotionX, scratch);
    if (constant == nullptr)
        return failed("Out of memory");
    // The count and the array of name IDs are attached to the constant before SetAsset, which
    // writes out what the constant links to at that moment.
    constant->m_SkeletonNameIDCount = count;
    constant->m_SkeletonNameIDArray.Set(nameIDs);
    // This is the first and last change to the avatar, so a build that fails earlier leaves its
    // previous content in place.
    avatar.SetAsset(constant, table);
    return std::string();
}
} // namespace AvatarBuilder
