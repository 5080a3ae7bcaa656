// The legacy particle renderer: its tiles, the quads it builds for each mode, the back-to-front
// sort, its bounds and its stored form. Quads are built from a hand-made frame so that every corner
// can be checked against the numbers worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Particles/Legacy/EllipsoidParticleEmitter.h"
#include "Runtime/Particles/Legacy/ParticleRenderer.h"
#include "Runtime/Serialize/SerializedStateCopy.h"
#include "Tests/Runtime/Particles/ParticleRendererTestScope.h"

namespace
{
Particle LegacyParticleAt(const Vector3f& position, float size = 1.0f)
{
    Particle p = {};
    p.position = position;
    p.size = size;
    p.energy = 1.0f;
    p.startEnergy = 1.0f;
    p.color = ColorRGBA32(255, 0, 0, 255);
    return p;
}

std::vector<LegacyParticleVertex> QuadsOf(const ParticleRenderer& renderer, const ParticleArray& particles, const LegacyQuadFrame& frame)
{
    std::vector<LegacyParticleVertex> out(particles.size() * 4);
    renderer.BuildVertices(particles, frame, out.data());
    return out;
}

void ExpectCorner(const Vector3f& expected, const LegacyParticleVertex& vertex, const std::string& label)
{
    EXPECT_NEAR(expected.x, vertex.position.x, 1e-4f) << label;
    EXPECT_NEAR(expected.y, vertex.position.y, 1e-4f) << label;
    EXPECT_NEAR(expected.z, vertex.position.z, 1e-4f) << label;
}
}  // namespace

class LegacyParticleRendererTest : public ::testing::Test
{
protected:
    LegacyParticleRendererTest() : effect(MakeLegacyEffect("legacy")), renderer(*effect.renderer) {}

    ParticleRendererTestScope scope;
    LegacyEffect effect;
    ParticleRenderer& renderer;
};

TEST_F(LegacyParticleRendererTest, TheGridGivesItsTilesTopLeftFirst)
{
    struct Case
    {
        int x, y;
        std::vector<Rectf> tiles;
    };
    const Case cases[] = {
        {1, 1, {}},
        {2, 2, {Rectf(0, 0.5f, 0.5f, 0.5f), Rectf(0.5f, 0.5f, 0.5f, 0.5f), Rectf(0, 0, 0.5f, 0.5f), Rectf(0.5f, 0, 0.5f, 0.5f)}},
        {4, 1, {Rectf(0, 0, 0.25f, 1), Rectf(0.25f, 0, 0.25f, 1), Rectf(0.5f, 0, 0.25f, 1), Rectf(0.75f, 0, 0.25f, 1)}},
        {1, 2, {Rectf(0, 0.5f, 1, 0.5f), Rectf(0, 0, 1, 0.5f)}},
    };
    for (const Case& c : cases)
    {
        renderer.SetUvAnimationXTile(c.x);
        renderer.SetUvAnimationYTile(c.y);
        ASSERT_EQ(int(c.tiles.size()), renderer.GetUvTileCount()) << c.x << "x" << c.y;
        for (size_t i = 0; i < c.tiles.size(); ++i)
        {
            const Rectf& got = renderer.GetUvTiles()[i];
            EXPECT_FLOAT_EQ(c.tiles[i].x, got.x) << c.x << "x" << c.y << " tile " << i;
            EXPECT_FLOAT_EQ(c.tiles[i].y, got.y) << c.x << "x" << c.y << " tile " << i;
            EXPECT_FLOAT_EQ(c.tiles[i].width, got.width) << c.x << "x" << c.y << " tile " << i;
            EXPECT_FLOAT_EQ(c.tiles[i].height, got.height) << c.x << "x" << c.y << " tile " << i;
        }
    }
    if (renderer.GetUvTileCount() == 0)
    {
        EXPECT_EQ(nullptr, renderer.GetUvTiles());
    }
}

