#pragma once
// The widgets' world: the interaction world with a GUI root built by the factory from the
// toolkit's assets, catalogued under their resource names as the build's data folder catalogues
// them, the colour wheel among them with the pixels the data folder writes, and taps and drags
// through the shell's touch store on the 640 x 480 screen, where the GUI camera shows x -4/3..4/3
// and y -1..1 (240 pixels a unit, world (0, 0) at pixel (320, 240)).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Mono/MonoIncludes.h"
#include "Tests/Runtime/Mono/Interaction/InteractionWorld.h"

class Object;
class ResourceManager;
class Texture2D;

class GuiWidgets : public ::testing::Test
{
protected:
    static constexpr int kWheelSize = 128;

    void SetUp() override;
    void TearDown() override;

    std::string Run(const char* className, const char* method) { return world.Call(className, method); }
    std::string Run(const char* className, const char* method, const std::string& argument)
    {
        return world.Call(className, method, argument);
    }
    // The engine object behind what the static method returns.
    Object* EngineObject(const char* className, const char* method);

    // A world point of the GUI plane as the screen pixel it shows at (origin bottom left).
    static float PixelX(float x) { return 320.0f + 240.0f * x; }
    static float PixelY(float y) { return 240.0f + 240.0f * y; }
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

    struct Tags
    {
        Tags();
        ~Tags();
    } tags;
    InteractionWorld world;
    ResourceManager* resources = nullptr;
    std::vector<Object*> made;
    std::vector<uint8_t> wheelPixels;
    // What the case expects the log to hold at its end.
    std::string expectedLogs;

private:
    Texture2D* Texture(const char* name, const std::string& path, int size);
};
