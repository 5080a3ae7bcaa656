/*
 * Runs the ten physics registration groups in turn; a group dropped from this list is not
 * registered by this call.
 */
#include "Runtime/Physics/Scripting/PhysicsBindings.h"

void RegisterPhysicsBindings()
{
    RegisterPhysicsQueryBindings();
    RegisterConstantForceBindings();
    RegisterRaycastColliderBindings();
    RegisterRaycastHitBindings();
    RegisterPhysicMaterialBindings();
    RegisterRigidbodyBindings();
    RegisterColliderBindings();
    RegisterJointBindings();
    RegisterControllerAndWheelBindings();
    RegisterClothBindings();
}
