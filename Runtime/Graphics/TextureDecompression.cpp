/*
 * Expands ETC2 and PVRTC blocks into rows of 4-byte texels in red, green, blue, alpha order, with
 * no padding between rows. DecompressTextureData picks the decoder from the format. ETC2 blocks
 * stand alone: one is decoded into a 16-texel scratch array, then the part inside the image is
 * copied out. PVRTC texels depend on four neighbouring blocks, so that decoder walks the image
 * texel by texel and blends two interpolated colours by a modulation weight. Nothing is kept
 * between calls, and the caller must supply input and output buffers that are large enough.
 */
#include "Runtime/Graphics/TextureDecompression.h"

#include <algorithm>
#include <cstring>

namespace
{
inline uint8_t ClampByte(int v)
{
    return uint8_t(std::clamp(v, 0, 255));
}

// The first byte ends up in bits 56-63 whatever the host's byte order, so the bit positions used
// by the ETC2 decoders hold everywhere.
inline uint64_t ReadBigEndian64(const uint8_t* p)
{
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v = v << 8 | p[i];
    return v;
}

// Repeating the top bits in the gap makes the full range reach both ends: 0 stays 0 and 15 becomes
// 255, where a bare shift would stop at 240. The 5, 6 and 7-bit versions work alike, for example
// 16 in five bits gives 128 | 4 = 132.
inline int Extend4(uint32_t v)
{
    return int(v << 4 | v);
}
inline int Extend5(uint32_t v)
{
    return int(v << 3 | v >> 2);
}
inline int Extend6(uint32_t v)
{
    return int(v << 2 | v >> 4);
}
inline int Extend7(uint32_t v)
{
    return int(v << 1 | v >> 6);
}
// Three-bit two's complement: 0 to 3 stay as they are, 4 to 7 become -4 to -1.
inline int SignExtend3(uint32_t v)
{
    return (v & 4) != 0 ? int(v) - 8 : int(v);
}

// Intensity modifiers of the individual and differential modes: the small and the large step.
const int kETCModifiers[8][2] = {{2, 8}, {5, 17}, {9, 29}, {13, 42}, {18, 60}, {24, 80}, {33, 106}, {47, 183}};
// Distances of the T and H modes.
const int kETCDistances[8] = {3, 6, 11, 16, 23, 32, 41, 64};

// The row is the block's table number, the column a texel's 3-bit index. Columns 0-3 lower the
// base value; columns 4-7 hold the bitwise complement of the first four, so -3 pairs with 2 and
// -15 with 14.
const int kEACModifiers[16][8] = {
    {-3, -6, -9, -15, 2, 5, 8, 14}, {-3, -7, -10, -13, 2, 6, 9, 12}, {-2, -5, -8, -13, 1, 4, 7, 12},
    {-2, -4, -6, -13, 1, 3, 5, 12}, {-3, -6, -8, -12, 2, 5, 7, 11},  {-3, -7, -9, -11, 2, 6, 8, 10},
    {-4, -7, -8, -11, 3, 6, 7, 10}, {-3, -5, -8, -11, 2, 4, 7, 10},  {-2, -6, -8, -10, 1, 5, 7, 9},
    {-2, -5, -8, -10, 1, 4, 7, 9},  {-2, -4, -8, -10, 1, 3, 7, 9},   {-2, -5, -7, -10, 1, 4, 6, 9},
    {-3, -4, -7, -10, 2, 3, 6, 9},  {-1, -2, -3, -10, 0, 1, 2, 9},   {-4, -6, -8, -9, 3, 5, 7, 8},
    {-3, -5, -7, -9, 2, 4, 6, 8},
};

// Colours may arrive out of range and are clamped here, so the mode decoders add their offsets
// freely. Alpha is only narrowed; callers pass 0 or 255.
inline void SetTexel(uint8_t texel[4], int r, int g, int b, int a)
{
    texel[0] = ClampByte(r);
    texel[1] = ClampByte(g);
    texel[2] = ClampByte(b);
    texel[3] = uint8_t(a);
}

// Texel indices run column by column: texel (x, y) owns bit x * 4 + y of each index half.
inline int PixelIndex(uint32_t low, int x, int y)
{
    // The high index bit lies 16 above the low one: texel (2, 1) has i = 9 and takes bits 25 and
    // 9.
    const int i = x * 4 + y;
    return int((low >> (16 + i)) & 1) << 1 | int((low >> i) & 1);
}

// Shared by the individual and differential modes: two half-block base colours, each with its own
// modifier table, and a grey offset per texel that is added equally to all three channels.
void DecodeSubBlocks(uint32_t high, uint32_t low, const int base[2][3], bool opaque, uint8_t texels[16][4])
{
    // Set, the halves lie one above the other (4 x 2 texels); clear, they lie side by side (2 x
    // 4).
    const bool flip = (high & 1) != 0;
    const int tables[2] = {int(high >> 5 & 7), int(high >> 2 & 7)};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            const int sub = flip ? (y >= 2) : (x >= 2);
            const int index = PixelIndex(low, x, y);
            uint8_t* texel = texels[y * 4 + x];
            // Without the opaque bit, index 2 means a transparent texel. Its colour is zeroed too,
            // so it must be handled before a modifier is looked up.
            if (!opaque && index == 2)
            {
                SetTexel(texel, 0, 0, 0, 0);
                continue;
            }
            const int* step = kETCModifiers[tables[sub]];
            // Bit 0 of the index picks the large step and bit 1 negates it: with table 0, indices
            // 0 to 3 give +2, +8, -2 and -8.
            int modifier = (index & 1) != 0 ? step[1] : step[0];
            if ((index & 2) != 0)
                modifier = -modifier;
            // Without the opaque bit the small steps give way to the base colour itself.
            if (!opaque && index == 0)
                modifier = 0;
            SetTexel(texel, base[sub][0] + modifier, base[sub][1] + modifier, base[sub][2] + modifier, 255);
        }
}

