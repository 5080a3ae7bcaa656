// Until shadow-map rendering is part of the build no light has a shadow map: the loops then draw
// every light unshadowed. Shadow-map rendering replaces this file with its own definition.
#include "Runtime/Camera/Shadows.h"

RenderTexture* RenderShadowMap(ShadowCullData&, const ActiveLight&, const MinMaxAABB&, bool, Matrix4x4f[4])
{
    return nullptr;
}
