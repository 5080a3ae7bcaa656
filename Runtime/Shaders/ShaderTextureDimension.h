#pragma once
// Texture dimension codes of shader properties and texture environments. 5 ("any") accepts
// every texture; the device's own dimension enum has no such value.

namespace ShaderLang
{
enum ShaderTextureDimension
{
    kTextureDimNone = 0,
    kTextureDim1D = 1,
    kTextureDim2D = 2,
    kTextureDim3D = 3,
    kTextureDimCube = 4,
    kTextureDimAny = 5
};
}
