/*
 * Implements a small linker and renderer behind the Substance API, in which each output is one
 * solid colour at every pixel and mip level. The linker reads "VPKG" packages into a handle,
 * renumbers colliding UIDs, attaches output formats and writes the selected outputs as a "VLNK"
 * block. substanceHandleInit parses that block into a renderer handle, and Start turns the queued
 * outputs into RGBA8 or DXT1 buffers which the caller collects from within the output callback.
 * Apart from GetContextUserData, the API functions pass through Enter, which logs the call and can
 * make it fail on demand. The log and the planned failures are global and share one mutex, while
 * contexts and handles have no lock of their own. A context has to outlive the handles made from
 * it, because they reach its callbacks through a plain pointer.
 */
#include "Platform/ProceduralTextureKit/ProceduralTextureKit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <set>

#include "Platform/ProceduralTextureKit/ProceduralPackageFormat.h"

using namespace ProceduralPackageFormat;

namespace
{
// Guards g_CallLog and g_Failures only. It is held just inside Enter and the ProceduralTextureKit
// functions, never across a user callback, so a callback may call back into the API without
// deadlock.
std::mutex g_KitMutex;
std::vector<std::string> g_CallLog;
// A planned failure for one function name. skip counts the calls that still succeed first: with
// skip 2, the first two calls pass and the third returns code.
struct Failure
{
    int code;
    int skip;
};
// Keyed by the exact name string that a function hands to Enter, namespace included where the
// function passes one, for example "SubstanceEngineApi::Start" but plain
// "substanceLinkerHandleLink".
std::map<std::string, Failure> g_Failures;

// Logs the call and answers whether it was made to fail (nonzero code).
int Enter(const char* name, const std::string& args)
{
    std::lock_guard<std::mutex> lock(g_KitMutex);
    // The entry is written before the failure lookup, so calls that are made to fail, or that
    // later reject their arguments, show up in the log too.
    g_CallLog.push_back(args.empty() ? std::string(name) : std::string(name) + " " + args);
    auto it = g_Failures.find(name);
    if (it == g_Failures.end())
        return 0;
    if (it->second.skip > 0)
    {
        --it->second.skip;
        return 0;
    }
    // The code is copied before the erase, which invalidates the iterator. Erasing makes the
    // failure fire once; the next call of that name succeeds unless FailCall is used again.
    int code = it->second.code;
    g_Failures.erase(it);
    return code;
}

// Joins numbers with single spaces for the log, so {3, 0, 7} gives "3 0 7". Elements of type long
// long let 32-bit signed and unsigned values mix in one braced list without narrowing; a size_t
// has to be cast by the caller.
std::string Args(std::initializer_list<long long> values)
{
    std::string s;
    for (long long v : values)
    {
        if (!s.empty())
            s += ' ';
        s += std::to_string(v);
    }
    return s;
}

// Assembles the value from single bytes, lowest first, so the pointer needs no alignment and the
// result does not depend on the host's byte order. Bytes 01 02 00 00 give 513.
uint32_t ReadU32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
float ReadF32(const uint8_t* p)
{
    uint32_t bits = ReadU32(p);
    float f;
    // memcpy reinterprets the bits without breaking the aliasing rules, as a pointer cast would.
    std::memcpy(&f, &bits, 4);
    return f;
}
// The inverse of ReadU32: lowest byte first. Link writes with it what substanceHandleInit later
// reads, so the two must keep the same byte order.
void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}
void PutF32(std::vector<uint8_t>& out, float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    PutU32(out, bits);
}

bool IsIntegerType(uint32_t type)
{
    return type == kSubstanceInputInteger || (type >= kSubstanceInputInteger2 && type <= kSubstanceInputInteger4);
}
// Accepts two separate ranges; numbers between the image type and Integer2 are refused, which is
// how a package with an unknown input type gets rejected.
bool IsKnownType(uint32_t type)
{
    return type <= kSubstanceInputImage || (type >= kSubstanceInputInteger2 && type <= kSubstanceInputInteger4);
}
// Derives the count from the type number itself: the float types start at 0, so adding 1 gives 1
// to 4, and Integer2 to Integer4 give 2 to 4 when numbered 8 to 10. Renumbering the enum breaks
// this arithmetic. Images yield 0, as they carry no components in value.
int ComponentCount(uint32_t type)
{
    if (type <= kSubstanceInputFloat4)
        return int(type) + 1;
    if (type == kSubstanceInputInteger)
        return 1;
    if (type >= kSubstanceInputInteger2 && type <= kSubstanceInputInteger4)
        return int(type) - 6;
    return 0;
}
} // namespace

// ---- linker ----

struct SubstanceLinkerContext
{
    SubstanceUIDCollisionCallback collision = nullptr;
};

// One package input. Values are kept as floats for integer types as well, so integers stay exact
// only up to 2^24 in magnitude.
struct LinkerInput
{
    uint32_t uid;
    uint32_t type;
    float value[4];
    // Set by SetConstantInput. A constant input is still linked and still drives colours and
    // sizes, but the renderer leaves it out of the indices the caller sees.
    bool constant;
};

// One package output: a fixed colour and size, each of which gives way to an input if the matching
// UID names one. A UID that matches no input leaves the fixed value in force.
struct LinkerOutput
{
    uint32_t uid;
    uint32_t colourInputUID;
    uint32_t sizeInputUID;
    float colour[4];
    uint8_t log2Width, log2Height;
};

// An extra output made by SetOutputFormat, with its own UID. originUID names the package output
// that supplies its size and through which it can also be selected.
struct FormattedOutput
{
    uint32_t uid;
    uint32_t originUID;
    uint32_t pixelFormat;
    uint32_t mipmapCount;
    SubstanceOutputFormat format;
};

