#pragma once
// Directory listing, creation, recursive deletion, and a probe for files that another process
// holds locked. Paths are resolved against the base directory unless noted.

#include <cstddef>
#include <set>
#include <string>

bool IsFileCreated(const std::string& path);
bool IsDirectoryCreated(const std::string& path);

// False when a file is in the way; true when the directory is already there.
bool CreateDirectory(const std::string& path);
// Creates the missing parents too; true when the directory exists afterwards.
bool CreateDirectoryRecursive(const std::string& path);

// Adds JoinPath(path as given, entry) for every entry but ".", ".." and ignored names.
bool GetFolderContentsAtPath(const std::string& path, std::set<std::string>& contents);

// Version-control leftovers, editor backups, temporary files and hidden files.
bool IsIgnoredFileName(const char* name, size_t length);
inline bool IsIgnoredFileName(const std::string& name)
{
    return IsIgnoredFileName(name.data(), name.size());
}

bool DeleteFileOrDirectory(const std::string& path);
// 0 on success, else the failing system result. A link is removed, never followed.
int DeleteRecursive(const std::string& path);
// The paths are used as given.
bool MoveFileOrDirectory(const std::string& from, const std::string& to);

// True when some file in the tree cannot be opened or locked exclusively.
bool IsDirectoryTreeLocked(const std::string& path);
