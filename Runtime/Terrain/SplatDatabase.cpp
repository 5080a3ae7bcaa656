/*
 * Stores the weights of the terrain's splat layers in alphamap textures, four layers to a texture,
 * and blends the layers by those weights into one base map texture. Layer l sits in texture l / 4,
 * channel l % 4. Changes of layers or resolutions rebuild the base map at once, while written
 * weights and loading only mark it dirty until RecalculateBasemapIfDirty or another rebuild runs.
 * A rebuild reads the weights through GetAlphamapsAsBytes, which may correct the alphamap
 * resolution, so the resolution is read after that call.
 */
#include "Runtime/Terrain/SplatDatabase.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Serialize/StoredFileNote.h"
#include "Runtime/Terrain/LoadingThreadDeref.h"
#include "Runtime/Terrain/TerrainData.h"

namespace
{
const int kWrapClamp = 1;

// A float of the fixed-point set-up as an integer; out-of-range and NaN values (a zero tile size,
// a zero terrain size) become a defined number instead of undefined behaviour.
int64_t Truncate(double value)
{
    // NaN is the one value that differs from itself. It is caught first because the clamp below
    // cannot be relied on to order it.
    if (!(value == value))
        return 0;
    // The range is that of int32_t although the result is wider: infinity becomes 2147483647, and
    // the product of two results still fits in int64_t.
    const double limit = double(std::numeric_limits<int32_t>::max());
    return int64_t(std::max(-limit, std::min(limit, value)));
}

// One layer's texture as the base map reads it: one mip level, nearest texel, wrapped by mask.
struct LayerSampler
{
    // Texels of the chosen mip level, row after row. The defaults below describe a single texel:
    // with masks and steps of 0 the position never leaves it.
    std::vector<ColorRGBA32> texels;
    uint32_t width = 1;
    // The masks wrap 16.16 fixed-point positions. For a width of 256 the mask is 0xFFFFFF, so
    // position 256.0 becomes 0 again.
    uint32_t maskX = 0;
    uint32_t maskY = 0;
    // The distance in the layer's texture between neighbouring base map texels, also in 16.16.
    uint32_t stepX = 0;
    uint32_t stepY = 0;
    // Where each row starts horizontally, before the half step to the texel's centre is added.
    uint32_t x0 = 0;
    uint32_t x = 0;
    uint32_t y = 0;
    // Index of the first texel of the current row; the fill loop sets it anew for each base map
    // row.
    uint32_t rowStart = 0;

    ColorRGBA32 Texel() const
    {
        // The shift drops the fraction: x = 180224 is 2.75 and picks column 2. An index past the
        // stored texels reads as transparent black.
        const size_t at = size_t(rowStart) + (x >> 16);
        return at < texels.size() ? texels[at] : ColorRGBA32(0, 0, 0, 0);
    }
};

uint8_t Channel(const ColorRGBA32& c, int channel)
{
    switch (channel)
    {
    case 0: return c.r;
    case 1: return c.g;
    case 2: return c.b;
    default: return c.a;
    }
}

float Channel(const ColorRGBAf& c, int channel)
{
    switch (channel)
    {
    case 0: return c.r;
    case 1: return c.g;
    case 2: return c.b;
    default: return c.a;
    }
}

void SetChannel(ColorRGBAf& c, int channel, float value)
{
    switch (channel)
    {
    case 0: c.r = value; break;
    case 1: c.g = value; break;
    case 2: c.b = value; break;
    default: c.a = value; break;
    }
}

// Full red in the first texture gives layer 0 the whole weight everywhere, and the layers in the
// other channels and textures start at 0.
ColorRGBA32 InitialAlphamapColor(bool first)
{
    return first ? ColorRGBA32(255, 0, 0, 0) : ColorRGBA32(0, 0, 0, 0);
}
} // namespace

SplatDatabase::SplatDatabase(TerrainData* owner) : m_TerrainData(owner)
{
}

SplatDatabase::~SplatDatabase()
{
    // Goes through GetBasemap because a registered base map may already have been destroyed
    // elsewhere, which would leave m_BaseMap dangling.
    DeleteObject(GetBasemap());
    m_BaseMap = nullptr;
}

