// A mesh's device buffer on the OpenGL ES 2.0 device: when it is made, refilled and deleted, what
// it is given, and the pixels it draws.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Platform/GLES/GLDispatch.h"
#include "Runtime/GfxDevice/GLES20/VBOGLES2.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/RefCountedNameString.h"
#include "Runtime/Serialize/SerializedStateCopy.h"
#include "Tests/Runtime/GfxDevice/Shared/GLES2DeviceFixture.h"
#include "Tests/Runtime/GfxDevice/Shared/GLRecorder.h"

namespace
{
// Channels run r, g, b, a from 0 to 255. The cases compare pixels for exact equality, so the
// expected colours use only 0 and 255, which pass through the draw without rounding.
typedef std::array<int, 4> Pixel;
const Pixel kBlack = {0, 0, 0, 255};
const Pixel kWhite = {255, 255, 255, 255};
const Pixel kGreen = {0, 255, 0, 255};

class MeshVBO : public GLES2DeviceFixture
{
protected:
    void SetUp() override
    {
        GLES2DeviceFixture::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so the failure is
        // looked up here before anything is built on a device that may not exist.
        if (HasFatalFailure())
            return;
        Object::StaticInitialize();
        // Mesh is registered before InitializeClasses runs over the registered classes. The cases
        // create their meshes by class ID and depend on it.
        Mesh::RegisterClass();
        Object::InitializeClasses();
        CommonNameStrings::StaticInitialize();
    }
    void TearDown() override
    {
        // Meshes give their buffers back to the device, so they go first.
        for (Mesh* m : m_Meshes)
            DeleteObject(m);
        // The pointers dangle after DeleteObject. What follows undoes SetUp in reverse, with the
        // device's fixture last.
        m_Meshes.clear();
        CommonNameStrings::StaticDestroy();
        Object::StaticDestroy();
        GLES2DeviceFixture::TearDown();
    }

