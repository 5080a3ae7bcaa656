#pragma once
// What the render loops do around each object (the world matrix goes to the device through
// SetDeviceWorldMatrixAndType of the device interface): the pass options
// the quality level makes available, and the lightmap keywords, textures and tiling of a renderer.

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4f.h"

class LightmapSettings;
namespace Varav
{
class Material;
}

// The quality level's soft-vegetation option (bit 0); 0 without quality settings.
int GetAvailablePassOptions();
// Whether every option the pass of the material's active subshader requires is available.
bool ShaderPassOptionsSatisfied(int passIndex, Varav::Material& material);
// Keywords, textures and tiling of the renderer's lightmap; false (the "off" keywords, nothing else
// touched) when the index names no lightmap with a colour map. settings may be null.
bool SetupLightmapForRenderer(const LightmapSettings* settings, int lightmapIndex, const Vector4f& tilingOffset, bool setMatrix);
