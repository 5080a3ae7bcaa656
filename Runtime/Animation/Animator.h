#pragma once
// The component that plays a controller on its game object's hierarchy, optionally through an
// avatar. It keeps its evaluation data (AnimatorRuntime) on an allocator of its own, builds it
// from the avatar's and the controller's constants and the bindings of both to the hierarchy,
// releases it whenever either asset changes (the next evaluation rebuilds it), and keeps itself in
// the AnimatorManager's lists while it is enabled, active and has a controller. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimatorInfo.h"
#include "Runtime/Animation/AvatarPlayback.h"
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
class RelocatableBlobWriter;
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
    // What a parameter operation answers. Setters test in the order playing back, no runtime, no
    // such parameter, driven by a curve, wrong type; getters skip the first and the fourth. A getter
    // that does not answer done gives 0 (false). Nothing is logged.
    enum ParameterStatus
    {
        kParameterDone = 0,
        kParameterWrongType = 1,
        kParameterNotFound = 2,
        kParameterNoRuntime = 3,
        kParameterControlledByCurve = 4,
        kParameterPlayingBack = 5
    };
    // Parameters by id (the hash of their name).
    int GetFloat(int id, float& value) const;
    int SetFloat(int id, float value);
    // Bools and triggers alike.
    int GetBool(int id, bool& value) const;
    int SetBool(int id, bool value);
    int SetTrigger(int id);
    int ResetTrigger(int id);
    int GetInteger(int id, int& value) const;
    int SetInteger(int id, int value);
    // Moves the float toward the value by deltaTime / (dampTime + deltaTime) of the way.
    int SetFloatDamp(int id, float value, float dampTime, float deltaTime);
    // kParameterControlledByCurve or kParameterDone for a parameter that exists.
    int IsParameterControlledByCurve(int id) const;

    // Layers. An index outside the controller's layers is logged; a layer without state machine
    // is silently not valid.
    bool ValidateLayerIndex(int layer) const;
    int GetLayerCount() const;
    std::string GetLayerName(int layer) const;
    // 1 for an invalid layer 0, 0 for any other invalid layer.
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);
    bool IsInTransition(int layer) const;
    // The current state, or the next one while the layer is in transition.
    bool GetAnimatorStateInfo(int layer, bool current, AnimatorStateInfo& info) const;
    bool GetAnimatorTransitionInfo(int layer, AnimatorTransitionInfo& info) const;
    // The clips the current (or next) state played at the last evaluation, with their weights.
    bool GetAnimationClipState(int layer, bool current, std::vector<AnimationInfo>& clips) const;
    // A request that the layer's state machine honours at its next evaluation. Layer -1 picks the
    // first layer that has the state; a normalized time of minus infinity leaves a layer that is
    // already in the state alone and starts any other at 0.
    void GotoState(int layer, int stateID, float normalizedTime, float transitionDuration, float transitionTime);

    // The avatar's root and the human body, as the last evaluation left them.
    void SetRootPosition(const Vector3f& position);
    void SetRootRotation(const Quaternionf& rotation);
    Vector3f GetBodyPosition() const;
    void SetBodyPosition(const Vector3f& position);
    Quaternionf GetBodyRotation() const;
    void SetBodyRotation(const Quaternionf& rotation);
    Vector3f GetDeltaPosition() const { return m_DeltaPosition; }
    Quaternionf GetDeltaRotation() const { return m_DeltaRotation; }
    float GetGravityWeight() const;
    float GetPivotWeight() const;
    Vector3f GetPivotPosition() const { return m_PivotPosition; }
    float GetFeetPivotActive() const;
    void SetFeetPivotActive(float active);
    bool GetStabilizeFeet() const;
    void SetStabilizeFeet(bool stabilize);
    bool GetLayersAffectMassCenter() const;
    void SetLayersAffectMassCenter(bool affect);
    bool IsHuman() const;
    bool HasRootMotion() const;
    float GetHumanScale() const;
    float GetLeftFeetBottomHeight() const;
    float GetRightFeetBottomHeight() const;
    Vector3f GetTargetPosition() const { return m_TargetPosition; }
    // For a hand or foot target, with that goal's turn from its bone.
    Quaternionf GetTargetRotation() const;
    // Whether the transform is bound to a node of the avatar's skeleton.
    bool IsBoneTransform(const Transform* transform) const;
    // The transform of a human bone (HumanTrait numbering), null when there is none.
    Transform* GetBoneTransform(int humanBone) const;

    // IK goals (0 left foot, 1 right foot, 2 left hand, 3 right hand) and the look-at, meant to be
    // set from "OnAnimatorIK". Rotations are the bones' rotations; the goals' own turn is kept out
    // of what scripts see.
    Vector3f GetIKPosition(int goal) const;
    void SetIKPosition(int goal, const Vector3f& position);
    Quaternionf GetIKRotation(int goal) const;
    void SetIKRotation(int goal, const Quaternionf& rotation);
    float GetIKPositionWeight(int goal) const;
    void SetIKPositionWeight(int goal, float weight);
    float GetIKRotationWeight(int goal) const;
    void SetIKRotationWeight(int goal, float weight);
    void SetLookAtPosition(const Vector3f& position);
    void SetLookAtClampWeight(float weight);
    void SetLookAtBodyWeight(float weight);
    void SetLookAtHeadWeight(float weight);
    void SetLookAtEyesWeight(float weight);
    // Body, head and eyes each scaled by the overall weight; the clamp as given.
    void SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight, float clampWeight);

    // Target matching (targets 0 root, 1 body, 2 left foot, 3 right foot, 4 left hand, 5 right
    // hand): between two normalized times of layer 0's current state the root motion is bent so
    // that the target reaches the position and rotation.
    void MatchTarget(const Vector3f& position, const Quaternionf& rotation, int target, const MatchTargetWeightMask& mask,
                     float startNormalizedTime, float targetNormalizedTime);
    // Complete: the target snaps at the next evaluation; else the match just ends.
    void InterruptMatchTarget(bool complete);
    bool IsMatchingTarget() const { return m_MatchStartTime >= 0.0f; }
    // Which target the evaluation predicts, and for when.
    void SetTarget(int target, float targetNormalizedTime);
    // Inside the state-and-motion step, after the layers and before the root deltas; runs on a
    // worker and logs nothing.
    void TargetMatchingStep();

    // ---- Recording and playback (AnimatorRecording.cpp) ----
    // Recording stores a snapshot of the runtime memory per evaluated frame; playback copies the
    // frame at a time back in as the live memory. Both need the memory as one relocatable block.
    // Modes: 0 off, 1 playing back, 2 recording.
    void RecordFrame(float deltaTime);
    void SeekPlayback(float time);
    // The memory and everything reachable from it, laid out for this player, so that the block
    // is used in place.
    static void WriteMemorySnapshot(RelocatableBlobWriter& writer, rezizuv::AvatarMemory& memory);
    // Makes a piecewise memory one block; nothing for a block already or without memory.
    void FlattenMemory();
    // False without runtime memory; a count of 0 or less records without bound.
    bool StartRecording(int frameCount);
    void StopRecording();
    void StartPlayback();
    void StopPlayback();
    // -1 outside playback.
    float GetPlaybackTime() const;
    void SetPlaybackTime(float time);
    // The recorder's oldest and newest frame times, -1 without frames.
    float GetRecorderStartTime() const;
    float GetRecorderStopTime() const;
    // The time of the frame the recorder last wrote or sought: where a backward step starts.
    float GetRecorderCursorTime() const;
    int GetRecorderMode() const { return m_RecorderMode; }
    const AvatarPlayback& GetRecorder() const { return m_Recorder; }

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
    // The controller memory evaluation reads: through the avatar memory, which a recorder may have
    // flattened into one block (the runtime's own pointer then names the old memory).
    rezizuv::ControllerMemory* EvaluatedControllerMemory() const;
    bool IsPlayingBack() const { return m_RecorderMode == 1 || (m_RecorderMode == 2 && m_Speed < 0.0f); }
    // Lets the tests set what a recorder or an evaluation would leave behind (the playback mode,
    // the last target, an optimized hierarchy) without running them.
    friend struct AnimatorTestProbe;

    // ---- Recording and playback: private members ----
    static void WriteSnapshotOf(RelocatableBlobWriter& writer, void* memory);
    AvatarPlayback m_Recorder{kMemAnimation};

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
