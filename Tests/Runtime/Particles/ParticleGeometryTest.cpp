/*
 * Checks the vertices produced for particles, both as quads and as copies of a mesh. The quad
 * tests share a fixture with one camera, one system and one renderer: a test changes their
 * settings, generates quads, and compares them with the particle's position seen from the camera.
 * Quad positions come out in camera space but normals in world space, so the checks convert
 * between the two. The mesh tests write into raw byte buffers through advancing cursors and read
 * the fields back by offset.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Camera/CameraListManager.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Particles/ParticleGeometry.h"
#include "Tests/Runtime/Particles/ParticleRendererTestScope.h"
#include "Tests/Runtime/Particles/VectorExpectations.h"

// A square window, a 90 degree camera turned a little about two axes so that its axes are not the
// world's, and a system with a renderer at the origin; one particle of size 1, 10 units ahead.
class ParticleQuadTest : public testing::Test
{
protected:
    ParticleQuadTest()
        : m_Camera(MakeCamera("camera", false)), m_System(MakeDrawnSystem("system")), m_Renderer(RendererOf(m_System))
    {
        GetCameraListManager()->SetWindowRect(Rectf(0, 0, 64, 64));
        m_Camera.SetFieldOfView(90.0f);
        m_Camera.SetAspect(1.0f);
        // Angles in radians. A quaternion takes the sine and cosine of half the angle, here first
        // about x and then about y.
        const float a = 0.3f, b = 0.2f;
        const Quaternionf turn = Quaternionf(std::sin(a * 0.5f), 0, 0, std::cos(a * 0.5f)) * Quaternionf(0, std::sin(b * 0.5f), 0, std::cos(b * 0.5f));
        TransformOf(m_Camera).SetRotation(turn);
        GiveParticles(m_System, 1);
        // The camera looks along its negative z, so -10 is ten units ahead. The rotation must
        // already be set, because the camera's matrix turns this point into a world position.
        m_System.GetStore().position[0] = CameraToWorld().MultiplyPoint3(Vector3f(0, 0, -10));
    }

    // Asks the camera anew each time, so changes a test makes to it are picked up.
    Matrix4x4f View() { return m_Camera.GetWorldToCameraMatrix(); }
    Matrix4x4f CameraToWorld() { return m_Camera.GetCameraToWorldMatrix(); }

    // The four vertices of each particle in the mode, with the sheet indices when given.
    std::vector<ParticleQuadVertex> Generate(int mode, const std::vector<float>& sheetIndices = {})
    {
        m_Renderer.SetRenderMode(mode);
        ParticleStore& store = m_System.GetStore();
        const uint32_t n = store.GetParticleCount();
        m_Colors.assign(n, ColorRGBA32(10, 20, 30, 40));
        // The sizes are copied from the store on each call, so a test can change a particle's size
        // between two calls.
        m_Sizes.assign(store.size.begin(), store.size.end());
        m_Sheet = sheetIndices;
        ParticleRenderData data;
        data.colors = m_Colors.data();
        data.sizes = m_Sizes.data();
        // A null pointer stands for having no sheet animation, and the same test is passed on when
        // the constants are prepared.
        data.sheetIndices = m_Sheet.empty() ? nullptr : m_Sheet.data();
        data.count = n;
        // Has to run before the quads are generated and again on each call, since tests change the
        // camera, the renderer and the sheet in between. The result stays in a member so that a
        // test can inspect it afterwards.
        m_Constants.Prepare(m_Camera, View(), m_Renderer, m_System, data.sheetIndices != nullptr);
        Matrix4x4f viewInverse;
        InvertMatrix4x4Full(View().GetPtr(), viewInverse.GetPtr());
        std::vector<ParticleQuadVertex> out(4 * n);
        // Writes particles 0 up to n, four vertices each, which is why the output is sized 4 * n
        // beforehand.
        ParticleSystemRenderer::GenerateQuads(m_Constants, m_Renderer, View(), viewInverse, store, data, out.data(), 0, n, mode);
        return out;
    }

    // Quad vertices are in camera space, so this is the centre that the expected corners are
    // measured from.
    Vector3f CameraSpaceParticle(uint32_t i) { return View().MultiplyPoint3(m_System.GetStore().position[i]); }

    // Declared first and so constructed first: the camera and the system in the following members
    // are created inside this scope.
    ParticleRendererTestScope m_Scope;
    Camera& m_Camera;
    ParticleSystem& m_System;
    ParticleSystemRenderer& m_Renderer;
    ParticleRenderConstants m_Constants;
    std::vector<ColorRGBA32> m_Colors;
    std::vector<float> m_Sizes;
    std::vector<float> m_Sheet;
};

TEST_F(ParticleQuadTest, AnUnturnedBillboardIsASquareFromTopLeftClockwiseWithTheWholeTexture)
{
    m_System.GetStore().size[0] = 2.0f;
    const std::vector<ParticleQuadVertex> quad = Generate(kParticleRenderBillboard);
    const Vector3f P = CameraSpaceParticle(0);
    // Half of the size 2 set above, so the corners lie one unit from the centre along each camera
    // axis.
    const float h = 1.0f;
    const Vector3f corners[4] = {Vector3f(-h, h, 0), Vector3f(h, h, 0), Vector3f(h, -h, 0), Vector3f(-h, -h, 0)};
    // In the same order as the corners. The v coordinate is 1 at the top edge and 0 at the bottom.
    const Vector2f uvs[4] = {Vector2f(0, 1), Vector2f(1, 1), Vector2f(1, 0), Vector2f(0, 0)};
    for (int j = 0; j < 4; ++j)
    {
        ExpectNear(P + corners[j], quad[j].position, 1e-4f, "corner " + std::to_string(j));
        EXPECT_EQ(uvs[j].x, quad[j].uv.x) << j;
        EXPECT_EQ(uvs[j].y, quad[j].uv.y) << j;
        // Without a sheet the next frame is the same whole texture, not blended.
        EXPECT_EQ(uvs[j].x, quad[j].nextUV.x) << j;
        EXPECT_EQ(uvs[j].y, quad[j].nextUV.y) << j;
        EXPECT_EQ(0.0f, quad[j].blend);
        EXPECT_EQ(0.0f, quad[j].unused);
        EXPECT_EQ(ColorRGBA32(10, 20, 30, 40), quad[j].color);
    }
}

TEST_F(ParticleQuadTest, APositiveRotationTurnsTheBillboardClockwiseOnScreen)
{
    m_System.GetStore().rotation[0] = 1.5707964f;
    const std::vector<ParticleQuadVertex> quad = Generate(kParticleRenderBillboard);
    const Vector3f P = CameraSpaceParticle(0);
    // A quarter turn clockwise takes the top-left corner to the top-right.
    ExpectNear(P + Vector3f(0.5f, 0.5f, 0), quad[0].position, 1e-4f, "corner 0");
    // Vertex 2 starts at the bottom right and a clockwise quarter turn takes it to the bottom
    // left. With size 1 the offsets are 0.5.
    ExpectNear(P + Vector3f(-0.5f, -0.5f, 0), quad[2].position, 1e-4f, "corner 2");
}

TEST_F(ParticleQuadTest, SheetFramesAndTheUnwrappedNextFrame)
{
    struct Case
    {
        int tilesX, tilesY;
        float sheetIndex;
        // Edges of the current frame: left, right, top and bottom. The next line holds the same
        // for the frame after it.
        float uL, uR, vT, vB;
        float nuL, nuR, nvT, nvB;
        float blend;
    };
    // The index times the tile count gives the frame, and its fraction the blend. For 4 x 2 at 0.5
    // that is 0.5 * 8 = 4, the first tile of the lower row, with no blend. For 2 x 2 at 0.99 it is
    // 3.96, so frame 3 blends by 0.96 into frame 4, which would be in a third row, with v from 0
    // down to -0.5.
    const Case cases[] = {
        {4, 2, 0.5f, 0.0f, 0.25f, 0.5f, 0.0f, 0.25f, 0.5f, 0.5f, 0.0f, 0.0f},
        // The last tile's next frame lies below the sheet.
        {2, 2, 0.99f, 0.5f, 1.0f, 0.5f, 0.0f, 0.0f, 0.5f, 0.0f, -0.5f, 0.96f},
        {4, 4, 0.0f, 0.0f, 0.25f, 1.0f, 0.75f, 0.25f, 0.5f, 1.0f, 0.75f, 0.0f},
    };
    for (const Case& c : cases)
    {
        UVModule& sheet = m_System.GetUVModule();
        sheet.SetEnabled(true);
        sheet.tilesX = c.tilesX;
        sheet.tilesY = c.tilesY;
        const std::vector<ParticleQuadVertex> quad = Generate(kParticleRenderBillboard, {c.sheetIndex});
        const std::string what = std::to_string(c.tilesX) + "x" + std::to_string(c.tilesY) + " at " + std::to_string(c.sheetIndex);
        // Spreads the four edges over the corners in vertex order: top left, top right, bottom
        // right, bottom left.
        const float u[4] = {c.uL, c.uR, c.uR, c.uL}, v[4] = {c.vT, c.vT, c.vB, c.vB};
        const float nu[4] = {c.nuL, c.nuR, c.nuR, c.nuL}, nv[4] = {c.nvT, c.nvT, c.nvB, c.nvB};
        for (int j = 0; j < 4; ++j)
        {
            EXPECT_NEAR(u[j], quad[j].uv.x, 1e-6f) << what << " corner " << j;
            EXPECT_NEAR(v[j], quad[j].uv.y, 1e-6f) << what << " corner " << j;
            EXPECT_NEAR(nu[j], quad[j].nextUV.x, 1e-6f) << what << " corner " << j;
            EXPECT_NEAR(nv[j], quad[j].nextUV.y, 1e-6f) << what << " corner " << j;
            EXPECT_NEAR(c.blend, quad[j].blend, 1e-5f) << what;
        }
    }
}

TEST_F(ParticleQuadTest, ADisabledSheetGivesOneTileAndTheWholeTexture)
{
    UVModule& sheet = m_System.GetUVModule();
    // The tile counts are set to 4 first, so that getting 1 back is due to the module being
    // disabled.
    sheet.tilesX = 4;
    sheet.tilesY = 4;
    sheet.SetEnabled(false);
    // Starting from 0 shows that the call writes both results even when the module is off.
    int x = 0, y = 0;
    m_System.GetTextureSheetTiles(x, y);
    EXPECT_EQ(1, x);
    EXPECT_EQ(1, y);
    const std::vector<ParticleQuadVertex> quad = Generate(kParticleRenderBillboard);
    // These constants were filled in by the call above, so the drawing side has to see the single
    // tile too.
    EXPECT_EQ(1, m_Constants.tilesX);
    EXPECT_EQ(1, m_Constants.tilesY);
    EXPECT_EQ(0.0f, quad[0].uv.x);
    EXPECT_EQ(1.0f, quad[0].uv.y);
    EXPECT_EQ(1.0f, quad[2].uv.x);
    EXPECT_EQ(0.0f, quad[2].uv.y);
    // Enabling brings back the 4 x 4 grid, so disabling hides the tile counts without overwriting
    // them.
    sheet.SetEnabled(true);
    m_System.GetTextureSheetTiles(x, y);
    EXPECT_EQ(4, x);
    EXPECT_EQ(4, y);
}

TEST_F(ParticleQuadTest, AStretchedParticleReachesBackAlongItsVelocity)
{
    m_Renderer.SetVelocityScale(0.1f);
    m_Renderer.SetLengthScale(2.0f);
    // Off the view axis, so that the quad's side is defined.
    ParticleStore& store = m_System.GetStore();
    store.position[0] = CameraToWorld().MultiplyPoint3(Vector3f(1, 0, -10));
    // Converted as a direction, so the camera's position does not enter. In camera space the
    // particle moves along positive z, towards the viewer.
    store.velocity[0] = CameraToWorld().MultiplyVector3(Vector3f(0, 0, 10));
    const std::vector<ParticleQuadVertex> quad = Generate(kParticleRenderStretched);
    const Vector3f P = CameraSpaceParticle(0);
    // Vertices 1 and 2 form the trailing edge and vertices 0 and 3 the leading one, so each
    // midpoint is an end of the quad's centre line.
    const Vector3f tail = (quad[1].position + quad[2].position) * 0.5f;
    const Vector3f head = (quad[0].position + quad[3].position) * 0.5f;
    // The length is speed 10 times velocity scale 0.1 plus size 1 times length scale 2, so 1 + 2 =
    // 3 units back along the velocity.
    ExpectNear(P - Vector3f(0, 0, 3), tail, 1e-4f, "tail");
    ExpectNear(P, head, 1e-4f, "head");
    EXPECT_NEAR(1.0f, Magnitude(quad[0].position - quad[3].position), 1e-4f) << "the quad is as wide as the particle";
    // The head carries the left edge of the texture, the tail the right.
    EXPECT_EQ(0.0f, quad[0].uv.x);
    EXPECT_EQ(1.0f, quad[1].uv.x);

    // Without speed the quad has no length.
    store.velocity[0] = Vector3f(0, 0, 0);
    const std::vector<ParticleQuadVertex> still = Generate(kParticleRenderStretched);
    // The length scale of 2 is still set, yet it adds nothing at zero speed because there is no
    // direction to stretch along.
    ExpectNear(still[0].position, still[1].position, 1e-5f, "no length");
    // The velocity gives no side direction here either, so the width falls on the camera's x axis,
    // half a unit to each side.
    ExpectNear(P + Vector3f(0.5f, 0, 0), still[0].position, 1e-4f, "side along x");
}

TEST_F(ParticleQuadTest, TheSizeLimitIsAShareOfTheViewportWidthAtTheParticlesDistance)
{
    struct Case
    {
        bool orthographic;
        float depth;
        float expectedSize;
    };
    // 90 degrees in a square window: the viewport is 2 x depth wide at that depth; the
    // orthographic camera of size 5 is 10 wide everywhere.
    const Case cases[] = {
        {false, 10.0f, 10.0f},
        {false, 2.0f, 2.0f},
        {true, 10.0f, 5.0f},
        {true, 30.0f, 5.0f},
    };
    for (const Case& c : cases)
    {
        m_Camera.SetOrthographic(c.orthographic);
        m_Camera.SetOrthographicSize(5.0f);
        m_Renderer.SetMaxParticleSize(0.5f);
        ParticleStore& store = m_System.GetStore();
        // Larger than the limit in each case, so the width that comes out is the limit itself.
        store.size[0] = 100.0f;
        store.position[0] = CameraToWorld().MultiplyPoint3(Vector3f(0, 0, -c.depth));
        const std::vector<ParticleQuadVertex> quad = Generate(kParticleRenderBillboard);
        // Vertices 0 and 1 are the ends of the top edge, so their distance along x is the drawn
        // size.
        const float width = quad[1].position.x - quad[0].position.x;
        EXPECT_NEAR(c.expectedSize, width, 1e-3f) << (c.orthographic ? "orthographic at " : "perspective at ") << c.depth;
    }
    // A particle smaller than the limit keeps its size.
    m_Camera.SetOrthographic(false);
    // The last case left the particle at depth 30, where the perspective limit is 0.5 * 60 = 30,
    // far above a size of 1.
    m_System.GetStore().size[0] = 1.0f;
    const std::vector<ParticleQuadVertex> quad = Generate(kParticleRenderBillboard);
    EXPECT_NEAR(1.0f, quad[1].position.x - quad[0].position.x, 1e-4f);
}

TEST_F(ParticleQuadTest, NormalsFaceTheCameraOrPointOutOfTheCorners)
{
    Matrix4x4f viewInverse;
    InvertMatrix4x4Full(View().GetPtr(), viewInverse.GetPtr());
    // The camera looks along negative z, so positive z taken to world space points back at the
    // viewer.
    const Vector3f towardsCamera = viewInverse.MultiplyVector3(Vector3f(0, 0, 1));
    // At 1 the four corners share the normal that faces the camera. At 0, set further down, each
    // normal points from the centre out through its own corner.
    m_Renderer.SetNormalDirection(1.0f);
    for (int mode : {kParticleRenderBillboard, kParticleRenderStretched})
    {
        const std::vector<ParticleQuadVertex> quad = Generate(mode);
        for (int j = 0; j < 4; ++j)
            ExpectNear(towardsCamera, quad[j].normal, 1e-5f, "mode " + std::to_string(mode) + " corner " + std::to_string(j));
    }

    m_Renderer.SetNormalDirection(0.0f);
    const std::vector<ParticleQuadVertex> quad = Generate(kParticleRenderBillboard);
    const Vector3f P = CameraSpaceParticle(0);
    for (int j = 0; j < 4; ++j)
    {
        // Positions are in camera space and normals in world space, so the direction is rotated
        // before the comparison.
        const Vector3f out = viewInverse.MultiplyVector3(Normalize(quad[j].position - P));
        ExpectNear(out, quad[j].normal, 1e-5f, "corner " + std::to_string(j));
        EXPECT_NEAR(1.0f, Magnitude(quad[j].normal), 1e-5f);
    }
}

TEST_F(ParticleQuadTest, TheAxisModesLieInTheHorizontalPlaneOrStandUprightFacingTheCamera)
{
    // Half the size is 1, which is the expected distance from the centre to a corner. The side is
    // then 2 / sqrt 2, about 1.41.
    m_System.GetStore().size[0] = 2.0f;
    const Vector3f world = m_System.GetStore().position[0];
    struct Case
    {
        int mode;
        // The world axis the quad has no extent along.
        Vector3f flat;
    };
    const Case cases[] = {{kParticleRenderHorizontalBillboard, Vector3f(0, 1, 0)}, {kParticleRenderVerticalBillboard, Vector3f(0, 0, 0)}};
    for (const Case& c : cases)
    {
        const std::vector<ParticleQuadVertex> quad = Generate(c.mode);
        for (int j = 0; j < 4; ++j)
        {
            // Taken back to world space and measured from the particle, because these modes are
            // defined by the world's axes and not by the turned camera's.
            const Vector3f corner = CameraToWorld().MultiplyPoint3(quad[j].position) - world;
            // The half diagonal is half the size: the side is size / sqrt 2.
            EXPECT_NEAR(1.0f, Magnitude(corner), 1e-4f) << c.mode << " corner " << j;
            if (c.mode == kParticleRenderHorizontalBillboard)
            {
                EXPECT_NEAR(0.0f, corner.y, 1e-4f) << "corner " << j;
            }
        }
        if (c.mode == kParticleRenderVerticalBillboard)
        {
            // Upright: one diagonal's direction has no vertical part, and the quad's plane holds the
            // world's vertical.
            const Vector3f a = CameraToWorld().MultiplyPoint3(quad[0].position) - world;
            const Vector3f b = CameraToWorld().MultiplyPoint3(quad[1].position) - world;
            // Neighbouring corners are not on one line through the centre, so the cross product is
            // not zero and gives the quad's normal. A normal without a y part means that the plane
            // contains the vertical.
            const Vector3f n = Normalize(Cross(a, b));
            EXPECT_NEAR(0.0f, n.y, 1e-4f);
        }
    }
}

// Mesh particles.
TEST(ParticleMeshTest, TwoMeshesSplitTheRandomRangeAtOneHalf)
{
    struct Case
    {
        float u;
        int count;
        int expected;
    };
    // 0.50000006 is the next float after 0.5, so exactly one half still belongs to the first of
    // two meshes. With three, 0.34 * 3 = 1.02 selects index 1. With four, 1.0 * 4 would be one
    // past the end and has to stay at 3.
    const Case cases[] = {{0.0f, 2, 0}, {0.25f, 2, 0}, {0.5f, 2, 0}, {0.50000006f, 2, 1}, {0.75f, 2, 1}, {1.0f, 2, 1},
                          {0.5f, 1, 0}, {0.34f, 3, 1},  {0.99f, 3, 2}, {1.0f, 4, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, PickMeshSource(c.u, c.count)) << c.u << " of " << c.count;

    // The same seed always chooses the same mesh, and the stream spreads seeds over both.
    int chosen[2] = {0, 0};
    for (uint32_t seed = 0; seed < 64; ++seed)
    {
        const int source = ParticleSystemRenderer::ChooseMeshSource(seed, 2);
        // Stops the test before an index outside 0 and 1 could be used on the counter array.
        ASSERT_TRUE(source == 0 || source == 1);
        EXPECT_EQ(source, ParticleSystemRenderer::ChooseMeshSource(seed, 2));
        ++chosen[source];
    }
    EXPECT_GT(chosen[0], 0);
    EXPECT_GT(chosen[1], 0);
}

TEST(ParticleMeshTest, AMeshParticleIsWrittenInTheLayoutOfTheChunk)
{
    ParticleRendererTestScope scope;
    // One triangle with normals only: colours, uvs and tangents read their constants.
    Mesh* mesh = static_cast<Mesh*>(Object::CreateByClassID(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    const Vector3f positions[3] = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
    const Vector3f normals[3] = {Vector3f(1, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 0, 0)};
    mesh->SetVertices(positions, 3);
    mesh->SetNormals(normals, 3);
    const uint32_t triangle[3] = {0, 1, 2};
    mesh->SetSubMeshCount(1);
    ASSERT_TRUE(mesh->SetTriangles(triangle, 3, 0, 0, 0));
    // The source takes its own 16 bit index list, apart from the 32 bit one given to the mesh.
    const uint16_t indices[3] = {0, 1, 2};
    MeshParticleSource source;
    ASSERT_TRUE(source.Init(*mesh, indices, 3));

    // A particle at (5, 0, 0) of size 2, turned a quarter about the default axis (y).
    ParticleStore store;
    store.SetParticleCount(1);
    store.position[0] = Vector3f(5, 0, 0);
    store.rotation[0] = 1.5707964f;
    Matrix4x4f S, R;
    GetMeshParticleMatrices(store, 0, 2.0f, S, R);

    struct Case
    {
        uint32_t mask;
        size_t stride;
    };
    // A vertex is 12 bytes of position, 4 of colour and 8 of uv, 24 together. A normal adds 12 to
    // make 36, and a tangent 16 more to make 52.
    const Case cases[] = {{0, 24}, {kParticleMeshNormalMask, 36}, {kParticleMeshNormalTangentMask, 52}};
    for (const Case& c : cases)
    {
        // Room for two particles of three vertices each. The filler is not zero, so the zero uvs
        // and tangents expected below must really have been written.
        std::vector<uint8_t> vertices(2 * 3 * c.stride, 0xCD);
        std::vector<uint16_t> written(6, 0xFFFF);
        // The writer takes the two cursors and the base index by reference and moves them on, so a
        // second call with the same variables appends the next particle.
        uint8_t* v = vertices.data();
        uint16_t* i = written.data();
        uint32_t base = 0;
        const ColorRGBA32 color(200, 100, 50, 255);
        ASSERT_TRUE(ParticleSystemRenderer::WriteMeshParticle(source, color, S, R, c.mask, v, i, base));
        ASSERT_TRUE(ParticleSystemRenderer::WriteMeshParticle(source, color, S, R, c.mask, v, i, base));
        // Landing exactly on the end shows that each vertex took as many bytes as the stride says,
        // no more and no less.
        EXPECT_EQ(vertices.data() + vertices.size(), v) << c.mask;
        EXPECT_EQ(6u, base);
        EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 3, 4, 5}), written) << "the second particle's indices follow its vertices";

        // The first vertex: (1, 0, 0) turned a quarter about y is (0, 0, -1), twice as far, moved.
        Vector3f position;
        std::memcpy(&position, vertices.data(), 12);
        ExpectNear(Vector3f(5, 0, -2), position, 1e-5f, "position");
        // Offset just behind the position. It moves on by 12 when a normal is present, since the
        // normal comes before the colour and the uv.
        size_t at = 12;
        if (c.mask != 0)
        {
            Vector3f normal;
            std::memcpy(&normal, vertices.data() + at, 12);
            ExpectNear(Vector3f(0, 0, -1), normal, 1e-5f, "the normal is turned but not scaled");
            at += 12;
        }
        ColorRGBA32 written32;
        std::memcpy(&written32, vertices.data() + at, 4);
        EXPECT_EQ(color, written32) << "a mesh without colours leaves the particle's colour";
        float uv[2];
        // The uv follows the 4 bytes of the colour. The mesh has none, so zeros are expected in
        // place of the filler.
        std::memcpy(uv, vertices.data() + at + 4, 8);
        EXPECT_EQ(0.0f, uv[0]);
        EXPECT_EQ(0.0f, uv[1]);
        if (c.mask == kParticleMeshNormalTangentMask)
        {
            float tangent[4];
            // Skips the colour's 4 bytes and the uv's 8 to reach the tangent at the end of the
            // vertex.
            std::memcpy(tangent, vertices.data() + at + 12, 16);
            for (float t : tangent)
                EXPECT_EQ(0.0f, t);
        }
    }

    // Any other mask writes nothing and says so.
    std::vector<uint8_t> vertices(64, 0xCD);
    uint8_t* v = vertices.data();
    uint16_t written[3] = {7, 7, 7};
    uint16_t* i = written;
    uint32_t base = 0;
    // The mask 0x20 is refused before anything moves: both cursors and the base index keep their
    // values, so a caller can carry on with the same buffer.
    EXPECT_FALSE(ParticleSystemRenderer::WriteMeshParticle(source, ColorRGBA32(1, 2, 3, 4), S, R, 0x20, v, i, base));
    EXPECT_EQ(vertices.data(), v);
    EXPECT_EQ(written, i);
    EXPECT_EQ(0u, base);
    EXPECT_TRUE(ScopeLogged("Invalid normalTangentMask"));
}

TEST(ParticleMeshTest, AMeshColourTintsTheParticleColour)
{
    ParticleRendererTestScope scope;
    Mesh* mesh = static_cast<Mesh*>(Object::CreateByClassID(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    const Vector3f positions[3] = {Vector3f(0, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
    const ColorRGBA32 colors[3] = {ColorRGBA32(128, 128, 128, 128), ColorRGBA32(255, 255, 255, 255), ColorRGBA32(0, 0, 0, 0)};
    const Vector2f uvs[3] = {Vector2f(0.25f, 0.75f), Vector2f(1, 0), Vector2f(0, 1)};
    mesh->SetVertices(positions, 3);
    mesh->SetColors32(colors, 3);
    mesh->SetUV(0, uvs, 3);
    MeshParticleSource source;
    const uint16_t indices[3] = {0, 1, 2};
    ASSERT_TRUE(source.Init(*mesh, indices, 3));
    // Identity for both matrices, so the transform has no influence and the test is about colour
    // and uv.
    Matrix4x4f identity = Matrix4x4f::identity;
    std::vector<uint8_t> vertices(3 * 24);
    uint8_t* v = vertices.data();
    uint16_t written[3];
    uint16_t* i = written;
    uint32_t base = 0;
    ASSERT_TRUE(ParticleSystemRenderer::WriteMeshParticle(source, ColorRGBA32(200, 100, 50, 255), identity, identity, 0, v, i, base));
    // Each channel is the product of both colours over 255. 200 * 128 / 255 is 100.4, giving 100,
    // and alpha 255 * 128 / 255 is 128. A white vertex keeps the particle's colour and a zero one
    // clears it, alpha included.
    const ColorRGBA32 expected[3] = {ColorRGBA32(100, 50, 25, 128), ColorRGBA32(200, 100, 50, 255), ColorRGBA32(0, 0, 0, 0)};
    for (int k = 0; k < 3; ++k)
    {
        ColorRGBA32 c;
        // With no normals the stride is 24, and the colour sits 12 bytes into each vertex, behind
        // the position.
        std::memcpy(&c, vertices.data() + 24 * k + 12, 4);
        EXPECT_EQ(expected[k], c) << k;
    }
    float uv[2];
    // The first vertex's uv starts at byte 16, after 12 bytes of position and 4 of colour.
    std::memcpy(uv, vertices.data() + 16, 8);
    EXPECT_EQ(0.25f, uv[0]);
    EXPECT_EQ(0.75f, uv[1]);
}

TEST(ParticleMeshTest, AMeshWithoutVerticesIsNoSource)
{
    ParticleRendererTestScope scope;
    Mesh* mesh = static_cast<Mesh*>(Object::CreateByClassID(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    MeshParticleSource source;
    // A newly created mesh has no vertices, so initialising from it reports failure, here with a
    // null index list of length 0. A caller has to check the result before writing particles from
    // the source.
    EXPECT_FALSE(source.Init(*mesh, nullptr, 0));
}
