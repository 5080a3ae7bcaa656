/*
 * Fills GraphicsCaps and the table of GLES entry points from the current GL context.
 * InitGLES3CommonCaps resolves the function pointers first, then reads the driver's strings and
 * limits, because a capability here can depend on both an extension name and its pointers.
 * Extension tests go through one cached copy of the driver's list, which is tied to the EGL
 * context and can be replaced for tests. Physical memory has a similar override, and it feeds both
 * the video memory estimate and the deferred lighting decision. UpdateDeferredLightingSupport
 * reads capabilities that must already be filled, among them the shader level set by
 * InitGLESLimitsAndCompressedFormats.
 */
#include "Runtime/GfxDevice/GLES/GLESExtensions.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"

#include "Platform/Shell/DeviceInfo.h"
#include "Runtime/Core/Logging/DebugLines.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Platform/GLES/GLDispatch.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

#include <EGL/egl.h>

#include <cctype>
#include <cstring>

namespace
{
// True only while the last read delivered a list; after a failed read it stays false, so the next
// call asks the driver again.
bool s_ExtensionsRead = false;
// A copy: the driver's text belongs to the context it was read from, which may be gone since.
std::string s_DriverExtensions;
// Only compared with the current context, never used to reach it.
void* s_ExtensionsContext = nullptr;
// Kept apart from the text so that an empty list can be an override too.
bool s_ExtensionsOverridden = false;
std::string s_ExtensionsOverride;
// Negative means no override; 0 is a valid override.
int s_PhysicalMemoryOverride = -1;

const char* GLString(GLenum name)
{
    return reinterpret_cast<const char*>(g_GL->GetString(name));
}

// Builds the GL name from a table member: "bindSampler" becomes "glbindSampler", then the letter
// at index 2 is raised to give "glBindSampler". The cast to unsigned char is needed because
// toupper is undefined for negative values.
std::string CoreName(const char* member)
{
    std::string name = std::string("gl") + member;
    name[2] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[2])));
    return name;
}

// The cast is unchecked: F must have the signature and calling convention of the named function,
// or calling the result is undefined.
template <class F>
F Lookup(const char* name)
{
    return reinterpret_cast<F>(GetGLProcAddress(name));
}
} // namespace

// Returns the test override if one is set, else the cached driver list, or null if no list could
// be read. The pointer belongs to a static string, so it must not be kept across a context change
// or a new override.
const char* GetGLExtensionString()
{
    if (s_ExtensionsOverridden)
        return s_ExtensionsOverride.c_str();
    // Another context may answer another list; it is read again for it.
    void* context = eglGetCurrentContext();
    if ((!s_ExtensionsRead || context != s_ExtensionsContext) && g_GL->GetString)
    {
        const char* extensions = GLString(GL_EXTENSIONS);
        s_ExtensionsRead = extensions != nullptr;
        // A std::string must not be built from null, so a failed read stores an empty text and the
        // flag above carries the failure.
        s_DriverExtensions = extensions != nullptr ? extensions : "";
        s_ExtensionsContext = context;
    }
    return s_ExtensionsRead ? s_DriverExtensions.c_str() : nullptr;
}

// Null removes the override and the driver's list counts again; an empty string instead simulates
// a driver without extensions.
void SetGLExtensionStringForTests(const char* list)
{
    s_ExtensionsOverridden = list != nullptr;
    s_ExtensionsOverride = list ? list : "";
}

// Finds the name as a whole word in a space-separated list. Searching "GL_EXT_texture" in
// "GL_EXT_texture_rg GL_EXT_texture" rejects the first hit, which is followed by '_', and accepts
// the second, which ends at the NUL.
bool FindGLExtensionInList(const char* list, const char* name)
{
    // An empty name would match everywhere, and one with a space could span two neighbouring
    // entries.
    if (!list || !name || !*name || std::strchr(name, ' '))
        return false;
    const size_t length = std::strlen(name);
    for (const char* at = std::strstr(list, name); at; at = std::strstr(at + 1, name))
    {
        // The comparison with the list's start comes first, so at[-1] is never read before the
        // text.
        const bool starts = at == list || at[-1] == ' ';
        // Clearing bit 0x20 maps both a space (0x20) and NUL to 0, while '_' (0x5F) stays
        // non-zero. The index is in bounds, since a match of this length is followed at least by
        // the NUL.
        const bool ends = (at[length] & ~0x20) == 0; // NUL or space
        if (starts && ends)
            return true;
    }
    return false;
}

bool QueryGLExtension(const char* name)
{
    return FindGLExtensionInList(GetGLExtensionString(), name);
}

