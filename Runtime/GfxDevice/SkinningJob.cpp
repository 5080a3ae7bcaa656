/*
 * Deforms mesh vertices on the CPU. DeformSkinnedMesh applies blend shapes through an installed
 * function, then bones, and the bone step tries the vector kernels before the scalar loop. A job's
 * matrices and weights share one buffer, made by AllocateBuffers and released by FreeOutput; Run
 * does not release it, so that is left to the job's holder. The installed function is a plain
 * global read by each job without a lock, so it has to be set before jobs run.
 */
#include "Runtime/GfxDevice/SkinningJob.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/VectorKernels.h"

#include <cstring>

namespace
{
SkinBlendShapesFunction gSkinBlendShapes = nullptr;

// The matrix is stored by columns, with the translation in elements 12 to 14; the fourth row is
// not used. With an identity rotation and translation (5, 0, 0), the point (1, 2, 3) becomes (6,
// 2, 3).
inline void Point(const float* m, const float* v, float* out)
{
    for (int r = 0; r < 3; ++r)
        out[r] = ((m[r] * v[0] + m[4 + r] * v[1]) + m[8 + r] * v[2]) + m[12 + r];
}

// Leaves out the translation, which must not move a direction. The result is not renormalised, so
// any scale in the matrix changes its length.
inline void Direction(const float* m, const float* v, float* out)
{
    for (int r = 0; r < 3; ++r)
        out[r] = (m[r] * v[0] + m[4 + r] * v[1]) + m[8 + r] * v[2];
}

// Builds one vertex's matrix as the weighted sum of its bones. Indices must lie below boneCount
// and weights should add up to 1, since both are used as they stand. Weights 0.75 and 0.25 on
// bones with x translations 4 and 8 give 3 + 2 = 5.
void BlendBones(const SkinningJob& job, int vertex, float* m)
{
    const Matrix4x4f* bones = job.boneMatrices;
    if (job.bonesPerVertex == 1)
    {
        const int index = static_cast<const int*>(job.influences)[vertex];
        std::memcpy(m, bones[index].m_Data, 64);
    }
    else if (job.bonesPerVertex == 2)
    {
        const BoneInfluence2& in = static_cast<const BoneInfluence2*>(job.influences)[vertex];
        const float* a = bones[in.boneIndex[0]].m_Data;
        const float* b = bones[in.boneIndex[1]].m_Data;
        for (int e = 0; e < 16; ++e)
            m[e] = a[e] * in.weight[0] + b[e] * in.weight[1];
    }
    else
    {
        const BoneInfluence& in = static_cast<const BoneInfluence*>(job.influences)[vertex];
        const float* a = bones[in.boneIndex[0]].m_Data;
        const float* b = bones[in.boneIndex[1]].m_Data;
        const float* c = bones[in.boneIndex[2]].m_Data;
        const float* d = bones[in.boneIndex[3]].m_Data;
        for (int e = 0; e < 16; ++e)
            m[e] = ((a[e] * in.weight[0] + b[e] * in.weight[1]) + c[e] * in.weight[2]) + d[e] * in.weight[3];
    }
}

void SkinBones(const SkinningJob& job)
{
    // A false return means nothing was written, so the scalar loop can do the whole job from the
    // start.
    if (!SkinVerticesNEON(job))
        SkinVerticesGeneric(job);
}
} // namespace

void SetSkinBlendShapesFunction(SkinBlendShapesFunction function)
{
    gSkinBlendShapes = function;
}

void SkinningJob::Clear()
{
    // This also overwrites the buffer pointer without freeing it, so a job that holds a buffer
    // needs FreeOutput first.
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
}

void SkinningJob::AllocateBuffers()
{
    // Two bones and three weights take 2 * 64 + 3 * 4 = 140 bytes, with the weights starting at
    // byte 128. The contents are not initialised, and a buffer the job already holds is not
    // released here.
    const size_t bytes = size_t(boneCount) * sizeof(Matrix4x4f) + size_t(blendCount) * sizeof(float);
    buffer = bytes != 0 ? VARAV_MALLOC_ALIGNED(kMemSkinning, bytes, 64) : nullptr;
    uint8_t* p = static_cast<uint8_t*>(buffer);
    boneMatrices = boneCount != 0 ? reinterpret_cast<Matrix4x4f*>(p) : nullptr;
    blendWeights = blendCount != 0 ? reinterpret_cast<float*>(p + size_t(boneCount) * sizeof(Matrix4x4f)) : nullptr;
}

void SkinningJob::FreeOutput()
{
    if (buffer != nullptr)
        VARAV_FREE(kMemSkinning, buffer);
    buffer = nullptr;
    boneMatrices = nullptr;
    blendWeights = nullptr;
}

