/*
 * Checks skinning by transform feedback against the CPU kernels, then the parts behind it: the
 * choice of method, the generated shader text, the uploads and the queue. An info gets its layout
 * and destination first, then source vertices and bones, and is then skinned at once or queued for
 * a flush. The bone count and the limits in g_GraphicsCaps decide the method, so tests inject
 * limits before they set bones. The fixture keeps each info and buffer made by its helpers and
 * frees them at teardown.
 */
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/GLES30/DataBufferGLES30.h"
#include "Runtime/GfxDevice/GLES30/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/GLES30/TransformFeedbackSkinning.h"
#include "Runtime/GfxDevice/GLES30/VBOGLES3.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/VectorKernels.h"
#include "Tests/Runtime/GfxDevice/Shared/GLES2DeviceFixture.h"
#include "Tests/Runtime/GfxDevice/Shared/GLRecorder.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// Position, normal, tangent: the skinned channels, 40 bytes a vertex.
constexpr int kStride = 40;
// These bits, the stride and the offsets in MakeDestination must agree. The channels hold 3 + 3 +
// 4 = 10 floats, which is why the vertex arrays below step by 10.
constexpr uint32_t kChannels = 1 | 2 | 32;

class TransformFeedbackSkinningTest : public GLES2DeviceFixture
{
protected:
    void SetUp() override
    {
        GLES2DeviceFixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(kGfxRendererOpenGLES30, m_Device->GetRenderer());
    }
    void TearDown() override
    {
        // Infos go before the buffers, because each was given one as its destination, and both go
        // before the base fixture ends the device's use.
        for (GPUSkinningInfo* info : m_Infos)
            m_Device->FreeGPUSkinningInfo(info);
        for (VBO* vbo : m_Buffers)
            m_Device->DeleteVBO(vbo);
        GLES2DeviceFixture::TearDown();
    }

    static std::vector<Matrix4x4f> MakeBones(int count)
    {
        std::vector<Matrix4x4f> bones(static_cast<size_t>(count));
        for (int b = 0; b < count; ++b)
        {
            // Each bone turns about z by its own angle and scales evenly, so normals stay right
            // once normalised. Bone 4 has an angle of 1.5, a scale of 1.1 and a translation of 2,
            // -1, 0.1.
            const float a = 0.3f * float(b + 1), s = 1.0f + 0.1f * float(b % 3);
            float* m = bones[size_t(b)].m_Data;
            std::memset(m, 0, 64);
            // The matrix is column-major: elements 0 to 2 and 4 to 6 are the first two axes, and
            // 12 to 14 the translation.
            m[0] = std::cos(a) * s;
            m[1] = std::sin(a) * s;
            m[4] = -std::sin(a) * s;
            m[5] = std::cos(a) * s;
            m[10] = s;
            m[12] = 0.5f * float(b);
            m[13] = -0.25f * float(b);
            m[14] = 0.1f;
            m[15] = 1;
        }
        return bones;
    }

    GLES3VBO* MakeDestination(int vertices)
    {
        VertexBufferData data = {};
        // The fields are stream, byte offset, format and number of components. No source pointer
        // is set, because the contents come from skinning.
        data.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
        data.channels[kShaderChannelNormal] = {0, 12, kChannelFormatFloat, 3};
        data.channels[kShaderChannelTangent] = {0, 24, kChannelFormatFloat, 4};
        data.streams[0].channelMask = kShaderChannelMaskVertex | kShaderChannelMaskNormal | kShaderChannelMaskTangent;
        data.streams[0].stride = kStride;
        data.vertexCount = vertices;
        GLES3VBO* vbo = static_cast<GLES3VBO*>(m_Device->CreateVBO());
        m_Buffers.push_back(vbo);
        vbo->UpdateVertexData(data);
        return vbo;
    }

    TransformFeedbackSkinningInfo* MakeInfo(int vertices, int bonesPerVertex, GLES3VBO* destination)
    {
        GPUSkinningInfo* info = m_Device->MakeGPUSkinningInfo();
        // Not an ASSERT, which only works in functions returning void; SkinAndCompare uses EXPECT
        // for the same reason.
        EXPECT_NE(nullptr, info);
        // From here on TearDown frees the info, so a test that frees one itself must also take it
        // out of this list.
        m_Infos.push_back(info);
        info->SetVertexCount(vertices);
        info->SetChannelMap(kChannels);
        info->SetStride(kStride);
        info->SetDestinationVBO(destination);
        info->SetBonesPerVertex(bonesPerVertex);
        return static_cast<TransformFeedbackSkinningInfo*>(info);
    }

