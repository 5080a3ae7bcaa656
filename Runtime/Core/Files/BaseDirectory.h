#pragma once
// The process-wide folder against which relative paths are resolved. It is set during start-up
// before other threads use paths and cleared at the final tear-down, so it takes no lock.

#include <string>

bool IsAbsolutePath(const std::string& path);
// An absolute path is returned unchanged; a relative one is joined to the base directory, which
// leaves it unchanged while the base directory is empty.
std::string MakeAbsolutePath(const std::string& path);

const std::string& GetBaseDirectory();
void SetBaseDirectory(const std::string& path);
void ClearBaseDirectory();
