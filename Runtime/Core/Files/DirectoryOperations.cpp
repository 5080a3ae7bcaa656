/*
 * Wraps the POSIX file calls for testing, creating, listing, deleting and lock-probing paths. Most
 * functions resolve their path at the system call, so the listing and the lock probe can pass on
 * joined relative names and have them resolved again. DeleteRecursive works on the path as it
 * stands, which is why DeleteFileOrDirectory makes it absolute first. Names refused by
 * IsIgnoredFileName are left out of listings and so out of the lock probe, but deletion still
 * removes them.
 */
#include "Runtime/Core/Files/DirectoryOperations.h"

#include "Runtime/Core/Files/BaseDirectory.h"
#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"

#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
bool IsDotEntry(const char* name)
{
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

char FoldCase(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool EqualsFolded(const char* text, const char* lowerCase, size_t length)
{
    for (size_t i = 0; i < length; ++i)
    {
        if (FoldCase(text[i]) != lowerCase[i])
            return false;
    }
    return true;
}
}

bool IsFileCreated(const std::string& path)
{
    struct stat status;
    return stat(MakeAbsolutePath(path).c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool IsDirectoryCreated(const std::string& path)
{
    struct stat status;
    return stat(MakeAbsolutePath(path).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool CreateDirectory(const std::string& path)
{
    const std::string absolute = MakeAbsolutePath(path);
    struct stat status;
    if (stat(absolute.c_str(), &status) == 0)
        return S_ISDIR(status.st_mode);
    return mkdir(absolute.c_str(), 0755) == 0;
}

bool CreateDirectoryRecursive(const std::string& path)
{
    const std::string parent = GetParentPath(path);
    // An empty parent is the base directory (or the working folder) of a relative name, or the
    // root for "/name"; either exists.
    if (parent.empty() || IsDirectoryCreated(parent))
    {
        if (IsDirectoryCreated(path))
            return true;
        if (IsFileCreated(path))
            return false;
        return CreateDirectory(path);
    }
    if (!CreateDirectoryRecursive(parent))
        return false;
    // The parent now exists, so this call takes the branch above. With only "a" present, "a/b/c"
    // first makes "a/b" and then comes back here for "c".
    return CreateDirectoryRecursive(path);
}

bool GetFolderContentsAtPath(const std::string& path, std::set<std::string>& contents)
{
    DIR* directory = opendir(MakeAbsolutePath(path).c_str());
    if (directory == nullptr)
        return false;
    while (dirent* entry = readdir(directory))
    {
        const char* name = entry->d_name;
        if (IsDotEntry(name) || IsIgnoredFileName(name, std::strlen(name)))
            continue;
        contents.insert(JoinPath(path, name));
    }
    closedir(directory);
    return true;
}

bool IsIgnoredFileName(const char* name, size_t length)
{
    // The name need not end in a null, since just its length characters are looked at. The empty
    // name is settled first because later tests index back from the end.
    if (length == 0 || name[0] == '.')
        return true;
    if (length == 3 && EqualsFolded(name, "cvs", 3))
        return true;
    if (name[length - 1] == '~')
        return true;
    // For "notes.TMP", nine characters long, the tail starts at index 5 and folds to ".tmp".
    return length >= 4 && EqualsFolded(name + length - 4, ".tmp", 4);
}

int DeleteRecursive(const std::string& path)
{
    struct stat status;
    // lstat describes a link itself, so a link to a folder does not count as a directory here and
    // goes to unlink.
    int result = lstat(path.c_str(), &status);
    if (result != 0)
        return result;
    if (!S_ISDIR(status.st_mode))
        return unlink(path.c_str());

    DIR* directory = opendir(path.c_str());
    if (directory == nullptr)
        return -1;
    // Reads the raw entries instead of calling GetFolderContentsAtPath, whose ignored names would
    // stay behind and make rmdir fail.
    while (dirent* entry = readdir(directory))
    {
        if (IsDotEntry(entry->d_name))
            continue;
        result = DeleteRecursive(JoinPath(path, entry->d_name));
        if (result != 0)
        {
            closedir(directory);
            return result;
        }
    }
    closedir(directory);
    return rmdir(path.c_str());
}

bool DeleteFileOrDirectory(const std::string& path)
{
    return DeleteRecursive(MakeAbsolutePath(path)) == 0;
}

bool MoveFileOrDirectory(const std::string& from, const std::string& to)
{
    return std::rename(from.c_str(), to.c_str()) == 0;
}

bool IsDirectoryTreeLocked(const std::string& path)
{
    if (IsDirectoryCreated(path))
    {
        std::set<std::string> contents;
        GetFolderContentsAtPath(path, contents);
        for (const std::string& entry : contents)
        {
            if (IsDirectoryTreeLocked(entry))
                return true;
        }
        return false;
    }
    if (!IsFileCreated(path))
        return false;

    File file;
    if (!file.Open(path, kReadPermission, kNormalBehavior))
        return true;
    const int descriptor = fileno(file.m_Stream);
    // LOCK_NB makes flock fail at once instead of waiting for the holder. A lock gained is given
    // back straight away, so the answer holds just for this moment.
    const bool locked = flock(descriptor, LOCK_EX | LOCK_NB) != 0;
    if (!locked)
        flock(descriptor, LOCK_UN);
    file.Close();
    return locked;
}
