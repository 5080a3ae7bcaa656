/*
 * Builds a small engine world for audio tests, in order: log capture, kit, class registry, message
 * registry and one audio manager; the destructor takes it down again. Captured log lines live in
 * one static list, so scopes must not overlap: a second one would clear the first one's lines. The
 * free functions work straight on a kit system to read its clock, mix a block or make a sound.
 */
#include "Tests/Runtime/Audio/AudioTestScope.h"

#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/BaseClasses/ObjectDefines.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Tests/Runtime/Audio/RecordingAudioKit.h"
#include "Tests/Runtime/Core/Shared/DeleteAllObjectsByInstanceID.h"

namespace
{
std::vector<std::string>& LogLines()
{
    static std::vector<std::string> lines;
    return lines;
}

void CaptureLog(const char* message, const char*, LogType)
{
    LogLines().push_back(message);
}
}

AudioTestScope::AudioTestScope(AudioTestKit kit, bool awake, void (*registerMore)())
{
    LogLines().clear();
    SetLogMessageCallback(&CaptureLog);
    // The recorder has to be in place before the manager wakes below and starts the kit. Install
    // also drops failures set earlier, so a test that wants the start to fail passes awake as
    // false, calls Fail, then wakes the manager itself.
    if (kit == AudioTestKit::Recording)
        RecordingAudioKit::Install();
    AudioKit::SetDefaultOutput(AudioKit::kOutputManual);
    Object::StaticInitialize();
    Varav::GameObject::RegisterClass();
    Transform::RegisterClass();
    AudioManager::RegisterClass();
    AudioBehaviour::RegisterClass();
    AudioSource::RegisterClass();
    AudioListener::RegisterClass();
    AudioClip::RegisterClass();
    AudioChorusFilter::RegisterClass();
    AudioDistortionFilter::RegisterClass();
    AudioEchoFilter::RegisterClass();
    AudioHighPassFilter::RegisterClass();
    AudioLowPassFilter::RegisterClass();
    AudioReverbFilter::RegisterClass();
    AudioReverbZone::RegisterClass();
    PlayerSettings::RegisterClass();
    if (registerMore != nullptr)
        registerMore();
    Object::InitializeClasses();
    CreateMessageRegistry();
    AudioSource::InitializeClass();
    AudioListener::InitializeClass();
    GetMessageRegistry().Initialize();
    Varav::GameObject::InitializeClass();
    m_Manager = ProduceObject<AudioManager>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(m_Manager);
    SetManagerAtIndex(kAudioManager, m_Manager);
    if (awake)
        m_Manager->AwakeAfterLoad(0);
}

AudioTestScope::~AudioTestScope()
{
    // The slot is emptied first so that the manager table never holds a pointer to the deleted
    // manager.
    SetManagerAtIndex(kAudioManager, nullptr);
    DeleteObject(m_Manager);
    DeleteAllObjectsByInstanceID();
    Varav::GameObject::CleanupClass();
    Object::StaticDestroy();
    // This runs for either kit and empties the recorded calls, so a test has to read them while
    // the scope is alive.
    RecordingAudioKit::Uninstall();
    AudioKit::SetDefaultOutput(AudioKit::kOutputAutoDetect);
    SetLogMessageCallback(nullptr);
}

const std::vector<std::string>& AudioTestScope::Log() const
{
    return LogLines();
}

void AudioTestScope::ClearLog()
{
    LogLines().clear();
}

uint64_t DSPClock(AudioKit::System& system)
{
    unsigned high = 0, low = 0;
    system.getDSPClock(&high, &low);
    // The cast comes before the shift because shifting a 32-bit unsigned by 32 is undefined; high
    // 1 and low 5 give 4294967301.
    return uint64_t(high) << 32 | low;
}

std::vector<float> MixStereo(AudioKit::System& system, unsigned frames)
{
    // Samples that the mix leaves unwritten show up as -9; over the recording kit, whose mix
    // answers kErrUnsupported, all of them do.
    std::vector<float> out(size_t(frames) * 2, -9.0f);
    system.mix(frames, out.data());
    return out;
}

AudioKit::Sound* MakeFloatSound(AudioKit::System& system, const std::vector<float>& samples, int channels, int rate, bool loop)
{
    AudioKit::CreateSoundInfo info;
    // The length is in bytes over all channels: 480 stereo frames are 960 floats, 3840 bytes.
    info.length = unsigned(samples.size() * sizeof(float));
    info.channels = channels;
    info.defaultFrequency = rate;
    info.format = AudioKit::kFormatPCMFloat;
    AudioKit::Sound* sound = nullptr;
    const unsigned mode = AudioKit::kModeOpenMemory | AudioKit::kModeOpenRaw | (loop ? AudioKit::kModeLoopNormal : AudioKit::kModeLoopOff);
    if (system.createSound(reinterpret_cast<const char*>(samples.data()), mode, &info, &sound) != AudioKit::kOK)
        return nullptr;
    return sound;
}
