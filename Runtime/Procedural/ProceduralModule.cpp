/*
 * Installs the procedural class records, then hands the material bindings' registration function
 * to the internal-call registry.
 */
#include "Runtime/Procedural/ProceduralModule.h"

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Procedural/ProceduralClassRegistration.h"
#include "Runtime/Procedural/Scripting/ProceduralMaterialBindings.h"

void InitializeProceduralModule()
{
    InstallProceduralClassRecords();
    AddInternalCallRegistration(&RegisterProceduralMaterialBindings);
}
