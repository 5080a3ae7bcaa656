/*
 * Builds a small scene world on a live OpenGL ES 2.0 device and takes it down after each test.
 * BatchRecordingDevice notes each batching call in its calls list and then forwards it to
 * GfxDeviceGLES20, so rendering goes on as usual while tests compare the list. The fixture's SetUp
 * swaps that device in, registers and initializes the classes, and sets m_WorldMade, which tells
 * TearDown whether there is a world to clear. The remaining helpers make meshes, renderers,
 * channel bindings and batch items for the tests.
 */
#include "Tests/Runtime/Mesh/MeshRendererFixture.h"

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/Misc/DelayedCallManager.h"
#include "Runtime/Core/Misc/EngineServices.h"
#include "Runtime/Core/Scene/ComponentRequirements.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/GfxDevice/GLES/OffscreenSurfaceEGL.h"
#include "Runtime/Mesh/LineRenderer.h"
#include "Runtime/Mesh/RefCountedNameString.h"
#include "Runtime/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Mesh/SpriteRenderer.h"
#include "Runtime/Mesh/TrailRenderer.h"
#include "Tests/Runtime/Core/Shared/DeleteAllObjectsByInstanceID.h"

void BatchRecordingDevice::SetWorldMatrixAndType(const float matrix[16], int type)
{
    // The batch's own draw sets the matrix it was given; only the renderer's draws are recorded.
    if (!m_InBatchEnd)
        calls.push_back({"world", {}, matrix[12], type});
    GfxDeviceGLES20::SetWorldMatrixAndType(matrix, type);
}

void BatchRecordingDevice::BeginStaticBatching(const VertexChannelBindings& channels, int topology)
{
    calls.push_back({"static begin", {uint32_t(topology)}});
    GfxDeviceGLES20::BeginStaticBatching(channels, topology);
}

void BatchRecordingDevice::StaticBatchMesh(uint32_t firstVertex, uint32_t vertexCount, const IndexBufferData& indices,
                                           uint32_t firstIndexByte, uint32_t indexCount)
{
    calls.push_back({"static mesh", {firstVertex, vertexCount, firstIndexByte, indexCount}});
    GfxDeviceGLES20::StaticBatchMesh(firstVertex, vertexCount, indices, firstIndexByte, indexCount);
}

void BatchRecordingDevice::EndStaticBatching(VBO& buffer, const Matrix4x4f& matrix, int transformType)
{
    calls.push_back({"static end", {}, matrix.GetPtr()[12], transformType});
    // The flag covers just the base call, which may set the world matrix through the override
    // above. Without it the batch's own draw would be listed as a separate "world" entry.
    m_InBatchEnd = true;
    GfxDeviceGLES20::EndStaticBatching(buffer, matrix, transformType);
    m_InBatchEnd = false;
}

bool BatchRecordingDevice::BeginDynamicBatching(const VertexChannelBindings& channels, uint32_t channelMask, uint32_t maxVertices,
                                                uint32_t maxIndices, int topology)
{
    // The request is noted before the device answers, so it appears in the list even when the
    // device returns false.
    calls.push_back({"dynamic begin", {channelMask, maxVertices, maxIndices, uint32_t(topology)}});
    return GfxDeviceGLES20::BeginDynamicBatching(channels, channelMask, maxVertices, maxIndices, topology);
}

void BatchRecordingDevice::DynamicBatchMesh(const Matrix4x4f& matrix, const VertexBufferData& vertices, uint32_t firstVertex,
                                            uint32_t vertexCount, const IndexBufferData& indices, uint32_t firstIndexByte,
                                            uint32_t indexCount)
{
    calls.push_back({"dynamic mesh", {firstVertex, vertexCount, firstIndexByte, indexCount}, matrix.GetPtr()[12]});
    GfxDeviceGLES20::DynamicBatchMesh(matrix, vertices, firstVertex, vertexCount, indices, firstIndexByte, indexCount);
}

void BatchRecordingDevice::EndDynamicBatching(int transformType)
{
    // This call has no matrix, so the x given here is only a filler to reach the type field.
    calls.push_back({"dynamic end", {}, 0.0f, transformType});
    m_InBatchEnd = true;
    GfxDeviceGLES20::EndDynamicBatching(transformType);
    m_InBatchEnd = false;
}

