#include "Runtime/Physics/Scripting/PhysicsBindings.h"

#include "Runtime/Core/Modules/EngineModules.h"
#include "Runtime/Physics/PhysicsClassRegistration.h"
#include "Runtime/Physics/Scripting/PhysicsScripting.h"

namespace
{
// Collision messages reach scripts as managed Collisions once the classes exist.
void RegisterPhysicsModuleClasses()
{
    RegisterPhysicsClasses();
    InstallPhysicsScripting();
}
} // namespace

void SetPhysicsEngineModule()
{
    SetBuiltinEngineModule(kPhysicsEngineModule, EngineModule{&RegisterPhysicsModuleClasses, &RegisterPhysicsBindings});
}

void RegisterPhysicsBindings()
{
    RegisterPhysicsQueryBindings();
    RegisterConstantForceBindings();
    RegisterRaycastColliderBindings();
    RegisterRaycastHitBindings();
    RegisterPhysicMaterialBindings();
    RegisterRigidbodyBindings();
    RegisterColliderBindings();
}
