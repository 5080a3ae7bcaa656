#pragma once
// The input widgets' cases over whole player-loop frames: the GUI toolkit's world, whose statics
// GuiScene resets; the shell's one on-screen keyboard, its libcurl web transport (whose reports the
// host's run loop delivers between frames) and the pbuffer device.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/UI/Keyboard.h"
#include "Classes/Varav/WWWConnection.h"
#include "Classes/Varav/iPhoneWWW.h"
#include "Platform/Fonts/OSFonts.h"
#include "Platform/HostKit/RunLoop.h"
#include "Runtime/Camera/CameraListManager.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Misc/ResourceManager.h"
#include "Runtime/Core/TagManager/TagManager.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontFaces.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/Mono/Interaction/GuiWorld.h"
#include "Tests/Runtime/Mono/Shared/ManagedCalls.h"
#include "Tests/Runtime/Mono/Shared/PbufferGfxDevice.h"

namespace guiinput
{
inline PbufferGfxDevice& Device() { return GuiTestDevice(32); }

class GuiInput : public GuiWorld
{
protected:
    GuiInput() : GuiWorld("GuiScene") {}

    void SetUp() override
    {
        KeyboardDelegate::Destroy();
        HostRunLoop::Reset();
        InstallWWWTransport();
        GuiWorld::SetUp();
    }
    void TearDown() override
    {
        GuiWorld::TearDown();
        KeyboardDelegate::Destroy();
        // The requests the cases left are cancelled; their connections end on the run loop.
        TurnUntil([] { return GetRunningWWWConnectionCount() == 0; }, 10.0);
        HostRunLoop::Reset();
    }
    std::string Case(const char* cls, const char* method) { return world.Call(cls, method); }
    std::string Case(const char* cls, const char* method, const std::string& argument) { return world.Call(cls, method, argument); }
    // One frame: the run loop's reports first, as the shell's main loop delivers them.
    void Frame(double seconds = 0.02)
    {
        HostRunLoop::RunOneTurn(0.0);
        world.Step(seconds);
    }
    void Frames(int count, double seconds = 0.02)
    {
        for (int i = 0; i < count; ++i)
            Frame(seconds);
    }
    // A finger down and up at a screen pixel (origin bottom left), each in a frame of its own.
    void Tap(float x, float y)
    {
        world.Finger(0, kTouchBegan, x, y);
        Frame();
        world.Finger(0, kTouchEnded, x, y);
        Frame();
        Frame();
    }
    static bool TurnUntil(const std::function<bool()>& condition, double seconds)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!condition())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            HostRunLoop::RunOneTurn(0.01);
        }
        return true;
    }
    // Frames until the condition holds, at most the real seconds given.
    bool FramesUntil(const std::function<bool()>& condition, double seconds = 10.0)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!condition())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            HostRunLoop::RunOneTurn(0.005);
            world.Step();
        }
        return true;
    }
};
} // namespace guiinput
