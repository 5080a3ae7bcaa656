#pragma once
// The input widgets' cases over whole player-loop frames: the factory's GUI root built from the
// toolkit's assets, which the fixture catalogues under their resource names; the shell's one
// on-screen keyboard, its libcurl web transport (whose reports the host's run loop delivers
// between frames) and the pbuffer device.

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

namespace guiinput
{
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
        device->Open(32, 32);
    }
    return *device;
}

class GuiInput : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Device().MakeCurrent());
        KeyboardDelegate::Destroy();
        HostRunLoop::Reset();
        InstallWWWTransport();
        InstallCameraPlayerLoopStages();
        CreateBuiltinTextures();
        world.Call("GuiScene", "Reset");
        resources = static_cast<ResourceManager*>(CreateManagerFromCode(ResourceManager::GetClassIDStatic()));
        SetManagerAtIndex(kResourceManager, resources);
        std::istringstream lines(world.Call("GuiScene", "MakeAssets",
                                            ShaderText("Gui3d-Unlit.shader") + "\x01" + ShaderText("Gui3d-ClippedText.shader")));
        std::string path;
        int32_t id = 0;
        while (lines >> path >> id)
            resources->AddResource(path, id);
        Texture2D* glyphs = Texture("glyphs", "");
        void* args[] = {ToMonoObject(GetOrCreateManagedWrapper(glyphs))};
        CallStatic(world.Script("GuiScene"), "UseGlyphs", args, 1);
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
        world.Call("GuiScene", "Reset");
        SetManagerAtIndex(kResourceManager, nullptr);
        DeleteObject(resources);
        for (Object* object : made)
            DeleteObject(object);
        ForgetOSFontMap();
        ClearCameraPlayerLoopStages();
        ForgetBuiltinTextures();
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
};
} // namespace guiinput
