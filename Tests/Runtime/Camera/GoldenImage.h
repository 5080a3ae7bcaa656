#pragma once

// Reference pictures of the camera pixel cases: square RGBA pictures, rows top down.

#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Tests/Runtime/GfxDevice/Shared/GLTestContext.h"

inline bool ReadGolden(const std::string& path, int size, std::vector<uint8_t>& rgba)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    image.format = PNG_FORMAT_RGBA;
    rgba.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) && int(image.width) == size && int(image.height) == size;
}

// Compares a frame with its reference picture. With VARAV_WRITE_GOLDEN set, the ES 2.0 run writes
// the frame as the new reference instead and answers true, so the case can stop there.
inline bool WriteOrCompareGolden(const std::vector<uint8_t>& rgba, const std::string& golden, int size)
{
    if (std::getenv("VARAV_WRITE_GOLDEN") != nullptr && GLTestContext::RequestedApiLevel() == 2)
    {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = image.height = size;
        image.format = PNG_FORMAT_RGBA;
        EXPECT_TRUE(png_image_write_to_file(&image, golden.c_str(), 0, rgba.data(), 0, nullptr));
        return true;
    }
    std::vector<uint8_t> expected;
    if (!ReadGolden(golden, size, expected))
    {
        ADD_FAILURE() << golden;
        return true;
    }
    // Rasterisation may differ by a pixel on the silhouette; shading must agree everywhere else.
    int far = 0, worst = 0;
    for (size_t i = 0; i < rgba.size(); i += 4)
    {
        int d = 0;
        for (int c = 0; c < 3; ++c)
            d = std::max(d, std::abs(int(rgba[i + c]) - int(expected[i + c])));
        worst = std::max(worst, d);
        far += d > 6;
    }
    EXPECT_LE(far, 8) << "pixels off by more than 6; the worst is off by " << worst;
    return false;
}
