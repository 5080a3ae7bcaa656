/*
 * Advances animators by one frame and, separately, poses a hierarchy with one clip at a given
 * time. The first phase prepares each runtime, runs state machines and layers in jobs, then fires
 * clip events and moves the roots on the calling thread. The second phase solves IK for human
 * avatars, writes poses once for the base pass and again for each layer with an IK pass, then
 * sends change notifications, writes the remaining values and records the frame. Jobs and
 * main-thread steps hand data to each other through the animator's runtime; m_IKPass and
 * m_WriteFlag in the controller workspace select who takes part in a pass. Scripts run between the
 * job groups and may release a runtime, so pointers into it are fetched again after messages. Clip
 * sampling works on a second runtime with its own allocator.
 */
#include "Runtime/Animation/Animator.h"

#include <cstring>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/AnimatorHierarchyBindings.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/Rezizuv/AvatarConstant.h"
#include "Runtime/Animation/Rezizuv/BlendTree.h"
#include "Runtime/Animation/Rezizuv/Clip.h"
#include "Runtime/Animation/Rezizuv/Controller.h"
#include "Runtime/Animation/Rezizuv/ControllerConstant.h"
#include "Runtime/Animation/Rezizuv/HumanPose.h"
#include "Runtime/Animation/Rezizuv/HumanRetarget.h"
#include "Runtime/Animation/Rezizuv/Layer.h"
#include "Runtime/Animation/Rezizuv/MotionOutput.h"
#include "Runtime/Animation/Rezizuv/MuscleClip.h"
#include "Runtime/Animation/Rezizuv/Skeleton.h"
#include "Runtime/Animation/Rezizuv/StateMachine.h"
#include "Runtime/Animation/Rezizuv/ValueArray.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Core/BaseClasses/AnimatorRootMotionRecord.h"
#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Hash/CRC32.h"
#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Player/Time/TimeManager.h"

namespace animator_evaluation_detail
{
using rezizuv::float4;

Vector3f ToVector(const float4& v) { return Vector3f(v.x(), v.y(), v.z()); }
Quaternionf ToQuaternion(const float4& q) { return Quaternionf(q.x(), q.y(), q.z(), q.w()); }

// One step of the frame for a list of animators: every job of the list in one group, then a full
// wait, so the next step sees every animator's result. Without a scheduler the jobs run here.
void RunJobGroup(JobScheduler::JobFunction function, Animator* const* animators, size_t count)
{
    JobScheduler* scheduler = GetJobScheduler();
    const int group = scheduler != nullptr ? scheduler->BeginGroup(static_cast<int>(count)) : -1;
    for (size_t i = 0; i < count; ++i)
    {
        // A job the scheduler does not accept runs on this thread instead, so each animator of the
        // list gets the step exactly once.
        if (group < 0 || !scheduler->SubmitJob(group, function, animators[i], nullptr))
            function(animators[i]);
    }
    if (group >= 0)
        scheduler->WaitForGroup(group);
}

// A null avatar constant counts as not human, so callers can pass the runtime's pointer without
// testing it.
bool IsHuman(const rezizuv::AvatarConstant* avatar) { return avatar != nullptr && rezizuv::AvatarIsHuman(*avatar); }

// A human avatar has root motion even without a root motion bone; any other avatar needs that
// bone.
bool HasRootMotion(const rezizuv::AvatarConstant* avatar)
{
    return avatar != nullptr && (rezizuv::AvatarIsHuman(*avatar) || rezizuv::AvatarHasRootMotionBone(*avatar));
}

// Null when the runtime has been released, which callers use as their test after a script has run.
rezizuv::ControllerWorkspace* ControllerWorkspaceOf(const AnimatorRuntime& runtime)
{
    return runtime.m_AvatarWorkspace != nullptr ? runtime.m_AvatarWorkspace->m_ControllerWorkspace : nullptr;
}

Transform* TransformOf(Animator& animator)
{
    Varav::GameObject* gameObject = animator.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
}

// Hashes the characters without the terminating zero; the name must not be null.
uint32_t NameCRC(const char* name)
{
    return CRC32Finish(CRC32Update(CRC32Begin(), name, std::strlen(name)));
}
} // namespace animator_evaluation_detail

// Only the unscaled mode takes the second value; normal and physics animators both use the delta
// time the caller passed.
float Animator::ChooseDeltaTime(float deltaTime, float unscaledDeltaTime) const
{
    return m_UpdateMode == kUpdateUnscaledTime ? unscaledDeltaTime : deltaTime;
}

