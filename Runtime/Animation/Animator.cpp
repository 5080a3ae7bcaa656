/*
 * Builds, registers and frees what an animator needs to be evaluated. Rebind is the central path:
 * it creates the runtime from the avatar and then the controller, sets up renderer culling, and
 * joins or leaves the manager's lists. The runtime is disposable: a change to an asset releases
 * it, and PrepareForEvaluation builds it again on demand. Renderer events drive the visible flag,
 * and an animator coming into view in play mode may be evaluated at once. Main and sampling
 * runtimes have separate allocators, and each must be freed with its own.
 */
#include "Runtime/Animation/Animator.h"

#include <cstring>

#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/AnimatorHierarchyBindings.h"
#include "Runtime/Animation/AnimatorManager.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/AvatarRootSearch.h"
#include "Runtime/Animation/GenericBindingCache.h"
#include "Runtime/Animation/HumanTrait.h"
#include "Runtime/Animation/Rezizuv/AvatarConstant.h"
#include "Runtime/Animation/Rezizuv/Controller.h"
#include "Runtime/Animation/Rezizuv/ControllerConstant.h"
#include "Runtime/Animation/Rezizuv/MuscleClip.h"
#include "Runtime/Animation/Rezizuv/StateMachine.h"
#include "Runtime/Animation/Rezizuv/ValueArray.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/Events/EventManager.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Player/Time/TimeManager.h"

IMPLEMENT_OBJECT_CLASS(Animator)
IMPLEMENT_OBJECT_SERIALIZE(Animator)

const StoredFieldRange kAnimatorRanges[] = {
    StoredChoice("m_CullingMode", 2, Animator::kCullAlwaysAnimate),
    StoredChoice("m_UpdateMode", 3, Animator::kUpdateNormal),
};
REGISTER_STORED_FIELD_RANGES(Animator, kAnimatorRanges)

namespace animator_detail
{
// The sampling arena's block size.
const uint32_t kSampleBlockSize = 262144;
// Parameter class of a component message.
const int kComponentParameterClassID = 2;
const int kRendererClassID = 25;

void HandleTransformChanged(Object* receiver, int, MessageData& data)
{
    static_cast<Animator*>(receiver)->TransformChanged(static_cast<int>(data.data));
}

// A modified controller, motion or avatar only drops the runtime here. PrepareForEvaluation builds
// a new one the next time it is asked, so several changes in a row do not each cause a rebuild.
void HandleAssetModified(Object* receiver, int, MessageData&) { static_cast<Animator*>(receiver)->ReleaseRuntime(); }

// The message carries the added component as an integer, hence the cast. A new renderer restarts
// the culling setup, because CollectRenderers finds only the renderers present when it runs.
void HandleDidAddComponent(Object* receiver, int, MessageData& data)
{
    Object* added = reinterpret_cast<Object*>(data.data);
    if (added != nullptr && added->IsDerivedFrom(kRendererClassID))
        static_cast<Animator*>(receiver)->InitializeVisibilityCulling();
}

rezizuv::float4 Lanes(const Vector3f& v, float w) { return rezizuv::float4(v.x, v.y, v.z, w); }
rezizuv::float4 Lanes(const Quaternionf& q) { return rezizuv::float4(q.x, q.y, q.z, q.w); }
} // namespace animator_detail

