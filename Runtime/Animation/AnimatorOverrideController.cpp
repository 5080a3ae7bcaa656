/*
 * Presents another controller's constant, strings and clips as its own, with clips swapped
 * according to a list of pairs. Queries go through GetController, which resolves the reference and
 * refuses a chain that loops; its clips are then mapped through m_Clips. The bindings built from
 * the constant and the mapped clips are cached in m_AnimationSetBindings until a change drops
 * them. Changes made here, or reported by the controller through the user list that
 * m_ControllerNode joins, clear that cache first and then notify this object's own users, so news
 * travels up a chain of override controllers.
 */
#include "Runtime/Animation/AnimatorOverrideController.h"

#include <vector>

#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"

IMPLEMENT_OBJECT_CLASS(AnimatorOverrideController)
IMPLEMENT_OBJECT_SERIALIZE(AnimatorOverrideController)

namespace override_controller_detail
{
void HandleOverrideSourceModified(Object* receiver, int, MessageData&)
{
    // The handler is registered under this class's ID, which is what makes the unchecked cast
    // valid.
    static_cast<AnimatorOverrideController*>(receiver)->OnControllerOrClipModified();
}
} // namespace override_controller_detail

AnimatorOverrideController::AnimatorOverrideController(MemoryLabel label, ObjectCreationMode mode)
    : RuntimeAnimatorController(label, mode), m_Clips(kMemDynamicArray), m_AnimationSetBindings(nullptr),
      m_Allocator(label), m_ControllerNode(this), m_LoopReported(false)
{
}

AnimatorOverrideController::~AnimatorOverrideController()
{
    // The bindings go back to m_Allocator, so they must be destroyed while that member still
    // lives. Clearing the node takes this object out of the controller's user list before its
    // memory goes away.
    ClearAnimationSetBindings();
    BackReferenceNode::Clear(m_ControllerNode);
    m_Clips.release();
}

void AnimatorOverrideController::InitializeClass()
{
    RegisterMessageCallback(kClassID, kOnDidModifyAnimatorController, &override_controller_detail::HandleOverrideSourceModified, 0);
    RegisterMessageCallback(kClassID, kOnDidModifyMotion, &override_controller_detail::HandleOverrideSourceModified, 0);
}

void AnimatorOverrideController::OnControllerOrClipModified()
{
    // The bindings go before the message, so a user that answers by asking for them gets freshly
    // built ones, not the old ones.
    ClearAnimationSetBindings();
    SendMessageToUsers(kOnDidModifyAnimatorController);
}

bool AnimatorOverrideController::ChainLoops(PPtr<RuntimeAnimatorController> start) const
{
    // Starting the list with this object catches a chain that returns here as well as a circle
    // further on. For this -> B -> C -> B the list holds this, B and C when B turns up again, so
    // the answer is true; this -> B -> a plain controller ends at the failed cast with false.
    std::vector<const Object*> visited{this};
    RuntimeAnimatorController* controller = start.Deref();
    while (controller != nullptr)
    {
        for (const Object* seen : visited)
        {
            if (seen == controller)
                return true;
        }
        AnimatorOverrideController* next = dynamic_cast<AnimatorOverrideController*>(controller);
        if (next == nullptr)
            return false;
        visited.push_back(next);
        // The raw reference is followed because GetController calls ChainLoops itself and would
        // recurse without end on a loop.
        controller = next->m_Controller.Deref();
    }
    return false;
}

RuntimeAnimatorController* AnimatorOverrideController::GetController()
{
    RuntimeAnimatorController* controller = m_Controller.Deref();
    // A null or plain controller cannot continue a chain, so the walk is spared for it.
    if (controller == nullptr || dynamic_cast<AnimatorOverrideController*>(controller) == nullptr)
        return controller;
    if (!ChainLoops(m_Controller))
        return controller;
    // Only loaded data can hold such a chain: SetController refuses one.
    if (!m_LoopReported)
    {
        // Nearly every query comes through here, so the error is logged once; SetController arms
        // it again for a new controller.
        m_LoopReported = true;
        ErrorString("The override controller '" + std::string(GetName()) +
                    "' plays a chain of override controllers that leads back into itself; it plays no controller.");
    }
    return nullptr;
}

