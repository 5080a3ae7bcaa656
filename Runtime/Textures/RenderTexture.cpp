/*
 * Keeps a texture's description (size, format, samples, mipmaps) apart from the GPU surfaces made
 * from it, and binds those surfaces or the back buffer as the render target. Setters change the
 * description while no surfaces exist; Create checks it against the device and makes the surfaces,
 * and Release drops them but keeps the description, so the texture can be created again. SetActive
 * creates a texture on demand and passes its surfaces to SetActiveBuffers, which resolves the
 * previous target, switches and sets the viewport. Textures that have awoken sit in one global
 * linked list, which ReleaseAll walks.
 */
#include "Runtime/Textures/RenderTexture.h"

#include <algorithm>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Modules/ActiveColorSpace.h"
#include "Runtime/Core/Registration/RegisterEngineClasses.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderTextureSupport.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderLangGlobals.h"
#include "Runtime/Textures/RenderTexturePool.h"

IMPLEMENT_OBJECT_CLASS(RenderTexture)
IMPLEMENT_OBJECT_SERIALIZE(RenderTexture)

// A side past any device's largest target asked the device for surfaces of gigabytes.
const StoredFieldRange kRenderTextureRanges[] = {
    StoredWhole("m_Width", 1, 1 << 15, 256),
    StoredWhole("m_Height", 1, 1 << 15, 256),
    StoredWhole("m_AntiAliasing", 1, 8, 1),
    StoredWhole("m_DepthFormat", kDepthFormatNone, kDepthFormat24, kDepthFormat24),
    StoredChoice("m_ColorFormat", kRenderTextureFormatCount, kRTFormatARGB32),
    StoredChoice("m_TextureSettings.m_WrapMode", 2, 1),
};
REGISTER_STORED_FIELD_RANGES(RenderTexture, kRenderTextureRanges)

namespace
{
// Starts with null callbacks, so SetActiveBuffers tests getWindowRect before calling it.
RenderTextureCameraServices gCameraServices = {};
// Ends of a doubly linked list threaded through the textures' own m_AwakePrev and m_AwakeNext. It
// does not own them: the destructor unlinks each one, and both ends are null when the list is
// empty.
RenderTexture* gAwakeFirst = nullptr;
RenderTexture* gAwakeLast = nullptr;

// Indexed by the RenderTextureFormat value, so the entries must stay in the order of that enum,
// and a new format needs its size added at the same position.
const int kBytesPerPixel[kRenderTextureFormatCount] = {4, 4, 8, 4, 2, 2, 2, 4, 4, 8, 8, 16, 8, 4, 4, 2, 1, 16, 8, 4, 4};

// A power of two has a single bit set, so clearing the lowest one leaves zero: 256 & 255 is 0,
// while 300 & 299 is 296. Zero and negative values are refused by the first test.
bool IsPowerOfTwo(int v)
{
    return v > 0 && (v & (v - 1)) == 0;
}

// Counts levels down to 1 x 1 by halving the larger side: 256 x 64 gives 9 (256, 128, ... 1). A
// size of 1 or less still counts as one level.
int MipCount(int width, int height)
{
    int size = std::max(width, height), count = 1;
    while (size > 1)
    {
        size >>= 1;
        ++count;
    }
    return count;
}

// Devices with OpenGL texture coordinates render into textures the way they sample them.
bool DeviceFlipsRenderTextures(const GfxDevice& device)
{
    return !device.UsesOpenGLTextureCoords();
}

void LogError(const char* text, const Object* context)
{
    ErrorStringObject(text, context != nullptr ? context->GetInstanceID() : 0);
}
} // namespace

// Returns the table itself rather than a copy, so a callback stored through the reference is the
// one SetActiveBuffers calls.
RenderTextureCameraServices& GetRenderTextureCameraServices()
{
    return gCameraServices;
}

// A value outside the table gives 0, which makes the colour part of a memory estimate vanish
// instead of reading past the array.
int GetRenderTextureFormatBytesPerPixel(RenderTextureFormat format)
{
    return format >= 0 && format < kRenderTextureFormatCount ? kBytesPerPixel[format] : 0;
}

// The numbers are RenderTextureFormat values, so this list depends on the enum's order just as
// kBytesPerPixel does. AwakeAfterLoad uses it to choose which textures lose linear filtering.
bool IsFilterRestrictedRenderTextureFormat(RenderTextureFormat format)
{
    return format == 1 || format == 2 || format == 3 || format == 13 || format == 15;
}

