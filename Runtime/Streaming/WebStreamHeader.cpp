/*
 * Parses the front part of a web file out of the bytes received so far. ParseWebStreamHeader moves
 * one cursor through the buffer with the two small readers, which advance it only when they
 * succeed, and answers whether the header is parsed, incomplete or invalid. It keeps no position
 * between calls: after an incomplete answer it is called again from the same beginning with more
 * bytes.
 */
#include "Runtime/Streaming/WebStreamHeader.h"

#include <cstring>

const char* const kWebFileCompressedSignature = "VaravWeb";
const char* const kWebFileRawSignature = "VaravRaw";

bool ReadWebHeaderString(const uint8_t*& cursor, const uint8_t* end, std::string& out)
{
    // An empty range holds no terminator, so even an empty text needs its one zero byte.
    if (cursor >= end)
        return false;
    const void* zero = memchr(cursor, 0, size_t(end - cursor));
    if (zero == nullptr)
        return false;
    const uint8_t* terminator = static_cast<const uint8_t*>(zero);
    out.assign(reinterpret_cast<const char*>(cursor), size_t(terminator - cursor));
    cursor = terminator + 1;
    return true;
}

bool ReadBigEndianUInt32(const uint8_t*& cursor, const uint8_t* end, uint32_t& out)
{
    if (cursor > end || end - cursor < 4)
        return false;
    // The bytes 00 00 01 02 give 258 on a machine of either byte order. Each byte is widened
    // before its shift, so the top one does not shift into a sign bit.
    out = uint32_t(cursor[0]) << 24 | uint32_t(cursor[1]) << 16 | uint32_t(cursor[2]) << 8 | uint32_t(cursor[3]);
    cursor += 4;
    return true;
}

int ParseWebStreamHeader(WebStreamHeader& header, const uint8_t* begin, const uint8_t* end)
{
    const uint8_t* cursor = begin;
    std::string signature;
    if (!ReadWebHeaderString(cursor, end, signature))
        return kWebStreamHeaderIncomplete;
    if (signature != kWebFileCompressedSignature && signature != kWebFileRawSignature)
        return kWebStreamHeaderInvalid;
    header.compressed = signature == kWebFileCompressedSignature;

    if (!ReadBigEndianUInt32(cursor, end, header.formatVersion) || !ReadWebHeaderString(cursor, end, header.playerVersion) ||
        !ReadWebHeaderString(cursor, end, header.engineVersion))
        return kWebStreamHeaderIncomplete;
    if (!ReadBigEndianUInt32(cursor, end, header.firstStreamingCounter) || !ReadBigEndianUInt32(cursor, end, header.headerSize))
        return kWebStreamHeaderIncomplete;
    // The declared size bounds all that follows, so it must have arrived in full: a size of 60
    // with 40 bytes received means waiting for more.
    if (header.headerSize > uint64_t(end - begin))
        return kWebStreamHeaderIncomplete;

    // The whole header is present from here on: a field that does not fit inside the declared
    // header size is a lie about the header, not a cut, and must not size anything.
    const uint8_t* headerEnd = begin + header.headerSize;
    uint32_t levelCount = 0;
    // If the declared size ends before the cursor, the reader sees the cursor past its end and
    // fails, which makes the header invalid.
    if (!ReadBigEndianUInt32(cursor, headerEnd, header.levelsToDownload) || !ReadBigEndianUInt32(cursor, headerEnd, levelCount))
        return kWebStreamHeaderInvalid;
    if (header.levelsToDownload > levelCount)
        return kWebStreamHeaderInvalid;
    // The product is taken in 64 bits: 536870912 levels of 8 bytes would wrap to 0 in 32 bits and
    // pass. The check comes before the resize, so a false count allocates nothing, and the reads
    // in the loop below cannot fail.
    if (uint64_t(levelCount) * 8 > uint64_t(headerEnd - cursor))
        return kWebStreamHeaderInvalid;
    header.levels.resize(levelCount);
    for (WebStreamLevel& level : header.levels)
    {
        ReadBigEndianUInt32(cursor, headerEnd, level.compressedEnd);
        ReadBigEndianUInt32(cursor, headerEnd, level.uncompressedEnd);
    }

    if (header.formatVersion < 2)
        header.completeFileSize = 0;
    else
    {
        if (!ReadBigEndianUInt32(cursor, headerEnd, header.completeFileSize))
            return kWebStreamHeaderInvalid;
        if (header.formatVersion >= 3)
        {
            uint32_t skipped;
            if (!ReadBigEndianUInt32(cursor, headerEnd, skipped))
                return kWebStreamHeaderInvalid;
        }
    }

    // A stored file's data length is the complete size minus the header: without a complete size
    // (version 1) or with one smaller than the header it would wrap around.
    if (!header.compressed && (header.formatVersion < 2 || header.completeFileSize < header.headerSize))
        return kWebStreamHeaderInvalid;

    header.parsed = true;
    return kWebStreamHeaderParsed;
}
