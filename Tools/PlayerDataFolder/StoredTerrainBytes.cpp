/*
 * Fills terrain databases and builds a terrain behaviour's record by working on serialized bytes.
 * For the databases, the present state is written out, the empty lists in it are swapped for the
 * wanted ones, and the result is read back into the same object, so the rest of its state
 * survives. The offsets used depend on those lists being empty, which is checked before anything
 * is changed. The behaviour goes one way: its head and then the script's settings are written
 * through a single transfer with file-relative references.
 */
#include "Tools/PlayerDataFolder/StoredTerrainBytes.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transfer/BinaryReadTransfer.h"
#include "Runtime/Core/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Core/Transfer/CacheBlockWriter.h"
#include "Runtime/Core/Transfer/MemoryCacheReader.h"
#include "Runtime/Core/Transfer/MemoryCacheWriter.h"
#include "Runtime/Core/Transfer/TransferFlags.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tools/PlayerDataFolder/LocalReferenceHooks.h"

namespace storedterrain
{
// The databases' stored forms without file-relative references: a reference is its instance ID,
// so what is read back names the same objects.
template <class Body>
std::vector<uint8_t> Written(Body&& body)
{
    std::vector<uint8_t> bytes;
    // No flags, where the behaviour's writer asks for file-relative references. ReadWhole uses 0
    // as well, and the two must agree for the bytes to be read back as written.
    BinaryWriteTransfer transfer(0);
    MemoryCacheWriter memory(bytes);
    transfer.GetCachedWriter().InitWrite(memory);
    body(transfer);
    // Writing must be ended before `bytes` is used, as the output passes through the cached
    // writer.
    transfer.GetCachedWriter().EndWrite();
    return bytes;
}

template <class T>
std::vector<uint8_t> WrittenList(std::vector<T> list)
{
    // The list is taken by value, so the transfer works on a copy and the caller's stays const.
    return Written([&list](BinaryWriteTransfer& transfer) { transfer.Transfer(list, "list"); });
}

template <class Database>
bool ReadWhole(Database& database, const std::vector<uint8_t>& bytes)
{
    MemoryCacheReader provider(bytes);
    BinaryReadTransfer transfer(0);
    transfer.GetCachedReader().InitRead(provider, 0, bytes.size());
    database.Transfer(transfer);
    // Both ways of disagreeing count as failure: running past the end and leaving bytes unread.
    // They are asked before EndRead ends the reading. The database has been read into by then,
    // whatever the result.
    const bool whole = !transfer.GetCachedReader().IsOutOfBounds() && transfer.GetCachedReader().GetBytesLeft() == 0;
    transfer.GetCachedReader().EndRead();
    return whole;
}

bool EmptyListAt(const std::vector<uint8_t>& bytes, size_t at)
{
    // A list opens with a four-byte count, so four zero bytes are an empty list. An offset too
    // near the end gives false rather than a read beyond it.
    return at + 4 <= bytes.size() && std::all_of(bytes.begin() + long(at), bytes.begin() + long(at) + 4, [](uint8_t b) { return b == 0; });
}

std::vector<uint8_t> Joined(std::initializer_list<std::pair<const std::vector<uint8_t>*, std::pair<size_t, size_t>>> pieces)
{
    std::vector<uint8_t> bytes;
    // A piece is a buffer with a begin and an end offset, the end not included. The buffers are
    // held by pointer and must outlive the call; the offsets are not checked here.
    for (const auto& piece : pieces)
        bytes.insert(bytes.end(), piece.first->begin() + long(piece.second.first), piece.first->begin() + long(piece.second.second));
    return bytes;
}

std::pair<const std::vector<uint8_t>*, std::pair<size_t, size_t>> Whole(const std::vector<uint8_t>& bytes)
{
    return {&bytes, {0, bytes.size()}};
}

} // namespace storedterrain

bool ReadSplatLayers(SplatDatabase& splats, const std::vector<SplatPrototype>& layers, const std::vector<int32_t>& alphamaps,
                     int alphamapResolution)
{
    using namespace storedterrain;
    // The stored form opens with the layers, the alphamaps (both empty in a new database) and the
    // alphamaps' resolution; the base map's after them stays as it is. The resolution's setter
    // would remake the base map, a texture.
    const std::vector<uint8_t> current = Written([&splats](BinaryWriteTransfer& transfer) { splats.Transfer(transfer); });
    // The 12 bytes are two empty lists of 4 and the resolution's 4. With a layer present the later
    // offsets would shift, and the cut at byte 12 would fall inside the list.
    if (current.size() < 12 || !EmptyListAt(current, 0) || !EmptyListAt(current, 4))
    {
        ErrorString("The terrain's splat layers can only be read into a database without layers");
        return false;
    }
    std::vector<PPtr<Texture2D>> textures;
    for (int32_t instanceID : alphamaps)
        textures.push_back(PPtr<Texture2D>(instanceID));
    const std::vector<uint8_t> layerBytes = WrittenList(layers);
    const std::vector<uint8_t> alphamapBytes = WrittenList(textures);
    const std::vector<uint8_t> resolutionBytes = Written([alphamapResolution](BinaryWriteTransfer& transfer) {
        int32_t resolution = alphamapResolution;
        transfer.Transfer(resolution, "resolution");
    });
    // The three new pieces stand in for the first 12 bytes, and what followed them is kept
    // unchanged.
    const bool whole = ReadWhole(splats, Joined({Whole(layerBytes), Whole(alphamapBytes), Whole(resolutionBytes), {&current, {12, current.size()}}}));
    // The stream can be used up and still be understood differently, so the results are compared
    // too: 5 layers with 2 alphamaps must report exactly 5 and 2. Nothing is put back on failure.
    if (!whole || splats.GetSplatCount() != int(layers.size()) || splats.GetAlphamapTextureCount() != int(alphamaps.size()) ||
        splats.GetAlphamapResolution() != alphamapResolution)
    {
        ErrorString("The terrain's splat layers did not read back whole");
        return false;
    }
    return true;
}

