/*
 * Holds an animation clip's editable curves, events and optional muscle clip, and keeps whatever
 * depends on them up to date. Edits go through SetCurve, ClearCurves or AddEvent, which end in
 * ResetRangeAndTell: the clip's users are notified, the cached time range is marked unknown, and
 * the global callback receives the clip with its list of states. GetRange computes the range again
 * on the next request, and GetLength reads it for legacy clips. Stored data takes a second path:
 * damage found while loading is only recorded, and AwakeAfterLoad then mends the keys, logs the
 * recorded reasons and announces the clip.
 */
#include "Runtime/Animation/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Runtime/Animation/Rezizuv/ClipMuscleConstant.h"
#include "Runtime/Animation/CurveEditing.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Mesh/CompressedAnimationCurve.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/FileReadFailures.h"

IMPLEMENT_OBJECT_CLASS(AnimationClip)

namespace
{
const int kTransformClassID = 4;
const float kInfinity = std::numeric_limits<float>::infinity();

// One callback shared by every clip, and null until SetModifiedCallback installs one, so
// CallModifiedCallback tests it first. It receives a null clip when the clip is being destroyed.
AnimationClipModifiedCallback gModifiedCallback = nullptr;

// Text shorter than the prefix is handled too: compare clamps the length to what is there, and the
// shorter string simply compares unequal.
bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// The transform properties that have curve lists of their own, by their stored and script names.
struct TransformProperty
{
    const char* storedName;
    const char* scriptName;
    // A format string with one %s, which SetTransformCurve fills with the property name it refused
    // to remove.
    const char* removalError;
};

const TransformProperty kRotation = {"m_LocalRotation", "localRotation",
                                     "Can't remove individual animation rotation curve %s you must remove the entire "
                                     "animation curve with m_LocalRotation."};
const TransformProperty kPosition = {"m_LocalPosition", "localPosition",
                                     "Can't remove individual position animation curve %s you must remove the entire "
                                     "animation curve with m_LocalPosition."};
const TransformProperty kScale = {"m_LocalScale", "localScale",
                                  "Can't remove individual scale animation curve %s you must remove the entire "
                                  "animation curve with m_LocalScale."};

// Matches by prefix, so the whole property and its components both qualify: "m_LocalPosition" and
// "localPosition.y" each name the position. IsWholeProperty is the exact test used for removal.
bool NamesProperty(const std::string& property, const TransformProperty& kind)
{
    return StartsWith(property, kind.storedName) || StartsWith(property, kind.scriptName);
}

bool IsWholeProperty(const std::string& property, const TransformProperty& kind)
{
    return property == kind.storedName || property == kind.scriptName;
}

// The component a property's last character selects, -1 for any other character.
int ComponentOf(const std::string& property, int componentCount)
{
    // The order gives the component index, and componentCount cuts the list short.
    // "m_LocalRotation.w" with 4 components gives 3, while "m_LocalPosition.w" with 3 gives -1, as
    // does an empty property.
    static const char kNames[] = {'x', 'y', 'z', 'w'};
    const char last = property.empty() ? '\0' : property.back();
    for (int i = 0; i < componentCount; ++i)
        if (last == kNames[i])
            return i;
    return -1;
}

void LogError(const std::string& text) { LogMessage(text, 0, "", __LINE__, kLogModeError); }

template <class List>
typename List::iterator FindByPath(List& list, const std::string& path)
{
    return std::find_if(list.begin(), list.end(), [&](const typename List::value_type& record) { return record.path == path; });
}

// Merges into (or removes) the path's curve of a transform curve list. False when nothing changed
// and no one is to be told.
template <class List, class Combine>
bool SetTransformCurve(List& list, const TransformProperty& kind, int componentCount, Combine combine,
                       const std::string& path, const std::string& property, const AnimationCurve* curve)
{
    typename List::iterator found = FindByPath(list, path);
    if (curve == nullptr)
    {
        // One record holds all the components of the path's curve, so a single component cannot be
        // taken out alone. A null curve for "m_LocalScale.x" is refused with an error, while
        // "m_LocalScale" erases the record.
        if (!IsWholeProperty(property, kind))
        {
            LogError(FormatString(kind.removalError, property.c_str()));
            return false;
        }
        if (found == list.end())
            return false;
        list.erase(found);
        return true;
    }
    if (found == list.end())
    {
        list.emplace_back();
        list.back().path = path;
        // emplace_back may reallocate the list and invalidate the iterator found earlier, so it is
        // taken again from the new end.
        found = list.end() - 1;
    }
    const int component = ComponentOf(property, componentCount);
    if (component < 0)
        LogError("Can't assign curve because " + property + " is not a valid Transform property.");
    else
        combine(*curve, component, found->curve);
    return true;
}
} // namespace

