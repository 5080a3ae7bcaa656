#include "Runtime/LegacyEffects/FlareManager.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraListManager.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Geometry/Ray.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Modules/IRaycast.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/LegacyEffects/Flare.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderLangGlobals.h"

namespace
{
const int kHideAndDontSave = 13;
// How far a directional flare's ray looks for something in the way.
const float kDirectionalRayLength = 10000.0f;

Flare* ResolveFlare(int32_t instanceID)
{
    Object* object = instanceID != 0 ? DerefInstanceID(instanceID) : nullptr;
    return object != nullptr && object->IsDerivedFrom(Flare::kClassID) ? static_cast<Flare*>(object) : nullptr;
}

float VisibilityTarget(Camera& camera, const FlareEntry& entry)
{
    const Vector3f cameraPosition = camera.GetPosition();
    Vector3f viewport;
    if (entry.directional)
        viewport = camera.WorldToViewportPoint(cameraPosition + entry.position);
    else
    {
        viewport = camera.WorldToViewportPoint(entry.position);
        if (!(viewport.z < camera.GetFar()))
            return 0.0f;
    }
    if (!(viewport.x > 0.0f && viewport.x < 1.0f && viewport.y > 0.0f && viewport.y < 1.0f))
        return 0.0f;
    IRaycast* raycast = GetIRaycast();
    if (raycast == nullptr)
        return 1.0f;
    Ray ray;
    float length;
    ray.origin = cameraPosition;
    if (entry.directional)
    {
        ray.direction = -entry.position;
        length = kDirectionalRayLength;
    }
    else
    {
        const Vector3f toPoint = entry.position - cameraPosition;
        length = Magnitude(toPoint);
        ray.direction = length > 0.0f ? toPoint / length : Vector3f(0, 0, 1);
    }
    const float directionLength = Magnitude(ray.direction);
    if (directionLength > 0.0f)
        ray.direction = ray.direction / directionLength;
    RaycastInterfaceHit hit;
    return raycast->Raycast(ray, length, ~entry.ignoreLayers, hit) ? 0.0f : 1.0f;
}
} // namespace

FlareManager& GetFlareManager()
{
    // Made on first use and kept for the process.
    static FlareManager* manager = new FlareManager();
    return *manager;
}

int FlareManager::AddFlare()
{
    for (size_t i = 0; i < m_Entries.size(); ++i)
        if (!m_Entries[i].used)
        {
            m_Entries[i].used = true;
            for (auto& fades : m_Fades)
                fades.second[i] = 0.0f;
            return int(i);
        }
    FlareEntry entry;
    entry.color = ColorRGBAf(0, 0, 0, 0);
    entry.position = Vector3f(0, 0, 0);
    entry.flare = 0;
    entry.layerMask = 0xFFFFFFFFu;
    entry.ignoreLayers = 0xFFFFFFFFu;
    entry.brightness = 0.0f;
    entry.fadeSpeed = 3.0f;
    entry.directional = false;
    entry.used = true;
    m_Entries.push_back(entry);
    for (auto& fades : m_Fades)
        fades.second.push_back(0.0f);
    return int(m_Entries.size()) - 1;
}

void FlareManager::UpdateFlare(int index, int32_t flare, const Vector3f& position, bool directional, float brightness,
                               const ColorRGBAf& color, float fadeSpeed, uint32_t layerMask, uint32_t ignoreLayers)
{
    if (index < 0 || size_t(index) >= m_Entries.size())
        return;
    FlareEntry& entry = m_Entries[size_t(index)];
    entry.flare = flare;
    entry.position = position;
    entry.directional = directional;
    entry.brightness = brightness;
    entry.color = color;
    entry.fadeSpeed = fadeSpeed;
    entry.layerMask = layerMask;
    entry.ignoreLayers = ignoreLayers;
}

void FlareManager::DeleteFlare(int index)
{
    if (index >= 0 && size_t(index) < m_Entries.size())
        m_Entries[size_t(index)].used = false;
}

void FlareManager::AddCamera(Camera& camera)
{
    m_Fades[camera.GetInstanceID()].assign(m_Entries.size(), 0.0f);
}

