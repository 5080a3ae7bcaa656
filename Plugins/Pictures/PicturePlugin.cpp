#include "Plugins/Pictures/PicturePlugin.h"

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Textures/ImageCodecs.h"
#include "Runtime/Textures/PNGRowFormat.h"

namespace
{
// As the texture loader: a picture either side of which is past this is refused.
const int kLargestSide = kLargestPictureSide;

// One side of size stored pixels reduced to n: in units of one n-th of a stored pixel a new pixel
// is size units long and a stored one n, so every weight is a whole number and those of one new
// pixel add up to size. Each new pixel starts at first[i] and takes taps weights from there,
// zero past its end, so a zero weight is never read through.
struct Side
{
    int taps = 0;
    std::vector<int> first;
    std::vector<int> weights;

    Side(int size, int n)
    {
        taps = (size + n - 1) / n + 1;
        first.assign(size_t(n), 0);
        weights.assign(size_t(n) * size_t(taps), 0);
        for (int i = 0; i < n; ++i)
        {
            const long long start = (long long)i * size, end = start + size;
            const int old = int(start / n);
            first[size_t(i)] = old;
            for (int t = 0; t < taps && old + t < size; ++t)
            {
                const long long from = std::max(start, (long long)(old + t) * n);
                const long long to = std::min(end, (long long)(old + t + 1) * n);
                if (to > from)
                    weights[size_t(i) * size_t(taps) + size_t(t)] = int(to - from);
            }
        }
    }
};

// Takes the stored rows from the top down, one at a time: each is added into the column sums of
// the new row it lies in (weighted by how much of it does), and a new row is written once a stored
// row reaches past it; a stored row that straddles two new rows is the last of the first. Summing
// down first keeps the per-stored-row work a plain multiply-add over the row.
class Reducer
{
public:
    Reducer(int storedWidth, int storedHeight, int width, int height, int channels, uint8_t* out)
        : columns(storedWidth, width), storedWidth(storedWidth), storedHeight(storedHeight), width(width), height(height),
          channels(channels), out(out), whole((unsigned long long)storedWidth * (unsigned long long)storedHeight),
          narrow(whole * 255 + whole / 2 <= 0xFFFFFFFFull),
          reciprocalScaled(narrow ? ((1ull << kReciprocalShift) + whole - 1) / whole : 0),
          // The taps of the last new pixels reach past the row: their weights are zero.
          down((size_t(storedWidth) + size_t(columns.taps)) * size_t(channels), 0u)
    {
    }

    // The stored row's storedWidth pixels.
    void AddRow(const uint8_t* row)
    {
        const int r = rowsSeen++;
        // The stored row spans [r h, (r + 1) h) and new row y spans [y H, (y + 1) H).
        const long long top = (long long)r * height, bottom = top + height;
        for (int y = int(top / storedHeight); y < height && (long long)y * storedHeight < bottom; ++y)
        {
            while (y > current)
                Finish();
            const unsigned overlap =
                unsigned(std::min(bottom, (long long)(y + 1) * storedHeight) - std::max(top, (long long)y * storedHeight));
            unsigned* sums = down.data();
            const size_t count = size_t(storedWidth) * size_t(channels);
            for (size_t i = 0; i < count; ++i)
                sums[i] += overlap * row[i];
        }
    }

    // The pixels a line buffer for AddRow holds.
    int LinePixels() const { return storedWidth; }

    // Writes the rows not yet written; true when every stored row came.
    bool End()
    {
        while (current < height)
            Finish();
        return rowsSeen == storedHeight;
    }

private:
    // Across the column sums of the finished new row into its pixels.
    template <int C, int Taps, typename Sum>
    void Across(uint8_t* row)
    {
        const int taps = Taps > 0 ? Taps : columns.taps;
        const int* first = columns.first.data();
        const int* weights = columns.weights.data();
        const unsigned* sums = down.data();
        const Sum half = Sum(whole / 2);
        const unsigned long long w = whole;
        const double reciprocal = 1.0 / double(whole);
        const unsigned long long scaled = reciprocalScaled;
        for (int x = 0; x < width; ++x)
        {
            const unsigned* at = sums + size_t(first[x]) * C;
            const int* weight = weights + size_t(x) * size_t(taps);
            Sum sum[C] = {};
            for (int t = 0; t < taps; ++t, at += C)
            {
                const Sum k = Sum(weight[t]);
                for (int c = 0; c < C; ++c)
                    sum[c] += k * Sum(at[c]);
            }
            // A division per value is slow. A narrow sum takes the quotient from the scaled
            // reciprocal, exact as said at reciprocalScaled; a wide one from the floating one, put
            // right where rounding left it one off.
            for (int c = 0; c < C; ++c)
            {
                const unsigned long long n = (unsigned long long)sum[c] + half;
                unsigned long long q;
                if constexpr (sizeof(Sum) == sizeof(unsigned))
                    q = (n * scaled) >> kReciprocalShift;
                else
                {
                    q = (unsigned long long)(double(n) * reciprocal);
                    if (q > 0 && q * w > n)
                        --q;
                    else if ((q + 1) * w <= n)
                        ++q;
                }
                row[size_t(x) * C + size_t(c)] = uint8_t(q);
            }
        }
    }

