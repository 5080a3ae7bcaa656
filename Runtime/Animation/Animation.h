#pragma once
// The legacy animation component, so far with what sampling needs: its states, the table of curves
// bound to their targets (shared by every state; each state keeps a slot per bound curve), the
// states that contributed to the last pass, the dirty flags and the transforms the curves drive.
// Playback, clip lists and the per-frame update build on it.
//
// Sampling evaluates, for every bound curve, the curves of the contributing states at their
// wrapped times, blends them by weights distributed over layers from the highest down, writes the
// result, applies additive states on top and tells the animated transforms. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Animation/LegacyCurveBinder.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Behaviours/Behaviour.h"
#include "Runtime/Core/Memory/STLAllocator.h"

class AnimationClip;
class AnimationState;
class Renderer;
class Transform;

class alignas(16) Animation : public Behaviour
{
    DECLARE_OBJECT_CLASS(Animation, Behaviour, 111)
public:
    enum
    {
        kMaxActiveStates = 32
    };
    enum DirtyFlags : uint32_t
    {
        kRebuildBindings = 1,
        kResortStates = 2
    };
    typedef std::vector<AnimationState*, stl_allocator<AnimationState*, kMemAnimation, 16>> States;
    typedef std::vector<PPtr<AnimationClip>, stl_allocator<PPtr<AnimationClip>, kMemAnimation, 16>> Clips;
    // Bit 2 makes an operation act on every layer; without it only on the played state's layer.
    enum PlayMode
    {
        kPlayLayer = 0,
        kPlayQueued = 1,
        kPlayAllLayers = 4
    };
    enum QueueMode
    {
        kQueueWaitForOthers = 0,
        kQueuePlayNow = 1
    };
    // A queued play: the clone that will play and how it will start.
    struct QueueEntry
    {
        int playMode;
        float fadeLength;
        AnimationState* state;
    };
    typedef std::vector<QueueEntry, stl_allocator<QueueEntry, kMemAnimation, 16>> Queue;
    // Frame values that ask AddClip for the whole clip.
    static constexpr int kWholeClipFirstFrame = -2147483647 - 1;
    static constexpr int kWholeClipLastFrame = 2147483647;

    Animation(MemoryLabel label, ObjectCreationMode mode);
    ~Animation() override;

    // Installs the clip-modified callback and the network provider and registers the renamed
    // fields of old data; the cleanup takes both back out.
    static void InitializeClass();
    static void CleanupClass();

    // After the behaviour's own awake: plays the default clip on every layer when asked to play
    // automatically, in play mode, on an active game object, for awakes from loading or creation.
    void AwakeAfterLoad(int awakeMode) override;
    // Every kind but 1 stops playback and lets the bound curves go.
    void Deactivate(int operation) override;

    // The state for the clip, appended to the list and owned by the component; the bindings are
    // rebuilt before the next pass.
    AnimationState& AddState(const std::string& name, AnimationClip* clip, int wrapMode);
    const States& GetStates() const { return m_States; }
    void SetDirty(uint32_t flags) { m_DirtyFlags |= flags; }
    uint32_t GetDirtyFlags() const { return m_DirtyFlags; }
    bool GetAnimatePhysics() const { return m_AnimatePhysics; }
    void SetAnimatePhysicsFlag(bool on) { m_AnimatePhysics = on; }

    // The clip list's states, made once: one per legacy clip, in list order. Clips of the animator
    // kind are skipped with a warning every time.
    void BuildAnimationStates();
    // False, with a warning naming the clip, for a clip that is not legacy; false silently for null.
    bool CheckIsLegacyClip(AnimationClip* clip);
    AnimationState* GetState(const std::string& name);
    AnimationState* GetState(AnimationClip* clip);

    // Answers true even when nothing was found (the error is logged). Mode 1 queues the play.
    bool Play(const std::string& name, int playMode);
    bool Play(AnimationState& state, int playMode);
    // Fades the state in and the others of its layer (or all with mode 4) out; with clearQueue the
    // queued plays those layers hold are dropped.
    void CrossFade(const std::string& name, float fadeLength, int playMode);
    void CrossFade(AnimationState& state, float fadeLength, int playMode, bool clearQueue);
    void Blend(const std::string& name, float targetWeight, float fadeLength);
    void Blend(AnimationState& state, float targetWeight, float fadeLength);
    // The clone that will play, or null when the state is unknown.
    AnimationState* QueueCrossFade(const std::string& name, float fadeLength, int queueMode, int playMode);
    AnimationState* QueueCrossFade(AnimationState& state, float fadeLength, int queueMode, int playMode);
    AnimationState* CloneAnimationStateForQueue(AnimationState& state);
    void Stop();
    void StopByName(const std::string& name);
    void Rewind();
    void RewindByName(const std::string& name);
    // Applies the states as they stand, without advancing time.
    void Sample();
    bool IsPlaying() const;
    bool IsPlayingByName(const std::string& name);
    bool PlayDefaultAnimation(int playMode);

    void SetClip(PPtr<AnimationClip> clip) { m_Animation = clip; }
    PPtr<AnimationClip> GetClip() const { return m_Animation; }
    void SetWrapMode(int mode);
    int GetWrapMode() const { return m_WrapMode; }
    void SetPlayAutomatically(bool on) { m_PlayAutomatically = on; }
    bool GetPlayAutomatically() const { return m_PlayAutomatically; }
    int GetCullingType() const { return m_CullingType; }
    // Adds the clip under the name, or a named copy of it, or a copy of the frames first..last.
    void AddClip(AnimationClip& clip, const std::string& newName, int firstFrame, int lastFrame, bool addLoopFrame);
    void AddClip(AnimationClip& clip);
    void RemoveClip(AnimationClip& clip);
    void RemoveClipByName(const std::string& name);
    int GetClipCount() const { return int(m_Animations.size()); }
    const Clips& GetClips() const { return m_Animations; }
    const Queue& GetQueue() const { return m_Queue; }

