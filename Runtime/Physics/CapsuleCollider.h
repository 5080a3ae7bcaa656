#pragma once
// A capsule in the physics scene along the transform's X, Y or Z axis. The kit's capsule lies
// along its own Y axis, so the shape is turned by a fixed rotation per direction. The length
// always scales with the Y scale and the radius with the larger of X and Z.

#include <utility>

#include "Runtime/Physics/Collider.h"

class CapsuleCollider : public Collider
{
    DECLARE_OBJECT_CLASS(CapsuleCollider, Collider, 136)
public:
    CapsuleCollider(MemoryLabel label, ObjectCreationMode mode);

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
    void SetHeight(float height);
    float GetHeight() const { return m_Height; }
    void SetDirection(int direction);
    int GetDirection() const { return m_Direction; }
    void SetCenter(const Vector3f& center);
    const Vector3f& GetCenter() const { return m_Center; }

    // (radius, cylinder height) in kit units.
    std::pair<float, float> GetScaledSize();
    Matrix4x4f GetWorldPose();
    // The fixed turn from the kit's Y axis onto the chosen axis.
    static Quaternionf DirectionRotation(int direction);

protected:
    void GetWorldPoseMatrix(Matrix4x4f& out) override { out = GetWorldPose(); }

private:
    float m_Radius;
    float m_Height;
    int m_Direction;
    Vector3f m_Center;
};
