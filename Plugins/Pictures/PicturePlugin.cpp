#include "Plugins/Pictures/PicturePlugin.h"

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "Runtime/Textures/PNGRowFormat.h"

namespace
{
// As the texture loader: a picture no side of which passes this is refused.
const int kLargestSide = 10000;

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

// ---- JPEG

struct JPEGError
{
    jpeg_error_mgr standard;
    jmp_buf recovery;
};

void JPEGExit(j_common_ptr info) { longjmp(reinterpret_cast<JPEGError*>(info->err)->recovery, 1); }
void JPEGQuiet(j_common_ptr) {}

bool IsJPEG(const uint8_t* bytes, int length) { return length >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF; }

// Reads the header; with a reduction in view, lets the decoder scale down by the largest power of
// two (up to 8) that keeps the picture at least width x height.
bool RegionInRange(int storedWidth, int storedHeight, const int* region, int width, int height)
{
    return region[0] >= 0 && region[1] >= 0 && region[2] > 0 && region[3] > 0 && region[0] <= storedWidth - region[2] &&
           region[1] <= storedHeight - region[3] && SizesInRange(region[2], region[3], width, height);
}

// region: x, y, width and height of the part of the stored picture to decode, from its top left;
// null for the whole picture.
bool JPEGDecode(const uint8_t* bytes, int length, int* storedWidth, int* storedHeight, int width, int height, uint8_t* out,
                const int* region)
{
    jpeg_decompress_struct info;
    JPEGError error;
    std::memset(&info, 0, sizeof info);
    info.err = jpeg_std_error(&error.standard);
    error.standard.error_exit = &JPEGExit;
    error.standard.output_message = &JPEGQuiet;
    std::vector<uint8_t>* volatile line = nullptr;
    Reducer* volatile reducer = nullptr;
    if (setjmp(error.recovery) != 0)
    {
        delete line;
        delete reducer;
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, const_cast<unsigned char*>(bytes), (unsigned long)length);
    jpeg_read_header(&info, TRUE);
    *storedWidth = int(info.image_width);
    *storedHeight = int(info.image_height);
    bool done = true;
    if (out != nullptr)
    {
        done = false;
        const int whole[4] = {0, 0, *storedWidth, *storedHeight};
        if (region == nullptr)
            region = whole;
        const bool part = region != whole;
        if (SizesInRange(*storedWidth, *storedHeight, 1, 1) && RegionInRange(*storedWidth, *storedHeight, region, width, height) &&
            (info.num_components == 3 || info.num_components == 1))
        {
            info.out_color_space = JCS_RGB;
            int denominator = 1;
            // A part is decoded at the stored scale: its corners stay on stored pixels.
            while (!part && denominator < 8 && (long long)info.image_width / (denominator * 2) >= width &&
                   (long long)info.image_height / (denominator * 2) >= height)
                denominator *= 2;
            info.scale_num = 1;
            info.scale_denom = unsigned(denominator);
            jpeg_start_decompress(&info);
            const int x = part ? region[0] : 0, y = part ? region[1] : 0;
            const int w = part ? region[2] : int(info.output_width), h = part ? region[3] : int(info.output_height);
            if (info.output_components == 3 && int(info.output_width) >= x + w && int(info.output_height) >= y + h && w >= width && h >= height)
            {
                reducer = new Reducer(w, h, width, height, 3, out);
                line = new std::vector<uint8_t>(size_t(info.output_width) * 3);
                while (info.output_scanline < unsigned(y + h))
                {
                    JSAMPROW row = line->data();
                    const int at = int(info.output_scanline);
                    if (jpeg_read_scanlines(&info, &row, 1) != 1)
                        break;
                    if (at >= y)
                        reducer->AddRow(line->data() + size_t(x) * 3);
                }
                done = reducer->End();
                // The rows below the part are not read: the decoder is let go unfinished.
                if (done && !part)
                    jpeg_finish_decompress(&info);
            }
        }
    }
    delete line;
    delete reducer;
    jpeg_destroy_decompress(&info);
    return done;
}

// ---- PNG

[[noreturn]] void PNGFail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PNGQuiet(png_structp, png_const_charp) {}

bool IsPNG(const uint8_t* bytes, int length) { return length >= 8 && png_sig_cmp(bytes, 0, 8) == 0; }

// The same conversions as the texture loader's, to RGBA in that order.
bool PNGDecode(const uint8_t* bytes, int length, int* storedWidth, int* storedHeight, int width, int height, uint8_t* out,
               const int* region)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, &PNGFail, &PNGQuiet);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr)
    {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    PNGMemorySource source = {bytes, size_t(length)};
    std::vector<uint8_t>* volatile line = nullptr;
    Reducer* volatile reducer = nullptr;
    if (setjmp(png_jmpbuf(png)) != 0)
    {
        delete line;
        delete reducer;
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &source, &ReadPNGFromMemory);
    png_read_info(png, info);
    png_uint_32 w = 0, h = 0;
    int bitDepth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(png, info, &w, &h, &bitDepth, &colorType, &interlace, nullptr, nullptr);
    *storedWidth = w > png_uint_32(kLargestSide) ? kLargestSide + 1 : int(w);
    *storedHeight = h > png_uint_32(kLargestSide) ? kLargestSide + 1 : int(h);
    bool done = true;
    if (out != nullptr)
    {
        done = false;
        const int whole[4] = {0, 0, *storedWidth, *storedHeight};
        if (region == nullptr)
            region = whole;
        if (SizesInRange(*storedWidth, *storedHeight, 1, 1) && RegionInRange(*storedWidth, *storedHeight, region, width, height) &&
            interlace == PNG_INTERLACE_NONE)
        {
            SetPNGRowsToFourChannels(png, info, false);
            png_read_update_info(png, info);
            if (png_get_rowbytes(png, info) == size_t(w) * 4)
            {
                reducer = new Reducer(region[2], region[3], width, height, 4, out);
                line = new std::vector<uint8_t>(size_t(w) * 4);
                // The rows below the part are not read.
                for (int y = 0; y < region[1] + region[3]; ++y)
                {
                    png_read_row(png, line->data(), nullptr);
                    if (y >= region[1])
                        reducer->AddRow(line->data() + size_t(region[0]) * 4);
                }
                done = reducer->End();
            }
        }
    }
    delete line;
    delete reducer;
    png_destroy_read_struct(&png, &info, nullptr);
    return done;
}
} // namespace

