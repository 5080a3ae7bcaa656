// The internal calls of SystemInfo: device answers from the shell's device information, graphics
// answers from the capability record the graphics device fills when it starts.
#include "Runtime/GfxDevice/Scripting/SystemInfoBindings.h"

#include "Platform/Shell/DeviceInfo.h"
#include "Runtime/Core/Startup/ShellServices.h"
#include "Runtime/Core/Utilities/PlatformConstants.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderTextureSupport.h"
#include "Runtime/Mono/ManagedExceptions.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Player/Settings/BuildSettings.h"

#include <mono/metadata/object.h>

#include <string>

namespace
{
// The shell writes its answer into a local std::string, and a new managed string is made from it
// at each call, so nothing is cached here.
MonoString* SystemInfo_get_operatingSystem()
{
    std::string text;
    GetOperatingSystemString(text);
    return NewManagedStringFromStdString(text);
}

MonoString* SystemInfo_get_processorType()
{
    std::string text;
    GetProcessorTypeString(text);
    return NewManagedStringFromStdString(text);
}

int SystemInfo_get_processorCount() { return GetProcessorCount(); }
int SystemInfo_get_systemMemorySize() { return GetPhysicalMemoryMB(); }
// The cast narrows the record's megabyte count to the int this call returns.
int SystemInfo_get_graphicsMemorySize() { return static_cast<int>(g_GraphicsCaps.videoMemoryMB); }
MonoString* SystemInfo_get_graphicsDeviceName() { return NewManagedStringFromStdString(g_GraphicsCaps.rendererName); }
MonoString* SystemInfo_get_graphicsDeviceVendor() { return NewManagedStringFromStdString(g_GraphicsCaps.vendorName); }
int SystemInfo_get_graphicsDeviceID() { return g_GraphicsCaps.deviceId; }
int SystemInfo_get_graphicsDeviceVendorID() { return g_GraphicsCaps.vendorId; }
MonoString* SystemInfo_get_graphicsDeviceVersion() { return NewManagedStringFromStdString(g_GraphicsCaps.versionName); }
int SystemInfo_get_graphicsShaderLevel() { return g_GraphicsCaps.shaderLevel; }
// A constant: no fill rate is measured, and -1 is the answer whatever the capability record holds.
int SystemInfo_get_graphicsPixelFillrate() { return -1; }

// Every condition must hold: render textures on, build settings loaded with hasShadows set, and a
// device that passes the shadow checks. A device with shaderLevel 30 but npotRenderTextureSupport
// 0 answers false.
mono_bool SystemInfo_get_supportsShadows()
{
    // Null until the build settings are loaded; the test below turns that into false instead of
    // reading through the pointer.
    const BuildSettings* build = GetBuildSettingsIfLoaded();
    // SupportsShadowsCaps looks at the device record alone, so the global switch takes effect here
    // only through RenderTexturesEnabled.
    return RenderTexturesEnabled() && build != nullptr && build->hasShadows &&
           g_GraphicsCaps.supportsRenderTextureFormat[kRenderTextureFormatDepth] && SupportsShadowsCaps();
}

// Follows the global switch as well as the device, so the answer can change while the capability
// record stays the same.
mono_bool SystemInfo_get_supportsRenderTextures() { return RenderTexturesEnabled(); }
mono_bool SystemInfo_get_supportsRenderToCubemap() { return RenderTexturesEnabled() && g_GraphicsCaps.supportsRenderToCubemap; }
// npotRenderTextureSupport is a level rather than a flag, and whatever lies above 0 is enough.
mono_bool SystemInfo_get_supportsImageEffects() { return RenderTexturesEnabled() && g_GraphicsCaps.npotRenderTextureSupport > 0; }
// This and the next three answers come straight from the record; turning render textures off does
// not affect them.
mono_bool SystemInfo_get_supports3DTextures() { return g_GraphicsCaps.supports3DTextures; }
mono_bool SystemInfo_get_supportsComputeShaders() { return g_GraphicsCaps.supportsComputeShaders; }
mono_bool SystemInfo_get_supportsInstancing() { return g_GraphicsCaps.supportsInstancing; }
mono_bool SystemInfo_get_supportsSparseTextures() { return g_GraphicsCaps.supportsSparseTextures; }
// With render textures off the count is 0, even if the record says, for example, 4 attachments.
int SystemInfo_get_supportedRenderTargetCount() { return RenderTexturesEnabled() ? g_GraphicsCaps.maxColorAttachments : 0; }
// Returns an int, unlike its neighbours, so the flag is spelled out as 1 or 0.
int SystemInfo_get_supportsStencil() { return g_GraphicsCaps.supportsStencil ? 1 : 0; }
mono_bool SystemInfo_get_supportsVertexPrograms() { return 1; }

// The format number comes from the caller and is used directly as an array index, so it is
// validated before the lookup. The last line relies on the raise not returning, because an invalid
// format must not reach the index.
VARAV_RAISES_MANAGED_EXCEPTION mono_bool SystemInfo_SupportsRenderTextureFormat(int format)
{
    if (!IsValidRenderTextureFormat(format))
        RaiseArgumentException("Failed SupportsRenderTextureFormat; format is not a valid RenderTextureFormat");
    // A valid format still answers false while render textures are switched off.
    return RenderTexturesEnabled() && g_GraphicsCaps.supportsRenderTextureFormat[format];
}

// Passed on as a number, not reduced to yes or no.
int SystemInfo_get_npotSupport() { return g_GraphicsCaps.npotSupport; }
MonoString* SystemInfo_get_deviceUniqueIdentifier() { return NewManagedStringFromCString(GetDeviceUniqueIdentifier()); }
MonoString* SystemInfo_get_deviceName() { return NewManagedStringFromCString(GetDeviceName()); }
MonoString* SystemInfo_get_deviceModel() { return NewManagedStringFromCString(GetDeviceModelString()); }
mono_bool SystemInfo_get_supportsAccelerometer() { return SystemInfo::SupportsAccelerometer(); }
mono_bool SystemInfo_get_supportsGyroscope() { return IsGyroscopeAvailable(); }
mono_bool SystemInfo_get_supportsLocationService() { return SystemInfo::SupportsLocationService(); }
mono_bool SystemInfo_get_supportsVibration() { return SupportsVibration(); }
int SystemInfo_get_deviceType() { return SystemInfo::GetDeviceType(); }
int SystemInfo_get_maxTextureSize() { return g_GraphicsCaps.maxTextureSize; }

// One row of the registration table. The function pointer loses its type here, so the compiler
// cannot check a signature against the managed declaration; return type and parameters have to be
// kept equal by hand.
struct SystemInfoBindingEntry
{
    const char* name;
    const void* function;
};

// One token yields both the managed name and the native function, so the two cannot drift apart:
// get_deviceName gives "VaravEngine.SystemInfo::get_deviceName" and the address of
// SystemInfo_get_deviceName. A token without a matching function does not compile.
#define SYSTEM_INFO_CALL(name) {"VaravEngine.SystemInfo::" #name, reinterpret_cast<const void*>(&SystemInfo_##name)}
// A function above that has no row here is not registered by this table, so a new call needs both.
// The order of the rows does not matter.
const SystemInfoBindingEntry kSystemInfoCalls[] = {
    SYSTEM_INFO_CALL(get_operatingSystem),
    SYSTEM_INFO_CALL(get_processorType),
    SYSTEM_INFO_CALL(get_processorCount),
    SYSTEM_INFO_CALL(get_systemMemorySize),
    SYSTEM_INFO_CALL(get_graphicsMemorySize),
    SYSTEM_INFO_CALL(get_graphicsDeviceName),
    SYSTEM_INFO_CALL(get_graphicsDeviceVendor),
    SYSTEM_INFO_CALL(get_graphicsDeviceID),
    SYSTEM_INFO_CALL(get_graphicsDeviceVendorID),
    SYSTEM_INFO_CALL(get_graphicsDeviceVersion),
    SYSTEM_INFO_CALL(get_graphicsShaderLevel),
    SYSTEM_INFO_CALL(get_graphicsPixelFillrate),
    SYSTEM_INFO_CALL(get_supportsShadows),
    SYSTEM_INFO_CALL(get_supportsRenderTextures),
    SYSTEM_INFO_CALL(get_supportsRenderToCubemap),
    SYSTEM_INFO_CALL(get_supportsImageEffects),
    SYSTEM_INFO_CALL(get_supports3DTextures),
    SYSTEM_INFO_CALL(get_supportsComputeShaders),
    SYSTEM_INFO_CALL(get_supportsInstancing),
    SYSTEM_INFO_CALL(get_supportsSparseTextures),
    SYSTEM_INFO_CALL(get_supportedRenderTargetCount),
    SYSTEM_INFO_CALL(get_supportsStencil),
    SYSTEM_INFO_CALL(get_supportsVertexPrograms),
    SYSTEM_INFO_CALL(SupportsRenderTextureFormat),
    SYSTEM_INFO_CALL(get_npotSupport),
    SYSTEM_INFO_CALL(get_deviceUniqueIdentifier),
    SYSTEM_INFO_CALL(get_deviceName),
    SYSTEM_INFO_CALL(get_deviceModel),
    SYSTEM_INFO_CALL(get_supportsAccelerometer),
    SYSTEM_INFO_CALL(get_supportsGyroscope),
    SYSTEM_INFO_CALL(get_supportsLocationService),
    SYSTEM_INFO_CALL(get_supportsVibration),
    SYSTEM_INFO_CALL(get_deviceType),
    SYSTEM_INFO_CALL(get_maxTextureSize),
};
#undef SYSTEM_INFO_CALL
} // namespace

void RegisterSystemInfoBindings()
{
    for (const SystemInfoBindingEntry& e : kSystemInfoCalls)
        mono_add_internal_call(e.name, e.function);
}