// Last step of the T and H modes: the index chooses one of four finished colours for the whole
// block, with no half-blocks. Index 2 is again the transparent texel when the block is not opaque.
void DecodePaintColours(uint32_t low, const int paint[4][3], bool opaque, uint8_t texels[16][4])
{
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            const int index = PixelIndex(low, x, y);
            if (!opaque && index == 2)
                SetTexel(texels[y * 4 + x], 0, 0, 0, 0);
            else
                SetTexel(texels[y * 4 + x], paint[index][0], paint[index][1], paint[index][2], 255);
        }
}

// Colour 1 is used as it is, while colour 2 appears plain and shifted up and down by the distance.
void DecodeTMode(uint32_t high, uint32_t low, bool opaque, uint8_t texels[16][4])
{
    // Red is split around bit 26, the sign bit of the red delta. That bit and bits 29-31 carry no
    // colour, as they serve to make the red sum overflow and so select this mode.
    const int c1[3] = {Extend4((high >> 27 & 3) << 2 | (high >> 24 & 3)), Extend4(high >> 20 & 15),
                       Extend4(high >> 16 & 15)};
    const int c2[3] = {Extend4(high >> 12 & 15), Extend4(high >> 8 & 15), Extend4(high >> 4 & 15)};
    // Bit 1 is skipped because it is the differential or opaque bit. Bits 3-2 = 10 with bit 0 = 1
    // give index 5, a distance of 32.
    const int d = kETCDistances[(high >> 2 & 3) << 1 | (high & 1)];
    const int paint[4][3] = {{c1[0], c1[1], c1[2]},
                             {c2[0] + d, c2[1] + d, c2[2] + d},
                             {c2[0], c2[1], c2[2]},
                             {c2[0] - d, c2[1] - d, c2[2] - d}};
    DecodePaintColours(low, paint, opaque, texels);
}

