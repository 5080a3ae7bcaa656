#pragma once

#include <string>

// What the player checks of its data folder before the engine starts, so that a damaged or
// missing file stops the start with one line naming it instead of a run on broken data.
//
// Each check answers an empty text when all is well, otherwise "<path>: <what is wrong>".

// The folder itself, "mainData", "varav default resources" and each assembly in "Managed".
std::string CheckPlayerDataFolder(const std::string& dataFolder);

// A serialized file: its header, its length against the header's and its object table.
std::string CheckSerializedFile(const std::string& path);

// A managed assembly: a portable executable with a CLI header whose sections all lie in the file.
std::string CheckAssemblyFile(const std::string& path);
