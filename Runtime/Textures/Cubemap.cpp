/*
 * Keeps a six-faced texture in memory, hands it to the device as a cube map and blends the seams
 * between its faces. InitTexture admits only square power-of-two faces, so the later steps take
 * m_Width as the side of every face. Each face holds its own mip chain, m_ImageSize bytes after
 * the one before. SmoothEdges works level by level through FixupCubemapEdges, so it belongs after
 * RebuildMipMap, which would overwrite the smoothed lower levels, and before the upload.
 */
#include "Runtime/Textures/Cubemap.h"

#include <algorithm>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Registration/RegisterEngineClasses.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ImagePixels.h"
#include "Runtime/Textures/TextureUtility.h"

IMPLEMENT_OBJECT_CLASS(Cubemap)
IMPLEMENT_OBJECT_SERIALIZE(Cubemap)

namespace
{
// One side of one face: the far side of a seam in kEdgePartners, the seam to visit in kEdgeOrder.
struct EdgePartner
{
    int face, side;
};

// Per face: the partner of each side (0 first column, 1 last column, 2 first row, 3 last row) and
// the cube corner of each of its corners, taken as (first row, first column), (first row, last
// column), (last row, first column), (last row, last column).
const EdgePartner kEdgePartners[6][4] = {
    {{4, 1}, {5, 0}, {2, 1}, {3, 1}}, {{5, 1}, {4, 0}, {2, 0}, {3, 0}}, {{1, 2}, {0, 2}, {5, 2}, {4, 2}},
    {{1, 3}, {0, 3}, {4, 3}, {5, 3}}, {{1, 1}, {0, 0}, {2, 3}, {3, 2}}, {{0, 1}, {1, 0}, {2, 2}, {3, 3}},
};
// Each cube corner number stands on exactly three faces; the corner pass of FixupCubemapEdges
// counts on finding three texels.
const int kCornerIndices[6][4] = {{7, 6, 5, 4}, {2, 3, 0, 1}, {2, 6, 3, 7}, {1, 5, 0, 4}, {3, 7, 1, 5}, {6, 2, 4, 0}};
// The twelve seams, each listed from one of its two faces only. A seam listed twice would pull its
// inner texels twice under methods 3 and 4.
const EdgePartner kEdgeOrder[12] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 1}, {1, 2}, {1, 3}, {4, 2}, {4, 3}, {5, 2}, {5, 3}};

// The texel at position t along a side, d texels inward.
int SideTexel(int side, int t, int d, int size)
{
    switch (side)
    {
        case 0: return t * size + d;
        case 1: return t * size + (size - 1 - d);
        case 2: return d * size + t;
        default: return (size - 1 - d) * size + t;
    }
}

// Bit 0 of corner picks the last column and bit 1 the last row: corner 2 at size 4 is x 0, y 3,
// texel 12.
int CornerTexel(int corner, int size)
{
    const int x = (corner & 1) ? size - 1 : 0;
    const int y = (corner & 2) ? size - 1 : 0;
    return y * size + x;
}
} // namespace

