#pragma once
// Turns a game object hierarchy and a description of it into an avatar: the description is checked
// against the hierarchy, the transforms become the avatar skeleton, and for a humanoid the human
// skeleton with its bones, fingers, frames and limits is set up; for a generic model the chain to
// its root-motion transform. The constant is built in a scratch arena and reaches the avatar as
// one copy. Every problem ends the build with one line of text and leaves the avatar untouched.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3f.h"

class Avatar;
class Transform;
namespace Varav
{
class GameObject;
}

// The core has a namespace of human bone numbers named HumanBone: the description's records stay in
// the builder's namespace so that the two never meet in one scope.
namespace AvatarBuilder
{
// Angles in degrees; only the minimum, the maximum and the modified flag are used.
struct HumanLimit
{
    Vector3f m_Min{0.0f, 0.0f, 0.0f};
    Vector3f m_Max{0.0f, 0.0f, 0.0f};
    Vector3f m_Center{0.0f, 0.0f, 0.0f};
    float m_AxisLength = 0.0f;
    // The limit is not the default one.
    bool m_Modified = false;
};

// Which transform (by name) plays which human bone (a bone name of the human traits).
struct HumanBone
{
    std::string m_BoneName;
    std::string m_HumanName;
    HumanLimit m_Limit;
};

// A transform of the skeleton with its reference transform.
struct SkeletonBone
{
    std::string m_Name;
    Vector3f m_Position{0.0f, 0.0f, 0.0f};
    Quaternionf m_Rotation;
    Vector3f m_Scale{1.0f, 1.0f, 1.0f};
    bool m_TransformModified = false;
};

struct HumanDescription
{
    std::vector<HumanBone> m_Human;
    std::vector<SkeletonBone> m_Skeleton;
    float m_ArmTwist = 0.5f;
    float m_ForeArmTwist = 0.5f;
    float m_UpperLegTwist = 0.5f;
    float m_LegTwist = 0.5f;
    float m_ArmStretch = 0.05f;
    float m_LegStretch = 0.05f;
    float m_FeetSpacing = 0.0f;
    std::string m_RootMotionBoneName;
};

enum AvatarKind
{
    kGenericAvatar = 2,
    kHumanAvatar = 3
};
enum Options : uint32_t
{
    // The avatar skeleton pose starts from the transforms' current local transforms.
    kUseCurrentLocalPose = 1u << 0,
    // Only transforms named in the description's skeleton are collected.
    kOnlySkeletonTransforms = 1u << 8
};
enum
{
    kScratchBlockSize = 30720
};

// One collected transform; the list is in skeleton node order, parents first.
struct NamedTransform
{
    std::string m_Name;
    std::string m_Path;
    Transform* m_Transform;
};
typedef std::vector<NamedTransform> NamedTransforms;
typedef std::map<uint32_t, std::string> NameTable;

// Depth first from the root, with paths from the topmost transform (itself left out); an empty
// filter keeps every transform, otherwise only those named in it.
void CollectTransforms(Transform& root, const std::vector<std::string>& filter, NamedTransforms& out);
// The path's id; the first path of an id stays in the table.
uint32_t AddPathToTOS(NameTable& table, const std::string& path);
// The problem text of a human description's bone list, empty when it has none.
std::string ValidateHumanBoneList(const HumanDescription& description);
// The transform of human bone i (0-53) in the list, null when the description or the list lacks it.
Transform* GetHumanBoneTransform(int bone, const HumanDescription& description, const NamedTransforms& transforms);
std::string ValidateHumanHierarchy(const HumanDescription& description, const NamedTransforms& transforms);
// The collected list, or a problem text.
std::string CollectAndValidate(Varav::GameObject& root, const HumanDescription& description, AvatarKind kind,
                               uint32_t options, NamedTransforms& out);

// Empty when the avatar was built; otherwise "AvatarBuilder '<root>': <problem>".
std::string BuildAvatar(Avatar& avatar, Varav::GameObject& root, const HumanDescription& description, AvatarKind kind,
                        uint32_t options);
} // namespace AvatarBuilder
