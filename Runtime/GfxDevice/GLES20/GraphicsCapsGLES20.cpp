/*
 * Works out what the current OpenGL ES 2.0 context can do and records it in a GraphicsCaps,
 * filling the shared table of extension functions on the way. InitGLES2Caps is the full path: it
 * first runs InitGLES2CommonCaps, which loads the table, settles multisampling and detects the
 * renderer, and then derives format, buffer and driver flags from those results. The order
 * matters, since later flags test table entries and renderer flags set earlier. Render-texture
 * formats that extension strings cannot settle are tried on a real framebuffer. The work needs a
 * current context, because it queries extensions and creates temporary GL objects.
 */
#include "Runtime/GfxDevice/GLES20/GraphicsCapsGLES20.h"

#include "Platform/Shell/DeviceFacts.h"
#include "Platform/GLES/GLDispatch.h"
#include "Runtime/GfxDevice/GLES/GLESExtensions.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

#include <string>

namespace
{
// The order is a priority: where a driver exports several variants, the earliest suffix is taken.
// For "glGenQueries" the tries are the plain name, then glGenQueriesKHR, glGenQueriesOES,
// glGenQueriesEXT and glGenQueriesNV.
const char* const kSuffixes[] = {"KHR", "OES", "EXT", "NV"};

// The plain name first, then each suffix in turn; the first that resolves wins.
template <class F>
F LookupWithSuffixes(const char* name)
{
    if (void* p = GetGLProcAddress(name))
        return reinterpret_cast<F>(p);
    for (const char* suffix : kSuffixes)
    {
        const std::string suffixed = std::string(name) + suffix;
        if (void* p = GetGLProcAddress(suffixed.c_str()))
            return reinterpret_cast<F>(p);
    }
    // A missing function is not an error here; the entry stays null and has to be tested before it
    // is called.
    return nullptr;
}

// Looks up the exact name only. It serves names that already carry their vendor suffix, where a
// match from another extension would not be wanted.
template <class F>
F LookupCapsProc(const char* name)
{
    return reinterpret_cast<F>(GetGLProcAddress(name));
}

constexpr GLenum kMaxSamplesAPPLE = 0x8D57;
constexpr GLenum kMaxSamplesIMG = 0x9135;

// One candidate: the render-texture code whose flag receives the answer, and the three
// glTexImage2D arguments that describe its storage. format2 is the pixel format argument;
// unextended OpenGL ES 2.0 requires it to equal internalFormat.
struct RenderTextureProbe
{
    int format;
    GLenum internalFormat;
    GLenum format2;
    GLenum type;
};

// Makes each candidate an 8 x 8 colour attachment beside a 16-bit depth renderbuffer: the
// driver's framebuffer completeness is the only reliable answer for these formats.
void ProbeRenderTextureFormats(GraphicsCaps& caps, const RenderTextureProbe* probes, int count)
{
    GLDispatch& gl = *g_GL;
    // The caller's framebuffer and renderbuffer bindings are put back at the end. The 2D texture
    // binding of the active unit is not saved: it ends at 0, because deleting a bound texture
    // unbinds it.
    GLint savedFramebuffer = 0, savedRenderbuffer = 0;
    gl.GetIntegerv(GL_FRAMEBUFFER_BINDING, &savedFramebuffer);
    gl.GetIntegerv(GL_RENDERBUFFER_BINDING, &savedRenderbuffer);

    GLuint framebuffer = 0, depth = 0;
    gl.GenFramebuffers(1, &framebuffer);
    gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.GenRenderbuffers(1, &depth);
    gl.BindRenderbuffer(GL_RENDERBUFFER, depth);
    gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, 8, 8);

