#include "Runtime/Animation/Rezizuv/MuscleClip.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Hash/CRC32.h"

char MuscleClipCurveNames[rezizuv::kMuscleClipSlotCount][rezizuv::kMuscleClipCurveNameSize];
MuscleClipCurveHash MuscleClipCurveHashes[rezizuv::kMuscleClipSlotCount];

namespace rezizuv
{
const MuscleClipGoalBones kMuscleClipGoalTable[HumanTables::kGoalCount] = {
    {{5, 1, 3, 5}}, {{6, 2, 4, 6}}, {{17, 13, 15, 17}}, {{18, 14, 16, 18}}};

namespace muscle_clip_detail
{
constexpr int32_t kFingerCount = 5;
constexpr int32_t kMusclesPerFinger = 4;

// Copies at most a slot, appends at most what is left of it, and always ends the name at the
// slot's last byte, whatever the parts' lengths.
void SetSlotName(int32_t slot, const char* first, const char* second = "", const char* third = "",
                 const char* fourth = "")
{
    char* name = MuscleClipCurveNames[slot];
    constexpr size_t kLast = kMuscleClipCurveNameSize - 1;
    std::strncpy(name, first, kMuscleClipCurveNameSize);
    name[kLast] = '\0';
    for (const char* part : {second, third, fourth})
        std::strncat(name, part, kLast - std::strlen(name));
    name[kLast] = '\0';
}

// A slot's curve value at time, or the fallback when the slot has no curve.
float SlotValue(const ClipMuscleConstant& constant, const Clip& clip, ClipMemory& memory, float time,
                int32_t slot, float fallback)
{
    const int32_t index = GetMuscleClipCurveIndex(constant, slot);
    if (index < 0)
        return fallback;
    ClipInput input;
    input.m_Time = time;
    return EvaluateClipAtIndex(clip, input, memory, uint32_t(index));
}

// Seven slots from first: translation x, y, z then rotation x, y, z, w.
void TransformFromCurves(xform& out, const ClipMuscleConstant& constant, ClipMemory& memory, float time, int32_t first)
{
    out = xform();
    const Clip* clip = constant.m_Clip.Get();
    if (clip == nullptr)
        return;
    auto value = [&](int32_t k, float fallback) { return SlotValue(constant, *clip, memory, time, first + k, fallback); };
    out.t = float4(value(0, 0.0f), value(1, 0.0f), value(2, 0.0f), 0.0f);
    out.q = normalize(float4(value(3, 0.0f), value(4, 0.0f), value(5, 0.0f), value(6, 1.0f)));
}

// Fills a pose from one value per clip curve; value(index) is only asked for present slots.
template <class ValueOf>
void PoseFromValues(const ClipMuscleConstant& constant, HumanPose& out, ValueOf valueOf)
{
    auto slot = [&](int32_t s, float fallback) {
        const int32_t index = GetMuscleClipCurveIndex(constant, s);
        return index < 0 ? fallback : valueOf(uint32_t(index));
    };
    auto transform = [&](xform& x, int32_t first) {
        x.t = float4(slot(first, 0.0f), slot(first + 1, 0.0f), slot(first + 2, 0.0f), 0.0f);
        x.q = normalize(float4(slot(first + 3, 0.0f), slot(first + 4, 0.0f), slot(first + 5, 0.0f), slot(first + 6, 1.0f)));
    };
    transform(out.m_RootX, kRootTxSlot);
    out.m_RootX.s = float4(1.0f);
    for (int32_t g = 0; g < HumanTables::kGoalCount; ++g)
        transform(out.m_GoalArray[g].m_X, kFirstGoalSlot + kGoalSlotStride * g);
    for (int32_t m = 0; m < HumanTables::kMuscleCount; ++m)
        out.m_DoFArray[m] = slot(kFirstBodyMuscleSlot + m, 0.0f);
    for (int32_t m = 0; m < HandPose::kMuscleCount; ++m)
    {
        out.m_LeftHandPose.m_DoFArray[m] = slot(kFirstLeftFingerSlot + m, 0.0f);
        out.m_RightHandPose.m_DoFArray[m] = slot(kFirstRightFingerSlot + m, 0.0f);
    }
}
} // namespace muscle_clip_detail

int32_t GetMuscleClipCurveIndex(const ClipMuscleConstant& constant, int32_t slot)
{
    if (slot < 0 || slot >= kMuscleClipSlotCount)
        return -1;
    const int32_t index = constant.m_IndexArray[slot];
    if (index < 0 || uint32_t(index) >= GetClipCurveCount(constant))
        return -1;
    return index;
}

void EvaluateMotionTransform(xform& out, const ClipMuscleConstant& constant, ClipMemory& memory, float time)
{
    muscle_clip_detail::TransformFromCurves(out, constant, memory, time, kMotionTxSlot);
}

void EvaluateRootTransform(xform& out, const ClipMuscleConstant& constant, ClipMemory& memory, float time)
{
    muscle_clip_detail::TransformFromCurves(out, constant, memory, time, kRootTxSlot);
}

void EvaluateGoalTransform(xform& out, const ClipMuscleConstant& constant, ClipMemory& memory, float time, int32_t goal)
{
    muscle_clip_detail::TransformFromCurves(out, constant, memory, time, kFirstGoalSlot + kGoalSlotStride * goal);
}

bool HasMotionCurves(const ClipMuscleConstant& constant)
{
    for (int32_t slot = kMotionTxSlot; slot < kRootTxSlot; ++slot)
        if (GetMuscleClipCurveIndex(constant, slot) >= 0)
            return true;
    return false;
}

void HumanPoseFromClipValues(const ClipMuscleConstant& constant, const float* values, HumanPose& out)
{
    muscle_clip_detail::PoseFromValues(constant, out, [values](uint32_t index) { return values[index]; });
}

void HumanPoseFromStartValues(const ClipMuscleConstant& constant, const ValueDelta* deltas, HumanPose& out)
{
    // The start values are the constant's own table, one per curve; a damaged constant may hold
    // fewer than it has curves, and those read as absent.
    const uint32_t count = constant.m_ValueArrayDeltaCount;
    muscle_clip_detail::PoseFromValues(constant, out, [deltas, count](uint32_t index) {
        return index < count ? deltas[index].m_Start : 0.0f;
    });
}

void XformMulInverse(xform& out, const xform& a, const xform& b)
{
    const float4 r = reciprocal(b.s);
    const float4 inverseQ = quatConj(b.q);
    const float4 inverseT = r * quatMulVec(inverseQ, -b.t);
    const xform result(a.t + quatMulVec(a.q, a.s * inverseT), normalize(quatMul(a.q, inverseQ)), a.s * r);
    out = result;
}
} // namespace rezizuv

