/*
 * Decodes a PNG file into a packed RGB buffer with libpng's simplified API; check ok before using
 * the pixels.
 */
#pragma once
// Screenshots the player wrote, read back as RGB rows (top row first).

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

struct ReadImage
{
    bool ok = false;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
    // Three bytes per pixel and no row padding: in an image 4 wide, x=1, y=2 starts at byte
    // (2*4+1)*3 = 27. Coordinates are not range checked.
    const uint8_t* At(int x, int y) const { return &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3]; }
};

inline ReadImage ReadPng(const std::string& path)
{
    ReadImage result;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    // If the file cannot be opened or is no PNG, the result keeps ok false, zero sizes and no
    // pixels.
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return result;
    image.format = PNG_FORMAT_RGB;
    result.width = int(image.width);
    result.height = int(image.height);
    result.rgb.resize(PNG_IMAGE_SIZE(image));
    result.ok = png_image_finish_read(&image, nullptr, result.rgb.data(), 0, nullptr) != 0;
    return result;
}
