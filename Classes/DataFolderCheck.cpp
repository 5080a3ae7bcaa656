#include "Classes/DataFolderCheck.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "Runtime/Core/Utilities/BuildVersion.h"
#include "Runtime/Serialize/SerializedFile.h"

namespace
{
const char* const kMainDataName = "mainData";
const char* const kDefaultResourcesName = "varav default resources";

uint32_t BigEndian32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

uint32_t Little32(const std::vector<uint8_t>& bytes, size_t at)
{
    return uint32_t(bytes[at]) | (uint32_t(bytes[at + 1]) << 8) | (uint32_t(bytes[at + 2]) << 16) | (uint32_t(bytes[at + 3]) << 24);
}

uint16_t Little16(const std::vector<uint8_t>& bytes, size_t at)
{
    return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

// The portable executable's own checksum: the 16-bit little-endian words of the file, the checksum
// field counted as zero, added with their carries folded back in, plus the file's length.
uint32_t AssemblyChecksum(const std::vector<uint8_t>& bytes, uint64_t field)
{
    const auto byte = [&](size_t at) -> uint64_t { return at < bytes.size() && (at < field || at >= field + 4) ? bytes[at] : 0; };
    uint64_t total = 0;
    for (size_t at = 0; at < bytes.size(); at += 2)
        total += byte(at) | (byte(at + 1) << 8);
    while (total > 0xFFFF)
        total = (total & 0xFFFF) + (total >> 16);
    return uint32_t(total + bytes.size());
}

std::string Damaged(const std::string& path, const std::string& why)
{
    return path + ": damaged (" + why + ")";
}

// "" when the file is there and is a regular file; its size in `size`.
std::string Stat(const std::string& path, uint64_t& size)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status))
        return path + ": missing";
    if (!std::filesystem::is_regular_file(status))
        return path + ": not a file";
    size = std::filesystem::file_size(path, error);
    if (error)
        return path + ": cannot read";
    return std::string();
}

// "" when the first `count` bytes of the file could be read into `bytes`. Only what a check needs
// is read: a file grown far past what its header says is judged by its size, before any of it
// is read whole.
std::string ReadStart(const std::string& path, uint64_t count, std::vector<uint8_t>& bytes)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return path + ": cannot read";
    bytes.resize(size_t(count));
    if (count > 0 && !file.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(count)))
        return path + ": cannot read";
    return std::string();
}
}

namespace
{
// The 3D GUI's text material marks the client's default resources: its text is drawn in the
// built-in font, and without the font (or its glyph texture) every label is blank.
const int32_t kGuiTextMaterialID = 20104;
const int32_t kBuiltinFontID = 10102;
const int32_t kBuiltinFontTextureID = 10103;
const uint16_t kFontClassID = 128;
const uint16_t kTexture2DClassID = 28;

const SerializedObjectEntry* FindLiveObject(const std::vector<SerializedObjectEntry>& objects, int32_t pathID)
{
    for (const SerializedObjectEntry& entry : objects)
        if (entry.pathID == pathID && entry.isDestroyed == 0)
            return &entry;
    return nullptr;
}

std::string CheckSerializedFile(const std::string& path, bool versioned, std::vector<SerializedObjectEntry>& objects);

std::string CheckClientFonts(const std::string& path)
{
    std::vector<SerializedObjectEntry> objects;
    std::string problem = CheckSerializedFile(path, false, objects);
    if (!problem.empty() || FindLiveObject(objects, kGuiTextMaterialID) == nullptr)
        return problem;
    const SerializedObjectEntry* font = FindLiveObject(objects, kBuiltinFontID);
    if (font == nullptr || font->classID != kFontClassID)
        return path + ": no built-in font (object " + std::to_string(kBuiltinFontID) + "), which the client's text is drawn in";
    const SerializedObjectEntry* texture = FindLiveObject(objects, kBuiltinFontTextureID);
    if (texture == nullptr || texture->classID != kTexture2DClassID)
        return path + ": no glyph texture (object " + std::to_string(kBuiltinFontTextureID) + ") for the built-in font";
    return std::string();
}
}

std::string CheckSerializedFile(const std::string& path, bool versioned)
{
    std::vector<SerializedObjectEntry> objects;
    return CheckSerializedFile(path, versioned, objects);
}

