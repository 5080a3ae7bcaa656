/*
 * Answers questions about human bones and muscles in one flat numbering: the body first, then the
 * left hand's fingers, then the right hand's. Finger numbers are made relative to their hand,
 * looked up in tables both hands share, and shifted back by that hand's first number. The name
 * lists exist only between InitializeNames and CleanupNames; the other queries do not need them.
 */
#include "Runtime/Animation/HumanTrait.h"

#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/Rezizuv/Hand.h"
#include "Runtime/Animation/Rezizuv/HumanPose.h"

namespace HumanTrait
{
namespace human_trait_detail
{
using namespace rezizuv::HumanTables;

// Indexed by body bone, with -1 for the root. Bone 17 leads through 15, 13, 11, 8 and 7 to 0; a
// parent's number is always below its child's.
const int8_t kBodyParents[kBodyBoneCount] = {-1, 0, 0, 1, 2, 3, 4, 0, 7, 8, 9, 8, 8, 11, 12, 13, 14, 15, 16, 5, 6, 10, 10, 10};
const int kLeftHandBone = 17;
const int kRightHandBone = 18;

// Null until the animator class starts, so a name query outside that span fails loudly instead of
// handing out lists that were never filled.
std::vector<std::string>* g_MuscleNames = nullptr;
std::vector<std::string>* g_BoneNames = nullptr;

const char* HandPrefix(Hand hand) { return hand == kLeftHand ? "Left " : "Right "; }

// Fingers have four muscles each: finger muscle 6 is muscle 2 of finger 1.
std::string FingerMuscleName(Hand hand, int fingerMuscle)
{
    std::string name(HandPrefix(hand));
    name += GetFingerName(fingerMuscle / 4);
    name += ' ';
    name += GetFingerMuscleName(fingerMuscle % 4);
    return name;
}

// The limit row of a muscle's bone: the body table's for body muscles, the hand module's for
// finger muscles. Null outside 0-91.
const float* DefaultLimitOf(int muscle, bool maximum)
{
    const int bone = BoneFromMuscle(muscle);
    if (bone < 0)
        return nullptr;
    if (bone < kBodyBoneCount)
    {
        const DefaultBoneRow& row = GetDefaultBoneRow(bone);
        return maximum ? row.m_Max : row.m_Min;
    }
    // Both hands read the same limit rows, so the bone is reduced to its place within its own
    // hand.
    const int fingerBone = bone < kFirstRightFingerBone ? bone - kFirstLeftFingerBone : bone - kFirstRightFingerBone;
    const rezizuv::AxesDescription& row = GetFingerMuscleDefaultLimit(fingerBone);
    return maximum ? row.m_Max : row.m_Min;
}

// The limits are stored per bone and axis, so the axis is found by asking which of the bone's
// three maps back to this muscle. The result is 0 for a muscle outside the range or without a
// matching axis.
float DefaultLimit(int muscle, bool maximum)
{
    const float* limit = DefaultLimitOf(muscle, maximum);
    if (limit == nullptr)
        return 0.0f;
    const int bone = BoneFromMuscle(muscle);
    for (int axis = 0; axis < 3; ++axis)
    {
        if (MuscleFromBone(bone, axis) == muscle)
            return limit[axis];
    }
    return 0.0f;
}
} // namespace human_trait_detail

namespace htd = human_trait_detail;

// Fills both lists in the order of the flat numbering, since a name's position is its muscle or
// bone number. A repeated call changes nothing.
void InitializeNames()
{
    if (htd::g_MuscleNames != nullptr)
        return;
    htd::g_MuscleNames = new std::vector<std::string>();
    htd::g_MuscleNames->reserve(kMuscleCount);
    for (int m = 0; m < kBodyMuscleCount; ++m)
        htd::g_MuscleNames->push_back(rezizuv::HumanTables::GetMuscleName(m));
    for (Hand hand : {kLeftHand, kRightHand})
    {
        for (int m = 0; m < kFingerMuscleCount; ++m)
            htd::g_MuscleNames->push_back(htd::FingerMuscleName(hand, m));
    }
    htd::g_BoneNames = new std::vector<std::string>();
    htd::g_BoneNames->reserve(kBoneCount);
    for (int b = 0; b < kBodyBoneCount; ++b)
        htd::g_BoneNames->push_back(GetBodyBoneName(b));
    for (Hand hand : {kLeftHand, kRightHand})
    {
        for (int f = 0; f < kFingerBoneCount; ++f)
            htd::g_BoneNames->push_back(GetFingerBoneName(hand, f));
    }
}

// Resetting the pointers makes a second cleanup harmless and lets InitializeNames fill the lists
// again.
void CleanupNames()
{
    delete htd::g_MuscleNames;
    delete htd::g_BoneNames;
    htd::g_MuscleNames = nullptr;
    htd::g_BoneNames = nullptr;
}

bool NamesInitialized() { return htd::g_MuscleNames != nullptr; }
const std::vector<std::string>& GetMuscleNames() { return *htd::g_MuscleNames; }
const std::vector<std::string>& GetBoneNames() { return *htd::g_BoneNames; }

int GetMuscleCount() { return kMuscleCount; }
int GetBoneCount() { return kBoneCount; }

int GetRequiredBoneCount()
{
    int count = 0;
    for (int b = 0; b < kBodyBoneCount; ++b)
        count += RequiredBone(b) ? 1 : 0;
    return count;
}

int BoneFromMuscle(int muscle)
{
    if (muscle < 0 || muscle >= kMuscleCount)
        return -1;
    if (muscle < kBodyMuscleCount)
        return rezizuv::HumanTables::BoneFromMuscle(muscle);
    const bool left = muscle < kFirstRightFingerMuscle;
    const int fingerBone = rezizuv::HumanTables::FingerBoneFromMuscle(muscle - (left ? kFirstLeftFingerMuscle : kFirstRightFingerMuscle));
    // A failed lookup has to stay -1; adding the hand's first bone to it would give the number of
    // a different bone.
    return fingerBone < 0 ? -1 : fingerBone + (left ? kFirstLeftFingerBone : kFirstRightFingerBone);
}

int MuscleFromBone(int bone, int degreeOfFreedom)
{
    if (bone < 0 || bone >= kBoneCount || degreeOfFreedom < 0 || degreeOfFreedom > 2)
        return -1;
    if (bone < kBodyBoneCount)
        return rezizuv::HumanTables::MuscleFromBone(bone, degreeOfFreedom);
    const bool left = bone < kFirstRightFingerBone;
    const int muscle =
        rezizuv::HumanTables::MuscleFromFingerBone(bone - (left ? kFirstLeftFingerBone : kFirstRightFingerBone), degreeOfFreedom);
    return muscle < 0 ? -1 : muscle + (left ? kFirstLeftFingerMuscle : kFirstRightFingerMuscle);
}

bool RequiredBone(int bone) { return rezizuv::HumanTables::IsRequiredBone(bone); }

// Finger bones report false, since the collider index is consulted for body bones only. The null
// test comes first because the later ones use the avatar.
bool HasCollider(const Avatar* avatar, int bone)
{
    if (avatar == nullptr || bone < 0 || bone >= kBodyBoneCount || !avatar->IsHuman())
        return false;
    return avatar->GetAsset()->m_Human->m_ColliderIndex[bone] != -1;
}

float GetMuscleDefaultMin(int muscle) { return htd::DefaultLimit(muscle, false); }
float GetMuscleDefaultMax(int muscle) { return htd::DefaultLimit(muscle, true); }

const char* GetBodyBoneName(int bone)
{
    return bone >= 0 && bone < kBodyBoneCount ? rezizuv::HumanTables::GetBoneName(bone) : "";
}

// Three bones make a finger: finger bone 7 is phalanx 1 of finger 2. A number outside the hand
// gives an empty name.
std::string GetFingerBoneName(Hand hand, int fingerBone)
{
    if (fingerBone < 0 || fingerBone >= kFingerBoneCount)
        return std::string();
    std::string name(htd::HandPrefix(hand));
    name += rezizuv::HumanTables::GetFingerName(fingerBone / 3);
    name += ' ';
    name += rezizuv::HumanTables::GetPhalanxName(fingerBone % 3);
    return name;
}

int GetParentBone(int bone)
{
    if (bone < 0 || bone >= kBoneCount)
        return -1;
    if (bone < kBodyBoneCount)
        return htd::kBodyParents[bone];
    const bool left = bone < kFirstRightFingerBone;
    const int fingerBone = bone - (left ? kFirstLeftFingerBone : kFirstRightFingerBone);
    // The first bone of a finger hangs from its hand, the other two from the bone before them:
    // within a hand, 6 leads to the hand and 7 to 6.
    if (fingerBone % 3 == 0)
        return left ? htd::kLeftHandBone : htd::kRightHandBone;
    return bone - 1;
}
} // namespace HumanTrait