// Both colours appear only shifted up and down by the distance, never plain. Green and blue of
// colour 1 are split around the bits that make the green sum overflow and select this mode.
void DecodeHMode(uint32_t high, uint32_t low, bool opaque, uint8_t texels[16][4])
{
    const uint32_t r1 = high >> 27 & 15;
    const uint32_t g1 = (high >> 24 & 7) << 1 | (high >> 20 & 1);
    const uint32_t b1 = (high >> 19 & 1) << 3 | (high >> 15 & 7);
    const uint32_t r2 = high >> 11 & 15;
    const uint32_t g2 = high >> 7 & 15;
    const uint32_t b2 = high >> 3 & 15;
    // The order of the two colours supplies the distance index's lowest bit.
    const uint32_t order = (r1 << 8 | g1 << 4 | b1) >= (r2 << 8 | g2 << 4 | b2) ? 1 : 0;
    // Bit 2 counts 4, bit 0 counts 2 and the colour order 1. Equal colours count as ordered and
    // give an odd index.
    const int d = kETCDistances[(high >> 2 & 1) << 2 | (high & 1) << 1 | order];
    const int c1[3] = {Extend4(r1), Extend4(g1), Extend4(b1)};
    const int c2[3] = {Extend4(r2), Extend4(g2), Extend4(b2)};
    const int paint[4][3] = {{c1[0] + d, c1[1] + d, c1[2] + d},
                             {c1[0] - d, c1[1] - d, c1[2] - d},
                             {c2[0] + d, c2[1] + d, c2[2] + d},
                             {c2[0] - d, c2[1] - d, c2[2] - d}};
    DecodePaintColours(low, paint, opaque, texels);
}

// The whole 64 bits describe three colours: o at texel (0, 0), h four texels to the right and v
// four texels down. No bits are left for texel indices or transparency, so alpha is 255 even in
// punch-through formats.
void DecodePlanarMode(uint32_t high, uint32_t low, uint8_t texels[16][4])
{
    const int o[3] = {Extend6(high >> 25 & 63), Extend7((high >> 24 & 1) << 6 | (high >> 17 & 63)),
                      Extend6((high >> 16 & 1) << 5 | (high >> 11 & 3) << 3 | (high >> 7 & 7))};
    const int h[3] = {Extend6((high >> 2 & 31) << 1 | (high & 1)), Extend7(low >> 25 & 127),
                      Extend6(low >> 19 & 63)};
    const int v[3] = {Extend6(low >> 13 & 63), Extend7(low >> 6 & 127), Extend6(low & 63)};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            // Adding 2 before the shift rounds to nearest: with o = 0 and h = 255, the top row
            // reads 0, 64, 128, 191. Texels far from the origin can leave 0..255, as h and v lie
            // outside the block, and rely on SetTexel to clamp.
            int c[3];
            for (int k = 0; k < 3; ++k)
                c[k] = (x * (h[k] - o[k]) + y * (v[k] - o[k]) + 4 * o[k] + 2) >> 2;
            SetTexel(texels[y * 4 + x], c[0], c[1], c[2], 255);
        }
}
} // namespace

