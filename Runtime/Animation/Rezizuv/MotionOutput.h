#pragma once
// Root motion as one evaluated clip leaves it: the delta of this evaluation, the current motion
// transform with the clip's start and stop, the previous root and feet, the match target and the
// gravity weight; and the ways records of several clips and layers are combined. Which parts an
// operation touches follows the avatar: root motion, a human, and the layer's body mask.

#include <cstdint>

#include "Runtime/Animation/Rezizuv/HumanPoseMask.h"
#include "Runtime/Animation/Rezizuv/Maths.h"

namespace rezizuv
{
struct MotionOutput
{
    xform m_DX;
    xform m_MotionX;
    xform m_MotionStartX;
    xform m_MotionStopX;
    xform m_PrevRootX;
    xform m_PrevLeftFootX;
    xform m_PrevRightFootX;
    xform m_TargetX;
    float m_GravityWeight = 0.0f;

    // Snapshot layout: no links, so the same on every target.
    enum { kBlobAlignment = 16 };
    static uint32_t GetBlobSize(const RelocatableBlobWriter&) { return uint32_t(sizeof(MotionOutput)); }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_DX, "m_DX");
        transfer.Transfer(m_MotionX, "m_MotionX");
        transfer.Transfer(m_MotionStartX, "m_MotionStartX");
        transfer.Transfer(m_MotionStopX, "m_MotionStopX");
        transfer.Transfer(m_PrevRootX, "m_PrevRootX");
        transfer.Transfer(m_PrevLeftFootX, "m_PrevLeftFootX");
        transfer.Transfer(m_PrevRightFootX, "m_PrevRightFootX");
        transfer.Transfer(m_TargetX, "m_TargetX");
        transfer.Transfer(m_GravityWeight, "m_GravityWeight");
    }
};

// Every transform the identity, gravity weight 0.
void InitMotionOutput(MotionOutput& output);
void MotionOutputReset(MotionOutput& output);

// rootMotion is 0 or 1, human 1 for a human avatar. The delta and gravity weight go with root
// motion or a human's root bit; the motion transforms with root motion; the previous root and
// feet with a human whose mask holds the legs; the target with a human's root bit.
void MotionOutputCopy(MotionOutput& destination, const MotionOutput& source, int32_t rootMotion, int32_t human,
                      const HumanPoseMask& mask);
// The weighted sum of count records: translations summed (not divided), rotations sign-aligned,
// summed and filled toward the identity by what the weights leave below 1, the gravity weight
// divided by a positive weight sum. Parts not taken stay the identity.
void MotionOutputBlend(MotionOutput& destination, const MotionOutput* const* sources, const float* weights,
                       uint32_t count, int32_t rootMotion, int32_t human, const HumanPoseMask& mask);
// The layer's parts toward which the destination moves by weight; a copy at 1 or more.
void MotionOutputOverrideLayer(MotionOutput& destination, const MotionOutput& layer, float weight, int32_t rootMotion,
                               int32_t human, const HumanPoseMask& mask);
// The layer's parts, weighted, applied after the destination's.
void MotionOutputAdditiveLayer(MotionOutput& destination, const MotionOutput& layer, float weight, int32_t rootMotion,
                               int32_t human, const HumanPoseMask& mask);

// A transform's share by weight: translation times w, the partial rotation, and per scale lane the
// sign with the magnitude to the power w.
xform XformWeight(const xform& x, float weight);
} // namespace rezizuv
