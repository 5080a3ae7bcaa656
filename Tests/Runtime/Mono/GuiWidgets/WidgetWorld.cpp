#include "Tests/Runtime/Mono/GuiWidgets/WidgetWorld.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "Platform/Fonts/OSFonts.h"
#include "Runtime/Camera/CameraListManager.h"
#include "Runtime/Core/Misc/ResourceManager.h"
#include "Runtime/Core/TagManager/TagManager.h"
#include "Runtime/Mesh/LineRendererBindings.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Serialize/ManagerContext.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontFaces.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/TextureBindings.h"
#include "Tests/Runtime/Mono/Shared/ManagedCalls.h"
#include "Tests/Runtime/Mono/Shared/PbufferGfxDevice.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestRuntime.h"
#include "Tools/PlayerDataFolder/GuiAssets.h"

namespace
{
const char* const kDejaVuFolder = "/usr/share/fonts/truetype/dejavu/";

// The picker samples its wheel from script and the line widget draws with a line renderer.
const bool gRegistered = [] {
    AddInternalCallRegistration(&RegisterTextureBindings);
    AddInternalCallRegistration(&RegisterLineAndTrailRendererBindings);
    return true;
}();

std::string ShaderText(const char* file)
{
    std::ifstream in(std::string(VARAV_BUILTIN_SHADER_FOLDER) + "/" + file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// One device for the process, so that it outlives every world whose materials it compiled and meshes it drew.
PbufferGfxDevice& Device()
{
    static PbufferGfxDevice* device = nullptr;
    if (device == nullptr)
    {
        device = new PbufferGfxDevice();
        device->Open(32, 32);
    }
    return *device;
}
} // namespace

GuiWidgets::Tags::Tags()
{
    TagManager::StaticInitialize();
    TagManager::ResetToBuiltinNames();
}

GuiWidgets::Tags::~Tags() { TagManager::StaticDestroy(); }

void GuiWidgets::SetUp()
{
    ASSERT_TRUE(Device().MakeCurrent());
    InstallCameraPlayerLoopStages();
    CreateBuiltinTextures();
    world.Call("Widgets", "Reset");
    resources = static_cast<ResourceManager*>(CreateManagerFromCode(ResourceManager::GetClassIDStatic()));
    SetManagerAtIndex(kResourceManager, resources);
    std::istringstream lines(
        world.Call("Widgets", "MakeAssets", ShaderText("Gui3d-Unlit.shader") + "\x01" + ShaderText("Gui3d-ClippedText.shader")));
    std::string path;
    int32_t id = 0;
    while (lines >> path >> id)
        resources->AddResource(path, id);
    Texture2D* glyphs = Texture("glyphs", "", 4);
    void* args[] = {ToMonoObject(GetOrCreateManagedWrapper(glyphs))};
    CallStatic(world.Script("Widgets"), "UseGlyphs", args, 1);

    // The wheel as the data folder writes it: readable, clamped, its rows from the bottom.
    wheelPixels = MakeColorWheelPixels(kWheelSize);
    Texture2D* wheel = Texture("ColorWheel", kGuiColorWheelPath, kWheelSize);
    std::memcpy(wheel->GetRawImageData(), wheelPixels.data(), wheelPixels.size());
    wheel->SetIsReadable(true);
    wheel->SetWrapMode(1);
    wheel->UpdateImageData();
    Texture("gui3d/lighttheme", kGuiLightThemePath, 4);

    SetOSFontFolders({kDejaVuFolder});
    ForgetOSFontMap();
    Font* font = static_cast<Font*>(Object::CreateByClassID(Font::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    made.push_back(font);
    font->ResetToDefaults();
    font->SetName("Arial");
    font->m_ConvertCase = Font::kDynamicFont;
    font->m_FontSize = 16;
    font->m_LineSpacing = 20.0f;
    font->m_Ascent = 16.0f;
    font->SetTexture(Texture("font texture", "", 4));
    font->SetFontNames({"DejaVu Sans"});
    resources->AddResource(kGuiFontPath, font->GetInstanceID());
    world.Call("Widgets", "Build");
}

Texture2D* GuiWidgets::Texture(const char* name, const std::string& path, int size)
{
    Texture2D* texture = static_cast<Texture2D*>(Object::CreateByClassID(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    texture->SetName(name);
    texture->InitTexture(size, size, kTexFormatRGBA32, 0);
    made.push_back(texture);
    if (!path.empty())
        resources->AddResource(path, texture->GetInstanceID());
    return texture;
}

void GuiWidgets::TearDown()
{
    // The style is the process's: the next case sees it as the assembly loaded it.
    world.Call("Widgets", "Reset");
    SetManagerAtIndex(kResourceManager, nullptr);
    DeleteObject(resources);
    for (Object* object : made)
        DeleteObject(object);
    ForgetOSFontMap();
    ClearCameraPlayerLoopStages();
    ForgetBuiltinTextures();
    EXPECT_EQ(expectedLogs, world.Logs());
}

Object* GuiWidgets::EngineObject(const char* className, const char* method)
{
    return GetEngineObjectOfManagedObject(CallStatic(world.Script(className), method), 0);
}

void GuiWidgets::Down(float x, float y)
{
    world.Finger(0, kTouchBegan, PixelX(x), PixelY(y));
    world.Step();
}

void GuiWidgets::Move(float x, float y)
{
    world.Finger(0, kTouchMoved, PixelX(x), PixelY(y));
    world.Step();
}

void GuiWidgets::Up(float x, float y)
{
    world.Finger(0, kTouchEnded, PixelX(x), PixelY(y));
    world.Step();
    world.Step();
}

void GuiWidgets::Press(float x, float y, float releaseX, float releaseY)
{
    Down(x, y);
    Up(releaseX, releaseY);
}

void GuiWidgets::Drag(const std::vector<std::array<float, 2>>& points)
{
    Down(points.front()[0], points.front()[1]);
    for (size_t i = 1; i < points.size(); ++i)
        Move(points[i][0], points[i][1]);
    Up(points.back()[0], points.back()[1]);
}

std::array<float, 4> GuiWidgets::WheelAt(float u, float v) const
{
    const int n = kWheelSize;
    const float x = u * n;
    const float y = v * n;
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const float fx = x - x0;
    const float fy = y - y0;
    auto texel = [&](int tx, int ty, int channel) {
        tx = std::clamp(tx, 0, n - 1);
        ty = std::clamp(ty, 0, n - 1);
        return wheelPixels[(size_t(ty) * n + tx) * 4 + channel] / 255.0f;
    };
    std::array<float, 4> colour{};
    for (int c = 0; c < 4; ++c)
    {
        const float bottom = texel(x0, y0, c) * (1 - fx) + texel(x0 + 1, y0, c) * fx;
        const float top = texel(x0, y0 + 1, c) * (1 - fx) + texel(x0 + 1, y0 + 1, c) * fx;
        colour[c] = bottom * (1 - fy) + top * fy;
    }
    return colour;
}
