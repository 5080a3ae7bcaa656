/*
 * Builds the GUI toolkit's world around each case and takes it down again. SetUp makes the shared
 * device current, installs a resource manager and fills it with assets from two sources: those the
 * managed helper makes and reports by path and ID, and the textures and font made here. What is
 * made here is noted by instance ID in made, which TearDown walks to delete it. PressPixels then
 * drives the finished world by touch.
 */
#include "Tests/Runtime/Mono/Interaction/GuiWorld.h"

#include <cstdint>
#include <fstream>
#include <sstream>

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
#include "Tests/Runtime/Mono/Shared/ManagedCalls.h"
#include "Tests/Runtime/Mono/Shared/PbufferGfxDevice.h"
#include "Tools/PlayerDataFolder/GuiAssets.h"

PbufferGfxDevice& GuiTestDevice(int size)
{
    // Held by a pointer and never deleted, so no static destructor runs for it at exit. A later
    // call with another size gets the same device unchanged.
    static PbufferGfxDevice* device = nullptr;
    if (device == nullptr)
    {
        device = new PbufferGfxDevice();
        device->Open(size, size);
    }
    return *device;
}

std::string BuiltinShaderText(const char* file)
{
    // A file that cannot be opened gives an empty string, not an error.
    std::ifstream in(std::string(VARAV_BUILTIN_SHADER_FOLDER) + "/" + file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

GuiWorld::Tags::Tags()
{
    TagManager::StaticInitialize();
    TagManager::ResetToBuiltinNames();
}

GuiWorld::Tags::~Tags() { TagManager::StaticDestroy(); }

void GuiWorld::SetUp()
{
    ASSERT_TRUE(GuiTestDevice(m_DeviceSize).MakeCurrent());
    InstallCameraPlayerLoopStages();
    CreateBuiltinTextures();
    world.Call(m_SceneClass, "Reset");
    resources = static_cast<ResourceManager*>(CreateManagerFromCode(ResourceManager::GetClassIDStatic()));
    SetManagerAtIndex(kResourceManager, resources);
    // Call takes a single text argument, so the two shader sources travel as one string with a
    // control character between them. The answer is read as blank-separated pairs of path and ID,
    // so a path cannot contain a blank.
    std::istringstream lines(world.Call("GuiAssets", "MakeAssets",
                                        BuiltinShaderText("Gui3d-Unlit.shader") + "\x01" + BuiltinShaderText("Gui3d-ClippedText.shader")));
    std::string path;
    int32_t id = 0;
    while (lines >> path >> id)
        resources->AddResource(path, id);
    // The empty path keeps this texture out of the catalogue; the scripts get it directly through
    // its managed wrapper.
    Texture2D* glyphs = Texture("glyphs", "");
    void* args[] = {ToMonoObject(GetOrCreateManagedWrapper(glyphs))};
    CallStatic(world.Script("GuiAssets"), "UseGlyphs", args, 1);
    MakeColorWheel();
    Texture(kGuiLightThemePath, kGuiLightThemePath);

    SetOSFontFolders({"/usr/share/fonts/truetype/dejavu/"});
    ForgetOSFontMap();
    Font* font = static_cast<Font*>(Object::CreateByClassID(Font::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // Noted ahead of its texture, so TearDown, which goes through the list in order, deletes the
    // font first.
    made.push_back(font->GetInstanceID());
    font->ResetToDefaults();
    font->SetName("Arial");
    font->m_ConvertCase = Font::kDynamicFont;
    font->m_FontSize = 16;
    font->m_LineSpacing = 20.0f;
    font->m_Ascent = 16.0f;
    font->SetTexture(Texture("font texture", ""));
    font->SetFontNames({"DejaVu Sans"});
    resources->AddResource(kGuiFontPath, font->GetInstanceID());
}

void GuiWorld::MakeColorWheel() { Texture(kGuiColorWheelPath, kGuiColorWheelPath); }

// With a path given, resources must already be set, so SetUp makes the manager before its first
// texture.
Texture2D* GuiWorld::Texture(const char* name, const std::string& path, int size)
{
    Texture2D* texture = static_cast<Texture2D*>(Object::CreateByClassID(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    texture->SetName(name);
    texture->InitTexture(size, size, kTexFormatRGBA32, 0);
    made.push_back(texture->GetInstanceID());
    if (!path.empty())
        resources->AddResource(path, texture->GetInstanceID());
    return texture;
}

void GuiWorld::TearDown()
{
    // The style and the widgets' shared state are the process's: the next case sees them as the
    // assembly loaded them.
    world.Call(m_SceneClass, "Reset");
    // The slot is emptied before the deletion, so the manager table never points at a deleted
    // object.
    SetManagerAtIndex(kResourceManager, nullptr);
    DeleteObject(resources);
    for (int32_t id : made)
        DeleteObject(Object::FindLoadedObject(id));
    made.clear();
    ForgetOSFontMap();
    ClearCameraPlayerLoopStages();
    ForgetBuiltinTextures();
}

// Three frames pass in all, so the default step moves the clock by 0.06 seconds.
void GuiWorld::PressPixels(float x, float y, float releaseX, float releaseY, double step)
{
    world.Finger(0, kTouchBegan, x, y);
    world.Step(step);
    world.Finger(0, kTouchEnded, releaseX, releaseY);
    world.Step(step);
    world.Step(step);
}
