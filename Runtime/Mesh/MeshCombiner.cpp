/*
 * Joins several meshes into one target in two stages, vertices first and then indices.
 * CombineMeshVertices lays the valid sources end to end and fills each channel in its own pass.
 * CombineMeshIndices then shifts each source's indices to where its vertices landed, using either
 * a running vertex count or an offset given per instance. CombineMeshes runs both stages on a
 * caller's mesh after checking the input. Static batching calls the stages separately:
 * StaticBatchCombineVertices creates the mesh and StaticBatchCombineIndices later gives it one
 * submesh per instance. All combined indices are 16-bit, so both stages refuse input that would
 * not fit.
 */
#include "Runtime/Mesh/MeshCombiner.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Mesh/Mesh.h"

namespace
{
// 16-bit indices address this many vertices.
const uint32_t kMaxCombinedVertices = 65536;

// The vertex stage drops an instance that fails this test from its counts, its running offsets and
// its copies alike, so those three stay in step.
bool IsValid(const CombineInstance& instance)
{
    return instance.mesh != nullptr && instance.mesh->GetVertexData().GetDataPtr() != nullptr && instance.subMeshIndex >= 0 &&
           instance.subMeshIndex < instance.mesh->GetSubMeshCount();
}

// The neutral value is (1, 1, 0, 0): scale in x and y, offset in z and w.
bool HasTilingOffset(const Vector4f& v)
{
    return v.x != 1.0f || v.y != 1.0f || v.z != 0.0f || v.w != 0.0f;
}

// A 3x3 matrix for directions, with a flag saying whether its results need normalising again.
struct NormalMatrix
{
    Matrix3x3f m;
    bool renormalize;
};

// Under uniform scale the matrix is divided by the scale, so unit normals stay unit length without
// a square root per vertex: a scale of 2 gives entries multiplied by 0.5. Non-uniform scale needs
// the inverse transpose to keep normals perpendicular to their surface: diag(2, 1, 1) becomes
// diag(0.5, 1, 1), which changes lengths, so renormalize is set.
NormalMatrix MakeNormalMatrix(const Matrix4x4f& transform)
{
    NormalMatrix result;
    float scale = 1.0f;
    const MatrixScaleType type = ComputeMatrixScaleType(transform, scale, 1e-5f);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            result.m.Get(r, c) = transform.Get(r, c);
    result.renormalize = type == kNonUniformScaleTransform;
    if (result.renormalize)
        result.m.InvertTranspose();
    else
    {
        const float inverse = 1.0f / scale;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                result.m.Get(r, c) *= inverse;
    }
    return result;
}

Vector3f TransformNormal(const NormalMatrix& n, const Vector3f& v)
{
    Vector3f out = n.m.MultiplyVector3(v);
    if (n.renormalize)
    {
        // A zero normal stays zero instead of being divided by its length.
        const float length = std::sqrt(out.x * out.x + out.y * out.y + out.z * out.z);
        if (length > 0.0f)
            out = out * (1.0f / length);
    }
    return out;
}

// Determinant of the upper 3x3 part. Its sign is what matters to the caller: below zero means the
// transform mirrors.
float UpperDeterminant(const Matrix4x4f& m)
{
    return m.Get(0, 0) * (m.Get(1, 1) * m.Get(2, 2) - m.Get(1, 2) * m.Get(2, 1)) -
           m.Get(0, 1) * (m.Get(1, 0) * m.Get(2, 2) - m.Get(1, 2) * m.Get(2, 0)) +
           m.Get(0, 2) * (m.Get(1, 0) * m.Get(2, 1) - m.Get(1, 1) * m.Get(2, 0));
}

// The largest index the instance's submesh uses; -1 for none.
int MaxSubMeshIndex(const CombineInstance& instance)
{
    std::vector<int> triangles;
    instance.mesh->GetSubMeshTriangles(triangles, instance.subMeshIndex);
    int highest = -1;
    for (int index : triangles)
        highest = std::max(highest, index);
    return highest;
}
} // namespace

