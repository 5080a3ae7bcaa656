/*
 * Replaces the sound kit with fakes that write calls as text lines into one shared list and make
 * no sound. Install hands over three entry points, after which creating a system yields a
 * FakeSystem, and that system makes the fake sounds, groups, DSPs and reverbs. Record both lists a
 * call and picks its answer, so a test installs, scripts failures and driver answers, runs the
 * code, then reads the list. Many plain getters answer fixed values and leave no line. The
 * scripted answers are global and last until Uninstall.
 */
#include "Tests/Runtime/Audio/RecordingAudioKit.h"

#include <cstdarg>
#include <cstdio>
#include <map>
#include <memory>

namespace RecordingAudioKit
{
using namespace AudioKit;

namespace
{
// Keyed by the first word of a recorded line, such as "setDriver" or "DSP::release".
std::map<std::string, Result> gFailures;
// This map and the next refuse by argument, not by call name, so one mode or sound type can fail
// while others pass.
std::map<int, Result> gRefusedSpeakerModes;
std::map<int, Result> gRefusedTypes;
int gDrivers = 1;
int gDriverSpeakerMode = kSpeakerModeStereo;
// Follows the newest CreateSystem call, going null if that call fails, and is cleared when this
// same system is released.
System* gLastSystem = nullptr;

// The attribute, which lets the compiler check arguments against the format, sits on a separate
// declaration because GCC does not accept it in this place on a definition.
std::string Text(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Text(const char* format, ...)
{
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// Records the call and answers what the test asked of it.
Result Record(const std::string& call)
{
    Calls().push_back(call);
    // The key is the text before the first space: "DSP::setActive 1" looks up "DSP::setActive".
    // Without a space, find gives npos and substr takes the whole line. The call is already listed
    // by now, so failed calls show up too.
    const auto failure = gFailures.find(call.substr(0, call.find(' ')));
    return failure != gFailures.end() ? failure->second : kOK;
}

// A sound without data, whose queries answer fixed values. It deletes itself in release, so it
// must come from new and must not be touched afterwards; the other fakes with a release work the
// same way.
class FakeSound final : public Sound
{
public:
    Result release() override { Record("Sound::release"); delete this; return kOK; }
    Result setMode(unsigned mode) override { return Record(Text("Sound::setMode 0x%X", mode)); }
    Result getMode(unsigned* mode) override { *mode = 0; return kOK; }
    Result getFormat(int* type, int* format, int* channels, int* bits) override
    {
        if (type) *type = 0;
        if (format) *format = kFormatPCM16;
        if (channels) *channels = 1;
        if (bits) *bits = 16;
        return kOK;
    }
    Result getDefaults(float* frequency, float*, float*, int*) override { if (frequency) *frequency = 48000; return kOK; }
    Result getLength(unsigned* length, unsigned) override { *length = 0; return kOK; }
    Result setUserData(void*) override { return kOK; }
    Result getUserData(void** data) override { *data = nullptr; return kOK; }
    Result lock(unsigned offset, unsigned length, void**, void**, unsigned*, unsigned*) override
    {
        return Record(Text("Sound::lock %u %u", offset, length));
    }
    Result unlock(void*, void*, unsigned, unsigned) override { return Record("Sound::unlock"); }
};

// The name tells groups apart in the recorded lines. No tree is kept: addGroup leaves a line, yet
// getParentGroup still answers null.
class FakeGroup final : public ChannelGroup
{
public:
    explicit FakeGroup(std::string name) : m_Name(std::move(name)) {}
    Result addGroup(ChannelGroup* child) override
    {
        // The parent comes first, as in "ChannelGroup::addGroup master <- effects". The child must
        // be a FakeGroup and not null, since the cast checks neither.
        return Record(Text("ChannelGroup::addGroup %s <- %s", m_Name.c_str(), static_cast<FakeGroup*>(child)->m_Name.c_str()));
    }
    Result getParentGroup(ChannelGroup** parent) override { *parent = nullptr; return kOK; }
    Result addDSP(DSP*) override { return Record("ChannelGroup::addDSP " + m_Name); }
    Result setVolume(float volume) override { return Record(Text("ChannelGroup::setVolume %s %g", m_Name.c_str(), volume)); }
    Result getVolume(float* volume) override { *volume = 1; return kOK; }
    Result getName(char* name, int length) override { std::snprintf(name, size_t(length), "%s", m_Name.c_str()); return kOK; }
    Result getNumChannels(int* count) override { *count = 0; return kOK; }
    Result release() override
    {
        const Result result = Record("ChannelGroup::release " + m_Name);
        delete this;
        return result;
    }
    Result getWaveData(float*, int count, int offset) override { return Record(Text("ChannelGroup::getWaveData %s %d %d", m_Name.c_str(), count, offset)); }
    Result getSpectrum(float*, int count, int offset, int window) override
    {
        return Record(Text("ChannelGroup::getSpectrum %s %d %d %d", m_Name.c_str(), count, offset, window));
    }

    std::string m_Name;
};

// Only the bypass flag is remembered. getActive answers true and getParameter zero whatever was
// set, so tests check those settings through the recorded lines.
class FakeDSP final : public DSP
{
public:
    Result setBypass(bool bypass) override { m_Bypass = bypass; return Record(Text("DSP::setBypass %d", bypass ? 1 : 0)); }
    Result getBypass(bool* bypass) override { *bypass = m_Bypass; return kOK; }
    Result setActive(bool active) override { return Record(Text("DSP::setActive %d", active ? 1 : 0)); }
    Result getActive(bool* active) override { *active = true; return kOK; }
    Result remove() override { return Record("DSP::remove"); }
    Result release() override
    {
        const Result result = Record("DSP::release");
        delete this;
        return result;
    }
    Result setUserData(void*) override { return kOK; }
    Result getUserData(void** data) override { *data = nullptr; return kOK; }
    Result setParameter(int index, float value) override { return Record(Text("DSP::setParameter %d %g", index, double(value))); }
    Result getParameter(int, float* value) override { *value = 0; return kOK; }
    Result getNumParameters(int* count) override { *count = 0; return kOK; }

    bool m_Bypass = false;
};

class FakeReverb final : public Reverb
{
public:
    Result set3DAttributes(const Vector* p, float minDistance, float maxDistance) override
    {
        return Record(Text("Reverb::set3DAttributes %g %g %g %g %g", double(p->x), double(p->y), double(p->z), double(minDistance),
                           double(maxDistance)));
    }
    Result setProperties(const ReverbProperties* p) override
    {
        // The whole struct is kept for getProperties, while the line shows four of its fields; a
        // change to another field has to be checked through getProperties.
        m_Properties = *p;
        return Record(Text("Reverb::setProperties room %d roomHF %d decay %g flags 0x%X", p->room, p->roomHF, double(p->decayTime),
                           p->flags));
    }
    Result getProperties(ReverbProperties* p) override { *p = m_Properties; return kOK; }
    Result setActive(bool active) override { return Record(Text("Reverb::setActive %d", active ? 1 : 0)); }
    Result release() override
    {
        const Result result = Record("Reverb::release");
        delete this;
        return result;
    }

    ReverbProperties m_Properties;
};

// Holds the little state that feeds back to the caller: the callback, the master group and the
// accepted rate. createDSP gives null even on kOK; the other create calls hand out an object when
// they answer kOK and null otherwise.
class FakeSystem final : public System
{
public:
    Result setOutput(int output) override { return Record(Text("setOutput %d", output)); }
    Result getOutput(int* output) override { *output = 0; return kOK; }
    Result getNumDrivers(int* count) override
    {
        *count = gDrivers;
        return Record("getNumDrivers");
    }
    Result getDriver(int* driver) override
    {
        *driver = 0;
        return Record("getDriver");
    }
    Result setDriver(int driver) override { return Record(Text("setDriver %d", driver)); }
    Result getDriverCaps(int driver, unsigned* caps, int* rate, int* speakerMode) override
    {
        if (caps) *caps = 0;
        if (rate) *rate = 48000;
        if (speakerMode) *speakerMode = gDriverSpeakerMode;
        return Record(Text("getDriverCaps %d", driver));
    }
    Result setSpeakerMode(int mode) override
    {
        // Recorded first, so a refused mode still shows in the list. A refusal for this mode wins
        // over a failure set for setSpeakerMode as a whole.
        const Result result = Record(Text("setSpeakerMode %d", mode));
        const auto refused = gRefusedSpeakerModes.find(mode);
        return refused != gRefusedSpeakerModes.end() ? refused->second : result;
    }
    Result getSpeakerMode(int* mode) override { *mode = 2; return kOK; }
    Result setDSPBufferSize(unsigned length, int count) override { return Record(Text("setDSPBufferSize %u %d", length, count)); }
    Result getDSPBufferSize(unsigned* length, int* count) override
    {
        if (length) *length = 1024;
        if (count) *count = 4;
        return kOK;
    }
    Result setSoftwareFormat(int rate, int format, int outputChannels, int maxInputChannels, int resampler) override
    {
        const Result result = Record(Text("setSoftwareFormat %d %d %d %d %d", rate, format, outputChannels, maxInputChannels, resampler));
        // A rejected format keeps the earlier rate: after 44100 is accepted and 22050 fails,
        // getSoftwareFormat still reports 44100.
        if (result == kOK)
            m_Rate = rate;
        return result;
    }
    Result getSoftwareFormat(int* rate, int* format, int* outputChannels, int* maxInputChannels, int* resampler, int* bits) override
    {
        if (rate) *rate = m_Rate;
        if (format) *format = kFormatPCM16;
        if (outputChannels) *outputChannels = 2;
        if (maxInputChannels) *maxInputChannels = 8;
        if (resampler) *resampler = 1;
        if (bits) *bits = 16;
        return kOK;
    }
    Result setStreamBufferSize(unsigned size, unsigned unit) override { return Record(Text("setStreamBufferSize %u %u", size, unit)); }
    Result init(int maxChannels, unsigned flags, void* extra) override
    {
        // A non-null extra has to hold at least six bytes, one int32 and two single bytes; 5
        // followed by 1 and 0 prints as "extra=5,1,0".
        const int32_t* record = static_cast<const int32_t*>(extra);
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(record + 1);
        return Record(Text("init %d 0x%X extra=%d,%d,%d", maxChannels, flags, record != nullptr ? record[0] : -1,
                           record != nullptr ? bytes[0] : -1, record != nullptr ? bytes[1] : -1));
    }
    Result getInitFlags(unsigned* flags) override { *flags = 0; return kOK; }
    Result close() override { return Record("close"); }
    Result release() override
    {
        Record("release");
        // Without this, SendSystemEvent and LastSystem would go on using a deleted system. The
        // comparison keeps a newer system in place when an older one is released.
        if (gLastSystem == this)
            gLastSystem = nullptr;
        delete this;
        return kOK;
    }
    Result update() override { return Record("update"); }
    Result setCallback(SystemCallback callback) override
    {
        m_Callback = callback;
        return Record("setCallback");
    }
    Result set3DRolloffCallback(RolloffCallback) override { return Record("set3DRolloffCallback"); }
    Result set3DSettings(float doppler, float distance, float rolloff) override
    {
        return Record(Text("set3DSettings %g %g %g", doppler, distance, rolloff));
    }
    Result set3DListenerAttributes(int listener, const Vector*, const Vector*, const Vector*, const Vector*) override
    {
        return Record(Text("set3DListenerAttributes %d", listener));
    }
    Result get3DListenerAttributes(int, Vector*, Vector*, Vector*, Vector*) override { return kOK; }
    Result getMasterChannelGroup(ChannelGroup** group) override
    {
        // Made on first request, with the same pointer given out afterwards. The system owns it
        // through m_Master, so a caller must not release it, or it would be deleted twice.
        if (m_Master == nullptr)
            m_Master = std::make_unique<FakeGroup>("master");
        *group = m_Master.get();
        return Record("getMasterChannelGroup");
    }
    Result createChannelGroup(const char* name, ChannelGroup** group) override
    {
        const Result result = Record(Text("createChannelGroup %s", name));
        *group = result == kOK ? new FakeGroup(name) : nullptr;
        return result;
    }
    Result createSound(const char* name, unsigned mode, CreateSoundInfo* info, Sound** sound) override
    {
        // The userData part is 1 when the info carries the same pointer that was passed as name. A
        // null info prints -1 for type, size and policy and 0 for the rest.
        Result result = Record(Text("createSound mode=0x%X type=%d size=%d decode=%u policy=%d userData=%d", mode,
                                    info != nullptr ? info->suggestedSoundType : -1, info != nullptr ? info->size : -1,
                                    info != nullptr ? info->decodeBufferSize : 0u, info != nullptr ? info->audioQueuePolicy : -1,
                                    info != nullptr && info->userData == name ? 1 : 0));
        // A refused type replaces the recorded answer, so code that tries one suggested type after
        // another can be led on to a later one. Without an info there is no type to refuse.
        if (info != nullptr && gRefusedTypes.count(info->suggestedSoundType) != 0)
            result = gRefusedTypes[info->suggestedSoundType];
        *sound = result == kOK ? new FakeSound() : nullptr;
        return result;
    }
    Result createDSP(const DSPDescription*, DSP** dsp) override { *dsp = nullptr; return Record("createDSP"); }
    Result createDSPByType(int type, DSP** dsp) override
    {
        const Result result = Record(Text("createDSPByType %d", type));
        *dsp = result == kOK ? new FakeDSP : nullptr;
        return result;
    }
    Result createReverb(Reverb** reverb) override
    {
        const Result result = Record("createReverb");
        *reverb = result == kOK ? new FakeReverb : nullptr;
        return result;
    }
    Result playSound(int index, Sound*, bool paused, Channel** channel) override
    {
        *channel = nullptr;
        // The channel stays null even on kOK, so the code under test meets a successful play that
        // yields no channel.
        return Record(Text("playSound %d paused=%d", index, paused ? 1 : 0));
    }
    Result playDSP(int index, DSP*, bool paused, Channel** channel) override
    {
        *channel = nullptr;
        return Record(Text("playDSP %d paused=%d", index, paused ? 1 : 0));
    }
    Result getDSPClock(unsigned* high, unsigned* low) override
    {
        *high = 0;
        *low = 0;
        return kOK;
    }
    Result getChannelsPlaying(int* count) override { *count = 0; return kOK; }
    Result getOutputHandle(void** handle) override { *handle = nullptr; return kOK; }
    Result mix(unsigned, float*) override { return kErrUnsupported; }
    Result getRecordNumDrivers(int* count) override
    {
        *count = 0;
        return Record("getRecordNumDrivers");
    }
    Result getRecordDriverInfo(int driver, char*, int) override { return Record(Text("getRecordDriverInfo %d", driver)); }
    Result getRecordDriverCaps(int driver, unsigned* caps, int*, int*) override
    {
        if (caps) *caps = 0;
        return Record(Text("getRecordDriverCaps %d", driver));
    }
    Result recordStart(int driver, Sound*, bool loop) override { return Record(Text("recordStart %d %d", driver, int(loop))); }
    Result recordStop(int driver) override { return Record(Text("recordStop %d", driver)); }
    Result isRecording(int driver, bool* recording) override
    {
        *recording = false;
        return Record(Text("isRecording %d", driver));
    }
    Result getRecordPosition(int driver, unsigned* position) override
    {
        *position = 0;
        return Record(Text("getRecordPosition %d", driver));
    }

    SystemCallback m_Callback = nullptr;
    std::unique_ptr<FakeGroup> m_Master;
    int m_Rate = 48000;
};

Result CreateSystem(System** system)
{
    const Result result = Record("System_Create");
    *system = result == kOK ? new FakeSystem() : nullptr;
    gLastSystem = *system;
    return result;
}

Result InitializeMemory(void*, int poolLength, MemoryAllocCallback alloc, MemoryReallocCallback realloc, MemoryFreeCallback free,
                        unsigned mask)
{
    return Record(Text("Memory_Initialize pool=%d alloc=%d realloc=%d free=%d mask=0x%X", poolLength, alloc != nullptr,
                       realloc != nullptr, free != nullptr, mask));
}

Result SetDebugLevel(int level)
{
    return Record(Text("Debug_SetLevel %d", level));
}
}

std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

// Matches plain text, not whole call names: "getDriver" also finds "getDriverCaps 0". The result
// is a copy in call order and stays valid after Uninstall empties the list.
std::vector<std::string> CallsStartingWith(const std::string& prefix)
{
    std::vector<std::string> found;
    for (const std::string& call : Calls())
        if (call.compare(0, prefix.size(), prefix) == 0)
            found.push_back(call);
    return found;
}

// Clears first, so nothing scripted for an earlier test carries over; Fail, the refusals and the
// driver setters therefore count only when called after this.
void Install()
{
    Uninstall();
    KitEntryPoints entryPoints;
    entryPoints.systemCreate = &CreateSystem;
    entryPoints.memoryInitialize = &InitializeMemory;
    entryPoints.debugSetLevel = &SetDebugLevel;
    SetKitEntryPoints(entryPoints);
}

// Puts default entry points back and returns the scripted answers to one stereo driver with no
// failures. It needs no Install before it.
void Uninstall()
{
    SetKitEntryPoints(KitEntryPoints());
    Calls().clear();
    gFailures.clear();
    gRefusedSpeakerModes.clear();
    gRefusedTypes.clear();
    gDrivers = 1;
    gDriverSpeakerMode = kSpeakerModeStereo;
}

// Lasts until Uninstall or until the same name is set again; kOK lifts it. The name goes without
// arguments: "setDriver" matches, "setDriver 1" never does, because Record looks up only the text
// before the first space.
void Fail(const std::string& call, Result code)
{
    gFailures[call] = code;
}

void RefuseSpeakerMode(int mode, Result code)
{
    gRefusedSpeakerModes[mode] = code;
}

void RefuseSoundType(int type, Result code)
{
    gRefusedTypes[type] = code;
}

// With 0, getNumDrivers still answers kOK but reports no output device, which is a different case
// from making the call fail.
void SetDrivers(int count)
{
    gDrivers = count;
}

void SetDriverSpeakerMode(int mode)
{
    gDriverSpeakerMode = mode;
}

// Calls the registered callback directly, before returning, with null for both extra arguments,
// and passes its answer on. kErrUninitialized comes back when there is no last system or it was
// given no callback, though a callback could return that code as well.
Result SendSystemEvent(int event)
{
    FakeSystem* system = static_cast<FakeSystem*>(gLastSystem);
    return system != nullptr && system->m_Callback != nullptr ? system->m_Callback(system, event, nullptr, nullptr) : kErrUninitialized;
}

System* LastSystem()
{
    return gLastSystem;
}
}