// An estimate in bytes for one sample per pixel; GetRuntimeMemorySize multiplies it by the sample
// count. For 256 x 256 at 4 bytes a pixel with mipmaps and 24-bit depth: 262144 for colour, 87381
// for the smaller levels and 262144 for depth, 611669 in all.
int CalculateRenderTextureMemorySize(int width, int height, int volumeDepth, RenderTextureFormat format, int depthFormat, int dimension,
                                     bool mipMap)
{
    const GraphicsCaps& caps = g_GraphicsCaps;
    int bpp = GetRenderTextureFormatBytesPerPixel(format);
    // Native depth and shadow-map formats live in the depth surface only.
    if ((format == kRTFormatDepth && caps.supportsDepthTextures) || (format == kRTFormatShadowMap && caps.supportsShadowSamplers))
        bpp = 0;
    int size = width * height * bpp;
    if (dimension == kTexDimensionCube)
        size *= 6;
    else if (dimension == kTexDimension3D)
        size *= volumeDepth;
    // Each level has a quarter of the pixels of the one above, and 1/4 + 1/16 + ... approaches
    // 1/3.
    if (caps.supportsRenderTextureMipmaps && mipMap)
        size += size / 3;
    // 24-bit depth is counted as 4 bytes a pixel. Depth is added once at full size, outside the
    // face, slice and mipmap factors above.
    const int depthBytes = depthFormat == kDepthFormat16 ? 2 : depthFormat == kDepthFormat24 ? 4 : 0;
    return size + width * height * depthBytes;
}

// Ties the render texture pool's lifetime to the class: its creation and destruction functions are
// handed over together with the class registration.
void RenderTexture::RegisterCallbacks()
{
    RegisterClassCallbacks(kClassID, &RenderTexture::RegisterClass, &CreateRenderTexturePool, nullptr, &DestroyRenderTexturePool);
}

// The depth texture ID is reserved here, though no surface uses it until Create decides that depth
// can be sampled. Surfaces are not made here, so constructing a texture costs no surface memory.
RenderTexture::RenderTexture(MemoryLabel label, ObjectCreationMode mode)
    : Texture(label, mode), m_Width(256), m_Height(256), m_AntiAliasing(1), m_VolumeDepth(1), m_ColorFormat(kRTFormatARGB32),
      m_DepthFormat(kDepthFormat24), m_Dimension(kTexDimension2D), m_MipMap(false), m_GenerateMips(true), m_SRGB(false),
      m_RandomWrite(false), m_ScriptCreated(false), m_DepthSurfaceOption(false), m_ProjectionFlip(true), m_DepthSampled(false),
      m_DepthTextureID(GetGfxDeviceForResources().AllocateTextureID()), m_MemorySize(0), m_InAwakeList(false), m_AwakePrev(nullptr),
      m_AwakeNext(nullptr)
{
    m_TextureSettings.m_WrapMode = 1;
}

// Surfaces go first, while the object is still whole, then the list links, so that ReleaseAll can
// never reach a destroyed texture.
RenderTexture::~RenderTexture()
{
    Release();
    LeaveAwakeList();
    if (m_DepthTextureID != 0)
    {
        // The ID is unregistered even when the device is already gone; only handing it back needs
        // a device.
        UnregisterID(m_DepthTextureID);
        if (GfxDevice* device = GetGfxDeviceUnchecked())
            device->FreeTextureID(m_DepthTextureID);
        m_DepthTextureID = 0;
    }
}

void RenderTexture::ResetToDefaults()
{
    Texture::ResetToDefaults();
    m_TextureSettings.Reset();
    m_TextureSettings.m_WrapMode = 1;
}

// Computed from the current fields, whether or not surfaces exist. The sample count multiplies
// depth as well as colour, so 4 samples give four times the whole estimate.
int RenderTexture::GetRuntimeMemorySize() const
{
    return CalculateRenderTextureMemorySize(m_Width, m_Height, m_VolumeDepth, m_ColorFormat, m_DepthFormat, m_Dimension, m_MipMap) *
           m_AntiAliasing;
}

// Leaving first makes this repeatable: a texture that awakes twice moves to the end of the list
// instead of being linked twice.
void RenderTexture::JoinAwakeList()
{
    LeaveAwakeList();
    m_AwakePrev = gAwakeLast;
    m_AwakeNext = nullptr;
    if (gAwakeLast != nullptr)
        gAwakeLast->m_AwakeNext = this;
    else
        gAwakeFirst = this;
    gAwakeLast = this;
    m_InAwakeList = true;
}

