#include "Tests/Runtime/LegacyEffects/LegacyEffectsTestScope.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/LegacyEffects/Flare.h"
#include "Runtime/LegacyEffects/FlareManager.h"
#include "Runtime/LegacyEffects/GUIElement.h"
#include "Runtime/LegacyEffects/GUILayer.h"
#include "Runtime/LegacyEffects/GUIText.h"
#include "Runtime/LegacyEffects/GUITexture.h"
#include "Runtime/LegacyEffects/Halo.h"
#include "Runtime/LegacyEffects/LegacyEffectsClassRegistration.h"
#include "Runtime/LegacyEffects/LensFlare.h"
#include "Runtime/LegacyEffects/OcclusionPortal.h"
#include "Runtime/LegacyEffects/Projector.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextLayoutCache.h"

LegacyEffectsTestScope::LegacyEffectsTestScope(int features)
{
    m_Camera = new CameraTestScope(features);
    GUIElement::RegisterClass();
    GUILayer::RegisterClass();
    GUIText::RegisterClass();
    GUITexture::RegisterClass();
    Font::RegisterClass();
    Flare::RegisterClass();
    LensFlare::RegisterClass();
    FlareLayer::RegisterClass();
    Halo::RegisterClass();
    HaloLayer::RegisterClass();
    HaloManager::RegisterClass();
    Projector::RegisterClass();
    OcclusionArea::RegisterClass();
    OcclusionPortal::RegisterClass();
    // The derivation table is built from the classes registered so far.
    Object::InitializeClasses();
    Font::InitializeClass();
    GUILayer::InitializeClass();
    GUITexture::InitializeClass();
    LensFlare::InitializeClass();
    Halo::InitializeClass();
    Projector::InitializeClass();
    GetMessageRegistry().Initialize();
    RegisterLegacyEffectClasses();
}

LegacyEffectsTestScope::~LegacyEffectsTestScope()
{
    ClearTextLayoutCache();
    SetBuiltinFontForTests(nullptr);
    delete m_Camera;
    Font::CleanupClass();
    GUITexture::CleanupClass();
    GUILayer::CleanupClass();
    FlareLayer::CleanupClass();
    Halo::CleanupClass();
    ResetGUITextBuiltinFontCheck();
    GetCameraLayerHooks() = CameraLayerHooks{};
    GetLightEffectHooks() = LightEffectHooks{};
    GetOcclusionPortalHooks() = OcclusionPortalHooks{nullptr, nullptr};
}
