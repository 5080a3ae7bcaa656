/*
 * Builds animation clips that hold a live muscle clip. MakeMuscleClip checks a list of named
 * curves, splits it into sampled and constant ones and turns it into a plain layout, which
 * MakeAnimatorClip puts into the clip. That step writes the clip out with StoredClipBytes, patches
 * a muscle size into the bytes, reads them back into the same clip and then fills the new muscle
 * clip's arrays and bindings. SineSamples and Binding make curve values and binding records.
 */
#include "Tools/AnimationDataWriter/AnimatorClipWriter.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>

#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/Rezizuv/ClipMuscleConstant.h"
#include "Runtime/Animation/Rezizuv/Maths.h"
#include "Runtime/Animation/Rezizuv/MuscleClip.h"
#include "Runtime/Core/Transfer/BinaryReadTransfer.h"
#include "Runtime/Core/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Core/Transfer/MemoryCacheReader.h"
#include "Runtime/Core/Transfer/MemoryCacheWriter.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"

namespace animation_data
{
namespace
{
// Where a curveless clip named "x" stores its muscle clip's size.
const size_t kStoredMuscleClipSize = 72;

// Exact, case-sensitive search of the name table; -1 stands for an unknown name, so callers must
// test the sign before using the result as an index.
int32_t MuscleSlotNamed(const std::string& name)
{
    for (int32_t slot = 0; slot < rezizuv::kMuscleClipSlotCount; ++slot)
        if (name == MuscleClipCurveNames[slot])
            return slot;
    return -1;
}
} // namespace

std::vector<uint8_t> StoredClipBytes(AnimationClip& clip)
{
    std::vector<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer transfer(0);
    transfer.GetCachedWriter().InitWrite(sink);
    clip.SerializeWrite(transfer);
    transfer.GetCachedWriter().EndWrite();
    return bytes;
}

bool MakeAnimatorClip(AnimationClip& clip, const AnimatorClipLayout& layout)
{
    // Only a read makes a muscle clip: the clip is written as it is, with a stored muscle size
    // other than 0, and read back.
    const std::string name = clip.GetName();
    // The one-letter name keeps the size field at its fixed offset; a name of another length could
    // move it and the patch below would hit other data.
    clip.SetName("x");
    std::vector<uint8_t> bytes = StoredClipBytes(clip);
    const uint32_t size = AnimationClip::kMuscleBlockSize;
    // The patch covers bytes 72 to 75, so at least 76 bytes are needed.
    if (bytes.size() < kStoredMuscleClipSize + 4)
        return false;
    std::memcpy(&bytes[kStoredMuscleClipSize], &size, 4);
    MemoryCacheReader provider(bytes);
    BinaryReadTransfer transfer(0);
    transfer.GetCachedReader().InitRead(provider, 0, bytes.size());
    clip.SerializeRead(transfer);
    transfer.GetCachedReader().EndRead();
    // The read has just set the name to "x" again, so the caller's name goes back only after it.
    clip.SetName(name.c_str());

    ClipMuscleConstant* muscle = clip.GetMuscleClip();
    rezizuv::Clip* data = muscle != nullptr ? muscle->m_Clip.Get() : nullptr;
    if (data == nullptr)
        return false;
    // The counts are set even when no samples follow.
    data->m_StreamedClip.curveCount = layout.streamedCurves;
    data->m_DenseClip.m_CurveCount = layout.denseCurves;
    if (!layout.constants.empty())
    {
        float* constants = rezizuv::memory::ConstructArray<float>(clip.GetMuscleAllocator(), uint32_t(layout.constants.size()), 4);
        std::memcpy(constants, layout.constants.data(), layout.constants.size() * sizeof(float));
        data->m_ConstantClip.data.Set(constants);
        data->m_ConstantClip.dataSize = uint32_t(layout.constants.size());
    }
    // A zero curve count is kept out here because the frame count below divides by it.
    if (!layout.denseSamples.empty() && layout.denseCurves != 0)
    {
        const uint32_t count = uint32_t(layout.denseSamples.size());
        float* samples = rezizuv::memory::ConstructArray<float>(clip.GetMuscleAllocator(), count, 4);
        std::memcpy(samples, layout.denseSamples.data(), count * sizeof(float));
        data->m_DenseClip.m_SampleArray.Set(samples);
        data->m_DenseClip.m_SampleArraySize = count;
        // 12 samples of 3 curves make 4 frames; the division drops an incomplete last frame.
        data->m_DenseClip.m_FrameCount = int32_t(count / layout.denseCurves);
        data->m_DenseClip.m_SampleRate = layout.sampleRate;
        data->m_DenseClip.m_BeginTime = 0.0f;
    }
    if (layout.stopTime > 0.0f)
    {
        muscle->m_StartTime = 0.0f;
        muscle->m_StopTime = layout.stopTime;
    }
    muscle->m_LoopTime = layout.loop;
    for (const auto& slot : layout.muscleSlots)
        muscle->m_IndexArray[slot.first] = slot.second;
    AnimationClipBindingConstant& bindings = clip.GetBindingConstant();
    for (const GenericBinding& binding : layout.bindings)
        bindings.genericBindings.push_back(binding);
    for (int32_t id : layout.referenceMapping)
        bindings.pptrCurveMapping.push_back(PPtr<Object>(id));
    return true;
}

bool MakeMuscleClip(AnimationClip& clip, const MuscleClipLayout& layout)
{
    // The sampled curves first, then the constant ones: the clip's own order of its curves.
    std::vector<int32_t> sampledSlots, constantSlots;
    // Points into layout.curves, which stays alive and unmodified for the whole call.
    std::vector<const MuscleCurve*> sampled;
    AnimatorClipLayout curves;
    std::set<int32_t> seen;
    size_t frames = 0;
    // Three translation values, then a rotation whose last value is 1: the identity root, used for
    // each root slot that has no curve.
    float rootAtStart[7] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    for (const MuscleCurve& curve : layout.curves)
    {
        const int32_t slot = MuscleSlotNamed(curve.slot);
        // The slot is tested before it goes into the set, and insert reports false for one already
        // there, which catches duplicates.
        if (slot < 0 || curve.values.empty() || !seen.insert(slot).second)
            return false;
        if (slot >= rezizuv::kRootTxSlot && slot < rezizuv::kRootTxSlot + 7)
            rootAtStart[slot - rezizuv::kRootTxSlot] = curve.values.front();
        // A single value makes a constant curve and skips the length check, so it can stand beside
        // sampled curves of any length.
        if (curve.values.size() == 1)
        {
            constantSlots.push_back(slot);
            curves.constants.push_back(curve.values.front());
            continue;
        }
        // Sampled curves have at least two values, so 0 can only mean that none came before; the
        // first one sets the length for the rest.
        if (frames != 0 && curve.values.size() != frames)
            return false;
        frames = curve.values.size();
        sampledSlots.push_back(slot);
        sampled.push_back(&curve);
    }
    curves.denseCurves = uint32_t(sampled.size());
    // Interleaves the curves frame by frame: {1, 2} and {3, 4} become 1, 3, 2, 4.
    for (size_t frame = 0; frame < frames; ++frame)
        for (const MuscleCurve* curve : sampled)
            curves.denseSamples.push_back(curve->values[frame]);
    curves.sampleRate = layout.sampleRate;
    curves.stopTime = layout.stopTime;
    curves.loop = layout.loop;
    // One index runs through both lists: two sampled curves and a constant one get 0, 1 and 2.
    // Index and binding are added together, so binding n always describes curve n.
    int32_t index = 0;
    for (const std::vector<int32_t>* slots : {&sampledSlots, &constantSlots})
        for (int32_t slot : *slots)
        {
            curves.muscleSlots.emplace_back(slot, index++);
            curves.bindings.push_back(Binding(0, uint32_t(slot), Animator::kClassID, kAnimatorMuscleCurveType));
        }
    // The clip is first touched here, after all curves have passed their checks.
    if (!MakeAnimatorClip(clip, curves))
        return false;
    clip.SetAnimationType(AnimationClip::kHumanoid);
    ClipMuscleConstant& muscle = *clip.GetMuscleClip();
    const float* r = rootAtStart;
    // Normalizing is needed because curves may replace only part of the default rotation: (0, 1,
    // 0, 1) becomes about (0, 0.71, 0, 0.71).
    muscle.m_StartX = rezizuv::xform(rezizuv::float4(r[0], r[1], r[2], 0.0f),
                                     rezizuv::normalize(rezizuv::float4(r[3], r[4], r[5], r[6])), rezizuv::float4(1.0f));
    return true;
}

std::vector<float> SineSamples(uint32_t frames, float centre, float amplitude, float phase)
{
    std::vector<float> values;
    const float kTwoPi = 6.28318530718f;
    for (uint32_t i = 0; i < frames; ++i)
    {
        // Dividing by frames - 1 puts the last frame at t = 1, a full period after the first: 5
        // frames round 0 with amplitude 1 and phase 0 give about 0, 1, 0, -1, 0. A single frame
        // takes t = 0 instead of dividing by zero.
        const float t = frames > 1 ? float(i) / float(frames - 1) : 0.0f;
        values.push_back(centre + amplitude * std::sin(kTwoPi * (t + phase)));
    }
    return values;
}

// The class ID is narrowed to 16 bits and the custom type to 8, so larger values lose their high
// bits.
GenericBinding Binding(uint32_t path, uint32_t attribute, int classID, int customType, bool reference)
{
    GenericBinding binding;
    binding.path = path;
    binding.attribute = attribute;
    binding.classID = static_cast<uint16_t>(classID);
    binding.customType = static_cast<uint8_t>(customType);
    binding.isPPtrCurve = reference ? 1 : 0;
    return binding;
}
} // namespace animation_data