Animator::Animator(MemoryLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_ManagerIndex(-1), m_PhysicsManagerIndex(-1), m_Visible(false), m_CullingMode(0),
      m_UpdateMode(0), m_Allocator(kMemAnimation), m_SampleAllocator(animator_detail::kSampleBlockSize),
      m_DeltaPosition(0.0f, 0.0f, 0.0f), m_DeltaRotation(0.0f, 0.0f, 0.0f, 1.0f), m_PivotPosition(0.0f, 0.0f, 0.0f),
      m_TargetPosition(0.0f, 0.0f, 0.0f), m_MatchStartTime(-1.0f), m_MatchStateID(-1), m_MatchPosition(0.0f, 0.0f, 0.0f),
      m_MatchRotation(0.0f, 0.0f, 0.0f, 1.0f), m_CompleteMatch(false), m_ApplyRootMotion(true), m_Speed(1.0f),
      m_LogWarnings(true), m_FireEvents(true), m_AvatarUserNode(this), m_ControllerUserNode(this), m_RecorderMode(0),
      m_PlaybackDeltaTime(0.0f), m_PlaybackTime(0.0f), m_HasTransformHierarchy(true)
{
}

// Calls FreeRuntime rather than ReleaseRuntime for the main runtime, so kRuntimeReleasedEvent is
// not sent from here.
Animator::~Animator()
{
    BackReferenceNode::Clear(m_AvatarUserNode);
    BackReferenceNode::Clear(m_ControllerUserNode);
    // The renderers may outlive the animator: their lists must not keep its callback.
    ClearRendererCallbacks();
    ReleaseSampleRuntime();
    // Deactivation released the main runtime; an animator that was never activated has none, but
    // one destroyed without deactivation must still not leak it.
    FreeRuntime(m_Allocator, m_Runtime);
}

// One-time setup for the class: message handlers, the animator manager, and the name and binding
// tables. CleanupClass takes down the manager and the trait names.
void Animator::InitializeClass()
{
    using namespace animator_detail;
    RegisterMessageCallback(kClassID, kOnTransformChanged, &HandleTransformChanged, kOnTransformChanged.parameterClassID);
    RegisterMessageCallback(kClassID, kOnDidModifyAnimatorController, &HandleAssetModified, 0);
    RegisterMessageCallback(kClassID, kOnDidModifyMotion, &HandleAssetModified, 0);
    RegisterMessageCallback(kClassID, kOnDidModifyAvatar, &HandleAssetModified, 0);
    RegisterMessageCallback(kClassID, kOnDidAddComponent, &HandleDidAddComponent, kComponentParameterClassID);
    CreateAnimatorManager();
    rezizuv::RegisterControllerConstantFieldRenames();
    rezizuv::RegisterAvatarConstantFieldRenames();
    rezizuv::RegisterStateConstantFieldRenames();
    InitMuscleClipCurveNames();
    // The names may have been set up already by another user, so they are initialised only when
    // absent.
    if (!HumanTrait::NamesInitialized())
        HumanTrait::InitializeNames();
    InitializeGenericBindingCallbacks();
}

void Animator::CleanupClass()
{
    DestroyAnimatorManager();
    HumanTrait::CleanupNames();
}

void Animator::ResetToDefaults()
{
    m_CullingMode = kCullAlwaysAnimate;
    m_ApplyRootMotion = true;
    m_UpdateMode = kUpdateNormal;
    m_HasTransformHierarchy = true;
}

void Animator::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    // An index of -1 means the animator is not in that list. Normal and unscaled time share one
    // list and physics has its own. If loading changed the mode from normal to physics, the
    // physics index is still -1, so the animator leaves its old list and Rebind can register it
    // again.
    const bool wrongList = (m_UpdateMode == kUpdateNormal || m_UpdateMode == kUpdateUnscaledTime) ? m_ManagerIndex == -1
                           : m_UpdateMode == kUpdatePhysics                                         ? m_PhysicsManagerIndex == -1
                                                                                                    : true;
    if (wrongList)
        RemoveFromManagers();
    Rebind();
}

// Both the runtime and the renderer callbacks go, so an inactive animator neither holds evaluation
// memory nor reacts to visibility events.
void Animator::Deactivate(int operation)
{
    Super::Deactivate(operation);
    ReleaseRuntime();
    ClearRendererCallbacks();
}

void Animator::AddToManagers()
{
    if (AnimatorManager* manager = GetAnimatorManager())
        manager->AddAnimator(*this);
}

void Animator::RemoveFromManagers()
{
    if (AnimatorManager* manager = GetAnimatorManager())
        manager->RemoveAnimator(*this);
}

