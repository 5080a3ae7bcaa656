#pragma once
// The small textures the engine makes itself when rendering starts: the defaults of the built-in
// texture property names ("white", "black", "bump", ...), the mid-grey default of every dimension
// that an empty material slot samples, the light attenuation ramp, the halo, the random-rotation
// texture and the LOD dither masks. They live for the rest of the run.

#include <cstdint>

#include "Runtime/Graphics/TextureFormat.h"

class Texture2D;

// Writes the bytes of texel (x, y) of a width x height texture.
typedef void (*BuiltinTexelFill)(uint8_t* texel, int x, int y, int width, int height, void* user);
// A hidden texture (hide flags 13) of the size and format with one image, filled texel by texel
// row by row from y = 0, then uploaded (with its mip maps rebuilt when asked); wrap is the wrap
// mode. Answers its instance id, 0 when the texture cannot be made.
int32_t CreateBuiltinTexture(int width, int height, TextureFormat format, BuiltinTexelFill fill, void* user, bool mipMaps,
                             int wrap = 0);

// Builds everything once (a second call returns at once), then binds the named ones.
void CreateBuiltinTextures();
// Fills the device's built-in texture slots from the textures made.
void AssignBuiltinTextureProperties();
// Forgets the textures (they are destroyed with the object registry); for engine restarts and tests.
void ForgetBuiltinTextures();

Texture2D* GetBuiltinWhiteTexture();
Texture2D* GetBuiltinBlackTexture();
Texture2D* GetBuiltinAttenuationTexture();
Texture2D* GetBuiltinHaloTexture();
int GetBuiltinBlackTextureID();
// Dimension codes 2 to 5 (5, any, takes the 2D default); 0 for others and until creation.
int GetDefaultTextureIDForDimension(int dimension);

// The light falloff of the attenuation texture at distance x in 0..1.
float LightAttenuationFalloff(float x);
