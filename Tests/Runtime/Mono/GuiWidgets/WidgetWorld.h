#pragma once
// The widgets' world: the GUI toolkit's world, whose statics Widgets resets, with a GUI root built
// by the factory, the colour wheel among its assets with the pixels the data folder writes, and
// taps and drags through the shell's touch store on the 640 x 480 screen, where the GUI camera
// shows x -4/3..4/3 and y -1..1 (240 pixels a unit, world (0, 0) at pixel (320, 240)).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Mono/MonoIncludes.h"
#include "Tests/Runtime/Mono/Interaction/GuiWorld.h"

class Object;

class GuiWidgets : public GuiWorld
{
protected:
    static constexpr int kWheelSize = 128;

    GuiWidgets() : GuiWorld("Widgets") {}

    void SetUp() override;
    void MakeColorWheel() override;
    void TearDown() override;

    std::string Run(const char* className, const char* method) { return world.Call(className, method); }
    std::string Run(const char* className, const char* method, const std::string& argument)
    {
        return world.Call(className, method, argument);
    }
    // The engine object behind what the static method returns.
    Object* EngineObject(const char* className, const char* method);

    // A finger down and up at a world point, each in a frame of its own.
    void Tap(float x, float y) { Press(x, y, x, y); }
    void Press(float x, float y, float releaseX, float releaseY);
    // A finger down at a world point, moved in frames through the others, then lifted at the last.
    void Drag(const std::vector<std::array<float, 2>>& points);
    void Down(float x, float y);
    void Move(float x, float y);
    void Up(float x, float y);

    // The wheel's colour at a texture coordinate, from the pixels the data folder writes, sampled
    // as textures are read from scripts: texel k of n at k / n, bilinearly, clamped at the edges.
    std::array<float, 4> WheelAt(float u, float v) const;

    std::vector<uint8_t> wheelPixels;
    // What the case expects the log to hold at its end.
    std::string expectedLogs;
};
