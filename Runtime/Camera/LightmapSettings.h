#pragma once
// The per-level manager of baked lighting: the lightmaps renderers index with their lightmap
// index, the lightmap mode, the colour space of the bake and the level's light probes. It keeps a
// flat table of the lightmaps' texture IDs (three per lightmap) for the render loops.

#include <cstdint>
#include <vector>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/GameCode/GameManager.h"
#include "Runtime/Core/Memory/STLAllocator.h"

class LightProbes;
class LoadedObjectAwakeQueue;
class Object;
class Texture2D;

struct LightmapData
{
    PPtr<Texture2D> m_Lightmap;
    PPtr<Texture2D> m_IndirectLightmap;

    static const char* GetTypeString() { return "LightmapData"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// A stored light-probe reference, by instance ID; written as "PPtr<LightProbes>".
struct LightProbesRef
{
    int32_t instanceID = 0;
    static const char* GetTypeString() { return "PPtr<LightProbes>"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferPPtr(instanceID);
    }
};

enum LightmapsMode
{
    kSingleLightmapsMode = 0,
    kDualLightmapsMode = 1,
    kDirectionalLightmapsMode = 2
};

// Lightmap indices 254 and 255 mean none, so a level holds at most this many lightmaps.
enum
{
    kMaxLightmaps = 254
};

class LightmapSettings : public LevelGameManager
{
    DECLARE_OBJECT_CLASS(LightmapSettings, LevelGameManager, 157)
public:
    typedef std::vector<LightmapData, stl_allocator<LightmapData, kMemDynamicArray>> LightmapArray;

    LightmapSettings(MemoryLabel label, ObjectCreationMode mode);
    ~LightmapSettings() override;

    void AwakeAfterLoad(int awakeMode) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    const LightmapArray& GetLightmaps() const { return m_Lightmaps; }
    void SetLightmaps(const LightmapArray& lightmaps);
    // Adds an additively loaded level's lightmaps after these, keeping at most kMaxLightmaps.
    void AppendLightmaps(const LightmapArray& lightmaps);
    // Three texture IDs per lightmap (colour, indirect, a third that stays 0); 0 for a missing one.
    const int32_t* GetLightmapTextureIDs() const { return m_TextureIDs.data(); }
    int GetLightmapCount() const { return int(m_TextureIDs.size() / 3); }
    void RebuildTextureIDs();

    int GetLightmapsMode() const { return m_LightmapsMode; }
    void SetLightmapsMode(int mode) { m_LightmapsMode = mode; }
    int GetBakedColorSpace() const { return m_BakedColorSpace; }
    void SetUseDualLightmapsInForward(bool use) { m_UseDualLightmapsInForward = use; }
    bool UseDualLightmapsInForward() const { return m_LightmapsMode == kDualLightmapsMode && m_UseDualLightmapsInForward; }
    int32_t GetLightProbesInstanceID() const { return m_LightProbes.instanceID; }
    void SetLightProbesInstanceID(int32_t id) { m_LightProbes.instanceID = id; }

private:
    LightProbesRef m_LightProbes;
    LightmapArray m_Lightmaps;
    int32_t m_LightmapsMode;
    int32_t m_BakedColorSpace;
    bool m_UseDualLightmapsInForward;
    std::vector<int32_t, stl_allocator<int32_t, kMemDynamicArray>> m_TextureIDs;
};

// The manager of table slot 20, or null.
LightmapSettings* GetLightmapSettingsPtr();
// False without lightmap settings.
bool UsesDualLightmapsInForward();

// The additive level load's merge: warns when the modes differ (the current mode stays), moves the
// loaded renderers' lightmap indices past the current lightmaps, tells the built-in terrain scripts
// of the shift and appends the loaded lightmaps. The level loader destroys the loaded manager.
void MergeLoadedLightmapSettings(Object& loaded, LoadedObjectAwakeQueue& queue);
// Whether a script behaviour runs the built-in "Terrain" script. The scripting layer sits above
// this module and installs the test; until then no behaviour is told of the shift.
void SetBuiltinTerrainScriptTest(bool (*test)(Object& behaviour));

void RegisterLightmapSettingsClass();