Texture2D* SplatDatabase::GetBasemap() const
{
    // The raw pointer cannot tell whether its object still lives, so a registered base map is
    // looked up by its ID. An ID of 0 means it is not registered yet, and then the pointer is
    // returned as it is.
    if (m_BaseMapInstanceID != 0 && Object::FindLoadedObject(m_BaseMapInstanceID) == nullptr)
        return nullptr;
    return m_BaseMap;
}

int SplatDatabase::GetContextID() const
{
    return m_TerrainData != nullptr ? m_TerrainData->GetInstanceID() : 0;
}

std::string SplatDatabase::DescribeAsset() const
{
    if (m_TerrainData == nullptr)
        return "Terrain data";
    return FormatString("Terrain data '%s'%s", m_TerrainData->GetName(), InStoredFilePhrase(m_TerrainData->GetInstanceID()).c_str());
}

Vector3f SplatDatabase::GetTerrainSize() const
{
    // Without an owner the size is zero. The tiling set-up of the base map then divides by zero in
    // places, which Truncate turns into defined numbers.
    return m_TerrainData != nullptr ? m_TerrainData->GetHeightmap().GetSize() : Vector3f(0.0f, 0.0f, 0.0f);
}

Texture2D* SplatDatabase::GetAlphamapTexture(int index) const
{
    if (index < 0 || index >= int(m_AlphaTextures.size()))
        return nullptr;
    return m_AlphaTextures[size_t(index)].Deref();
}

bool SplatDatabase::InitAlphamapColor(Texture2D& texture, const ColorRGBA32& color)
{
    PixelImageRef image;
    if (!texture.GetImageView(image, 0, 0))
    {
        LogMessage("Unable to retrieve image reference", 0, "", __LINE__, kLogModeError);
        return false;
    }
    // The image view is needed only for its dimensions; the fill itself is a whole level 0 handed
    // over in one call.
    const std::vector<ColorRGBA32> texels(size_t(image.GetWidth()) * image.GetHeight(), color);
    texture.SetPixels32(0, texels.data(), int(texels.size()));
    texture.UpdateImageData();
    return true;
}

Texture2D* SplatDatabase::AllocateAlphamap(const ColorRGBA32& color)
{
    Texture2D* texture = Texture2D::Allocate(4, kMemTexture);
    texture->InitTexture(m_AlphamapResolution, m_AlphamapResolution, kTexFormatARGB32, Texture2D::kInitMipMaps);
    texture->SetWrapMode(kWrapClamp);
    // The number is the current length of the list, so a texture has to be pushed only after it
    // was allocated: on an empty list the first is "SplatAlpha 0".
    texture->SetName(FormatString("SplatAlpha %u", unsigned(m_AlphaTextures.size())).c_str());
    InitAlphamapColor(*texture, color);
    return texture;
}

// Writes width * height * n floats, with the layer index running fastest, then the column, then
// the row. With 6 layers and a width of 10, layer 5 at row 1, column 2 goes to (1 * 10 + 2) * 6 +
// 5 = 77. The caller provides room for all of them.
void SplatDatabase::GetAlphamaps(int x, int y, int width, int height, float* out)
{
    if (width <= 0 || height <= 0)
        return;
    const int n = GetSplatCount();
    std::vector<ColorRGBAf> texels(size_t(width) * height);
    for (int t = 0; t < GetAlphamapTextureCount(); ++t)
    {
        Texture2D* texture = DerefOnAnyThread(m_AlphaTextures[size_t(t)]);
        if (texture == nullptr || !texture->GetPixels(x, y, width, height, 0, texels.data(), 0))
        {
            if (texture == nullptr)
                ErrorStringObject(FormatString("%s has no alphamap texture %d; the splat weights it holds read as 0.",
                                               DescribeAsset().c_str(), t),
                                  GetContextID());
            // The buffer is shared by all textures, so without this the weights of the previous
            // texture would be copied out for these layers.
            std::fill(texels.begin(), texels.end(), ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f));
        }
        // The last texture may be only partly used: with 6 layers, texture 1 has min(4, 6 - 4) = 2
        // channels. The loop over channels does nothing when the count is zero or negative.
        const int channels = std::min(4, n - 4 * t);
        for (int i = 0; i < height; ++i)
            for (int j = 0; j < width; ++j)
                for (int c = 0; c < channels; ++c)
                    out[(size_t(i) * width + j) * n + 4 * t + c] = Channel(texels[size_t(i) * width + j], c);
    }
}