// Overwrites these pointers with whatever the lookup returns, null included. A pointer alone does
// not prove support, so DetectGLESRendererAndVendor also checks the extension's name.
void LoadGLESExtensionEntryPoints(GLESEntryPoints& table)
{
    table.pushGroupMarker = Lookup<PFNGLPUSHGROUPMARKEREXTPROC>("glPushGroupMarkerEXT");
    table.popGroupMarker = Lookup<PFNGLPOPGROUPMARKEREXTPROC>("glPopGroupMarkerEXT");
    table.alphaFuncQCOM = Lookup<PFNGLALPHAFUNCQCOMPROC>("glAlphaFuncQCOM");
    table.queryCounter = Lookup<PFNGLQUERYCOUNTEREXTPROC>("glQueryCounterEXT");
    // The NV name is tried only if the EXT one is missing; the two query functions fall back
    // independently.
    if (!table.queryCounter)
        table.queryCounter = Lookup<PFNGLQUERYCOUNTEREXTPROC>("glQueryCounterNV");
    table.getQueryObjectui64v = Lookup<PFNGLGETQUERYOBJECTUI64VEXTPROC>("glGetQueryObjectui64vEXT");
    if (!table.getQueryObjectui64v)
        table.getQueryObjectui64v = Lookup<PFNGLGETQUERYOBJECTUI64VEXTPROC>("glGetQueryObjectui64vNV");
    table.debugMessageControl = Lookup<PFNGLDEBUGMESSAGECONTROLKHRPROC>("glDebugMessageControlKHR");
    table.debugMessageCallback = Lookup<PFNGLDEBUGMESSAGECALLBACKKHRPROC>("glDebugMessageCallbackKHR");
    // The unsuffixed names are tried only when both KHR lookups fail, so the pair is never mixed
    // from two namings. If just one KHR name resolves, the other stays null and supportsKHRDebug
    // ends up false.
    if (!table.debugMessageControl && !table.debugMessageCallback)
    {
        table.debugMessageControl = Lookup<PFNGLDEBUGMESSAGECONTROLKHRPROC>("glDebugMessageControl");
        table.debugMessageCallback = Lookup<PFNGLDEBUGMESSAGECALLBACKKHRPROC>("glDebugMessageCallback");
    }
}

// Fills the global table and publishes it through g_GLES as the last step. It must run before
// DetectGLESRendererAndVendor, which dereferences g_GLES.
void LoadGLES3EntryPoints()
{
    GLESEntryPoints& table = g_GLESEntryPointsTable;
    LoadGLESExtensionEntryPoints(table);
    table.genQueries = Lookup<PFNGLGENQUERIESEXTPROC>("glGenQueries");
    table.deleteQueries = Lookup<PFNGLDELETEQUERIESEXTPROC>("glDeleteQueries");
    table.beginQuery = Lookup<PFNGLBEGINQUERYEXTPROC>("glBeginQuery");
    table.endQuery = Lookup<PFNGLENDQUERYEXTPROC>("glEndQuery");
    table.getQueryObjectuiv = Lookup<PFNGLGETQUERYOBJECTUIVEXTPROC>("glGetQueryObjectuiv");
    table.getProgramBinary = Lookup<PFNGLGETPROGRAMBINARYOESPROC>("glGetProgramBinary");
    table.programBinary = Lookup<PFNGLPROGRAMBINARYOESPROC>("glProgramBinary");
    table.getActiveUniformBlockiv = Lookup<PFNVARAVGETACTIVEUNIFORMBLOCKIVPROC>("glGetActiveUniformBlockiv");
    table.getActiveUniformBlockName = Lookup<PFNVARAVGETACTIVEUNIFORMBLOCKNAMEPROC>("glGetActiveUniformBlockName");
    table.uniformBlockBinding = Lookup<PFNVARAVUNIFORMBLOCKBINDINGPROC>("glUniformBlockBinding");
    table.getActiveUniformsiv = Lookup<PFNVARAVGETACTIVEUNIFORMSIVPROC>("glGetActiveUniformsiv");
    table.bindBufferBase = Lookup<PFNVARAVBINDBUFFERBASEPROC>("glBindBufferBase");
    table.mapBufferRange = Lookup<PFNGLMAPBUFFERRANGEEXTPROC>("glMapBufferRange");
    table.flushMappedBufferRange = Lookup<PFNGLFLUSHMAPPEDBUFFERRANGEEXTPROC>("glFlushMappedBufferRange");
    table.unmapBuffer = Lookup<PFNGLUNMAPBUFFEROESPROC>("glUnmapBuffer");
    table.renderbufferStorageMultisample =
        Lookup<PFNGLRENDERBUFFERSTORAGEMULTISAMPLEAPPLEPROC>("glRenderbufferStorageMultisample");
    table.drawBuffers = Lookup<PFNGLDRAWBUFFERSNVPROC>("glDrawBuffers");
    // The members are the GL names without "gl" and with a lower-case first letter.
#define VARAV_GLES3_LOAD(name, type) table.name = Lookup<type>(CoreName(#name).c_str());
    // Expands to one lookup per listed entry. The temporary string from CoreName lives until the
    // end of its statement, long enough for the lookup to read it.
    VARAV_GLES3_ENTRY_POINTS(VARAV_GLES3_LOAD)
#undef VARAV_GLES3_LOAD
    g_GLES = &table;
}

