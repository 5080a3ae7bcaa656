/*
 * Converts a mesh to bit-packed vectors and back. Compress packs the channels the mesh has;
 * Decompress derives the vertex count and channel mask from the item counts, resizes the mesh and
 * fills it. Normals and tangents keep only x, y and sign bits, and skin weights form a
 * variable-length stream, so these parts of the two methods must change together. Decompress
 * checks every vector and the sizes of its allocations before it first writes to the mesh.
 */
#include "Runtime/Mesh/CompressedMesh.h"

#include <cmath>
#include <cstring>
#include <string>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Serialize/StoredFileNote.h"

namespace
{
struct LevelBits
{
    // Bits per stored float; the normals figure is also used for tangents.
    int positions, uvs, normals;
};

// Level 1 keeps the most precision and level 3 the least. Any other level gives zero bits for all
// of them.
LevelBits BitsForLevel(int level)
{
    switch (level)
    {
    case 1: return {20, 16, 8};
    case 2: return {16, 10, 8};
    case 3: return {10, 8, 6};
    default: return {0, 0, 0};
    }
}

// The first items of a vector, at most limit of them; an empty list when the vector cannot hold
// what it declares. Items past what the mesh's vertices take are ignored.
PackedBitVector FirstItems(const PackedBitVector& v, uint64_t limit)
{
    // Works on a copy, so the stored vector keeps its declared count while the consistency test of
    // the callers covers just the items they will read.
    PackedBitVector first = v;
    if (first.m_NumItems > limit)
        first.m_NumItems = uint32_t(limit);
    return first;
}

// The result can be shorter than the limit, or empty, so callers compare their index with its
// size.
std::vector<uint32_t> UnpackAll(const PackedBitVector& source, uint64_t limit)
{
    std::vector<uint32_t> out;
    const PackedBitVector v = FirstItems(source, limit);
    if (!v.IsConsistent())
        return out;
    out.resize(v.GetNumItems());
    v.UnpackInts(out.data());
    return out;
}

std::vector<float> UnpackAllFloats(const PackedBitVector& source, uint64_t limit)
{
    std::vector<float> out;
    const PackedBitVector v = FirstItems(source, limit);
    if (!v.IsConsistent())
        return out;
    out.resize(v.GetNumItems());
    v.UnpackFloats(out.data(), 1, 4, 0, int(v.GetNumItems()));
    return out;
}
} // namespace