// Each conditional picks the link to rewrite: the neighbour's pointer, or the list's end where
// there is no neighbour. For the sole entry both ends become null. The flag is needed because null
// neighbours alone cannot tell a sole entry from one outside the list.
void RenderTexture::LeaveAwakeList()
{
    if (!m_InAwakeList)
        return;
    (m_AwakePrev != nullptr ? m_AwakePrev->m_AwakeNext : gAwakeFirst) = m_AwakeNext;
    (m_AwakeNext != nullptr ? m_AwakeNext->m_AwakePrev : gAwakeLast) = m_AwakePrev;
    m_AwakePrev = m_AwakeNext = nullptr;
    m_InAwakeList = false;
}

RenderTexture* RenderTexture::GetAwakeListFirst()
{
    return gAwakeFirst;
}

// Brings stored fields into a usable state before anything reads them. The order matters: sizes
// are raised to 1 first, a cube's height is then matched to its width, and only then is the
// power-of-two test made on the final sides.
void RenderTexture::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    m_Width = std::max(m_Width, 1);
    m_Height = std::max(m_Height, 1);
    m_VolumeDepth = std::max(m_VolumeDepth, 1);
    m_AntiAliasing = std::clamp(m_AntiAliasing, 1, 8);
    // Depth formats get no mipmaps and wrap mode 1, whatever was stored.
    if (IsDepthRenderTextureFormat(m_ColorFormat))
    {
        m_MipMap = false;
        m_TextureSettings.m_WrapMode = 1;
    }
    if (m_Dimension == kTexDimensionCube)
        m_Height = m_Width;
    // Wrap mode 0 is kept only when both sides are powers of two; 256 x 300, for example, is
    // switched to mode 1.
    if ((!IsPowerOfTwo(m_Width) || !IsPowerOfTwo(m_Height)) && m_TextureSettings.m_WrapMode == 0)
        m_TextureSettings.m_WrapMode = 1;
    // Depth and floating-point targets sample with point filtering where the device cannot filter them.
    if (IsFilterRestrictedRenderTextureFormat(m_ColorFormat) && !g_GraphicsCaps.supportsHalfFloatLinearFilter)
        m_TextureSettings.m_FilterMode = 0;
    JoinAwakeList();
    UpdateTexelSize();
}

// Refused once surfaces exist, since m_Width would no longer describe them. The texel size is
// derived from the width, so it is refreshed with it.
void RenderTexture::SetWidth(int width)
{
    if (IsCreated())
    {
        LogError("Resizing of render texture that is loaded not supported!", this);
        return;
    }
    m_Width = width;
    UpdateTexelSize();
}

void RenderTexture::SetHeight(int height)
{
    if (IsCreated())
    {
        LogError("Resizing of render texture that is loaded not supported!", this);
        return;
    }
    m_Height = height;
    UpdateTexelSize();
}

void RenderTexture::SetDepthFormat(int depthFormat)
{
    if (IsCreated())
    {
        LogError("Setting depth of render texture that is loaded not supported!", this);
        return;
    }
    m_DepthFormat = depthFormat;
}

void RenderTexture::SetColorFormat(RenderTextureFormat format)
{
    if (IsCreated())
    {
        LogError("Changing format of render texture that is loaded not supported!", this);
        return;
    }
    // The placeholder format is replaced by the device's choice here, so that later checks and
    // table lookups see the format actually used.
    if (format == kRTFormatDefault)
        format = GetGfxDevice().GetDefaultRTFormat();
    m_ColorFormat = format;
    if (IsDepthRenderTextureFormat(format))
        m_TextureSettings.m_Aniso = 0;
}

void RenderTexture::SetDimension(int dimension)
{
    // An unchanged value returns before the created check, so repeating the current dimension on a
    // created texture logs nothing.
    if (m_Dimension == dimension)
        return;
    if (IsCreated())
    {
        LogError("Setting dimension of already created render texture is not supported!", this);
        return;
    }
    m_Dimension = dimension;
}

void RenderTexture::SetVolumeDepth(int depth)
{
    if (m_VolumeDepth == depth)
        return;
    if (IsCreated())
    {
        LogError("Setting volume depth of already created render texture is not supported!", this);
        return;
    }
    m_VolumeDepth = depth;
}

void RenderTexture::SetAntiAliasing(int samples)
{
    // The value is checked before anything else, so an invalid count is reported even on a created
    // texture.
    if (samples != 1 && samples != 2 && samples != 4 && samples != 8)
    {
        LogError("Invalid antiAliasing value (must be 1, 2, 4 or 8)", this);
        return;
    }
    if (m_AntiAliasing == samples)
        return;
    if (IsCreated())
    {
        LogError("Setting anti-aliasing of already created render texture is not supported!", this);
        return;
    }
    m_AntiAliasing = samples;
}

