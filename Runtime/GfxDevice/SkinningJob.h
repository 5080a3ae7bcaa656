#pragma once
// One renderer's CPU skinning work for one pass: the mesh's stream 0 (positions, then normals and
// tangents as present) deformed by a blend of bone matrices into an output that is the renderer's
// mapped vertex buffer, its CPU skin buffer or a baked mesh. The mesh code fills the record on the
// main thread; the device copies it and runs it on a worker.

#include "Runtime/Core/Math/Matrix4x4.h"

#include <cstdint>

class GPUSkinningInfo;
class VBO;
struct BlendShapeData;

struct SkinningJob
{
    // 1, 2 or 4.
    int bonesPerVertex;
    // An int per vertex, BoneInfluence2 or BoneInfluence, by bones per vertex.
    const void* influences;
    int boneCount;
    // The first byte of the mesh's vertex stream 0.
    const void* inVertices;
    void* outVertices;
    int inStride;
    int outStride;
    int normalOffset;
    int tangentOffset;
    bool hasNormals;
    bool hasTangents;
    int vertexCount;
    // One allocation (64-byte aligned) holding the bone matrices, then the blend weights; owned.
    void* buffer;
    // Inside the buffer; null without bones.
    Matrix4x4f* boneMatrices;
    // Inside the buffer: one weight per active blend-shape channel.
    float* blendWeights;
    int blendCount;
    const BlendShapeData* blendShapes;
    bool useGPUSkinning;
    GPUSkinningInfo* gpuSkinningInfo;
    // The vertex buffer whose stream 0 the device mapped as the output, or null.
    VBO* targetBuffer;

    // Zeroes every field.
    void Clear();
    // boneCount * 64 + blendCount * 4 bytes (none when that is 0), bone matrices first.
    void AllocateBuffers();
    void FreeOutput();
    // The job-system entry: deforms the job it is given.
    static int32_t Run(void* job);
};

// Blend shapes belong to the mesh code; without it installed a job's blend shapes are ignored.
typedef void (*SkinBlendShapesFunction)(const SkinningJob& job, void* destination);
void SetSkinBlendShapesFunction(SkinBlendShapesFunction function);

// Through the vector kernels; false (nothing written) for tangents without normals, for bones per
// vertex other than 1, 2 and 4, and for a stream 0 that holds more than the kernels' packed layout.
bool SkinVerticesNEON(const SkinningJob& job);
// The same arithmetic with the job's strides and offsets.
void SkinVerticesGeneric(const SkinningJob& job);
// Blend shapes, then bones; a job with neither copies its input.
void DeformSkinnedMesh(SkinningJob& job);
