/*
 * Wraps pixel memory as surfaces for the blitter and manages the storage behind them. A null data
 * pointer marks an image without pixels, and the drawing methods test it before they build a
 * BlitSurface. ImageBuffer reuses the fields of the view it derives from, so its storage and its
 * recorded sizes have to change together. The free functions work on pixels or compressed blocks
 * in memory supplied by the caller: they build mip chains, extend edges and copy blocks between
 * images of different sizes.
 */
#include "Runtime/Graphics/Image.h"

#include "Runtime/Core/Memory/MemoryManager.h"

#include <algorithm>
#include <cstring>

void PixelImageRef::Init(int width, int height, int rowBytes, TextureFormat format, void* data)
{
    // Format and sizes are recorded even when the pointer is dropped, so the getters still report
    // what was asked for.
    m_Format = format;
    m_Width = width;
    m_Height = height;
    m_RowBytes = rowBytes;
    const bool holdsPixels = IsBlittableTextureFormat(format) && width >= 1 && height >= 1;
    m_Image = holdsPixels ? static_cast<uint8_t*>(data) : nullptr;
}

BlitSurface PixelImageRef::ToBlitSurface() const
{
    // The surface borrows the pixels and is valid only while this image's memory is.
    BlitSurface surface;
    surface.width = m_Width;
    surface.height = m_Height;
    surface.pitch = m_RowBytes;
    surface.layout = GetPixelLayoutForTextureFormat(m_Format);
    surface.data = m_Image;
    return surface;
}

void PixelImageRef::BlitFrom(const PixelImageRef& source, int mode) const
{
    if (m_Image == nullptr || source.m_Image == nullptr)
        return;
    BlitSurfaces(ToBlitSurface(), source.ToBlitSurface(), mode);
}

void PixelImageRef::BlitAt(int x, int y, const PixelImageRef& source) const
{
    if (m_Image == nullptr || source.m_Image == nullptr)
        return;
    BlitSurfaceClipped(ToBlitSurface(), x, y, source.ToBlitSurface());
}

void PixelImageRef::Clear(const ColorRGBA32& colour, int flags) const
{
    if (m_Image == nullptr)
        return;
    // Packs to 0xAARRGGBB: r 0x11, g 0x22, b 0x33 and a 0x44 give 0x44112233. The casts to
    // uint32_t keep an alpha of 128 or more from being shifted into the sign bit of an int.
    const uint32_t packed = uint32_t(colour.b) | uint32_t(colour.g) << 8 | uint32_t(colour.r) << 16 |
                            uint32_t(colour.a) << 24;
    ClearSurface(ToBlitSurface(), packed, flags);
}

void PixelImageRef::FlipVertically() const
{
    if (m_Image == nullptr)
        return;
    FlipSurfaceVertically(ToBlitSurface());
}

PixelImageRef PixelImageRef::SubImage(const PixelImageRef& image, int x, int y, int width, int height)
{
    // The empty result has size 0 but keeps the parent's format.
    if (image.m_Image == nullptr)
        return PixelImageRef(0, 0, 0, image.m_Format, nullptr);
    const int x0 = std::clamp(x, 0, image.m_Width);
    const int y0 = std::clamp(y, 0, image.m_Height);
    // In an image 100 wide, x = -5 with width 20 gives x0 = 0 and w = 20, while x = 90 gives w =
    // 10. A rectangle wholly past the right edge gives w = 0, and the constructor then drops the
    // pointer.
    const int w = std::max(std::min(width + x0, image.m_Width) - x0, 0);
    const int h = std::max(std::min(height + y0, image.m_Height) - y0, 0);
    uint8_t* data = image.m_Image + ptrdiff_t(x0) * TextureFormatBytesPerPixel(image.m_Format) +
                    ptrdiff_t(y0) * image.m_RowBytes;
    // The view shares the parent's pixels and keeps its row pitch, so it must not outlive them.
    return PixelImageRef(w, h, image.m_RowBytes, image.m_Format, data);
}

uint8_t* ImageBuffer::AllocateStorage(int width, int height, TextureFormat format)
{
    // The same condition as in PixelImageRef::Init, so a buffer and a view of equal format and
    // sizes agree on whether there are pixels.
    if (!IsBlittableTextureFormat(format) || width < 1 || height < 1)
        return nullptr;
    // The product is taken in size_t so that row bytes times height does not overflow an int.
    const size_t size = size_t(TextureFormatRowBytes(width, format)) * size_t(height) + ImageAllocationPadding();
    return static_cast<uint8_t*>(LabelledAlloc(size, 16, kMemNewDelete, kAllocateOptionNone, __FILE__, __LINE__));
}

void ImageBuffer::FreeStorage()
{
    // The label must match the one in AllocateStorage. The pointer is cleared afterwards so that
    // no freed address stays behind.
    LabelledFree(m_Image, kMemNewDelete);
    m_Image = nullptr;
}

ImageBuffer::ImageBuffer(int width, int height, TextureFormat format)
{
    m_Format = format;
    m_Width = width;
    m_Height = height;
    m_RowBytes = TextureFormatRowBytes(width, format);
    m_Image = AllocateStorage(width, height, format);
}

