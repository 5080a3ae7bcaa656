/*
 * Declares a collider whose pose and size overrides derive from one local centre and one local
 * radius; changes go through the setters so that a live shape follows.
 */
#pragma once
// A sphere in the physics scene: its radius grows with the largest scale component.

#include "Runtime/Physics/Collider.h"

class SphereCollider : public Collider
{
    DECLARE_OBJECT_CLASS(SphereCollider, Collider, 135)
public:
    SphereCollider(MemoryLabel label, ObjectCreationMode mode);

    void AwakeAfterLoad(int awakeMode) override;
    void ResetToDefaults() override;
    void ResetFromSurroundings() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    AABB GetBounds() override;
    void CreateShape(Rigidbody* ignore) override;
    void ScaleChanged() override;
    bool GetRelativePose(Transform& own, Transform& body, Matrix4x4f& out) override;
    void TransformChanged(int changeMask) override;
    void SetGlobalPoseFromTransform() override;
    PhysicsKit::CCDSkeleton* CreateCCDSkeleton(float scale) override;

    void SetRadius(float radius);
    float GetRadius() const { return m_Radius; }
    void SetCenter(const Vector3f& center);
    const Vector3f& GetCenter() const { return m_Center; }
    // The radius after scaling, worked out from the current transform at each call, so no cached
    // value can go stale.
    float GetScaledRadius();

protected:
    void GetWorldPoseMatrix(Matrix4x4f& out) override;

private:
    // Unscaled; its sign is dropped in GetScaledRadius.
    float m_Radius;
    Vector3f m_Center;
};
