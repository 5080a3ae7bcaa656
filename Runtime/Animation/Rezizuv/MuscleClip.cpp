#include "Runtime/Animation/Rezizuv/MuscleClip.h"

#include <algorithm>
#include <cmath>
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

// A slot's clip-wide curve index, or -1, for a clip of curveCount curves.
inline int32_t SlotCurve(const ClipMuscleConstant& constant, int32_t slot, uint32_t curveCount)
{
    const int32_t index = constant.m_IndexArray[slot];
    return index < 0 || uint32_t(index) >= curveCount ? -1 : index;
}

// A slot's curve value at time, or the fallback when the slot has no curve.
float SlotValue(const ClipMuscleConstant& constant, const Clip& clip, uint32_t curveCount, ClipMemory& memory,
                float time, int32_t slot, float fallback)
{
    const int32_t index = SlotCurve(constant, slot, curveCount);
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
    const uint32_t curveCount = GetClipCurveCount(*clip);
    auto value = [&](int32_t k, float fallback) {
        return SlotValue(constant, *clip, curveCount, memory, time, first + k, fallback);
    };
    out.t = float4(value(0, 0.0f), value(1, 0.0f), value(2, 0.0f), 0.0f);
    out.q = normalize(float4(value(3, 0.0f), value(4, 0.0f), value(5, 0.0f), value(6, 1.0f)));
}

