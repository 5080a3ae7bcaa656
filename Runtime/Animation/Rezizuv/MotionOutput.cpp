/*
 * Copies, blends and layers root-motion records, touching only the transforms that the flags and
 * body mask select. MotionParts makes that selection once per operation, and ForEach runs the
 * operation's step on the chosen members. A blend builds a fresh record from weighted sources,
 * while the copy, override and additive operations change an existing one and leave its unselected
 * transforms alone. The gravity weight follows the selection of the delta throughout.
 */
#include "Runtime/Animation/Rezizuv/MotionOutput.h"

#include <algorithm>

#include "Runtime/Animation/Rezizuv/HumanPose.h"

namespace rezizuv
{
namespace motion_output_detail
{
// The parts of a record an operation takes, in record order.
struct MotionParts
{
    bool delta;
    bool motion;
    bool previous;
    bool target;

    MotionParts(int32_t rootMotion, int32_t human, const HumanPoseMask& mask)
    {
        // The flags are compared with 1, except that any nonzero rootMotion selects the delta. A
        // human mask with legs but no root, and rootMotion 0, selects just the previous root and
        // feet.
        const bool humanRoot = human == 1 && HumanPoseMaskTest(mask, kMaskRootBit);
        delta = rootMotion != 0 || humanRoot;
        motion = rootMotion == 1;
        previous = human == 1 && HumanPoseMaskIncludesLegs(mask);
        target = humanRoot;
    }

    // Calls f(member pointer) for every selected transform.
    template <class F>
    void ForEach(F f) const
    {
        if (delta)
            f(&MotionOutput::m_DX);
        if (motion)
        {
            f(&MotionOutput::m_MotionX);
            f(&MotionOutput::m_MotionStartX);
            f(&MotionOutput::m_MotionStopX);
        }
        if (previous)
        {
            f(&MotionOutput::m_PrevRootX);
            f(&MotionOutput::m_PrevLeftFootX);
            f(&MotionOutput::m_PrevRightFootX);
        }
        if (target)
            f(&MotionOutput::m_TargetX);
    }
};

// The per-lane sign of c with |a|^(1 - w) |b|^w.
inline float4 BlendScale(float4 a, float4 b, float w)
{
    // The magnitude is a geometric blend, so 1 and 4 at weight 0.5 give 2. A power loses the sign,
    // which is taken from the heavier side, or from a at exactly 0.5.
    const float4 c = w > 0.5f ? b : a;
    return sgn(c) * powabs(a, 1.0f - w) * powabs(b, w);
}
} // namespace motion_output_detail

void InitMotionOutput(MotionOutput& output)
{
    output = MotionOutput();
}

void MotionOutputReset(MotionOutput& output)
{
    InitMotionOutput(output);
}

xform XformWeight(const xform& x, float weight)
{
    // Scale is weighted by a power because mul multiplies scales: 4 at weight 0.5 becomes 2, and
    // weight 0 gives magnitude 1. The sign stays at any weight.
    return xform(x.t * weight, quatWeight(x.q, weight), sgn(x.s) * powabs(x.s, weight));
}

void MotionOutputCopy(MotionOutput& destination, const MotionOutput& source, int32_t rootMotion, int32_t human,
                      const HumanPoseMask& mask)
{
    const motion_output_detail::MotionParts parts(rootMotion, human, mask);
    parts.ForEach([&](xform MotionOutput::*part) { destination.*part = source.*part; });
    if (parts.delta)
        destination.m_GravityWeight = source.m_GravityWeight;
}

void MotionOutputBlend(MotionOutput& destination, const MotionOutput* const* sources, const float* weights,
                       uint32_t count, int32_t rootMotion, int32_t human, const HumanPoseMask& mask)
{
    const motion_output_detail::MotionParts parts(rootMotion, human, mask);
    // The destination is cleared before the sources are read, so it must not be one of them.
    destination = MotionOutput();
    // The sums must start from zero, as an identity left here would count as an extra source.
    parts.ForEach([&](xform MotionOutput::*part) { (destination.*part).q = float4(0.0f); });
    float sum = 0.0f;
    for (uint32_t i = 0; i < count; ++i)
    {
        const float w = weights[i];
        const MotionOutput& source = *sources[i];
        sum += w;
        parts.ForEach([&](xform MotionOutput::*part) {
            xform& accumulated = destination.*part;
            const xform& x = source.*part;
            accumulated.t = accumulated.t + w * x.t;
            // q and -q are the same rotation, so a source facing away from the sum is subtracted;
            // otherwise the two would cancel out.
            accumulated.q = dot(accumulated.q, x.q) < 0.0f ? accumulated.q - w * x.q : accumulated.q + w * x.q;
        });
        if (parts.delta)
            destination.m_GravityWeight += w * source.m_GravityWeight;
    }
    // Weight missing from 1 goes to the identity: a sum of 0.25 adds 0.75 to w. With no sources
    // this gives the identity instead of normalizing a zero vector. Translations are not divided
    // by the sum, so they shrink along with it.
    const float fill = std::clamp(1.0f - sum, 0.0f, 1.0f);
    parts.ForEach([&](xform MotionOutput::*part) {
        xform& accumulated = destination.*part;
        accumulated.q = normalize(accumulated.q + float4(0.0f, 0.0f, 0.0f, fill));
    });
    // Unlike the translations, this is a true average: one source of value 1 at weight 0.25 still
    // gives 1. A zero sum must not reach the division.
    if (sum > 0.0f)
        destination.m_GravityWeight /= sum;
}

void MotionOutputOverrideLayer(MotionOutput& destination, const MotionOutput& layer, float weight, int32_t rootMotion,
                               int32_t human, const HumanPoseMask& mask)
{
    // Full weight copies the layer exactly, and larger weights cannot overshoot it.
    if (weight >= 1.0f)
    {
        MotionOutputCopy(destination, layer, rootMotion, human, mask);
        return;
    }
    const motion_output_detail::MotionParts parts(rootMotion, human, mask);
    const float w = weight;
    parts.ForEach([&](xform MotionOutput::*part) {
        xform& a = destination.*part;
        const xform& b = layer.*part;
        // sgn keeps the sign bit, so a dot product of -0 turns the layer's rotation over.
        const float k = sgn(dot(a.q, b.q));
        a.t = a.t + w * (b.t - a.t);
        a.q = normalize(a.q + w * (k * b.q - a.q));
        a.s = motion_output_detail::BlendScale(a.s, b.s, w);
    });
    if (parts.delta)
        destination.m_GravityWeight = destination.m_GravityWeight + (layer.m_GravityWeight - destination.m_GravityWeight) * w;
}

void MotionOutputAdditiveLayer(MotionOutput& destination, const MotionOutput& layer, float weight, int32_t rootMotion,
                               int32_t human, const HumanPoseMask& mask)
{
    const motion_output_detail::MotionParts parts(rootMotion, human, mask);
    parts.ForEach([&](xform MotionOutput::*part) {
        xform& a = destination.*part;
        // The order matters: the layer's weighted translation is scaled and rotated by what the
        // destination already holds.
        a = mul(a, XformWeight(layer.*part, weight));
    });
    if (parts.delta)
        destination.m_GravityWeight += weight * layer.m_GravityWeight;
}
} // namespace rezizuv