// Takes the first node off until none is left. The nodes are only unlinked, not deleted, and the
// loop ends because each Unlink moves head.next on.
void ClipStateList::Clear()
{
    while (!IsEmpty())
        head.next->Unlink();
}

AnimationClip::AnimationClip(MemoryLabel label, ObjectCreationMode mode)
    : Motion(label, mode), m_MuscleAllocator(kMuscleBlockSize), m_SampleRate(60.0f), m_Compressed(false),
      m_UseHighQualityCurve(true), m_WrapMode(0), m_AnimationType(kLegacy), m_MuscleClip(nullptr), m_MuscleClipSize(0),
      // Not computed yet: a clip asked for its range before its first awake computes it.
      m_CachedRange(kInfinity, -kInfinity),
      m_Bounds(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f))
{
}

AnimationClip::~AnimationClip()
{
    // The states let go of the clip before any of it goes.
    CallModifiedCallback(nullptr);
    DropMuscleClip();
    NotifyUsers();
    m_Events.clear();
    m_RotationCurves.clear();
    m_PositionCurves.clear();
    m_ScaleCurves.clear();
    m_FloatCurves.clear();
    m_PPtrCurves.clear();
    // The callback at the top of the destructor is handed this list, so it must still be filled at
    // that point and is emptied only here.
    m_States.Clear();
    m_MuscleAllocator.Reset();
}

namespace
{
// Registered under AnimationClip's own class ID, which is what makes the downcast from Object
// valid.
void DropDamagedClip(Object& clip, const std::string& what)
{
    static_cast<AnimationClip&>(clip).DropDamagedStoredForm(what);
}
} // namespace

void AnimationClip::RegisterClassWithFieldRenames()
{
    RegisterClass();
    // One clip whose counts lie refused its whole level as corrupted: a level plays on without it.
    SetDamagedObjectDrop(kClassID, &DropDamagedClip);
    RegisterAllowedFieldRename(GetClassStringStatic(), "m_UseCompression", "m_Compressed");
    RegisterAllowedFieldRename(GetClassStringStatic(), "m_MuscleClipInfo", "m_AnimationClipSettings");
}

namespace animation_clip_keys
{
bool Finite(float v) { return std::isfinite(v); }
bool Finite(const Vector3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const Quaternionf& q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }

// Beyond this many seconds from 0 the cube of the time between two keys passes the largest float,
// and the segment's polynomial turns to infinities and NaN wherever it is evaluated.
const float kFarthestKeyTime = 1e12f;

// Keys with a value that is no number are dropped (they would move a transform to nowhere), so are
// keys too far in time to be evaluated, and keys out of time order are put in order; counted into
// `dropped`, `far` and `sorted`.
template <class Curve>
void Mend(Curve& curve, int& dropped, int& far, int& sorted)
{
    typedef typename Curve::Keyframe Key;
    const int count = curve.GetKeyCount();
    std::vector<Key> keys;
    keys.reserve(size_t(count));
    bool inOrder = true;
    for (int i = 0; i < count; ++i)
    {
        const Key& key = curve.GetKey(i);
        // Not-a-number times must be gone before the sort below: they compare false with
        // everything, which breaks the ordering std::stable_sort requires.
        if (!std::isfinite(key.time) || !Finite(key.value) || !Finite(key.inSlope) || !Finite(key.outSlope))
        {
            ++dropped;
            continue;
        }
        if (std::fabs(key.time) > kFarthestKeyTime)
        {
            ++far;
            continue;
        }
        // Compared with the last key that was kept, so a dropped key cannot make a curve count as
        // out of order. Equal times count as ordered.
        if (!keys.empty() && key.time < keys.back().time)
            inOrder = false;
        keys.push_back(key);
    }
    // A curve with nothing to mend is left untouched, which spares it the reassignment.
    if (int(keys.size()) == count && inOrder)
        return;
    if (!inOrder)
    {
        ++sorted;
        // The stable sort keeps keys with equal times in their stored order, so which value comes
        // first at such a time does not change.
        std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
    }
    curve.Assign(keys.data(), keys.data() + keys.size());
}
} // namespace animation_clip_keys

