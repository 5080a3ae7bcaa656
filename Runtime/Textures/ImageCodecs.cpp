/*
 * Turns JPEG and PNG data into texture pixels, and pixel images into PNG or JPEG bytes or a stored
 * PNG file. LoadImage tries the JPEG decoder, then the PNG one, then falls back to a small
 * placeholder picture. Both decoders check the picture's size against shared limits before they
 * touch the texture, and turn rows over, since pictures start at the top and textures at the
 * bottom. Errors inside the libraries jump back to the setjmp of the function that called them,
 * which cleans up and answers false.
 */
#include "Runtime/Textures/ImageCodecs.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>
#include <png.h>

#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Startup/ApplicationFolders.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/PNGWriter.h"
#include "Runtime/Textures/PNGRowFormat.h"
#include "Runtime/Textures/Texture2D.h"

// One texel's three bytes, so each table row below reads as eight texels.
#define W 255, 255, 255
#define R 255, 0, 0
// 192 bytes without row padding, in the layout of the 8 x 8 RGB24 texture LoadImage makes for it,
// because it is copied there in one piece.
const uint8_t kLoadImagePlaceholder[8 * 8 * 3] = {
    W, W, W, R, R, W, W, W, // row 0 (bottom)
    W, W, W, R, R, W, W, W, //
    W, W, W, W, W, W, W, W, //
    W, W, W, R, R, W, W, W, //
    W, W, W, W, R, R, W, W, //
    W, R, R, W, W, R, R, W, //
    W, R, R, W, W, R, R, W, //
    W, W, R, R, R, R, W, W, // row 7 (top)
};
#undef W
#undef R