// Copies only the parts of the transform that the flags report as changed into the avatar's own
// transform: bit 1 position, bit 2 rotation, bit 8 scale. Flags of 3 update position and rotation
// and leave the scale. Without a runtime nothing is lost, since SetupAvatarRuntime reads all three
// when it builds one.
void Animator::TransformChanged(int changeFlags)
{
    using animator_detail::Lanes;
    Varav::GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
    if (!HasRuntime() || transform == nullptr)
        return;
    rezizuv::xform& avatarX = m_Runtime.m_AvatarMemory->m_AvatarX;
    if (changeFlags & 1)
        avatarX.t = Lanes(transform->GetPosition(), 0.0f);
    if (changeFlags & 2)
        avatarX.q = Lanes(transform->GetRotation());
    if (changeFlags & 8)
        avatarX.s = Lanes(transform->GetLossyScale(), 1.0f);
}

// Both halves are required: an animator with an avatar but no controller has avatar memory and
// still counts as having no runtime.
bool Animator::HasRuntime() const { return m_Runtime.m_AvatarMemory != nullptr && m_Runtime.m_ControllerMemory != nullptr; }

// Run after anything the runtime is built from has been replaced. Registration comes last, once
// the runtime and the visibility state have been refreshed.
void Animator::Rebind()
{
    CreateRuntime();
    InitializeVisibilityCulling();
    UpdateManagerRegistration();
}

RuntimeAnimatorController* Animator::GetRuntimeAnimatorController() const { return m_Controller; }

void Animator::SetRuntimeAnimatorController(RuntimeAnimatorController* controller)
{
    // Setting the same controller again returns early, which keeps the present runtime and its
    // state; a rebind would throw them away.
    if (m_Controller == PPtr<RuntimeAnimatorController>(controller))
        return;
    m_Controller = controller;
    Rebind();
}

Avatar* Animator::GetAvatar() const { return m_Avatar; }

void Animator::SetAvatar(Avatar* avatar)
{
    if (m_Avatar == PPtr<Avatar>(avatar))
        return;
    m_Avatar = avatar;
    Rebind();
}

// Builds the runtime on first use. The result can still be null, because CreateRuntime does
// nothing on an inactive object.
const rezizuv::AvatarConstant* Animator::GetBoundAvatarConstant()
{
    if (m_Runtime.m_AvatarMemory == nullptr)
        CreateRuntime();
    return m_Runtime.m_AvatarConstant;
}

// Gives null until an evaluation has marked the pose ready. SetVisible clears that mark before it
// evaluates, so an old pose is not handed out in the meantime.
const rezizuv::SkeletonPose* Animator::GetSkeletonPoseOutput() const
{
    if (m_Runtime.m_AvatarConstant == nullptr || m_Runtime.m_AvatarMemory == nullptr || m_Runtime.m_AvatarOutput == nullptr ||
        !m_Runtime.m_AvatarMemory->m_SkeletonPoseOutputReady)
        return nullptr;
    return m_Runtime.m_AvatarOutput->m_SkeletonPoseOutput;
}

// The gate before an evaluation. CreateRuntime can fail quietly, for instance without a
// controller, so the result is tested again instead of assumed.
bool Animator::PrepareForEvaluation()
{
    if (!HasRuntime())
        CreateRuntime();
    return HasRuntime();
}

// Sets the time step the next evaluation will use. At speed 0.5 a step of 0.02 becomes 0.01. In
// recorder mode 2 at speed -0.5, with the cursor at 3.0, the same step seeks to 2.99 instead.
void Animator::PrepareDeltaTime(float deltaTime)
{
    if (m_Runtime.m_AvatarInput == nullptr)
        return;
    // A recording played at a negative speed runs backwards through its own frames.
    if (m_RecorderMode == 2 && m_Speed < 0.0f)
        SeekPlayback(GetRecorderCursorTime() + deltaTime * m_Speed);
    else
        m_Runtime.m_AvatarInput->m_DeltaTime = deltaTime * m_Speed;
    // Playback replays the time its last seek left over, once.
    if (IsPlayingBack())
    {
        // Replaces whatever step was computed above. Clearing the leftover means that another call
        // without a new seek gets a step of 0 and holds the pose.
        m_Runtime.m_AvatarInput->m_DeltaTime = m_PlaybackDeltaTime;
        m_PlaybackDeltaTime = 0.0f;
    }
}

