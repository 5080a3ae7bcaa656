#pragma once
// The device and texture services the shader runtime reads: the block of built-in parameter
// values and the engine's default texture of each dimension. The block is the current device's;
// before a device exists the shader runtime holds one of its own.

class BuiltinShaderParamValues;

BuiltinShaderParamValues& GetShaderBuiltinParamValues();

// 0 until the default textures are made.
int DefaultTextureIDForDimension(int dimension);
void SetDefaultTextureIDForDimension(int dimension, int textureID);
