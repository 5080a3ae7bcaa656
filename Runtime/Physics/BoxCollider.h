#pragma once
// A box in the physics scene: size and centre in the object's local units, turned into kit half
// extents by the transform's lossy scale; resized and moved in place, never rebuilt for a size.

#include "Runtime/Physics/Collider.h"

class BoxCollider : public Collider
{
    DECLARE_OBJECT_CLASS(BoxCollider, Collider, 65)
public:
    BoxCollider(MemoryLabel label, ObjectCreationMode mode);

    void AwakeAfterLoad(int awakeMode) override;
    void ResetToDefaults() override;
    void ResetFromSurroundings() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void CreateShape(Rigidbody* ignore) override;
    void ScaleChanged() override;
    bool GetRelativePose(Transform& own, Transform& body, Matrix4x4f& out) override;
    void TransformChanged(int changeMask) override;
    void SetGlobalPoseFromTransform() override;
    PhysicsKit::CCDSkeleton* CreateCCDSkeleton(float scale) override;

    void SetSize(const Vector3f& size);
    const Vector3f& GetSize() const { return m_Size; }
    void SetCenter(const Vector3f& center);
    const Vector3f& GetCenter() const { return m_Center; }
    Vector3f GetScaledHalfExtents();

protected:
    void GetWorldPoseMatrix(Matrix4x4f& out) override;

private:
    Vector3f m_Center;
    Vector3f m_Size;
};
