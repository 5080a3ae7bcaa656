#pragma once
// What the graphics hardware and driver can do: one process-wide record, given conservative
// defaults at construction, filled once by the chosen graphics device just before the device
// object is constructed, and only read afterwards (one derived flag, supportsDeferredLighting,
// follows right after construction).
//
// The record is header-only and its global is an inline variable, so that code that only reads
// it (the system-information bindings among them) need not link the graphics device.

#include "Runtime/Graphics/RenderTextureFormat.h"

#include <string>

struct GraphicsCaps
{
    // One flag per texture format code 0..59.
    enum { kTextureFormatSlots = 60 };

    GraphicsCaps()
    {
        for (int i = 0; i < kTextureFormatSlots; ++i)
            supportsTextureFormat[i] = i <= 14;
        for (int i = 0; i < kRenderTextureFormatCount; ++i)
            supportsRenderTextureFormat[i] = i == 7 || i == 9;
    }

    std::string rendererName;
    std::string vendorName;
    std::string glVersionName;
    // Shown to scripts and to the hardware statistics.
    std::string versionName;
    std::string driverVersionName;
    int vendorId = 0;
    int deviceId = 0;
    // 20 programmable, 30 the full GLES level.
    int shaderLevel = 20;
    float videoMemoryMB = 16.0f;
    // Lights of the fixed-function emulation.
    int maxLights = 8;
    int maxAnisotropy = 1;
    int maxTextureUnits = 8;
    int maxTexCoords = 1;
    // Texture units the device tracks and binds.
    int maxTextureImageUnits = 1;
    int maxTextureSize = 256;
    int maxCubeMapSize = 64;
    int maxRenderTargetSize = 128;
    // Simultaneous colour targets.
    int maxColorAttachments = 1;

    bool supportsAnisotropy = false;
    bool supportsMipBias = false;
    bool supportsMaxMipLevel = false;
    // Passes without GPU programs can be drawn (the device emulates them).
    bool supportsFixedFunction = true;
    bool supportsMultisample = false;
    bool supportsMultisampleAutoResolve = false;
    bool supportsSquareBlendFactors = false;
    bool supportsSeparateAlphaBlend = false;
    bool supportsBlendSubtract = false;
    bool supportsBlendMinMax = false;
    bool supportsBlendLogicOps = false;
    // The image loader compresses decoded images to DXT1 for callers that ask for compression.
    bool compressesLoadedImages = false;
    // Their memory size then grows by a third.
    bool supportsRenderTextureMipmaps = false;
    bool supportsTextureFormat[kTextureFormatSlots];
    bool supportsRenderTextureFormat[kRenderTextureFormatCount];
    bool supports3DTextures = false;
    // 0 none, 1 restricted (no mipmaps, clamp only), 2 full.
    int npotSupport = 0;
    // The same scale for render textures; image effects need it above 0.
    int npotRenderTextureSupport = 0;
    // With restricted support, compressed formats are not usable at non-power-of-two sizes either.
    bool npotExcludesCompressedFormats = false;
    bool supportsSRGB = false;
    bool supportsComputeShaders = false;
    bool supportsInstancing = false;
    bool supportsRenderTextures = false;
    bool supportsRenderToCubemap = false;
    // Together with supports3DTextures.
    bool supportsVolumeRenderTextures = false;
    bool supportsStencil = false;
    bool supportsStencilWithDepthTexture = false;
    bool supportsDepthTextures = false;
    bool supportsDepthStencilTextures = false;
    bool supportsShadowSamplers = false;
    // A directional light's shadow map is followed by the screen-space shadow collection pass.
    bool usesShadowCollectorPass = true;
    // A surface whose contents were discarded is cleared when next bound.
    bool clearsSurfacesAfterDiscard = false;
    // A render-target change is bound at once instead of at the next draw or clear.
    bool bindsRenderTargetsImmediately = false;
    bool supportsTwoSidedStencil = false;
    // Read with maxTextureImageUnits >= 3 by the forward and vertex-lit loops.
    bool enablesThreeUnitForwardPath = true;
    bool supportsHalfFloatVertices = false;
    bool swapsVertexColorChannels = false;
    // Dynamic font textures take new glyphs into their image and are uploaded whole; when clear,
    // each glyph rectangle is uploaded on its own.
    bool updatesFontTexturesOnCpu = false;
    // Grab passes also need usable render textures and npotRenderTextureSupport above 0.
    bool allowsGrabPasses = true;
    bool supportsDeferredLighting = false;
    bool supportsSparseTextures = false;
    bool lacksSoftShadows = false;
    bool disablesCameraRenderToCubemap = false;
    // The depth buffer of a single-sample 2D render texture is never made a depth-stencil texture.
    bool avoidsDepthTexturesForRenderTextures = false;
    // Batched mesh runs are drawn one by one when the applied program reads tangents.
    bool avoidsBatchingWithTangents = false;
    bool lacksCubeRenderTextureMipmaps = false;
    bool lacksVolumeRenderTextureMipmaps = false;
    bool avoidsNativeShadowsForSpotLights = false;
    int maxVertexAttributes = 0;
    int maxVaryingVectors = 0;
    int maxSamples = 0;
    int maxVertexTextureUnits = 0;
    // GL enums.
    unsigned int maxSamplesQueryEnum = 0;
    unsigned int halfFloatType = 0;
    bool isPowerVR = false;
    bool isMali = false;
    bool isAdreno = false;
    bool isTegra = false;
    bool supportsProgramBinary = false;
    bool usesES3ShadingLanguage = false;
    bool supportsDebugMarkers = false;
    bool rebindProgramWorkaround = false;
    bool useHighpFragmentPrecision = false;
    bool needsTextureCubeLodWorkaround = false;
    // Buffer updates re-specify the whole store instead of updating a range.
    bool updatesBuffersWithBufferData = false;
    bool supportsAlphaTestQCOM = false;
    bool supportsKHRDebug = false;
    // An alpha test Greater against a reference of at most 0.01 is switched off.
    bool skipsNearZeroAlphaTest = false;
    // Transient vertex and index data is drawn from client memory instead of GL buffers.
    bool usesClientArraysForDynamicData = false;
    // Caller-supplied index lists are passed to GL as a client pointer.
    bool usesClientIndicesForCustomDraws = false;
    bool supportsDepth24 = false;
    bool supportsMapBuffer = false;
    bool supportsMapBufferRange = false;
    bool supportsDiscardFramebuffer = false;
    bool supportsHalfFloatLinearFilter = false;
    bool supportsAppleMultisample = false;
    bool supportsMultisampledRenderToTexture = false;
    // Partial colour masks are widened to the full mask while rendering into a multisampled target.
    bool needsColorMaskWorkaround = false;
    bool flushesAfterTextureUpload = false;
    bool supportsNonlinearDepth = false;
    bool supportsDrawBuffersNV = false;
    int maxUniformBlockSize = 0;
    int maxVertexUniformComponents = 0;
    // GLES3 buffers are updated by mapping a range with invalidation.
    bool mapsBuffersForUpdates = false;
    bool supportsTransformFeedbackSkinning = false;
    bool tfAllowUniformBuffer = false;
    // The GLES3 dynamic vertex buffer does not map its chunks.
    bool avoidsMappingDynamicChunks = false;
    bool isMaliEmulator = false;
};

inline GraphicsCaps g_GraphicsCaps;
