#pragma once
// The detail objects of a terrain (grass, flowers, stones): the prototypes and, for a square grid
// of detail cells split into P x P patches of S x S cells, how many objects of each prototype
// stand in each cell. Per patch and render mode it bakes one mesh of placed, sized and coloured
// copies of the prototypes' geometry (DetailMeshes.cpp), placed by a generator reseeded per cell
// so that the same data always gives the same meshes. All prototype textures share one atlas.
// The stored form carries the tree database's two lists in its middle.
// Main thread only, except SetupPreloadTextureAtlasData, which runs on the loading thread.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Utilities/Rand.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Mesh/MeshTypes.h"
#include "Runtime/Terrain/TerrainStoredFields.h"
#include "Runtime/Terrain/TreeDatabase.h"
#include "Runtime/Textures/Texture2D.h"

class Mesh;
class TerrainData;

struct DetailPatch
{
    AABB bounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    // Run time only: some cell changed since the last notification.
    bool dirty = false;
    std::vector<uint8_t> layerIndices;
    std::vector<uint8_t> numberOfObjects;

    DECLARE_SERIALIZE(DetailPatch)
};

template <class TransferFunction>
void DetailPatch::Transfer(TransferFunction& transfer)
{
    StoredAABB box{&bounds};
    transfer.Transfer(box, "bounds");
    transfer.Transfer(layerIndices, "layerIndices");
    transfer.Align();
    transfer.Transfer(numberOfObjects, "numberOfObjects");
    transfer.Align();
}

struct DetailPrototype
{
    PPtr<Varav::GameObject> prototype;
    PPtr<Texture2D> prototypeTexture;
    float minWidth = 1.0f;
    float maxWidth = 2.0f;
    float minHeight = 1.0f;
    float maxHeight = 2.0f;
    float noiseSpread = 10.0f;
    float bendFactor = 1.0f;
    ColorRGBAf healthyColor = ColorRGBAf(67.0f / 255.0f, 249.0f / 255.0f, 42.0f / 255.0f, 1.0f);
    ColorRGBAf dryColor = ColorRGBAf(205.0f / 255.0f, 188.0f / 255.0f, 26.0f / 255.0f, 1.0f);
    float lightmapFactor = 1.0f;
    // 0 billboard grass, 1 vertex-lit mesh, 2 waving grass mesh.
    int renderMode = 2;
    int usePrototypeMesh = 0;

    // Run time: the geometry RefreshPrototypes builds, uvs already inside the atlas. Empty when
    // the prototype could not be built; such a prototype places nothing.
    std::vector<Vector3f> vertices;
    std::vector<Vector3f> normals;
    std::vector<Vector2f> uvs;
    std::vector<ColorRGBA32> colors;
    std::vector<uint16_t> triangles;

    DECLARE_SERIALIZE(DetailPrototype)
};

enum DetailRenderMode
{
    kDetailBillboard = 0,
    kDetailMeshLit = 1,
    kDetailMeshGrass = 2,
    kDetailRenderModeCount = 3
};

template <class TransferFunction>
void DetailPrototype::Transfer(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsTypeTreeTransfer())
        transfer.SetVersion(2);
    transfer.Transfer(prototype, "prototype");
    transfer.Transfer(prototypeTexture, "prototypeTexture");
    transfer.Transfer(minWidth, "minWidth");
    transfer.Transfer(maxWidth, "maxWidth");
    transfer.Transfer(minHeight, "minHeight");
    transfer.Transfer(maxHeight, "maxHeight");
    transfer.Transfer(noiseSpread, "noiseSpread");
    transfer.Transfer(bendFactor, "bendFactor");
    TerrainStored::ColorFloatView healthy{&healthyColor};
    transfer.Transfer(healthy, "healthyColor");
    TerrainStored::ColorFloatView dry{&dryColor};
    transfer.Transfer(dry, "dryColor");
    transfer.Transfer(lightmapFactor, "lightmapFactor");
    transfer.Transfer(renderMode, "renderMode");
    transfer.Transfer(usePrototypeMesh, "usePrototypeMesh");
}

