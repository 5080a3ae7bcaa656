#pragma once
// The world of the list and slider cases: the interaction world with a GUI root built by the
// factory from the toolkit's assets, made here and catalogued under their resource names as the
// build's data folder catalogues its own. The GUI camera shows x -4/3..4/3 and y -1..1 on the
// 640 x 480 screen, 240 pixels to the unit, the screen's middle at world (0, 0).

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/Fonts/OSFonts.h"
#include "Runtime/Camera/CameraListManager.h"
#include "Runtime/Core/Misc/ResourceManager.h"
#include "Runtime/Core/TagManager/TagManager.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Serialize/ManagerContext.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontFaces.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/Mono/Interaction/InteractionWorld.h"
#include "Tests/Runtime/Mono/Shared/ManagedCalls.h"
#include "Tests/Runtime/Mono/Shared/PbufferGfxDevice.h"

namespace guilists
{
inline std::string ShaderText(const char* file)
{
    std::ifstream in(std::string(VARAV_BUILTIN_SHADER_FOLDER) + "/" + file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// One device for the process, so that it outlives every world whose materials it compiled and meshes it drew.
inline PbufferGfxDevice& Device()
{
    static PbufferGfxDevice* device = nullptr;
    if (device == nullptr)
    {
        device = new PbufferGfxDevice();
        device->Open(32, 32);
    }
    return *device;
}

class GuiListWorld : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Device().MakeCurrent());
        InstallCameraPlayerLoopStages();
        CreateBuiltinTextures();
        world.Call("ListScene", "Reset");
        resources = static_cast<ResourceManager*>(CreateManagerFromCode(ResourceManager::GetClassIDStatic()));
        SetManagerAtIndex(kResourceManager, resources);
        std::istringstream lines(
            world.Call("ListScene", "MakeAssets", ShaderText("Gui3d-Unlit.shader") + "\x01" + ShaderText("Gui3d-ClippedText.shader")));
        std::string path;
        int32_t id = 0;
        while (lines >> path >> id)
            resources->AddResource(path, id);
        // The textures are made here: the cases' runtime has no texture creation of its own.
        Texture2D* glyphs = Texture("glyphs", "");
        void* args[] = {ToMonoObject(GetOrCreateManagedWrapper(glyphs))};
        CallStatic(world.Script("ListScene"), "UseGlyphs", args, 1);
        Texture("gui3d/colorwheel", "gui3d/colorwheel");
        Texture("gui3d/lighttheme", "gui3d/lighttheme");
        SetOSFontFolders({"/usr/share/fonts/truetype/dejavu/"});
        ForgetOSFontMap();
        Font* font = static_cast<Font*>(Object::CreateByClassID(Font::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        made.push_back(font);
        font->ResetToDefaults();
        font->SetName("Arial");
        font->m_ConvertCase = Font::kDynamicFont;
        font->m_FontSize = 16;
        font->m_LineSpacing = 20.0f;
        font->m_Ascent = 16.0f;
        font->SetTexture(Texture("font texture", ""));
        font->SetFontNames({"DejaVu Sans"});
        resources->AddResource("gui3d/fonts/arial.ttf", font->GetInstanceID());
    }
    Texture2D* Texture(const char* name, const std::string& path)
    {
        Texture2D* texture = static_cast<Texture2D*>(Object::CreateByClassID(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        texture->SetName(name);
        texture->InitTexture(4, 4, kTexFormatRGBA32, 0);
        made.push_back(texture);
        if (!path.empty())
            resources->AddResource(path, texture->GetInstanceID());
        return texture;
    }
    void TearDown() override
    {
        // The style is the process's: the next case sees it as the assembly loaded it.
        world.Call("ListScene", "Reset");
        SetManagerAtIndex(kResourceManager, nullptr);
        DeleteObject(resources);
        for (Object* object : made)
            DeleteObject(object);
        ForgetOSFontMap();
        ClearCameraPlayerLoopStages();
        ForgetBuiltinTextures();
        EXPECT_EQ(expectedLogs, world.Logs());
    }
    std::string Run(const char* cls, const char* method) { return world.Call(cls, method); }
    std::string Run(const char* cls, const char* method, const std::string& argument) { return world.Call(cls, method, argument); }
    // The screen pixel (origin bottom left) of a world point in the GUI plane.
    static float PixelX(float x) { return 320.0f + 240.0f * x; }
    static float PixelY(float y) { return 240.0f + 240.0f * y; }
    // A finger down and up at a screen pixel, each in a frame of its own.
    void Tap(float x, float y)
    {
        world.Finger(0, kTouchBegan, x, y);
        world.Step();
        world.Finger(0, kTouchEnded, x, y);
        world.Step();
        world.Step();
    }
    // The tags outlive the world, so that its main camera can be found by its tag until the end.
    struct Tags
    {
        Tags()
        {
            TagManager::StaticInitialize();
            TagManager::ResetToBuiltinNames();
        }
        ~Tags() { TagManager::StaticDestroy(); }
    } tags;
    InteractionWorld world;
    ResourceManager* resources = nullptr;
    std::vector<Object*> made;
    // What the case expects the log to hold at its end, one entry a line.
    std::string expectedLogs;
};
} // namespace guilists