    // Skins a small mesh on the GPU and on the CPU kernels; the largest difference of any value,
    // relative to the value where it is above 1 (far bones move vertices tens of units).
    float SkinAndCompare(int bonesPerVertex, int boneCount, int expectedMethod)
    {
        const int n = 37;
        std::vector<float> vertices(size_t(n) * 10);
        for (int v = 0; v < n; ++v)
        {
            float* p = &vertices[size_t(v) * 10];
            p[0] = float(v % 5) - 2.0f;
            p[1] = float(v % 7) * 0.5f;
            p[2] = float(v % 3) - 1.0f;
            const float nx = 0.2f * float(v % 4), ny = 1.0f, nz = 0.1f * float(v % 6);
            const float nl = std::sqrt(nx * nx + ny * ny + nz * nz);
            p[3] = nx / nl;
            p[4] = ny / nl;
            p[5] = nz / nl;
            p[6] = 1.0f;
            p[7] = 0.0f;
            p[8] = 0.0f;
            // The tangent's w is a sign and not part of its direction. It must come through
            // skinning unchanged, so both signs occur.
            p[9] = v % 2 ? 1.0f : -1.0f;
        }
        std::vector<uint8_t> influences;
        for (int v = 0; v < n; ++v)
        {
            if (bonesPerVertex == 1)
            {
                const int index = v % boneCount;
                // A single influence is a bare 4-byte bone index with no weight. With two or four
                // bones, whole structs of weights and indices are appended, and the same bytes
                // feed both the GPU and the CPU kernel.
                influences.insert(influences.end(), reinterpret_cast<const uint8_t*>(&index), reinterpret_cast<const uint8_t*>(&index) + 4);
            }
            else if (bonesPerVertex == 2)
            {
                // The weights sum to 1, and the modulo keeps indices in range: with 17 bones,
                // vertex 16 uses bones 16 and 19 % 17 = 2.
                BoneInfluence2 in = {{0.75f, 0.25f}, {v % boneCount, (v + 3) % boneCount}};
                influences.insert(influences.end(), reinterpret_cast<const uint8_t*>(&in), reinterpret_cast<const uint8_t*>(&in) + sizeof(in));
            }
            else
            {
                BoneInfluence in = {{0.4f, 0.3f, 0.2f, 0.1f}, {v % boneCount, (v + 1) % boneCount, (v + 5) % boneCount, (v + 2) % boneCount}};
                influences.insert(influences.end(), reinterpret_cast<const uint8_t*>(&in), reinterpret_cast<const uint8_t*>(&in) + sizeof(in));
            }
        }
        const std::vector<Matrix4x4f> bones = MakeBones(boneCount);
        GLES3VBO* destination = MakeDestination(n);
        TransformFeedbackSkinningInfo* info = MakeInfo(n, bonesPerVertex, destination);
        m_Device->SetGPUSkinningSource(info, vertices.data(), influences.data(), false);
        m_Device->SetGPUSkinningBones(info, boneCount, bones.data());
        EXPECT_NE(nullptr, info->GetProgramRecord());
        // Checked only after the bones are set, because the method depends on how many there are.
        EXPECT_EQ(expectedMethod, info->GetMethod()->methodKind);
        // Passing true runs the work at once instead of leaving it queued, so the queue must be
        // empty on the next line.
        m_Device->RunGPUSkinning(info, true);
        EXPECT_EQ(0, GetQueuedTransformFeedbackSkinningCount());

        std::vector<float> expected(size_t(n) * 10);
        SkinKernel kernel = bonesPerVertex == 1 ? &SkinNEON1BonePosNormalTangent
                          : bonesPerVertex == 2 ? &SkinNEON2BonesPosNormalTangent
                                                : &SkinNEON4BonesPosNormalTangent;
        kernel(bones.data(), vertices.data(), vertices.data() + vertices.size(), influences.data(), expected.data());
        DataBufferGLES30* output = destination->GetStreamBuffer(0, destination->GetCurrentBufferIndex(0));
        EXPECT_EQ(kDataBufferTransformFeedback, output->GetKind());
        // Mapping for reading without the unsynchronised flag makes GL finish the feedback writes
        // first, so no separate wait is needed.
        const float* gpu = static_cast<const float*>(output->Map(0, n * kStride, GL_MAP_READ_BIT));
        // A failed map returns an error far above any tolerance, so the caller's comparison fails
        // instead of a null pointer being read.
        if (!gpu)
            return 1e9f;
        float worst = 0;
        for (int v = 0; v < n; ++v)
        {
            float* e = &expected[size_t(v) * 10];
            // The program normalises the normal and the tangent's direction.
            for (int start : {3, 6})
            {
                const float l = std::sqrt(e[start] * e[start] + e[start + 1] * e[start + 1] + e[start + 2] * e[start + 2]);
                for (int k = 0; k < 3; ++k)
                    e[start + k] /= l;
            }
            // An error of 0.002 counts as 0.00004 on a value of 50, but stays 0.002 on a value of
            // 0.5, so small values are held to an absolute tolerance.
            for (int k = 0; k < 10; ++k)
                worst = std::max(worst, std::fabs(gpu[v * 10 + k] - e[k]) / std::max(1.0f, std::fabs(e[k])));
        }
        output->Unmap();
        return worst;
    }

