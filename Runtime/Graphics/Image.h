#pragma once
// Images in memory: PixelImageRef, a view of pixels in a TextureFormat, and ImageBuffer, which
// owns its storage and keeps ImageAllocationPadding() spare bytes after its last row so that
// filtered reads may touch one pixel past the end. Only blittable formats carry data; every
// operation on an image without data does nothing.

#include "Runtime/Graphics/PixelBlitter.h"
#include "Runtime/Graphics/TextureFormat.h"

#include "Runtime/Core/Math/Color.h"

#include <cstddef>
#include <cstdint>

class PixelImageRef
{
public:
    PixelImageRef() = default;
    // The data pointer is dropped unless the format is blittable and both sizes are at least 1.
    PixelImageRef(int width, int height, int rowBytes, TextureFormat format, void* data)
    {
        Init(width, height, rowBytes, format, data);
    }
    void Init(int width, int height, int rowBytes, TextureFormat format, void* data);

    TextureFormat GetFormat() const { return m_Format; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetRowBytes() const { return m_RowBytes; }
    uint8_t* GetImageData() const { return m_Image; }
    uint8_t* GetRowPtr(int y) const { return m_Image + ptrdiff_t(y) * m_RowBytes; }

    // Mode: 0 copy, 1 nearest, 2 bilinear (scaling only when the sizes differ).
    void BlitFrom(const PixelImageRef& source, int mode = kBlitCopy) const;
    // Unscaled, with the source's pixel (0, 0) at (x, y), clipped.
    void BlitAt(int x, int y, const PixelImageRef& source) const;
    // Flags: bit 0 the colour channels, bit 1 alpha.
    void Clear(const ColorRGBA32& colour, int flags = 3) const;
    void FlipVertically() const;

    // A negative x or y moves the origin to 0 without shortening the rectangle.
    static PixelImageRef SubImage(const PixelImageRef& image, int x, int y, int width, int height);

    BlitSurface ToBlitSurface() const;

protected:
    TextureFormat m_Format = 0;
    int m_Width = 0;
    int m_Height = 0;
    int m_RowBytes = 0;
    uint8_t* m_Image = nullptr;
};

class ImageBuffer : public PixelImageRef
{
public:
    ImageBuffer() = default;
    ImageBuffer(int width, int height, TextureFormat format);
    ~ImageBuffer();
    ImageBuffer(const ImageBuffer&) = delete;
    ImageBuffer& operator=(const ImageBuffer&) = delete;

    // Without exact the storage stays whenever it is large enough; with exact only when its
    // measure is unchanged. Contents are not preserved when the storage is replaced.
    void SetDimensions(int width, int height, TextureFormat format, bool exact);
    // The source may be this buffer itself: the old storage is freed after the blit.
    void ReformatImage(const PixelImageRef& source, int width, int height, TextureFormat format, int mode);
    void Reformat(int width, int height, TextureFormat format, int mode);

private:
    static uint8_t* AllocateStorage(int width, int height, TextureFormat format);
    void FreeStorage();
};

// Fills levels 1 and up of a mip chain whose level 0 is at data; a volume's slices are averaged
// in pairs.
void CreateMipMaps(uint8_t* data, int width, int height, int depth, TextureFormat format);
// Fills everything outside the used rectangle from its last column and last row.
// 1 <= usedWidth <= width and 1 <= usedHeight <= height.
void PadImageEdges(const PixelImageRef& image, int usedWidth, int usedHeight);
void CopyCompressedBlocks(TextureFormat format, const uint8_t* src, int srcWidth, int srcHeight, uint8_t* dst,
                          int dstWidth, int dstHeight, bool zeroFill);
// Places DXT1 blocks into a DXT5 image with fully opaque alpha halves.
void ExpandDXT1BlocksToDXT5(const uint8_t* src, int width, int height, uint8_t* dst, int dstWidth);
