#pragma once
// The splat layers of a terrain, the alphamaps that weigh them (four layers a texture: red, green,
// blue, alpha) and the base map, one texture of the blended layers that stands in for the splat
// passes at a distance. A part of TerrainData; the alphamaps are assets of their own, the base map
// belongs to the database. Messages carry the TerrainData as their context. Main thread only,
// except RecalculateBasemap without registration, which the loading thread runs.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Terrain/TerrainStoredFields.h"
#include "Runtime/Textures/Texture2D.h"

class TerrainData;

struct SplatPrototype
{
    PPtr<Texture2D> texture;
    PPtr<Texture2D> normalMap;
    // World size of one tile and the tiling's offset, along terrain x and z.
    Vector2f tileSize = Vector2f(15.0f, 15.0f);
    Vector2f tileOffset = Vector2f(0.0f, 0.0f);

    DECLARE_SERIALIZE(SplatPrototype)
};

template <class TransferFunction>
void SplatPrototype::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(texture, "texture");
    transfer.Transfer(normalMap, "normalMap");
    TerrainStored::TransferVector2(transfer, tileSize, "tileSize");
    TerrainStored::TransferVector2(transfer, tileOffset, "tileOffset");
}

class SplatDatabase
{
public:
    enum
    {
        kMinResolution = 16,
        kMaxResolution = 2048,
        // 32 pass materials of four layers each.
        kMaxLayers = 128
    };

    explicit SplatDatabase(TerrainData* owner);
    ~SplatDatabase();
    SplatDatabase(const SplatDatabase&) = delete;
    SplatDatabase& operator=(const SplatDatabase&) = delete;

    static const char* GetTypeString() { return "SplatDatabase"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Weights of the rectangle, [row][column][layer]; rows along y from y, columns along x from x.
    void GetAlphamaps(int x, int y, int width, int height, float* out);
    void SetAlphamaps(int x, int y, int width, int height, const float* in);
    // Clamped to 16..2048; the alphamaps are remade at the new size, so all painting is lost.
    void SetAlphamapResolution(int resolution);
    void SetBaseMapResolution(int resolution);
    void SetSplatPrototypes(const std::vector<SplatPrototype>& prototypes);
    bool RecalculateBasemapIfDirty();
    void SetBasemapDirty(bool dirty) { m_BaseMapDirty = dirty; }
    bool IsBasemapDirty() const { return m_BaseMapDirty; }
    // Null outside 0 .. alphamap count - 1 and for a texture that does not resolve.
    Texture2D* GetAlphamapTexture(int index) const;
    Texture2D* GetBasemap() const;
    void RecalculateBasemap(bool registerBasemap);
    void RegisterBasemap();
    void AwakeAfterLoad(int awakeMode);
    // n x res x res weights, byte p x n + layer for texel p; the resolution read from the first
    // alphamap when it differs from the setting.
    void GetAlphamapsAsBytes(std::vector<uint8_t>& bytes);

    const std::vector<SplatPrototype>& GetSplatPrototypes() const { return m_Splats; }
    int GetSplatCount() const { return int(m_Splats.size()); }
    int GetAlphamapTextureCount() const { return int(m_AlphaTextures.size()); }
    int GetAlphamapResolution() const { return m_AlphamapResolution; }
    int GetBaseMapResolution() const { return m_BaseMapResolution; }

private:
    // Out-of-range stored resolutions are clamped to 16..2048 with one error naming the asset and
    // its file, unless `report` is false (a read past the object's bytes, which the file reports).
    void ClampStoredResolutions(bool report);
    Texture2D* AllocateAlphamap(const ColorRGBA32& color);
    bool InitAlphamapColor(Texture2D& texture, const ColorRGBA32& color);
    int GetContextID() const;
    // "Terrain data '<name>' in '<path>'", for the errors about the alphamaps.
    std::string DescribeAsset() const;
    Vector3f GetTerrainSize() const;

    std::vector<SplatPrototype> m_Splats;
    std::vector<PPtr<Texture2D>> m_AlphaTextures;
    Texture2D* m_BaseMap = nullptr;
    // Once registered the base map can be destroyed with the other objects (a scene's teardown):
    // its instance ID tells whether it still exists.
    int m_BaseMapInstanceID = 0;
    TerrainData* m_TerrainData;
    int m_AlphamapResolution = 512;
    int m_BaseMapResolution = 512;
    bool m_BaseMapDirty = true;
};

template <class TransferFunction>
void SplatDatabase::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Splats, "m_Splats");
    transfer.Transfer(m_AlphaTextures, "m_AlphaTextures");
    transfer.Transfer(m_AlphamapResolution, "m_AlphamapResolution");
    transfer.Transfer(m_BaseMapResolution, "m_BaseMapResolution");
    // The textures made at these sizes are allocated on load: a stored size is held to the setters' range.
    if constexpr (TransferFunction::IsReading() && !TransferFunction::IsRemapPPtrTransfer() &&
                  !TransferFunction::IsTypeTreeTransfer())
        ClampStoredResolutions(!transfer.GetCachedReader().IsOutOfBounds());
}
