#include "Runtime/Core/Startup/ShellServices.h"

#include "Runtime/Core/Utilities/CommandLine.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Core/Utilities/EnvironmentSettings.h"

#include <climits>
#include <cstdlib>
#include <ctime>
#include <sched.h>
#include <unistd.h>

const char* const kAppDataRootSwitch = "appdataroot";
const char* const kAppDataRootVariable = "VARAV_APP_DATA_ROOT";
const char* const kKeyFolderName = "varav-keys";

namespace
{
const char* const kApplicationFolderName = "varav";

std::string EnvironmentText(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

std::string ConfiguredRoot()
{
    std::string root = GetCommandLineValue(kAppDataRootSwitch);
    if (root.empty())
        root = GetEnvironmentSettingText(kAppDataRootVariable);
    // A relative root means the folder the program was started in; the engine's own base folder
    // is the data folder, which is not where the user asked for it.
    if (!root.empty() && root[0] != '/')
    {
        char here[PATH_MAX];
        if (getcwd(here, sizeof(here)) != nullptr)
            root = JoinPath(here, root);
    }
    return root;
}

// A relative XDG home is invalid and is ignored, as is an unset one; then HOME + fallback.
std::string XdgHome(const char* variable, const char* fallbackUnderHome)
{
    std::string home = EnvironmentText(variable);
    if (!home.empty() && home[0] == '/')
        return home;
    home = EnvironmentText("HOME");
    if (home.empty() || home[0] != '/')
        return std::string();
    return JoinPath(home, fallbackUnderHome);
}

// Why XdgHome names no folder; empty when it does.
std::string WhyNoXdgHome(const char* variable)
{
    const char* home = std::getenv("HOME");
    const std::string xdg = EnvironmentText(variable);
    const std::string unusable = xdg.empty() ? std::string() : std::string(" and ") + variable + "=\"" + xdg + "\" is not an absolute folder";
    if (home == nullptr)
        return "HOME is not set" + unusable;
    if (home[0] == '\0')
        return "HOME is empty" + unusable;
    if (home[0] != '/')
        return std::string("HOME=\"") + home + "\" is not an absolute folder" + unusable;
    return std::string();
}

std::string ApplicationFolder(const char* underRoot, const char* xdgVariable, const char* fallbackUnderHome)
{
    const std::string root = ConfiguredRoot();
    if (!root.empty())
        return JoinPath(root, underRoot);
    const std::string home = XdgHome(xdgVariable, fallbackUnderHome);
    return home.empty() ? std::string() : JoinPath(home, kApplicationFolderName);
}

double MonotonicSeconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}
}

// The CPUs this process may run on, not the machine's: a container, a cpuset or `taskset` limits it, and
// workers beyond it only contend. The online count stands in when the affinity query fails.
int GetProcessorCount()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof(allowed), &allowed) == 0)
    {
        const int count = CPU_COUNT(&allowed);
        if (count > 0)
            return count;
    }
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    return count < 1 ? 1 : count > INT_MAX ? INT_MAX : int(count);
}

const std::string& GetBundlePath()
{
    static const std::string path = [] {
        char executable[PATH_MAX];
        const ssize_t length = readlink("/proc/self/exe", executable, sizeof(executable) - 1);
        if (length <= 0)
            return std::string();
        return GetParentPath(std::string(executable, size_t(length)));
    }();
    return path;
}

std::string GetDocumentsDirectoryPath()
{
    return ApplicationFolder("Documents", "XDG_DATA_HOME", ".local/share");
}

std::string GetTemporaryCacheDirectoryPlatform()
{
    return ApplicationFolder("Caches", "XDG_CACHE_HOME", ".cache");
}

std::string GetLibraryDirectoryPath()
{
    return ApplicationFolder("Library", "XDG_STATE_HOME", ".local/state");
}

std::string GetKeyFolderPath()
{
    const std::string home = XdgHome("XDG_CONFIG_HOME", ".config");
    return home.empty() ? std::string() : JoinPath(home, kKeyFolderName);
}

std::string WhyNoUserFolder(KeptFolder folder)
{
    if (folder != KeptFolder::kKeys && !ConfiguredRoot().empty())
        return std::string();
    switch (folder)
    {
        case KeptFolder::kDocuments: return XdgHome("XDG_DATA_HOME", ".local/share").empty() ? WhyNoXdgHome("XDG_DATA_HOME") : std::string();
        case KeptFolder::kCaches: return XdgHome("XDG_CACHE_HOME", ".cache").empty() ? WhyNoXdgHome("XDG_CACHE_HOME") : std::string();
        case KeptFolder::kLibrary: return XdgHome("XDG_STATE_HOME", ".local/state").empty() ? WhyNoXdgHome("XDG_STATE_HOME") : std::string();
        case KeptFolder::kKeys: return XdgHome("XDG_CONFIG_HOME", ".config").empty() ? WhyNoXdgHome("XDG_CONFIG_HOME") : std::string();
    }
    return std::string();
}

double MachElapsedSeconds()
{
    static const double origin = MonotonicSeconds();
    return MonotonicSeconds() - origin;
}