void MeshRendererFixture::SetUp()
{
    GLES2DeviceFixture::SetUp();
    // GoogleTest still runs TearDown after a fatal failure in SetUp. Returning before m_WorldMade
    // is set makes TearDown skip the world that was never built.
    if (HasFatalFailure())
        return;
    if (!m_KeepFixtureDevice)
    {
        // The fixture's device gives way to the recording one, on the same display surfaces.
        SetGfxDevice(nullptr);
        VARAV_DELETE(m_Device, kMemGfxDevice);
        m_Recorder = VARAV_NEW_ALIGNED(BatchRecordingDevice, kMemGfxDevice, 16)();
        m_Device = m_Recorder;
        RegisterOffscreenDisplaySurfacesGLES2();
        SetGfxDevice(m_Device);
        m_Device->SetViewport(0, 0, m_Width, m_Height);
    }
    m_WorldMade = true;

    // The order matters: the object system starts first, then every class is registered, and
    // InitializeClasses runs once they are all known. The message registry has to exist before the
    // class initializers run and is itself initialized after the renderer and filter ones.
    Object::StaticInitialize();
    Varav::GameObject::RegisterClass();
    Transform::RegisterClass();
    Mesh::RegisterClass();
    MeshFilter::RegisterClass();
    MeshRenderer::RegisterClass();
    LineRenderer::RegisterClass();
    TrailRenderer::RegisterClass();
    SkinnedMeshRenderer::RegisterClass();
    Sprite::RegisterClass();
    SpriteRenderer::RegisterClass();
    DelayedCallManager::RegisterClass();
    InstallMeshRendererBatching();
    Object::InitializeClasses();
    Object::ResetRuntimeInstanceIDCounterForTests();
    CreateMessageRegistry();
    Renderer::InitializeClass();
    MeshFilter::InitializeClass();
    MeshRenderer::InitializeClass();
    LineRenderer::InitializeClass();
    TrailRenderer::InitializeClass();
    SkinnedMeshRenderer::InitializeClass();
    SpriteRenderer::InitializeClass();
    GetMessageRegistry().Initialize();
    Varav::GameObject::InitializeClass();
    InitializeComponentRules();
    Renderer::PostInitializeClass();
    CommonNameStrings::StaticInitialize();
}

void MeshRendererFixture::TearDown()
{
    if (m_WorldMade)
    {
        // A renderer deletes its scaled copy of the mesh with it.
        DeleteAllObjectsByInstanceID(Varav::GameObject::kClassID);
        // With the game objects and their components gone, this takes the objects left over, such
        // as the meshes from NewMesh.
        DeleteAllObjectsByInstanceID();
        SkinnedMeshRenderer::CleanupClass();
        SpriteRenderer::CleanupClass();
        Renderer::CleanupClass();
        Varav::GameObject::CleanupClass();
        CommonNameStrings::StaticDestroy();
        ClearAllowedRenames();
        Object::StaticDestroy();
        // The callbacks are global and would outlive this fixture, so they are put back to their
        // empty state.
        GetRenderBatcherCallbacks() = RenderBatcherCallbacks{};
    }
    // The device goes last, so the objects above are deleted while it still exists. This runs
    // whether or not the world was made.
    GLES2DeviceFixture::TearDown();
}

Mesh* MeshRendererFixture::NewMesh(int vertexCount, const std::vector<std::vector<uint32_t>>& submeshes, int topology)
{
    Mesh* mesh = static_cast<Mesh*>(Object::CreateByClassID(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    std::vector<Vector3f> positions;
    for (int i = 0; i < vertexCount; ++i)
        positions.push_back(Vector3f(float(i), float(i % 2), 0));
    mesh->SetVertices(positions.data(), vertexCount);
    // The submesh count is set first because SetTriangles below addresses each submesh by its
    // index. A rejected list is reported as a test failure, but the mesh is still returned.
    mesh->SetSubMeshCount(int(submeshes.size()));
    for (size_t s = 0; s < submeshes.size(); ++s)
        EXPECT_TRUE(mesh->SetTriangles(submeshes[s].data(), int(submeshes[s].size()), int(s), topology, 0));
    return mesh;
}

MeshRenderer& MeshRendererFixture::NewRenderer(Mesh* mesh, float x)
{
    // Both components exist before SetMesh is called, so the filter can pass the mesh straight to
    // the renderer. The material list is left as created; tests that draw by material size it
    // themselves.
    Varav::GameObject* gameObject = NewGameObjectWithComponents("Item", "MeshFilter", "MeshRenderer", nullptr);
    gameObject->GetTransformPtr()->SetLocalPosition(Vector3f(x, 0, 0));
    static_cast<MeshFilter*>(gameObject->FindComponentExact(MeshFilter::kClassID))->SetMesh(mesh);
    return *static_cast<MeshRenderer*>(gameObject->FindComponentExact(MeshRenderer::kClassID));
}

MeshFilter& MeshRendererFixture::FilterOf(Renderer& renderer)
{
    return *static_cast<MeshFilter*>(renderer.GetGameObject().FindComponentExact(MeshFilter::kClassID));
}

VertexChannelBindings MeshRendererFixture::Bindings(uint32_t mask)
{
    VertexChannelBindings bindings;
    // Bit n of the mask stands for channel n, so a mask of 7 binds channels 0, 1 and 2.
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
        if (mask & (1u << channel))
            bindings.Bind(channel, VertexChannelBindings::GetStandardComponent(channel));
    return bindings;
}

BatchItem MeshRendererFixture::Item(MeshRenderer& renderer, int subset, int type)
{
    BatchItem item;
    // The matrix is copied into the item now, so moving the object later doesn't change an item
    // already made.
    renderer.GetGameObject().GetTransformPtr()->CalculateLocalToWorldMatrix(item.xform);
    item.renderer = &renderer;
    item.subsetIndex = subset;
    item.xformType = type;
    return item;
}
