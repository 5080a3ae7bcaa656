/*
 * Installs the module's class records and hands over the functions that register its script
 * classes' internal calls; they are passed by address, and none is called here.
 */
#include "Runtime/Camera/CameraModule.h"

#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Scripting/CameraBindings.h"
#include "Runtime/Camera/Scripting/LightBindings.h"
#include "Runtime/Camera/Scripting/MaterialBindings.h"
#include "Runtime/Camera/Scripting/RendererBindings.h"
#include "Runtime/Camera/Scripting/SceneUtilityBindings.h"
#include "Runtime/Camera/Scripting/SettingsBindings.h"
#include "Runtime/Mono/MonoManager.h"

void InitializeCameraModule()
{
    InstallCameraModuleClassRecords();
    AddInternalCallRegistration(&RegisterRendererBindings);
    AddInternalCallRegistration(&RegisterMaterialBindings);
    // Covers Camera, Graphics and GL together, so their separate functions must not be added as
    // well.
    AddInternalCallRegistration(&RegisterCameraModuleBindings);
    AddInternalCallRegistration(&RegisterSceneUtilityBindings);
    AddInternalCallRegistration(&RegisterLightBindings);
    AddInternalCallRegistration(&RegisterRenderSettingsBindings);
    AddInternalCallRegistration(&RegisterQualitySettingsBindings);
}