    template <int C>
    void AcrossOf(uint8_t* row)
    {
        // Most reductions take two or three stored pixels to a new one: those loops unroll.
        if (narrow)
            columns.taps == 2 ? Across<C, 2, unsigned>(row) : columns.taps == 3 ? Across<C, 3, unsigned>(row) : Across<C, 0, unsigned>(row);
        else
            Across<C, 0, unsigned long long>(row);
    }

    void Finish()
    {
        if (current >= height)
            return;
        uint8_t* row = out + size_t(height - 1 - current) * size_t(width) * size_t(channels);
        if (channels == 3)
            AcrossOf<3>(row);
        else
            AcrossOf<4>(row);
        std::fill(down.begin(), down.end(), 0u);
        ++current;
    }

    Side columns;
    int storedWidth, storedHeight, width, height, channels;
    uint8_t* out;
    unsigned long long whole;
    // A new pixel's sum is at most 255 times the stored pixel count: small pictures sum in 32 bits.
    bool narrow;
    // For a narrow sum, 2^56 / whole rounded up: n times it, shifted down 56, is n / whole rounded
    // down for every n up to 255.5 whole. It overshoots n / whole by less than n / 2^56, which
    // is below 1 / whole since n whole < 256 whole^2 < 2^56 (whole < 2^24 for a narrow sum), and
    // the product stays below 2^64.
    unsigned long long reciprocalScaled;
    static constexpr int kReciprocalShift = 56;
    // Per stored column and channel: the weighted sum down the new row so far, at most 255 times
    // the stored height.
    std::vector<unsigned> down;
    int rowsSeen = 0;
    int current = 0;
};

bool SizesInRange(int storedWidth, int storedHeight, int width, int height)
{
    return storedWidth > 0 && storedHeight > 0 && storedWidth <= kLargestSide && storedHeight <= kLargestSide && width >= 1 &&
           height >= 1 && width <= storedWidth && height <= storedHeight;
}

bool RegionInRange(int storedWidth, int storedHeight, const int* region, int width, int height)
{
    return region[0] >= 0 && region[1] >= 0 && region[2] > 0 && region[3] > 0 && region[0] <= storedWidth - region[2] &&
           region[1] <= storedHeight - region[3] && SizesInRange(region[2], region[3], width, height);
}

// What an interlaced PNG's reduction holds (see SpreadReducer), by a type of its own sums.
class SpreadSums
{
public:
    virtual ~SpreadSums() = default;
};

// What one decode is asked for and what it found. The library's error jump lands in a frame that
// holds nothing but the address of this, so nothing of the frame's own is left stale by it.
struct Decode
{
    const uint8_t* bytes = nullptr;
    int length = 0;
    // Null to read the header only.
    uint8_t* out = nullptr;
    int width = 0, height = 0;
    // x, y, width and height of the part to decode, from the top left; the whole picture unless told.
    int region[4] = {0, 0, 0, 0};
    bool part = false;
    int storedWidth = 0, storedHeight = 0;
    std::vector<uint8_t>* line = nullptr;
    Reducer* reducer = nullptr;
    // An interlaced PNG's reduction and its sums.
    SpreadSums* spread = nullptr;
    void* sums = nullptr;

    void Release()
    {
        delete line;
        delete reducer;
        delete spread;
        if (sums != nullptr)
            VARAV_FREE(kMemTexture, sums);
        line = nullptr;
        reducer = nullptr;
        spread = nullptr;
        sums = nullptr;
    }

