/*
 * Blurs a screen shadow map into a temporary render texture by drawing one full-screen quad whose
 * material receives eight sample offsets. The offsets grow with softness and with the camera's
 * pixel size. On success the input goes back to the pool, so the caller must stop using it and
 * owns the returned texture instead. The output is left as the active render target.
 */
#include "Runtime/Camera/ScreenShadowBlur.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Camera/CameraListManager.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderLangGlobals.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/RenderTexturePool.h"

namespace
{
// Sample positions with each component between -1 and 1, scaled to texels when drawn. Entry i
// feeds the property _BlurOffsets with the same number.
const float kDiskOffsets[8][2] = {{-0.957152f, -0.387798f}, {-0.799006f, 0.953368f}, {0.940856f, 0.726248f},
                                  {0.59923f, -0.8810998f},  {-0.288248f, -0.8555254f}, {0.038728f, 0.890072f},
                                  {0.9541f, -0.130284f},    {-0.455428f, 0.317178f}};

struct BlurMaterials
{
    Varav::Material* plain = nullptr;
    Varav::Material* rotated = nullptr;
};

// Held by instance ID: a material destroyed with the world it was made in is made again.
PPtr<Varav::Material> gPlain, gRotated;

// Returns the held material if it still fits, else makes a new one and remembers its ID. If the
// shader can't be found, the held ID becomes 0 and null is returned, so the next call tries again.
Varav::Material* HiddenMaterial(PPtr<Varav::Material>& held, const char* shaderName)
{
    // Instance IDs can come round again: the held one counts only while it is still our material.
    if (Varav::Material* material = held.Deref(); material != nullptr && material->GetShader() != nullptr &&
                                                  std::strcmp(material->GetShader()->GetName(), shaderName) == 0)
        return material;
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(shaderName) : nullptr;
    Varav::Material* material = shader != nullptr ? Varav::Material::CreateWithShader(shader, 13) : nullptr;
    held = PPtr<Varav::Material>(material != nullptr ? material->GetInstanceID() : 0);
    return material;
}

// Made on first use and kept for the life of the program.
BlurMaterials Materials()
{
    return BlurMaterials{HiddenMaterial(gPlain, "Hidden/Shadow-ScreenBlur"), HiddenMaterial(gRotated, "Hidden/Shadow-ScreenBlurRotated")};
}
} // namespace

float CalculateShadowBlurFactor(int screenWidth, int screenHeight)
{
    // The factors are 1/640 and 1/480, so the value is the pixel count relative to 640 by 480,
    // held between 1 and 2. A size of 800 by 600 gives 1.5625, 1280 by 960 gives 4 and is cut to
    // 2, and an empty rectangle gives 1.
    const float k = float(screenWidth) * 0.0015625f * float(screenHeight) * 0.0020833334f;
    return k < 1.0f ? 1.0f : std::min(k, 2.0f);
}

RenderTexture* BlurScreenShadowMap(RenderTexture* input, float cameraFar, float softness, float softnessFade)
{
    RenderTexturePool* pool = GetTemporaryRenderTexturePool();
    if (input == nullptr || pool == nullptr)
        return nullptr;
    // cameraFar is a divisor and must not be 0. With cameraFar = 100 and softnessFade = 1 the
    // vector starts with 0.002 and 0.04.
    if (GlobalPropertySheet != nullptr)
        GlobalPropertySheet->SetVector(MakePropertyName("varav_ShadowBlurParams"),
                                       Vector4f(0.2f / cameraFar, 4.0f * softnessFade / cameraFar, 0.0f, 0.0f));
    input->SetFilterMode(0);
    RenderTexture* output = pool->GetTemporary(-1, -1, kDepthFormatNone, kRTFormatARGB32, 0, 1, 1);
    if (output == nullptr)
        return nullptr;
    RenderTexture::SetActive(output, 0, -1, 0);
    GfxDevice& device = GetGfxDevice();
    // In wireframe mode the quad would fill only its edges, so the mode is switched off for the
    // blur and put back afterwards.
    const bool wireframe = device.GetWireframe();
    device.SetWireframe(false);

    float radius = softness;
    const BlurMaterials materials = Materials();
    Varav::Material* material = materials.plain;
    // The rotated variant is preferred where its shader is supported, with a radius a fifth
    // smaller: softness 1 becomes 0.8.
    if (materials.rotated != nullptr && materials.rotated->GetShader() != nullptr && materials.rotated->GetShader()->IsSupported())
    {
        material = materials.rotated;
        radius *= 0.8f;
    }
    CameraListManager* list = GetCameraListManager();
    const RectInt screen = list != nullptr ? list->GetCurrentCameraPixelRect() : RectInt();
    const float k = CalculateShadowBlurFactor(screen.width, screen.height);

    {
        DeviceMatricesState saved;
        const float magenta[4] = {1.0f, 0.0f, 1.0f, 0.0f};
        // If no material could be made, nothing is drawn over this colour and the returned texture
        // is plain magenta.
        device.Clear(kGfxClearColor, magenta, 1.0f, 0);
        LoadOrthoMatrix(-1.0f, 100.0f, false);
        if (material != nullptr)
        {
            static const char* const kTapNames[8] = {"_BlurOffsets0", "_BlurOffsets1", "_BlurOffsets2", "_BlurOffsets3",
                                                     "_BlurOffsets4", "_BlurOffsets5", "_BlurOffsets6", "_BlurOffsets7"};
            // Texel size turns the offsets into texture coordinates. With k = 1.5 and radius 2, an
            // x of 0.9541 reaches about 2.86 texels sideways. The offsets and the texture are set
            // before SetPass so that the pass picks them up.
            for (int i = 0; i < 8; ++i)
                material->SetColor(MakePropertyName(kTapNames[i]),
                                   ColorRGBAf(kDiskOffsets[i][0] * input->GetTexelSizeX() * k * radius,
                                              kDiskOffsets[i][1] * input->GetTexelSizeY() * k * radius, 0.0f, 0.0f));
            material->SetTexture(MakePropertyName("_MainTex"), input);
            material->SetPass(0);
            device.ImmBegin(kPrimitiveQuads);
            // Each corner serves as both texture coordinate and position, so the input is mapped
            // exactly once over the unit square.
            const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (const auto& c : corners)
            {
                device.ImmTexCoord(0, c[0], c[1], 0.0f);
                device.ImmVertex(c[0], c[1], 0.0f);
            }
            device.ImmEnd();
        }
    }
    // Only now may the pool hand the input out again, since the quad above samples it.
    pool->ReleaseTemporary(input);
    device.SetWireframe(wireframe);
    return output;
}
