// Reading every object of a 50 MB serialized file through the engine's path (SerializedFile on
// the 7168-byte block cache, each object's transfer body) against what a user would write
// instead: sequential fread of each object's bytes into a reused buffer and memcpy into the object.
// Two object shapes: 4 KB blobs (long runs that bypass the blocks) and 64-byte records of
// sixteen fields read one by one.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Serialize/SerializedFile.h"

// The byte vector is stored as a 4-byte length followed by its data, which is why BlobFile asks
// WriteFile for a payload offset of 4. A field added to Transfer would also have to be written
// there.
class BenchBlob : public Object
{
    DECLARE_OBJECT_CLASS(BenchBlob, Object, 234)
public:
    BenchBlob(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Data, "m_Data");
    }
    std::vector<uint8_t> m_Data;
};

// Sixteen 4-byte fields fill the 64-byte object exactly, with no length in front. RecordFile's
// object size must follow if the array changes.
class BenchRecord : public Object
{
    DECLARE_OBJECT_CLASS(BenchRecord, Object, 235)
public:
    BenchRecord(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        // One transfer call for each field is the point of this shape: the cost per call shows,
        // where a single block copy would hide it.
        for (int32_t& field : m_Fields)
            transfer.Transfer(field, "field");
    }
    int32_t m_Fields[16] = {};
};

IMPLEMENT_OBJECT_CLASS(BenchBlob)
IMPLEMENT_OBJECT_SERIALIZE(BenchBlob)
IMPLEMENT_OBJECT_CLASS(BenchRecord)
IMPLEMENT_OBJECT_SERIALIZE(BenchRecord)

namespace
{
// Counts object bytes only: 52,428,800, which makes 12,800 blobs of 4096 bytes or 819,200 records
// of 64. Header and metadata come on top.
const size_t kFileBytes = 50u << 20;

// Once WriteFile returns, starts holds absolute file positions. The fread loops seek to the first
// and take the object count from its size.
struct Fixture
{
    std::string path;
    size_t objectSize;
    std::vector<uint32_t> starts;
};

// Overwrites four bytes in place, highest first, so the vector must already reach at + 4. The
// value 9 becomes 0, 0, 0, 9.
void PutBig(std::vector<uint8_t>& bytes, size_t at, uint32_t v)
{
    bytes[at] = uint8_t(v >> 24);
    bytes[at + 1] = uint8_t(v >> 16);
    bytes[at + 2] = uint8_t(v >> 8);
    bytes[at + 3] = uint8_t(v);
}

// Appends the value's bytes as they lie in memory, so the output is little-endian only on a
// little-endian machine.
template <class T>
void PutLittle(std::vector<uint8_t>& bytes, T v)
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&v);
    bytes.insert(bytes.end(), p, p + sizeof(T));
}

// Version 9 layout: header, metadata, then the objects back to back.
Fixture WriteFile(const char* name, int classID, size_t objectSize, size_t payloadOffset)
{
    Fixture fixture{(std::filesystem::temp_directory_path() / name).string(), objectSize, {}};
    const size_t count = kFileBytes / objectSize;
    std::vector<uint8_t> metadata;
    const char version[] = "4.5.0f6";
    // sizeof counts the terminating zero, so the string takes 8 bytes in the metadata.
    metadata.insert(metadata.end(), version, version + sizeof(version));
    PutLittle<int32_t>(metadata, 9);
    PutLittle<int32_t>(metadata, 0);
    PutLittle<int32_t>(metadata, 0);
    PutLittle<int32_t>(metadata, static_cast<int32_t>(count));
    // Each object adds a 20-byte entry. Identifiers start at 1, and ReadThroughBlockCache asks for
    // i + 1 to match. Offsets are relative to the start of the object data, not of the file.
    for (size_t i = 0; i < count; ++i)
    {
        fixture.starts.push_back(static_cast<uint32_t>(i * objectSize));
        PutLittle<int32_t>(metadata, static_cast<int32_t>(i + 1));
        PutLittle<uint32_t>(metadata, static_cast<uint32_t>(i * objectSize));
        PutLittle<uint32_t>(metadata, static_cast<uint32_t>(objectSize));
        PutLittle<uint32_t>(metadata, 0);
        PutLittle<uint16_t>(metadata, static_cast<uint16_t>(classID));
        PutLittle<uint16_t>(metadata, 0);
    }
    PutLittle<int32_t>(metadata, 0);
    metadata.push_back(0);

    // Room for the header, whose numbers are not known until the file is laid out; PutBig fills
    // the first 16 bytes further down.
    std::vector<uint8_t> file(20, 0);
    file.insert(file.end(), metadata.begin(), metadata.end());
    // Rounds up to a multiple of 16. For the blobs the header and metadata take 256,049 bytes, so
    // the data starts at 256,064.
    const size_t dataOffset = (file.size() + 15) / 16 * 16;
    file.resize(dataOffset + count * objectSize, 0x5A);
    for (size_t i = 0; i < count; ++i)
        if (payloadOffset != 0)
        {
            // The length excludes its own four bytes: 4096 - 4 = 4092. Records pass an offset of 0
            // and keep the fill pattern throughout.
            const int32_t length = static_cast<int32_t>(objectSize - payloadOffset);
            std::memcpy(&file[dataOffset + i * objectSize], &length, 4);
        }
    PutBig(file, 0, static_cast<uint32_t>(metadata.size()));
    PutBig(file, 4, static_cast<uint32_t>(file.size()));
    PutBig(file, 8, 9);
    PutBig(file, 12, static_cast<uint32_t>(dataOffset));
    // Relative offsets become absolute here, after the metadata has stored the relative ones.
    for (uint32_t& start : fixture.starts)
        start += static_cast<uint32_t>(dataOffset);
    FILE* out = std::fopen(fixture.path.c_str(), "wb");
    std::fwrite(file.data(), 1, file.size(), out);
    std::fclose(out);
    return fixture;
}