struct SubstanceLinkerHandle
{
    SubstanceLinkerContext* context;
    std::vector<LinkerInput> inputs;
    std::vector<LinkerOutput> outputs;
    std::vector<FormattedOutput> formatted;
    // May hold UIDs of package outputs and of formatted outputs alike. Being an ordered set, it
    // ignores repeated selections and makes Link add unformatted outputs in ascending UID order.
    std::set<uint32_t> selected;
    // Owns the block that Link returns a pointer to. The pointer dies with the next successful
    // Link on this handle or with ReleaseHandle.
    std::vector<uint8_t> linked;
    uint32_t highestUID = 0;

    // Inputs, package outputs and formatted outputs share one number space, so all three lists
    // have to be searched.
    bool UIDTaken(uint32_t uid) const
    {
        for (const LinkerInput& i : inputs)
            if (i.uid == uid)
                return true;
        for (const LinkerOutput& o : outputs)
            if (o.uid == uid)
                return true;
        for (const FormattedOutput& f : formatted)
            if (f.uid == uid)
                return true;
        return false;
    }
    // Yields a number above all those noted so far. This holds only if Note has seen each UID that
    // enters the handle, which is why the push code calls Note before it asks for a fresh one.
    uint32_t FreshUID() { return ++highestUID; }
    void Note(uint32_t uid) { highestUID = std::max(highestUID, uid); }
    const LinkerOutput* FindOutput(uint32_t uid) const
    {
        for (const LinkerOutput& o : outputs)
            if (o.uid == uid)
                return &o;
        return nullptr;
    }
    int FindInput(uint32_t uid) const
    {
        for (size_t i = 0; i < inputs.size(); ++i)
            if (inputs[i].uid == uid)
                return int(i);
        return -1;
    }
};

namespace SubstanceLinkerApi
{
int InitContext(SubstanceLinkerContext** context, unsigned version, unsigned flags)
{
    if (int fail = Enter("SubstanceLinkerApi::InitContext", Args({version, flags})))
        return fail;
    if (context == nullptr)
        return kSubstanceErrorInvalidArgument;
    if (version != kSubstanceLinkerVersion)
        return kSubstanceErrorBadVersion;
    *context = new SubstanceLinkerContext();
    return 0;
}

int SetContextCallback(SubstanceLinkerContext* context, unsigned slot, SubstanceCallbackFunction function)
{
    if (int fail = Enter("SubstanceLinkerApi::SetContextCallback", Args({slot})))
        return fail;
    // The linker has a single callback slot, and any other slot number is an error rather than
    // being ignored.
    if (context == nullptr || slot != kSubstanceLinkerCallbackUIDCollision)
        return kSubstanceErrorInvalidArgument;
    context->collision = reinterpret_cast<SubstanceUIDCollisionCallback>(function);
    return 0;
}

int InitHandle(SubstanceLinkerHandle** handle, SubstanceLinkerContext* context)
{
    if (int fail = Enter("SubstanceLinkerApi::InitHandle", ""))
        return fail;
    if (handle == nullptr || context == nullptr)
        return kSubstanceErrorInvalidArgument;
    *handle = new SubstanceLinkerHandle();
    (*handle)->context = context;
    return 0;
}

int SetOutputFormat(SubstanceLinkerHandle* handle, uint32_t* newUID, unsigned pixelFormat, unsigned mipmapCount,
                    unsigned flags, const SubstanceOutputFormat* format)
{
    // Channel 1's source serves as the origin, which decides size and selection even when the
    // other channels read from different outputs. It is read ahead of the argument checks because
    // the log entry needs it, hence the null test here.
    uint32_t origin = format ? format->channels[1].sourceUID : 0;
    if (int fail = Enter("SubstanceLinkerApi::SetOutputFormat", Args({origin, pixelFormat, mipmapCount, flags})))
        return fail;
    if (handle == nullptr || newUID == nullptr || format == nullptr)
        return kSubstanceErrorInvalidArgument;
    if (pixelFormat != kSubstancePixelRGBA8 && pixelFormat != kSubstancePixelDXT1)
        return kSubstanceErrorUnsupported;
    // Each of the four channels must name a package output already in the handle, so the package
    // has to be pushed before its outputs can be formatted. A formatted output cannot be a source
    // itself, since FindOutput searches package outputs only.
    for (const SubstanceChannelSource& c : format->channels)
        if (handle->FindOutput(c.sourceUID) == nullptr || c.channel > 3)
            return kSubstanceErrorUnknownUID;
    FormattedOutput f;
    f.uid = handle->FreshUID();
    f.originUID = origin;
    f.pixelFormat = pixelFormat;
    f.mipmapCount = mipmapCount;
    f.format = *format;
    handle->formatted.push_back(f);
    *newUID = f.uid;
    return 0;
}

int SetConstantInput(SubstanceLinkerHandle* handle, uint32_t uid, const int32_t value[4])
{
    if (int fail = Enter("SubstanceLinkerApi::SetConstantInput",
                         Args({uid, value ? value[0] : 0, value ? value[1] : 0, value ? value[2] : 0, value ? value[3] : 0})))
        return fail;
    if (handle == nullptr || value == nullptr)
        return kSubstanceErrorInvalidArgument;
    // Looks the input up by its current UID; after a collision that is the new number reported to
    // the callback, not the one in the package.
    int index = handle->FindInput(uid);
    if (index < 0)
        return kSubstanceErrorUnknownUID;
    LinkerInput& input = handle->inputs[size_t(index)];
    for (int i = 0; i < 4; ++i)
        input.value[i] = float(value[i]);
    input.constant = true;
    return 0;
}

// Deletes the handle together with its linked block, so the block must have been consumed by then.
// substanceHandleInit copies what it needs, which makes releasing right after it fine. When Enter
// reports a planned failure, the handle stays alive and still belongs to the caller.
int ReleaseHandle(SubstanceLinkerHandle* handle)
{
    if (int fail = Enter("SubstanceLinkerApi::ReleaseHandle", ""))
        return fail;
    delete handle;
    return 0;
}

int ReleaseContext(SubstanceLinkerContext* context)
{
    if (int fail = Enter("SubstanceLinkerApi::ReleaseContext", ""))
        return fail;
    delete context;
    return 0;
}
} // namespace SubstanceLinkerApi

