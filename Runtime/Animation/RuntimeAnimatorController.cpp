#include "Runtime/Animation/RuntimeAnimatorController.h"

#include "Runtime/Animation/Rezizuv/ControllerConstant.h"
#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"

IMPLEMENT_OBJECT_CLASS(RuntimeAnimatorController)
IMPLEMENT_OBJECT_SERIALIZE(RuntimeAnimatorController)
IMPLEMENT_OBJECT_CLASS(AnimatorController)
IMPLEMENT_OBJECT_SERIALIZE(AnimatorController)

// A state's speed or a transition's time of no number leaves the layer's weights and times as none.
const StoredFieldRange kAnimatorControllerRanges[] = {
    StoredFinite("m_Controller.m_LayerArray.m_DefaultWeight", 1.0, 1e6),
    StoredFinite("m_Controller.m_StateMachineArray.m_StateConstantArray.m_Speed", 1.0, 1e6),
    StoredFinite("m_Controller.m_StateMachineArray.m_StateConstantArray.m_BlendTreeConstantArray.m_NodeArray.m_Duration", 1.0, 1e6),
    StoredFinite("m_Controller", 0.0),
};
REGISTER_STORED_FIELD_RANGES(AnimatorController, kAnimatorControllerRanges)

namespace controller_detail
{
CreateAnimationSetBindingsFunction g_CreateBindings = nullptr;
DestroyAnimationSetBindingsFunction g_DestroyBindings = nullptr;

void HandleControllerClipModified(Object* receiver, int, MessageData&)
{
    static_cast<AnimatorController*>(receiver)->OnClipModified();
}
} // namespace controller_detail

void SetAnimationSetBindingsFunctions(CreateAnimationSetBindingsFunction create, DestroyAnimationSetBindingsFunction destroy)
{
    controller_detail::g_CreateBindings = create;
    controller_detail::g_DestroyBindings = destroy;
}

AnimationSetBindings* CreateControllerBindings(const rezizuv::ControllerConstant* controller, const AnimationClipVector& clips,
                                               rezizuv::memory::Allocator& allocator)
{
    if (controller_detail::g_CreateBindings == nullptr)
        return nullptr;
    return controller_detail::g_CreateBindings(controller, clips.data(), uint32_t(clips.size()), allocator);
}

void DestroyControllerBindings(AnimationSetBindings* bindings, rezizuv::memory::Allocator& allocator)
{
    if (bindings != nullptr && controller_detail::g_DestroyBindings != nullptr)
        controller_detail::g_DestroyBindings(bindings, allocator);
}

RuntimeAnimatorController::RuntimeAnimatorController(MemoryLabel label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_Users(this, kMemDynamicArray), m_ClipDependencies(this, kMemDynamicArray)
{
}

RuntimeAnimatorController::~RuntimeAnimatorController()
{
    SendMessageToUsers(kOnDidModifyAnimatorController);
    BackReferenceList::Clear(m_ClipDependencies);
    BackReferenceList::Clear(m_Users);
}

void RuntimeAnimatorController::SendMessageToUsers(const MessageIdentifier& message)
{
    BackReferenceList::SendMessage(m_Users, message);
}

void RuntimeAnimatorController::RebuildClipDependencies()
{
    AnimationClipVector clips;
    GetDependencyClips(clips);
    BackReferenceList::Clear(m_ClipDependencies);
    BackReferenceList::Reserve(m_ClipDependencies, uint32_t(clips.size()));
    for (const PPtr<AnimationClip>& reference : clips)
    {
        if (AnimationClip* clip = reference.Deref())
            clip->AddUserList(m_ClipDependencies);
    }
}

AnimatorController::AnimatorController(MemoryLabel label, ObjectCreationMode mode)
    : RuntimeAnimatorController(label, mode), m_Allocator(kBlockSize), m_Controller(nullptr), m_ControllerSize(0),
      m_AnimationSetBindings(nullptr), m_RebuiltBindingsAllocator(kBlockSize), m_BindingsRebuilt(false), m_BindingsStale(false)
{
}

AnimatorController::~AnimatorController()
{
    // Users still read the blob while they let go of what they built from it.
    SendMessageToUsers(kOnDidModifyAnimatorController);
    m_TOS.clear();
    DestroyControllerBindings(m_AnimationSetBindings, m_BindingsRebuilt ? m_RebuiltBindingsAllocator : m_Allocator);
    m_AnimationSetBindings = nullptr;
    m_RebuiltBindingsAllocator.Reset();
    m_Controller = nullptr;
    m_Allocator.Reset();
    AnimationClipVector().swap(m_AnimationClips);
}

void AnimatorController::InitializeClass()
{
    RegisterMessageCallback(kClassID, kOnDidModifyMotion, &controller_detail::HandleControllerClipModified, 0);
}

void AnimatorController::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    if (m_AnimationSetBindings != nullptr || m_Controller == nullptr)
        return;
    RebuildClipDependencies();
    AnimationClipVector clips;
    GetAnimationClips(clips);
    m_AnimationSetBindings = CreateControllerBindings(m_Controller, clips, m_Allocator);
}