extern "C" bool qorPictureInfo(const uint8_t* bytes, int length, int* width, int* height, int* pixelBytes)
{
    if (bytes == nullptr || length <= 0 || width == nullptr || height == nullptr || pixelBytes == nullptr)
        return false;
    *width = *height = 0;
    if (IsJPEG(bytes, length))
    {
        *pixelBytes = 3;
        return JPEGDecode(bytes, length, width, height, 0, 0, nullptr, nullptr) && *width > 0 && *height > 0;
    }
    if (IsPNG(bytes, length))
    {
        *pixelBytes = 4;
        return PNGDecode(bytes, length, width, height, 0, 0, nullptr, nullptr) && *width > 0 && *height > 0;
    }
    return false;
}

extern "C" bool qorDecodePictureReduced(const uint8_t* bytes, int length, int width, int height, uint8_t* out)
{
    if (bytes == nullptr || length <= 0 || out == nullptr)
        return false;
    int storedWidth = 0, storedHeight = 0;
    if (IsJPEG(bytes, length))
        return JPEGDecode(bytes, length, &storedWidth, &storedHeight, width, height, out, nullptr);
    if (IsPNG(bytes, length))
        return PNGDecode(bytes, length, &storedWidth, &storedHeight, width, height, out, nullptr);
    return false;
}

extern "C" bool qorDecodePictureRegion(const uint8_t* bytes, int length, int x, int y, int regionWidth, int regionHeight, int width,
                                       int height, uint8_t* out)
{
    if (bytes == nullptr || length <= 0 || out == nullptr)
        return false;
    int storedWidth = 0, storedHeight = 0;
    const int region[4] = {x, y, regionWidth, regionHeight};
    if (IsJPEG(bytes, length))
        return JPEGDecode(bytes, length, &storedWidth, &storedHeight, width, height, out, region);
    if (IsPNG(bytes, length))
        return PNGDecode(bytes, length, &storedWidth, &storedHeight, width, height, out, region);
    return false;
}