    for (int i = 0; i < count; ++i)
    {
        // Each candidate on a texture of its own: a driver may judge a texture given a new format
        // by one it held before (Mesa then finds half-float RGBA unsupported after full float).
        GLuint texture = 0;
        gl.GenTextures(1, &texture);
        gl.BindTexture(GL_TEXTURE_2D, texture);
        const RenderTextureProbe& p = probes[i];
        gl.TexImage2D(GL_TEXTURE_2D, 0, p.internalFormat, 8, 8, 0, p.format2, p.type, nullptr);
        // The default minifying filter expects mipmaps, which this single-level texture lacks.
        // Nearest filtering makes it complete, and also keeps float formats independent of the
        // separate linear-filter extensions.
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        // If the driver rejected the glTexImage2D call, the texture has no image to attach, so the
        // framebuffer is incomplete and the format is recorded as unsupported.
        caps.supportsRenderTextureFormat[p.format] = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        // Detached before deletion, so the next candidate starts from an empty colour attachment.
        gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
        gl.DeleteTextures(1, &texture);
    }

    // Detaching acts on the bound framebuffer, so it has to come before the saved one is bound
    // again.
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
    gl.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(savedFramebuffer));
    gl.DeleteFramebuffers(1, &framebuffer);
    // Restored before the delete: deleting a renderbuffer that is still bound would reset the
    // binding to 0.
    gl.BindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(savedRenderbuffer));
    gl.DeleteRenderbuffers(1, &depth);
}
} // namespace

// Refills the one global table and then points g_GLES at it. The multisample entries are only
// cleared here, so LoadGLES2MultisampleEntryPoints must run afterwards; calling this again on its
// own would drop them.
void LoadGLES2ExtensionEntryPoints()
{
    GLESEntryPoints& table = g_GLESEntryPointsTable;
    LoadGLESExtensionEntryPoints(table);
    table.genQueries = LookupWithSuffixes<PFNGLGENQUERIESEXTPROC>("glGenQueries");
    table.deleteQueries = LookupWithSuffixes<PFNGLDELETEQUERIESEXTPROC>("glDeleteQueries");
    table.beginQuery = LookupWithSuffixes<PFNGLBEGINQUERYEXTPROC>("glBeginQuery");
    table.endQuery = LookupWithSuffixes<PFNGLENDQUERYEXTPROC>("glEndQuery");
    table.getQueryObjectuiv = LookupWithSuffixes<PFNGLGETQUERYOBJECTUIVEXTPROC>("glGetQueryObjectuiv");
    table.mapBufferRange = LookupWithSuffixes<PFNGLMAPBUFFERRANGEEXTPROC>("glMapBufferRange");
    table.flushMappedBufferRange = LookupWithSuffixes<PFNGLFLUSHMAPPEDBUFFERRANGEEXTPROC>("glFlushMappedBufferRange");
    table.unmapBuffer = LookupWithSuffixes<PFNGLUNMAPBUFFEROESPROC>("glUnmapBuffer");
    table.getProgramBinary = LookupCapsProc<PFNGLGETPROGRAMBINARYOESPROC>("glGetProgramBinaryOES");
    table.programBinary = LookupCapsProc<PFNGLPROGRAMBINARYOESPROC>("glProgramBinaryOES");
    // Uniform blocks do not exist in OpenGL ES 2.0, so these entries are null even if the driver
    // exports the functions.
    table.getActiveUniformBlockiv = nullptr;
    table.getActiveUniformBlockName = nullptr;
    table.uniformBlockBinding = nullptr;
    table.getActiveUniformsiv = nullptr;
    table.bindBufferBase = nullptr;
    table.discardFramebuffer = LookupWithSuffixes<PFNGLDISCARDFRAMEBUFFEREXTPROC>("glDiscardFramebufferEXT");
    table.mapBuffer = LookupWithSuffixes<PFNGLMAPBUFFEROESPROC>("glMapBufferOES");
    table.drawBuffers = LookupWithSuffixes<PFNGLDRAWBUFFERSNVPROC>("glDrawBuffersNV");
    table.renderbufferStorageMultisample = nullptr;
    table.resolveMultisampleFramebuffer = nullptr;
    table.framebufferTexture2DMultisample = nullptr;
    // An OpenGL ES 3.0 device made earlier in the process leaves its functions behind.
#define VARAV_GLES3_CLEAR(name, type) table.name = nullptr;
    VARAV_GLES3_ENTRY_POINTS(VARAV_GLES3_CLEAR)
#undef VARAV_GLES3_CLEAR
    g_GLES = &table;
}

