#pragma once
// Pictures written for tests, in the encodings a server may send: PNG row after row or interlaced,
// JPEG baseline or progressive, and JPEGs whose markers are laid out as some encoders leave them
// (a restart marker before the frame header, a stray byte between two segments). The colour of
// each pixel (x to the right, y down from the top) comes from a function.

#include <array>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace picture_files
{
using Colour = std::function<std::array<uint8_t, 3>(int, int)>;

inline Colour OneColour(uint8_t r, uint8_t g, uint8_t b)
{
    return [r, g, b](int, int) { return std::array<uint8_t, 3>{r, g, b}; };
}

inline void AppendPng(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

inline void FlushPng(png_structp) {}

// Row y of the picture as RGB bytes, written into `row` of width x 3.
inline const uint8_t* RgbRow(std::vector<uint8_t>& row, int width, int y, const Colour& colour)
{
    for (int x = 0; x < width; ++x)
    {
        const std::array<uint8_t, 3> rgb = colour(x, y);
        row[size_t(x) * 3] = rgb[0];
        row[size_t(x) * 3 + 1] = rgb[1];
        row[size_t(x) * 3 + 2] = rgb[2];
    }
    return row.data();
}

// A PNG of the header's fields, Adam7-interlaced when asked, each row from `rowAt` (asked again on
// each pass of an interlaced one); `settings` sets what else it needs before its info is written
// (a palette, a compression level). Empty when the library fails.
inline std::vector<uint8_t> EncodePng(int width, int height, int bitDepth, int colourType, bool interlaced,
                                      const std::function<void(png_structp, png_infop)>& settings,
                                      const std::function<const uint8_t*(int)>& rowAt)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr || setjmp(png_jmpbuf(png)) != 0)
    {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, &AppendPng, &FlushPng);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), bitDepth, colourType,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (settings)
        settings(png, info);
    png_write_info(png, info);
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < height; ++y)
            png_write_row(png, rowAt(y));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// An RGB PNG, Adam7-interlaced when asked; empty when the library fails.
inline std::vector<uint8_t> WritePng(int width, int height, const Colour& colour, bool interlaced)
{
    std::vector<uint8_t> row(size_t(width) * 3);
    return EncodePng(
        width, height, 8, PNG_COLOR_TYPE_RGB, interlaced, [](png_structp png, png_infop) { png_set_compression_level(png, 6); },
        [&](int y) { return RgbRow(row, width, y, colour); });
}

// A PNG of one colour as a one-bit palette picture: quick to write at any size, width x height x 4
// bytes decoded all the same. Adam7-interlaced when asked.
inline std::vector<uint8_t> WriteOneColourPng(int width, int height, std::array<uint8_t, 3> rgb, bool interlaced)
{
    const std::vector<uint8_t> row((size_t(width) + 7) / 8, 0);
    return EncodePng(
        width, height, 1, PNG_COLOR_TYPE_PALETTE, interlaced,
        [rgb](png_structp png, png_infop info) {
            png_color colour = {rgb[0], rgb[1], rgb[2]};
            png_set_PLTE(png, info, &colour, 1);
        },
        [&row](int) { return row.data(); });
}

// A JPEG of `components` colours a pixel in that colour space at that quality, each row from
// `rowAt`; `scans` sets its scan script after the defaults, where it has one.
inline std::vector<uint8_t> EncodeJpeg(int width, int height, int components, J_COLOR_SPACE space, int quality,
                                       const std::function<void(jpeg_compress_struct&)>& scans,
                                       const std::function<const uint8_t*(int)>& rowAt)
{
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = components;
    info.in_color_space = space;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    if (scans)
        scans(info);
    jpeg_start_compress(&info, TRUE);
    for (int y = 0; y < height; ++y)
    {
        JSAMPROW at = const_cast<JSAMPROW>(rowAt(y));
        jpeg_write_scanlines(&info, &at, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<uint8_t> jpeg(buffer, buffer + size);
    std::free(buffer);
    return jpeg;
}

// An RGB JPEG, at quality 90 unless asked, progressive when asked: the library's own scan script
// of ten scans, or one of 190 scans, a coefficient each.
inline std::vector<uint8_t> WriteJpeg(int width, int height, const Colour& colour, bool progressive, bool everyCoefficientAScan = false,
                                      int quality = 90)
{
    // The colours' first coefficients in one scan, then every other coefficient of each colour in one of its own.
    jpeg_scan_info scans[1 + 3 * 63];
    std::vector<uint8_t> row(size_t(width) * 3);
    return EncodeJpeg(
        width, height, 3, JCS_RGB, quality,
        [&](jpeg_compress_struct& info) {
            if (progressive && everyCoefficientAScan)
            {
                scans[0] = {3, {0, 1, 2, 0}, 0, 0, 0, 0};
                int n = 1;
                for (int c = 0; c < 3; ++c)
                    for (int k = 1; k < 64; ++k)
                        scans[n++] = {1, {c, 0, 0, 0}, k, k, 0, 0};
                info.scan_info = scans;
                info.num_scans = n;
            }
            else if (progressive)
                jpeg_simple_progression(&info);
        },
        [&](int y) { return RgbRow(row, width, y, colour); });
}

// Where the JPEG's first frame header (any start-of-frame marker) starts; 0 when there is none.
inline size_t FrameHeaderAt(const std::vector<uint8_t>& jpeg)
{
    size_t at = 2;
    while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF)
    {
        const uint8_t marker = jpeg[at + 1];
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
            return at;
        at += 2 + ((size_t(jpeg[at + 2]) << 8) | jpeg[at + 3]);
    }
    return 0;
}

// The JPEG with a restart marker (no length, nothing after it) just after its start-of-image.
inline std::vector<uint8_t> WithRestartMarkerFirst(std::vector<uint8_t> jpeg)
{
    jpeg.insert(jpeg.begin() + 2, {0xFF, 0xD0});
    return jpeg;
}

// The JPEG with a byte that belongs to no segment just before its frame header.
inline std::vector<uint8_t> WithStrayByteBeforeFrame(std::vector<uint8_t> jpeg)
{
    const size_t at = FrameHeaderAt(jpeg);
    if (at > 0)
        jpeg.insert(jpeg.begin() + long(at), uint8_t(0x00));
    return jpeg;
}

// The JPEG's frame header saying width x height: its scans, of the size it had, do not fill it.
inline std::vector<uint8_t> WithFrameSize(std::vector<uint8_t> jpeg, int width, int height)
{
    const size_t at = FrameHeaderAt(jpeg);
    if (at > 0 && at + 9 <= jpeg.size())
    {
        jpeg[at + 5] = uint8_t(height >> 8);
        jpeg[at + 6] = uint8_t(height);
        jpeg[at + 7] = uint8_t(width >> 8);
        jpeg[at + 8] = uint8_t(width);
    }
    return jpeg;
}

// A GIF of one white pixel: a format the client does not read.
inline std::vector<uint8_t> OnePixelGif()
{
    return {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 255, 255, 255, 0, 0, 0, 0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0x00, 0x3B};
}
} // namespace picture_files