// Covers the rotation, position, scale and float curves; object reference curves are not examined.
// All lists share the three counters, so a clip gives at most one warning per call however many
// curves were mended. The cached range is not reset here, so the caller has to do that afterwards,
// as AwakeAfterLoad does.
void AnimationClip::MendStoredKeys()
{
    int dropped = 0, far = 0, sorted = 0;
    for (QuaternionCurve& c : m_RotationCurves)
        animation_clip_keys::Mend(c.curve, dropped, far, sorted);
    for (Vector3Curve& c : m_PositionCurves)
        animation_clip_keys::Mend(c.curve, dropped, far, sorted);
    for (Vector3Curve& c : m_ScaleCurves)
        animation_clip_keys::Mend(c.curve, dropped, far, sorted);
    for (FloatCurve& c : m_FloatCurves)
        animation_clip_keys::Mend(c.curve, dropped, far, sorted);
    if (dropped == 0 && far == 0 && sorted == 0)
        return;
    WarningStringObject(FormatString("The animation clip '%s'%s had keys it cannot play: %d that are no number, left out; %d curve(s) "
                                     "out of time order, put in order; %d at times beyond %g s, left out",
                                     GetName(), m_StoredFile.InFilePhrase().c_str(), dropped, sorted, far,
                                     double(animation_clip_keys::kFarthestKeyTime)),
                        GetInstanceID());
}

// Empties the clip and keeps the reason in m_DamagedStoredForm, to be logged when the clip awakes.
// The other two pending reports are cleared, so an emptied clip gives this one warning and not
// also those about a muscle clip it no longer has. Users and the callback are not told here; the
// awake does that.
void AnimationClip::DropDamagedStoredForm(const std::string& what)
{
    // Not awake yet, and perhaps on the loading thread: nothing but the clip's own containers.
    DropMuscleClip();
    m_RotationCurves.clear();
    m_PositionCurves.clear();
    m_ScaleCurves.clear();
    m_FloatCurves.clear();
    m_PPtrCurves.clear();
    m_Events.clear();
    m_RefusedMuscleClip = rezizuv::UnplayableClipValue();
    m_DamagedMuscleClipCounts.clear();
    m_DamagedStoredForm = what;
}

// Logs what loading recorded: a damaged stored form, muscle clip counts that do not fit, and
// values that cannot be played. Each record is cleared once told, so a second awake of the same
// clip does not repeat the warning. A null `what` means that no value was refused.
void AnimationClip::TellRefusedMuscleClip()
{
    if (!m_DamagedStoredForm.empty())
    {
        WarningStringObject(FormatString("The animation clip '%s'%s does not read as stored (%s); it is left empty and moves nothing",
                                         GetName(), m_StoredFile.InFilePhrase().c_str(), m_DamagedStoredForm.c_str()),
                            GetInstanceID());
        m_DamagedStoredForm.clear();
    }
    if (!m_DamagedMuscleClipCounts.empty())
    {
        WarningStringObject(FormatString("The animation clip '%s'%s has counts its stored arrays cannot back (%s); it is left without "
                                         "its muscle clip and moves nothing",
                                         GetName(), m_StoredFile.InFilePhrase().c_str(), m_DamagedMuscleClipCounts.c_str()),
                            GetInstanceID());
        m_DamagedMuscleClipCounts.clear();
    }
    if (m_RefusedMuscleClip.what == nullptr)
        return;
    WarningStringObject(FormatString("The animation clip '%s'%s has %u time(s) or value(s) it cannot play, the first %s of %g; "
                                     "it is left without its muscle clip and moves nothing",
                                     GetName(), m_StoredFile.InFilePhrase().c_str(), m_RefusedMuscleClip.count,
                                     m_RefusedMuscleClip.what, double(m_RefusedMuscleClip.value)),
                        GetInstanceID());
    m_RefusedMuscleClip = rezizuv::UnplayableClipValue();
}

