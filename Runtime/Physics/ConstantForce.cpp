/*
 * Adds four stored vectors, a force and a torque in each of two frames, to the Rigidbody on the
 * same game object once per fixed step. AddToManagers links the object's list node into the fixed
 * behaviour manager, which then drives FixedUpdate, and RemoveFromManagers unlinks it. No state is
 * carried from one step to the next, so a changed vector takes effect at the next step.
 */
#include "Runtime/Physics/ConstantForce.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"

IMPLEMENT_OBJECT_CLASS(ConstantForce)
IMPLEMENT_OBJECT_SERIALIZE(ConstantForce)

// Forces the kit adds every fixed step: one of no number makes the body's position no number.
const StoredFieldRange kConstantForceRanges[] = {
    StoredFinite("m_Force", 0.0, 1e9),
    StoredFinite("m_RelativeForce", 0.0, 1e9),
    StoredFinite("m_Torque", 0.0, 1e9),
    StoredFinite("m_RelativeTorque", 0.0, 1e9),
};
REGISTER_STORED_FIELD_RANGES(ConstantForce, kConstantForceRanges)

namespace
{
// Ahead of the scripts' FixedUpdate.
const int kConstantForceExecutionOrder = -1;
const int kForceMode = 0;
}

ConstantForce::ConstantForce(MemoryLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_Force(0, 0, 0), m_RelativeForce(0, 0, 0), m_Torque(0, 0, 0), m_RelativeTorque(0, 0, 0)
{
    // The node has to be a valid unlinked one from the start, because the destructor takes it out
    // of its list even if AddToManagers never ran.
    m_FixedUpdateNode.prev = m_FixedUpdateNode.next = nullptr;
    m_FixedUpdateNode.owner = this;
}

ConstantForce::~ConstantForce()
{
    // A node left linked would leave the manager's list pointing into freed memory.
    m_FixedUpdateNode.RemoveFromList();
}

void ConstantForce::ResetToDefaults()
{
    m_Force = m_RelativeForce = m_Torque = m_RelativeTorque = Vector3f(0, 0, 0);
}

template <class TransferFunction>
void ConstantForce::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The field names here must stay the same as those in kConstantForceRanges.
    TransferPhysicsVector3(transfer, m_Force, "m_Force", 0);
    TransferPhysicsVector3(transfer, m_RelativeForce, "m_RelativeForce", 0);
    TransferPhysicsVector3(transfer, m_Torque, "m_Torque", 0);
    TransferPhysicsVector3(transfer, m_RelativeTorque, "m_RelativeTorque", 0);
}

void ConstantForce::FixedUpdate()
{
    // Looked up anew in each step, so no pointer is kept that a removed body could leave dangling.
    Component* found = GetGameObject().FindComponentDerived(Rigidbody::kClassID);
    if (found == nullptr)
    {
        ErrorStringObject("ConstantForce requires a Rigidbody component, but non is present.", GetInstanceID());
        return;
    }
    Rigidbody& body = *static_cast<Rigidbody*>(found);
    body.AddForce(m_Force, kForceMode);
    body.AddRelativeForce(m_RelativeForce, kForceMode);
    body.AddTorque(m_Torque, kForceMode);
    body.AddRelativeTorque(m_RelativeTorque, kForceMode);
}

void ConstantForce::AddToManagers()
{
    GetFixedBehaviourManager().AddBehaviour(m_FixedUpdateNode, kConstantForceExecutionOrder);
}

void ConstantForce::RemoveFromManagers()
{
    BaseBehaviourManager::RemoveBehaviour(m_FixedUpdateNode);
}
