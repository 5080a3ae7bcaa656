#pragma once
// GPU skinning on the OpenGL ES 3.0 device: a mesh's bind-pose vertices and bone influences live
// in a GL buffer, a generated vertex program blends the bone matrices per vertex, and transform
// feedback captures the skinned position, normal and tangent into the mesh's destination vertex
// buffer with rasterisation off. Bone matrices reach the program as a uniform array, a uniform
// buffer or a float texture, chosen per mesh by size. Skinning draws are queued and run together,
// ordered by program. Main thread only; the program cache and the queue are process-wide.

#include "Runtime/GfxDevice/GPUSkinningInfo.h"

#include <cstdint>
#include <string>

class Matrix4x4f;
class DataBufferGLES30;

class TFMethod
{
public:
    enum Kind
    {
        kUniformArray = 0,
        kUniformBuffer = 1,
        kTexture = 2
    };
    explicit TFMethod(int kind) : methodKind(kind) {}
    virtual ~TFMethod() {}
    // Room for floatCount floats of bone rows.
    virtual float* Lock(int floatCount) = 0;
    virtual void Unlock() = 0;
    virtual void Bind(int location) = 0;
    virtual void AfterDraw() = 0;
    virtual bool CanHandle(int boneCapacity) const = 0;

    int methodKind;
};

struct TFProgramRecord
{
    uint64_t key = 0;
    unsigned int program = 0;
    unsigned int vertexShader = 0;
    int bonesLocation = -1;
    int vertexLocation = -1;
    int normalLocation = -1;
    int tangentLocation = -1;
    int boneIndicesLocation = -1;
    int boneWeightsLocation = -1;
};

class TransformFeedbackSkinningInfo : public GPUSkinningInfo
{
public:
    TransformFeedbackSkinningInfo() = default;
    ~TransformFeedbackSkinningInfo() override;

    // influences: per vertex one int32 bone index, or 2 or 4 weights then as many indices.
    virtual void SetVertices(const void* vertexData, const void* influences, bool force);
    virtual void SetBones(int boneCount, const Matrix4x4f* matrices);
    // Queues this mesh's skinning; with flushNow every queued draw runs. Returns the draws queued.
    virtual int Skin(bool flushNow);

    int GetBoneCapacity() const { return m_BoneCapacity; }
    const TFMethod* GetMethod() const { return m_Method; }
    const TFProgramRecord* GetProgramRecord() const { return m_ProgramRecord; }
    unsigned int GetSourceBuffer() const { return m_SourceBuffer; }
    unsigned int GetVertexArrayName() const { return m_VertexArray; }

private:
    int WordsPerVertex() const;
    void EnsureProgramAndVertexArray();

    unsigned int m_SourceBuffer = 0;
    int m_SourceBufferSize = 0;
    TFMethod* m_Method = nullptr;
    int m_BoneCapacity = 0;
    unsigned int m_VertexArray = 0;
    unsigned int m_FeedbackObject = 0;
    const TFProgramRecord* m_ProgramRecord = nullptr;
    // The source layout the vertex array and program were made for.
    uint32_t m_BuiltChannelMap = 0;
    int m_BuiltStride = 0;
    int m_BuiltBonesPerVertex = 0;
};

// The vertex program text for a channel map, bones per vertex, method kind and bone capacity.
std::string GenerateTransformFeedbackVertexText(uint32_t channelMap, int bonesPerVertex, int methodKind, int boneCapacity);
// Runs every queued skinning draw.
void FlushTransformFeedbackSkinning();
int GetQueuedTransformFeedbackSkinningCount();
// Deletes every cached program and the shared fragment shader (the device's destruction).
void ReleaseTransformFeedbackPrograms();
