#pragma once
// The body-independent pose of a humanoid: a root transform, four goals (feet and hands), a
// look-at, the fingers of both hands and one value per body muscle; the tables that number the
// human bones and muscles; and the arithmetic on whole poses that clips, layers and retargeting
// share. Poses are fixed-size values: nothing here allocates.

#include <cstdint>

#include "Runtime/Animation/Rezizuv/BlobTransfer.h"
#include "Runtime/Animation/Rezizuv/HumanPoseMask.h"
#include "Runtime/Animation/Rezizuv/Maths.h"

namespace rezizuv
{
namespace HumanTables
{
constexpr int kBoneCount = 24;
constexpr int kMuscleCount = 52;
constexpr int kGoalCount = 4;

// The frame a human bone gets by default: rotations (not normalised), limits in degrees per axis,
// signs per axis, a word always 1 and the frame's type code.
struct DefaultBoneRow
{
    float m_PreQ[4];
    float m_PostQ[4];
    float m_Min[4];
    float m_Max[4];
    float m_Sgn[4];
    int32_t m_One;
    int32_t m_Type;
};

// One table of names for fingers and the body: finger names from 0, phalanges from 5, finger
// muscle kinds from 8, the human bones from kFirstBoneName.
constexpr int kFirstFingerName = 0;
constexpr int kFirstPhalanxName = 5;
constexpr int kFirstFingerMuscleName = 8;
constexpr int kFirstBoneName = 12;
const char* const* GetNameTable();
const char* GetBoneName(int bone);
const char* GetMuscleName(int muscle);
bool IsRequiredBone(int bone);
// The muscle of a bone's axis (0 twist X, 1 Y, 2 Z), -1 for none or out of range.
int MuscleFromBone(int bone, int axis);
int BoneFromMuscle(int muscle);
const DefaultBoneRow& GetDefaultBoneRow(int bone);
// The constant turn between a goal's rotation and its bone's.
float4 GetGoalRotationOffset(int goal);
} // namespace HumanTables

// Mask bits: 0 the root, 1 + m muscle m, 53 + g goal g, 57 and 58 the left and right fingers.
constexpr int kMaskRootBit = 0;
constexpr int kMaskFirstMuscleBit = 1;
constexpr int kMaskFirstGoalBit = 53;
constexpr int kMaskLeftHandBit = 57;
constexpr int kMaskRightHandBit = 58;

inline bool HumanPoseMaskTest(const HumanPoseMask& mask, int bit)
{
    return ((bit < 32 ? mask.word0 >> bit : mask.word1 >> (bit - 32)) & 1u) != 0;
}
inline void HumanPoseMaskSet(HumanPoseMask& mask, int bit, bool on)
{
    uint32_t& word = bit < 32 ? mask.word0 : mask.word1;
    const uint32_t flag = 1u << (bit % 32);
    word = on ? (word | flag) : (word & ~flag);
}
void InitFullHumanPoseMask(HumanPoseMask& mask);
// All sixteen leg muscles.
bool HumanPoseMaskIncludesLegs(const HumanPoseMask& mask);

struct HumanGoal
{
    xform m_X;
    float m_WeightT = 0.0f;
    float m_WeightR = 0.0f;

    static const char* GetTypeString() { return "HumanGoal"; }
    // Snapshot layout: no links, so the same on every target.
    enum { kBlobAlignment = 16 };
    static uint32_t GetBlobSize(const RelocatableBlobWriter&) { return uint32_t(sizeof(HumanGoal)); }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_X, "m_X");
        transfer.Transfer(m_WeightT, "m_WeightT");
        transfer.Transfer(m_WeightR, "m_WeightR");
    }
};

struct HandPose
{
    static constexpr int kMuscleCount = 20;
    xform m_GrabX;
    float m_DoFArray[kMuscleCount] = {};
    float m_Override = 0.0f;
    float m_CloseOpen = 0.0f;
    float m_InOut = 0.0f;
    float m_Grab = 0.0f;

    static const char* GetTypeString() { return "HandPose"; }
    enum { kBlobAlignment = 16 };
    static uint32_t GetBlobSize(const RelocatableBlobWriter&) { return uint32_t(sizeof(HandPose)); }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_GrabX, "m_GrabX");
        TransferStaticArray(transfer, m_DoFArray, "m_DoFArray");
        transfer.Transfer(m_Override, "m_Override");
        transfer.Transfer(m_CloseOpen, "m_CloseOpen");
        transfer.Transfer(m_InOut, "m_InOut");
        transfer.Transfer(m_Grab, "m_Grab");
    }
};

struct HumanPose
{
    xform m_RootX;
    float4 m_LookAtPosition;
    float4 m_LookAtWeight;
    HumanGoal m_GoalArray[HumanTables::kGoalCount];
    HandPose m_LeftHandPose;
    HandPose m_RightHandPose;
    float m_DoFArray[HumanTables::kMuscleCount] = {};

    static const char* GetTypeString() { return "HumanPose"; }
    enum { kBlobAlignment = 16 };
    static uint32_t GetBlobSize(const RelocatableBlobWriter&) { return uint32_t(sizeof(HumanPose)); }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_RootX, "m_RootX");
        transfer.Transfer(m_LookAtPosition, "m_LookAtPosition");
        transfer.Transfer(m_LookAtWeight, "m_LookAtWeight");
        TransferStaticArray(transfer, m_GoalArray, "m_GoalArray");
        transfer.Transfer(m_LeftHandPose, "m_LeftHandPose");
        transfer.Transfer(m_RightHandPose, "m_RightHandPose");
        TransferStaticArray(transfer, m_DoFArray, "m_DoFArray");
    }
};

// Root, goals and muscles (body and fingers) to identity and 0; look-at, goal weights and the
// hands' other fields stay.
void HumanPoseResetToIdentity(HumanPose& pose);
// Muscles always; the root and goal transforms unless kept. Look-at and weights never.
void HumanPoseCopy(HumanPose& destination, const HumanPose& source, bool keepTransforms);
// What the mask selects is copied, the rest reset (identity, 0).
void HumanPoseMaskedCopy(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask);
// The weighted sum of count poses; what the weights leave below 1 goes to the identity rotation.
void HumanPoseWeightedSum(HumanPose& out, const HumanPose* const* poses, const float* weights, uint32_t count);
// Override layer: out moves toward in by weight over the selected elements.
void HumanPoseLerpMasked(HumanPose& out, const HumanPose& in, float weight, const HumanPoseMask& mask);
// Additive layer: weight of in added onto out over the selected elements.
void HumanPoseAddMasked(HumanPose& out, const HumanPose& in, float weight, const HumanPoseMask& mask);
void HumanPoseCompose(HumanPose& out, const HumanPose& a, const HumanPose& b);
// a seen from b, scale dropped; muscles a - b.
void HumanPoseRelative(HumanPose& out, const HumanPose& a, const HumanPose& b);
void HumanPoseScale(HumanPose& out, const HumanPose& in, float weight);
// Left and right exchanged, in place.
void HumanPoseMirror(HumanPose& pose);
} // namespace rezizuv