// The order matters: the keys are mended before the range is reset and the callback runs, so
// whoever asks for the range from then on gets one computed from the mended keys.
void AnimationClip::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    MendStoredKeys();
    TellRefusedMuscleClip();
    ResetRangeAndTell();
}

void AnimationClip::ResetRangeAndTell()
{
    NotifyUsers();
    // The inverted pair, from plus to minus infinity, marks the range as not computed. It is set
    // before the callback runs, so a callback that asks for the length gets a fresh value.
    m_CachedRange = std::make_pair(kInfinity, -kInfinity);
    CallModifiedCallback(this);
}

void AnimationClip::CallModifiedCallback(AnimationClip* clip)
{
    if (gModifiedCallback != nullptr)
        gModifiedCallback(clip, m_States);
}

// Clears the pointer and size together with the allocator's memory and the bindings. Afterwards
// GetMuscleClip answers null and GetLength falls back to the range of the curves and events. It
// tells nobody; NotifyModified adds that step.
void AnimationClip::DropMuscleClip()
{
    m_MuscleClip = nullptr;
    m_MuscleClipSize = 0;
    m_MuscleAllocator.Reset();
    m_ClipBindingConstant.genericBindings.release();
    m_ClipBindingConstant.pptrCurveMapping.release();
}

// With clearMuscleClip the muscle clip goes first, so users and the callback already see the clip
// without it.
void AnimationClip::NotifyModified(bool clearMuscleClip)
{
    if (clearMuscleClip)
        DropMuscleClip();
    ResetRangeAndTell();
}

void AnimationClip::CheckConsistency()
{
    Super::CheckConsistency();
    // A type outside the known kinds turns the clip into a legacy one without a muscle clip, so
    // the other methods can rely on the type being in range.
    if (m_AnimationType < kLegacy || m_AnimationType > kHumanoid)
    {
        DropMuscleClip();
        m_AnimationType = kLegacy;
    }
}

bool AnimationClip::IsAnimatorClip() const { return m_AnimationType == kGeneric || m_AnimationType == kHumanoid; }

// Sets, merges or, with a null curve, removes one curve of a legacy clip. Rotation, position and
// scale of a transform go to their own lists, chosen by the start of the property name, and
// everything else goes to the float curves. For class 4, "m_LocalRotation.x" is merged into the
// path's quaternion curve as component 0. Users are told only if the chosen branch reports a
// change, so removing a curve that does not exist is silent.
void AnimationClip::SetCurve(const std::string& path, int classID, PPtr<MonoScript> script, const std::string& property,
                             const AnimationCurve* curve)
{
    if (m_AnimationType != kLegacy)
    {
        LogError("Can't use AnimationClip::SetCurve at Runtime on non Legacy AnimationClips");
        return;
    }
    if (classID == -1)
    {
        LogError("Can't assign curve because the type does not inherit from Component.");
        return;
    }
    bool changed;
    if (classID == kTransformClassID && NamesProperty(property, kRotation))
        changed = SetTransformCurve(m_RotationCurves, kRotation, 4, &CombineFloatCurveIntoQuaternionCurve, path, property, curve);
    else if (classID == kTransformClassID && NamesProperty(property, kPosition))
        changed = SetTransformCurve(m_PositionCurves, kPosition, 3, &CombineFloatCurveIntoVector3Curve, path, property, curve);
    else if (classID == kTransformClassID && NamesProperty(property, kScale))
        changed = SetTransformCurve(m_ScaleCurves, kScale, 3, &CombineFloatCurveIntoVector3Curve, path, property, curve);
    else
    {
        FloatCurves::iterator found = std::find_if(m_FloatCurves.begin(), m_FloatCurves.end(), [&](const FloatCurve& record) {
            // All four fields identify a float curve. Two scripts on the same path with an equally
            // named property therefore keep separate curves.
            return record.classID == classID && record.path == path && record.attribute == property &&
                   record.script == script;
        });
        if (curve == nullptr)
        {
            changed = found != m_FloatCurves.end();
            if (changed)
                m_FloatCurves.erase(found);
        }
        else
        {
            if (found == m_FloatCurves.end())
            {
                m_FloatCurves.emplace_back();
                FloatCurve& record = m_FloatCurves.back();
                record.path = path;
                record.attribute = property;
                record.classID = classID;
                record.script = script;
                found = m_FloatCurves.end() - 1;
            }
            // Replaces the whole curve, unlike the transform lists, where a component is merged
            // into what is already there.
            found->curve = *curve;
            changed = true;
        }
    }
    if (changed)
        NotifyModified(true);
}

