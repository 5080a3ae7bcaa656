#pragma once
// Recording fakes for the engine's internal calls, for tests of what managed overloads pass on.
// Each signature shape has one table of registration names; every name of a table gets its own
// instance of the shape's fake, so a record carries the name it was called under. A fake keeps
// its arguments as values (floats as their bits, strings as UTF-8) and answers the scripted
// result. The fakes are registered under the real names before any managed call resolves, so a
// process that uses them never sees the engine's own calls.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <mono/metadata/image.h>
#include <mono/metadata/loader.h>

#include <mono/metadata/object.h>

struct RecordedCall
{
    std::string name;
    std::vector<uint64_t> arguments;
    std::string text;
};

// Every call since the last clear, in order.
std::vector<RecordedCall>& RecordedCalls();

// What the fakes answer: booleans, integers, floats (and each vector or quaternion component).
struct ScriptedResults
{
    bool boolean = false;
    int32_t integer = 0;
    float single = 0.0f;
};
ScriptedResults& Scripted();

void RegisterRecordingFakes();

// The animator's and the override controller's calls, registered by RegisterRecordingFakes.
void RegisterAnimatorRecordingFakes();
// What the override controller's fakes answer: the originals' array, and the clip of every
// lookup (null unless set).
MonoArray*& FakeOriginalClips();
MonoObject*& FakeClipAnswer();

// The terrain script's and the terrain data's calls, registered by RegisterRecordingFakes; what
// the terrain script's Construct answers.
void RegisterTerrainRecordingFakes();
intptr_t& FakeTerrainInstance();

// The bit stream's calls, registered by RegisterRecordingFakes.
void RegisterNetworkStreamRecordingFakes();

// The Network and MasterServer calls, registered by RegisterRecordingFakes.
void RegisterNetworkRecordingFakes();

inline uint64_t FloatBits(float value)
{
    uint32_t bits;
    static_assert(sizeof(bits) == sizeof(value));
    __builtin_memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// The recorded forms of what the fakes are handed: an int as its 32 bits, a bool as 0 or 1, an
// object or pointer as its address, a string as UTF-8 ("<null>" for none).
inline uint64_t WordBits(int32_t value) { return static_cast<uint32_t>(value); }
inline uint64_t FlagBit(MonoBoolean value) { return value != 0 ? 1 : 0; }
inline uint64_t AddressBits(const void* value) { return reinterpret_cast<uintptr_t>(value); }
std::string RecordedText(MonoString* text);

inline void KeepCall(const char* name, std::vector<uint64_t> arguments, std::string text = std::string())
{
    RecordedCalls().push_back(RecordedCall{name, std::move(arguments), std::move(text)});
}

// One registration per call: the fake records under its own name what the trailing arguments
// make of its parameters (the argument values, then optionally the text) and answers answer.
#define RECORDING_FAKE(klass, member, returned, parameters, answer, ...)                                                 \
    mono_add_internal_call("VaravEngine." klass "::" member, reinterpret_cast<const void*>(+[] parameters -> returned { \
        KeepCall("VaravEngine." klass "::" member, __VA_ARGS__);                                                       \
        return answer;                                                                                                 \
    }))

// The method a description such as "Network:Connect(string,int)" names in the image, run on the
// target (null for a static one); the managed exception's type name, or empty.
std::string InvokeInImage(MonoImage* image, const char* description, MonoObject* target, void** args, MonoObject** result = nullptr);
