#include "Runtime/Player/PlayerClasses.h"

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Misc/ResourceManager.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Preload/PreloadData.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Player/Time/TimeManager.h"

void RegisterPlayerClasses()
{
    RegisterClassCallbacks(TimeManager::GetClassIDStatic(), &TimeManager::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(InputManager::GetClassIDStatic(), &InputManager::RegisterClass, &InputManager::InitializeClass,
                           nullptr, &InputManager::CleanupClass);
    RegisterClassCallbacks(BuildSettings::GetClassIDStatic(), &BuildSettings::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(PlayerSettings::GetClassIDStatic(), &PlayerSettings::RegisterClass,
                           &PlayerSettings::InitializeClass, nullptr, nullptr);
    RegisterClassCallbacks(QualitySettings::GetClassIDStatic(), &QualitySettings::RegisterClass, nullptr, nullptr,
                           nullptr);
    RegisterClassCallbacks(PreloadData::GetClassIDStatic(), &PreloadData::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(ResourceManager::GetClassIDStatic(), &ResourceManager::RegisterClass, nullptr, nullptr,
                           nullptr);
}