// All checks run before the target is touched, so an error return in the loop leaves it as it was.
// A null mesh or a bad submesh index only draws a warning, and the later stages skip that
// instance. An unreadable mesh, or the target among its own sources, stops the whole call.
void CombineMeshes(const CombineInstance* instances, int count, Mesh& target, bool mergeSubMeshes, bool useMatrices)
{
    if (!target.IsReadable())
    {
        ErrorStringObject(FormatString("Cannot combine into mesh that does not allow access: %s", target.GetName()).c_str(),
                          target.GetInstanceID());
        return;
    }
    for (int i = 0; i < count; ++i)
    {
        const CombineInstance& instance = instances[i];
        if (instance.mesh == nullptr)
        {
            WarningStringObject(FormatString("Combine mesh instance %zu is null.", size_t(i)).c_str(), target.GetInstanceID());
            continue;
        }
        // There is no continue here: the mesh must still pass the readability and self-reference
        // checks below, although it will add no vertices.
        if (instance.subMeshIndex < 0 || instance.subMeshIndex >= instance.mesh->GetSubMeshCount())
            WarningStringObject(
                FormatString("Submesh index %d is invalid for mesh %s.", instance.subMeshIndex, instance.mesh->GetName()).c_str(),
                target.GetInstanceID());
        if (!instance.mesh->IsReadable())
        {
            ErrorStringObject(FormatString("Cannot combine mesh that does not allow access: %s", instance.mesh->GetName()).c_str(),
                              target.GetInstanceID());
            return;
        }
        if (instance.mesh == &target)
        {
            ErrorStringObject(
                FormatString("Cannot combine into a mesh that is also in the CombineInstances input: %s", target.GetName()).c_str(),
                target.GetInstanceID());
            return;
        }
    }
    // A copy, because CombineMeshVertices passes the name back to SetName on this same target.
    const std::string name = target.GetName();
    if (!CombineMeshVertices(instances, count, name.c_str(), target, useMatrices))
        return;
    CombineMeshIndices(instances, count, target, mergeSubMeshes, false);
    target.RecalculateBounds();
    target.ApplyVertexLayout(target.GetVertexCount(), target.GetAvailableChannels());
}

