#pragma once
// The world of the list and slider cases: the GUI toolkit's world, whose statics ListScene resets.
// The GUI camera shows x -4/3..4/3 and y -1..1 on the 640 x 480 screen, 240 pixels to the unit,
// the screen's middle at world (0, 0).

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/Fonts/OSFonts.h"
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

namespace guilists
{
inline PbufferGfxDevice& Device() { return GuiTestDevice(32); }

class GuiListWorld : public GuiWorld
{
protected:
    GuiListWorld() : GuiWorld("ListScene") {}

    void TearDown() override
    {
        GuiWorld::TearDown();
        EXPECT_EQ(expectedLogs, world.Logs());
    }
    std::string Run(const char* cls, const char* method) { return world.Call(cls, method); }
    std::string Run(const char* cls, const char* method, const std::string& argument) { return world.Call(cls, method, argument); }
    // A finger down and up at a screen pixel, each in a frame of its own.
    void Tap(float x, float y) { PressPixels(x, y, x, y); }

    // What the case expects the log to hold at its end, one entry a line.
    std::string expectedLogs;
};
} // namespace guilists
