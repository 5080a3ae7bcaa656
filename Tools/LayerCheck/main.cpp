// varav-layer-check: fails when code of the tree reaches a folder above its own in the layer order.
//   varav-layer-check [--root <tree>] [--layers <file>]
// The layer file defaults to <tree>/cmake/Layers.txt. Prints one line per finding, "file:line: ...",
// and exits with 1 when there is any; a usage error is one line and the usage, status 2.

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "Tools/LayerCheck/LayerCheck.h"

namespace
{
const char kLayerCheckUsage[] =
    "usage: varav-layer-check [--root <tree>] [--layers <file>]\n"
    "  --root <tree>     the tree to check (default: the current folder)\n"
    "  --layers <file>   the layer order (default: <tree>/cmake/Layers.txt)\n"
    "  --help            print this and exit\n"
    "Prints one line per finding, file:line: what reached where; exit 1 on any finding.\n";

int LayerCheckUsageError(const std::string& line)
{
    std::fprintf(stderr, "varav-layer-check: %s\n%s", line.c_str(), kLayerCheckUsage);
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    std::filesystem::path root = ".";
    std::filesystem::path layers;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
        {
            std::fputs(kLayerCheckUsage, stdout);
            return 0;
        }
    }
    for (int i = 1; i < argc; ++i)
    {
        const bool hasValue = i + 1 < argc && argv[i + 1][0] != '\0';
        if (std::strcmp(argv[i], "--root") == 0 || std::strcmp(argv[i], "--layers") == 0)
        {
            if (!hasValue)
                return LayerCheckUsageError(std::string(argv[i]) + " needs a value");
            (std::strcmp(argv[i], "--root") == 0 ? root : layers) = argv[i + 1];
            ++i;
        }
        else if (argv[i][0] == '-')
            return LayerCheckUsageError(std::string("unknown option ") + argv[i]);
        else
            return LayerCheckUsageError(std::string("unexpected argument ") + argv[i]);
    }
    // A tree that is not there would be checked as an empty one and pass.
    std::error_code error;
    if (!std::filesystem::is_directory(root, error))
        return LayerCheckUsageError("--root " + root.string() + ": no such folder");
    if (layers.empty())
        layers = root / "cmake" / "Layers.txt";
    if (!std::filesystem::is_regular_file(layers, error))
        return LayerCheckUsageError("--layers " + layers.string() + ": no such file");

    layercheck::Report report = layercheck::CheckTree(root, layers);
    for (const layercheck::Finding& f : report.findings)
    {
        if (f.line > 0)
            std::printf("%s:%d: %s: %s\n", f.file.c_str(), f.line, layercheck::FindingKindName(f.kind), f.message.c_str());
        else
            std::printf("%s: %s: %s\n", f.file.c_str(), layercheck::FindingKindName(f.kind), f.message.c_str());
    }
    std::printf("layer check: %d files, %zu findings\n", report.filesScanned, report.findings.size());
    return report.findings.empty() ? 0 : 1;
}
