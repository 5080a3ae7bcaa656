/*
 * Forwards clears and procedural draws to the device singleton, converts projections to the
 * device's clip space and runs resource reloads through a table of callbacks. Both procedural
 * draws check the capability record first, then issue the draw and add to the frame's draw
 * statistics. The projection arithmetic is kept apart from the device query, so it can run with
 * conventions the caller supplies.
 */
#include "Runtime/GfxDevice/GraphicsHelper.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
// All entries start null, and the reload skips a null entry, so it may run before any hook is
// installed.
GraphicsResourceReloadHooks gReloadHooks = {};
}

void ClearRenderTarget(uint32_t flags, const float color[4], float depth, int stencil)
{
    GetGfxDevice().Clear(flags, color, depth, stencil);
}

void Graphics::DrawProcedural(int topology, int vertexCount, int instanceCount)
{
    if (instanceCount >= 2 && !g_GraphicsCaps.supportsInstancing)
    {
        ErrorString("Can't do instanced Graphics.DrawProcedural");
        return;
    }
    GfxDevice& device = GetGfxDevice();
    device.DrawNullGeometry(topology, vertexCount, instanceCount);
    GfxDeviceStats::DrawStats& stats = device.GetFrameStats().GetDrawStats();
    const int total = vertexCount * instanceCount;
    stats.drawCalls += 1;
    stats.triangles += total;
    stats.primitives += total;
    stats.vertices += total;
}

void Graphics::DrawProceduralIndirect(int topology, const ComputeBufferID* buffer, uint32_t argumentOffset)
{
    if (!g_GraphicsCaps.supportsInstancing || !g_GraphicsCaps.supportsComputeShaders)
    {
        ErrorString("Can't do indirect Graphics.DrawProcedural");
        return;
    }
    if (buffer == nullptr || *buffer == 0)
    {
        ErrorString("Graphics.DrawProcedural with invalid buffer");
        return;
    }
    GfxDevice& device = GetGfxDevice();
    device.DrawNullGeometryIndirect(topology, *buffer, argumentOffset);
    GfxDeviceStats::DrawStats& stats = device.GetFrameStats().GetDrawStats();
    // The real vertex and instance counts sit in the argument buffer and are not read here, so
    // each counter goes up by one.
    stats.drawCalls += 1;
    stats.triangles += 1;
    stats.primitives += 1;
    stats.vertices += 1;
}

// Row 2 yields clip z and row 3 yields w, so the new z is (z + w) / 2: with w = 2, a z of -2
// becomes 0 and a z of 2 stays 2. Negating the whole of row 1 mirrors y for every point.
Matrix4x4f CalculateGPUProjectionMatrix(const Matrix4x4f& projection, bool openGLConventions, bool flipY)
{
    if (openGLConventions)
        return projection;
    Matrix4x4f m = projection;
    if (flipY)
        for (int column = 0; column < 4; ++column)
            m.Get(1, column) = -m.Get(1, column);
    // Clip depth from -w..w to 0..w.
    for (int column = 0; column < 4; ++column)
        m.Get(2, column) = 0.5f * (m.Get(2, column) + m.Get(3, column));
    return m;
}

Matrix4x4f GL::GetGPUProjectionMatrix(const Matrix4x4f& projection, bool renderIntoTexture)
{
    const bool openGL = GetGfxDevice().UsesOpenGLTextureCoords();
    return CalculateGPUProjectionMatrix(projection, openGL, renderIntoTexture && !openGL);
}

GraphicsResourceReloadHooks& GetGraphicsResourceReloadHooks()
{
    return gReloadHooks;
}

void ReloadGraphicsResources(int flags)
{
    // Each bit is tested on its own: flags of 5 reload the textures, then set the back buffer, and
    // leave the shaders alone.
    if ((flags & 4) != 0 && gReloadHooks.reloadAllTextures != nullptr)
        gReloadHooks.reloadAllTextures();
    if ((flags & 2) != 0 && gReloadHooks.reloadAllShaders != nullptr)
        gReloadHooks.reloadAllShaders();
    if ((flags & 1) != 0 && gReloadHooks.setBackBufferActive != nullptr)
        gReloadHooks.setBackBufferActive();
}