void FixupCubemapEdges(float* faces[6], int size, int channels, int method, int width)
{
    if (method == 0 || width == 0 || size <= 0)
        return;
    // A single texel borders all four neighbours at once, so no seam can be treated alone; all six
    // faces get one common average.
    if (size == 1)
    {
        for (int c = 0; c < channels; ++c)
        {
            float sum = 0.0f;
            for (int f = 0; f < 6; ++f)
                sum += faces[f][c];
            for (int f = 0; f < 6; ++f)
                faces[f][c] = sum / 6.0f;
        }
        return;
    }
    // Corners go first and on their own because three faces meet there: averaging them in pairs
    // would leave the three texels unequal. The edge loop below skips both ends of a side for the
    // same reason.
    for (int corner = 0; corner < 8; ++corner)
    {
        float* texels[3];
        int found = 0;
        for (int f = 0; f < 6 && found < 3; ++f)
            for (int k = 0; k < 4; ++k)
                if (kCornerIndices[f][k] == corner && found < 3)
                    texels[found++] = faces[f] + CornerTexel(k, size) * channels;
        for (int c = 0; c < channels && found == 3; ++c)
        {
            const float mean = (texels[0][c] + texels[1][c] + texels[2][c]) * 0.33333334f;
            texels[0][c] = texels[1][c] = texels[2][c] = mean;
        }
    }
    // At most half a face, so ramps from opposite sides never reach the same texel: at size 8 they
    // cover columns 0 to 3 and 7 to 4.
    const int extent = std::min(size / 2, width);
    for (const EdgePartner& edge : kEdgeOrder)
    {
        const EdgePartner partner = kEdgePartners[edge.face][edge.side];
        // Whether the two faces count t in opposite directions along the seam. Face 0 side 2 runs
        // from corner 7 to 6 and face 2 side 1 from 6 to 7, so 2 + 1 = 3 reverses; at size 8, t 1
        // meets 6.
        const bool reverse = edge.side == partner.side || edge.side + partner.side == 3;
        float* a = faces[edge.face];
        float* b = faces[partner.face];
        for (int t = 1; t <= size - 2; ++t)
        {
            const int tb = reverse ? size - 1 - t : t;
            float* ea = a + SideTexel(edge.side, t, 0, size) * channels;
            float* eb = b + SideTexel(partner.side, tb, 0, size) * channels;
            for (int c = 0; c < channels; ++c)
            {
                // Taken before the seam texels are overwritten, since methods 1 and 2 still need
                // the size of the change further in.
                const float oldA = ea[c], oldB = eb[c];
                const float mean = (oldA + oldB) * 0.5f;
                ea[c] = eb[c] = mean;
                for (int d = 1; d < extent; ++d)
                {
                    // With extent 4 the weights at d = 1, 2, 3 are 0.75, 0.5, 0.25, or 0.84375,
                    // 0.5, 0.15625 once smoothstepped.
                    float k = float(extent - d) / float(extent);
                    if (method == 2 || method == 4)
                        k = 3 * k * k - 2 * k * k * k;
                    float& ia = a[SideTexel(edge.side, t, d, size) * channels + c];
                    float& ib = b[SideTexel(partner.side, tb, d, size) * channels + c];
                    // Say the seam holds 0.8 and 0.4, mean 0.6, and k is 0.5. Here an inner texel
                    // of a loses 0.1 whatever its value, which keeps its detail; in the other
                    // branch an inner 1.0 goes halfway to the mean, to 0.8.
                    if (method <= 2)
                    {
                        ia -= k * (oldA - mean);
                        ib -= k * (oldB - mean);
                    }
                    else
                    {
                        ia -= k * (ia - mean);
                        ib -= k * (ib - mean);
                    }
                }
            }
        }
    }
}

void Cubemap::RegisterCallbacks()
{
    RegisterClassCallbacks(kClassID, &Cubemap::RegisterClass, nullptr, nullptr, nullptr);
}

Cubemap::Cubemap(MemoryLabel label, ObjectCreationMode mode) : Texture2D(label, mode), m_SourceTextures(6) {}

Cubemap::~Cubemap() {}

// The image count argument is ignored: six is passed on whatever the caller gives.
bool Cubemap::InitTexture(int width, int height, TextureFormat format, int flags, int, intptr_t nativeTexture)
{
    if (!IsPowerOfTwo(uint32_t(width)) || !IsPowerOfTwo(uint32_t(height)))
    {
        ErrorStringObject("Texture has non-power of two size", GetInstanceID());
        return false;
    }
    if (width != height)
    {
        ErrorStringObject("Cubemap faces must be square", GetInstanceID());
        return false;
    }
    return Texture2D::InitTexture(width, width, format, flags, 6, nativeTexture);
}

