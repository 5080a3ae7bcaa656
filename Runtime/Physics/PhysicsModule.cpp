/*
 * Fills the physics slot of the engine's module table with two callbacks, one that sets up the
 * physics classes and the hooks around them, and one for the script bindings. Neither callback is
 * called directly here; only their addresses are handed over.
 */
#include "Runtime/Physics/PhysicsModule.h"

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Core/Modules/EngineModules.h"
#include "Runtime/Mesh/MeshFilter.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicsClassRegistration.h"
#include "Runtime/Physics/PhysicsModuleInterface.h"
#include "Runtime/Physics/Scripting/PhysicsBindings.h"
#include "Runtime/Physics/Scripting/PhysicsScripting.h"

namespace PhysicsModuleEntryDetail
{
// Collision messages reach scripts as managed Collisions once the classes exist.
void RegisterPhysicsModuleClasses()
{
    RegisterPhysicsClasses();
    InstallPhysicsScripting();
    SetColliderFitBoundsFunction(&CalculateRendererColliderFitBounds);
    SetMeshFilterMeshFunction(&GetMeshFilterMesh);
    InstallPhysicsModuleServices();
}
} // namespace PhysicsModuleEntryDetail

void RegisterPhysicsModule()
{
    // The bindings callback is passed on as it is, while the class callback bundles several steps.
    SetBuiltinEngineModule(kPhysicsEngineModule,
                           EngineModule{&PhysicsModuleEntryDetail::RegisterPhysicsModuleClasses, &RegisterPhysicsBindings});
}