// Adds one package to the handle. Parsing goes into local lists first, and the second half merges
// them into the handle, renumbering UIDs that are already in use.
int substanceLinkerHandlePushAssemblyMemory(SubstanceLinkerHandle* handle, const void* package, size_t size)
{
    if (int fail = Enter("substanceLinkerHandlePushAssemblyMemory", Args({(long long)size})))
        return fail;
    if (handle == nullptr || package == nullptr)
        return kSubstanceErrorInvalidArgument;
    const uint8_t* p = static_cast<const uint8_t*>(package);
    if (size < kPackageHeaderSize || std::memcmp(p, "VPKG", 4) != 0 || ReadU32(p + 4) != kVersion)
        return kSubstanceErrorBadPackage;
    // One size input serves the package as a whole; its UID is copied into each output below.
    uint32_t sizeInput = ReadU32(p + 8);
    // The counts are widened to 64 bits so that the size formula cannot wrap around and let a huge
    // count match a small package. The sizes must agree exactly; trailing bytes are an error.
    uint64_t inputCount = ReadU32(p + 12), outputCount = ReadU32(p + 16);
    if (size != kPackageHeaderSize + inputCount * kPackageInputSize + outputCount * kPackageOutputSize)
        return kSubstanceErrorBadPackage;

    // Read everything first so that a bad package leaves the handle as it was.
    std::vector<LinkerInput> inputs;
    std::vector<LinkerOutput> outputs;
    const uint8_t* q = p + kPackageHeaderSize;
    for (uint64_t i = 0; i < inputCount; ++i, q += kPackageInputSize)
    {
        LinkerInput in{ReadU32(q), ReadU32(q + 4), {ReadF32(q + 8), ReadF32(q + 12), ReadF32(q + 16), ReadF32(q + 20)}, false};
        if (in.uid == 0 || !IsKnownType(in.type))
            return kSubstanceErrorBadPackage;
        inputs.push_back(in);
    }
    for (uint64_t i = 0; i < outputCount; ++i, q += kPackageOutputSize)
    {
        LinkerOutput out{ReadU32(q), ReadU32(q + 4), sizeInput, {ReadF32(q + 8), ReadF32(q + 12), ReadF32(q + 16), ReadF32(q + 20)},
                         q[24], q[25]};
        // UID 0 is reserved as invalid, and sides are capped at 2^12 = 4096 pixels.
        if (out.uid == 0 || out.log2Width > 12 || out.log2Height > 12)
            return kSubstanceErrorBadPackage;
        outputs.push_back(out);
    }

    // UIDs already in the handle (the same package pushed twice, or two packages sharing numbers)
    // are renumbered, and the caller hears of every change.
    std::map<uint32_t, uint32_t> inputRenames;
    // Inputs go first because outputs refer to them by UID, and the outputs can only be redirected
    // once all input renames are known.
    for (LinkerInput& in : inputs)
    {
        // Noting the UID before the test keeps the fresh number above it. With 1 and 2 already in
        // the handle, pushing 1 and 2 again notes 1, renames it to 3, then renames 2 to 4.
        handle->Note(in.uid);
        if (handle->UIDTaken(in.uid))
        {
            uint32_t fresh = handle->FreshUID();
            // Keyed by the number found in the package, since that is what the outputs of the same
            // package refer to.
            inputRenames[in.uid] = fresh;
            // The second argument tells the callback what was renamed: 1 for an input, 0 for an
            // output. It runs before the renamed entry is added to the handle.
            if (handle->context->collision)
                handle->context->collision(handle, 1, in.uid, fresh);
            in.uid = fresh;
        }
        handle->inputs.push_back(in);
    }
    for (LinkerOutput& out : outputs)
    {
        handle->Note(out.uid);
        // Each reference is looked up once and by its package number, so renames do not chain:
        // with 1 to 3 and 3 to 4 recorded, a reference to 1 becomes 3 and not 4.
        auto r = inputRenames.find(out.colourInputUID);
        if (r != inputRenames.end())
            out.colourInputUID = r->second;
        r = inputRenames.find(out.sizeInputUID);
        if (r != inputRenames.end())
            out.sizeInputUID = r->second;
        if (handle->UIDTaken(out.uid))
        {
            uint32_t fresh = handle->FreshUID();
            if (handle->context->collision)
                handle->context->collision(handle, 0, out.uid, fresh);
            out.uid = fresh;
        }
        handle->outputs.push_back(out);
    }
    return 0;
}

// Adds one output to the selection or empties it. Selections accumulate over calls, so a fresh
// choice needs kSubstanceSelectNone first.
int substanceLinkerHandleSelectOutputs(SubstanceLinkerHandle* handle, unsigned mode, uint32_t uid)
{
    if (int fail = Enter("substanceLinkerHandleSelectOutputs", Args({mode, uid})))
        return fail;
    if (handle == nullptr)
        return kSubstanceErrorInvalidArgument;
    if (mode == kSubstanceSelectNone)
    {
        handle->selected.clear();
        return 0;
    }
    if (mode != kSubstanceSelectOutput)
        return kSubstanceErrorInvalidArgument;
    bool known = handle->FindOutput(uid) != nullptr;
    for (const FormattedOutput& f : handle->formatted)
        known = known || f.uid == uid;
    if (!known)
        return kSubstanceErrorUnknownUID;
    handle->selected.insert(uid);
    return 0;
}