void Cubemap::UploadTexture(bool fullUpload)
{
    if (m_Data == nullptr)
    {
        LogNoPixelsToUpload();
        return;
    }
    if (m_DeviceWidth != m_DeviceHeight || m_ImageCount != 6)
    {
        ErrorStringObject("GetGLWidth() != GetGLHeight() || m_ImageCount != 6", GetInstanceID());
        // Six faces are read whatever the count says.
        if (m_ImageCount < 6)
            return;
    }
    const int colorSpace = GetActiveTextureColorSpace();
    // The first upload sets the flag even when the caller did not ask for a full one. The stride
    // between faces is m_ImageSize, a whole mip chain.
    GetGfxDevice().UploadTextureCube(m_TextureID, m_Data, 6 * m_ImageSize, m_ImageSize, m_DeviceWidth, m_TextureFormat, CountMipmaps(),
                                     (fullUpload || !m_Uploaded) ? 1u : 0u, colorSpace);
    RegisterUploadedID(m_TextureID);
    // Every upload overwrites the wrap mode, so one chosen by a caller does not outlast it.
    m_TextureSettings.m_WrapMode = 1;
    ApplySettings();
    m_Uploaded = true;
    ReleasePixelsIfUnreadable();
}

void Cubemap::RebuildMipMap()
{
    if (m_Data == nullptr || !m_MipMap)
        return;
    if (IsCompressedTextureFormat(m_TextureFormat))
    {
        ErrorStringObject("Rebuilding mipmaps of compressed textures is not supported", GetInstanceID());
        return;
    }
    if (m_ImageCount != 6)
    {
        ErrorStringObject("Cubemap must have 6 faces", GetInstanceID());
        return;
    }
    for (int face = 0; face < 6; ++face)
        CreateMipMaps(GetRawImageData(face), m_Width, m_Width, 1, m_TextureFormat);
}

void Cubemap::SmoothEdges(int width)
{
    if (m_Data == nullptr || !m_MipMap)
        return;
    const int size0 = m_Width;
    // Sized for level 0 and reused by the smaller levels; 256 x 256 faces take 6 MiB of floats.
    std::vector<float> storage(size_t(6) * size0 * size0 * 4);
    float* faces[6];
    for (int f = 0; f < 6; ++f)
        faces[f] = storage.data() + size_t(f) * size0 * size0 * 4;
    // The same width in texels is used at each level, so it covers a growing share of the face
    // until the half-face cap holds it.
    for (int level = 0, size = size0; level < CountMipmaps(); ++level, size = std::max(1, size / 2))
    {
        PixelImageRef views[6];
        for (int f = 0; f < 6; ++f)
        {
            if (!GetImageViewConst(views[f], f, level))
            {
                ErrorStringObject("Can't draw into cubemap", GetInstanceID());
                return;
            }
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                {
                    const ColorRGBA32 c = GetPixelFromImage(views[f].GetImageData(), size, size, m_TextureFormat, true, x, y);
                    float* t = faces[f] + (y * size + x) * 4;
                    t[0] = c.r / 255.0f;
                    t[1] = c.g / 255.0f;
                    t[2] = c.b / 255.0f;
                    t[3] = c.a / 255.0f;
                }
        }
        // All six faces must be read by now, as each seam mixes two of them. A view that fails
        // above leaves this level untouched but the earlier levels already smoothed.
        FixupCubemapEdges(faces, size, 4, 4, width);
        for (int f = 0; f < 6; ++f)
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                {
                    const float* t = faces[f] + (y * size + x) * 4;
                    SetImagePixel(views[f], x, y, true, ColorRGBAf(t[0], t[1], t[2], t[3]));
                }
    }
}

void InstallCubemapRecord()
{
    SetEngineClassRegistrationRecord(Cubemap::kClassID, &Cubemap::RegisterCallbacks);
}
