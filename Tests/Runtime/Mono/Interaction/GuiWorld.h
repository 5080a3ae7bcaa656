#pragma once
// The GUI toolkit's world, which the GUI programs' fixtures stand on: the interaction world with
// the toolkit's assets made and catalogued under their resource names (as the build's data folder
// catalogues its own) and the GUI drawn on the process's pbuffer device. The materials are made by
// the shared managed helper GuiAssets, the textures and the font here, since the cases' runtime
// has no texture creation of its own. Each program names the managed class whose Reset brings the
// scripts' statics back to their values at load, before and after every case.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tests/Runtime/Mono/Interaction/InteractionWorld.h"

class Object;
class PbufferGfxDevice;
class ResourceManager;
class Texture2D;

// One device for the process, so that it outlives every world whose materials it compiled and
// meshes it drew; it is opened at the size of the first call.
PbufferGfxDevice& GuiTestDevice(int size);

// The text of one of the built-in shaders.
std::string BuiltinShaderText(const char* file);

class GuiWorld : public ::testing::Test
{
protected:
    explicit GuiWorld(const char* sceneClass, int deviceSize = 32) : m_SceneClass(sceneClass), m_DeviceSize(deviceSize) {}

    void SetUp() override;
    void TearDown() override;

    // The colour wheel the picker loads; a plain texture unless the program needs its pixels.
    virtual void MakeColorWheel();
    // A texture of size x size pixels, kept until the case ends and catalogued under the path
    // unless it is empty.
    Texture2D* Texture(const char* name, const std::string& path, int size = 4);

    // On the 640 x 480 screen the GUI camera shows x -4/3..4/3 and y -1..1: the screen pixel
    // (origin bottom left) of a world point in the GUI plane, 240 pixels to the unit.
    static float PixelX(float x) { return 320.0f + 240.0f * x; }
    static float PixelY(float y) { return 240.0f + 240.0f * y; }
    // A finger down at a screen pixel and up at another, each in a frame of its own, then one more
    // frame for what the release set off.
    void PressPixels(float x, float y, float releaseX, float releaseY, double step = 0.02);

    // The tags outlive the world, so that its main camera can be found by its tag until the end.
    struct Tags
    {
        Tags();
        ~Tags();
    } tags;
    InteractionWorld world;
    ResourceManager* resources = nullptr;
    // By instance ID, looked up at the deletion: a case can destroy what the world made, or an
    // object deleted first can take another with it.
    std::vector<int32_t> made;

private:
    const char* m_SceneClass;
    int m_DeviceSize;
};
