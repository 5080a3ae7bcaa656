// varav-make-procedural-package <file>: writes the fixture package of the procedural-texture kit.
#include <cstdio>
#include <cstring>
#include <string>

#include "Tools/ProceduralPackage/ProceduralPackageWriter.h"

namespace
{
const char kProceduralPackageUsage[] = "usage: varav-make-procedural-package <package file>\n"
                                       "  <package file>   the file the fixture package is written to\n"
                                       "  --help           print this and exit\n";

// Returns the exit code so that main can report and leave in one statement; 2 marks a usage error,
// 1 a failed write.
int ProceduralPackageUsageError(const std::string& line)
{
    std::fprintf(stderr, "varav-make-procedural-package: %s\n%s", line.c_str(), kProceduralPackageUsage);
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    // Help is looked for in a pass of its own, so it wins wherever it stands: "--bad --help"
    // prints the usage and returns 0.
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
        {
            std::fputs(kProceduralPackageUsage, stdout);
            return 0;
        }
    }
    // A switch is never taken for a file name: nothing is written for a mistyped one.
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] == '-')
            return ProceduralPackageUsageError(std::string("unknown option ") + argv[i]);
    // Switches are ruled out by now, so these checks leave exactly one non-empty argument, the
    // file name.
    if (argc < 2)
        return ProceduralPackageUsageError("no package file given");
    if (argc > 2)
        return ProceduralPackageUsageError(std::string("unexpected argument ") + argv[2]);
    if (argv[1][0] == '\0')
        return ProceduralPackageUsageError("an empty package file name");
    // The package is complete in memory before the file is opened, since the open empties a file
    // that already exists.
    if (!WriteProceduralPackageFile(argv[1], WriteProceduralPackage(FixtureProceduralPackage())))
    {
        std::fprintf(stderr, "varav-make-procedural-package: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
