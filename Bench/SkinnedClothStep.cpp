// One rendered frame of skinned cloth: a 32 x 32 grid of vertices held within 0.1 of its skinned
// targets. The engine's frame hands the renderer's interleaved buffer over through the physics
// module, steps the cloth scenes and reads the results back into that buffer; the baseline is what
// a user would write over Bullet alone: a soft body in a soft-rigid world, stepped, each node
// pulled back into its sphere around its target, and the nodes copied into the same buffer.
// Eight cloths are stepped in eight cloth scenes without job workers and on three.

#include <benchmark/benchmark.h>

#include <BulletSoftBody/btSoftBodyHelpers.h>
#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <btBulletDynamicsCommon.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Runtime/Core/Behaviours/BehaviourManager.h"
#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Core/Modules/IPhysics.h"
#include "Runtime/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Physics/Cloth.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/SkinnedCloth.h"
#include "Tests/Runtime/Physics/PhysicsTestScope.h"

namespace
{
const int kSide = 32;
const float kSpacing = 0.05f;
const float kMaxDistance = 0.1f;
const float kFrame = 0.02f;

// The fields sit side by side in one buffer, so the cloth is given a pointer to the first of each
// and sizeof(SkinnedVertex) as the stride.
struct SkinnedVertex
{
    Vector3f position;
    Vector3f normal;
    Vector4f tangent;
};

// Vertex z * 32 + x, row by row: index 33 lies at (0.05, 0, 0.05). GridTriangles relies on this
// order.
std::vector<Vector3f> GridTargets()
{
    std::vector<Vector3f> targets;
    for (int z = 0; z < kSide; ++z)
        for (int x = 0; x < kSide; ++x)
            targets.push_back(Vector3f(kSpacing * float(x), 0, kSpacing * float(z)));
    return targets;
}

// Both loops stop one short of the edge, giving 31 * 31 cells and 1922 triangles. The first cell
// has corners 0, 1, 32 and 33 and yields (0, 32, 1) and (1, 32, 33), both wound so that their
// normals point up like the ones Skin writes.
std::vector<uint32_t> GridTriangles()
{
    std::vector<uint32_t> indices;
    for (uint32_t z = 0; z + 1 < uint32_t(kSide); ++z)
        for (uint32_t x = 0; x + 1 < uint32_t(kSide); ++x)
        {
            const uint32_t a = z * kSide + x, b = a + 1, c = a + kSide, d = c + 1;
            indices.insert(indices.end(), {a, c, b, b, c, d});
        }
    return indices;
}

// What the skinning leaves in the renderer's buffer every frame: the targets, facing up.
void Skin(std::vector<SkinnedVertex>& buffer, const std::vector<Vector3f>& targets)
{
    // Allocates on the first frame only. Every vertex is then rewritten, so the last frame's
    // simulated positions do not carry over into the buffer.
    buffer.resize(targets.size());
    for (size_t i = 0; i < targets.size(); ++i)
        buffer[i] = SkinnedVertex{targets[i], Vector3f(0, 1, 0), Vector4f(1, 0, 0, 1)};
}

void RegisterSkinnedClothBenchClasses()
{
    Renderer::RegisterClass();
    SkinnedMeshRenderer::RegisterClass();
    SkinnedCloth::RegisterClass();
}

struct EngineCloths
{
    // Exists for its initializer: members are initialized in declaration order, so the extra
    // classes are handed to PhysicsTestScope before scope is constructed. The comma expression
    // just supplies a value to store.
    int registration;
    PhysicsTestScope scope;
    std::vector<SkinnedMeshRenderer*> renderers;
    std::vector<std::vector<SkinnedVertex>> buffers;
    std::vector<Vector3f> targets = GridTargets();

    explicit EngineCloths(int count)
        : registration((PhysicsTestScope::SetExtraRegistration(&RegisterSkinnedClothBenchClasses, nullptr), 0)),
          scope(TestKit::Bullet)
    {
        CreateBehaviourManagers();
        Cloth::InitializeClass();
        const std::vector<uint32_t> triangles = GridTriangles();
        for (int i = 0; i < count; ++i)
        {
            Varav::GameObject& gameObject = MakePhysicsGameObject("Skinned");
            Mesh* mesh = NewPhysicsObject<Mesh>();
            mesh->SetVertices(targets.data(), int(targets.size()));
            std::vector<Vector3f> up(targets.size(), Vector3f(0, 1, 0));
            mesh->SetNormals(up.data(), int(up.size()));
            mesh->SetTriangles(triangles.data(), int(triangles.size()), 0, kPrimitiveTriangles, 0);
            SkinnedMeshRenderer& renderer = AddPhysicsComponent<SkinnedMeshRenderer>(gameObject);
            renderer.SetSharedMesh(mesh);
            SkinnedCloth& cloth = AddPhysicsComponent<SkinnedCloth>(gameObject);
            // All vertices get the same limit, so no vertex is pinned and each may drift up to 0.1
            // from its target.
            std::vector<ClothConstrainCoefficients> values(targets.size(), ClothConstrainCoefficients{kMaxDistance, 0, 0.5f, 0});
            cloth.SetCoefficients(values.data(), values.size());
            cloth.SetEnabledFading(true, 0);
            renderers.push_back(&renderer);
        }
        GetLateBehaviourManager().RunPass();
        buffers.resize(size_t(count));
    }
    // The body runs before the members are destroyed, so the cloth class and behaviour managers
    // are cleaned up while scope is still alive. Clearing the hook keeps these classes out of a
    // scope created later.
    ~EngineCloths()
    {
        Cloth::CleanupClass();
        DestroyBehaviourManagers();
        PhysicsTestScope::SetExtraRegistration(nullptr, nullptr);
    }
    // Skins and hands over every cloth first, then steps them all with a single begin and end
    // pair.
    void Frame()
    {
        for (size_t i = 0; i < renderers.size(); ++i)
        {
            Skin(buffers[i], targets);
            SkinnedVertex& first = buffers[i][0];
            // Passes pointers into the vector, so the buffer must not be resized before
            // EndSkinnedClothStep has written the results.
            GetIPhysics()->SetUpSkinnedClothBuffers(renderers[i]->GetAttachedCloth(), &first.position, &first.normal,
                                                    &first.tangent, int(sizeof(SkinnedVertex)));
        }
        PhysicsManager& manager = scope.Manager();
        manager.BeginSkinnedClothStep(kFrame, kFrame);
        manager.EndSkinnedClothStep();
    }
};

// The world keeps pointers to the four members above it, so they are declared first and destroyed
// last. The body comes after the world because it refers to the world's soft-body info.
struct BulletCloth
{
    btSoftBodyRigidBodyCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btSoftRigidDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::unique_ptr<btSoftBody> body;
    std::vector<Vector3f> targets = GridTargets();
    std::vector<SkinnedVertex> buffer;

