#pragma once
// The home client's world: the GUI toolkit's world, whose statics HomeRig resets, with the GUI
// root built, the client's data folder in a temporary folder of the case's, and the GUI drawn on
// a pbuffer of 200 x 200 pixels. The client's log is caught by the fixture and must stay empty.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "Platform/Fonts/OSFonts.h"
#include "Runtime/Camera/CameraListManager.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Misc/ResourceManager.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontFaces.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/Mono/Interaction/GuiWorld.h"
#include "Tests/Runtime/Mono/Shared/ManagedCalls.h"
#include "Tests/Runtime/Mono/Shared/PbufferGfxDevice.h"

namespace home_tests
{
inline constexpr int kScreen = 200;
inline constexpr double kFrame = 1.0 / 60.0;

// The GUI is drawn on the device's pbuffer, the screen's size.
inline PbufferGfxDevice& Device() { return GuiTestDevice(kScreen); }

class HomeWorld : public GuiWorld
{
protected:
    HomeWorld() : GuiWorld("HomeRig", kScreen) {}

    void SetUp() override
    {
        GuiWorld::SetUp();
        if (HasFatalFailure())
            return;
        world.SetScreenSize(kScreen, kScreen);
        // A case of a parameterised test is named "Name/N": one folder of its own, not a folder
        // in one that stays behind.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        dataFolder = std::filesystem::temp_directory_path() / ("varav-home-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(dataFolder);
        std::filesystem::create_directories(dataFolder);
        world.Call("HomeRig", "Build", dataFolder.string());
    }
    void TearDown() override
    {
        world.Call("SessionCases", "Disconnect");
        EXPECT_EQ("", world.Call("HomeRig", "TakeLogs"));
        GuiWorld::TearDown();
        std::filesystem::remove_all(dataFolder);
    }
    std::string Call(const char* className, const char* method) { return world.Call(className, method); }
    std::string Call(const char* className, const char* method, const std::string& argument)
    {
        return world.Call(className, method, argument);
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            world.Step(kFrame);
    }
    // Frames on the manual clock, with real time passing for the session's threads, until the
    // condition holds or the real time is up.
    bool FramesUntil(const std::function<bool()>& condition, double seconds = 20.0)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end)
        {
            if (condition())
                return true;
            world.Step(kFrame);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return condition();
    }
    // A finger down and up at a screen pixel (origin bottom left), each in a frame of its own.
    void Tap(float x, float y) { PressPixels(x, y, x, y, kFrame); }

    std::filesystem::path dataFolder;
};
} // namespace home_tests