// Writes the VLNK block: a 16-byte header, 28 bytes per input, then 152 bytes per output (20 of
// fixed fields, four channels of 32, and 4 for the levels flag). One input and one output make 196
// bytes. substanceHandleInit reads the same layout by offset, so both have to change together.
int substanceLinkerHandleLink(SubstanceLinkerHandle* handle, const void** data, size_t* size)
{
    if (int fail = Enter("substanceLinkerHandleLink", ""))
        return fail;
    if (handle == nullptr || data == nullptr || size == nullptr)
        return kSubstanceErrorInvalidArgument;

    // Selected outputs: every formatted output of a selected output, or of itself; a selected
    // output without a format links as RGBA.
    std::vector<FormattedOutput> kept;
    for (const FormattedOutput& f : handle->formatted)
        if (handle->selected.count(f.uid) || handle->selected.count(f.originUID))
            kept.push_back(f);
    for (uint32_t uid : handle->selected)
    {
        // Null for the UID of a formatted output; the loop above has already kept those.
        const LinkerOutput* out = handle->FindOutput(uid);
        if (out == nullptr)
            continue;
        // A plain version is added only if no kept format stems from this output. If output 5 has
        // a format with UID 9, selecting 5 links 9 alone; without a format, 5 links under its own
        // UID.
        bool formatted = false;
        for (const FormattedOutput& f : kept)
            formatted = formatted || f.originUID == uid;
        if (formatted)
            continue;
        // Mip count 0 stands for the full chain in Start, and the zeroed format leaves useLevels
        // off, so the 0 to 1 levels set below have no effect.
        FormattedOutput f{uid, uid, kSubstancePixelRGBA8, 0, {}};
        for (uint32_t c = 0; c < 4; ++c)
            f.format.channels[c] = {uid, c, 0.0f, 1.0f};
        kept.push_back(f);
    }
    if (kept.empty())
        return kSubstanceErrorNoOutputs;

    std::vector<uint8_t>& out = handle->linked;
    out.assign({'V', 'L', 'N', 'K'});
    // Room for the total size, filled in once the block is complete.
    PutU32(out, 0);
    PutU32(out, uint32_t(handle->inputs.size()));
    PutU32(out, uint32_t(kept.size()));
    // All inputs are written, whether or not a kept output uses them, because outputs refer to
    // them by position in this list.
    for (const LinkerInput& in : handle->inputs)
    {
        PutU32(out, in.uid);
        PutU32(out, in.type);
        for (float v : in.value)
            PutF32(out, v);
        PutU32(out, in.constant ? 1 : 0);
    }
    for (const FormattedOutput& f : kept)
    {
        const LinkerOutput* origin = handle->FindOutput(f.originUID);
        PutU32(out, f.uid);
        PutU32(out, f.pixelFormat);
        PutU32(out, f.mipmapCount);
        // From here on the reference is an index and no longer a UID. A missing input is stored as
        // -1, that is 0xFFFFFFFF, which the reader casts back to a negative index.
        PutU32(out, uint32_t(origin ? handle->FindInput(origin->sizeInputUID) : -1));
        out.push_back(origin ? origin->log2Width : 0);
        out.push_back(origin ? origin->log2Height : 0);
        out.push_back(0);
        out.push_back(0);
        for (const SubstanceChannelSource& c : f.format.channels)
        {
            // The source's colour and colour input are copied into each channel, so the renderer
            // does not need the source output itself, even if it was not selected.
            const LinkerOutput* source = handle->FindOutput(c.sourceUID);
            PutU32(out, uint32_t(source ? handle->FindInput(source->colourInputUID) : -1));
            for (int i = 0; i < 4; ++i)
                PutF32(out, source ? source->colour[i] : 0.0f);
            PutU32(out, c.channel);
            PutF32(out, c.levelLow);
            PutF32(out, c.levelHigh);
        }
        PutU32(out, f.format.useLevels);
    }
    uint32_t total = uint32_t(out.size());
    std::memcpy(out.data() + 4, &total, 4);
    *data = out.data();
    *size = out.size();
    return 0;
}

// ---- renderer ----

struct SubstanceContext
{
    void* userData = nullptr;
    SubstanceOutputComputedCallback outputComputed = nullptr;
    SubstanceRaiseBudgetCallback raiseBudget = nullptr;
    SubstanceMallocCallback malloc = nullptr;
    SubstanceFreeCallback free = nullptr;
    SubstanceTextureInputCallback textureInputRequest = nullptr;
    SubstanceTextureInputCallback textureInputRelease = nullptr;
};

struct RenderInput
{
    uint32_t uid;
    uint32_t type;
    float value[4];
    bool constant;
};

// One colour channel of an output, resolved at link time: where the colour comes from, which
// component to take and the levels to map it to.
struct RenderChannel
{
    int colourInput;
    float colour[4];
    uint32_t channel;
    float low, high;
};

struct RenderOutput
{
    uint32_t uid;
    uint32_t pixelFormat;
    uint32_t mipmapCount;
    int sizeInput;
    uint8_t log2Width, log2Height;
    RenderChannel channels[4];
    bool useLevels;
};

struct SubstanceHandle
{
    SubstanceContext* context;
    std::vector<RenderInput> inputs;
    // Indices into inputs of the inputs the caller sees (constants are not among them).
    std::vector<size_t> visible;
    std::vector<RenderOutput> outputs;
    // UIDs waiting for the next Start, free of duplicates and known to exist, both ensured by
    // PushOutputs.
    std::vector<uint32_t> queued;
    // Rendered outputs not yet collected. The buffers come from the malloc callback; GetOutputs
    // passes ownership to the caller by removing the record, and FreeResults gives back those that
    // remain.
    std::map<uint32_t, SubstanceOutputRecord> results;
    std::vector<uint8_t> resources;

    int FindOutput(uint32_t uid) const
    {
        for (size_t i = 0; i < outputs.size(); ++i)
            if (outputs[i].uid == uid)
                return int(i);
        return -1;
    }
    void FreeResults()
    {
        for (auto& r : results)
            if (r.second.buffer && context->free)
                context->free(r.second.buffer);
        results.clear();
    }
};

