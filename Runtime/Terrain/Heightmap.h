#pragma once
// The height samples of one terrain tile and what is derived from them: heights, normals and
// steepness, the per-patch errors and height ranges of the level-of-detail pyramid, the vertex and
// index data of one patch, and the physics kit's height field.
//
// Sample (x, z) is element x * height + z and holds 0..32766; its world height above the terrain's
// origin is sample * scale.y / 32766. width == height == 16 * 2^levels + 1. A patch is 17 x 17
// samples at its level's spacing; patch (px, pz) of level L has index
// offset(L) + px + pz * 2^(levels - L), offset(L) = sum of 4^(levels - l) for l < L.
// Main thread only.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Core/Modules/ITerrainManager.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Terrain/TerrainStoredFields.h"

class TerrainData;
class TerrainRenderer;
class VBO;
struct PatchDrawRecord;

class Heightmap
{
public:
    enum
    {
        kMaxSample = 32766,
        kPatchSide = 17,
        kPatchVertexCount = kPatchSide * kPatchSide,
        // The largest resolution SetResolution makes (levels 9): 8193 x 8193 samples are 128 MB
        // of samples and the rule's next step would be four times that.
        kMaxLevels = 9,
        kMaxResolution = 16 * (1 << kMaxLevels) + 1
    };

    explicit Heightmap(TerrainData* owner);
    virtual ~Heightmap();
    Heightmap(const Heightmap&) = delete;
    Heightmap& operator=(const Heightmap&) = delete;