void AnimatorOverrideController::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    if (RuntimeAnimatorController* controller = GetController())
        BackReferenceNode::Attach(controller->GetUsers(), m_ControllerNode);
    SendMessageToUsers(kOnDidModifyAnimatorController);
}

const rezizuv::ControllerConstant* AnimatorOverrideController::GetControllerConstant()
{
    RuntimeAnimatorController* controller = GetController();
    return controller != nullptr ? controller->GetControllerConstant() : nullptr;
}

AnimationSetBindings* AnimatorOverrideController::GetAnimationSetBindings()
{
    // Without a controller constant the build leaves the pointer null, so the result can be null
    // and the next call tries again.
    if (m_AnimationSetBindings == nullptr)
        BuildAnimationSetBindings();
    return m_AnimationSetBindings;
}

std::string AnimatorOverrideController::StringFromID(uint32_t id)
{
    RuntimeAnimatorController* controller = GetController();
    return controller != nullptr ? controller->StringFromID(id) : std::string();
}

void AnimatorOverrideController::BuildAnimationSetBindings()
{
    ClearAnimationSetBindings();
    RuntimeAnimatorController* controller = GetController();
    const rezizuv::ControllerConstant* constant = controller != nullptr ? controller->GetControllerConstant() : nullptr;
    if (constant == nullptr)
    {
        // Without a usable controller the pairs have nothing to replace.
        m_Clips.release();
        return;
    }
    RebuildClipDependencies();
    AnimationClipVector clips;
    GetAnimationClips(clips);
    m_AnimationSetBindings = CreateControllerBindings(constant, clips, m_Allocator);
}

void AnimatorOverrideController::ClearAnimationSetBindings()
{
    // This also runs with a null pointer, as before the first build or in the destructor of an
    // object that never built any.
    DestroyControllerBindings(m_AnimationSetBindings, m_Allocator);
    m_AnimationSetBindings = nullptr;
}

void AnimatorOverrideController::GetOriginalClips(AnimationClipVector& clips)
{
    clips.clear();
    if (RuntimeAnimatorController* controller = GetController())
        controller->GetAnimationClips(clips);
}

AnimationClipOverride* AnimatorOverrideController::FindPair(PPtr<AnimationClip> original)
{
    // References are compared, not names, and the first matching pair wins. The returned pointer
    // is into m_Clips and does not survive a growth of the array.
    for (AnimationClipOverride& pair : m_Clips)
    {
        if (pair.m_OriginalClip == original)
            return &pair;
    }
    return nullptr;
}

void AnimatorOverrideController::GetAnimationClips(AnimationClipVector& clips)
{
    GetOriginalClips(clips);
    // Clips are replaced in place, so position n still stands for the controller's clip n. With
    // originals {Walk, Run} and the pair Walk -> Sprint the list becomes {Sprint, Run}; if Sprint
    // does not resolve, it stays {Walk, Run}.
    for (PPtr<AnimationClip>& clip : clips)
    {
        const AnimationClipOverride* pair = FindPair(clip);
        if (pair != nullptr)
            clip = pair->m_OverrideClip.Deref() != nullptr ? pair->m_OverrideClip : pair->m_OriginalClip;
    }
}

void AnimatorOverrideController::GetOverrideClips(AnimationClipVector& clips)
{
    GetOriginalClips(clips);
    for (PPtr<AnimationClip>& clip : clips)
    {
        // No fallback here: an override that is empty or does not resolve goes into the list as it
        // is stored.
        if (const AnimationClipOverride* pair = FindPair(clip))
            clip = pair->m_OverrideClip;
    }
}

PPtr<AnimationClip> AnimatorOverrideController::FindOriginalClipByName(const std::string& name)
{
    AnimationClipVector originals;
    GetOriginalClips(originals);
    for (const PPtr<AnimationClip>& original : originals)
    {
        // Originals that do not resolve have no name to compare and are passed over. Of two clips
        // with the same name the first is found.
        const AnimationClip* clip = original.Deref();
        if (clip != nullptr && name == clip->GetName())
            return original;
    }
    return PPtr<AnimationClip>();
}