namespace SubstanceEngineApi
{
int InitContext(SubstanceContext** context, void* userData, unsigned version, unsigned reserved)
{
    if (int fail = Enter("SubstanceEngineApi::InitContext", Args({version, reserved})))
        return fail;
    if (context == nullptr)
        return kSubstanceErrorInvalidArgument;
    if (version != kSubstanceEngineVersion)
        return kSubstanceErrorBadVersion;
    *context = new SubstanceContext();
    (*context)->userData = userData;
    return 0;
}

int SetContextCallback(SubstanceContext* context, unsigned slot, SubstanceCallbackFunction function)
{
    if (int fail = Enter("SubstanceEngineApi::SetContextCallback", Args({slot})))
        return fail;
    if (context == nullptr)
        return kSubstanceErrorInvalidArgument;
    switch (slot)
    {
    case kSubstanceCallbackOutputComputed: context->outputComputed = reinterpret_cast<SubstanceOutputComputedCallback>(function); break;
    case kSubstanceCallbackRaiseBudget: context->raiseBudget = reinterpret_cast<SubstanceRaiseBudgetCallback>(function); break;
    case kSubstanceCallbackMalloc: context->malloc = reinterpret_cast<SubstanceMallocCallback>(function); break;
    case kSubstanceCallbackFree: context->free = reinterpret_cast<SubstanceFreeCallback>(function); break;
    case kSubstanceCallbackTextureInputRequest: context->textureInputRequest = reinterpret_cast<SubstanceTextureInputCallback>(function); break;
    case kSubstanceCallbackTextureInputRelease: context->textureInputRelease = reinterpret_cast<SubstanceTextureInputCallback>(function); break;
    default: return kSubstanceErrorInvalidArgument;
    }
    return 0;
}

int ReleaseContext(SubstanceContext* context)
{
    if (int fail = Enter("SubstanceEngineApi::ReleaseContext", ""))
        return fail;
    delete context;
    return 0;
}

void* GetContextUserData(SubstanceContext* context)
{
    return context ? context->userData : nullptr;
}

int SetResources(SubstanceHandle* handle, unsigned flags, const void* resources, const void*, unsigned)
{
    // The budget is read out ahead of the checks so that it lands in the log, even for a call that
    // then fails. A non-null resources pointer must cover kSubstanceResourcesSize bytes.
    uint32_t budget = 0;
    if (resources)
        std::memcpy(&budget, static_cast<const uint8_t*>(resources) + kSubstanceResourcesBudgetOffset, 4);
    if (int fail = Enter("SubstanceEngineApi::SetResources", Args({flags, budget})))
        return fail;
    if (handle == nullptr || resources == nullptr)
        return kSubstanceErrorInvalidArgument;
    const uint8_t* r = static_cast<const uint8_t*>(resources);
    // A raw copy, so the caller's structure may go away afterwards. Start reads the budget from
    // it, and LastResources returns it.
    handle->resources.assign(r, r + kSubstanceResourcesSize);
    return 0;
}

// Leaves the handle untouched apart from the log entry: PushOutputs fills the queue, and Start
// empties it.
int QueueCommand(SubstanceHandle* handle)
{
    if (int fail = Enter("SubstanceEngineApi::QueueCommand", ""))
        return fail;
    return handle ? 0 : kSubstanceErrorInvalidArgument;
}

// Sets the value of one visible input, which lasts until the next push. A value must point at four
// 4-byte components whatever the type, because both the log and the copy read four.
int PushInput(SubstanceHandle* handle, unsigned flags, unsigned inputIndex, unsigned type, const void* value, unsigned)
{
    std::string args = Args({flags, inputIndex, type});
    if (flags == kSubstancePushValue && value && type != kSubstanceInputImage)
    {
        for (int i = 0; i < 4; ++i)
        {
            args += ' ';
            // Shows values by the pushed type: floats 0.5, 0, 0, 1 add " 0.5 0 0 1" to the entry.
            // Images and hints add nothing.
            if (IsIntegerType(type))
                args += std::to_string(static_cast<const int32_t*>(value)[i]);
            else
            {
                char text[32];
                std::snprintf(text, sizeof(text), "%g", double(static_cast<const float*>(value)[i]));
                args += text;
            }
        }
    }
    if (int fail = Enter("SubstanceEngineApi::PushInput", args))
        return fail;
    if (handle == nullptr || inputIndex >= handle->visible.size())
        return kSubstanceErrorInvalidArgument;
    // The index counts visible inputs only. With three inputs of which the middle one is constant,
    // visible is {0, 2} and index 1 reaches the third.
    RenderInput& input = handle->inputs[handle->visible[inputIndex]];
    if (type != input.type)
        return kSubstanceErrorInvalidArgument;
    // A hint is checked for index and type but changes no value.
    if (flags == kSubstancePushInputHint)
        return 0;
    if (flags != kSubstancePushValue || value == nullptr)
        return kSubstanceErrorInvalidArgument;
    if (type == kSubstanceInputImage)
        return 0; // the pixels are asked for while rendering
    for (int i = 0; i < 4; ++i)
        input.value[i] = IsIntegerType(type) ? float(static_cast<const int32_t*>(value)[i]) : static_cast<const float*>(value)[i];
    return 0;
}

int PushOutputs(SubstanceHandle* handle, unsigned flags, const uint32_t* uids, unsigned count, unsigned)
{
    std::string args = Args({flags});
    for (unsigned i = 0; uids && i < count; ++i)
    {
        args += ' ';
        args += std::to_string(uids[i]);
    }
    if (int fail = Enter("SubstanceEngineApi::PushOutputs", args))
        return fail;
    if (handle == nullptr || (uids == nullptr && count > 0))
        return kSubstanceErrorInvalidArgument;
    if (flags != kSubstancePushOutputs && flags != kSubstancePushOutputsHint)
        return kSubstanceErrorInvalidArgument;
    // All UIDs are checked before one is queued, so a call with an unknown UID leaves the queue as
    // it was.
    for (unsigned i = 0; i < count; ++i)
        if (handle->FindOutput(uids[i]) < 0)
            return kSubstanceErrorUnknownUID;
    if (flags == kSubstancePushOutputsHint)
        return 0;
    // An output queued already is skipped, so it is rendered once per Start however often it is
    // pushed.
    for (unsigned i = 0; i < count; ++i)
        if (std::find(handle->queued.begin(), handle->queued.end(), uids[i]) == handle->queued.end())
            handle->queued.push_back(uids[i]);
    return 0;
}

int GetInputDesc(SubstanceHandle* handle, unsigned index, SubstanceInputDesc* desc)
{
    if (int fail = Enter("SubstanceEngineApi::GetInputDesc", Args({index})))
        return fail;
    if (handle == nullptr || desc == nullptr || index >= handle->visible.size())
        return kSubstanceErrorInvalidArgument;
    const RenderInput& in = handle->inputs[handle->visible[index]];
    desc->uid = in.uid;
    desc->type = in.type;
    // Reports the current value, which is the package default until PushInput overwrites it, as
    // floats for integer types too.
    std::memcpy(desc->defaultValue, in.value, sizeof(desc->defaultValue));
    return 0;
}

namespace
{
// Size input values are exponents: 8 and 9 give 256 x 512. They are clamped to 0 to 12, so -3
// gives 1 pixel and 20 gives 4096. Pushing a new size therefore changes both GetOutputDesc and the
// next rendering.
void OutputSize(const SubstanceHandle& handle, const RenderOutput& out, unsigned& width, unsigned& height)
{
    unsigned lw = out.log2Width, lh = out.log2Height;
    if (out.sizeInput >= 0 && size_t(out.sizeInput) < handle.inputs.size())
    {
        const RenderInput& size = handle.inputs[size_t(out.sizeInput)];
        lw = unsigned(std::clamp(int(size.value[0]), 0, 12));
        lh = unsigned(std::clamp(int(size.value[1]), 0, 12));
    }
    width = 1u << lw;
    height = 1u << lh;
}

// Halves both sides, stopping each at 1, until both are 1. 8 x 2 runs through 4 x 1 and 2 x 1 to 1
// x 1, which makes 4 levels.
unsigned FullMipCount(unsigned width, unsigned height)
{
    unsigned n = 1;
    while (width > 1 || height > 1)
    {
        width = std::max(1u, width / 2);
        height = std::max(1u, height / 2);
        ++n;
    }
    return n;
}

size_t LevelBytes(unsigned format, unsigned width, unsigned height)
{
    // DXT1 stores 4 x 4 blocks of 8 bytes, with partial blocks rounded up: 5 x 5 needs 2 x 2
    // blocks or 32 bytes, and a 1 x 1 level still takes 8.
    if (format == kSubstancePixelDXT1)
        return size_t((width + 3) / 4) * ((height + 3) / 4) * 8;
    return size_t(width) * height * 4;
}
} // namespace

int GetOutputDesc(SubstanceHandle* handle, unsigned index, SubstanceOutputDesc* desc)
{
    if (int fail = Enter("SubstanceEngineApi::GetOutputDesc", Args({index})))
        return fail;
    if (handle == nullptr || desc == nullptr || index >= handle->outputs.size())
        return kSubstanceErrorInvalidArgument;
    const RenderOutput& out = handle->outputs[index];
    unsigned w, h;
    OutputSize(*handle, out, w, h);
    desc->uid = out.uid;
    desc->pixelFormat = out.pixelFormat;
    // The count as linked, where 0 means a full chain; the record from GetOutputs holds the actual
    // number of levels.
    desc->mipmapCount = out.mipmapCount;
    desc->level0Width = uint16_t(w);
    desc->level0Height = uint16_t(h);
    return 0;
}

namespace
{
// The colour of one channel source: its output's colour, or its colour input's value.
float ChannelValue(SubstanceHandle& handle, const RenderChannel& c, unsigned inputIndexOf(const SubstanceHandle&, int),
                   std::map<int, std::vector<uint8_t>>& images, std::vector<int>& requested, int& error)
{
    // Starts from the output's own colour, so whatever the input does not supply keeps it: a
    // Float3 input replaces red, green and blue but leaves alpha.
    float colour[4] = {c.colour[0], c.colour[1], c.colour[2], c.colour[3]};
    if (c.colourInput >= 0 && size_t(c.colourInput) < handle.inputs.size())
    {
        const RenderInput& in = handle.inputs[size_t(c.colourInput)];
        if (in.type == kSubstanceInputImage)
        {
            auto it = images.find(c.colourInput);
            if (it == images.end())
            {
                // One texture-input request per image input and rendering.
                SubstanceTextureInput texture{};
                texture.requestedWidth = 1;
                texture.requestedHeight = 1;
                texture.requestedFormat = kSubstancePixelRGBA8;
                texture.requestedMipmapCount = 1;
                std::vector<uint8_t> pixel;
                if (handle.context->textureInputRequest)
                {
                    handle.context->textureInputRequest(&handle, handle.context->userData,
                                                        inputIndexOf(handle, c.colourInput), 0, &texture);
                    // Noted so that Start can pair this request with one release.
                    requested.push_back(c.colourInput);
                }
                // Copies one RGBA pixel at once, so the buffer is not read again later. Anything
                // else records an error, but rendering continues with the output's own colour.
                if (texture.buffer && texture.pixelFormat == kSubstancePixelRGBA8)
                    pixel.assign(static_cast<const uint8_t*>(texture.buffer), static_cast<const uint8_t*>(texture.buffer) + 4);
                else
                    error = kSubstanceErrorNotAvailable;
                // A failed request is cached as an empty vector, which keeps the other channels
                // and outputs from asking again.
                it = images.emplace(c.colourInput, pixel).first;
            }
            if (it->second.size() == 4)
                for (int i = 0; i < 4; ++i)
                    colour[i] = it->second[size_t(i)] / 255.0f;
        }
        else
        {
            int n = ComponentCount(in.type);
            // Integer colours run from 0 to 255 and floats from 0 to 1, so an integer 51 becomes
            // 0.2.
            for (int i = 0; i < n; ++i)
                colour[i] = IsIntegerType(in.type) ? in.value[i] / 255.0f : in.value[i];
        }
    }
    return colour[c.channel & 3];
}

// Translates a position in inputs into the index the caller knows. An input that is not visible,
// such as a constant one, yields 0.
unsigned VisibleIndexOf(const SubstanceHandle& handle, int inputIndex)
{
    for (size_t i = 0; i < handle.visible.size(); ++i)
        if (handle.visible[i] == size_t(inputIndex))
            return unsigned(i);
    return 0;
}

// Adding 0.5 rounds to nearest instead of truncating: 0.5 becomes 128, and 1.0 gives 255.5, which
// is cut to 255.
uint8_t ToByte(float v)
{
    return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}
} // namespace

// Renders all queued outputs before it returns. An image or memory failure does not stop the
// others; the last error recorded is returned at the end.
int Start(SubstanceHandle* handle, unsigned flags)
{
    if (int fail = Enter("SubstanceEngineApi::Start", Args({flags})))
        return fail;
    if (handle == nullptr)
        return kSubstanceErrorInvalidArgument;
    SubstanceContext& context = *handle->context;

    // The memory this rendering needs; a budget below it is reported once, then rendering goes on.
    size_t needed = 0;
    for (uint32_t uid : handle->queued)
    {
        const RenderOutput& out = handle->outputs[size_t(handle->FindOutput(uid))];
        unsigned w, h;
        OutputSize(*handle, out, w, h);
        // Adds up level 0 of each output only: one 256 x 256 RGBA8 output counts 262144 bytes.
        needed += LevelBytes(out.pixelFormat, w, h);
    }
    // Skipped until SetResources has succeeded, as the stored copy is empty before that. A budget
    // of 0 counts as no limit.
    if (needed > 0 && handle->resources.size() == kSubstanceResourcesSize && context.raiseBudget)
    {
        uint32_t budget;
        std::memcpy(&budget, handle->resources.data() + kSubstanceResourcesBudgetOffset, 4);
        if (budget != 0 && budget < needed)
            context.raiseBudget(handle);
    }

    int error = 0;
    std::map<int, std::vector<uint8_t>> images;
    std::vector<int> requested;
    std::vector<uint32_t> queued;
    // Taking the queue over first leaves the handle's own empty, so outputs that a callback pushes
    // wait for the next Start and do not disturb this loop.
    queued.swap(handle->queued);
    for (uint32_t uid : queued)
    {
        int index = handle->FindOutput(uid);
        const RenderOutput& out = handle->outputs[size_t(index)];
        uint8_t rgba[4];
        for (int c = 0; c < 4; ++c)
        {
            const RenderChannel& channel = out.channels[c];
            float v = ChannelValue(*handle, channel, VisibleIndexOf, images, requested, error);
            // Maps 0 to 1 onto low to high. With low 1 and high 0 the channel is inverted, so 0.25
            // becomes 0.75.
            if (out.useLevels)
                v = channel.low + v * (channel.high - channel.low);
            rgba[c] = ToByte(v);
        }
        unsigned w, h;
        OutputSize(*handle, out, w, h);
        // A requested count is capped at the full chain, so asking for 10 levels of an 8 x 8
        // output yields 4.
        unsigned mips = out.mipmapCount ? std::min(out.mipmapCount, FullMipCount(w, h)) : FullMipCount(w, h);
        size_t bytes = 0;
        // All levels share one buffer, largest first. A full 4 x 4 chain takes 64 + 16 + 4 = 84
        // bytes in RGBA8 and 3 x 8 = 24 in DXT1.
        for (unsigned m = 0, mw = w, mh = h; m < mips; ++m, mw = std::max(1u, mw / 2), mh = std::max(1u, mh / 2))
            bytes += LevelBytes(out.pixelFormat, mw, mh);
        void* buffer = context.malloc ? context.malloc(bytes, 16) : nullptr;
        if (buffer == nullptr)
        {
            error = kSubstanceErrorNoMemory;
            continue;
        }
        uint8_t* p = static_cast<uint8_t*>(buffer);
        if (out.pixelFormat == kSubstancePixelDXT1)
        {
            // A solid block: both end colours the same RGB565 value, every index 0.
            uint16_t c565 = uint16_t(((rgba[0] >> 3) << 11) | ((rgba[1] >> 2) << 5) | (rgba[2] >> 3));
            for (size_t i = 0; i + 8 <= bytes; i += 8)
            {
                p[i] = p[i + 2] = uint8_t(c565);
                p[i + 1] = p[i + 3] = uint8_t(c565 >> 8);
                p[i + 4] = p[i + 5] = p[i + 6] = p[i + 7] = 0;
            }
        }
        else
        {
            // Since the colour is the same all over, the levels can be filled in one run without
            // regard to where each begins.
            for (size_t i = 0; i + 4 <= bytes; i += 4)
                std::memcpy(p + i, rgba, 4);
        }
        auto previous = handle->results.find(uid);
        if (previous != handle->results.end() && previous->second.buffer && context.free)
            context.free(previous->second.buffer);
        // The record has to be in place before the callback below, which is where the caller
        // fetches it with GetOutputs.
        handle->results[uid] = SubstanceOutputRecord{buffer, uint16_t(w), uint16_t(h), uint8_t(out.pixelFormat), 0, uint8_t(mips), 0};
        if (context.outputComputed)
            context.outputComputed(handle, unsigned(index));
    }
    // Releases come after the last output, one per request made. The structure passed is empty, so
    // the callback has to find its texture by the input index.
    for (int input : requested)
    {
        SubstanceTextureInput texture{};
        if (context.textureInputRelease)
            context.textureInputRelease(handle, context.userData, VisibleIndexOf(*handle, input), 0, &texture);
    }
    // Outputs nobody took are dropped with the rendering.
    handle->FreeResults();
    return error;
}

// Hands over one rendered output and the ownership of its buffer. This works only while Start is
// running, in practice from the output callback, because Start frees what is left before it
// returns; a second call for the same UID finds nothing.
int GetOutputs(SubstanceHandle* handle, unsigned selector, uint32_t uid, unsigned count, SubstanceOutputRecord* record)
{
    if (int fail = Enter("SubstanceEngineApi::GetOutputs", Args({selector, uid, count})))
        return fail;
    if (handle == nullptr || record == nullptr || selector != kSubstanceOutputsByUID || count != 1)
        return kSubstanceErrorInvalidArgument;
    auto it = handle->results.find(uid);
    if (it == handle->results.end())
        return kSubstanceErrorUnknownUID;
    *record = it->second;
    handle->results.erase(it);
    return 0;
}

int ReleaseHandle(SubstanceHandle* handle)
{
    if (int fail = Enter("SubstanceEngineApi::ReleaseHandle", ""))
        return fail;
    if (handle == nullptr)
        return kSubstanceErrorInvalidArgument;
    // Needs the context's free callback, so the handle goes before its context.
    handle->FreeResults();
    delete handle;
    return 0;
}
} // namespace SubstanceEngineApi

