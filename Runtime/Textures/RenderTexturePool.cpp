/*
 * Lends render textures for short use and takes them back, so that a request with the same
 * properties can be met without creating a new one. GetTemporary turns the request into concrete
 * values, searches the free list and creates a texture only when nothing matches. Each texture is
 * tracked by instance ID: it moves from taken to free in ReleaseTemporary and back when reused.
 * ReleaseUnused advances the frame counter that ages the free entries, so it has to be called
 * regularly for old textures to go.
 */
#include "Runtime/Textures/RenderTexturePool.h"

#include <algorithm>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Modules/ActiveColorSpace.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
RenderTexturePool* gPool = nullptr;

// The test for v > 0 is needed because 0 would pass the bit test. 64 & 63 is 0 and passes; 96 & 95
// is 64 and fails.
bool IsPoolPowerOfTwo(int v)
{
    return v > 0 && (v & (v - 1)) == 0;
}

RenderTexture* FindTexture(int32_t instanceID)
{
    // The lists hold IDs, not pointers, so a texture deleted elsewhere is found as null here
    // instead of being a dangling pointer.
    Object* object = Object::FindLoadedObject(instanceID);
    return object != nullptr && object->IsDerivedFrom(RenderTexture::kClassID) ? static_cast<RenderTexture*>(object) : nullptr;
}

void DestroyTexture(int32_t instanceID)
{
    if (RenderTexture* texture = FindTexture(instanceID))
        DeleteObject(texture);
}
} // namespace

void CreateRenderTexturePool()
{
    if (gPool == nullptr)
        gPool = VARAV_NEW(RenderTexturePool, kMemTexture)();
}

void DestroyRenderTexturePool()
{
    if (gPool != nullptr)
        VARAV_DELETE(gPool, kMemTexture);
    gPool = nullptr;
}

RenderTexturePool* GetTemporaryRenderTexturePool()
{
    return gPool;
}

RenderTexturePool::RenderTexturePool() : m_Frame(0), m_Created(0) {}

