#pragma once
// The texture module's one entry: the texture classes (2D, cube, volume, sparse and render
// textures, sprites), the internal calls of Texture, Texture2D, RenderTexture and Sprite, and those
// of MaterialPropertyBlock and ComputeShader, which take textures. The joins into the player's
// loading and into a new graphics context are made by the shell at those points
// (TextureClassRegistration.h).
void InitializeTexturesModule();
