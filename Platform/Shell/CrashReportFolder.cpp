#include "Platform/Shell/CrashReportFolder.h"

#include "Platform/CrashReporter/CrashReporter.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>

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

namespace
{
// Reports are a few kilobytes; anything far larger is not one and is not read into memory.
const off_t kLargestReportFileSize = 16 * 1024 * 1024;

bool ReadReportFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    struct stat info;
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= kLargestReportFileSize;
    if (ok)
    {
        bytes.resize(static_cast<size_t>(info.st_size));
        size_t done = 0;
        while (ok && done < bytes.size())
        {
            const ssize_t got = read(fd, bytes.data() + done, bytes.size() - done);
            if (got < 0 && errno == EINTR)
                continue;
            ok = got > 0;
            if (ok)
                done += static_cast<size_t>(got);
        }
    }
    close(fd);
    return ok;
}
} // namespace

bool ReadCrashReport(const std::string& name, double& secondsSince1970, std::string& text)
{
    const std::string folder = GetCrashReportFolderPath();
    if (!IsAcceptableCrashReportName(name) || folder.empty())
        return false;
    std::vector<uint8_t> bytes;
    if (!ReadReportFile(JoinPath(folder, name), bytes))
        return false;
    const std::optional<CrashReportRecord> record = DecodeCrashReport(bytes);
    if (!record)
        return false;
    secondsSince1970 = record->hasTimestamp ? std::trunc(record->timestamp) : 0.0;
    text = FormatCrashReportText(*record);
    return true;
}

bool RemoveCrashReport(const std::string& name)
{
    const std::string folder = GetCrashReportFolderPath();
    if (!IsAcceptableCrashReportName(name) || folder.empty())
        return false;
    return unlink(JoinPath(folder, name).c_str()) == 0;
}