ImageBuffer::~ImageBuffer()
{
    FreeStorage();
}

void ImageBuffer::SetDimensions(int width, int height, TextureFormat format, bool exact)
{
    // Taken before the fields are overwritten. It follows the current sizes, not the size once
    // allocated, so growing back after a shrink that kept its storage allocates again.
    const int oldMeasure = m_RowBytes * m_Height + TextureFormatBytesPerPixel(m_Format);
    m_Format = format;
    m_Width = width;
    m_Height = height;
    m_RowBytes = TextureFormatRowBytes(width, format);
    const int newMeasure = m_RowBytes * m_Height + TextureFormatBytesPerPixel(format);

    // Without exact this reduces to old >= new, with exact to old == new. A measure falling from
    // 1000 to 600 keeps the storage in the first case and replaces it in the second.
    const bool keep = (oldMeasure >= newMeasure || exact) && (oldMeasure == newMeasure || !exact);
    // The measure alone would also keep a buffer that never had storage (the old format took
    // none) or storage under a format that may hold none: the buffer must hold pixels exactly
    // when its new format and sizes can.
    const bool wantsStorage = IsBlittableTextureFormat(format) && width >= 1 && height >= 1;
    if (keep && (m_Image != nullptr) == wantsStorage)
        return;
    // Freeing first means the two blocks do not exist at the same time; ReformatImage cannot do
    // this because it still has to read the old pixels.
    FreeStorage();
    m_Image = AllocateStorage(width, height, format);
}

void ImageBuffer::ReformatImage(const PixelImageRef& source, int width, int height, TextureFormat format, int mode)
{
    // The fields stay unchanged until the blit is done: when the source is this buffer, BlitFrom
    // still reads the old sizes, format and pointer through it.
    uint8_t* storage = AllocateStorage(width, height, format);
    const int rowBytes = TextureFormatRowBytes(width, format);
    PixelImageRef target(width, height, rowBytes, format, storage);
    target.BlitFrom(source, mode);
    FreeStorage();
    m_Format = format;
    m_Width = width;
    m_Height = height;
    m_RowBytes = rowBytes;
    m_Image = storage;
}

void ImageBuffer::Reformat(int width, int height, TextureFormat format, int mode)
{
    // With equal sizes and format nothing is done, whatever the mode.
    if (width != m_Width || height != m_Height || format != m_Format)
        ReformatImage(*this, width, height, format, mode);
}

// Levels and rows are packed without gaps, and data must have room for the whole chain. For a 4x4
// image with 4 bytes per pixel, level 0 starts at byte 0, level 1 at 64 and level 2 at 80.
void CreateMipMaps(uint8_t* data, int width, int height, int depth, TextureFormat format)
{
    const int levels = ComputeMipLevelCount(width, height, depth);
    const int b = TextureFormatBytesPerPixel(format);
    uint8_t* temp = nullptr;
    int w = width, h = height, d = depth;
    uint8_t* level = data;
    for (int i = 0; i + 1 < levels; ++i)
    {
        // Each size halves rounding down but stops at 1, so 5 becomes 2 and then 1.
        const int nw = std::max(w / 2, 1);
        const int nh = std::max(h / 2, 1);
        const int nd = std::max(d / 2, 1);
        uint8_t* next = level + ptrdiff_t(b) * w * h * d;
        const ptrdiff_t sliceBytes = ptrdiff_t(b) * w * h;
        const ptrdiff_t nextSliceBytes = ptrdiff_t(b) * nw * nh;
        // A volume whose depth has come down to 1 continues here as a flat image.
        if (d < 2)
        {
            PixelImageRef(nw, nh, nw * b, format, next).BlitFrom(PixelImageRef(w, h, w * b, format, level),
                                                                 kBlitBilinear);
        }
        else
        {
            // Sized by the first volume level, the largest; later levels reuse it.
            if (temp == nullptr)
                temp = static_cast<uint8_t*>(
                    LabelledAlloc(size_t(b + nextSliceBytes), 16, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__));
            const PixelImageRef tempImage(nw, nh, nw * b, format, temp);
            // Slice s comes from source slices 2s and 2s + 1. With an odd depth the last slice is
            // not read: depth 5 gives two slices, made from 0 to 3.
            for (int s = 0; s < nd; ++s)
            {
                uint8_t* dstSlice = next + s * nextSliceBytes;
                const PixelImageRef dstImage(nw, nh, nw * b, format, dstSlice);
                dstImage.BlitFrom(PixelImageRef(w, h, w * b, format, level + (2 * s) * sliceBytes), kBlitBilinear);
                tempImage.BlitFrom(PixelImageRef(w, h, w * b, format, level + (2 * s + 1) * sliceBytes),
                                   kBlitBilinear);
                // Averages byte by byte, rounding down: 10 and 13 give 11. The sum is formed as an
                // int, so 255 + 255 does not wrap.
                for (ptrdiff_t k = 0; k < nextSliceBytes; ++k)
                    dstSlice[k] = uint8_t((dstSlice[k] + temp[k]) >> 1);
            }
        }
        level = next;
        w = nw;
        h = nh;
        d = nd;
    }
    // temp is still null here when no level had a depth of 2 or more.
    LabelledFree(temp, kMemTempAlloc);
}