// Either phase can be run alone, since the second reads what the first left in each runtime. Both
// delta times are passed because a single list may mix update modes. Entries must not be null.
void Animator::EvaluateAnimators(Animator* const* animators, size_t count, float deltaTime, bool firstPhase,
                                 bool secondPhase, float unscaledDeltaTime)
{
    using namespace animator_evaluation_detail;
    if (firstPhase)
    {
        // An animator that cannot be evaluated drops out here and takes no part in the jobs, the
        // events or the root motion.
        std::vector<Animator*> prepared;
        prepared.reserve(count);
        for (size_t i = 0; i < count; ++i)
            if (animators[i]->PrepareForEvaluation())
                prepared.push_back(animators[i]);
        // The delta time has to be in every runtime's input before the jobs start, because the
        // jobs only see the runtime.
        for (Animator* animator : prepared)
            animator->PrepareDeltaTime(animator->ChooseDeltaTime(deltaTime, unscaledDeltaTime));
        RunJobGroup(&Animator::EvaluateStateAndMotionJob, prepared.data(), prepared.size());
        // Events and root motion reach scripts, which may release an animator's runtime: each step
        // asks for it again.
        for (Animator* animator : prepared)
            animator->FireAnimationEvents();
        // A separate loop, so the events of all animators have fired before this step moves the
        // first root.
        for (Animator* animator : prepared)
            animator->ApplyOnAnimatorMove();
    }

    if (secondPhase)
    {
        std::vector<Animator*> written;
        std::vector<Animator*> human;
        written.reserve(count);
        human.reserve(count);
        uint32_t layerCount = 0;
        for (size_t i = 0; i < count; ++i)
        {
            Animator& animator = *animators[i];
            // Asked again because scripts of the first phase may have released the runtime. An
            // invisible animator still had its state machines, events and root motion in the first
            // phase; it only skips the pose, the values and the recording.
            if (!animator.PrepareForEvaluation() || !animator.m_Visible)
                continue;
            rezizuv::ControllerWorkspace* workspace = ControllerWorkspaceOf(animator.m_Runtime);
            if (workspace == nullptr)
                continue;
            written.push_back(&animator);
            const rezizuv::ControllerConstant* controller = animator.m_Runtime.m_ControllerConstant;
            // The layer loop runs to the largest count in the list. With controllers of 1 and 3
            // layers it runs for layers 0 to 2, and the first animator sits out layers 1 and 2.
            if (controller != nullptr && controller->m_LayerCount > layerCount)
                layerCount = controller->m_LayerCount;
            // Armed for every animator. A human one uses it up in the write of the base pass; any
            // other keeps it until the last write group.
            workspace->m_WriteFlag = true;
            workspace->m_IKPass = false;
            if (animator_evaluation_detail::IsHuman(animator.m_Runtime.m_AvatarConstant))
            {
                human.push_back(&animator);
                workspace->m_IKPass = true;
            }
        }

        // The base pass: pose the human body, apply the goals, write. It comes before the first
        // OnAnimatorIK so that scripts which read bones of a real hierarchy find this frame's
        // pose.
        RunJobGroup(&Animator::IKPreparationJob, human.data(), human.size());
        RunJobGroup(&Animator::IKJob, human.data(), human.size());
        RunJobGroup(&Animator::WriteJob, human.data(), human.size());
        for (uint32_t layer = 0; layer < layerCount; ++layer)
        {
            // All scripts of a layer run on this thread before that layer's jobs start, so no
            // script runs beside a job of this frame.
            for (Animator* animator : human)
            {
                rezizuv::ControllerWorkspace* workspace = ControllerWorkspaceOf(animator->m_Runtime);
                const rezizuv::ControllerConstant* controller = animator->m_Runtime.m_ControllerConstant;
                const bool pass = controller != nullptr && layer < controller->m_LayerCount &&
                                  controller->m_LayerArray.Get()[layer].Get()->m_IKPass;
                if (pass)
                    animator->SendOnAnimatorIK(static_cast<int>(layer));
                // A script's IK call may have released the runtime; the flags then have no home.
                workspace = ControllerWorkspaceOf(animator->m_Runtime);
                if (workspace != nullptr)
                {
                    // Set to false as well as to true: IKJob never clears m_IKPass, so the value
                    // from the base pass or the previous layer would solve again. With IK only on
                    // layer 1 of two, layer 0 turns both flags off and its job groups do nothing,
                    // then layer 1 sends the message, solves and writes once more.
                    workspace->m_IKPass = pass;
                    workspace->m_WriteFlag = pass;
                }
            }
            RunJobGroup(&Animator::IKJob, human.data(), human.size());
            RunJobGroup(&Animator::WriteJob, human.data(), human.size());
        }
        // Reaches the animators whose write flag is still set, which are normally the ones that
        // are not human; the human ones cleared theirs in the passes above.
        RunJobGroup(&Animator::WriteJob, written.data(), written.size());

        for (Animator* animator : written)
        {
            Varav::GameObject* gameObject = animator->GetGameObjectPtr();
            // Tested only now because an IK script may have deactivated the object. Such an
            // animator is not recorded either.
            if (gameObject != nullptr && gameObject->IsActive())
                animator->WriteToScene(animator->ChooseDeltaTime(deltaTime, unscaledDeltaTime));
        }
    }
}