void Animator::SetCullingMode(int mode)
{
    if (mode == m_CullingMode)
        return;
    m_CullingMode = mode;
    InitializeVisibilityCulling();
}

void Animator::SetUpdateMode(int mode)
{
    if (mode == m_UpdateMode)
        return;
    // The mode decides which manager list the animator belongs to, so it has to leave and enter
    // again for the change to take effect.
    m_UpdateMode = mode;
    RemoveFromManagers();
    AddToManagers();
}

// Brings list membership in line with what is wanted, and does nothing when they already agree. An
// animator without a controller is kept off the lists.
void Animator::UpdateManagerRegistration()
{
    const bool wanted = HasController() && IsAddedToManager();
    const bool present = IsInManagerList();
    if (wanted && !present)
        AddToManagers();
    else if (present && !wanted)
        RemoveFromManagers();
}

// Finds the transform that the avatar's skeleton is bound from. It falls back to the animator's
// own transform when there is no avatar, no skeleton or no match, so the result is null only if
// the object or its transform is missing. CreateRuntime checks for both before it dereferences the
// result.
Transform* Animator::GetAvatarRoot()
{
    Varav::GameObject* gameObject = GetGameObjectPtr();
    Transform* self = gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
    if (self == nullptr)
        return nullptr;
    Avatar* avatar = m_Avatar;
    const rezizuv::AvatarConstant* constant = avatar != nullptr ? avatar->GetAsset() : nullptr;
    if (constant == nullptr || constant->m_AvatarSkeleton.IsNull())
        return self;
    Transform* root = FindAvatarRoot(*constant->m_AvatarSkeleton.Get(), constant->m_SkeletonNameIDArray.Get(),
                                     constant->m_SkeletonNameIDCount, *self, m_HasTransformHierarchy);
    return root != nullptr ? root : self;
}

void Animator::CreateRuntime()
{
    Varav::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive() || gameObject->GetTransformPtr() == nullptr)
        return;
    // The old runtime must go before the new one is written into the same fields, or its memory
    // would be lost. This also clears the back references that are attached again below.
    ReleaseRuntime();
    Transform& self = *gameObject->GetTransformPtr();
    Transform& root = *GetAvatarRoot();

    rezizuv::AvatarConstant* avatarConstant = nullptr;
    if (Avatar* avatar = m_Avatar)
    {
        // The asset keeps ownership of this constant. The cast is there only because the runtime's
        // field is not const, and FreeRuntime leaves the constant alone since m_OwnsAvatarConstant
        // stays false.
        avatarConstant = const_cast<rezizuv::AvatarConstant*>(avatar->GetAsset());
        BackReferenceNode::Attach(avatar->GetObjectUsers(), m_AvatarUserNode);
    }
    SetupAvatarRuntime(avatarConstant, root, self, m_HasTransformHierarchy, m_Allocator, m_Runtime);

    RuntimeAnimatorController* controller = m_Controller;
    // Without a controller the avatar half stays built, which is enough for GetBoundAvatarConstant
    // but not for HasRuntime.
    if (controller == nullptr)
        return;
    BackReferenceNode::Attach(controller->GetUsers(), m_ControllerUserNode);
    const rezizuv::ControllerConstant* controllerConstant = controller->GetControllerConstant();
    const AnimationSetBindings* bindings = controller->GetAnimationSetBindings();
    if (controllerConstant != nullptr && bindings != nullptr)
        SetupControllerRuntime(*controllerConstant, *bindings, root, m_HasTransformHierarchy, m_Allocator, m_Runtime);
}