// Both classes are registered between StaticInitialize and InitializeClasses. As a function-local
// static in GetRegistry, it does this once per process.
struct Registry
{
    Registry()
    {
        Object::StaticInitialize();
        BenchBlob::RegisterClass();
        BenchRecord::RegisterClass();
        Object::InitializeClasses();
    }
};

Registry& GetRegistry()
{
    static Registry registry;
    return registry;
}

// The file is written on first use and then shared by the block-cache and fread benchmarks, so
// both read identical bytes.
const Fixture& BlobFile()
{
    static Fixture fixture = WriteFile("varav-bench-blobs.assets", BenchBlob::kClassID, 4096, 4);
    return fixture;
}

const Fixture& RecordFile()
{
    static Fixture fixture = WriteFile("varav-bench-records.assets", BenchRecord::kClassID, 64, 0);
    return fixture;
}

// T must be the class the fixture was written with. A single object receives all reads, so
// creating and deleting objects stays outside the timed loop. The registry has to come first,
// since CreateByClassID looks the class up by its number.
template <class T>
void ReadThroughBlockCache(benchmark::State& state, const Fixture& fixture)
{
    GetRegistry();
    SerializedFile file;
    if (!file.OpenFile(fixture.path, ResourceImageFiles(), 7168, 2, 0, 0))
    {
        state.SkipWithError("open failed");
        return;
    }
    Object* object = Object::CreateByClassID(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    const size_t count = fixture.starts.size();
    for (auto _ : state)
        for (size_t i = 0; i < count; ++i)
        {
            file.ReadObject(static_cast<int32_t>(i + 1), object->GetInstanceID(), false, true, object);
            benchmark::DoNotOptimize(object);
        }
    DeleteObject(object);
    // Counts full object sizes, length prefix included, as the fread versions do, so the
    // throughput figures compare directly.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(count * fixture.objectSize));
}

void BM_BlobsBlockCache(benchmark::State& state)
{
    ReadThroughBlockCache<BenchBlob>(state, BlobFile());
}

void BM_RecordsBlockCache(benchmark::State& state)
{
    ReadThroughBlockCache<BenchRecord>(state, RecordFile());
}

// The same bytes with fread into a reused buffer and memcpy into the object's storage.
void BM_BlobsFreadMemcpy(benchmark::State& state)
{
    const Fixture& fixture = BlobFile();
    FILE* in = std::fopen(fixture.path.c_str(), "rb");
    std::vector<uint8_t> buffer(fixture.objectSize);
    // Declared outside the loops so that its capacity is kept: all blobs have 4092 data bytes, and
    // after the first one resize has nothing to allocate.
    std::vector<uint8_t> destination;
    for (auto _ : state)
    {
        // The objects lie back to back, so one seek per pass and sequential reads.
        std::fseek(in, fixture.starts[0], SEEK_SET);
        for (size_t i = 0; i < fixture.starts.size(); ++i)
        {
            std::fread(buffer.data(), 1, buffer.size(), in);
            int32_t length;
            // Copied out with memcpy because a byte buffer may not be read through an int32_t
            // pointer.
            std::memcpy(&length, buffer.data(), 4);
            destination.resize(static_cast<size_t>(length));
            std::memcpy(destination.data(), buffer.data() + 4, destination.size());
            benchmark::DoNotOptimize(destination.data());
        }
    }
    std::fclose(in);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fixture.starts.size() * fixture.objectSize));
}

void BM_RecordsFreadMemcpy(benchmark::State& state)
{
    const Fixture& fixture = RecordFile();
    FILE* in = std::fopen(fixture.path.c_str(), "rb");
    std::vector<uint8_t> buffer(fixture.objectSize);
    int32_t fields[16];
    for (auto _ : state)
    {
        // The previous pass left the position at the end of the file, so each pass goes back to
        // the first object.
        std::fseek(in, fixture.starts[0], SEEK_SET);
        for (size_t i = 0; i < fixture.starts.size(); ++i)
        {
            std::fread(buffer.data(), 1, buffer.size(), in);
            // Moves all sixteen fields in one copy, the lower bound for the field-by-field
            // transfer.
            std::memcpy(fields, buffer.data(), sizeof(fields));
            benchmark::DoNotOptimize(fields);
        }
    }
    std::fclose(in);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fixture.starts.size() * fixture.objectSize));
}
}

BENCHMARK(BM_BlobsBlockCache)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlobsFreadMemcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordsBlockCache)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordsFreadMemcpy)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
