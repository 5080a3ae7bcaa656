#pragma once
// The component that plays a controller on its game object's hierarchy, optionally through an
// avatar. It keeps its evaluation data (AnimatorRuntime) on an allocator of its own, builds it
// from the avatar's and the controller's constants and the bindings of both to the hierarchy,
// releases it whenever either asset changes (the next evaluation rebuilds it), and keeps itself in
// the AnimatorManager's lists while it is enabled, active and has a controller. Main thread only.

#include <cstdint>
#include <vector>

#include "Runtime/Animation/Rezizuv/ChainedAllocator.h"
#include "Runtime/Animation/Rezizuv/Maths.h"
#include "Runtime/Animation/Rezizuv/RezizuvAllocator.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Behaviours/Behaviour.h"
#include "Runtime/Core/Containers/BackReferenceList.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3f.h"

class AnimationClip;
class Avatar;
class Renderer;
class RuntimeAnimatorController;
class Transform;
struct AnimationSetBindings;
struct AnimatorGenericBindingConstant;
struct AvatarBindingConstant;

namespace rezizuv
{
struct AvatarConstant;
struct AvatarInput;
struct AvatarOutput;
struct AvatarMemory;
struct AvatarWorkspace;
struct ControllerConstant;
struct ControllerMemory;
struct ControllerClipMemory;
struct SkeletonPose;
} // namespace rezizuv

// One animator's evaluation data. Every pointer belongs to the allocator that built the record,
// except the two constants (the assets') unless m_OwnsAvatarConstant.
struct AnimatorRuntime
{
    rezizuv::AvatarConstant* m_AvatarConstant = nullptr;
    rezizuv::AvatarInput* m_AvatarInput = nullptr;
    rezizuv::AvatarOutput* m_AvatarOutput = nullptr;
    rezizuv::AvatarMemory* m_AvatarMemory = nullptr;
    rezizuv::AvatarWorkspace* m_AvatarWorkspace = nullptr;
    const rezizuv::ControllerConstant* m_ControllerConstant = nullptr;
    rezizuv::ControllerMemory* m_ControllerMemory = nullptr;
    rezizuv::ControllerClipMemory* m_ControllerClipMemory = nullptr;
    AnimatorGenericBindingConstant* m_GenericBindings = nullptr;
    AvatarBindingConstant* m_AvatarBindings = nullptr;
    int32_t m_FlatMemorySize = 0;
    bool m_OwnsAvatarConstant = false;
};

// Which part of the avatar a target match weighs.
struct MatchTargetWeightMask
{
    Vector3f positionXYZWeight = Vector3f(1.0f, 1.0f, 1.0f);
    float rotationWeight = 0.0f;
};

class alignas(16) Animator : public Behaviour
{
    DECLARE_OBJECT_CLASS(Animator, Behaviour, 95)
public:
    enum CullingMode
    {
        kCullAlwaysAnimate = 0,
        kCullBasedOnRenderers = 1
    };
    enum UpdateMode
    {
        kUpdateNormal = 0,
        kUpdatePhysics = 1,
        kUpdateUnscaledTime = 2
    };
    // The event the animator's own listeners get when its runtime goes away.
    enum
    {
        kRuntimeReleasedEvent = 3
    };

    Animator(MemoryLabel label, ObjectCreationMode mode);
    ~Animator() override;

    // The message handlers, the manager, the binding cache's flush; the cleanup takes the manager
    // back out.
    static void InitializeClass();
    static void CleanupClass();

    void AwakeAfterLoad(int awakeMode) override;
    void CheckConsistency() override {}
    void ResetToDefaults() override;
    void Deactivate(int operation) override;
    void AddToManagers() override;
    void RemoveFromManagers() override;
    // Bits 1 (position), 2 (rotation) and 8 (scale) of a transform change reach the avatar's
    // world transform in the runtime.
    virtual void TransformChanged(int changeFlags);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void Rebind();
    void CreateRuntime();
    void ReleaseRuntime();
    void UpdateManagerRegistration();

