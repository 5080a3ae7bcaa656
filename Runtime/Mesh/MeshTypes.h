/*
 * Gives each record a Transfer template that hands its fields, one after another, to a transfer
 * object, so the same routine serves reading and writing. The names, the order of the fields and
 * the Align calls make up the stored layout; changing one of them changes how existing data is
 * understood. Small wrappers supply that template for maths types: those holding a pointer work on
 * the caller's value in place, those holding a value can stand in an array. The blend-shape
 * records refer to one another by array position, so their arrays have to be changed together.
 */
#pragma once
// The records a mesh stores beside its vertices: submeshes, skin, blend shapes, and the stored
// forms of the maths types they hold.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Transfer/SerializeTraits.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/VectorKernels.h"
#include "Runtime/Mesh/RefCountedNameString.h"

// A submesh's topology uses the device's primitive numbers (0 triangles ... 5 points).
typedef GfxPrimitiveType MeshTopology;

// Vector3f and AABB carry no transfer of their own; these views give them their stored forms.
struct StoredVector3
{
    // Points at the caller's vector, so a reading transfer fills it directly. The wrapper must not
    // outlive that vector.
    Vector3f* v;
    static const char* GetTypeString() { return "Vector3f"; }
    template <class T>
    void Transfer(T& t)
    {
        t.Transfer(v->x, "x");
        t.Transfer(v->y, "y");
        t.Transfer(v->z, "z");
    }
};

// A Vector3f element of a stored array.
struct StoredVector3Value
{
    // Held by value, so that an array element owns its numbers; with the pointer form each element
    // would need a vector living elsewhere.
    Vector3f v;
    static const char* GetTypeString() { return "Vector3f"; }
    template <class T>
    void Transfer(T& t)
    {
        t.Transfer(v.x, "x");
        t.Transfer(v.y, "y");
        t.Transfer(v.z, "z");
    }
};

// Wraps v just for the length of the call; when the transfer reads, v itself is changed.
template <class TransferFunction>
void TransferVector3(TransferFunction& transfer, Vector3f& v, const char* name)
{
    StoredVector3 stored{&v};
    transfer.Transfer(stored, name);
}

// Nests the vector wrapper twice, so a box is stored as six floats: the center's x, y and z, then
// the extent's.
struct StoredAABB
{
    AABB* box;
    static const char* GetTypeString() { return "AABB"; }
    template <class T>
    void Transfer(T& t)
    {
        TransferVector3(t, box->m_Center, "m_Center");
        TransferVector3(t, box->m_Extent, "m_Extent");
    }
};

template <class TransferFunction>
void TransferAABB(TransferFunction& transfer, AABB& box, const char* name)
{
    StoredAABB stored{&box};
    transfer.Transfer(stored, name);
}

struct SubMesh
{
    // The mesh keeps its indices as bytes, two to an index, so an offset in bytes is twice the
    // index position: index 300 lies at byte 600.
    uint32_t firstByte = 0;
    uint32_t indexCount = 0;
    // Mesh::FillIndexBufferData sets the bit 1 << topology and passes over values outside 0 to 31,
    // for which the shift would be undefined.
    int32_t topology = kPrimitiveTriangles;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    AABB localAABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));

    static const char* GetTypeString() { return "SubMesh"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The version is given to type-tree transfers alone. In the others if constexpr discards
        // the call, so they compile even without a SetVersion of their own.
        if constexpr (TransferFunction::IsTypeTreeTransfer())
            transfer.SetVersion(2);
        transfer.Transfer(firstByte, "firstByte");
        transfer.Transfer(indexCount, "indexCount");
        transfer.Transfer(topology, "topology");
        transfer.Transfer(firstVertex, "firstVertex");
        transfer.Transfer(vertexCount, "vertexCount");
        TransferAABB(transfer, localAABB, "localAABB");
    }
};

struct StoredMatrix
{
    Matrix4x4f m;
    static const char* GetTypeString() { return "Matrix4x4f"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The first digit of the names runs fastest: m_Data[1] is stored as e10, m_Data[4] as e01
        // and m_Data[12] as e03. The table must keep step with the order of m_Data.
        static const char* const kNames[16] = {"e00", "e10", "e20", "e30", "e01", "e11", "e21", "e31",
                                               "e02", "e12", "e22", "e32", "e03", "e13", "e23", "e33"};
        for (int i = 0; i < 16; ++i)
            transfer.Transfer(m.m_Data[i], kNames[i]);
    }
};

