#include "Runtime/Procedural/ProceduralTexture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Modules/ActiveColorSpace.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/TexEnv.h"
#include "Runtime/Procedural/ProceduralMaterial.h"
#include "Runtime/Procedural/SubstanceSystem.h"

IMPLEMENT_OBJECT_CLASS(ProceduralTexture)
IMPLEMENT_OBJECT_SERIALIZE(ProceduralTexture)

namespace
{
// Two separate masks share the values 2 and 4: the awake constants belong to awakeMode, the state
// constants to m_StateFlags. kUnknownFormat marks m_UploadedFormat while no upload has been
// recorded.
enum
{
    kProceduralTextureAwakeThreadedDone = 2,
    kProceduralTextureAwakeCreated = 4,
    kStateDeviceTexture = 2,
    kStateRepointMaterial = 4,
    kUnknownFormat = 60
};
} // namespace

void ProceduralTexture::RegisterCallbacks()
{
    RegisterClassCallbacks(kClassID, &ProceduralTexture::RegisterClass, nullptr, nullptr, nullptr);
}

ProceduralTexture::ProceduralTexture(MemoryLabel label, ObjectCreationMode mode)
    : Texture(label, mode), m_SubstanceTextureUID(0), m_Type(0), m_AlphaSource(0), m_AlphaSourceUID(0), m_AlphaSourceIsGrayscale(true),
      m_Mipmaps(0), m_Format(0), m_Material(nullptr), m_SelectionUID(0), m_StateFlags(0), m_UploadState(kProceduralUploadNone),
      m_OutputFormat(kTexFormatPVRTC_4BPP_RGBA), m_UploadedWidth(0), m_UploadedHeight(0), m_UploadedMipCount(0), m_UploadedFormat(kUnknownFormat),
      m_ClonedFromTextureID(0)
{
}

ProceduralTexture::~ProceduralTexture()
{
    ProceduralMaterial* material = m_Material;
    if (material == nullptr)
    {
        // Without a direct pointer the material is looked up among loaded objects, and the class
        // check guards the cast. A material that is not loaded is left alone.
        Object* object = Object::FindLoadedObject(m_SubstanceMaterial.GetInstanceID());
        if (object != nullptr && object->IsDerivedFrom(ProceduralMaterial::kClassID))
            material = static_cast<ProceduralMaterial*>(object);
    }
    if (material != nullptr)
    {
        if (SubstanceSystem* system = GetSubstanceSystem())
        {
            // The object map is unlocked around RemoveMaterial and locked again afterwards, so the
            // destructor must be entered with that lock held. The texture is forgotten by the
            // material only after the system has removed it.
            Object::UnlockObjectMap();
            system->RemoveMaterial(material);
            Object::LockObjectMap();
        }
        material->ForgetTexture(this);
    }
    if ((m_StateFlags & kStateDeviceTexture) != 0)
        if (GfxDevice* device = GetGfxDeviceUnchecked())
            device->DeleteTextureGL(m_TextureID);
    std::vector<uint8_t>().swap(m_BakedData);
}

void ProceduralTexture::SetSubstanceMaterial(ProceduralMaterial* material)
{
    // Both references must change together: uploads and GetPixels32 use the raw pointer, while
    // waking and the destructor's fallback go through the PPtr.
    m_Material = material;
    m_SubstanceMaterial = PPtr<ProceduralMaterial>(material);
}

int ProceduralTexture::ActiveColorSpace() const
{
    // The stored colour space counts only in linear rendering: a stored 1 gives 1 there and 0
    // otherwise.
    return GetActiveColorSpace() == kLinearColorSpace ? m_ColorSpace : 0;
}

void ProceduralTexture::ComputeOutputFormat()
{
    // Formats 1 and 3 give uncompressed RGBA32 and 2 gives PVRTC without alpha; other values, 0
    // included, give PVRTC with alpha.
    switch (m_Format)
    {
    case 1:
    case 3: m_OutputFormat = kTexFormatRGBA32; break;
    case 2: m_OutputFormat = kTexFormatPVRTC_4BPP_RGB; break;
    default: m_OutputFormat = kTexFormatPVRTC_4BPP_RGBA; break;
    }
    if (m_UsageMode == 3)
        m_UsageMode = 4;
}

void ProceduralTexture::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    if ((awakeMode & kProceduralTextureAwakeThreadedDone) == 0)
        (void)m_SubstanceMaterial.Deref();
    // Baked pixels may replace nothing or a placeholder, but not an earlier baked or generated
    // upload, so waking again does not discard computed output. The placeholder goes up only when
    // there is no upload at all.
    if (m_BakedParameters.width != 0 && !m_BakedData.empty())
    {
        if (m_UploadState == kProceduralUploadNone || m_UploadState == kProceduralUploadPlaceholder)
            UploadBakedTexture();
    }
    else if (m_UploadState == kProceduralUploadNone)
        UploadPlaceholder();
    ComputeOutputFormat();
}

