#pragma once
// The home client's world: the interaction world with the GUI toolkit's assets catalogued under
// their resource names (as the build's data folder catalogues its own), the GUI root built, the
// client's data folder in a temporary folder of the case's, and the GUI drawn on a pbuffer of
// 200 x 200 pixels. The client's log is caught by the fixture and must stay empty.

#include <gtest/gtest.h>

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
#include "Runtime/Core/Misc/ResourceManager.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Serialize/ManagerContext.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontFaces.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/Mono/Interaction/InteractionWorld.h"
#include "Tests/Runtime/Mono/Shared/ManagedCalls.h"
#include "Tests/Runtime/Mono/Shared/PbufferGfxDevice.h"

namespace home_tests
{
inline constexpr int kScreen = 200;
inline constexpr double kFrame = 1.0 / 60.0;

inline std::string ShaderText(const char* file)
{
    std::ifstream in(std::string(VARAV_BUILTIN_SHADER_FOLDER) + "/" + file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// One device for the process, so that it outlives every world whose materials it compiled.
inline PbufferGfxDevice& Device()
{
    static PbufferGfxDevice* device = nullptr;
    if (device == nullptr)
    {
        device = new PbufferGfxDevice();
        device->Open(kScreen, kScreen);
    }
    return *device;
}

class HomeWorld : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Device().MakeCurrent());
        InstallCameraPlayerLoopStages();
        CreateBuiltinTextures();
        world.Call("HomeRig", "Reset");
        world.SetScreenSize(kScreen, kScreen);
        resources = static_cast<ResourceManager*>(CreateManagerFromCode(ResourceManager::GetClassIDStatic()));
        SetManagerAtIndex(kResourceManager, resources);
        std::istringstream lines(
            world.Call("HomeRig", "MakeAssets", ShaderText("Gui3d-Unlit.shader") + "\x01" + ShaderText("Gui3d-ClippedText.shader")));
        std::string path;
        int32_t id = 0;
        while (lines >> path >> id)
            resources->AddResource(path, id);
        Texture2D* glyphs = Texture("glyphs", "");
        void* args[] = {ToMonoObject(GetOrCreateManagedWrapper(glyphs))};
        CallStatic(world.Script("HomeRig"), "UseGlyphs", args, 1);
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

        dataFolder = std::filesystem::temp_directory_path() /
                     ("varav-home-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dataFolder);
        std::filesystem::create_directories(dataFolder);
        world.Call("HomeRig", "Build", dataFolder.string());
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
        world.Call("SessionCases", "Disconnect");
        EXPECT_EQ("", world.Call("HomeRig", "TakeLogs"));
        world.Call("HomeRig", "Reset");
        SetManagerAtIndex(kResourceManager, nullptr);
        DeleteObject(resources);
        for (Object* object : made)
            DeleteObject(object);
        ForgetOSFontMap();
        ClearCameraPlayerLoopStages();
        ForgetBuiltinTextures();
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
    void Tap(float x, float y)
    {
        world.Finger(0, kTouchBegan, x, y);
        world.Step(kFrame);
        world.Finger(0, kTouchEnded, x, y);
        world.Step(kFrame);
        world.Step(kFrame);
    }

    InteractionWorld world;
    ResourceManager* resources = nullptr;
    std::vector<Object*> made;
    std::filesystem::path dataFolder;
};
} // namespace home_tests
