/*
 * Ties seven player classes to their registration functions in one constant table, which two entry
 * points use differently. One hands the functions to the engine's fixed class list to be called
 * later; the other calls them at once, in table order. A class added to the table reaches both.
 */
#include "Runtime/Player/PlayerClasses.h"

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Misc/ResourceManager.h"
#include "Runtime/Core/Registration/RegisterEngineClasses.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Preload/PreloadData.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Player/Time/TimeManager.h"

namespace
{
// Serves classes whose one callback is RegisterClass; a class that also has to initialise or clean
// up needs its own function, like the two below.
template <class T>
void RegisterPlainClass()
{
    RegisterClassCallbacks(T::GetClassIDStatic(), &T::RegisterClass, nullptr, nullptr, nullptr);
}

void RegisterInputManagerClass()
{
    RegisterClassCallbacks(InputManager::GetClassIDStatic(), &InputManager::RegisterClass, &InputManager::InitializeClass, nullptr,
                           &InputManager::CleanupClass);
}

// Passes an initialise step but, unlike the input manager, no clean-up.
void RegisterPlayerSettingsClass()
{
    RegisterClassCallbacks(PlayerSettings::GetClassIDStatic(), &PlayerSettings::RegisterClass, &PlayerSettings::InitializeClass, nullptr,
                           nullptr);
}

const struct
{
    int classID;
    // Called without arguments, so each row needs a function that already knows its class.
    EngineClassRegistrationRecord record;
} kPlayerClassRecords[] = {
    {TimeManager::GetClassIDStatic(), &RegisterPlainClass<TimeManager>},
    {InputManager::GetClassIDStatic(), &RegisterInputManagerClass},
    {BuildSettings::GetClassIDStatic(), &RegisterPlainClass<BuildSettings>},
    {PlayerSettings::GetClassIDStatic(), &RegisterPlayerSettingsClass},
    {QualitySettings::GetClassIDStatic(), &RegisterPlainClass<QualitySettings>},
    {PreloadData::GetClassIDStatic(), &RegisterPlainClass<PreloadData>},
    {ResourceManager::GetClassIDStatic(), &RegisterPlainClass<ResourceManager>},
};
} // namespace

void RegisterPlayerClasses()
{
    for (const auto& entry : kPlayerClassRecords)
        entry.record();
}

void InstallPlayerClassRecords()
{
    for (const auto& entry : kPlayerClassRecords)
        SetEngineClassRegistrationRecord(entry.classID, entry.record);
}
