/*
 * Plays an object's clip, or its script filter where no clip is set, on one main kit channel
 * beside any number of one-shot channels. Sound runs from the channels into the dry group, through
 * the wet group that carries the filter DSPs, and on to one of the audio manager's groups, so
 * SetupGroups has to run before filters can be hung. Play and PlayOneShot register the new channel
 * first and then have ApplyChannelParameters replay the stored settings on it. Update or
 * FixedUpdate then moves the channels and drops one-shots that have ended. The channel's user data
 * leads the kit's rolloff callback back to the source.
 */
#include "Runtime/Audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Modules/IPhysics.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Player/Time/TimeManager.h"

using namespace AudioKit;

IMPLEMENT_OBJECT_CLASS(AudioSource)
IMPLEMENT_OBJECT_SERIALIZE(AudioSource)

namespace
{
// Class IDs for FindComponentDerived: the body that supplies the velocity and the low-pass filter
// whose cutoff follows the distance.
const int kSourceRigidbodyClassID = 54;
const int kSourceLowPassFilterClassID = 169;
const int kCurveClampMode = 2;

// Reports a failed kit call and lets the caller go on. Code that depends on the outcome tests the
// result itself, as Play does for playDSP.
void LogSourceKitError(Result result)
{
    if (result != kOK)
        ErrorString(ErrorText(result));
}

// Rehangs the filters when a component joins the object, so a filter added while the source is
// sounding is heard without a new Play. The cast holds because InitializeClass registers this
// callback for the AudioSource class.
void OnSourceDidAddComponent(Object* receiver, int, MessageData&)
{
    static_cast<AudioSource*>(receiver)->ApplyFilters();
}

AudioKit::Vector KitVector(const Vector3f& v)
{
    return AudioKit::Vector{v.x, v.y, v.z};
}

// Replaces all keys with one at time 0, passed as a one-element range. The cache is dropped
// afterwards, since it may hold a result of the former keys.
void SetSingleKey(AnimationCurve& curve, float value)
{
    const Keyframe key(0.0f, value);
    curve.Assign(&key, &key + 1);
    curve.InvalidateCache();
}

void MakeClampedCurve(AnimationCurve& curve)
{
    curve.SetPreInfinity(kCurveClampMode);
    curve.SetPostInfinity(kCurveClampMode);
}

// A curve read at t clamped to its keys' range; one key gives its value everywhere.
float EvaluateDistanceCurve(AnimationCurve& curve, float t)
{
    // An empty curve has no key to read below, so it answers 0.
    if (curve.GetKeyCount() == 0)
        return 0.0f;
    if (curve.GetKeyCount() == 1)
        return curve.GetKey(0).value;
    // Needs the keys in time order, as std::clamp requires first <= last. With keys at 0.2 and
    // 0.8, t = 1.5 is read at 0.8, so the curve's wrap modes play no part.
    const float first = curve.GetKey(0).time;
    const float last = curve.GetKey(curve.GetKeyCount() - 1).time;
    return curve.Evaluate(std::clamp(t, first, last));
}

// Guards the cast in ScriptFilterOf, which is valid only for a MonoBehaviour.
bool IsScriptComponent(Varav::Component& component)
{
    return component.IsDerivedFrom(MonoBehaviour::kClassID);
}

// The script filter a behaviour owns, when one was made for it.
AudioCustomFilter* ScriptFilterOf(Varav::Component& component)
{
    return IsScriptComponent(component) ? FindAudioCustomFilter(static_cast<MonoBehaviour*>(&component)) : nullptr;
}
}

// Reads the two forms of user data: Play stores the source's own address, PlayOneShot the address
// of its AudioOneShot with the lowest bit set. This relies on both types being aligned to at least
// two bytes, so that the bit is free. Null comes back for a null channel, a failed query or a
// channel without user data.
AudioSource* GetAudioSourceFromChannel(Channel* channel)
{
    if (channel == nullptr)
        return nullptr;
    void* data = nullptr;
    if (channel->getUserData(&data) != kOK || data == nullptr)
        return nullptr;
    const uintptr_t bits = reinterpret_cast<uintptr_t>(data);
    // User data 0x1001 means the one-shot record at 0x1000; the bit has to be masked off before
    // the pointer is followed.
    if (bits & 1u)
        return reinterpret_cast<AudioOneShot*>(bits & ~uintptr_t(1))->source;
    return static_cast<AudioSource*>(data);
}

// Called by the kit on its mixer thread. A channel that leads to no source is silent rather than
// at full volume.
float AudioSourceRolloffCallback(Channel* channel, float distance)
{
    AudioSource* source = GetAudioSourceFromChannel(channel);
    return source != nullptr ? source->CalculateRolloffGain(distance) : 0.0f;
}

// Sets the same values that ResetToDefaults gives, including a rolloff curve falling from 1 at the
// source to 0 at the maximum distance.
AudioSource::AudioSource(MemoryLabel label, ObjectCreationMode mode)
    : AudioBehaviour(label, mode), m_PlayOnAwake(true), m_Volume(1.0f), m_Pitch(1.0f), m_Loop(false), m_Mute(false),
      m_Priority(128), m_DopplerLevel(1.0f), m_MinDistance(1.0f), m_MaxDistance(500.0f), m_Pan2D(0.0f), m_RolloffMode(0),
      m_BypassEffects(false), m_BypassListenerEffects(false), m_BypassReverbZones(false), m_IgnoreListenerVolume(false),
      m_ConeInsideAngle(360.0f), m_ConeOutsideAngle(360.0f), m_ConeOutsideVolume(1.0f), m_RolloffCustomCurve(kMemAudio),
      m_PanLevelCustomCurve(kMemAudio), m_SpreadCustomCurve(kMemAudio), m_LastPosition(0.0f, 0.0f, 0.0f)
{
    // Play clears this flag once it has a channel; until then the source counts as paused.
    m_Playback.paused = true;
    for (AnimationCurve* curve : {&m_RolloffCustomCurve, &m_PanLevelCustomCurve, &m_SpreadCustomCurve})
        MakeClampedCurve(*curve);
    SetSingleKey(m_PanLevelCustomCurve, 1.0f);
    SetSingleKey(m_SpreadCustomCurve, 0.0f);
    const Keyframe rolloff[2] = {Keyframe(0.0f, 1.0f), Keyframe(1.0f, 0.0f)};
    m_RolloffCustomCurve.Assign(rolloff, rolloff + 2);
    // No channel exists yet, so the setters reach nothing audible; what this call adds is the pair
    // of channel groups, if the kit system is up.
    if (GetAudioManagerPtr() != nullptr)
        ApplyChannelParameters();
}

