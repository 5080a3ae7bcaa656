/*
 * Checks where the legacy ellipsoid and mesh emitters start their particles and with what
 * velocity. Most tests set up an emitter that does not emit by itself, call EmitCount for a known
 * number and look at the particle array directly afterwards. Random emission is checked by rules
 * that hold for each particle, and systematic emission by exact positions. The later tests cover
 * meshes that offer no usable point, the effect of the transform's scale, and the link by which a
 * mesh filter passes its mesh on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Core/Modules/EngineCallbackLists.h"
#include "Runtime/Core/Scene/ComponentRequirements.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mesh/MeshFilter.h"
#include "Tests/Runtime/Particles/Legacy/LegacyParticlesFixture.h"

namespace
{
// In local space at rest, so that positions are the emission points themselves.
template <class T>
void AtRest(T& e)
{
    // Passed by address to MakeEmitter, one instance per emitter type. With its own emission off,
    // the array holds just what EmitCount added, so the tests can rely on its size.
    e.useWorldSpace = false;
    e.SetEmit(false);
}

// The corners all differ, so a position names its vertex. Corner 3 is the only one with a negative
// x, which lets a test see whether a triangle using it was picked.
const std::vector<Vector3f> kCorners = {Vector3f(1, 0, 0), Vector3f(0, 2, 0), Vector3f(0, 0, 3), Vector3f(-4, 0, 0)};
// One normal per corner, all along y, so velocity.y is directly the speed along the normal.
const std::vector<Vector3f> kUp = {Vector3f(0, 1, 0), Vector3f(0, 1, 0), Vector3f(0, 1, 0), Vector3f(0, 1, 0)};

// The corner a particle started on; -1 for none.
int CornerOf(const Particle& p)
{
    // The exact comparison suits particles that start on a vertex unchanged. A point inside a
    // triangle matches no corner and gives -1.
    for (size_t i = 0; i < kCorners.size(); ++i)
        if (p.position == kCorners[i])
            return int(i);
    return -1;
}
}  // namespace

// A minimum range of 1 leaves only the surface, and an axis of 0 flattens the shape along it. The
// third tangent follows the direction from the centre to the point, not the normal of the
// ellipsoid; the range of 0.2 in that case keeps points off the centre, where there is no
// direction to normalize.
TEST_F(LegacyParticlesTest, EllipsoidPointsAndVelocities)
{
    struct Case
    {
        const char* name;
        Vector3f ellipsoid;
        float minRange;
        Vector3f tangent;
        // A plain function pointer: the lambdas capture nothing, so a check sees only the particle
        // and repeats the numbers of its case.
        void (*check)(const Particle& p);
    };
    const Case cases[] = {
        {"surface of the unit sphere", Vector3f(1, 1, 1), 1.0f, Vector3f(),
         [](const Particle& p) {
             EXPECT_NEAR(1.0f, Magnitude(p.position), 1e-5f);
             EXPECT_EQ(Vector3f(0, 0, 0), p.velocity);
         }},
        {"a line along x", Vector3f(2, 0, 0), 0.0f, Vector3f(),
         [](const Particle& p) {
             EXPECT_EQ(0.0f, p.position.y);
             EXPECT_EQ(0.0f, p.position.z);
             EXPECT_LE(std::fabs(p.position.x), 2.0f);
         }},
        {"the third tangent points away from the centre", Vector3f(1, 2, 3), 0.2f, Vector3f(0, 0, 1),
         [](const Particle& p) {
             EXPECT_NEAR(1.0f, Magnitude(p.velocity), 1e-5f);
             EXPECT_NEAR(1.0f, Dot(p.velocity, Normalize(p.position)), 1e-5f);
         }},
        {"a point at the centre gets no tangent velocity", Vector3f(0, 0, 0), 0.0f, Vector3f(1, 1, 1),
         [](const Particle& p) {
             EXPECT_EQ(Vector3f(0, 0, 0), p.position);
             EXPECT_EQ(Vector3f(0, 0, 0), p.velocity);
         }},
        {"the first two tangents lie in the xz plane", Vector3f(1, 1, 1), 1.0f, Vector3f(1, 1, 0),
         [](const Particle& p) {
             EXPECT_EQ(0.0f, p.velocity.y);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new emitter for each case, so its array and its bounds start without particles of the
        // case before.
        EllipsoidParticleEmitter& e = MakeEmitter<EllipsoidParticleEmitter>(c.name, &AtRest<EllipsoidParticleEmitter>);
        e.ellipsoid = c.ellipsoid;
        e.minEmitterRange = c.minRange;
        e.tangentVelocity = c.tangent;
        e.EmitCount(200, 1.0f);
        ASSERT_EQ(200u, e.GetParticleArray().size());
        for (const Particle& p : e.GetParticleArray())
        {
            c.check(p);
            EXPECT_EQ(ColorRGBA32(255, 255, 255, 255), p.color);
            EXPECT_TRUE(e.GetInfo().bounds.m_Min.x <= p.position.x && p.position.x <= e.GetInfo().bounds.m_Max.x);
        }
    }
}

// Six particles on four vertices wrap round to vertex 1, so the next batch begins at 2.
// ClearParticles removes the particles but does not set the walk back.
TEST_F(LegacyParticlesTest, SystematicEmissionWalksTheVerticesAcrossSteps)
{
    MeshParticleEmitter& e = MakeEmitter<MeshParticleEmitter>("systematic", &AtRest<MeshParticleEmitter>);
    e.systematic = true;
    // Set on purpose of the check that systematic emission takes precedence: the particles still
    // start exactly on corners, not inside triangles.
    e.interpolateTriangles = true;
    e.SetMesh(PPtr<Mesh>(MakeMesh(kCorners, {}, {0, 1, 2, 0, 2, 3}, kPrimitiveTriangles)));
    // The walk follows the vertices and not the index list, which would have given 0, 1, 2, 0, 2,
    // 3 for the first step.
    const std::vector<int> steps[] = {{0, 1, 2, 3, 0, 1}, {2, 3, 0, 1, 2, 3}};
    for (const std::vector<int>& step : steps)
    {
        e.ClearParticles();
        e.EmitCount(6, 1.0f);
        std::vector<int> used;
        for (const Particle& p : e.GetParticleArray())
            used.push_back(CornerOf(p));
        EXPECT_EQ(step, used);
    }
}

TEST_F(LegacyParticlesTest, MeshSourcesAndTheirNormals)
{
    struct Case
    {
        const char* name;
        std::vector<Vector3f> normals;
        std::vector<uint16_t> indices;
        int topology;
        bool interpolate;
        // Every particle's start, and its speed along the normal (5 when pushed).
        void (*check)(const Particle& p);
    };
    const Case cases[] = {
        {"random vertices with normals", kUp, {0, 1, 2}, kPrimitiveTriangles, false,
         [](const Particle& p) {
             EXPECT_NE(-1, CornerOf(p));
             EXPECT_NEAR(5.0f, p.velocity.y, 1e-5f);
         }},
        {"random vertices without normals", {}, {0, 1, 2}, kPrimitiveTriangles, false,
         [](const Particle& p) {
             EXPECT_NE(-1, CornerOf(p));
             // The normal velocity is 5 here too, but a mesh without normals gives no direction to
             // push along.
             EXPECT_EQ(Vector3f(0, 0, 0), p.velocity);
         }},
        // Corner 3 is only in the two leading triangles, which repeat an index.
        {"a strip never emits from its broken triangles", kUp, {3, 1, 1, 0, 2, 0, 1}, kPrimitiveTriangleStripDeprecated, true,
         [](const Particle& p) {
             // Read in threes, the strip is 3-1-1, 1-1-0, 1-0-2, 0-2-0 and 2-0-1. Only the third
             // and the last have three different corners, and those are 0, 1 and 2, whose x is
             // never below 0.
             EXPECT_GE(p.position.x, 0.0f);
             EXPECT_NEAR(5.0f, p.velocity.y, 1e-4f);
         }},
        {"list triangles", kUp, {0, 1, 2, 0, 2, 3}, kPrimitiveTriangles, true,
         [](const Particle& p) {
             // Inside the two triangles: the corners' weights never go negative.
             EXPECT_GE(p.position.y, 0.0f);
             EXPECT_GE(p.position.z, 0.0f);
             EXPECT_GE(p.position.x, -4.0f);
             EXPECT_LE(p.position.x, 1.0f);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MeshParticleEmitter& e = MakeEmitter<MeshParticleEmitter>(c.name, &AtRest<MeshParticleEmitter>);
        e.interpolateTriangles = c.interpolate;
        // With equal limits the random speed has one possible value, so the checks can expect 5.
        e.minNormalVelocity = e.maxNormalVelocity = 5.0f;
        e.SetMesh(PPtr<Mesh>(MakeMesh(kCorners, c.normals, c.indices, c.topology)));
        e.EmitCount(300, 1.0f);
        ASSERT_EQ(300u, e.GetParticleArray().size());
        for (const Particle& p : e.GetParticleArray())
            c.check(p);
    }
}

// A mesh that offers no valid point must not lose particles or read outside its data: the full
// count is still emitted, from the emitter's own position and without a push.
TEST_F(LegacyParticlesTest, MeshesWithoutAUsableSourceEmitFromTheEmitter)
{
    struct Case
    {
        const char* name;
        std::vector<uint16_t> indices;
        int topology;
        bool interpolate;
        bool dropPositions;
    };
    // Fewer than three indices make no triangle, and 0, 0, 1, 1, 2, 2 repeats an index in each
    // window of three. Index 9 points past the four vertices.
    const Case cases[] = {
        {"a strip of two indices", {0, 1}, kPrimitiveTriangleStripDeprecated, true, false},
        {"a strip whose every triangle repeats an index", {0, 0, 1, 1, 2, 2}, kPrimitiveTriangleStripDeprecated, true, false},
        {"a list of one index", {0}, kPrimitiveTriangles, true, false},
        {"a list of two indices", {0, 1}, kPrimitiveTriangles, true, false},
        {"a list naming a missing vertex", {0, 1, 9}, kPrimitiveTriangles, true, false},
        {"a strip naming a missing vertex", {0, 1, 9}, kPrimitiveTriangleStripDeprecated, true, false},
        {"vertices without positions", {0, 1, 2}, kPrimitiveTriangles, false, true},
        {"no submesh indices", {}, kPrimitiveTriangles, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MeshParticleEmitter& e = MakeEmitter<MeshParticleEmitter>(c.name, &AtRest<MeshParticleEmitter>);
        e.useWorldSpace = true;
        e.interpolateTriangles = c.interpolate;
        e.minNormalVelocity = e.maxNormalVelocity = 5.0f;
        // Away from the origin and from every corner, so a particle found here can only have come
        // from the fallback.
        e.GetGameObject().GetTransformPtr()->SetPosition(Vector3f(7, 8, 9));
        Mesh* mesh = MakeMesh(kCorners, kUp, c.indices, c.topology);
        if (c.dropPositions)
        {
            // Lays the vertices out again with the normal channel alone: the count stays 4, but
            // there are no positions to emit from. The assertion after it confirms that the case
            // really tests this.
            mesh->ApplyVertexLayout(mesh->GetVertexCount(), kShaderChannelMaskNormal);
            ASSERT_EQ(0u, mesh->GetAvailableChannels() & kShaderChannelMaskVertex);
        }
        e.SetMesh(PPtr<Mesh>(mesh));
        // The transform was moved after the emitter was made, so the emitter's position is reset
        // before emission; the particles are then expected exactly at the new place.
        e.ResetEmitterPosition();
        e.EmitCount(50, 0.0f);
        ASSERT_EQ(50u, e.GetParticleArray().size());
        for (const Particle& p : e.GetParticleArray())
        {
            EXPECT_EQ(Vector3f(7, 8, 9), p.position);
            EXPECT_EQ(Vector3f(0, 0, 0), p.velocity);
            // The fallback must still give living particles, not empty entries that only make up
            // the count.
            EXPECT_GT(p.energy, 0.0f);
        }
    }
    // Without a mesh at all, the same.
    MeshParticleEmitter& none = MakeEmitter<MeshParticleEmitter>("no mesh", &AtRest<MeshParticleEmitter>);
    none.minNormalVelocity = none.maxNormalVelocity = 5.0f;
    none.EmitCount(3, 0.0f);
    ASSERT_EQ(3u, none.GetParticleArray().size());
    for (const Particle& p : none.GetParticleArray())
    {
        EXPECT_EQ(Vector3f(0, 0, 0), p.position);
        EXPECT_EQ(Vector3f(0, 0, 0), p.velocity);
    }
}

// A run returns eight points, four from the mesh and then four from the ellipsoid. The emitters
// are new each time, so the systematic walk starts at vertex 0 again, and they emit in the same
// order, so the random draws line up between runs.
TEST_F(LegacyParticlesTest, TheTransformScaleMovesMeshPointsButNotEllipsoidPoints)
{
    Mesh* mesh = MakeMesh(kCorners, {}, {0, 1, 2}, kPrimitiveTriangles);
    auto emit = [&](float scale) {
        MeshParticleEmitter& fromMesh = MakeEmitter<MeshParticleEmitter>("mesh");
        fromMesh.systematic = true;
        fromMesh.SetEmit(false);
        fromMesh.SetMesh(PPtr<Mesh>(mesh));
        EllipsoidParticleEmitter& ellipsoid = MakeEmitter<EllipsoidParticleEmitter>("ellipsoid");
        ellipsoid.SetEmit(false);
        for (ParticleEmitter* e : {static_cast<ParticleEmitter*>(&fromMesh), static_cast<ParticleEmitter*>(&ellipsoid)})
        {
            e->GetGameObject().GetTransformPtr()->SetLocalScale(Vector3f(scale, scale, scale));
            e->EmitCount(4, 1.0f);
        }
        std::vector<Vector3f> points;
        for (ParticleEmitter* e : {static_cast<ParticleEmitter*>(&fromMesh), static_cast<ParticleEmitter*>(&ellipsoid)})
            for (const Particle& p : e->GetParticleArray())
                points.push_back(p.position);
        return points;
    };
    const std::vector<Vector3f> plain = emit(1.0f);
    // These callbacks put the random sequence back to its start. Without them the ellipsoid would
    // draw other points in each run, and the comparison between scales would say nothing.
    InvokeEngineCallbacks(kLevelLoadFinishedCallbacks);
    const std::vector<Vector3f> plainAgain = emit(1.0f);
    InvokeEngineCallbacks(kLevelLoadFinishedCallbacks);
    const std::vector<Vector3f> scaled = emit(2.0f);
    ASSERT_EQ(8u, scaled.size());
    // The control: two runs at equal scale must agree before a difference can be put down to the
    // scale.
    EXPECT_EQ(plain, plainAgain);
    // Corner (0, 2, 0) moves to (0, 4, 0). Doubling a float is exact, so no tolerance is needed.
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(plain[i] * 2.0f, scaled[i]) << i;
    for (size_t i = 4; i < 8; ++i)
        EXPECT_EQ(plain[i], scaled[i]) << i;
}

// The mesh reaches the emitter in two ways: an emitter added later picks up what the filter
// already holds, and a later SetMesh on the filter is passed on.
TEST_F(LegacyParticlesTest, TheMeshFilterHandsItsMeshToTheEmitter)
{
    Mesh* first = MakeMesh(kCorners, {}, {0, 1, 2}, kPrimitiveTriangles);
    Mesh* second = MakeMesh(kCorners, {}, {0, 1, 2}, kPrimitiveTriangles);
    Varav::GameObject& gameObject = MakeGameObject("sparks");
    gameObject.Activate();
    std::string error;
    MeshFilter* filter = static_cast<MeshFilter*>(AddComponentWithRequirements(gameObject, MeshFilter::kClassID, nullptr, error));
    ASSERT_NE(nullptr, filter) << error;
    filter->SetMesh(first);
    MeshParticleEmitter* emitter =
        static_cast<MeshParticleEmitter*>(AddComponentWithRequirements(gameObject, MeshParticleEmitter::kClassID, nullptr, error));
    ASSERT_NE(nullptr, emitter) << error;
    // The emitter keeps a PPtr, so the meshes are compared by instance ID.
    EXPECT_EQ(first->GetInstanceID(), emitter->GetMesh().GetInstanceID());
    filter->SetMesh(second);
    EXPECT_EQ(second->GetInstanceID(), emitter->GetMesh().GetInstanceID());

    // The emitter then emits from the filter's mesh.
    emitter->systematic = true;
    emitter->useWorldSpace = false;
    emitter->EmitCount(2, 1.0f);
    // Systematic emission takes vertex 0 and then vertex 1, so the second particle sits on corner
    // 1.
    EXPECT_EQ(kCorners[1], emitter->GetParticleArray()[1].position);

    // Once the class is cleaned up the filter leaves the emitter alone.
    MeshParticleEmitter::CleanupClass();
    filter->SetMesh(first);
    EXPECT_EQ(second->GetInstanceID(), emitter->GetMesh().GetInstanceID());
    // The link belongs to the class, not to this emitter, so it has to be restored for the tests
    // that follow. The check in between is an EXPECT for that reason: a failed ASSERT would return
    // before this call.
    MeshParticleEmitter::InitializeClass();
}