void RenderTexture::SetEnableRandomWrite(bool enable)
{
    if (m_RandomWrite == enable)
        return;
    if (IsCreated())
    {
        LogError("Can't change random write mode of already created render texture!", this);
        return;
    }
    m_RandomWrite = enable;
}

void RenderTexture::SetSRGBReadWrite(bool srgb)
{
    if (IsCreated())
    {
        LogError("Changing srgb mode of render texture that is loaded not supported!", this);
        return;
    }
    // The request is kept only in linear colour space (1) and for formats other than the device's
    // default HDR one. The format is read now and not looked at again by SetColorFormat, so set
    // the format before calling this.
    m_SRGB = srgb && GetActiveColorSpace() == 1 && m_ColorFormat != GetGfxDevice().GetDefaultHDRRTFormat();
}

// The request is first cut down to what the device supports for the current dimension, so asking
// for unsupported mipmaps on a texture without them returns quietly. Because m_Dimension is read
// here, set the dimension first.
void RenderTexture::SetMipMap(bool mipMap)
{
    const GraphicsCaps& caps = g_GraphicsCaps;
    bool value = mipMap && caps.supportsRenderTextureMipmaps;
    if ((m_Dimension == kTexDimensionCube && caps.lacksCubeRenderTextureMipmaps) ||
        (m_Dimension == kTexDimension3D && caps.lacksVolumeRenderTextureMipmaps))
        value = false;
    if (value == m_MipMap)
        return;
    if (IsCreated())
    {
        LogError("Setting mipmap mode of render texture that is loaded not supported!", this);
        return;
    }
    m_MipMap = value;
}

void RenderTexture::SetGenerateMips(bool generate)
{
    if (generate == m_GenerateMips)
        return;
    if (IsCreated())
    {
        LogError("Can't change mipmap generation of already created RenderTexture", this);
        return;
    }
    // Reached with false only when generation is currently on, so overriding the request leaves
    // the texture generating its mipmaps as before.
    if (!generate && m_MipMap && m_DepthFormat != kDepthFormatNone)
    {
        WarningStringObject("Mipmapped RenderTextures with manual mip generation can't have depth buffer", GetInstanceID());
        generate = true;
    }
    m_GenerateMips = generate;
}

// A 256 x 128 texture gets 1/256 and 1/128. Both values come out positive; FixTexelSizeSign may
// negate the vertical one afterwards, and calling this again undoes that. The size test avoids
// dividing by zero.
void RenderTexture::UpdateTexelSize()
{
    SetUVScale(1.0f, 1.0f);
    NotifyUVScaleChanged();
    if (m_Width != 0 && m_Height != 0)
        SetTexelSize(1.0f / float(m_Width), 1.0f / float(m_Height));
}

// On devices that flip render textures, 1 makes the vertical texel size positive, 0 makes it
// negative, and other values leave it alone. It sets the sign rather than toggling it, so repeated
// calls do no harm.
void RenderTexture::FixTexelSizeSign(int flipped)
{
    if (!DeviceFlipsRenderTextures(GetGfxDevice()))
        return;
    if (flipped == 1 && m_TexelSizeY < 0.0f)
        m_TexelSizeY = -m_TexelSizeY;
    else if (flipped == 0 && m_TexelSizeY > 0.0f)
        m_TexelSizeY = -m_TexelSizeY;
}

// Sampled depth shares the texture's settings, so anisotropy is turned off for both when depth can
// be sampled. The depth texture is always set up as 2D, without mipmaps or sRGB. Depends on
// m_DepthSampled, which Create decides before calling this.
void RenderTexture::ApplySettings()
{
    if (IsDepthRenderTextureFormat(m_ColorFormat) || m_DepthSampled)
        m_TextureSettings.m_Aniso = 0;
    const int colorSpace = GetActiveColorSpace() == 1 ? int(m_SRGB) : 0;
    m_TextureSettings.Apply(m_TextureID, m_Dimension, m_MipMap, colorSpace);
    if (m_DepthSampled)
        m_TextureSettings.Apply(m_DepthTextureID, kTexDimension2D, false, 0);
    NotifyMipBiasChanged();
}