// Takes the playback apart directly instead of calling Stop, which would walk the game object's
// components to collect their DSPs.
AudioSource::~AudioSource()
{
    // The kit asks a playing channel's source for its gain from the mixer thread: no channel may
    // outlive the source it names.
    if (m_Playback.channel != nullptr)
        m_Playback.channel->stop();
    m_Playback.channel = nullptr;
    if (m_PlayingDSP != nullptr)
    {
        void* userData = nullptr;
        m_PlayingDSP->getUserData(&userData);
        // The filter may be playing for another source by now, so its back pointer is cleared only
        // if it still names this one.
        if (userData != nullptr && static_cast<AudioCustomFilter*>(userData)->GetPlayingSource() == this)
            static_cast<AudioCustomFilter*>(userData)->SetPlayingSource(nullptr);
        m_PlayingDSP = nullptr;
    }
    ReleaseChannelGroups();
    // The nodes are part of this object; a manager list that kept them would point into freed
    // memory.
    m_Playback.node.Unlink();
    m_Playback.pendingNode.Unlink();
    for (AudioOneShot* oneShot : m_OneShots)
        DeleteOneShot(oneShot);
    m_OneShots.clear();
}

// Registers once for the class; the message then arrives with the receiving source as its first
// argument.
void AudioSource::InitializeClass()
{
    RegisterMessageCallback(kClassID, kOnDidAddComponent, &OnSourceDidAddComponent, kOnDidAddComponent.parameterClassID);
}

// The channel is stopped before the record is freed because its user data points at that record
// and the rolloff callback follows it. The caller must take the pointer out of m_OneShots itself.
void AudioSource::DeleteOneShot(AudioOneShot* oneShot)
{
    if (oneShot->channel != nullptr)
        oneShot->channel->stop();
    VARAV_DELETE(oneShot, kMemAudio);
}

// Calls the function with a null one-shot for the main channel and with the record for each
// one-shot, which lets a setter treat the two differently. The function must not add or remove
// one-shots, as the list is being walked.
template <class Function>
void AudioSource::ForEachChannel(Function function)
{
    if (m_Playback.channel != nullptr)
        function(m_Playback.channel, nullptr);
    for (AudioOneShot* oneShot : m_OneShots)
        if (oneShot->channel != nullptr)
            function(oneShot->channel, oneShot);
}

// The common gate for sound: Play and PlayOneShot warn when it is false, while AddToManagers and
// UpdateChannels do nothing.
bool AudioSource::CanPlay() const
{
    Varav::GameObject* gameObject = const_cast<AudioSource*>(this)->GetGameObjectPtr();
    return GetEnabled() && gameObject != nullptr && gameObject->IsActive();
}

// Tells whether the manager's pause applies to this source. It is separate from m_Playback.paused,
// the source's own pause, so a held source can still count as playing.
bool AudioSource::IsHeldByGlobalPause() const
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr && manager->GetPause() && !m_Playback.ignoreListenerPause;
}

// ---- lifecycle

// A volume or pitch that is no number passed the consistency step's clamps as it stands and reached
// the channel (the pitch with a line naming nothing, at every wake).
const StoredFieldRange kAudioSourceRanges[] = {
    // The ranges the consistency step and the setters hold them to.
    StoredFromTo("m_Volume", 0.0, 1.0, 1.0),
    StoredFromTo("m_Pitch", -3.0, 3.0, 1.0),
    StoredFromTo("DopplerLevel", 0.0, 5.0, 1.0),
    StoredAtLeast("MinDistance", 0.0, kStoredFloatLimit, 1.0),
    // At least the minimum distance, which the consistency step sees to.
    StoredAtLeast("MaxDistance", 0.0, kStoredFloatLimit, 500.0),
    StoredNamed(StoredFromTo("Pan2D", -1.0, 1.0, 0.0), "pan"),
    StoredChoice("rolloffMode", 3, kRolloffLogarithmic),
    StoredWhole("Priority", 0, 255, 128),
    StoredFinite("rolloffCustomCurve.m_Curve", 0.0),
    StoredFinite("panLevelCustomCurve.m_Curve", 0.0),
    StoredFinite("spreadCustomCurve.m_Curve", 0.0),
    // A curve's wrap modes: 0 and 1 (clamped, which the source stores), 2 loop, 4 ping-pong, 8
    // clamp forever.
    StoredOneOf("*.m_PreInfinity", (1u << 0) | (1u << 1) | (1u << 2) | (1u << 4) | (1u << 8), 1),
    StoredOneOf("*.m_PostInfinity", (1u << 0) | (1u << 1) | (1u << 2) | (1u << 4) | (1u << 8), 1),
};
REGISTER_STORED_FIELD_RANGES(AudioSource, kAudioSourceRanges)

// The reader holds the stored values to the table above; the file is noted for the source's later
// lines.
void AudioSource::CheckStoredValues()
{
    m_StoredValues.TakeWhileRead(GetInstanceID());
}

// Pushes freshly loaded values to channels that are already sounding, through the same setters
// that scripts use.
void AudioSource::AwakeAfterLoad(int awakeMode)
{
    Varav::GameObject* gameObject = GetGameObjectPtr();
    const bool active = gameObject != nullptr && gameObject->IsActive();
    if (active)
        SetupGroups();
    ApplyChannelParameters();
    // Seeds the position that velocities are measured from. An object loaded at x = 100 would
    // otherwise seem to have come from the origin in one frame, 5000 units a second at 0.02 s, and
    // give a loud Doppler jump.
    if (active && (awakeMode & (0x1 | 0x4 | 0x8)) != 0)
        if (Transform* transform = gameObject->GetTransformPtr())
            m_LastPosition = transform->GetPosition();
    Super::AwakeAfterLoad(awakeMode);
}

