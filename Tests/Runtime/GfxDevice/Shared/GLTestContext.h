#pragma once
// A real OpenGL ES context on Mesa's surfaceless EGL platform (the player's offscreen surface),
// made once per test program and kept current on the main thread. It is asked for ES 2.0 (Mesa
// answers with 3.2, as the devices must cope with), or for ES 3.0 in a program whose environment
// sets VARAV_TEST_GLES_API=3, and GL_KHR_debug reports every GL error to it, so a test can fail on any error a
// device caused without the device ever checking.

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct GLTestContext
{
    // Opens the context on first use and makes it current; false when no GL is to be had.
    static bool Open();
    // 3 when the program asks for an OpenGL ES 3.0 context, else 2.
    static int RequestedApiLevel();
    static const std::vector<std::string>& Errors();
    static void ClearErrors();
};

// Each test starts with a current context and clean GL error log, and fails on any GL error.
class GLTestFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
};