// Runs on the main thread once all jobs are done. The transforms of a real hierarchy were already
// set by WriteJob, so only the notification is left for them; an optimized hierarchy gets its
// exposed transforms written here.
void Animator::WriteToScene(float deltaTime)
{
    using namespace animator_evaluation_detail;
    Transform* transform = TransformOf(*this);
    AnimatorRuntime& runtime = m_Runtime;
    if (transform == nullptr || !HasRuntime())
        return;
    AnimatorGenericBindingConstant* generic = runtime.m_GenericBindings;
    if (m_HasTransformHierarchy)
    {
        // Sent once after the last IK pass rather than after each write.
        if (generic != nullptr && runtime.m_AvatarBindings != nullptr)
            SendBoundTransformChanged(*transform, *generic, *runtime.m_AvatarBindings, true);
    }
    else if (runtime.m_AvatarConstant != nullptr && runtime.m_AvatarMemory->m_SkeletonPoseOutputReady &&
             runtime.m_AvatarOutput != nullptr && runtime.m_AvatarOutput->m_SkeletonPoseOutput != nullptr &&
             runtime.m_AvatarBindings != nullptr)
    {
        // Reads the global pose that WriteJob computed; m_SkeletonPoseOutputReady keeps this from
        // running before there has been one.
        WriteGlobalPoseToExposedTransforms(*runtime.m_AvatarBindings, *runtime.m_AvatarOutput->m_SkeletonPoseOutput);
    }
    // Float and object reference curves are not tied to the skeleton, so they are written for both
    // kinds of hierarchy.
    const rezizuv::ValueArray* values = runtime.m_AvatarOutput != nullptr ? runtime.m_AvatarOutput->m_DynamicValuesOutput : nullptr;
    if (generic != nullptr && values != nullptr)
    {
        WriteBoundFloatValues(*generic, *values);
        WriteBoundPPtrValues(*generic, *values);
    }
    // Recorded after the writes, with the same delta time the evaluation used. The flag below is
    // cleared only by a step other than 0, so an evaluation with a delta of 0 leaves the next one
    // still counting as the first.
    RecordFrame(deltaTime);
    // Recording may not keep the runtime either.
    if (m_Runtime.m_AvatarMemory != nullptr && deltaTime != 0.0f)
        m_Runtime.m_AvatarMemory->m_FirstEval = false;
}

// Runs on a worker and touches only its own animator. State machines come first, then the layers,
// then target matching, and last the deltas and the avatar transform, each step working on the
// result of the one before.
int32_t Animator::EvaluateStateAndMotionJob(void* data)
{
    using namespace rezizuv;
    Animator& animator = *static_cast<Animator*>(data);
    AnimatorRuntime& runtime = animator.m_Runtime;
    // Reset before the runtime is tested, so that a missing runtime yields no motion instead of
    // last frame's.
    animator.m_DeltaPosition = Vector3f(0.0f, 0.0f, 0.0f);
    animator.m_DeltaRotation = Quaternionf::identity();
    if (runtime.m_AvatarInput == nullptr || runtime.m_AvatarOutput == nullptr || runtime.m_AvatarMemory == nullptr ||
        runtime.m_AvatarWorkspace == nullptr || runtime.m_GenericBindings == nullptr || runtime.m_ControllerClipMemory == nullptr)
        return 0;
    const AvatarConstant* avatar = runtime.m_AvatarConstant;
    AvatarInput& input = *runtime.m_AvatarInput;
    AvatarOutput& output = *runtime.m_AvatarOutput;
    AvatarMemory& memory = *runtime.m_AvatarMemory;
    AvatarWorkspace& workspace = *runtime.m_AvatarWorkspace;

    EvaluateStateMachines(avatar, input, output, memory, workspace, runtime.m_ControllerConstant);
    EvaluateLayers(runtime.m_GenericBindings->valueBindings, input, output, memory, workspace, *runtime.m_ControllerClipMemory);

    const bool human = animator_evaluation_detail::IsHuman(avatar);
    // Brings a human avatar's motion to the character's size. With a scale of 0.9 a target offset
    // of 1 becomes 0.9; avatars that are not human use 1.
    const float humanScale = human ? avatar->m_Human.Get()->m_Scale : 1.0f;
    MotionOutput* motion = output.m_MotionOutput;
    if (human && motion != nullptr)
        motion->m_TargetX.t = motion->m_TargetX.t * humanScale;

    animator.TargetMatchingStep();
    // A request to complete the match lasts for one evaluation, whether or not the step above made
    // use of it.
    animator.m_CompleteMatch = false;

    const bool rootMotion = animator_evaluation_detail::HasRootMotion(avatar);
    if (rootMotion && motion != nullptr)
    {
        // The motion's local step becomes a world step using the avatar transform as it stands
        // before the update below. With a turn of 90 degrees about y, an avatar scale of 2 and a
        // human scale of 1, a local step of (0, 0, 0.1) becomes (0.2, 0, 0).
        const float4 rotation = normalize(memory.m_AvatarX.q);
        const float4 delta = quatMulVec(rotation, motion->m_DX.t * memory.m_AvatarX.s * humanScale);
        animator.m_DeltaPosition = animator_evaluation_detail::ToVector(delta);
        // Unlike the position, the rotation delta is not turned into world space.
        animator.m_DeltaRotation = animator_evaluation_detail::ToQuaternion(normalize(motion->m_DX.q));
        // Comes after the deltas, which must be measured against the transform from before this
        // step.
        UpdateAvatarTransform(*avatar, input, output, memory, workspace);
    }

    if (human && motion != nullptr)
    {
        const xform& x = memory.m_AvatarX;
        // From the avatar's space to the world: scale, turn, then shift. For an unrotated avatar
        // at (1, 0, 0) with scale 2, a target at (0, 1, 0) ends at (1, 2, 0).
        animator.m_TargetPosition = animator_evaluation_detail::ToVector(x.t + quatMulVec(x.q, x.s * motion->m_TargetX.t));
        animator.m_TargetRotation = animator_evaluation_detail::ToQuaternion(quatMul(x.q, motion->m_TargetX.q));
        animator.m_PivotPosition = animator_evaluation_detail::ToVector(x.t + quatMulVec(x.q, x.s * memory.m_Pivot));
    }
    return 0;
}