// Vectors for channels the mesh lacks are not touched, so whatever they held before the call
// remains.
void CompressedMesh::Compress(Mesh& mesh, int level)
{
    const LevelBits bits = BitsForLevel(level);
    const VertexData& vd = mesh.GetVertexData();
    const int n = int(vd.GetVertexCount());

    StrideIterator<Vector3f> positions = vd.GetVertexBegin();
    if (positions.GetPointer())
        m_Vertices.PackFloats(&positions->x, 3, positions.GetStride(), n, bits.positions, false);

    const std::vector<uint8_t>& ib = mesh.GetIndexBuffer();
    // The index buffer is raw bytes holding 16-bit indices, hence half as many items as bytes.
    std::vector<uint16_t> indices(ib.size() / 2);
    if (!indices.empty())
        std::memcpy(indices.data(), ib.data(), indices.size() * 2);
    m_Triangles.PackInts16(indices.data(), int(indices.size()));

    StrideIterator<Vector2f> uv0 = vd.GetUVBegin(0);
    StrideIterator<Vector2f> uv1 = vd.GetUVBegin(1);
    if (uv0.GetPointer() && uv1.GetPointer())
    {
        // Both UV sets share one vector and thus one value range, all of UV0 first. With 100
        // vertices UV0 takes floats 0 to 199 and UV1 200 to 399; the total of four floats per
        // vertex is how Decompress recognises the second set.
        std::vector<float> both(size_t(n) * 4);
        for (int i = 0; i < n; ++i)
        {
            both[2 * i] = uv0[i].x;
            both[2 * i + 1] = uv0[i].y;
            both[2 * (n + i)] = uv1[i].x;
            both[2 * (n + i) + 1] = uv1[i].y;
        }
        m_UV.PackFloats(both.data(), 2, 8, 2 * n, bits.uvs, true);
    }
    else if (uv0.GetPointer())
        m_UV.PackFloats(&uv0->x, 2, uv0.GetStride(), n, bits.uvs, true);
    else if (uv1.GetPointer())
        WarningString("Mesh compression doesn't work on Meshes wich only have a UV1 channel but no UV0 channel. UVs will be dropped.");

    StrideIterator<Vector3f> normals = vd.GetNormalBegin();
    if (normals.GetPointer())
    {
        // Only x and y are packed: for a unit normal z follows from them except for its sign,
        // which is stored separately as one flag per vertex.
        m_Normals.PackFloats(&normals->x, 2, normals.GetStride(), n, bits.normals, false);
        std::vector<uint32_t> signs(n);
        for (int i = 0; i < n; ++i)
            signs[i] = normals[i].z > 0 ? 1 : 0;
        m_NormalSigns.PackInts(signs.data(), n);
    }
    StrideIterator<Vector4f> tangents = vd.GetTangentBegin();
    if (tangents.GetPointer())
    {
        m_Tangents.PackFloats(&tangents->x, 2, tangents.GetStride(), n, bits.normals, false);
        // Two flags per vertex, z at the even index and w at the odd one. For w only the sign
        // survives.
        std::vector<uint32_t> signs(size_t(n) * 2);
        for (int i = 0; i < n; ++i)
        {
            signs[2 * i] = tangents[i].z > 0 ? 1 : 0;
            signs[2 * i + 1] = tangents[i].w > 0 ? 1 : 0;
        }
        m_TangentSigns.PackInts(signs.data(), 2 * n);
    }
    StrideIterator<ColorRGBA32> colors = vd.GetColorBegin();
    if (colors.GetPointer())
    {
        std::vector<uint32_t> values(n);
        for (int i = 0; i < n; ++i)
            values[i] = colors[i].AsUInt32();
        m_Colors.PackInts(values.data(), n);
    }

    const std::vector<BoneInfluence>& skin = mesh.GetSkin();
    if (!skin.empty())
    {
        // Weights are stored in 31sts, with as many entries as a vertex needs. A vertex ends when
        // its weights reach 31 or after three of them; in the latter case the fourth weight is the
        // remainder and only its bone is stored.
        std::vector<uint32_t> weights, bones;
        for (const BoneInfluence& b : skin)
        {
            // The highest slot with a nonzero weight. It stays 0 when slots 1 to 3 are empty, so
            // slot 0 is written even for a vertex without weights, which then ends up with all 31
            // on that bone.
            int last = 0;
            for (int k = 3; k >= 1; --k)
                if (b.weight[k] != 0)
                {
                    last = k;
                    break;
                }
            int sum = 0;
            for (int k = 0; k <= 2; ++k)
            {
                // Slot 0 is exempt because the reader tells vertices apart by their entries; a
                // vertex that wrote none would shift all later ones.
                if (k > 0 && (k > last || sum >= 31))
                    break;
                // Weights read from a file may lie outside 0..1 or be NaN.
                const float weight = b.weight[k] > 0.0f ? (b.weight[k] < 1.0f ? b.weight[k] : 1.0f) : 0.0f;
                // Rounds down, leaving a remainder for the last influence to take up.
                const int w = int(weight * 31.0f);
                weights.push_back(uint32_t(w));
                bones.push_back(uint32_t(b.boneIndex[k]));
                sum += w;
            }
            // Weights 0.4, 0.3, 0.2 and 0.1 store 12, 9 and 6, a sum of 27, plus four bones; the
            // reader gives the fourth 4/31. Weights 0.5 and 0.5 store 15 and 15, and the other
            // branch raises the last to 16 so that the sum reaches 31 and ends the vertex.
            if (last == 3 && sum <= 30)
                bones.push_back(uint32_t(b.boneIndex[3]));
            else if (sum <= 30)
                weights.back() += uint32_t(31 - sum);
        }
        m_Weights.PackInts(weights.data(), int(weights.size()));
        m_BoneIndices.PackInts(bones.data(), int(bones.size()));
    }
}

namespace
{
// To be called before anything is written to the mesh, followed by an immediate return, as both
// uses in Decompress do.
void TellDamaged(const Mesh& mesh)
{
    ErrorStringObject(FormatString("Compressed mesh data declares more items than it holds (mesh '%s'%s); the mesh is left empty.", mesh.GetName(),
                                   InStoredFilePhrase(mesh.GetInstanceID()).c_str()),
                      mesh.GetInstanceID());
}
} // namespace

