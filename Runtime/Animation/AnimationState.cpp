/*
 * Keeps two clocks for a playing clip, an unbounded double time and a float time mapped by the
 * wrap mode. An update adds the speed-scaled step to the first, lets AdvanceWrappedTime pick the
 * event passes and work out the second, then runs the fade on unscaled time. Event handlers can
 * call the setters in the middle of a pass, so the cursor bits in the flags and the count of time
 * writes carry that news back to FireEvents and the update. The clip reaches its states through a
 * linked node, which is how a changed range or a destroyed clip arrives here.
 */
#include "Runtime/Animation/AnimationState.h"

#include <utility>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Player/Time/TimeManager.h"

namespace
{
// A range shorter than this has no cycle to wrap into: dividing by it gives infinities and NaN.
const float kStateMinRangeLength = 1e-6f;

// Shared by all states. SetEventFiring turns null into the default, so the pointer can be called
// without a check.
AnimationState::EventFiring gStateEventFiring = &FireAnimationEvent;

// Gives 1, 0 or -1; zero is a direction of its own, so stopping counts as a change of sign just as
// reversing does.
int StateSpeedSign(float speed) { return (speed > 0.0f) - (speed < 0.0f); }

// The negated comparison also catches an inverted range and one with a NaN bound, which a plain
// less-than would let through for NaN.
bool IsShortRange(float start, float stop) { return !(stop - start >= kStateMinRangeLength); }
} // namespace

AnimationState::AnimationState()
    : m_ManagedWrapper(0), m_Curves(nullptr), m_Weight(0.0f), m_WrappedTime(0.0f), m_Time(0.0), m_LastGlobalTime(0.0),
      m_Layer(0), m_Speed(1.0f), m_EffectiveSpeed(1.0f), m_StopTime(0.0f), m_FadeOutLength(0.0f), m_FadeTarget(0.0f),
      // Every flag starts clear, so that a state that is never initialised owns nothing it could free.
      m_Flags(kCursorSearchNeeded), m_EventCursor(-1), m_DirtyMask(kDirtyBindings | kDirtyOrder), m_WrapMode(kWrapDefault),
      m_BlendMode(0), m_FadeSpeed(0.0f), m_StoppedWrappedTime(0.0f), m_SavedWeight(0.0f), m_Range(0.0f, 0.0f),
      m_Clip(nullptr), m_ClipNode(this), m_TimeWrites(0)
{
}

AnimationState::~AnimationState() { CleanupBeforeDestroy(); }

// Range and speed have to be in place before SetWrapMode runs, because it derives the wrapped time
// and the stop time from them.
void AnimationState::Init(const std::string& name, AnimationClip* clip, double globalTime, int wrapMode, bool isClone)
{
    m_Clip = clip;
    m_Flags = uint16_t(m_Flags & ~(kHasEvents | kIsClone));
    if (isClone)
        m_Flags |= kIsClone;
    // A null clip leaves the range and the name as they were.
    if (clip != nullptr)
    {
        m_Range = clip->GetRange();
        // Membership in the clip's list is what lets OnClipModified find this state later.
        clip->GetStateList().PushBack(m_ClipNode);
        m_Name = name;
        if (clip->HasEvents())
            m_Flags |= kHasEvents;
    }
    else
    {
        // Nothing would tell a state of a clip it no longer plays.
        m_ClipNode.Unlink();
    }
    m_BlendMode = 0;
    m_Weight = 0.0f;
    m_WrappedTime = 0.0f;
    m_FadeOutLength = 0.0f;
    m_EventCursor = -1;
    m_Time = 0.0;
    m_LastGlobalTime = globalTime;
    m_Layer = 0;
    m_Speed = 1.0f;
    m_EffectiveSpeed = 1.0f;
    // The ownership bit survives so that slots allocated before a repeated Init are still freed.
    // Enabled, fading and cleanup bits are dropped, and the bits above the cursor mask pass
    // through untouched.
    m_Flags = uint16_t(m_Flags & (kOwnsCurves | kHasEvents | kIsClone | 0xF800));
    SetCursorState(kCursorSearchNeeded);
    SetWrapMode(wrapMode);
    m_Time = 0.0;
    m_WrappedTime = WrapTime(0.0f);
    m_DirtyMask = kDirtyBindings | kDirtyOrder;
}