struct StoredBoneInfluence
{
    BoneInfluence b{};
    static const char* GetTypeString() { return "BoneInfluence"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // All four weights come before the four bone indices, and the brackets are part of the
        // stored names.
        transfer.Transfer(b.weight[0], "weight[0]");
        transfer.Transfer(b.weight[1], "weight[1]");
        transfer.Transfer(b.weight[2], "weight[2]");
        transfer.Transfer(b.weight[3], "weight[3]");
        transfer.Transfer(b.boneIndex[0], "boneIndex[0]");
        transfer.Transfer(b.boneIndex[1], "boneIndex[1]");
        transfer.Transfer(b.boneIndex[2], "boneIndex[2]");
        transfer.Transfer(b.boneIndex[3], "boneIndex[3]");
    }
};

// One delta of a blend shape. Its index names the mesh vertex it applies to, so a shape can list
// just the vertices it changes.
struct BlendShapeVertex
{
    Vector3f vertex = Vector3f(0, 0, 0);
    Vector3f normal = Vector3f(0, 0, 0);
    Vector3f tangent = Vector3f(0, 0, 0);
    uint32_t index = 0;

    static const char* GetTypeString() { return "BlendShapeVertex"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferVector3(transfer, vertex, "vertex");
        TransferVector3(transfer, normal, "normal");
        TransferVector3(transfer, tangent, "tangent");
        transfer.Transfer(index, "index");
    }
};

// One frame: a run of entries in BlendShapeData::vertices, not of mesh vertices. A first of 10 and
// a count of 5 cover entries 10 to 14.
struct MeshBlendShape
{
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    bool hasNormals = false;
    bool hasTangents = false;

    static const char* GetTypeString() { return "MeshBlendShape"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(firstVertex, "firstVertex");
        transfer.Transfer(vertexCount, "vertexCount");
        transfer.Transfer(hasNormals, "hasNormals");
        transfer.Transfer(hasTangents, "hasTangents");
        // The two flags can leave the stream unaligned. The padding belongs to the layout, so
        // reading and writing must both take this step.
        transfer.Align();
    }
};

struct MeshBlendShapeChannel
{
    RefCountedNameString name;
    // Stored beside the name and read back as it stands; Transfer does not work it out again from
    // the text.
    uint32_t nameHash = 0;
    int32_t frameIndex = 0;
    int32_t frameCount = 0;

    static const char* GetTypeString() { return "MeshBlendShapeChannel"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The name travels as a std::string in between. When writing, a null name becomes empty
        // text, because a std::string cannot be built from a null pointer.
        std::string text;
        if constexpr (!TransferFunction::IsReading())
            text = name.c_str() ? name.c_str() : "";
        transfer.Transfer(text, "name");
        // Text can have any length, so the stream is aligned again before the 32-bit fields.
        transfer.Align();
        // Assigned on reading alone; a write leaves the channel's name untouched.
        if constexpr (TransferFunction::IsReading())
            name.Assign(text.c_str(), kMemString);
        transfer.Transfer(nameHash, "nameHash");
        transfer.Transfer(frameIndex, "frameIndex");
        transfer.Transfer(frameCount, "frameCount");
    }
};

struct BlendShapeData
{
    std::vector<BlendShapeVertex> vertices;
    std::vector<MeshBlendShape> shapes;
    std::vector<MeshBlendShapeChannel> channels;
    std::vector<float> fullWeights;

    // Empties all the arrays at once, since entries left in one would refer to positions gone from
    // another.
    void Clear()
    {
        vertices.clear();
        shapes.clear();
        channels.clear();
        fullWeights.clear();
    }
    int GetChannelCount() const { return int(channels.size()); }
    const char* GetChannelName(int index) const;
    int FindChannelIndex(const char* name) const;
    int FindChannelIndexByHash(uint32_t hash) const;
    // False when a frame, a channel or a delta points outside its arrays or the mesh's vertices.
    bool IsValid(uint32_t meshVertexCount) const;

    static const char* GetTypeString() { return "BlendShapeData"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(vertices, "vertices");
        transfer.Transfer(shapes, "shapes");
        transfer.Transfer(channels, "channels");
        transfer.Transfer(fullWeights, "fullWeights");
    }
};