void ProceduralTexture::UploadPlaceholder()
{
    GfxDevice& device = GetGfxDevice();
    if ((m_StateFlags & kStateDeviceTexture) != 0)
        device.DeleteTextureGL(m_TextureID);
    // Opaque blue in ARGB byte order.
    const uint8_t pixel[4] = {0xFF, 0x00, 0x00, 0xFF};
    // The remembered size is not set here, so on a new texture it stays 0 x 0 and the first
    // generated output recreates the device texture instead of updating this single pixel.
    device.UploadTexture2D(m_TextureID, kTexDimension2D, pixel, 4, 1, 1, kTexFormatARGB32, 1, 1, 0, m_UsageMode, 0);
    RegisterUploadedID(m_TextureID);
    m_StateFlags |= kStateDeviceTexture;
    SetUploadState(kProceduralUploadPlaceholder);
    m_TextureSettings.Apply(m_TextureID, kTexDimension2D, false, 0);
}

void ProceduralTexture::UploadBakedTexture()
{
    GfxDevice& device = GetGfxDevice();
    if ((m_StateFlags & kStateDeviceTexture) != 0)
        device.DeleteTextureGL(m_TextureID);
    const int colorSpace = ActiveColorSpace();
    device.UploadTexture2D(m_TextureID, kTexDimension2D, m_BakedData.data(), int(m_BakedData.size()), m_BakedParameters.width,
                           m_BakedParameters.height, m_BakedParameters.textureFormat, m_BakedParameters.mipLevels, 1, 0, m_UsageMode,
                           colorSpace);
    RegisterUploadedID(m_TextureID);
    m_StateFlags |= kStateDeviceTexture;
    SetUploadState(kProceduralUploadBaked);
    m_TextureSettings.Apply(m_TextureID, kTexDimension2D, m_BakedParameters.mipLevels != 1, colorSpace);
    SetUploadedWidth(m_BakedParameters.width);
    m_UploadedHeight = m_BakedParameters.height;
    m_UploadedMipCount = m_BakedParameters.mipLevels;
    m_UploadedFormat = m_BakedParameters.textureFormat;
    // The pixels are dropped once uploaded, but m_BakedParameters.width stays nonzero.
    // UploadToGfxDevice relies on that pair to tell a texture whose pixels must be read again from
    // one that had none.
    m_BakedData.clear();
}

void ProceduralTexture::UnloadFromGfxDevice(bool)
{
    if ((m_StateFlags & kStateDeviceTexture) == 0)
        return;
    if (GfxDevice* device = GetGfxDeviceUnchecked())
        device->DeleteTextureGL(m_TextureID);
    m_StateFlags &= ~uint32_t(kStateDeviceTexture);
    // Going back to none is what lets AwakeAfterLoad upload again.
    SetUploadState(kProceduralUploadNone);
}

void ProceduralTexture::UploadToGfxDevice()
{
    if (m_BakedParameters.width == 0)
        return;
    if (m_BakedData.empty())
    {
        // The baked pixels were dropped after their upload: read the object again.
        if (PersistentManager* manager = GetPersistentManagerPtr())
            manager->ReloadObjectFromDisk(*this);
        return;
    }
    UploadBakedTexture();
}

