#include "Runtime/Streaming/CacheInfoFile.h"

#include "Runtime/Core/Startup/ShellServices.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <random>
#include <set>

#include "Runtime/Core/Files/DirectoryOperations.h"
#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Startup/ApplicationFolders.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Streaming/FileStream.h"
#include "Runtime/Streaming/SHA1.h"
#include "Runtime/Streaming/URLForLog.h"

const char* const kCacheRootFolderName = "VaravCache";
const char* const kCacheSharedFolderName = "Shared";
const char* const kCacheTempFolderName = "Temp";
const char* const kCacheInfoFileName = "__info";
const char* const kCacheLockFileName = "__lock";

namespace
{
bool ParseInteger(const std::string& text, long long& value)
{
    if (text.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    value = strtoll(text.c_str(), &end, 10);
    return errno == 0 && end != text.c_str() && *end == '\0';
}

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}
}

int32_t GetUnixTime()
{
    return int32_t(time(nullptr));
}

std::string CacheRootPath()
{
    const std::string library = GetLibraryDirectoryPath();
    if (library.empty())
        return std::string();
    return JoinPath(library, kCacheRootFolderName);
}

std::string CachePath(const std::string& subPath, bool create)
{
    std::string path = subPath.empty() ? CacheRootPath() : JoinPath(CacheRootPath(), subPath);
    if (create && !CreateDirectoryRecursive(path))
        return std::string();
    return path;
}

std::string CacheEntryName(const std::string& url, int version)
{
    size_t slash = url.rfind('/');
    std::string name = slash == std::string::npos ? url : url.substr(slash + 1);
    size_t query = name.find('?');
    if (query != std::string::npos)
        name.erase(query);
    if (version != 0)
    {
        name += '@';
        name += std::to_string(version);
    }
    std::string hex;
    SHA1HexOfString(hex, name.data(), name.size());
    return hex;
}

std::string CacheURLRecord(const std::string& url)
{
    // Of the URL the download asked for, which a scheme-less one's own cache entry was written with.
    const std::string asked = NormalizeWWWURL(url);
    std::string hex;
    SHA1HexOfString(hex, asked.data(), asked.size());
    return "url " + hex;
}

std::string GetCacheTempFolderPath()
{
    static const char digits[] = "0123456789abcdef";
    std::random_device random;
    std::string name;
    for (int i = 0; i < 32; ++i)
        name += digits[random() & 15];
    return CachePath(JoinPath(kCacheTempFolderName, name), true);
}

bool MoveCacheFolder(const std::string& from, const std::string& to)
{
    return MoveFileOrDirectory(from, to);
}

int32_t CacheFolderSize(const std::string& path)
{
    std::set<std::string> contents;
    if (!GetFolderContentsAtPath(path, contents))
        return 0;
    int64_t size = 0;
    for (const std::string& item : contents)
        size += IsDirectoryCreated(item) ? CacheFolderSize(item) : GetFileLength(item);
    return int32_t(size);
}

void CleanCacheTempFolders()
{
    std::string temp = CachePath(kCacheTempFolderName, false);
    std::set<std::string> folders;
    if (temp.empty() || !GetFolderContentsAtPath(temp, folders))
        return;
    for (const std::string& folder : folders)
    {
        if (!IsFileCreated(JoinPath(folder, kCacheLockFileName)) || !IsDirectoryTreeLocked(folder))
            DeleteRecursive(folder);
    }
}

bool ReadCacheInfoFile(const std::string& entryPath, CacheInfo& info, bool wantNames)
{
    std::string text;
    if (!ReadFileToString(text, JoinPath(entryPath, kCacheInfoFileName)))
        return false;
    std::vector<std::string> lines = SplitLines(text);
    long long value = 0;
    if (lines.empty() || !ParseInteger(lines[0], value) || value >= 0)
        return false;
    if (lines.size() < 2)
        return false;
    long long time = 0;
    ParseInteger(lines[1], time);
    info.time = int32_t(time);
    if (lines.size() < 3)
        return false;
    if (!wantNames)
        return true;
    long long count = 0;
    // The count sizes the list: it must be a number the following lines can hold.
    if (!ParseInteger(lines[2], count) || count < 0 || count > (long long)(lines.size() - 3))
        return false;
    if (lines.size() < 4)
        return false;
    info.names.assign(size_t(count), std::string());
    for (long long i = 0; i < count; ++i)
    {
        if (!IsAcceptableMemberFileName(lines[size_t(3 + i)]))
            return false;
        info.names[size_t(i)] = lines[size_t(3 + i)];
    }
    size_t after = size_t(3 + count);
    info.urlRecord = after < lines.size() ? lines[after] : std::string();
    return true;
}

int WriteCacheInfoFile(const std::string& entryPath, const std::vector<std::string>& names, int32_t time,
                       const std::string& urlRecord)
{
    std::string text = "-1\n" + std::to_string(time) + "\n" + std::to_string(names.size()) + "\n";
    for (const std::string& name : names)
        text += name + "\n";
    if (!urlRecord.empty())
        text += urlRecord + "\n";
    File file;
    if (!file.Open(JoinPath(entryPath, kCacheInfoFileName), kWritePermission, kRetryOnOpenFail))
        return 0;
    bool written = file.Write(text.data(), int64_t(text.size()));
    if (!file.Close() || !written)
        return 0;
    return int(text.size());
}

int WriteCacheInfoFileNow(const std::string& entryPath, const std::vector<std::string>& names, const std::string& urlRecord)
{
    return WriteCacheInfoFile(entryPath, names, GetUnixTime(), urlRecord);
}
