#pragma once
// The project-wide managers read from a level-0 data file ("mainData") into the manager table.
// Main thread; the collection of the file's managers runs under the persistent manager's lock, the
// lookups (which may load objects) after it.

#include <string>

// Each answers an empty text on success.
std::string PreloadGlobalManagers(const std::string& path);
std::string PlayerLoadGlobalManagers(const std::string& path);