void AnimationState::SetEnabled(bool enabled)
{
    // A state that is already enabled keeps its last global time; resetting it would lose the time
    // passed since the last update.
    if (enabled && !GetEnabled())
        if (TimeManager* time = GetTimeManagerPtr())
            m_LastGlobalTime = time->GetCurTime();
    SetFlag(kEnabled, enabled);
}

// Raising the write count lets an update that is firing events see the call even when the value is
// unchanged. The cursor no longer matches the time, so the next pass searches for it.
void AnimationState::SetTime(float time)
{
    m_Time = time;
    m_WrappedTime = WrapTime(time);
    ++m_TimeWrites;
    SetCursorState(kCursorSearchNeeded);
}

// For a range of 0 to 2, time 5 gives 2.5 and cycle 2, and time -1 gives -0.5 and cycle -1. An odd
// cycle is one that ping-pong plays backwards.
int64_t AnimationState::CycleOf(double time) const
{
    const float start = m_Range.first;
    const float stop = m_Range.second;
    if (IsShortRange(start, stop))
        return 0;
    float cycles = float((time - start) / (double(stop) - double(start)));
    // Converting NaN to an integer is undefined, so it is answered before the cast.
    if (std::isnan(cycles))
        return 0;
    // Floats this large are even whole numbers: the parity stays right once clamped.
    const float kLimit = 1e18f;
    // Infinity is caught here too: a value outside the int64 range, about 9.2e18, must not reach
    // the cast.
    cycles = cycles > kLimit ? kLimit : cycles < -kLimit ? -kLimit : cycles;
    // The cast cuts towards zero, so a negative count is first lowered by almost one. Otherwise
    // -0.5 would land in cycle 0 and take the wrong parity.
    return cycles >= 0.0f ? int64_t(cycles) : int64_t(cycles - 0.99999994f);
}

// A change of sign makes the cursor stale, and the pending search also tells a running FireEvents
// that its handler turned the speed. A speed of 0 on a paused state leaves it paused.
void AnimationState::SetSpeed(float speed)
{
    if (GetCursorState() != kCursorPaused)
    {
        if (StateSpeedSign(speed) != StateSpeedSign(m_Speed))
            SetCursorState(kCursorSearchNeeded);
    }
    else if (speed != 0.0f)
    {
        // Held on an event: go on from the next one in the new playing direction, which in an odd
        // ping-pong cycle runs against the speed.
        int direction = speed > 0.0f ? 1 : -1;
        if (m_WrapMode == kWrapPingPong && (CycleOf(m_Time) & 1) != 0)
            direction = -direction;
        SetCursorState(kCursorPositioned);
        // The event under the cursor has already fired, so playback resumes one past it: paused on
        // event 2 and moving up, it goes on from 3. An index that leaves the list is caught by the
        // bounds check in FireEvents.
        m_EventCursor += direction;
    }
    m_Speed = speed;
    m_EffectiveSpeed = speed;
    UpdateStopTime();
}

// Relies on the numeric order of the wrap modes: those above kWrapOnce have no end, so their stop
// time lies at infinity in the playing direction. Speed 0 counts as forward.
void AnimationState::UpdateStopTime()
{
    const bool forward = m_Speed >= 0.0f;
    if (m_WrapMode > kWrapOnce)
        m_StopTime = forward ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    else
        m_StopTime = forward ? m_Range.second : m_Range.first;
}

// The unwrapped time is kept and mapped again, so changing the mode does not rewind the state.
void AnimationState::SetWrapMode(int mode)
{
    m_WrapMode = mode;
    m_WrappedTime = WrapTime(float(m_Time));
    UpdateStopTime();
}