// Fires the events of the clips that the layers played in this evaluation, on the main thread.
// Played entries name their clip by its index in the controller's clip list.
void Animator::FireAnimationEvents()
{
    using namespace animator_evaluation_detail;
    if (!m_FireEvents || !HasRuntime())
        return;
    RuntimeAnimatorController* controller = m_Controller;
    if (controller == nullptr)
        return;
    AnimationClipVector clips;
    controller->GetAnimationClips(clips);
    // An event's function may release the runtime (a new controller, an asset edit): the list is
    // read afresh from the runtime for every entry and the walk stops once it is gone.
    for (uint32_t i = 0;; ++i)
    {
        rezizuv::ControllerWorkspace* workspace = HasRuntime() ? ControllerWorkspaceOf(m_Runtime) : nullptr;
        if (workspace == nullptr || i >= workspace->m_PlayedClipCount || workspace->m_PlayedClips == nullptr)
            break;
        // Copied, since an event's function may free the array the entry lives in while the entry
        // is still in use.
        const rezizuv::PlayedClipInfo played = workspace->m_PlayedClips[i];
        // An index beyond the controller's list, or an empty slot in it, skips that entry and the
        // walk goes on.
        if (played.m_ClipID >= clips.size())
            continue;
        AnimationClip* clip = clips[played.m_ClipID];
        if (clip == nullptr || !clip->HasEvents())
            continue;
        // Backward play swaps the ends so that the smaller time comes first: going from 0.8 back
        // to 0.5 asks for the range 0.5 to 0.8.
        if (played.m_Reverse)
            clip->FireEventsInRange(played.m_Time, played.m_PreviousTime, *this);
        else
            clip->FireEventsInRange(played.m_PreviousTime, played.m_Time, *this);
    }
}