class DetailDatabase
{
public:
    enum
    {
        kMaxPatchCount = 10000,
        kMinPatchSamples = 8,
        kMaxPatchSamples = 1000,
        // Keeps the 16-bit indices of a patch mesh valid.
        kMaxVerticesPerMesh = 50000
    };

    DetailDatabase(TerrainData* owner, TreeDatabase* trees) : m_TerrainData(owner), m_TreeDatabase(trees) {}
    ~DetailDatabase();
    DetailDatabase(const DetailDatabase&) = delete;
    DetailDatabase& operator=(const DetailDatabase&) = delete;

    static const char* GetTypeString() { return "DetailDatabase"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Loses every layer.
    void SetDetailResolution(int resolution, int resolutionPerPatch);
    int GetWidth() const { return m_PatchCount * m_PatchSamples; }
    int GetHeight() const { return m_PatchCount * m_PatchSamples; }
    int GetResolution() const { return m_PatchCount * m_PatchSamples; }
    int GetResolutionPerPatch() const { return m_PatchSamples; }
    int GetPatchCount() const { return m_PatchCount; }
    int GetPatchSamples() const { return m_PatchSamples; }

    bool IsPatchEmpty(int px, int py) const;
    bool IsPatchDirty(int px, int py) const;
    void ResetDirtyDetails();
    const DetailPatch& GetPatch(int px, int py) const { return m_Patches[size_t(px + py * m_PatchCount)]; }
    const std::vector<DetailPatch>& GetPatches() const { return m_Patches; }

    // Cells in detail-map coordinates, arrays row-major with width columns. GetSupportedLayers
    // answers how many prototypes have cells in the rectangle and, given room, writes their
    // indices ascending.
    int GetSupportedLayers(int x, int y, int width, int height, int* prototypeIndices) const;
    // Writes only the cells of patches that hold the prototype.
    void GetLayer(int x, int y, int width, int height, int prototype, int* counts) const;
    // Counts are clamped to 0..255; the owner's users hear DetailsChanged once.
    void SetLayers(int x, int y, int width, int height, int prototype, const int* counts);

    const std::vector<DetailPrototype>& GetDetailPrototypes() const { return m_DetailPrototypes; }
    // Refreshes at once and tells the users to rebuild.
    void SetDetailPrototypes(const std::vector<DetailPrototype>& prototypes);
    void RemoveDetailPrototype(int index);
    void RefreshPrototypes();
    void UpdateDetailPrototypesIfDirty();
    void SetDetailPrototypesDirty() { m_IsPrototypesDirty = true; }
    bool ArePrototypesDirty() const { return m_IsPrototypesDirty; }

    // Null once something else destroyed it.
    Texture2D* GetAtlasTexture() const;
    // Loading thread: packs the stored prototype textures into an atlas without an instance ID,
    // which the first main-thread refresh registers instead of packing again.
    void SetupPreloadTextureAtlasData();
    const std::vector<PPtr<Texture2D>>& GetPreloadTextureAtlasData() const { return m_PreloadTextureAtlasData; }
    const std::vector<Rectf>& GetPreloadTextureAtlasUVLayout() const { return m_PreloadTextureAtlasUVLayout; }
    // Where each prototype's texture landed in the atlas at the last refresh.
    const std::vector<Rectf>& GetAtlasRects() const { return m_AtlasRects; }

    const ColorRGBAf& GetWavingGrassTint() const { return m_WavingGrassTint; }
    void SetWavingGrassTint(const ColorRGBAf& tint) { m_WavingGrassTint = tint; }
    float GetWavingGrassStrength() const { return m_WavingGrassStrength; }
    void SetWavingGrassStrength(float value) { m_WavingGrassStrength = value; }
    float GetWavingGrassAmount() const { return m_WavingGrassAmount; }
    void SetWavingGrassAmount(float value) { m_WavingGrassAmount = value; }
    float GetWavingGrassSpeed() const { return m_WavingGrassSpeed; }
    void SetWavingGrassSpeed(float value) { m_WavingGrassSpeed = value; }

    // Patch meshes (DetailMeshes.cpp). A new mesh of hide flags 13 owned by the caller, or null
    // when the patch has nothing of the mode.
    Mesh* BuildMesh(int px, int py, const Vector3f& terrainSize, int renderMode, float density);
    void ComputeVertexAndIndexCount(const DetailPatch& patch, int renderMode, float density, int& vertexCount,
                                    int& indexCount) const;
    void GenerateMesh(Mesh& mesh, int px, int py, const Vector3f& terrainSize, int renderMode, float density,
                      int vertexCount, int indexCount);
    const Rand& GetRandom() const { return m_Random; }

    // Run right after the stored form is read, before anything that draws or reads the details:
    // a patch count, samples a patch, layer slot, prototype index or render mode that disagrees
    // with what is stored or lies outside its range resets the details to empty (no prototypes; the
    // stored patch grid kept empty when it is sound, else none), and a tree instance of a prototype
    // that does not exist is dropped. One error each, naming the asset and its file (" in
    // '<path>'", or empty) and the first value that is wrong, unless `report` is false (a read
    // past the object's bytes, which the file's reader reports). True when nothing was changed.
    bool CheckAfterRead(const char* assetName, const std::string& inFile, bool report = true);

private:
    // What is wrong with the stored counts, or empty when they agree.
    std::string DescribeDamage() const;
    // Calls visit(patchIndex, px, py, x0, x1, y0, y1) for every patch the rectangle touches, with
    // its local cell range [x0, x1) x [y0, y1); false (after the error) when the terrain has no
    // detail patches.
    template <class Visitor>
    bool WalkPatches(int x, int y, int width, int height, Visitor&& visit) const;
    static int FindLayerIndex(const DetailPatch& patch, int prototype);
    int AddLayerIndex(int prototype, DetailPatch& patch);
    void RemoveLayerIndex(int slot, DetailPatch& patch);
    // Mapped from the prototype's own 0..1 square into its rectangle.
    static void MapUVs(DetailPrototype& prototype, const Rectf& rect);
    // The geometry of one prototype and the texture it gives the atlas; false (geometry emptied)
    // when it cannot be built.
    static bool SetupPrototype(DetailPrototype& prototype, Texture2D*& texture, std::string& failure);

    bool m_IsPrototypesDirty = true;
    std::vector<DetailPatch> m_Patches;
    std::vector<DetailPrototype> m_DetailPrototypes;
    TerrainData* m_TerrainData;
    TreeDatabase* m_TreeDatabase;
    int m_PatchCount = 0;
    int m_PatchSamples = 8;
    std::vector<StoredVector3Value> m_RandomRotations;
    Texture2D* m_AtlasTexture = nullptr;
    // 0 while the atlas made on the loading thread waits for its registration.
    int32_t m_AtlasInstanceID = 0;
    ColorRGBAf m_WavingGrassTint = ColorRGBAf(0.7f, 0.6f, 0.5f, 0.0f);
    float m_WavingGrassStrength = 0.5f;
    float m_WavingGrassAmount = 0.5f;
    float m_WavingGrassSpeed = 0.5f;
    Rand m_Random = Rand(0);
    std::vector<PPtr<Texture2D>> m_PreloadTextureAtlasData;
    std::vector<Rectf> m_PreloadTextureAtlasUVLayout;
    std::vector<Rectf> m_AtlasRects;
};

template <class TransferFunction>
void DetailDatabase::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Patches, "m_Patches");
    transfer.Transfer(m_DetailPrototypes, "m_DetailPrototypes");
    transfer.Transfer(m_PatchCount, "m_PatchCount");
    transfer.Transfer(m_PatchSamples, "m_PatchSamples");
    transfer.Transfer(m_RandomRotations, "m_RandomRotations");
    TerrainStored::ColorFloatView tint{&m_WavingGrassTint};
    transfer.Transfer(tint, "WavingGrassTint");
    transfer.Transfer(m_WavingGrassStrength, "m_WavingGrassStrength");
    transfer.Transfer(m_WavingGrassAmount, "m_WavingGrassAmount");
    transfer.Transfer(m_WavingGrassSpeed, "m_WavingGrassSpeed");
    transfer.Transfer(m_TreeDatabase->GetInstances(), "m_TreeInstances");
    transfer.Transfer(m_TreeDatabase->GetTreePrototypes(), "m_TreePrototypes");
    transfer.Transfer(m_PreloadTextureAtlasData, "m_PreloadTextureAtlasData");
}