// Brings the fields into range without telling the channels. The minimum distance is settled
// before the maximum, which is measured against it.
void AudioSource::CheckConsistency()
{
    Super::CheckConsistency();
    m_Volume = std::clamp(m_Volume, 0.0f, 1.0f);
    m_Priority = std::clamp(m_Priority, 0, 255);
    m_Pitch = std::clamp(m_Pitch, -3.0f, 3.0f);
    m_DopplerLevel = std::clamp(m_DopplerLevel, 0.0f, 5.0f);
    m_MinDistance = std::max(0.0f, m_MinDistance);
    // A minimum of 1 with a maximum of 0.5 gives a maximum just above 1. At a minimum of 500 the
    // small addend is lost in float rounding and both are equal; the linear rolloff then answers 1
    // instead of dividing by zero.
    if (m_MaxDistance < m_MinDistance + 0.000001f)
        m_MaxDistance = m_MinDistance + 0.000001f;
    if (m_RolloffCustomCurve.GetKeyCount() == 0)
    {
        const Keyframe keys[2] = {Keyframe(0.0f, 1.0f), Keyframe(1.0f, 0.0f)};
        m_RolloffCustomCurve.Assign(keys, keys + 2);
    }
    if (m_PanLevelCustomCurve.GetKeyCount() == 0)
        SetSingleKey(m_PanLevelCustomCurve, 1.0f);
    if (m_SpreadCustomCurve.GetKeyCount() == 0)
        SetSingleKey(m_SpreadCustomCurve, 0.0f);
    // A one-key curve is a constant, so its key moves to time 0 and its value into 0..1: a key of
    // 1.7 at time 0.3 becomes 1 at time 0. Curves with more keys are left alone.
    for (AnimationCurve* curve : {&m_RolloffCustomCurve, &m_PanLevelCustomCurve, &m_SpreadCustomCurve})
        if (curve->GetKeyCount() == 1)
            SetSingleKey(*curve, std::clamp(curve->GetKey(0).value, 0.0f, 1.0f));
}

// Writes the fields only; live channels keep their settings until ApplyChannelParameters runs.
void AudioSource::ResetToDefaults()
{
    m_AudioClip = PPtr<AudioClip>();
    m_PlayOnAwake = true;
    m_Volume = 1.0f;
    m_Pitch = 1.0f;
    m_Loop = false;
    m_Mute = false;
    m_Priority = 128;
    m_DopplerLevel = 1.0f;
    m_MinDistance = 1.0f;
    m_MaxDistance = 500.0f;
    m_Pan2D = 0.0f;
    m_RolloffMode = kRolloffLogarithmic;
    m_BypassEffects = m_BypassListenerEffects = m_BypassReverbZones = false;
    m_Playback.ignoreListenerPause = false;
    m_ConeInsideAngle = m_ConeOutsideAngle = 360.0f;
    m_ConeOutsideVolume = 1.0f;
    for (AnimationCurve* curve : {&m_RolloffCustomCurve, &m_PanLevelCustomCurve, &m_SpreadCustomCurve})
    {
        // Emptied on purpose: CheckConsistency at the end gives each empty curve its default keys,
        // so those are not repeated here.
        curve->Assign(nullptr, nullptr);
        MakeClampedCurve(*curve);
    }
    CheckConsistency();
}

// Testing CanPlay first keeps Play from warning about a disabled source, and testing IsPlaying
// keeps a source that already sounds from starting over.
void AudioSource::AddToManagers()
{
    if (m_PlayOnAwake && IsInPlayMode() && !IsPlaying() && CanPlay())
        Play(0.0);
}

// Ends the one-shots too, so no channel is left and Stop goes on to take the filters out of the
// chain and the source off the manager's list.
void AudioSource::RemoveFromManagers()
{
    Stop(true);
}

// Operation 1 skips everything, the base class step included. Otherwise the groups go, and the
// next SetupGroups creates them anew.
void AudioSource::Deactivate(int operation)
{
    if (operation == 1)
        return;
    Super::Deactivate(operation);
    ReleaseChannelGroups();
}

// Each pointer is cleared even when the release fails, because SetupGroups creates a group only
// where it finds null.
void AudioSource::ReleaseChannelGroups()
{
    for (ChannelGroup** group : {&m_DryGroup, &m_WetGroup})
    {
        if (*group != nullptr)
            LogSourceKitError((*group)->release());
        *group = nullptr;
    }
}

// The order matters: Stop unhooks the DSPs from the chain, then the filters give them up, and the
// groups they hung on go last.
void AudioSource::Cleanup()
{
    Stop(true);
    if (Varav::GameObject* gameObject = GetGameObjectPtr())
        for (int i = 0; i < gameObject->GetComponentCount(); ++i)
        {
            Varav::Component* component = gameObject->GetComponentPtrAtIndex(i);
            if (component == nullptr)
                continue;
            if (component->IsDerivedFrom(AudioFilter::kClassID))
                static_cast<AudioFilter*>(component)->ReleaseDSP();
            else if (AudioCustomFilter* filter = ScriptFilterOf(*component))
                filter->Cleanup();
        }
    ReleaseChannelGroups();
}

// Mode 0 means not yet decided; whichever of Update and FixedUpdate runs first asks the manager,
// and the answer is kept. From then on only one of the two moves the channels (2 here, 1 in
// FixedUpdate), so a step is not measured twice.
void AudioSource::Update()
{
    AudioManager* manager = GetAudioManagerPtr();
    Varav::GameObject* gameObject = GetGameObjectPtr();
    if (m_VelocityUpdateMode == 0 && manager != nullptr && gameObject != nullptr)
        m_VelocityUpdateMode = manager->GetAutomaticUpdateMode(*gameObject);
    if (m_VelocityUpdateMode == 2)
        UpdateChannels();
}

void AudioSource::FixedUpdate()
{
    AudioManager* manager = GetAudioManagerPtr();
    Varav::GameObject* gameObject = GetGameObjectPtr();
    if (m_VelocityUpdateMode == 0 && manager != nullptr && gameObject != nullptr)
        m_VelocityUpdateMode = manager->GetAutomaticUpdateMode(*gameObject);
    if (m_VelocityUpdateMode == 1)
        UpdateChannels();
}

// ---- playback