// Events stay, so the range computed next comes from them alone, or is 0 to 1 when there are none.
void AnimationClip::ClearCurves()
{
    m_RotationCurves.clear();
    m_PositionCurves.clear();
    m_ScaleCurves.clear();
    m_FloatCurves.clear();
    m_PPtrCurves.clear();
    NotifyModified(true);
}

void AnimationClip::EnsureQuaternionContinuity()
{
    for (QuaternionCurve& record : m_RotationCurves)
        ::EnsureQuaternionContinuity(record.curve);
    // Calls the callback alone; unlike after SetCurve, the cached range and the muscle clip are
    // kept.
    CallModifiedCallback(this);
}

// Entry i of the result belongs to rotation curve i and carries its path. Whatever `compressed`
// held before is discarded.
void AnimationClip::CompressRotationCurves(std::vector<CompressedAnimationCurve>& compressed)
{
    compressed.clear();
    compressed.resize(m_RotationCurves.size());
    bool warned = false;
    for (size_t i = 0; i < m_RotationCurves.size(); ++i)
    {
        const QuaternionCurve& record = m_RotationCurves[i];
        // Looking at the first key is enough while keys are in time order, as MendStoredKeys
        // leaves them. The small tolerance lets rounding noise such as -0.000001 pass, and
        // `warned` limits the message to one per call.
        if (!warned && record.curve.GetKeyCount() > 0 && record.curve.GetKey(0).time < -0.00001f)
        {
            LogMessage(FormatString("Animation Clip %s contains negative time keys. This may cause your animation to look "
                                    "wrong, as negative time keys are not supported in compressed animation clips!",
                                    GetName()),
                       0, "", __LINE__, kLogModeLog, GetInstanceID());
            warned = true;
        }
        compressed[i].CompressQuaternionCurve(record.path, record.curve);
    }
}

bool AnimationClip::DecompressRotationCurves(const std::vector<CompressedAnimationCurve>& compressed)
{
    // Every packed curve is checked before any is unpacked, so the result is all or nothing: a
    // single inconsistent curve leaves the clip with no rotation curves and the answer false.
    for (const CompressedAnimationCurve& packed : compressed)
        if (!packed.IsConsistent())
        {
            m_RotationCurves.clear();
            LogMessage(FormatString("Animation Clip %s has a compressed rotation curve (%s) whose data does not hold its "
                                    "keys; its rotation curves are not read.",
                                    GetName(), packed.m_Path.c_str()),
                       0, "", __LINE__, kLogModeError, GetInstanceID());
            return false;
        }
    m_RotationCurves.clear();
    m_RotationCurves.resize(compressed.size());
    for (size_t i = 0; i < compressed.size(); ++i)
    {
        compressed[i].DecompressQuaternionCurve(m_RotationCurves[i].curve);
        m_RotationCurves[i].path = compressed[i].m_Path;
    }
    return true;
}

void AnimationClip::AddEvent(const AnimationEvent& event)
{
    // Keeps the list ordered by time, which GetRange relies on when it reads only the first and
    // last event. lower_bound finds the first event not earlier than the new one, so an event
    // added at 1.0 goes ahead of those already at 1.0.
    Events::iterator position = std::lower_bound(m_Events.begin(), m_Events.end(), event.time,
                                                 [](const AnimationEvent& e, float time) { return e.time < time; });
    Events::iterator added = m_Events.insert(position, event);
    // A copy of an event that is being fired is not itself being fired.
    added->stateSender = nullptr;
    ResetRangeAndTell();
}