void AnimationState::BeginFade(float targetWeight, float fadeLength, bool stopWhenDone)
{
    // The fade speed is weight per second: from 0 to 1 over 0.5 seconds gives 2. Lengths up to
    // 0.001 avoid the division and get a speed so steep that the fade ends almost at once.
    float speed = double(fadeLength) > 0.001 ? (targetWeight - m_Weight) / fadeLength : (targetWeight - m_Weight) * 100000.0f;
    // A faster fade already running to the same weight is not slowed down.
    if (IsFading() && std::fabs(m_FadeTarget - targetWeight) < 0.0001f && std::fabs(m_FadeSpeed) > std::fabs(speed))
        speed = m_FadeSpeed;
    // With the weight already at its target the speed would be 0 and the fade could not pass the
    // target to finish. The large speed makes the next forward step overshoot, which ends the fade
    // and honours the stop request.
    if (std::fabs(speed) < 0.0001f)
        speed = 100000.0f;
    m_FadeSpeed = speed;
    m_FadeTarget = targetWeight;
    // An explicit fade replaces an automatic one, so that mark is cleared; UpdateFading has to set
    // it again after calling this.
    m_Flags = uint16_t((m_Flags | kFading) & ~kAutoFadeOutStarted);
    SetFlag(kStopWhenFaded, stopWhenDone);
}

// Clearing the automatic fade-out mark lets UpdateFading start that fade anew if the time is
// already inside the fade-out stretch.
void AnimationState::SetWeightImmediate(float weight, bool stopWhenDone)
{
    m_Weight = weight;
    m_Flags = uint16_t(m_Flags & ~(kFading | kAutoFadeOutStarted));
    SetFlag(kStopWhenFaded, stopWhenDone);
}

void AnimationState::Stop()
{
    // Has to be read before the enabled bit is cleared below; a state that was already disabled is
    // not marked for destruction.
    if (GetEnabled() && HasFlag(kAutoCleanup))
        m_Flags |= kShouldDestroy;
    m_Flags = uint16_t(m_Flags & ~(kEnabled | kFading | kStopWhenFaded));
    m_Time = 0.0;
    m_WrappedTime = WrapTime(0.0f);
    // A handler may stop the state during an update; the count keeps that update from writing its
    // own wrapped time over the rewound one.
    ++m_TimeWrites;
    SetCursorState(kCursorSearchNeeded);
}

// With weight 0.9, target 1 and speed 2, a step of 0.1 gives 1.1, which is past the target, so the
// weight becomes 1 and the fade ends. True is returned when the state stopped, not merely when the
// fade ended.
bool AnimationState::FadeStep(float dt, bool jump)
{
    m_Weight += m_FadeSpeed * dt;
    // Reaching the target exactly does not end the fade yet.
    const bool reached = jump || (m_FadeSpeed > 0.0f ? m_Weight > m_FadeTarget : m_Weight < m_FadeTarget);
    if (!reached)
        return false;
    m_Weight = m_FadeTarget;
    m_Flags = uint16_t(m_Flags & ~(kFading | kAutoFadeOutStarted));
    if (!HasFlag(kStopWhenFaded))
        return false;
    // Stop rewinds the wrapped time, so the end pose is saved first for the extra sample of the
    // stopped state.
    m_StoppedWrappedTime = m_WrappedTime;
    Stop();
    return true;
}

bool AnimationState::UpdateFading(float dt)
{
    bool stopped = false;
    // The started mark keeps the fade from being set up again on each update, which would
    // recompute its speed from a weight that has already shrunk.
    if (!HasFlag(kAutoFadeOutStarted) && (m_WrapMode == kWrapDefault || m_WrapMode == kWrapOnce))
    {
        // How far the time has gone into the fade-out before the stop time.
        const double past = m_Speed >= 0.0f ? m_Time - (double(m_StopTime) - m_FadeOutLength)
                                            : (double(m_StopTime) + m_FadeOutLength) - m_Time;
        // With stop time 2, fade-out length 0.5 and time 1.6 playing forward, the fade should have
        // begun at 1.5, so 0.1 has gone into it. Standing exactly on the threshold does not start
        // it.
        const float into = float(past);
        if (into > 0.0f)
        {
            BeginFade(0.0f, m_FadeOutLength, true);
            m_Flags |= kAutoFadeOutStarted;
            // Catches up on the part of the fade already passed. With no fade-out length the jump
            // ends it here, so the state stops in the same update that passes the stop time.
            stopped = FadeStep(into, m_FadeOutLength == 0.0f);
        }
    }
    if (IsFading())
        stopped = FadeStep(dt, false) || stopped;
    return stopped;
}

