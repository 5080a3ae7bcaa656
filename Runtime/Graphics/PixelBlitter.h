#pragma once
// The one place where pixel data changes layout: copies, conversions, scaling, fills and flips
// of rectangular buffers whose pixels are described by channel masks. Each blit analyses its
// pair of layouts once and picks one row routine; nothing is tested per pixel. Float layouts can
// only be copied between identical layouts.

#include "Runtime/Graphics/TextureFormat.h"

#include <cstddef>
#include <cstdint>

enum PixelLayoutFlags : uint32_t
{
    kPixelLayoutBitsMask = 0x0000FFFF,
    kPixelLayoutInteger = 0x80000000,
    kPixelLayoutFloat = 0x20000000,
    kPixelLayoutFromMasks = 0x10000000,
    // The value channel of a single-channel layout is described by the blue mask.
    kPixelLayoutSingleChannel = 0x08000000
};

struct PixelLayout
{
    uint32_t flagsAndBits = 0;
    uint32_t redMask = 0;
    uint32_t greenMask = 0;
    uint32_t blueMask = 0;
    uint32_t alphaMask = 0;

    static PixelLayout FromMasks(uint32_t bits, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha,
                                 uint32_t flags);

    int BitsPerPixel() const { return int(flagsAndBits & kPixelLayoutBitsMask); }
    int BytesPerPixel() const { return BitsPerPixel() / 8; }
    bool IsInteger() const { return (flagsAndBits & kPixelLayoutInteger) != 0; }
    bool IsFloat() const { return (flagsAndBits & kPixelLayoutFloat) != 0; }
    bool IsSingleChannel() const { return (flagsAndBits & kPixelLayoutSingleChannel) != 0; }
};

bool PixelLayoutsEqual(const PixelLayout& a, const PixelLayout& b);
// The empty layout (all zero) for formats the blitter cannot handle.
PixelLayout GetPixelLayoutForTextureFormat(TextureFormat format);

// A non-owning view. Row 0 is the first row in memory; the blitter treats all rows alike.
struct BlitSurface
{
    int width = 0;
    int height = 0;
    int pitch = 0;
    PixelLayout layout;
    void* data = nullptr;
};

struct BlitRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// 256 entries of four bytes: i * 0.114, i * 0.587, i * 0.299 (truncated) and 0. Built once on
// first use, safe when several threads blit for the first time together, never changed after.
struct LuminanceTable
{
    uint8_t entries[256][4];
};
const LuminanceTable& GetLuminanceTable();
// Grey level of an 8-bit colour: white gives 254, because every product is truncated.
int LuminanceOf(int r, int g, int b);

enum BlitMode
{
    kBlitCopy = 0,
    kBlitNearest = 1,
    kBlitBilinear = 2
};

struct PixelBlitter;
struct BlitRowJob
{
    uint8_t* dst;
    const uint8_t* src;
    const uint8_t* srcNext;
    int count;
    // 16.16 fixed point, in source pixels.
    uint32_t x;
    uint32_t xStep;
    uint32_t yFraction;
};
typedef void (*BlitRowRoutine)(const PixelBlitter& blitter, const BlitRowJob& job);

struct PixelBlitterChannel
{
    uint32_t leftShift = 0;
    uint32_t rightShift = 0;
    uint32_t mask = 0;
};

// The per-blit state; lives in the caller's frame.
struct PixelBlitter
{
    // Red, green, blue, alpha.
    PixelBlitterChannel channels[4];
    // The value channel of a single-channel destination, fed from the grey level byte.
    PixelBlitterChannel value;
    // Per source colour channel of a grey conversion: its mask and the shift that puts its top
    // bit on bit 7 of a byte.
    PixelBlitterChannel greyInputs[3];
    bool greyDestination = false;
    uint32_t orConstant = 0;
    // Bits a word is rotated right when the channels of two 8888 layouts differ only in order.
    uint32_t rotateRight = 0;
    PixelLayout dstLayout;
    PixelLayout srcLayout;
    int mode = 0;
    BlitRowRoutine routine = nullptr;
};

// Resolved modes: 0 copy, 1 same layout nearest-scaled, 2 convert, 3 convert nearest-scaled,
// 5 same layout bilinear-scaled.
void SetupPixelBlitter(PixelBlitter& blitter, const PixelLayout& dst, const PixelLayout& src, int resolvedMode);

// Scales only when the sizes differ; a conversion combined with scaling always samples nearest.
void BlitSurfaces(const BlitSurface& dst, const BlitSurface& src, int mode);
// colour is in the 8888 layout (byte 0 blue ... byte 3 alpha); flags bit 0 writes the colour
// channels, bit 1 the alpha channel.
void ClearSurface(const BlitSurface& surface, uint32_t colour, int flags);
void FlipSurfaceVertically(const BlitSurface& surface);
// Unscaled copy or conversion with the source's pixel (0, 0) at (x, y), clipped to both.
void BlitSurfaceClipped(const BlitSurface& dst, int x, int y, const BlitSurface& src);
// Far edges are inclusive.
bool IntersectBlitRects(const BlitRect& a, const BlitRect& b, BlitRect* result);
