#pragma once
// One clip playing, or ready to play, on an animation component: its own time, speed, weight,
// layer, wrap and blend modes, its fade towards a target weight, its cursor into the clip's
// events and an optional list of mixing transforms that limits what it animates.
//
// The update advances the time, wraps it, fires the events it passes and runs the fading. Event
// functions run inside the update and may set the state's time, speed or enabled flag: the cursor
// state tells the update that a handler moved the state, and the update then leaves the handler's
// values standing. Main thread only.

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "Runtime/Animation/AnimationClip.h"

class Transform;
struct AnimationEvent;
namespace Varav
{
class Component;
}

class AnimationState
{
public:
    enum Flags : uint16_t
    {
        kFading = 0x1,
        kEnabled = 0x2,
        kStopWhenFaded = 0x4,
        // Queued clones: destroyed by the component once stopped.
        kAutoCleanup = 0x8,
        kOwnsCurves = 0x10,
        kAutoFadeOutStarted = 0x20,
        kShouldDestroy = 0x40,
        kHasEvents = 0x80,
        // Names of clones are compared through the parent name.
        kIsClone = 0x100,
        kCursorStateMask = 0x600
    };
    // Where the event cursor stands.
    enum CursorState : uint16_t
    {
        kCursorPositioned = 0x000,
        kCursorSearchNeeded = 0x200,
        // Searched, and no event lay ahead.
        kCursorExhausted = 0x400,
        // Held on an event by a handler that set the speed to 0.
        kCursorPaused = 0x600
    };
    enum WrapMode
    {
        kWrapDefault = 0,
        kWrapOnce = 1,
        kWrapLoop = 2,
        kWrapPingPong = 4,
        kWrapClampForever = 8
    };
    enum DirtyBits
    {
        kDirtyBindings = 1,
        kDirtyOrder = 2
    };

    // Each slot points at this state's curve for one bound curve of the component (of the kind
    // the binding has), or is null when the state does not animate that binding.
    typedef void* CurveSlot;
    // Instance ID of the transform to its recursive flag.
    typedef std::map<int32_t, bool> MixingTransforms;
    // How the update hands a passed event to scripts; FireAnimationEvent unless replaced.
    typedef bool (*EventFiring)(AnimationEvent& event, AnimationState* state, Varav::Component& target);

    AnimationState();
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    void Init(const std::string& name, AnimationClip* clip, double globalTime, int wrapMode, bool isClone);

    // Enabling a disabled state takes the time manager's current time as the last global time,
    // so that the next update does not jump.
    void SetEnabled(bool enabled);
    bool GetEnabled() const { return (m_Flags & kEnabled) != 0; }
    void SetTime(float time);
    double GetTime() const { return m_Time; }
    float GetWrappedTime() const { return m_WrappedTime; }
    void SetSpeed(float speed);
    float GetSpeed() const { return m_Speed; }
    float GetEffectiveSpeed() const { return m_EffectiveSpeed; }
    // The synced-layer update advances the state at another speed than the one scripts set.
    void SetEffectiveSpeed(float speed) { m_EffectiveSpeed = speed; }
    // Both speeds at once, leaving the event cursor and the stop time as they are (SetSpeed keeps
    // them in step); the normalised speed of scripts writes this way.
    void SetSpeedAndEffectiveSpeed(float speed) { m_Speed = m_EffectiveSpeed = speed; }
    void SetWrapMode(int mode);
    int GetWrapMode() const { return m_WrapMode; }
    float GetStopTime() const { return m_StopTime; }
    void SetFadeOutLength(float length) { m_FadeOutLength = length; }
    float GetFadeOutLength() const { return m_FadeOutLength; }

    void BeginFade(float targetWeight, float fadeLength, bool stopWhenDone);
    void SetWeightImmediate(float weight, bool stopWhenDone);
    // The weight alone; a running fade goes on from it.
    void SetWeight(float weight) { m_Weight = weight; }
    float GetWeight() const { return m_Weight; }
    float GetFadeTarget() const { return m_FadeTarget; }
    float GetFadeSpeed() const { return m_FadeSpeed; }
    bool IsFading() const { return (m_Flags & kFading) != 0; }
    // Disabled, rewound, the fade dropped; the weight is left as it is.
    void Stop();

    // Advances to the global time: wraps, fires the passed events on the owner's scripts and runs
    // the fading. True when the state stopped by fading in this update.
    bool UpdateAnimationState(double globalTime, Varav::Component& owner);
    // A state that faded out this update is sampled once more at its end pose, barely weighted and
    // enabled for that one pass; the end call puts back its times, weight and disabled flag.
    void BeginSampleStoppedState();
    void EndSampleStoppedState();

