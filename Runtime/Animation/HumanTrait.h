#pragma once
// The humanoid vocabulary in one numbering: 54 human bones (the 24 body bones, then the 15 finger
// bones of the left hand and of the right) and 92 muscles (the 52 body muscles, then 20 finger
// muscles per hand), their names, the parent of each bone, the bones an avatar must have and the
// default rotation range of each muscle. The body part comes from the core's human tables, the
// fingers from its hand module. Everything but the name lists is a pure function of fixed tables.

#include <string>
#include <vector>

class Avatar;

namespace HumanTrait
{
enum
{
    kBodyBoneCount = 24,
    kFingerBoneCount = 15,
    kBoneCount = kBodyBoneCount + 2 * kFingerBoneCount,
    kBodyMuscleCount = 52,
    kFingerMuscleCount = 20,
    kMuscleCount = kBodyMuscleCount + 2 * kFingerMuscleCount,
    kFirstLeftFingerBone = kBodyBoneCount,
    kFirstRightFingerBone = kBodyBoneCount + kFingerBoneCount,
    kFirstLeftFingerMuscle = kBodyMuscleCount,
    kFirstRightFingerMuscle = kBodyMuscleCount + kFingerMuscleCount,
    kRequiredBoneCount = 15
};
enum Hand
{
    kLeftHand = 0,
    kRightHand = 1
};

// The two name lists, built with exactly the room they need when the animator class starts and
// freed when it is cleaned up; the name queries below must not run outside that span. A second
// initialisation keeps the lists it has.
void InitializeNames();
void CleanupNames();
bool NamesInitialized();
const std::vector<std::string>& GetMuscleNames();
const std::vector<std::string>& GetBoneNames();

int GetMuscleCount();
int GetBoneCount();
int GetRequiredBoneCount();

// The bone of a muscle, -1 outside 0-91.
int BoneFromMuscle(int muscle);
// The muscle of a bone's degree of freedom (0 twist x, 1 y, 2 z); -1 for none or out of range.
int MuscleFromBone(int bone, int degreeOfFreedom);
bool RequiredBone(int bone);
// Whether the avatar's human gives the body bone a collider; false for finger bones, a missing
// avatar, a generic avatar or a human without skeleton nodes.
bool HasCollider(const Avatar* avatar, int bone);
// The default limit of a muscle in degrees; 0 outside 0-91.
float GetMuscleDefaultMin(int muscle);
float GetMuscleDefaultMax(int muscle);

// What the avatar builder needs: body bone names by index (0-23), finger bone names by hand and
// index (0-14), the parent bone of any bone (0-53; -1 for the hips and outside).
const char* GetBodyBoneName(int bone);
std::string GetFingerBoneName(Hand hand, int fingerBone);
int GetParentBone(int bone);
} // namespace HumanTrait