// Fills all four channels of all 16 texels, in row order. Alpha is 255 except for punch-through
// texels, so a separate alpha block must be decoded afterwards.
void DecodeETC2ColorBlock(const uint8_t* block, bool punchThrough, uint8_t texels[16][4])
{
    const uint64_t word = ReadBigEndian64(block);
    const uint32_t high = uint32_t(word >> 32);
    const uint32_t low = uint32_t(word);
    const bool bit33 = (high & 2) != 0;
    // With punch-through alpha, bit 33 is the opaque bit and the individual mode does not exist.
    const bool differential = punchThrough || bit33;
    const bool opaque = !punchThrough || bit33;

    int base[2][3];
    if (!differential)
    {
        // Individual mode: the two colours are independent 4-bit values, taken from alternating
        // nibbles.
        base[0][0] = Extend4(high >> 28 & 15);
        base[1][0] = Extend4(high >> 24 & 15);
        base[0][1] = Extend4(high >> 20 & 15);
        base[1][1] = Extend4(high >> 16 & 15);
        base[0][2] = Extend4(high >> 12 & 15);
        base[1][2] = Extend4(high >> 8 & 15);
        DecodeSubBlocks(high, low, base, true, texels);
        return;
    }

    const int r = int(high >> 27 & 31), g = int(high >> 19 & 31), b = int(high >> 11 & 31);
    // The second colour is the first plus a delta of -4 to 3. The sums stay unclamped because the
    // range tests below read them: r = 30 with delta 3 gives 33 and selects the T mode. The tests
    // must run red, green, blue, since an earlier overflow makes the later fields mean something
    // else.
    const int r2 = r + SignExtend3(high >> 24 & 7);
    const int g2 = g + SignExtend3(high >> 16 & 7);
    const int b2 = b + SignExtend3(high >> 8 & 7);
    // An overflowing second colour selects one of the modes that ETC1 did not have.
    if (r2 < 0 || r2 > 31)
        DecodeTMode(high, low, opaque, texels);
    else if (g2 < 0 || g2 > 31)
        DecodeHMode(high, low, opaque, texels);
    else if (b2 < 0 || b2 > 31)
        DecodePlanarMode(high, low, texels);
    else
    {
        base[0][0] = Extend5(uint32_t(r));
        base[0][1] = Extend5(uint32_t(g));
        base[0][2] = Extend5(uint32_t(b));
        base[1][0] = Extend5(uint32_t(r2));
        base[1][1] = Extend5(uint32_t(g2));
        base[1][2] = Extend5(uint32_t(b2));
        DecodeSubBlocks(high, low, base, opaque, texels);
    }
}

// Replaces only the alpha bytes and leaves the colours alone. Byte 0 is the base, byte 1 holds the
// multiplier and the table number, and the other six bytes are sixteen 3-bit indices. A multiplier
// of 0 gives the base throughout.
void DecodeEACAlphaBlock(const uint8_t* block, uint8_t texels[16][4])
{
    const uint64_t word = ReadBigEndian64(block);
    const int base = int(word >> 56);
    const int multiplier = int(word >> 52 & 15);
    const int* table = kEACModifiers[word >> 48 & 15];
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y)
        {
            const int i = x * 4 + y;
            // Texel 0 owns bits 47-45 and texel 15 bits 2-0, column by column. With base 128,
            // multiplier 2 and table 0, index 7 yields 128 + 14 * 2 = 156.
            const int index = int(word >> (45 - 3 * i) & 7);
            texels[y * 4 + x][3] = ClampByte(base + table[index] * multiplier);
        }
}

namespace
{
enum ETC2Kind
{
    kETC2RGB,
    kETC2RGBA1,
    kETC2RGBA8
};

// Reads the blocks row by row from the top left. Sizes round up to whole blocks, so a 5 x 5 image
// consumes 2 x 2 blocks, and the input must hold that many.
void DecompressETC2Blocks(ETC2Kind kind, const uint8_t* blocks, int dstWidth, int dstHeight, uint8_t* dst)
{
    const int blocksWide = (dstWidth + 3) / 4;
    const int blocksHigh = (dstHeight + 3) / 4;
    const int blockBytes = kind == kETC2RGBA8 ? 16 : 8;
    uint8_t texels[16][4];
    for (int by = 0; by < blocksHigh; ++by)
        for (int bx = 0; bx < blocksWide; ++bx, blocks += blockBytes)
        {
            if (kind == kETC2RGBA8)
            {
                // The alpha block comes first in memory but is decoded second, because the colour
                // decoder overwrites alpha with 255.
                DecodeETC2ColorBlock(blocks + 8, false, texels);
                DecodeEACAlphaBlock(blocks, texels);
            }
            else
            {
                DecodeETC2ColorBlock(blocks, kind == kETC2RGBA1, texels);
            }
            // Rows and columns beyond the image are dropped, so edge blocks never write outside
            // dst: at width 5 the second block copies one column.
            for (int y = 0; y < 4 && by * 4 + y < dstHeight; ++y)
            {
                const int columns = std::min(4, dstWidth - bx * 4);
                uint8_t* out = dst + (ptrdiff_t(by * 4 + y) * dstWidth + bx * 4) * 4;
                std::memcpy(out, texels[y * 4], size_t(columns) * 4);
            }
        }
}
} // namespace

