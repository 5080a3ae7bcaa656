#include "Platform/Shell/CrashReportFolder.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Runtime/Core/Startup/ShellServices.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"

std::string GetCrashReportFolderPath()
{
    const std::string caches = GetTemporaryCacheDirectoryPlatform();
    return caches.empty() ? std::string() : JoinPath(caches, "CrashReports");
}

bool IsAcceptableCrashReportName(const std::string& name)
{
    if (name.empty() || name == "." || name.find("..") != std::string::npos)
        return false;
    return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

void GetCrashReportNames(std::vector<std::string>& names)
{
    names.clear();
    const std::string folder = GetCrashReportFolderPath();
    if (folder.empty())
        return;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return;
    while (dirent* entry = readdir(dir))
    {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat info;
        if (stat(JoinPath(folder, name).c_str(), &info) == 0 && S_ISREG(info.st_mode))
            names.push_back(name);
    }
    closedir(dir);
}

bool ReadCrashReport(const std::string& name, double& secondsSince1970, std::string& text)
{
    (void)secondsSince1970;
    (void)text;
    if (!IsAcceptableCrashReportName(name) || GetCrashReportFolderPath().empty())
        return false;
    // Without a recorder there is no stored form to decode.
    return false;
}

bool RemoveCrashReport(const std::string& name)
{
    const std::string folder = GetCrashReportFolderPath();
    if (!IsAcceptableCrashReportName(name) || folder.empty())
        return false;
    return unlink(JoinPath(folder, name).c_str()) == 0;
}