// Replaces the target's vertices, skin and bind poses with those of the valid instances. It
// returns false before changing the target if they hold too many vertices. The target must not be
// one of the sources, since it is cleared before they are read; CombineMeshes checks this, this
// function does not.
bool CombineMeshVertices(const CombineInstance* instances, int count, const char* name, Mesh& target, bool useMatrices)
{
    uint32_t vertexCount = 0, channels = kShaderChannelMaskVertex;
    size_t bindPoseCount = 0;
    bool skin = false;
    for (int i = 0; i < count; ++i)
    {
        const CombineInstance& instance = instances[i];
        if (!IsValid(instance))
            continue;
        const Mesh& mesh = *instance.mesh;
        vertexCount += mesh.GetVertexCount();
        // The target gets a channel if even one source has it, and sources lacking it are filled
        // with defaults below. Channels outside this mask are not carried over.
        channels |= mesh.GetAvailableChannels() & (kShaderChannelMaskNormal | kShaderChannelMaskColor | kShaderChannelMaskTexCoord0 |
                                                   kShaderChannelMaskTexCoord1 | kShaderChannelMaskTangent);
        // A lightmap tiling has to be baked into the second UV set, so that set is needed even
        // when no source has one.
        if (HasTilingOffset(instance.lightmapTilingOffset))
            channels |= kShaderChannelMaskTexCoord1;
        // Poses are counted for valid meshes without a skin too, because the copy below advances
        // its bone base by the same amount for them.
        bindPoseCount += mesh.GetBindposes().size();
        skin = skin || (!mesh.GetBindposes().empty() && !mesh.GetSkin().empty());
    }
    // Past this the 16-bit indices of the combined mesh would wrap onto other vertices.
    if (vertexCount > kMaxCombinedVertices)
    {
        // 65536 vertices still fit, the last having index 65535. Two meshes of 40000 and 30000
        // vertices make 70000 and are refused.
        ErrorStringObject(FormatString("Cannot combine meshes into %s: together they hold %u vertices, more than 65536.", name,
                                       vertexCount)
                              .c_str(),
                          target.GetInstanceID());
        return false;
    }

    target.Clear(true);
    target.ResizeVertices(vertexCount, channels, target.GetStreamsLayout(), target.GetChannelsLayout());
    target.SetName(name);
    // Colours are copied in the order the sources hold them.
    target.m_ColorsInDeviceOrder = g_GraphicsCaps.swapsVertexColorChannels;
    if (skin)
    {
        // Sized for every vertex and pose up front, so sources without a skin or without matching
        // bone name hashes simply keep these defaults.
        target.m_Skin.assign(vertexCount, BoneInfluence{});
        target.m_BindPose.assign(bindPoseCount, Matrix4x4f::identity);
        target.m_BoneNameHashes.assign(bindPoseCount, 0u);
    }

    const VertexData& out = target.GetVertexData();
    std::vector<NormalMatrix> normalMatrices;
    // Invalid instances get an entry too, so the instance number passed to the writers below can
    // index this list directly.
    if (channels & (kShaderChannelMaskNormal | kShaderChannelMaskTangent))
        for (int i = 0; i < count; ++i)
            normalMatrices.push_back(MakeNormalMatrix(instances[i].transform));

    // One pass per channel over the valid sources, each at its running vertex offset.
    auto forEachSource = [&](auto&& write) {
        // Restarting from 0 over the same valid sources gives each mesh the same range in every
        // pass, which keeps the channels of one vertex together.
        uint32_t offset = 0;
        for (int i = 0; i < count; ++i)
        {
            if (!IsValid(instances[i]))
                continue;
            write(i, instances[i], instances[i].mesh->GetVertexData(), offset, instances[i].mesh->GetVertexCount());
            offset += instances[i].mesh->GetVertexCount();
        }
    };
    forEachSource([&](int, const CombineInstance& in, const VertexData& src, uint32_t offset, uint32_t n) {
        StrideIterator<Vector3f> s = src.GetVertexBegin(), d = out.GetVertexBegin() + offset;
        for (uint32_t v = 0; v < n; ++v)
            d[v] = useMatrices ? in.transform.MultiplyPoint3(s[v]) : s[v];
    });
    if (channels & kShaderChannelMaskNormal)
        forEachSource([&](int i, const CombineInstance&, const VertexData& src, uint32_t offset, uint32_t n) {
            StrideIterator<Vector3f> s = src.GetNormalBegin(), d = out.GetNormalBegin() + offset;
            // The default up normal is written as it is, not turned by the instance's transform.
            for (uint32_t v = 0; v < n; ++v)
                d[v] = !s.GetPointer() ? Vector3f(0, 1, 0) : useMatrices ? TransformNormal(normalMatrices[size_t(i)], s[v]) : s[v];
        });
    if (channels & kShaderChannelMaskTangent)
        forEachSource([&](int i, const CombineInstance&, const VertexData& src, uint32_t offset, uint32_t n) {
            StrideIterator<Vector4f> s = src.GetTangentBegin(), d = out.GetTangentBegin() + offset;
            for (uint32_t v = 0; v < n; ++v)
            {
                if (!s.GetPointer())
                    d[v] = Vector4f(1, 0, 0, 1);
                else if (useMatrices)
                {
                    const Vector3f t = TransformNormal(normalMatrices[size_t(i)], Vector3f(s[v].x, s[v].y, s[v].z));
                    d[v] = Vector4f(t.x, t.y, t.z, s[v].w);
                }
                else
                    d[v] = s[v];
            }
        });
    if (channels & kShaderChannelMaskTexCoord0)
        forEachSource([&](int, const CombineInstance&, const VertexData& src, uint32_t offset, uint32_t n) {
            StrideIterator<Vector2f> s = src.GetUVBegin(0), d = out.GetUVBegin(0) + offset;
            for (uint32_t v = 0; v < n; ++v)
                d[v] = s.GetPointer() ? s[v] : Vector2f(0, 0);
        });
    if (channels & kShaderChannelMaskTexCoord1)
        forEachSource([&](int, const CombineInstance& in, const VertexData& src, uint32_t offset, uint32_t n) {
            // Without a second UV set the first one stands in, and the tiling then applies to
            // that. With tiling (0.5, 0.5, 0.25, 0), the UV (1, 1) becomes (0.75, 0.5). A source
            // with no UVs at all ends up at the tiling's offset.
            StrideIterator<Vector2f> s = src.GetUVBegin(1).GetPointer() ? src.GetUVBegin(1) : src.GetUVBegin(0);
            StrideIterator<Vector2f> d = out.GetUVBegin(1) + offset;
            const Vector4f& t = in.lightmapTilingOffset;
            const bool tiled = HasTilingOffset(t);
            for (uint32_t v = 0; v < n; ++v)
            {
                const Vector2f uv = s.GetPointer() ? s[v] : Vector2f(0, 0);
                d[v] = tiled ? Vector2f(uv.x * t.x + t.z, uv.y * t.y + t.w) : uv;
            }
        });
    if (channels & kShaderChannelMaskColor)
        forEachSource([&](int, const CombineInstance&, const VertexData& src, uint32_t offset, uint32_t n) {
            StrideIterator<ColorRGBA32> s = src.GetColorBegin(), d = out.GetColorBegin() + offset;
            // White is the same in either channel order, so the default needs no conversion.
            for (uint32_t v = 0; v < n; ++v)
                d[v] = s.GetPointer() ? s[v] : ColorRGBA32(255, 255, 255, 255);
        });
    if (skin)
    {
        // Number of bind poses already placed, which is also the amount added to the next source's
        // bone indices. After a mesh with 20 poses, bone 3 of the next mesh becomes bone 23.
        size_t b = 0;
        forEachSource([&](int, const CombineInstance& in, const VertexData&, uint32_t offset, uint32_t n) {
            const Mesh& mesh = *in.mesh;
            const std::vector<BoneInfluence>& sourceSkin = mesh.GetSkin();
            for (uint32_t v = 0; v < n; ++v)
            {
                BoneInfluence record{};
                // A skin shorter than the vertex array leaves the remaining vertices with the
                // default record.
                if (v < sourceSkin.size())
                {
                    record = sourceSkin[v];
                    for (int& bone : record.boneIndex)
                        bone += int(b);
                }
                target.m_Skin[offset + v] = record;
            }
            const std::vector<Matrix4x4f>& poses = mesh.GetBindposes();
            std::copy(poses.begin(), poses.end(), target.m_BindPose.begin() + std::ptrdiff_t(b));
            // Hashes are copied only when there is one per pose; otherwise this source's entries
            // stay 0, and the following sources keep their places.
            if (mesh.m_BoneNameHashes.size() == poses.size())
                std::copy(mesh.m_BoneNameHashes.begin(), mesh.m_BoneNameHashes.end(), target.m_BoneNameHashes.begin() + std::ptrdiff_t(b));
            b += poses.size();
        });
    }
    if (count > 0 && instances[0].mesh != nullptr)
        target.m_RootBoneNameHash = instances[0].mesh->m_RootBoneNameHash;
    // Only vertex channels are reported as changed; the indices are written separately by
    // CombineMeshIndices.
    target.SetChannelsDirty(channels, false);
    return true;
}

