/*
 * Stores generated texture outputs in the current asset cache and reads them back, with one folder
 * per material hash. A load passes the outputs it can read to the substance system and collects
 * their UIDs in found; a later save given the same set writes the outputs missing from it. The
 * info file's name list links the two steps: names whose files fail are taken out, and an entry
 * left without names is deleted.
 */
#include "Runtime/Procedural/ProceduralOutputCache.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Runtime/Core/Files/DirectoryOperations.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Procedural/ProceduralTexture.h"
#include "Runtime/Procedural/SubstanceSystem.h"
#include "Runtime/Streaming/AssetCacheRegistry.h"
#include "Runtime/Streaming/CacheInfoFile.h"

namespace
{
bool UsesCache(int behavior)
{
    return behavior == kProceduralLoadingCache || behavior == kProceduralLoadingDoNothingAndCache;
}

// Each read or write of the cache happens once per load: afterwards the material behaves as
// the same behaviour without the cache.
void StopUsingCache(ProceduralMaterial& material)
{
    // Call this after UsesCache has returned true: a value other than kProceduralLoadingCache
    // becomes kProceduralLoadingNothing here, so a plain generate behaviour would be lost.
    material.SetLoadingBehavior(material.GetLoadingBehavior() == kProceduralLoadingCache ? kProceduralLoadingGenerate
                                                                                        : kProceduralLoadingNothing);
}

struct FileCloser
{
    FILE* f;
    ~FileCloser()
    {
        if (f != nullptr)
            std::fclose(f);
    }
};

void EncodeRecord(const SubstanceOutputRecord& record, uint8_t out[kProceduralCacheRecordBytes])
{
    // The pointer word means nothing on disk.
    std::memset(out, 0, kProceduralCacheRecordBytes);
    // Width and height keep the machine's byte order: on a little-endian device a 256 x 128 output
    // gives 00 01 at offset 4 and 80 00 at offset 6. DecodeRecord must use the same offsets, or
    // files already on disk become unreadable.
    std::memcpy(out + 4, &record.level0Width, 2);
    std::memcpy(out + 6, &record.level0Height, 2);
    out[8] = record.pixelFormat;
    out[9] = record.channelsOrder;
    out[10] = record.mipmapCount;
}

void DecodeRecord(const uint8_t in[kProceduralCacheRecordBytes], SubstanceOutputRecord& record)
{
    record = SubstanceOutputRecord{};
    std::memcpy(&record.level0Width, in + 4, 2);
    std::memcpy(&record.level0Height, in + 6, 2);
    record.pixelFormat = in[8];
    record.channelsOrder = in[9];
    record.mipmapCount = in[10];
}

// Opens and checks an output file: its length must be N + 16 and N the mip-chain size the record
// declares for the texture's format, before anything is allocated from it.
FILE* OpenCheckedFile(const std::string& path, const ProceduralTexture& texture, SubstanceOutputRecord& record, uint32_t& pixelBytes)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
        return nullptr;
    uint8_t header[kProceduralCacheHeaderBytes];
    // Starting at -1 makes a failed seek, like a failed ftell, fall under the 16-byte minimum and
    // be rejected below.
    long length = -1;
    if (std::fseek(f, 0, SEEK_END) == 0)
        length = std::ftell(f);
    if (length < kProceduralCacheHeaderBytes || std::fseek(f, 0, SEEK_SET) != 0 || std::fread(header, 1, sizeof(header), f) != sizeof(header))
    {
        std::fclose(f);
        return nullptr;
    }
    DecodeRecord(header, record);
    std::memcpy(&pixelBytes, header + kProceduralCacheRecordBytes, 4);
    if (!IsReadableOutputCacheFile(uint64_t(length), pixelBytes, record.level0Width, record.level0Height, texture.GetOutputFormat(),
                                   record.mipmapCount))
    {
        std::fclose(f);
        return nullptr;
    }
    // The position is now byte 16, the first pixel byte, so the caller reads on without seeking.
    // The caller must close the handle.
    return f;
}

