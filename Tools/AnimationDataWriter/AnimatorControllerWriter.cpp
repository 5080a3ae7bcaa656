#include "Tools/AnimationDataWriter/AnimatorControllerWriter.h"

#include <cstdint>
#include <string>

#include "Runtime/Core/Transfer/BinaryReadTransfer.h"
#include "Runtime/Core/Transfer/MemoryCacheReader.h"
#include "Tools/AnimationDataWriter/ControllerBuilder.h"

namespace animation_data
{
bool MakeAnimatorController(AnimatorController& controller, const rezizuv::ControllerConstant& constant,
                            const rezizuv::ControllerNameTable& names, const std::vector<PPtr<AnimationClip>>& clips)
{
    if (controller.GetControllerConstant() != nullptr)
        return false;
    // The controller takes its blob only from a read: its stored form is written from the records
    // and read into it. Without file-relative references the clips stay instance IDs both ways.
    memory::ChainedAllocator scratch(AnimatorController::kBlockSize);
    StoredAnimatorController stored;
    stored.name = controller.GetName();
    stored.body.m_ControllerSize = AnimatorController::kBlockSize;
    stored.body.m_Controller = const_cast<rezizuv::ControllerConstant*>(&constant);
    stored.body.m_TOS = names;
    stored.body.m_AnimationClips = clips;
    stored.body.m_Allocator = &scratch;
    return ReadAnimatorController(controller, WriteStream(stored)) && controller.GetControllerConstant() != nullptr;
}

bool ReadAnimatorController(AnimatorController& controller, const std::vector<uint8_t>& bytes)
{
    MemoryCacheReader provider(bytes);
    BinaryReadTransfer transfer(0);
    transfer.GetCachedReader().InitRead(provider, 0, bytes.size());
    controller.SerializeRead(transfer);
    const bool whole = !transfer.GetCachedReader().IsOutOfBounds() && transfer.GetCachedReader().GetBytesLeft() == 0;
    transfer.GetCachedReader().EndRead();
    return whole;
}
} // namespace animation_data