// Writes one instance's shifted indices to output and returns how many. The mesh must not be null,
// output must have room for the whole list, and the sums must fit 16 bits, which
// CombineMeshIndices checks beforehand. For a mirroring transform the whole list is written
// backwards, which reverses each triangle's winding and also the order of the triangles: 0, 1, 2
// with offset 10 becomes 12, 11, 10.
int CombineInstanceIndices(const CombineInstance& instance, bool useGivenOffsets, int& runningOffset, uint16_t* output)
{
    const Mesh& mesh = *instance.mesh;
    // Returning before runningOffset moves matches the vertex stage, which gives an instance with
    // a bad submesh index no vertices.
    if (instance.subMeshIndex < 0 || instance.subMeshIndex >= mesh.GetSubMeshCount())
        return 0;
    // With running offsets, a mesh placed after one of 100 vertices has its index 3 written as
    // 103. Given offsets let several instances refer to the same stretch of vertices.
    const int offset = useGivenOffsets ? instance.vertexOffset : runningOffset;
    runningOffset += int(mesh.GetVertexCount());
    std::vector<int> triangles;
    mesh.GetSubMeshTriangles(triangles, instance.subMeshIndex);
    const int n = int(triangles.size());
    // A mirroring transform flips the winding; the order follows it even when the vertices
    // were not transformed.
    if (UpperDeterminant(instance.transform) >= 0.0f)
        for (int i = 0; i < n; ++i)
            output[i] = uint16_t(triangles[size_t(i)] + offset);
    else
        for (int i = 0; i < n; ++i)
            output[i] = uint16_t(triangles[size_t(n - 1 - i)] + offset);
    return n;
}