// Works in stages: check the description against the device, settle samples and mipmaps, decide
// which surface gets which texture ID, make the surfaces, then record memory and apply settings.
// Returns false on failure, by which time any earlier surfaces are already gone.
bool RenderTexture::Create()
{
    if (!IsEnabled())
        return false;
    // Creating again replaces the old surfaces; without this their handles would be overwritten
    // and their bytes would stay in the frame statistics.
    DestroySurfaces();
    const GraphicsCaps& caps = g_GraphicsCaps;
    GfxDevice& device = GetGfxDevice();

    if (m_Width < 1 || m_Height <= 0)
    {
        LogError("RenderTexture.Create failed: width & height must be larger than 0", this);
        return false;
    }
    if (m_Dimension == kTexDimensionCube && (m_Width != m_Height || !IsPowerOfTwo(m_Width)))
    {
        LogError("RenderTexture.Create failed: cube maps must be power of two and width must match height", this);
        return false;
    }
    if (!device.IsRenderTargetSizeValid(m_Width, m_Height))
    {
        // Only power-of-two sizes are shrunk to fit, since halving keeps them powers of two. Other
        // sizes fail.
        if (!IsPowerOfTwo(m_Width) || !IsPowerOfTwo(m_Height))
        {
            LogError("RenderTexture.Create failed: requested size is too large.", this);
            return false;
        }
        // The loop below never takes a side under 4, so with a smaller device limit it could not
        // reach an acceptable size.
        if (caps.maxRenderTargetSize <= 3)
        {
            LogError("RenderTexture.Create failed: maxRenderTextureSize is too small", this);
            return false;
        }
        // Both sides are halved together, keeping the proportions until one reaches 4. If the
        // limit is 2048, 8192 x 1024 becomes 4096 x 512 and then 2048 x 256. The reduced size
        // stays in the fields.
        while (!device.IsRenderTargetSizeValid(m_Width, m_Height))
        {
            m_Width = std::max(m_Width / 2, 4);
            m_Height = std::max(m_Height / 2, 4);
        }
    }
    const bool npot = !IsPowerOfTwo(m_Width) || !IsPowerOfTwo(m_Height);
    // The range tests come first because the format indexes the capability array.
    if (m_ColorFormat < 0 || m_ColorFormat >= kRenderTextureFormatCount || !caps.supportsRenderTextureFormat[m_ColorFormat])
    {
        LogError("RenderTexture.Create failed: format unsupported.", this);
        return false;
    }
    if (npot && caps.npotRenderTextureSupport == 0)
    {
        LogError("RenderTexture.Create failed: non-power-of-two sizes not supported.", this);
        return false;
    }
    if (m_Dimension == kTexDimensionCube && (!caps.supportsRenderToCubemap || IsDepthRenderTextureFormat(m_ColorFormat)))
    {
        LogError("RenderTexture.Create failed: cubemap not supported.", this);
        return false;
    }
    if (m_Dimension == kTexDimension3D && !(caps.supports3DTextures && caps.supportsVolumeRenderTextures))
    {
        LogError("RenderTexture.Create failed: volume texture not supported.", this);
        return false;
    }

    // The effective sample count is local, so m_AntiAliasing keeps the requested value. Cube and
    // volume textures, and devices without multisampling, fall back to 1.
    int samples = std::clamp(m_AntiAliasing, 1, 8);
    if (!caps.supportsMultisample || m_Dimension != kTexDimension2D)
        samples = 1;
    // Mipmaps are dropped without an error for sizes that are not powers of two and for
    // multisampled surfaces.
    bool mips = m_MipMap && caps.supportsRenderTextureMipmaps && !npot && samples < 2;
    if ((m_Dimension == kTexDimensionCube && caps.lacksCubeRenderTextureMipmaps) ||
        (m_Dimension == kTexDimension3D && caps.lacksVolumeRenderTextureMipmaps))
        mips = false;

    // m_TextureID is the ID the rest of the engine samples, so it goes to whichever surface will
    // hold the readable result: colour, resolved colour or depth. An ID of 0 means that the
    // surface has no texture behind it.
    int colorTextureID = m_TextureID, resolveTextureID = 0, depthTextureID = 0;
    bool needsResolve = false;
    m_DepthSampled = false;
    // For native depth and shadow maps the depth surface is itself the texture, and the colour
    // surface is made without one.
    if ((m_ColorFormat == kRTFormatDepth && caps.supportsDepthTextures) || (m_ColorFormat == kRTFormatShadowMap && caps.supportsShadowSamplers))
    {
        depthTextureID = m_TextureID;
        colorTextureID = 0;
    }
    else
    {
        // Where the device cannot sample a multisampled target, drawing goes to a colour surface
        // without a texture, and ResolveAntiAliasedSurface later copies it into a single-sample
        // surface that owns m_TextureID.
        if (samples >= 2 && !caps.supportsMultisampledRenderToTexture)
        {
            needsResolve = true;
            resolveTextureID = m_TextureID;
            colorTextureID = 0;
        }
        // Gives the depth buffer its own texture ID so that shaders can read it beside the colour.
        // Limited to single-sample 2D textures.
        if (m_Dimension == kTexDimension2D && m_DepthFormat != kDepthFormatNone && samples < 2 && caps.supportsDepthTextures &&
            !caps.avoidsDepthTexturesForRenderTextures)
        {
            depthTextureID = m_DepthTextureID;
            m_DepthSampled = true;
        }
    }

    // Independent bits combined for the device: mipmaps, generation and sRGB together give 2 |
    // 0x80 | 4 = 0x86.
    uint32_t colorOptions = 0;
    if (mips)
        colorOptions |= 2;
    if (m_GenerateMips)
        colorOptions |= 0x80;
    if (m_SRGB)
        colorOptions |= 4;
    if (m_RandomWrite)
        colorOptions |= 0x10;
    if (colorTextureID == 0 && samples < 2)
        colorOptions |= 0x40;
    m_ColorHandle = device.MakeRenderColorSurface(colorTextureID, m_Width, m_Height, samples, m_VolumeDepth, m_Dimension, m_ColorFormat,
                                                  colorOptions);
    if (needsResolve)
        m_ResolvedColorHandle = device.MakeRenderColorSurface(resolveTextureID, m_Width, m_Height, 1, m_VolumeDepth, m_Dimension,
                                                              m_ColorFormat, colorOptions);
    uint32_t depthOptions = 0;
    if (m_ColorFormat == kRTFormatShadowMap)
        depthOptions |= 8;
    if (m_DepthSurfaceOption)
        depthOptions |= 0x20;
    m_DepthHandle = device.MakeRenderDepthSurface(depthTextureID, m_Width, m_Height, samples, m_Dimension, m_DepthFormat, depthOptions);
    // One valid surface is enough to go on; creation fails only when the device made neither.
    if (!m_ColorHandle.IsValid() && !m_DepthHandle.IsValid())
    {
        m_DepthSampled = false;
        LogError("RenderTexture.Create failed", this);
        return false;
    }

    // Stored rather than recomputed later, so DestroySurfaces subtracts exactly what was added
    // here even if the fields have changed since. Taken after any shrinking, so it counts the
    // final size.
    m_MemorySize = GetRuntimeMemorySize();
    device.GetFrameStats().ChangeRenderTextureBytes(m_MemorySize);
    if (m_ScriptCreated)
    {
        device.SetSurfaceFlags(m_ColorHandle, 2, uint32_t(-4));
        device.SetSurfaceFlags(m_DepthHandle, 2, uint32_t(-4));
    }
    RegisterUploadedID(m_TextureID);
    if (m_DepthSampled)
        RegisterUploadedID(m_DepthTextureID);
    SetStoredColorSpace(m_SRGB ? 1 : 0);
    // The base class's settings run first, then this class's own version, which also covers the
    // depth texture.
    Texture::ApplySettings();
    ApplySettings();
    // The size may have been halved above, which makes the earlier texel size stale.
    UpdateTexelSize();
    return true;
}

