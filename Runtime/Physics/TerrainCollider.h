#pragma once
// The terrain's collider as far as the scene queries need it: the reciprocals of the terrain's
// size that turn a hit point into a texture coordinate. Its height-field shape comes with the
// terrain module, which owns the terrain data; until then it makes no shape.

#include "Runtime/Physics/Collider.h"

class TerrainCollider : public Collider
{
    DECLARE_OBJECT_CLASS(TerrainCollider, Collider, 154)
public:
    TerrainCollider(MemoryLabel label, ObjectCreationMode mode);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    bool SupportsMaterial() const override { return false; }
    void CreateShape(Rigidbody* ignore) override {}
    void ScaleChanged() override {}

    // Kept when the height field is made from the terrain's size; a side of size 0 keeps 0, so
    // that no coordinate becomes infinite.
    void SetTerrainSize(const Vector3f& size);
    const Vector3f& GetReciprocalSize() const { return m_ReciprocalSize; }

    // The terrain data the height field is made from; kept as a reference until the terrain
    // module brings its class.
    void SetTerrainData(const PPtr<Object>& terrainData) { m_TerrainData = terrainData; }
    Object* GetTerrainData() const { return m_TerrainData.Deref(); }

private:
    Vector3f m_ReciprocalSize;
    PPtr<Object> m_TerrainData;
};