    // Two triangles over the left half of clip space, with normals and uv0.
    Mesh* NewLeftHalfMesh()
    {
        Mesh* mesh = static_cast<Mesh*>(Object::CreateByClassID(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // Recorded as soon as it exists, so TearDown deletes the mesh even when a later step of
        // the case fails.
        m_Meshes.push_back(mesh);
        const Vector3f positions[4] = {Vector3f(-1, -1, 0), Vector3f(-1, 1, 0), Vector3f(0, 1, 0), Vector3f(0, -1, 0)};
        const Vector3f normals[4] = {Vector3f(0, 0, 1), Vector3f(0, 0, 1), Vector3f(0, 0, 1), Vector3f(0, 0, 1)};
        const Vector2f uvs[4] = {Vector2f(0, 0), Vector2f(0, 1), Vector2f(1, 1), Vector2f(1, 0)};
        mesh->SetVertices(positions, 4);
        mesh->SetNormals(normals, 4);
        mesh->SetUV(0, uvs, 4);
        SetQuadTriangles(*mesh);
        return mesh;
    }
    // ASSERT_TRUE needs a function returning void, which is why this is apart from
    // NewLeftHalfMesh. A failure leaves only this helper. The two triangles share the edge from
    // vertex 0 to vertex 2.
    static void SetQuadTriangles(Mesh& mesh)
    {
        const uint32_t triangles[6] = {0, 1, 2, 0, 2, 3};
        ASSERT_TRUE(mesh.SetTriangles(triangles, 6, 0, kPrimitiveTriangles, 0));
    }

    // Clears to black, draws submesh 0 of the buffer in the constant colour (or the vertex colours
    // when bound) and answers the pixels in the left and the right half.
    std::pair<Pixel, Pixel> Draw(Mesh& mesh, uint32_t channels, const float color[4])
    {
        m_Device->BeginFrame();
        const float black[4] = {0, 0, 0, 1};
        m_Device->Clear(7, black, 1.0f, 0);
        // The request can answer null, as it does for a mesh without indices. Nothing is drawn
        // then and both pixels show the black of the clear.
        VBO* buffer = mesh.GetVBOForChannels(channels);
        if (buffer)
        {
            VertexChannelBindings bindings;
            // Position is bound whatever the mask says, so a mask of 0 still draws. Normals and
            // uv0 may be asked for and uploaded, but they are not bound here; colour is the one
            // optional binding.
            bindings.Bind(kShaderChannelVertex, VertexChannelBindings::GetStandardComponent(kShaderChannelVertex));
            if (channels & kShaderChannelMaskColor)
                bindings.Bind(kShaderChannelColor, VertexChannelBindings::GetStandardComponent(kShaderChannelColor));
            TextureCombinersHandle none = m_Device->MakeTextureCombiners(0, nullptr);
            m_Device->ApplyTextureCombinersPrepared(none, nullptr, nullptr);
            m_Device->FreeTextureCombiners(none);
            m_Device->SetColor(color);
            const SubMesh& sm = mesh.GetSubMesh(0);
            buffer->DrawVBO(bindings, sm.firstByte, sm.indexCount, sm.topology, sm.firstVertex, sm.vertexCount);
        }
        // The pixels are read before EndFrame, while the frame is still open. A quarter and three
        // quarters of the width are clip x -0.5 and 0.5, the middle of each half, well away from
        // the quad's edge at x 0.
        const std::pair<Pixel, Pixel> pixels(DisplayPixel(m_Width / 4, m_Height / 2), DisplayPixel(m_Width * 3 / 4, m_Height / 2));
        m_Device->EndFrame();
        return pixels;
    }

    // Counts BufferData and BufferSubData calls whose first argument is the target, so a refill
    // made of one of each would count as two. Pass GL_ELEMENT_ARRAY_BUFFER to count index uploads
    // instead.
    static int VertexUploads(const GLRecorder& recorder, unsigned target = GL_ARRAY_BUFFER)
    {
        int n = 0;
        for (const char* name : {"BufferData", "BufferSubData"})
            for (const GLCall& call : recorder.Named(name))
                n += call.args[0] == target;
        return n;
    }

    // Each mesh a case creates belongs in here, or it would outlive the device that holds its
    // buffer.
    std::vector<Mesh*> m_Meshes;
};

const float kGreenColor[4] = {0, 1, 0, 1};

// The steps share one mesh and must run in this order, because each row expects the channels
// gathered by the rows before it. Asking for uv0 alone, for example, widens the buffer from vertex
// and normal to all three with one vertex upload and no index upload.
TEST_F(MeshVBO, UploadsOnlyWhenChannelsAreAddedOrTheDataChanged)
{
    Mesh* mesh = NewLeftHalfMesh();
    const uint32_t vn = kShaderChannelMaskVertex | kShaderChannelMaskNormal;
    struct Step
    {
        const char* what;
        uint32_t channels;
        int vertexUploads;
        int indexUploads;
        uint32_t channelsAfter;
    };
    const Step steps[] = {
        {"vertex and normal", vn, 1, 1, vn},
        {"vertex alone", kShaderChannelMaskVertex, 0, 0, vn},
        {"0 counts as vertex alone", 0, 0, 0, vn},
        {"uv0 added", kShaderChannelMaskTexCoord0, 1, 0, vn | kShaderChannelMaskTexCoord0},
        {"all three again", vn | kShaderChannelMaskTexCoord0, 0, 0, vn | kShaderChannelMaskTexCoord0},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        // A new recorder for each step limits the counts to that step's draw.
        GLRecorder recorder;
        const std::pair<Pixel, Pixel> pixels = Draw(*mesh, step.channels, kGreenColor);
        EXPECT_EQ(VertexUploads(recorder), step.vertexUploads);
        EXPECT_EQ(VertexUploads(recorder, GL_ELEMENT_ARRAY_BUFFER), step.indexUploads);
        EXPECT_EQ(mesh->GetChannelsInVBO(), step.channelsAfter);
        EXPECT_EQ(pixels.first, kGreen);
        EXPECT_EQ(pixels.second, kBlack);
    }
    // The third upload holds every channel asked for so far.
    const GLES2VBO& buffer = static_cast<const GLES2VBO&>(*mesh->GetSharedVBO());
    // 0x0B is bits 0, 1 and 3. Masking first lets the stream carry further bits, such as the uv1
    // that is offered alongside uv0, without failing the check.
    EXPECT_EQ(buffer.GetStream(0).channelMask & 0x0Bu, 0x0Bu);

    // An edit refills the vertices alone; new indices refill the indices alone.
    const Vector3f moved[4] = {Vector3f(0, -1, 0), Vector3f(0, 1, 0), Vector3f(1, 1, 0), Vector3f(1, -1, 0)};
    // The quad now covers x 0 to 1, so the lit half changes sides. That shows the new positions
    // reached the buffer, which the upload count alone would not.
    mesh->SetVertices(moved, 4);
    {
        GLRecorder recorder;
        const std::pair<Pixel, Pixel> pixels = Draw(*mesh, kShaderChannelMaskVertex, kGreenColor);
        EXPECT_EQ(VertexUploads(recorder), 1);
        EXPECT_EQ(VertexUploads(recorder, GL_ELEMENT_ARRAY_BUFFER), 0);
        EXPECT_EQ(pixels.first, kBlack);
        EXPECT_EQ(pixels.second, kGreen);
    }
    // These are the same six indices as before, yet one upload is expected: setting indices counts
    // as a change whatever their values.
    SetQuadTriangles(*mesh);
    {
        GLRecorder recorder;
        Draw(*mesh, kShaderChannelMaskVertex, kGreenColor);
        EXPECT_EQ(VertexUploads(recorder), 0);
        EXPECT_EQ(VertexUploads(recorder, GL_ELEMENT_ARRAY_BUFFER), 1);
    }
}

TEST_F(MeshVBO, NoIndicesMeansNoBufferAndRefilledIndicesUploadEverythingAgain)
{
    // This mesh has positions but no triangles, so no buffer is made for it. The variable is
    // reused below; the first mesh stays in m_Meshes for TearDown.
    Mesh* mesh = static_cast<Mesh*>(Object::CreateByClassID(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    m_Meshes.push_back(mesh);
    const Vector3f positions[3] = {Vector3f(-1, -1, 0), Vector3f(-1, 1, 0), Vector3f(0, 0, 0)};
    mesh->SetVertices(positions, 3);
    EXPECT_EQ(mesh->GetVBOForChannels(kShaderChannelMaskVertex), nullptr);

    mesh = NewLeftHalfMesh();
    EXPECT_EQ(Draw(*mesh, kShaderChannelMaskVertex, kGreenColor).first, kGreen);
    ASSERT_NE(mesh->GetSharedVBO(), nullptr);
    // Emptying the indices deletes the buffer on the next request.
    ASSERT_TRUE(mesh->SetTriangles(nullptr, 0, 0, kPrimitiveTriangles, 0));
    EXPECT_EQ(mesh->GetVBOForChannels(kShaderChannelMaskVertex), nullptr);
    EXPECT_EQ(mesh->GetSharedVBO(), nullptr);
    // The vertices did not change meanwhile, yet the new buffer must get them.
    SetQuadTriangles(*mesh);
    // Recording starts after the old buffer is gone, so the count covers only the draw that makes
    // the new one.
    GLRecorder recorder;
    EXPECT_EQ(Draw(*mesh, kShaderChannelMaskVertex, kGreenColor).first, kGreen);
    EXPECT_EQ(VertexUploads(recorder), 1);
}

TEST_F(MeshVBO, ALostBufferIsRefilledThoughNothingChanged)
{
    Mesh* mesh = NewLeftHalfMesh();
    Draw(*mesh, kShaderChannelMaskVertex, kGreenColor);
    GLES2VBO* buffer = static_cast<GLES2VBO*>(mesh->GetSharedVBO());
    // What a context loss leaves behind: the buffer's GL names are gone.
    buffer->DeleteGLBuffers();
    // Both losses are asserted first, because the upload counts below would say nothing about a
    // refill if the buffer still held its data.
    ASSERT_TRUE(buffer->IsVertexBufferLost());
    ASSERT_TRUE(buffer->IsIndexBufferLost());
    GLRecorder recorder;
    const std::pair<Pixel, Pixel> pixels = Draw(*mesh, kShaderChannelMaskVertex, kGreenColor);
    EXPECT_EQ(VertexUploads(recorder), 1);
    EXPECT_EQ(VertexUploads(recorder, GL_ELEMENT_ARRAY_BUFFER), 1);
    // The mesh keeps the same VBO object; only the GL buffers behind it are made again.
    EXPECT_EQ(mesh->GetSharedVBO(), buffer);
    EXPECT_EQ(pixels.first, kGreen);
}

TEST_F(MeshVBO, WhatTheBufferIsGiven)
{
    // Colours asked of a mesh without them: the mesh gains opaque white, which is what is drawn,
    // though the buffer already held a narrower layout.
    Mesh* mesh = NewLeftHalfMesh();
    EXPECT_EQ(Draw(*mesh, kShaderChannelMaskVertex, kGreenColor).first, kGreen);
    const uint32_t vc = kShaderChannelMaskVertex | kShaderChannelMaskColor;
    // Green is still passed as the constant colour. White comes out because the colour channel is
    // bound this time and the vertex colours take its place.
    EXPECT_EQ(Draw(*mesh, vc, kGreenColor).first, kWhite);
    std::vector<ColorRGBA32> colors;
    mesh->GetColors32(colors);
    ASSERT_EQ(colors.size(), 4u);
    for (const ColorRGBA32& c : colors)
        EXPECT_EQ((std::array<int, 4>{c.r, c.g, c.b, c.a}), kWhite);

    // uv0 alone is offered as uv1 too; the mesh itself does not get uv1.
    const GLES2VBO& buffer = static_cast<const GLES2VBO&>(*mesh->GetSharedVBO());
    const ChannelInfo uv0 = buffer.GetChannel(kShaderChannelTexCoord0);
    const ChannelInfo uv1 = buffer.GetChannel(kShaderChannelTexCoord1);
    // The two descriptions match byte for byte, so uv1 reads the very data of uv0 and no second
    // copy is stored.
    EXPECT_EQ(std::memcmp(&uv0, &uv1, sizeof(ChannelInfo)), 0);
    EXPECT_TRUE(uv1.IsValid());
    EXPECT_NE(buffer.GetStream(uv0.stream).channelMask & kShaderChannelMaskTexCoord1, 0u);
    EXPECT_FALSE(mesh->GetVertexData().HasChannel(kShaderChannelTexCoord1));

    // The index description names the topologies used.
    IndexBufferData indices;
    mesh->SetSubMeshCount(2);
    const uint32_t lines[2] = {0, 2};
    ASSERT_TRUE(mesh->SetTriangles(lines, 2, 1, kPrimitiveLines, 0));
    mesh->FillIndexBufferData(indices);
    // Six indices from the quad and two from the line in submesh 1 make 8. The mask has one bit
    // for each topology, so the two submeshes set two bits.
    EXPECT_EQ(indices.count, 8);
    EXPECT_EQ(indices.topologyMask, (1u << kPrimitiveTriangles) | (1u << kPrimitiveLines));

    // A caller's own buffer gets the same data; the mesh's flags are left alone.
    VBO* own = m_Device->CreateVBO();
    // The temporary vector dies at the end of this statement, so SetVertices has to be done with
    // the pointer when it returns. The edit also marks the vertices dirty for the check below.
    mesh->SetVertices(std::vector<Vector3f>(4, Vector3f(0, 0, 0)).data(), 4);
    EXPECT_TRUE(mesh->UploadToVBO(kShaderChannelMaskVertex, *own));
    EXPECT_EQ(static_cast<GLES2VBO*>(own)->GetVertexCount(), 4);
    // Clearing the flag for somebody else's buffer would leave the mesh's own buffer with the old
    // positions, as nothing would ask for a refill.
    EXPECT_TRUE(mesh->GetVerticesDirty());
    Mesh* empty = static_cast<Mesh*>(Object::CreateByClassID(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    m_Meshes.push_back(empty);
    // A mesh with no data answers false instead of filling the buffer.
    EXPECT_FALSE(empty->UploadToVBO(kShaderChannelMaskVertex, *own));
    // The case created this buffer on the device itself, so no mesh will delete it.
    m_Device->DeleteVBO(own);
}

TEST_F(MeshVBO, DynamicMeshesAskForDynamicStreamAndIndices)
{
    for (bool dynamic : {false, true})
    {
        SCOPED_TRACE(dynamic);
        // Each pass takes a new mesh, so MarkDynamic comes before the first draw, which is when
        // the buffer is made.
        Mesh* mesh = NewLeftHalfMesh();
        if (dynamic)
            mesh->MarkDynamic();
        EXPECT_EQ(Draw(*mesh, kShaderChannelMaskVertex, kGreenColor).first, kGreen);
        const VBO& buffer = *mesh->GetSharedVBO();
        EXPECT_EQ(buffer.GetStreamMode(0), dynamic ? kStreamModeDynamic : kStreamModeStatic);
        EXPECT_EQ(buffer.AreIndicesDynamic(), dynamic);
    }
}

TEST_F(MeshVBO, UploadMeshDataUploadsAtOnceAndKeepsTheData)
{
    // The rows separate two questions: whether the mesh stays readable, and whether UploadMeshData
    // makes a buffer. Only the skinned row expects no buffer, and its vertices then stay dirty.
    struct Case
    {
        const char* what;
        bool markNoLongerReadable;
        bool skinned;
    };
    const Case cases[] = {{"keeps readable", false, false}, {"no longer readable", true, false}, {"skinned", true, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Mesh* mesh = NewLeftHalfMesh();
        if (c.skinned)
        {
            std::vector<BoneInfluence> skin(4);
            for (BoneInfluence& b : skin)
                b.weight[0] = 1;
            ASSERT_TRUE(mesh->SetBoneWeights(skin.data(), 4));
        }
        mesh->UploadMeshData(c.markNoLongerReadable);
        EXPECT_EQ(mesh->IsReadable(), !c.markNoLongerReadable);
        // Skinned meshes are uploaded by their renderer.
        EXPECT_EQ(mesh->GetSharedVBO() != nullptr, !c.skinned);
        EXPECT_EQ(mesh->GetVerticesDirty(), c.skinned);
        EXPECT_EQ(mesh->GetVertexCount(), 4u);
        // The vertex data stays in memory even for a mesh marked as no longer readable; the mark
        // changes what IsReadable answers, not the storage.
        EXPECT_NE(mesh->GetVertexData().GetDataPtr(), nullptr);
    }
}

TEST_F(MeshVBO, ReleaseDeletesTheBufferAndTheNextDrawMakesAFullOne)
{
    Mesh* mesh = NewLeftHalfMesh();
    Draw(*mesh, kShaderChannelMaskVertex, kGreenColor);
    // The device's buffers form a ring whose head is no buffer itself, so the walk starts after
    // the head and stops on coming back to it.
    const size_t live = [&] {
        size_t n = 0;
        for (VBOListNode* node = m_Device->GetVBOList().m_ListNext; node != &m_Device->GetVBOList(); node = node->m_ListNext)
            ++n;
        return n;
    }();
    mesh->ReleaseMainThreadResources();
    EXPECT_EQ(mesh->GetSharedVBO(), nullptr);
    size_t after = 0;
    for (VBOListNode* node = m_Device->GetVBOList().m_ListNext; node != &m_Device->GetVBOList(); node = node->m_ListNext)
        ++after;
    // Adding 1 to the later count avoids subtracting from an unsigned number, which would wrap if
    // the first count were 0. Exactly one buffer must have left the list.
    EXPECT_EQ(after + 1, live);
    EXPECT_EQ(Draw(*mesh, kShaderChannelMaskVertex, kGreenColor).first, kGreen);
}

TEST_F(MeshVBO, ColourOrderFollowsTheDeviceAndFilesKeepTheStoredOrder)
{
    Mesh* mesh = NewLeftHalfMesh();
    const ColorRGBA32 colors[4] = {ColorRGBA32(10, 20, 30, 40), ColorRGBA32(1, 2, 3, 4), ColorRGBA32(5, 6, 7, 8),
                                   ColorRGBA32(9, 10, 11, 12)};
    mesh->SetColors32(colors, 4);
    std::vector<uint8_t> stored;
    // These bytes, written before any exchange, are the reference for the file written later from
    // exchanged colours.
    WriteObjectToMemory(*mesh, stored, TransferFlags(0));

    // The OpenGL ES devices hold colours in the stored order: nothing changes.
    ASSERT_FALSE(g_GraphicsCaps.swapsVertexColorChannels);
    mesh->SwizzleColorsIfNeeded();
    EXPECT_FALSE(mesh->AreColorsInDeviceOrder());

    // A device that wants its own order gets r and b exchanged, and a file still the stored order.
    g_GraphicsCaps.swapsVertexColorChannels = true;
    // The first colour (10, 20, 30, 40) becomes (30, 20, 10, 40); green and alpha stay in place.
    mesh->SwizzleColorsIfNeeded();
    EXPECT_TRUE(mesh->AreColorsInDeviceOrder());
    std::vector<ColorRGBA32> swapped;
    mesh->GetColors32(swapped);
    EXPECT_EQ(swapped[0].r, 30);
    EXPECT_EQ(swapped[0].b, 10);
    std::vector<uint8_t> written;
    WriteObjectToMemory(*mesh, written, TransferFlags(0));
    EXPECT_EQ(written, stored);
    // Writing the file must not leave the mesh in the stored order, so the colours in memory are
    // read again afterwards.
    mesh->GetColors32(swapped);
    EXPECT_EQ(swapped[0].r, 30);
    EXPECT_TRUE(mesh->AreColorsInDeviceOrder());

    // The capabilities are global and would carry over into later cases. The checks since the flag
    // was set are EXPECTs, which go on after a failure, so this line is still reached.
    g_GraphicsCaps.swapsVertexColorChannels = false;
    // Clearing drops the colours, and the device-order mark has to go with them.
    mesh->Clear(false);
    EXPECT_FALSE(mesh->AreColorsInDeviceOrder());
}
} // namespace