// Returns true when the pass ran undisturbed, also when there was nothing to fire. Callers use
// false to skip the second half of a wrapped step.
bool AnimationState::FireEvents(float x, bool forward, float b, double c, bool reverse, Varav::Component& owner)
{
    if (m_Clip == nullptr || !HasFlag(kHasEvents))
        return true;
    // Relies on events sorted by ascending time. With events at 0.2, 0.5 and 0.9 and the wrapped
    // time at 0.6, a forward search finds the third and a backward one the second. An event
    // exactly at the current time is included.
    if (GetCursorState() == kCursorSearchNeeded)
    {
        const AnimationClip::Events& events = m_Clip->GetEvents();
        int found = -1;
        if (forward)
        {
            for (int i = 0; i < int(events.size()) && found < 0; ++i)
                if (events[i].time >= m_WrappedTime)
                    found = i;
        }
        else
        {
            for (int i = int(events.size()) - 1; i >= 0 && found < 0; --i)
                if (events[i].time <= m_WrappedTime)
                    found = i;
        }
        if (found >= 0)
        {
            m_EventCursor = found;
            SetCursorState(kCursorPositioned);
        }
        else
            SetCursorState(kCursorExhausted);
    }
    // No event lies ahead: the cursor is wherever an earlier pass left it, and firing from there
    // would fire events the time has already left behind.
    if (GetCursorState() == kCursorExhausted)
        return true;

    const float wrappedAtStart = m_WrappedTime;
    // Clip and event count are read again on each round, since a handler may change the list or
    // destroy the clip, which clears the pointer.
    while (m_Clip != nullptr && m_EventCursor >= 0 && m_EventCursor < int(m_Clip->GetEvents().size()))
    {
        const AnimationEvent& next = m_Clip->GetEvents()[m_EventCursor];
        // An event exactly at x fires in this pass; the cursor then moves beyond it, so the next
        // update does not repeat it.
        if (forward ? next.time > x : next.time < x)
            break;
        // A copy: a handler may add or remove the clip's events, which moves the list.
        AnimationEvent fired = next;
        // Taken before the call because the handler may move the list under the reference and can
        // write to the copy it is given.
        const float eventTime = next.time;
        const int signBefore = StateSpeedSign(m_EffectiveSpeed);
        const uint32_t writesBefore = m_TimeWrites;
        gStateEventFiring(fired, this, owner);
        // No search is pending, so the handler neither set the time nor changed the sign of the
        // speed through the setters, and the pass goes on.
        if (GetCursorState() != kCursorSearchNeeded)
        {
            m_EventCursor += forward ? 1 : -1;
            continue;
        }
        // The handler set the time or turned the speed. Turned only: the state goes on from the
        // event, at the unwrapped time that event stands for.
        if (StateSpeedSign(m_EffectiveSpeed) != signBefore && m_WrappedTime == wrappedAtStart && m_TimeWrites == writesBefore)
        {
            // For a loop over 0 to 2 in its second cycle, b is 0 and c is 2, so an event at 0.5
            // stands for time 2.5. In the falling half of a ping-pong b and c are both 2, and an
            // event at 1.5 gives 2 - (1.5 - 2), again 2.5.
            m_Time = reverse ? c - (double(eventTime) - b) : c + (double(eventTime) - b);
            m_WrappedTime = eventTime;
            ++m_TimeWrites;
            if (m_EffectiveSpeed != 0.0f)
            {
                // Steps back to the neighbour on the side playback came from. Leaving the search
                // pending would find the event just fired, since the time now equals its own.
                m_EventCursor -= forward ? 1 : -1;
                SetCursorState(kCursorPositioned);
            }
            else
                SetCursorState(kCursorPaused);
        }
        return false;
    }
    return true;
}

// The subtraction is done in double and only the difference is narrowed, so a long-running clock
// does not coarsen the step.
bool AnimationState::UpdateAnimationState(double globalTime, Varav::Component& owner)
{
    const float dt = float(globalTime - m_LastGlobalTime);
    m_LastGlobalTime = globalTime;
    const float step = dt * m_EffectiveSpeed;
    // With a step of 0 no events fire, yet the fade below still runs, because it takes dt without
    // the speed.
    if (step != 0.0f)
    {
        const double previousTime = m_Time;
        m_Time += step;
        const float moved = m_WrappedTime + step;
        // m_Time has already advanced while m_WrappedTime still holds the old position during the
        // event passes; the cursor search starts from that old position.
        const float wrappedBefore = m_WrappedTime;
        const uint32_t writesBefore = m_TimeWrites;
        const float wrapped = AdvanceWrappedTime(previousTime, moved, owner);
        // A handler that set the time, or turned the speed on an event, has placed the state.
        if (m_WrappedTime == wrappedBefore && m_TimeWrites == writesBefore)
            m_WrappedTime = wrapped;
    }
    return UpdateFading(dt);
}

