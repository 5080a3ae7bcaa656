/*
 * Runs the mesh module's start-up steps in one pass: name strings first, then class records and
 * rendering callbacks, then the functions that register the script bindings.
 */
#include "Runtime/Mesh/MeshModule.h"

#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/MeshRenderer.h"
#include "Runtime/Mesh/RefCountedNameString.h"
#include "Runtime/Mesh/Scripting/LineRendererBindings.h"
#include "Runtime/Mesh/Scripting/MeshBindings.h"
#include "Runtime/Mesh/Scripting/SpriteRendererBindings.h"
#include "Runtime/Mesh/Scripting/StaticBatchingUtilityBindings.h"
#include "Runtime/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Mesh/SpriteRenderer.h"
#include "Runtime/Mono/MonoManager.h"

void InitializeMeshModule()
{
    RegisterCommonNameStringsStartup();
    InstallMeshClassRecords();
    // This only assigns callbacks, so running it again through RegisterMeshRendererClasses does no
    // harm.
    InstallMeshRendererBatching();
    InstallMeshRendererServices();
    AddInternalCallRegistration(&RegisterMeshFamilyBindings);
    AddInternalCallRegistration(&RegisterSpriteRendererBindings);
    AddInternalCallRegistration(&RegisterStaticBatchingUtilityBindings);
    AddInternalCallRegistration(&RegisterLineAndTrailRendererBindings);
}