ProceduralTexture* ProceduralTexture::Clone(ProceduralMaterial* material)
{
    ProceduralTexture* clone = static_cast<ProceduralTexture*>(Object::CreateByClassID(kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (clone == nullptr)
        return nullptr;
    clone->ResetToDefaults();
    // Waking comes before the fields are copied: the clone has no baked data yet, so it gets its
    // own placeholder. It also computes an output format from default settings, which the copy
    // below must overwrite.
    clone->AwakeAfterLoad(kProceduralTextureAwakeCreated);
    clone->SetSubstanceMaterial(material);
    clone->m_SubstanceTextureUID = m_SubstanceTextureUID;
    clone->m_Type = m_Type;
    clone->m_AlphaSource = m_AlphaSource;
    clone->m_AlphaSourceUID = m_AlphaSourceUID;
    clone->m_Mipmaps = m_Mipmaps;
    clone->m_Format = m_Format;
    clone->m_OutputFormat = m_OutputFormat;
    // The source's texture ID is kept with the repoint flag so that the clone's first generated
    // upload can find which material properties still show the source.
    clone->m_ClonedFromTextureID = m_TextureID;
    clone->SetName(GetName());
    clone->m_StateFlags |= kStateRepointMaterial;
    clone->SetUsageMode(m_UsageMode);
    clone->SetStoredColorSpace(m_ColorSpace);
    return clone;
}

void ProceduralTexture::ResetUploadedSize()
{
    // Zero sizes and the unknown format match no real output, so the next UploadGenerated deletes
    // and recreates the device texture.
    SetUploadedWidth(0);
    m_UploadedHeight = m_UploadedMipCount = 0;
    m_UploadedFormat = kUnknownFormat;
}

void ProceduralTexture::UploadGenerated(SubstanceOutputRecord& output)
{
    if (output.mipmapCount == 0)
        output.mipmapCount = uint8_t(ComputeMipLevelCount(output.level0Width, output.level0Height, 1));
    const int width = output.level0Width, height = output.level0Height, mips = output.mipmapCount;
    GfxDevice& device = GetGfxDevice();
    uint32_t mode = 0;
    // An output with the same size, mip count and format keeps the device texture and passes mode
    // 0. A difference in one of them deletes the texture and passes 1, as the placeholder and
    // baked uploads do.
    if (width != m_UploadedWidth || height != m_UploadedHeight || mips != m_UploadedMipCount || m_OutputFormat != m_UploadedFormat)
    {
        if ((m_StateFlags & kStateDeviceTexture) != 0)
            device.DeleteTextureGL(m_TextureID);
        mode = 1;
    }
    const int bytes = CalculateMipChainSize(width, height, m_OutputFormat, mips);
    // The quality limit may not skip the last level: a limit of 3 with 3 mips skips 2, and a
    // texture with 1 mip skips none.
    const int skipped = std::min(GetMasterTextureLimit(), mips - 1);
    const int colorSpace = ActiveColorSpace();
    device.UploadTexture2D(m_TextureID, kTexDimension2D, static_cast<const uint8_t*>(output.buffer), bytes, width, height, m_OutputFormat, mips,
                           mode, skipped, m_UsageMode, colorSpace);
    RegisterUploadedID(m_TextureID);
    m_StateFlags |= kStateDeviceTexture;
    SetUploadedWidth(width);
    m_UploadedHeight = height;
    m_UploadedMipCount = mips;
    m_UploadedFormat = m_OutputFormat;
    SetTexelSize(1.0f / float(width), 1.0f / float(height));

    if (m_Material != nullptr && m_Material->HasSubstanceFlag(kProceduralFlagReadable) &&
        (m_OutputFormat == kTexFormatRGBA32 || m_OutputFormat == kTexFormatARGB32) && output.buffer != nullptr)
    {
        const uint8_t* pixels = static_cast<const uint8_t*>(output.buffer);
        // Only the top level is copied, at 4 bytes per pixel: a 256 x 128 output keeps 131072
        // bytes. The copy is needed because GetPixels32 reads this buffer and not the device
        // texture.
        m_BakedData.assign(pixels, pixels + size_t(width) * size_t(height) * 4);
        m_BakedParameters.width = width;
        m_BakedParameters.height = height;
        m_BakedParameters.mipLevels = mips;
        m_BakedParameters.textureFormat = m_OutputFormat;
    }

    if ((m_StateFlags & kStateRepointMaterial) != 0 && m_Material != nullptr)
    {
        // A clone's sheet still shows the textures it was cloned from.
        std::vector<FastPropertyName> names;
        // Names are gathered first and set afterwards, because SetTexture can change the sheet
        // this loop is walking.
        for (const auto& entry : m_Material->GetWritablePropertySheet().GetTexEnvs())
            if (entry.second.texEnv != nullptr && entry.second.texEnv->GetTextureID() == m_ClonedFromTextureID)
                names.push_back(entry.first);
        for (FastPropertyName name : names)
            m_Material->SetTexture(name, this);
        // Clearing the flag makes the repointing happen once. While m_Material is null the flag
        // stays set, so a later upload can still do it.
        m_StateFlags &= ~uint32_t(kStateRepointMaterial);
    }
    m_TextureSettings.Apply(m_TextureID, kTexDimension2D, mips != 1, colorSpace);
    SetUploadState(kProceduralUploadGenerated);
}

bool ProceduralTexture::GetPixels32(ColorRGBA32* destination, size_t capacity)
{
    if (m_Material == nullptr)
        return false;
    const char* materialName = m_Material->GetName();
    if (m_Format != 1)
    {
        char text[512];
        std::snprintf(text, sizeof(text), "Substance %s should be set to RAW in order to use GetPixels32 on its texture outputs.", materialName);
        WarningString(text);
        return false;
    }
    if (!m_Material->HasSubstanceFlag(kProceduralFlagReadable))
    {
        char text[512];
        std::snprintf(text, sizeof(text),
                      "The isReadable property of Substance %s should be set to true in order to use GetPixels32 on its texture outputs.",
                      materialName);
        WarningString(text);
        return false;
    }
    const int format = m_BakedParameters.textureFormat;
    // No warning is given here: the settings are right, but no pixels are held, as after a baked
    // upload has cleared them, or they are in a format that cannot be copied.
    if (m_BakedData.empty() || (format != kTexFormatRGBA32 && format != kTexFormatARGB32))
        return false;
    const int width = m_BakedParameters.width, height = m_BakedParameters.height;
    const size_t pixels = size_t(std::max(width, 0)) * size_t(std::max(height, 0));
    // The destination is sized by the script: the image is copied only when it fits.
    if (destination == nullptr || pixels > capacity || m_BakedData.size() < pixels * 4)
        return false;
    PixelImageRef source(width, height, width * 4, format, m_BakedData.data());
    PixelImageRef target(width, height, width * 4, kTexFormatRGBA32, destination);
    // Source and target have the same size and row length and may differ only in channel order, so
    // the blit turns ARGB32 into the RGBA32 the caller receives.
    target.BlitFrom(source);
    return true;
}