float AnimationState::AdvanceWrappedTime(double previousTime, float moved, Varav::Component& owner)
{
    const float start = m_Range.first;
    const float stop = m_Range.second;
    const float length = stop - start;
    const double time = m_Time;
    const bool forward = m_EffectiveSpeed >= 0.0f;
    const bool events = m_Clip != nullptr && HasFlag(kHasEvents);
    switch (m_WrapMode)
    {
    case kWrapDefault:
        // Nothing is clamped in this mode, so the time may run beyond the range until the
        // automatic fade-out ends the state. With b and c equal, an event's unwrapped time is its
        // own time.
        if (events)
            FireEvents(moved, forward, start, start, false, owner);
        return moved;

    case kWrapOnce:
    case kWrapClampForever:
        if (events)
            FireEvents(float(time), forward, start, start, false, owner);
        // The unwrapped time keeps growing past the end, but events do not repeat there because
        // the cursor already stands beyond them.
        return time < start ? start : time > stop ? stop : float(time);

    case kWrapLoop:
    {
        if (IsShortRange(start, stop))
            return start;
        // The stop is excluded, so a time exactly on it wraps to the start.
        if (moved >= start && moved < stop)
        {
            // The last cycle offset is the unwrapped start of the current cycle: range 0 to 2,
            // time 5.5 and wrapped time 1.5 give 4.
            if (events)
                FireEvents(moved, forward, start, time - (moved - start), false, owner);
            return moved;
        }
        // Rounding down makes times before the start wrap from the end: with range 0 to 2, -0.5
        // becomes 1.5.
        const double wrapped = start + ((time - start) - length * std::floor((time - start) / length));
        if (!events)
            return float(wrapped);
        // The tail of the cycle left, then the head of the one entered.
        if (moved >= stop)
        {
            // The start of the cycle before the one entered: range 0 to 2 and time 2.3 wrap to
            // 0.3, giving 0. A step longer than a cycle still makes just two passes.
            const double cycleStart = time - (wrapped - start) - length;
            // The tail's handlers may have destroyed the clip or removed its events, so both are
            // checked again before the head pass.
            if (FireEvents(stop, forward, start, cycleStart, false, owner) && m_Clip != nullptr && HasFlag(kHasEvents))
            {
                // Set directly, because the stored wrapped time still belongs to the cycle left
                // and a search would start from there. This also revives an exhausted cursor.
                m_EventCursor = 0;
                SetCursorState(kCursorPositioned);
                FireEvents(float(wrapped), forward, start, cycleStart + length, false, owner);
            }
        }
        else
        {
            // Playing backwards, range 0 to 2 and time -0.5 wrap to 1.5, giving 0 as the start of
            // the cycle left; the one entered starts a length earlier, at -2.
            const double cycleStart = time + (stop - wrapped);
            if (FireEvents(start, forward, start, cycleStart, false, owner) && m_Clip != nullptr && HasFlag(kHasEvents))
            {
                m_EventCursor = int(m_Clip->GetEvents().size()) - 1;
                SetCursorState(kCursorPositioned);
                FireEvents(float(wrapped), forward, start, cycleStart - length, false, owner);
            }
        }
        return float(wrapped);
    }

    case kWrapPingPong:
    {
        if (IsShortRange(start, stop))
            return start;
        const float wrapped = WrapTime(float(time));
        if (!events)
            return wrapped;
        const int64_t previousCycle = CycleOf(previousTime);
        const int64_t cycle = CycleOf(time);
        // The lowest bit is also right for negative cycles: -1 is odd. With range 0 to 2, time 3
        // lies in cycle 1, so playing forward moves the wrapped time down.
        const bool odd = (cycle & 1) != 0;
        // In an odd cycle the wrapped time runs against the speed.
        const bool up = odd ? !forward : forward;
        // The unwrapped time of an event: an even cycle runs from its start up, an odd one from
        // its start down from the range stop.
        if (previousCycle == cycle)
        {
            if (odd)
                FireEvents(wrapped, up, stop, time - (stop - wrapped), true, owner);
            else
                FireEvents(wrapped, up, start, time - (wrapped - start), false, owner);
        }
        else if (up)
        {
            // Came down to the start, goes up from it.
            const double turn = forward ? time - (wrapped - start) : time + (wrapped - start);
            // The turn is the unwrapped time at which the range start was touched: range 0 to 2,
            // time 4.3 and wrapped time 0.3 give 4. The two passes mirror each other around it,
            // hence the opposite reverse arguments.
            if (FireEvents(start, false, start, turn, forward, owner) && m_Clip != nullptr && HasFlag(kHasEvents))
            {
                // An event exactly on the start already fired in the pass down to it, so the way
                // up begins with the one after.
                m_EventCursor = m_Clip->GetEvents().front().time == start ? 1 : 0;
                SetCursorState(kCursorPositioned);
                FireEvents(wrapped, true, start, turn, !forward, owner);
            }
        }
        else
        {
            // Came up to the stop, goes down from it.
            const double turn = forward ? time - (stop - wrapped) : time + (stop - wrapped);
            if (FireEvents(stop, true, stop, turn, !forward, owner) && m_Clip != nullptr && HasFlag(kHasEvents))
            {
                const int last = int(m_Clip->GetEvents().size()) - 1;
                // The same guard at the upper turn. With a single event the cursor becomes -1, and
                // the pass ends without firing.
                m_EventCursor = m_Clip->GetEvents().back().time == stop ? last - 1 : last;
                SetCursorState(kCursorPositioned);
                FireEvents(wrapped, false, stop, turn, forward, owner);
            }
        }
        return wrapped;
    }

    default:
        ErrorString("Unknown wrapMode");
        return moved;
    }
}

