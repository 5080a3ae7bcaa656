#include "Runtime/Procedural/ProceduralModule.h"

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Player/EngineInitialization.h"
#include "Runtime/Procedural/ProceduralClassRegistration.h"
#include "Runtime/Procedural/Scripting/ProceduralMaterialBindings.h"

void InitializeProceduralModule()
{
    AddModuleClassRegistration(&RegisterProceduralClasses);
    AddInternalCallRegistration(&RegisterProceduralMaterialBindings);
}
