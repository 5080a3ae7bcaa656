#pragma once
// A material whose textures the procedural-texture kit computes from a package of graphs and a
// set of named, typed inputs. Apart from that it is an ordinary material. Its outputs are
// ProceduralTexture objects it owns; the procedural material system links it, generates it on its
// worker thread and hands the outputs back to the main thread for upload.
//
// Threads: loading and the threaded awake run on the loading thread, the generation pass and the
// recorded input changes on the worker; everything else on the main thread. Every read or change
// of an input goes through the one recursive procedural inputs lock.

#include <atomic>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Platform/ProceduralTextureKit/ProceduralTextureKit.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Procedural/ProceduralInputs.h"

class ProceduralTexture;
class SubstanceArchive;
class Texture2D;

enum ProceduralMaterialFlags
{
    kProceduralFlagLegacy = 0x1,
    kProceduralFlagAnimated = 0x4,
    kProceduralFlagTexturesNotCloned = 0x8,
    kProceduralFlagConstantSizeAndSeed = 0x20,
    kProceduralFlagForceGeneration = 0x40,
    kProceduralFlagClone = 0x80,
    kProceduralFlagBroken = 0x800,
    kProceduralFlagReadable = 0x1000,
    kProceduralFlagClearCache = 0x2000,
    kProceduralFlagRemoved = 0x4000
};

enum ProceduralLoadingBehavior
{
    kProceduralLoadingNothing = 0,
    kProceduralLoadingGenerate = 1,
    kProceduralLoadingBakeAndKeep = 2,
    kProceduralLoadingBakeAndDiscard = 3,
    kProceduralLoadingCache = 4,
    kProceduralLoadingDoNothingAndCache = 5
};

// One render handle on one linked binary, shared by every material of the linking pass that made
// it. The last material to drop it releases the handle.
struct SubstanceLinkedData
{
    void* binary = nullptr;
    // The binary belongs to an archive's store of clone binaries and is not freed here.
    bool binaryInArchive = false;
    SubstanceHandle* handle = nullptr;
    // Dropped from the worker (a relink) and the main thread (destruction).
    std::atomic<int> referenceCount{0};
};

// A value on its way to an input: four floats and the instance ID of a texture (0 none).
struct SubstanceValueRecord
{
    float scalar[4] = {0, 0, 0, 0};
    int32_t texture = 0;
};

struct SubstanceHash128
{
    uint8_t bytes[16] = {};
    static const char* GetTypeString() { return "Hash128"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[16] = {"bytes[0]", "bytes[1]", "bytes[2]",  "bytes[3]",  "bytes[4]",  "bytes[5]",
                                               "bytes[6]", "bytes[7]", "bytes[8]",  "bytes[9]",  "bytes[10]", "bytes[11]",
                                               "bytes[12]", "bytes[13]", "bytes[14]", "bytes[15]"};
        for (int i = 0; i < 16; ++i)
            transfer.Transfer(bytes[i], kNames[i]);
    }
};

// The pixels the kit asked for one image input, kept between passes.
struct SubstanceTextureInputSlot
{
    int32_t source = 0;
    ImageBuffer* image = nullptr;
    SubstanceTextureInput descriptor{};
    void* buffer16 = nullptr;
};

typedef std::map<ProceduralTexture*, SubstanceOutputRecord> SubstanceOutputs;

class ProceduralMaterial : public Varav::Material
{
    DECLARE_OBJECT_CLASS(ProceduralMaterial, Varav::Material, 185)
public:
    ProceduralMaterial(MemoryLabel label, ObjectCreationMode mode);
    ~ProceduralMaterial() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void AwakeAfterLoad(int awakeMode) override;
    void AwakeAfterLoadThreaded() override;
    void ResetToDefaults() override;

