/*
 * Holds the 2D physics settings and pushes them out to the two places that use them. Gravity goes
 * straight into the Box2D world through ApplyGravity, while the float tunables are converted by
 * ApplySolverSettings into one process-wide struct that GetPhysics2DSolverValues exposes. Loading
 * fills the fields through Transfer, and AwakeAfterLoad then publishes both groups. The float
 * setters clamp, store and republish in one step. The layer matrix stays in the object as one
 * 32-bit row a layer, where a set bit means the pair collides.
 */
#include "Runtime/Physics2D/Physics2DSettings.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Physics2D/Box2DGuard.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DTransfer.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"

IMPLEMENT_OBJECT_CLASS(Physics2DSettings)
IMPLEMENT_OBJECT_SERIALIZE(Physics2DSettings)

// Box2D's world settings, each back to the setting's default.
const StoredFieldRange kPhysics2DSettingsRanges[] = {
    StoredFinite("m_Gravity.y", -9.81f, 1e6),
    StoredFinite("m_Gravity", 0.0, 1e6),
    StoredWhole("m_VelocityIterations", 1, 1000, 8),
    StoredWhole("m_PositionIterations", 1, 1000, 3),
    StoredFromTo("m_VelocityThreshold", 0.0, 1e6, 1.0),
    StoredFromTo("m_MaxLinearCorrection", 0.0, 1e6, 0.2f),
    StoredFromTo("m_MaxAngularCorrection", 0.0, 1e6, 8.0),
    StoredFromTo("m_MaxTranslationSpeed", 0.0, 1e6, 100.0),
    StoredFromTo("m_MaxRotationSpeed", 0.0, 1e6, 360.0),
    StoredFromTo("m_BaumgarteScale", 0.0, 1.0, 0.2f),
    StoredFromTo("m_BaumgarteTimeOfImpactScale", 0.0, 1.0, 0.75),
    StoredFromTo("m_TimeToSleep", 0.0, 1e6, 0.5),
    StoredFromTo("m_LinearSleepTolerance", 0.0, 1e6, 0.01),
    StoredFromTo("m_AngularSleepTolerance", 0.0, 1e6, 2.0),
};
REGISTER_STORED_FIELD_RANGES(Physics2DSettings, kPhysics2DSettingsRanges)

namespace
{
const uint32_t kAllLayers2D = 0xFFFFFFFFu;
// The floor is above zero, so a tunable set to 0 is kept as 0.0001.
const float kMinTunable2D = 0.0001f;
const float kMaxTunable2D = 1e6f;
// Pi / 180, so 360 degrees become about 6.2832 radians.
const float kDegreesToRadians2D = 0.01745329f;

// Shared by the whole process and written only by ApplySolverSettings. Until the first call it
// holds the defaults of its struct.
Physics2DSolverValues gSolverValues;

float ClampedTunable2D(float value)
{
    return std::clamp(value, kMinTunable2D, kMaxTunable2D);
}

// Must pass before a layer number is used as a row index or a shift count: 32 would read past the
// last row of a full matrix, and shifting a 32-bit value by 32 is undefined.
bool ValidLayers2D(int a, int b, const char* operation)
{
    if (a >= 0 && a <= Physics2DSettings::kMaxLayer && b >= 0 && b <= Physics2DSettings::kMaxLayer)
        return true;
    char message[128];
    std::snprintf(message, sizeof message, "Failed %s : layer numbers must be between 0 and %d", operation,
                  int(Physics2DSettings::kMaxLayer));
    ErrorString(message);
    return false;
}
}

// The reference is to the live values, so a caller that keeps it sees later changes.
const Physics2DSolverValues& GetPhysics2DSolverValues()
{
    return gSolverValues;
}

// The class check comes before the static_cast, so an empty slot and a slot holding another class
// both give null.
Physics2DSettings* GetPhysics2DSettingsPtr()
{
    Object* manager = GetManagerFromTable(kPhysics2DSettings);
    return manager != nullptr && manager->IsDerivedFrom(Physics2DSettings::kClassID)
               ? static_cast<Physics2DSettings*>(manager)
               : nullptr;
}

// Sets the fields only. Nothing reaches the world or the shared solver values until
// AwakeAfterLoad, Reset or a setter applies them.
Physics2DSettings::Physics2DSettings(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_LayerCollisionMatrix(kLayerCount, kAllLayers2D), m_Gravity(0, -9.81f),
      m_VelocityIterations(8), m_PositionIterations(3), m_VelocityThreshold(1), m_MaxLinearCorrection(0.2f),
      m_MaxAngularCorrection(8), m_MaxTranslationSpeed(100), m_MaxRotationSpeed(360), m_BaumgarteScale(0.2f),
      m_BaumgarteTimeOfImpactScale(0.75f), m_TimeToSleep(0.5f), m_LinearSleepTolerance(0.01f),
      m_AngularSleepTolerance(2), m_RaycastsHitTriggers(true)
{
}

void Physics2DSettings::Reset()
{
    m_DefaultMaterial = PPtr<PhysicsMaterial2D>();
    m_Gravity = Vector2f(0, -9.81f);
    m_VelocityIterations = 8;
    m_PositionIterations = 3;
    m_VelocityThreshold = 1;
    m_MaxLinearCorrection = 0.2f;
    m_MaxAngularCorrection = 8;
    m_MaxTranslationSpeed = 100;
    m_MaxRotationSpeed = 360;
    m_BaumgarteScale = 0.2f;
    m_BaumgarteTimeOfImpactScale = 0.75f;
    m_TimeToSleep = 0.5f;
    m_LinearSleepTolerance = 0.01f;
    m_AngularSleepTolerance = 2;
    m_RaycastsHitTriggers = true;
    // Runs after the tunables are assigned, because it copies the fields as they stand.
    ApplySolverSettings();
    // Rows already there keep their bits.
    m_LayerCollisionMatrix.resize(kLayerCount, kAllLayers2D);
}

void Physics2DSettings::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    ApplyGravity();
    ApplySolverSettings();
}