// Reads the same layout that GetAlphamaps writes. Weights are stored as given; nothing here makes
// them sum to 1.
void SplatDatabase::SetAlphamaps(int x, int y, int width, int height, const float* in)
{
    if (width <= 0 || height <= 0)
        return;
    const int n = GetSplatCount();
    std::vector<ColorRGBAf> texels(size_t(width) * height);
    for (int t = 0; t < GetAlphamapTextureCount(); ++t)
    {
        Texture2D* texture = DerefOnAnyThread(m_AlphaTextures[size_t(t)]);
        if (texture == nullptr)
        {
            ErrorStringObject(FormatString("%s has no alphamap texture %d; the splat weights written to it are lost.",
                                           DescribeAsset().c_str(), t),
                              GetContextID());
            continue;
        }
        // Channels beyond the last layer are not set below, so they have to be zero rather than
        // hold values of the previous texture.
        std::fill(texels.begin(), texels.end(), ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f));
        const int channels = std::min(4, n - 4 * t);
        for (int i = 0; i < height; ++i)
            for (int j = 0; j < width; ++j)
                for (int c = 0; c < channels; ++c)
                    SetChannel(texels[size_t(i) * width + j], c, in[(size_t(i) * width + j) * n + 4 * t + c]);
        texture->SetPixels(x, y, width, height, int(texels.size()), texels.data(), 0, 0);
        texture->UpdateImageData();
    }
    // Only marks the base map, so several writes in a row can share one rebuild.
    m_BaseMapDirty = true;
}

// Existing weights are not resampled. Each texture is resized and then reset, which gives layer 0
// the full weight again.
void SplatDatabase::SetAlphamapResolution(int resolution)
{
    m_AlphamapResolution = std::min(std::max(resolution, int(kMinResolution)), int(kMaxResolution));
    for (int t = 0; t < GetAlphamapTextureCount(); ++t)
    {
        Texture2D* texture = DerefOnAnyThread(m_AlphaTextures[size_t(t)]);
        if (texture == nullptr)
            continue;
        texture->Resize(m_AlphamapResolution, m_AlphamapResolution, kTexFormatARGB32, true);
        // Follows the resize because the fill takes its dimensions from the texture.
        InitAlphamapColor(*texture, InitialAlphamapColor(t == 0));
    }
    RecalculateBasemap(true);
}

// Corrects the two settings only: no texture is resized and the base map is neither rebuilt nor
// marked dirty. Values already in range return without a message.
void SplatDatabase::ClampStoredResolutions(bool report)
{
    const int alphamap = std::clamp(m_AlphamapResolution, int(kMinResolution), int(kMaxResolution));
    const int basemap = std::clamp(m_BaseMapResolution, int(kMinResolution), int(kMaxResolution));
    if (alphamap == m_AlphamapResolution && basemap == m_BaseMapResolution)
        return;
    // Reported before the assignments below, so that the message shows the stored values.
    if (report)
        ErrorString(FormatString("Terrain data '%s'%s has an alphamap resolution of %d and a base map resolution of %d; they "
                                 "are clamped to %d..%d.",
                                 m_TerrainData != nullptr ? m_TerrainData->GetName() : "",
                                 m_TerrainData != nullptr ? InStoredFilePhrase(m_TerrainData->GetInstanceID()).c_str() : "",
                                 m_AlphamapResolution, m_BaseMapResolution, int(kMinResolution), int(kMaxResolution)));
    m_AlphamapResolution = alphamap;
    m_BaseMapResolution = basemap;
}

void SplatDatabase::SetBaseMapResolution(int resolution)
{
    m_BaseMapResolution = std::min(std::max(resolution, int(kMinResolution)), int(kMaxResolution));
    // The rebuild compares the texture with the new resolution and resizes it where they differ.
    RecalculateBasemap(true);
}