// Decides what moves the game object: the recording during playback, else a script with
// OnAnimatorMove, else curves bound to the root, else the built-in root motion. Exactly one of
// these branches is taken.
void Animator::ApplyOnAnimatorMove()
{
    using namespace animator_evaluation_detail;
    Transform* transform = TransformOf(*this);
    Varav::GameObject* gameObject = GetGameObjectPtr();
    if (transform == nullptr || gameObject == nullptr || !HasRuntime())
        return;
    const bool rootMotion = animator_evaluation_detail::HasRootMotion(m_Runtime.m_AvatarConstant);
    // Curves on the root count when root motion is switched off or the avatar has none. An avatar
    // without a root motion bone that is not human therefore follows its curves even with
    // m_ApplyRootMotion set.
    const bool curvesMoveRoot = !m_ApplyRootMotion || !rootMotion;
    // These pointers are used only on branches that have not sent a message; after one they might
    // name released memory.
    const AnimatorGenericBindingConstant* generic = m_Runtime.m_GenericBindings;
    const rezizuv::ValueArray* values =
        m_Runtime.m_AvatarOutput != nullptr ? m_Runtime.m_AvatarOutput->m_DynamicValuesOutput : nullptr;
    const bool rootBound = generic != nullptr && values != nullptr && HasRootTransformBindings(*generic);

    // Recording at a negative speed counts as playback too. Scripts get no message here, and the
    // avatar transform is left as it is, so the sync at the end is skipped.
    if (m_RecorderMode == 1 || (m_RecorderMode == 2 && m_Speed < 0.0f))
    {
        if (curvesMoveRoot && rootBound)
            WriteRootTransformValues(*generic, *values, *transform);
        else
            transform->SetPositionAndRotation(GetRootPosition(), GetRootRotation());
        return;
    }

    // A handler replaces both the curves and the built-in motion: if it does not move the object,
    // the object stays where it is.
    if ((gameObject->GetSupportedMessages() & Varav::kSupportsOnAnimatorMove) != 0)
    {
        MessageData none;
        gameObject->SendMessageAny(kOnAnimatorMove, none);
    }
    else if (curvesMoveRoot)
    {
        // Without curves on the root nothing moves the object, and the sync below drops the
        // avatar's own step.
        if (rootBound)
            WriteRootTransformValues(*generic, *values, *transform);
    }
    else
    {
        ApplyBuiltinRootMotion();
    }

    // Whatever moved the object (a script, a body, the curves), the avatar goes on from there.
    transform = TransformOf(*this);
    // Fetched and tested again because the message may have released the runtime or changed the
    // object.
    if (transform != nullptr && m_Runtime.m_AvatarMemory != nullptr)
    {
        // If the evaluation took the avatar from x 0 to 0.1 but nothing moved the object, the
        // avatar goes back to 0 here, so unused motion does not pile up over the frames. The scale
        // is not touched.
        const Vector3f position = transform->GetPosition();
        const Quaternionf rotation = transform->GetRotation();
        m_Runtime.m_AvatarMemory->m_AvatarX.t = rezizuv::float4(position.x, position.y, position.z, 0.0f);
        m_Runtime.m_AvatarMemory->m_AvatarX.q = rezizuv::float4(rotation.x, rotation.y, rotation.z, rotation.w);
    }
}

// Offers the step to the object's components first and sets the transform directly only if none of
// them marks the record as handled.
void Animator::ApplyBuiltinRootMotion()
{
    using namespace animator_evaluation_detail;
    Varav::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    const rezizuv::MotionOutput* motion = m_Runtime.m_AvatarOutput != nullptr ? m_Runtime.m_AvatarOutput->m_MotionOutput : nullptr;
    AnimatorRootMotionRecord record;
    record.deltaPosition = m_DeltaPosition;
    record.targetRotation = GetRootRotation();
    record.gravityWeight = motion != nullptr ? motion->m_GravityWeight : 0.0f;
    record.handled = 0;
    // The position answered before the message: a receiver may change the runtime.
    const Vector3f target = GetRootPosition();
    // The message carries the address of a local record, so a receiver may read and change it
    // during the call but must not keep it.
    MessageData data(kMessageParameterAnimatorRootMotion, reinterpret_cast<intptr_t>(&record));
    gameObject->SendMessageAny(kOnAnimatorMoveBuiltin, data);
    if (record.handled != 0)
        return;
    // The rotation is read back from the record, so a change made by a receiver that did not set
    // handled still takes effect; the position is the one saved before the message.
    if (Transform* transform = TransformOf(*this))
        transform->SetPositionAndRotation(target, record.targetRotation);
}

// Sent only to objects that have a handler, once for each layer with an IK pass, with the layer's
// index as the parameter.
void Animator::SendOnAnimatorIK(int layerIndex)
{
    Varav::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || (gameObject->GetSupportedMessages() & Varav::kSupportsOnAnimatorIK) == 0)
        return;
    MessageData data(kMessageParameterInt, layerIndex);
    gameObject->SendMessageAny(kOnAnimatorIK, data);
}

// Runs once per frame for each visible human animator, ahead of the base pass. IKJob builds on its
// result, both there and in the later layer passes.
int32_t Animator::IKPreparationJob(void* data)
{
    Animator& animator = *static_cast<Animator*>(data);
    AnimatorRuntime& runtime = animator.m_Runtime;
    if (runtime.m_AvatarConstant == nullptr || runtime.m_AvatarInput == nullptr || runtime.m_AvatarOutput == nullptr ||
        runtime.m_AvatarMemory == nullptr || runtime.m_AvatarWorkspace == nullptr)
        return 0;
    rezizuv::EvaluateHumanIK(*runtime.m_AvatarConstant, *runtime.m_AvatarInput, *runtime.m_AvatarOutput,
                             *runtime.m_AvatarMemory, *runtime.m_AvatarWorkspace, runtime.m_ControllerConstant);
    return 0;
}

