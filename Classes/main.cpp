#include "Runtime/Core/Utilities/BuildVersion.h"

#include <cstdio>

int main(int argc, char** argv)
{
    std::printf("Varav %s\n", kVaravFullVersion);
    return 0;
}
