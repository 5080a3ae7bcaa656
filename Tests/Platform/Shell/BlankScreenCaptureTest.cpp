/*
 * Runs screenshot requests through the blank capture on the Linux screen platform and reads the
 * written PNG files back. A request only waits until the capture after the frame picks it up, and
 * the store then writes the file under the data root, so a test has to wait for the store before
 * reading. The fixture gives each test its own temporary data root.
 */
#include "Platform/Shell/BlankScreenCapture.h"
#include "Platform/Shell/ScreenManagerLinux.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <png.h>
#include <string>
#include <vector>

#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/Player/Screenshot.h"

namespace
{
class BlankScreenCaptureTest : public testing::Test
{
protected:
    BlankScreenCaptureTest()
    {
        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/varav-blank-capture-XXXXXX";
        root = mkdtemp(pattern);
        std::filesystem::create_directories(root + "/Documents");
        setenv("VARAV_APP_DATA_ROOT", root.c_str(), 1);
        InstallLinuxScreenPlatform();
        CreateScreenManager();
        InstallBlankScreenCapture();
    }
    ~BlankScreenCaptureTest() override
    {
        // Waiting comes first, so that no write is still under way when the services, the screen
        // manager and the directory go.
        WaitForScreenshotStore();
        ClearScreenshotServices();
        DestroyScreenManager();
        SetScreenPlatform(ScreenPlatform{});
        unsetenv("VARAV_APP_DATA_ROOT");
        // Takes the error instead of an exception, which must not leave a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    std::string root;
};

TEST_F(BlankScreenCaptureTest, AScreenshotAfterTheFrameIsABlackImageOfTheScreenTimesTheFactor)
{
    // Landscape, so the resolution keeps its width as the longer side.
    GetScreenManager().SetScreenOrientation(3);
    GetScreenManager().SetResolution(100, 50, true, 60);
    CaptureScreenshotAfterFrame(); // nothing pending: nothing written
    struct Case
    {
        const char* name;
        int factor;
        int width;
        int height;
    } cases[] = {{"plain.png", 1, 100, 50}, {"double.png", 2, 200, 100}};
    for (const Case& c : cases)
    {
        ASSERT_TRUE(RequestScreenshot(c.name, c.factor));
        CaptureScreenshotAfterFrame();
        // The request is used up by the capture itself, before the file is known to be written.
        EXPECT_FALSE(HasPendingScreenshot());
        WaitForScreenshotStore();

        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        const std::string path = root + "/Documents/" + c.name;
        ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str())) << c.name;
        // Has to be set between the two read calls and before the buffer is sized: PNG_IMAGE_SIZE
        // depends on it, giving 100 * 50 * 3 = 15000 bytes for the plain image.
        image.format = PNG_FORMAT_RGB;
        std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
        ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
        EXPECT_EQ(int(image.width), c.width);
        EXPECT_EQ(int(image.height), c.height);
        EXPECT_EQ(std::vector<uint8_t>(rgb.size(), 0), rgb) << c.name;
    }
    // Looks for strays directly under the root: screenshots belong in Documents, and nothing else
    // may appear beside it.
    EXPECT_EQ(std::vector<std::string>{}, [&] {
        std::vector<std::string> extra;
        for (const auto& entry : std::filesystem::directory_iterator(root))
            if (entry.path().filename() != "Documents")
                extra.push_back(entry.path().filename().string());
        return extra;
    }());
}
} // namespace