    static const char* GetTypeString() { return "Heightmap"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetLevels() const { return m_Levels; }
    const Vector3f& GetScale() const { return m_Scale; }
    const std::vector<int16_t>& GetSamples() const { return m_Heights; }
    const std::vector<float>& GetPrecomputedErrors() const { return m_PrecomputedError; }
    const std::vector<float>& GetMinMaxPatchHeights() const { return m_MinMaxPatchHeights; }

    // World height of a sample; both coordinates clamped to the map.
    float GetHeight(int x, int z) const;
    // out[j * w + i] = the normalized height of sample (x + i, z + j).
    void GetHeights(int x, int z, int w, int h, float* out) const;
    // in[j * w + i] for sample (x + i, z + j), normalized; a delayed edit leaves the touched
    // patches' errors for ApplyDelayedPatches.
    void SetHeights(int x, int z, int w, int h, const float* in, bool delayed);
    // u, v in 0..1 along x and z; each quad split on its (x, z)-(x+1, z+1) diagonal. Inline for a
    // cell wholly inside the samples, whose corners are read straight (the same heights as
    // GetHeight's, whose clamps only matter at the far edges and outside the map).
    float GetInterpolatedHeight(float u, float v) const
    {
        const float fx = u * float(m_Width - 1);
        const float fz = v * float(m_Height - 1);
        if (!(fx >= 0.0f && fx < float(m_Width - 1) && fz >= 0.0f && fz < float(m_Height - 1)))
            return GetInterpolatedHeightClamped(u, v);
        const int ix = int(fx);
        const int iz = int(fz);
        const size_t element = size_t(ix) * size_t(m_Height) + size_t(iz);
        if (element + size_t(m_Height) + 1 >= m_Heights.size())
            return GetInterpolatedHeightClamped(u, v);
        const float tx = fx - float(ix);
        const float tz = fz - float(iz);
        const float scale = m_Scale.y / 32766.0f;
        const int16_t* corner = m_Heights.data() + element;
        const float h00 = scale * float(corner[0]);
        const float h11 = scale * float(corner[m_Height + 1]);
        if (tx > tz)
        {
            const float h10 = scale * float(corner[m_Height]);
            return h00 + tx * (h10 - h00) + tz * (h11 - h10);
        }
        const float h01 = scale * float(corner[1]);
        return h00 + tz * (h01 - h00) + tx * (h11 - h01);
    }
    // The same at any u, v: coordinates bounded, each corner through GetHeight.
    float GetInterpolatedHeightClamped(float u, float v) const;
    Vector3f GetInterpolatedNormal(float u, float v) const;
    // Degrees between the normal and straight up.
    float GetSteepness(float u, float v) const;
    // The Sobel normal of a sample.
    Vector3f CalculateNormalSobel(int x, int z) const;

    Vector3f GetSize() const;
    void SetSize(const Vector3f& size);
    void SetResolution(int resolution);
    static int GetAdjustedSize(int resolution);

    static int GetPatchCountForLevels(int levels);
    int GetPatchCount() const { return GetPatchCountForLevels(m_Levels); }
    int GetPatchIndex(int px, int pz, int level) const;
    float GetPatchError(int px, int pz, int level) const;
    AABB GetPatchBounds(int px, int pz, int level) const;
    // Computes every patch whose error is +infinity and lists their indices: level 0 first, px
    // fastest.
    void ApplyDelayedPatches(std::vector<int>& patches);

    void SetDefaultPhysicMaterial(const PPtr<Object>& material);
    const PPtr<Object>& GetDefaultPhysicMaterial() const { return m_DefaultPhysicMaterial; }
    int GetMaterialIndex() const;
    // Null while there is no physics module or it makes no field.
    void* GetHeightField();

    void LinkCollider(HeightmapColliderNode& node);
    // A collider that rebuilds while the list is walked links itself here, where the walk is past.
    void LinkColliderFirst(HeightmapColliderNode& node);
    void UnlinkCollider(HeightmapColliderNode& node) { node.Unlink(); }

    // Makes or refreshes the height field and rebuilds the colliders.
    void AwakeAfterLoad();

    // Patch meshes (HeightmapPatches.cpp). 289 vertices of 32 bytes: position, normal, one uv in
    // both texture channels.
    void FillPatchVertices(float* positions, int positionStride, float* normals, int normalStride, float* uvs,
                           int uvStride, int px, int pz, int level, const TerrainRenderer* renderer) const;
    void UploadPatchVertices(VBO& buffer, PatchDrawRecord& record, int px, int pz, int level,
                             const TerrainRenderer* renderer) const;
    void UploadPatchIndices(VBO& buffer, PatchDrawRecord& record, int px, int pz, int level, int edgeMask) const;

private:
    friend class TerrainData;

    // Levels, width, height and the samples stored agree.
    bool HasValidSamples() const;
    // The samples and the arrays derived from them agree.
    bool HasValidLayout() const;
    void ResetToEmptyMap();
    // Run right after the stored form is read, before anything that uses the map wakes: samples
    // whose layout does not agree, or a scale that is not finite (x and z positive, y not
    // negative), give 33 x 33 zeros at scale (1, 1, 1); samples outside 0..32766 are clamped into
    // it, and patch errors and height bounds of the wrong length computed again from the samples.
    // One error each, naming the asset and its file (" in '<path>'", or empty), unless `report`
    // is false (a read that ran past the object's bytes, which the file's reader reports).
    void CheckAfterRead(const char* assetName, const std::string& inFile, bool report = true);
    void ComputePatchGrid(int px, int pz, int level, float* grid) const;
    float ComputePatchError(int px, int pz, int level, const float* grid) const;
    void UpdatePatchMinMax(int index, const float* grid);
    void RecomputePatch(int px, int pz, int level, bool delayed);
    void RecomputeRectangle(int x0, int z0, int w, int h, bool delayed);
    void RecomputeAll() { RecomputeRectangle(0, 0, m_Width, m_Height, false); }
    void FillHeightFieldDesc(struct KitHeightFieldDesc& desc, uint32_t* words) const;
    // Makes the field when asked, else only refreshes one that exists.
    void UpdateHeightField(bool makeWhenMissing);
    void ReleaseHeightField();
    void RebuildColliders();
    void NotifyOwner(int flags);
    // The sample at (x, z) limited to the array; used where the callers keep rectangles inside.
    int ClampedElement(int x, int z) const;

    TerrainData* m_Owner;
    std::vector<int16_t> m_Heights;
    std::vector<float> m_PrecomputedError;
    std::vector<float> m_MinMaxPatchHeights;
    HeightmapColliderNode m_Colliders;
    int m_Width = 0;
    int m_Height = 0;
    int m_Levels = 0;
    Vector3f m_Scale = Vector3f(1.0f, 1.0f, 1.0f);
    PPtr<Object> m_DefaultPhysicMaterial;
    void* m_HeightField = nullptr;
};

template <class TransferFunction>
void Heightmap::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Heights, "m_Heights");
    transfer.Align();
    transfer.Transfer(m_PrecomputedError, "m_PrecomputedError");
    transfer.Transfer(m_MinMaxPatchHeights, "m_MinMaxPatchHeights");
    TerrainStored::PhysicMaterialReference material{&m_DefaultPhysicMaterial};
    transfer.Transfer(material, "m_DefaultPhysicMaterial");
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_Levels, "m_Levels");
    TerrainStored::TransferVector3(transfer, m_Scale, "m_Scale", TerrainStored::kVectorMetaFlags);
}