void RenderTexture::DestroySurfaces()
{
    // Returning here when nothing exists makes repeated calls harmless and keeps the statistics
    // from being reduced twice.
    if (!IsCreated() && !m_ResolvedColorHandle.IsValid())
        return;
    GfxDevice& device = GetGfxDevice();
    device.GetFrameStats().ChangeRenderTextureBytes(-int64_t(m_MemorySize));
    m_MemorySize = 0;
    if (m_ColorHandle.IsValid())
        device.DestroyRenderSurface(m_ColorHandle);
    if (m_ResolvedColorHandle.IsValid())
        device.DestroyRenderSurface(m_ResolvedColorHandle);
    if (m_DepthHandle.IsValid())
        device.DestroyRenderSurface(m_DepthHandle);
    m_ColorHandle.Reset();
    m_ResolvedColorHandle.Reset();
    m_DepthHandle.Reset();
    m_DepthSampled = false;
}

// Does nothing once the device is gone. The texture stays in the awake list with its description
// intact, so SetActive can create it again.
void RenderTexture::Release()
{
    GfxDevice* device = GetGfxDeviceUnchecked();
    if (device == nullptr)
        return;
    // An active texture is reported and unbound first, so that the device does not keep pointing
    // at one whose surfaces are being destroyed.
    if (device->GetActiveRenderTexture() == this)
    {
        LogError("Releasing render texture that is set to be RenderTexture.active!", this);
        device->SetActiveRenderTexture(nullptr);
    }
    DestroySurfaces();
}

