/*
 * Registers the callbacks of the three procedural classes in one call: the archive first, then the
 * material and the texture.
 */
#include "Runtime/Shaders/Procedural/ProceduralClassRegistration.h"

#include "Runtime/Shaders/Procedural/ProceduralMaterial.h"
#include "Runtime/Shaders/Procedural/ProceduralTexture.h"
#include "Runtime/Shaders/Procedural/SubstanceArchive.h"

void RegisterProceduralClasses()
{
    SubstanceArchive::RegisterCallbacks();
    ProceduralMaterial::RegisterCallbacks();
    ProceduralTexture::RegisterCallbacks();
}
