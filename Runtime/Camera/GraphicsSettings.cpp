/*
 * Registers the camera module's engine classes and reads or writes the project's list of
 * always-included shaders. One table pairs a class ID with the function that registers that class,
 * and it serves two routes: calling the functions directly, or handing the pairs to the engine's
 * class list. The start-up and cleanup callbacks registered for GraphicsSettings also create and
 * destroy the camera list manager, so its lifetime follows this class.
 */
#include "Runtime/Camera/GraphicsSettings.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraListManager.h"
#include "Runtime/Camera/LODGroup.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/SceneSettings.h"
#include "Runtime/Camera/WindZone.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/LightProbeGroup.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Registration/RegisterEngineClasses.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"

// Runs as a registered class callback, not per object; CleanupClass undoes it, so the two must
// stay paired.
void GraphicsSettings::InitializeClass()
{
    CreateCameraListManager();
}

void GraphicsSettings::CleanupClass()
{
    DestroyCameraListManager();
}

template <class TransferFunction>
void GraphicsSettings::Transfer(TransferFunction& transfer)
{
    // The base class's data comes first, and the field name is part of the stored format: changing
    // the order or the string changes what existing data is matched against.
    Super::Transfer(transfer);
    transfer.Transfer(m_AlwaysIncludedShaders, "m_AlwaysIncludedShaders");
}

IMPLEMENT_OBJECT_CLASS(GraphicsSettings)
IMPLEMENT_OBJECT_SERIALIZE(GraphicsSettings)

void RegisterGraphicsSettingsClass()
{
    RegisterClassCallbacks(GraphicsSettings::kClassID, &GraphicsSettings::RegisterClass, &GraphicsSettings::InitializeClass, nullptr,
                           &GraphicsSettings::CleanupClass);
}

namespace
{
void RegisterRendererClass()
{
    RegisterClassCallbacks(Renderer::kClassID, &Renderer::RegisterClass, &Renderer::InitializeClass, &Renderer::PostInitializeClass,
                           &Renderer::CleanupClass);
}

// Pipeline and WindZone pass null for the callbacks they do not have; Renderer supplies all three.
void RegisterPipelineClass()
{
    RegisterClassCallbacks(Pipeline::kClassID, &Pipeline::RegisterClass, nullptr, nullptr, nullptr);
}

void RegisterLODGroupClass()
{
    RegisterClassCallbacks(LODGroup::kClassID, &LODGroup::RegisterClass, &LODGroup::InitializeClass, nullptr, &LODGroup::CleanupClass);
}

void RegisterWindZoneClass()
{
    RegisterClassCallbacks(WindZone::kClassID, &WindZone::RegisterClass, nullptr, nullptr, nullptr);
}

// Both functions below walk this table, so a class added here reaches both routes.
const struct
{
    int classID;
    EngineClassRegistrationRecord record;
} kCameraModuleRecords[] = {
    {Camera::kClassID, &RegisterCameraClass},         {GraphicsSettings::kClassID, &RegisterGraphicsSettingsClass},
    {Pipeline::kClassID, &RegisterPipelineClass},     {Renderer::kClassID, &RegisterRendererClass},
    {SceneSettings::kClassID, &RegisterSceneSettingsClass}, {LODGroup::kClassID, &RegisterLODGroupClass},
    {WindZone::kClassID, &RegisterWindZoneClass},     {Light::kClassID, &RegisterLightClass},
    {RenderSettings::kClassID, &RegisterRenderSettingsClass}, {LightmapSettings::kClassID, &RegisterLightmapSettingsClass},
    {LightProbes::kClassID, &RegisterLightProbesClass},
    {Skybox::kClassID, &RegisterSkyboxClass},         {LightProbeGroup::kClassID, &RegisterLightProbeGroupClass}};
}

// Classes are registered in table order, starting with Camera.
void RegisterCameraModuleClasses()
{
    for (const auto& entry : kCameraModuleRecords)
        entry.record();
}

void InstallCameraModuleClassRecords()
{
    for (const auto& entry : kCameraModuleRecords)
        SetEngineClassRegistrationRecord(entry.classID, entry.record);
}
