/*
 * Encodes rows of 8-bit pixels as one PNG appended to a byte vector: libpng hands its output to a
 * write callback, and its error jump becomes a false return.
 */
#include "Runtime/Graphics/PNGWriter.h"

#include <csetjmp>
#include <png.h>

namespace
{
void PNGAppendWrite(png_structp png, png_bytep data, png_size_t length)
{
    std::vector<uint8_t>* output = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    output->insert(output->end(), data, data + length);
}

// The bytes go to memory, so nothing needs flushing; with a null callback libpng would fall back
// to its own stdio flush.
void PNGFlush(png_structp) {}
} // namespace

// The libpng error jump lands in this frame: nothing here has a destructor.
bool WritePNGRows(const uint8_t* const* rows, int width, int height, int colorType, bool bgr, int compressionLevel,
                  std::vector<uint8_t>& output)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr)
    {
        // Also reached when only the info struct failed, so the write struct is still released.
        png_destroy_write_struct(&png, &info);
        return false;
    }
    if (setjmp(png_jmpbuf(png)) != 0)
    {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    output.reserve(output.size() + 4096);
    png_set_write_fn(png, &output, &PNGAppendWrite, &PNGFlush);
    png_set_compression_level(png, compressionLevel);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Swapping transforms row data, so it is set after the header and before the first row.
    if (bgr)
        png_set_bgr(png);
    for (int y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(rows[y]));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}
