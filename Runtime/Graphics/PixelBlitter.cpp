/*
 * Copies, converts, scales, clears, flips and clips raw pixel rectangles whose layouts are given
 * as channel masks. BlitSurfaces boils a request down to a small mode number: bit 1 for
 * resampling, bit 2 for differing layouts, bit 4 for filtering. SetupPixelBlitter turns that mode
 * and the two layouts into one row routine plus the shift rules it needs, and BlitSurfaces then
 * calls the routine once per destination row with a BlitRowJob. Source positions are 16.16 fixed
 * point. Four common layouts have dedicated routines, while other integer layouts of one to four
 * bytes use general mask-and-shift code.
 */
#include "Runtime/Graphics/PixelBlitter.h"

#include "Runtime/Core/Logging/LogAssert.h"

#include <algorithm>
#include <bit>
#include <cstring>

// The bit count and the flags share one word, so PixelLayoutsEqual compares depth and kind in a
// single test. Layouts built here also carry kPixelLayoutFromMasks.
PixelLayout PixelLayout::FromMasks(uint32_t bits, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha,
                                   uint32_t flags)
{
    PixelLayout layout;
    layout.flagsAndBits = bits | flags | kPixelLayoutFromMasks;
    layout.redMask = red;
    layout.greenMask = green;
    layout.blueMask = blue;
    layout.alphaMask = alpha;
    return layout;
}

// Flags count as well as masks: two layouts with the same masks but different flags are unequal,
// and BlitSurfaces then converts between them instead of copying bytes.
bool PixelLayoutsEqual(const PixelLayout& a, const PixelLayout& b)
{
    return a.flagsAndBits == b.flagsAndBits && a.redMask == b.redMask && a.greenMask == b.greenMask &&
           a.blueMask == b.blueMask && a.alphaMask == b.alphaMask;
}

namespace
{
// Masks apply to the pixel as a little-endian word, so the lowest mask is the first byte in
// memory: kLayout888 has blue at 0x0000FF and therefore stores blue, green, red.
const PixelLayout kLayout565 = PixelLayout::FromMasks(16, 0xF800, 0x07E0, 0x001F, 0, kPixelLayoutInteger);
const PixelLayout kLayout888 = PixelLayout::FromMasks(24, 0xFF0000, 0x00FF00, 0x0000FF, 0, kPixelLayoutInteger);
const PixelLayout kLayout4444 = PixelLayout::FromMasks(16, 0x0F00, 0x00F0, 0x000F, 0xF000, kPixelLayoutInteger);
const PixelLayout kLayout8888 =
    PixelLayout::FromMasks(32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000, kPixelLayoutInteger);

// The order is shared by kLayouts, both dimensions of kDedicatedConversions and
// kDedicatedFiltered; a change here must be made in all of them.
enum DedicatedLayout
{
    kDedicated565,
    kDedicated888,
    kDedicated4444,
    kDedicated8888,
    kDedicatedCount
};

// Returns the DedicatedLayout index, or -1 when the layout has to use the general routines.
int FindDedicatedLayout(const PixelLayout& layout)
{
    static const PixelLayout* const kLayouts[kDedicatedCount] = {&kLayout565, &kLayout888, &kLayout4444,
                                                                 &kLayout8888};
    for (int i = 0; i < kDedicatedCount; ++i)
        if (PixelLayoutsEqual(layout, *kLayouts[i]))
            return i;
    return -1;
}
} // namespace

// Formats named by byte order turn into masks from the low end up: ARGB32 has alpha in its first
// byte, hence alpha mask 0x000000FF and blue mask 0xFF000000. A format without a case gets a
// default-constructed layout.
PixelLayout GetPixelLayoutForTextureFormat(TextureFormat format)
{
    switch (format)
    {
        case kTexFormatAlpha8:
        {
            // Only the alpha mask is set. The value of a single-channel layout is read from
            // blueMask elsewhere, and that stays at its default here.
            PixelLayout layout;
            layout.flagsAndBits = 8 | kPixelLayoutInteger | kPixelLayoutSingleChannel;
            layout.alphaMask = 0xFF;
            return layout;
        }
        case kTexFormatARGB4444: return kLayout4444;
        case kTexFormatRGB24: return PixelLayout::FromMasks(24, 0x0000FF, 0x00FF00, 0xFF0000, 0, kPixelLayoutInteger);
        case kTexFormatRGBA32:
            return PixelLayout::FromMasks(32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000, kPixelLayoutInteger);
        case kTexFormatARGB32:
            return PixelLayout::FromMasks(32, 0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF, kPixelLayoutInteger);
        case kTexFormatARGBFloat128:
            // The float layout keeps channel slot markers where integer layouts keep masks.
            return PixelLayout::FromMasks(128, 2, 4, 8, 1, kPixelLayoutFloat);
        case kTexFormatRGB565: return kLayout565;
        case kTexFormatBGR24: return kLayout888;
        case kTexFormatRGBA4444:
            return PixelLayout::FromMasks(16, 0xF000, 0x0F00, 0x00F0, 0x000F, kPixelLayoutInteger);
        case kTexFormatBGRA32: return kLayout8888;
        default: return PixelLayout();
    }
}

const LuminanceTable& GetLuminanceTable()
{
    // A function-local static is constructed exactly once even when several threads arrive
    // together; the others wait for the first.
    static const LuminanceTable table = [] {
        LuminanceTable t;
        for (int i = 0; i < 256; ++i)
        {
            // Columns run blue, green, red. Each product is truncated on its own, so white adds up
            // to 29 + 149 + 76 = 254, and a sum of three entries always fits a byte.
            t.entries[i][0] = uint8_t(float(i) * 0.114f);
            t.entries[i][1] = uint8_t(float(i) * 0.587f);
            t.entries[i][2] = uint8_t(float(i) * 0.299f);
            t.entries[i][3] = 0;
        }
        return t;
    }();
    return table;
}

// Only the low eight bits of each argument count, which keeps the index inside the table: 256 is
// treated as 0.
int LuminanceOf(int r, int g, int b)
{
    const LuminanceTable& t = GetLuminanceTable();
    return t.entries[r & 0xFF][2] + t.entries[g & 0xFF][1] + t.entries[b & 0xFF][0];
}

