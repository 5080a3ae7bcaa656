#pragma once
// The procedural-texture kit: a linker that turns packages of procedural graphs into linked
// binaries, and a renderer that computes the outputs of a linked binary from its inputs. Every
// call returns 0 on success and a nonzero code otherwise.
//
// The kit is our own and small. A package (written by Tools/ProceduralPackage) declares inputs
// {uid, type, default} and outputs {uid, colour}; an output is one solid colour, taken from its
// own colour or from the value of one input (a float input's components replace red, green, blue
// and alpha in that order; an image input gives the colour of its first pixel). A package may
// name an integer-pair input whose value is the log2 width and height of its outputs.
//
// Rendering is synchronous: `Start` computes the outputs queued by `PushOutputs` inside the call,
// asking for pixel memory, for texture inputs and handing every output back through the context's
// callbacks. Tests can make any call fail (`FailCall`) and read the calls made (`CallLog`).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct SubstanceContext;
struct SubstanceHandle;
struct SubstanceLinkerContext;
struct SubstanceLinkerHandle;

enum
{
    kSubstanceEngineVersion = 0x10003,
    kSubstanceLinkerVersion = 0x10001,
    // Every code below is a failure.
    kSubstanceErrorInvalidArgument = 1,
    kSubstanceErrorBadVersion = 2,
    kSubstanceErrorBadPackage = 3,
    kSubstanceErrorUnknownUID = 4,
    kSubstanceErrorUnsupported = 5,
    kSubstanceErrorNoOutputs = 6,
    kSubstanceErrorNoMemory = 7,
    kSubstanceErrorNotAvailable = 8,
    kSubstanceErrorInjected = 99
};

// Callback slots of the render context.
enum SubstanceCallbackSlot
{
    kSubstanceCallbackOutputComputed = 2,
    kSubstanceCallbackRaiseBudget = 3,
    kSubstanceCallbackMalloc = 5,
    kSubstanceCallbackFree = 6,
    kSubstanceCallbackTextureInputRequest = 9,
    kSubstanceCallbackTextureInputRelease = 10
};
// Callback slot of the linker context.
enum
{
    kSubstanceLinkerCallbackUIDCollision = 4
};

enum SubstanceInputType
{
    kSubstanceInputFloat = 0,
    kSubstanceInputFloat2 = 1,
    kSubstanceInputFloat3 = 2,
    kSubstanceInputFloat4 = 3,
    kSubstanceInputInteger = 4,
    kSubstanceInputImage = 5,
    kSubstanceInputInteger2 = 8,
    kSubstanceInputInteger3 = 9,
    kSubstanceInputInteger4 = 10
};

// Pixel formats of outputs and texture inputs.
enum
{
    kSubstancePixelRGBA8 = 0,
    kSubstancePixelDXT1 = 1
};

enum
{
    kSubstancePushValue = 0,
    kSubstancePushInputHint = 2048,
    kSubstancePushOutputs = 2,
    kSubstancePushOutputsHint = 2050,
    kSubstanceOutputsByUID = 2,
    kSubstanceSelectNone = 2,
    kSubstanceSelectOutput = 1,
    kSubstanceResourcesSize = 88,
    // Byte offset of the 32-bit memory budget in the resources record; 0 means no limit.
    kSubstanceResourcesBudgetOffset = 68,
    kSubstanceOutputFormatSize = 68
};

// An output handed back by `GetOutputs`. The pixel memory comes from the context's allocation
// callback and belongs to the caller from then on.
struct SubstanceOutputRecord
{
    void* buffer;
    uint16_t level0Width;
    uint16_t level0Height;
    uint8_t pixelFormat;
    uint8_t channelsOrder;
    uint8_t mipmapCount;
    uint8_t pad;
};

// A texture input: the kit fills the requested fields and asks the texture-input callback for
// the pixels; the answer is the buffer and the level-0 fields.
struct SubstanceTextureInput
{
    void* buffer;
    uint16_t level0Width;
    uint16_t level0Height;
    uint8_t pixelFormat;
    uint8_t channelsOrder;
    uint8_t mipmapCount;
    uint8_t pad0;
    uint32_t requestedWidth;
    uint32_t requestedHeight;
    uint8_t requestedFormat;
    uint8_t requestedMipmapCount;
    uint16_t pad1;
};

// The first word of both descriptions is the UID.
struct SubstanceInputDesc
{
    uint32_t uid;
    uint32_t type;
    float defaultValue[4];
};

struct SubstanceOutputDesc
{
    uint32_t uid;
    uint32_t pixelFormat;
    uint32_t mipmapCount;
    uint16_t level0Width;
    uint16_t level0Height;
};

// One channel of an output format: the channel `channel` of output `sourceUID`, and, when the
// record's levels flag is set, mapped from 0..1 onto `levelLow`..`levelHigh`.
struct SubstanceChannelSource
{
    uint32_t sourceUID;
    uint32_t channel;
    float levelLow;
    float levelHigh;
};

