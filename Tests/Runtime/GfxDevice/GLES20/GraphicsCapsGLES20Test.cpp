// The capability initialisation on llvmpipe's real context, and the vendor paths llvmpipe lacks
// on injected extension lists and entry points.
#include "Platform/Shell/DeviceFacts.h"
#include "Platform/Shell/DeviceInfo.h"
#include "Platform/GLES/GLDispatch.h"
#include "Runtime/GfxDevice/GLES/GLESExtensions.h"
#include "Runtime/GfxDevice/GLES20/GraphicsCapsGLES20.h"
#include "Runtime/GfxDevice/GLES30/GraphicsCapsGLES30.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/Runtime/GfxDevice/Shared/GLRecorder.h"
#include "Tests/Runtime/GfxDevice/Shared/GLTestContext.h"

#include <EGL/egl.h>

#include <set>
#include <string>

namespace
{
// Names the resolver below pretends the driver lacks. The set is process-wide because the resolver
// is a plain function pointer and cannot carry state of its own, so TearDown has to empty it.
std::set<std::string> s_MissingFunctions;

// Has the signature that SetGLProcAddressResolverForTests takes. Tests also call it directly to
// work out which pointer a table slot ought to hold.
void* ResolveWithoutMissing(const char* name)
{
    if (s_MissingFunctions.count(name))
        return nullptr;
    // A non-null result from eglGetProcAddress does not prove that the context supports the
    // function, so a missing entry point has to be simulated by name rather than found.
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}

class GraphicsCapsGLES2 : public GLTestFixture
{
protected:
    void TearDown() override
    {
        // The overrides live outside the fixture, so whatever a test injected is undone here and
        // the next test does not depend on run order. The memory size goes back to -1 because 0 is
        // itself a value that a test injects.
        SetGLExtensionStringForTests(nullptr);
        SetGLProcAddressResolverForTests(nullptr);
        s_MissingFunctions.clear();
        SetPhysicalMemoryMBForTests(-1);
        SetDeviceModelString("");
        SetSystemVersion("");
        GLTestFixture::TearDown();
    }
};

// Looks for a recorded glGetIntegerv whose first argument is the enum. Arguments are compared as
// doubles, which is exact here: 0x8D57 is 36183, far below the point where a double loses
// integers.
bool QueriedEnum(const GLRecorder& recorder, double pname)
{
    for (const GLCall& call : recorder.Named("GetIntegerv"))
        if (!call.args.empty() && call.args[0] == pname)
            return true;
    return false;
}

TEST_F(GraphicsCapsGLES2, OnTheES32ContextOfAnES2Request)
{
    // Read before the initialisation, whose format probes bind framebuffers of their own. The
    // value is compared again once the probes are done.
    GLint framebufferBefore = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebufferBefore);
    GraphicsCaps caps;
    // Must exist before InitGLES2Caps runs, as the checks on queries and on Gen/Delete pairs count
    // the calls made inside it.
    GLRecorder recorder;
    InitGLES2Caps(caps);