void Physics2DSettings::ClampAll()
{
    // The counts have only a lower bound here; at least one iteration of each kind is kept.
    m_VelocityIterations = std::max(1, m_VelocityIterations);
    m_PositionIterations = std::max(1, m_PositionIterations);
    // Pointers let one loop clamp the float tunables in place. A new one has to be added to this
    // list as well as to Transfer and Reset.
    for (float* field : {&m_VelocityThreshold, &m_MaxLinearCorrection, &m_MaxAngularCorrection, &m_MaxTranslationSpeed,
                         &m_MaxRotationSpeed, &m_BaumgarteScale, &m_BaumgarteTimeOfImpactScale, &m_TimeToSleep,
                         &m_LinearSleepTolerance, &m_AngularSleepTolerance})
        *field = ClampedTunable2D(*field);
}

void Physics2DSettings::CheckConsistency()
{
    Super::CheckConsistency();
    ClampAll();
}

// One body serves both reading and writing, so the order of these calls is the stored order. The
// names match those in the range table above.
template <class TransferFunction>
void Physics2DSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TransferVector2f(transfer, m_Gravity, "m_Gravity");
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
    transfer.Transfer(m_VelocityIterations, "m_VelocityIterations");
    transfer.Transfer(m_PositionIterations, "m_PositionIterations");
    transfer.Transfer(m_VelocityThreshold, "m_VelocityThreshold");
    transfer.Transfer(m_MaxLinearCorrection, "m_MaxLinearCorrection");
    transfer.Transfer(m_MaxAngularCorrection, "m_MaxAngularCorrection");
    transfer.Transfer(m_MaxTranslationSpeed, "m_MaxTranslationSpeed");
    transfer.Transfer(m_MaxRotationSpeed, "m_MaxRotationSpeed");
    transfer.Transfer(m_BaumgarteScale, "m_BaumgarteScale");
    transfer.Transfer(m_BaumgarteTimeOfImpactScale, "m_BaumgarteTimeOfImpactScale");
    transfer.Transfer(m_TimeToSleep, "m_TimeToSleep");
    transfer.Transfer(m_LinearSleepTolerance, "m_LinearSleepTolerance");
    transfer.Transfer(m_AngularSleepTolerance, "m_AngularSleepTolerance");
    transfer.Transfer(m_RaycastsHitTriggers, "m_RaycastsHitTriggers");
    // The bool before this can leave the stream off its alignment, and the matrix starts on the
    // boundary.
    transfer.Align();
    transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix");
    // Older or damaged data may hold fewer rows; every layer needs its row, and a missing one lets
    // its layer collide with all.
    if (TransferFunction::IsReading() && m_LayerCollisionMatrix.size() < size_t(kLayerCount))
        m_LayerCollisionMatrix.resize(kLayerCount, kAllLayers2D);
}

void Physics2DSettings::SetGravity(const Vector2f& gravity)
{
    // Stored first because ApplyGravity reads the field; with no world yet, the value waits here
    // for a later call.
    m_Gravity = gravity;
    ApplyGravity();
}

void Physics2DSettings::ApplyGravity()
{
    b2World* world = GetPhysics2DWorld();
    if (world == nullptr)
        return;
    world->SetGravity(b2Vec2(m_Gravity.x, m_Gravity.y));
    // With zero gravity a sleeping body has no new force to respond to, so it is left asleep.
    if (m_Gravity.x == 0 && m_Gravity.y == 0)
        return;
    // Box2D does not integrate sleeping bodies, so a resting one would ignore the new gravity
    // until something else woke it. Static and kinematic bodies, and those with a gravity scale of
    // 0, are not moved by gravity and are skipped.
    for (b2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext())
        if (body->GetType() == b2_dynamicBody && body->GetGravityScale() != 0)
            body->SetAwake(true);
}

