#include "Runtime/GfxDevice/GLES30/VBOGLES3.h"

#include "Runtime/GfxDevice/GLES/GLDispatch.h"
#include "Runtime/GfxDevice/GLES30/GfxDeviceGLES30.h"

namespace
{
const GLenum kAttributeTypes[4] = {GL_FLOAT, GL_HALF_FLOAT, GL_UNSIGNED_BYTE, GL_BYTE};
} // namespace

void ApplyVertexLayoutGLES3(const VertexLayoutGLES30& layout)
{
    GLDispatch& gl = *g_GL;
    GLuint bound = 0;
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    for (int i = 0; i < kVertexAttributeCountGLES30; ++i)
    {
        if (!(layout.mask & (1u << i)))
            continue;
        const VertexAttributeFormatGLES30& f = layout.formats[i];
        if (layout.buffers[i] != bound)
        {
            bound = layout.buffers[i];
            gl.BindBuffer(GL_ARRAY_BUFFER, bound);
        }
        const GLboolean normalized = (f.type == kVertexAttributeUnsignedByte || f.type == kVertexAttributeByte) && i != 0;
        gl.VertexAttribPointer(i, f.components, kAttributeTypes[f.type & 3], normalized, f.stride, reinterpret_cast<const void*>(f.offset));
    }
    if (bound != 0)
        gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    if (GfxDeviceGLES30* device = GetGfxDeviceGLES30())
        device->SetEnabledVertexAttributes(layout.mask);
}

void DisableVertexArraysGLES3()
{
    if (g_GLES->bindVertexArray)
        g_GLES->bindVertexArray(0);
    if (GfxDeviceGLES30* device = GetGfxDeviceGLES30())
        device->SetEnabledVertexAttributes(0);
}