// Takes part only while m_IKPass is set and leaves the flag as it is; EvaluateAnimators sets it
// anew for every layer.
int32_t Animator::IKJob(void* data)
{
    Animator& animator = *static_cast<Animator*>(data);
    AnimatorRuntime& runtime = animator.m_Runtime;
    rezizuv::ControllerWorkspace* workspace = animator_evaluation_detail::ControllerWorkspaceOf(runtime);
    if (workspace == nullptr || !workspace->m_IKPass || runtime.m_AvatarConstant == nullptr ||
        runtime.m_AvatarInput == nullptr || runtime.m_AvatarOutput == nullptr || runtime.m_AvatarMemory == nullptr)
        return 0;
    // The goals are solved on the human skeleton first, then the result is carried over to the
    // avatar's pose, which is what WriteJob reads.
    rezizuv::ApplyHumanIKGoals(*runtime.m_AvatarConstant, *runtime.m_AvatarInput, *runtime.m_AvatarOutput,
                               *runtime.m_AvatarMemory, *runtime.m_AvatarWorkspace, runtime.m_ControllerConstant);
    rezizuv::HumanSkeletonToAvatarPose(*runtime.m_AvatarConstant, *runtime.m_AvatarInput, *runtime.m_AvatarOutput,
                                       *runtime.m_AvatarMemory, *runtime.m_AvatarWorkspace, runtime.m_ControllerConstant);
    return 0;
}

// Puts the current pose where the hierarchy needs it: straight into the transforms of a real one,
// or as a global pose into the output of an optimized one, which WriteToScene then passes on.
int32_t Animator::WriteJob(void* data)
{
    using namespace animator_evaluation_detail;
    Animator& animator = *static_cast<Animator*>(data);
    AnimatorRuntime& runtime = animator.m_Runtime;
    rezizuv::ControllerWorkspace* workspace = ControllerWorkspaceOf(runtime);
    if (workspace == nullptr || !workspace->m_WriteFlag)
        return 0;
    // Cleared before the remaining tests, so one request gives at most one write and a later group
    // with the same animator does nothing.
    workspace->m_WriteFlag = false;
    const rezizuv::AvatarConstant* avatar = runtime.m_AvatarConstant;
    rezizuv::AvatarOutput* output = runtime.m_AvatarOutput;
    if (avatar == nullptr || output == nullptr || runtime.m_AvatarMemory == nullptr)
        return 0;
    const bool human = animator_evaluation_detail::IsHuman(avatar);
    if (animator.m_HasTransformHierarchy)
    {
        // The body's pose goes first and the curve values second, so where both reach the same
        // transform the curve's value stays.
        if (human && runtime.m_AvatarBindings != nullptr && output->m_SkeletonPoseOutput != nullptr)
            WriteSkeletonPoseToTransforms(*runtime.m_AvatarBindings, *output->m_SkeletonPoseOutput);
        Transform* transform = TransformOf(animator);
        if (runtime.m_GenericBindings != nullptr && output->m_DynamicValuesOutput != nullptr && transform != nullptr)
            WriteBoundTransformValues(*runtime.m_GenericBindings, *output->m_DynamicValuesOutput, *transform);
        return 0;
    }
    const rezizuv::Skeleton* skeleton = avatar->m_AvatarSkeleton.IsNull() ? nullptr : avatar->m_AvatarSkeleton.Get();
    if (skeleton == nullptr || skeleton->m_Count == 0 || output->m_SkeletonPoseOutput == nullptr ||
        output->m_DynamicValuesOutput == nullptr || runtime.m_GenericBindings == nullptr || avatar->m_AvatarSkeletonPose.IsNull())
        return 0;
    rezizuv::SkeletonPose& pose = *output->m_SkeletonPoseOutput;
    // For a human avatar IKJob has already put the body's pose into this output, and the node
    // array goes along as a mask. Other avatars, or a null array, pass no mask.
    const int32_t* nodeMask =
        human && !avatar->m_HumanSkeletonReverseIndexArray.IsNull() ? avatar->m_HumanSkeletonReverseIndexArray.Get() : nullptr;
    rezizuv::ValueArrayToSkeletonPose(*skeleton, *avatar->m_AvatarSkeletonPose.Get(), *output->m_DynamicValuesOutput,
                                      runtime.m_GenericBindings->valueBindings.m_SkeletonNodeValueIndices, pose, nodeMask, 1);
    // The root must be in place before the global pass so that the nodes below come out in world
    // space. With an unrotated, unscaled root at x 5, a child at local x 1 lands at 6. A human
    // pose keeps the root it has.
    if (!human && pose.m_Count > 0)
        pose.m_X.Get()[0] = runtime.m_AvatarMemory->m_AvatarX;
    // Input and output are the same pose: from here on it holds global transforms, not local ones.
    rezizuv::SkeletonPoseComputeGlobal(*skeleton, pose, pose);
    runtime.m_AvatarMemory->m_SkeletonPoseOutputReady = true;
    return 0;
}

// Runs both phases for a list of one. The pointer to the local variable is fine because the call
// returns only after its jobs are done.
void Animator::Update(float deltaTime)
{
    Animator* self = this;
    EvaluateAnimators(&self, 1, deltaTime, true, true, 0.0f);
}