// Output alpha is 255 throughout, as no transparent index exists without punch-through.
void DecompressETC2RGBBlocks(const uint8_t* blocks, int dstWidth, int dstHeight, uint8_t* dst)
{
    DecompressETC2Blocks(kETC2RGB, blocks, dstWidth, dstHeight, dst);
}

void DecompressETC2RGBA1Blocks(const uint8_t* blocks, int dstWidth, int dstHeight, uint8_t* dst)
{
    DecompressETC2Blocks(kETC2RGBA1, blocks, dstWidth, dstHeight, dst);
}

void DecompressETC2RGBA8Blocks(const uint8_t* blocks, int dstWidth, int dstHeight, uint8_t* dst)
{
    DecompressETC2Blocks(kETC2RGBA8, blocks, dstWidth, dstHeight, dst);
}

// ---- PVRTC -------------------------------------------------------------------------------------

uint32_t PVRTCTwiddleIndex(uint32_t blocksWide, uint32_t blocksHigh, uint32_t x, uint32_t y)
{
    // Interleaves the low bits of y (even places) and x (odd places) up to the smaller dimension,
    // then stacks the larger coordinate's remaining bits on top. For 8 x 4 blocks, x = 5 and y = 2
    // interleave to 6, and 5 >> 2 = 1 lands at bit 4, giving 22.
    uint32_t minDimension = blocksWide;
    uint32_t maxValue = y;
    if (blocksHigh < blocksWide)
    {
        minDimension = blocksHigh;
        maxValue = x;
    }
    uint32_t twiddled = 0;
    uint32_t srcBit = 1;
    uint32_t dstBit = 1;
    int shift = 0;
    while (srcBit < minDimension)
    {
        if ((y & srcBit) != 0)
            twiddled |= dstBit;
        if ((x & srcBit) != 0)
            twiddled |= dstBit << 1;
        srcBit <<= 1;
        dstBit <<= 2;
        ++shift;
    }
    return twiddled | (maxValue >> shift) << (2 * shift);
}

