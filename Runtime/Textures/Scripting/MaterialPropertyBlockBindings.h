#pragma once
// The internal calls of VaravEngine.MaterialPropertyBlock, in member order; its texture entries
// take and give textures, so they register with the texture module's calls.

void RegisterMaterialPropertyBlockBindings();