// Fires the events passed when time moves from `from` to `to`. Forward, the start is excluded and
// the end included, so steps 0.4 to 0.5 and 0.5 to 0.6 fire an event at 0.5 once, in the first
// step. When `to` is smaller, time has wrapped: from 0.8 to 0.3, an event at 0.9 fires before one
// at 0.2. Equal times fire nothing.
void AnimationClip::FireEventsInRange(float from, float to, Varav::Component& target)
{
    if (from == to)
        return;
    // Copies: a function may change the clip's event list (or the clip) while later events wait.
    std::vector<AnimationEvent> due;
    if (from < to)
    {
        // The test below excludes the start of the step, so an event at exactly 0 would never be
        // reached by playing forward from 0; the front event is added here for that case.
        if (from == 0.0f && !m_Events.empty() && m_Events.front().time == 0.0f)
            due.push_back(m_Events.front());
        for (const AnimationEvent& event : m_Events)
            if (event.time > from && event.time <= to)
                due.push_back(event);
    }
    else
    {
        for (const AnimationEvent& event : m_Events)
            if (event.time > from)
                due.push_back(event);
        for (const AnimationEvent& event : m_Events)
            if (event.time < to)
                due.push_back(event);
    }
    for (AnimationEvent& event : due)
        FireAnimationEvent(event, nullptr, target);
}

std::pair<float, float> AnimationClip::GetRange()
{
    // Both ends must hold the marker values for the range to count as unknown; otherwise the
    // stored pair is returned without looking at the curves.
    if (!(m_CachedRange.first == kInfinity && m_CachedRange.second == -kInfinity))
        return m_CachedRange;
    float start = kInfinity;
    float stop = -kInfinity;
    auto take = [&](std::pair<float, float> range) {
        start = std::min(start, range.first);
        stop = std::max(stop, range.second);
    };
    for (const QuaternionCurve& record : m_RotationCurves)
        take(record.curve.GetRange());
    for (const Vector3Curve& record : m_PositionCurves)
        take(record.curve.GetRange());
    for (const Vector3Curve& record : m_ScaleCurves)
        take(record.curve.GetRange());
    for (const FloatCurve& record : m_FloatCurves)
        take(record.curve.GetRange());
    // A reference holds for one frame after its last key; a clip without a frame rate adds none.
    const float frame = m_SampleRate > 0.0f ? 1.0f / m_SampleRate : 0.0f;
    for (const PPtrCurve& record : m_PPtrCurves)
        if (!record.curve.empty())
            take(std::make_pair(record.curve.front().time, record.curve.back().time + frame));
    // Events widen the range like keys do: curves ending at 2 with a last event at 5 give an end
    // of 5.
    if (!m_Events.empty())
        take(std::make_pair(m_Events.front().time, m_Events.back().time));
    // Nothing contributed, so the clip gets the range 0 to 1. Storing the untouched markers
    // instead would make the cache look unknown and repeat the search on every call.
    if (start == kInfinity && stop == -kInfinity)
    {
        start = 0.0f;
        stop = 1.0f;
    }
    m_CachedRange = std::make_pair(start, stop);
    return m_CachedRange;
}

// For a legacy clip, or one without a muscle clip, the length is the end of the range and not its
// extent: keys from 1 to 3 give 3. A muscle clip gives stop minus start, so the same times give 2.
float AnimationClip::GetLength()
{
    if (m_AnimationType == kLegacy || m_MuscleClip == nullptr)
        return GetRange().second;
    return m_MuscleClip->m_StopTime - m_MuscleClip->m_StartTime;
}

ClipMuscleConstant* AnimationClip::GetMuscleClip() const
{
    // Both the pointer and a size other than 0 are required, so callers need to test only for
    // null.
    return m_MuscleClip != nullptr && m_MuscleClipSize != 0 ? m_MuscleClip : nullptr;
}

void AnimationClip::SetModifiedCallback(AnimationClipModifiedCallback callback) { gModifiedCallback = callback; }

AnimationClipModifiedCallback AnimationClip::GetModifiedCallback() { return gModifiedCallback; }
