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
#include "Runtime/Text/TextClassRegistration.h"
#include "Runtime/Text/TextLayoutCache.h"

LegacyEffectsTestScope::LegacyEffectsTestScope(int features)
{
    m_Camera = new CameraTestScope(features);
    // The module's own list and the text module's, with their class callbacks, as the engine start
    // registers them: a class the module leaves out is missing here too.
    RegisterLegacyEffectClasses();
    RegisterTextClasses();
    // The derivation table is built from the classes registered so far.
    Object::InitializeClasses();
    Object::CallClassInitCallbacks();
    GetMessageRegistry().Initialize();
    InstallLegacyEffectHooks();
}

LegacyEffectsTestScope::~LegacyEffectsTestScope()
{
    ClearTextLayoutCache();
    SetBuiltinFontForTests(nullptr);
    delete m_Camera;
    Object::CallClassCleanupCallbacks();
    ResetGUITextBuiltinFontCheck();
    GetCameraLayerHooks() = CameraLayerHooks{};
    GetLightEffectHooks() = LightEffectHooks{};
    GetOcclusionPortalHooks() = OcclusionPortalHooks{nullptr, nullptr};
}