// Builds the avatar half in the allocator and runtime it is given. It must run before
// SetupControllerRuntime, which needs the avatar constant and memory made here.
void Animator::SetupAvatarRuntime(rezizuv::AvatarConstant* avatar, Transform& root, Transform& self,
                                  bool hasTransformHierarchy, rezizuv::memory::Allocator& allocator, AnimatorRuntime& runtime)
{
    using animator_detail::Lanes;
    runtime.m_AvatarConstant = avatar;
    if (avatar == nullptr)
    {
        // With no avatar an empty constant is created, so the code that follows has one to work
        // from. It belongs to this runtime, and the flag below makes FreeRuntime destroy it.
        runtime.m_AvatarConstant = rezizuv::CreateAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1,
                                                                 rezizuv::xform(), allocator);
        runtime.m_OwnsAvatarConstant = true;
    }
    runtime.m_FlatMemorySize = 0;
    if (runtime.m_AvatarConstant == nullptr)
        return;
    const rezizuv::AvatarConstant& constant = *runtime.m_AvatarConstant;
    runtime.m_AvatarMemory = rezizuv::CreateAvatarMemory(allocator);
    runtime.m_AvatarInput = rezizuv::CreateAvatarInput(allocator);
    runtime.m_AvatarWorkspace = rezizuv::CreateAvatarWorkspace(constant, allocator);
    runtime.m_AvatarOutput = rezizuv::CreateAvatarOutput(constant, hasTransformHierarchy, allocator);
    runtime.m_AvatarBindings = hasTransformHierarchy ? CreateAvatarBindingConstant(root, constant, allocator)
                                                     : CreateAvatarBindingConstantOptimized(root, constant, allocator);
    if (runtime.m_AvatarMemory != nullptr)
    {
        // Starts the avatar at the animator's current world transform; TransformChanged keeps it
        // up to date from then on.
        rezizuv::xform& avatarX = runtime.m_AvatarMemory->m_AvatarX;
        avatarX.t = Lanes(self.GetPosition(), 0.0f);
        avatarX.q = Lanes(self.GetRotation());
        avatarX.s = Lanes(self.GetLossyScale(), 1.0f);
    }
}

// Adds the controller half to a runtime whose avatar half exists. Each early return leaves the
// controller memory null, so HasRuntime reports false and the animator is not evaluated with a
// partial setup.
void Animator::SetupControllerRuntime(const rezizuv::ControllerConstant& controller, const AnimationSetBindings& bindings,
                                      Transform& root, bool hasTransformHierarchy, rezizuv::memory::Allocator& allocator,
                                      AnimatorRuntime& runtime)
{
    runtime.m_ControllerConstant = &controller;
    if (runtime.m_AvatarConstant == nullptr || runtime.m_AvatarMemory == nullptr || bindings.clipSet == nullptr)
        return;
    const rezizuv::AvatarConstant& avatar = *runtime.m_AvatarConstant;
    runtime.m_GenericBindings =
        hasTransformHierarchy ? CreateAnimatorGenericBindingConstant(bindings, root, avatar, controller, allocator)
                              : CreateAnimatorGenericBindingConstantOptimized(bindings, root, avatar, controller, allocator);
    if (runtime.m_GenericBindings == nullptr || runtime.m_GenericBindings->valueBindings.m_ValueConstant == nullptr)
        return;
    // The value layout comes from the bindings, and the controller memory, workspace and dynamic
    // output are all sized from it, so the bindings have to be made first.
    const rezizuv::ValueArrayConstant& values = *runtime.m_GenericBindings->valueBindings.m_ValueConstant;
    const rezizuv::ControllerClipSet& clipSet = *bindings.clipSet;

    runtime.m_ControllerMemory = rezizuv::CreateControllerMemory(controller, avatar, values, allocator);
    if (runtime.m_ControllerMemory == nullptr)
        return;
    // The avatar memory refers to the same controller memory that the runtime holds. This is a
    // second reference, and FreeRuntime destroys the controller memory once, through the runtime's
    // pointer.
    runtime.m_AvatarMemory->m_ControllerMemory.Set(runtime.m_ControllerMemory);
    // The animator's clip memory is sized by what each entry binds, not by the whole clip.
    runtime.m_ControllerClipMemory = rezizuv::CreateControllerClipMemory(clipSet, true, allocator);
    if (runtime.m_AvatarWorkspace != nullptr)
        runtime.m_AvatarWorkspace->m_ControllerWorkspace =
            rezizuv::CreateControllerWorkspace(controller, avatar, clipSet, values, allocator);
    if (runtime.m_AvatarOutput != nullptr)
        runtime.m_AvatarOutput->m_DynamicValuesOutput = rezizuv::CreateValueArray(values, allocator);
    if (runtime.m_AvatarInput != nullptr && controller.m_LayerCount > 0)
    {
        // One block holds an entry for each layer, so 3 layers give an array of 3. The memory
        // arrives raw, which is why each entry is constructed in place; if the allocation fails
        // the pointer stays null and the loop does not run.
        void* infos = allocator.Allocate(sizeof(rezizuv::GotoStateInfo) * controller.m_LayerCount,
                                         alignof(rezizuv::GotoStateInfo));
        runtime.m_AvatarInput->m_GotoStateInfos = static_cast<rezizuv::GotoStateInfo*>(infos);
        for (uint32_t i = 0; infos != nullptr && i < controller.m_LayerCount; ++i)
            new (&runtime.m_AvatarInput->m_GotoStateInfos[i]) rezizuv::GotoStateInfo();
    }
    rezizuv::SetControllerClipLengths(controller, clipSet, *runtime.m_ControllerMemory);
}