namespace
{
std::string CheckSerializedFile(const std::string& path, bool versioned, std::vector<SerializedObjectEntry>& objects)
{
    uint64_t length = 0;
    std::string unreadable = Stat(path, length);
    if (!unreadable.empty())
        return unreadable;
    if (length < kSerializedFileHeaderSize)
        return Damaged(path, "empty or cut short: " + std::to_string(length) + " bytes, no header");
    std::vector<uint8_t> bytes;
    unreadable = ReadStart(path, kSerializedFileHeaderSize, bytes);
    if (!unreadable.empty())
        return unreadable;
    const uint32_t metadataSize = BigEndian32(bytes.data());
    const uint64_t fileSize = BigEndian32(bytes.data() + 4);
    const uint32_t version = BigEndian32(bytes.data() + 8);
    const uint32_t dataOffset = BigEndian32(bytes.data() + 12);
    // The player writes and reads only files of the current layout.
    if (version != kSerializedFileCurrentVersion)
        return Damaged(path, "unknown format version " + std::to_string(version));
    if (fileSize != length)
        return Damaged(path, std::to_string(length) + " of " + std::to_string(fileSize) + " bytes");
    const uint8_t swapped = bytes[16];
    if (swapped > 1 || uint64_t(kSerializedFileHeaderSize) + metadataSize > dataOffset || dataOffset > fileSize)
        return Damaged(path, "bad header");
    // The tables are all the check reads: the objects' data is judged by where the tables put it.
    unreadable = ReadStart(path, uint64_t(kSerializedFileHeaderSize) + metadataSize, bytes);
    if (!unreadable.empty())
        return unreadable;

    // The engine version and build target come first in the tables; a file of another engine is
    // not damaged, and the loader's own message for it would name no file.
    const uint8_t* metadata = bytes.data() + kSerializedFileHeaderSize;
    const uint8_t* nul = static_cast<const uint8_t*>(std::memchr(metadata, 0, metadataSize));
    if (nul == nullptr)
        return Damaged(path, "bad object table");
    const std::string versionText(reinterpret_cast<const char*>(metadata), size_t(nul - metadata));
    if (versioned && !IsAcceptedSerializedVersion(versionText))
        return path + ": written by engine version " + versionText + ", this player reads " + kVaravVersion;
    if (uint64_t(nul - metadata) + 1 + 4 <= metadataSize)
    {
        const uint8_t* target = nul + 1;
        const uint32_t buildTarget = swapped != 0 ? BigEndian32(target)
                                                  : uint32_t(target[0]) | (uint32_t(target[1]) << 8) | (uint32_t(target[2]) << 16) |
                                                        (uint32_t(target[3]) << 24);
        if (buildTarget != kSerializedFileBuildTarget)
            return path + ": written for build target " + std::to_string(int32_t(buildTarget)) + ", this player's is " +
                   std::to_string(int(kSerializedFileBuildTarget));
    }

    SerializedFile tables;
    const bool parsed =
        swapped != 0
            ? tables.ReadSerializedFileMetadataSwapped(version, dataOffset, bytes.data() + kSerializedFileHeaderSize, metadataSize, fileSize)
            : tables.ReadSerializedFileMetadata(version, dataOffset, bytes.data() + kSerializedFileHeaderSize, metadataSize, fileSize);
    if (!parsed)
        return Damaged(path, "bad object table");
    // Every object lies in the data part, apart from the others, each path ID once. Objects are
    // looked up by path ID in table order, so an entry out of ascending order hides objects, a
    // global manager among them.
    std::vector<std::pair<uint64_t, uint64_t>> ranges;
    std::vector<int32_t> ids;
    for (const SerializedObjectEntry& entry : tables.GetObjects())
    {
        if (!ids.empty() && entry.pathID < ids.back())
            return Damaged(path, "objects out of order");
        // The destroyed mark is a flag: any other value hides a live object, a global manager
        // among them, and the start would fail without naming the file.
        if (entry.byteStart < dataOffset || entry.isDestroyed > 1)
            return Damaged(path, "bad object table");
        ranges.emplace_back(entry.byteStart, uint64_t(entry.byteStart) + entry.byteSize);
        ids.push_back(entry.pathID);
    }
    std::sort(ranges.begin(), ranges.end());
    for (size_t i = 1; i < ranges.size(); ++i)
        if (ranges[i].first < ranges[i - 1].second)
            return Damaged(path, "objects overlap");
    std::sort(ids.begin(), ids.end());
    if (std::adjacent_find(ids.begin(), ids.end()) != ids.end())
        return Damaged(path, "an object listed twice");
    objects = tables.GetObjects();
    return std::string();
}
}