TEST_F(LegacyParticleRendererTest, TheSettersRepairWhatTheyAreGiven)
{
    renderer.SetUvAnimationXTile(0);
    EXPECT_EQ(1, renderer.GetUvAnimationXTile());
    renderer.SetUvAnimationYTile(-3);
    EXPECT_EQ(1, renderer.GetUvAnimationYTile());
    renderer.SetUvAnimationCycles(-2.0f);
    EXPECT_EQ(0.0f, renderer.GetUvAnimationCycles());

    // Script-set tiles stand until the grid is rebuilt; a bad count leaves none.
    const Rectf own[3] = {Rectf(0.1f, 0.2f, 0.3f, 0.4f), Rectf(), Rectf(0.5f, 0.5f, 0.5f, 0.5f)};
    renderer.SetUvTiles(own, 3);
    ASSERT_EQ(3, renderer.GetUvTileCount());
    EXPECT_FLOAT_EQ(0.4f, renderer.GetUvTiles()[0].height);
    renderer.SetUvTiles(own, -1);
    EXPECT_EQ(0, renderer.GetUvTileCount());
    EXPECT_EQ(nullptr, renderer.GetUvTiles());
    renderer.SetUvTiles(own, 1 << 28);
    EXPECT_EQ(0, renderer.GetUvTileCount());
    renderer.SetUvTiles(own, 2);
    renderer.SetUvAnimationXTile(2);
    EXPECT_EQ(2, renderer.GetUvTileCount());
    EXPECT_FLOAT_EQ(0.0f, renderer.GetUvTiles()[0].x);
    EXPECT_FLOAT_EQ(1.0f, renderer.GetUvTiles()[0].height);

    // The consistency step repairs a file's values the same way.
    renderer.maxParticleSize = std::nanf("");
    renderer.CheckConsistency();
    EXPECT_EQ(0.0f, renderer.maxParticleSize);
}

TEST_F(LegacyParticleRendererTest, EachParticleShowsTheTileOfTheLifeItHasSpent)
{
    renderer.SetUvAnimationXTile(2);
    renderer.SetUvAnimationYTile(2);
    struct Case
    {
        float cycles;
        float energy;
        int tile;
    };
    // Index = integer part of (1 - life) x tiles x cycles, wrapped by the tile count.
    const Case cases[] = {{1, 1.0f, 0}, {1, 0.3f, 2}, {1, 0.76f, 0}, {1, 0.74f, 1}, {1, 0.0f, 0},
                          {1, -1.0f, 0}, {1, 2.0f, 0}, {2, 0.3f, 1}, {0, 0.3f, 0}};
    for (const Case& c : cases)
    {
        renderer.SetUvAnimationCycles(c.cycles);
        ParticleArray particles;
        Particle p = LegacyParticleAt(Vector3f(0, 0, -10));
        p.energy = c.energy;
        particles.push_back(p);
        const std::vector<LegacyParticleVertex> quad = QuadsOf(renderer, particles, LegacyQuadFrame());
        const Rectf& tile = renderer.GetUvTiles()[c.tile];
        const std::string label = "cycles " + std::to_string(c.cycles) + " energy " + std::to_string(c.energy);
        EXPECT_FLOAT_EQ(tile.x, quad[0].u) << label;
        EXPECT_FLOAT_EQ(tile.y + tile.height, quad[0].v) << label;
        EXPECT_FLOAT_EQ(tile.x + tile.width, quad[2].u) << label;
        EXPECT_FLOAT_EQ(tile.y, quad[2].v) << label;
    }
    // Without tiles the quad shows the whole texture, corner 1 at the top left.
    renderer.SetUvAnimationXTile(1);
    renderer.SetUvAnimationYTile(1);
    ParticleArray one;
    one.push_back(LegacyParticleAt(Vector3f(0, 0, -10)));
    const std::vector<LegacyParticleVertex> quad = QuadsOf(renderer, one, LegacyQuadFrame());
    const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ(uv[k][0], quad[size_t(k)].u) << k;
        EXPECT_EQ(uv[k][1], quad[size_t(k)].v) << k;
        EXPECT_EQ(Vector3f(0, 0, 1), quad[size_t(k)].normal);
        EXPECT_EQ(255, quad[size_t(k)].color.r);
    }
}

