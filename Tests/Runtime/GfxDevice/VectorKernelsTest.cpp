/*
 * Runs the skinning, batch, sprite and matrix kernels of two sets, scalar and SSE2, through one
 * table of function pointers, and checks that they agree byte for byte or give values worked out
 * by hand. The batch tests at the end go one level higher, through TransformVerticesForBatch,
 * whose kernel path and per-vertex loop must also write equal bytes. Exact equality makes the
 * order of floating-point operations part of what is tested. Random input comes from generators
 * with fixed seeds, so an added or moved draw changes the values that follow it in that test.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/Math/MatrixMultiply.h"
#include "Runtime/GfxDevice/TransformVertices.h"
#include "Runtime/GfxDevice/VectorKernels.h"

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace
{
// Both implementations of every kernel, so that each case runs on both and compares the bytes.
struct Implementation
{
    // The namespace's own name, put into the failure trace to tell which set went wrong.
    const char* name;
    // First index: 1, 2 or 4 bones per vertex. Second index: position alone, with normal, or with
    // normal and tangent.
    SkinKernel skin[3][3];
    // Points at the namespace's own table, to be indexed with TransformVerticesKernelIndex.
    const TransformVerticesKernel* transform;
    // Entry 0 writes vertices without normals, entry 1 with normals and tangents.
    TransformSpriteKernel sprite[2];
    // Takes left factor, right factor and output. The output may be the same memory as either
    // factor.
    void (*multiply)(const float*, const float*, float*);
    void (*transpose)(const float*, float*);
    // Takes the base, the left factors, the right factors, the output and a count; entry i of the
    // output is base * (left[i] * right[i]).
    void (*multiplyArray)(const Matrix4x4f*, const Matrix4x4f*, const Matrix4x4f*, Matrix4x4f*, size_t);
};

// Fills the fields by position, so the order here must follow the struct. The skinning kernels
// share one pointer type, so two of them swapped would still compile and would show only as
// failing tests.
#define VARAV_IMPLEMENTATION(ns)                                                                                                   \
    Implementation                                                                                                                 \
    {                                                                                                                              \
        #ns,                                                                                                                       \
            {{&ns::SkinNEON1BonePos, &ns::SkinNEON1BonePosNormal, &ns::SkinNEON1BonePosNormalTangent},                             \
             {&ns::SkinNEON2BonesPos, &ns::SkinNEON2BonesPosNormal, &ns::SkinNEON2BonesPosNormalTangent},                          \
             {&ns::SkinNEON4BonesPos, &ns::SkinNEON4BonesPosNormal, &ns::SkinNEON4BonesPosNormalTangent}},                         \
            ns::TransformVerticesNEON, {&ns::TransformSpriteVerticesNEON, &ns::TransformSpriteVerticesNormalsNEON},                \
            &ns::MultiplyMatrices4x4, &ns::TransposeMatrix4x4f, &ns::MultiplyMatrixArrayWithBase4x4                                \
    }

// The scalar set comes first; the matrix test takes its results as the reference.
const Implementation kImplementations[2] = {VARAV_IMPLEMENTATION(ScalarKernels), VARAV_IMPLEMENTATION(SSE2Kernels)};

Matrix4x4f RandomMatrix(std::mt19937& rng)
{
    std::uniform_real_distribution<float> d(-3.0f, 3.0f);
    Matrix4x4f m;
    for (float& e : m.m_Data)
        e = d(rng);
    // The bottom row becomes 0, 0, 0, 1, so the matrix is affine and a transformed point keeps w =
    // 1.
    m[3] = m[7] = m[11] = 0.0f;
    m[15] = 1.0f;
    return m;
}

std::vector<float> RandomFloats(std::mt19937& rng, size_t n)
{
    std::uniform_real_distribution<float> d(-10.0f, 10.0f);
    std::vector<float> v(n);
    for (float& f : v)
        f = d(rng);
    return v;
}

TEST(VectorKernels, SkinningMatchesTheFormulaAndBothImplementationsAgree)
{
    // bones * 3 + form; vertices packed as 3, 6 or 10 floats.
    const int kFloats[3] = {3, 6, 10};
    // Bone counts by table row; row 2 stands for four bones, not three.
    const int kBones[3] = {1, 2, 4};
    std::mt19937 rng(7);
    std::vector<Matrix4x4f> bones(6);
    for (Matrix4x4f& b : bones)
        b = RandomMatrix(rng);
    const int kVertices = 37;

    for (int b = 0; b < 3; ++b)
    {
        // Kept as raw bytes because the three influence forms differ in type and size, while the
        // kernels read them one after another through a single pointer.
        std::vector<uint8_t> influences;
        for (int v = 0; v < kVertices; ++v)
        {
            if (kBones[b] == 1)
            {
                // Cycles through the six bones, so every matrix is used by several of the 37
                // vertices.
                const int index = v % 6;
                influences.insert(influences.end(), reinterpret_cast<const uint8_t*>(&index), reinterpret_cast<const uint8_t*>(&index) + 4);
            }
            else if (kBones[b] == 2)
            {
                // The modulo wraps the second index: vertex 5 uses bones 5 and 0.
                BoneInfluence2 in = {{0.3f, 0.7f}, {v % 6, (v + 1) % 6}};
                influences.insert(influences.end(), reinterpret_cast<const uint8_t*>(&in), reinterpret_cast<const uint8_t*>(&in) + sizeof(in));
            }
            else
            {
                // The offsets 0, 1, 2 and 5 always give four different bones out of six: vertex 1
                // uses 1, 2, 3 and 0. With unequal weights, a mixed-up lane changes the result.
                BoneInfluence in = {{0.1f, 0.2f, 0.3f, 0.4f}, {v % 6, (v + 1) % 6, (v + 2) % 6, (v + 5) % 6}};
                influences.insert(influences.end(), reinterpret_cast<const uint8_t*>(&in), reinterpret_cast<const uint8_t*>(&in) + sizeof(in));
            }
        }
        for (int form = 0; form < 3; ++form)
        {
            SCOPED_TRACE(testing::Message() << kBones[b] << " bones, form " << form);
            const std::vector<float> src = RandomFloats(rng, size_t(kVertices * kFloats[form]));
            std::vector<float> out[2];
            for (int i = 0; i < 2; ++i)
            {
                // One spare float follows the last vertex, holding a value far outside the random
                // input's range of -10 to 10.
                out[i].assign(src.size() + 1, 12345.0f);
                // The kernel gets no vertex count; the second source pointer marks the end, so it
                // must be a whole number of vertices past the first.
                kImplementations[i].skin[b][form](bones.data(), src.data(), src.data() + src.size(), influences.data(), out[i].data());
                // Nothing is written past the last vertex.
                EXPECT_EQ(out[i].back(), 12345.0f);
            }
            // The length leaves out the spare float, which has already been checked.
            EXPECT_EQ(std::memcmp(out[0].data(), out[1].data(), src.size() * sizeof(float)), 0);
            // The tangent's w is copied.
            if (form == 2)
            {
                // Float 9 is the last of the ten floats of vertex 0.
                EXPECT_EQ(out[1][9], src[9]);
            }
        }
    }
}

TEST(VectorKernels, SkinningEdgeCases)
{
    Matrix4x4f bones[2];
    bones[0].SetTranslate(Vector3f(1, 0, 0));
    bones[1].SetTranslate(Vector3f(0, 2, 0));
    Matrix4x4f scale;
    scale.SetScale(Vector3f(2, 1, 1));

    for (const Implementation& impl : kImplementations)
    {
        SCOPED_TRACE(impl.name);
        // Weights 0.25 / 0.75 of two translations move a vertex by (0.25, 1.5, 0).
        const BoneInfluence2 in = {{0.25f, 0.75f}, {0, 1}};
        // With this source the results are 1 + 0.25 * 1 = 1.25 and 1 + 0.75 * 2 = 2.5. These
        // numbers are exact in binary, so plain equality holds.
        const float src[3] = {1, 1, 1};
        float out[3];
        impl.skin[1][0](bones, src, src + 3, &in, out);
        EXPECT_EQ(out[0], 1.25f);
        EXPECT_EQ(out[1], 2.5f);
        EXPECT_EQ(out[2], 1.0f);

        // An identity bone returns the source unchanged, tangent w included.
        const Matrix4x4f identity = Matrix4x4f::identity;
        // Also the influence of the scaling case below: a one-bone influence is a bare index, with
        // no weight.
        const int index = 0;
        const float vertex[10] = {1, 2, 3, 0, 1, 0, 1, 0, 0, -1};
        float copy[10];
        impl.skin[0][2](&identity, vertex, vertex + 10, &index, copy);
        EXPECT_EQ(std::memcmp(copy, vertex, sizeof(vertex)), 0);

        // A non-uniform bone leaves the normal unnormalised.
        const float normalVertex[6] = {0, 0, 0, 0.6f, 0.8f, 0};
        float skinned[6];
        impl.skin[0][1](&scale, normalVertex, normalVertex + 6, &index, skinned);
        // The x of the normal doubles from 0.6 to 1.2 and y stays 0.8, a length of about 1.44. A
        // kernel that normalised would return about 0.83 and 0.55.
        EXPECT_FLOAT_EQ(skinned[3], 1.2f);
        EXPECT_FLOAT_EQ(skinned[4], 0.8f);
    }
}

TEST(VectorKernels, BatchTransformsAllEighteenLayouts)
{
    std::mt19937 rng(3);
    const Matrix4x4f m = RandomMatrix(rng);
    const int kVertices = 9;
    // Source: position, normal, 20 extra bytes, tangent, 4 bytes of padding.
    const int stride = 12 + 12 + 20 + 16 + 4;
    // The stride adds up to 64 bytes, so the buffer has 576, with the extra bytes at 24 and the
    // tangent at 44 of each vertex.
    std::vector<uint8_t> source(size_t(stride) * kVertices);
    const std::vector<float> values = RandomFloats(rng, source.size() / 4);
    std::memcpy(source.data(), values.data(), source.size());

    // Three forms times six sizes of extra bytes, 0 to 20 in steps of 4, make the eighteen
    // layouts.
    for (int form = 0; form < 3; ++form)
        for (int extra = 0; extra <= 20; extra += 4)
        {
            SCOPED_TRACE(testing::Message() << "form " << form << ", K " << extra);
            // The output is packed with no padding: form 2 with 8 extra bytes gives 12 + 12 + 8 +
            // 16 = 48.
            const int outStride = 12 + (form >= 1 ? 12 : 0) + extra + (form == 2 ? 16 : 0);
            std::vector<uint8_t> out[2];
            for (int i = 0; i < 2; ++i)
            {
                out[i].assign(size_t(outStride) * kVertices + 4, 0xEE);
                // The extra bytes and the tangent have pointers of their own into the first
                // vertex, and the source stride applies to them too. Output vertices are packed,
                // so no output stride is passed.
                kImplementations[i].transform[TransformVerticesKernelIndex(form, extra)](
                    source.data(), source.data() + source.size(), source.data() + 24, &m, out[i].data(), stride, source.data() + 44);
                // Four spare bytes follow the last vertex, and the last of them is looked at.
                EXPECT_EQ(out[i][out[i].size() - 1], 0xEE);
            }
            EXPECT_EQ(std::memcmp(out[0].data(), out[1].data(), size_t(outStride) * kVertices), 0);
            // The extra bytes are copied unchanged, right behind position (and normal).
            const int extraAt = form >= 1 ? 24 : 12;
            // The extra bytes are read from source offset 24 in every form, so form 0 has to skip
            // the normal between them and the position. With no extra bytes the comparison covers
            // zero bytes and holds trivially.
            for (int v = 0; v < kVertices; ++v)
                EXPECT_EQ(std::memcmp(out[1].data() + v * outStride + extraAt, source.data() + v * stride + 24, size_t(extra)), 0);
            // Position = M * (p, 1), in the fixed order of operations.
            float p[3], r[3];
            // Looks at vertex 1, so that a wrong source or output stride would show too.
            std::memcpy(p, source.data() + stride, 12);
            std::memcpy(r, out[0].data() + outStride, 12);
            // Elements 1, 5, 9 and 13 are the y row of the column-major matrix. The brackets fix
            // the order of the additions, since another grouping may round differently and fail
            // the exact comparison.
            EXPECT_EQ(r[1], ((m[1] * p[0] + m[5] * p[1]) + m[9] * p[2]) + m[13]);
        }
}

TEST(VectorKernels, SpriteVerticesWithAndWithoutNormals)
{
    const SpriteVertex sprites[2] = {{{1, 2, 3}, {0.5f, 0.25f}}, {{-1, 0, 4}, {1, 0}}};
    // The four bytes all differ, so any reordering of the colour would be noticed.
    const uint32_t color = 0x80FF2010u;
    Matrix4x4f moved;
    moved.SetTranslate(Vector3f(10, 0, 0));
    for (const Implementation& impl : kImplementations)
    {
        SCOPED_TRACE(impl.name);
        // A plain vertex takes 24 bytes: position at 0, colour at 12, and the remaining 8 for the
        // texture coordinates.
        uint8_t plain[2 * 24];
        impl.sprite[0](sprites, sprites + 2, &moved, plain, color);
        float pos[3];
        std::memcpy(pos, plain + 24, 12);
        // The second sprite's x of -1 moves by 10 to 9.
        EXPECT_EQ(pos[0], 9.0f);
        uint32_t c;
        std::memcpy(&c, plain + 12, 4);
        EXPECT_EQ(c, color);

        // This form takes 52 bytes a vertex: position at 0, normal at 12, texture coordinates at
        // 28 and tangent at 36. The 4 bytes at 24 are left for the colour.
        uint8_t withNormals[2 * 52];
        const Matrix4x4f identity = Matrix4x4f::identity;
        impl.sprite[1](sprites, sprites + 2, &identity, withNormals, color);
        float normal[3], tangent[4], uv[2];
        std::memcpy(normal, withNormals + 52 + 12, 12);
        std::memcpy(uv, withNormals + 52 + 28, 8);
        std::memcpy(tangent, withNormals + 52 + 36, 16);
        // SpriteVertex has neither normal nor tangent, so the kernel supplies constants: normal
        // (0, 0, -1) and tangent (1, 0, 0, -1). The identity matrix lets them through unchanged.
        EXPECT_EQ(normal[0], 0.0f);
        EXPECT_EQ(normal[1], 0.0f);
        EXPECT_EQ(normal[2], -1.0f);
        EXPECT_EQ(tangent[0], 1.0f);
        EXPECT_EQ(tangent[1], 0.0f);
        EXPECT_EQ(tangent[2], 0.0f);
        EXPECT_EQ(tangent[3], -1.0f);
        EXPECT_EQ(uv[0], 1.0f);
    }
}

TEST(VectorKernels, MatrixRoutinesAgreeAndAllowAliasing)
{
    std::mt19937 rng(11);
    for (int round = 0; round < 20; ++round)
    {
        const Matrix4x4f a = RandomMatrix(rng), b = RandomMatrix(rng), base = RandomMatrix(rng);
        float expected[16];
        // The scalar product is the reference for both sets, which makes the scalar set's first
        // comparison a check against itself.
        kImplementations[0].multiply(a.m_Data, b.m_Data, expected);
        for (const Implementation& impl : kImplementations)
        {
            SCOPED_TRACE(impl.name);
            float separate[16];
            impl.multiply(a.m_Data, b.m_Data, separate);
            // 64 bytes are the sixteen floats of a matrix.
            EXPECT_EQ(std::memcmp(separate, expected, 64), 0);
            // The output overwrites the left factor here and the right factor below. A kernel that
            // stored a column before it had finished reading its inputs would spoil the later
            // columns.
            Matrix4x4f intoA = a;
            impl.multiply(intoA.m_Data, b.m_Data, intoA.m_Data);
            EXPECT_EQ(std::memcmp(intoA.m_Data, expected, 64), 0);
            Matrix4x4f intoB = b;
            impl.multiply(a.m_Data, intoB.m_Data, intoB.m_Data);
            EXPECT_EQ(std::memcmp(intoB.m_Data, expected, 64), 0);

            Matrix4x4f t = a;
            // Transposes in place, so an element must not be overwritten before its mirror has
            // been read.
            impl.transpose(t.m_Data, t.m_Data);
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c)
                    EXPECT_EQ(t.Get(r, c), a.Get(c, r));

            // The second pair swaps the factors, so the two entries have different inputs. Entry 0
            // is the one compared below.
            Matrix4x4f as[2] = {a, b}, bs[2] = {b, a}, out[2];
            impl.multiplyArray(&base, as, bs, out, 2);
            float ab[16], expectedFirst[16];
            // The pair is multiplied first and the base applied after. The other grouping is equal
            // in mathematics but may differ in the last bits, which the byte comparison would
            // reject.
            kImplementations[0].multiply(a.m_Data, b.m_Data, ab);
            kImplementations[0].multiply(base.m_Data, ab, expectedFirst);
            EXPECT_EQ(std::memcmp(out[0].m_Data, expectedFirst, 64), 0);
        }
        // The core maths library's product is the same one.
        float core[16];
        MultiplyMatrices4x4(a.m_Data, b.m_Data, core);
        EXPECT_EQ(std::memcmp(core, expected, 64), 0);
    }
}

TEST(TransformVerticesForBatch, KernelAndGenericPathsWriteTheSameVertices)
{
    std::mt19937 rng(5);
    const Matrix4x4f m = RandomMatrix(rng);
    // One stream: position, normal, colour, uv0, tangent (stride 52).
    const int kVertices = 5;
    const int stride = 52;
    std::vector<uint8_t> data(size_t(stride) * kVertices);
    const std::vector<float> values = RandomFloats(rng, data.size() / 4);
    std::memcpy(data.data(), values.data(), data.size());
    VertexBufferData vd = {};
    // One entry per channel index: position, normal, colour, uv0, an absent channel and tangent.
    // Channel 4 has dimension 0, so its offset of 0 does not mean that it shares the position.
    const uint8_t offsets[6] = {0, 12, 24, 28, 0, 36};
    const uint8_t dims[6] = {3, 3, 1, 2, 0, 4};
    for (int c = 0; c < 6; ++c)
        vd.channels[c] = ChannelInfo{0, offsets[c], uint8_t(c == 2 ? kChannelFormatColor : kChannelFormatFloat), dims[c]};
    // The mask 0x2F is 1 + 2 + 4 + 8 + 32, the bits of channels 0 to 3 and 5, leaving out the
    // absent channel 4.
    vd.streams[0] = StreamInfo{0x2F, 0, uint8_t(stride), 0, 0};
    vd.buffer = data.data();
    vd.vertexCount = kVertices;

    const uint32_t mask = 0x2F;
    std::vector<uint8_t> viaKernel(size_t(stride) * 4), generic(size_t(stride) * 4);
    // Starts at vertex 1, which leaves four of the five vertices to transform and shows whether
    // the start is honoured.
    const StridedVertexChannels src = GetStridedVertexChannels(vd, 1);
    // The last argument picks the path: false lets the kernels run, true takes the per-vertex
    // loop. Both return the number of vertices written.
    EXPECT_EQ(TransformVerticesForBatch(viaKernel.data(), src, m, 4, mask, false), 4);
    EXPECT_EQ(TransformVerticesForBatch(generic.data(), src, m, 4, mask, true), 4);
    EXPECT_EQ(viaKernel, generic);
    // The colour of vertex 1 comes first in the extra bytes of the first output vertex.
    EXPECT_EQ(std::memcmp(viaKernel.data() + 24, data.data() + stride + 24, 4), 0);
}
} // namespace

namespace
{
// Batch normals are carried by the 3x3 over the first column's length, on both kernel sets and
// on the per-vertex loop, and all three write the same bytes.
TEST(TransformVerticesForBatch, NormalsAreScaledByTheFirstColumnLength)
{
    // A matrix with the factor its normals and tangents are expected to be multiplied by.
    struct Case
    {
        const char* name;
        Matrix4x4f matrix;
        // Zero is not a real factor here: it asks the check to work out 1 / length from the
        // matrix.
        float expectedScale;
    };
    Matrix4x4f uniform2;
    uniform2.SetIdentity();
    // The first column is (2, 0, 0), of length 2, so the factor is 0.5. The translation set next
    // must affect positions only.
    uniform2[0] = uniform2[5] = uniform2[10] = 2.0f;
    uniform2[12] = 1.0f;
    // A rotation of 90 degrees about z, scaled by 3 (first column (0, 3, 0)).
    Matrix4x4f rotated;
    rotated.SetIdentity();
    rotated[0] = 0.0f;
    rotated[1] = 3.0f;
    rotated[4] = -3.0f;
    rotated[5] = 0.0f;
    rotated[10] = 3.0f;
    // A first column of zeros leaves the 3x3 as it is.
    Matrix4x4f flat;
    // The column's length is 0 and 1 / 0 would be infinite, so the factor is 1: the tangent (0, 1,
    // 0) comes out as (0, 4, 0).
    flat.SetIdentity();
    flat[0] = 0.0f;
    flat[5] = 4.0f;
    std::mt19937 rng(11);
    const Case cases[] = {{"uniform 2", uniform2, 0.5f}, {"rotated 3", rotated, 1.0f / 3.0f}, {"zero column", flat, 1.0f},
                          {"random", RandomMatrix(rng), 0.0f}};
    // Position, normal, colour, uv0, tangent in one stream of 52 bytes.
    const int stride = 52;
    const int kVertices = 3;
    std::vector<uint8_t> data(size_t(stride) * kVertices);
    // Already of unit length, as 0.36 + 0.64 = 1, so a rotation with uniform scale should hand
    // back a unit normal.
    const float normal[3] = {0.6f, 0.0f, 0.8f};
    const float tangent[4] = {0.0f, 1.0f, 0.0f, -1.0f};
    for (int v = 0; v < kVertices; ++v)
    {
        const float position[3] = {float(v), 1.0f, -2.0f};
        std::memcpy(data.data() + v * stride, position, 12);
        std::memcpy(data.data() + v * stride + 12, normal, 12);
        // Fills colour and uv0 together, 12 bytes from offset 24, with a value that differs per
        // vertex, so that extra bytes taken from the wrong vertex are noticed.
        std::memset(data.data() + v * stride + 24, 0x40 + v, 12);
        std::memcpy(data.data() + v * stride + 36, tangent, 16);
    }
    VertexBufferData vd = {};
    const uint8_t offsets[6] = {0, 12, 24, 28, 0, 36};
    const uint8_t dims[6] = {3, 3, 1, 2, 0, 4};
    for (int c = 0; c < 6; ++c)
        vd.channels[c] = ChannelInfo{0, offsets[c], uint8_t(c == 2 ? kChannelFormatColor : kChannelFormatFloat), dims[c]};
    vd.streams[0] = StreamInfo{0x2F, 0, uint8_t(stride), 0, 0};
    vd.buffer = data.data();
    vd.vertexCount = kVertices;
    const StridedVertexChannels src = GetStridedVertexChannels(vd, 0);
    // The 12 extra bytes are 4 of colour and 8 of uv0, which lie between normal and tangent.
    const int kernel = TransformVerticesKernelIndex(kTransformFormPositionNormalTangent, 12);

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const float* m = c.matrix.m_Data;
        // Entries 0 and 1 are the two kernel sets called directly, 2 is the batch function with
        // kernels allowed, and 3 is its per-vertex loop.
        std::vector<uint8_t> out[4];
        for (std::vector<uint8_t>& o : out)
            o.assign(size_t(stride) * kVertices, 0);
        for (int i = 0; i < 2; ++i)
            kImplementations[i].transform[kernel](data.data(), data.data() + data.size(), data.data() + 24, &c.matrix, out[i].data(), stride,
                                                  data.data() + 36);
        TransformVerticesForBatch(out[2].data(), src, c.matrix, kVertices, 0x2F, false);
        TransformVerticesForBatch(out[3].data(), src, c.matrix, kVertices, 0x2F, true);
        // Everything is compared with entry 0, so the numeric checks below need to read just that
        // one.
        for (int i = 1; i < 4; ++i)
            EXPECT_EQ(out[0], out[i]) << "implementation " << i;

        float n[3], t[4];
        // Reads vertex 1: its normal is at byte 52 + 12 and its tangent at 52 + 36.
        std::memcpy(n, out[0].data() + stride + 12, 12);
        std::memcpy(t, out[0].data() + stride + 36, 16);
        const float length = std::sqrt((m[0] * m[0] + m[1] * m[1]) + m[2] * m[2]);
        const float scale = c.expectedScale != 0.0f ? c.expectedScale : 1.0f / length;
        for (int r = 0; r < 3; ++r)
        {
            // Row r of the 3x3 is m[r], m[4 + r], m[8 + r]. For the rotated case the normal (0.6,
            // 0, 0.8) becomes (0, 1.8, 2.4), and a third of that is (0, 0.6, 0.8). The comparison
            // allows for rounding because the factor is worked out separately here.
            EXPECT_FLOAT_EQ(n[r], (m[r] * normal[0] + m[4 + r] * normal[1] + m[8 + r] * normal[2]) * scale) << r;
            EXPECT_FLOAT_EQ(t[r], (m[r] * tangent[0] + m[4 + r] * tangent[1] + m[8 + r] * tangent[2]) * scale) << r;
        }
        // The w is copied, neither turned nor scaled.
        EXPECT_EQ(t[3], -1.0f);
        // The factor 0.5 singles out the uniform case. Its vertex 1 at (1, 1, -2) goes to (2 * 1 +
        // 1, 2, -4).
        if (c.expectedScale == 0.5f)
        {
            // Positions double, the unit normal stays unit length.
            float p[3];
            std::memcpy(p, out[0].data() + stride, 12);
            EXPECT_EQ(p[0], 3.0f);
            EXPECT_EQ(p[1], 2.0f);
            EXPECT_EQ(p[2], -4.0f);
            EXPECT_FLOAT_EQ(std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]), 1.0f);
        }
    }
}
} // namespace
