#pragma once
// The GPU programs of a pass: one Program per program slot, holding the compiled variants
// (sub-programs) of that program, one per combination of shader keywords it was compiled for,
// and picking the best variant for the keyword set of a draw. Main thread only; the reference
// count is atomic.

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Threads/ThreadSharedObject.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <cstdint>
#include <vector>

class GpuProgram;
class GpuProgramParameters;
class ShaderErrors;

namespace ShaderLang
{
class ParserProgram;
class PropertySheet;

enum ProgramSlot
{
    kProgramSlotUnused = 0,
    kProgramSlotVertex = 1,
    kProgramSlotFragment = 2,
    kProgramSlotGeometry = 3,
    kProgramSlotHull = 4,
    kProgramSlotDomain = 5,
    kProgramSlotCount = 6
};

// One compiled variant.
class SubProgram
{
public:
    enum { kFogModeCount = 4 };

    SubProgram();
    ~SubProgram();
    SubProgram(const SubProgram&) = delete;
    SubProgram& operator=(const SubProgram&) = delete;

    GpuProgram* GetGpuProgram() const { return m_GpuProgram; }
    // The set for a fog mode 0-3; all four are one set unless the program patches fog per mode.
    GpuProgramParameters* GetParams(int fogMode) const { return m_Params[fogMode]; }
    bool HasPerFogModeParams() const { return m_Params[0] != m_Params[1]; }
    const VertexChannelBindings& GetChannels() const { return m_Channels; }
    VertexChannelBindings& GetChannels() { return m_Channels; }

    void SetGpuProgram(GpuProgram* program) { m_GpuProgram = program; }
    // Makes the sets: four separate ones, or one shared.
    void CreateParams(bool perFogMode);

private:
    GpuProgramParameters* m_Params[kFogModeCount];
    VertexChannelBindings m_Channels;
    GpuProgram* m_GpuProgram;
};

// Hands a sub-program to the device for destruction (its program, sets and itself).
void DestroySubProgram(SubProgram* subProgram);
// What the device does with a sub-program it is handed: frees the program, the sets and the record.
void DeleteSubProgramObjects(SubProgram* subProgram);
// Lets the device base reach DeleteSubProgramObjects and the parameter-set destructor.
void RegisterProgramDeviceHooks();

// A map from requested keyword set to the chosen variant. Open addressing with linear probing over
// a power-of-two table of at least 32 buckets; the all-ones mask marks an empty bucket and is
// never stored. It grows when more than half the buckets are used.
class SubProgramCache
{
public:
    enum { kMinBuckets = 32 };
    static constexpr uint64_t kEmptyKey = ~uint64_t(0);

    SubProgramCache();
    // False when absent; out is then untouched.
    bool Find(uint64_t key, SubProgram*& out) const
    {
        if (key == kEmptyKey)
            return false;
        const uint32_t mask = m_Buckets.size() - 1;
        for (uint32_t i = Hash(key) & mask;; i = (i + 1) & mask)
        {
            const Bucket& b = m_Buckets[i];
            if (b.key == key)
            {
                out = b.value;
                return true;
            }
            if (b.key == kEmptyKey)
                return false;
        }
    }
    // The empty marker is not stored.
    void Insert(uint64_t key, SubProgram* value);
    void Clear();
    uint32_t GetBucketCount() const { return m_Buckets.size(); }
    uint32_t GetSize() const { return m_Size; }

private:
    struct Bucket
    {
        uint64_t key;
        SubProgram* value;
    };
    static uint32_t Hash(uint64_t key)
    {
        key ^= key >> 33;
        key *= 0xff51afd7ed558ccdull;
        key ^= key >> 33;
        return uint32_t(key);
    }
    void Rehash(uint32_t bucketCount);

    dynamic_array<Bucket> m_Buckets;
    uint32_t m_Size;
};

class Program : public ThreadSharedObject
{
public:
    Program();
    ~Program() override;

    // Keeps the variant when its GPU program exists and is supported, or on the null device;
    // otherwise destroys it and remembers the error.
    void AddSubProgram(SubProgram* subProgram, ShaderKeywordSet keywords);
    // Null when there is no variant.
    SubProgram* SelectSubProgram(ShaderKeywordSet requested)
    {
        if (m_SubPrograms.empty())
            return nullptr;
        SubProgram* found;
        if (m_Cache.Find(requested.GetMask(), found))
            return found;
        return SelectAndCache(requested);
    }
    // The variant by score alone, without the cache.
    SubProgram* ScoreSubPrograms(ShaderKeywordSet requested) const;
    bool IsSupported() const;
    bool UsesShadowKeywords();
    uint32_t GetVertexChannelMask();
    void BindTexGenChannels(VertexChannelBindings& bindings, const PropertySheet* sheet) const;

    int GetSubProgramCount() const { return int(m_SubPrograms.size()); }
    SubProgram* GetSubProgram(int i) const { return m_SubPrograms[i]; }
    ShaderKeywordSet GetKeywords(int i) const { return m_Keywords[i]; }
    bool HadErrors() const { return m_HadErrors; }
    int GetGpuProgramID() const { return m_GpuProgramID; }
    int GetSlot() const { return m_Slot; }
    void SetSlotAndID(int slot, int gpuProgramID)
    {
        m_Slot = slot;
        m_GpuProgramID = gpuProgramID;
    }
    const SubProgramCache& GetCache() const { return m_Cache; }

private:
    SubProgram* SelectAndCache(ShaderKeywordSet requested);

    std::vector<SubProgram*> m_SubPrograms;
    std::vector<ShaderKeywordSet> m_Keywords;
    SubProgramCache m_Cache;
    int m_GpuProgramID;
    int m_Slot;
    bool m_HasSubPrograms;
    bool m_HadErrors;
    bool m_UsesShadowKeywords;
};

// Builds the program of one slot from its parsed variants; the caller holds the one reference.
// Compile errors the device reports replace the contents of errors.
Program* CreateProgramFromParsed(const ParserProgram& parsed, int slot, int gpuProgramID, ShaderErrors& errors);
}