    // The whole pass: validate, rebuild and sort when dirty, blend, add, notify.
    void SampleInternal();

    // Empties the table (and asks for a rebuild) when a bound target was destroyed or replaced.
    void ValidateBoundCurves();
    void RebuildBindings();
    // Highest layer first; equal layers by name, greatest first.
    void SortStates();
    // False when more contributing states exist than fit in the active set.
    bool BuildActiveStates();
    void BlendActiveStates();
    void BlendAllStates();
    void BlendAdditiveStates();
    void NotifyAnimatedTransforms();

    // The weight each state of the list gets: members only, grouped by layer in list order (the
    // list sorted highest layer first), each layer sharing what the layers above left, then
    // normalised to a sum of 1 (all 0 when the members weigh nothing).
    static void CalculateLayerWeights(AnimationState* const* states, const bool* members, int count, float* weights);
    // The same over the active states in the mask.
    void CalculateLayerWeights(uint32_t mask, float* weights) const;

    // Linked into the manager's update list (or the fixed-step list when animating physics) while
    // it should animate: in play mode enabled, active, with states, and visible unless culling is
    // off; outside play mode whenever active.
    void AddToManagers() override;
    void RemoveFromManagers() override;
    bool IsLinkedForUpdate() const { return m_UpdateNode.IsLinked(); }
    const AnimationListNode& GetUpdateNode() const { return m_UpdateNode; }
    // One step of the component at the global time: synced layers, the states (finished clones
    // destroyed), the queue, then one sampling pass, with the states that faded out this step
    // sampled once more at their end pose.
    void UpdateAnimation(double globalTime);
    // The layer's enabled states run at one normalised speed and time, weighted; their own speed
    // fields stay as they are.
    void SyncLayer(int layer);
    // Adds the layer to the set synchronised every update (once).
    void AddSyncedLayer(int layer);
    const std::vector<int>& GetSyncedLayers() const { return m_SyncedLayers; }
    // Starts the queued plays whose wait is over; true when one started.
    bool ProcessQueue();
    // How long the enabled states still run: over all layers and over the one layer (infinite
    // for a looping state).
    void GetQueueWaitTimes(int layer, float& allLayers, float& thisLayer) const;
    void SetAnimatePhysics(bool on);
    void SetCullingType(int type);

    // Culling by the visibility of the renderers of the hierarchy.
    void CollectRenderers(Transform& transform);
    void ClearRendererTracking();
    void ReloadRendererTracking();
    void RecomputeVisibility();
    void SetVisible(bool visible);
    bool IsVisible() const { return m_Visible; }
    static void RendererEventCallback(void* userData, Object* renderer, int eventCode);
    const std::vector<Renderer*>& GetTrackedRenderers() const { return m_TrackedRenderers; }

    const BoundCurves& GetBoundCurves() const { return m_BoundCurves; }
    const AnimatedTransforms& GetAnimatedTransforms() const { return m_AnimatedTransforms; }
    uint32_t GetAnimatedChannelMask() const { return m_AnimatedChannelMask; }
    int GetActiveStateCount() const { return m_ActiveCount; }
    AnimationState* GetActiveState(int index) const { return m_ActiveStates[index]; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Fields the inspector keeps out of sight.
        const TransferMetaFlags kHidden = 0x800;
        Super::Transfer(transfer);
        if constexpr (TransferFunction::IsTypeTreeTransfer())
            transfer.SetVersion(3);
        transfer.Transfer(m_Animation, "m_Animation", kHidden);
        transfer.Transfer(m_Animations, "m_Animations", kHidden);
        transfer.Transfer(m_WrapMode, "m_WrapMode");
        transfer.Transfer(m_PlayAutomatically, "m_PlayAutomatically", kHidden);
        transfer.Transfer(m_AnimatePhysics, "m_AnimatePhysics");
        transfer.Align();
        transfer.Transfer(m_CullingType, "m_CullingType");
        // The two visibility-based kinds of older data animate like the one kind kept.
        if constexpr (TransferFunction::IsReading())
        {
            if (m_CullingType == 2 || m_CullingType == 3)
                m_CullingType = 1;
        }
    }

private:
    void ClearBoundCurves();
    bool HasState(const AnimationState& state) const;
    void DestroyStateAt(size_t index);
    void LogNotFound(const std::string& name) const;
    void LogNotAttached(const AnimationState& state) const;

    int m_WrapMode;
    bool m_PlayAutomatically;
    int m_CullingType;
    PPtr<AnimationClip> m_Animation;
    Clips m_Animations;
    Queue m_Queue;

    bool m_AnimatePhysics;
    AnimatedTransforms m_AnimatedTransforms;
    uint32_t m_AnimatedChannelMask;
    BoundCurves m_BoundCurves;
    States m_States;
    AnimationState* m_ActiveStates[kMaxActiveStates];
    int m_ActiveCount;
    uint32_t m_DirtyFlags;

    AnimationListNode m_UpdateNode;
    bool m_Visible;
    std::vector<Renderer*> m_TrackedRenderers;
    // Ascending, each layer once.
    std::vector<int> m_SyncedLayers;
    // Inside UpdateAnimation an event handler may remove the state whose event it handles while
    // that state's update is still running: such states leave m_States at once but are freed
    // only when the outermost update returns.
    int m_UpdateDepth = 0;
    std::vector<AnimationState*> m_RetiredStates;
};
