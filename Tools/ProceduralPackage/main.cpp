// varav-make-procedural-package <file>: writes the fixture package of the procedural-texture kit.
#include <cstdio>

#include "Tools/ProceduralPackage/ProceduralPackageWriter.h"

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <package file>\n", argv[0]);
        return 2;
    }
    if (!WriteProceduralPackageFile(argv[1], WriteProceduralPackage(FixtureProceduralPackage())))
    {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
