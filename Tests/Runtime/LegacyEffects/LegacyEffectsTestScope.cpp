#include "Tests/Runtime/LegacyEffects/LegacyEffectsTestScope.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/LegacyEffects/GUIElement.h"
#include "Runtime/LegacyEffects/GUILayer.h"
#include "Runtime/LegacyEffects/GUIText.h"
#include "Runtime/LegacyEffects/GUITexture.h"
#include "Runtime/LegacyEffects/LegacyEffectsModule.h"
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
    // The derivation table is built from the classes registered so far.
    Object::InitializeClasses();
    Font::InitializeClass();
    GUILayer::InitializeClass();
    GUITexture::InitializeClass();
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
    ResetGUITextBuiltinFontCheck();
    GetCameraLayerHooks() = CameraLayerHooks{};
}