// Frees a runtime with the allocator it was built from. It also takes a partly built or empty
// runtime, as CreateRuntime and SetupControllerRuntime can stop midway.
void Animator::FreeRuntime(rezizuv::memory::Allocator& allocator, AnimatorRuntime& runtime)
{
    rezizuv::DestroyControllerClipMemory(runtime.m_ControllerClipMemory, allocator);
    rezizuv::DestroyControllerMemory(runtime.m_ControllerMemory, allocator);
    DestroyAnimatorGenericBindingConstant(runtime.m_GenericBindings, allocator);
    DestroyAvatarBindingConstant(runtime.m_AvatarBindings, allocator);
    // The controller workspace is reached only through the avatar workspace, so it has to be
    // destroyed while the avatar workspace still exists.
    if (runtime.m_AvatarWorkspace != nullptr)
        rezizuv::DestroyControllerWorkspace(runtime.m_AvatarWorkspace->m_ControllerWorkspace, allocator);
    rezizuv::DestroyAvatarOutput(runtime.m_AvatarOutput, allocator);
    rezizuv::DestroyAvatarInput(runtime.m_AvatarInput, allocator);
    rezizuv::FreeIfNotNull(runtime.m_AvatarMemory, allocator);
    rezizuv::DestroyAvatarWorkspace(runtime.m_AvatarWorkspace, allocator);
    // An avatar asset's constant is not ours to free; only the stand-alone one made for a missing
    // avatar is.
    if (runtime.m_OwnsAvatarConstant)
        rezizuv::DestroyAvatarConstant(runtime.m_AvatarConstant, allocator);
    // Resetting the fields clears the ownership flag and all pointers, so a second call finds
    // nothing to free and HasRuntime turns false.
    runtime = AnimatorRuntime();
}

void Animator::ReleaseRuntime()
{
    // Sent before anything is freed, so listeners are told while the runtime still exists. It is
    // sent even when there is no runtime to release.
    InvokeEvent(*this, kRuntimeReleasedEvent);
    FreeRuntime(m_Allocator, m_Runtime);
    BackReferenceNode::Clear(m_ControllerUserNode);
    BackReferenceNode::Clear(m_AvatarUserNode);
    ReleaseSampleRuntime();
}

void Animator::ReleaseSampleRuntime()
{
    // The sampling runtime lives in its arena, which goes back whole; its bindings must first
    // take their destroy callbacks off the objects they bound, which outlive the arena.
    DestroyAnimatorGenericBindingConstant(m_SampleRuntime.m_GenericBindings, m_SampleAllocator);
    DestroyAvatarBindingConstant(m_SampleRuntime.m_AvatarBindings, m_SampleAllocator);
    m_SampleRuntime = AnimatorRuntime();
    m_SampleAllocator.Reset();
}