    RuntimeAnimatorController* GetRuntimeAnimatorController() const;
    void SetRuntimeAnimatorController(RuntimeAnimatorController* controller);
    Avatar* GetAvatar() const;
    void SetAvatar(Avatar* avatar);
    bool HasController() const { return m_Controller.GetInstanceID() != 0; }
    bool IsOptimizable() const { return m_Avatar.GetInstanceID() != 0; }
    bool IsInManagerList() const { return m_ManagerIndex != -1 || m_PhysicsManagerIndex != -1; }
    // Both memories exist: what every operation that needs the runtime tests.
    bool HasRuntime() const;
    const rezizuv::AvatarConstant* GetBoundAvatarConstant();
    // The evaluated global pose of an optimized hierarchy's skeleton; null until a write made one.
    const rezizuv::SkeletonPose* GetSkeletonPoseOutput() const;
    // Rebuilds a released runtime; whether the animator can be evaluated now.
    bool PrepareForEvaluation();
    // This evaluation's delta time into the runtime's input, scaled by the speed.
    void PrepareDeltaTime(float deltaTime);

    int GetCullingMode() const { return m_CullingMode; }
    void SetCullingMode(int mode);
    int GetUpdateMode() const { return m_UpdateMode; }
    void SetUpdateMode(int mode);
    bool GetApplyRootMotion() const { return m_ApplyRootMotion; }
    void SetApplyRootMotion(bool apply) { m_ApplyRootMotion = apply; }
    bool GetHasTransformHierarchy() const { return m_HasTransformHierarchy; }
    float GetSpeed() const { return m_Speed; }
    void SetSpeed(float speed) { m_Speed = speed; }
    bool GetLogWarnings() const { return m_LogWarnings; }
    void SetLogWarnings(bool log) { m_LogWarnings = log; }
    bool GetFireEvents() const { return m_FireEvents; }
    void SetFireEvents(bool fire) { m_FireEvents = fire; }
    bool IsVisible() const { return m_Visible; }

    // The transform that carries the avatar's root: the best match of the avatar's skeleton at or
    // below the game object's transform, else that transform.
    Transform* GetAvatarRoot();

    // Culling: the renderers under the animator tell it when they become visible, invisible or go
    // away (culling mode 1); other modes are always visible.
    void InitializeVisibilityCulling();
    void SetVisible(bool visible);
    const std::vector<Renderer*>& GetCulledRenderers() const { return m_Renderers; }

    const AnimatorRuntime& GetRuntime() const { return m_Runtime; }
    AnimatorRuntime& GetRuntime() { return m_Runtime; }
    rezizuv::memory::RezizuvAllocator& GetRuntimeAllocator() { return m_Allocator; }

    // The manager keeps these.
    int GetManagerIndex() const { return m_ManagerIndex; }
    int GetPhysicsManagerIndex() const { return m_PhysicsManagerIndex; }
    void SetManagerIndex(int index) { m_ManagerIndex = index; }
    void SetPhysicsManagerIndex(int index) { m_PhysicsManagerIndex = index; }

    // The record's memory is built in this order and freed in ReleaseRuntime's.
    static void SetupAvatarRuntime(rezizuv::AvatarConstant* avatar, Transform& root, Transform& self,
                                   bool hasTransformHierarchy, rezizuv::memory::Allocator& allocator, AnimatorRuntime& runtime);
    static void SetupControllerRuntime(const rezizuv::ControllerConstant& controller, const AnimationSetBindings& bindings,
                                       Transform& root, bool hasTransformHierarchy, rezizuv::memory::Allocator& allocator,
                                       AnimatorRuntime& runtime);
    static void FreeRuntime(rezizuv::memory::Allocator& allocator, AnimatorRuntime& runtime);