    EXPECT_EQ(caps.maxTextureUnits, 16) << "llvmpipe reports 192 combined units";
    EXPECT_EQ(caps.maxTexCoords, 16);
    EXPECT_EQ(caps.maxTextureImageUnits, 16);
    EXPECT_FALSE(caps.supportsMultisample);
    EXPECT_EQ(caps.maxSamples, 0);
    // A maxSamples of 0 could also come from a query that failed, so the absence of the call
    // itself is checked.
    EXPECT_FALSE(QueriedEnum(recorder, 0x8D57)) << "maxSamples must not be queried without a multisample path";
    EXPECT_FALSE(QueriedEnum(recorder, 0x9135));
    EXPECT_FALSE(caps.supports3DTextures);
    EXPECT_TRUE(caps.isPowerVR);
    EXPECT_TRUE(caps.skipsNearZeroAlphaTest);
    EXPECT_TRUE(caps.usesClientArraysForDynamicData);
    EXPECT_EQ(caps.driverVersionName, "Mesa 22.3.6") << caps.glVersionName;
    EXPECT_EQ(caps.versionName, caps.glVersionName);
    EXPECT_EQ(caps.shaderLevel, 30);
    // The half-float type has one enum value in the ES 2 extension and another in core ES 3.0, so
    // the two initialisations must differ here. The ES 3 test below expects 0x140B.
    EXPECT_EQ(caps.halfFloatType, 0x8D61u);
    EXPECT_EQ(caps.npotSupport, 2);
    EXPECT_FALSE(caps.usesES3ShadingLanguage);
    EXPECT_TRUE(caps.supportsTextureFormat[14]) << "GL_EXT_texture_format_BGRA8888";
    EXPECT_FALSE(caps.supportsTextureFormat[30]) << "no PVRTC on Mesa";
    EXPECT_TRUE(caps.supportsDrawBuffersNV);
    EXPECT_EQ(caps.maxColorAttachments, 4);
    EXPECT_TRUE(caps.supportsKHRDebug);
    EXPECT_FALSE(caps.supportsDebugMarkers);
    EXPECT_FALSE(caps.supportsAlphaTestQCOM);
    EXPECT_FALSE(caps.supportsShadowSamplers);
    EXPECT_TRUE(caps.updatesFontTexturesOnCpu) << "llvmpipe's glyph uploads would wait for the frame in flight";
    // The probes: 16-bit colour completes; half float completes, full float does not in ES 2 terms.
    EXPECT_TRUE(caps.supportsRenderTextureFormat[0]);
    EXPECT_TRUE(caps.supportsRenderTextureFormat[4]);
    EXPECT_TRUE(caps.supportsRenderTextureFormat[5]);
    EXPECT_TRUE(caps.supportsRenderTextureFormat[6]);
    EXPECT_TRUE(caps.supportsRenderTextureFormat[7]);
    EXPECT_FALSE(caps.supportsRenderTextureFormat[8]);
    EXPECT_FALSE(caps.supportsRenderTextureFormat[3]);
    EXPECT_FALSE(caps.supportsRenderTextureFormat[11]);
    EXPECT_TRUE(caps.supportsRenderTextureFormat[2]) << "half-float RGBA, probed after full float failed";
    EXPECT_TRUE(caps.supportsRenderTextureFormat[13] && caps.supportsRenderTextureFormat[15]);
    // The probe puts the bindings back and deletes what it made.
    GLint framebuffer = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    EXPECT_EQ(framebuffer, framebufferBefore);
    EXPECT_EQ(recorder.Count("GenFramebuffers"), recorder.Count("DeleteFramebuffers"));
    EXPECT_EQ(recorder.Count("GenTextures"), recorder.Count("DeleteTextures"));

    // Deferred lighting is settled by a separate call on caps that are already filled in. No
    // memory size is injected here; VideoMemoryFollowsThePhysicalMemory covers how the size
    // affects the answer.
    UpdateDeferredLightingSupport(caps);
    EXPECT_TRUE(caps.supportsDeferredLighting);
}

// Both initialisations get the same kind of context, so the differences from the test above come
// from the path taken and not from the driver. Multisampling and 3D textures are on here and off
// there.
TEST_F(GraphicsCapsGLES2, ES3CapsOnTheSameContext)
{
    GraphicsCaps caps;
    InitGLES3Caps(caps);
    EXPECT_TRUE(caps.supportsMultisample);
    EXPECT_GE(caps.maxSamples, 4);
    EXPECT_TRUE(caps.supports3DTextures);
    EXPECT_EQ(caps.halfFloatType, 0x140Bu);
    EXPECT_LE(caps.maxVertexAttributes, 11);
    EXPECT_EQ(caps.maxColorAttachments, 4);
    EXPECT_TRUE(caps.supportsTextureFormat[34]);
    EXPECT_TRUE(caps.supportsTextureFormat[47]);
    // The ES 2 test expects this same format to be on, because that path accepts the EXT
    // extension. The two answers are meant to disagree.
    EXPECT_FALSE(caps.supportsTextureFormat[14]) << "Mesa has no APPLE BGRA";
    EXPECT_TRUE(caps.supportsRenderTextureFormat[11]) << "EXT_color_buffer_float";
    EXPECT_FALSE(caps.supportsRenderTextureFormat[10]);
    EXPECT_GT(caps.maxUniformBlockSize, 0);
    EXPECT_TRUE(caps.usesES3ShadingLanguage);
    EXPECT_TRUE(caps.mapsBuffersForUpdates);
}

