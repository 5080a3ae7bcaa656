#pragma once
// The header and file list of an uncompressed ("VaravRaw") bundle file on disk: the members are
// serialized files opened in place at their offsets.

#include <cstdint>
#include <string>
#include <vector>

struct AssetBundleMember
{
    std::string name;
    // From the start of the bundle file.
    uint32_t offset;
    uint32_t size;
};

enum
{
    kAssetBundleFixedHeaderSize = 43
};

// Members in list order. Offsets are stored relative to the start of the bundle file (H +
// offset); a member that overflows or passes fileSize fails the parse.
bool ParseAssetBundleFileList(const uint8_t* buffer, const uint8_t* end, uint32_t headerSize, uint64_t fileSize,
                              std::vector<AssetBundleMember>& members);

// Whether the first member's name marks a bundle: "BuildPlayer-", "CustomAssetBundle" or "CAB".
bool IsAssetBundleKindName(const std::string& name);

// Reads the header and file list, logging the loader's messages. False for any file that cannot be
// opened as a bundle.
bool ReadAssetBundleFileHeader(const std::string& path, std::vector<AssetBundleMember>& members);