void AudioSource::Play(double time)
{
    // Resumes a paused main channel, restarts one that is running, or builds a new one. One-shots
    // are left sounding in each case.
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->IsAudioDisabled())
        return;
    if (!CanPlay())
    {
        WarningStringObject("Can not play a disabled audio source", GetInstanceID());
        return;
    }
    SetupGroups();
    AudioClip* clip = m_AudioClip;
    // A clip that is not ready ends the call without a warning, and the request is not kept for
    // later.
    if (clip != nullptr && !clip->ReadyToPlay())
        return;

    if (Channel* channel = m_Playback.channel)
    {
        LogSourceKitError(channel->setChannelGroup(m_DryGroup));
        bool wasPaused = false;
        // Resuming keeps the channel and its position, and the time argument plays no part. A
        // channel whose query fails, such as one that has ended, falls through to Stop and is
        // replaced.
        if (channel->getPaused(&wasPaused) == kOK && wasPaused)
        {
            ApplyChannelParameters();
            m_Playback.paused = false;
            const bool held = IsHeldByGlobalPause();
            channel->setPaused(held);
            if (clip != nullptr)
                channel->setMode(clip->Is3D() ? kMode3D : kMode2D);
            manager->AddAudioSource(m_Playback, held);
            return;
        }
        // False spares the one-shots; only the main channel starts over.
        Stop(false);
    }

    Channel* channel = nullptr;
    if (clip != nullptr)
        channel = clip->CreateChannel(this);
    else
    {
        // Without a clip the first DSP in component order becomes the sound itself, created now if
        // the script filter has none yet.
        std::vector<DSP*> dsps;
        if (!GetFilterDSPs(dsps, true))
            return;
        void* userData = nullptr;
        dsps.front()->getUserData(&userData);
        // Script filters keep their AudioCustomFilter in the DSP's user data, so null marks a
        // built-in filter. A low-pass filter placed ahead of the script filter therefore ends here
        // with the warning and no channel.
        if (userData == nullptr)
        {
            Varav::GameObject* gameObject = GetGameObjectPtr();
            const char* const kOnlyCustomFilters =
                "Only custom filters can be played. Please add a custom filter or an audioclip to the audiosource (%s).";
            WarningStringObject(FormatString(kOnlyCustomFilters, gameObject != nullptr ? gameObject->GetName() : ""), GetInstanceID());
        }
        else
        {
            static_cast<AudioCustomFilter*>(userData)->SetPlayingSource(this);
            // Has to be set before ApplyFilters runs, which skips this DSP; otherwise it would be
            // pulled off its own channel and hung on the wet group as an effect.
            m_PlayingDSP = dsps.front();
            LogSourceKitError(m_PlayingDSP->remove());
            // The true starts the channel paused, so nothing is heard before it is set up.
            const Result played = manager->GetSystem()->playDSP(-1, m_PlayingDSP, true, &channel);
            LogSourceKitError(played);
            if (played == kOK && channel != nullptr)
                LogSourceKitError(channel->setMode(kMode3D));
        }
    }
    if (channel == nullptr)
        return;

    // Stored before the calls below, because the setters reach the main channel only through
    // m_Playback.channel.
    m_Playback.channel = channel;
    LogSourceKitError(channel->setChannelGroup(m_DryGroup));
    ApplyFilters();
    LogSourceKitError(channel->setUserData(this));
    ApplyChannelParameters();
    UpdateChannel3D(channel);
    // Starts from the position that SetTime or SetTimeSamples stored, also when that was done
    // while nothing was playing.
    channel->setPosition(m_SamplePosition, kTimeUnitPCM);
    manager->ScheduleSource(m_Playback, time);
    m_Playback.paused = false;
    const bool held = IsHeldByGlobalPause();
    // Comes last, so the first audible sample already has its group, volume, position and start
    // time. Under the manager's pause the channel stays paused, yet the source counts as playing.
    channel->setPaused(held);
    manager->AddAudioSource(m_Playback, held);
}

// Plays a clip beside the main channel, with its own record and volume scale. The main channel and
// the source's own clip are not touched.
void AudioSource::PlayOneShot(AudioClip* clip, float volumeScale)
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->IsAudioDisabled() || clip == nullptr)
        return;
    if (!CanPlay())
    {
        WarningStringObject("Can not play a disabled audio source", GetInstanceID());
        return;
    }
    SetupGroups();
    AudioOneShot* oneShot = VARAV_NEW(AudioOneShot, kMemAudio)();
    oneShot->channel = clip->CreateChannel(this);
    ApplyFilters();
    if (oneShot->channel == nullptr)
    {
        // The kit may give no channel; the record is freed before it enters the list, so listed
        // one-shots start out with a channel.
        VARAV_DELETE(oneShot, kMemAudio);
        return;
    }
    // The set bit tells GetAudioSourceFromChannel that this is a one-shot record and not a source.
    oneShot->channel->setUserData(reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(oneShot) | 1u));
    oneShot->clip = PPtr<AudioClip>(clip);
    oneShot->volumeScale = volumeScale;
    oneShot->source = this;
    if (m_DryGroup != nullptr)
        LogSourceKitError(oneShot->channel->setChannelGroup(m_DryGroup));
    Vector3f position(0.0f, 0.0f, 0.0f);
    if (Transform* transform = GetGameObject().GetTransformPtr())
        position = transform->GetPosition();
    const AudioKit::Vector kitPosition = KitVector(position);
    oneShot->channel->set3DAttributes(&kitPosition, nullptr);
    // Listed before ApplyChannelParameters, which reaches one-shots only through this list; the
    // other way round the new channel would miss volume, pitch and distances.
    m_OneShots.push_back(oneShot);
    ApplyChannelParameters();
    const bool held = IsHeldByGlobalPause();
    oneShot->channel->setPaused(held);
    // The manager is handed the source's playback rather than the one-shot, even when the main
    // channel is silent.
    manager->AddAudioSource(m_Playback, held);
}

// The last step once no channel is left. Passing false keeps script filters from creating a DSP
// only to have it removed.
void AudioSource::RemoveFilterDSPsAndLeave()
{
    std::vector<DSP*> dsps;
    GetFilterDSPs(dsps, false);
    for (DSP* dsp : dsps)
        LogSourceKitError(dsp->remove());
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveAudioSource(m_Playback);
}

// Ends the main channel, and the one-shots on request. The filters and the place in the manager's
// list are given up only when nothing is left sounding.
void AudioSource::Stop(bool stopOneShots)
{
    m_Playback.hasScheduledStart = false;
    if (m_Playback.channel != nullptr)
        m_Playback.channel->stop();
    m_Playback.channel = nullptr;
    if (stopOneShots)
    {
        for (AudioOneShot* oneShot : m_OneShots)
            DeleteOneShot(oneShot);
        m_OneShots.clear();
    }
    if (m_PlayingDSP != nullptr)
    {
        // Unhooks the script filter's DSP and clears its playing source, so the filter no longer
        // refers to this one. The DSP itself is not released here.
        LogSourceKitError(m_PlayingDSP->remove());
        void* userData = nullptr;
        m_PlayingDSP->getUserData(&userData);
        if (userData != nullptr)
            static_cast<AudioCustomFilter*>(userData)->SetPlayingSource(nullptr);
        m_PlayingDSP = nullptr;
    }
    // The remaining one-shots still sound through the filters, so the chain has to stay.
    if (!m_OneShots.empty())
        return;
    RemoveFilterDSPsAndLeave();
}

