// libFuzzer target: reads a mesh from the input bytes as its stored form, then runs the operations
// that walk what was read (triangles, bounds, skin caches, compression). Meshes arrive in
// downloaded bundles: a hostile one must be dropped with logged errors, never crash or read
// outside its arrays.
//
// Seeds: run once with VARAV_FUZZ_SEED_DIR=<folder> set to write well-formed meshes there.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transfer/MemoryCacheReader.h"
#include "Runtime/Core/Transfer/MemoryCacheWriter.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Mesh/CompressedMesh.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/RefCountedNameString.h"

namespace
{
void Quiet(const char*, const char*, LogType) {}

Mesh* NewMesh()
{
    return static_cast<Mesh*>(Object::CreateByClassID(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

std::vector<uint8_t> Write(Mesh& mesh)
{
    std::vector<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer transfer(0);
    transfer.GetCachedWriter().InitWrite(sink);
    mesh.SerializeWrite(transfer);
    transfer.GetCachedWriter().EndWrite();
    return bytes;
}

void WriteSeed(const char* folder, const std::string& name, const std::vector<uint8_t>& bytes)
{
    const std::string path = std::string(folder) + "/" + name;
    if (FILE* f = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

void WriteSeeds(const char* folder)
{
    for (int level = 0; level < 3; level += 2)
    {
        Mesh* mesh = NewMesh();
        const Vector3f positions[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
        const Vector3f normals[4] = {{0, 0, 1}, {0, 0, 1}, {0, 0, -1}, {0.6f, 0, 0.8f}};
        const Vector2f uvs[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        const ColorRGBA32 colors[4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
        mesh->SetVertices(positions, 4);
        mesh->SetNormals(normals, 4);
        mesh->SetUV(0, uvs, 4);
        mesh->SetUV(1, uvs, 4);
        mesh->SetColors32(colors, 4);
        mesh->SetSubMeshCount(2);
        const uint16_t tri[3] = {0, 1, 2};
        const uint16_t quad[4] = {0, 1, 3, 2};
        mesh->SetTriangles(tri, 3, 0, kPrimitiveTriangles, Mesh::k16BitIndices);
        mesh->SetTriangles(quad, 4, 1, kPrimitiveQuads, Mesh::k16BitIndices);
        BoneInfluence skin[4] = {{{1, 0, 0, 0}, {0, 0, 0, 0}}, {{0.5f, 0.5f, 0, 0}, {0, 1, 0, 0}},
                                 {{0.25f, 0.25f, 0.25f, 0.25f}, {0, 1, 2, 3}}, {{0, 0, 0, 0}, {1, 0, 0, 0}}};
        mesh->SetBoneWeights(skin, 4);
        std::vector<Matrix4x4f> poses(4, Matrix4x4f::identity);
        mesh->SetBindposes(poses.data(), 4);
        BlendShapeData& shapes = mesh->GetBlendShapeData();
        shapes.vertices.resize(2);
        shapes.vertices[1].index = 3;
        shapes.vertices[1].vertex = Vector3f(0, 0, 2);
        shapes.shapes.resize(1);
        shapes.shapes[0].vertexCount = 2;
        shapes.channels.resize(1);
        shapes.channels[0].name.Assign("Smile", kMemString);
        shapes.channels[0].frameCount = 1;
        shapes.fullWeights.push_back(100);
        mesh->SetMeshCompression(level);
        mesh->SetIsReadable(true);
        std::vector<uint8_t> bytes = Write(*mesh);
        WriteSeed(folder, "mesh-level" + std::to_string(level) + ".bin", bytes);
        // The same mesh with its stored "readable" flag holding 2: the one byte that differs from
        // the unreadable mesh's bytes is the flag. A stored bool may hold any byte value.
        mesh->SetIsReadable(false);
        const std::vector<uint8_t> unreadable = Write(*mesh);
        size_t differing = 0, at = 0;
        for (size_t i = 0; i < bytes.size() && bytes.size() == unreadable.size(); ++i)
            if (bytes[i] != unreadable[i])
            {
                ++differing;
                at = i;
            }
        if (differing != 1)
        {
            std::fprintf(stderr, "MeshFuzz: the readable flag is not one byte of the stored mesh (%zu differ)\n", differing);
            std::abort();
        }
        bytes[at] = 2;
        WriteSeed(folder, "mesh-level" + std::to_string(level) + "-readable-2.bin", bytes);
        DeleteObject(mesh);
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetLogMessageCallback(&Quiet);
    Object::StaticInitialize();
    Mesh::RegisterClass();
    Object::InitializeClasses();
    CommonNameStrings::StaticInitialize();
    if (const char* folder = std::getenv("VARAV_FUZZ_SEED_DIR"))
        WriteSeeds(folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An input whose last byte is odd is read with a resource image active: the four bytes before
    // that byte give the image's share of the rest, taken from its end.
    size_t streamSize = size;
    std::vector<uint8_t> imageBytes;
    const bool withImage = size >= 5 && (data[size - 1] & 1) != 0;
    if (withImage)
    {
        uint32_t share = 0;
        std::memcpy(&share, data + size - 5, 4);
        const size_t body = size - 5;
        const size_t imageSize = share % (body + 1);
        imageBytes.assign(data + body - imageSize, data + body);
        streamSize = body - imageSize;
    }
    std::vector<uint8_t> bytes(data, data + streamSize);
    Mesh* mesh = NewMesh();
    {
        ResourceImage image(imageBytes.data(), imageBytes.size());
        ResourceImageGroup group;
        group.images[kResourceImage] = &image;
        MemoryCacheReader provider(bytes);
        BinaryReadTransfer transfer(0);
        transfer.GetCachedReader().InitRead(provider, 0, bytes.size());
        transfer.GetCachedReader().SetResourceImageInfo(group);
        if (withImage)
            transfer.GetCachedReader().SetActiveResourceImage(kResourceImage);
        mesh->SerializeRead(transfer);
        transfer.GetCachedReader().EndRead();
    }
    mesh->AwakeAfterLoad(0);
    std::vector<int> triangles;
    mesh->GetTriangles(triangles);
    for (int i = 0; i < mesh->GetSubMeshCount(); ++i)
    {
        mesh->GetIndices(triangles, i);
        mesh->GetSubMeshVertexRange(i);
    }
    mesh->GetPrimitiveCount();
    mesh->RecalculateBounds();
    mesh->GetBoneWeights(2);
    mesh->GetBoneWeights(1);
    mesh->GetMaxBoneIndex();
    mesh->GetCachedBonesBounds();
    std::vector<ColorRGBAf> colors;
    mesh->GetColors(colors);
    if (mesh->GetStreamCompression() == 0)
        mesh->RecalculateNormals();
    // A mesh that survived the read must also compress and come back.
    CompressedMesh compressed;
    compressed.Compress(*mesh, 1 + int(size % 3));
    Mesh* copy = NewMesh();
    compressed.Decompress(*copy);
    DeleteObject(copy);
    DeleteObject(mesh);
    return 0;
}
