#pragma once
// The internal calls of VaravEngine.Shader, in member order. Material's calls, which reach the
// camera's pass options, and MaterialPropertyBlock's, which take textures, are registered with
// those modules (MaterialBindings.h, MaterialPropertyBlockBindings.h).

void RegisterShaderBindings();
// Scripts name shader properties by the handles the lookup this installs gives; before any of the
// shader, material or property-block calls runs.
void InstallShaderPropertyNameLookup();
