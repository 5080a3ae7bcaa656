#pragma once
// Path arithmetic on "/"-separated paths.

#include <cstddef>
#include <string>

std::string JoinPath(const std::string& a, const std::string& b);
std::string AppendExtension(const std::string& path, const std::string& extension);
std::string GetFileExtension(const std::string& path);
std::string RemoveFileExtension(const std::string& path);
std::string GetParentPath(const std::string& path);
std::string GetFileName(const std::string& path);
const char* FindFileNameInPath(const char* characters, size_t length);
// Prefix compared with A-Z folded, matching only up to a component boundary.
bool PathStartsWith(const std::string& path, const std::string& prefix);
// True when a component of the path, split at "/" or "\\", is "..": such a path can leave the folder
// it is joined to.
bool HasParentDirectoryComponent(const std::string& path);
// Paths are already in their canonical form on this platform.
inline void ConvertSeparatorsToVarav(std::string& path) { (void)path; }
