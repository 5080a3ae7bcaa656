/*
 * Checks how particle renderers turn their stores into draws, using a device that records each
 * chunk instead of drawing it. Tests fill particle stores, call a renderer, the group entry point
 * or the batcher, and then compare the recorded vertex counts, matrices, channels and vertices.
 * They cover chunk sizes, grouping, merging of children, sorting and mesh particles. The list of
 * draws grows with every call, so tests that draw repeatedly clear it in between.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Camera/CameraListManager.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/RenderBatcher.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Particles/ParticleGeometry.h"
#include "Tests/Runtime/Particles/ParticleRendererTestScope.h"

// A 90 degree camera at the origin that renders now, its view on the recording device, and a
// pass that reads every channel.
class ParticleRenderingTest : public testing::Test
{
protected:
    // MakeCamera needs the scope, which exists by now because m_Scope is declared before m_Camera.
    ParticleRenderingTest() : m_Camera(MakeCamera("camera", false))
    {
        GetCameraListManager()->SetWindowRect(Rectf(0, 0, 64, 64));
        m_Camera.SetFieldOfView(90.0f);
        m_Camera.SetAspect(1.0f);
        // Particle renderers take their camera from the list manager, so without this nothing
        // would be drawn.
        GetCameraListManager()->SetCurrentCamera(&m_Camera);
        m_View = m_Camera.GetWorldToCameraMatrix();
        // Puts the camera's view on the device, so the tests can tell whether a renderer restores
        // it after drawing under another one.
        Device().SetViewMatrix(m_View.GetPtr());
        m_Channels.sourceMask = 0x2F;
        m_Channels.targetMask = 0x2F;
    }
    // Runs before the members are destroyed, so the manager no longer points at the camera when
    // the scope goes.
    ~ParticleRenderingTest() override { GetCameraListManager()->SetCurrentCamera(nullptr); }

    RecordingGfxDevice& Device() { return m_Scope.Device(); }
    // A reference to the device's own list, so clearing it through here resets the recording.
    std::vector<RecordingDynamicVBO::ChunkDraw>& Draws() { return Device().dynamicVBO.draws; }

    // A system with a renderer whose n particles stand 10 units ahead of the camera.
    ParticleSystem& MakeSystemOf(uint32_t n, const char* name = "system")
    {
        ParticleSystem& system = MakeDrawnSystem(name);
        // World space: the positions below are used as they are, without the transform.
        system.GetSettings().moveWithTransform = false;
        GiveParticles(system, n);
        for (uint32_t i = 0; i < n; ++i)
            system.GetStore().position[i] = Vector3f(0, 0, 10);
        return system;
    }

    // Each item points at its system's renderer, so the systems must outlive the list. Every
    // system here needs a renderer, as RendererOf doesn't check for one.
    std::vector<BatchItem> ItemsOf(const std::vector<ParticleSystem*>& systems)
    {
        std::vector<BatchItem> items;
        for (ParticleSystem* system : systems)
            items.push_back(BatchItem{Matrix4x4f::identity, &RendererOf(*system), 0, 0});
        return items;
    }

    static std::vector<uint32_t> VertexCounts(const std::vector<RecordingDynamicVBO::ChunkDraw>& draws)
    {
        std::vector<uint32_t> counts;
        for (const RecordingDynamicVBO::ChunkDraw& draw : draws)
            counts.push_back(draw.vertexCount);
        return counts;
    }

    // The centre of each quad of a draw, in camera space.
    static std::vector<Vector3f> QuadCentres(const RecordingDynamicVBO::ChunkDraw& draw)
    {
        // The mean of the four corners is the particle's position whatever the quad's size or
        // rotation. This holds only for quad draws, whose vertices are laid out as
        // ParticleQuadVertex.
        std::vector<Vector3f> centres;
        for (uint32_t q = 0; q < draw.vertexCount / 4; ++q)
        {
            Vector3f sum(0, 0, 0);
            for (uint32_t j = 0; j < 4; ++j)
            {
                ParticleQuadVertex v;
                // The recorded vertices are raw bytes, so they are copied out rather than read
                // through a cast pointer.
                std::memcpy(&v, draw.vertices.data() + (4 * q + j) * sizeof(ParticleQuadVertex), sizeof(v));
                sum += v.position;
            }
            centres.push_back(sum * 0.25f);
        }
        return centres;
    }

    static ColorRGBA32 QuadColor(const RecordingDynamicVBO::ChunkDraw& draw, uint32_t q)
    {
        // Reads the first corner only, as standing for the whole quad.
        ParticleQuadVertex v;
        std::memcpy(&v, draw.vertices.data() + 4 * q * sizeof(ParticleQuadVertex), sizeof(v));
        return v.color;
    }

    static float QuadWidth(const RecordingDynamicVBO::ChunkDraw& draw, uint32_t q)
    {
        ParticleQuadVertex v[2];
        std::memcpy(v, draw.vertices.data() + 4 * q * sizeof(ParticleQuadVertex), sizeof(v));
        // The first two corners share a side, so their distance is the particle's size after any
        // size module.
        return Magnitude(v[1].position - v[0].position);
    }

    // Declared first so that it is built before the camera and destroyed after the other members.
    ParticleRendererTestScope m_Scope;
    Camera& m_Camera;
    Matrix4x4f m_View;
    VertexChannelBindings m_Channels;
};

namespace
{
bool SameMatrix(const Matrix4x4f& a, const Matrix4x4f& b)
{
    return CompareApproximately(a, b, 1e-5f);
}

// Makes a mesh with any number of vertices but a single triangle, so the vertex count can be
// pushed to the index limit while each copy adds just 3 indices. It needs at least 3 vertices, as
// the triangle uses 0, 1 and 2. The positions are mere filler: the tests look at counts and
// indices, not at the shape.
Mesh* NewMeshOf(uint32_t vertexCount)
{
    Mesh* mesh = static_cast<Mesh*>(Object::CreateByClassID(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    std::vector<Vector3f> positions(vertexCount);
    for (uint32_t i = 0; i < vertexCount; ++i)
        positions[i] = Vector3f(float(i % 3), float(i % 5), 0.0f);
    mesh->SetVertices(positions.data(), int(vertexCount));
    const uint32_t triangle[3] = {0, 1, 2};
    mesh->SetSubMeshCount(1);
    EXPECT_TRUE(mesh->SetTriangles(triangle, 3, 0, 0, 0));
    return mesh;
}
}  // namespace

// Quads in chunks.
TEST_F(ParticleRenderingTest, ManyBillboardsDrawInChunksOf5333EachUnderAnIdentityView)
{
    ParticleSystem& system = MakeSystemOf(12000);
    RendererOf(system).Render(0, m_Channels);
    // 12000 = 5333 + 5333 + 1334 particles, at four vertices each. The extra parentheses keep the
    // commas inside the braces from splitting the macro's arguments.
    ASSERT_EQ((std::vector<uint32_t>{4 * 5333, 4 * 5333, 4 * 1334}), VertexCounts(Draws()));
    for (const RecordingDynamicVBO::ChunkDraw& draw : Draws())
    {
        EXPECT_EQ(uint32_t(kParticleQuadChannelMask), draw.channelMask);
        EXPECT_EQ(int(kDrawQuads), draw.renderMode);
        // Quads are submitted as bare vertices, without indices of their own.
        EXPECT_EQ(0u, draw.indexCount);
        EXPECT_TRUE(SameMatrix(Matrix4x4f::identity, draw.view)) << "quads are in camera space";
    }
    EXPECT_TRUE(SameMatrix(m_View, Device().view)) << "the view is back after the draws";
    // The last particle is in the last chunk, 10 units ahead.
    const std::vector<Vector3f> last = QuadCentres(Draws().back());
    // Camera space looks down negative z, so 10 units ahead is -10.
    EXPECT_NEAR(-10.0f, last.back().z, 1e-4f);
}

TEST_F(ParticleRenderingTest, ABufferThatNeverMapsCostsTwoRequestsAndNoHang)
{
    ParticleSystem& system = MakeSystemOf(12000);
    // Makes the device refuse every chunk. The same 12000 particles take three chunks when mapping
    // works, so two requests show that the renderer gives up instead of going on through the rest.
    Device().dynamicVBO.failChunks = true;
    RendererOf(system).Render(0, m_Channels);
    EXPECT_EQ(2, Device().dynamicVBO.chunkRequests);
    EXPECT_TRUE(Draws().empty());
    // The view has to be restored on the failure path too, or whatever is drawn next would use the
    // identity.
    EXPECT_TRUE(SameMatrix(m_View, Device().view));
}

TEST_F(ParticleRenderingTest, NothingIsDrawnWithoutACameraOrParticles)
{
    // Three reasons to draw nothing, tried one at a time: an empty store, no current camera and no
    // system. The check is on chunk requests, so the renderer must stop before it even asks for a
    // buffer.
    ParticleSystem& system = MakeSystemOf(0);
    RendererOf(system).Render(0, m_Channels);
    GiveParticles(system, 3);
    GetCameraListManager()->SetCurrentCamera(nullptr);
    RendererOf(system).Render(0, m_Channels);
    EXPECT_EQ(0, Device().dynamicVBO.chunkRequests);
    ParticleSystemRenderer& lone = MakeLoneRenderer("lone");
    // The camera is put back so that the missing system is the only reason left for the lone
    // renderer.
    GetCameraListManager()->SetCurrentCamera(&m_Camera);
    lone.Render(0, m_Channels);
    EXPECT_EQ(0, Device().dynamicVBO.chunkRequests);
}

// Groups of renderers.
TEST_F(ParticleRenderingTest, RenderersOfFewerThan5334ParticlesTogetherShareOneDraw)
{
    struct Case
    {
        const char* name;
        std::vector<uint32_t> counts;
        std::vector<uint32_t> vertexCounts;
        int batches;
    };
    // 3 * 1700 = 5100 stays below 5334 and is one draw, while 2 * 3000 = 6000 doesn't and stays
    // two. The 6000 splits into 5333 + 667 by itself. 5000 + 333 = 5333 still fits, and the next
    // single particle starts a new draw. A renderer drawn alone doesn't count as a batch.
    const Case cases[] = {
        {"three of 1700", {1700, 1700, 1700}, {4 * 5100}, 1},
        {"two of 3000", {3000, 3000}, {4 * 3000, 4 * 3000}, 0},
        {"a big one between two small ones", {10, 6000, 20}, {4 * 10, 4 * 5333, 4 * 667, 4 * 20}, 0},
        {"a group that stops just below the threshold", {5000, 333, 1}, {4 * 5333, 4 * 1}, 1},
    };
    for (const Case& c : cases)
    {
        std::vector<ParticleSystem*> systems;
        for (uint32_t count : c.counts)
            systems.push_back(&MakeSystemOf(count, c.name));
        const std::vector<BatchItem> items = ItemsOf(systems);
        Draws().clear();
        GfxDeviceStats::DrawStats& stats = Device().GetFrameStats().GetDrawStats();
        // A copy, unlike the reference above it: the counters keep running through all cases, so
        // only the differences mean anything.
        const GfxDeviceStats::DrawStats before = stats;
        ParticleSystemRenderer::PrepareBatch(items.data(), int(items.size()), m_Channels);
        EXPECT_EQ(c.vertexCounts, VertexCounts(Draws())) << c.name;
        EXPECT_EQ(c.batches, stats.batches - before.batches) << c.name;
        if (c.batches == 1 && c.counts.size() == 3 && c.counts[0] == 1700)
        {
            // 5100 quads are 2 * 5100 = 10200 triangles and 4 * 5100 = 20400 vertices, from 3
            // renderers.
            EXPECT_EQ(10200, stats.batchedTriangles - before.batchedTriangles);
            EXPECT_EQ(20400, stats.batchedVertices - before.batchedVertices);
            EXPECT_EQ(3, stats.batchedObjects - before.batchedObjects);
        }
        for (const RecordingDynamicVBO::ChunkDraw& draw : Draws())
            EXPECT_TRUE(SameMatrix(Matrix4x4f::identity, draw.view)) << c.name;
        EXPECT_TRUE(SameMatrix(m_View, Device().view)) << c.name;
        // Deleting the game object takes its components with it, so no system is carried into the
        // next case.
        for (ParticleSystem* system : systems)
            DeleteObject(&system->GetGameObject());
    }
}

TEST_F(ParticleRenderingTest, TheBatcherGroupsQuadRenderersButDrawsMeshParticlesAlone)
{
    Mesh* mesh = NewMeshOf(3);
    for (int mode : {kParticleRenderBillboard, kParticleRenderMesh})
    {
        std::vector<ParticleSystem*> systems = {&MakeSystemOf(2), &MakeSystemOf(3)};
        for (ParticleSystem* system : systems)
        {
            // Both modes get the same mesh, so the render mode is the only difference between the
            // two rounds.
            RendererOf(*system).SetRenderMode(mode);
            RendererOf(*system).SetMeshReference(0, mesh->GetInstanceID());
            RendererOf(*system).SetMesh();
        }
        Draws().clear();
        {
            // The inner block ends the batcher's life before the draws are examined and the
            // systems deleted.
            RenderBatcher batcher;
            for (ParticleSystem* system : systems)
                batcher.Add(&RendererOf(*system), 0, &m_Channels, Matrix4x4f::identity, 0);
            batcher.Flush();
        }
        // Billboards of 2 and 3 particles merge into one draw of 5 quads, or 20 vertices. With the
        // three-vertex mesh they stay two draws, of 6 and 9 vertices.
        if (mode == kParticleRenderBillboard)
            EXPECT_EQ((std::vector<uint32_t>{4 * 5}), VertexCounts(Draws()));
        else
            EXPECT_EQ((std::vector<uint32_t>{2 * 3, 3 * 3}), VertexCounts(Draws()));
        for (ParticleSystem* system : systems)
            DeleteObject(&system->GetGameObject());
    }
}

// Gathering and sorting.
TEST_F(ParticleRenderingTest, AChildWithoutRendererIsDrawnInTheRootsStoreInWorldSpace)
{
    ParticleSystem& root = MakeSystemOf(10, "root");
    // Both systems simulate in local space, each under its own transform, so merging them is right
    // only if every particle is first brought to world space.
    root.GetSettings().moveWithTransform = true;
    TransformOf(root).SetPosition(Vector3f(0, 0, 5));
    ParticleSystem& child = MakeDrawnSystem("child", &TransformOf(root), false);
    child.GetSettings().moveWithTransform = true;
    // This is a world position, so the child stands at (1, 2, 5) and not at the parent's position
    // plus that.
    TransformOf(child).SetPosition(Vector3f(1, 2, 5));
    GiveParticles(child, 5);
    for (uint32_t i = 0; i < 10; ++i)
    {
        root.GetStore().position[i] = Vector3f(float(i), 0, 0);
        root.GetStore().color[i] = ColorRGBA32(255, 0, 0, 255);
    }
    for (uint32_t i = 0; i < 5; ++i)
    {
        child.GetStore().position[i] = Vector3f(0, float(i), 0);
        child.GetStore().color[i] = ColorRGBA32(0, 255, 0, 255);
    }
    // The child's own size module reaches only its own particles.
    child.GetSizeModule().SetEnabled(true);
    // Doubles the size of 1 that GiveParticles set, so child quads are 2 wide below while the
    // root's stay 1.
    child.GetSizeModule().curve.SetScalar(2.0f);
    RendererOf(root).Render(0, m_Channels);
    // One draw of 10 + 5 quads, the root's particles first, which is why the child's are read from
    // index 10 on.
    ASSERT_EQ(1u, Draws().size());
    ASSERT_EQ(4u * 15u, Draws()[0].vertexCount);
    const std::vector<Vector3f> centres = QuadCentres(Draws()[0]);
    for (uint32_t i = 0; i < 10; ++i)
    {
        // The root's offset of 5 along z is added by hand, then the view takes the world point to
        // camera space like the recorded vertices.
        const Vector3f expected = m_View.MultiplyPoint3(Vector3f(float(i), 0, 5));
        EXPECT_NEAR(expected.x, centres[i].x, 1e-4f) << i;
        EXPECT_NEAR(expected.z, centres[i].z, 1e-4f) << i;
        EXPECT_EQ(ColorRGBA32(255, 0, 0, 255), QuadColor(Draws()[0], i));
        EXPECT_NEAR(1.0f, QuadWidth(Draws()[0], i), 1e-4f) << i;
    }
    for (uint32_t i = 0; i < 5; ++i)
    {
        const Vector3f expected = m_View.MultiplyPoint3(Vector3f(1, 2 + float(i), 5));
        EXPECT_NEAR(expected.y, centres[10 + i].y, 1e-4f) << i;
        EXPECT_NEAR(expected.z, centres[10 + i].z, 1e-4f) << i;
        EXPECT_EQ(ColorRGBA32(0, 255, 0, 255), QuadColor(Draws()[0], 10 + i));
        EXPECT_NEAR(2.0f, QuadWidth(Draws()[0], 10 + i), 1e-4f) << i;
    }
    // The root's store and the child's are left as they were: the combined store was a copy.
    EXPECT_EQ(Vector3f(3, 0, 0), root.GetStore().position[3]);
    // The child's five particles weren't moved out of its store by the merge.
    EXPECT_EQ(5u, child.GetStore().GetParticleCount());
}

TEST_F(ParticleRenderingTest, SortModesOrderTheDraw)
{
    struct Case
    {
        const char* name;
        int sortMode;
        // Draw order, as indices into the particles below.
        std::vector<uint32_t> order;
    };
    // Depths 12, 30, 20 and ages 0.5, 0.1, 0.9.
    const Case cases[] = {
        {"by distance, back to front", kParticleSortByDistance, {1, 2, 0}},
        {"oldest in front: the oldest last", kParticleSortOldestInFront, {1, 0, 2}},
        {"youngest in front: the youngest last", kParticleSortYoungestInFront, {2, 0, 1}},
        {"none", kParticleSortNone, {0, 1, 2}},
        {"a damaged mode sorts nothing", 7, {0, 1, 2}},
    };
    const float depths[3] = {12, 30, 20}, ages[3] = {0.5f, 0.1f, 0.9f};
    for (const Case& c : cases)
    {
        // A child without particles must not change anything. If it caused a merge, the sort would
        // run on a combined copy, and the last check, that the system's own store is sorted, would
        // fail.
        for (bool withEmptyChild : {false, true})
        {
            ParticleSystem& system = MakeSystemOf(3, c.name);
            if (withEmptyChild)
                MakeDrawnSystem("empty child", &TransformOf(system), false);
            RendererOf(system).SetSortMode(c.sortMode);
            for (uint32_t i = 0; i < 3; ++i)
            {
                system.GetStore().position[i] = Vector3f(0, 0, depths[i]);
                // Age is startLifetime less the time left, and startLifetime is 1, so an age of
                // 0.9 leaves 0.1.
                system.GetStore().lifetime[i] = 1.0f - ages[i];
            }
            Draws().clear();
            RendererOf(system).Render(0, m_Channels);
            ASSERT_EQ(1u, Draws().size());
            const std::vector<Vector3f> centres = QuadCentres(Draws()[0]);
            for (size_t k = 0; k < 3; ++k)
                EXPECT_NEAR(-depths[c.order[k]], centres[k].z, 1e-4f) << c.name << ", place " << k;
            // Without merging the system's own store is left sorted.
            for (size_t k = 0; k < 3; ++k)
                EXPECT_EQ(depths[c.order[k]], system.GetStore().position[k].z) << c.name;
            DeleteObject(&system.GetGameObject());
        }
    }
}

// Mesh particles.
TEST_F(ParticleRenderingTest, MeshChunksKeepTheirVerticesWithinSixteenBitIndices)
{
    struct Case
    {
        uint32_t meshVertices;
        uint32_t particles;
        std::vector<uint32_t> vertexCounts;
    };
    // The chunk takes as many whole copies as sixteen-bit indices can address. Two copies of 30000
    // make 60000, but a third would make 90000, so five particles give 2, 2 and 1 copies.
    const Case cases[] = {
        // Two such meshes would need 80000 vertices: one particle a chunk.
        {40000, 3, {40000, 40000, 40000}},
        {30000, 5, {60000, 60000, 30000}},
        {3, 5, {15}},
    };
    for (const Case& c : cases)
    {
        Mesh* mesh = NewMeshOf(c.meshVertices);
        ParticleSystem& system = MakeSystemOf(c.particles);
        ParticleSystemRenderer& renderer = RendererOf(system);
        renderer.SetRenderMode(kParticleRenderMesh);
        renderer.SetMeshReference(0, mesh->GetInstanceID());
        renderer.SetMesh();
        // An offset that must not appear in the draws: these particles are in world space, so the
        // world matrix checked below stays the identity.
        TransformOf(system).SetPosition(Vector3f(0, 0, 3));
        Draws().clear();
        VertexChannelBindings tangentPass;
        // Narrower than the fixture's bindings, so the mask found on the draw can be seen to
        // differ from the one asked for.
        tangentPass.sourceMask = 0x21;
        renderer.Render(0, tangentPass);
        EXPECT_EQ(c.vertexCounts, VertexCounts(Draws())) << c.meshVertices;
        for (const RecordingDynamicVBO::ChunkDraw& draw : Draws())
        {
            // A pass that reads tangents gets normals as well.
            EXPECT_EQ(0x2Fu, draw.channelMask);
            EXPECT_EQ(int(kDrawIndexedTriangles), draw.renderMode);
            // One triangle a copy: a chunk of 60000 vertices holds two copies of the 30000-vertex
            // mesh and so 6 indices.
            EXPECT_EQ(3u * (draw.vertexCount / c.meshVertices), draw.indexCount);
            EXPECT_TRUE(SameMatrix(m_View, draw.view));
            // Simulated in world space: the world matrix is the identity.
            EXPECT_TRUE(SameMatrix(Matrix4x4f::identity, draw.world));
            // Looks at the first index of each triangle, which is the base vertex of its copy: 0
            // and then 30000 for two copies of 30000.
            for (uint32_t k = 0; k < draw.indexCount; k += 3)
                EXPECT_EQ(uint16_t(c.meshVertices * (k / 3)), draw.indices[k]) << "each particle's indices follow its vertices";
        }
        // The system goes before the mesh that its renderer refers to.
        DeleteObject(&system.GetGameObject());
        DeleteObject(mesh);
    }
}

TEST_F(ParticleRenderingTest, LocalMeshParticlesArePlacedByTheWorldMatrixAndARefusedChunkEndsTheDrawing)
{
    Mesh* mesh = NewMeshOf(3);
    ParticleSystem& system = MakeSystemOf(4);
    // Switches to local space, so unlike in the test above the transform's offset has to show in
    // the world matrix.
    system.GetSettings().moveWithTransform = true;
    TransformOf(system).SetPosition(Vector3f(0, 0, 3));
    ParticleSystemRenderer& renderer = RendererOf(system);
    renderer.SetRenderMode(kParticleRenderMesh);
    renderer.SetMeshReference(0, mesh->GetInstanceID());
    renderer.SetMesh();
    VertexChannelBindings plainPass;
    plainPass.sourceMask = 0x0D;
    renderer.Render(0, plainPass);
    ASSERT_EQ(1u, Draws().size());
    // This mask passes through unchanged, in contrast to the pass with tangents, which was
    // widened.
    EXPECT_EQ(0x0Du, Draws()[0].channelMask);
    Matrix4x4f L;
    L.SetTranslate(Vector3f(0, 0, 3));
    EXPECT_TRUE(SameMatrix(L, Draws()[0].world));
    // Drawing as a mesh has switched the store to keeping a rotation axis for each particle.
    EXPECT_TRUE(system.GetStore().UsesAxisOfRotation());

    // Deleting the mesh stops mesh particles until the cache is rebuilt.
    DeleteObject(mesh);
    Draws().clear();
    renderer.Render(0, plainPass);
    EXPECT_TRUE(Draws().empty());

    Mesh* again = NewMeshOf(3);
    // The new reference takes effect for drawing once SetMesh rebuilds the cache from it, so the
    // two calls go together.
    renderer.SetMeshReference(0, again->GetInstanceID());
    renderer.SetMesh();
    Device().dynamicVBO.failChunks = true;
    // Earlier draws in this test have already made requests, so the count is taken relative to
    // this point.
    const int requests = Device().dynamicVBO.chunkRequests;
    renderer.Render(0, plainPass);
    // Mesh drawing stops at the first refusal, whereas the quad test above sees two requests
    // before giving up.
    EXPECT_EQ(requests + 1, Device().dynamicVBO.chunkRequests);
    EXPECT_TRUE(Draws().empty());
}
