#pragma once
// Paths of the download cache and the "__info" text file of each entry:
// "-1", the last-use time, the member count, one member name per line, and then the digest of the
// full URL the entry was downloaded from, so that a same-named file from another place is not
// taken for it.

#include <cstdint>
#include <string>
#include <vector>

extern const char* const kCacheRootFolderName; // "VaravCache"
extern const char* const kCacheSharedFolderName; // "Shared"
extern const char* const kCacheTempFolderName; // "Temp"
extern const char* const kCacheInfoFileName; // "__info"
extern const char* const kCacheLockFileName; // "__lock"

enum
{
    kMaximumCacheExpirationDelay = 12960000
};

int32_t GetUnixTime();

// The application's library folder joined with "VaravCache"; empty without a library folder.
std::string CacheRootPath();
// The root joined with the sub-path. With create, the folders are made and the empty path is
// answered when that fails.
std::string CachePath(const std::string& subPath, bool create);
// The SHA-1 text of the URL's file name (before any '?'), with "@" and the version unless it is 0.
std::string CacheEntryName(const std::string& url, int version);
// The text recorded in an entry for its URL: a digest, so that no credential or token in the URL
// is stored in clear.
std::string CacheURLRecord(const std::string& url);
// A new, created folder under "Temp"; empty when it cannot be made.
std::string GetCacheTempFolderPath();
bool MoveCacheFolder(const std::string& from, const std::string& to);
// The sum of the lengths of the files below the folder.
int32_t CacheFolderSize(const std::string& path);
// Deletes every folder under "Temp" whose download is no longer being written.
void CleanCacheTempFolders();

struct CacheInfo
{
    int32_t time = 0;
    std::vector<std::string> names;
    std::string urlRecord;
};

// Unreadable: no file, line 1 not negative, line 2 or 3 missing, a count that is negative or
// larger than the lines that follow, too few names, or a name that is not a plain file name.
// Without wantNames only the time is needed. The time is stored as soon as it is read.
bool ReadCacheInfoFile(const std::string& entryPath, CacheInfo& info, bool wantNames);
// Answers the number of bytes written, 0 on failure.
int WriteCacheInfoFile(const std::string& entryPath, const std::vector<std::string>& names, int32_t time,
                       const std::string& urlRecord);
int WriteCacheInfoFileNow(const std::string& entryPath, const std::vector<std::string>& names, const std::string& urlRecord);
