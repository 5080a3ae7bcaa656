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
