#pragma once
// Mesh filters and mesh renderers on game objects, drawn by the real OpenGL ES 2.0 device. The
// device records what the renderers ask of its batching interface, and the world matrices of the
// draws they make one by one, before passing every call on.

#include <string>
#include <vector>

#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/RenderBatcher.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Mesh/MeshFilter.h"
#include "Runtime/Mesh/MeshRenderer.h"
#include "Tests/Runtime/GfxDevice/Shared/GLES2DeviceFixture.h"

// One call at the device's interface: name and its counts; the matrix's x translation and the
// transform type where the call has them.
struct DeviceCall
{
    std::string name;
    std::vector<uint32_t> counts;
    float x = 0.0f;
    int type = -1;
};

class BatchRecordingDevice : public GfxDeviceGLES20
{
public:
    void SetWorldMatrixAndType(const float matrix[16], int type) override;
    void BeginStaticBatching(const VertexChannelBindings& channels, int topology) override;
    void StaticBatchMesh(uint32_t firstVertex, uint32_t vertexCount, const IndexBufferData& indices, uint32_t firstIndexByte,
                         uint32_t indexCount) override;
    void EndStaticBatching(VBO& buffer, const Matrix4x4f& matrix, int transformType) override;
    bool BeginDynamicBatching(const VertexChannelBindings& channels, uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices,
                              int topology) override;
    void DynamicBatchMesh(const Matrix4x4f& matrix, const VertexBufferData& vertices, uint32_t firstVertex, uint32_t vertexCount,
                          const IndexBufferData& indices, uint32_t firstIndexByte, uint32_t indexCount) override;
    void EndDynamicBatching(int transformType) override;

    std::vector<DeviceCall> calls;

private:
    bool m_InBatchEnd = false;
};

class MeshRendererFixture : public GLES2DeviceFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    BatchRecordingDevice& Device() { return *m_Recorder; }

    // A mesh of the vertices (i, i % 2, 0) with one submesh per index list, all of the topology.
    Mesh* NewMesh(int vertexCount, const std::vector<std::vector<uint32_t>>& submeshes, int topology = kPrimitiveTriangles);
    // An active game object at x with a filter showing the mesh and a renderer.
    MeshRenderer& NewRenderer(Mesh* mesh, float x = 0.0f);
    static MeshFilter& FilterOf(Renderer& renderer);
    // Channel bindings that read the mask's channels from their standard components.
    static VertexChannelBindings Bindings(uint32_t mask);
    // A queued item of the renderer's subset at its own world matrix.
    static BatchItem Item(MeshRenderer& renderer, int subset = 0, int type = 0);

    std::vector<Mesh*> m_Meshes;
    // Null when the fixture's own device is kept.
    BatchRecordingDevice* m_Recorder = nullptr;
    // Set before SetUp: the renderers draw on the fixture's own device (the OpenGL ES 3.0 one in a
    // program that asks for it) instead of the recording ES 2.0 device.
    bool m_KeepFixtureDevice = false;

private:
    bool m_WorldMade = false;
};
