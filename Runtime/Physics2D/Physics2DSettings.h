#pragma once
// The 2D physics module's global manager (slot 16 of the manager table, stored in "mainData"):
// gravity, the default material, the iteration counts, the solver tunables, whether queries hit
// triggers, and the 32 x 32 layer collision matrix. Out-of-range values are clamped silently.
//
// Debian's Box2D fixes its solver tunables when it is compiled, so they are stored, clamped and
// read back here, and the converted values are kept process-wide as the last settings applied
// them; of those only the velocity threshold reaches Box2D, as every fixture's restitution
// threshold. The per-step limits stay Box2D's own (2 units and 90 degrees). Main thread only.

#include <cstdint>
#include <vector>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/GameCode/GameManager.h"
#include "Runtime/Core/Math/Vector2f.h"

class PhysicsMaterial2D;

// The tunables in the units the solver takes (radians, squares), as last applied.
struct Physics2DSolverValues
{
    float velocityThreshold = 1.0f;
    float maxLinearCorrection = 0.2f;
    float maxAngularCorrection = 8 * 0.01745329f;
    float maxTranslation = 100.0f;
    float maxTranslationSquared = 10000.0f;
    float maxRotation = 360 * 0.01745329f;
    float maxRotationSquared = (360 * 0.01745329f) * (360 * 0.01745329f);
    float baumgarte = 0.2f;
    float timeOfImpactBaumgarte = 0.75f;
    float timeToSleep = 0.5f;
    float linearSleepTolerance = 0.01f;
    float angularSleepTolerance = 2 * 0.01745329f;
};
const Physics2DSolverValues& GetPhysics2DSolverValues();

class Physics2DSettings : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(Physics2DSettings, GlobalGameManager, 19)
public:
    enum { kLayerCount = 32, kMaxLayer = 31 };

    Physics2DSettings(MemoryLabel label, ObjectCreationMode mode);

    void AwakeAfterLoad(int awakeMode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override { Reset(); }
    void Reset();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    const Vector2f& GetGravity() const { return m_Gravity; }
    void SetGravity(const Vector2f& gravity);
    // Pushes the gravity into the world and wakes the dynamic bodies that gravity moves.
    void ApplyGravity();
    void ApplySolverSettings();

    int GetVelocityIterations() const { return m_VelocityIterations; }
    int GetPositionIterations() const { return m_PositionIterations; }
    void SetVelocityIterations(int value);
    void SetPositionIterations(int value);

    float GetVelocityThreshold() const { return m_VelocityThreshold; }
    float GetMaxLinearCorrection() const { return m_MaxLinearCorrection; }
    float GetMaxAngularCorrection() const { return m_MaxAngularCorrection; }
    float GetMaxTranslationSpeed() const { return m_MaxTranslationSpeed; }
    float GetMaxRotationSpeed() const { return m_MaxRotationSpeed; }
    float GetBaumgarteScale() const { return m_BaumgarteScale; }
    float GetBaumgarteTimeOfImpactScale() const { return m_BaumgarteTimeOfImpactScale; }
    float GetTimeToSleep() const { return m_TimeToSleep; }
    float GetLinearSleepTolerance() const { return m_LinearSleepTolerance; }
    float GetAngularSleepTolerance() const { return m_AngularSleepTolerance; }
    // Each kept within [0.0001, 1e6]; degrees where the field is an angle.
    void SetVelocityThreshold(float value);
    void SetMaxLinearCorrection(float value);
    void SetMaxAngularCorrection(float value);
    void SetMaxTranslationSpeed(float value);
    void SetMaxRotationSpeed(float value);
    void SetBaumgarteScale(float value);
    void SetBaumgarteTimeOfImpactScale(float value);
    void SetTimeToSleep(float value);
    void SetLinearSleepTolerance(float value);
    void SetAngularSleepTolerance(float value);

    bool GetRaycastsHitTriggers() const { return m_RaycastsHitTriggers; }
    void SetRaycastsHitTriggers(bool value) { m_RaycastsHitTriggers = value; }

    PPtr<PhysicsMaterial2D> GetDefaultMaterial() const { return m_DefaultMaterial; }
    void SetDefaultMaterial(const PPtr<PhysicsMaterial2D>& material) { m_DefaultMaterial = material; }

    // Invalid layers (outside 0..31) are logged as errors and change nothing.
    void IgnoreLayerCollision(int layer1, int layer2, bool ignore);
    bool GetIgnoreLayerCollision(int layer1, int layer2) const;
    const std::vector<uint32_t>& GetLayerCollisionMatrix() const { return m_LayerCollisionMatrix; }

private:
    void SetTunable(float& field, float value);
    // For a tunable that Debian's Box2D 2.4.1 compiles in: stored and clamped all the same, and the
    // first change of each through its setter logs that it has no effect on the simulation.
    void SetCompiledInTunable(float& field, float value, int bit, const char* name);
    void ClampAll();

    std::vector<uint32_t> m_LayerCollisionMatrix;
    PPtr<PhysicsMaterial2D> m_DefaultMaterial;
    Vector2f m_Gravity;
    int m_VelocityIterations;
    int m_PositionIterations;
    float m_VelocityThreshold;
    float m_MaxLinearCorrection;
    float m_MaxAngularCorrection;
    float m_MaxTranslationSpeed;
    float m_MaxRotationSpeed;
    float m_BaumgarteScale;
    float m_BaumgarteTimeOfImpactScale;
    float m_TimeToSleep;
    float m_LinearSleepTolerance;
    float m_AngularSleepTolerance;
    bool m_RaycastsHitTriggers;
    // One bit a compiled-in tunable whose setter has logged.
    uint32_t m_ReportedCompiledIn = 0;
};

// The manager of the manager table; null when none is loaded.
Physics2DSettings* GetPhysics2DSettingsPtr();
