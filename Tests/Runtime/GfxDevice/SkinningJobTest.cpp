// The skinning job's two roads: the vector kernels behind SkinVerticesNEON and the portable
// SkinVerticesGeneric must write the same bytes, since a job takes one or the other by its layout.
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/SkinningJob.h"
#include "Runtime/GfxDevice/VectorKernels.h"

#include <cstring>
#include <random>
#include <vector>

namespace
{
// An odd count, so a loop that takes vertices in pairs or fours is left with a remainder to
// handle.
constexpr int kVertices = 23;
constexpr int kBones = 5;

// Holds influences for the same vertices in the three forms a job can point to. It owns the
// arrays, so a pointer from For is good only while this object lives and its vectors do not grow.
struct Influences
{
    std::vector<int> one;
    std::vector<BoneInfluence2> two;
    std::vector<BoneInfluence> four;

    // Any count other than 1 or 2 gets the four-bone array. The casts are needed because the three
    // pointer types have no common type for the conditional operator.
    const void* For(int bonesPerVertex) const
    {
        return bonesPerVertex == 1 ? static_cast<const void*>(one.data())
               : bonesPerVertex == 2 ? static_cast<const void*>(two.data())
                                     : static_cast<const void*>(four.data());
    }
};

Influences RandomInfluences(std::mt19937& rng)
{
    std::uniform_int_distribution<int> bone(0, kBones - 1);
    // The lower bound keeps the sum of four weights at 0.2 or more, so the division below never
    // meets zero.
    std::uniform_real_distribution<float> weight(0.05f, 1.0f);
    Influences out;
    for (int v = 0; v < kVertices; ++v)
    {
        out.one.push_back(bone(rng));
        BoneInfluence2 b2{};
        b2.weight[0] = weight(rng);
        // The second weight completes the first to 1, so 0.3 is paired with 0.7. The two bone
        // indices are drawn independently and may be equal.
        b2.weight[1] = 1.0f - b2.weight[0];
        b2.boneIndex[0] = bone(rng);
        b2.boneIndex[1] = bone(rng);
        out.two.push_back(b2);
        BoneInfluence b4{};
        float sum = 0.0f;
        for (int k = 0; k < 4; ++k)
        {
            b4.weight[k] = weight(rng);
            b4.boneIndex[k] = bone(rng);
            sum += b4.weight[k];
        }
        // Scales the four weights to sum to 1, up to rounding: 0.5, 0.5, 0.25, 0.75 add up to 2
        // and become 0.25, 0.25, 0.125, 0.375.
        for (float& w : b4.weight)
            w /= sum;
        out.four.push_back(b4);
    }
    return out;
}

std::vector<Matrix4x4f> RandomBones(std::mt19937& rng)
{
    std::uniform_real_distribution<float> d(-2.0f, 2.0f);
    std::vector<Matrix4x4f> bones(kBones);
    for (Matrix4x4f& m : bones)
    {
        for (float& e : m.m_Data)
            e = d(rng);
        // Elements 3, 7, 11 and 15 form the bottom row of a column-major matrix. Set to 0, 0, 0, 1
        // they make the bone affine, so code that skips that row still gets the right result.
        m.m_Data[3] = m.m_Data[7] = m.m_Data[11] = 0.0f;
        m.m_Data[15] = 1.0f;
    }
    return bones;
}

TEST(SkinningJob, TheKernelsAndThePortableFunctionsAgreeBitForBit)
{
    // The fixed seed repeats the same data on every run, so a failing combination can be
    // reproduced.
    std::mt19937 rng(55);
    const Influences influences = RandomInfluences(rng);
    std::vector<Matrix4x4f> bones = RandomBones(rng);
    std::uniform_real_distribution<float> value(-5.0f, 5.0f);

    const struct
    {
        // The strides are the packed sizes: 12 bytes of position, 12 more for the normal, and 16
        // for a four-float tangent.
        bool normals, tangents;
        int stride;
    } layouts[] = {{false, false, 12}, {true, false, 24}, {true, true, 40}};
    for (const auto& layout : layouts)
        for (int bonesPerVertex : {1, 2, 4})
        {
            SCOPED_TRACE(testing::Message() << "stride " << layout.stride << ", bones per vertex " << bonesPerVertex);
            std::vector<float> input(size_t(layout.stride / 4) * kVertices);
            for (float& f : input)
                f = value(rng);
            SkinningJob job;
            job.Clear();
            job.bonesPerVertex = bonesPerVertex;
            job.influences = influences.For(bonesPerVertex);
            job.boneCount = kBones;
            job.boneMatrices = bones.data();
            job.inVertices = input.data();
            job.inStride = job.outStride = layout.stride;
            job.hasNormals = layout.normals;
            job.hasTangents = layout.tangents;
            // The offsets are filled in even for layouts without these channels. At stride 12 both
            // point beyond the vertex, so the two flags have to decide whether they are used.
            job.normalOffset = 12;
            job.tangentOffset = 24;
            job.vertexCount = kVertices;

            std::vector<uint8_t> out[2];
            for (int road = 0; road < 2; ++road)
            {
                // One spare byte after the last vertex, which neither may touch.
                out[road].assign(input.size() * 4 + 1, 0xEE);
                // Taken after assign, which is what gives the vector its storage.
                job.outVertices = out[road].data();
                // Road 0 is the kernels and road 1 the portable code. A refusal stops the test
                // here, as there would be no kernel output to compare.
                if (road == 0)
                    ASSERT_TRUE(SkinVerticesNEON(job));
                else
                    SkinVerticesGeneric(job);
                EXPECT_EQ(0xEE, out[road].back());
            }
            // Compares bytes rather than floats, so even a difference between 0 and -0 is caught.
            EXPECT_EQ(0, std::memcmp(out[0].data(), out[1].data(), out[0].size()));
            if (layout.tangents)
            {
                // The w is the tangent's fourth float, at byte 24 + 12 = 36 of the vertex, or
                // float 9 of 10. It must come through unskinned: for vertex 2, output byte 116 is
                // matched with input float 29.
                for (int v = 0; v < kVertices; ++v)
                    EXPECT_EQ(0, std::memcmp(out[1].data() + v * 40 + 36, &input[size_t(v) * 10 + 9], 4)) << "tangent w of " << v;
            }
        }
}

TEST(SkinningJob, TheKernelsRefuseLayoutsTheyDoNotPackAndThePortableFunctionsTakeThem)
{
    std::mt19937 rng(56);
    const Influences influences = RandomInfluences(rng);
    std::vector<Matrix4x4f> bones = RandomBones(rng);
    // Position, 8 bytes of something else, normal: 32 bytes a vertex.
    std::vector<float> input(size_t(8) * kVertices);
    for (float& f : input)
        f = std::uniform_real_distribution<float>(-5.0f, 5.0f)(rng);

    // Each case departs from a packed layout in one respect, named by its first field.
    const struct
    {
        const char* what;
        int bonesPerVertex, stride, normalOffset;
        bool normals, tangents;
    } cases[] = {
        {"tangents without normals", 2, 40, 12, false, true},
        {"a wider stride", 2, 32, 20, true, false},
        {"a normal elsewhere", 2, 24, 16, true, false},
        {"three bones per vertex", 3, 24, 12, true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Wider cases need more floats than the input holds, so it is reused from the start: at
        // stride 40, float 184 of 230 is input float 0 again.
        std::vector<float> padded(size_t(c.stride / 4) * kVertices);
        for (size_t i = 0; i < padded.size(); ++i)
            padded[i] = input[i % input.size()];
        SkinningJob job;
        job.Clear();
        job.bonesPerVertex = c.bonesPerVertex;
        // Influences has no three-bone form, so that case borrows the four-bone array to have a
        // valid pointer.
        job.influences = influences.For(c.bonesPerVertex == 3 ? 4 : c.bonesPerVertex);
        job.boneCount = kBones;
        job.boneMatrices = bones.data();
        job.inVertices = padded.data();
        job.inStride = job.outStride = c.stride;
        job.hasNormals = c.normals;
        job.hasTangents = c.tangents;
        job.normalOffset = c.normalOffset;
        job.tangentOffset = 24;
        job.vertexCount = kVertices;
        std::vector<uint8_t> out(padded.size() * 4, 0xEE);
        job.outVertices = out.data();
        EXPECT_FALSE(SkinVerticesNEON(job));
        // A refusal must come before the first write, so that the portable code can still be given
        // the same job and buffer.
        EXPECT_EQ(std::vector<uint8_t>(out.size(), 0xEE), out);
    }

    // The portable functions skin the wider layout in place of the kernels: the bytes between
    // position and normal are left alone, and position and normal are the packed layout's.
    std::vector<float> wide(size_t(8) * kVertices), packed(size_t(6) * kVertices);
    for (int v = 0; v < kVertices; ++v)
        for (int k = 0; k < 3; ++k)
        {
            // For vertex 1 the position goes to wide floats 8 to 10 and packed floats 6 to 8, the
            // normal to wide 13 to 15 and packed 9 to 11. Wide floats 3 and 4 of a vertex stay 0.
            wide[size_t(v) * 8 + size_t(k)] = packed[size_t(v) * 6 + size_t(k)] = input[size_t(v) * 8 + size_t(k)];
            wide[size_t(v) * 8 + 5 + size_t(k)] = packed[size_t(v) * 6 + 3 + size_t(k)] = input[size_t(v) * 8 + 5 + size_t(k)];
        }
    // One job serves both runs; between them just the buffers, the strides and the normal's offset
    // change.
    SkinningJob job;
    job.Clear();
    job.bonesPerVertex = 4;
    job.influences = influences.For(4);
    job.boneCount = kBones;
    job.boneMatrices = bones.data();
    job.hasNormals = true;
    job.vertexCount = kVertices;
    // The filler is -1 while the gap in the input is 0, so copying the gap would show as well as
    // overwriting it.
    std::vector<float> wideOut(wide.size(), -1.0f), packedOut(packed.size());
    job.inVertices = wide.data();
    job.outVertices = wideOut.data();
    job.inStride = job.outStride = 32;
    // In bytes: 12 of position and 8 of gap, which is float 5 of the vertex.
    job.normalOffset = 20;
    SkinVerticesGeneric(job);
    job.inVertices = packed.data();
    job.outVertices = packedOut.data();
    job.inStride = job.outStride = 24;
    job.normalOffset = 12;
    // The kernels take this packed layout, so the comparison below also sets the two roads against
    // each other.
    ASSERT_TRUE(SkinVerticesNEON(job));
    for (int v = 0; v < kVertices; ++v)
    {
        EXPECT_EQ(0, std::memcmp(&wideOut[size_t(v) * 8], &packedOut[size_t(v) * 6], 12)) << "position of " << v;
        EXPECT_EQ(0, std::memcmp(&wideOut[size_t(v) * 8 + 5], &packedOut[size_t(v) * 6 + 3], 12)) << "normal of " << v;
        EXPECT_EQ(-1.0f, wideOut[size_t(v) * 8 + 3]);
        EXPECT_EQ(-1.0f, wideOut[size_t(v) * 8 + 4]);
    }
}
} // namespace