// Builds a renderer handle from a VLNK block. Everything is copied, so the block may be freed
// afterwards, and *handle is written only on success.
int substanceHandleInit(SubstanceHandle** handle, SubstanceContext* context, const void* data, size_t size, const void*)
{
    if (int fail = Enter("substanceHandleInit", Args({(long long)size})))
        return fail;
    if (handle == nullptr || context == nullptr || data == nullptr)
        return kSubstanceErrorInvalidArgument;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    if (std::memcmp(p, "VLNK", 4) != 0)
        return kSubstanceErrorBadPackage;
    uint32_t total = ReadU32(p + 4);
    // Size 0 means that the caller gives no length and the header's total is used instead.
    if (size != 0 && size != total)
        return kSubstanceErrorBadPackage;
    uint64_t inputCount = ReadU32(p + 8), outputCount = ReadU32(p + 12);
    if (total != kLinkedHeaderSize + inputCount * kLinkedInputSize + outputCount * kLinkedOutputSize)
        return kSubstanceErrorBadPackage;

    // Allocated after the last check, so no error return has to clean it up.
    SubstanceHandle* h = new SubstanceHandle();
    h->context = context;
    const uint8_t* q = p + kLinkedHeaderSize;
    for (uint64_t i = 0; i < inputCount; ++i, q += kLinkedInputSize)
    {
        RenderInput in{ReadU32(q), ReadU32(q + 4), {ReadF32(q + 8), ReadF32(q + 12), ReadF32(q + 16), ReadF32(q + 20)}, ReadU32(q + 24) != 0};
        // Records the position before the input is appended, which is the index it is about to
        // get. Constants go into inputs as well, or the stored indices would shift.
        if (!in.constant)
            h->visible.push_back(h->inputs.size());
        h->inputs.push_back(in);
    }
    for (uint64_t i = 0; i < outputCount; ++i, q += kLinkedOutputSize)
    {
        RenderOutput out{};
        out.uid = ReadU32(q);
        out.pixelFormat = ReadU32(q + 4);
        out.mipmapCount = ReadU32(q + 8);
        // The cast turns the stored 0xFFFFFFFF back into -1, meaning that no size input exists and
        // the output's own log2 sizes apply.
        out.sizeInput = int32_t(ReadU32(q + 12));
        out.log2Width = q[16];
        out.log2Height = q[17];
        for (int c = 0; c < 4; ++c)
        {
            // Channels begin after the 20 bytes of fixed fields, of which the last two are
            // padding.
            const uint8_t* e = q + 20 + c * kLinkedChannelSize;
            RenderChannel& ch = out.channels[c];
            ch.colourInput = int32_t(ReadU32(e));
            for (int k = 0; k < 4; ++k)
                ch.colour[k] = ReadF32(e + 4 + 4 * k);
            ch.channel = ReadU32(e + 20) & 3;
            ch.low = ReadF32(e + 24);
            ch.high = ReadF32(e + 28);
        }
        out.useLevels = ReadU32(q + 20 + 4 * kLinkedChannelSize) != 0;
        h->outputs.push_back(out);
    }
    *handle = h;
    return 0;
}

namespace ProceduralTextureKit
{
// Plans a failure for the named function; a second plan for the same name replaces the first. The
// planned code is returned ahead of the function's own checks and changes, so a call that fails
// this way leaves its handle untouched.
void FailCall(const std::string& name, int code, int skip)
{
    std::lock_guard<std::mutex> lock(g_KitMutex);
    g_Failures[name] = Failure{code, skip};
}

void ClearFailures()
{
    std::lock_guard<std::mutex> lock(g_KitMutex);
    g_Failures.clear();
}

// Returns a copy made under the lock, so later calls do not alter what the caller holds.
std::vector<std::string> CallLog()
{
    std::lock_guard<std::mutex> lock(g_KitMutex);
    return g_CallLog;
}

void ClearCallLog()
{
    std::lock_guard<std::mutex> lock(g_KitMutex);
    g_CallLog.clear();
}

// Returns a copy of the bytes from the last successful SetResources, or an empty vector if there
// was none or the handle is null.
std::vector<uint8_t> LastResources(SubstanceHandle* handle)
{
    return handle ? handle->resources : std::vector<uint8_t>();
}
} // namespace ProceduralTextureKit
