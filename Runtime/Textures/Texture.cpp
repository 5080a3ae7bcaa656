/*
 * Holds the part of a texture that does not depend on its pixels: sampler settings, the device
 * texture ID and the process-wide limits. The setters change a field and go through the virtual
 * ApplySettings, which sends the sampler state to the device and the mip bias to the materials.
 * The anisotropy mode and the global limits are first turned into user limits, which
 * EffectiveAnisotropy reads whenever settings are applied, so a change of limits has to be
 * followed by re-applying the textures. An ID enters the registry after an upload and leaves it
 * before the device gets the ID back.
 */
#include "Runtime/Textures/Texture.h"

#include <map>
#include <vector>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Modules/ActiveColorSpace.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/GfxDevice/GfxDevice.h"

IMPLEMENT_OBJECT_CLASS(Texture)
IMPLEMENT_OBJECT_SERIALIZE(Texture)

// Every texture's sampling settings: point, bilinear or trilinear; any anisotropy (the user's
// limits clamp it as it reaches the device). Wrap modes differ by class in their defaults.
const StoredFieldRange kTextureRanges[] = {
    StoredChoice("m_TextureSettings.m_FilterMode", 3, 1),
    StoredFinite("m_TextureSettings.m_MipBias", 0.0),
};
REGISTER_STORED_FIELD_RANGES(Texture, kTextureRanges)

namespace
{
typedef std::map<int, Texture*, std::less<int>, stl_allocator<std::pair<const int, Texture*>, kMemTexture>> TextureRegistry;

TextureRegistry& GetTextureRegistry()
{
    static TextureRegistry registry;
    return registry;
}

const int kDefaultGlobalAnisoMin = 9;
const int kDefaultGlobalAnisoMax = 16;

int gMasterTextureLimit = 0;
int gAnisoMode = 1;
int gGlobalAnisoMin = kDefaultGlobalAnisoMin;
int gGlobalAnisoMax = kDefaultGlobalAnisoMax;
// The limits in force, worked out from the mode and the global limits by
// ApplyAnisotropicFilteringMode. The start values 1 and 16 are what mode 1 gives with the default
// maximum.
int gUserAnisoMin = 1;
int gUserAnisoMax = 16;
void (*gProceduralReload)(bool, bool) = nullptr;

// Every live texture, by class derivation from the texture base.
std::vector<Texture*> AllTextures()
{
    std::vector<Object*> objects;
    Object::FindAllDerivedObjectPointers(Texture::kClassID, &objects, false);
    std::vector<Texture*> textures;
    textures.reserve(objects.size());
    for (Object* object : objects)
        textures.push_back(static_cast<Texture*>(object));
    return textures;
}
} // namespace

void GLTextureSettings::CheckConsistency()
{
    m_FilterMode = m_FilterMode < 0 ? 0 : (m_FilterMode > 2 ? 2 : m_FilterMode);
    m_WrapMode = m_WrapMode < 0 ? 0 : (m_WrapMode > 1 ? 1 : m_WrapMode);
}

int GLTextureSettings::EffectiveAnisotropy() const
{
    // Level 0 and point filtering opt out before the limits are looked at, so a forced minimum
    // does not reach them. With limits 9 to 16, level 0 gives 1, level 4 gives 9, level 12 stays
    // 12 and level 20 gives 16.
    if (m_Aniso == 0 || m_FilterMode == 0)
        return 1;
    if (m_Aniso < gUserAnisoMin)
        return gUserAnisoMin;
    return m_Aniso < gUserAnisoMax ? m_Aniso : gUserAnisoMax;
}

void GLTextureSettings::Apply(int textureID, int dimension, bool hasMipMap, int colorSpace) const
{
    GetGfxDevice().SetTextureParams(textureID, dimension, m_FilterMode, m_WrapMode, EffectiveAnisotropy(), hasMipMap, colorSpace);
}

