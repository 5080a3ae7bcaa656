#pragma once
// Whether render textures and shadow maps can be used at all: one answer for the texture classes,
// the cameras, the shadow code and the system-information bindings. Header-only like the
// capability record it reads, so that code which only asks need not link the graphics device.

#include "Runtime/GfxDevice/GraphicsCaps.h"

// The global switch of RenderTexture::SetEnabled; true until someone turns it off.
inline bool g_RenderTexturesSwitch = true;

// The device can render into textures and the switch is on.
inline bool RenderTexturesEnabled()
{
    return g_GraphicsCaps.supportsRenderTextures && g_RenderTexturesSwitch;
}

// What shadow maps need of the device: programmable shading, rendering into textures, the depth
// render-target format, cube-map targets (point lights) and non-power-of-two targets.
inline bool SupportsShadowsCaps()
{
    const GraphicsCaps& caps = g_GraphicsCaps;
    return caps.shaderLevel >= 20 && caps.supportsRenderTextures && caps.supportsRenderTextureFormat[kRenderTextureFormatDepth] &&
           caps.supportsRenderToCubemap && caps.npotRenderTextureSupport > 0;
}