    // The part, now that the stored size is known; false when it or the new size is out of range.
    bool PlaceRegion()
    {
        if (!part)
        {
            region[0] = region[1] = 0;
            region[2] = storedWidth;
            region[3] = storedHeight;
        }
        return SizesInRange(storedWidth, storedHeight, 1, 1) && RegionInRange(storedWidth, storedHeight, region, width, height);
    }
};

// ---- JPEG

struct JPEGError
{
    jpeg_error_mgr standard;
    jmp_buf recovery;
};

void JPEGExit(j_common_ptr info) { longjmp(reinterpret_cast<JPEGError*>(info->err)->recovery, 1); }
void JPEGQuiet(j_common_ptr) {}

bool IsJPEG(const uint8_t* bytes, int length) { return length >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF; }

// After the header: with a reduction in view, lets the decoder scale down by the largest power of
// two (up to 8) that keeps the picture at least width x height, then reads the rows into the
// reducer. False when the header is one the decoders do not take.
bool JPEGBody(jpeg_decompress_struct& info, Decode& d)
{
    jpeg_read_header(&info, TRUE);
    d.storedWidth = int(info.image_width);
    d.storedHeight = int(info.image_height);
    // Weighed as the texture loader weighs it, before anything of its size is held.
    if (!JPEGHeaderTaken(info))
        return false;
    if (d.out == nullptr)
        return true;
    if (!d.PlaceRegion())
        return false;
    info.out_color_space = JCS_RGB;
    int denominator = 1;
    // A part is decoded at the stored scale: its corners stay on stored pixels.
    while (!d.part && denominator < 8 && (long long)info.image_width / (denominator * 2) >= d.width &&
           (long long)info.image_height / (denominator * 2) >= d.height)
        denominator *= 2;
    info.scale_num = 1;
    info.scale_denom = unsigned(denominator);
    jpeg_start_decompress(&info);
    const int x = d.part ? d.region[0] : 0, y = d.part ? d.region[1] : 0;
    const int w = d.part ? d.region[2] : int(info.output_width), h = d.part ? d.region[3] : int(info.output_height);
    if (info.output_components != 3 || int(info.output_width) < x + w || int(info.output_height) < y + h || w < d.width || h < d.height)
        return false;
    d.reducer = new Reducer(w, h, d.width, d.height, 3, d.out);
    d.line = new std::vector<uint8_t>(size_t(info.output_width) * 3);
    while (info.output_scanline < unsigned(y + h))
    {
        JSAMPROW row = d.line->data();
        const int at = int(info.output_scanline);
        if (jpeg_read_scanlines(&info, &row, 1) != 1)
            break;
        if (at >= y)
            d.reducer->AddRow(d.line->data() + size_t(x) * 3);
    }
    const bool done = d.reducer->End();
    // The rows below the part are not read: the decoder is let go unfinished.
    if (done && !d.part)
        jpeg_finish_decompress(&info);
    return done;
}

bool JPEGDecode(Decode& d)
{
    jpeg_decompress_struct info;
    JPEGError error;
    std::memset(&info, 0, sizeof info);
    info.err = jpeg_std_error(&error.standard);
    error.standard.error_exit = &JPEGExit;
    error.standard.output_message = &JPEGQuiet;
    if (setjmp(error.recovery) != 0)
    {
        d.Release();
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    LimitJPEGDecoder(info);
    jpeg_mem_src(&info, const_cast<unsigned char*>(d.bytes), (unsigned long)d.length);
    const bool done = JPEGBody(info, d);
    d.Release();
    jpeg_destroy_decompress(&info);
    return done;
}

// ---- PNG

[[noreturn]] void PNGFail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PNGQuiet(png_structp, png_const_charp) {}

bool IsPNG(const uint8_t* bytes, int length) { return length >= 8 && png_sig_cmp(bytes, 0, 8) == 0; }

// An interlaced picture comes as seven smaller pictures, each of every so many pixels of it across
// and down, and no row of it is whole before the last: each pixel is added, weighted by how much of
// each new pixel it covers, into sums kept for every new pixel, and the new pixels are written
// once all seven have come. The weights of one side all share the greatest common divisor of the
// two sizes, taken out so that most reductions sum in 32 bits; the means come out exactly as the
// reducer's of the same picture stored row after row.
template <typename Sum>
class SpreadReducer : public SpreadSums
{
public:
    SpreadReducer(int storedWidth, int storedHeight, int width, int height, uint8_t* out, Sum* sums)
        : across(storedWidth, width), down(storedHeight, height), width(width), height(height), out(out), sums(sums),
          whole((unsigned long long)across.total * down.total)
    {
        std::memset(sums, 0, size_t(width) * size_t(height) * 4 * sizeof(Sum));
    }

    // The four channels of the stored pixel at (x, y) of the part.
    void Add(int x, int y, const uint8_t* pixel)
    {
        for (int j = 0; j < 2; ++j)
        {
            const Sum wy = Sum(down.weight[size_t(y) * 2 + size_t(j)]);
            if (wy == 0)
                continue;
            Sum* row = sums + size_t(down.first[size_t(y)] + j) * size_t(width) * 4;
            for (int i = 0; i < 2; ++i)
            {
                const Sum k = wy * Sum(across.weight[size_t(x) * 2 + size_t(i)]);
                if (k == 0)
                    continue;
                Sum* at = row + size_t(across.first[size_t(x)] + i) * 4;
                for (int c = 0; c < 4; ++c)
                    at[c] += k * Sum(pixel[c]);
            }
        }
    }

    void End()
    {
        const unsigned long long half = whole / 2;
        for (int y = 0; y < height; ++y)
        {
            const Sum* in = sums + size_t(y) * size_t(width) * 4;
            uint8_t* row = out + size_t(height - 1 - y) * size_t(width) * 4;
            for (int i = 0; i < width * 4; ++i)
                row[i] = uint8_t(((unsigned long long)in[i] + half) / whole);
        }
    }

    // True when every sum of the reduction fits the type.
    static bool Fits(int storedWidth, int storedHeight, int width, int height)
    {
        const unsigned long long w = (unsigned long long)(storedWidth / Gcd(storedWidth, width)) * (storedHeight / Gcd(storedHeight, height));
        return w * 255 + w / 2 <= (unsigned long long)Sum(~Sum(0));
    }

private:
    static int Gcd(int a, int b)
    {
        while (b != 0)
        {
            const int r = a % b;
            a = b;
            b = r;
        }
        return a;
    }

    // A stored pixel of one side lies in at most two new ones (the new side is no longer): the
    // first it lies in and its weight in that and in the next, in units of the common divisor.
    struct Spread
    {
        std::vector<int> first, weight;
        unsigned total = 0;

        Spread(int size, int n)
        {
            const int g = Gcd(size, n);
            total = unsigned(size / g);
            first.assign(size_t(size), 0);
            weight.assign(size_t(size) * 2, 0);
            for (int s = 0; s < size; ++s)
            {
                // The stored pixel spans [s n, (s + 1) n), new pixel i [i size, (i + 1) size).
                const long long start = (long long)s * n, end = start + n;
                const int i = int(start / size);
                first[size_t(s)] = i;
                const long long edge = std::min(end, (long long)(i + 1) * size);
                weight[size_t(s) * 2] = int((edge - start) / g);
                weight[size_t(s) * 2 + 1] = int((end - edge) / g);
            }
        }
    };

    Spread across, down;
    int width, height;
    uint8_t* out;
    Sum* sums;
    unsigned long long whole;
};

// The seven pictures of an interlaced PNG spread into the reduction; rows and columns outside the
// part are read and passed over. The reduction is the decode's, so that the library's error jump
// out of a row read leaves nothing of it behind.
template <typename Sum>
bool PNGSpread(png_structp png, Decode& d, uint8_t* line, Sum* sums)
{
    SpreadReducer<Sum>* spread = new SpreadReducer<Sum>(d.region[2], d.region[3], d.width, d.height, d.out, sums);
    d.spread = spread;
    SpreadReducer<Sum>& reducer = *spread;
    const png_uint_32 w = png_uint_32(d.storedWidth), h = png_uint_32(d.storedHeight);
    for (int pass = 0; pass < 7; ++pass)
    {
        const png_uint_32 columns = PNG_PASS_COLS(w, pass), rows = PNG_PASS_ROWS(h, pass);
        if (columns == 0 || rows == 0)
            continue;
        for (png_uint_32 j = 0; j < rows; ++j)
        {
            png_read_row(png, line, nullptr);
            const int y = int(PNG_ROW_FROM_PASS_ROW(j, pass)) - d.region[1];
            if (y < 0 || y >= d.region[3])
                continue;
            for (png_uint_32 i = 0; i < columns; ++i)
            {
                const int x = int(PNG_COL_FROM_PASS_COL(i, pass)) - d.region[0];
                if (x >= 0 && x < d.region[2])
                    reducer.Add(x, y, line + size_t(i) * 4);
            }
        }
    }
    reducer.End();
    return true;
}

// The same conversions as the texture loader's, to RGBA in that order.
bool PNGBody(png_structp png, png_infop info, Decode& d)
{
    png_read_info(png, info);
    png_uint_32 w = 0, h = 0;
    int bitDepth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(png, info, &w, &h, &bitDepth, &colorType, &interlace, nullptr, nullptr);
    // The library's own limits refused a larger side while reading the header.
    d.storedWidth = int(w);
    d.storedHeight = int(h);
    if (d.out == nullptr)
        return SizesInRange(d.storedWidth, d.storedHeight, 1, 1);
    if (!d.PlaceRegion())
        return false;
    SetPNGRowsToFourChannels(png, info, false);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t(w) * 4)
        return false;
    d.line = new std::vector<uint8_t>(size_t(w) * 4);
    if (interlace != PNG_INTERLACE_NONE)
    {
        const size_t values = size_t(d.width) * size_t(d.height) * 4;
        const bool narrow = SpreadReducer<uint32_t>::Fits(d.region[2], d.region[3], d.width, d.height);
        d.sums = VARAV_MALLOC_NULL(kMemTexture, values * (narrow ? sizeof(uint32_t) : sizeof(uint64_t)));
        if (d.sums == nullptr)
            return false;
        return narrow ? PNGSpread(png, d, d.line->data(), static_cast<uint32_t*>(d.sums))
                      : PNGSpread(png, d, d.line->data(), static_cast<uint64_t*>(d.sums));
    }
    d.reducer = new Reducer(d.region[2], d.region[3], d.width, d.height, 4, d.out);
    // The rows below the part are not read.
    for (int y = 0; y < d.region[1] + d.region[3]; ++y)
    {
        png_read_row(png, d.line->data(), nullptr);
        if (y >= d.region[1])
            d.reducer->AddRow(d.line->data() + size_t(d.region[0]) * 4);
    }
    return d.reducer->End();
}

bool PNGDecode(Decode& d)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, &PNGFail, &PNGQuiet);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr)
    {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    PNGMemorySource source = {d.bytes, size_t(d.length)};
    if (setjmp(png_jmpbuf(png)) != 0)
    {
        d.Release();
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    LimitPNGDecoder(png);
    png_set_read_fn(png, &source, &ReadPNGFromMemory);
    const bool done = PNGBody(png, info, d);
    d.Release();
    png_destroy_read_struct(&png, &info, nullptr);
    return done;
}

bool Run(Decode& d)
{
    if (IsJPEG(d.bytes, d.length))
        return JPEGDecode(d);
    if (IsPNG(d.bytes, d.length))
        return PNGDecode(d);
    return false;
}
} // namespace

