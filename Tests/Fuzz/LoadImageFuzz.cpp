// libFuzzer target over Texture2D::LoadImage, the road camera snapshots take from the network.
// With VARAV_FUZZ_SEED_DIR=<folder> set, the first run writes a seed corpus there: camera test frames
// of several sizes, a truncated one, and a small PNG.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Textures/ImageCodecs.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Fuzz/FuzzSeeds.h"
#include "Tests/Runtime/GfxDevice/Shared/RecordingGfxDevice.h"
#include "Tools/HomeServer/Camera/TestJpegFrame.h"

namespace
{
RecordingGfxDevice* gDevice = nullptr;

void IgnoreLog(const char*, const char*, LogType) {}

void WriteSeeds(const std::string& folder)
{
    const size_t sizes[] = {0, 600, 2048, 9000};
    for (size_t i = 0; i < sizeof(sizes) / sizeof(sizes[0]); ++i)
    {
        const std::vector<uint8_t> frame = varav::camera::MakeTestJpegFrame(uint32_t(i + 1), sizes[i]);
        WriteSeed(folder, "frame" + std::to_string(i) + ".jpg", frame);
        if (i == 2)
            WriteSeed(folder, "truncated.jpg", std::vector<uint8_t>(frame.begin(), frame.begin() + frame.size() / 2));
    }
    Texture2D* texture = Texture2D::Allocate(4, kMemTexture);
    if (texture->InitTexture(5, 3, kTexFormatARGB32, 0, 1, 0))
    {
        PixelImageRef image;
        std::vector<uint8_t> png;
        if (texture->GetImageView(image, 0, 0) && EncodeImageToPNG(image, png))
            WriteSeed(folder, "small.png", png);
    }
    DeleteObject(texture);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_GraphicsCaps = GraphicsCaps();
    g_GraphicsCaps.npotSupport = 2;
    g_GraphicsCaps.maxTextureSize = 4096;
    gDevice = new RecordingGfxDevice();
    SetGfxDevice(gDevice);
    Object::StaticInitialize();
    Texture2D::RegisterClass();
    Object::InitializeClasses();
    SetLogMessageCallback(&IgnoreLog);
    // Large pictures only cost time here; the budget itself is part of what runs.
    SetDecodedImagePixelBudget(int64_t(1024) * 1024);
    WriteSeedsWhereAsked(&WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Texture2D* texture = Texture2D::Allocate(4, kMemTexture);
    texture->LoadImage(data, size, false, false);
    DeleteObject(texture);
    gDevice->ClearCalls();
    return 0;
}
