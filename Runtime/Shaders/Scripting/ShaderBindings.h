#pragma once
// The internal calls of VaravEngine.Shader, VaravEngine.Material and
// VaravEngine.MaterialPropertyBlock, one registration per class, each in member order.

void RegisterShaderBindings();
void RegisterMaterialBindings();
void RegisterMaterialPropertyBlockBindings();
// All three, for AddInternalCallRegistration.
void RegisterShaderFamilyBindings();