float AnimationState::WrapTime(float time, const std::pair<float, float>& range, int wrapMode)
{
    const float start = range.first;
    const float stop = range.second;
    // Every mode leaves a time inside the range as it is, which also spares it the rounding of the
    // formulas below.
    if (time >= start && time < stop)
        return time;
    switch (wrapMode)
    {
    case kWrapOnce:
    case kWrapClampForever:
        return time < start ? start : stop;
    case kWrapLoop:
    {
        if (IsShortRange(start, stop))
            return start;
        const float length = stop - start;
        return start + ((time - start) - length * std::floor((time - start) / length));
    }
    case kWrapPingPong:
    {
        if (IsShortRange(start, stop))
            return start;
        const float length = stop - start;
        const float offset = time - start;
        // r runs from minus the length to the length over a there-and-back period. With range 0 to
        // 2, time 2.5 gives r 0.5 and result 1.5, and time -0.5 gives r 1.5 and result 0.5.
        const float r = offset - 2.0f * length * std::floor(offset / (2.0f * length)) - length;
        return start + (length - std::fabs(r));
    }
    default:
        return time;
    }
}

void AnimationState::AddMixingTransform(Transform* transform, bool recursive)
{
    // Inserting does not overwrite: a transform already in the list keeps its first recursive
    // flag. Null is stored under key 0.
    m_MixingTransforms.insert(std::make_pair(transform != nullptr ? transform->GetInstanceID() : 0, recursive));
    m_DirtyMask |= kDirtyBindings;
}

void AnimationState::RemoveMixingTransform(Transform* transform)
{
    const int32_t key = transform != nullptr ? transform->GetInstanceID() : 0;
    MixingTransforms::iterator found = m_MixingTransforms.find(key);
    if (found != m_MixingTransforms.end())
        m_MixingTransforms.erase(found);
    else
        ErrorString(FormatString("RemoveMixingTransform couldn't find transform '%s' in a list of mixing transforms. You "
                                 "can only remove transforms that have been added through AddMixingTransform",
                                 transform != nullptr ? transform->GetName() : ""));
    m_DirtyMask |= kDirtyBindings;
}

// An empty list limits nothing, while a list whose entries match nothing excludes every transform.
bool AnimationState::ShouldUseMixingTransform(Transform& transform) const
{
    if (m_MixingTransforms.empty())
        return true;
    const int32_t id = transform.GetInstanceID();
    for (const MixingTransforms::value_type& entry : m_MixingTransforms)
    {
        if (!entry.second)
        {
            if (entry.first == id)
                return true;
            continue;
        }
        // The list holds IDs rather than pointers, so an entry that finds no loaded transform is
        // simply passed over.
        Object* root = Object::FindLoadedObject(entry.first);
        if (root != nullptr && root->IsDerivedFrom(Transform::kClassID) && transform.IsChildOf(static_cast<Transform*>(root)))
            return true;
    }
    return false;
}