RenderTexture* RenderTexturePool::GetTemporary(int width, int height, int depthFormat, RenderTextureFormat format, int flags,
                                               int readWrite, int antiAliasing)
{
    GfxDevice& device = GetGfxDevice();
    // The default formats are resolved before the search, because pooled textures carry the
    // concrete format and the comparison below is exact.
    if (format == kRTFormatDefault)
        format = device.GetDefaultRTFormat();
    else if (format == kRTFormatDefaultHDR)
        format = device.GetDefaultHDRRTFormat();
    const bool linear = GetActiveColorSpace() == 1;
    // What the texture stores: sRGB reads and writes exist only while rendering in linear space.
    const bool srgb = (readWrite == 2 || (readWrite == 0 && linear)) && format != device.GetDefaultHDRRTFormat() && linear;
    const bool cube = (flags & kRTPoolCubeMap) != 0;
    if (width <= 0 || height <= 0)
    {
        // A cube map has no camera-sized form, so it needs an explicit positive size.
        if (cube)
            return nullptr;
        RectInt camera;
        const RenderTextureCameraServices& services = GetRenderTextureCameraServices();
        if (services.getCurrentCameraPixelRect == nullptr || !services.getCurrentCameraPixelRect(camera))
            return nullptr;
        // Each side is resolved on its own: with a 1920 x 1080 camera, a request of -2 x 512
        // becomes 960 x 512.
        width = width < 0 ? camera.width / -width : width == 0 ? camera.width : width;
        height = height < 0 ? camera.height / -height : height == 0 ? camera.height : height;
    }
    // 256 x 256 passes for a cube map, while 256 x 128 and 300 x 300 give null.
    if (cube && (width != height || !IsPoolPowerOfTwo(width)))
        return nullptr;
    if (antiAliasing != 1 && antiAliasing != 2 && antiAliasing != 4 && antiAliasing != 8)
        return nullptr;
    const int dimension = cube ? kTexDimensionCube : kTexDimension2D;
    const bool depthOption = (flags & kRTPoolDepthSurfaceOption) != 0;
    const bool scriptCreated = (flags & kRTPoolDiscardAndScriptCreated) != 0;

    for (size_t i = 0; i < m_Free.size(); ++i)
    {
        // An entry whose texture is gone is skipped here and stays listed until ReleaseUnused ages
        // it out.
        RenderTexture* texture = FindTexture(m_Free[i].instanceID);
        if (texture == nullptr || texture->GetDepthFormat() != depthFormat || texture->GetColorFormat() != format ||
            texture->GetDimension() != dimension || texture->GetSRGBReadWrite() != srgb || texture->GetAntiAliasing() != antiAliasing ||
            texture->GetDepthSurfaceOption() != depthOption || texture->GetWidth() != width || texture->GetHeight() != height)
            continue;
        m_Free.erase(m_Free.begin() + i);
        m_Taken.push_back(texture->GetInstanceID());
        // The previous borrower may have changed the sampling settings, so they are set again
        // before the texture is handed out.
        GLTextureSettings& settings = texture->GetSettingsForWriting();
        settings.m_FilterMode = 1;
        settings.m_WrapMode = 1;
        settings.m_Aniso = 0;
        settings.m_MipBias = 0.0f;
        texture->ApplySettings();
        texture->SetScriptCreated(scriptCreated);
        if (scriptCreated)
            texture->DiscardContents();
        return texture;
    }

    ++m_Created;
    RenderTexture* texture =
        static_cast<RenderTexture*>(Object::CreateByClassID(RenderTexture::kClassID, 0, kMemTexture, kCreateObjectDefault));
    // The defaults come first, or they would overwrite the requested values. The setters follow
    // while the texture has no surfaces, since a created texture refuses them.
    texture->ResetToDefaults();
    texture->SetHideFlags(4);
    texture->SetName(FormatString("TempBuffer %d", m_Created).c_str());
    texture->SetWidth(width);
    texture->SetHeight(height);
    texture->SetColorFormat(format);
    texture->SetDepthFormat(depthFormat);
    texture->SetDimension(dimension);
    texture->SetSRGBReadWrite(srgb);
    texture->SetAntiAliasing(antiAliasing);
    texture->SetDepthSurfaceOption(depthOption);
    texture->SetScriptCreated(scriptCreated);
    texture->AwakeAfterLoad(4);
    m_Taken.push_back(texture->GetInstanceID());
    return texture;
}

void RenderTexturePool::ReleaseTemporary(RenderTexture* texture)
{
    if (texture == nullptr)
        return;
    // A second release of the same texture ends here too, so no texture enters the free list
    // twice.
    auto taken = std::find(m_Taken.begin(), m_Taken.end(), texture->GetInstanceID());
    if (taken == m_Taken.end())
    {
        ErrorStringObject("Attempting to release RenderTexture that were not gotten as a temp buffer", texture->GetInstanceID());
        return;
    }
    m_Taken.erase(taken);
    m_Free.push_back({m_Frame, texture->GetInstanceID()});
}

void RenderTexturePool::ReleaseUnused(int maxAge)
{
    ++m_Frame;
    size_t kept = 0;
    for (size_t i = 0; i < m_Free.size(); ++i)
    {
        // With maxAge 2, a texture returned at frame 5 survives frames 6 and 7 and is destroyed at
        // frame 8, at age 3. A negative age, where the stamp lies ahead of the counter, also
        // destroys it.
        const int age = m_Frame - m_Free[i].frame;
        if (age > maxAge || age < 0)
            DestroyTexture(m_Free[i].instanceID);
        else
            m_Free[kept++] = m_Free[i];
    }
    m_Free.resize(kept);
}

void RenderTexturePool::ReleaseAll()
{
    // Copies first: deleting a texture may reach the pool again through its destruction.
    std::vector<int32_t, stl_allocator<int32_t, kMemTexture>> doomed(m_Taken.begin(), m_Taken.end());
    for (const FreeEntry& entry : m_Free)
        doomed.push_back(entry.instanceID);
    m_Taken.clear();
    m_Free.clear();
    for (int32_t id : doomed)
        DestroyTexture(id);
}
