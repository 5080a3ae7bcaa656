/*
 * Puts the texture classes on the engine's class list, then hands over the functions that bind the
 * script calls for textures, sprites, material property blocks and compute shaders.
 */
#include "Runtime/Textures/TexturesModule.h"

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Scripting/ComputeShaderBindings.h"
#include "Runtime/Textures/Scripting/MaterialPropertyBlockBindings.h"
#include "Runtime/Textures/Scripting/SpriteBindings.h"
#include "Runtime/Textures/Scripting/TextureBindings.h"
#include "Runtime/Textures/SparseTexture.h"
#include "Runtime/Textures/Sprite.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/Texture3D.h"
#include "Runtime/Textures/TextureClassRegistration.h"

void InitializeTexturesModule()
{
    InstallTextureClassRecords();
    // Each group is passed as a function pointer, so a new binding group needs its own line here.
    AddInternalCallRegistration(&RegisterTextureBindings);
    AddInternalCallRegistration(&RegisterSpriteBindings);
    AddInternalCallRegistration(&RegisterMaterialPropertyBlockBindings);
    AddInternalCallRegistration(&RegisterComputeBindings);
}
