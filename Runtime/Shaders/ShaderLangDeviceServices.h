#pragma once
// The device and texture services the shader runtime reads: the block of built-in parameter
// values and the engine's default texture of each dimension. The device and the default
// textures fill them; until the device class embeds the block, the shader runtime holds it.

class BuiltinShaderParamValues;

BuiltinShaderParamValues& GetShaderBuiltinParamValues();

// 0 until the default textures are made.
int DefaultTextureIDForDimension(int dimension);
void SetDefaultTextureIDForDimension(int dimension, int textureID);