void SplatDatabase::SetSplatPrototypes(const std::vector<SplatPrototype>& prototypes)
{
    // Rounds up to whole textures: 4 layers need 1, 5 need 2, and none need 0.
    const size_t wanted = (prototypes.size() + 3) / 4;
    // Textures that stay in the list keep their texels, so weights belong to layer positions and
    // do not follow a prototype that moves to another index.
    while (m_AlphaTextures.size() < wanted)
    {
        Texture2D* texture = AllocateAlphamap(InitialAlphamapColor(m_AlphaTextures.empty()));
        m_AlphaTextures.push_back(PPtr<Texture2D>(texture));
    }
    while (m_AlphaTextures.size() > wanted)
    {
        // Deleted while the list still refers to it; after pop_back the reference would be gone.
        DeleteObject(m_AlphaTextures.back().Deref());
        m_AlphaTextures.pop_back();
    }
    // Set before the rebuild, which reads the textures and tiling of the layers from here.
    m_Splats = prototypes;
    RecalculateBasemap(true);
}

// Returns whether a rebuild took place. The rebuild itself clears the flag.
bool SplatDatabase::RecalculateBasemapIfDirty()
{
    if (!m_BaseMapDirty)
        return false;
    RecalculateBasemap(true);
    return true;
}

void SplatDatabase::AwakeAfterLoad(int awakeMode)
{
    // With this bit set in the mode, nothing is repaired and the base map is not marked dirty.
    if ((awakeMode & 2) != 0)
        return;
    // Each alphamap holds the weights of four layers. A stored count that disagrees with the layers
    // left the last layers without weights (each read told of the missing texture again) or kept
    // textures no layer reads: told once, the missing made blank, the extra ones let go of.
    const size_t needed = (m_Splats.size() + 3) / 4;
    if (m_AlphaTextures.size() != needed)
    {
        ErrorStringObject(FormatString("Terrain data '%s'%s has %zu alphamap texture(s) for its %zu splat layer(s), which need %zu; %s.",
                                       m_TerrainData != nullptr ? m_TerrainData->GetName() : "",
                                       m_TerrainData != nullptr ? InStoredFilePhrase(m_TerrainData->GetInstanceID()).c_str() : "",
                                       m_AlphaTextures.size(), m_Splats.size(), needed,
                                       m_AlphaTextures.size() < needed ? "the missing ones are made blank" : "the extra ones are not used"),
                          m_TerrainData != nullptr ? m_TerrainData->GetInstanceID() : 0);
        // The extra references are only dropped from the list; unlike in SetSplatPrototypes, their
        // textures are not deleted.
        if (m_AlphaTextures.size() > needed)
            m_AlphaTextures.resize(needed);
        // Adds empty references, which the loop below fills together with stored references that
        // do not resolve.
        while (m_AlphaTextures.size() < needed)
            m_AlphaTextures.push_back(PPtr<Texture2D>());
    }
    const size_t wanted = m_AlphaTextures.size();
    for (size_t t = 0; t < wanted; ++t)
        if (m_AlphaTextures[t].Deref() == nullptr)
            m_AlphaTextures[t] = PPtr<Texture2D>(AllocateAlphamap(InitialAlphamapColor(t == 0)));
    m_BaseMapDirty = true;
}

void SplatDatabase::RegisterBasemap()
{
    // Does nothing without a base map or when it already has an ID, so repeated calls are
    // harmless.
    if (GetBasemap() == nullptr || m_BaseMap->GetInstanceID() != 0)
        return;
    Object::AssignNewInstanceID(m_BaseMap);
    // GetBasemap needs this copy of the ID to notice later that the object was destroyed.
    m_BaseMapInstanceID = m_BaseMap->GetInstanceID();
    m_BaseMap->SetHideFlags(kTerrainOwnObjectHideFlags);
    m_BaseMap->SetWrapMode(kWrapClamp);
    m_BaseMap->AwakeAfterLoad(0);
}

