#include "Runtime/Player/Screenshot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Tests/Runtime/Core/BaseClasses/TestLogCapture.h"
#include "Tests/Runtime/Player/PngFiles.h"

namespace
{
// The fake frame buffer: red tells which render (10 x row offset + column offset + 1) a pixel comes
// from, green and blue its tile coordinates.
struct FakeScreen
{
    int width = 100;
    int height = 50;
    int renderRow = 0;
    int renderColumn = 0;
    int sizeFactor = 1;
    bool failReads = false;
    int renders = 0;
    int begins = 0;
    int ends = 0;
};
FakeScreen* gScreen = nullptr;

ScreenshotServices FakeServices()
{
    ScreenshotServices services{};
    services.getWindowRect = [](int& x, int& y, int& w, int& h) {
        x = 0;
        y = 0;
        w = gScreen->width;
        h = gScreen->height;
    };
    services.readFrameBuffer = [](int, int, int w, int h, uint8_t* rgba) {
        if (gScreen->failReads)
            return false;
        for (int py = 0; py < h; ++py)
            for (int px = 0; px < w; ++px)
            {
                uint8_t* p = rgba + (size_t(py) * size_t(w) + size_t(px)) * 4;
                p[0] = uint8_t(10 * gScreen->renderRow + gScreen->renderColumn + 1);
                p[1] = uint8_t(px);
                p[2] = uint8_t(py);
                p[3] = 255;
            }
        return true;
    };
    services.beginSuperSize = [](int s) {
        gScreen->sizeFactor = s;
        ++gScreen->begins;
    };
    services.renderWithOffset = [](float dx, float dy) {
        gScreen->renderColumn = int((dx + 0.5f) * float(gScreen->sizeFactor) + 0.25f);
        gScreen->renderRow = int((dy + 0.5f) * float(gScreen->sizeFactor) + 0.25f);
        ++gScreen->renders;
    };
    services.endSuperSize = [] { ++gScreen->ends; };
    return services;
}

class ScreenshotTest : public testing::Test
{
protected:
    ScreenshotTest()
    {
        char pattern[] = "/tmp/varav-screenshot-XXXXXX";
        root = mkdtemp(pattern);
        std::filesystem::create_directories(root + "/Documents");
        setenv("VARAV_APP_DATA_ROOT", root.c_str(), 1);
        gScreen = &screen;
        SetScreenshotServices(FakeServices());
    }
    ~ScreenshotTest() override
    {
        WaitForScreenshotStore();
        ClearScreenshotServices();
        gScreen = nullptr;
        unsetenv("VARAV_APP_DATA_ROOT");
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    std::string Documents(const std::string& name) const { return root + "/Documents/" + name; }

    std::string root;
    FakeScreen screen;
};
}

TEST_F(ScreenshotTest, SizeFactorsAreClampedAndTheRequestIsOnlyStored)
{
    const struct
    {
        int asked;
        int stored;
    } cases[] = {{-3, 0}, {0, 0}, {1, 1}, {16, 16}, {40, 16}};
    for (const auto& c : cases)
    {
        ASSERT_TRUE(RequestScreenshot("shot.png", c.asked));
        EXPECT_EQ(c.stored, GetPendingScreenshotSizeFactor()) << c.asked;
    }
    EXPECT_TRUE(HasPendingScreenshot());
    EXPECT_EQ(Documents("shot.png"), GetPendingScreenshotPath());
    EXPECT_EQ(0, screen.renders);
    EXPECT_FALSE(std::filesystem::exists(Documents("shot.png")));
    CapturePendingScreenshot();
    EXPECT_FALSE(HasPendingScreenshot());
}

TEST_F(ScreenshotTest, NamesThatCouldLeaveTheDocumentsFolderAreRefused)
{
    for (const char* name : {"../escape.png", "..", "sub/shot.png", "/tmp/abs.png", "a\\b.png", ""})
    {
        TestLogCapture log;
        EXPECT_FALSE(RequestScreenshot(name, 1)) << name;
        EXPECT_FALSE(HasPendingScreenshot()) << name;
        EXPECT_EQ(1u, log.size()) << name;
    }
}

TEST_F(ScreenshotTest, ScreenSizeCaptureWritesOnlyTheLastRequest)
{
    for (int factor : {0, 1})
    {
        ASSERT_TRUE(RequestScreenshot("first.png", factor));
        ASSERT_TRUE(RequestScreenshot("second.png", factor));
        CapturePendingScreenshot();
        WaitForScreenshotStore();
        EXPECT_FALSE(std::filesystem::exists(Documents("first.png")));
        const ReadImage image = ReadPng(Documents("second.png"));
        ASSERT_TRUE(image.ok) << factor;
        EXPECT_EQ(100, image.width);
        EXPECT_EQ(50, image.height);
        // The frame buffer's first row is the image's last.
        EXPECT_EQ(49, image.At(0, 0)[2]);
        EXPECT_EQ(0, image.At(7, 49)[2]);
        EXPECT_EQ(7, image.At(7, 49)[1]);
        EXPECT_EQ(0, screen.renders);
        std::filesystem::remove(Documents("second.png"));
    }
}

TEST_F(ScreenshotTest, SuperSizedCaptureInterleavesTheOffsetRenders)
{
    ASSERT_TRUE(RequestScreenshot("big.png", 2));
    CapturePendingScreenshot();
    WaitForScreenshotStore();
    EXPECT_EQ(4, screen.renders);
    EXPECT_EQ(1, screen.begins);
    EXPECT_EQ(1, screen.ends);
    const ReadImage image = ReadPng(Documents("big.png"));
    ASSERT_TRUE(image.ok);
    EXPECT_EQ(200, image.width);
    EXPECT_EQ(100, image.height);
    // Result pixel (px * s + j, py * s + i), frame-buffer rows, from render (row i, column j).
    const struct
    {
        int x, bufferY;
        int render, tileX, tileY;
    } cases[] = {{0, 0, 1, 0, 0}, {1, 0, 2, 0, 0}, {0, 1, 11, 0, 0}, {1, 1, 12, 0, 0}, {7, 4, 2, 3, 2}};
    for (const auto& c : cases)
    {
        const uint8_t* p = image.At(c.x, 99 - c.bufferY);
        EXPECT_EQ(c.render, p[0]) << c.x << "," << c.bufferY;
        EXPECT_EQ(c.tileX, p[1]) << c.x << "," << c.bufferY;
        EXPECT_EQ(c.tileY, p[2]) << c.x << "," << c.bufferY;
    }
}

TEST_F(ScreenshotTest, AFailedReadOrNoDeviceDropsTheRequestWithAnError)
{
    for (bool withDevice : {true, false})
    {
        if (!withDevice)
            ClearScreenshotServices();
        screen.failReads = true;
        TestLogCapture log;
        ASSERT_TRUE(RequestScreenshot("failed.png", 1));
        CapturePendingScreenshot();
        WaitForScreenshotStore();
        EXPECT_EQ((std::vector<std::string>{"Failed to capture screen shot"}), log.messages());
        EXPECT_FALSE(HasPendingScreenshot());
        EXPECT_FALSE(std::filesystem::exists(Documents("failed.png")));
    }
}

TEST_F(ScreenshotTest, EncodingRefusesUnwritablePathsAndMismatchedImages)
{
    ScreenshotImage image;
    image.width = 2;
    image.height = 1;
    image.pixels.assign(8, 9);
    EXPECT_FALSE(EncodeScreenshotAndStore(image, root + "/no-such-folder/x.png"));
    ScreenshotImage wrong;
    wrong.width = 3;
    wrong.height = 3;
    EXPECT_FALSE(EncodeScreenshotAndStore(wrong, Documents("wrong.png")));
}

TEST_F(ScreenshotTest, ACaptureWhileThePreviousOneIsStoredWaitsForIt)
{
    // Large enough that encoding the first is still running when the second capture starts.
    screen.width = 800;
    screen.height = 600;
    ASSERT_TRUE(RequestScreenshot("one.png", 1));
    CapturePendingScreenshot();
    ASSERT_TRUE(RequestScreenshot("two.png", 1));
    CapturePendingScreenshot();
    WaitForScreenshotStore();
    for (const char* name : {"one.png", "two.png"})
    {
        const ReadImage image = ReadPng(Documents(name));
        EXPECT_TRUE(image.ok) << name;
        EXPECT_EQ(800, image.width) << name;
    }
}
