#pragma once
// Makes a terrain solid: a static height-field shape over the physics height field of its terrain
// data's heightmap, and in play mode one static capsule actor per tree whose prefab carries a
// capsule collider. The physics module stands below the terrain module, so the terrain data, its
// heightmap and its trees are reached only through ITerrainManager. While the shape exists the
// collider is in its heightmap's collider list, which rebuilds it after every change of heights,
// scale or material. The shape stays axis-aligned at the transform's position.

#include <vector>

#include "Runtime/Core/Modules/ITerrainManager.h"
#include "Runtime/Physics/Collider.h"

class TerrainCollider : public Collider
{
    DECLARE_OBJECT_CLASS(TerrainCollider, Collider, 154)
public:
    TerrainCollider(MemoryLabel label, ObjectCreationMode mode);
    ~TerrainCollider() override;

    static void InitializeClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void CreateShape(Rigidbody* ignore) override;
    // The terrain's scale comes from its data.
    void ScaleChanged() override {}
    void Cleanup() override;
    void TransformChanged(int changeMask) override;

    // Kept when the height field is made from the terrain's size; a side of size 0 keeps 0, so
    // that no coordinate becomes infinite.
    void SetTerrainSize(const Vector3f& size);
    const Vector3f& GetReciprocalSize() const { return m_ReciprocalSize; }

    // The terrain data (class 156), null when none; setting other data rebuilds the shape.
    void SetTerrainData(const PPtr<Object>& terrainData);
    Object* GetTerrainData() const;
    void SetCreateTreeColliders(bool create) { m_CreateTreeColliders = create; }
    bool GetCreateTreeColliders() const { return m_CreateTreeColliders; }

    // The capsule shapes of the tree actors made at the last shape creation.
    const std::vector<PhysicsKit::Shape*>& GetTreeShapes() const { return m_TreeShapes; }
    bool IsInHeightmapList() const { return m_HeightmapLink.IsLinked(); }

    // "OnTerrainChanged": only the data's destruction reaches the collider.
    void TerrainChanged(int flags);

protected:
    void GetWorldPoseMatrix(Matrix4x4f& out) override;

private:
    Heightmap* ResolveHeightmap() const;
    void CreateTreeColliders(Object& terrainData, Heightmap& heightmap);
    void ReleaseTreeColliders();
    // One line, once a load, for a stored reference that names no terrain data.
    void TellMissingTerrainData();

    Vector3f m_ReciprocalSize;
    PPtr<Object> m_TerrainData;
    bool m_CreateTreeColliders;
    bool m_MissingDataTold = false;
    HeightmapColliderNode m_HeightmapLink;
    std::vector<PhysicsKit::Shape*> m_TreeShapes;
};
