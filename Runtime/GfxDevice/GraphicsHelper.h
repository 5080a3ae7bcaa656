#pragma once
// Drawing helpers other subsystems call on the device singleton: the clear, procedural draws,
// the GPU projection conversion and the reload of graphics resources.

#include <cstdint>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

void ClearRenderTarget(uint32_t flags, const float color[4], float depth, int stencil);

namespace Graphics
{
// Instanced draws need a device that draws instances (never on OpenGL ES): without one an
// instance count of 2 or more logs and draws nothing.
void DrawProcedural(int topology, int vertexCount, int instanceCount);
// A null buffer or one with ID 0 is invalid.
void DrawProceduralIndirect(int topology, const ComputeBufferID* buffer, uint32_t argumentOffset);
}

namespace GL
{
// The projection as the device's clip space wants it; unchanged on OpenGL-convention devices.
Matrix4x4f GetGPUProjectionMatrix(const Matrix4x4f& projection, bool renderIntoTexture);
}
Matrix4x4f CalculateGPUProjectionMatrix(const Matrix4x4f& projection, bool openGLConventions, bool flipY);

// What a resource reload reaches above the device: every texture, every shader.
struct GraphicsResourceReloadHooks
{
    void (*reloadAllTextures)();
    void (*reloadAllShaders)();
    void (*setBackBufferActive)();
};
GraphicsResourceReloadHooks& GetGraphicsResourceReloadHooks();
// Bit 2 textures, bit 1 shaders, bit 0 the back buffer as the target, in that order.
void ReloadGraphicsResources(int flags);