namespace
{
// The mask must not be zero, because __builtin_clz has no defined result for it; the callers test
// for that first. For 0x07E0 the result is 10.
int HighestBit(uint32_t mask)
{
    return 31 - __builtin_clz(mask);
}

// A shift by k (left when positive) kept as the pair the row routines apply.
PixelBlitterChannel MakeShift(int k, uint32_t mask)
{
    // At most one of the two shifts is non-zero, so the row routines can apply both in turn
    // without a branch.
    PixelBlitterChannel channel;
    channel.leftShift = k > 0 ? uint32_t(k) : 0;
    channel.rightShift = k < 0 ? uint32_t(-k) : 0;
    channel.mask = mask;
    return channel;
}

// Only bits of the source channel reach the destination channel: narrower destinations keep the
// source's top bits, wider ones get them at their top with zeros below.
PixelBlitterChannel ShiftRule(uint32_t srcMask, uint32_t dstMask)
{
    // A channel missing from either layout has no top bit to align, so it gets the empty channel.
    if (srcMask == 0 || dstMask == 0)
        return PixelBlitterChannel();
    // Top bits are lined up. From 8888 red (bit 23) to 565 red (bit 15), k is -8 and the mask is
    // 0xF800. The other way k is 8 and the mask is 0xF80000, so the low three bits of the byte
    // stay zero.
    const int k = HighestBit(dstMask) - HighestBit(srcMask);
    PixelBlitterChannel channel = MakeShift(k, 0);
    channel.mask = dstMask & ((srcMask >> channel.rightShift) << channel.leftShift);
    return channel;
}

// Here the mask sits at the destination position and is applied after the shifts; in AlignToByte
// it sits at the source position and is applied before them. The two kinds of channel cannot be
// swapped.
inline uint32_t Apply(const PixelBlitterChannel& c, uint32_t v)
{
    return ((v >> c.rightShift) << c.leftShift) & c.mask;
}

// The channel's bits alone, with the channel's top bit on bit 7.
inline uint32_t AlignToByte(const PixelBlitterChannel& c, uint32_t v)
{
    return (((v & c.mask) >> c.rightShift) << c.leftShift) & 0xFF;
}

// Pixel values are little-endian in memory, like the host's words, so 16- and 32-bit pixels load
// and store as whole words; that keeps the row loops simple enough for the compiler to vectorise.
static_assert(std::endian::native == std::endian::little, "pixel words are read in host order");

// Loads go through memcpy because a pixel may lie at an unaligned address. The three-byte case is
// put together from bytes, so it never reads a fourth byte beyond the end of a row.
template <int N>
inline uint32_t LoadPixel(const uint8_t* p)
{
    if constexpr (N == 1)
        return p[0];
    else if constexpr (N == 2)
    {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    else if constexpr (N == 3)
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    else
    {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
}

// Bits above the pixel's width are dropped, and the three-byte case leaves the byte after the
// pixel untouched.
template <int N>
inline void StorePixel(uint8_t* p, uint32_t v)
{
    if constexpr (N == 1)
        p[0] = uint8_t(v);
    else if constexpr (N == 2)
    {
        const uint16_t w = uint16_t(v);
        std::memcpy(p, &w, 2);
    }
    else if constexpr (N == 3)
    {
        p[0] = uint8_t(v);
        p[1] = uint8_t(v >> 8);
        p[2] = uint8_t(v >> 16);
    }
    else
        std::memcpy(p, &v, 4);
}

// ---- Same layout, nearest sampling -------------------------------------------------------------

template <int B>
void CopyNearestRow(const PixelBlitter&, const BlitRowJob& job)
{
    // The upper 16 bits of x are the source column and the lower 16 the fraction, which nearest
    // sampling ignores. The column must therefore stay below 65536.
    uint32_t x = job.x;
    for (int k = 0; k < job.count; ++k, x += job.xStep)
        std::memcpy(job.dst + k * B, job.src + (x >> 16) * B, B);
}

// ---- General mask-and-shift conversion ---------------------------------------------------------

template <int SB, int DB, bool Grey>
void ConvertGeneralRow(const PixelBlitter& b, const BlitRowJob& job)
{
    const LuminanceTable& lum = GetLuminanceTable();
    uint32_t x = job.x;
    for (int k = 0; k < job.count; ++k, x += job.xStep)
    {
        const uint32_t v = LoadPixel<SB>(job.src + (x >> 16) * SB);
        // orConstant holds the destination's alpha bits when the source has no alpha, which makes
        // such pixels opaque.
        uint32_t out = b.orConstant | Apply(b.channels[3], v);
        if constexpr (Grey)
        {
            // The three colours are aligned to bytes, weighted through the table and summed, then
            // b.value moves the sum into the destination's value channel. Pure green, 0x0000FF00
            // in an 8888 source, gives 149.
            const uint32_t grey = lum.entries[AlignToByte(b.greyInputs[0], v)][2] +
                                  lum.entries[AlignToByte(b.greyInputs[1], v)][1] +
                                  lum.entries[AlignToByte(b.greyInputs[2], v)][0];
            out |= Apply(b.value, grey);
        }
        else
        {
            out |= Apply(b.channels[0], v) | Apply(b.channels[1], v) | Apply(b.channels[2], v);
        }
        StorePixel<DB>(job.dst + k * DB, out);
    }
}

// A same-size conversion reads both rows in step. The channel rules are copied out first: a
// store through the byte pointer could alias them as far as the compiler knows, which would keep
// it from vectorising the loop (1024 x 1024 pixels between two 8888 layouts: 11.5 ms to 2.2 ms).
template <int SB, int DB>
void ConvertGeneralRowInStep(const PixelBlitter& b, const BlitRowJob& job)
{
    // job.x and job.xStep are not looked at, so this routine fits only mode 2, where they are 0
    // and 65536. It has no grey form; single-channel destinations go to ConvertGeneralRow.
    const PixelBlitterChannel red = b.channels[0], green = b.channels[1], blue = b.channels[2],
                              alpha = b.channels[3];
    const uint32_t orConstant = b.orConstant;
    const uint8_t* const src = job.src;
    uint8_t* const dst = job.dst;
    const int count = job.count;
    for (int k = 0; k < count; ++k)
    {
        const uint32_t v = LoadPixel<SB>(src + k * SB);
        StorePixel<DB>(dst + k * DB,
                       orConstant | Apply(alpha, v) | Apply(red, v) | Apply(green, v) | Apply(blue, v));
    }
}

// Four 8-bit channels in another order that is a rotation of the word (ARGB32 to RGBA32 and back,
// a loaded picture's way to GL): one rotate a pixel.
void RotateRow(const PixelBlitter& b, const BlitRowJob& job)
{
    // FindByteRotation yields 8, 16 or 24, so both shifts below stay within 1 to 31. Zero would
    // shift by 32, which is undefined.
    const uint32_t right = b.rotateRight;
    const uint8_t* const src = job.src;
    uint8_t* const dst = job.dst;
    const int count = job.count;
    for (int k = 0; k < count; ++k)
    {
        const uint32_t v = LoadPixel<4>(src + k * 4);
        StorePixel<4>(dst + k * 4, v >> right | v << (32 - right));
    }
}

// ---- Dedicated conversions ---------------------------------------------------------------------

inline uint32_t Convert565To888(uint32_t p)
{
    // Each channel moves to the top of its byte with zeros below: white 0xFFFF becomes 0xF8FCF8,
    // not 0xFFFFFF.
    return (p & 0xF800) << 8 | (p & 0x07E0) << 5 | (p & 0x001F) << 3;
}
inline uint32_t Convert565To8888(uint32_t p)
{
    // 565 holds no alpha, so the result is made opaque.
    return 0xFF000000 | Convert565To888(p);
}
inline uint32_t Convert565To4444(uint32_t p)
{
    // The top four bits of each channel are kept: blue loses its lowest bit, and green, six bits
    // wide, loses two.
    return 0xF000 | (p >> 4 & 0x0F00) | (p >> 3 & 0x00F0) | (p >> 1 & 0x000F);
}
inline uint32_t Convert888To565(uint32_t p)
{
    // The masks also cut off whatever comes from bits 24 to 31, which is why Convert8888To565 can
    // pass its pixel here with the alpha still in place.
    return (p >> 8 & 0xF800) | (p >> 5 & 0x07E0) | (p >> 3 & 0x001F);
}
inline uint32_t Convert888To4444(uint32_t p)
{
    return 0xF000 | (p >> 12 & 0x0F00) | (p >> 8 & 0x00F0) | (p >> 4 & 0x000F);
}
inline uint32_t Convert888To8888(uint32_t p)
{
    return 0xFF000000 | p;
}
inline uint32_t Convert4444To565(uint32_t p)
{
    // Alpha is dropped, and each nibble goes to the top of a wider channel: 0xFFFF becomes 0xF79E,
    // that is 30, 60 and 30 out of 31, 63 and 31.
    return (p << 4 & 0xF000) | (p << 3 & 0x0780) | (p << 1 & 0x001E);
}
inline uint32_t Convert4444To888(uint32_t p)
{
    return (p & 0x0F00) << 12 | (p & 0x00F0) << 8 | (p & 0x000F) << 4;
}
// The one dedicated result that differs from the shift rule: the alpha nibble is repeated so
// that an opaque 4444 pixel stays opaque.
inline uint32_t Convert4444To8888(uint32_t p)
{
    // Multiplying a nibble by 0x11 writes it twice: 0x8 gives 0x88 and 0xF gives 0xFF. The input
    // must have nothing above bit 15, which LoadPixel<2> ensures.
    return ((p >> 12) * 0x11) << 24 | Convert4444To888(p);
}
inline uint32_t Convert8888To565(uint32_t p)
{
    return Convert888To565(p);
}
inline uint32_t Convert8888To888(uint32_t p)
{
    return p & 0xFFFFFF;
}
inline uint32_t Convert8888To4444(uint32_t p)
{
    // Alpha is cut to its top four bits like the colours, so an alpha below 16 becomes 0.
    return (p >> 16 & 0xF000) | (p >> 12 & 0x0F00) | (p >> 8 & 0x00F0) | (p >> 4 & 0x000F);
}

// The __restrict promise holds only because ConvertDedicatedRow has ruled out overlap before
// calling. Convert is a template argument, so each instance has its conversion fixed at compile
// time and can inline it.
template <uint32_t (*Convert)(uint32_t), int SB, int DB>
inline void ConvertSeparateRows(const uint8_t* __restrict src, uint8_t* __restrict dst, int count)
{
    for (int k = 0; k < count; ++k)
        StorePixel<DB>(dst + k * DB, Convert(LoadPixel<SB>(src + k * SB)));
}

// Rows that do not overlap, the usual case, take the loop the compiler may vectorise; a row
// converted in place goes pixel by pixel.
template <uint32_t (*Convert)(uint32_t), int SB, int DB>
void ConvertDedicatedRow(const PixelBlitter&, const BlitRowJob& job)
{
    const uint8_t* src = job.src;
    uint8_t* dst = job.dst;
    const int count = job.count;
    // Both rows are half-open byte ranges that overlap when each starts before the other ends.
    // Rows that merely touch do not count as overlapping.
    const bool overlap = dst < src + size_t(count) * SB && src < dst + size_t(count) * DB;
    if (!overlap)
    {
        ConvertSeparateRows<Convert, SB, DB>(src, dst, count);
        return;
    }
    // Going front to back works in place when the destination pixel is no wider than the source:
    // from 4 to 2 bytes, pixel k is written at 2k while reading has already reached 4k.
    for (int k = 0; k < count; ++k)
        StorePixel<DB>(dst + k * DB, Convert(LoadPixel<SB>(src + k * SB)));
}

template <uint32_t (*Convert)(uint32_t), int SB, int DB>
void ConvertDedicatedNearestRow(const PixelBlitter&, const BlitRowJob& job)
{
    uint32_t x = job.x;
    for (int k = 0; k < job.count; ++k, x += job.xStep)
        StorePixel<DB>(job.dst + k * DB, Convert(LoadPixel<SB>(job.src + (x >> 16) * SB)));
}

// Both 16-bit layouts convert two pixels per 32-bit word with lane-local masks.
inline uint32_t Convert565To4444Pair(uint32_t w)
{
    // A right shift moves low bits of the upper pixel into the lower lane: w >> 4 carries bits 16
    // to 19 down to 12 to 15. The masks leave those positions out, so each lane equals
    // Convert565To4444 of its own pixel.
    return 0xF000F000 | (w >> 4 & 0x0F000F00) | (w >> 3 & 0x00F000F0) | (w >> 1 & 0x000F000F);
}
inline uint32_t Convert4444To565Pair(uint32_t w)
{
    // Here the left shift pushes the lower pixel's alpha nibble into bits 16 to 19, and the mask
    // removes it again.
    return (w << 4 & 0xF000F000) | (w << 3 & 0x07800780) | (w << 1 & 0x001E001E);
}

template <uint32_t (*Convert)(uint32_t), uint32_t (*ConvertPair)(uint32_t)>
void Convert16PairedRow(const PixelBlitter&, const BlitRowJob& job)
{
    const uint8_t* src = job.src;
    uint8_t* dst = job.dst;
    int n = job.count;
    const uintptr_t s = reinterpret_cast<uintptr_t>(src);
    const uintptr_t d = reinterpret_cast<uintptr_t>(dst);
    // Pairs are used only when source and destination have the same offset within a four-byte word
    // and that offset is even. One leading pixel then aligns both.
    if ((s & 3) == (d & 3) && (s & 1) == 0)
    {
        if ((s & 2) != 0 && n > 0)
        {
            StorePixel<2>(dst, Convert(LoadPixel<2>(src)));
            src += 2;
            dst += 2;
            --n;
        }
        for (; n >= 2; n -= 2, src += 4, dst += 4)
        {
            uint32_t w;
            std::memcpy(&w, src, 4);
            w = ConvertPair(w);
            std::memcpy(dst, &w, 4);
        }
    }
    // Takes the odd pixel left after the pairs, or the whole row when the alignments differ.
    for (; n > 0; --n, src += 2, dst += 2)
        StorePixel<2>(dst, Convert(LoadPixel<2>(src)));
}

// plain serves mode 2, where rows are read in step, and nearest serves mode 3, where the job's
// fixed-point position picks the columns.
struct DedicatedPair
{
    BlitRowRoutine plain;
    BlitRowRoutine nearest;
};

// The function name is pasted together from the two layouts: (565, 888, 2, 3) takes
// Convert565To888, reading two bytes and writing three.
#define VARAV_DEDICATED(from, to, sb, db)                                                                   \
    DedicatedPair                                                                                           \
    {                                                                                                       \
        &ConvertDedicatedRow<&Convert##from##To##to, sb, db>,                                               \
            &ConvertDedicatedNearestRow<&Convert##from##To##to, sb, db>                                     \
    }

// Indexed by source first, then destination. The diagonal is null because SetupPixelBlitter comes
// here only for two different dedicated layouts.
const DedicatedPair kDedicatedConversions[kDedicatedCount][kDedicatedCount] = {
    {{nullptr, nullptr},
     VARAV_DEDICATED(565, 888, 2, 3),
     {&Convert16PairedRow<&Convert565To4444, &Convert565To4444Pair>,
      &ConvertDedicatedNearestRow<&Convert565To4444, 2, 2>},
     VARAV_DEDICATED(565, 8888, 2, 4)},
    {VARAV_DEDICATED(888, 565, 3, 2), {nullptr, nullptr}, VARAV_DEDICATED(888, 4444, 3, 2),
     VARAV_DEDICATED(888, 8888, 3, 4)},
    {{&Convert16PairedRow<&Convert4444To565, &Convert4444To565Pair>,
      &ConvertDedicatedNearestRow<&Convert4444To565, 2, 2>},
     VARAV_DEDICATED(4444, 888, 2, 3),
     {nullptr, nullptr},
     VARAV_DEDICATED(4444, 8888, 2, 4)},
    {VARAV_DEDICATED(8888, 565, 4, 2), VARAV_DEDICATED(8888, 888, 4, 3), VARAV_DEDICATED(8888, 4444, 4, 2),
     {nullptr, nullptr}},
};
#undef VARAV_DEDICATED

// ---- Filtered routines -------------------------------------------------------------------------

// The column to the right is read only when it carries weight, so a sample on the last column
// never touches memory past the row.
template <int B>
inline void LoadPair(const uint8_t* row, uint32_t column, uint32_t fx, uint32_t& left, uint32_t& right)
{
    // With fx zero the right pixel would have no weight, so the left one stands in for it and the
    // lerp returns it unchanged.
    left = LoadPixel<B>(row + column * B);
    right = fx != 0 ? LoadPixel<B>(row + (column + 1) * B) : left;
}

template <int B, bool Single>
void FilterGeneralRow(const PixelBlitter& b, const BlitRowJob& job)
{
    const uint32_t fy = job.yFraction;
    uint32_t x = job.x;
    for (int k = 0; k < job.count; ++k, x += job.xStep)
    {
        const uint32_t fx = x & 0xFFFF;
        uint32_t c00, c01, c10, c11;
        LoadPair<B>(job.src, x >> 16, fx, c00, c01);
        LoadPair<B>(job.srcNext, x >> 16, fx, c10, c11);
        uint32_t out = 0;
        // A single-channel layout keeps its value in blue, channel 2, and its alpha in channel 3,
        // so red and green are skipped.
        constexpr int kFirst = Single ? 2 : 0;
        for (int c = kFirst; c < 4; ++c)
        {
            const PixelBlitterChannel& ch = b.channels[c];
            if (ch.mask == 0)
                continue;
            // Each channel becomes a byte with its top bit on bit 7; the bits below come from
            // the neighbouring channel when it is narrower than 8 bits.
            const uint32_t a00 = ((c00 >> ch.rightShift) << ch.leftShift) & 0xFF;
            const uint32_t a01 = ((c01 >> ch.rightShift) << ch.leftShift) & 0xFF;
            const uint32_t a10 = ((c10 >> ch.rightShift) << ch.leftShift) & 0xFF;
            const uint32_t a11 = ((c11 >> ch.rightShift) << ch.leftShift) & 0xFF;
            // The two weights add up to 65536, and 255 x 65536 still fits 32 bits. With 100 on the
            // left, 200 on the right and fx at 32768, the result is 150.
            const uint32_t top = (a00 * (65536 - fx) + a01 * fx) >> 16;
            const uint32_t bottom = (a10 * (65536 - fx) + a11 * fx) >> 16;
            const uint32_t r = (top * (65536 - fy) + bottom * fy) >> 16;
            // The shifts that aligned the channel run backwards to bring it home, and the mask
            // then drops the low bits borrowed from the neighbouring channel.
            out |= ((r << ch.rightShift) >> ch.leftShift) & ch.mask;
        }
        StorePixel<B>(job.dst + k * B, out);
    }
}

// Packed lerps: every lane has room for the product of its value and the weight range.
template <uint32_t LaneMask, int WeightBits>
inline uint32_t LerpLanes(uint32_t a, uint32_t b, uint32_t w)
{
    // The weights add up to 1 << WeightBits, so equal inputs come back unchanged: 31 x 32 >> 5 is
    // 31. Fraction bits that slide into the gaps between lanes are cleared by LaneMask.
    return ((a * ((1u << WeightBits) - w) + b * w) >> WeightBits) & LaneMask;
}

// The four bytes spread into 16-bit lanes of one 64-bit word, so each lerp is one multiply pair.
inline uint64_t Spread8888(uint32_t p)
{
    // For example, 0xAABBCCDD becomes 0x00AA00CC00BB00DD: the second and fourth bytes stay where
    // they are, the first and third move to the upper half.
    return uint64_t(p & 0x00FF00FF) | uint64_t(p & 0xFF00FF00) << 24;
}

inline uint64_t Lerp8888(uint64_t a, uint64_t b, uint32_t w)
{
    // The largest lane product is 255 x 256 = 65280, just inside 16 bits, so no lane carries into
    // the next.
    return ((a * (256 - w) + b * w) >> 8) & 0x00FF00FF00FF00FFull;
}

template <int B>
void Filter8888Row(const PixelBlitter&, const BlitRowJob& job)
{
    // Fractions are cut to eight bits to match the lanes. The routine also serves 888, where
    // LoadPixel<3> leaves the top byte zero and its lane stays zero throughout.
    const uint32_t fy = job.yFraction >> 8;
    uint32_t x = job.x;
    for (int k = 0; k < job.count; ++k, x += job.xStep)
    {
        const uint32_t fx = (x & 0xFFFF) >> 8;
        uint32_t c00, c01, c10, c11;
        LoadPair<B>(job.src, x >> 16, x & 0xFFFF, c00, c01);
        LoadPair<B>(job.srcNext, x >> 16, x & 0xFFFF, c10, c11);
        const uint64_t top = Lerp8888(Spread8888(c00), Spread8888(c01), fx);
        const uint64_t bottom = Lerp8888(Spread8888(c10), Spread8888(c11), fx);
        const uint64_t r = Lerp8888(top, bottom, fy);
        // Undoes Spread8888: the lower half already has its bytes in place, and the upper half
        // moves back down by 24.
        StorePixel<B>(job.dst + k * B, uint32_t(r & 0x00FF00FF) | uint32_t(r >> 24 & 0xFF00FF00));
    }
}

inline uint32_t Spread565(uint32_t p)
{
    // Green moves to bits 21 to 26 while red and blue stay, which opens a gap of at least five
    // bits above red and blue for the lerp products.
    return (p | p << 16) & 0x07E0F81F;
}
inline uint32_t Spread4444(uint32_t p)
{
    // Alpha and green move up by 12: 0x1234 becomes 0x01030204, one nibble per byte.
    return (p & 0x0F0F) | (p & 0xF0F0) << 12;
}

void Filter565Row(const PixelBlitter&, const BlitRowJob& job)
{
    // Weights have only five bits because that is all the room above the red and green lanes, so
    // filtering works in steps of 1/32.
    const uint32_t fy = job.yFraction >> 11;
    uint32_t x = job.x;
    for (int k = 0; k < job.count; ++k, x += job.xStep)
    {
        const uint32_t fx = (x & 0xFFFF) >> 11;
        uint32_t c00, c01, c10, c11;
        LoadPair<2>(job.src, x >> 16, x & 0xFFFF, c00, c01);
        LoadPair<2>(job.srcNext, x >> 16, x & 0xFFFF, c10, c11);
        const uint32_t m = 0x07E0F81F;
        const uint32_t top = LerpLanes<m, 5>(Spread565(c00), Spread565(c01), fx);
        const uint32_t bottom = LerpLanes<m, 5>(Spread565(c10), Spread565(c11), fx);
        const uint32_t r = LerpLanes<m, 5>(top, bottom, fy);
        // Folding the upper half onto the lower puts green back between red and blue; the masked
        // lanes do not collide.
        StorePixel<2>(job.dst + k * 2, (r | r >> 16) & 0xFFFF);
    }
}

void Filter4444Row(const PixelBlitter&, const BlitRowJob& job)
{
    // Each nibble has four free bits above it, which limits the weights to steps of 1/16.
    const uint32_t fy = job.yFraction >> 12;
    uint32_t x = job.x;
    for (int k = 0; k < job.count; ++k, x += job.xStep)
    {
        const uint32_t fx = (x & 0xFFFF) >> 12;
        uint32_t c00, c01, c10, c11;
        LoadPair<2>(job.src, x >> 16, x & 0xFFFF, c00, c01);
        LoadPair<2>(job.srcNext, x >> 16, x & 0xFFFF, c10, c11);
        const uint32_t m = 0x0F0F0F0F;
        const uint32_t top = LerpLanes<m, 4>(Spread4444(c00), Spread4444(c01), fx);
        const uint32_t bottom = LerpLanes<m, 4>(Spread4444(c10), Spread4444(c11), fx);
        const uint32_t r = LerpLanes<m, 4>(top, bottom, fy);
        StorePixel<2>(job.dst + k * 2, (r & 0x0F0F) | (r >> 12 & 0xF0F0));
    }
}

// Indexed by DedicatedLayout of the source; the destination has the same layout whenever filtering
// is chosen.
const BlitRowRoutine kDedicatedFiltered[kDedicatedCount] = {&Filter565Row, &Filter8888Row<3>, &Filter4444Row,
                                                            &Filter8888Row<4>};
// Indexed by bytes per pixel minus one.
const BlitRowRoutine kCopyNearest[4] = {&CopyNearestRow<1>, &CopyNearestRow<2>, &CopyNearestRow<3>,
                                        &CopyNearestRow<4>};

#define VARAV_GENERAL_ROW(sb, grey)                                                                         \
    {                                                                                                       \
        &ConvertGeneralRow<sb, 1, grey>, &ConvertGeneralRow<sb, 2, grey>, &ConvertGeneralRow<sb, 3, grey>, \
            &ConvertGeneralRow<sb, 4, grey>                                                                 \
    }
// Indexed by grey destination, source bytes minus one and destination bytes minus one.
const BlitRowRoutine kGeneralConversions[2][4][4] = {
    {VARAV_GENERAL_ROW(1, false), VARAV_GENERAL_ROW(2, false), VARAV_GENERAL_ROW(3, false),
     VARAV_GENERAL_ROW(4, false)},
    {VARAV_GENERAL_ROW(1, true), VARAV_GENERAL_ROW(2, true), VARAV_GENERAL_ROW(3, true),
     VARAV_GENERAL_ROW(4, true)},
};
#undef VARAV_GENERAL_ROW

#define VARAV_IN_STEP_ROW(sb)                                                                       \
    {                                                                                               \
        &ConvertGeneralRowInStep<sb, 1>, &ConvertGeneralRowInStep<sb, 2>, &ConvertGeneralRowInStep<sb, 3>, \
            &ConvertGeneralRowInStep<sb, 4>                                                         \
    }
const BlitRowRoutine kInStepConversions[4][4] = {VARAV_IN_STEP_ROW(1), VARAV_IN_STEP_ROW(2), VARAV_IN_STEP_ROW(3),
                                                 VARAV_IN_STEP_ROW(4)};
#undef VARAV_IN_STEP_ROW

// The first index is 1 for single-channel layouts, the second is bytes per pixel minus one.
const BlitRowRoutine kGeneralFiltered[2][4] = {
    {&FilterGeneralRow<1, false>, &FilterGeneralRow<2, false>, &FilterGeneralRow<3, false>,
     &FilterGeneralRow<4, false>},
    {&FilterGeneralRow<1, true>, &FilterGeneralRow<2, true>, &FilterGeneralRow<3, true>,
     &FilterGeneralRow<4, true>},
};

// The channel that puts a mask's top bit on bit 7 of a byte, and back with the mask.
PixelBlitterChannel ByteChannel(uint32_t mask)
{
    // Unlike ShiftRule, the mask stays at the channel's own position, for use on the way back. 565
    // green has its top bit at 10 and gets a right shift of 3; 4444 blue has it at 3 and gets a
    // left shift of 4.
    if (mask == 0)
        return PixelBlitterChannel();
    return MakeShift(7 - HighestBit(mask), mask);
}

uint32_t RotateRight(uint32_t v, uint32_t right)
{
    return right == 0 ? v : v >> right | v << (32 - right);
}

// Whether every channel of a 32-bit layout with four 8-bit channels lands in the other by one
// rotation of the word, and by how many bits to the right.
bool FindByteRotation(const PixelLayout& dst, const PixelLayout& src, uint32_t& right)
{
    if (src.BitsPerPixel() != 32 || dst.BitsPerPixel() != 32 || src.IsSingleChannel() || dst.IsSingleChannel())
        return false;
    // All four channels need eight bits, so a 32-bit source without alpha is refused here and
    // keeps the general path, which applies orConstant.
    if (std::popcount(src.redMask) != 8 || std::popcount(src.greenMask) != 8 || std::popcount(src.blueMask) != 8 ||
        std::popcount(src.alphaMask) != 8)
        return false;
    // From ARGB32 to RGBA32 the answer is 8: red 0x0000FF00 becomes 0x000000FF, and alpha
    // 0x000000FF wraps round to 0xFF000000. A rotation by 0 is not tried, since RotateRow cannot
    // perform it.
    for (uint32_t r = 8; r < 32; r += 8)
        if (RotateRight(src.redMask, r) == dst.redMask && RotateRight(src.greenMask, r) == dst.greenMask &&
            RotateRight(src.blueMask, r) == dst.blueMask && RotateRight(src.alphaMask, r) == dst.alphaMask)
        {
            right = r;
            return true;
        }
    return false;
}

void SetupGeneralConversion(PixelBlitter& b, const PixelLayout& dst, const PixelLayout& src)
{
    // A single-channel source supplies its value channel as red, green and blue.
    const bool singleSrc = src.IsSingleChannel();
    const uint32_t srcColour[3] = {singleSrc ? src.blueMask : src.redMask,
                                   singleSrc ? src.blueMask : src.greenMask, src.blueMask};
    b.greyDestination = dst.IsSingleChannel();
    if (b.greyDestination)
    {
        // Each colour channel is masked before it is aligned, so the bits below its top bit
        // stay zero rather than picking up the neighbouring channel.
        for (int c = 0; c < 3; ++c)
            b.greyInputs[c] = srcColour[c] != 0 ? MakeShift(7 - HighestBit(srcColour[c]), srcColour[c])
                                                : PixelBlitterChannel();
        // Takes the luminance byte, whose top bit is bit 7, to the value channel. With no blue
        // mask, value stays empty and only alpha is carried over.
        if (dst.blueMask != 0)
            b.value = MakeShift(HighestBit(dst.blueMask) - 7, dst.blueMask);
    }
    else
    {
        b.channels[0] = ShiftRule(srcColour[0], dst.redMask);
        b.channels[1] = ShiftRule(srcColour[1], dst.greenMask);
        b.channels[2] = ShiftRule(srcColour[2], dst.blueMask);
    }
    b.channels[3] = ShiftRule(src.alphaMask, dst.alphaMask);
    // With no source alpha to shift, every destination alpha bit is set instead: RGB24 to RGBA32
    // gets 0xFF000000.
    if (src.alphaMask == 0)
        b.orConstant = dst.alphaMask;
}
} // namespace

// resolvedMode is 1 for a nearest copy, 2 for conversion in step, 3 for conversion with nearest
// sampling and 5 for filtering. Combinations that have no routine leave it unset, so the caller
// must test it before use.
void SetupPixelBlitter(PixelBlitter& b, const PixelLayout& dst, const PixelLayout& src, int resolvedMode)
{
    b = PixelBlitter();
    b.dstLayout = dst;
    b.srcLayout = src;
    b.mode = resolvedMode;
    // The routines hold a pixel in one 32-bit word, and their tables are indexed by byte count
    // minus one, so only one to four bytes may go on.
    if (dst.BitsPerPixel() > 32 || src.BitsPerPixel() > 32)
        return;
    const int sb = src.BytesPerPixel();
    const int db = dst.BytesPerPixel();
    if (sb < 1 || sb > 4 || db < 1 || db > 4)
        return;
    const int dstDedicated = FindDedicatedLayout(dst);
    const int srcDedicated = FindDedicatedLayout(src);
    switch (resolvedMode)
    {
        case 1: b.routine = kCopyNearest[sb - 1]; break;
        case 2:
        case 3:
            // Both layouts must be dedicated and differ. When either is not, the general setup
            // below covers the pair.
            if (dstDedicated >= 0 && srcDedicated >= 0 && dstDedicated != srcDedicated)
            {
                const DedicatedPair& pair = kDedicatedConversions[srcDedicated][dstDedicated];
                b.routine = resolvedMode == 2 ? pair.plain : pair.nearest;
            }
            else
            {
                SetupGeneralConversion(b, dst, src);
                // A rotation reads both rows in step, so it is tried for mode 2 only; it takes
                // precedence over the channel rules set just before.
                if (resolvedMode == 2 && FindByteRotation(dst, src, b.rotateRight))
                    b.routine = &RotateRow;
                else
                    b.routine = resolvedMode == 2 && !b.greyDestination
                                ? kInStepConversions[sb - 1][db - 1]
                                : kGeneralConversions[b.greyDestination ? 1 : 0][sb - 1][db - 1];
            }
            break;
        case 5:
            if (srcDedicated >= 0)
            {
                b.routine = kDedicatedFiltered[srcDedicated];
            }
            else
            {
                // In this mode both layouts are the same, so the source masks serve for reading as
                // well as for writing back.
                b.channels[0] = ByteChannel(src.redMask);
                b.channels[1] = ByteChannel(src.greenMask);
                b.channels[2] = ByteChannel(src.blueMask);
                b.channels[3] = ByteChannel(src.alphaMask);
                b.routine = kGeneralFiltered[src.IsSingleChannel() ? 1 : 0][sb - 1];
            }
            break;
        default: break;
    }
}

namespace
{
// Position of the first sample and distance between samples along one axis, in 1/65536 of a source
// pixel. 64 bits are needed because 32768 pixels x 65536 already exceeds a 32-bit int.
struct AxisStep
{
    int64_t start;
    int64_t step;
};

AxisStep ComputeAxisStep(int n, int m, bool filtered)
{
    const int64_t full = int64_t(n) * 65536;
    // Samples start half a step in. From 4 to 2 pixels the step is 131072 and the start 65536,
    // picking columns 1 and 3; from 2 to 4 it picks 0, 0, 1, 1.
    if (!filtered)
        return {full / m / 2, full / m};
    if (m < n)
    {
        // When shrinking, each sample lies at the centre of the span it stands for, less half a
        // pixel because whole positions are pixel centres. From 4 to 2 the positions are 0.5 and
        // 2.5.
        const int64_t step = full / m;
        return {step / 2 - 32768, step};
    }
    // When enlarging, the first sample falls on the first pixel and the last one on or just before
    // the last: from 2 to 4 the step is 21845 and the final position 65535. Rounding down keeps it
    // from passing the end; max avoids a division by zero for a single destination pixel.
    return {0, (full - 65536) / std::max(m - 1, 1)};
}
} // namespace

void BlitSurfaces(const BlitSurface& dst, const BlitSurface& src, int mode)
{
    // The result is not used; the call has the table built before the first row asks for it.
    GetLuminanceTable();
    if (dst.data == nullptr || src.data == nullptr || dst.width <= 0 || dst.height <= 0 || src.width <= 0 ||
        src.height <= 0)
        return;

    const bool sizesDiffer = dst.width != src.width || dst.height != src.height;
    // Bit 2 marks a conversion. Different sizes add 5 for bilinear or 1 for nearest, and kBlitCopy
    // adds nothing, so it crops to the common area. Bilinear between different layouts gives 7,
    // which is reduced to 3 further down.
    int resolved = PixelLayoutsEqual(dst.layout, src.layout) ? 0 : 2;
    if (mode == kBlitBilinear && sizesDiffer)
        resolved |= 5;
    else if (mode == kBlitNearest && sizesDiffer)
        resolved |= 1;

    uint8_t* dstBytes = static_cast<uint8_t*>(dst.data);
    const uint8_t* srcBytes = static_cast<const uint8_t*>(src.data);
    // Same layout without scaling is a plain copy. It comes before the integer test, so float
    // surfaces can be copied too. memmove permits source and destination to share bytes within a
    // row.
    if (resolved == 0)
    {
        const int rows = std::min(dst.height, src.height);
        const size_t rowBytes = size_t(std::min(dst.width, src.width)) * size_t(dst.layout.BitsPerPixel() / 8);
        for (int r = 0; r < rows; ++r)
            std::memmove(dstBytes + ptrdiff_t(r) * dst.pitch, srcBytes + ptrdiff_t(r) * src.pitch, rowBytes);
        return;
    }
    if (!dst.layout.IsInteger() || !src.layout.IsInteger())
    {
        ErrorString("Float blitting is not supported in the standalone player");
        return;
    }
    // Bilinear filtering happens only between identical layouts.
    if ((resolved & 2) != 0)
        resolved &= ~4;

    PixelBlitter blitter;
    // At this point resolved is 1, 2, 3 or 5.
    SetupPixelBlitter(blitter, dst.layout, src.layout, resolved);
    if (blitter.routine == nullptr)
        return;

    BlitRowJob job;
    if (resolved == 2)
    {
        const int rows = std::min(dst.height, src.height);
        job.count = std::min(dst.width, src.width);
        job.x = 0;
        // One whole source pixel per destination pixel.
        job.xStep = 65536;
        job.yFraction = 0;
        for (int r = 0; r < rows; ++r)
        {
            job.dst = dstBytes + ptrdiff_t(r) * dst.pitch;
            job.src = srcBytes + ptrdiff_t(r) * src.pitch;
            job.srcNext = job.src;
            blitter.routine(blitter, job);
        }
        return;
    }

    const bool filtered = resolved == 5;
    const AxisStep xs = ComputeAxisStep(src.width, dst.width, filtered);
    const AxisStep ys = ComputeAxisStep(src.height, dst.height, filtered);
    job.count = dst.width;
    job.x = uint32_t(xs.start);
    // Both values are non-negative, so the row routines can walk the columns unsigned.
    job.xStep = uint32_t(xs.step);
    for (int i = 0; i < dst.height; ++i)
    {
        // Each row position is computed from the start, and its upper bits give the source row
        // while the lower 16 become the vertical weight.
        const int64_t y = ys.start + int64_t(i) * ys.step;
        const int row = int(y >> 16);
        job.dst = dstBytes + ptrdiff_t(i) * dst.pitch;
        job.src = srcBytes + ptrdiff_t(row) * src.pitch;
        // The filter routines load from srcNext even when yFraction is zero, so on the last row it
        // points back at the row itself rather than past the image.
        job.srcNext = row + 1 < src.height ? job.src + src.pitch : job.src;
        job.yFraction = uint32_t(y & 0xFFFF);
        blitter.routine(blitter, job);
    }
}

namespace
{
// Each pixel is read, merged and written back, so bits outside writeMask keep their old contents.
template <int B>
void FillSpan(uint8_t* p, int count, uint32_t value, uint32_t writeMask)
{
    for (int k = 0; k < count; ++k, p += B)
        StorePixel<B>(p, (value & writeMask) | (LoadPixel<B>(p) & ~writeMask));
}
} // namespace

void ClearSurface(const BlitSurface& surface, uint32_t colour, int flags)
{
    const PixelLayout& layout = surface.layout;
    if (!layout.IsInteger())
    {
        ErrorString("Clearing float images not supported in player");
        return;
    }
    if (surface.data == nullptr || surface.width <= 0 || surface.height <= 0)
        return;

    // Bit 1 of flags lets the colour channels be written and bit 2 the alpha. value is worked out
    // for all channels regardless, and writeMask decides which of them reach the surface.
    uint32_t writeMask = 0;
    uint32_t value = 0;
    if (layout.IsSingleChannel())
    {
        if ((flags & 1) != 0)
            writeMask |= layout.blueMask;
        if (layout.blueMask != 0)
        {
            // The colour is an 8888 word with alpha on top; a single-channel surface receives its
            // luminance, so 0xFF00FF00 fills with 149.
            const uint32_t grey = uint32_t(LuminanceOf(colour >> 16 & 0xFF, colour >> 8 & 0xFF, colour & 0xFF));
            value |= Apply(MakeShift(HighestBit(layout.blueMask) - 7, layout.blueMask), grey);
        }
    }
    else
    {
        if ((flags & 1) != 0)
            writeMask |= layout.redMask | layout.greenMask | layout.blueMask;
        // The same shift rules as in a conversion from kLayout8888, so a cleared pixel matches one
        // converted from that colour.
        value |= Apply(ShiftRule(kLayout8888.redMask, layout.redMask), colour);
        value |= Apply(ShiftRule(kLayout8888.greenMask, layout.greenMask), colour);
        value |= Apply(ShiftRule(kLayout8888.blueMask, layout.blueMask), colour);
    }
    if ((flags & 2) != 0)
        writeMask |= layout.alphaMask;
    value |= Apply(ShiftRule(kLayout8888.alphaMask, layout.alphaMask), colour);

    typedef void (*FillRoutine)(uint8_t*, int, uint32_t, uint32_t);
    static const FillRoutine kFills[4] = {&FillSpan<1>, &FillSpan<2>, &FillSpan<3>, &FillSpan<4>};
    const int bytes = layout.BytesPerPixel();
    if (bytes < 1 || bytes > 4)
        return;
    for (int r = 0; r < surface.height; ++r)
        kFills[bytes - 1](static_cast<uint8_t*>(surface.data) + ptrdiff_t(r) * surface.pitch, surface.width, value,
                          writeMask);
}

void FlipSurfaceVertically(const BlitSurface& surface)
{
    if (surface.data == nullptr || surface.width <= 0 || surface.height <= 0)
        return;
    const int bytes = surface.layout.BytesPerPixel();
    size_t rowBytes;
    if (surface.layout.IsFloat())
        rowBytes = size_t(surface.width) * size_t(bytes) / 4 * 4;
    else if (surface.layout.IsInteger() && bytes >= 1 && bytes <= 4)
        rowBytes = size_t(surface.width) * size_t(bytes);
    else
        return;
    uint8_t* base = static_cast<uint8_t*>(surface.data);
    // Rows are swapped from the outside inwards. With five rows, 0 and 4 then 1 and 3 change
    // places, and the middle row stays.
    for (int r = 0; r < surface.height - 1 - r; ++r)
    {
        uint8_t* a = base + ptrdiff_t(r) * surface.pitch;
        uint8_t* b = base + ptrdiff_t(surface.height - 1 - r) * surface.pitch;
        // Only the pixel bytes are exchanged; padding between rowBytes and the pitch stays with
        // its row.
        std::swap_ranges(a, a + rowBytes, b);
    }
}

bool IntersectBlitRects(const BlitRect& a, const BlitRect& b, BlitRect* result)
{
    const int x = std::max(a.x, b.x);
    const int y = std::max(a.y, b.y);
    // Edges are inclusive, so a rectangle of zero width ends before it starts and counts as no
    // overlap. For {0, 0, 4, 4} and {2, 1, 4, 4} the result is {2, 1, 2, 3}.
    const int right = std::min(a.x + a.width - 1, b.x + b.width - 1);
    const int top = std::min(a.y + a.height - 1, b.y + b.height - 1);
    if (x > right || y > top)
        return false;
    // A null result is allowed for a mere overlap test; without an overlap the target is left
    // unchanged.
    if (result != nullptr)
        *result = BlitRect{x, y, right - x + 1, top - y + 1};
    return true;
}

void BlitSurfaceClipped(const BlitSurface& dst, int x, int y, const BlitSurface& src)
{
    BlitRect r;
    if (!IntersectBlitRects(BlitRect{0, 0, dst.width, dst.height}, BlitRect{x, y, src.width, src.height}, &r))
        return;
    if (dst.data == nullptr || src.data == nullptr)
        return;
    // The views share the surfaces' memory and keep their pitch, so only the start address and
    // size change. With x at -2 and a source 4 wide, a wide enough destination receives source
    // columns 2 and 3 at its columns 0 and 1.
    BlitSurface srcView = src;
    srcView.width = r.width;
    srcView.height = r.height;
    srcView.data = static_cast<uint8_t*>(src.data) + ptrdiff_t(r.y - y) * src.pitch +
                   ptrdiff_t(r.x - x) * (src.layout.BitsPerPixel() / 8);
    BlitSurface dstView = dst;
    dstView.width = r.width;
    dstView.height = r.height;
    dstView.data = static_cast<uint8_t*>(dst.data) + ptrdiff_t(r.y) * dst.pitch +
                   ptrdiff_t(r.x) * (dst.layout.BitsPerPixel() / 8);
    // Both views have the same size, so this either copies or converts and never scales.
    BlitSurfaces(dstView, srcView, kBlitCopy);
}