PPtr<AnimationClip> AnimatorOverrideController::GetClipByName(const std::string& name, bool returnEffectiveClip)
{
    const PPtr<AnimationClip> original = FindOriginalClipByName(name);
    if (original.Deref() == nullptr)
        return PPtr<AnimationClip>();
    const AnimationClipOverride* pair = FindPair(original);
    // This holds for returnEffectiveClip too: an original that was never paired gives null, not
    // itself.
    if (pair == nullptr)
        return PPtr<AnimationClip>();
    if (returnEffectiveClip)
        return pair->m_OverrideClip.Deref() != nullptr ? pair->m_OverrideClip : pair->m_OriginalClip;
    return pair->m_OverrideClip;
}

void AnimatorOverrideController::SetClipByName(const std::string& name, PPtr<AnimationClip> clip)
{
    const PPtr<AnimationClip> original = FindOriginalClipByName(name);
    if (original.Deref() == nullptr)
        return;
    // A null clip does not remove the pair. It stays with an empty override, and the effective
    // clip falls back to the original.
    if (AnimationClipOverride* pair = FindPair(original))
        pair->m_OverrideClip = clip;
    else
    {
        // The capacity doubles, 1, 2, 4, 8, so adding many pairs one after the other reallocates
        // rarely.
        if (m_Clips.size() == m_Clips.capacity())
            m_Clips.reserve(m_Clips.capacity() == 0 ? 1 : 2 * m_Clips.capacity());
        m_Clips.push_back(AnimationClipOverride{original, clip});
    }
    ClearAnimationSetBindings();
    SendMessageToUsers(kOnDidModifyAnimatorController);
}

PPtr<AnimationClip> AnimatorOverrideController::GetClip(PPtr<AnimationClip> original, bool returnEffectiveClip)
{
    const AnimationClip* clip = original.Deref();
    return clip != nullptr ? GetClipByName(clip->GetName(), returnEffectiveClip) : PPtr<AnimationClip>();
}

void AnimatorOverrideController::SetClip(PPtr<AnimationClip> original, PPtr<AnimationClip> clip)
{
    if (const AnimationClip* originalClip = original.Deref())
        SetClipByName(originalClip->GetName(), clip);
}

void AnimatorOverrideController::SetController(PPtr<RuntimeAnimatorController> controller)
{
    if (controller == m_Controller)
        return;
    // The chain is tested before anything is touched, so a refusal leaves the node, the reference
    // and the bindings as they were.
    if (ChainLoops(controller))
    {
        ErrorString("The override controller '" + std::string(GetName()) +
                    "' cannot play a controller whose chain of override controllers leads back to it; it keeps its "
                    "controller.");
        return;
    }
    // The node sits in the old controller's user list and must leave it before it is attached to
    // the new one. If the new reference does not resolve, it stays detached.
    BackReferenceNode::Clear(m_ControllerNode);
    m_Controller = controller;
    m_LoopReported = false;
    if (RuntimeAnimatorController* resolved = m_Controller.Deref())
        BackReferenceNode::Attach(resolved->GetUsers(), m_ControllerNode);
    ClearAnimationSetBindings();
    SendMessageToUsers(kOnDidModifyAnimatorController);
}

template <class TransferFunction>
void AnimatorOverrideController::Transfer(TransferFunction& transfer)
{
    // The order of these calls, the base class first, is the order of the stored data, so it must
    // stay the same for reading and writing.
    Super::Transfer(transfer);
    if constexpr (TransferFunction::IsTypeTreeTransfer())
        transfer.SetVersion(1);
    transfer.Transfer(m_Controller, "m_Controller");
    // The pairs cross as a vector; the array keeps its own growth.
    std::vector<AnimationClipOverride> pairs(m_Clips.begin(), m_Clips.end());
    transfer.Transfer(pairs, "m_Clips");
    // Reading and reference remapping change the copied pairs, so these have to be put back; in
    // other transfers the copy is just dropped.
    if constexpr (TransferFunction::IsReading() || TransferFunction::IsRemapPPtrTransfer())
    {
        m_Clips.clear();
        m_Clips.reserve(uint32_t(pairs.size()));
        for (const AnimationClipOverride& pair : pairs)
            m_Clips.push_back(pair);
    }
}