// The slots are borrowed: the other state must keep them for as long as this one reads them.
void AnimationState::ShareCurvesOf(AnimationState& other)
{
    // Releasing first would free the very array about to be shared.
    if (&other == this)
        return;
    ReleaseCurves();
    m_Curves = other.m_Curves;
    SetFlag(kOwnsCurves, false);
}

void AnimationState::AllocateCurves(int count)
{
    ReleaseCurves();
    if (count > 0)
    {
        m_Curves = static_cast<CurveSlot*>(VARAV_MALLOC(kMemAnimation, sizeof(CurveSlot) * size_t(count)));
        // Zeroed slots read as bindings this state does not animate, until they are filled in.
        std::memset(m_Curves, 0, sizeof(CurveSlot) * size_t(count));
    }
    SetFlag(kOwnsCurves, true);
}

// A borrowed array is only forgotten; just the owner frees it.
void AnimationState::ReleaseCurves()
{
    if (HasFlag(kOwnsCurves) && m_Curves != nullptr)
        VARAV_FREE(kMemAnimation, m_Curves);
    m_Curves = nullptr;
    SetFlag(kOwnsCurves, false);
}

// Each step leaves its member empty, so the destructor can run this again after an explicit call.
void AnimationState::CleanupBeforeDestroy()
{
    m_Clip = nullptr;
    SetFlag(kHasEvents, false);
    // Swapping with an empty temporary gives the storage back at once, which clearing a string
    // need not do.
    MixingTransforms().swap(m_MixingTransforms);
    std::string().swap(m_Name);
    std::string().swap(m_ParentName);
    ReleaseCurves();
    // Otherwise the clip's list would keep a node inside a destroyed state.
    m_ClipNode.Unlink();
    if (m_ManagedWrapper != 0)
    {
        // The script object outlives the state: it must not keep pointing at it.
        if (MonoObject* wrapper = GetGCHandleTarget(m_ManagedWrapper))
        {
            void* none = nullptr;
            // Clears the pointer-sized field right after the object header. The handle is freed
            // only afterwards, since the object is found through it.
            std::memcpy(reinterpret_cast<char*>(wrapper) + sizeof(MonoObject), &none, sizeof none);
        }
        FreeGCHandle(m_ManagedWrapper);
        m_ManagedWrapper = 0;
    }
}

void AnimationState::OnClipModified(AnimationClip* clip, ClipStateList& states)
{
    // The list is circular with its head as sentinel, and it is emptied only after the walk so the
    // links stay valid.
    for (ClipStateNode* node = states.head.next; node != &states.head; node = node->next)
    {
        AnimationState* state = node->owner;
        if (state == nullptr)
            continue;
        if (clip != nullptr)
        {
            state->m_Range = clip->GetRange();
            state->SetFlag(kHasEvents, clip->HasEvents());
            // A clip that grew or shrank ends the state at its new end.
            state->UpdateStopTime();
        }
        else
        {
            state->m_Clip = nullptr;
            state->SetFlag(kHasEvents, false);
        }
        state->m_DirtyMask |= kDirtyBindings;
    }
    if (clip == nullptr)
        states.Clear();
}

void AnimationState::SetEventFiring(EventFiring firing) { gStateEventFiring = firing != nullptr ? firing : &FireAnimationEvent; }

// Swapping the two times lets the end call undo it with the same swap. The calls must come in
// pairs: a second begin would overwrite the saved weight.
void AnimationState::BeginSampleStoppedState()
{
    std::swap(m_WrappedTime, m_StoppedWrappedTime);
    m_SavedWeight = m_Weight;
    m_Weight = 0.0001001f;
    m_Flags = uint16_t(m_Flags | kEnabled);
}

void AnimationState::EndSampleStoppedState()
{
    std::swap(m_WrappedTime, m_StoppedWrappedTime);
    m_Weight = m_SavedWeight;
    m_Flags = uint16_t(m_Flags & ~kEnabled);
}