    // The per-renderer copy: same package, inputs and textures (cloned at the first rebuild).
    ProceduralMaterial* Clone();
    void RebuildTextures();
    void RebuildTexturesImmediately();
    void CloneTextures();
    void UpdateAnimation(float time);
    void ReleaseRenderHandle();
    SubstanceHandle* GetRenderHandle() const;
    void ResolveReferences(bool threaded);
    void CompleteAlphaSourceUIDs();
    // After a global texture reload: every live procedural material, by ascending instance ID.
    static void ReloadAll(bool unload, bool load);

    // Inputs, by exact name; the first of a name wins.
    SubstanceInput* FindInput(const std::string& name);
    bool HasProceduralProperty(const std::string& name);
    bool GetProceduralBoolean(const std::string& name);
    void SetProceduralBoolean(const std::string& name, bool value);
    float GetProceduralFloat(const std::string& name);
    void SetProceduralFloat(const std::string& name, float value);
    Vector4f GetProceduralVector(const std::string& name);
    void SetProceduralVector(const std::string& name, const Vector4f& value);
    ColorRGBAf GetProceduralColor(const std::string& name);
    void SetProceduralColor(const std::string& name, const ColorRGBAf& value);
    int GetProceduralEnum(const std::string& name);
    void SetProceduralEnum(const std::string& name, int index);
    Texture2D* GetProceduralTexture(const std::string& name);
    void SetProceduralTexture(const std::string& name, Texture2D* texture);
    bool IsProceduralPropertyCached(const std::string& name);
    void CacheProceduralProperty(const std::string& name, bool value);
    void ClearCache();
    void SetInputValue(const std::string& name, const float value[4]);
    // Normalises and stores a value, marks the input modified; a change of a constant size or
    // seed links the material again on its own.
    void ApplyInputValue(const std::string& name, const SubstanceValueRecord& value);

    std::string GetPreset();
    bool SetPreset(const std::string& text);
    ProceduralTexture* GetGeneratedTexture(const std::string& name);
    bool GetIsCachedDataAvailable();

    // The generation pass (worker thread). True when outputs are on their way.
    bool StartGeneration(SubstanceOutputs& outputs);
    void ApplyInputs(bool& changed, int pass, std::set<uint32_t>& altered);
    void ApplyOutputs(bool& changed, int pass, std::set<uint32_t>& altered, const std::set<uint32_t>& done);
    void FillTextureInput(unsigned inputIndex, SubstanceTextureInput& request);
    void FreeTextureInputBuffers();

    // Flags and loading behaviour are read by the worker while the main thread changes them.
    uint32_t GetSubstanceFlags() const { return __atomic_load_n(&m_SubstanceFlags, __ATOMIC_ACQUIRE); }
    bool HasSubstanceFlag(uint32_t flag) const { return (GetSubstanceFlags() & flag) != 0; }
    void SetSubstanceFlag(uint32_t flag, bool on = true)
    {
        if (on)
            __atomic_fetch_or(&m_SubstanceFlags, flag, __ATOMIC_ACQ_REL);
        else
            __atomic_fetch_and(&m_SubstanceFlags, ~flag, __ATOMIC_ACQ_REL);
    }
    void SetSubstanceFlags(uint32_t flags) { __atomic_store_n(&m_SubstanceFlags, flags, __ATOMIC_RELEASE); }
    int GetLoadingBehavior() const { return __atomic_load_n(&m_LoadingBehavior, __ATOMIC_ACQUIRE); }
    void SetLoadingBehavior(int behavior) { __atomic_store_n(&m_LoadingBehavior, behavior, __ATOMIC_RELEASE); }