    std::vector<GPUSkinningInfo*> m_Infos;
    std::vector<VBO*> m_Buffers;
};
} // namespace

TEST_F(TransformFeedbackSkinningTest, SkinnedVerticesMatchTheCPUKernelsForOneTwoAndFourBones)
{
    ASSERT_GT(g_GraphicsCaps.maxVertexUniformComponents, 4096) << "Mesa serves the uniform-array method";
    // The 17 bones round up to a capacity of 24, or 24 * 3 vectors = 288 components, well within
    // the limit asserted above.
    for (int bones : {1, 2, 4})
        EXPECT_LT(SkinAndCompare(bones, 17, TFMethod::kUniformArray), 1e-4f) << bones << " bones per vertex";
}

TEST_F(TransformFeedbackSkinningTest, TheBufferAndTextureMethodsSkinAlikeUnderInjectedLimits)
{
    // 1,024 vertex uniform components serve capacities below 82; 88 goes to the uniform buffer.
    g_GraphicsCaps.maxVertexUniformComponents = 1024;
    g_GraphicsCaps.tfAllowUniformBuffer = true;
    // Capacities grow in steps of 8, so 81 bones become 88 and no longer fit the array, while the
    // 80 on the next line stay at 80 and do.
    EXPECT_LT(SkinAndCompare(4, 81, TFMethod::kUniformBuffer), 1e-4f);
    EXPECT_LT(SkinAndCompare(2, 80, TFMethod::kUniformArray), 1e-4f);
    g_GraphicsCaps.tfAllowUniformBuffer = false;
    // Without uniform buffers, 100 bones are too many for the array and fall through to the
    // texture. The 9 bones below still take the array, which does not depend on that switch.
    EXPECT_LT(SkinAndCompare(4, 100, TFMethod::kTexture), 1e-4f);
    EXPECT_LT(SkinAndCompare(1, 9, TFMethod::kUniformArray), 1e-4f);
}

TEST_F(TransformFeedbackSkinningTest, TheGeneratedTextFollowsCapacityInfluencesAndMethod)
{
    const std::string four = GenerateTransformFeedbackVertexText(kChannels, 4, TFMethod::kUniformArray, 24);
    EXPECT_NE(std::string::npos, four.find("const int max_bone_count = 24;\n"));
    EXPECT_NE(std::string::npos, four.find("in ivec4 in_boneIndices;\nin vec4  in_boneWeights;\n"));
    // Three vectors a bone are enough, because the last row of an affine matrix is always 0, 0, 0,
    // 1.
    EXPECT_NE(std::string::npos, four.find("uniform vec4 bones[max_bone_count*3];\n"));
    const std::string one = GenerateTransformFeedbackVertexText(1, 1, TFMethod::kTexture, 8);
    // With one bone there is nothing to blend, so its matrix is used directly and the text must
    // not declare weights. Channel mask 1 asks for positions only, hence no normal output either.
    EXPECT_EQ(std::string::npos, one.find("in_boneWeights"));
    EXPECT_NE(std::string::npos, one.find(" mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices);\n"));
    EXPECT_NE(std::string::npos, one.find("uniform highp sampler2D bones;\n"));
    EXPECT_EQ(std::string::npos, one.find("out_normal"));
    EXPECT_NE(std::string::npos, GenerateTransformFeedbackVertexText(1, 2, TFMethod::kUniformBuffer, 8).find("uniform MtxBlock {"));

    // 17 bones round up to 24, and the one-bone program has no weights attribute.
    GLES3VBO* destination = MakeDestination(4);
    TransformFeedbackSkinningInfo* info = MakeInfo(4, 1, destination);
    const std::vector<float> vertices(4 * 10, 0.5f);
    const std::vector<int> influences(4, 0);
    info->SetVertices(vertices.data(), influences.data(), false);
    const std::vector<Matrix4x4f> bones = MakeBones(17);
    info->SetBones(17, bones.data());
    EXPECT_EQ(24, info->GetBoneCapacity());
    ASSERT_NE(nullptr, info->GetProgramRecord());
    // GL answers -1 for an attribute a program does not have. 0 is a valid location, so the check
    // on the indices accepts it.
    EXPECT_EQ(-1, info->GetProgramRecord()->boneWeightsLocation);
    EXPECT_GE(info->GetProgramRecord()->boneIndicesLocation, 0);
}

