// libFuzzer target: the input is written to a file and opened as an uncompressed bundle file, its
// header and file list read. Hostile sizes must be refused before they size any buffer, and
// every member handed back must lie inside the file.
//
// Seeds: run once with VARAV_FUZZ_SEED_DIR=<folder> set to write well-formed bundle files there.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "Runtime/Core/Files/File.h"
#include "Runtime/Streaming/AssetBundleFile.h"
#include "Tests/Runtime/Streaming/WebFileFixture.h"

namespace
{
// Each input overwrites one temporary file, which the bundle reader then opens by path; a refusal
// is an ordinary outcome, while an accepted member that ends past the input's size aborts, which
// libFuzzer records as a crash. The seeds are built in memory and written before the first input
// runs. The path is worked out once and carries the process ID, so that processes fuzzing side by
// side keep separate files.
const std::string& InputPath()
{
    static const std::string path = [] {
        const char* tmp = getenv("TMPDIR");
        return std::string(tmp != nullptr ? tmp : "/tmp") + "/varav-bundle-fuzz-" + std::to_string(getpid());
    }();
    return path;
}

std::vector<uint8_t> MakeBundle(uint32_t levelCount, const std::vector<FixtureMember>& members)
{
    std::vector<uint8_t> out;
    AppendText(out, "VaravRaw");
    AppendBigEndian(out, 3);
    AppendText(out, "3.x.x");
    AppendText(out, "4.5.0f6");
    AppendBigEndian(out, 1);
    // Kept as an index, since later appends may move the vector's storage; the zero is patched
    // once the size is known.
    const size_t headerSizeAt = out.size();
    AppendBigEndian(out, 0);
    AppendBigEndian(out, 1);
    AppendBigEndian(out, levelCount);
    for (uint32_t i = 0; i < levelCount; ++i)
    {
        AppendBigEndian(out, 0);
        AppendBigEndian(out, 0);
    }
    AppendBigEndian(out, 0); // complete size, not read
    const size_t listSizeAt = out.size();
    AppendBigEndian(out, 0);
    const uint32_t headerSize = uint32_t(out.size());
    // 4 bytes of count, then per member its name, a terminator and two 4-byte numbers: "CAB-first"
    // and "CAB-second" give 4 + 18 + 19 = 41.
    uint32_t listSize = 4;
    for (const FixtureMember& m : members)
        listSize += uint32_t(m.name.size()) + 9;
    std::vector<uint8_t> list;
    AppendBigEndian(list, uint32_t(members.size()));
    // Offsets count from the start of the list, not of the file: with a 41-byte list and a 64-byte
    // first member, the second starts at 105.
    uint32_t offset = listSize;
    for (const FixtureMember& m : members)
    {
        AppendText(list, m.name);
        AppendBigEndian(list, offset);
        AppendBigEndian(list, uint32_t(m.bytes.size()));
        offset += uint32_t(m.bytes.size());
    }
    for (int i = 0; i < 4; ++i)
    {
        out[headerSizeAt + i] = uint8_t(headerSize >> (24 - 8 * i));
        out[listSizeAt + i] = uint8_t(listSize >> (24 - 8 * i));
    }
    out.insert(out.end(), list.begin(), list.end());
    for (const FixtureMember& m : members)
        out.insert(out.end(), m.bytes.begin(), m.bytes.end());
    return out;
}

void WriteSeed(const char* folder, const char* name, const std::vector<uint8_t>& bytes)
{
    if (FILE* file = fopen((std::string(folder) + "/" + name).c_str(), "wb"))
    {
        fwrite(bytes.data(), 1, bytes.size(), file);
        fclose(file);
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (const char* folder = getenv("VARAV_FUZZ_SEED_DIR"))
    {
        WriteSeed(folder, "two-members", MakeBundle(1, {{"CAB-first", PatternBytes(64, 1)}, {"CAB-second", PatternBytes(32, 2)}}));
        // The empty member does not advance the offset, so both members start at 45.
        WriteSeed(folder, "three-levels-empty-member", MakeBundle(3, {{"CAB-a", {}}, {"BuildPlayer-level0", PatternBytes(90, 3)}}));
        WriteSeed(folder, "no-members", MakeBundle(1, {}));
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* file = fopen(InputPath().c_str(), "wb");
    if (file == nullptr)
        return 0;
    if (size > 0)
        fwrite(data, 1, size, file);
    // Closing flushes the bytes, which the reader needs as it opens the file anew.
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