namespace
{
const int kPVRTCBlockHeight = 4;

// Colour A (bits 1-15 of the colour word) and colour B (bits 16-31) as 5:5:5:4 values.
void PVRTCUnpackColors(uint32_t colourWord, int colours[2][4])
{
    // Bit 0 is masked out of colour A because it is the block's mode flag, which
    // PVRTCUnpackModulation reads.
    const uint32_t raw[2] = {colourWord & 0xFFFE, colourWord >> 16};
    for (int i = 0; i < 2; ++i)
    {
        const uint32_t bits = raw[i];
        int* c = colours[i];
        if ((bits & 0x8000) != 0)
        {
            // Opaque 5:5:5; colour A's blue has 4 bits, widened by repeating its top bit.
            c[0] = int(bits >> 10 & 0x1F);
            c[1] = int(bits >> 5 & 0x1F);
            c[2] = int(bits & 0x1F);
            if (i == 0)
                c[2] |= c[2] >> 4;
            c[3] = 0xF;
        }
        else
        {
            // Translucent 4:4:4 (colour A's blue 3 bits) with 3-bit alpha.
            c[0] = int(bits >> 7 & 0x1E);
            c[1] = int(bits >> 3 & 0x1E);
            c[0] |= c[0] >> 4;
            c[1] |= c[1] >> 4;
            c[2] = int(bits & 0xF) << 1;
            // Colour A's blue has two empty low bits here, hence the shift by 3: full blue is 28 |
            // 3 = 31.
            c[2] |= i == 0 ? c[2] >> 3 : c[2] >> 4;
            // Gives even values from 0 to 14; only the opaque form reaches 15.
            c[3] = int(bits >> 11 & 0xE);
        }
    }
}

// Modulation values and modes of the 2 x 2 neighbourhood, indexed [y][x] in texels.
struct PVRTCModulation
{
    // Raw 2-bit codes, turned into weights by PVRTCModulationValue. Sixteen columns fit two
    // 8-texel blocks; at 4 bpp only the first eight are used.
    int values[8][16];
    // 0 is plain weights. At 4 bpp, 1 is punch-through; at 2 bpp, 1 averages on both axes, 2
    // horizontally and 3 vertically.
    int modes[8][16];
};

// Writes one block into its quarter of the neighbourhood, starting at startX, startY.
void PVRTCUnpackModulation(const uint32_t* block, bool twoBpp, PVRTCModulation& m, int startX, int startY)
{
    int mode = int(block[1] & 1);
    uint32_t bits = block[0];
    if (twoBpp && mode != 0)
    {
        // The lowest bit chooses between the two single-axis modes and the two-axis one; the
        // centre texel's low bit then says which axis.
        if ((bits & 1) != 0)
        {
            // Bits 0 and 20 have now served as flags, so the values they belong to, texels (0, 0)
            // and (4, 2), get them back as copies of their upper bits. Those two texels can thus
            // only hold 0 or 3.
            mode = (bits & (1u << 20)) != 0 ? 3 : 2;
            if ((bits & (1u << 21)) != 0)
                bits |= 1u << 20;
            else
                bits &= ~(1u << 20);
        }
        if ((bits & 2) != 0)
            bits |= 1;
        else
            bits &= ~1u;
        for (int y = 0; y < kPVRTCBlockHeight; ++y)
            for (int x = 0; x < 8; ++x)
            {
                m.modes[y + startY][x + startX] = mode;
                // Sixteen 2-bit values cover 32 texels, so only a chequerboard is stored. The gaps
                // keep old contents, which is harmless because an averaged texel reads only its
                // direct neighbours, and these lie on the stored squares.
                if (((x ^ y) & 1) == 0)
                {
                    m.values[y + startY][x + startX] = int(bits & 3);
                    bits >>= 2;
                }
            }
    }
    else if (twoBpp)
    {
        for (int y = 0; y < kPVRTCBlockHeight; ++y)
            for (int x = 0; x < 8; ++x)
            {
                m.modes[y + startY][x + startX] = mode;
                // One bit per texel, widened to the codes for pure colour A or pure colour B.
                m.values[y + startY][x + startX] = (bits & 1) != 0 ? 3 : 0;
                bits >>= 1;
            }
    }
    else
    {
        for (int y = 0; y < kPVRTCBlockHeight; ++y)
            for (int x = 0; x < 4; ++x)
            {
                m.modes[y + startY][x + startX] = mode;
                m.values[y + startY][x + startX] = int(bits & 3);
                bits >>= 2;
            }
    }
}

// Maps a texel into the neighbourhood, whose top-left block centre lies half a block up-left.
inline int LocalY(int y)
{
    // Yields 2 to 5: rows 0 and 1 of a block map to 4 and 5, rows 2 and 3 stay. The result is
    // never at the border of the arrays, so the neighbour reads at y - 1 and y + 1 stay inside.
    return (y & 3) | ((~y & 2) << 1);
}
inline int LocalX(int x, bool twoBpp)
{
    return twoBpp ? (x & 7) | ((~x & 4) << 1) : (x & 3) | ((~x & 2) << 1);
}

// Bilinear blend of the top-left, top-right, bottom-left and bottom-right block colours. The
// weights are whole numbers, so the sum comes out scaled by 16 at 4 bpp and by 32 at 2 bpp.
void PVRTCInterpolateColors(const int p[4], const int q[4], const int r[4], const int s[4], bool twoBpp, int x,
                            int y, int result[4])
{
    const int v = LocalY(y) - kPVRTCBlockHeight / 2;
    const int uScale = twoBpp ? 8 : 4;
    const int u = LocalX(x, twoBpp) - uScale / 2;
    for (int k = 0; k < 4; ++k)
    {
        const int top = p[k] * uScale + u * (q[k] - p[k]);
        const int bottom = r[k] * uScale + u * (s[k] - r[k]);
        result[k] = top * 4 + v * (bottom - top);
    }
    // Down to 5.3 fixed point (alpha 4.4), then widened to 8 bits by repeating the top bits.
    if (twoBpp)
    {
        for (int k = 0; k < 3; ++k)
            result[k] >>= 2;
        result[3] >>= 1;
    }
    else
    {
        for (int k = 0; k < 3; ++k)
            result[k] >>= 1;
    }
    // Full scale comes out exactly: 31 * 16 >> 1 = 248, plus 248 >> 5 = 7, is 255. Alpha does the
    // same with 15 * 16 = 240 plus 15.
    for (int k = 0; k < 3; ++k)
        result[k] += result[k] >> 5;
    result[3] += result[3] >> 4;
}

// Gives the share of colour B in eighths, from 0 to 8, reading the neighbourhood unpacked last.
void PVRTCModulationValue(int x, int y, bool twoBpp, const PVRTCModulation& m, int& modulation, bool& punchThrough)
{
    static const int kRepeat0[4] = {0, 3, 5, 8};
    static const int kRepeat1[4] = {0, 4, 4, 8};
    y = LocalY(y);
    x = LocalX(x, twoBpp);
    punchThrough = false;
    const int value = m.values[y][x];
    const int mode = m.modes[y][x];
    if (mode == 0)
        modulation = kRepeat0[value];
    else if (twoBpp)
    {
        // Stored squares are used directly; the others average their neighbours' weights, not
        // their codes. Codes 3, 3, 0 and 2 become 8, 8, 0 and 5, and (21 + 2) / 4 = 5. Neighbours
        // may belong to an adjacent block.
        if (((x ^ y) & 1) == 0)
            modulation = kRepeat0[value];
        else if (mode == 1)
            modulation = (kRepeat0[m.values[y - 1][x]] + kRepeat0[m.values[y + 1][x]] + kRepeat0[m.values[y][x - 1]] +
                          kRepeat0[m.values[y][x + 1]] + 2) /
                         4;
        else if (mode == 2)
            modulation = (kRepeat0[m.values[y][x - 1]] + kRepeat0[m.values[y][x + 1]] + 1) / 2;
        else
            modulation = (kRepeat0[m.values[y - 1][x]] + kRepeat0[m.values[y + 1][x]] + 1) / 2;
    }
    else
    {
        modulation = kRepeat1[value];
        // Code 2 has the same half-and-half weight as code 1, but the caller clears the texel's
        // alpha and keeps its colour.
        punchThrough = value == 2;
    }
}

// The C++ remainder keeps the dividend's sign, so -2 in a size of 8 would stay -2 instead of
// becoming 6.
inline int WrapCoordinate(int v, int size)
{
    const int r = v % size;
    return r < 0 ? r + size : r;
}
} // namespace