void InitMuscleClipCurveNames()
{
    using namespace rezizuv;
    using muscle_clip_detail::SetSlotName;
    static const char* const kMotionAndRoot[kFirstGoalSlot] = {
        "MotionT.x", "MotionT.y", "MotionT.z", "MotionQ.x", "MotionQ.y", "MotionQ.z", "MotionQ.w",
        "RootT.x",   "RootT.y",   "RootT.z",   "RootQ.x",   "RootQ.y",   "RootQ.z",   "RootQ.w"};
    for (int32_t slot = 0; slot < kFirstGoalSlot; ++slot)
        SetSlotName(slot, kMotionAndRoot[slot]);

    static const char* const kTranslation[3] = {".x", ".y", ".z"};
    static const char* const kRotation[4] = {".x", ".y", ".z", ".w"};
    for (int32_t g = 0; g < HumanTables::kGoalCount; ++g)
    {
        const char* bone = HumanTables::GetBoneName(kMuscleClipGoalTable[g].m_Bones[0]);
        const int32_t first = kFirstGoalSlot + kGoalSlotStride * g;
        for (int32_t k = 0; k < 3; ++k)
            SetSlotName(first + k, bone, "T", kTranslation[k]);
        for (int32_t k = 0; k < 4; ++k)
            SetSlotName(first + 3 + k, bone, "Q", kRotation[k]);
    }

    for (int32_t m = 0; m < HumanTables::kMuscleCount; ++m)
        SetSlotName(kFirstBodyMuscleSlot + m, HumanTables::GetMuscleName(m));

    const char* const* names = HumanTables::GetNameTable();
    for (int32_t f = 0; f < muscle_clip_detail::kFingerCount; ++f)
        for (int32_t m = 0; m < muscle_clip_detail::kMusclesPerFinger; ++m)
        {
            const char* finger = names[HumanTables::kFirstFingerName + f];
            const char* muscle = names[HumanTables::kFirstFingerMuscleName + m];
            const int32_t k = muscle_clip_detail::kMusclesPerFinger * f + m;
            SetSlotName(kFirstLeftFingerSlot + k, "LeftHand.", finger, ".", muscle);
            SetSlotName(kFirstRightFingerSlot + k, "RightHand.", finger, ".", muscle);
        }

    for (int32_t slot = 0; slot < kMuscleClipSlotCount; ++slot)
    {
        const char* name = MuscleClipCurveNames[slot];
        MuscleClipCurveHashes[slot].m_Slot = slot;
        MuscleClipCurveHashes[slot].m_Hash = CRC32Finish(CRC32Update(CRC32Begin(), name, std::strlen(name)));
    }
    std::sort(MuscleClipCurveHashes, MuscleClipCurveHashes + kMuscleClipSlotCount,
              [](const MuscleClipCurveHash& a, const MuscleClipCurveHash& b) {
                  return a.m_Hash != b.m_Hash ? a.m_Hash < b.m_Hash : a.m_Slot < b.m_Slot;
              });
}