void RenderTexture::DiscardContents(bool color, bool depth)
{
    if (!IsCreated())
        return;
    GfxDevice& device = GetGfxDevice();
    if (color)
    {
        if (m_ColorHandle.IsValid())
            device.DiscardContents(m_ColorHandle);
        if (m_ResolvedColorHandle.IsValid())
            device.DiscardContents(m_ResolvedColorHandle);
    }
    if (depth && m_DepthHandle.IsValid())
        device.DiscardContents(m_DepthHandle);
}

void RenderTexture::MarkRestoreExpected()
{
    GfxDevice& device = GetGfxDevice();
    device.ResolveDepthSurface(m_ColorHandle);
    device.ResolveDepthSurface(m_DepthHandle);
    device.ResolveDepthSurface(m_ResolvedColorHandle);
}

// Both handles are valid only when Create needed a separate resolve surface, so this does nothing
// for other textures.
void RenderTexture::ResolveAntiAliasedSurface()
{
    if (m_ColorHandle.IsValid() && m_ResolvedColorHandle.IsValid())
        GetGfxDevice().ResolveColorSurface(m_ColorHandle, m_ResolvedColorHandle);
}

void RenderTexture::GrabPixels(int x, int y, int width, int height)
{
    if (!IsCreated())
        Create();
    // The resolved surface is preferred because it is the one that carries the sampled texture ID.
    RenderSurfaceHandle target = m_ResolvedColorHandle.IsValid() ? m_ResolvedColorHandle : m_ColorHandle;
    if (!target.IsValid())
        return;
    // A negative origin is cut off the size: x = -10 with width 100 becomes x = 0 with width 90.
    if (x < 0)
    {
        width += x;
        x = 0;
    }
    if (y < 0)
    {
        height += y;
        y = 0;
    }
    width = std::min(width, m_Width);
    height = std::min(height, m_Height);
    GetGfxDevice().GrabIntoRenderTexture(target, m_DepthHandle, x, y, width, height);
}

void RenderTexture::SetGlobalShaderProperty(FastPropertyName name)
{
    if (GlobalPropertySheet != nullptr)
        GlobalPropertySheet->SetTextureWithScaleOffset(name, this, 1.0f, 1.0f, 0.0f, 0.0f);
}

bool RenderTexture::IsEnabled()
{
    return RenderTexturesEnabled();
}

// Turning rendering to textures off releases every awake texture, and Create then refuses until it
// is turned on again. Turning it on creates nothing by itself; SetActive does that when a texture
// is next used.
void RenderTexture::SetEnabled(bool enable)
{
    if (!enable)
        ReleaseAll();
    g_RenderTexturesSwitch = enable;
}

RenderTexture* RenderTexture::GetActive()
{
    GfxDevice* device = GetGfxDeviceUnchecked();
    return device != nullptr ? device->GetActiveRenderTexture() : nullptr;
}

void RenderTexture::SetSRGBWriteForTarget(const RenderTexture* target)
{
    const bool linear = GetActiveColorSpace() == 1;
    // A null target means the back buffer, which is written with sRGB conversion whenever the
    // colour space is linear.
    GetGfxDevice().SetSRGBWrite(linear && (target == nullptr || target->GetSRGBReadWrite()));
}

bool RenderTexture::SupportsStencil(const RenderTexture* texture)
{
    const int depthFormat = texture != nullptr ? texture->GetDepthFormat() : GetGfxDevice().GetBackBufferDepthFormat();
    return g_GraphicsCaps.supportsStencil && depthFormat == kDepthFormat24;
}

// Falls back to the back buffer when the texture is null, render textures are disabled or creation
// leaves no valid surface. The mip level is ignored for textures without mipmaps. The result is
// that of SetActiveBuffers.
bool RenderTexture::SetActive(RenderTexture* texture, int mipLevel, int face, int flags)
{
    RenderTexture* target = nullptr;
    if (IsEnabled() && texture != nullptr)
    {
        if (!texture->m_ColorHandle.IsValid())
            texture->Create();
        if (texture->m_ColorHandle.IsValid() || texture->m_DepthHandle.IsValid())
            target = texture;
    }
    GfxDevice& device = GetGfxDevice();
    RenderSurfaceHandle color, depth;
    int level = 0;
    if (target != nullptr)
    {
        color = target->m_ColorHandle;
        depth = target->m_DepthHandle;
        level = target->HasMipMap() ? mipLevel : 0;
    }
    else
    {
        color = device.GetBackBufferColorSurface();
        depth = device.GetBackBufferDepthSurface();
    }
    return SetActiveBuffers(1, &color, depth, target, level, face, flags);
}

