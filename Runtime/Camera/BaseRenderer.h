#pragma once
// The record every drawable thing shares, persistent renderer or one-frame renderer: world
// transform and bounds, layer, lightmap slot, shadow flags, visibility, materials and an optional
// block of per-renderer shader values. Culling, sorting and the render loops see only this.

#include <cstdint>

#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4f.h"

class MaterialPropertyBlock;
struct VertexChannelBindings;

// The per-renderer shader values: the float data is what the hash covers; the block, when set,
// names them for the device.
struct RendererPropertyBlock
{
    const float* values = nullptr;
    int valueCount = 0;
    const MaterialPropertyBlock* block = nullptr;
};

struct TransformInfo
{
    Matrix4x4f worldMatrix = Matrix4x4f::identity;
    AABB worldAABB;
    AABB localAABB;
    float invScale = 1.0f;
    int transformType = 0;
};

enum
{
    kRendererIntermediate = 9,
    kNoLightmap = 255
};

class BaseRenderer
{
public:
    explicit BaseRenderer(uint8_t rendererType);
    virtual ~BaseRenderer() {}

    virtual void Render(int subsetIndex, const VertexChannelBindings& channels) = 0;
    virtual void UpdateTransformInfo() = 0;
    virtual void BecameVisible() { m_Visible = 1; }
    virtual void BecameInvisible() { m_Visible = 0; }
    virtual int GetLayer() const = 0;
    virtual float GetSortingOffset() const { return 0.0f; }
    virtual int GetMaterialCount() const = 0;
    // The material's instance ID; 0 for an empty slot.
    virtual int32_t GetMaterial(int index) const = 0;
    virtual int GetSubsetIndex(int index) const { return index; }
    // A subset without a triangle (an empty mesh, a text with no characters) draws nothing in any
    // pass, so no queue entry is made for it and its material's pass is never set up.
    virtual bool HasNothingToDraw(int subsetIndex) const { return false; }
    virtual int GetStaticBatchKey() const { return 0; }
    virtual void* GetRendererData() const { return nullptr; }
    // The small integer id of the mesh drawn (0 for none), which sorting groups draws by.
    virtual int GetMeshID() const { return 0; }

    // Brings the transform info up to date first when the transform or bounds moved.
    const AABB& GetWorldAABB();
    const TransformInfo& GetTransformInfo() const { return m_TransformInfo; }
    TransformInfo& GetWritableTransformInfo() { return m_TransformInfo; }

    // -1 is none (stored as 255); anything outside -1..255 logs and stores none.
    void SetLightmapIndex(int index);
    // The stored byte with none read as -1.
    int GetLightmapIndex() const { return m_LightmapIndex == kNoLightmap ? -1 : m_LightmapIndex; }
    uint8_t GetLightmapIndexByte() const { return m_LightmapIndex; }
    bool HasLightmap() const { return m_LightmapIndex < 254; }
    bool HasLightmapIndex() const { return m_LightmapIndex != kNoLightmap; }

    void SetCustomProperties(const RendererPropertyBlock* block) { m_CustomProperties = block; }
    const RendererPropertyBlock* GetCustomProperties() const { return m_CustomProperties; }
    // Run after every change of the block.
    void UpdateCustomPropertiesHash();
    uint32_t GetCustomPropertiesHash() const { return m_CustomPropertiesHash; }
    // Hands the block's values to the device, which lays them over the values of the material's
    // pass applied next (or already applied) for the next draw; without a block the device is left
    // with none. The shared material itself never changes: a value written into it would stay on
    // every later renderer of that material.
    void ApplyCustomProperties() const;

    const Vector4f& GetLightmapTilingOffset() const { return m_LightmapTilingOffset; }
    bool GetCastShadows() const { return m_CastShadows != 0; }
    bool GetReceiveShadows() const { return m_ReceiveShadows != 0; }

    uint8_t GetRendererType() const { return m_RendererType; }
    bool IsVisible() const { return m_Visible != 0; }
    bool IsTransformDirty() const { return m_TransformDirty != 0 || m_BoundsDirty != 0; }
    void ClearDirty() { m_TransformDirty = m_BoundsDirty = 0; }
    int32_t GetSortingKey() const { return m_SortingKey; }
    void SetSortingKey(int32_t key) { m_SortingKey = key; }

protected:
    Vector4f m_LightmapTilingOffset;
    uint8_t m_RendererType;
    uint8_t m_LightmapIndex;
    uint8_t m_CastShadows;
    uint8_t m_ReceiveShadows;
    uint8_t m_Visible;
    uint8_t m_TransformDirty;
    uint8_t m_BoundsDirty;
    TransformInfo m_TransformInfo;
    const RendererPropertyBlock* m_CustomProperties;
    uint32_t m_CustomPropertiesHash;
    int32_t m_SortingKey;
};
