#include "Runtime/Player/Settings/BuildSettings.h"

#include <algorithm>

#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Core/Utilities/Word.h"

namespace
{
const char* const kMainDataFileName = "mainData";

std::string LevelNameOfPath(const std::string& path)
{
    return RemoveFileExtension(GetFileName(path));
}
}

BuildSettings::BuildSettings(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode),
      hasShadows(true),
      hasSoftShadows(true),
      hasLocalLightShadows(true),
      enableDynamicBatching(true),
      isDebugBuild(true),
      usesOnMouseEvents(true),
      m_Version("1.6.0"),
      m_IntVersion(ParseVersionString("1.6.0"))
{
}

void BuildSettings::AwakeAfterLoad(int awakeMode)
{
    m_LevelFileNames.clear();
    if (levels.empty())
    {
        // Index 0 always names the main data file, even in a build without levels.
        m_LevelFileNames.push_back(kMainDataFileName);
        levels.push_back(std::string());
    }
    else
    {
        m_LevelFileNames.reserve(levels.size());
        m_LevelFileNames.push_back(kMainDataFileName);
        for (size_t n = 1; n < levels.size(); ++n)
            m_LevelFileNames.push_back(FormatString("level%d", static_cast<int>(n) - 1));
    }
    m_IntVersion = ParseVersionString(m_Version);
}

int BuildSettings::GetLevelIndexByName(const std::string& name) const
{
    for (size_t i = 0; i < levels.size(); ++i)
        if (StrICmp(LevelNameOfPath(levels[i]), name) == 0)
            return static_cast<int>(i);
    return -1;
}

std::string BuildSettings::GetLevelName(int index) const
{
    if (index < 0 || index >= static_cast<int>(levels.size()))
        return std::string();
    return LevelNameOfPath(levels[index]);
}

std::string BuildSettings::GetLevelFileName(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_LevelFileNames.size()))
        return std::string();
    return m_LevelFileNames[index];
}

uint32_t BuildSettings::GetClassHash(int classID) const
{
    auto found = std::lower_bound(runtimeClassHashes.begin(), runtimeClassHashes.end(), classID,
                                  [](const ClassHashEntry& entry, int id) { return entry.first < id; });
    return found != runtimeClassHashes.end() && found->first == classID ? found->second : 0u;
}

template <class TransferFunction>
void BuildSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::IsTypeTreeTransfer())
        transfer.SetVersion(2);
    transfer.Transfer(levels, "levels");
    transfer.Transfer(hasShadows, "hasShadows");
    transfer.Transfer(hasSoftShadows, "hasSoftShadows");
    transfer.Transfer(hasLocalLightShadows, "hasLocalLightShadows");
    transfer.Transfer(enableDynamicBatching, "enableDynamicBatching");
    transfer.Transfer(isDebugBuild, "isDebugBuild");
    transfer.Transfer(usesOnMouseEvents, "usesOnMouseEvents");
    transfer.Align();
    transfer.Transfer(m_Version, "m_Version");
    transfer.Transfer(runtimeClassHashes, "runtimeClassHashes");
}

IMPLEMENT_OBJECT_CLASS(BuildSettings)
IMPLEMENT_OBJECT_SERIALIZE(BuildSettings)

BuildSettings* GetBuildSettingsIfLoaded()
{
    return static_cast<BuildSettings*>(GetManagerFromTable(kBuildSettings));
}

BuildSettings& GetBuildSettings()
{
    return *GetBuildSettingsIfLoaded();
}
