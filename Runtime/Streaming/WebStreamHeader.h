#pragma once
// The header of a web file: signature, versions, the level table and the size of the header
// itself. Integers are big-endian; texts are zero-terminated.

#include <cstdint>
#include <string>
#include <vector>

struct WebStreamLevel
{
    uint32_t compressedEnd;
    uint32_t uncompressedEnd;
};

struct WebStreamHeader
{
    uint32_t formatVersion = 0;
    std::string playerVersion;
    std::string engineVersion;
    uint32_t firstStreamingCounter = 0;
    uint32_t headerSize = 0;
    // 0 when the format version is below 2.
    uint32_t completeFileSize = 0;
    uint32_t levelsToDownload = 0;
    std::vector<WebStreamLevel> levels;
    bool parsed = false;
    bool compressed = false;
};

enum WebStreamHeaderResult
{
    kWebStreamHeaderParsed = 0,
    kWebStreamHeaderIncomplete = 1,
    kWebStreamHeaderInvalid = 2
};

extern const char* const kWebFileCompressedSignature;
extern const char* const kWebFileRawSignature;

// Reports nothing: the callers choose the message. The header's fields keep whatever was read
// before an early return.
int ParseWebStreamHeader(WebStreamHeader& header, const uint8_t* begin, const uint8_t* end);

// False, with the cursor unchanged, when no zero byte occurs before end.
bool ReadWebHeaderString(const uint8_t*& cursor, const uint8_t* end, std::string& out);
// False, with the cursor unchanged, when fewer than 4 bytes remain.
bool ReadBigEndianUInt32(const uint8_t*& cursor, const uint8_t* end, uint32_t& out);
