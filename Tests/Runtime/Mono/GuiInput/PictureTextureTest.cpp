// A floor-plan picture's texture made from PNG bytes by the scripts: the decoded picture's size in
// a format the device takes, drawn on the pbuffer without a GL error; the compressed placeholder
// it starts from never reaches the device, which would decompress it; and the texture keeps no copy
// of the pixels beside the device's.
#include <cstdarg>
#include <cstdio>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Tests/Runtime/Mono/GuiInput/GuiInputWorld.h"

namespace
{
using guiinput::GuiInput;

std::string g_Console;

int CollectConsole(int, const char* format, va_list args)
{
    char line[512];
    std::vsnprintf(line, sizeof(line), format, args);
    g_Console += line;
    return 0;
}

class PictureTexture : public GuiInput
{
protected:
    void SetUp() override
    {
        GuiInput::SetUp();
        world.SetScreenSize(32, 32);
        // Whatever an earlier case left behind is not this one's.
        while (g_GLDispatchTable.GetError() != GL_NO_ERROR)
        {
        }
        g_Console.clear();
        SetConsoleOutputHook(&CollectConsole);
    }
    void TearDown() override
    {
        SetConsoleOutputHook(nullptr);
        GuiInput::TearDown();
        EXPECT_EQ("", world.Logs());
    }
};

// The GUI camera shows x and y -1..1 on the 32 pixels; the panel covers all of it.
TEST_F(PictureTexture, A4By2RedPngBecomesA4By2TextureThatDrawsRedAndKeepsNoPixels)
{
    EXPECT_EQ("4 x 2 ARGB32 not readable", Case("PictureTextureCases", "Decode"));
    EXPECT_EQ(GLenum(GL_NO_ERROR), g_GLDispatchTable.GetError());
    EXPECT_EQ(std::string::npos, g_Console.find("decompressing")) << g_Console;
    Case("PictureTextureCases", "Show", "-1 1 2 2");
    Frames(2);
    for (const auto& [x, y] : {std::pair{16, 16}, std::pair{4, 28}, std::pair{28, 4}})
    {
        const std::array<int, 4> pixel = guiinput::Device().Pixel(x, y);
        EXPECT_EQ(255, pixel[0]) << x << " " << y;
        EXPECT_EQ(0, pixel[1]) << x << " " << y;
        EXPECT_EQ(0, pixel[2]) << x << " " << y;
    }
    EXPECT_EQ(GLenum(GL_NO_ERROR), g_GLDispatchTable.GetError());
}
} // namespace