namespace
{
// Most pixels a decoded picture may have, shared by both decoders; 16,777,216 at the start.
int64_t gPixelBudget = int64_t(4096) * 4096;

// Limits the area, not the shape: under the starting budget 8192 x 2048 just fits and 8192 x 2049
// does not. The product is taken in 64 bits, so two 32-bit sides cannot overflow it.
bool WithinPixelBudget(uint64_t width, uint64_t height)
{
    return width > 0 && height > 0 && width * height <= uint64_t(gPixelBudget);
}

// The destination of a decode: the texture's own level 0, or a temporary 4-byte-per-pixel buffer
// for the compressor.
uint8_t* PrepareDestination(Texture2D& texture, bool compress, int width, int height, size_t& outRowBytes, uint8_t*& outTemporary)
{
    // Without compression the rows go straight into the texture, so its own row size is used and
    // outTemporary stays null.
    if (!compress)
    {
        PixelImageRef image;
        if (!texture.GetImageViewConst(image, 0, 0))
            return nullptr;
        outRowBytes = size_t(image.GetRowBytes());
        return image.GetImageData();
    }
    // With mip maps the buffer has room for the whole chain, although the decoders fill level 0
    // only. The caller owns it and frees it with FreeImageDecodeBuffer.
    const int64_t size = texture.HasMipMap() ? CalculateImageMipMapSize(width, height, kTexFormatRGBA32) : int64_t(width) * height * 4;
    if (size <= 0 || size > INT32_MAX)
        return nullptr;
    outTemporary = static_cast<uint8_t*>(VARAV_MALLOC_NULL(kMemTexture, size_t(size)));
    outRowBytes = size_t(width) * 4;
    return outTemporary;
}

// ---- JPEG ---------------------------------------------------------------------------------------

struct JPEGErrorManager
{
    // Must stay the first member: the library hands back a pointer to it, and JPEGErrorExit casts
    // that to the whole struct to find the jump buffer.
    jpeg_error_mgr standard;
    jmp_buf recovery;
};

// Declared ahead because JPEGErrors installs it before its body appears.
void JPEGErrorExit(j_common_ptr info);

// The library's messages (a damaged or cut-short picture) go to the engine's console instead of
// the library's own print; decoding makes no log entries, so they reach no log callback.
void JPEGOutputMessage(j_common_ptr info)
{
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    ConsolePrintf("JPEG picture: %s\n", text);
}

// jpeg_std_error fills in every handler, so the two replacements have to come after it.
jpeg_error_mgr* JPEGErrors(JPEGErrorManager& error)
{
    jpeg_error_mgr* standard = jpeg_std_error(&error.standard);
    standard->error_exit = &JPEGErrorExit;
    standard->output_message = &JPEGOutputMessage;
    return standard;
}

// A JPEG stream starts with its start-of-image marker and another marker.
bool HasJPEGSignature(const uint8_t* data, size_t size)
{
    // The size test comes first, so shorter data is never read.
    return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

void JPEGErrorExit(j_common_ptr info)
{
    (*info->err->output_message)(info);
    // The library does not expect this handler to return. The jump makes setjmp answer 1 in the
    // decoder or encoder that owns the error struct, so that frame must still be running.
    longjmp(reinterpret_cast<JPEGErrorManager*>(info->err)->recovery, 1);
}

// Static, because the library goes on reading from it after JPEGFillInputBuffer has returned.
const JOCTET kFakeEndOfImage[2] = {0xFF, JPEG_EOI};

// Nothing to open or close: JPEGMemorySource has already set the pointer and count, and the bytes
// belong to the caller.
void JPEGSourceInit(j_decompress_ptr) {}
void JPEGSourceTerm(j_decompress_ptr) {}

// The data ran out: a warning, then an end-of-image marker, so a truncated image ends instead of
// failing.
boolean JPEGFillInputBuffer(j_decompress_ptr info)
{
    WARNMS(info, JWRN_JPEG_EOF);
    info->src->next_input_byte = kFakeEndOfImage;
    info->src->bytes_in_buffer = 2;
    // TRUE says that bytes are ready; FALSE would ask the library to suspend, which the decode
    // loop does not handle.
    return TRUE;
}

void JPEGSkipInputData(j_decompress_ptr info, long count)
{
    if (count <= 0)
        return;
    jpeg_source_mgr* source = info->src;
    // A skip may run past the end of the data. With 10 bytes left and 13 to skip, 10 go, then the
    // 2 bytes of the false marker, then 1 of the next marker, leaving 1. Without the loop the
    // unsigned byte count would wrap around.
    while (count > long(source->bytes_in_buffer))
    {
        count -= long(source->bytes_in_buffer);
        JPEGFillInputBuffer(info);
    }
    source->next_input_byte += count;
    source->bytes_in_buffer -= size_t(count);
}

void JPEGMemorySource(j_decompress_ptr info, const uint8_t* data, size_t size)
{
    // Taken from the permanent pool, so jpeg_destroy_decompress releases it. The pool exists only
    // after jpeg_CreateDecompress, and data must outlive the decode because it is read in place.
    if (info->src == nullptr)
        info->src = static_cast<jpeg_source_mgr*>(
            (*info->mem->alloc_small)(reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, sizeof(jpeg_source_mgr)));
    jpeg_source_mgr* source = info->src;
    source->init_source = &JPEGSourceInit;
    source->fill_input_buffer = &JPEGFillInputBuffer;
    source->skip_input_data = &JPEGSkipInputData;
    source->resync_to_restart = &jpeg_resync_to_restart;
    source->term_source = &JPEGSourceTerm;
    source->next_input_byte = data;
    source->bytes_in_buffer = size;
}

// Called as the library reads: a JPEG of more scans than the limit ends there, its error the
// library's for a scan script it cannot follow.
void JPEGCountScans(j_common_ptr info)
{
    const j_decompress_ptr decompress = reinterpret_cast<j_decompress_ptr>(info);
    // A tiny progressive file can hold a great many scans, each costing a pass over the picture. A
    // scan number equal to the limit still passes; the next one leaves through JPEGErrorExit.
    if (info->is_decompressor && decompress->input_scan_number > kMostJPEGScans)
        ERREXIT1(info, JERR_BAD_SCAN_SCRIPT, decompress->input_scan_number);
}

// Collects compressed bytes in a fixed buffer and appends them to output. The manager has to stay
// first, as the callbacks cast info->dest back to this struct; both pointers are borrowed.
struct JPEGDestination
{
    jpeg_destination_mgr manager;
    std::vector<uint8_t>* output;
    JOCTET* buffer;
};
// EncodeImageToJPEG allocates the buffer with this same constant; the callbacks trust it as the
// buffer's length.
const size_t kJPEGDestinationSize = 65535;

void JPEGDestinationInit(j_compress_ptr info)
{
    JPEGDestination* destination = reinterpret_cast<JPEGDestination*>(info->dest);
    destination->manager.next_output_byte = destination->buffer;
    destination->manager.free_in_buffer = kJPEGDestinationSize;
}

boolean JPEGDestinationEmpty(j_compress_ptr info)
{
    JPEGDestination* destination = reinterpret_cast<JPEGDestination*>(info->dest);
    // The whole buffer is taken without looking at free_in_buffer: the library calls this only
    // when the buffer is full, and its counters need not be up to date then.
    destination->output->insert(destination->output->end(), destination->buffer, destination->buffer + kJPEGDestinationSize);
    destination->manager.next_output_byte = destination->buffer;
    destination->manager.free_in_buffer = kJPEGDestinationSize;
    return TRUE;
}

void JPEGDestinationTerm(j_compress_ptr info)
{
    JPEGDestination* destination = reinterpret_cast<JPEGDestination*>(info->dest);
    // The last, partly filled buffer: with 65000 bytes still free, 535 are appended. It runs from
    // jpeg_finish_compress, so an encode that fails earlier never gets here.
    const size_t used = kJPEGDestinationSize - destination->manager.free_in_buffer;
    destination->output->insert(destination->output->end(), destination->buffer, destination->buffer + used);
}

// ---- PNG ----------------------------------------------------------------------------------------

void PNGIgnoreWarning(png_structp, png_const_charp) {}

// In place of the library's own print to stderr: the engine's console, then the decoder's recovery.
[[noreturn]] void PNGReadError(png_structp png, png_const_charp message)
{
    ConsolePrintf("PNG picture: %s\n", message != nullptr ? message : "");
    // libpng requires its error handler not to return; this lands at the setjmp in
    // DecodePNGIntoTexture.
    png_longjmp(png, 1);
}
} // namespace

void LimitJPEGDecoder(jpeg_decompress_struct& info)
{
    // Past it the library has no backing store to turn to and fails, before the coefficients are read.
    info.mem->max_memory_to_use = kJPEGDecoderBytes;
    // Lives in the permanent pool and goes with the decoder, so this must be called after
    // jpeg_CreateDecompress and before the first scan is read.
    jpeg_progress_mgr* progress = static_cast<jpeg_progress_mgr*>(
        (*info.mem->alloc_small)(reinterpret_cast<j_common_ptr>(&info), JPOOL_PERMANENT, sizeof(jpeg_progress_mgr)));
    // Pool memory is not cleared, and only the callback is set below.
    std::memset(progress, 0, sizeof(*progress));
    progress->progress_monitor = &JPEGCountScans;
    info.progress = progress;
}

// Needs a header already read. Sides must be 1 to kLargestPictureSide and the components 1 or 3; a
// picture not marked progressive passes on that alone, while a progressive one must also fit its
// coefficients into kJPEGDecoderBytes.
bool JPEGHeaderTaken(const jpeg_decompress_struct& info)
{
    if (info.image_width == 0 || info.image_height == 0 || info.image_width > JDIMENSION(kLargestPictureSide) ||
        info.image_height > JDIMENSION(kLargestPictureSide) || (info.num_components != 1 && info.num_components != 3))
        return false;
    if (!info.progressive_mode)
        return true;
    // Every block of 8 x 8 coefficients of two bytes each, in whole units of the largest sampling.
    int most[2] = {1, 1};
    for (int c = 0; c < info.num_components; ++c)
    {
        most[0] = std::max(most[0], info.comp_info[c].h_samp_factor);
        most[1] = std::max(most[1], info.comp_info[c].v_samp_factor);
    }
    // Rounded up to whole units. For 1920 x 1080 with sampling 2x2, 1x1, 1x1 a unit is 16 x 16
    // texels, giving 120 x 68 units; the three components then need 32640 + 8160 + 8160 blocks of
    // 128 bytes, 6,266,880 in all.
    const uint64_t unitsAcross = (uint64_t(info.image_width) + uint64_t(most[0]) * 8 - 1) / (uint64_t(most[0]) * 8);
    const uint64_t unitsDown = (uint64_t(info.image_height) + uint64_t(most[1]) * 8 - 1) / (uint64_t(most[1]) * 8);
    uint64_t bytes = 0;
    for (int c = 0; c < info.num_components; ++c)
        bytes += unitsAcross * uint64_t(info.comp_info[c].h_samp_factor) * unitsDown * uint64_t(info.comp_info[c].v_samp_factor) * 128;
    return bytes <= uint64_t(kJPEGDecoderBytes);
}

void LimitPNGDecoder(png_structp png)
{
    // Has to precede png_read_info: libpng then raises an error on an oversized header while
    // reading it.
    png_set_user_limits(png, png_uint_32(kLargestPictureSide), png_uint_32(kLargestPictureSide));
}

void SetDecodedImagePixelBudget(int64_t pixels)
{
    gPixelBudget = pixels;
}

int64_t GetDecodedImagePixelBudget()
{
    return gPixelBudget;
}

// Clears the caller's pointer too, so LoadImage can call it on every path, even twice in a row.
void FreeImageDecodeBuffer(uint8_t*& buffer)
{
    if (buffer != nullptr)
        VARAV_FREE(kMemTexture, buffer);
    buffer = nullptr;
}

// The error jump of the library lands in this frame: only trivially destructible locals live here.
bool DecodeJPEGIntoTexture(Texture2D& texture, const uint8_t* data, size_t size, bool compress, uint8_t*& outTemporary)
{
    // Only a picture of its kind reaches the decoder, so a PNG is not reported as a bad JPEG.
    if (data == nullptr || !HasJPEGSignature(data, size))
        return false;
    jpeg_decompress_struct info;
    JPEGErrorManager error;
    // Cleared before anything can fail, so that the destroy call in the recovery branch finds null
    // pointers if creating the decoder itself goes wrong.
    std::memset(&info, 0, sizeof(info));
    info.err = JPEGErrors(error);
    if (setjmp(error.recovery) != 0)
    {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_CreateDecompress(&info, JPEG_LIB_VERSION, sizeof(info));
    LimitJPEGDecoder(info);
    JPEGMemorySource(&info, data, size);
    // TRUE makes a stream that holds only tables and no picture an error.
    jpeg_read_header(&info, TRUE);
    if (info.num_components == 3)
        info.out_color_space = JCS_RGB;
    // Weighed before decompressing starts: for a progressive picture that reads every scan, and
    // holds all of them, before the first row comes.
    if (!JPEGHeaderTaken(info) || !WithinPixelBudget(info.image_width, info.image_height))
    {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_start_decompress(&info);

    // Measured again on the output sizes, which are what the loop below writes by, and in 64 bits
    // because the row size is narrowed afterwards.
    const uint64_t rowBytes = uint64_t(info.output_width) * uint64_t(info.output_components);
    const int components = info.output_components;
    if (rowBytes > INT32_MAX || (components != 1 && components != 3) ||
        !WithinPixelBudget(info.output_width, info.output_height) || info.output_width > JDIMENSION(kLargestPictureSide) ||
        info.output_height > JDIMENSION(kLargestPictureSide))
    {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // One row from the image pool, released with the decoder, so no exit has to free it.
    JSAMPARRAY scanline = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE, JDIMENSION(rowBytes), 1);

    const int width = int(info.output_width), height = int(info.output_height);
    const TextureFormat format = compress ? kTexFormatDXT1 : kTexFormatRGB24;
    // Storage that already has the right size and format is kept and overwritten. Otherwise it is
    // made anew, with mip maps if the texture had them.
    if (texture.GetDataWidth() != width || texture.GetDataHeight() != height || texture.GetTextureFormat() != format ||
        texture.GetRawImageData() == nullptr)
    {
        if (!texture.InitTexture(width, height, format, texture.HasMipMap() ? Texture2D::kInitMipMaps : 0, 1, 0))
        {
            jpeg_destroy_decompress(&info);
            return false;
        }
    }
    size_t destinationRowBytes = 0;
    uint8_t* destination = PrepareDestination(texture, compress, width, height, destinationRowBytes, outTemporary);
    if (destination == nullptr)
    {
        jpeg_destroy_decompress(&info);
        return false;
    }
    const int destinationPixelBytes = compress ? 4 : 3;
    while (info.output_scanline < info.output_height)
    {
        const int k = int(info.output_scanline);
        jpeg_read_scanlines(&info, scanline, 1);
        uint8_t* row = destination + size_t(height - 1 - k) * destinationRowBytes;
        const uint8_t* in = scanline[0];
        for (int x = 0; x < width; ++x, row += destinationPixelBytes)
        {
            if (components == 3)
            {
                row[0] = in[x * 3 + 0];
                row[1] = in[x * 3 + 1];
                row[2] = in[x * 3 + 2];
            }
            else
                row[0] = row[1] = row[2] = in[x];
            // JPEG has no alpha, so the four-byte texels meant for the compressor are made opaque.
            if (destinationPixelBytes == 4)
                row[3] = 255;
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

void ReadPNGFromMemory(png_structp png, png_bytep out, png_size_t length)
{
    PNGMemorySource* source = static_cast<PNGMemorySource*>(png_get_io_ptr(png));
    // png_error does not return, so the copy never reads past the data. A PNG cut short therefore
    // fails, where a JPEG cut short is ended with a false marker.
    if (length > source->remaining)
        png_error(png, "PNG data ends early");
    std::memcpy(out, source->data, length);
    source->data += length;
    source->remaining -= length;
}

// Brings any PNG colour type to four channels of 8 bits. It must run after png_read_info, whose
// results it asks for, and before png_read_update_info, which puts the requests into effect.
void SetPNGRowsToFourChannels(png_structp png, png_infop info, bool alphaFirst)
{
    const int colorType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    png_set_strip_16(png);
    png_set_packing(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    // Transparency may be stored apart from the pixels, as for palette pictures; it becomes a real
    // alpha channel, and then no filler may be added.
    const bool hasTransparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (hasTransparency)
        png_set_tRNS_to_alpha(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    // Moves alpha that the file itself supplies; the filler below takes its place from its own
    // argument, so both need alphaFirst.
    if (alphaFirst)
        png_set_swap_alpha(png);
    if ((colorType & PNG_COLOR_MASK_ALPHA) == 0 && !hasTransparency)
        png_set_filler(png, 0xFF, alphaFirst ? PNG_FILLER_BEFORE : PNG_FILLER_AFTER);
    // Only files that state a gamma are corrected. A stated 0.5 times the 2.0 given here makes 1,
    // which leaves the values as they are.
    double fileGamma = 0.0;
    if (png_get_gAMA(png, info, &fileGamma))
        png_set_gamma(png, 2.0, fileGamma);
}

// As for JPEG, the error jump lands here: the row pointers come from a labelled allocation that
// both exits free.
bool DecodePNGIntoTexture(Texture2D& texture, const uint8_t* data, size_t size, bool compress, uint8_t*& outTemporary)
{
    if (data == nullptr || size < 8 || png_sig_cmp(const_cast<png_bytep>(data), 0, 8) != 0)
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, &PNGReadError, &PNGIgnoreWarning);
    // Leaves info null if either structure could not be made, so one test covers both; the destroy
    // call accepts a null png.
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr)
    {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    PNGMemorySource source = {data, size};
    // Volatile because it changes after setjmp: an ordinary local could hold a stale value after
    // the jump, and the array would leak or a bad pointer be freed.
    png_bytep* volatile rows = nullptr;
    if (setjmp(png_jmpbuf(png)) != 0)
    {
        if (rows != nullptr)
            VARAV_FREE(kMemTempAlloc, rows);
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    LimitPNGDecoder(png);
    png_set_read_fn(png, &source, &ReadPNGFromMemory);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, &interlace, nullptr, nullptr);
    // Checked before the texture is resized, so a refused picture leaves it as it was.
    if (height >= (1u << 30) || !WithinPixelBudget(width, height) || width > png_uint_32(kLargestPictureSide) ||
        height > png_uint_32(kLargestPictureSide))
    {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    // Alpha comes first for the ARGB32 texture and last for the RGBA buffer of the compressor.
    SetPNGRowsToFourChannels(png, info, !compress);
    // Seven passes for an interlaced picture, one otherwise. Like the other requests, it has to
    // come before png_read_update_info.
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);

    const TextureFormat format = compress ? kTexFormatDXT5 : kTexFormatARGB32;
    if (texture.GetDataWidth() != int(width) || texture.GetDataHeight() != int(height) || texture.GetTextureFormat() != format ||
        texture.GetRawImageData() == nullptr)
    {
        if (!texture.InitTexture(int(width), int(height), format, texture.HasMipMap() ? Texture2D::kInitMipMaps : 0, 1, 0))
        {
            png_destroy_read_struct(&png, &info, nullptr);
            return false;
        }
    }
    size_t rowBytes = 0;
    uint8_t* destination = PrepareDestination(texture, compress, int(width), int(height), rowBytes, outTemporary);
    // The library writes whole rows through bare pointers, so its row size must be exactly four
    // bytes per texel or it would run over the next row.
    if (destination == nullptr || png_get_rowbytes(png, info) != size_t(width) * 4)
    {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    rows = static_cast<png_bytep*>(VARAV_MALLOC_NULL(kMemTempAlloc, sizeof(png_bytep) * height));
    if (rows == nullptr)
    {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    // Pointing the first picture row at the last row in memory turns the picture over without a
    // second copy.
    for (png_uint_32 i = 0; i < height; ++i)
        rows[i] = destination + size_t(height - 1 - i) * rowBytes;
    // Every pass goes over the same rows and adds its pixels to those of the passes before.
    for (int pass = 0; pass < passes; ++pass)
        png_read_rows(png, rows, nullptr, height);
    png_read_end(png, nullptr);
    VARAV_FREE(kMemTempAlloc, rows);
    rows = nullptr;
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// Data that neither decoder takes is not a false answer: the texture becomes the 8 x 8
// placeholder, is uploaded, and the result is true. False means that the placeholder could not be
// made or that the texture ended in a DXT format.
bool Texture2D::LoadImage(const uint8_t* data, size_t size, bool compress, bool makeNoLongerReadable)
{
    compress = compress && g_GraphicsCaps.compressesLoadedImages;
    // Kept in this frame and passed by reference, so a buffer allocated before a library error is
    // still known here after the jump and can be freed.
    uint8_t* temporary = nullptr;
    bool decoded = DecodeJPEGIntoTexture(*this, data, size, compress, temporary);
    if (!decoded)
    {
        // The JPEG attempt may have failed after allocating; the PNG attempt would overwrite the
        // pointer.
        FreeImageDecodeBuffer(temporary);
        decoded = DecodePNGIntoTexture(*this, data, size, compress, temporary);
    }
    if (!decoded)
    {
        FreeImageDecodeBuffer(temporary);
        if (!InitTexture(8, 8, kTexFormatRGB24, 0, 1, 0))
            return false;
        std::memcpy(GetRawImageData(), kLoadImagePlaceholder, sizeof(kLoadImagePlaceholder));
    }
    const TextureFormat format = GetTextureFormat();
    if (format == kTexFormatDXT1 || format == kTexFormatDXT3 || format == kTexFormatDXT5)
    {
        // No compressor runs here: the decoded pixels never reach the texture.
        FreeImageDecodeBuffer(temporary);
        return false;
    }
    FreeImageDecodeBuffer(temporary);
    // Marked before the upload, because an upload such as Cubemap::UploadTexture ends by releasing
    // the pixels of an unreadable texture, and a later mark would miss that.
    if (makeNoLongerReadable)
        MakeNoLongerReadable();
    UpdateImageData();
    return true;
}

namespace
{
// Takes its buffer from the caller and keeps only trivially destructible locals, since an error
// jump into this frame runs no destructors. On false, output may already hold full buffers that
// were appended.
bool WriteJPEGRows(const uint8_t* rgb, int width, int height, int rowBytes, std::vector<uint8_t>& output, JOCTET* buffer)
{
    jpeg_compress_struct info;
    JPEGErrorManager error;
    std::memset(&info, 0, sizeof(info));
    info.err = JPEGErrors(error);
    if (setjmp(error.recovery) != 0)
    {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_CreateCompress(&info, JPEG_LIB_VERSION, sizeof(info));
    JPEGDestination destination;
    destination.manager.init_destination = &JPEGDestinationInit;
    destination.manager.empty_output_buffer = &JPEGDestinationEmpty;
    destination.manager.term_destination = &JPEGDestinationTerm;
    destination.output = &output;
    destination.buffer = buffer;
    info.dest = &destination.manager;
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    // After jpeg_set_defaults, which sets a quality of its own; the defaults in turn need the
    // input colour space set first.
    jpeg_set_quality(&info, 50, FALSE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height)
    {
        // Starts with the last row in memory, the top of the picture. The cast only satisfies the
        // library's signature; the row is read, not changed.
        JSAMPROW row = const_cast<JSAMPROW>(rgb + size_t(height - 1 - int(info.next_scanline)) * size_t(rowBytes));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}
} // namespace

bool EncodeImageToPNG(const PixelImageRef& image, std::vector<uint8_t>& output)
{
    const TextureFormat source = image.GetFormat();
    if (image.GetImageData() == nullptr)
        return false;
    // BGR24 keeps its order because the writer is told to swap it, RGB565 widens to RGB24, and
    // every other format goes through RGBA32 to keep alpha.
    const TextureFormat work =
        source == kTexFormatBGR24 ? kTexFormatBGR24 : (source == kTexFormatRGB24 || source == kTexFormatRGB565 ? kTexFormatRGB24 : kTexFormatRGBA32);
    ImageBuffer copy(image.GetWidth(), image.GetHeight(), work);
    if (copy.GetImageData() == nullptr)
        return false;
    copy.BlitFrom(image, kBlitCopy);
    std::vector<const uint8_t*> rows(size_t(copy.GetHeight()));
    for (int i = 0; i < copy.GetHeight(); ++i)
        rows[size_t(i)] = copy.GetRowPtr(copy.GetHeight() - 1 - i);
    // The bytes are appended to what output already holds, so success is judged by growth, not by
    // a non-empty result.
    const size_t before = output.size();
    const bool written = WritePNGRows(rows.data(), copy.GetWidth(), copy.GetHeight(), work == kTexFormatRGBA32 ? kPNGColorRGBA : kPNGColorRGB,
                                      work == kTexFormatBGR24, 1, output);
    return written && output.size() > before;
}

bool EncodeImageToJPEG(const PixelImageRef& image, std::vector<uint8_t>& output)
{
    if (image.GetImageData() == nullptr)
        return false;
    // Three channels, so alpha is dropped.
    ImageBuffer copy(image.GetWidth(), image.GetHeight(), kTexFormatRGB24);
    if (copy.GetImageData() == nullptr)
        return false;
    copy.BlitFrom(image, kBlitCopy);
    // Owned here, outside the frame that library errors jump into, so it is freed whichever way
    // WriteJPEGRows ends.
    std::vector<JOCTET> buffer(kJPEGDestinationSize);
    return WriteJPEGRows(copy.GetImageData(), copy.GetWidth(), copy.GetHeight(), copy.GetRowBytes(), output, buffer.data());
}

namespace
{
bool IsInsideFolder(const std::string& path, const std::string& folder)
{
    if (folder.empty())
        return false;
    // The closing slash keeps sibling names apart: folder /a/b takes /a/b/x.png but not
    // /a/bc/x.png. The folder itself does not count as inside.
    const std::string prefix = folder.back() == '/' ? folder : folder + "/";
    return path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0;
}
} // namespace

// Answers the full path to write to, or an empty string for a refusal. A relative path lands in
// the persistent-data folder; an absolute one must already lie in that or the cache folder. Parent
// components are turned away first, because IsInsideFolder compares text only and /a/b/../x would
// match /a/b.
std::string ResolveImageStorePath(const std::string& path)
{
    if (path.empty() || HasParentDirectoryComponent(path))
        return std::string();
    if (path[0] != '/')
    {
        const std::string persistent = GetPersistentDataPath();
        if (persistent.empty())
            return std::string();
        return (persistent.back() == '/' ? persistent : persistent + "/") + path;
    }
    if (IsInsideFolder(path, GetPersistentDataPath()) || IsInsideFolder(path, GetTemporaryCachePath()))
        return path;
    return std::string();
}

bool EncodeImageAndStore(const PixelImageRef& image, const std::string& path)
{
    // Resolved before encoding, so a refused path costs no compression.
    const std::string resolved = ResolveImageStorePath(path);
    if (resolved.empty())
    {
        ErrorString(FormatString("Refusing to write an image outside the persistent-data and temporary-cache folders: '%s'", path.c_str()));
        return false;
    }
    std::vector<uint8_t> bytes;
    if (!EncodeImageToPNG(image, bytes))
        return false;
    return WriteBytesToFile(bytes.data(), int64_t(bytes.size()), resolved);
}