// Works in two walks over the instances: the first checks ranges and measures the buffer, the
// second writes. With mergeSubMeshes all triangles go into submesh 0; otherwise instance i fills
// submesh i.
bool CombineMeshIndices(const CombineInstance* instances, int count, Mesh& target, bool mergeSubMeshes, bool useGivenOffsets)
{
    // Every index must still address a vertex after its offset is added, before anything is written.
    size_t total = 0, largest = 0;
    int running = 0;
    for (int i = 0; i < count; ++i)
    {
        const CombineInstance& instance = instances[i];
        if (instance.mesh == nullptr)
            continue;
        const int offset = useGivenOffsets ? instance.vertexOffset : running;
        running += int(instance.mesh->GetVertexCount());
        if (instance.subMeshIndex < 0 || instance.subMeshIndex >= instance.mesh->GetSubMeshCount())
            continue;
        const int highest = MaxSubMeshIndex(instance);
        // An empty submesh reports -1 and passes, having no index to shift. With offset 60000 a
        // highest index of 5535 just fits, while 5536 fails.
        if (highest >= 0 && (offset < 0 || highest + offset > 65535))
        {
            ErrorStringObject(FormatString("Cannot combine the indices of %s into %s: vertex offset %d puts index %d past 65535.",
                                           instance.mesh->GetName(), target.GetName(), offset, highest + offset)
                                  .c_str(),
                              target.GetInstanceID());
            return false;
        }
        std::vector<int> triangles;
        instance.mesh->GetSubMeshTriangles(triangles, instance.subMeshIndex);
        total += triangles.size();
        largest = std::max(largest, triangles.size());
    }

    // Merging needs room for all the lists at once; separate submeshes reuse the buffer one after
    // another, so the longest list is enough. At least one element is kept even when there are no
    // triangles.
    std::vector<uint16_t> buffer(std::max<size_t>(mergeSubMeshes ? total : largest, 1));
    // The writing walk counts its offsets again from the first instance.
    running = 0;
    if (mergeSubMeshes)
    {
        target.SetSubMeshCount(1);
        int written = 0;
        for (int i = 0; i < count; ++i)
            if (instances[i].mesh != nullptr)
                written += CombineInstanceIndices(instances[i], useGivenOffsets, running, buffer.data() + written);
        target.SetTriangles(buffer.data(), written, 0, kPrimitiveTriangles, Mesh::k16BitIndices);
        return true;
    }
    // Null instances keep their slot, so submesh numbers still match instance numbers.
    target.SetSubMeshCount(std::max(count, 1));
    for (int i = 0; i < count; ++i)
    {
        if (instances[i].mesh == nullptr)
            continue;
        const int written = CombineInstanceIndices(instances[i], useGivenOffsets, running, buffer.data());
        target.SetTriangles(buffer.data(), written, i, kPrimitiveTriangles, Mesh::k16BitIndices);
    }
    return true;
}

// Returns a new mesh holding the sources' vertices already moved by their transforms, or null if
// they do not fit. It has no indices until StaticBatchCombineIndices adds them.
Mesh* StaticBatchCombineVertices(const CombineInstance* instances, int count, const char* name)
{
    std::vector<CombineInstance> sources(instances, instances + count);
    // Vertices are taken per whole mesh, whichever submesh is asked for. Index 0 in this private
    // copy keeps an entry from being rejected for its submesh number, as long as its mesh has a
    // submesh at all; the caller's array is unchanged.
    for (CombineInstance& source : sources)
        source.subMeshIndex = 0;
    Mesh* mesh = static_cast<Mesh*>(Object::CreateByClassID(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (!CombineMeshVertices(sources.data(), count, name, *mesh, true))
    {
        DeleteObject(mesh);
        return nullptr;
    }
    return mesh;
}

// Each instance's vertexOffset must be the position in combined where its mesh's vertices begin,
// because offsets are not counted here. If an index does not fit, it returns false and leaves the
// flags as they were.
bool StaticBatchCombineIndices(const CombineInstance* instances, int count, Mesh& combined)
{
    if (!CombineMeshIndices(instances, count, combined, false, true))
        return false;
    // From here on CombineMeshes refuses this mesh both as a source and as a target. The flags are
    // set before AwakeAfterLoad so that it runs with their final values.
    combined.m_IsReadable = false;
    combined.m_KeepIndices = true;
    combined.AwakeAfterLoad(0);
    return true;
}
