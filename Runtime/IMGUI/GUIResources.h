#pragma once
// What the immediate-mode GUI draws with, made on first use and kept for the run: the clip
// texture that the clip shaders fade the outside of the visible rectangle with, the blit, clip
// and text materials from the built-in GUI shaders, and the built-in skins. Main thread only.

#include <cstdint>

class Object;
class Texture;
class Texture2D;
namespace Varav
{
class Material;
}

// 16 x 16 alpha texture, 255 inside and 0 on the one-texel border, point-filtered and clamped,
// bound in the global sheet as "_GUIClipTexture" (its matrix "_GUIClipTextureMatrix", tex-gen
// mode 3). Later calls answer the same texture.
Texture2D* InitializeGUIClipTexture();

// Each made once from its built-in shader with hide flags 13 (without a shader when that is
// missing); the clip texture is made with them.
Varav::Material* GetGUIBlitMaterial();
Varav::Material* GetGUIClipMaterial();
Varav::Material* GetGUITextMaterial();

// Entry 0 is the game skin, looked up again among the built-in resources whenever its object is
// gone; entries 1 and 2 stay empty. Null for an empty entry and for indexes outside 0 .. 2.
Object* GetBuiltinGUISkin(int index);
Object* GetDefaultGUISkin();
int32_t GetBuiltinGUISkinInstanceID(int index);

// The loaded object of an instance id, read from storage when it is not in memory; null for 0,
// a missing object or one of another class.
Texture* DerefTextureByID(int32_t instanceID);
Varav::Material* DerefMaterialByID(int32_t instanceID);

// Forgets the texture, materials and skins (the objects go with the object registry); for tests.
void ForgetGUIResources();
