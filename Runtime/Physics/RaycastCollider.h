#pragma once
// A downward probe of a given length below a point of its game object, the contact a wheel makes
// with the ground: a kit capsule of almost no radius, flagged as a swept shape, hanging from the
// centre along the object's negative y axis.

#include "Runtime/Physics/Collider.h"

class RaycastCollider : public Collider
{
    DECLARE_OBJECT_CLASS(RaycastCollider, Collider, 140)
public:
    RaycastCollider(MemoryLabel label, ObjectCreationMode mode);

    void AwakeAfterLoad(int awakeMode) override;
    void ResetToDefaults() override;
    void ResetFromSurroundings() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // The probe of a trigger is thicker: the shape is made anew.
    void SetIsTrigger(bool trigger) override;
    void CreateShape(Rigidbody* ignore) override;
    void ScaleChanged() override;
    bool GetRelativePose(Transform& own, Transform& body, Matrix4x4f& out) override;
    void TransformChanged(int changeMask) override;
    void SetGlobalPoseFromTransform() override;

    void SetCenter(const Vector3f& center);
    const Vector3f& GetCenter() const { return m_Center; }
    void SetLength(float length);
    float GetLength() const { return m_Length; }
    // The kit capsule's height: the length in world units, never below 0.00001.
    float GetScaledLength();
    // Centre and rotation of the kit capsule in the world.
    void GetWorldPose(Matrix4x4f& out);

protected:
    void GetWorldPoseMatrix(Matrix4x4f& out) override { GetWorldPose(out); }

private:
    Vector3f m_Center;
    float m_Length;
};
