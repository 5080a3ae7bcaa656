/*
 * Ties the effect classes to the engine through function pointers. One table lists each class with
 * the function that registers it, and two entry points walk it: one stores the records for the
 * engine, the other calls them at once. The hooks let cameras and lights reach the halo and flare
 * managers without naming them. Each hook looks its manager up when called, so no pointer is held
 * from one level to the next.
 */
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
// For classes that have nothing to set up or clean up: the other callback slots stay null.
template <class T>
void RegisterPlainClass()
{
    RegisterClassCallbacks(T::kClassID, &T::RegisterClass, nullptr, nullptr, nullptr);
}

// Null when the camera has no game object, the component is missing or it is disabled, so callers
// need one test. The cast holds because the search is by T's exact class ID.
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

// The layer component is just a switch here; the drawing is done by the shared flare manager.
void RenderCameraFlares(Camera& camera)
{
    if (EnabledComponent<FlareLayer>(camera) != nullptr)
        GetFlareManager().RenderFlares();
}

// Returns 0 in a level without a halo manager, the value that UpdateHalo and DeleteHalo match to
// no entry.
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
    // Both structures are filled by position, so the order of the functions has to follow the
    // order of the members.
    GetCameraLayerHooks() = CameraLayerHooks{&RenderCameraFlares, &RenderCameraGUILayer};
    GetLightEffectHooks() = LightEffectHooks{&AddLightHalo, &UpdateLightHalo, &DeleteLightHalo, &AddLightFlare, &UpdateLightFlare, &DeleteLightFlare};
    InstallOcclusionPortalHooks();
}

namespace
{
// Both walks below read this table, so a class added here is covered by each. The class ID is
// needed just for storing a record; calling the function directly doesn't use it.
const struct
{
    int classID;
    EngineClassRegistrationRecord record;
} kLegacyEffectRecords[] = {
    {GUIElement::kClassID, &RegisterPlainClass<GUIElement>},
    {GUILayer::kClassID, &GUILayer::RegisterCallbacks},
    {GUIText::kClassID, &RegisterPlainClass<GUIText>},
    {GUITexture::kClassID, &GUITexture::RegisterCallbacks},
    {Flare::kClassID, &RegisterPlainClass<Flare>},
    {LensFlare::kClassID, &LensFlare::RegisterCallbacks},
    {FlareLayer::kClassID, &FlareLayer::RegisterCallbacks},
    {Halo::kClassID, &Halo::RegisterCallbacks},
    {HaloLayer::kClassID, &RegisterPlainClass<HaloLayer>},
    {HaloManager::kClassID, &RegisterPlainClass<HaloManager>},
    {Projector::kClassID, &Projector::RegisterCallbacks},
    {OcclusionArea::kClassID, &RegisterPlainClass<OcclusionArea>},
    {OcclusionPortal::kClassID, &RegisterPlainClass<OcclusionPortal>},
};
} // namespace

// Stores the registration functions without calling them, then installs the hooks.
void InstallLegacyEffectClassRecords()
{
    for (const auto& entry : kLegacyEffectRecords)
        SetEngineClassRegistrationRecord(entry.classID, entry.record);
    InstallLegacyEffectHooks();
}

// Runs each registration function immediately and leaves the hooks alone; a caller that needs them
// has to call InstallLegacyEffectHooks as well.
void RegisterLegacyEffectClasses()
{
    for (const auto& entry : kLegacyEffectRecords)
        entry.record();
}