// Rewrites the whole shared struct from the fields, turning angles from degrees into radians: 8
// degrees become about 0.1396.
void Physics2DSettings::ApplySolverSettings()
{
    Physics2DSolverValues& values = gSolverValues;
    values.velocityThreshold = m_VelocityThreshold;
    values.maxLinearCorrection = m_MaxLinearCorrection;
    values.maxAngularCorrection = m_MaxAngularCorrection * kDegreesToRadians2D;
    values.maxTranslation = m_MaxTranslationSpeed;
    values.maxTranslationSquared = m_MaxTranslationSpeed * m_MaxTranslationSpeed;
    values.maxRotation = m_MaxRotationSpeed * kDegreesToRadians2D;
    // Squares the value already in radians: 360 degrees give 6.2832, then about 39.48. Squaring
    // the degrees first would give a different result.
    values.maxRotationSquared = values.maxRotation * values.maxRotation;
    values.baumgarte = m_BaumgarteScale;
    values.timeOfImpactBaumgarte = m_BaumgarteTimeOfImpactScale;
    values.timeToSleep = m_TimeToSleep;
    values.linearSleepTolerance = m_LinearSleepTolerance;
    values.angularSleepTolerance = m_AngularSleepTolerance * kDegreesToRadians2D;
}

// Needs no ApplySolverSettings call, since the shared struct carries no iteration counts.
void Physics2DSettings::SetVelocityIterations(int value)
{
    m_VelocityIterations = std::max(1, value);
}

void Physics2DSettings::SetPositionIterations(int value)
{
    m_PositionIterations = std::max(1, value);
}

// The field is a reference to one of this object's own members, so it must be updated before the
// shared values are rebuilt from them.
void Physics2DSettings::SetTunable(float& field, float value)
{
    field = ClampedTunable2D(value);
    ApplySolverSettings();
}

void Physics2DSettings::SetVelocityThreshold(float value) { SetTunable(m_VelocityThreshold, value); }
// The value is stored and published on every call; only the warning is limited to once for each
// bit in this object.
void Physics2DSettings::SetCompiledInTunable(float& field, float value, int bit, const char* name)
{
    SetTunable(field, value);
    if (m_ReportedCompiledIn & (1u << bit))
        return;
    m_ReportedCompiledIn |= 1u << bit;
    WarningString(std::string("Physics2DSettings.") + name + " has no effect: the 2D physics engine holds it as a compile-time constant.");
}

// Each setter from here on passes its own bit, 0 to 8. Two setters sharing a bit would let the
// first one silence the other's warning.
void Physics2DSettings::SetMaxLinearCorrection(float value) { SetCompiledInTunable(m_MaxLinearCorrection, value, 0, "maxLinearCorrection"); }
void Physics2DSettings::SetMaxAngularCorrection(float value) { SetCompiledInTunable(m_MaxAngularCorrection, value, 1, "maxAngularCorrection"); }
void Physics2DSettings::SetMaxTranslationSpeed(float value) { SetCompiledInTunable(m_MaxTranslationSpeed, value, 2, "maxTranslationSpeed"); }
void Physics2DSettings::SetMaxRotationSpeed(float value) { SetCompiledInTunable(m_MaxRotationSpeed, value, 3, "maxRotationSpeed"); }
void Physics2DSettings::SetBaumgarteScale(float value) { SetCompiledInTunable(m_BaumgarteScale, value, 4, "baumgarteScale"); }
void Physics2DSettings::SetBaumgarteTimeOfImpactScale(float value)
{
    SetCompiledInTunable(m_BaumgarteTimeOfImpactScale, value, 5, "baumgarteTimeOfImpactScale");
}
void Physics2DSettings::SetTimeToSleep(float value) { SetCompiledInTunable(m_TimeToSleep, value, 6, "timeToSleep"); }
void Physics2DSettings::SetLinearSleepTolerance(float value) { SetCompiledInTunable(m_LinearSleepTolerance, value, 7, "linearSleepTolerance"); }
void Physics2DSettings::SetAngularSleepTolerance(float value) { SetCompiledInTunable(m_AngularSleepTolerance, value, 8, "angularSleepTolerance"); }

void Physics2DSettings::IgnoreLayerCollision(int layer1, int layer2, bool ignore)
{
    if (!ValidLayers2D(layer1, layer2, "IgnoreLayerCollision"))
        return;
    // Both rows are changed so the matrix stays symmetric. Ignoring layers 3 and 5 clears bit 5
    // (0x20) in row 3 and bit 3 (0x08) in row 5. When both layers are the same, the two references
    // name one row and the second change repeats the first.
    uint32_t& row1 = m_LayerCollisionMatrix[size_t(layer1)];
    uint32_t& row2 = m_LayerCollisionMatrix[size_t(layer2)];
    if (ignore)
    {
        row1 &= ~(1u << layer2);
        row2 &= ~(1u << layer1);
    }
    else
    {
        row1 |= 1u << layer2;
        row2 |= 1u << layer1;
    }
}

bool Physics2DSettings::GetIgnoreLayerCollision(int layer1, int layer2) const
{
    // An invalid layer is answered as not ignored, after the error is logged.
    if (!ValidLayers2D(layer1, layer2, "GetIgnoreLayerCollision"))
        return false;
    // Reading one row is enough because IgnoreLayerCollision writes both. The test is inverted, as
    // a clear bit means the pair is ignored.
    return (m_LayerCollisionMatrix[size_t(layer1)] & (1u << layer2)) == 0;
}
