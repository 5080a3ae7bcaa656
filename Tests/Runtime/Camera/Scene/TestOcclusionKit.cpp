/*
 * Implements a tiny occlusion kit whose data format is real enough to load, reject and write back,
 * while its visibility results come from fields that the test fills. LoadData checks a blob and
 * unpacks it into Data, ConstructQuery builds a Query on that data in memory of the caller, and
 * the query calls copy their arguments into the last... fields before returning the scripted
 * answer. Gate states are kept as bits in a block that the caller attaches.
 */
#include "Tests/Runtime/Camera/Scene/TestOcclusionKit.h"

#include <cstring>
#include <new>

namespace OcclusionKit
{
// Keeps the blob as it was loaded next to the unpacked ids, so that writing it back gives the same
// bytes.
struct Data
{
    std::vector<uint8_t> bytes;
    std::vector<uint32_t> objects;
    std::vector<uint32_t> gates;
};
// Points to the data without owning it.
struct Query
{
    const Data* data;
};
}

std::vector<uint8_t> TestOcclusionKit::MakeBlob(const std::vector<uint32_t>& objects, const std::vector<uint32_t>& gates, uint32_t version)
{
    // One object with id 0 and no gates gives the words 1, 1, 0, 0, which is 16 bytes. They are
    // copied in the byte order of the machine, and LoadData reads them the same way.
    std::vector<uint32_t> words = {version, static_cast<uint32_t>(objects.size()), static_cast<uint32_t>(gates.size())};
    words.insert(words.end(), objects.begin(), objects.end());
    words.insert(words.end(), gates.begin(), gates.end());
    std::vector<uint8_t> bytes(words.size() * 4);
    std::memcpy(bytes.data(), words.data(), bytes.size());
    return bytes;
}

// Returns data owned by the caller until ReleaseData, or null with the reason in status. Status
// starts as corrupt, so the early returns for a bad size or bad counts need not set it.
OcclusionKit::Data* TestOcclusionKit::LoadData(const void* bytes, size_t size, OcclusionKit::LoadStatus& status)
{
    ++loads;
    status = OcclusionKit::kLoadCorrupt;
    // The three header words take 12 bytes. This also guarantees that words[0] to words[2] exist
    // below.
    if (size < 12 || size % 4 != 0)
        return nullptr;
    std::vector<uint32_t> words(size / 4);
    std::memcpy(words.data(), bytes, size);
    // Tested before the counts, because another version need not lay them out the same way.
    if (words[0] != 1)
    {
        status = OcclusionKit::kLoadDeprecated;
        return nullptr;
    }
    // The counts must account for the whole blob: 2 objects and 1 gate need 3 + 2 + 1 = 6 words.
    // The cast makes the sum a size_t, so on 64-bit platforms large counts cannot wrap round to a
    // matching value.
    if (3 + static_cast<size_t>(words[1]) + words[2] != words.size())
        return nullptr;
    OcclusionKit::Data* data = new OcclusionKit::Data;
    data->bytes.assign(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + size);
    data->objects.assign(words.begin() + 3, words.begin() + 3 + words[1]);
    // The gates follow the objects: with 2 objects these are words 3 and 4, and the gates start at
    // word 5.
    data->gates.assign(words.begin() + 3 + words[1], words.end());
    status = OcclusionKit::kLoadValid;
    return data;
}

void TestOcclusionKit::ReleaseData(OcclusionKit::Data* data)
{
    // Counts calls, so a test can tell a missing release from a double one.
    ++releases;
    delete data;
}

size_t TestOcclusionKit::GetDataSize(const OcclusionKit::Data* data) { return data->bytes.size(); }
const void* TestOcclusionKit::GetDataBytes(const OcclusionKit::Data* data) { return data->bytes.data(); }
int TestOcclusionKit::GetObjectCount(const OcclusionKit::Data* data) { return static_cast<int>(data->objects.size()); }
// The index is not checked and must be below GetObjectCount.
uint32_t TestOcclusionKit::GetObjectUserID(const OcclusionKit::Data* data, int object) { return data->objects[static_cast<size_t>(object)]; }
int TestOcclusionKit::GetGateCount(const OcclusionKit::Data* data) { return static_cast<int>(data->gates.size()); }
uint32_t TestOcclusionKit::GetGateUserID(const OcclusionKit::Data* data, int gate) { return data->gates[static_cast<size_t>(gate)]; }
// One bit per gate, rounded up to whole 32-bit words: 0 gates need 0 bytes, 1 to 32 need 4, and 33
// need 8.
size_t TestOcclusionKit::GetGateStateSize(const OcclusionKit::Data* data) { return (data->gates.size() + 31) / 32 * 4; }