    // ---- Frame evaluation (AnimatorEvaluation.cpp) ----
    // Evaluates a list of animators for one frame: the first phase runs the state machines, fires
    // events and moves the roots; the second retargets, solves IK and writes the hierarchy.
    static void EvaluateAnimators(Animator* const* animators, size_t count, float deltaTime, bool firstPhase,
                                  bool secondPhase, float unscaledDeltaTime);
    void Update(float deltaTime);
    // Poses the hierarchy with one clip at one time; false for clips without animator data.
    bool SampleClip(AnimationClip& clip, float time);
    Vector3f GetRootPosition() const;
    Quaternionf GetRootRotation() const;

    // ---- Script operations: parameters, layers, states, IK, target matching (AnimatorQueries.cpp) ----
    void TargetMatchingStep();

    // ---- Recording and playback (AnimatorRecording.cpp) ----
    void RecordFrame(float deltaTime);
    void SeekPlayback(float time);

private:
    // ---- Frame evaluation: private members ----
    // The per-animator steps that run on the workers; user data is the animator.
    static int32_t EvaluateStateAndMotionJob(void* animator);
    static int32_t IKPreparationJob(void* animator);
    static int32_t IKJob(void* animator);
    static int32_t WriteJob(void* animator);
    // The main-thread steps between the job groups.
    void FireAnimationEvents();
    void ApplyOnAnimatorMove();
    void ApplyBuiltinRootMotion();
    void SendOnAnimatorIK(int layerIndex);
    // The final write of the second phase, after every job of the frame.
    void WriteToScene(float deltaTime);
    float ChooseDeltaTime(float deltaTime, float unscaledDeltaTime) const;

    // ---- Script operations: private members ----

    // ---- Recording and playback: private members ----

    static void OnRendererEvent(void* userData, Object* renderer, int eventCode);
    void RendererVisibilityChanged(Renderer& renderer, int eventCode);
    void CollectRenderers(Transform& transform);
    void ClearRendererCallbacks();
    bool AnyRendererVisible() const;
    void ReleaseSampleRuntime();

    int32_t m_ManagerIndex;
    int32_t m_PhysicsManagerIndex;
    bool m_Visible;
    int32_t m_CullingMode;
    int32_t m_UpdateMode;
    PPtr<Avatar> m_Avatar;
    PPtr<RuntimeAnimatorController> m_Controller;
    rezizuv::memory::RezizuvAllocator m_Allocator;
    AnimatorRuntime m_Runtime;
    rezizuv::memory::ChainedAllocator m_SampleAllocator;
    AnimatorRuntime m_SampleRuntime;
    Vector3f m_DeltaPosition;
    Quaternionf m_DeltaRotation;
    Vector3f m_PivotPosition;
    Vector3f m_TargetPosition;
    Quaternionf m_TargetRotation;
    float m_MatchStartTime;
    int32_t m_MatchStateID;
    Vector3f m_MatchPosition;
    Quaternionf m_MatchRotation;
    MatchTargetWeightMask m_MatchWeightMask;
    bool m_CompleteMatch;
    bool m_ApplyRootMotion;
    float m_Speed;
    bool m_LogWarnings;
    bool m_FireEvents;
    std::vector<Renderer*> m_Renderers;
    BackReferenceNode m_AvatarUserNode;
    BackReferenceNode m_ControllerUserNode;
    int32_t m_RecorderMode;
    float m_PlaybackDeltaTime;
    float m_PlaybackTime;
    bool m_HasTransformHierarchy;
};

template <class TransferFunction>
void Animator::Transfer(TransferFunction& transfer)
{
    // Shown as a toggle in the inspector.
    const TransferMetaFlags kToggle = 0x800000;
    Super::Transfer(transfer);
    if constexpr (TransferFunction::IsTypeTreeTransfer())
        transfer.SetVersion(3);
    transfer.Transfer(m_Avatar, "m_Avatar");
    transfer.Transfer(m_Controller, "m_Controller");
    transfer.Transfer(m_CullingMode, "m_CullingMode");
    transfer.Transfer(m_UpdateMode, "m_UpdateMode");
    transfer.Transfer(m_ApplyRootMotion, "m_ApplyRootMotion", kToggle);
    transfer.Align();
    transfer.Transfer(m_HasTransformHierarchy, "m_HasTransformHierarchy", kToggle);
}
