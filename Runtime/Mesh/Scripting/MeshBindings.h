#pragma once
// The internal calls of VaravEngine.Mesh, VaravEngine.CombineInstance, VaravEngine.MeshFilter and
// VaravEngine.SkinnedMeshRenderer, one registration per class, each in member order.

void RegisterMeshBindings();
void RegisterCombineInstanceBindings();
void RegisterMeshFilterBindings();
void RegisterSkinnedMeshRendererBindings();
// All four, for AddInternalCallRegistration.
void RegisterMeshFamilyBindings();