// Returns what follows the version number: "OpenGL ES 3.0 Build 7" gives "Build 7". "OpenGL ES
// 3.0" gives "n/a", because no space follows the number.
std::string ParseGLDriverVersion(const char* version)
{
    if (!version)
        return "n/a";
    // Three words, each ended by a single space: "OpenGL", "ES" and a number.
    const char* word = version;
    for (int i = 0; i < 3; ++i)
    {
        // Only the start of each word is compared, and for the number only its first digit.
        const bool matches = i == 0 ? std::strncmp(word, "OpenGL", 6) == 0
                           : i == 1 ? std::strncmp(word, "ES", 2) == 0
                                    : (*word >= '0' && *word <= '9');
        if (!matches)
            return "n/a";
        const char* space = std::strchr(word, ' ');
        if (!space)
            return "n/a";
        word = space + 1;
    }
    return word;
}

// Rounds up to a power of two and takes a quarter: 3000 MB becomes 4096 and gives 1024, while 2048
// stays and gives 512. Zero or less gives 0.25. The 64-bit type keeps the shift from overflowing
// for sizes above 2^30.
float VideoMemoryMBFromPhysical(int physicalMB)
{
    long long power = 1;
    while (power < physicalMB)
        power <<= 1;
    return static_cast<float>(power) / 4.0f;
}

void SetPhysicalMemoryMBForTests(int mb)
{
    s_PhysicalMemoryOverride = mb;
}

int GetPhysicalMemoryMBForGraphics()
{
    return s_PhysicalMemoryOverride >= 0 ? s_PhysicalMemoryOverride : GetPhysicalMemoryMB();
}