void CompressedMesh::Decompress(Mesh& mesh) const
{
    if (!m_Vertices.IsConsistent() || !m_UV.IsConsistent() || !m_Normals.IsConsistent() || !m_Tangents.IsConsistent() ||
        !m_BindPoses.IsConsistent() || !m_Weights.IsConsistent() || !m_BoneIndices.IsConsistent() ||
        !m_Triangles.IsConsistent() || !m_Colors.IsConsistent() || !m_NormalSigns.IsConsistent() ||
        !m_TangentSigns.IsConsistent())
    {
        TellDamaged(mesh);
        return;
    }
    // A zero-bit vector holds any count in no bytes: the counts that size allocations are capped,
    // the others are read only as far as the vertices go.
    const uint64_t n = m_Vertices.GetNumItems() / 3;
    // Caps at 16,777,216 indices and, for bind poses, 16 floats for each of at most kMaxVertices
    // matrices.
    const uint64_t kMaxIndices = uint64_t(1) << 24;
    const uint64_t kMaxBindPoseItems = uint64_t(16) * Mesh::kMaxVertices;
    // Compared in 64 bits, before n is narrowed to uint32_t or int below.
    if (n > uint64_t(Mesh::kMaxVertices) || m_Triangles.GetNumItems() > kMaxIndices || m_BindPoses.GetNumItems() > kMaxBindPoseItems)
    {
        TellDamaged(mesh);
        return;
    }

    std::vector<uint8_t>& ib = mesh.GetIndexBufferForWriting();
    // Also runs for an empty triangle vector, which clears the indices the mesh had before.
    ib.assign(size_t(m_Triangles.GetNumItems()) * 2, 0);
    if (!ib.empty())
    {
        std::vector<uint16_t> indices(m_Triangles.GetNumItems());
        m_Triangles.UnpackInts16(indices.data());
        std::memcpy(ib.data(), indices.data(), ib.size());
    }

    // The item counts decide which channels exist; the vectors carry no separate channel flags.
    uint32_t mask = 0;
    if (m_Vertices.GetNumItems())
        mask |= kShaderChannelMaskVertex;
    if (m_Normals.GetNumItems())
        mask |= kShaderChannelMaskNormal;
    if (m_UV.GetNumItems())
        mask |= kShaderChannelMaskTexCoord0;
    // Without the test on n an empty mesh would match as 0 == 0 and gain a second UV set.
    if (m_UV.GetNumItems() == 4 * n && n != 0)
        mask |= kShaderChannelMaskTexCoord1;
    if (m_Tangents.GetNumItems())
        mask |= kShaderChannelMaskTangent;
    if (m_Colors.GetNumItems())
        mask |= kShaderChannelMaskColor;
    // Decompressed data is always full precision: the stored float channels are written as floats.
    mesh.SetStreamCompression(0);
    // Must come before the iterators below are taken, since they point into the vertex storage
    // sized here.
    mesh.ResizeVertices(uint32_t(n), mask, kVertexStreamsSingle, kVertexChannelsFullPrecision);
    VertexData& vd = mesh.GetVertexData();

    // Counts whole per-vertex groups, at most one per vertex: with 100 vertices, 301 UV floats
    // make 150 pairs, of which 100 are used.
    auto clampCount = [n](uint32_t items, uint32_t perVertex) { return items / perVertex < n ? items / perVertex : n; };
    if (StrideIterator<Vector3f> p = vd.GetVertexBegin(); p.GetPointer())
        m_Vertices.UnpackFloats(&p->x, 3, p.GetStride(), 0, int(n));
    if (StrideIterator<Vector2f> uv = vd.GetUVBegin(0); uv.GetPointer())
    {
        // The vector may hold fewer pairs than there are vertices, and the vertices left over keep
        // this zero.
        for (uint32_t i = 0; i < n; ++i)
            uv[i] = Vector2f(0, 0);
        m_UV.UnpackFloats(&uv->x, 2, uv.GetStride(), 0, int(clampCount(m_UV.GetNumItems(), 2)));
    }
    // Starts at item 2 * n, just past UV0.
    if (StrideIterator<Vector2f> uv = vd.GetUVBegin(1); uv.GetPointer())
        m_UV.UnpackFloats(&uv->x, 2, uv.GetStride(), int(2 * n), int(n));

    if (m_BindPoses.GetNumItems())
    {
        std::vector<float> values = UnpackAllFloats(m_BindPoses, kMaxBindPoseItems);
        std::vector<Matrix4x4f>& poses = mesh.GetBindposesForWriting();
        // Integer division drops an incomplete last matrix; the 64 bytes copied below are its 16
        // floats.
        poses.resize(values.size() / 16);
        for (size_t i = 0; i < poses.size(); ++i)
            std::memcpy(poses[i].m_Data, &values[16 * i], 64);
    }

    if (StrideIterator<Vector3f> nrm = vd.GetNormalBegin(); nrm.GetPointer())
    {
        std::vector<float> xy = UnpackAllFloats(m_Normals, 2 * n);
        std::vector<uint32_t> signs = UnpackAll(m_NormalSigns, n);
        for (uint32_t i = 0; i < n; ++i)
        {
            // Both components must be present. A vertex without stored data gets x = y = 0 and so
            // z = 1, negated only if its sign flag is 0.
            float x = 2 * i + 1 < xy.size() ? xy[2 * i] : 0, y = 2 * i + 1 < xy.size() ? xy[2 * i + 1] : 0;
            // Restores z from unit length: x = 0.6 and y = 0 give z = 0.8. Rounding in the packed
            // values can push x and y outside the unit circle, for example 0.8 and 0.61 with zz =
            // -0.0121; they are then scaled back onto it and z is 0, which avoids the root of a
            // negative number.
            float zz = 1 - x * x - y * y, z;
            if (zz >= 0)
                z = std::sqrt(zz);
            else
            {
                const float len = std::sqrt(x * x + y * y);
                x /= len;
                y /= len;
                z = 0;
            }
            if (i < signs.size() && signs[i] == 0)
                z = -z;
            nrm[i] = Vector3f(x, y, z);
        }
    }
    if (StrideIterator<Vector4f> tan = vd.GetTangentBegin(); tan.GetPointer())
    {
        std::vector<float> xy = UnpackAllFloats(m_Tangents, 2 * n);
        std::vector<uint32_t> signs = UnpackAll(m_TangentSigns, 2 * n);
        for (uint32_t i = 0; i < n; ++i)
        {
            float x = 2 * i + 1 < xy.size() ? xy[2 * i] : 0, y = 2 * i + 1 < xy.size() ? xy[2 * i + 1] : 0;
            // Same reconstruction as for normals, with the z flag at the even index.
            float zz = 1 - x * x - y * y, z;
            if (zz >= 0)
                z = std::sqrt(zz);
            else
            {
                const float len = std::sqrt(x * x + y * y);
                x /= len;
                y /= len;
                z = 0;
            }
            if (2 * i < signs.size() && signs[2 * i] == 0)
                z = -z;
            // A missing w flag counts as negative, unlike a missing z flag, which leaves z
            // positive.
            const float w = 2 * i + 1 < signs.size() && signs[2 * i + 1] != 0 ? 1.0f : -1.0f;
            tan[i] = Vector4f(x, y, z, w);
        }
    }
    if (StrideIterator<ColorRGBA32> col = vd.GetColorBegin(); col.GetPointer())
    {
        std::vector<uint32_t> values = UnpackAll(m_Colors, n);
        for (uint32_t i = 0; i < n; ++i)
        {
            // Vertices past the end of the stored colours become opaque white.
            const uint32_t v = i < values.size() ? values[i] : 0xffffffffu;
            col[i] = ColorRGBA32(uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24));
        }
    }

    if (m_Weights.GetNumItems())
    {
        // Four entries per vertex is the most a vertex can use, so the limit cuts off nothing that
        // is needed.
        std::vector<uint32_t> weights = UnpackAll(m_Weights, 4 * n);
        std::vector<uint32_t> bones = UnpackAll(m_BoneIndices, 4 * n);
        std::vector<BoneInfluence>& skin = mesh.GetSkinForWriting();
        // Vertices the stream does not reach keep this default record.
        skin.assign(n, BoneInfluence{});
        // Separate positions, because a fourth influence takes a bone but no weight and moves b
        // ahead of w.
        size_t w = 0, b = 0;
        uint32_t vertex = 0;
        int slot = 0, sum = 0;
        while (vertex < n && w < weights.size() && b < bones.size())
        {
            BoneInfluence& record = skin[vertex];
            record.weight[slot] = float(weights[w]) / 31.0f;
            record.boneIndex[slot] = int(bones[b]);
            sum += int(weights[w]);
            ++w;
            ++b;
            ++slot;
            // Tested before the slot count, so three weights that already reach 31 do not consume
            // a fourth bone, just as Compress wrote none.
            if (sum >= 31)
            {
                ++vertex;
                slot = 0;
                sum = 0;
            }
            else if (slot == 3)
            {
                // The bones can run out before the fourth one; the loop then ends with the first
                // three influences of this vertex filled in.
                if (b >= bones.size())
                    break;
                // The remainder is positive here because sums of 31 or more took the branch above;
                // 12, 9 and 6 leave 4/31.
                record.weight[3] = float(31 - sum) / 31.0f;
                record.boneIndex[3] = int(bones[b]);
                ++b;
                ++vertex;
                slot = 0;
                sum = 0;
            }
        }
    }
}