bool ReadOutputFile(const std::string& path, const ProceduralTexture& texture, SubstanceOutputRecord& record)
{
    uint32_t pixelBytes = 0;
    FileCloser file{OpenCheckedFile(path, texture, record, pixelBytes)};
    if (file.f == nullptr)
        return false;
    // The pixels use the substance system's allocator because the record is later passed to that
    // system. On success the buffer goes out with the record; a short read frees it here.
    void* buffer = SubstanceSystem::OnMalloc(pixelBytes, 16);
    if (buffer == nullptr)
        return false;
    if (std::fread(buffer, 1, pixelBytes, file.f) != pixelBytes)
    {
        SubstanceSystem::OnFree(buffer);
        return false;
    }
    record.buffer = buffer;
    return true;
}

bool WriteOutputFile(const std::string& path, const ProceduralTexture& texture, const SubstanceOutputRecord& record)
{
    if (IsFileCreated(path) && (texture.GetUploadState() == kProceduralUploadBaked || texture.GetUploadState() == kProceduralUploadGenerated))
        return true;
    if (record.buffer == nullptr || record.level0Width == 0 || record.level0Height == 0)
        return false;
    const int mips = record.mipmapCount != 0 ? record.mipmapCount : ComputeMipLevelCount(record.level0Width, record.level0Height, 1);
    const int bytes = CalculateMipChainSize(record.level0Width, record.level0Height, texture.GetOutputFormat(), mips);
    // Room is requested before the file is opened, header included: 84 pixel bytes need 100. On
    // refusal nothing is written and the save drops the output's name.
    if (bytes <= 0 || !GetAssetCacheRegistry().GetCurrentCache().MakeRoom(uint32_t(bytes) + kProceduralCacheHeaderBytes))
        return false;
    // Written whole beside its place and then moved into it: a full disk leaves no part of an output
    // under the name the next load reads.
    const std::string partial = path + ".partial";
    FILE* f = std::fopen(partial.c_str(), "wb");
    if (f == nullptr)
        return false;
    uint8_t header[kProceduralCacheHeaderBytes];
    EncodeRecord(record, header);
    const uint32_t n = uint32_t(bytes);
    std::memcpy(header + kProceduralCacheRecordBytes, &n, 4);
    bool ok = std::fwrite(header, 1, sizeof(header), f) == sizeof(header);
    ok = ok && std::fwrite(record.buffer, 1, n, f) == n;
    // fclose comes first in the expression so that it runs even after a failed write. Its result
    // counts because buffered bytes may reach the disk only now, and a file whose flush failed
    // must not be renamed into place.
    ok = (std::fclose(f) == 0) && ok;
    ok = ok && std::rename(partial.c_str(), path.c_str()) == 0;
    std::remove(partial.c_str());
    MarkCacheFileNoBackup(path);
    return ok;
}

void RemoveName(std::vector<std::string>& names, const std::string& name)
{
    names.erase(std::remove(names.begin(), names.end(), name), names.end());
}
} // namespace

std::string ProceduralCacheEntryPath(const ProceduralMaterial& material, bool create)
{
    return GetAssetCacheRegistry().GetCurrentCache().EntryPath(SubstanceCacheEntryName(material.GetHash().bytes), create);
}

std::string ProceduralCacheFileName(const ProceduralTexture& texture)
{
    char name[32];
    // UID 1234 gives 1234.cache. The largest 32-bit value has 10 digits, so with suffix and
    // terminator 17 bytes are enough.
    std::snprintf(name, sizeof(name), "%u.cache", texture.GetSubstanceBaseTextureUID());
    return name;
}