std::string CheckAssemblyFile(const std::string& path)
{
    uint64_t length = 0;
    std::string unreadable = Stat(path, length);
    if (!unreadable.empty())
        return unreadable;
    // The headers and the section table lie in the first pages of an assembly.
    std::vector<uint8_t> bytes;
    unreadable = ReadStart(path, std::min<uint64_t>(length, 64 * 1024), bytes);
    if (!unreadable.empty())
        return unreadable;
    if (bytes.size() < 0x40 || bytes[0] != 'M' || bytes[1] != 'Z')
        return Damaged(path, "not an assembly");
    const uint64_t pe = Little32(bytes, 0x3c);
    // The PE signature, the file header (20 bytes) and the optional header's magic.
    if (pe + 24 + 2 > bytes.size() || std::memcmp(&bytes[pe], "PE\0\0", 4) != 0)
        return Damaged(path, "not an assembly");
    const uint16_t sectionCount = Little16(bytes, pe + 6);
    const uint16_t optionalSize = Little16(bytes, pe + 20);
    const uint64_t optional = pe + 24;
    const uint16_t magic = Little16(bytes, optional);
    // The CLI header is data directory 14: at 208 in a PE32 optional header, 224 in PE32+.
    const uint64_t directories = magic == 0x20b ? optional + 112 : optional + 96;
    const uint64_t sections = optional + optionalSize;
    if ((magic != 0x10b && magic != 0x20b) || sections + uint64_t(sectionCount) * 40 > bytes.size() ||
        directories + 15 * 8 > sections)
        return Damaged(path, "cut short or not an assembly");
    if (Little32(bytes, directories + 14 * 8) == 0)
        return Damaged(path, "no managed code");
    // The file ends where its last section does, or where its signature does when it has one
    // (data directory 4 holds a file offset); anything past that was never written by a compiler.
    uint64_t last = uint64_t(Little32(bytes, directories + 4 * 8)) + Little32(bytes, directories + 4 * 8 + 4);
    for (uint16_t i = 0; i < sectionCount; ++i)
    {
        const uint64_t section = sections + uint64_t(i) * 40;
        const uint64_t end = uint64_t(Little32(bytes, section + 20)) + Little32(bytes, section + 16);
        if (end > length)
            return Damaged(path, std::to_string(length) + " bytes, its sections reach " + std::to_string(end));
        last = std::max(last, end);
    }
    if (length > last)
        return Damaged(path, std::to_string(length) + " bytes, its sections end at " + std::to_string(last));
    // The build stamps each assembly's checksum; a flipped bit anywhere in it changes the sum. The
    // runtime itself would read such a file until it met the change, and then abort with a dump
    // that names no file, or run on wrong code without a word. A compiler leaves the field 0.
    const uint64_t checksumField = optional + 64;
    if (optionalSize < 68)
        return std::string();
    const uint32_t stamped = Little32(bytes, checksumField);
    if (stamped == 0)
        return std::string();
    unreadable = ReadStart(path, length, bytes);
    if (!unreadable.empty())
        return unreadable;
    const uint32_t sum = AssemblyChecksum(bytes, checksumField);
    if (sum != stamped)
    {
        char text[96];
        std::snprintf(text, sizeof text, "its checksum is %08x, its bytes sum to %08x", stamped, sum);
        return Damaged(path, text);
    }
    return std::string();
}

std::string CheckPlayerDataFolder(const std::string& dataFolder)
{
    std::error_code error;
    const std::filesystem::path folder(dataFolder);
    const std::filesystem::file_status status = std::filesystem::status(folder, error);
    if (!std::filesystem::exists(status))
        return dataFolder + ": no such data folder";
    if (!std::filesystem::is_directory(status))
        return dataFolder + ": not a folder";
    const std::string mainData = (folder / kMainDataName).string();
    if (!std::filesystem::exists(mainData, error))
        return mainData + ": No mainData file was found, quitting player!";
    std::string problem = CheckSerializedFile(mainData, true);
    if (problem.empty())
        problem = CheckClientFonts((folder / kDefaultResourcesName).string());
    if (!problem.empty())
        return problem;
    // Whichever assemblies the folder holds load whole; the ones its settings name but that are
    // not there are reported once the scripting manager has read its list.
    const std::filesystem::path managed = folder / "Managed";
    if (!std::filesystem::is_directory(managed, error))
        return std::string();
    std::vector<std::string> assemblies;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(managed, error))
        if (entry.path().extension() == ".dll")
            assemblies.push_back(entry.path().string());
    std::sort(assemblies.begin(), assemblies.end());
    // Every script assembly is built against the engine's: a folder of assemblies without it can
    // load none of them, said here before the engine starts rather than by its load after it.
    const std::string engineAssembly = (managed / "VaravEngine.dll").string();
    if (!assemblies.empty() && std::find(assemblies.begin(), assemblies.end(), engineAssembly) == assemblies.end())
        return engineAssembly + ": missing";
    for (const std::string& assembly : assemblies)
    {
        problem = CheckAssemblyFile(assembly);
        if (!problem.empty())
            return problem;
    }
    return std::string();
}