int32_t SkinningJob::Run(void* job)
{
    DeformSkinnedMesh(*static_cast<SkinningJob*>(job));
    return 0;
}

bool SkinVerticesNEON(const SkinningJob& job)
{
    if (job.hasTangents && !job.hasNormals)
        return false;
    // Column of the kernel table: 0 for positions, 1 with normals, 2 with normals and tangents.
    const int form = !job.hasNormals ? 0 : job.hasTangents ? 2 : 1;
    // The kernels read and write stream 0 packed as position, normal, tangent.
    static const int kPackedStride[3] = {12, 24, 40};
    // The stride must match exactly: a job with normals passes with 24 bytes, while 28 goes to the
    // scalar loop.
    if (job.inStride != kPackedStride[form] || job.outStride != job.inStride)
        return false;
    if (form >= 1 && job.normalOffset != 12)
        return false;
    if (form == 2 && job.tangentOffset != 24)
        return false;

    static const SkinKernel kKernels[3][3] = {
        {&SkinNEON1BonePos, &SkinNEON1BonePosNormal, &SkinNEON1BonePosNormalTangent},
        {&SkinNEON2BonesPos, &SkinNEON2BonesPosNormal, &SkinNEON2BonesPosNormalTangent},
        {&SkinNEON4BonesPos, &SkinNEON4BonesPosNormal, &SkinNEON4BonesPosNormalTangent},
    };
    int row;
    switch (job.bonesPerVertex)
    {
    case 1: row = 0; break;
    case 2: row = 1; break;
    case 4: row = 2; break;
    default: return false;
    }
    // Comes after the layout checks, so an empty job of a supported layout counts as done. It also
    // keeps a negative count from turning into a huge size_t below.
    if (job.vertexCount <= 0)
        return true;
    const uint8_t* begin = static_cast<const uint8_t*>(job.inVertices);
    kKernels[row][form](job.boneMatrices, begin, begin + size_t(job.inStride) * size_t(job.vertexCount), job.influences, job.outVertices);
    return true;
}

void SkinVerticesGeneric(const SkinningJob& job)
{
    // Any other count would make BlendBones read the influences as BoneInfluence records; the
    // output is left untouched instead.
    if (job.bonesPerVertex != 1 && job.bonesPerVertex != 2 && job.bonesPerVertex != 4)
        return;
    const uint8_t* in = static_cast<const uint8_t*>(job.inVertices);
    uint8_t* out = static_cast<uint8_t*>(job.outVertices);
    for (int v = 0; v < job.vertexCount; ++v, in += job.inStride, out += job.outStride)
    {
        float m[16];
        BlendBones(job, v, m);
        float p[3], r[3];
        // Copying through locals puts no alignment demand on the stream, and each element is read
        // in full before its result is written.
        std::memcpy(p, in, 12);
        Point(m, p, r);
        std::memcpy(out, r, 12);
        if (!job.hasNormals)
            continue;
        std::memcpy(p, in + job.normalOffset, 12);
        Direction(m, p, r);
        std::memcpy(out + job.normalOffset, r, 12);
        if (job.hasTangents)
        {
            float t[4], rt[4];
            std::memcpy(t, in + job.tangentOffset, 16);
            Direction(m, t, rt);
            // The tangent's w is a sign for the bitangent, not a direction component, so it is
            // carried over unchanged.
            rt[3] = t[3];
            std::memcpy(out + job.tangentOffset, rt, 16);
        }
    }
}

void DeformSkinnedMesh(SkinningJob& job)
{
    // A negative count becomes 0 before the conversion to size_t, where it would otherwise be
    // enormous.
    const size_t bytes = size_t(job.inStride) * size_t(job.vertexCount > 0 ? job.vertexCount : 0);
    const bool hasBones = job.boneMatrices != nullptr && job.influences != nullptr;
    const bool hasBlendShapes = job.blendCount > 0 && job.blendShapes != nullptr && gSkinBlendShapes != nullptr;
    if (!hasBones && !hasBlendShapes)
    {
        if (job.outVertices != job.inVertices)
            std::memcpy(job.outVertices, job.inVertices, bytes);
        return;
    }
    if (!hasBlendShapes)
    {
        SkinBones(job);
        return;
    }
    // The blended vertices need a place of their own, because the bone step reads them as its
    // input.
    void* blended = VARAV_MALLOC_ALIGNED(kMemTempAlloc, bytes, 16);
    gSkinBlendShapes(job, blended);
    if (hasBones)
    {
        // A shallow copy, so the caller's job keeps its own inVertices. It shares the matrix
        // buffer with the original and must not free it.
        SkinningJob blendedJob = job;
        blendedJob.inVertices = blended;
        SkinBones(blendedJob);
    }
    else
        std::memcpy(job.outVertices, blended, bytes);
    VARAV_FREE(kMemTempAlloc, blended);
}