void DecompressPVRTC(const uint8_t* blocks, bool twoBpp, int width, int height, uint8_t* dst)
{
    // Also keeps the wrapping below from dividing by zero.
    if (width <= 0 || height <= 0)
        return;
    const int blockWidth = twoBpp ? 8 : 4;
    // At least two blocks are assumed on both axes, so even a 4 x 4 image at 4 bpp reads four
    // blocks, 32 bytes.
    const int blocksWide = std::max(2, width / blockWidth);
    const int blocksHigh = std::max(2, height / kPVRTCBlockHeight);
    const uint32_t blockCount = uint32_t(blocksWide) * uint32_t(blocksHigh);

    PVRTCModulation modulation;
    std::memset(&modulation, 0, sizeof(modulation));
    int colours[2][2][2][4];
    // The neighbourhood changes only every half block, so its unpacked colours and modulation
    // are kept while the texels walk through it.
    uint32_t previous[2][2] = {{~0u, ~0u}, {~0u, ~0u}};

    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            // Stepping back half a block finds the block whose centre is up and left of the texel.
            // The image wraps: at 4 bpp and width 8, x = 0 becomes 6 and falls in block 1, so the
            // left edge blends with the right.
            const int bx = WrapCoordinate(x - blockWidth / 2, width) / blockWidth;
            const int by = WrapCoordinate(y - kPVRTCBlockHeight / 2, height) / kPVRTCBlockHeight;
            // Wrapping by block count handles the right and lower neighbours, and also sizes that
            // are not a multiple of the block: width 10 can give bx = 2 with only two blocks.
            const int xs[2] = {WrapCoordinate(bx, blocksWide), WrapCoordinate(bx + 1, blocksWide)};
            const int ys[2] = {WrapCoordinate(by, blocksHigh), WrapCoordinate(by + 1, blocksHigh)};
            uint32_t indices[2][2];
            for (int i = 0; i < 2; ++i)
                for (int j = 0; j < 2; ++j)
                    // Sizes that are not powers of two can twiddle past the end; stay inside.
                    indices[i][j] = PVRTCTwiddleIndex(uint32_t(blocksWide), uint32_t(blocksHigh), uint32_t(xs[j]),
                                                      uint32_t(ys[i])) %
                                    blockCount;
            // The initial all-ones entries match no index, since indices are below blockCount, so
            // the first texel always loads its blocks.
            if (std::memcmp(indices, previous, sizeof(indices)) != 0)
            {
                for (int i = 0; i < 2; ++i)
                    for (int j = 0; j < 2; ++j)
                    {
                        uint32_t words[2];
                        // Word 0 is the modulation data, word 1 the colours and mode flag. Copying
                        // avoids any alignment demand on the input.
                        std::memcpy(words, blocks + size_t(indices[i][j]) * 8, 8);
                        PVRTCUnpackColors(words[1], colours[i][j]);
                        PVRTCUnpackModulation(words, twoBpp, modulation, j * blockWidth, i * kPVRTCBlockHeight);
                    }
                std::memcpy(previous, indices, sizeof(indices));
            }

            int a[4], b[4];
            PVRTCInterpolateColors(colours[0][0][0], colours[0][1][0], colours[1][0][0], colours[1][1][0], twoBpp, x,
                                   y, a);
            PVRTCInterpolateColors(colours[0][0][1], colours[0][1][1], colours[1][0][1], colours[1][1][1], twoBpp, x,
                                   y, b);
            int mod;
            bool punchThrough;
            PVRTCModulationValue(x, y, twoBpp, modulation, mod, punchThrough);
            uint8_t* out = dst + (size_t(y) * size_t(width) + size_t(x)) * 4;
            // Weight 0 gives a, 8 gives b; with a = 100, b = 200 and weight 3 the result is 1100
            // >> 3 = 137. Both ends lie in 0..255, so no clamp is needed.
            for (int k = 0; k < 4; ++k)
                out[k] = uint8_t((a[k] * 8 + mod * (b[k] - a[k])) >> 3);
            if (punchThrough)
                out[3] = 0;
        }
    }
}