// Works in two passes. The first compares the widths of the textures with the setting and may
// change the setting; the second sizes the output by the result and copies the weights. The output
// is laid out as in GetAlphamaps, with one byte per weight.
void SplatDatabase::GetAlphamapsAsBytes(std::vector<uint8_t>& bytes)
{
    const int count = GetAlphamapTextureCount();
    const std::string asset = DescribeAsset();
    // A texture told of here is not told of again as unreadable below.
    std::vector<bool> told(size_t(std::max(count, 0)), false);
    for (int t = 0; t < count; ++t)
    {
        Texture2D* texture = DerefOnAnyThread(m_AlphaTextures[size_t(t)]);
        if (texture == nullptr)
        {
            ErrorStringObject(FormatString("%s has no alphamap texture %d; the splat weights it holds read as 0.",
                                           asset.c_str(), t),
                              GetContextID());
            told[size_t(t)] = true;
        }
        else if (texture->GetDataWidth() != m_AlphamapResolution)
        {
            // A damaged texture's width would size the weights of every layer: the setting's own
            // bounds hold for it too, and one outside them is left out below as invalid.
            const int width = texture->GetDataWidth();
            if (width < int(kMinResolution) || width > int(kMaxResolution))
            {
                ErrorStringObject(FormatString("%s has an alphamap texture %d of %d texels wide, outside %d..%d; it is left "
                                               "out.",
                                               asset.c_str(), t, width, int(kMinResolution), int(kMaxResolution)),
                                  GetContextID());
                told[size_t(t)] = true;
            }
            else if (t > 0)
            {
                ErrorStringObject(FormatString("%s has an alphamap texture %d of %d texels wide, where the alphamaps are %d; "
                                               "the splat weights it holds read as 0.",
                                               asset.c_str(), t, width, m_AlphamapResolution),
                                  GetContextID());
                told[size_t(t)] = true;
            }
            else
            {
                WarningStringObject(FormatString("%s has an alphamap resolution of %d, where its first alphamap texture is "
                                                 "%d texels wide; the texture's width is used.",
                                                 asset.c_str(), m_AlphamapResolution, width),
                                    GetContextID());
                // Takes effect for the textures that follow. With a setting of 512 and a first
                // texture 256 wide, the setting becomes 256, and a second texture 512 wide is then
                // the one that reads as 0.
                m_AlphamapResolution = texture->GetDataWidth();
            }
        }
    }

    const int n = GetSplatCount();
    const size_t res = size_t(std::max(m_AlphamapResolution, 0));
    // Filled with zeros, so a texture skipped below needs no further work for its layers to have
    // no weight.
    bytes.assign(size_t(n) * res * res, 0);
    std::vector<ColorRGBA32> texels;
    for (int t = 0; t < count; ++t)
    {
        Texture2D* texture = DerefOnAnyThread(m_AlphaTextures[size_t(t)]);
        // The height is checked here for the first time. Width, height and texel count must all
        // match, because the copy below indexes res * res texels without checking.
        const bool valid = texture != nullptr && size_t(texture->GetDataWidth()) == res &&
                           size_t(texture->GetDataHeight()) == res && texture->GetPixels32(0, texels) &&
                           texels.size() == res * res;
        if (!valid)
        {
            if (!told[size_t(t)])
                ErrorStringObject(FormatString("%s has an alphamap texture %d whose texels cannot be read as %d x %d; the "
                                               "splat weights it holds read as 0.",
                                               asset.c_str(), t, m_AlphamapResolution, m_AlphamapResolution),
                                  GetContextID());
            continue;
        }
        const int channels = std::min(4, n - 4 * t);
        for (size_t p = 0; p < res * res; ++p)
            for (int c = 0; c < channels; ++c)
                bytes[p * n + 4 * t + c] = Channel(texels[p], c);
    }
}