// Ends a single channel, main or one-shot, and leaves the others sounding. A channel that is not
// this source's is ignored.
void AudioSource::StopChannel(Channel* channel)
{
    if (channel == nullptr)
        return;
    if (channel == m_Playback.channel)
    {
        m_Playback.hasScheduledStart = false;
        m_Playback.channel->stop();
        m_Playback.channel = nullptr;
        if (m_PlayingDSP != nullptr)
        {
            LogSourceKitError(m_PlayingDSP->remove());
            void* userData = nullptr;
            m_PlayingDSP->getUserData(&userData);
            if (userData != nullptr)
                static_cast<AudioCustomFilter*>(userData)->SetPlayingSource(nullptr);
            m_PlayingDSP = nullptr;
        }
    }
    else
    {
        auto found = std::find_if(m_OneShots.begin(), m_OneShots.end(), [&](AudioOneShot* o) { return o->channel == channel; });
        if (found == m_OneShots.end())
            return;
        AudioOneShot* oneShot = *found;
        // Taken out of the list before it is deleted, so the list does not hold a freed record.
        m_OneShots.erase(found);
        DeleteOneShot(oneShot);
    }
    // The same end as in Stop: the last channel to go takes the filters and the manager entry with
    // it.
    if (m_Playback.channel == nullptr && m_OneShots.empty())
        RemoveFilterDSPsAndLeave();
}

// Keeps the channel and its position for Play to resume. One-shots go on; PauseOneShots handles
// those.
void AudioSource::Pause()
{
    m_Playback.paused = true;
    if (m_Playback.channel != nullptr)
        m_Playback.channel->setPaused(true);
}

bool AudioSource::IsPlaying() const
{
    Channel* channel = m_Playback.channel;
    if (channel == nullptr)
        return false;
    bool playing = false, paused = false;
    channel->isPlaying(&playing);
    if (channel->getPaused(&paused) != kOK)
        return false;
    // A channel held by the manager's pause reports itself paused while this flag is false, and
    // still counts as playing. Only when the source itself is paused does the channel's state
    // decide.
    if (!m_Playback.paused)
        return true;
    return playing && !paused;
}

// A live channel gives its own position. Otherwise the stored start position is converted: 22050
// samples at 44100 Hz read as 0.5 seconds.
float AudioSource::GetTime() const
{
    if (Channel* channel = m_Playback.channel)
    {
        unsigned position = 0;
        channel->getPosition(&position, kTimeUnitMilliseconds);
        return float(position) / 1000.0f;
    }
    AudioClip* clip = m_AudioClip;
    if (clip == nullptr || clip->GetFrequency() <= 0)
        return 0.0f;
    return float(m_SamplePosition) / float(clip->GetFrequency());
}

// Moves the live channel and also stores the start for the next Play. At 44100 Hz, 1.5 seconds
// become 1500 ms on the channel and 66150 samples in the field; negative times and NaN become 0.
void AudioSource::SetTime(float seconds)
{
    if (Channel* channel = m_Playback.channel)
        channel->setPosition(unsigned(std::max(0.0f, seconds) * 1000.0f), kTimeUnitMilliseconds);
    AudioClip* clip = m_AudioClip;
    const double samples = clip != nullptr ? double(std::max(0.0f, seconds)) * double(clip->GetFrequency()) : 0.0;
    // Converting a double beyond the range of unsigned is undefined in C++, so larger values end
    // at the highest sample number.
    m_SamplePosition = samples < 4294967295.0 ? unsigned(samples) : 4294967295u;
}

// The stored position does not advance with playback, so it is used only without a channel.
unsigned AudioSource::GetTimeSamples() const
{
    if (Channel* channel = m_Playback.channel)
    {
        unsigned position = 0;
        channel->getPosition(&position, kTimeUnitPCM);
        return position;
    }
    return m_SamplePosition;
}

void AudioSource::SetTimeSamples(unsigned samples)
{
    if (Channel* channel = m_Playback.channel)
        channel->setPosition(samples, kTimeUnitPCM);
    m_SamplePosition = samples;
}

namespace
{
// Turns seconds into a 64-bit count of output samples, which the kit takes as two 32-bit halves.
// At 48000 Hz a time of 2 gives 96000, to which the manager's pause offset is added.
void SetSourceDelay(Channel* channel, int type, double time)
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->GetSystem() == nullptr)
        return;
    int rate = 0;
    manager->GetSystem()->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    const double ticks = std::max(0.0, time * double(rate));
    // The limit lies just below 2^64, about 1.845e19; a longer time counts as 0, since the
    // conversion would be undefined. A sum of 5000000000 is sent as high 1 and low 705032704.
    const uint64_t clock = (ticks < 1.8e19 ? uint64_t(ticks) : uint64_t(0)) + manager->GetPauseOffset();
    channel->setDelay(type, unsigned(clock >> 32), unsigned(clock & 0xFFFFFFFFu));
}
}

// Works only on a live channel, so it has to follow Play; the time is not kept for a later
// channel.
void AudioSource::SetScheduledStartTime(double time)
{
    if (m_Playback.channel == nullptr)
        return;
    m_Playback.hasScheduledStart = true;
    SetSourceDelay(m_Playback.channel, kDelayStart, time);
}

void AudioSource::SetScheduledEndTime(double time)
{
    if (m_Playback.channel == nullptr)
        return;
    m_Playback.hasScheduledEnd = true;
    SetSourceDelay(m_Playback.channel, kDelayEnd, time);
}

void AudioSource::ShiftScheduledTimes(uint64_t delta)
{
    m_Playback.ShiftScheduledTimes(delta);
}