// Checks headers and lengths without reading pixels, and deletes nothing when a file fails, unlike
// the load. Null textures do not count as missing.
bool IsProceduralCacheComplete(ProceduralMaterial& material)
{
    const std::string entry = ProceduralCacheEntryPath(material, false);
    CacheInfo info;
    if (entry.empty() || !ReadCacheInfoFile(entry, info, true) || info.names.empty())
        return false;
    for (ProceduralTexture* texture : material.GetResolvedTextures())
    {
        if (texture == nullptr)
            continue;
        SubstanceOutputRecord record;
        uint32_t bytes = 0;
        FileCloser file{OpenCheckedFile(entry + "/" + ProceduralCacheFileName(*texture), *texture, record, bytes)};
        if (file.f == nullptr)
            return false;
    }
    return true;
}

bool LoadProceduralOutputsFromCache(ProceduralMaterial& material, std::set<uint32_t>& found)
{
    if (!UsesCache(material.GetLoadingBehavior()))
        return false;
    const std::string entry = ProceduralCacheEntryPath(material, false);
    CacheInfo info;
    if (entry.empty() || !ReadCacheInfoFile(entry, info, true) || info.names.empty())
    {
        // An entry with no readable info file or no listed names is useless, so the whole folder
        // goes.
        if (!entry.empty() && IsDirectoryCreated(entry))
            DeleteRecursive(entry);
        return false;
    }
    SubstanceOutputs outputs;
    bool all = true;
    for (ProceduralTexture* texture : material.GetResolvedTextures())
    {
        if (texture == nullptr)
            continue;
        const std::string name = ProceduralCacheFileName(*texture);
        SubstanceOutputRecord record;
        if (ReadOutputFile(entry + "/" + name, *texture, record))
        {
            outputs[texture] = record;
            found.insert(texture->GetSubstanceBaseTextureUID());
        }
        else
        {
            // A bad file does not stop the loop: with three outputs and one bad file, two are
            // still loaded and entered in found.
            DeleteFileOrDirectory(entry + "/" + name);
            RemoveName(info.names, name);
            all = false;
        }
    }
    if (SubstanceSystem* system = GetSubstanceSystem())
        system->SetCurrentOutputs(outputs);
    if (info.names.empty())
    {
        DeleteRecursive(entry);
        return false;
    }
    const int32_t now = GetUnixTime();
    WriteCacheInfoFile(entry, info.names, now, "");
    GetAssetCacheRegistry().GetCurrentCache().TouchEntry(entry, now);
    // A partial load keeps the caching behaviour, which SaveProceduralOutputsToCache tests before
    // it writes the missing outputs.
    if (!all)
        return false;
    StopUsingCache(material);
    return true;
}

void SaveProceduralOutputsToCache(ProceduralMaterial& material, const SubstanceOutputs& outputs, const std::set<uint32_t>& found)
{
    if (!UsesCache(material.GetLoadingBehavior()))
        return;
    // Switched before the steps that can fail, so a save that gets no folder or no space is not
    // repeated for this load.
    StopUsingCache(material);
    const std::string entry = ProceduralCacheEntryPath(material, true);
    if (entry.empty())
        return;
    CacheInfo info;
    // Names already listed are kept, because outputs in found are skipped below and would
    // otherwise vanish from the rewritten list.
    if (!ReadCacheInfoFile(entry, info, true))
        info.names.clear();
    for (const auto& output : outputs)
    {
        const ProceduralTexture* texture = output.first;
        if (texture == nullptr || found.count(texture->GetSubstanceBaseTextureUID()) != 0)
            continue;
        const std::string name = ProceduralCacheFileName(*texture);
        if (WriteOutputFile(entry + "/" + name, *texture, output.second))
        {
            if (std::find(info.names.begin(), info.names.end(), name) == info.names.end())
                info.names.push_back(name);
        }
        else
        {
            // Failure removes an older file of this name too, so the list does not promise an
            // output that could not be stored.
            DeleteFileOrDirectory(entry + "/" + name);
            RemoveName(info.names, name);
        }
    }
    if (info.names.empty())
        DeleteRecursive(entry);
    else
        WriteCacheInfoFile(entry, info.names, GetUnixTime(), "");
}
