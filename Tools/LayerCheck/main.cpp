// varav-layer-check: fails when code of the tree reaches a folder above its own in the layer order.
//   varav-layer-check [--root <tree>] [--layers <file>]
// The layer file defaults to <tree>/cmake/Layers.txt. Prints one line per finding, "file:line: ...",
// and exits with 1 when there is any.

#include <cstdio>
#include <cstring>
#include <string>

#include "Tools/LayerCheck/LayerCheck.h"

int main(int argc, char** argv)
{
    std::filesystem::path root = ".";
    std::filesystem::path layers;
    for (int i = 1; i < argc; ++i) {
        bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--root") == 0 && hasValue) {
            root = argv[++i];
        } else if (std::strcmp(argv[i], "--layers") == 0 && hasValue) {
            layers = argv[++i];
        } else {
            std::fprintf(stderr, "usage: %s [--root <tree>] [--layers <file>]\n", argv[0]);
            return 2;
        }
    }
    if (layers.empty())
        layers = root / "cmake" / "Layers.txt";

    layercheck::Report report = layercheck::CheckTree(root, layers);
    for (const layercheck::Finding& f : report.findings) {
        if (f.line > 0)
            std::printf("%s:%d: %s: %s\n", f.file.c_str(), f.line, layercheck::FindingKindName(f.kind), f.message.c_str());
        else
            std::printf("%s: %s: %s\n", f.file.c_str(), layercheck::FindingKindName(f.kind), f.message.c_str());
    }
    std::printf("layer check: %d files, %zu findings\n", report.filesScanned, report.findings.size());
    return report.findings.empty() ? 0 : 1;
}