// Where the evaluation has put the avatar's root, which can differ from the transform until
// ApplyOnAnimatorMove has run; the origin without a runtime.
Vector3f Animator::GetRootPosition() const
{
    if (m_Runtime.m_AvatarMemory == nullptr)
        return Vector3f(0.0f, 0.0f, 0.0f);
    return animator_evaluation_detail::ToVector(m_Runtime.m_AvatarMemory->m_AvatarX.t);
}

// Normalized on the way out, because the stored quaternion may not have unit length; identity
// without a runtime.
Quaternionf Animator::GetRootRotation() const
{
    if (m_Runtime.m_AvatarMemory == nullptr)
        return Quaternionf::identity();
    return animator_evaluation_detail::ToQuaternion(rezizuv::normalize(m_Runtime.m_AvatarMemory->m_AvatarX.q));
}

// Evaluates the clip directly on the sampling runtime and writes the result at once. No state
// machine is stepped, no event fires and no frame is recorded.
bool Animator::SampleClip(AnimationClip& clip, float time)
{
    using namespace rezizuv;
    if (!clip.IsAnimatorClip())
        return false;
    Transform* self = animator_evaluation_detail::TransformOf(*this);
    if (self == nullptr)
        return false;
    Transform& root = *GetAvatarRoot();
    // The previous sample's runtime goes first, since the setup below fills the same record. No
    // return path releases the new one, so it stays until a later release.
    ReleaseSampleRuntime();
    Avatar* avatarObject = m_Avatar;
    AvatarConstant* avatarConstant = avatarObject != nullptr ? const_cast<AvatarConstant*>(avatarObject->GetAsset()) : nullptr;
    SetupAvatarRuntime(avatarConstant, root, *self, m_HasTransformHierarchy, m_SampleAllocator, m_SampleRuntime);
    AnimatorRuntime& runtime = m_SampleRuntime;
    // Tests the constant in the record, not the avatar asset's, as the setup fills in what the
    // sample will use.
    if (runtime.m_AvatarConstant == nullptr || runtime.m_AvatarOutput == nullptr || runtime.m_AvatarWorkspace == nullptr)
        return false;
    const AvatarConstant& avatar = *runtime.m_AvatarConstant;
    const bool human = animator_evaluation_detail::IsHuman(&avatar);

    const ClipMuscleConstant* muscle = clip.GetMuscleClip();
    if (muscle == nullptr)
    {
        // No muscle data to pose the body from: the character stands in its default pose.
        AvatarWorkspace& workspace = *runtime.m_AvatarWorkspace;
        AvatarOutput& output = *runtime.m_AvatarOutput;
        if (human && workspace.m_HumanSkeletonPoses[0] != nullptr && workspace.m_HumanSkeletonPoses[1] != nullptr &&
            output.m_HumanPoseOutput != nullptr && output.m_SkeletonPoseOutput != nullptr && runtime.m_AvatarBindings != nullptr)
        {
            HumanPose pose;
            HumanPoseResetToIdentity(pose);
            HumanPoseToSkeletonPose(*avatar.m_Human.Get(), pose, nullptr, xform(), *output.m_HumanPoseOutput,
                                    *workspace.m_HumanSkeletonPoses[0], *workspace.m_HumanSkeletonPoses[1]);
            AvatarInput& input = *runtime.m_AvatarInput;
            HumanSkeletonToAvatarPose(avatar, input, output, *runtime.m_AvatarMemory, workspace, nullptr);
            WriteSkeletonPoseToTransforms(*runtime.m_AvatarBindings, *output.m_SkeletonPoseOutput);
            SendAvatarTransformChanged(root, *runtime.m_AvatarBindings, m_HasTransformHierarchy, -1);
        }
        // False even when the default pose was written, because the clip itself was not sampled.
        return false;
    }

    // A controller of one layer playing this clip alone, built on the sampling arena.
    memory::Allocator& allocator = m_SampleAllocator;
    // The hash of the clip's name serves as the id of both the clip and the only state that plays
    // it.
    const uint32_t clipID = animator_evaluation_detail::NameCRC(clip.GetName());
    BlendTreeConstant* tree = CreateSingleClipBlendTreeConstant(clipID, allocator);
    StateConstant* state =
        CreateStateConstant(nullptr, 0, 1.0f, false, false, 0.0f, &tree, 1, clipID, clipID, 0, true, allocator);
    StateMachineConstant* machine = state != nullptr ? CreateStateMachineConstant(&state, 1, 0, nullptr, 0, 1, allocator) : nullptr;
    LayerConstant* layer = CreateLayerConstant(0, 0, allocator);
    // A failed state leaves the machine null, so this test covers it as well.
    if (tree == nullptr || machine == nullptr || layer == nullptr)
        return false;
    InitFullHumanPoseMask(layer->m_BodyMask);
    // The controller has no parameters, so its value list and the defaults are empty.
    ValueArrayConstant* values = CreateValueArrayConstant(nullptr, 0, allocator);
    ValueArray* defaults = values != nullptr ? CreateValueArray(*values, allocator) : nullptr;
    ControllerConstant* controller = CreateControllerConstant(1, &layer, 1, &machine, values, defaults, allocator);
    if (controller == nullptr)
        return false;
    const PPtr<AnimationClip> clips[1] = {PPtr<AnimationClip>(&clip)};
    AnimationSetBindings* bindings = CreateAnimationSetBindings(controller, clips, 1, allocator);
    if (bindings == nullptr || bindings->clipSet == nullptr)
        return false;
    // Adds the controller's part to the sampling runtime that already holds the avatar's part, on
    // the same allocator.
    SetupControllerRuntime(*controller, *bindings, root, m_HasTransformHierarchy, allocator, runtime);
    AnimatorGenericBindingConstant* generic = runtime.m_GenericBindings;
    ControllerClipMemory* clipMemory = runtime.m_ControllerClipMemory;
    ValueArray* outputValues = runtime.m_AvatarOutput->m_DynamicValuesOutput;
    ControllerWorkspace* workspace = runtime.m_AvatarWorkspace->m_ControllerWorkspace;
    const ControllerClipSet& set = *bindings->clipSet;
    // Any missing part ends the sample before a transform is written. A clip count of 0 for the
    // layer means the clip has no entry to evaluate.
    if (generic == nullptr || clipMemory == nullptr || outputValues == nullptr || workspace == nullptr ||
        set.m_ClipCounts == nullptr || set.m_ClipCounts[0] == 0 || clipMemory->m_ClipMemories == nullptr ||
        clipMemory->m_ClipOutput == nullptr || generic->valueBindings.m_Values == nullptr || workspace->m_ClipMask == nullptr)
        return false;
    // One layer and one clip, so the entry and its memory are both at [0][0].
    const ControllerClipEntry& entry = set.m_ClipEntries[0][0];
    ClipMemory* memoryOfClip = clipMemory->m_ClipMemories[0][0];
    if (entry.m_Clip == nullptr || entry.m_Clip->m_Clip.IsNull() || memoryOfClip == nullptr)
        return false;

    ClipInput input;
    // The time goes in exactly as given; nothing here wraps or clamps it to the clip's length.
    input.m_Time = time;
    EvaluateClip(*entry.m_Clip->m_Clip.Get(), input, *memoryOfClip, *clipMemory->m_ClipOutput);
    // Cleared before the conversion so that no mark from elsewhere is taken for a value of this
    // clip.
    SetValueArrayMask(*workspace->m_ClipMask, 0);
    ClipOutputToValueArray(*generic->valueBindings.m_Values, clipMemory->m_ClipOutput->m_Values, entry, set.m_IntegerStride,
                           *outputValues, *workspace->m_ClipMask);

    AvatarOutput& output = *runtime.m_AvatarOutput;
    if (human && output.m_HumanPoseOutput != nullptr && runtime.m_AvatarWorkspace->m_HumanPose != nullptr)
    {
        // The clip's values become a human pose, the pose is copied to the output, the IK step
        // turns it into the human skeleton and the last step into the avatar's. Each call reads
        // what the one before wrote, so the order matters.
        HumanPoseFromClipValues(*entry.m_Clip, clipMemory->m_ClipOutput->m_Values, *runtime.m_AvatarWorkspace->m_HumanPose);
        HumanPoseCopy(*output.m_HumanPoseOutput, *runtime.m_AvatarWorkspace->m_HumanPose, false);
        EvaluateHumanIK(avatar, *runtime.m_AvatarInput, output, *runtime.m_AvatarMemory, *runtime.m_AvatarWorkspace, controller);
        HumanSkeletonToAvatarPose(avatar, *runtime.m_AvatarInput, output, *runtime.m_AvatarMemory, *runtime.m_AvatarWorkspace,
                                  controller);
        // Only a real hierarchy has transforms for the body's bones to be written to.
        if (runtime.m_AvatarBindings != nullptr && output.m_SkeletonPoseOutput != nullptr && m_HasTransformHierarchy)
            WriteSkeletonPoseToTransforms(*runtime.m_AvatarBindings, *output.m_SkeletonPoseOutput);
    }

    // Written after the body, as in WriteJob, so that curve values win on a shared transform; the
    // notification follows once both are in place.
    WriteBoundTransformValues(*generic, *outputValues, root);
    if (runtime.m_AvatarBindings != nullptr)
        SendBoundTransformChanged(root, *generic, *runtime.m_AvatarBindings, m_HasTransformHierarchy);
    WriteBoundFloatValues(*generic, *outputValues);
    WriteBoundPPtrValues(*generic, *outputValues);
    return true;
}