// Chooses the multisampling functions from two extension families. Both flags are reset first, but
// maxSamplesQueryEnum is written only when a family is complete, so it means something only if one
// of the flags is true. With both families present both flags are set, while the storage function
// and the query enum come from the render-to-texture family.
void LoadGLES2MultisampleEntryPoints(bool& appleMultisample, bool& renderToTexture, unsigned int& maxSamplesQueryEnum)
{
    GLESEntryPoints& table = g_GLESEntryPointsTable;
    appleMultisample = false;
    renderToTexture = false;

    // Kept in a local so that the render-to-texture branch can fall back to it when its own
    // functions are incomplete.
    PFNGLRENDERBUFFERSTORAGEMULTISAMPLEAPPLEPROC appleStorage = nullptr;
    if (QueryGLExtension("GL_APPLE_framebuffer_multisample"))
    {
        appleStorage = LookupCapsProc<PFNGLRENDERBUFFERSTORAGEMULTISAMPLEAPPLEPROC>("glRenderbufferStorageMultisampleAPPLE");
        table.resolveMultisampleFramebuffer =
            LookupCapsProc<PFNGLRESOLVEMULTISAMPLEFRAMEBUFFERAPPLEPROC>("glResolveMultisampleFramebufferAPPLE");
        if (appleStorage && table.resolveMultisampleFramebuffer)
        {
            appleMultisample = true;
            maxSamplesQueryEnum = kMaxSamplesAPPLE;
        }
        else
        {
            // Storage without resolve, or the reverse, is no use, so half a pair is dropped
            // entirely.
            appleStorage = nullptr;
            table.resolveMultisampleFramebuffer = nullptr;
        }
    }
    table.renderbufferStorageMultisample = appleStorage;

    // The IMG names win when both extensions are listed. Names and query enum must come from the
    // same extension, hence the repeated choice on img.
    const bool img = QueryGLExtension("GL_IMG_multisampled_render_to_texture");
    if (img || QueryGLExtension("GL_EXT_multisampled_render_to_texture"))
    {
        const char* storageName = img ? "glRenderbufferStorageMultisampleIMG" : "glRenderbufferStorageMultisampleEXT";
        const char* textureName = img ? "glFramebufferTexture2DMultisampleIMG" : "glFramebufferTexture2DMultisampleEXT";
        auto storage = LookupCapsProc<PFNGLRENDERBUFFERSTORAGEMULTISAMPLEAPPLEPROC>(storageName);
        auto texture = LookupCapsProc<PFNGLFRAMEBUFFERTEXTURE2DMULTISAMPLEIMGPROC>(textureName);
        if (storage && texture)
        {
            renderToTexture = true;
            // The EXT extension gives its sample limit the same enum value as the APPLE one, so
            // one constant serves both.
            maxSamplesQueryEnum = img ? kMaxSamplesIMG : kMaxSamplesAPPLE;
            table.renderbufferStorageMultisample = storage;
            table.framebufferTexture2DMultisample = texture;
        }
        else
        {
            table.framebufferTexture2DMultisample = nullptr;
            table.renderbufferStorageMultisample = appleStorage;
        }
    }
}

// The part of the setup that does not touch formats or limits. Entry points come first because
// loading them clears the multisample functions that the next call fills in.
void InitGLES2CommonCaps(GraphicsCaps& caps)
{
    LoadGLES2ExtensionEntryPoints();
    LoadGLES2MultisampleEntryPoints(caps.supportsAppleMultisample, caps.supportsMultisampledRenderToTexture,
                                    caps.maxSamplesQueryEnum);
    // With render-to-texture multisampling the driver resolves the samples itself, without an
    // explicit resolve call.
    caps.supportsMultisampleAutoResolve = caps.supportsMultisampledRenderToTexture;
    caps.supportsMultisample = caps.supportsAppleMultisample || caps.supportsMultisampledRenderToTexture;
    DetectGLESRendererAndVendor(caps);
    // The OES half-float enum differs in value from the core OpenGL ES 3.0 one, so code that
    // passes a type to GL should take it from here, as the format probes do.
    caps.halfFloatType = GL_HALF_FLOAT_OES;
    // The cache is initialised only when the extension is listed; if that fails, program binaries
    // count as unsupported.
    caps.supportsProgramBinary = QueryGLExtension("GL_OES_get_program_binary") && InitShaderBinaryCache(caps);
    caps.usesES3ShadingLanguage = false;
    // True for Tegra and Adreno, false for the rest; it relies on the renderer detection above.
    caps.useHighpFragmentPrecision = caps.isTegra ? true : caps.isAdreno;
}

