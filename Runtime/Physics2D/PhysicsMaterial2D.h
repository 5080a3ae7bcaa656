#pragma once
// The surface that 2D colliders give their fixtures: a friction and a bounciness. Fixtures copy the
// values when they are built, so a change reaches a collider only when it next rebuilds.

#include "Runtime/Core/NamedObject/NamedObject.h"

class PhysicsMaterial2D : public NamedObject
{
    DECLARE_OBJECT_CLASS(PhysicsMaterial2D, NamedObject, 62)
public:
    PhysicsMaterial2D(MemoryLabel label, ObjectCreationMode mode);

    void CheckConsistency() override;
    void ResetToDefaults() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    float GetFriction() const { return m_Friction; }
    float GetBounciness() const { return m_Bounciness; }
    // Kept within [0, 100000].
    void SetFriction(float value);
    // Kept within [0, 1].
    void SetBounciness(float value);

private:
    float m_Friction;
    float m_Bounciness;
};
