#pragma once
// The internal calls of VaravEngine.Material, in member order: SetPass checks the pass options the
// camera's quality level makes available.

void RegisterMaterialBindings();
// Shader, Material and MaterialPropertyBlock in that order, after the lookup that gives scripts
// their shader property handles; for AddInternalCallRegistration.
void RegisterShaderFamilyBindings();
