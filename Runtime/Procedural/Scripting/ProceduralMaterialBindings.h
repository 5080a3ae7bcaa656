#pragma once
// Registers the 44 internal calls of VaravEngine.ProceduralMaterial and VaravEngine.ProceduralTexture.

void RegisterProceduralMaterialBindings();