// The query works on the list it is handed, so this needs no GL context and no fixture.
TEST(GLExtensionQuery, MatchesWholeWordsOnly)
{
    struct Case
    {
        const char* list;
        const char* name;
        bool found;
    };
    // A hit counts only with a word boundary on both sides. In the second row the first hit, at
    // offset 0, is followed by an underscore, so the search has to go on to the whole word at
    // offset 26. A name that spans two words, an empty name and a null on either side are all
    // reported as not found.
    const Case cases[] = {
        {"GL_EXT_sRGB_write_control", "GL_EXT_sRGB", false},
        {"GL_EXT_sRGB_write_control GL_EXT_sRGB", "GL_EXT_sRGB", true},
        {"GL_OES_depth GL_OES_depth_texture", "GL_OES_depth", true},
        {"GL_OES_depth GL_OES_depth_texture", "GL_OES_depth_texture", true},
        {"GL_OES_depth GL_OES_depth_texture", "GL_OES_dep", false},
        {"GL_OES_depth GL_OES_depth_texture", "GL_OES_depth GL_OES_depth_texture", false},
        {"XGL_OES_depth", "GL_OES_depth", false},
        {"GL_A", "", false},
        {"GL_A", nullptr, false},
        {nullptr, "GL_A", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindGLExtensionInList(c.list, c.name), c.found)
            << (c.list ? c.list : "(null)") << " / " << (c.name ? c.name : "(null)");
}

// For "OpenGL ES 3.2 Mesa 22.3.6" the prefix and the number 3.2 are dropped and "Mesa 22.3.6"
// remains. A null string, a foreign prefix, a version that does not start with a digit, or nothing
// after the number gives "n/a".
TEST(GLDriverVersion, IsTheTextAfterTheVersionNumber)
{
    EXPECT_EQ(ParseGLDriverVersion("OpenGL ES 3.2 Mesa 22.3.6"), "Mesa 22.3.6");
    EXPECT_EQ(ParseGLDriverVersion("OpenGL ES 2.0"), "n/a");
    EXPECT_EQ(ParseGLDriverVersion("OpenGL ES-CM 1.1 x"), "x") << "only two characters of ES are compared";
    EXPECT_EQ(ParseGLDriverVersion("OpenGL ES v2 x"), "n/a");
    EXPECT_EQ(ParseGLDriverVersion("WebGL ES 2.0 x"), "n/a");
    EXPECT_EQ(ParseGLDriverVersion(nullptr), "n/a");
}

// 1000 rounds up to 1024, a quarter of which is 256. 512 is already a power of two and stays,
// giving 128. 0 rounds up to 1, and the float result keeps the quarter that an integer would lose.
TEST(GLVideoMemory, IsAQuarterOfTheNextPowerOfTwo)
{
    EXPECT_EQ(VideoMemoryMBFromPhysical(1000), 256.0f);
    EXPECT_EQ(VideoMemoryMBFromPhysical(512), 128.0f);
    EXPECT_EQ(VideoMemoryMBFromPhysical(0), 0.25f);
}

TEST_F(GraphicsCapsGLES2, VideoMemoryFollowsThePhysicalMemory)
{
    SetPhysicalMemoryMBForTests(1000);
    GraphicsCaps caps;
    InitGLES2Caps(caps);
    EXPECT_EQ(caps.videoMemoryMB, 256.0f);
    // Only the injected size changes between the two updates on the same caps, yet the answer
    // flips. The call therefore reads the physical memory each time, and it must be able to set
    // the flag as well as clear it.
    SetPhysicalMemoryMBForTests(400);
    UpdateDeferredLightingSupport(caps);
    EXPECT_FALSE(caps.supportsDeferredLighting);
    SetPhysicalMemoryMBForTests(0);
    UpdateDeferredLightingSupport(caps);
    EXPECT_TRUE(caps.supportsDeferredLighting) << "an unknown memory size does not rule it out";
}

// One injected driver and what the initialisation should make of it: an extension list, the entry
// points it fails to deliver, the two paths expected and the enum for the sample count.
struct MultisampleCase
{
    const char* extensions;
    std::set<std::string> missing;
    bool apple;
    bool renderToTexture;
    // Also filled in for rows where no path is expected. The field then holds 0x8D57, but the test
    // requires that it was not queried.
    unsigned int queryEnum;
};

TEST_F(GraphicsCapsGLES2, MultisamplePathsFromExtensionsAndEntryPoints)
{
    // An extension counts only if its entry points resolve. Row 1 lists IMG without its texture
    // function, so nothing is on. Row 2 loses IMG's storage function and falls back to APPLE
    // alone. Row 3 lacks APPLE's resolve and has no path. Row 4 has both complete, and IMG's enum
    // 0x9135 is used. Row 5 takes the EXT path with 0x8D57.
    const MultisampleCase cases[] = {
        {"GL_IMG_multisampled_render_to_texture", {"glFramebufferTexture2DMultisampleIMG"}, false, false, 0x8D57},
        {"GL_APPLE_framebuffer_multisample GL_IMG_multisampled_render_to_texture",
         {"glRenderbufferStorageMultisampleIMG"}, true, false, 0x8D57},
        {"GL_APPLE_framebuffer_multisample", {"glResolveMultisampleFramebufferAPPLE"}, false, false, 0x8D57},
        {"GL_APPLE_framebuffer_multisample GL_IMG_multisampled_render_to_texture", {}, true, true, 0x9135},
        {"GL_EXT_multisampled_render_to_texture", {}, false, true, 0x8D57},
    };
    SetGLProcAddressResolverForTests(&ResolveWithoutMissing);
    for (const MultisampleCase& c : cases)
    {
        SCOPED_TRACE(c.extensions);
        // Replaces the previous row's names rather than adding to them, and has to come before the
        // initialisation that resolves the entry points.
        s_MissingFunctions = c.missing;
        SetGLExtensionStringForTests(c.extensions);
        GraphicsCaps caps;
        // A new recorder for each row, so that a query made for an earlier row is not counted for
        // this one.
        GLRecorder recorder;
        InitGLES2CommonCaps(caps);
        EXPECT_EQ(caps.supportsAppleMultisample, c.apple);
        EXPECT_EQ(caps.supportsMultisampledRenderToTexture, c.renderToTexture);
        EXPECT_EQ(caps.supportsMultisampleAutoResolve, c.renderToTexture);
        EXPECT_EQ(caps.supportsMultisample, c.apple || c.renderToTexture);
        EXPECT_EQ(caps.maxSamplesQueryEnum, c.queryEnum);
        EXPECT_EQ(QueriedEnum(recorder, c.queryEnum), caps.supportsMultisample);
        const GLESEntryPoints& table = g_GLESEntryPointsTable;
        EXPECT_EQ(table.framebufferTexture2DMultisample != nullptr, c.renderToTexture);
        // The APPLE and the render-to-texture paths share this one slot, while the texture slot
        // above belongs to render-to-texture alone.
        EXPECT_EQ(table.renderbufferStorageMultisample != nullptr, c.apple || c.renderToTexture);
        if (c.apple && !c.renderToTexture)
        {
            // Reached by the second row only. With the IMG function withheld, the shared slot must
            // hold the APPLE function and not merely something non-null.
            EXPECT_EQ(reinterpret_cast<void*>(table.renderbufferStorageMultisample),
                      ResolveWithoutMissing("glRenderbufferStorageMultisampleAPPLE"));
        }
        // The IMG query enum is unknown to Mesa: its error is the injected driver's, not ours.
        GLTestContext::ClearErrors();
    }
}

TEST_F(GraphicsCapsGLES2, VendorAndDriverFlagsOnInjectedLists)
{
    // The injected list replaces the context's own, which is why KHR_debug is off here although
    // the first test finds it. The space that ends the first literal matters: names match as whole
    // words, and without it two of them would fuse.
    SetGLExtensionStringForTests("GL_QCOM_alpha_test GL_EXT_debug_marker GL_IMG_texture_compression_pvrtc "
                                 "GL_EXT_sRGB GL_NV_sRGB_formats GL_OES_packed_depth_stencil GL_OES_depth_texture");
    GraphicsCaps caps;
    InitGLES2Caps(caps);
    EXPECT_TRUE(caps.supportsAlphaTestQCOM);
    EXPECT_TRUE(caps.supportsDebugMarkers);
    EXPECT_FALSE(caps.supportsKHRDebug);
    EXPECT_TRUE(caps.supportsTextureFormat[30] && caps.supportsTextureFormat[33]);
    EXPECT_FALSE(caps.supportsTextureFormat[10]) << "no DXT in the list";
    EXPECT_TRUE(caps.supportsSRGB);
    EXPECT_EQ(caps.npotSupport, 1) << "limited npot without GL_OES_texture_npot";
    EXPECT_EQ(caps.npotRenderTextureSupport, 1);
    EXPECT_TRUE(caps.supportsDepthStencilTextures);
    EXPECT_FALSE(caps.supportsDrawBuffersNV);
    // One attachment is what remains without the NV draw buffers extension; the first test gets 4
    // with it.
    EXPECT_EQ(caps.maxColorAttachments, 1);
    EXPECT_FALSE(caps.supportsRenderTextureFormat[2]) << "no half-float target without its extensions";
}

TEST_F(GraphicsCapsGLES2, ColorMaskWorkaroundOnlyOnIPad2WithSystem43)
{
    struct Case
    {
        const char* model;
        const char* system;
        bool expected;
    };
    // Model and system must both match. "4.3.5" counts as 4.3, and "iPad2,5" is refused with that
    // same system, so comparing just the "iPad2," prefix would be too broad.
    const Case cases[] = {
        {"iPad2,1", "4.3.5", true},
        {"iPad2,1", "5.0", false},
        {"iPad2,4", "4.2", false},
        {"iPad2,5", "4.3.5", false},
        {"x86_64", "4.3.5", false},
    };
    for (const Case& c : cases)
    {
        SetDeviceModelString(c.model);
        SetSystemVersion(c.system);
        // Fresh caps for each row, so the true of the first row cannot carry over into the others.
        GraphicsCaps caps;
        InitGLES2Caps(caps);
        EXPECT_EQ(caps.needsColorMaskWorkaround, c.expected) << c.model << " " << c.system;
    }
}

TEST_F(GraphicsCapsGLES2, DebugEntryPointsFallBackToUnsuffixedNames)
{
    SetGLProcAddressResolverForTests(&ResolveWithoutMissing);
    // Only the KHR names are withheld; the unsuffixed ones still resolve through the same
    // function.
    s_MissingFunctions = {"glDebugMessageControlKHR", "glDebugMessageCallbackKHR"};
    GLESEntryPoints table;
    LoadGLESExtensionEntryPoints(table);
    EXPECT_EQ(reinterpret_cast<void*>(table.debugMessageControl), ResolveWithoutMissing("glDebugMessageControl"));
    // The comparison above would also hold if both sides were null, so the pointer is checked on
    // its own.
    EXPECT_NE(table.debugMessageControl, nullptr);
    EXPECT_NE(table.debugMessageCallback, nullptr);
}
} // namespace
