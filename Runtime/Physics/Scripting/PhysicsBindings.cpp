#include "Runtime/Physics/Scripting/PhysicsBindings.h"

void RegisterPhysicsBindings()
{
    RegisterPhysicsQueryBindings();
    RegisterRaycastHitBindings();
    RegisterColliderBindings();
}
