#pragma once
// A collider that does not simulate: scripts move it with Move (a displacement) or SimpleMove (a
// speed under gravity), and the kit's controller sweeps its capsule through the scene, slides
// along what it meets, climbs steps up to the step offset and stands only on slopes within the
// limit. The component then puts its transform where the capsule went, keeps a velocity and the
// collision flags, and sends "OnControllerColliderHit" for every shape the move touched. The
// collider's shape is the controller's capsule. Main thread only.

#include <vector>

#include "Platform/PhysicsKit/PhysicsKitController.h"
#include "Runtime/Physics/Collider.h"

struct AnimatorRootMotionRecord;
struct ManagedObjectWrapper;
class CharacterController;

// One shape a move touched, as recorded for the hit messages.
struct ControllerHitRecord
{
    Collider* collider;
    Vector3f point;
    Vector3f normal;
    Vector3f motionDirection;
    float motionLength;
};

// Makes the managed hit object of a record; installed by the scripting side. The message goes out
// with the record's address as its data word as well, so native handlers read the record itself.
typedef ManagedObjectWrapper* (*ControllerHitConverter)(CharacterController& controller, const ControllerHitRecord& hit);
void SetControllerHitConverter(ControllerHitConverter converter);

class CharacterController : public Collider
{
    DECLARE_OBJECT_CLASS(CharacterController, Collider, 143)
public:
    CharacterController(MemoryLabel label, ObjectCreationMode mode);
    ~CharacterController() override;

    static void InitializeClass();
    static void CreateControllerManager();
    static void ReleaseControllerManager();
    static PhysicsKit::ControllerManager* GetControllerManager();

    void AwakeAfterLoad(int awakeMode) override;
    void ResetToDefaults() override;
    void ResetFromSurroundings() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void SetIsTrigger(bool trigger) override;
    AABB GetBounds() override;
    void CreateShape(Rigidbody* ignore) override;
    void ScaleChanged() override;
    void Cleanup() override;
    void TransformChanged(int changeMask) override;

    uint32_t Move(const Vector3f& displacement);
    bool SimpleMove(const Vector3f& speed);
    void OnAnimatorMove(AnimatorRootMotionRecord& record);

    bool IsGrounded() const { return (m_CollisionFlags & PhysicsKit::kCollisionDown) != 0; }
    uint32_t GetCollisionFlags() const { return m_CollisionFlags; }
    const Vector3f& GetVelocity() const { return m_Velocity; }

    void SetRadius(float radius);
    float GetRadius() const { return m_Radius; }
    void SetHeight(float height);
    float GetHeight() const { return m_Height; }
    void SetSlopeLimit(float degrees);
    float GetSlopeLimit() const { return m_SlopeLimit; }
    void SetCenter(const Vector3f& center);
    const Vector3f& GetCenter() const { return m_Center; }
    void SetStepOffset(float offset);
    float GetStepOffset() const { return m_StepOffset; }
    void SetDetectCollisions(bool detect);
    bool GetDetectCollisions() const { return m_DetectCollisions; }
    float GetSkinWidth() const { return m_SkinWidth; }
    void SetSkinWidth(float width) { m_SkinWidth = width; }
    float GetMinMoveDistance() const { return m_MinMoveDistance; }
    void SetMinMoveDistance(float distance) { m_MinMoveDistance = distance; }
    float GetVerticalSpeed() const { return m_VerticalSpeed; }

    // (radius, height between the cap centres) in kit units.
    std::pair<float, float> GetScaledSize();
    PhysicsKit::CapsuleController* GetKitController() const { return m_Controller; }

private:
    void ApplyScaledSize();

    PhysicsKit::CapsuleController* m_Controller;
    float m_MinMoveDistance;
    float m_SkinWidth;
    float m_SlopeLimit;
    float m_StepOffset;
    float m_Height;
    float m_Radius;
    Vector3f m_Center;
    bool m_DetectCollisions;
    float m_VerticalSpeed;
    Vector3f m_Velocity;
    Vector3f m_LastGroundedSpeed;
    uint32_t m_CollisionFlags;
};