void AnimatorController::OnClipModified()
{
    SendMessageToUsers(kOnDidModifyAnimatorController);
    if (m_AnimationSetBindings == nullptr)
        return;
    DestroyControllerBindings(m_AnimationSetBindings, m_BindingsRebuilt ? m_RebuiltBindingsAllocator : m_Allocator);
    m_AnimationSetBindings = nullptr;
    m_RebuiltBindingsAllocator.Reset();
    m_BindingsStale = true;
}

AnimationSetBindings* AnimatorController::GetAnimationSetBindings()
{
    if (m_BindingsStale && m_Controller != nullptr)
    {
        m_BindingsStale = false;
        // A clip that went away resolves to nothing now: its slot plays nothing.
        RebuildClipDependencies();
        AnimationClipVector clips;
        GetAnimationClips(clips);
        m_AnimationSetBindings = CreateControllerBindings(m_Controller, clips, m_RebuiltBindingsAllocator);
        m_BindingsRebuilt = true;
    }
    return m_AnimationSetBindings;
}

std::string AnimatorController::StringFromID(uint32_t id)
{
    const NameTable::const_iterator found = m_TOS.find(id);
    return found != m_TOS.end() ? found->second : std::string();
}

template <class TransferFunction>
void AnimatorController::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::IsTypeTreeTransfer())
        transfer.SetVersion(2);
    rezizuv::TransferControllerSize(transfer, m_ControllerSize, m_Allocator, m_Controller != nullptr);
    if constexpr (TransferFunction::IsTypeTreeTransfer())
    {
        rezizuv::ControllerConstant layout;
        rezizuv::TransferControllerConstant(transfer, layout);
    }
    else if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        if (m_Controller == nullptr)
            m_Controller = rezizuv::memory::Construct<rezizuv::ControllerConstant>(m_Allocator, 16);
        if (m_Controller == nullptr)
        {
            rezizuv::ControllerConstant scratch;
            rezizuv::TransferControllerConstant(transfer, scratch);
        }
        else
        {
            rezizuv::memory::Allocator* previous = transfer.GetAllocator();
            transfer.SetAllocator(&m_Allocator);
            rezizuv::TransferControllerConstant(transfer, *m_Controller);
            transfer.SetAllocator(previous);
            // Evaluation follows the blob's indices unchecked: a blob that fails the check is
            // refused and the controller keeps none.
            if constexpr (TransferFunction::IsReading())
            {
                if (!rezizuv::CheckControllerConstant(*m_Controller))
                {
                    rezizuv::RefuseStoredData(transfer);
                    m_Controller = nullptr;
                }
            }
        }
    }
    rezizuv::TransferControllerNames(transfer, m_TOS);
    rezizuv::TransferControllerClips(transfer, m_AnimationClips);
}