Texture::Texture(MemoryLabel label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_TextureID(GetGfxDeviceForResources().AllocateTextureID()), m_UsageMode(0), m_ColorSpace(0),
      m_TexelSizeX(1.0f), m_TexelSizeY(1.0f)
{
}

Texture::~Texture()
{
    Texture::ReleaseMainThreadResources();
}

bool Texture::ReleaseMainThreadResources()
{
    // A zero ID marks the texture as released. A derived destructor may already have run this, and
    // ~Texture runs it again, so the ID must be given back just once.
    if (m_TextureID != 0)
    {
        // Unregistered first: once the device has the ID back it could hand it to another texture,
        // and FindTextureWithID would still answer with this one.
        UnregisterID(m_TextureID);
        if (GfxDevice* device = GetGfxDeviceUnchecked())
            device->FreeTextureID(m_TextureID);
        m_TextureID = 0;
    }
    GetTexEnvUsers().ForgetAll();
    return true;
}

void Texture::ResetToDefaults()
{
    m_UsageMode = 0;
    m_ColorSpace = 0;
}

int Texture::GetActiveTextureColorSpace() const
{
    return GetActiveColorSpace() == 1 ? m_ColorSpace : 0;
}

void Texture::ApplySettings()
{
    m_TextureSettings.Apply(m_TextureID, GetDimension(), HasMipMap(), GetActiveTextureColorSpace());
    NotifyMipBiasChanged();
}

void Texture::SetFilterMode(int mode)
{
    if (m_TextureSettings.m_FilterMode == mode)
        return;
    m_TextureSettings.m_FilterMode = mode;
    ApplySettings();
}

void Texture::SetWrapMode(int mode)
{
    if (m_TextureSettings.m_WrapMode == mode)
        return;
    m_TextureSettings.m_WrapMode = mode;
    ApplySettings();
}

void Texture::SetAnisoLevel(int level)
{
    if (m_TextureSettings.m_Aniso == level)
        return;
    m_TextureSettings.m_Aniso = level;
    ApplySettings();
}

void Texture::SetMipMapBias(float bias)
{
    if (m_TextureSettings.m_MipBias == bias)
        return;
    m_TextureSettings.m_MipBias = bias;
    ApplySettings();
}

void Texture::SetStoredColorSpace(int colorSpace)
{
    if (m_ColorSpace == colorSpace)
        return;
    m_ColorSpace = colorSpace;
    ApplySettings();
}

void Texture::SetUsageMode(int mode)
{
    if (m_UsageMode == mode)
        return;
    m_UsageMode = mode;
    ApplySettings();
}

void Texture::RegisterUploadedID(int textureID)
{
    // insert keeps an existing entry, so repeated uploads under the same ID change nothing; a
    // stale entry has to be erased before its ID serves another texture.
    GetTextureRegistry().insert(std::make_pair(textureID, this));
}

void Texture::UnregisterID(int textureID)
{
    GetTextureRegistry().erase(textureID);
}

Texture* Texture::FindTextureWithID(int textureID)
{
    TextureRegistry& registry = GetTextureRegistry();
    TextureRegistry::iterator it = registry.find(textureID);
    return it != registry.end() ? it->second : nullptr;
}

void Texture::SetMasterTextureLimit(int limit, bool reload)
{
    if (limit == gMasterTextureLimit)
        return;
    gMasterTextureLimit = limit;
    // Without a reload the new limit waits for a texture's next upload, which is when
    // Texture2D::UploadTexture works out how many levels to skip.
    if (!reload)
        return;
    // Instance IDs, not pointers: a texture reloaded from its file is a new object.
    std::vector<int32_t> ids;
    Object::FindAllDerivedObjects(kClassID, &ids, false);
    for (int32_t id : ids)
    {
        Texture* texture = static_cast<Texture*>(DerefInstanceID(id));
        if (texture == nullptr)
            continue;
        texture->UnloadFromGfxDevice(false);
        texture->UploadToGfxDevice();
    }
    if (gProceduralReload != nullptr)
        gProceduralReload(true, true);
}

int Texture::GetMasterTextureLimit()
{
    return gMasterTextureLimit;
}

int GetMasterTextureLimit()
{
    return gMasterTextureLimit;
}

void Texture::ReloadAll(bool unload, bool upload)
{
    for (Texture* texture : AllTextures())
    {
        if (unload)
            texture->UnloadFromGfxDevice(false);
        if (upload)
            texture->UploadToGfxDevice();
    }
    if (gProceduralReload != nullptr)
        gProceduralReload(unload, upload);
}

void Texture::ApplyAnisotropicFilteringMode(int mode, bool force)
{
    if (mode == gAnisoMode && !force)
        return;
    gAnisoMode = mode;
    // Mode 2 raises levels to the global minimum, mode 0 pins both limits to 1, and other modes
    // cap at the global maximum. With the defaults that is 9 to 16, 1 to 1 and 1 to 16.
    if (mode == 2)
        ClampUserAnisoLimits(gGlobalAnisoMin, gGlobalAnisoMax);
    else if (mode != 0)
        ClampUserAnisoLimits(1, gGlobalAnisoMax);
    else
        ClampUserAnisoLimits(1, 1);
    for (Texture* texture : AllTextures())
        texture->ApplySettings();
}

void Texture::SetAnisotropicFilteringMode(int mode)
{
    ApplyAnisotropicFilteringMode(mode, false);
}

int Texture::GetAnisotropicFiltering()
{
    return gAnisoMode;
}

void Texture::SetGlobalAnisotropicFilteringLimits(int minimum, int maximum)
{
    // -1 picks the built-in default for that end alone: (2, -1) gives 2 to 16.
    if (minimum == -1)
        minimum = kDefaultGlobalAnisoMin;
    if (maximum == -1)
        maximum = kDefaultGlobalAnisoMax;
    if (minimum == gGlobalAnisoMin && maximum == gGlobalAnisoMax)
        return;
    gGlobalAnisoMin = minimum;
    gGlobalAnisoMax = maximum;
    // The mode is unchanged, so without force the call would return early and the new limits would
    // not reach the textures.
    ApplyAnisotropicFilteringMode(gAnisoMode, true);
}

void Texture::ResetGlobalState()
{
    // Live textures are not touched: they keep their device state until settings are next applied,
    // and can be found by ID again after their next upload.
    gMasterTextureLimit = 0;
    gAnisoMode = 1;
    gGlobalAnisoMin = kDefaultGlobalAnisoMin;
    gGlobalAnisoMax = kDefaultGlobalAnisoMax;
    gUserAnisoMin = 1;
    gUserAnisoMax = 16;
    GetTextureRegistry().clear();
}

void ClampUserAnisoLimits(int minimum, int maximum)
{
    gUserAnisoMin = minimum;
    gUserAnisoMax = maximum;
    if (minimum <= 0)
        ErrorString("gUserMinAniso < 1");
    if (maximum > 16)
        ErrorString("gUserMaxAniso > 16");
}

void GetUserAnisoLimits(int& outMinimum, int& outMaximum)
{
    outMinimum = gUserAnisoMin;
    outMaximum = gUserAnisoMax;
}

void SetProceduralMaterialReloadHook(void (*reload)(bool, bool))
{
    gProceduralReload = reload;
}