// Binds up to 8 colour surfaces and a depth surface. The texture is the one they belong to, or
// null for the back buffer. Returns false when the same texture and surfaces were already bound,
// in which case the flip and viewport are left as they were.
bool RenderTexture::SetActiveBuffers(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth, RenderTexture* texture, int mipLevel,
                                     int face, int flags)
{
    GfxDevice& device = GetGfxDevice();
    RenderSurfaceHandle backBufferOnly[8];
    // With render textures disabled the caller's surfaces are replaced by the back buffer. The
    // local array is used so that the caller's own is not written to, and the count is held to its
    // 8 slots.
    if (!IsEnabled())
    {
        count = std::clamp(count, 1, 8);
        backBufferOnly[0] = device.GetBackBufferColorSurface();
        colors = backBufferOnly;
        depth = device.GetBackBufferDepthSurface();
        texture = nullptr;
    }
    const int levels = texture != nullptr ? MipCount(texture->m_Width, texture->m_Height) : 1;
    // A 256 x 256 texture has 9 levels, so a request for level 12 becomes 8 and a negative one
    // becomes 0.
    mipLevel = std::clamp(mipLevel, 0, levels - 1);

    const RenderSurfaceHandle previousColor = device.GetActiveRenderColorSurface(0);
    const RenderSurfaceHandle previousDepth = device.GetActiveRenderDepthSurface();
    // Must happen before the switch, while the device still reports the old texture as active. It
    // is skipped when the first colour surface stays the same, unless the flag asks for it.
    if (!(colors[0] == previousColor) || (flags & kRTFlagResolvePrevious) != 0)
        if (RenderTexture* previous = device.GetActiveRenderTexture())
            previous->ResolveAntiAliasedSurface();
    // Bits 2 and 3 of the flags move down to bits 0 and 1, so flags of 12 contribute 3; the
    // resolve flag adds 8.
    const uint32_t surfaceFlags = ((flags & kRTFlagResolvePrevious) != 0 ? 8u : 0u) | (uint32_t(flags) >> 2 & 3u);
    device.SetRenderTargetsWithFlags(count, colors, depth, mipLevel, face, surfaceFlags);
    // The targets were set before this test because the level or face may differ even when the
    // surfaces match. The back buffer never takes this exit, so its viewport is refreshed from the
    // window rectangle unless the caller keeps the viewport.
    if (colors[0] == previousColor && depth == previousDepth && texture != nullptr && device.GetActiveRenderTexture() == texture)
        return false;

    device.SetActiveRenderTexture(texture);
    // Set before the viewport, as the back buffer branch below reads the flip state again.
    device.SetProjectionYFlip(texture != nullptr && texture->m_ProjectionFlip && DeviceFlipsRenderTextures(device));
    if ((flags & kRTFlagKeepViewport) != 0)
        return true;
    if (texture != nullptr)
    {
        // Shifting can reach zero on the shorter side, hence the floor of 1: 256 x 64 at level 7
        // gives 2 x 1.
        device.SetViewport(0, 0, std::max(texture->m_Width >> mipLevel, 1), std::max(texture->m_Height >> mipLevel, 1));
        return true;
    }
    Rectf window(0, 0, 0, 0);
    if (gCameraServices.getWindowRect != nullptr)
        gCameraServices.getWindowRect(window);
    RectInt r(int(window.x), int(window.y), int(window.width), int(window.height));
    // Turns the rectangle over vertically within the screen. With height 600, y = 100 and a height
    // of 200 the edges are 300 and 500, giving y = 300 and height 200. Taking the smaller and
    // larger edge copes with a negative height, and a top edge below zero is cut off: y = 500
    // gives y = 0 and height 100.
    if (!device.UsesOpenGLTextureCoords() || device.GetProjectionYFlip())
    {
        const int screenHeight = GetScreenManagerPtr() != nullptr ? GetScreenManager().GetHeight() : r.height;
        const int a = screenHeight - r.y - r.height, b = screenHeight - r.y;
        r.y = std::max(0, std::min(a, b));
        r.height = std::max(a, b) - r.y;
    }
    device.SetViewport(r.x, r.y, r.width, r.height);
    return true;
}

void RenderTexture::ReleaseAll()
{
    if (GetGfxDeviceUnchecked() == nullptr)
        return;
    // Binding the back buffer first keeps Release from meeting an active texture and logging an
    // error for it. Release does not unlink, so the walk can read m_AwakeNext afterwards.
    SetActive(nullptr, 0, -1, 0);
    for (RenderTexture* texture = gAwakeFirst; texture != nullptr; texture = texture->m_AwakeNext)
        texture->Release();
}

void InstallRenderTextureRecord()
{
    SetEngineClassRegistrationRecord(RenderTexture::kClassID, &RenderTexture::RegisterCallbacks);
}