// The step run for each frame or physics step. It moves the live channels, deletes one-shots that
// have ended and lets go of a main channel the kit no longer knows.
void AudioSource::UpdateChannels()
{
    if (!CanPlay())
        return;
    // Every channel of this update moves with the same speed: the last position changes once.
    Transform* transform = GetGameObject().GetTransformPtr();
    m_UpdatePosition = transform != nullptr ? transform->GetPosition() : m_LastPosition;
    // Must be worked out while m_LastPosition still holds the previous step's position; that is
    // replaced only at the end.
    m_UpdateVelocity = VelocityOf(m_UpdatePosition);
    // While this is set, UpdateChannel3D takes the position and velocity stored above and leaves
    // m_LastPosition alone. Without it the second channel would measure no movement and get a
    // speed of 0.
    m_InChannelUpdate = true;
    for (auto it = m_OneShots.begin(); it != m_OneShots.end();)
    {
        AudioOneShot* oneShot = *it;
        bool playing = true;
        oneShot->channel->isPlaying(&playing);
        // A dead handle can leave playing at true, but UpdateChannel3D then returns false, so the
        // one-shot is dropped either way.
        if (playing && UpdateChannel3D(oneShot->channel))
        {
            ++it;
            continue;
        }
        DeleteOneShot(oneShot);
        it = m_OneShots.erase(it);
    }
    if (Channel* channel = m_Playback.channel)
    {
        bool paused = false;
        const Result result = channel->getPaused(&paused);
        // The kit has retired the channel, so its schedule flags are cleared with it. A channel
        // that is merely paused is kept and not moved.
        if (result == kErrInvalidHandle)
        {
            m_Playback.hasScheduledStart = m_Playback.hasScheduledEnd = false;
            m_Playback.channel = nullptr;
        }
        else if (!paused)
            UpdateChannel3D(channel);
    }
    m_InChannelUpdate = false;
    m_LastPosition = m_UpdatePosition;
}

void AudioSource::PauseOneShots()
{
    for (AudioOneShot* oneShot : m_OneShots)
        oneShot->channel->setPaused(true);
}

// One-shots have no pause flag of their own, so the manager's pause alone decides their state
// here, and it can undo PauseOneShots.
void AudioSource::UpdatePauseOneShots()
{
    const bool held = IsHeldByGlobalPause();
    for (AudioOneShot* oneShot : m_OneShots)
        oneShot->channel->setPaused(held);
}

// Covers the main channel only; without one the caller's buffer is left as it was.
void AudioSource::GetOutputData(float* out, int count, int channel)
{
    if (m_Playback.channel != nullptr)
        m_Playback.channel->getWaveData(out, count, channel);
}

// Without a main channel this answers kOK and leaves the buffer untouched, so the result does not
// show that data was written.
Result AudioSource::GetSpectrumData(float* out, int count, int channel, int window)
{
    return m_Playback.channel != nullptr ? m_Playback.channel->getSpectrum(out, count, channel, window) : kOK;
}

// ---- settings

void AudioSource::SetAudioClip(AudioClip* clip)
{
    // Compared by instance ID, with 0 for no clip. Setting the same clip again returns here and
    // does not interrupt the sound.
    if (m_AudioClip.GetInstanceID() == (clip != nullptr ? clip->GetInstanceID() : 0))
        return;
    Stop(true);
    m_AudioClip = PPtr<AudioClip>(clip);
}

void AudioSource::SetVolume(float volume)
{
    m_Volume = std::clamp(volume, 0.0f, 1.0f);
    ForEachChannel([&](Channel* channel, AudioOneShot* oneShot) {
        channel->setVolume(oneShot != nullptr ? m_Volume * oneShot->volumeScale : m_Volume);
    });
}

void AudioSource::SetPitch(float pitch)
{
    // The former pitch stays in force, and the message names the object and the stored file to
    // help find the value's origin.
    if (std::isinf(pitch) || std::isnan(pitch))
    {
        const Varav::GameObject* gameObject = GetGameObjectPtr();
        ErrorStringObject(FormatString("Attempt to set pitch to %s value in AudioSource::SetPitch ignored! (the AudioSource of game object "
                                       "'%s'%s)",
                                       std::isnan(pitch) ? "NaN" : "infinite", gameObject != nullptr ? gameObject->GetName() : "",
                                       m_StoredValues.InFilePhrase().c_str()),
                          GetInstanceID());
        return;
    }
    m_Pitch = pitch;
    // Scales the sound's default frequency, not the channel's current one, so repeated calls do
    // not add up: 44100 Hz at pitch 1.5 is 66150 Hz however often it is set.
    auto apply = [&](Channel* channel) {
        Sound* sound = nullptr;
        float frequency = 0.0f;
        if (channel->getCurrentSound(&sound) == kOK && sound != nullptr && sound->getDefaults(&frequency, nullptr, nullptr, nullptr) == kOK)
            channel->setFrequency(frequency * m_Pitch);
    };
    if (m_Playback.channel != nullptr && (AudioClip*)m_AudioClip != nullptr)
        apply(m_Playback.channel);
    for (AudioOneShot* oneShot : m_OneShots)
        apply(oneShot->channel);
}

void AudioSource::SetPriority(int priority)
{
    m_Priority = std::clamp(priority, 0, 255);
    ForEachChannel([&](Channel* channel, AudioOneShot*) { channel->setPriority(m_Priority); });
}

// One-shots have looping switched off even when the source loops; they have to end for
// UpdateChannels to drop them.
void AudioSource::SetLoop(bool loop)
{
    m_Loop = loop;
    ForEachChannel([&](Channel* channel, AudioOneShot* oneShot) {
        channel->setMode(oneShot == nullptr && m_Loop ? kModeLoopNormal : kModeLoopOff);
    });
}

void AudioSource::SetMute(bool mute)
{
    m_Mute = mute;
    ForEachChannel([&](Channel* channel, AudioOneShot*) { channel->setMute(m_Mute); });
}

// The flag takes effect through the choice of parent group, so the groups are linked again.
void AudioSource::SetIgnoreListenerVolume(bool ignore)
{
    if (ignore == m_IgnoreListenerVolume)
        return;
    m_IgnoreListenerVolume = ignore;
    SetupGroups();
}

void AudioSource::SetMinDistance(float distance)
{
    m_MinDistance = std::max(0.0f, distance);
    ForEachChannel([&](Channel* channel, AudioOneShot*) { channel->set3DMinMaxDistance(m_MinDistance, m_MaxDistance); });
}

void AudioSource::SetMaxDistance(float distance)
{
    m_MaxDistance = std::max(distance, m_MinDistance);
    ForEachChannel([&](Channel* channel, AudioOneShot*) { channel->set3DMinMaxDistance(m_MinDistance, m_MaxDistance); });
}

void AudioSource::SetDopplerLevel(float level)
{
    m_DopplerLevel = std::clamp(level, 0.0f, 5.0f);
    ForEachChannel([&](Channel* channel, AudioOneShot*) { channel->set3DDopplerLevel(m_DopplerLevel); });
}

void AudioSource::SetPan(float pan)
{
    m_Pan2D = std::clamp(pan, -1.0f, 1.0f);
    ForEachChannel([&](Channel* channel, AudioOneShot*) { channel->setPan(m_Pan2D); });
}