extern "C" bool qorPictureInfo(const uint8_t* bytes, int length, int* width, int* height, int* pixelBytes)
{
    if (bytes == nullptr || length <= 0 || width == nullptr || height == nullptr || pixelBytes == nullptr)
        return false;
    *width = *height = *pixelBytes = 0;
    Decode d;
    d.bytes = bytes;
    d.length = length;
    if (!Run(d) || d.storedWidth <= 0 || d.storedHeight <= 0)
        return false;
    *width = d.storedWidth;
    *height = d.storedHeight;
    *pixelBytes = IsJPEG(bytes, length) ? 3 : 4;
    return true;
}

namespace
{
// The picture decoded into `out` at width x height: the part `region` (x, y, width, height) of it,
// or the whole picture where there is none.
bool DecodeInto(const uint8_t* bytes, int length, const int* region, int width, int height, uint8_t* out)
{
    if (bytes == nullptr || length <= 0 || out == nullptr)
        return false;
    Decode d;
    d.bytes = bytes;
    d.length = length;
    d.out = out;
    d.width = width;
    d.height = height;
    if (region != nullptr)
    {
        d.part = true;
        std::copy(region, region + 4, d.region);
    }
    return Run(d);
}
} // namespace

extern "C" bool qorDecodePictureReduced(const uint8_t* bytes, int length, int width, int height, uint8_t* out)
{
    return DecodeInto(bytes, length, nullptr, width, height, out);
}

extern "C" bool qorDecodePictureRegion(const uint8_t* bytes, int length, int x, int y, int regionWidth, int regionHeight, int width,
                                       int height, uint8_t* out)
{
    const int region[4] = {x, y, regionWidth, regionHeight};
    return DecodeInto(bytes, length, region, width, height, out);
}
