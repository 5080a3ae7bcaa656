#pragma once
// PNG and JPEG in memory to Texture2D pixels and back, over libpng and libjpeg. Decoded rows are
// flipped so that the file's first row becomes the texture's last (texture rows run bottom to
// top); encoders write the top row first. Camera snapshots arrive from the network through here,
// so every size is checked and an image above the pixel budget is refused before any allocation.
// Main thread only; each call has its own library objects.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class PixelImageRef;
class Texture2D;
struct jpeg_decompress_struct;

// No picture either side of which is past this is decoded.
constexpr int kLargestPictureSide = 10000;
// What the JPEG library may take for one picture. A progressive picture (and one whose colours come
// in scans of their own) keeps every coefficient of it until its last scan, whatever size it is
// decoded at: 4096 x 4096 in full colour holds 96 MB of them, at the pixel budget below.
constexpr long kJPEGDecoderBytes = 128L * 1024 * 1024;
// The scans a JPEG may have: each goes over every coefficient of the colours it holds again.
// Progressive encoders write about ten.
constexpr int kMostJPEGScans = 100;

// The JPEG library's own limits on memory and scans, set on a decompressor just created.
void LimitJPEGDecoder(jpeg_decompress_struct& info);
// Whether the JPEG whose header was read is one the decoders take, weighed before anything of its
// size is held: each side 1 to kLargestPictureSide, one or three colours, and for a progressive
// picture its coefficients within kJPEGDecoderBytes.
bool JPEGHeaderTaken(const jpeg_decompress_struct& info);

// The 8 x 8 RGB24 image shown for data that neither decoder takes, rows bottom first.
extern const uint8_t kLoadImagePlaceholder[8 * 8 * 3];

// Decoded images above this many pixels are refused (default 4096 x 4096).
void SetDecodedImagePixelBudget(int64_t pixels);
int64_t GetDecodedImagePixelBudget();

// Both (re)initialise level 0 of face 0 to the image: RGB24 for JPEG, ARGB32 for PNG (DXT1 and DXT5
// when compressing, the pixels then going to a temporary buffer that the caller frees).
bool DecodeJPEGIntoTexture(Texture2D& texture, const uint8_t* data, size_t size, bool compress, uint8_t*& outTemporary);
bool DecodePNGIntoTexture(Texture2D& texture, const uint8_t* data, size_t size, bool compress, uint8_t*& outTemporary);
void FreeImageDecodeBuffer(uint8_t*& buffer);

// Any image the blitter reads.
bool EncodeImageToPNG(const PixelImageRef& image, std::vector<uint8_t>& output);
bool EncodeImageToJPEG(const PixelImageRef& image, std::vector<uint8_t>& output);
// Writes the PNG only inside the persistent-data or temporary-cache folder (a relative path is
// taken from the persistent-data folder); any ".." component is refused.
bool EncodeImageAndStore(const PixelImageRef& image, const std::string& path);
// The path EncodeImageAndStore would write, or empty when it refuses it.
std::string ResolveImageStorePath(const std::string& path);