OcclusionKit::Query* TestOcclusionKit::ConstructQuery(void* block, const OcclusionKit::Data* data)
{
    ++queriesBuilt;
    // Constructed in place, so the block must be large enough and aligned for a Query, and its
    // memory stays with the caller.
    return new (block) OcclusionKit::Query{data};
}

// Frees nothing, as the block belongs to the caller. The gate pointer is dropped because that
// memory may go with the query.
void TestOcclusionKit::DestroyQuery(OcclusionKit::Query*)
{
    ++queriesDestroyed;
    m_GateStates = nullptr;
}

// Borrows the block, which must hold GetGateStateSize bytes and stay alive while gates are set or
// read. The kit has one such pointer, so a later attach replaces it for all queries.
void TestOcclusionKit::AttachGateStates(OcclusionKit::Query*, void* gateStates, size_t)
{
    m_GateStates = static_cast<uint32_t*>(gateStates);
}

// Needs attached states. Gate 37 is bit 5 of word 1: 37 >> 5 = 1 and 37 & 31 = 5.
void TestOcclusionKit::SetGateState(OcclusionKit::Query*, int gate, bool open)
{
    if (open)
        m_GateStates[gate >> 5] |= 1u << (gate & 31);
    else
        m_GateStates[gate >> 5] &= ~(1u << (gate & 31));
}

bool TestOcclusionKit::GateBit(int gate) const
{
    return m_GateStates != nullptr && ((m_GateStates[gate >> 5] >> (gate & 31)) & 1u) != 0;
}

void TestOcclusionKit::SetRequestValue(OcclusionKit::Query*, intptr_t value)
{
    lastRequestValue = value;
}

// The indices are delivered whatever the status is, which lets a test prove that a failed answer
// is ignored.
int TestOcclusionKit::QueryVisibility(OcclusionKit::Query*, int flags, OcclusionKit::IndexList& visible,
                                      const OcclusionKit::CameraDescription& camera, int, float, int, int, int)
{
    lastFlags = flags;
    lastExtraPlaneCount = camera.extraPlaneCount;
    visible.Resize(static_cast<int>(visibleObjects.size()));
    for (int i = 0; i < visible.count; ++i)
        visible.data[i] = visibleObjects[static_cast<size_t>(i)];
    return status;
}

bool TestOcclusionKit::IsBoxVisible(OcclusionKit::Query*, const Vector3f& minimum, const Vector3f& maximum)
{
    return boxVisible ? boxVisible(minimum, maximum) : true;
}

// Without a script the answer is 0 to count - 1, so all spheres are visible.
void TestOcclusionKit::QueryVisibleSpheres(OcclusionKit::Query*, const Vector4f* spheres, int count, OcclusionKit::IndexList& visible)
{
    ++sphereQueries;
    lastSpheres.assign(spheres, spheres + count);
    std::vector<int32_t> answer;
    if (visibleSpheres)
        answer = visibleSpheres(lastSpheres);
    else
        for (int i = 0; i < count; ++i)
            answer.push_back(i);
    visible.Resize(static_cast<int>(answer.size()));
    for (int i = 0; i < visible.count; ++i)
        visible.data[i] = answer[static_cast<size_t>(i)];
}

void TestOcclusionKit::QueryShadowCasters(OcclusionKit::Query*, const OcclusionKit::Data*, const OcclusionKit::IndexList&, const Vector3f&,
                                          const Vector3f* boxes, int boxCount, const OcclusionKit::IndexList& cameraDynamic, void*,
                                          OcclusionKit::IndexList& staticOut, OcclusionKit::IndexList& dynamicOut)
{
    // Each box is a minimum followed by a maximum, hence twice boxCount vectors. The inputs are
    // copied so that the test can look at them after the caller's arrays are gone.
    lastBoxes.assign(boxes, boxes + 2 * boxCount);
    lastCameraDynamic.assign(cameraDynamic.data, cameraDynamic.data + cameraDynamic.count);
    staticOut.Resize(static_cast<int>(staticCasters.size()));
    for (int i = 0; i < staticOut.count; ++i)
        staticOut.data[i] = staticCasters[static_cast<size_t>(i)];
    dynamicOut.Resize(static_cast<int>(dynamicCasters.size()));
    for (int i = 0; i < dynamicOut.count; ++i)
        dynamicOut.data[i] = dynamicCasters[static_cast<size_t>(i)];
}
