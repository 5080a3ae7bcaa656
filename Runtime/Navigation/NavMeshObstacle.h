#pragma once
// An object agents keep clear of. Without carving it is a crowd obstacle: an upright cylinder
// standing at the transform, its velocity from the setter or the rigid body's velocity message.
// With carving it is a box for the carving registry instead, carved again only after it moved,
// turned or was rescaled by more than its threshold; until the registry exists (the first mesh
// load) it stays a crowd obstacle. Main thread only.

#include <cstdint>

#include "Runtime/Core/Behaviours/Behaviour.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Navigation/NavMeshCylinder.h"

class Transform;

// What the carving registry cuts out: a box round the transform's origin.
struct NavMeshCarveShape
{
    Matrix4x4f localToWorld;
    Vector3f extents;
};

class NavMeshObstacle : public Behaviour
{
    DECLARE_OBJECT_CLASS(NavMeshObstacle, Behaviour, 208)
public:
    enum : uint8_t
    {
        kPositionMoved = 1,
        kRotationMoved = 2,
        kScaleMoved = 4,
        kCarveAgain = 8
    };
    static constexpr float kMinimumSize = kNavMeshCylinderMinimumSize;
    // "OnDidVelocityChange" reaches a game object's components only when one asks for it.
    static constexpr uint32_t kSupportsVelocityChanged = 32;

    NavMeshObstacle(MemoryLabel label, ObjectCreationMode mode);
    ~NavMeshObstacle() override;

    static void InitializeClass();

    void AwakeAfterLoad(int awakeMode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void ResetFromSurroundings() override;
    uint32_t GetSupportedMessages() override { return kSupportsVelocityChanged; }
    void AddToManagers() override;
    void RemoveFromManagers() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    float GetHeight() const { return m_Height; }
    void SetHeight(float height);
    const Vector3f& GetVelocity() const { return m_Velocity; }
    void SetVelocity(const Vector3f& velocity);
    bool GetCarving() const { return m_Carve; }
    void SetCarving(bool carve);
    float GetCarvingMoveThreshold() const { return m_MoveThreshold; }
    void SetCarvingMoveThreshold(float threshold) { m_MoveThreshold = threshold; }

    // From the navigation manager.
    void AddToCrowdSystem();
    void RemoveFromCrowdSystem();
    void OnNavMeshAdded();
    void UpdateCarveRegistration();
    void OnTransformChanged(int changeMask);
    // Fills the shape and takes the snapshot later moves are measured from; clears the flags.
    void GetCarveShape(NavMeshCarveShape& shape);
    bool NeedsCarveUpdate() const;

    bool IsInCrowd() const { return m_CrowdHandle != -1; }
    int32_t GetCrowdHandle() const { return m_CrowdHandle; }
    int GetManagerIndex() const { return m_ManagerIndex; }
    int GetCarvingIndex() const { return m_CarvingIndex; }
    void SetCarvingIndex(int index) { m_CarvingIndex = index; }
    void SetManagerIndex(int index) { m_ManagerIndex = index; }
    uint8_t GetChangeFlags() const { return m_ChangeFlags; }
    // The crowd cylinder: the radius by the larger horizontal scale, the height by the vertical.
    float GetScaledRadius();
    float GetScaledHeight();

private:
    Transform* GetTransform();
    Vector3f GetCarveExtents();
    void PushShape();

    int m_ManagerIndex = -1;
    int32_t m_CrowdHandle = -1;
    float m_Radius;
    float m_Height;
    Vector3f m_Velocity{0, 0, 0};
    float m_MoveThreshold;
    Vector3f m_SnapshotPosition{0, 0, 0};
    Quaternionf m_SnapshotRotation{0, 0, 0, 1};
    Vector3f m_SnapshotScale{1, 1, 1};
    float m_SnapshotExtentsSquared = 0.0f;
    uint8_t m_ChangeFlags = kCarveAgain;
    int m_CarvingIndex = -1;
    bool m_Carve;
};
