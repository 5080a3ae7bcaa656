/*
 * Passes the RegisterCallbacks functions of the three procedural classes to the engine, either by
 * calling them at once or by storing them under their class IDs for the engine's class list to run
 * later. Both ways cover the same classes in the same order.
 */
#include "Runtime/Procedural/ProceduralClassRegistration.h"

#include "Runtime/Core/Registration/RegisterEngineClasses.h"
#include "Runtime/Procedural/ProceduralMaterial.h"
#include "Runtime/Procedural/ProceduralTexture.h"
#include "Runtime/Procedural/SubstanceArchive.h"

void RegisterProceduralClasses()
{
    SubstanceArchive::RegisterCallbacks();
    ProceduralMaterial::RegisterCallbacks();
    ProceduralTexture::RegisterCallbacks();
}

void InstallProceduralClassRecords()
{
    SetEngineClassRegistrationRecord(SubstanceArchive::kClassID, &SubstanceArchive::RegisterCallbacks);
    SetEngineClassRegistrationRecord(ProceduralMaterial::kClassID, &ProceduralMaterial::RegisterCallbacks);
    SetEngineClassRegistrationRecord(ProceduralTexture::kClassID, &ProceduralTexture::RegisterCallbacks);
}
