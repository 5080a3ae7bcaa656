/*
 * Fills the caller's capability record in one pass: the shared setup runs first, then the limits
 * and compressed formats, then answers that ES 3.0 settles outright, with extension lookups for
 * the optional formats. The last lines turn the GPU family into choices about buffer mapping and
 * skinning. Queries go through g_GL, so the dispatch table has to be loaded before the call.
 */
#include "Runtime/GfxDevice/GLES30/GraphicsCapsGLES30.h"

#include "Platform/GLES/GLDispatch.h"
#include "Runtime/GfxDevice/GLES/GLESExtensions.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
constexpr GLenum kMaxColorAttachments = 0x8CDF;
constexpr GLenum kMaxUniformBlockSize = 0x8A30;
constexpr GLenum kMaxVertexUniformComponents = 0x8B4A;
} // namespace

void InitGLES3Caps(GraphicsCaps& caps)
{
    InitGLES3CommonCaps(caps);
    GLDispatch& gl = *g_GL;

    InitGLESLimitsAndCompressedFormats(caps);
    GLint attachments = 0;
    gl.GetIntegerv(kMaxColorAttachments, &attachments);
    // Four colour targets at most are reported, however many the driver offers: 8 becomes 4, while
    // 4 stays 4.
    caps.maxColorAttachments = attachments > 4 ? 4 : attachments;

    caps.supportsMipBias = true;
    caps.supportsMaxMipLevel = true;
    caps.supportsSquareBlendFactors = caps.supportsSeparateAlphaBlend = true;
    caps.supportsBlendSubtract = caps.supportsBlendMinMax = true;
    caps.supports3DTextures = true;
    caps.npotSupport = caps.npotRenderTextureSupport = 2;
    caps.supportsRenderTextures = caps.supportsRenderToCubemap = true;
    caps.usesShadowCollectorPass = false;
    caps.enablesThreeUnitForwardPath = false;
    caps.supportsRenderTextureMipmaps = false;

    bool* tf = caps.supportsTextureFormat;
    tf[14] = QueryGLExtension("GL_APPLE_texture_format_BGRA8888");
    tf[34] = true;
    for (int code = 41; code <= 47; ++code)
        tf[code] = true;
    // Codes 48 to 59 stand or fall together on this one extension, unlike 41 to 47, which are set
    // unconditionally.
    const bool astc = QueryGLExtension("GL_KHR_texture_compression_astc_ldr");
    for (int code = 48; code <= 59; ++code)
        tf[code] = astc;

    bool* rt = caps.supportsRenderTextureFormat;
    for (int code : {0, 1, 3, 4, 5, 6, 7, 8, 16, 17, 18, 19})
        rt[code] = true;
    rt[10] = false;
    // Without this extension the float codes keep whatever the record held before, since there is
    // no else branch to clear them.
    if (QueryGLExtension("GL_EXT_color_buffer_float"))
    {
        for (int code : {2, 9, 11, 12, 13, 14, 15})
            rt[code] = true;
    }

    caps.supportsStencil = caps.supportsStencilWithDepthTexture = true;
    caps.supportsDepthTextures = caps.supportsDepthStencilTextures = true;
    caps.supportsShadowSamplers = caps.supportsTwoSidedStencil = true;
    caps.supportsHalfFloatVertices = true;
    caps.swapsVertexColorChannels = false;
    caps.supportsSRGB = false;
    caps.lacksSoftShadows = false;
    caps.disablesCameraRenderToCubemap = false;
    caps.compressesLoadedImages = false;

    caps.isMaliEmulator = FindInRendererName(caps, "Mali OpenGL ES Emulator") >= 0;
    // isAdreno is only read in this function, so it must hold its answer by now; the mapping and
    // uniform-buffer choices below all turn on it.
    caps.mapsBuffersForUpdates = !caps.isAdreno;
    caps.avoidsMappingDynamicChunks = caps.isAdreno;
    caps.supportsTransformFeedbackSkinning = true;
    caps.tfAllowUniformBuffer = !caps.isAdreno;
    gl.GetIntegerv(kMaxUniformBlockSize, &caps.maxUniformBlockSize);
    gl.GetIntegerv(kMaxVertexUniformComponents, &caps.maxVertexUniformComponents);
}
