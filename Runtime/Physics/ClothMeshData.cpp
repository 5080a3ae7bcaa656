// The cloth's mesh buffers: a welded copy of the source mesh for the simulation, the render mesh
// that may keep the source's split vertices, the cooking of the cloth mesh and the taking of new
// simulation output (torn vertices and triangles included) into the render buffers.

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Physics/Cloth.h"
#include "Runtime/Physics/MemoryStream.h"
#include "Runtime/Physics/MeshCooking.h"
#include "Runtime/Physics/PhysicsManager.h"

namespace
{
// Compares raw bytes, so it suits a type without padding such as the four-byte colour; one
// differing bit makes two values different.
template <class T>
bool SameBytes(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Exact float comparison: 0 and -0 count as the same UV, while a NaN differs even from itself and
// so makes the vertices count as different.
bool SameUV(const Vector2f& a, const Vector2f& b)
{
    return a.x == b.x && a.y == b.y;
}

// Whether a welded-away source vertex looks different from the vertex it was welded into.
bool DiffersFromSurvivor(const VertexData& vd, uint32_t vertex, uint32_t survivor)
{
    // A channel the mesh lacks cannot tell two vertices apart, so it is skipped. Normals and
    // tangents are not compared here.
    for (int set = 0; set < 2; ++set)
    {
        StrideIterator<Vector2f> uv = vd.GetUVBegin(set);
        if (uv.GetPointer() != nullptr && !SameUV(uv[vertex], uv[survivor]))
            return true;
    }
    StrideIterator<ColorRGBA32> colors = vd.GetColorBegin();
    return colors.GetPointer() != nullptr && !SameBytes(colors[vertex], colors[survivor]);
}

// A channel missing from the mesh leaves out empty, which later code reads as "no such channel".
// Otherwise the array gets the full capacity at once: count values from the mesh and a zeroed tail
// that torn vertices fill later.
template <class T>
void CopyChannel(StrideIterator<T> source, dynamic_array<T>& out, uint32_t capacity, uint32_t count)
{
    if (source.GetPointer() == nullptr)
    {
        out.release();
        return;
    }
    out.resize_zeroed(capacity);
    for (uint32_t i = 0; i < count; ++i)
        out[i] = source[i];
}

// Gives each vertex born by tearing the attribute of the vertex it was torn from. The two sides
// are numbered differently: parents is indexed by simulation vertex, values by render vertex. With
// firstNew 100, start 120 and parents[100] = 7, the first new value is values[120] = values[7]. A
// vertex with no parent entry falls back to vertex 0.
template <class T>
void CopyFromParents(dynamic_array<T>& values, uint32_t start, uint32_t count, const dynamic_array<uint16_t>& parents,
                     uint32_t firstNew)
{
    // An absent channel must stay empty; growing it here would make it look present to the
    // renderer.
    if (values.empty())
        return;
    if (values.size() < start + count)
        values.resize_zeroed(start + count);
    for (uint32_t j = 0; j < count; ++j)
    {
        const uint32_t p = firstNew + j < parents.size() ? parents[firstNew + j] : 0;
        if (p < values.size())
            values[start + j] = values[p];
    }
}
}

bool Cloth::SetUpMeshData(bool worldSpace, bool noSplit, int tearMultiplier)
{
    ClothMeshBuffers& b = m_Buffers;
    Mesh* mesh = m_Mesh;
    if (mesh == nullptr)
        return false;
    if (!ExtractCollisionMeshData(*mesh, b.simPositions, b.simIndices, b.remap))
        return false;
    const VertexData& vd = mesh->GetVertexData();
    // Clamped before the conversion to unsigned: 0 would give empty arrays and a negative value a
    // huge capacity.
    const uint32_t c = tearMultiplier < 1 ? 1u : uint32_t(tearMultiplier);
    const uint32_t W = b.simPositions.size();
    const uint32_t I = b.simIndices.size();
    const uint32_t V = mesh->GetVertexCount();

    bool split = false;
    if (!noSplit)
    {
        const uint32_t N = b.remap.size();
        // Only entries from W on are compared with their survivors, and one visible difference is
        // enough to keep the split. If none is found the remap is dropped, and an empty remap is
        // what sends ProcessMeshData down its shared path.
        for (uint32_t e = W; e < N && !split; ++e)
            split = DiffersFromSurvivor(vd, e, b.remap[e]);
        if (!split)
            b.remap.release();
    }

    // The extracted data stays at the front of each array; the zeroed tail is room for vertices
    // and triangles that tearing adds.
    b.simPositions.resize_zeroed(W * c);
    b.simNormals.resize_zeroed(W * c);
    b.simIndices.resize_zeroed(I * c);
    // Parents matter only when the cloth can grow. SetUpMeshReceiveBuffers takes the empty array
    // as the sign that none are wanted.
    if (c >= 2)
    {
        b.parentIndices.resize_uninitialized(W * c);
        std::memset(b.parentIndices.data(), 0, size_t(W * c) * sizeof(uint16_t));
    }
    else
        b.parentIndices.release();

    uint32_t renderCapacity = W * c;
    if (split)
    {
        std::vector<int> triangles;
        mesh->GetTriangles(triangles);
        const uint32_t R = uint32_t(triangles.size());
        b.renderIndexArray.resize_zeroed(R + (c - 1) * I);
        for (uint32_t i = 0; i < R; ++i)
            b.renderIndexArray[i] = uint16_t(triangles[i]);
        // Room for every source vertex plus as many new ones as the simulation can add, which is W
        // * c - W. With V = 120, W = 100 and c = 2 that is 220.
        renderCapacity = V + (c - 1) * W;
        // Positions and normals stay zero until ProcessMeshData copies them from the simulation
        // through the remap.
        b.renderPositionArray.resize_zeroed(renderCapacity);
        b.renderNormalArray.resize_zeroed(renderCapacity);
        b.renderVertexCount = V;
        b.renderIndexCount = R;
        b.renderPositions = &b.renderPositionArray;
        b.renderNormals = &b.renderNormalArray;
        b.renderIndices = &b.renderIndexArray;
    }
    else
    {
        b.renderPositionArray.release();
        b.renderNormalArray.release();
        b.renderIndexArray.release();
        // Without a split the render pointers lead to the simulation arrays themselves, so new
        // output needs no copying and only the counts have to follow.
        b.renderPositions = &b.simPositions;
        b.renderNormals = &b.simNormals;
        b.renderIndices = &b.simIndices;
        b.renderVertexCount = W;
        b.renderIndexCount = I;
    }

    StrideIterator<Vector3f> normals = vd.GetNormalBegin();
    const bool hasNormals = normals.GetPointer() != nullptr;
    if (hasNormals)
    {
        if (!b.remap.empty())
        {
            // Several source vertices may share one survivor, in which case the one with the
            // highest number supplies the normal.
            for (uint32_t i = 0; i < b.remap.size() && i < V; ++i)
                if (b.remap[i] < b.simNormals.size())
                    b.simNormals[b.remap[i]] = normals[i];
        }
        else
            for (uint32_t i = 0; i < W && i < V; ++i)
                b.simNormals[i] = normals[i];
    }
    else
    {
        WarningString("Cloth simulation requires normals!");
        for (uint32_t i = 0; i < b.simNormals.size(); ++i)
            b.simNormals[i] = Vector3f(0, 0, 0);
    }

    StrideIterator<Vector4f> tangents = vd.GetTangentBegin();
    if (!noSplit)
    {
        // The source channels hold V entries, so no more are read, though the arrays are sized to
        // renderCapacity. FillVertexBuffer relies on that size matching the position array.
        const uint32_t count = b.renderVertexCount < V ? b.renderVertexCount : V;
        CopyChannel(vd.GetUVBegin(0), b.uv0, renderCapacity, count);
        CopyChannel(vd.GetUVBegin(1), b.uv1, renderCapacity, count);
        CopyChannel(vd.GetColorBegin(), b.colors, renderCapacity, count);
        CopyChannel(tangents, b.tangents, renderCapacity, count);
    }

    Varav::GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
    if (worldSpace && transform != nullptr)
    {
        Matrix4x4f localToWorld;
        transform->GetLocalToWorldMatrix(localToWorld);
        // Positions take the full matrix, scale included, whereas the directions below take the
        // one without scale so that their length is not changed by it. Only the W vertices in use
        // are moved; the spare tail stays zero.
        for (uint32_t i = 0; i < W; ++i)
            b.simPositions[i] = localToWorld.MultiplyPoint3(b.simPositions[i]);
        Matrix4x4f rotation;
        transform->GetLocalToWorldMatrixNoScale(rotation);
        if (hasNormals)
            for (uint32_t i = 0; i < W; ++i)
                b.simNormals[i] = rotation.MultiplyVector3(b.simNormals[i]);
        if (tangents.GetPointer() != nullptr)
            for (uint32_t i = 0; i < W && i < b.tangents.size(); ++i)
            {
                Vector4f& t = b.tangents[i];
                // Only x, y and z are rotated and normalised; w keeps its value. A rotated (0, 3,
                // 4) has length 5 and becomes (0, 0.6, 0.8), and a length of 1e-5 or less gives
                // zero instead of a division by almost nothing.
                Vector3f v = rotation.MultiplyVector3(Vector3f(t.x, t.y, t.z));
                const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
                v = length > 1e-5f ? Vector3f(v.x / length, v.y / length, v.z / length) : Vector3f(0, 0, 0);
                t.x = v.x;
                t.y = v.y;
                t.z = v.z;
            }
    }

    b.simVertexCount = W;
    b.simIndexCount = I;
    // Starts nonzero on purpose: the renderer treats a nonzero count as output waiting, so the
    // freshly set up mesh is taken like a simulation result.
    b.kitVertexCount = W;
    b.kitIndexCount = 0;
    b.kitParentIndexCount = 0;
    return true;
}

// Hands out raw pointers into the arrays and to the kit counts, so it must run after
// SetUpMeshData, and again if one of these arrays is resized.
void Cloth::SetUpMeshReceiveBuffers(PhysicsKit::MeshData& meshData)
{
    ClothMeshBuffers& b = m_Buffers;
    meshData.verticesPosBegin = b.simPositions.data();
    meshData.verticesPosByteStride = 12;
    // The limits are full capacities, not the counts in use; their difference is what tearing may
    // consume.
    meshData.maxVertices = b.simPositions.size();
    meshData.numVerticesPtr = &b.kitVertexCount;
    meshData.verticesNormalBegin = b.simNormals.empty() ? nullptr : b.simNormals.data();
    meshData.verticesNormalByteStride = 12;
    meshData.indicesBegin = b.simIndices.data();
    meshData.indicesByteStride = 2;
    meshData.maxIndices = b.simIndices.size();
    meshData.numIndicesPtr = &b.kitIndexCount;
    meshData.flags = PhysicsKit::kMeshData16BitIndices;
    if (!b.parentIndices.empty())
    {
        meshData.parentIndicesBegin = b.parentIndices.data();
        meshData.parentIndicesByteStride = 2;
        meshData.maxParentIndices = b.parentIndices.size();
        meshData.numParentIndicesPtr = &b.kitParentIndexCount;
    }
}

// Cooks the welded mesh into a memory stream and has the SDK build the cloth mesh from it. Needs
// the counts from SetUpMeshData, and describes only the used part of the arrays. Returns null when
// cooking fails or there is no SDK; the stream is deleted on each path.
PhysicsKit::ClothMesh* Cloth::CookClothMesh(bool tearable)
{
    PhysicsKit::ClothMeshDesc desc;
    desc.numVertices = m_Buffers.simVertexCount;
    desc.numTriangles = m_Buffers.simIndexCount / 3;
    desc.pointStrideBytes = 12;
    desc.triangleStrideBytes = 6;
    desc.points = m_Buffers.simPositions.data();
    desc.triangles = m_Buffers.simIndices.data();
    desc.flags = PhysicsKit::kClothMesh16BitIndices | (tearable ? uint32_t(PhysicsKit::kClothMeshTearable) : 0u);
    MemoryStream* stream = new MemoryStream(nullptr, 0);
    if (!PhysicsKit::CookClothMesh(desc, *stream))
    {
        ErrorString("Failed cooking cloth");
        delete stream;
        return nullptr;
    }
    PhysicsKit::PhysicsSDK* sdk = GetPhysicsSDK();
    PhysicsKit::ClothMesh* mesh = sdk != nullptr ? sdk->createClothMesh(*stream) : nullptr;
    delete stream;
    return mesh;
}

// Compares the counts the kit reported with those already taken and extends the render data by the
// difference. With W = 100, K = 103 and a remap of 120 entries, the remap grows to 123 and its new
// entries are 100, 101 and 102. A kit count of 0 adds nothing.
void Cloth::ProcessMeshData()
{
    ClothMeshBuffers& b = m_Buffers;
    const uint32_t W = b.simVertexCount;
    const uint32_t K = b.kitVertexCount;
    if (K > W)
    {
        const uint32_t n = K - W;
        uint32_t start = W;
        if (!b.remap.empty())
        {
            const uint32_t M = b.remap.size();
            b.remap.resize_uninitialized(M + n);
            for (uint32_t j = 0; j < n; ++j)
                b.remap[M + j] = uint16_t(W + j);
            start = M;
        }
        CopyFromParents(b.uv0, start, n, b.parentIndices, W);
        CopyFromParents(b.uv1, start, n, b.parentIndices, W);
        CopyFromParents(b.colors, start, n, b.parentIndices, W);
        CopyFromParents(b.tangents, start, n, b.parentIndices, W);
        b.simVertexCount = K;
        b.renderVertexCount += n;
    }
    const uint32_t J = b.kitIndexCount;
    if (!b.remap.empty())
    {
        if (b.renderPositionArray.size() < b.remap.size())
        {
            b.renderPositionArray.resize_zeroed(b.remap.size());
            b.renderNormalArray.resize_zeroed(b.remap.size());
        }
        // Copied on every call, as the simulated vertices move even when nothing tears. Render
        // vertices split from one simulation vertex get the same position, which keeps their seam
        // closed.
        for (uint32_t i = 0; i < b.remap.size(); ++i)
        {
            const uint16_t s = b.remap[i];
            if (s >= b.simPositions.size())
                continue;
            b.renderPositionArray[i] = b.simPositions[s];
            b.renderNormalArray[i] = b.simNormals[s];
        }
        if (J > b.simIndexCount)
        {
            const uint32_t I = b.simIndexCount;
            const uint32_t R = b.renderIndexCount;
            if (b.renderIndexArray.size() < R + (J - I))
                b.renderIndexArray.resize_zeroed(R + (J - I));
            for (uint32_t k = I; k < J; ++k)
            {
                const uint16_t index = b.simIndices[k];
                b.renderIndexArray[R + (k - I)] =
                    index < b.simVertexCount ? index : (index < b.remap.size() ? b.remap[index] : index);
            }
            b.renderIndexCount = R + (J - I);
            b.simIndexCount = J;
        }
    }
    else if (J > b.simIndexCount)
    {
        // The shared index array already holds the new triangles, so only the counts move on.
        b.simIndexCount = J;
        b.renderIndexCount = J;
    }
}