void FlareManager::RemoveCamera(Camera& camera)
{
    m_Fades.erase(camera.GetInstanceID());
}

float FlareManager::GetFade(const Camera& camera, int index) const
{
    auto found = m_Fades.find(camera.GetInstanceID());
    if (found == m_Fades.end() || index < 0 || size_t(index) >= found->second.size())
        return -1.0f;
    return found->second[size_t(index)];
}

void FlareManager::Reset()
{
    m_Entries.clear();
    m_Fades.clear();
    m_Material = PPtr<Varav::Material>();
}

Varav::Material* FlareManager::GetMaterial()
{
    if (Varav::Material* material = m_Material)
        return material;
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader("Hidden/Internal-Flare") : nullptr;
    if (shader == nullptr)
        return nullptr;
    Varav::Material* material = Varav::Material::CreateWithShader(shader, kHideAndDontSave);
    m_Material = PPtr<Varav::Material>(material);
    return material;
}

void FlareManager::UpdateVisibility(Camera& camera)
{
    auto found = m_Fades.find(camera.GetInstanceID());
    if (found == m_Fades.end() || m_Entries.empty())
        return;
    std::vector<float>& fades = found->second;
    const TimeManager* time = GetTimeManagerPtr();
    const float step = IsInPlayMode() && time != nullptr ? time->GetDeltaTime() : 1.0f;
    for (size_t i = 0; i < m_Entries.size() && i < fades.size(); ++i)
    {
        const FlareEntry& entry = m_Entries[i];
        if (!entry.used || (entry.layerMask & ~entry.ignoreLayers) == 0)
            continue;
        const float in = entry.fadeSpeed * step;
        // Fading out takes twice as long as fading in.
        const float out = in * 0.5f;
        const float target = VisibilityTarget(camera, entry);
        float& fade = fades[i];
        if (target > fade)
            fade = std::min(1.0f, fade + in);
        else if (target < fade)
            fade = std::max(0.0f, fade - out);
    }
}

void FlareManager::RenderFlares()
{
    Varav::Material* material = GetMaterial();
    Shader* shader = material != nullptr ? material->GetShader() : nullptr;
    CameraListManager* list = GetCameraListManager();
    Camera* camera = list != nullptr ? list->GetCurrentCamera() : nullptr;
    if (material == nullptr || shader == nullptr || camera == nullptr)
        return;
    const float nearPlane = camera->GetNear();
    UpdateVisibility(*camera);

    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f savedView(device.GetViewMatrix());
    const Matrix4x4f savedWorld(device.GetWorldMatrix());
    device.SetViewMatrix(Matrix4x4f::identity.GetPtr());

    auto found = m_Fades.find(camera->GetInstanceID());
    if (found != m_Fades.end())
    {
        const std::vector<float>& fades = found->second;
        const Matrix4x4f& worldToCamera = camera->GetWorldToCameraMatrix();
        const FastPropertyName flareTexture = MakePropertyName("_FlareTexture");
        const Texture* lastTexture = nullptr;
        const VertexChannelBindings* channels = nullptr;
        for (size_t i = 0; i < m_Entries.size() && i < fades.size(); ++i)
        {
            const FlareEntry& entry = m_Entries[i];
            if (!entry.used || !(fades[i] > 0.0f))
                continue;
            Flare* flare = ResolveFlare(entry.flare);
            if (flare == nullptr)
                continue;
            Vector3f point;
            if (entry.directional)
                point = -worldToCamera.MultiplyVector3(entry.position * (2.0f * nearPlane));
            else
                point = worldToCamera.MultiplyPoint3(entry.position);
            Texture* texture = flare->GetTexture();
            if (texture == nullptr)
                continue;
            if (texture != lastTexture)
            {
                if (GlobalPropertySheet != nullptr)
                    GlobalPropertySheet->SetTexture(flareTexture, texture);
                channels = material->SetPassWithShader(0, shader);
                lastTexture = texture;
            }
            if (channels != nullptr)
                flare->DrawFlare(point, fades[i] * entry.brightness, entry.color, *channels);
        }
    }
    device.SetViewMatrix(savedView.GetPtr());
    device.SetWorldMatrix(savedWorld.GetPtr());
}
