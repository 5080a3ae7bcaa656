#include "Tools/AnimationDataWriter/AnimatorClipWriter.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "Runtime/Animation/Rezizuv/ClipMuscleConstant.h"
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
    clip.SetName("x");
    std::vector<uint8_t> bytes = StoredClipBytes(clip);
    const uint32_t size = AnimationClip::kMuscleBlockSize;
    if (bytes.size() < kStoredMuscleClipSize + 4)
        return false;
    std::memcpy(&bytes[kStoredMuscleClipSize], &size, 4);
    MemoryCacheReader provider(bytes);
    BinaryReadTransfer transfer(0);
    transfer.GetCachedReader().InitRead(provider, 0, bytes.size());
    clip.SerializeRead(transfer);
    transfer.GetCachedReader().EndRead();
    clip.SetName(name.c_str());

    ClipMuscleConstant* muscle = clip.GetMuscleClip();
    rezizuv::Clip* data = muscle != nullptr ? muscle->m_Clip.Get() : nullptr;
    if (data == nullptr)
        return false;
    data->m_StreamedClip.curveCount = layout.streamedCurves;
    data->m_DenseClip.m_CurveCount = layout.denseCurves;
    if (!layout.constants.empty())
    {
        float* constants = rezizuv::memory::ConstructArray<float>(clip.GetMuscleAllocator(), uint32_t(layout.constants.size()), 4);
        std::memcpy(constants, layout.constants.data(), layout.constants.size() * sizeof(float));
        data->m_ConstantClip.data.Set(constants);
        data->m_ConstantClip.dataSize = uint32_t(layout.constants.size());
    }
    if (!layout.denseSamples.empty() && layout.denseCurves != 0)
    {
        const uint32_t count = uint32_t(layout.denseSamples.size());
        float* samples = rezizuv::memory::ConstructArray<float>(clip.GetMuscleAllocator(), count, 4);
        std::memcpy(samples, layout.denseSamples.data(), count * sizeof(float));
        data->m_DenseClip.m_SampleArray.Set(samples);
        data->m_DenseClip.m_SampleArraySize = count;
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