// The first key's value, which stands for the whole curve only while it has a single key.
float AudioSource::GetPanLevel() const
{
    return m_PanLevelCustomCurve.GetKeyCount() > 0 ? m_PanLevelCustomCurve.GetKey(0).value : 0.0f;
}

// Replaces a drawn curve with a constant. Nothing is sent to the kit here; UpdateChannel3D reads
// the curve at the next move.
void AudioSource::SetPanLevel(float level)
{
    SetSingleKey(m_PanLevelCustomCurve, std::clamp(level, 0.0f, 1.0f));
}

float AudioSource::GetSpread() const
{
    return m_SpreadCustomCurve.GetKeyCount() > 0 ? m_SpreadCustomCurve.GetKey(0).value * 360.0f : 0.0f;
}

// Stored as a fraction of a full circle: 90 degrees become 0.25, which GetSpread and
// UpdateChannel3D multiply by 360 again.
void AudioSource::SetSpread(float spread)
{
    SetSingleKey(m_SpreadCustomCurve, std::clamp(spread, 0.0f, 360.0f) / 360.0f);
}

// The kit takes both angles and the outside volume in one call, so each cone setter sends all
// three.
void AudioSource::SetConeInsideAngle(float angle)
{
    m_ConeInsideAngle = angle;
    ForEachChannel([&](Channel* channel, AudioOneShot*) {
        channel->set3DConeSettings(m_ConeInsideAngle, m_ConeOutsideAngle, m_ConeOutsideVolume);
    });
}

void AudioSource::SetConeOutsideAngle(float angle)
{
    m_ConeOutsideAngle = angle;
    ForEachChannel([&](Channel* channel, AudioOneShot*) {
        channel->set3DConeSettings(m_ConeInsideAngle, m_ConeOutsideAngle, m_ConeOutsideVolume);
    });
}

void AudioSource::SetConeOutsideVolume(float volume)
{
    m_ConeOutsideVolume = std::clamp(volume, 0.0f, 1.0f);
    ForEachChannel([&](Channel* channel, AudioOneShot*) {
        channel->set3DConeSettings(m_ConeInsideAngle, m_ConeOutsideAngle, m_ConeOutsideVolume);
    });
}

// Effects are bypassed by linking the groups differently, not by a channel setting.
void AudioSource::SetBypassEffects(bool bypass)
{
    m_BypassEffects = bypass;
    SetupGroups();
}

void AudioSource::SetBypassListenerEffects(bool bypass)
{
    m_BypassListenerEffects = bypass;
    SetupGroups();
}

void AudioSource::SetBypassReverbZones(bool bypass)
{
    m_BypassReverbZones = bypass;
    SetupGroups();
}

// ---- space and the chain

float AudioSource::CalculateRolloffGain(float distance)
{
    // Reached from the mixer thread through the rolloff callback. The settings are gathered anew
    // for each call, so a changed distance or mode counts from the next one; without a manager the
    // scale is 1.
    AudioRolloffSettings settings;
    settings.mode = m_RolloffMode;
    settings.minDistance = m_MinDistance;
    settings.maxDistance = m_MaxDistance;
    settings.customCurve = &m_RolloffCustomCurve;
    AudioManager* manager = GetAudioManagerPtr();
    return ::CalculateRolloffGain(settings, manager != nullptr ? manager->GetRolloffScale() : 1.0f, distance);
}

// Replays the stored settings through their own setters, which also clamp them, onto whatever
// channels exist. It can be repeated at any time.
void AudioSource::ApplyChannelParameters()
{
    SetConeOutsideAngle(m_ConeOutsideAngle);
    SetConeInsideAngle(m_ConeInsideAngle);
    SetConeOutsideVolume(m_ConeOutsideVolume);
    SetupGroups();
    SetDopplerLevel(m_DopplerLevel);
    SetPitch(m_Pitch);
    SetPriority(m_Priority);
    // The minimum goes first, because SetMaxDistance holds the maximum to at least the stored
    // minimum.
    SetMinDistance(m_MinDistance);
    SetMaxDistance(m_MaxDistance);
    SetPan(m_Pan2D);
    SetVolume(m_Volume);
    SetLoop(m_Loop);
    SetMute(m_Mute);
    AudioClip* clip = m_AudioClip;
    // A channel playing a script filter has no clip to ask; Play has already made it 3D.
    if (clip != nullptr && m_Playback.channel != nullptr)
        m_Playback.channel->setMode(clip->Is3D() ? kMode3D : kMode2D);
}

// Creates whichever group is missing and links both again on each call, so a changed bypass flag
// needs no more than another call.
void AudioSource::SetupGroups()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->GetSystem() == nullptr)
        return;
    System& system = *manager->GetSystem();
    if (m_DryGroup == nullptr)
        LogSourceKitError(system.createChannelGroup("Dry Group", &m_DryGroup));
    if (m_WetGroup == nullptr)
        LogSourceKitError(system.createChannelGroup("Wet Group", &m_WetGroup));
    if (m_DryGroup == nullptr || m_WetGroup == nullptr)
        return;

    // One of four manager groups, picked by two flags: whether the listener's effects apply and
    // whether its volume does.
    ChannelGroup* parent = m_BypassListenerEffects
                               ? (m_IgnoreListenerVolume ? manager->GetNoFXIgnoreVolumeGroup() : manager->GetNoFXUseVolumeGroup())
                               : (m_IgnoreListenerVolume ? manager->GetFXIgnoreVolumeGroup() : manager->GetFXUseVolumeGroup());
    if (parent != nullptr)
    {
        ChannelGroup* current = nullptr;
        LogSourceKitError(m_DryGroup->getParentGroup(&current));
        // Bypassing links the dry group straight to the parent, past the wet group and its
        // filters. Otherwise the path is dry, wet, parent.
        if (m_BypassEffects)
            LogSourceKitError(parent->addGroup(m_DryGroup));
        else
        {
            LogSourceKitError(m_WetGroup->addGroup(m_DryGroup));
            LogSourceKitError(parent->addGroup(m_WetGroup));
        }
    }

    if (Varav::GameObject* gameObject = GetGameObjectPtr())
        for (int i = 0; i < gameObject->GetComponentCount(); ++i)
        {
            Varav::Component* component = gameObject->GetComponentPtrAtIndex(i);
            if (component == nullptr || !component->IsDerivedFrom(AudioFilter::kClassID))
                continue;
            // Covers the built-in filters only; a script filter is bypassed by the group routing
            // alone.
            if (DSP* dsp = static_cast<AudioFilter*>(component)->GetOrCreateDSP())
                LogSourceKitError(dsp->setActive(!m_BypassEffects));
        }

    ChannelReverbProperties reverb;
    if (m_BypassReverbZones)
        reverb.room = -10000;
    // Sent in both cases: when the bypass is switched off again, the untouched record replaces the
    // lowered room level.
    ForEachChannel([&](Channel* channel, AudioOneShot*) { channel->setReverbProperties(&reverb); });
}

