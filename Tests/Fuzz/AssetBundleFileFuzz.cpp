// libFuzzer target: the input is written to a file and opened as an uncompressed bundle file, its
// header and file list read. Hostile sizes must be refused before they size any buffer, and
// every member handed back must lie inside the file.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "Runtime/Core/Files/File.h"
#include "Runtime/Streaming/AssetBundleFile.h"

namespace
{
const std::string& InputPath()
{
    static const std::string path = [] {
        const char* tmp = getenv("TMPDIR");
        return std::string(tmp != nullptr ? tmp : "/tmp") + "/varav-bundle-fuzz-" + std::to_string(getpid());
    }();
    return path;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* file = fopen(InputPath().c_str(), "wb");
    if (file == nullptr)
        return 0;
    if (size > 0)
        fwrite(data, 1, size, file);
    fclose(file);
    std::vector<AssetBundleMember> members;
    if (ReadAssetBundleFileHeader(InputPath(), members))
    {
        for (const AssetBundleMember& member : members)
            if (uint64_t(member.offset) + member.size > size)
                abort();
    }
    return 0;
}