TEST_F(LegacyParticleRendererTest, TheSizeLimitShrinksOnlyWhatExceedsIt)
{
    // A limit of a tenth of the distance: 1 at 10 units.
    LegacyQuadFrame frame;
    frame.sizeLimitSlope = -0.1f;
    frame.sizeLimitOffset = 0.0f;
    frame.right = Vector3f(1, 0, 0);
    frame.up = Vector3f(0, 0, 1);
    struct Case
    {
        int mode;
        float size;
        float rotationOfFirst;
        float side;
    };
    const float reach = 0.70710677f;
    const Case cases[] = {
        {kLegacyBillboard, 0.5f, 0, 0.5f},
        {kLegacyBillboard, 1.0f, 0, 1.0f},
        {kLegacyBillboard, 2.0f, 0, 1.0f},
        {kLegacySortedBillboard, 2.0f, 0, 1.0f},
        // Flat quads are limited at their far edge, which lets them grow a little larger.
        {kLegacyHorizontalBillboard, 2.0f, 0, 0.1f * (10.0f + reach * 2.0f)},
        {kLegacyHorizontalBillboard, 1.0f, 0, 1.0f},
        // Once a particle turned, the rest of the draw is limited at the plain depth.
        {kLegacyHorizontalBillboard, 2.0f, 0.5f, 1.0f},
    };
    for (const Case& c : cases)
    {
        renderer.stretchParticles = c.mode;
        ParticleArray particles;
        Particle first = LegacyParticleAt(Vector3f(5, 0, -10), 0.1f);
        first.rotation = c.rotationOfFirst;
        particles.push_back(first);
        particles.push_back(LegacyParticleAt(Vector3f(0, 0, -10), c.size));
        const std::vector<LegacyParticleVertex> quads = QuadsOf(renderer, particles, frame);
        const float side = Magnitude(quads[5].position - quads[4].position);
        EXPECT_NEAR(c.side, side, 1e-4f) << "mode " << c.mode << " size " << c.size << " first rotation " << c.rotationOfFirst;
    }
}