// Returns false without touching dst for formats not listed. PVRTC formats take their size and row
// length from width and height, ETC2 formats from dstWidth and dstHeight.
bool DecompressTextureData(TextureFormat format, int width, int height, const void* blocks, int dstWidth,
                           int dstHeight, uint8_t* dst)
{
    const uint8_t* data = static_cast<const uint8_t*>(blocks);
    switch (format)
    {
        // The RGB and RGBA variants share a decoder because opacity is coded in the blocks
        // themselves.
        case kTexFormatPVRTC_2BPP_RGB:
        case kTexFormatPVRTC_2BPP_RGBA: DecompressPVRTC(data, true, width, height, dst); return true;
        case kTexFormatPVRTC_4BPP_RGB:
        case kTexFormatPVRTC_4BPP_RGBA: DecompressPVRTC(data, false, width, height, dst); return true;
        case kTexFormatETC2_RGB8: DecompressETC2RGBBlocks(data, dstWidth, dstHeight, dst); return true;
        case kTexFormatETC2_RGB8_A1: DecompressETC2RGBA1Blocks(data, dstWidth, dstHeight, dst); return true;
        case kTexFormatETC2_RGBA8: DecompressETC2RGBA8Blocks(data, dstWidth, dstHeight, dst); return true;
        default: return false;
    }
}

// The unnamed fourth argument has no influence on the result.
bool DecompressTextureDataForward(TextureFormat format, int width, int height, int, const void* blocks, int dstWidth,
                                  int dstHeight, uint8_t* dst)
{
    return DecompressTextureData(format, width, height, blocks, dstWidth, dstHeight, dst);
}
