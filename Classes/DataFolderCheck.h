#pragma once

#include <string>

// What the player checks of its data folder before the engine starts, so that a damaged or
// missing file stops the start with one line naming it instead of a run on broken data.
//
// Each check answers an empty text when all is well, otherwise "<path>: <what is wrong>".

// The folder itself, "mainData", "varav default resources" (with the built-in font and its glyph
// texture when it holds the client's GUI text material) and each assembly in "Managed".
std::string CheckPlayerDataFolder(const std::string& dataFolder);

// A serialized file: its header, its length against the header's, its build target and object
// table and, when `versioned`, the engine version its objects were written by.
std::string CheckSerializedFile(const std::string& path, bool versioned);

// A managed assembly: a portable executable with a CLI header whose sections all lie in the file.
std::string CheckAssemblyFile(const std::string& path);