TEST_F(LegacyParticleRendererTest, TheCornersOfEveryMode)
{
    LegacyQuadFrame frame;
    frame.right = Vector3f(1, 0, 0);
    frame.up = Vector3f(0, 0, 1);
    renderer.lengthScale = 2.0f;
    renderer.velocityScale = 0.0f;
    const float q = std::sqrt(0.5f);
    struct Case
    {
        const char* label;
        int mode;
        float rotation;
        Vector3f velocity;
        Vector3f cameraVelocity;
        float cameraVelocityScale;
        Vector3f corners[4];
    };
    const Case cases[] = {
        {"billboard", kLegacyBillboard, 0, {}, {}, 0, {{-0.5f, 0.5f, -10}, {0.5f, 0.5f, -10}, {0.5f, -0.5f, -10}, {-0.5f, -0.5f, -10}}},
        // A quarter turn moves corner 1 from the top left to the top right: clockwise on screen.
        {"turned billboard",
         kLegacyBillboard,
         float(M_PI / 2),
         {},
         {},
         0,
         {{0.5f, 0.5f, -10}, {0.5f, -0.5f, -10}, {-0.5f, -0.5f, -10}, {-0.5f, 0.5f, -10}}},
        {"eighth turn", kLegacyBillboard, float(M_PI / 4), {}, {}, 0, {{0, q, -10}, {q, 0, -10}, {0, -q, -10}, {-q, 0, -10}}},
        {"flat", kLegacyHorizontalBillboard, 0, {}, {}, 0, {{-0.5f, 0, -9.5f}, {0.5f, 0, -9.5f}, {0.5f, 0, -10.5f}, {-0.5f, 0, -10.5f}}},
        // Moving right at 1: a streak of length scale x size behind the particle, or ahead of it.
        // The trail's width comes from the depth-weighted direction, so its sides come out turned the
        // other way round from the forward streak's.
        {"trail", kLegacyStretched, 0, {1, 0, 0}, {}, 0, {{0, -0.5f, -10}, {-2, -0.5f, -10}, {-2, 0.5f, -10}, {0, 0.5f, -10}}},
        {"ahead", kLegacyStretchedAhead, 0, {1, 0, 0}, {}, 0, {{0, 0.5f, -10}, {2, 0.5f, -10}, {2, -0.5f, -10}, {0, -0.5f, -10}}},
        // The camera's own motion taken out leaves no stretch: the trail becomes a point, the
        // forward streak a vertical segment.
        {"trail with the camera", kLegacyStretched, 0, {1, 0, 0}, {2, 0, 0}, 0.5f, {{0, 0, -10}, {0, 0, -10}, {0, 0, -10}, {0, 0, -10}}},
        {"ahead with the camera",
         kLegacyStretchedAhead,
         0,
         {1, 0, 0},
         {2, 0, 0},
         0.5f,
         {{0, 0.5f, -10}, {0, 0.5f, -10}, {0, -0.5f, -10}, {0, -0.5f, -10}}},
        {"unknown mode", 9, 0, {}, {}, 0, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
    };
    for (const Case& c : cases)
    {
        renderer.stretchParticles = c.mode;
        renderer.cameraVelocityScale = c.cameraVelocityScale;
        frame.cameraVelocity = c.cameraVelocity;
        ParticleArray particles;
        Particle p = LegacyParticleAt(Vector3f(0, 0, -10));
        p.rotation = c.rotation;
        p.velocity = c.velocity;
        particles.push_back(p);
        const std::vector<LegacyParticleVertex> quad = QuadsOf(renderer, particles, frame);
        for (int k = 0; k < 4; ++k)
            ExpectCorner(c.corners[k], quad[size_t(k)], std::string(c.label) + " corner " + std::to_string(k + 1));
    }
}

TEST_F(LegacyParticleRendererTest, EveryParticleOfALongDrawGetsItsOwnQuadAndTurn)
{
    // Enough particles for the turned ones to span several batches, the first few unturned; each
    // quad must sit on its own particle, turned by its own angle, in its own colour.
    LegacyQuadFrame frame;
    frame.right = Vector3f(1, 0, 0);
    frame.up = Vector3f(0, 0, 1);
    const uint32_t count = 203;
    const uint32_t unturned = 5;
    for (int mode : {kLegacyBillboard, kLegacyHorizontalBillboard})
    {
        renderer.stretchParticles = mode;
        ParticleArray particles;
        for (uint32_t i = 0; i < count; ++i)
        {
            Particle p = LegacyParticleAt(Vector3f(float(i % 17), float(i / 17), -10.0f), 1.0f + float(i % 3));
            p.rotation = i < unturned ? 0.0f : 0.01f * float(i);
            p.color = ColorRGBA32(uint8_t(i), 0, 0, 255);
            particles.push_back(p);
        }
        const std::vector<LegacyParticleVertex> quads = QuadsOf(renderer, particles, frame);
        for (uint32_t i = 0; i < count; ++i)
        {
            const Particle& p = particles[i];
            const float h = 0.5f * p.size, c = std::cos(p.rotation), n = std::sin(p.rotation);
            // The first corner is the top left one, (-h, h) in the quad's plane, turned clockwise on
            // screen, and the other way round in the flat quads' right and up plane.
            const Vector3f expected = mode == kLegacyBillboard ? p.position + Vector3f(-h * c + h * n, h * c + h * n, 0.0f)
                                                               : p.position + Vector3f(-h * c - h * n, 0.0f, h * c - h * n);
            const std::string label = "mode " + std::to_string(mode) + " particle " + std::to_string(i);
            ExpectCorner(expected, quads[4 * i], label);
            EXPECT_EQ(uint8_t(i), quads[4 * i + 3].color.r) << label;
        }
    }
}

TEST_F(LegacyParticleRendererTest, TheSortedModeLeavesTheArrayFarToNear)
{
    ParticleArray particles;
    const float depths[] = {-3, -9, -1, -9, -5, -7, -2, -8};
    for (float z : depths)
        particles.push_back(LegacyParticleAt(Vector3f(0, 0, z)));
    // A view turned half round about y: depth in view space is -z, so z = -1 is the farthest.
    Matrix4x4f view;
    view.SetTR(Vector3f(0, 0, 0), EulerToQuaternion(Vector3f(0, float(M_PI), 0)));
    ParticleRenderer::SortBackToFront(particles, view);
    const float expected[] = {-1, -2, -3, -5, -7, -8, -9, -9};
    for (size_t i = 0; i < particles.size(); ++i)
        EXPECT_FLOAT_EQ(expected[i], particles[i].position.z) << i;
    // Sorted already: another pass changes nothing, one particle needs no sort.
    ParticleRenderer::SortBackToFront(particles, view);
    EXPECT_FLOAT_EQ(-1, particles[0].position.z);
    ParticleArray single;
    single.push_back(LegacyParticleAt(Vector3f(0, 0, 4)));
    ParticleRenderer::SortBackToFront(single, view);
    EXPECT_FLOAT_EQ(4, single[0].position.z);
}

TEST_F(LegacyParticleRendererTest, TheBoundsReachPastTheParticlesAndFollowTheirSpace)
{
    EllipsoidParticleEmitter& emitter = *effect.emitter;
    Transform& transform = *renderer.GetGameObjectPtr()->GetTransformPtr();
    transform.SetPosition(Vector3f(10, 0, 0));
    ManagedParticle p = {};
    p.position = Vector3f(1, 2, 3);
    p.velocity = Vector3f(0, 0, 2);
    p.size = 1.0f;
    p.energy = 1.0f;
    p.startEnergy = 1.0f;
    emitter.SetParticles(&p, 1);
    emitter.GetInfo().maxEmitterParticleSize = 2.0f;
    const float margin = 2.0f * 0.70710677f;
    struct Case
    {
        bool worldSpace;
        int mode;
        Vector3f worldCentre, worldExtent, localCentre;
    };
    const Case cases[] = {
        {true, kLegacyBillboard, {1, 2, 3}, {margin, margin, margin}, {-9, 2, 3}},
        {false, kLegacyBillboard, {11, 2, 3}, {margin, margin, margin}, {1, 2, 3}},
        // The trail reaches length scale x size behind the particle: z from 1 to 3.
        {true, kLegacyStretched, {1, 2, 2}, {margin, margin, margin + 1}, {-9, 2, 2}},
    };
    for (const Case& c : cases)
    {
        emitter.GetInfo().useWorldSpace = c.worldSpace;
        renderer.stretchParticles = c.mode;
        renderer.SetTransformInfoDirty();
        renderer.UpdateTransformInfo();
        const TransformInfo& info = renderer.GetTransformInfo();
        const std::string label = std::string(c.worldSpace ? "world" : "local") + " mode " + std::to_string(c.mode);
        for (int a = 0; a < 3; ++a)
        {
            EXPECT_NEAR(c.worldCentre[a], info.worldAABB.m_Center[a], 1e-4f) << label << " axis " << a;
            EXPECT_NEAR(c.worldExtent[a], info.worldAABB.m_Extent[a], 1e-4f) << label << " axis " << a;
            EXPECT_NEAR(c.localCentre[a], info.localAABB.m_Center[a], 1e-4f) << label << " axis " << a;
        }
    }
}

TEST_F(LegacyParticleRendererTest, TheSceneShowsTheRendererOnlyWhileTheEmitterHasParticles)
{
    EXPECT_FALSE(renderer.GetVisibleRequest());
    ManagedParticle p = {};
    p.size = 1.0f;
    p.energy = 1.0f;
    p.startEnergy = 1.0f;
    effect.emitter->SetParticles(&p, 1);
    renderer.MarkForUpdate();
    EXPECT_TRUE(renderer.IsInRendererList());
    Renderer::UpdatePendingRendererNodes();
    EXPECT_TRUE(renderer.GetVisibleRequest());
    effect.emitter->ClearParticles();
    // The emitter's own update is what queues the renderer.
    effect.emitter->Simulate(0.1f);
    EXPECT_TRUE(renderer.IsInRendererList());
    Renderer::UpdatePendingRendererNodes();
    EXPECT_FALSE(renderer.GetVisibleRequest());
}

TEST_F(LegacyParticleRendererTest, TheStoredFormInItsOrder)
{
    renderer.SetUvAnimationXTile(3);
    renderer.SetUvAnimationCycles(2.5f);
    renderer.lengthScale = 4.0f;
    TypeTree tree;
    TypeTree::CopyFrom(renderer, tree, 0);
    EXPECT_EQ(2, tree.m_Version);
    std::vector<std::string> names;
    for (TypeTree* child : tree.m_Children)
        names.push_back(child->m_Name.c_str());
    const std::vector<std::string> tail{"m_CameraVelocityScale", "m_StretchParticles", "m_LengthScale", "m_VelocityScale",
                                        "m_MaxParticleSize", "UV Animation"};
    ASSERT_GE(names.size(), tail.size());
    EXPECT_EQ(tail, std::vector<std::string>(names.end() - long(tail.size()), names.end()));
    const TypeTree* animation = FindChildByDottedPath(tree, "UV Animation");
    ASSERT_NE(nullptr, animation);
    EXPECT_EQ("UVAnimation", std::string(animation->m_Type.c_str()));
    EXPECT_EQ(0x800u, FindChildByDottedPath(tree, "UV Animation.x Tile")->m_MetaFlag);
    EXPECT_EQ(0x800u, FindChildByDottedPath(tree, "UV Animation.cycles")->m_MetaFlag);
    EXPECT_EQ(0x800u, FindChildByDottedPath(tree, "m_StretchParticles")->m_MetaFlag);
    EXPECT_EQ(0u, FindChildByDottedPath(tree, "m_MaxParticleSize")->m_MetaFlag);

    // Read back into defaults, with the tiles rebuilt from the grid after loading.
    std::vector<uint8_t> bytes;
    WriteObjectToMemory(renderer, bytes, 0);
    renderer.ResetToDefaults();
    EXPECT_EQ(1, renderer.GetUvAnimationXTile());
    ReadObjectFromMemory(renderer, bytes, 0);
    renderer.AwakeAfterLoad(0);
    EXPECT_EQ(3, renderer.GetUvAnimationXTile());
    EXPECT_EQ(2.5f, renderer.GetUvAnimationCycles());
    EXPECT_EQ(4.0f, renderer.lengthScale);
    EXPECT_EQ(3, renderer.GetUvTileCount());
}
