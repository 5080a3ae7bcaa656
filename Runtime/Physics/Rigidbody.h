#pragma once
// The component that makes its game object a simulated body. It owns one dynamic kit actor, in the
// main scene while the game object is active and in the never-simulated inactive-actor scene
// otherwise; the colliders of the game object and its descendants put their shapes on it. Most
// properties are read back from the actor. While the actor is in the main scene the body sits in
// the physics manager's write-back order, and, when interpolated, in its interpolation list.
// Without an actor (the kit refused one, or the kit did not start) getters answer defaults and
// setters only store. Main thread only.

#include <cstdint>
#include <vector>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Scene/Component.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Serialize/StoredValueCheck.h"

struct AnimatorRootMotionRecord;
struct RaycastHit;

class Rigidbody : public Varav::Component
{
    DECLARE_OBJECT_CLASS(Rigidbody, Varav::Component, 54)
public:
    enum CollisionDetectionMode
    {
        kDiscrete = 0,
        kContinuous = 1,
        kContinuousDynamic = 2
    };
    enum Interpolation
    {
        kNoInterpolation = 0,
        kInterpolate = 1,
        kExtrapolate = 2
    };

    Rigidbody(MemoryLabel label, ObjectCreationMode mode);
    ~Rigidbody() override;

    static void InitializeClass();

    void AwakeAfterLoad(int awakeMode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void SupportedMessagesDidChange(uint32_t mask) override;
    void Deactivate(int operation) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Life of the actor.
    void Create(bool inMainScene);
    void ReleaseActor(bool rebuildColliders);
    void FetchPoseFromTransform();
    void UpdateInterpolationEntry();
    void UpdateWriteBackOrder();
    void UpdateMassDistribution();
    void TransformChanged(int changeMask);

    // Settings.
    void SetMass(float mass);
    void SetDrag(float drag);
    void SetAngularDrag(float drag);
    void SetUseGravity(bool use);
    void SetIsKinematic(bool kinematic);
    void SetConstraints(int constraints);
    void SetFreezeRotation(bool freeze);
    void SetCollisionDetectionMode(int mode);
    void SetInterpolation(int mode);
    void SetDetectCollisions(bool detect);
    void SetUseConeFriction(bool use);
    void SetCenterOfMass(const Vector3f& center);
    void SetInertiaTensor(const Vector3f& tensor);
    void SetInertiaTensorRotation(const Quaternionf& rotation);
    void SetDensity(float density);

    // Straight to and from the actor.
    void SetVelocity(const Vector3f& velocity);
    Vector3f GetVelocity() const;
    void SetAngularVelocity(const Vector3f& velocity);
    Vector3f GetAngularVelocity() const;
    void SetMaxAngularVelocity(float maximum);
    float GetMaxAngularVelocity() const;
    void SetSolverIterationCount(int count);
    int GetSolverIterationCount() const;
    void SetSleepVelocity(float velocity);
    float GetSleepVelocity() const;
    void SetSleepAngularVelocity(float velocity);
    float GetSleepAngularVelocity() const;
    float GetDrag() const;
    float GetAngularDrag() const;
    float GetMass() const;
    Vector3f GetCenterOfMass() const;
    Vector3f GetWorldCenterOfMass() const;
    Vector3f GetInertiaTensor() const;
    Quaternionf GetInertiaTensorRotation() const;
    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    bool IsSleeping() const;
    void Sleep();
    void WakeUp();
    bool GetUseGravity() const;
    bool IsKinematic() const;
    int GetConstraints() const;
    bool GetFreezeRotation() const;
    bool GetDetectCollisions() const;
    bool GetUseConeFriction() const;
    int GetCollisionDetectionMode() const { return m_CollisionDetection; }
    int GetInterpolation() const { return m_Interpolate; }

    // Moves from scripts.
    void SetPosition(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    void MovePosition(const Vector3f& position);
    void MoveRotation(const Quaternionf& rotation);

    // Forces, queries and root motion.
    void AddForce(const Vector3f& force, int mode);
    void AddRelativeForce(const Vector3f& force, int mode);
    void AddTorque(const Vector3f& torque, int mode);
    void AddRelativeTorque(const Vector3f& torque, int mode);
    void AddForceAtPosition(const Vector3f& force, const Vector3f& position, int mode);
    void AddExplosionForce(float force, const Vector3f& position, float radius, float upwardsModifier, int mode);
    Vector3f GetPointVelocity(const Vector3f& worldPoint) const;
    Vector3f GetRelativePointVelocity(const Vector3f& localPoint) const;
    void ClosestPointOnBounds(const Vector3f& point, Vector3f& closest, float& sqrDistance) const;
    bool SweepTest(const Vector3f& direction, float distance, ::RaycastHit& hit);
    // Every call answers the same array: copy it before the next one.
    const std::vector<::RaycastHit>& SweepTestAll(const Vector3f& direction, float distance);
    void ApplyAnimatorMove(AnimatorRootMotionRecord& record);

    PhysicsKit::Actor* GetActor() const { return m_Actor; }
    bool IsInMainScene() const { return m_Actor != nullptr && m_InMainScene; }
    // The stored mass, which the kit's may differ from.
    float GetStoredMass() const { return m_Mass; }
    bool HasAutomaticMassDistribution() const { return m_AutomaticMassDistribution; }
    bool IsMovedByKinematicTarget() const { return m_MovedByKinematicTarget != 0; }
    InterpolationEntry* GetInterpolationEntry() const { return m_InterpolationEntry; }
    PhysicsListNode& GetWriteBackNode() { return m_WriteBackNode; }

private:
    enum
    {
        kScriptMovedPosition = 1,
        kScriptMovedRotation = 2
    };
    void SetKinematicTargetOrPose(int changeMask);
    void RememberScriptMove(int what);
    void ReapplyScriptMoves();
    void SkipNextInterpolation();
    void RecreateAllColliders();
    void CheckStoredValues();

    PhysicsListNode m_WriteBackNode;
    PhysicsKit::Actor* m_Actor;
    float m_Mass;
    float m_Drag;
    float m_AngularDrag;
    bool m_InMainScene;
    bool m_AutomaticMassDistribution;
    bool m_UseGravity;
    bool m_IsKinematic;
    int m_Constraints;
    int m_CollisionDetection;
    int m_AppliedCollisionDetection;
    uint8_t m_Interpolate;
    int m_MovedByKinematicTarget;
    InterpolationEntry* m_InterpolationEntry;
    // The last MovePosition and MoveRotation before the next step, and the step count they wait for.
    Vector3f m_ScriptMovePosition;
    Quaternionf m_ScriptMoveRotation;
    uint32_t m_ScriptMoveStep = 0;
    int m_ScriptMoves = 0;
    // What the stored form held out of range, told of once the body wakes.
    StoredValueCheck m_StoredValues;
};
