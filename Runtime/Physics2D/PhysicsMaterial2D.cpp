/*
 * Keeps a friction and a bounciness inside their ranges on each way in: the setters clamp
 * directly, while Transfer writes the fields as read and leaves the clamping to CheckConsistency.
 */
#include "Runtime/Physics2D/PhysicsMaterial2D.h"

#include <algorithm>

#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"

IMPLEMENT_OBJECT_CLASS(PhysicsMaterial2D)
IMPLEMENT_OBJECT_SERIALIZE(PhysicsMaterial2D)

namespace
{
const float kDefaultFriction2D = 0.4f;
const float kMaxFriction2D = 100000.0f;

float ClampedFriction2D(float value)
{
    // Out-of-range input lands on the nearest bound: -1 becomes 0 and 250000 becomes 100000.
    return std::clamp(value, 0.0f, kMaxFriction2D);
}

float ClampedBounciness2D(float value)
{
    return std::clamp(value, 0.0f, 1.0f);
}
} // namespace

// The consistency step's clamps let a friction or bounciness of no number through to every shape
// made of the material.
const StoredFieldRange kPhysicsMaterial2DRanges[] = {
    StoredFromTo("friction", 0.0, kMaxFriction2D, kDefaultFriction2D),
    StoredFromTo("bounciness", 0.0, 1.0, 0.0),
};
REGISTER_STORED_FIELD_RANGES(PhysicsMaterial2D, kPhysicsMaterial2DRanges)

PhysicsMaterial2D::PhysicsMaterial2D(MemoryLabel label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_Friction(kDefaultFriction2D), m_Bounciness(0)
{
}

// Gives the same values as the constructor, so a reset object matches a new one.
void PhysicsMaterial2D::ResetToDefaults()
{
    m_Friction = kDefaultFriction2D;
    m_Bounciness = 0;
}

void PhysicsMaterial2D::CheckConsistency()
{
    Super::CheckConsistency();
    // Transfer bypasses the setters, so a stored friction of -2 is still -2 until this line makes
    // it 0.
    m_Friction = ClampedFriction2D(m_Friction);
    m_Bounciness = ClampedBounciness2D(m_Bounciness);
}

template <class TransferFunction>
void PhysicsMaterial2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The range table above refers to these two fields by the same names, so a rename has to be
    // made in both places.
    transfer.Transfer(m_Friction, "friction", 0x800);
    transfer.Transfer(m_Bounciness, "bounciness", 0x800);
}

void PhysicsMaterial2D::SetFriction(float value)
{
    m_Friction = ClampedFriction2D(value);
}

void PhysicsMaterial2D::SetBounciness(float value)
{
    m_Bounciness = ClampedBounciness2D(value);
}
