#include "Runtime/Core/Startup/ApplicationFolders.h"

#include "Runtime/Core/Files/DirectoryOperations.h"
#include "Runtime/Core/Startup/ShellServices.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"

namespace
{
std::string ExistingFolder(const std::string& folder)
{
    if (folder.empty())
        return std::string();
    return CreateDirectoryRecursive(folder) ? folder : std::string();
}
}

std::string GetAppDataFolder()
{
    return JoinPath(GetBundlePath(), "Data");
}

std::string GetStreamingAssetsPath()
{
    return JoinPath(GetAppDataFolder(), "Raw");
}

std::string GetPersistentDataPath()
{
    return ExistingFolder(GetDocumentsDirectoryPath());
}

std::string GetTemporaryCachePath()
{
    return ExistingFolder(GetTemporaryCacheDirectoryPlatform());
}