TEST_F(TransformFeedbackSkinningTest, SourceVerticesUploadOnlyWhenNewGrownOrForced)
{
    GLES3VBO* destination = MakeDestination(8);
    TransformFeedbackSkinningInfo* info = MakeInfo(8, 1, destination);
    const std::vector<float> vertices(8 * 10, 0.25f);
    const std::vector<int> influences(8, 0);
    struct Step
    {
        int vertexCount;
        bool force;
        int uploads; // glBufferData and glBufferSubData together
    };
    // First: allocation and upload; same size unforced: nothing; forced: the data; grown: both.
    for (const Step& step : {Step{8, false, 2}, Step{8, false, 0}, Step{8, true, 1}, Step{6, false, 0}, Step{8, false, 0}})
    {
        // Set before SetVertices, which takes the amount of data from it. All steps use one info,
        // so each result depends on those before it: going down to 6 vertices and back to 8 stays
        // within the first allocation and uploads nothing.
        info->SetVertexCount(step.vertexCount);
        GLRecorder recorder;
        info->SetVertices(vertices.data(), influences.data(), step.force);
        EXPECT_EQ(step.uploads, recorder.Count("BufferData") + recorder.Count("BufferSubData")) << step.vertexCount << step.force;
    }
}

TEST_F(TransformFeedbackSkinningTest, TheTextureMethodAllocatesOnceAHeightAndCyclesItsTextures)
{
    // Eight bones need 8 * 3 * 4 = 96 components, more than 64, and the uniform buffer is switched
    // off next, which leaves the texture method.
    g_GraphicsCaps.maxVertexUniformComponents = 64;
    g_GraphicsCaps.tfAllowUniformBuffer = false;
    GLES3VBO* destination = MakeDestination(4);
    TransformFeedbackSkinningInfo* info = MakeInfo(4, 1, destination);
    const std::vector<float> vertices(4 * 10, 0.5f);
    const std::vector<int> influences(4, 0);
    info->SetVertices(vertices.data(), influences.data(), false);
    const std::vector<Matrix4x4f> bones = MakeBones(8);
    GLRecorder recorder;
    for (int i = 0; i < 4; ++i)
    {
        // Each round uploads a new set of bones before skinning. Moving on to another texture
        // avoids writing straight into one that the previous skinning may still be reading.
        info->SetBones(8, bones.data());
        info->Skin(true);
    }
    ASSERT_EQ(TFMethod::kTexture, info->GetMethod()->methodKind);
    // Three textures, each allocated at its first upload; the fourth upload reuses the first.
    EXPECT_EQ(3, recorder.Count("TexImage2D"));
    // Uploads 0, 1 and 2 allocate a texture each; upload 3 returns to the first, whose size
    // already fits, and only replaces its contents.
    EXPECT_EQ(1, recorder.Count("TexSubImage2D"));
}

TEST_F(TransformFeedbackSkinningTest, AFreedInfoLeavesTheQueue)
{
    GLES3VBO* destination = MakeDestination(4);
    const std::vector<float> vertices(4 * 10, 0.5f);
    const std::vector<int> influences(4, 0);
    const std::vector<Matrix4x4f> bones = MakeBones(2);
    TransformFeedbackSkinningInfo* kept = MakeInfo(4, 1, destination);
    TransformFeedbackSkinningInfo* freed = MakeInfo(4, 1, destination);
    for (TransformFeedbackSkinningInfo* info : {kept, freed})
    {
        info->SetVertices(vertices.data(), influences.data(), false);
        info->SetBones(2, bones.data());
    }
    // Passing false queues the info and returns the queue's length: 1, then 2, and still 2 when
    // the same info is queued again.
    EXPECT_EQ(1, kept->Skin(false));
    EXPECT_EQ(2, freed->Skin(false));
    EXPECT_EQ(2, freed->Skin(false)) << "a mesh is queued once";
    // Freeing must also take the info out of the queue, or the flush below would work on a deleted
    // object.
    m_Device->FreeGPUSkinningInfo(freed);
    // The freed info was the last one MakeInfo added, so this removes exactly that entry and
    // TearDown does not free it twice.
    m_Infos.pop_back();
    EXPECT_EQ(1, GetQueuedTransformFeedbackSkinningCount());
    GLRecorder recorder;
    FlushTransformFeedbackSkinning();
    // One feedback pass remains, the one for the info that was kept, and the flush leaves the
    // queue empty.
    EXPECT_EQ(1, recorder.Count("beginTransformFeedback"));
    EXPECT_EQ(0, GetQueuedTransformFeedbackSkinningCount());
}
