#include "Runtime/LegacyEffects/LegacyEffectsModule.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Registration/RegisterEngineClasses.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/LegacyEffects/GUIElement.h"
#include "Runtime/LegacyEffects/GUILayer.h"
#include "Runtime/LegacyEffects/GUIText.h"
#include "Runtime/LegacyEffects/GUITexture.h"

namespace
{
template <class T>
void RegisterPlainClass()
{
    RegisterClassCallbacks(T::kClassID, &T::RegisterClass, nullptr, nullptr, nullptr);
}

void RenderCameraGUILayer(Camera& camera)
{
    Varav::GameObject* gameObject = camera.GetGameObjectPtr();
    Object* component = gameObject != nullptr ? gameObject->FindComponentExact(GUILayer::kClassID) : nullptr;
    GUILayer* layer = static_cast<GUILayer*>(component);
    if (layer != nullptr && layer->GetEnabled())
        layer->RenderGUILayer();
}
} // namespace

void RegisterLegacyEffectClasses()
{
    SetEngineClassRegistrationRecord(GUIElement::kClassID, &RegisterPlainClass<GUIElement>);
    SetEngineClassRegistrationRecord(GUILayer::kClassID, &GUILayer::RegisterCallbacks);
    SetEngineClassRegistrationRecord(GUIText::kClassID, &RegisterPlainClass<GUIText>);
    SetEngineClassRegistrationRecord(GUITexture::kClassID, &GUITexture::RegisterCallbacks);
    GetCameraLayerHooks().renderGUILayer = &RenderCameraGUILayer;
}