    // The inputs; hold the procedural inputs lock while reading or changing them.
    std::vector<SubstanceInput>& GetInputs() { return m_Inputs; }
    const std::vector<PPtr<ProceduralTexture>>& GetTextureReferences() const { return m_Textures; }
    std::vector<PPtr<ProceduralTexture>>& GetTextureReferencesForWriting() { return m_Textures; }
    const std::vector<ProceduralTexture*>& GetResolvedTextures() const { return m_ResolvedTextures; }
    // A destroyed output leaves the resolved list.
    void ForgetTexture(ProceduralTexture* texture);
    SubstanceArchive* GetPackage() const { return m_Package; }
    void SetPackageReference(SubstanceArchive* archive);
    // The package is being destroyed: the material no longer reaches it, and without it nothing
    // can link it (unless its baked pixels are all it needs).
    void ForgetPackage();
    const std::string& GetPrototypeName() const { return m_PrototypeName; }
    void SetPrototypeName(const std::string& name) { m_PrototypeName = name; }
    // Set by the worker's link pass, read by the main thread's queueing.
    SubstanceLinkedData* GetLinkedData() const { return __atomic_load_n(&m_LinkedData, __ATOMIC_ACQUIRE); }
    void SetLinkedData(SubstanceLinkedData* data) { __atomic_store_n(&m_LinkedData, data, __ATOMIC_RELEASE); }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    void SetSize(int width, int height) { m_Width = width, m_Height = height; }
    int GetAnimationUpdateRate() const { return m_AnimationUpdateRate; }
    void SetAnimationUpdateRate(int rate) { m_AnimationUpdateRate = rate; }
    const SubstanceHash128& GetHash() const { return m_Hash; }
    void SetHash(const SubstanceHash128& hash) { m_Hash = hash; }
    // The work level is what the budget uses and what scripts read back.
    int GetCacheSizeLevel() const { return __atomic_load_n(&m_CacheSizeLevel, __ATOMIC_ACQUIRE); }
    void SetCacheSizeLevel(int level) { __atomic_store_n(&m_CacheSizeLevel, level, __ATOMIC_RELEASE); }
    int GetCacheSize() const { return m_CacheSize; }
    void SetCacheSize(int value);
    int GetLoadBatchStamp() const { return m_LoadBatchStamp; }
    std::vector<SubstanceTextureInputSlot>& GetTextureInputSlots() { return m_TextureInputs; }

    static void RegisterCallbacks();

private:
    void FixPrototypeName();

    int m_Width;
    int m_Height;
    bool m_GenerateMipmaps;
    std::vector<PPtr<ProceduralTexture>> m_Textures;
    uint32_t m_SubstanceFlags;
    int m_LoadingBehavior;
    PPtr<SubstanceArchive> m_SubstancePackage;
    std::vector<SubstanceInput> m_Inputs;
    std::string m_PrototypeName;
    int m_AnimationUpdateRate;
    SubstanceHash128 m_Hash;

    int m_CacheSizeLevel;
    int m_CacheSize;
    SubstanceArchive* m_Package;
    SubstanceLinkedData* m_LinkedData;
    std::vector<ProceduralTexture*> m_ResolvedTextures;
    std::vector<SubstanceTextureInputSlot> m_TextureInputs;
    float m_LastAnimationTime;
    int m_LoadBatchStamp;
};

template <class TransferFunction>
void ProceduralMaterial::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_GenerateMipmaps, "m_GenerateMipmaps");
    transfer.Align();
    transfer.Transfer(m_Textures, "m_Textures");
    transfer.Transfer(m_SubstanceFlags, "m_Flags");
    if (transfer.IsReading())
    {
        // The legacy bit once stood for the loading behaviour, which the next field replaces.
        m_LoadingBehavior = int(m_SubstanceFlags & kProceduralFlagLegacy);
        m_SubstanceFlags &= ~uint32_t(kProceduralFlagLegacy);
    }
    transfer.Transfer(m_LoadingBehavior, "m_LoadingBehavior");
    transfer.Transfer(m_SubstancePackage, "m_SubstancePackage");
    transfer.Transfer(m_Inputs, "m_Inputs");
    transfer.Transfer(m_PrototypeName, "m_PrototypeName");
    transfer.Transfer(m_AnimationUpdateRate, "m_AnimationUpdateRate");
    transfer.Transfer(m_Hash, "m_Hash");
    if (!TransferFunction::IsTypeTreeTransfer())
        FixPrototypeName();
}

// The one lock over every procedural input, on every thread.
Mutex& GetProceduralInputsLock();