void PadImageEdges(const PixelImageRef& image, int usedWidth, int usedHeight)
{
    uint8_t* data = image.GetImageData();
    if (data == nullptr)
        return;
    const int b = TextureFormatBytesPerPixel(image.GetFormat());
    const int width = image.GetWidth();
    // In an 8x8 image with 5x6 used, this loop fills columns 5 to 7 of rows 0 to 5 from column 4.
    // The last loop then fills rows 6 and 7 from row 5.
    for (int y = 0; y < usedHeight; ++y)
    {
        uint8_t* row = image.GetRowPtr(y);
        const uint8_t* edge = row + ptrdiff_t(usedWidth - 1) * b;
        for (int x = usedWidth; x < width; ++x)
            std::memcpy(row + ptrdiff_t(x) * b, edge, b);
    }
    // Holds one pixel, so the format may take at most 16 bytes per pixel.
    uint8_t corner[16];
    std::memcpy(corner, image.GetRowPtr(usedHeight - 1) + ptrdiff_t(usedWidth - 1) * b, b);
    const uint8_t* lastRow = image.GetRowPtr(usedHeight - 1);
    for (int y = usedHeight; y < image.GetHeight(); ++y)
    {
        uint8_t* row = image.GetRowPtr(y);
        std::memcpy(row, lastRow, size_t(usedWidth) * b);
        for (int x = usedWidth; x < width; ++x)
            std::memcpy(row + ptrdiff_t(x) * b, corner, b);
    }
}

namespace
{
// Bytes per 4x4 block. Every format not listed gets 16, so the caller must pass a block-compressed
// one.
int CompressedBlockBytes(TextureFormat format)
{
    switch (format)
    {
        case kTexFormatDXT1:
        case kTexFormatETC1_RGB:
        case kTexFormatATC_RGB:
        case kTexFormatEAC_R11:
        case kTexFormatEAC_R11_SIGNED:
        case kTexFormatETC2_RGB8:
        case kTexFormatETC2_RGB8_A1: return 8;
        default: return 16;
    }
}
} // namespace

void CopyCompressedBlocks(TextureFormat format, const uint8_t* src, int srcWidth, int srcHeight, uint8_t* dst,
                          int dstWidth, int dstHeight, bool zeroFill)
{
    const int blockBytes = CompressedBlockBytes(format);
    // Sizes round up to whole blocks: a DXT1 width of 10 takes 3 blocks, or 24 bytes.
    const int dstRowBytes = blockBytes * ((dstWidth + 3) / 4);
    const int srcRowBytes = blockBytes * ((srcWidth + 3) / 4);
    const int dstBlockRows = (dstHeight + 3) / 4;
    // A source larger than the destination is cut to it rather than written past its end.
    const int copyBytes = std::min(srcRowBytes, dstRowBytes);
    const int blockRows = std::min((srcHeight + 3) / 4, dstBlockRows);
    if (srcHeight >= 1)
    {
        for (int r = 0; r < blockRows; ++r)
        {
            std::memcpy(dst, src, size_t(copyBytes));
            // Without zeroFill, the blocks that the source does not cover keep their old contents.
            if (zeroFill)
                std::memset(dst + copyBytes, 0, size_t(dstRowBytes - copyBytes));
            src += srcRowBytes;
            dst += dstRowBytes;
        }
    }
    // dst has moved on once per copied row, so it now points at the first block row not yet
    // written.
    if (zeroFill && dstBlockRows > blockRows)
        std::memset(dst, 0, size_t(dstBlockRows - std::max(blockRows, 0)) * size_t(dstRowBytes));
}

void ExpandDXT1BlocksToDXT5(const uint8_t* src, int width, int height, uint8_t* dst, int dstWidth)
{
    const int blocksPerRow = (width + 3) / 4;
    const int dstBlocksPerRow = (dstWidth + 3) / 4;
    const int written = std::min(blocksPerRow, dstBlocksPerRow);
    // The destination's height is not passed in, so dst must have room for all the source's block
    // rows, at 16 bytes per block.
    for (int r = 0; r < (height + 3) / 4; ++r)
    {
        uint8_t* out = dst + ptrdiff_t(r) * dstBlocksPerRow * 16;
        for (int k = 0; k < blocksPerRow; ++k, src += 8)
        {
            // Blocks beyond the destination's width are skipped, but src still advances in the
            // loop header, so the next row starts at the right block.
            if (k >= written)
                continue;
            // The first 8 bytes of a DXT5 block hold alpha. With all bits set both end values are
            // 255 and every texel has index 7, which then also means 255.
            std::memset(out + k * 16, 0xFF, 8);
            std::memcpy(out + k * 16 + 8, src, 8);
        }
    }
}