// Builds the base map in main memory: it makes sure of a texture of the right size, prepares a
// sampler per layer, then walks the base map row by row and sums the weighted layer texels. All
// positions are 16.16 fixed point and advance by constant steps.
void SplatDatabase::RecalculateBasemap(bool registerBasemap)
{
    const int B = m_BaseMapResolution;
    if (GetBasemap() == nullptr)
    {
        // The old ID belongs to an object that is gone. Left in place, it would make GetBasemap
        // answer null for the new texture.
        m_BaseMapInstanceID = 0;
        m_BaseMap = ProduceObject<Texture2D>(kMemTexture, kCreateObjectFromNonMainThread);
        m_BaseMap->ResetToDefaults();
        m_BaseMap->InitTexture(B, B, kTexFormatRGBA32, Texture2D::kInitMipMaps | Texture2D::kInitKeepPrevious, 1);
    }
    else if (m_BaseMap->GetDataWidth() != B || m_BaseMap->GetDataHeight() != B ||
             m_BaseMap->GetTextureFormat() != kTexFormatRGBA32 || !m_BaseMap->HasMipMap())
        m_BaseMap->Resize(B, B, kTexFormatRGBA32, true);

    const int n = GetSplatCount();
    std::vector<ColorRGBA32> base(size_t(B) * B);
    if (n == 0)
    {
        // Without layers the base map is plain white and no weights are read.
        std::fill(base.begin(), base.end(), ColorRGBA32(255, 255, 255, 255));
        m_BaseMap->SetColorSpaceField(0);
    }
    else
    {
        const Vector3f size = GetTerrainSize();
        std::vector<LayerSampler> samplers(static_cast<size_t>(n));
        int colorSpace = 0;
        for (int l = 0; l < n; ++l)
        {
            const SplatPrototype& layer = m_Splats[size_t(l)];
            LayerSampler& s = samplers[size_t(l)];
            Texture2D* texture = DerefOnAnyThread(layer.texture);
            if (texture == nullptr)
            {
                ErrorStringObject(FormatString("Terrain splat %d is null. (%s)", l, DescribeAsset().c_str()), GetContextID());
                // Skipping the rest of the set-up works because the sampler's defaults already
                // describe one texel that repeats everywhere.
                s.texels.assign(1, ColorRGBA32(255, 255, 255, 255));
                continue;
            }
            // One layer with a non-zero colour space is enough to set the field to 1 for the whole
            // base map.
            if (texture->GetStoredColorSpace() != 0)
                colorSpace = 1;
            // How often the layer repeats across the terrain: a size of 1000 with tiles of 10
            // gives 100.
            const double tx = double(size.x) / double(layer.tileSize.x);
            const double tz = double(size.z) / double(layer.tileSize.y);
            // Base map texels per repeat: 1024 / 100 gives 10. The minimum of 1 keeps the division
            // below from dividing by zero.
            const int64_t across = std::max<int64_t>(1, Truncate(double(B) / tx));
            const int64_t down = std::max<int64_t>(1, Truncate(double(B) / tz));
            // Layer texels per base map texel, by area. A 512 x 512 texture over 10 x 10 base map
            // texels gives 262144 / 100 = 2621.
            const int64_t q = int64_t(texture->GetDataWidth()) * texture->GetDataHeight() / (across * down);
            // A layer tiled more often than the base map has texels gives q = 0: its smallest level.
            const int mipCount = texture->GetMipmapCount();
            // Each level halves both sides, so half the base 2 logarithm of the area ratio is the
            // level: 2621 gives 5.67, hence level 5 with 16 x 16 texels. A texture with fewer
            // levels uses its last one.
            const int level = std::min(std::max(int(0.5 * std::log2(double(std::max<int64_t>(q, 1)))), 0), mipCount - 1);
            const int block = GetTextureFormatBlockSize(texture->GetTextureFormat());
            // A level is taken to be at least one format block wide: with a block size of 4, 512
            // >> 8 = 2 becomes 4.
            uint32_t w = uint32_t(std::max(texture->GetDataWidth() >> level, block));
            uint32_t h = uint32_t(std::max(texture->GetDataHeight() >> level, block));
            if (!texture->GetPixels32(level, s.texels))
            {
                ErrorStringObject(FormatString("Failed to get pixels of splat texture '%s'%s (splat %d of %s)", texture->GetName(),
                                               InStoredFilePhrase(texture->GetInstanceID()).c_str(), l, DescribeAsset().c_str()),
                                  GetContextID());
                // One black texel tiles as a black level of any size would; a damaged texture's
                // stored size may be far larger than anything it holds.
                w = h = 1;
                s.texels.assign(1, ColorRGBA32(0, 0, 0, 0));
            }
            s.width = w;
            // For 16 texels this is 0xFFFFF, the last position before 16.0.
            s.maskX = w * 65536u - 1u;
            s.maskY = h * 65536u - 1u;
            // With 100 repeats of 16 texels over 1024 base map texels the step is 1.5625 texels,
            // stored as 102400.
            s.stepX = uint32_t(Truncate(tx * w / B * 65536.0));
            s.stepY = uint32_t(Truncate(tz * h / B * 65536.0));
            // The terrain size cancels out, leaving the offset in tiles: an offset of 5 with tiles
            // of 10 is 0.5 * 16 = 8 texels. A negative offset wraps in the cast and the mask
            // brings it back: -4 texels becomes 12 for a width of 16.
            s.x0 = uint32_t(Truncate(w * (tx * (double(layer.tileOffset.x) / size.x)) * 65536.0));
            // Half a step moves the first sample to the centre of its base map texel. The vertical
            // position runs on through all rows, so this is added once here, while x gets it at
            // the start of each row.
            s.y = s.maskY & (uint32_t(Truncate(tz * (double(layer.tileOffset.y) / size.z) * h * 65536.0)) + s.stepY / 2);
        }
        m_BaseMap->SetColorSpaceField(colorSpace);

        std::vector<uint8_t> weights;
        GetAlphamapsAsBytes(weights);
        // A layer without weight at any texel adds nothing: only the weighed ones are sampled, so
        // a file that names many layers and weighs few costs what those few do.
        std::vector<uint8_t> anyWeight(size_t(n), 0);
        // Combining the bytes with OR leaves zero only for a layer whose weight is zero at every
        // alphamap texel.
        for (size_t texel = 0; texel + size_t(n) <= weights.size(); texel += size_t(n))
            for (int l = 0; l < n; ++l)
                anyWeight[size_t(l)] |= weights[texel + size_t(l)];
        std::vector<int> weighed;
        for (int l = 0; l < n; ++l)
            if (anyWeight[size_t(l)] != 0)
                weighed.push_back(l);
        // Read only now because GetAlphamapsAsBytes may have changed it, and the weights are laid
        // out by the changed value.
        const int A = m_AlphamapResolution;
        // An alphamap of 512 under a base map of 1024 gives 32768, half a texel, so each weight
        // serves two base map texels in a row. The product needs 64 bits, since 32768 * 65536 no
        // longer fits in an int. Rounding down keeps the position below A to the end of the row.
        const uint32_t step = uint32_t((int64_t(A) * 65536) / B);
        uint32_t ay = 0;
        for (int r = 0; r < B; ++r)
        {
            const size_t weightRow = size_t(ay >> 16) * size_t(A);
            for (LayerSampler& s : samplers)
            {
                // Every row starts again from x0; the positions reached at the end of the previous
                // row are discarded.
                s.x = s.maskX & (s.x0 + s.stepX / 2);
                s.rowStart = s.width * (s.y >> 16);
            }
            uint32_t ax = 0;
            for (int c = 0; c < B; ++c)
            {
                const size_t weightAt = (weightRow + (ax >> 16)) * size_t(n);
                uint32_t red = 0, green = 0, blue = 0;
                for (int l : weighed)
                {
                    LayerSampler& s = samplers[size_t(l)];
                    // A position past the weights counts as no weight instead of reading beyond
                    // the buffer.
                    const uint32_t weight = weightAt + l < weights.size() ? weights[weightAt + l] : 0;
                    const ColorRGBA32 texel = s.Texel();
                    // Each product is scaled back to a byte before it is added. A weight of 128 on
                    // a channel of 200 adds 25600 >> 8 = 100, and 255 on 255 adds 254.
                    red += (weight * texel.r) >> 8;
                    green += (weight * texel.g) >> 8;
                    blue += (weight * texel.b) >> 8;
                    // Moves on only the layers that are sampled; the position of a layer without
                    // weight is never read.
                    s.x = s.maskX & (s.x + s.stepX);
                }
                // Weights that sum above 255 would carry a channel into the next: each saturates.
                base[size_t(r) * B + c] =
                    ColorRGBA32(uint8_t(std::min(red, 255u)), uint8_t(std::min(green, 255u)), uint8_t(std::min(blue, 255u)), 0);
                ax += step;
            }
            for (LayerSampler& s : samplers)
                s.y = s.maskY & (s.y + s.stepY);
            ay += step;
        }
    }
    m_BaseMap->SetPixels32(0, base.data(), int(base.size()));
    // The smaller levels are derived from level 0, so this has to follow the new pixels.
    m_BaseMap->RebuildMipMap();
    // With false, a newly created texture keeps the ID 0 until RegisterBasemap is called.
    if (registerBasemap)
    {
        // A registered base map is already on the device: the new pixels follow it there.
        if (m_BaseMap->GetInstanceID() != 0)
            m_BaseMap->UpdateImageDataDontTouchMipmaps();
        else
            RegisterBasemap();
    }
    m_BaseMapDirty = false;
}