struct SubstanceOutputFormat
{
    SubstanceChannelSource channels[4];
    uint32_t useLevels;
};
static_assert(sizeof(SubstanceOutputFormat) == kSubstanceOutputFormatSize, "the output-format record is 68 bytes");

typedef void (*SubstanceCallbackFunction)();
typedef void (*SubstanceOutputComputedCallback)(SubstanceHandle* handle, unsigned outputIndex);
typedef void (*SubstanceRaiseBudgetCallback)(SubstanceHandle* handle);
typedef void* (*SubstanceMallocCallback)(size_t bytes, size_t alignment);
typedef void (*SubstanceFreeCallback)(void* memory);
typedef void (*SubstanceTextureInputCallback)(SubstanceHandle* handle, void* userData, unsigned inputIndex,
                                              unsigned reserved, SubstanceTextureInput* texture);
// kind 0: an output UID, 1: an input UID was renumbered while pushing a package.
typedef void (*SubstanceUIDCollisionCallback)(SubstanceLinkerHandle* handle, unsigned kind, unsigned previousUID,
                                              unsigned newUID);

namespace SubstanceEngineApi
{
int InitContext(SubstanceContext** context, void* userData, unsigned version, unsigned reserved);
int SetContextCallback(SubstanceContext* context, unsigned slot, SubstanceCallbackFunction function);
int ReleaseContext(SubstanceContext* context);
void* GetContextUserData(SubstanceContext* context);

int SetResources(SubstanceHandle* handle, unsigned flags, const void* resources, const void* reserved0, unsigned reserved1);
int Start(SubstanceHandle* handle, unsigned flags);
int QueueCommand(SubstanceHandle* handle);
// value: four floats for types 0-3, four int32 for 4 and 8-10, a SubstanceTextureInput for 5;
// ignored with the hint flag.
int PushInput(SubstanceHandle* handle, unsigned flags, unsigned inputIndex, unsigned type, const void* value, unsigned reserved);
int PushOutputs(SubstanceHandle* handle, unsigned flags, const uint32_t* uids, unsigned count, unsigned reserved);
int GetInputDesc(SubstanceHandle* handle, unsigned index, SubstanceInputDesc* desc);
int GetOutputDesc(SubstanceHandle* handle, unsigned index, SubstanceOutputDesc* desc);
int GetOutputs(SubstanceHandle* handle, unsigned selector, uint32_t uid, unsigned count, SubstanceOutputRecord* record);
int ReleaseHandle(SubstanceHandle* handle);
} // namespace SubstanceEngineApi

// A render handle on a linked binary. size 0 takes the size from the binary's own header (a
// binary whose size was not kept).
int substanceHandleInit(SubstanceHandle** handle, SubstanceContext* context, const void* data, size_t size, const void* reserved);

namespace SubstanceLinkerApi
{
int InitContext(SubstanceLinkerContext** context, unsigned version, unsigned flags);
int SetContextCallback(SubstanceLinkerContext* context, unsigned slot, SubstanceCallbackFunction function);
int InitHandle(SubstanceLinkerHandle** handle, SubstanceLinkerContext* context);
// A new output of the given pixel format built from the channels of outputs already pushed; it
// belongs to the output its green entry reads, and selecting that output keeps it.
int SetOutputFormat(SubstanceLinkerHandle* handle, uint32_t* newUID, unsigned pixelFormat, unsigned mipmapCount,
                    unsigned flags, const SubstanceOutputFormat* format);
// The input becomes a constant of the linked binary and is no longer an input of it.
int SetConstantInput(SubstanceLinkerHandle* handle, uint32_t uid, const int32_t value[4]);
int ReleaseHandle(SubstanceLinkerHandle* handle);
int ReleaseContext(SubstanceLinkerContext* context);
} // namespace SubstanceLinkerApi

int substanceLinkerHandlePushAssemblyMemory(SubstanceLinkerHandle* handle, const void* package, size_t size);
// mode 2: select nothing (uid unused); mode 1: keep the output uid (and the outputs formatted from it).
int substanceLinkerHandleSelectOutputs(SubstanceLinkerHandle* handle, unsigned mode, uint32_t uid);
// The binary stays valid until the handle is released.
int substanceLinkerHandleLink(SubstanceLinkerHandle* handle, const void** data, size_t* size);

namespace ProceduralTextureKit
{
// The call named (e.g. "SubstanceEngineApi::Start") fails with code after `skip` more successful
// calls of that name; once.
void FailCall(const std::string& name, int code = kSubstanceErrorInjected, int skip = 0);
void ClearFailures();
// "Name arg arg ...", one entry per call, in order, from every thread.
std::vector<std::string> CallLog();
void ClearCallLog();
// The 88-byte resources record last set on the handle (empty before any).
std::vector<uint8_t> LastResources(SubstanceHandle* handle);
} // namespace ProceduralTextureKit
