/*
 * Swaps the process-wide device, capabilities and log callback for the test's own in SetUp and
 * puts the device and capabilities back in TearDown. Messages flow from the callback into one list
 * that the counting helpers read.
 */
#include "Tests/Runtime/Textures/TextureFixture.h"

#include <algorithm>

#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/SparseTexture.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/Sprite.h"
#include "Runtime/Textures/Texture3D.h"

namespace
{
std::vector<std::string>& Messages()
{
    // The callback is a plain function with no object to write to, so the list is shared by the
    // process and SetUp has to empty it.
    static std::vector<std::string> messages;
    return messages;
}

void Collect(const char* message, const char*, LogType)
{
    Messages().push_back(message != nullptr ? message : "");
}
} // namespace

GraphicsCaps TextureFixture::DefaultCaps()
{
    GraphicsCaps caps;
    caps.npotSupport = 2;
    caps.maxTextureSize = 2048;
    return caps;
}

void TextureFixture::SetUp()
{
    // Saved before anything is replaced, since TearDown restores from these two.
    m_SavedCaps = g_GraphicsCaps;
    m_PreviousDevice = GetGfxDeviceUnchecked();
    g_GraphicsCaps = DefaultCaps();
    m_Device = new TextureRecordingDevice();
    SetGfxDevice(m_Device);
    Object::StaticInitialize();
    Texture2D::RegisterClass();
    Cubemap::RegisterClass();
    Texture3D::RegisterClass();
    SparseTexture::RegisterClass();
    RenderTexture::RegisterClass();
    Sprite::RegisterClass();
    Object::InitializeClasses();
    Texture::ResetGlobalState();
    Messages().clear();
    SetLogMessageCallback(&Collect);
}

void TextureFixture::TearDown()
{
    // Objects go first, while the recording device is still installed to take their calls. The
    // device is deleted only after the previous one is back in place.
    for (Object* object : m_Objects)
        DeleteObject(object);
    m_Objects.clear();
    SetLogMessageCallback(nullptr);
    Texture::ResetGlobalState();
    Object::StaticDestroy();
    SetGfxDevice(m_PreviousDevice);
    delete m_Device;
    g_GraphicsCaps = m_SavedCaps;
}

void TextureFixture::UseCaps(const GraphicsCaps& caps)
{
    g_GraphicsCaps = caps;
}

Texture2D* TextureFixture::NewTexture(int width, int height, TextureFormat format, bool mipMaps)
{
    Texture2D* texture = New<Texture2D>();
    EXPECT_TRUE(texture->InitTexture(width, height, format, mipMaps ? Texture2D::kInitMipMaps : 0, 1, 0));
    return texture;
}

void TextureFixture::Delete(Object* object)
{
    // Taken off the list first, or TearDown would delete the object again.
    m_Objects.erase(std::remove(m_Objects.begin(), m_Objects.end(), object), m_Objects.end());
    DeleteObject(object);
}

int TextureFixture::CountLogged(const std::string& text) const
{
    int count = 0;
    // Adds 0 or 1 per message, so a text that occurs twice in one message counts once.
    for (const std::string& m : Messages())
        count += m.find(text) != std::string::npos;
    return count;
}

const std::vector<std::string>& TextureFixture::Logged() const
{
    return Messages();
}

void TextureFixture::ClearLog()
{
    Messages().clear();
}