void Animator::InitializeVisibilityCulling()
{
    Varav::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    // Old callbacks go first because this runs again on each rebind and each added renderer;
    // otherwise a renderer would be listed and called back twice.
    ClearRendererCallbacks();
    if (m_CullingMode != kCullBasedOnRenderers)
    {
        // Without renderer culling the animator counts as visible, and no renderer callbacks are
        // held that could change that.
        m_Visible = true;
        return;
    }
    if (Transform* transform = gameObject->GetTransformPtr())
        CollectRenderers(*transform);
    if (m_Renderers.empty())
        m_Visible = false;
}

// Walks the hierarchy from the given transform down and takes at most one renderer per object.
// Each renderer listed also gets a callback, and the two must stay paired, since
// ClearRendererCallbacks uses the list to find what to unregister.
void Animator::CollectRenderers(Transform& transform)
{
    Varav::GameObject* gameObject = transform.GetGameObjectPtr();
    if (gameObject != nullptr)
    {
        if (Varav::Component* found = gameObject->FindComponentDerived(animator_detail::kRendererClassID))
        {
            Renderer* renderer = static_cast<Renderer*>(found);
            m_Renderers.push_back(renderer);
            AddEvent(*renderer, &Animator::OnRendererEvent, this);
        }
    }
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        if (Transform* child = transform.GetChildPtr(i))
            CollectRenderers(*child);
}

void Animator::ClearRendererCallbacks()
{
    for (Renderer* renderer : m_Renderers)
        RemoveEvent(*renderer, &Animator::OnRendererEvent, this);
    m_Renderers.clear();
    m_Renderers.shrink_to_fit();
}

void Animator::OnRendererEvent(void* userData, Object* renderer, int eventCode)
{
    static_cast<Animator*>(userData)->RendererVisibilityChanged(*static_cast<Renderer*>(renderer), eventCode);
}

bool Animator::AnyRendererVisible() const
{
    for (Renderer* renderer : m_Renderers)
        if (renderer->IsVisible())
            return true;
    return false;
}

void Animator::RendererVisibilityChanged(Renderer& renderer, int eventCode)
{
    switch (eventCode)
    {
    case 0:
        SetVisible(true);
        break;
    case 1:
        // One renderer going out of view does not hide the animator while another is still
        // visible, so the whole list is asked.
        SetVisible(AnyRendererVisible());
        break;
    case 2:
        // The renderer is taken out before AnyRendererVisible runs, so it is not asked again. The
        // last entry moves into the gap: removing the first of A, B, C leaves C, B, which is fine
        // because order carries no meaning.
        for (size_t i = 0; i < m_Renderers.size(); ++i)
        {
            if (m_Renderers[i] == &renderer)
            {
                m_Renderers[i] = m_Renderers.back();
                m_Renderers.pop_back();
                break;
            }
        }
        SetVisible(AnyRendererVisible());
        break;
    default:
        break;
    }
}

void Animator::SetVisible(bool visible)
{
    // Compared with the old flag before it is overwritten. Only a change from hidden to visible
    // leads to an evaluation; repeated events from further renderers do not.
    const bool becoming = visible && !m_Visible;
    m_Visible = visible;
    if (!becoming || !IsInPlayMode())
        return;
    // An animator that comes into view shows this frame's pose now rather than last seen one.
    TimeManager* time = GetTimeManagerPtr();
    // A step of 0, from a missing time manager or a frame without elapsed time, skips the
    // evaluation below, while the visible flag stays set.
    const float deltaTime = time != nullptr ? time->GetFrameRecord().m_DeltaTime : 0.0f;
    if (!IsInManagerList() || deltaTime == 0.0f || !PrepareForEvaluation())
        return;
    rezizuv::AvatarMemory& memory = *m_Runtime.m_AvatarMemory;
    // The old value is saved because the flag is forced on next, and the evaluation is still told
    // whether this really was the first one.
    const bool wasFirstEvaluation = memory.m_FirstEval;
    memory.m_FirstEval = true;
    memory.m_SkeletonPoseOutputReady = false;
    Animator* self = this;
    EvaluateAnimators(&self, 1, deltaTime, wasFirstEvaluation, true, deltaTime);
}