    void AddMixingTransform(Transform* transform, bool recursive);
    void RemoveMixingTransform(Transform* transform);
    bool ShouldUseMixingTransform(Transform& transform) const;
    const MixingTransforms& GetMixingTransforms() const { return m_MixingTransforms; }

    void ShareCurvesOf(AnimationState& other);
    void AllocateCurves(int count);
    void ReleaseCurves();
    CurveSlot* GetCurves() { return m_Curves; }

    // Lets go of the clip, the names, the mixing transforms, owned slots and the script object.
    void CleanupBeforeDestroy();
    // The clip-modified callback: every state of the list takes the clip's new range and events;
    // a null clip (being destroyed) leaves them without one and empties the list.
    static void OnClipModified(AnimationClip* clip, ClipStateList& states);

    static float WrapTime(float time, const std::pair<float, float>& range, int wrapMode);
    float WrapTime(float time) const { return WrapTime(time, m_Range, m_WrapMode); }

    static void SetEventFiring(EventFiring firing);

    AnimationClip* GetClip() const { return m_Clip; }
    const std::pair<float, float>& GetRange() const { return m_Range; }
    const std::string& GetName() const { return m_Name; }
    void SetName(const std::string& name) { m_Name = name; }
    const std::string& GetParentName() const { return m_ParentName; }
    void SetParentName(const std::string& name) { m_ParentName = name; }
    int GetLayer() const { return m_Layer; }
    void SetLayer(int layer) { m_Layer = layer; }
    int GetBlendMode() const { return m_BlendMode; }
    void SetBlendMode(int mode) { m_BlendMode = mode; }
    uint16_t GetFlags() const { return m_Flags; }
    bool HasFlag(uint16_t flag) const { return (m_Flags & flag) != 0; }
    void SetFlag(uint16_t flag, bool on) { m_Flags = on ? uint16_t(m_Flags | flag) : uint16_t(m_Flags & ~flag); }
    uint16_t GetCursorState() const { return uint16_t(m_Flags & kCursorStateMask); }
    int GetEventCursor() const { return m_EventCursor; }
    int GetDirtyMask() const { return m_DirtyMask; }
    void SetDirtyMask(int mask) { m_DirtyMask = mask; }
    float GetStoppedWrappedTime() const { return m_StoppedWrappedTime; }
    uint32_t& GetManagedWrapperHandle() { return m_ManagedWrapper; }

private:
    void SetCursorState(uint16_t state) { m_Flags = uint16_t((m_Flags & ~kCursorStateMask) | state); }
    void UpdateStopTime();
    // Whole cycles of the range from its start to the time, as the ping-pong direction needs them.
    int64_t CycleOf(double time) const;
    bool FadeStep(float dt, bool jump);
    bool UpdateFading(float dt);
    // Fires from the cursor towards x. (b, c, reverse) place a fired event in unwrapped time,
    // c + (event time - b) or c - (event time - b), for a handler that turns the speed. False when
    // a handler moved the state.
    bool FireEvents(float x, bool forward, float b, double c, bool reverse, Varav::Component& owner);
    // The new wrapped time after the time moved from the previous time, with the event passes
    // between them.
    float AdvanceWrappedTime(double previousTime, float moved, Varav::Component& owner);

    // First, so that the script object can be found through the record's first word.
    uint32_t m_ManagedWrapper;
    CurveSlot* m_Curves;
    float m_Weight;
    float m_WrappedTime;
    double m_Time;
    double m_LastGlobalTime;
    int32_t m_Layer;
    float m_Speed;
    float m_EffectiveSpeed;
    float m_StopTime;
    float m_FadeOutLength;
    float m_FadeTarget;
    uint16_t m_Flags;
    int32_t m_EventCursor;
    int32_t m_DirtyMask;
    int32_t m_WrapMode;
    int32_t m_BlendMode;
    float m_FadeSpeed;
    float m_StoppedWrappedTime;
    float m_SavedWeight;
    std::pair<float, float> m_Range;
    AnimationClip* m_Clip;
    ClipStateNode m_ClipNode;
    std::string m_Name;
    std::string m_ParentName;
    MixingTransforms m_MixingTransforms;
    // Counts every write of the time, so that the update can tell that a handler set it even to
    // the value it already had.
    uint32_t m_TimeWrites;
};