    BulletCloth()
    {
        world.setGravity(btVector3(0, -9.81f, 0));
        // Soft bodies take gravity from this info structure and not from the world's own setting,
        // so it is set in both places.
        world.getWorldInfo().m_gravity = btVector3(0, -9.81f, 0);
        std::vector<btScalar> points;
        for (const Vector3f& p : targets)
            points.insert(points.end(), {p.x, p.y, p.z});
        const std::vector<uint32_t> triangles = GridTriangles();
        std::vector<int> indices(triangles.begin(), triangles.end());
        // Nodes are created in vertex order, which lets Frame pair node i with target i. The final
        // false leaves the constraints in their given order instead of shuffling them.
        body.reset(btSoftBodyHelpers::CreateFromTriMesh(world.getWorldInfo(), points.data(), indices.data(),
                                                        int(indices.size() / 3), false));
        // Without collision flags the solver does no contact work for the cloth.
        body->m_cfg.collisions = 0;
        // The total mass of 1 is shared out by face area, so nodes on the border weigh less than
        // inner ones.
        body->setTotalMass(1, true);
        world.addSoftBody(body.get());
    }
    ~BulletCloth() { world.removeSoftBody(body.get()); }
    void Frame()
    {
        Skin(buffer, targets);
        // With zero substeps Bullet advances by the whole 0.02 in one step instead of cutting time
        // into fixed slices.
        world.stepSimulation(kFrame, 0);
        for (int i = 0; i < body->m_nodes.size(); ++i)
        {
            btSoftBody::Node& n = body->m_nodes[i];
            const btVector3 target(targets[size_t(i)].x, targets[size_t(i)].y, targets[size_t(i)].z);
            const btVector3 d = n.m_x - target;
            const btScalar length = d.length();
            // The test also protects the divisions below, since length is above 0.1 whenever they
            // run.
            if (length > kMaxDistance)
            {
                // A node 0.2 away is scaled by 0.1 / 0.2 = 0.5 and lands on the surface of its
                // sphere.
                n.m_x = target + d * (kMaxDistance / length);
                const btVector3 outward = d / length;
                const btScalar away = n.m_v.dot(outward);
                // Removes only the outward part of the velocity. Motion along the sphere or back
                // inside is kept, and without this step the node would push against the limit
                // again in the next frame.
                if (away > 0)
                    n.m_v -= outward * away;
            }
            buffer[size_t(i)].position = Vector3f(n.m_x.x(), n.m_x.y(), n.m_x.z());
            buffer[size_t(i)].normal = Vector3f(n.m_n.x(), n.m_n.y(), n.m_n.z());
        }
    }
};

// The cloth is built once and its state carries on from frame to frame, so setup is not timed.
void BM_BulletClothFrame(benchmark::State& state)
{
    BulletCloth cloth;
    for (auto _ : state)
        cloth.Frame();
}
BENCHMARK(BM_BulletClothFrame)->Unit(benchmark::kMicrosecond);

void BM_SkinnedClothFrame(benchmark::State& state)
{
    EngineCloths cloths(1);
    for (auto _ : state)
        cloths.Frame();
}
BENCHMARK(BM_SkinnedClothFrame)->Unit(benchmark::kMicrosecond);

// Eight plain Bullet cloths one after another: what the workers are measured against.
void BM_EightBulletClothFrames(benchmark::State& state)
{
    // Held by pointer because each world stores the addresses of its sibling members, so a
    // BulletCloth has to stay where it was built while the vector grows.
    std::vector<std::unique_ptr<BulletCloth>> cloths;
    for (int i = 0; i < 8; ++i)
        cloths.emplace_back(new BulletCloth());
    for (auto _ : state)
        for (auto& cloth : cloths)
            cloth->Frame();
}
BENCHMARK(BM_EightBulletClothFrames)->Unit(benchmark::kMicrosecond);

// Argument: the job workers (0 steps every scene on the calling thread).
void BM_EightSkinnedClothFrames(benchmark::State& state)
{
    // The scheduler is created before the cloths and destroyed after the inner scope has released
    // them, so it exists for their whole lifetime.
    CreateJobScheduler(int(state.range(0)));
    {
        EngineCloths cloths(8);
        for (auto _ : state)
            cloths.Frame();
    }
    DestroyJobScheduler();
}
// Wall-clock time is used because work done on the job workers does not show in the calling
// thread's CPU time, which would flatter the run with three workers.
BENCHMARK(BM_EightSkinnedClothFrames)->Arg(0)->Arg(3)->Unit(benchmark::kMicrosecond)->UseRealTime();
}

BENCHMARK_MAIN();
