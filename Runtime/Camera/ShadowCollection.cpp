/*
 * Turns a directional light's shadow map into a screen-sized texture by drawing one quad whose
 * corners carry view rays. CollectScreenSpaceShadows takes the shadow map over from its caller and
 * hands back a pool texture, with GiveBack serving the early exits. The material is shared between
 * calls through its instance ID. Keywords, cascade values and the render target are shared device
 * state, so they are put in place before the quad's pass is set.
 */
#include "Runtime/Camera/ShadowCollection.h"

#include <cstring>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/ScreenShadowBlur.h"
#include "Runtime/Camera/ShadowCulling.h"
#include "Runtime/Camera/ShadowMaps.h"
#include "Runtime/Camera/Shadows.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderTextureFormat.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/RenderTexturePool.h"

namespace
{
// Held by instance ID: a material destroyed with the world it was made in is made again.
PPtr<Varav::Material> gCollectionMaterial;

// Made on first use and kept for the life of the program.
Varav::Material* GetCollectionMaterial()
{
    static const char kShaderName[] = "Hidden/Internal-PrePassCollectShadows";
    // Instance IDs can come round again: the held one counts only while it is still our material.
    if (Varav::Material* material = gCollectionMaterial.Deref(); material != nullptr && material->GetShader() != nullptr &&
                                                                 std::strcmp(material->GetShader()->GetName(), kShaderName) == 0)
        return material;
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(kShaderName) : nullptr;
    Varav::Material* material = shader != nullptr ? Varav::Material::CreateWithShader(shader, 13) : nullptr;
    // A failed lookup stores ID 0, so no failure is remembered and a later call asks the mapper
    // again.
    gCollectionMaterial = PPtr<Varav::Material>(material != nullptr ? material->GetInstanceID() : 0);
    return material;
}

void GiveBack(RenderTexture* texture)
{
    if (RenderTexturePool* pool = GetTemporaryRenderTexturePool(); pool != nullptr && texture != nullptr)
        pool->ReleaseTemporary(texture);
}
} // namespace

RenderTexture* CollectScreenSpaceShadows(Camera& camera, const Light& light, RenderTexture* shadowMap, const ShadowCullData& cullData,
                                         const Matrix4x4f worldToShadow[4])
{
    RenderTexturePool* pool = GetTemporaryRenderTexturePool();
    Varav::Material* material = GetCollectionMaterial();
    // Tested before this function changes any shader value, so a failure here leaves the keywords
    // and the render target as they were.
    if (shadowMap == nullptr || pool == nullptr || material == nullptr)
    {
        GiveBack(shadowMap);
        return nullptr;
    }
    SetCascadedShadowShaderParams(worldToShadow, cullData.splitDistances, cullData.splitSpheres);
    const int shadowType = light.GetShadows();
    // Both flags are false while the quad samples the shadow map itself; they turn true below,
    // once receivers are to read the collected texture.
    SetShadowKeywords(kLightDirectionalType, shadowType, false, false);

    RenderTexture* collected = pool->GetTemporary(-1, -1, kDepthFormatNone, kRTFormatARGB32, 0, 1, 1);
    if (collected == nullptr)
    {
        GiveBack(shadowMap);
        return nullptr;
    }
    RenderTexture::SetActive(collected);
    GfxDevice& device = GetGfxDevice();
    const float magenta[4] = {1.0f, 0.0f, 1.0f, 0.0f};
    device.Clear(kGfxClearColor, magenta, 1.0f, 0);

    // Each corner's ray runs from the camera to the far plane, in the camera's own space, which
    // "_CameraToWorld" takes back to the world.
    Matrix4x4f worldToCamera = Matrix4x4f::identity;
    if (Transform* transform = camera.GetGameObject().GetTransformPtr())
        transform->GetWorldToLocalMatrixNoScale(worldToCamera);
    const float far = camera.GetFar();
    {
        // The saved matrices come back when this block closes, so the orthographic setup covers
        // the quad and not the blur after it.
        DeviceMatricesState saved;
        LoadOrthoMatrix(-1.0f, 100.0f, false);
        material->SetTexture(MakePropertyName("_ShadowMapTexture"), shadowMap);
        material->SetPass(0);
        device.ImmBegin(kPrimitiveQuads);
        const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (const auto& c : corners)
        {
            // With the far distance as z the point lies on the far plane, and a pixel at half that
            // depth lies half way along its ray. In a square 90 degree view with a far plane at
            // 100, corner (1, 1) is 100 to the side, 100 up and 100 ahead.
            const Vector3f ray = worldToCamera.MultiplyPoint3(camera.ViewportToWorldPoint(Vector3f(c[0], c[1], far)));
            device.ImmTexCoord(0, c[0], c[1], 0.0f);
            device.ImmNormal(ray.x, ray.y, ray.z);
            device.ImmVertex(c[0], c[1], 0.1f);
        }
        device.ImmEnd();
    }
    // Given back after the quad is drawn, because the material reads it until then.
    pool->ReleaseTemporary(shadowMap);
    SetShadowKeywords(kLightDirectionalType, shadowType, true, true);
    // A null from the blur is no failure: the unblurred texture is returned instead.
    if (shadowType == 2 && SoftShadowsEnabled())
        if (RenderTexture* blurred = BlurScreenShadowMap(collected, far, light.GetShadowSoftness(), light.GetShadowSoftnessFade()))
            collected = blurred;
    return collected;
}