// Fills the whole structure for an OpenGL ES 2.0 device. Steps lower down read flags set higher
// up, so check what a block depends on before moving it.
void InitGLES2Caps(GraphicsCaps& caps)
{
    InitGLES2CommonCaps(caps);
    GLDispatch& gl = *g_GL;

    InitGLESLimitsAndCompressedFormats(caps);
    caps.supportsMipBias = QueryGLExtension("GL_EXT_texture_lod_bias");
    caps.supportsMaxMipLevel = QueryGLExtension("GL_APPLE_texture_max_level");
    caps.supportsBlendMinMax = QueryGLExtension("GL_EXT_blend_minmax");
    // The || binds tighter than the ?:, so either extension gives 2 and neither gives 1. Core
    // OpenGL ES 2.0 samples non-power-of-two textures only with clamped wrapping and no mipmaps.
    caps.npotSupport = QueryGLExtension("GL_OES_texture_npot") || QueryGLExtension("GL_ARB_texture_non_power_of_two") ? 2 : 1;
    caps.npotRenderTextureSupport = caps.npotSupport;

    // Separate alpha factors and the subtract equations are core in OpenGL ES 2.0, so no query is
    // needed, unlike for min and max above.
    caps.supportsSquareBlendFactors = true;
    caps.supportsSeparateAlphaBlend = true;
    caps.supportsBlendSubtract = true;
    caps.compressesLoadedImages = false;
    caps.supportsRenderTextures = true;
    caps.supportsRenderToCubemap = true;
    caps.supports3DTextures = false;
    caps.usesShadowCollectorPass = false;
    caps.enablesThreeUnitForwardPath = false;
    caps.swapsVertexColorChannels = false;
    caps.lacksSoftShadows = true;
    caps.supportsRenderTextureMipmaps = true;
    caps.usesClientIndicesForCustomDraws = true;

    // Texture formats.
    bool* tf = caps.supportsTextureFormat;
    tf[5] = tf[8] = tf[9] = false;
    tf[14] = QueryGLExtension("GL_APPLE_texture_format_BGRA8888") || QueryGLExtension("GL_EXT_texture_format_BGRA8888");
    tf[34] = QueryGLExtension("GL_OES_compressed_ETC1_RGB8_texture");

    // Depth and stencil, needed by the render-texture codes below.
    const bool packedDepthStencil = QueryGLExtension("GL_OES_packed_depth_stencil");
    caps.supportsStencil = caps.supportsTwoSidedStencil = caps.supportsStencilWithDepthTexture = packedDepthStencil;
    // Must precede supportsDepthStencilTextures below, which is derived from this flag: an Adreno
    // without cube depth textures loses both, yet keeps plain stencil support.
    if (caps.isAdreno && !QueryGLExtension("GL_OES_depth_texture_cube_map"))
        caps.supportsStencilWithDepthTexture = false;
    caps.supportsDepthTextures = QueryGLExtension("GL_OES_depth_texture") || QueryGLExtension("GL_GOOGLE_depth_texture");
    caps.supportsDepthStencilTextures = caps.supportsStencilWithDepthTexture && caps.supportsDepthTextures;
    caps.supportsDepth24 = QueryGLExtension("GL_OES_depth24");
    caps.supportsShadowSamplers = QueryGLExtension("GL_EXT_shadow_samplers");
    caps.supportsHalfFloatVertices = QueryGLExtension("GL_OES_vertex_half_float");

    // Render-texture formats.
    bool* rt = caps.supportsRenderTextureFormat;
    rt[0] = true;
    const bool rg = QueryGLExtension("GL_EXT_texture_rg");
    rt[16] = rg;
    // At most nine slots are used: three packed formats, three full-float and three half-float
    // ones. Enlarge the array when adding more than one candidate.
    RenderTextureProbe probes[10];
    int probeCount = 0;
    probes[probeCount++] = {4, GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
    probes[probeCount++] = {5, GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4};
    probes[probeCount++] = {6, GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1};
    // One extension allows float textures to be created, the other allows rendering to them; a
    // candidate is worth probing only with both. The half-float block follows the same rule.
    if (QueryGLExtension("GL_OES_texture_float") && QueryGLExtension("GL_EXT_color_buffer_float"))
    {
        probes[probeCount++] = {11, GL_RGBA, GL_RGBA, GL_FLOAT};
        if (rg)
        {
            probes[probeCount++] = {14, GL_RED_EXT, GL_RED_EXT, GL_FLOAT};
            probes[probeCount++] = {12, GL_RG_EXT, GL_RG_EXT, GL_FLOAT};
        }
    }
    if (QueryGLExtension("GL_OES_texture_half_float") && QueryGLExtension("GL_EXT_color_buffer_half_float"))
    {
        probes[probeCount++] = {2, GL_RGBA, GL_RGBA, caps.halfFloatType};
        if (rg)
        {
            probes[probeCount++] = {15, GL_RED_EXT, GL_RED_EXT, caps.halfFloatType};
            probes[probeCount++] = {13, GL_RG_EXT, GL_RG_EXT, caps.halfFloatType};
        }
    }
    // Writes only the codes listed in probes; the other flags are set directly around this call.
    ProbeRenderTextureFormats(caps, probes, probeCount);
    rt[1] = caps.supportsDepthTextures;
    rt[3] = caps.supportsShadowSamplers;
    rt[8] = rt[10] = false;

    caps.supportsSRGB = QueryGLExtension("GL_EXT_sRGB") && QueryGLExtension("GL_NV_sRGB_formats");

    // Buffers and targets.
    const GLESEntryPoints& entry = *g_GLES;
    caps.supportsNonlinearDepth = QueryGLExtension("GL_NV_depth_nonlinear");
    // Both the extension string and the pointers are checked: a loader such as EGL may return a
    // non-null address for a function the context does not support.
    caps.supportsMapBuffer = QueryGLExtension("GL_OES_mapbuffer") && entry.mapBuffer && entry.unmapBuffer;
    caps.supportsMapBufferRange = QueryGLExtension("GL_EXT_map_buffer_range") && entry.mapBufferRange && entry.unmapBuffer;
    caps.supportsDrawBuffersNV = QueryGLExtension("GL_NV_draw_buffers") && QueryGLExtension("GL_NV_fbo_color_attachments") &&
                                 entry.drawBuffers;
    // The NV limit is only a valid query where the extensions are listed.
    if (caps.supportsDrawBuffersNV)
    {
        // Starts from the present limit, so a query that fails leaves that value in place. The
        // result is then held to 1 to 4: a driver reporting 8 gives 4, and one reporting 0 gives
        // 1.
        GLint attachments = caps.maxColorAttachments;
        gl.GetIntegerv(GL_MAX_DRAW_BUFFERS_NV, &attachments);
        caps.maxColorAttachments = attachments < 1 ? 1 : attachments > 4 ? 4 : attachments;
    }

    caps.needsColorMaskWorkaround =
        GetDeviceGeneration() == kDeviceGenerationiPad2Gen && IsSystemVersionInRange("4.3", "5.0");

    caps.skipsNearZeroAlphaTest = caps.isPowerVR || caps.isAdreno;
    // Works out as true for PowerVR, Adreno and Mali, and false for other renderers.
    caps.usesClientArraysForDynamicData = (caps.isPowerVR || caps.isAdreno) ? true : caps.isMali;
    // Reduces to isAdreno: PowerVR alone gives false, as does any other renderer.
    caps.flushesAfterTextureUpload = (caps.isPowerVR || caps.isAdreno) ? caps.isAdreno : false;
    caps.supportsDiscardFramebuffer = QueryGLExtension("GL_EXT_discard_framebuffer") && entry.discardFramebuffer;
    caps.supportsHalfFloatLinearFilter = QueryGLExtension("GL_OES_texture_half_float_linear");
}
