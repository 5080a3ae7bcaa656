// libFuzzer target: the input is a web file. Its header is parsed, and the bytes after the
// declared header are given to the file stream of its kind, first in one piece and then in small
// pieces, with the directory parsed quietly between pieces the way a download is read. Hostile
// headers and directories must fail with an error text, never crash or read outside the input.
//
// Seeds: run once with VARAV_FUZZ_SEED_DIR=<folder> set to write well-formed web files there,
// and the hostile ones: a few dozen bytes asking for a 4 GiB dictionary and total, kilobytes of
// zeros declared as 1 GiB, and data decoding past its declared total.
//
// Inputs run with a decoded-size limit of 16 MiB, not the engine's 1 GiB: every input is fed
// twice and walked after each piece, so a larger file would only slow the search down. The
// refusals and the overrun are the same at any limit.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "Runtime/Streaming/CompressedFileStream.h"
#include "Runtime/Streaming/UncompressedFileStream.h"
#include "Runtime/Streaming/WebStreamHeader.h"
#include "Tests/Runtime/Streaming/WebFileFixture.h"

namespace
{
// Walk every listed member the way the serialized-file reader does.
uint32_t TouchMembers(FileStream& stream)
{
    uint32_t sum = 0;
    Mutex::AutoLock lock(stream.GetMutex());
    for (const FileEntry& entry : stream.GetEntries())
    {
        if (entry.blocks == nullptr)
            continue;
        for (uint32_t at = entry.start; at < entry.end; at += 997)
            sum += entry.blocks[at / kWebFileMemoryBlockSize][at % kWebFileMemoryBlockSize];
        if (entry.end > entry.start)
            sum += entry.blocks[(entry.end - 1) / kWebFileMemoryBlockSize][(entry.end - 1) % kWebFileMemoryBlockSize];
    }
    return sum;
}

void Run(const WebStreamHeader& header, const uint8_t* data, size_t length, size_t piece)
{
    std::unique_ptr<FileStream> stream;
    if (header.compressed)
        stream = std::make_unique<CompressedFileStreamMemory>();
    else
    {
        auto uncompressed = std::make_unique<UncompressedFileStream>();
        uncompressed->SetTotalSize(header.completeFileSize - header.headerSize);
        stream = std::move(uncompressed);
    }
    stream->SetExpectedCRC(0x12345678u);
    stream->SetLevelTable(header.levels);
    for (size_t at = 0; at < length; at += piece)
    {
        size_t n = length - at < piece ? length - at : piece;
        stream->ProcessData(data + at, uint32_t(n));
        if (header.compressed)
            static_cast<CompressedFileStreamMemory*>(stream.get())->ParseDirectoryFromBlocks(true);
        else
            static_cast<UncompressedFileStream*>(stream.get())->ParseDirectoryFromBlocks(true);
        TouchMembers(*stream);
    }
    stream->Complete();
    TouchMembers(*stream);
}
}

namespace
{
void WriteSeed(const std::string& folder, const char* name, const std::vector<uint8_t>& bytes)
{
    FILE* file = fopen((folder + "/" + name).c_str(), "wb");
    if (file == nullptr)
        return;
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetWebFileDecodedSizeLimit(16 << 20);
    const char* folder = getenv("VARAV_FUZZ_SEED_DIR");
    if (folder == nullptr)
        return 0;
    std::vector<uint8_t> two = MakeDecodedData({{"CAB-a", PatternBytes(40, 1)}, {"CAB-b", {}}, {"CAB-c", PatternBytes(300, 2)}});
    FixtureHeader stored;
    WriteSeed(folder, "stored-v3", MakeWebFile(stored, two));
    stored.formatVersion = 2;
    stored.levelsToDownload = 1;
    stored.levels = {{60, 60}, {uint32_t(two.size()), uint32_t(two.size())}};
    WriteSeed(folder, "stored-v2-levels", MakeWebFile(stored, two));
    FixtureHeader packed;
    packed.compressed = true;
    WriteSeed(folder, "compressed-v3", MakeWebFile(packed, two));
    packed.formatVersion = 1;
    WriteSeed(folder, "compressed-v1", MakeWebFile(packed, MakeDecodedData({{"BuildPlayer-level0", PatternBytes(90, 3)}})));

    FixtureHeader hostile;
    hostile.compressed = true;
    WriteSeed(folder, "bomb-4gib-dictionary", MakeWebFileDeclaring(hostile, {}, 0xFFFFFFFFu, 0xFFFFFFFFu));
    std::vector<uint8_t> zeros(64 << 20, 0);
    WriteSeed(folder, "bomb-zeros-declared-1gib", MakeWebFileDeclaring(hostile, zeros, 1u << 30));
    std::vector<uint8_t> past = MakeDecodedData({{"CAB-z", std::vector<uint8_t>((1 << 20) - 18, 0)}});
    const uint32_t declared = uint32_t(past.size());
    past.resize(8 << 20, 0);
    hostile.levels = {{1, declared}};
    WriteSeed(folder, "zeros-past-declared", MakeWebFileDeclaring(hostile, past, declared));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WebStreamHeader header;
    if (ParseWebStreamHeader(header, data, data + size) != kWebStreamHeaderParsed)
        return 0;
    const uint8_t* section = data + header.headerSize;
    size_t length = size - header.headerSize;
    // Stored files claim their own size; keep the claimed buffers within reach of the input.
    if (!header.compressed && header.completeFileSize - header.headerSize > 4 * size + 1024)
        return 0;
    Run(header, section, length, length == 0 ? 1 : length);
    Run(header, section, length, 7);
    return 0;
}
