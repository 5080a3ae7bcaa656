/*
 * Reads the header of an uncompressed bundle file and turns its file list into member names with
 * absolute offsets and sizes. Reading goes from the fixed part to the full header and then to the
 * list that follows it, and each declared size is checked against the file before it is used. A
 * successful read leaves at least one member, the first with an accepted name, and a failed one
 * leaves the list empty.
 */
#include "Runtime/Streaming/AssetBundleFile.h"

#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Streaming/WebStreamHeader.h"

namespace
{
bool StartsWith(const std::string& text, const char* prefix)
{
    // Text shorter than the prefix compares unequal: "CA" does not start with "CAB", while "CAB-1"
    // does. Case matters.
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}
}

bool IsAssetBundleKindName(const std::string& name)
{
    return StartsWith(name, "BuildPlayer-") || StartsWith(name, "CustomAssetBundle") || StartsWith(name, "CAB");
}

// Reads a big-endian count, then a name, offset and size for each member. On failure the vector
// may still hold the members read so far, so the caller has to clear it.
bool ParseAssetBundleFileList(const uint8_t* buffer, const uint8_t* end, uint32_t headerSize, uint64_t fileSize,
                              std::vector<AssetBundleMember>& members)
{
    members.clear();
    const uint8_t* cursor = buffer;
    uint32_t count = 0;
    if (!ReadBigEndianUInt32(cursor, end, count))
        return false;
    // Each member takes at least 9 bytes of the list: the count cannot promise more.
    if (uint64_t(count) * 9 > uint64_t(end - cursor))
        return false;
    // The check above bounds this allocation by the bytes really present: with 90 bytes left, a
    // count of 11 is refused because it needs 99.
    members.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        AssetBundleMember member;
        uint32_t offset = 0, size = 0;
        if (!ReadWebHeaderString(cursor, end, member.name) || !ReadBigEndianUInt32(cursor, end, offset) ||
            !ReadBigEndianUInt32(cursor, end, size))
            return false;
        // Stored offsets count from the end of the header. With a header of 60, offset 100 and
        // size 50 the member covers 160 to 210, so a file of 209 bytes is refused. The sums are
        // made in 64 bits so that they cannot wrap, and the start must fit the 32-bit field it is
        // stored in.
        uint64_t start = uint64_t(headerSize) + offset;
        if (start > 0xFFFFFFFFu || start + size > fileSize)
            return false;
        member.offset = uint32_t(start);
        member.size = size;
        members.push_back(std::move(member));
    }
    return true;
}

bool ReadAssetBundleFileHeader(const std::string& path, std::vector<AssetBundleMember>& members)
{
    members.clear();
    File file;
    if (!file.Open(path, kReadPermission))
        return false;
    const int64_t fileSize = GetFileLength(path);
    uint8_t fixed[kAssetBundleFixedHeaderSize];
    // A file shorter than the fixed part ends here.
    if (file.ReadAt(0, fixed, sizeof(fixed)) != int64_t(sizeof(fixed)))
    {
        ErrorString("Error while reading asset bundle header!");
        file.Close();
        return false;
    }
    const uint8_t* cursor = fixed;
    const uint8_t* fixedEnd = fixed + sizeof(fixed);
    std::string signature, playerVersion, engineVersion;
    if (!ReadWebHeaderString(cursor, fixedEnd, signature))
    {
        file.Close();
        return false;
    }
    if (signature != kWebFileRawSignature)
    {
        ErrorString("This asset bundle was not created with UncompressedAssetBundle flag, expected id 'VaravRaw', got '" +
                    signature + "'");
        file.Close();
        return false;
    }
    // The reads run in the order of the fields, each moving the cursor on, and stop at the first
    // that fails. The variable skipped takes three fields that are not used.
    uint32_t skipped = 0, headerSize = 0, levelCount = 0;
    if (!ReadBigEndianUInt32(cursor, fixedEnd, skipped) || !ReadWebHeaderString(cursor, fixedEnd, playerVersion) ||
        !ReadWebHeaderString(cursor, fixedEnd, engineVersion) || !ReadBigEndianUInt32(cursor, fixedEnd, skipped) ||
        !ReadBigEndianUInt32(cursor, fixedEnd, headerSize) || !ReadBigEndianUInt32(cursor, fixedEnd, skipped) ||
        !ReadBigEndianUInt32(cursor, fixedEnd, levelCount))
    {
        file.Close();
        return false;
    }
    // The header and the list are read into buffers of their declared sizes: both must lie
    // within the file before anything is allocated for them.
    if (headerSize > fileSize)
    {
        file.Close();
        return false;
    }
    std::vector<uint8_t> header(headerSize);
    if (file.ReadAt(0, header.data(), headerSize) != int64_t(headerSize))
    {
        file.Close();
        return false;
    }
    // The list size sits after the fixed part, 8 bytes for each level and 4 more. With one level
    // that is 43 + 8 + 4 = 55, so the header must be at least 59 bytes long. The 64-bit arithmetic
    // keeps a huge level count from wrapping past the check.
    const uint64_t listSizeAt = uint64_t(kAssetBundleFixedHeaderSize) + uint64_t(levelCount) * 8 + 4;
    if (listSizeAt + 4 > headerSize)
    {
        file.Close();
        return false;
    }
    const uint8_t* listSizeCursor = header.data() + listSizeAt;
    uint32_t listSize = 0;
    // The result needs no test, as the check above guarantees the four bytes.
    ReadBigEndianUInt32(listSizeCursor, header.data() + headerSize, listSize);
    if (uint64_t(headerSize) + listSize > uint64_t(fileSize))
    {
        ErrorString("Failed to parsed asset bundle header");
        file.Close();
        return false;
    }
    std::vector<uint8_t> list(listSize);
    bool listRead = file.ReadAt(headerSize, list.data(), listSize) == int64_t(listSize);
    file.Close();
    if (!listRead || !ParseAssetBundleFileList(list.data(), list.data() + list.size(), headerSize, uint64_t(fileSize), members))
    {
        ErrorString("Failed to parsed asset bundle header");
        members.clear();
        return false;
    }
    // Callers take the first member without looking, so an empty list counts as a failure.
    if (members.empty() || !IsAssetBundleKindName(members[0].name))
    {
        ErrorString("The varav3d file is not a valid asset bundle.");
        members.clear();
        return false;
    }
    return true;
}
