#include "Runtime/LegacyEffects/LegacyEffectsClassRegistration.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Registration/RegisterEngineClasses.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/LegacyEffects/Flare.h"
#include "Runtime/LegacyEffects/FlareManager.h"
#include "Runtime/LegacyEffects/GUIElement.h"
#include "Runtime/LegacyEffects/GUILayer.h"
#include "Runtime/LegacyEffects/GUIText.h"
#include "Runtime/LegacyEffects/GUITexture.h"
#include "Runtime/LegacyEffects/Halo.h"
#include "Runtime/LegacyEffects/LensFlare.h"
#include "Runtime/LegacyEffects/OcclusionPortal.h"
#include "Runtime/LegacyEffects/Projector.h"

namespace
{
template <class T>
void RegisterPlainClass()
{
    RegisterClassCallbacks(T::kClassID, &T::RegisterClass, nullptr, nullptr, nullptr);
}

template <class T>
T* EnabledComponent(Camera& camera)
{
    Varav::GameObject* gameObject = camera.GetGameObjectPtr();
    T* component = gameObject != nullptr ? static_cast<T*>(gameObject->FindComponentExact(T::kClassID)) : nullptr;
    return component != nullptr && component->GetEnabled() ? component : nullptr;
}

void RenderCameraGUILayer(Camera& camera)
{
    if (GUILayer* layer = EnabledComponent<GUILayer>(camera))
        layer->RenderGUILayer();
}

void RenderCameraFlares(Camera& camera)
{
    if (EnabledComponent<FlareLayer>(camera) != nullptr)
        GetFlareManager().RenderFlares();
}

int AddLightHalo()
{
    HaloManager* manager = GetHaloManager();
    return manager != nullptr ? manager->AddHalo() : 0;
}

void UpdateLightHalo(int handle, const Vector3f& position, const ColorRGBA32& color, float size, uint32_t layerMask)
{
    if (HaloManager* manager = GetHaloManager())
        manager->UpdateHalo(handle, position, color, size, layerMask);
}

void DeleteLightHalo(int handle)
{
    if (HaloManager* manager = GetHaloManager())
        manager->DeleteHalo(handle);
}

int AddLightFlare()
{
    return GetFlareManager().AddFlare();
}

void UpdateLightFlare(int handle, int32_t flare, const Vector3f& position, bool directional, float brightness, const ColorRGBAf& color,
                      float fadeSpeed, uint32_t layerMask, uint32_t ignoreLayers)
{
    GetFlareManager().UpdateFlare(handle, flare, position, directional, brightness, color, fadeSpeed, layerMask, ignoreLayers);
}

void DeleteLightFlare(int handle)
{
    GetFlareManager().DeleteFlare(handle);
}
} // namespace

void InstallLegacyEffectHooks()
{
    GetCameraLayerHooks() = CameraLayerHooks{&RenderCameraFlares, &RenderCameraGUILayer};
    GetLightEffectHooks() = LightEffectHooks{&AddLightHalo, &UpdateLightHalo, &DeleteLightHalo, &AddLightFlare, &UpdateLightFlare, &DeleteLightFlare};
    InstallOcclusionPortalHooks();
}

void RegisterLegacyEffectClasses()
{
    SetEngineClassRegistrationRecord(GUIElement::kClassID, &RegisterPlainClass<GUIElement>);
    SetEngineClassRegistrationRecord(GUILayer::kClassID, &GUILayer::RegisterCallbacks);
    SetEngineClassRegistrationRecord(GUIText::kClassID, &RegisterPlainClass<GUIText>);
    SetEngineClassRegistrationRecord(GUITexture::kClassID, &GUITexture::RegisterCallbacks);
    SetEngineClassRegistrationRecord(Flare::kClassID, &RegisterPlainClass<Flare>);
    SetEngineClassRegistrationRecord(LensFlare::kClassID, &LensFlare::RegisterCallbacks);
    SetEngineClassRegistrationRecord(FlareLayer::kClassID, &FlareLayer::RegisterCallbacks);
    SetEngineClassRegistrationRecord(Halo::kClassID, &Halo::RegisterCallbacks);
    SetEngineClassRegistrationRecord(HaloLayer::kClassID, &RegisterPlainClass<HaloLayer>);
    SetEngineClassRegistrationRecord(HaloManager::kClassID, &RegisterPlainClass<HaloManager>);
    SetEngineClassRegistrationRecord(Projector::kClassID, &Projector::RegisterCallbacks);
    SetEngineClassRegistrationRecord(OcclusionArea::kClassID, &RegisterPlainClass<OcclusionArea>);
    SetEngineClassRegistrationRecord(OcclusionPortal::kClassID, &RegisterPlainClass<OcclusionPortal>);
    InstallLegacyEffectHooks();
}