bool ReadDetailPrototypes(DetailDatabase& details, const std::vector<DetailPrototype>& prototypes)
{
    using namespace storedterrain;
    // The stored form opens with the patches and the prototypes and closes with the textures a
    // load packs into the atlas, each empty in a new database.
    const std::vector<uint8_t> current = Written([&details](BinaryWriteTransfer& transfer) { details.Transfer(transfer); });
    // The size test comes first, so `current.size() - 4` cannot wrap below zero and the three
    // counts do not overlap.
    if (current.size() < 12 || !EmptyListAt(current, 0) || !EmptyListAt(current, 4) || !EmptyListAt(current, current.size() - 4))
    {
        ErrorString("The terrain's detail prototypes can only be read into a database without patches or prototypes");
        return false;
    }
    std::vector<PPtr<Texture2D>> atlasTextures;
    // One entry per prototype, in the same order and with repeated textures kept, which is why the
    // atlas list is later expected to be as long as the prototypes.
    for (const DetailPrototype& prototype : prototypes)
        atlasTextures.push_back(prototype.prototypeTexture);
    const std::vector<uint8_t> prototypeBytes = WrittenList(prototypes);
    const std::vector<uint8_t> atlasBytes = WrittenList(atlasTextures);
    // Bytes 0 to 4 are the empty patch list, 4 to 8 the prototype count being replaced, and the
    // last 4 the atlas count being replaced. What lies between them is carried over.
    const bool whole = ReadWhole(details, Joined({{&current, {0, 4}}, Whole(prototypeBytes), {&current, {8, current.size() - 4}}, Whole(atlasBytes)}));
    if (!whole || details.GetDetailPrototypes().size() != prototypes.size() ||
        details.GetPreloadTextureAtlasData().size() != prototypes.size())
    {
        ErrorString("The terrain's detail prototypes did not read back whole");
        return false;
    }
    return true;
}

std::vector<uint8_t> StoredTerrainBehaviourBytes(MonoBehaviour& head, const StoredTerrainSettings& settings,
                                                 const std::map<int32_t, int32_t>& pathIDs)
{
    // Declared before the transfer, so it is still in place for every reference written below,
    // those in the head included.
    LocalReferenceHooks references(pathIDs);
    std::vector<uint8_t> bytes;
    BinaryWriteTransfer transfer(kTransferFileRelativeReferences);
    MemoryCacheWriter memory(bytes);
    transfer.GetCachedWriter().InitWrite(memory);
    // The head goes first and the settings follow in the same stream, with no count or marker
    // between them.
    head.SerializeWrite(transfer);
    CacheBlockWriter& out = transfer.GetCachedWriter();
    auto reference = [&transfer](int32_t instanceID) { transfer.TransferPPtr(instanceID); };
    // Copies four bytes from the value, so it suits the int32_t and float fields; a bool has to go
    // through `flag`.
    auto word = [&out](auto value) { out.Write(&value, 4); };
    // A managed bool is one byte, padded to the next word.
    auto flag = [&out, &transfer](bool value) {
        const uint8_t stored = value ? 1 : 0;
        out.Write(&stored, 1);
        transfer.Align();
    };
    // The bytes carry no field names, so this order is the format, and a field moved or left out
    // shifts all that follow. After the two references come 9 words, a flag, 2 words and a flag:
    // 52 bytes when they start on a word boundary.
    reference(settings.terrainData);
    reference(settings.materialTemplate);
    word(settings.treeDistance);
    word(settings.treeBillboardDistance);
    word(settings.treeCrossFadeLength);
    word(settings.treeMaximumFullLODCount);
    word(settings.detailObjectDistance);
    word(settings.detailObjectDensity);
    word(settings.heightmapPixelError);
    word(settings.basemapDistance);
    word(settings.heightmapMaximumLOD);
    flag(settings.castShadows);
    word(settings.lightmapIndex);
    word(settings.lightmapSize);
    flag(settings.drawTreesAndFoliage);
    transfer.GetCachedWriter().EndWrite();
    return bytes;
}
