#pragma once
// A game object as a moving body of the 2D world. It owns one Box2D body, made from its settings
// and its transform's pose (the transform's world x and y, and its z angle) while its game object
// is active; the world steps it and writes it back (Physics2DManager), the colliders on the
// object and below it become its fixtures. Angles are degrees here and radians in Box2D. Every
// operation that needs the body does nothing, or answers the stated default, without one.
// Main thread only.

#include <cstdint>

#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Scene/Component.h"
#include "Runtime/Physics2D/Physics2DBody.h"

struct AnimatorRootMotionRecord;

class Rigidbody2D : public Varav::Component, public Physics2DBody
{
    DECLARE_OBJECT_CLASS(Rigidbody2D, Varav::Component, 50)
public:
    enum SleepMode
    {
        kNeverSleep = 0,
        kStartAwake = 1,
        kStartAsleep = 2
    };
    enum ForceMode
    {
        kForce = 0,
        kImpulse = 1
    };

    Rigidbody2D(MemoryLabel label, ObjectCreationMode mode);
    ~Rigidbody2D() override;

    static void InitializeClass();

    void AwakeAfterLoad(int awakeMode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override { Reset(); }
    void Reset();
    void Deactivate(int operation) override { DestroyBody(); }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void CreateBody();
    // The colliders on the body move to the next body up, or to the ground body.
    void DestroyBody();
    void UpdateMassData() override;

    b2Body* GetBox2DBody() const override { return m_Body; }
    Transform* GetBodyTransform() override;
    int GetInterpolationMode() const override { return m_Interpolate; }
    void EndMovePosition() override;
    void EndMoveRotation() override;
    void ResetInvalidPose() override;
    void ForgetBox2DBody() override;

    Vector2f GetPosition();
    void SetPosition(const Vector2f& position);
    float GetRotation();
    void SetRotation(float degrees);
    // Reaches the target in exactly the next fixed step; the velocity comes back after it.
    void MovePosition(const Vector2f& target);
    void MoveRotation(float degrees);
    Vector2f GetVelocity2D() const;
    void SetVelocity(const Vector2f& velocity);
    float GetAngularVelocityDegrees() const;
    void SetAngularVelocity(float degreesPerSecond);

    float GetMass() const { return m_Mass; }
    void SetMass(float mass);
    Vector2f GetCenterOfMass() const;
    void SetCenterOfMass(const Vector2f& center);
    Vector2f GetWorldCenterOfMass() const;
    float GetInertia() const;
    void SetInertia(float inertia);
    float GetDrag() const { return m_LinearDrag; }
    void SetDrag(float drag);
    float GetAngularDrag() const { return m_AngularDrag; }
    void SetAngularDrag(float drag);
    float GetGravityScale() const { return m_GravityScale; }
    void SetGravityScale(float scale);
    bool GetIsKinematic() const { return m_IsKinematic; }
    void SetIsKinematic(bool kinematic);
    bool GetFixedAngle() const { return m_FixedAngle; }
    void SetFixedAngle(bool fixedAngle);
    int GetCollisionDetectionMode() const { return m_CollisionDetection; }
    void SetCollisionDetectionMode(int mode);
    int GetSleepMode() const { return m_SleepingMode; }
    void SetSleepMode(int mode);
    int GetInterpolation() const { return m_Interpolate; }
    void SetInterpolation(int mode);

    bool IsSleeping() const;
    bool IsAwakeBody() const { return !IsSleeping(); }
    void SetAwake(bool awake);
    bool IsSimulatedBody() const { return IsSimulated(); }
    void SetSimulated(bool simulated);

    // Dynamic bodies only; each wakes the body first.
    void AddForce(const Vector2f& force, int mode);
    void AddRelativeForce(const Vector2f& force, int mode);
    void AddForceAtPosition(const Vector2f& force, const Vector2f& point, int mode);
    void AddTorque(float torque, int mode);

    Vector2f GetPoint(const Vector2f& worldPoint) const;
    Vector2f GetRelativePoint(const Vector2f& localPoint) const;
    Vector2f GetVector(const Vector2f& worldVector) const;
    Vector2f GetRelativeVector(const Vector2f& localVector) const;
    Vector2f GetPointVelocity(const Vector2f& worldPoint) const;
    Vector2f GetRelativePointVelocity(const Vector2f& localPoint) const;

    void TransformChanged(int changeMask);
    void ApplyRootMotion(AnimatorRootMotionRecord& record);
    bool IsMovePositionPending() const { return m_MovePositionPending; }
    bool IsMoveRotationPending() const { return m_MoveRotationPending; }

private:
    bool IsGameObjectActive2D();
    void ReadTransformPose(Vector2f& position, float& angle);
    void BeginMovePosition(const Vector2f& target);
    void BeginMoveRotation(float radians);
    void RecreateColliders();
    void ReleaseBody(bool rebuildColliders);
    void WakeBody();

    b2Body* m_Body;
    Vector2f m_SavedVelocity;
    float m_SavedAngularVelocity;
    bool m_MovePositionPending;
    bool m_MoveRotationPending;
    Vector2f m_CustomCenterOfMass;
    float m_CustomInertia;
    bool m_CustomMassData;

    float m_Mass;
    float m_LinearDrag;
    float m_AngularDrag;
    float m_GravityScale;
    bool m_FixedAngle;
    bool m_IsKinematic;
    uint8_t m_Interpolate;
    uint8_t m_SleepingMode;
    uint8_t m_CollisionDetection;
};
