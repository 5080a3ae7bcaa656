/*
 * Checks where the shape module puts new particles, which way it sends them, and how it follows
 * the mesh it emits from. Particles are first set up as the initial module would leave them, then
 * the shape is applied, so a test can tell changed channels from untouched ones. Placement is
 * random, so most cases emit hundreds of particles and test a condition that has to hold for each.
 * Mesh cases bind a mesh to a real system and watch the module's cached triangles.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Tests/Runtime/Particles/ParticlesTestScope.h"

namespace
{
const ColorRGBA32 kStartColor(200, 100, 50, 255);

// A store of n particles at the origin moving (0, 0, speed), all coloured kStartColor, as the
// initial module leaves them; then the shape.
void StartParticles(ParticleStore& store, uint32_t n, float speed = 1.0f)
{
    store.SetParticleCount(n);
    for (uint32_t i = 0; i < n; ++i)
    {
        store.position[i] = Vector3f(0.0f, 0.0f, 0.0f);
        store.velocity[i] = Vector3f(0.0f, 0.0f, speed);
        store.color[i] = kStartColor;
    }
}

Matrix4x4f Identity()
{
    Matrix4x4f m;
    m.SetIdentity();
    return m;
}

// Applies the shape with an identity matrix and unit scale, so results read directly in the
// shape's own axes. The store is refilled by each call, but the shape's random generator runs on,
// so a second call gives other positions.
void Emit(ShapeModule& shape, ParticleStore& store, uint32_t n, float speed = 1.0f)
{
    ParticleSystemSettings settings;
    ParticleSystemRuntime runtime;
    runtime.emitterScale = Vector3f(1.0f, 1.0f, 1.0f);
    StartParticles(store, n, speed);
    shape.Emit(settings, runtime, store, Identity(), 0);
}

// Compares by the length of the difference, so the tolerance covers all three components together.
bool Near(const Vector3f& a, const Vector3f& b, float eps = 1e-5f)
{
    return Magnitude(a - b) <= eps;
}
}  // namespace

class ParticleShapeTest : public ::testing::Test
{
protected:
    ~ParticleShapeTest() override
    {
        // Runs before the scope member is destroyed, while objects can still be deleted. A test
        // that deletes a mesh itself sets its entry to null to keep it from being deleted twice.
        for (Mesh* mesh : m_Meshes)
            if (mesh != nullptr)
                DeleteObject(mesh);
    }

    // A mesh made through its own setters; empty normals or colours leave that channel out.
    Mesh* NewMesh(const std::vector<Vector3f>& positions, const std::vector<uint16_t>& indices, int topology,
                  const std::vector<Vector3f>& normals = {}, const std::vector<ColorRGBA32>& colors = {})
    {
        Mesh* mesh = static_cast<Mesh*>(Object::CreateByClassID(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        mesh->SetVertices(positions.data(), int(positions.size()));
        if (!normals.empty())
            mesh->SetNormals(normals.data(), int(normals.size()));
        if (!colors.empty())
            mesh->SetColors32(colors.data(), int(colors.size()));
        // EXPECT and not ASSERT, because an ASSERT can only be used in a function returning void.
        EXPECT_TRUE(mesh->SetTriangles(indices.data(), int(indices.size()), 0, topology, Mesh::k16BitIndices));
        m_Meshes.push_back(mesh);
        return mesh;
    }

    // A system whose shape emits from the mesh, bound as after loading.
    ShapeModule& MeshShape(Mesh* mesh, int placement, ParticleSystem** systemOut = nullptr)
    {
        // The mesh's ID is set before activation, which is when the module looks the mesh up.
        ParticleSystem& system = MakeParticleSystem("mesh system", false, [&](ParticleSystem& s) {
            s.GetShapeModule().type = kShapeMesh;
            s.GetShapeModule().placementMode = placement;
            s.GetShapeModule().m_Mesh.instanceID = mesh->GetInstanceID();
        });
        if (systemOut != nullptr)
            *systemOut = &system;
        return system.GetShapeModule();
    }

    ParticlesTestScope scope;
    std::vector<Mesh*> m_Meshes;
};

// Triangle A: (0,0,0) (1,0,0) (0,1,0); triangle B the same moved to x = 10.
const std::vector<Vector3f> kTwoTriangles = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {10, 0, 0}, {11, 0, 0}, {10, 1, 0}};

// The triangle has its legs on the x and y axes, so a point is inside when neither is negative and
// x + y is at most 1.
bool InTriangleA(const Vector3f& p, float eps = 1e-5f)
{
    return std::fabs(p.z) <= eps && p.x >= -eps && p.y >= -eps && p.x + p.y <= 1.0f + eps;
}
bool InTriangleB(const Vector3f& p)
{
    return InTriangleA(p - Vector3f(10, 0, 0));
}

TEST_F(ParticleShapeTest, EachKindPlacesAndAimsItsParticles)
{
    struct Case
    {
        const char* name;
        std::function<void(ShapeModule&)> setUp;
        std::function<bool(const Vector3f& position, const Vector3f& velocity)> holds;
    };
    // The particles arrive with velocity (0, 0, 1), so a velocity condition tests the direction
    // the shape gives and that the speed of 1 is kept.
    const Case cases[] = {
        {"box of size zero: origin, +z",
         [](ShapeModule& s) {
             s.type = kShapeBox;
             s.boxX = s.boxY = s.boxZ = 0.0f;
         },
         [](const Vector3f& p, const Vector3f& v) { return p == Vector3f(0, 0, 0) && v == Vector3f(0, 0, 1); }},
        {"box 2x4x6: inside, +z",
         [](ShapeModule& s) {
             // The box is centred on the emitter: sizes 2, 4 and 6 allow offsets up to 1, 2 and 3
             // either way.
             s.type = kShapeBox;
             s.boxX = 2;
             s.boxY = 4;
             s.boxZ = 6;
         },
         [](const Vector3f& p, const Vector3f& v) {
             return std::fabs(p.x) <= 1 && std::fabs(p.y) <= 2 && std::fabs(p.z) <= 3 && v == Vector3f(0, 0, 1);
         }},
        {"cone of angle 0: on the disc, (0,0,1)",
         [](ShapeModule& s) {
             s.type = kShapeCone;
             s.angle = 0;
             s.radius = 3;
         },
         [](const Vector3f& p, const Vector3f& v) {
             return p.z == 0 && p.x * p.x + p.y * p.y <= 9.0f + 1e-4f && Near(v, Vector3f(0, 0, 1));
         }},
        {"cone of angle 0 with random direction still (0,0,1)",
         [](ShapeModule& s) {
             s.type = kShapeCone;
             s.angle = 0;
             s.randomDirection = true;
         },
         [](const Vector3f&, const Vector3f& v) { return Near(v, Vector3f(0, 0, 1)); }},
        {"sphere shell of radius 2: distance 2, outward",
         [](ShapeModule& s) {
             // On a sphere of radius 2 the outward direction is the position divided by 2, which
             // is why p * 0.5 must match the velocity.
             s.type = kShapeSphereShell;
             s.radius = 2;
         },
         [](const Vector3f& p, const Vector3f& v) { return std::fabs(Magnitude(p) - 2.0f) < 1e-4f && Near(p * 0.5f, v, 1e-4f); }},
        {"sphere: inside, outward",
         [](ShapeModule& s) {
             s.type = kShapeSphere;
             s.radius = 2;
         },
         [](const Vector3f& p, const Vector3f& v) { return Magnitude(p) <= 2.0f + 1e-4f && std::fabs(Magnitude(v) - 1) < 1e-4f; }},
        {"hemisphere: z >= 0",
         [](ShapeModule& s) { s.type = kShapeHemisphere; },
         [](const Vector3f& p, const Vector3f& v) { return p.z >= 0 && v.z >= 0 && Magnitude(p) <= 1.0f + 1e-4f; }},
        {"hemisphere shell: z >= 0 on the surface",
         [](ShapeModule& s) { s.type = kShapeHemisphereShell; },
         [](const Vector3f& p, const Vector3f& v) { return p.z >= 0 && v.z >= 0 && std::fabs(Magnitude(p) - 1) < 1e-4f; }},
        {"cone shell: on the rim",
         [](ShapeModule& s) {
             s.type = kShapeConeShell;
             s.radius = 2;
         },
         [](const Vector3f& p, const Vector3f&) { return p.z == 0 && std::fabs(std::sqrt(p.x * p.x + p.y * p.y) - 2) < 1e-4f; }},
        {"cone volume: between the base and length",
         [](ShapeModule& s) {
             // Angle 0 makes the volume a straight column, so the default radius of 1 bounds x and
             // y at any height up to the length of 4.
             s.type = kShapeConeVolume;
             s.angle = 0;
             s.length = 4;
         },
         [](const Vector3f& p, const Vector3f& v) {
             return p.z >= 0 && p.z <= 4.0f + 1e-4f && p.x * p.x + p.y * p.y <= 1.0f + 1e-4f && Near(v, Vector3f(0, 0, 1));
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ShapeModule shape;
        c.setUp(shape);
        ParticleStore store;
        // 200 random placements, so a fault that shows only in part of the shape is likely to be
        // hit.
        Emit(shape, store, 200);
        for (uint32_t i = 0; i < 200; ++i)
            ASSERT_TRUE(c.holds(store.position[i], store.velocity[i]))
                << i << ": (" << store.position[i].x << ", " << store.position[i].y << ", " << store.position[i].z << ")";
    }
}

TEST_F(ParticleShapeTest, TheEmitterMatrixScaleAndStartSpeedCarryThrough)
{
    ShapeModule shape;
    shape.type = kShapeBox;
    shape.boxX = shape.boxY = shape.boxZ = 0.0f;
    ParticleSystemSettings settings;
    ParticleSystemRuntime runtime;
    runtime.emitterScale = Vector3f(2, 2, 2);
    ParticleStore store;
    StartParticles(store, 1, 3.0f);
    // The particle already stands at x = 5. The shape adds its offset to that position, and here
    // the offset is zero at any scale, so 5 must survive.
    store.position[0] = Vector3f(5, 0, 0);
    // The axis channel must be switched on before Emit, or there would be nothing to write it to.
    store.SetUsesAxisOfRotation();
    Matrix4x4f m;
    m.SetIdentity();
    // Turned 90 degrees about y: +z goes to +x; the translation does not move the offset.
    m.Get(0, 0) = 0;
    // The third column is where +z ends up, here (1, 0, 0). The velocity keeps its speed of 3 and
    // takes that direction; the emitter scale of 2 does not stretch it.
    m.Get(0, 2) = 1;
    m.Get(2, 0) = -1;
    m.Get(2, 2) = 0;
    m.Get(0, 3) = 100;
    shape.Emit(settings, runtime, store, m, 0);
    EXPECT_TRUE(Near(Vector3f(5, 0, 0), store.position[0]));
    EXPECT_TRUE(Near(Vector3f(3, 0, 0), store.velocity[0]));
    // The local direction +z gives no axis, nor does the zero offset: the axis is (0,1,0).
    EXPECT_TRUE(Near(Vector3f(0, 1, 0), store.axisOfRotation[0]));
}

TEST_F(ParticleShapeTest, AStripMeshEmitsOnlyFromItsNonDegenerateTriangles)
{
    // Triangles (0,1,2) and (4,3,5); the four joining triangles are degenerate.
    Mesh* mesh = NewMesh(kTwoTriangles, {0, 1, 2, 2, 3, 3, 4, 5}, kPrimitiveTriangleStripDeprecated);
    ShapeModule& shape = MeshShape(mesh, kPlacementTriangle);
    ASSERT_EQ(mesh, shape.GetMesh());
    // Eight strip indices make six triangles. The middle four, such as (1,2,2) and (2,3,3), repeat
    // an index and have no area, so two remain, each of area 0.5.
    ASSERT_EQ(2u, shape.GetTriangleCache().size());
    EXPECT_FLOAT_EQ(1.0f, shape.GetTotalArea());
    ASSERT_EQ(6u, shape.GetVertexCache().size());
    // Without normals and colours the cache holds (0,0,0) and opaque white.
    EXPECT_EQ(Vector3f(0, 0, 0), shape.GetVertexCache()[4].normal);
    EXPECT_EQ(ColorRGBA32(255, 255, 255, 255), shape.GetVertexCache()[4].color);
    ParticleStore store;
    Emit(shape, store, 400);
    int inA = 0, inB = 0;
    for (uint32_t i = 0; i < 400; ++i)
    {
        ASSERT_TRUE(InTriangleA(store.position[i]) || InTriangleB(store.position[i])) << i;
        (InTriangleA(store.position[i]) ? inA : inB)++;
        // A mesh without colours leaves the colour as it was.
        ASSERT_EQ(kStartColor, store.color[i]);
    }
    // Both triangles have the same area, so each should get about 200 of the 400; a bound of 100
    // leaves wide room for chance.
    EXPECT_GT(inA, 100);
    EXPECT_GT(inB, 100);
}

TEST_F(ParticleShapeTest, PlacementModesOnAListMeshWithNormalsAndColours)
{
    // Normals of length 2, so that a velocity of (0, 0, 1) below shows they are normalized before
    // they give the direction.
    const std::vector<Vector3f> normals(6, Vector3f(0, 0, 2));
    const std::vector<ColorRGBA32> colors(6, ColorRGBA32(128, 255, 0, 128));
    Mesh* mesh = NewMesh(kTwoTriangles, {0, 1, 2, 3, 4, 5}, kPrimitiveTriangles, normals, colors);
    // (200,100,50,255) x (128,255,0,128): c * (v + 1) >> 8.
    const ColorRGBA32 expected(100, 100, 0, 128);
    for (int placement : {int(kPlacementVertex), int(kPlacementEdge), int(kPlacementTriangle)})
    {
        SCOPED_TRACE(placement);
        ShapeModule& shape = MeshShape(mesh, placement);
        ParticleStore store;
        Emit(shape, store, 300);
        for (uint32_t i = 0; i < 300; ++i)
        {
            const Vector3f p = store.position[i];
            ASSERT_TRUE(InTriangleA(p) || InTriangleB(p)) << i;
            // Moves a point of triangle B back onto A, so one set of edge and corner conditions
            // serves both.
            const Vector3f q = InTriangleA(p) ? p : p - Vector3f(10, 0, 0);
            // The three sides lie on x = 0, y = 0 and x + y = 1.
            const bool onEdge = std::fabs(q.x) < 1e-5f || std::fabs(q.y) < 1e-5f || std::fabs(q.x + q.y - 1) < 1e-5f;
            if (placement == kPlacementEdge)
            {
                ASSERT_TRUE(onEdge) << i << ": (" << q.x << ", " << q.y << ")";
            }
            if (placement == kPlacementVertex)
            {
                ASSERT_TRUE(q == Vector3f(0, 0, 0) || q == Vector3f(1, 0, 0) || q == Vector3f(0, 1, 0)) << i;
            }
            ASSERT_TRUE(Near(Vector3f(0, 0, 1), store.velocity[i])) << i;
            ASSERT_EQ(expected, store.color[i]) << i;
        }
    }
}

TEST_F(ParticleShapeTest, UnusableMeshesLeaveTheParticlesAsTheyWere)
{
    struct Case
    {
        const char* name;
        std::vector<uint16_t> indices;
        int topology;
    };
    // In the first strip each run of three indices, (0,0,1), (0,1,1), (1,1,2) and (1,2,2), repeats
    // one, so nothing with an area is left. The second is too short for a triangle, and lines have
    // no triangles at all.
    const Case cases[] = {
        {"a strip without one non-degenerate triangle", {0, 0, 1, 1, 2, 2}, kPrimitiveTriangleStripDeprecated},
        {"a strip of two indices", {0, 1}, kPrimitiveTriangleStripDeprecated},
        {"no indices", {}, kPrimitiveTriangles},
        {"lines", {0, 1, 1, 2}, kPrimitiveLines},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Mesh* mesh = NewMesh(kTwoTriangles, c.indices, c.topology);
        for (int placement : {int(kPlacementVertex), int(kPlacementEdge), int(kPlacementTriangle)})
        {
            ShapeModule& shape = MeshShape(mesh, placement);
            ParticleStore store;
            Emit(shape, store, 5);
            for (uint32_t i = 0; i < 5; ++i)
            {
                // These are the values StartParticles wrote, so the shape must have skipped the
                // store altogether.
                ASSERT_EQ(Vector3f(0, 0, 0), store.position[i]);
                ASSERT_EQ(Vector3f(0, 0, 1), store.velocity[i]);
                ASSERT_EQ(kStartColor, store.color[i]);
            }
        }
    }
}

TEST_F(ParticleShapeTest, TheMeshsMessagesRebuildAndDropTheCache)
{
    Mesh* mesh = NewMesh(kTwoTriangles, {0, 1, 2}, kPrimitiveTriangles);
    ParticleSystem* system = nullptr;
    ShapeModule& shape = MeshShape(mesh, kPlacementTriangle, &system);
    ASSERT_EQ(1u, shape.GetTriangleCache().size());
    // Changing the triangles tells the users; the cache follows.
    ASSERT_TRUE(mesh->SetTriangles(std::vector<uint16_t>{0, 1, 2, 3, 4, 5}.data(), 6, 0, kPrimitiveTriangles, Mesh::k16BitIndices));
    // No bind is called in between: the mesh's own message must have rebuilt the cache.
    EXPECT_EQ(2u, shape.GetTriangleCache().size());

    system->Play();
    ParticleStore store;
    Emit(shape, store, 3);
    // A random point inside the triangle practically never falls exactly on its corner at the
    // origin, so this shows that the mesh is in use before it is deleted.
    EXPECT_NE(Vector3f(0, 0, 0), store.position[0]);
    // Deleting the mesh while the system plays: emission stops using it at once.
    DeleteObject(mesh);
    m_Meshes.back() = nullptr;
    EXPECT_EQ(nullptr, shape.GetMesh());
    Emit(shape, store, 3);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(Vector3f(0, 0, 0), store.position[i]);
    // A later bind finds no mesh either.
    shape.Bind(system, system->GetSettings());
    // The module still holds the deleted mesh's ID, and looking it up now finds nothing.
    EXPECT_EQ(nullptr, shape.GetMesh());
}

TEST_F(ParticleShapeTest, DeletingTheMeshWhileSimulatingStopsMeshEmission)
{
    // Only triangle B, at x = 10.
    Mesh* mesh = NewMesh(kTwoTriangles, {3, 4, 5}, kPrimitiveTriangles);
    ParticleSystem* system = nullptr;
    MeshShape(mesh, kPlacementTriangle, &system);
    system->GetEmissionModule().rate.SetScalar(100.0f);
    // A life of 10 s outlasts both half seconds, so no particle dies and the growth in count is
    // exactly the number of new ones.
    system->GetInitialModule().startLifetime.SetScalar(10.0f);
    system->Play();
    system->Simulate(0.5f, true);
    const ParticleStore& store = system->GetStore();
    const uint32_t before = store.GetParticleCount();
    ASSERT_GT(before, 10u);
    for (uint32_t i = 0; i < before; ++i)
        ASSERT_GE(store.position[i].x, 10.0f - 1e-4f) << i;
    DeleteObject(mesh);
    m_Meshes.back() = nullptr;
    // Passing false carries on from the current state instead of restarting, so the particles from
    // before the deletion stay in the store.
    system->Simulate(0.5f, false);
    ASSERT_GT(store.GetParticleCount(), before + 10u);
    int fromOrigin = 0;
    // Without the mesh new particles start at the origin and fly along +z, so x stays exactly 0;
    // the older ones are all at 10 or beyond. The two groups cannot be confused.
    for (uint32_t i = 0; i < store.GetParticleCount(); ++i)
        fromOrigin += store.position[i].x == 0.0f ? 1 : 0;
    EXPECT_EQ(int(store.GetParticleCount() - before), fromOrigin);
}

TEST_F(ParticleShapeTest, FixedSeedsRepeatTheSequenceAndSeedZeroDiffersBetweenSystems)
{
    auto sequence = [](ShapeModule& shape) {
        ParticleStore store;
        Emit(shape, store, 4);
        return std::vector<Vector3f>(store.position.begin(), store.position.end());
    };
    auto sphereSystem = [](const char* name, uint32_t seed) -> ParticleSystem& {
        return MakeParticleSystem(name, false, [seed](ParticleSystem& s) {
            s.GetShapeModule().type = kShapeSphere;
            s.GetSettings().randomSeed = seed;
        });
    };
    ParticleSystem& fixed = sphereSystem("fixed", 77);
    const std::vector<Vector3f> first = sequence(fixed.GetShapeModule());
    // The first sequence moved the generator on; seeding it again returns it to the start.
    fixed.GetShapeModule().Reseed(fixed.GetSettings());
    EXPECT_EQ(first, sequence(fixed.GetShapeModule()));
    ParticleSystem& again = sphereSystem("again", 77);
    EXPECT_EQ(first, sequence(again.GetShapeModule()));

    // Seed 0 asks for a seed of the system's own, so two systems set up alike must still differ.
    ParticleSystem& a = sphereSystem("a", 0);
    ParticleSystem& b = sphereSystem("b", 0);
    EXPECT_NE(sequence(a.GetShapeModule()), sequence(b.GetShapeModule()));
}

TEST_F(ParticleShapeTest, ProceduralBoundsByKind)
{
    struct Case
    {
        const char* name;
        int type;
        bool randomDirection;
        // Each bound is the scaled shape plus a travel of 3. The sphere reaches 1 + 3 = 4 in x and
        // 1 x 2 + 3 = 5 in z. The box's half sizes scale to 1, 2 and 6, and as its particles fly
        // along +z only the upper z grows, to 9; a random direction widens all sides. The cone
        // spreads by 3 x sin 90 around its radius of 1, and without a mesh only the travel is
        // left.
        Vector3f min, max;
    };
    // Radius 1, box (2, 4, 6), angle 90 (sin 1); scale (1, 1, 2); near 1, far 3.
    const Case cases[] = {
        {"sphere", kShapeSphere, false, {-4, -4, -5}, {4, 4, 5}},
        {"hemisphere", kShapeHemisphere, false, {-4, -4, 0}, {4, 4, 5}},
        {"box", kShapeBox, false, {-1, -2, -6}, {1, 2, 9}},
        {"box with random direction", kShapeBox, true, {-4, -5, -9}, {4, 5, 9}},
        {"cone", kShapeCone, false, {-4, -4, 0}, {4, 4, 3}},
        {"mesh without a mesh", kShapeMesh, false, {-3, -3, -3}, {3, 3, 3}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ShapeModule shape;
        shape.type = c.type;
        shape.randomDirection = c.randomDirection;
        shape.boxX = 2;
        shape.boxY = 4;
        shape.boxZ = 6;
        shape.angle = 90;
        Vector3f lo(0, 0, 0), hi(0, 0, 0);
        shape.GetProceduralBounds(lo, hi, Vector3f(1, 1, 2), 1.0f, 3.0f);
        EXPECT_TRUE(Near(c.min, lo, 1e-4f)) << lo.x << " " << lo.y << " " << lo.z;
        EXPECT_TRUE(Near(c.max, hi, 1e-4f)) << hi.x << " " << hi.y << " " << hi.z;
    }
}
