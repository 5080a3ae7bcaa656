#pragma once

// The layer check: reads the layer order (cmake/Layers.txt) and scans the tree for code that
// reaches a folder above its own. C and C++ files are judged by their #include "..." lines, C#
// files by the type names they use that only a higher folder declares.
//
// A finding can be excused in the file itself, on the offending line or on the line right above
// it, with a comment that gives the reason: // layer: allowed, <reason>

#include <filesystem>
#include <string>
#include <vector>

namespace layercheck {

enum class FindingKind {
    UpwardInclude,          // an include of a folder the file's layer may not see
    UpwardUse,              // a C# use of a type that only a layer the file may not see declares
    UnlistedFolder,         // a scanned file, or an included one, in no layer of the order
    ExceptionWithoutReason, // "layer: allowed" with no reason after it
    UnusedException,        // "layer: allowed" where nothing needs excusing
    LayerFileError,         // the layer file itself is malformed (file and line of the layer file)
};

struct Finding {
    FindingKind kind;
    std::string file; // relative to the tree's root, '/' separated
    int line = 0;
    std::string message;
};

struct Report {
    std::vector<Finding> findings; // sorted by file, then line
    int filesScanned = 0;
};

// Checks every file under the top folders that the layer file names. A layer file that cannot be
// read or parsed yields LayerFileError findings and no scan.
Report CheckTree(const std::filesystem::path& root, const std::filesystem::path& layerFile);

const char* FindingKindName(FindingKind kind);

} // namespace layercheck
