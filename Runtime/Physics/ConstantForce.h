#pragma once
// A behaviour that pushes its game object's body with the same force and torque, in world space
// and in the body's own frame, in every fixed step before the physics step. It keeps nothing in
// the kit. Main thread only.

#include "Runtime/Core/Behaviours/Behaviour.h"
#include "Runtime/Core/Math/Vector3f.h"

class ConstantForce : public Behaviour
{
    DECLARE_OBJECT_CLASS(ConstantForce, Behaviour, 75)
public:
    ConstantForce(MemoryLabel label, ObjectCreationMode mode);
    ~ConstantForce() override;

    void ResetToDefaults() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void FixedUpdate() override;
    void AddToManagers() override;
    void RemoveFromManagers() override;

    // Stored as they come.
    Vector3f m_Force;
    Vector3f m_RelativeForce;
    Vector3f m_Torque;
    Vector3f m_RelativeTorque;

private:
    BehaviourListNode m_FixedUpdateNode;
};
