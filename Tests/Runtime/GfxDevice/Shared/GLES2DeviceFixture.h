#pragma once
// A real GfxDeviceGLES20 on the test context, drawing into the offscreen display framebuffer,
// with console and log lines collected and helpers for pixels and immediate-mode quads. In a
// program that asks for an ES 3.0 context the device is a GfxDeviceGLES30, so the cases written
// against this fixture in Shared run on both devices.

#include "Runtime/GfxDevice/GLES20/GfxDeviceGLES20.h"
#include "Tests/Runtime/GfxDevice/Shared/GLTestContext.h"

#include <array>
#include <string>
#include <vector>

class GLES2DeviceFixture : public GLTestFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The display pixel at (x, y), bottom-up, read straight from GL.
    std::array<int, 4> DisplayPixel(int x, int y);
    // An immediate-mode quad over the clip-space rectangle with texture coordinates 0..1,
    // textured from unit 0 when asked.
    void DrawQuad(float x0, float y0, float x1, float y1, const float color[4], bool textured = false);
    bool LoggedContaining(const std::string& text) const;

    GfxDeviceGLES20* m_Device = nullptr;
    int m_Width = 0;
    int m_Height = 0;
    // Log messages, and console lines apart (a logged message is printed on the console too).
    static std::vector<std::string> s_Log;
    static std::vector<std::string> s_Console;
};
