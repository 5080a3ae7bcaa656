#include "Runtime/Camera/ImageFilters.h"

#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture.h"

using Varav::Material;

namespace
{
const int kHideAndDontSave = 13;
PPtr<Material> gBlitMaterial;

// A render texture is bound with its own surfaces (made first when it has none) and its viewport;
// the screen keeps the viewport its caller set, since the window rectangle belongs to the caller.
void SetBlitRenderTarget(RenderTexture* destination, int flags)
{
    GfxDevice& device = GetGfxDevice();
    destination = RenderTexture::GetActiveTarget(destination);
    if (destination == nullptr)
    {
        RenderSurfaceHandle color = device.GetBackBufferColorSurface();
        RenderTexture::SetActiveBuffers(1, &color, device.GetBackBufferDepthSurface(), nullptr, 0, -1, flags | kRTFlagKeepViewport);
        RenderTexture::SetSRGBWriteForTarget(nullptr);
        return;
    }
    if (!destination->IsCreated())
        destination->Create();
    RenderSurfaceHandle color = destination->GetColorSurfaceHandle();
    RenderTexture::SetActiveBuffers(1, &color, destination->GetDepthSurfaceHandle(), destination, 0, -1, flags);
    RenderTexture::SetSRGBWriteForTarget(destination);
}
}

namespace Graphics
{
Material* GetBlitCopyMaterial()
{
    if (Material* material = gBlitMaterial)
        return material;
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader("Hidden/BlitCopy") : nullptr;
    if (shader == nullptr)
        return nullptr;
    Material* material = Material::CreateWithShader(shader, kHideAndDontSave);
    gBlitMaterial = PPtr<Material>(material);
    return material;
}

void Blit(Texture* source, RenderTexture* destination)
{
    if (Material* material = GetBlitCopyMaterial())
        BlitMaterial(source, destination, material, -1, true);
}

void BlitMaterial(Texture* source, RenderTexture* destination, Material* material, int pass, bool setTarget)
{
    if (material == nullptr || !IsGfxDevicePresent())
        return;
    const RenderTexture* active = RenderTexture::GetActive();
    const bool activeMultisampled = active != nullptr && active->GetAntiAliasing() > 1;
    if (activeMultisampled || setTarget)
        SetBlitRenderTarget(destination, activeMultisampled ? kRTFlagResolvePrevious : 0);
    bool flip = false;
    // Interned on each blit: the name table starts again with each engine.
    const FastPropertyName mainTexture = MakePropertyName("_MainTex");
    if (source != nullptr)
    {
        if (material->HasProperty(mainTexture))
            material->SetTexture(mainTexture, source);
        flip = source->GetTexelSizeY() < 0.0f;
    }
    DeviceMatricesState savedMatrices;
    LoadOrthoMatrix(-1.0f, 100.0f, false);
    const int passCount = material->GetPassCount();
    if (pass == -1)
    {
        for (int i = 0; i < passCount; ++i)
        {
            material->SetPass(i);
            DrawBlitQuad(flip);
        }
    }
    else if (pass >= 0 && pass < passCount)
    {
        material->SetPass(pass);
        DrawBlitQuad(flip);
    }
    else
        ErrorString("Invalid pass number for Graphics.Blit");
}

void DrawBlitQuad(bool flip)
{
    GfxDevice& device = GetGfxDevice();
    const float vBottom = flip ? 1.0f : 0.0f;
    const float vTop = flip ? 0.0f : 1.0f;
    device.ImmBegin(2);
    device.ImmColor(1.0f, 1.0f, 1.0f, 1.0f);
    device.ImmTexCoordAll(0.0f, vBottom, 0.0f);
    device.ImmVertex(0.0f, 0.0f, 0.1f);
    device.ImmTexCoordAll(0.0f, vTop, 0.0f);
    device.ImmVertex(0.0f, 1.0f, 0.1f);
    device.ImmTexCoordAll(1.0f, vTop, 0.0f);
    device.ImmVertex(1.0f, 1.0f, 0.1f);
    device.ImmTexCoordAll(1.0f, vBottom, 0.0f);
    device.ImmVertex(1.0f, 0.0f, 0.1f);
    device.ImmEnd();
}
}
