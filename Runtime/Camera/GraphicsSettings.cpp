#include "Runtime/Camera/GraphicsSettings.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraListManager.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Registration/RegisterEngineClasses.h"
#include "Runtime/Serialize/TransferFunctions.h"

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

void RegisterCameraModuleClasses()
{
    RegisterCameraClass();
    RegisterGraphicsSettingsClass();
}

void InstallCameraModuleClassRecords()
{
    SetEngineClassRegistrationRecord(Camera::kClassID, &RegisterCameraClass);
    SetEngineClassRegistrationRecord(GraphicsSettings::kClassID, &RegisterGraphicsSettingsClass);
}