// Fills a pose from one value per clip curve; value(index) is only asked for present slots.
template <class ValueOf>
void PoseFromValues(const ClipMuscleConstant& constant, HumanPose& out, ValueOf valueOf)
{
    const uint32_t curveCount = GetClipCurveCount(constant);
    auto slot = [&](int32_t s, float fallback) {
        const int32_t index = SlotCurve(constant, s, curveCount);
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
    return muscle_clip_detail::SlotCurve(constant, slot, GetClipCurveCount(constant));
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
    const float4 r = inverseScale(b.s);
    const float4 inverseQ = quatConj(b.q);
    const float4 inverseT = r * quatMulVec(inverseQ, -b.t);
    const xform result(a.t + quatMulVec(a.q, a.s * inverseT), normalize(quatMul(a.q, inverseQ)), a.s * r);
    out = result;
}

namespace muscle_clip_eval_detail
{
inline float FloatFromBits(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

inline float4 WithLane(float4 v, int lane, float value)
{
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, v.v);
    lanes[lane] = value;
    return float4(_mm_load_ps(lanes));
}

// A target far ahead of the time (a damaged request) carries at most this many cycles.
constexpr float kMaxCarriedCycles = 1024.0f;

const float4 kMirrorTranslation(-1.0f, 1.0f, 1.0f, 1.0f);
const float4 kMirrorRotation(1.0f, -1.0f, -1.0f, 1.0f);

// Left and right exchanged: x of the translation and the y and z of the rotation turn over.
inline xform Reflect(const xform& x) { return xform(x.t * kMirrorTranslation, x.q * kMirrorRotation, x.s); }

// A foot seen from the other side: reflected, with its frame turned half about y.
inline xform MirrorFoot(const xform& foot)
{
    xform r = Reflect(foot);
    r.q = normalize(quatMul(r.q, float4(0.0f, 1.0f, 0.0f, 0.0f)));
    return r;
}

// The vector part over w; a w of exactly 0 is taken as 1e-6 so the turn stays finite.
inline float4 TangentOf(float4 q)
{
    const float w = q.w() == 0.0f ? 1e-6f : q.w();
    return withW(q * reciprocal(float4(w)), float4(0.0f));
}

struct Times
{
    float nPrevious, tPrevious, nCurrent, tCurrent, currentCycle;
};

Times ClipTimes(const ClipMuscleConstant& constant, const ClipMuscleInput& input)
{
    const float c = constant.m_CycleOffset + input.m_CycleOffset;
    Times times;
    float previousCycle;
    times.tPrevious = NormalizedToClipTime(input.m_PreviousTime, constant.m_StartTime, constant.m_StopTime, c,
                                           constant.m_LoopTime, input.m_Reverse, &times.nPrevious, &previousCycle);
    times.tCurrent = NormalizedToClipTime(input.m_Time, constant.m_StartTime, constant.m_StopTime, c, constant.m_LoopTime,
                                          input.m_Reverse, &times.nCurrent, &times.currentCycle);
    return times;
}

// Motion transforms made from root transforms when a clip has no motion curves (or from motion
// transforms for a generic clip): the root's heading turned by the clip's orientation offset, the
// root's translation moved by the clip's level and, as the clip asks, so that the start lands at
// the origin or keeps its orientation.
class MotionDerivation
{
public:
    // start is the root at the clip's start, with its feet where the clip has them.
    MotionDerivation(const ClipMuscleConstant& constant, const xform& start, const xform* leftFoot, const xform* rightFoot)
        : m_Constant(constant)
    {
        const float4 s = Height(start, leftFoot, rightFoot);
        m_OffsetT = float4(0.0f, constant.m_Level, 0.0f, 0.0f);
        if (constant.m_KeepOriginalPositionY)
            m_OffsetT = WithLane(m_OffsetT, 1, constant.m_Level - s.y());
        if (constant.m_KeepOriginalPositionXZ)
            m_OffsetT = WithLane(WithLane(m_OffsetT, 0, -s.x()), 2, -s.z());
        const float4 offset = OrientationOffset(constant.m_OrientationOffsetY);
        m_OffsetQ = constant.m_KeepOriginalOrientation ? normalize(quatMul(quatConj(HeadingOf(start.q)), offset)) : offset;
    }

    xform Derive(const xform& root, const xform* leftFoot, const xform* rightFoot) const
    {
        return xform(Height(root, leftFoot, rightFoot) + m_OffsetT, normalize(quatMul(HeadingOf(root.q), m_OffsetQ)), root.s);
    }

    // The loop-blend options hold parts of the motion at their value at the start.
    void Freeze(const xform& start, xform& stop, xform& previous, xform& current) const
    {
        for (xform* x : {&stop, &previous, &current})
        {
            if (m_Constant.m_LoopBlendPositionY)
                x->t = WithLane(x->t, 1, start.t.y());
            if (m_Constant.m_LoopBlendPositionXZ)
                x->t = WithLane(WithLane(x->t, 0, start.t.x()), 2, start.t.z());
        }
        if (m_Constant.m_LoopBlendOrientation)
            stop.q = start.q;
    }

private:
    // The root's translation, standing on its lower foot when the clip measures height from feet.
    float4 Height(const xform& root, const xform* leftFoot, const xform* rightFoot) const
    {
        if (!m_Constant.m_HeightFromFeet || leftFoot == nullptr || rightFoot == nullptr)
            return root.t;
        const float left = mul(root, *leftFoot).t.y();
        const float right = mul(root, *rightFoot).t.y();
        return WithLane(root.t, 1, std::min(std::min(right, left), root.t.y()));
    }

    const ClipMuscleConstant& m_Constant;
    float4 m_OffsetT;
    float4 m_OffsetQ;
};

// The motion between the previous and the current time; a looping clip whose time wrapped adds
// the motion of one whole cycle, forwards or backwards.
xform MotionDelta(const ClipMuscleConstant& constant, const ClipMuscleInput& input, const Times& times, const xform& start,
                  const xform& stop, const xform& previous, const xform& current)
{
    xform dx;
    if (constant.m_LoopTime)
    {
        const float d = times.nCurrent - times.nPrevious;
        if (std::fabs(d) <= 0.5f)
        {
            if (times.nCurrent != times.nPrevious)
                dx = invMul(previous, current);
        }
        else if (times.nCurrent < times.nPrevious)
            dx = invMul(previous, mul(stop, invMul(start, current)));
        else
            dx = invMul(previous, mul(start, invMul(stop, current)));
    }
    else if (input.m_PreviousTime != input.m_Time)
        dx = invMul(previous, current);
    dx.s = float4(1.0f);
    dx.q = normalize(dx.q);
    return dx;
}

// Without motion curves only the turn about the vertical axis is motion, and the loop-blend
// options keep their parts out of it; the rotation ends with w >= 0.
void ConditionDelta(const ClipMuscleConstant& constant, bool hasMotionCurves, xform& dx)
{
    float4 v = TangentOf(dx.q);
    if (!hasMotionCurves)
    {
        v = float4(0.0f, v.y(), 0.0f, 0.0f);
        if (constant.m_LoopBlendPositionY)
            dx.t = WithLane(dx.t, 1, 0.0f);
        if (constant.m_LoopBlendPositionXZ)
            dx.t = WithLane(WithLane(dx.t, 0, 0.0f), 2, 0.0f);
        if (constant.m_LoopBlendOrientation)
            v = float4(0.0f);
    }
    dx.q = normalize(withW(v, float4(1.0f)));
}

// Translation and rotation of parent × child; the child keeps its scale.
inline void MoveInto(const xform& parent, xform& child)
{
    const xform moved = mul(parent, child);
    child.t = moved.t;
    child.q = moved.q;
}
} // namespace muscle_clip_eval_detail

float4 HeadingOf(float4 q)
{
    const float4 u = quatMulVec(q, float4(0.0f, 1.0f, 0.0f, 0.0f));
    const float squared = dot3(u, u).x();
    const float length = squared == 0.0f ? 0.0f : std::sqrt(squared);
    const float4 toUp(-u.z(), 0.0f, u.x(), length + u.y());
    const float4 p = quatMul(toUp, q);
    return normalize(float4(0.0f, p.y(), 0.0f, p.w()));
}

float4 OrientationOffset(float offsetDegrees)
{
    using muscle_clip_eval_detail::FloatFromBits;
    const float degreesToRadians = FloatFromBits(0x3C8EFA35u);
    const float halfPi = FloatFromBits(0x3FC90FDBu);
    const float limit = FloatFromBits(0x3FC90FD3u);
    const float a = offsetDegrees * degreesToRadians;
    const float sign = a > 0.0f ? 1.0f : (a < 0.0f ? -1.0f : 0.0f);
    // The half angle goes through π/2 and back in single precision, which rounds it coarsely; the
    // rounding is kept so an offset turns exactly as far as the data it came with expects.
    float h = sign * ((std::fabs(a) * 0.5f + halfPi) - halfPi);
    h = std::min(std::max(h, -limit), limit);
    return normalize(float4(0.0f, std::tan(h), 0.0f, 1.0f));
}

void EvaluatePreviousRootAndFeet(const ClipMuscleConstant& constant, const ClipMuscleInput& input, MotionOutput& output,
                                 ClipMemory& memory)
{
    const muscle_clip_eval_detail::Times times = muscle_clip_eval_detail::ClipTimes(constant, input);
    EvaluateRootTransform(output.m_PrevRootX, constant, memory, times.tPrevious);
    EvaluateGoalTransform(output.m_PrevLeftFootX, constant, memory, times.tPrevious, 0);
    EvaluateGoalTransform(output.m_PrevRightFootX, constant, memory, times.tPrevious, 1);
}

void EvaluateMuscleClip(const ClipMuscleConstant& constant, const ClipMuscleInput& input, const float* values,
                        MotionOutput& output, HumanPose& pose, ClipMemory& memory)
{
    using namespace muscle_clip_eval_detail;
    const Times times = ClipTimes(constant, input);
    const float cycleOffset = constant.m_CycleOffset + input.m_CycleOffset;
    const bool mirror = input.m_Mirror != constant.m_Mirror;
    const bool loopBlend = constant.m_LoopTime && constant.m_LoopBlend;
    const HumanPose& delta = constant.m_DeltaPose;

    xform stopX;
    XformMulInverse(stopX, constant.m_StartX, delta.m_RootX);
    HumanPoseFromClipValues(constant, values, pose);

    // The motion transforms at start, stop, the previous and the current time.
    const bool hasMotionCurves = HasMotionCurves(constant);
    const MotionDerivation derivation(constant, constant.m_StartX, &constant.m_LeftFootStartX, &constant.m_RightFootStartX);
    xform start, stop, previous, current;
    if (hasMotionCurves)
    {
        start = constant.m_MotionStartX;
        stop = constant.m_MotionStopX;
        EvaluateMotionTransform(previous, constant, memory, times.tPrevious);
        EvaluateMotionTransform(current, constant, memory, times.tCurrent);
    }
    else
    {
        xform stopLeft, stopRight;
        XformMulInverse(stopLeft, constant.m_LeftFootStartX, delta.m_GoalArray[0].m_X);
        XformMulInverse(stopRight, constant.m_RightFootStartX, delta.m_GoalArray[1].m_X);
        start = derivation.Derive(constant.m_StartX, &constant.m_LeftFootStartX, &constant.m_RightFootStartX);
        stop = derivation.Derive(stopX, &stopLeft, &stopRight);
        previous = derivation.Derive(output.m_PrevRootX, &output.m_PrevLeftFootX, &output.m_PrevRightFootX);
        current = derivation.Derive(pose.m_RootX, &pose.m_GoalArray[0].m_X, &pose.m_GoalArray[1].m_X);
        derivation.Freeze(start, stop, previous, current);
    }

    // The match target: motion, body and goal at the target time.
    const int32_t targetIndex = std::min(std::max(input.m_TargetIndex, 0), 5);
    float nTarget, tTarget, targetCycle;
    xform targetMotion, targetRoot;
    if (input.m_TargetTime == 1.0f)
    {
        nTarget = 1.0f;
        tTarget = constant.m_StopTime;
        targetMotion = stop;
        targetRoot = stopX;
        targetCycle = 0.0f;
    }
    else
    {
        tTarget = NormalizedToClipTime(input.m_TargetTime, constant.m_StartTime, constant.m_StopTime, cycleOffset,
                                       constant.m_LoopTime, input.m_Reverse, &nTarget, &targetCycle);
        EvaluateRootTransform(targetRoot, constant, memory, tTarget);
        if (hasMotionCurves)
            EvaluateMotionTransform(targetMotion, constant, memory, tTarget);
        else
        {
            xform left, right;
            EvaluateGoalTransform(left, constant, memory, tTarget, 0);
            EvaluateGoalTransform(right, constant, memory, tTarget, 1);
            targetMotion = derivation.Derive(targetRoot, &left, &right);
        }
    }
    int32_t goal = targetIndex - 2;
    xform goalTarget;
    if (goal >= 0)
    {
        if (mirror)
            goal ^= 1;
        EvaluateGoalTransform(goalTarget, constant, memory, tTarget, goal);
    }
    xform relT = invMul(targetMotion, targetRoot);

    const xform stopRel = invMul(stop, stopX);
    xform prevRel = invMul(previous, output.m_PrevRootX);

    // Under the loop blend the root's mismatch between stop and start is spread over the cycle.
    xform root = pose.m_RootX;
    if (loopBlend)
    {
        const xform startRel = invMul(start, constant.m_StartX);
        const xform mismatch = invMul(stopRel, startRel);
        HumanPose scaled = delta;
        HumanPoseScale(scaled, delta, times.nCurrent);
        HumanPose composed = pose;
        HumanPoseCompose(composed, pose, scaled);
        pose = composed;
        root = mul(root, XformWeight(mismatch, times.nCurrent));
        prevRel = mul(prevRel, XformWeight(mismatch, times.nPrevious));
        output.m_PrevLeftFootX = mul(output.m_PrevLeftFootX, XformWeight(delta.m_GoalArray[0].m_X, times.nPrevious));
        output.m_PrevRightFootX = mul(output.m_PrevRightFootX, XformWeight(delta.m_GoalArray[1].m_X, times.nPrevious));
        relT = mul(relT, XformWeight(mismatch, nTarget));
        if (goal >= 0)
            goalTarget = mul(goalTarget, XformWeight(delta.m_GoalArray[goal].m_X, nTarget));
        // A target in a later cycle lies that many whole cycles of motion further on.
        const float carry = std::min(targetCycle - times.currentCycle, kMaxCarriedCycles);
        if (carry > 0.0f)
        {
            const xform cycle = invMul(start, stop);
            for (float k = 0.0f; k < carry; k += 1.0f)
                targetMotion = mul(targetMotion, cycle);
        }
    }

    // The pose into the space of the current motion transform.
    const float4 inverseCurrent = quatConj(current.q);
    pose.m_RootX = xform(quatMulVec(inverseCurrent, root.t - current.t), normalize(quatMul(inverseCurrent, root.q)), float4(1.0f));
    for (HumanGoal& g : pose.m_GoalArray)
        MoveInto(pose.m_RootX, g.m_X);

    MoveInto(prevRel, output.m_PrevLeftFootX);
    MoveInto(prevRel, output.m_PrevRightFootX);

    xform dx = MotionDelta(constant, input, times, start, stop, previous, current);
    ConditionDelta(constant, hasMotionCurves, dx);

    xform target = invMul(current, targetMotion);
    target.s = float4(1.0f);

    if (mirror)
    {
        HumanPoseMirror(pose);
        dx = Reflect(dx);
        target = Reflect(target);
        const xform oldLeft = output.m_PrevLeftFootX;
        output.m_PrevLeftFootX = MirrorFoot(output.m_PrevRightFootX);
        output.m_PrevRightFootX = MirrorFoot(oldLeft);
    }

    if (targetIndex >= 1)
        target = mul(target, mirror ? Reflect(relT) : relT);
    if (targetIndex >= 2)
    {
        xform factor = goalTarget;
        if (mirror)
        {
            factor = Reflect(factor);
            const float4 turn = targetIndex <= 3 ? float4(0.0f, 1.0f, 0.0f, 0.0f) : float4(0.0f, 0.0f, 1.0f, 0.0f);
            factor.q = normalize(quatMul(factor.q, turn));
        }
        target = mul(target, factor);
    }

    output.m_DX = dx;
    output.m_TargetX = target;
    output.m_MotionX = current;
}

void EvaluateGenericRootMotion(const ClipMuscleConstant& constant, const ClipMuscleInput& input, MotionOutput& output,
                               ClipMemory& memory)
{
    using namespace muscle_clip_eval_detail;
    output.m_DX = xform();
    output.m_MotionX = xform();
    if (GetMuscleClipCurveIndex(constant, kMotionTxSlot) < 0)
        return;
    const Times times = ClipTimes(constant, input);
    xform previous, current;
    EvaluateMotionTransform(previous, constant, memory, times.tPrevious);
    EvaluateMotionTransform(current, constant, memory, times.tCurrent);
    const MotionDerivation derivation(constant, constant.m_MotionStartX, nullptr, nullptr);
    const xform start = derivation.Derive(constant.m_MotionStartX, nullptr, nullptr);
    xform stop = derivation.Derive(constant.m_MotionStopX, nullptr, nullptr);
    previous = derivation.Derive(previous, nullptr, nullptr);
    current = derivation.Derive(current, nullptr, nullptr);
    derivation.Freeze(start, stop, previous, current);
    output.m_MotionStartX = start;
    output.m_MotionStopX = stop;
    xform dx = MotionDelta(constant, input, times, start, stop, previous, current);
    ConditionDelta(constant, false, dx);
    output.m_DX = dx;
    output.m_MotionX = current;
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