// Returns the offset of a case-sensitive match or -1. Offset 0 is a match, so callers must test
// for >= 0.
int FindInRendererName(const GraphicsCaps& caps, const char* text)
{
    const size_t at = caps.rendererName.find(text);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

// Needs a current context, g_GLES already set, and supportsMultisample decided beforehand, since
// that flag controls whether the sample limit is queried.
void DetectGLESRendererAndVendor(GraphicsCaps& caps)
{
    caps.vendorId = 0;
    caps.deviceId = 0;
    const char* renderer = GLString(GL_RENDERER);
    const char* vendor = GLString(GL_VENDOR);
    const char* version = GLString(GL_VERSION);
    caps.rendererName = renderer ? renderer : "<unknown>";
    caps.vendorName = vendor ? vendor : "<unknown>";
    caps.glVersionName = version ? version : "<unknown>";
    caps.driverVersionName = ParseGLDriverVersion(version);
    caps.versionName = caps.glVersionName;
    caps.videoMemoryMB = VideoMemoryMBFromPhysical(GetPhysicalMemoryMBForGraphics());

    g_GL->GetIntegerv(GL_MAX_VERTEX_ATTRIBS, &caps.maxVertexAttributes);
    g_GL->GetIntegerv(GL_MAX_VARYING_VECTORS, &caps.maxVaryingVectors);
    g_GL->GetIntegerv(GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS, &caps.maxVertexTextureUnits);
    // A non-zero enum chosen earlier by the caller is kept.
    if (caps.maxSamplesQueryEnum == 0)
        caps.maxSamplesQueryEnum = 0x8D57; // GL_MAX_SAMPLES
    // Only a device with some multisample path may ask: the enum is an extension's.
    if (caps.supportsMultisample)
        g_GL->GetIntegerv(caps.maxSamplesQueryEnum, &caps.maxSamples);

    caps.isPowerVR = FindInRendererName(caps, "PowerVR") >= 0;
    caps.isMali = FindInRendererName(caps, "Mali") >= 0;
    caps.isAdreno = FindInRendererName(caps, "Adreno") >= 0;
    caps.isTegra = FindInRendererName(caps, "Tegra") >= 0;
    // Every device takes the PowerVR paths (mediump, the alpha-test skip, client arrays).
    caps.isPowerVR = true;
    caps.clearsSurfacesAfterDiscard = true;
    // llvmpipe makes a write into a texture that the frame still being rasterised samples wait
    // for that frame, so a glyph going into the font atlas on its own would stall the main thread
    // several milliseconds. Uploaded whole, the atlas takes a fresh GL texture instead and the
    // frame keeps the old one.
    caps.updatesFontTexturesOnCpu = FindInRendererName(caps, "llvmpipe") >= 0;

    const GLESEntryPoints& entry = *g_GLES;
    caps.supportsDebugMarkers =
        QueryGLExtension("GL_EXT_debug_marker") && entry.pushGroupMarker && entry.popGroupMarker;
    caps.supportsAlphaTestQCOM = QueryGLExtension("GL_QCOM_alpha_test") && entry.alphaFuncQCOM;
    caps.supportsKHRDebug =
        QueryGLExtension("GL_KHR_debug") && entry.debugMessageControl && entry.debugMessageCallback;
    caps.updatesBuffersWithBufferData = false;

    ConsolePrintf("Renderer: %s\n", caps.rendererName.c_str());
    ConsolePrintf("Vendor:   %s\n", caps.vendorName.c_str());
    ConsolePrintf("Version:  %s\n", caps.glVersionName.c_str());
    // The driver's extension list is long and tells a user nothing; its developers ask for it.
    if (const char* extensions = GetGLExtensionString())
    {
        if (DebugLinesWanted())
            PrintLongTextInLines(extensions);
    }
    else
        ConsolePrintf("glGetString(GL_EXTENSIONS) - failure");
}

// The order matters: entry points, then the multisample flag, then detection, which uses both. The
// result reports only whether program binaries are usable; the other capabilities are set either
// way.
bool InitGLES3CommonCaps(GraphicsCaps& caps)
{
    LoadGLES3EntryPoints();
    caps.supportsMultisample = true;
    DetectGLESRendererAndVendor(caps);
    // An upper bound only: 16 becomes 11, while 8 stays 8.
    if (caps.maxVertexAttributes > 11)
        caps.maxVertexAttributes = 11;
    caps.halfFloatType = 0x140B; // GL_HALF_FLOAT
    caps.supportsProgramBinary = InitShaderBinaryCache(caps);
    caps.usesES3ShadingLanguage = true;
    caps.useHighpFragmentPrecision = true;
    return caps.supportsProgramBinary;
}

void InitGLESLimitsAndCompressedFormats(GraphicsCaps& caps)
{
    GLDispatch& gl = *g_GL;
    caps.shaderLevel = 30;
    caps.maxLights = 4;
    caps.supportsAnisotropy = QueryGLExtension("GL_EXT_texture_filter_anisotropic");
    caps.maxAnisotropy = 1;
    // The enum belongs to the extension, and without it the query would raise a GL error; the
    // limit then stays 1.
    if (caps.supportsAnisotropy)
        gl.GetIntegerv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &caps.maxAnisotropy);
    // The start value survives if the query writes nothing. The answer is then clamped to 1..16,
    // so 96 gives 16 and 0 gives 1.
    GLint units = 16;
    gl.GetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &units);
    units = units < 1 ? 1 : units > 16 ? 16 : units;
    caps.maxTextureUnits = caps.maxTexCoords = caps.maxTextureImageUnits = units;
    gl.GetIntegerv(GL_MAX_TEXTURE_SIZE, &caps.maxTextureSize);
    gl.GetIntegerv(GL_MAX_CUBE_MAP_TEXTURE_SIZE, &caps.maxCubeMapSize);
    gl.GetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &caps.maxRenderTargetSize);

    bool* tf = caps.supportsTextureFormat;
    const bool s3tc = QueryGLExtension("GL_EXT_texture_compression_s3tc");
    // The full s3tc extension enables all three formats; without it each depends on its own
    // narrower extension.
    tf[10] = s3tc || QueryGLExtension("GL_EXT_texture_compression_dxt1");
    tf[11] = s3tc || QueryGLExtension("GL_CHROMIUM_texture_compression_dxt3");
    tf[12] = s3tc || QueryGLExtension("GL_CHROMIUM_texture_compression_dxt5");
    const bool pvrtc = QueryGLExtension("GL_IMG_texture_compression_pvrtc");
    for (int code = 30; code <= 33; ++code)
        tf[code] = pvrtc;
    tf[35] = tf[36] = QueryGLExtension("GL_AMD_compressed_ATC_texture") || QueryGLExtension("GL_ATI_texture_compression_atitc");
}

// Call it after the shader level, render texture and stencil capabilities are final, and again if
// they change. On memory, 450 MB passes, 449 fails, and exactly 0 passes.
void UpdateDeferredLightingSupport(GraphicsCaps& caps)
{
    const int memory = GetPhysicalMemoryMBForGraphics();
    caps.supportsDeferredLighting = caps.shaderLevel >= 30 && caps.supportsRenderTextures &&
                                    caps.supportsRenderTextureFormat[kRenderTextureFormatDepth] &&
                                    caps.supportsStencilWithDepthTexture && caps.supportsTwoSidedStencil &&
                                    (memory >= 450 || memory == 0);
}