// Appends the object's filter DSPs in component order and tells whether the list holds one. The
// create flag applies to script filters; built-in filters are asked to create theirs either way.
bool AudioSource::GetFilterDSPs(std::vector<DSP*>& dsps, bool create)
{
    Varav::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return !dsps.empty();
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Varav::Component* component = gameObject->GetComponentPtrAtIndex(i);
        if (component == nullptr)
            continue;
        DSP* dsp = nullptr;
        if (component->IsDerivedFrom(AudioFilter::kClassID))
            dsp = static_cast<AudioFilter*>(component)->GetOrCreateDSP();
        else if (AudioCustomFilter* filter = ScriptFilterOf(*component))
            dsp = create ? filter->GetOrCreateDSP() : filter->GetDSP();
        if (dsp != nullptr)
            dsps.push_back(dsp);
    }
    return !dsps.empty();
}

// Rebuilds the wet group's chain from the components as they stand now. Without a wet group it
// does nothing, hence SetupGroups comes first.
void AudioSource::ApplyFilters()
{
    if (m_WetGroup == nullptr)
        return;
    std::vector<DSP*> dsps;
    GetFilterDSPs(dsps, true);
    for (DSP* dsp : dsps)
    {
        // This DSP is the sound source of the main channel, not an effect on it.
        if (dsp == m_PlayingDSP)
            continue;
        // Removed before it is added, so a repeated call neither hangs a DSP twice nor keeps an
        // outdated order.
        LogSourceKitError(dsp->remove());
        LogSourceKitError(m_WetGroup->addDSP(dsp));
    }
}

// Prefers the speed the physics reports for a rigid body. Otherwise it is the way since
// m_LastPosition over the frame time: 0.5 units in 0.02 s are 25 units a second.
Vector3f AudioSource::VelocityOf(const Vector3f& position)
{
    Varav::GameObject& gameObject = GetGameObject();
    if (Varav::Component* body = gameObject.FindComponentDerived(kSourceRigidbodyClassID))
        if (IPhysics* physics = GetIPhysics())
            return physics->GetRigidbodyVelocity(*body);
    // A frame of no length gives no speed rather than an infinite one.
    TimeManager* time = GetTimeManagerPtr();
    if (time == nullptr || !(time->GetDeltaTime() > 0.0f))
        return Vector3f(0.0f, 0.0f, 0.0f);
    const Vector3f velocity = (position - m_LastPosition) * time->GetInvDeltaTime();
    // A huge jump over a tiny frame can overflow to infinity, which is replaced by standstill
    // before it reaches the kit.
    if (!std::isfinite(velocity.x) || !std::isfinite(velocity.y) || !std::isfinite(velocity.z))
        return Vector3f(0.0f, 0.0f, 0.0f);
    return velocity;
}

// False means a null channel or a handle the kit no longer knows, which UpdateChannels takes as
// leave to delete a one-shot. True says nothing about whether the channel was moved.
bool AudioSource::UpdateChannel3D(Channel* channel)
{
    if (channel == nullptr)
        return false;
    bool playing = false;
    if (channel->isPlaying(&playing) == kErrInvalidHandle)
        return false;
    Varav::GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
    // The channel is alive even though there is no position to give it, so it must not be reported
    // as dead.
    if (transform == nullptr)
        return true;
    const Vector3f position = m_InChannelUpdate ? m_UpdatePosition : transform->GetPosition();
    const Vector3f velocity = m_InChannelUpdate ? m_UpdateVelocity : VelocityOf(position);

    // The cone points where the object faces.
    Vector3f forward = RotateVectorByQuat(transform->GetRotation(), Vector3f(0.0f, 0.0f, 1.0f));
    // A rotation too degenerate to give a direction yields a zero vector instead of a division by
    // almost nothing.
    forward = Magnitude(forward) > 0.00001f ? Normalize(forward) : Vector3f(0.0f, 0.0f, 0.0f);
    const AudioKit::Vector orientation = KitVector(forward);
    channel->set3DConeOrientation(&orientation);
    const AudioKit::Vector kitPosition = KitVector(position), kitVelocity = KitVector(velocity);
    channel->set3DAttributes(&kitPosition, &kitVelocity);

    AudioManager* manager = GetAudioManagerPtr();
    Behaviour* listener = manager != nullptr ? manager->GetAudioListener() : nullptr;
    if (listener != nullptr)
    {
        const Vector3f listenerPosition = static_cast<AudioListener*>(listener)->GetLastPosition();
        const float distance = Magnitude(position - listenerPosition);
        // The curves run over distance divided by maximum distance: 250 of 500 reads them at 0.5.
        // A maximum of 0 reads them at their start.
        const float t = m_MaxDistance > 0.0f ? distance / m_MaxDistance : 0.0f;
        channel->set3DPanLevel(EvaluateDistanceCurve(m_PanLevelCustomCurve, t));
        if ((AudioClip*)m_AudioClip != nullptr)
            channel->set3DSpread(EvaluateDistanceCurve(m_SpreadCustomCurve, t) * 360.0f);
        if (Varav::Component* found = gameObject->FindComponentDerived(kSourceLowPassFilterClassID))
        {
            AudioLowPassFilter* lowPass = static_cast<AudioLowPassFilter*>(found);
            AnimationCurve& curve = lowPass->GetCustomLowpassLevelCurve();
            // A curve with fewer than two keys does not vary with distance, so the filter's cutoff
            // stays as it was set.
            if (curve.GetKeyCount() >= 2)
            {
                const float v = EvaluateDistanceCurve(curve, t);
                // Maps the curve's 0..1 downwards onto the cutoff: 0 gives 22000 Hz, 0.5 gives
                // 11005 and 1 gives 10.
                lowPass->SetCutoffFrequency(v * -21990.0f + 22000.0f);
            }
        }
    }
    // For a lone call, as from Play, the position is recorded here, so the next velocity is
    // measured from it. During UpdateChannels that waits until the last channel has moved.
    if (!m_InChannelUpdate)
        m_LastPosition = position;
    return true;
}
