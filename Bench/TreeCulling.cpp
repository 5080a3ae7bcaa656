// The tree renderer's walk of its culling tree over 100 000 trees on a 4 km terrain, for a camera
// that moves and turns every frame (leaves of 500 trees, billboards from 50 m, trees out to 500 m),
// against testing every tree's box against the frustum and the distances. On the real GLES2 device
// with the tests' scope, as the renderer needs its materials and imposter.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Core/Geometry/Intersection.h"
#include "Runtime/Core/Scene/ComponentRequirements.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/MeshFilter.h"
#include "Runtime/Mesh/MeshRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/Rendering/TreeBinaryTree.h"
#include "Runtime/Terrain/Rendering/TreeRenderer.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Tests/Runtime/Terrain/TerrainRenderingScope.h"

namespace
{
// Both benchmarks share one TreeScene, which Scene() starts once and keeps, or reports as null
// when there is no device, in which case each benchmark skips itself. Each iteration first calls
// Place with a frame number counted from 0, so both follow the same camera path over the same
// forest. One then asks the TreeRenderer for the visible trees, the other loops over the
// database's instances with the same distances. Both count every tree as an item, visible or not.
const int kTrees = 100000;
const float kSide = 4000.0f;
const float kBillboard = 50.0f;
const float kTreeDistance = 500.0f;

// Borrows the test fixture for its device, shaders and object helpers, but is driven by hand:
// Start calls SetUp itself, and the empty TestBody is there only so that the class can be
// instantiated.
class TreeScene : public TerrainRenderingTest
{
public:
    void TestBody() override {}

    bool Start()
    {
        SetUp();
        // Leaves before any object is made, so after a failed start data, camera and trees are
        // still null.
        if (m_Scope == nullptr || !m_Scope->GLESDeviceReady())
            return false;
        LoadShader("TreeBillboard.shader");
        Shader* treeShader = LoadShader("TreeSoftOcclusion.shader");
        LoadShader("TerrainBillboardTree.shader");
        data = ProduceObject<TerrainData>(kMemBaseObject, kCreateObjectDefault);
        Object::AssignNewInstanceID(data);
        data->GetHeightmap().SetResolution(33);
        data->GetHeightmap().SetSize(Vector3f(kSide, 10.0f, kSide));
        Varav::GameObject* prefab = NewGameObjectWithComponents("Tree", "MeshFilter", "MeshRenderer", nullptr);
        Mesh* mesh = NewBox(Vector3f(4, 8, 4));
        // The bounds match the 4 x 8 x 4 box lifted by half its height: y runs from 0 to 8, so a
        // tree stands on its root instead of being centred on it.
        mesh->SetBounds(AABB(Vector3f(0, 4, 0), Vector3f(2, 4, 2)));
        static_cast<MeshFilter*>(prefab->FindComponentExact(MeshFilter::kClassID))->SetMesh(mesh);
        MeshRenderer& renderer = *static_cast<MeshRenderer*>(prefab->FindComponentExact(MeshRenderer::kClassID));
        renderer.ResizeMaterialList(1);
        renderer.SetMaterial(Varav::Material::CreateWithShader(treeShader, 0)->GetInstanceID(), 0);
        TreePrototype prototype;
        prototype.prefab = PPtr<Varav::GameObject>(prefab);
        data->GetTreeDatabase().SetTreePrototypes({prototype});
        // The fixed seed gives repeated runs of one build the same forest, so their timings can be
        // compared.
        std::mt19937 random(7);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (int i = 0; i < kTrees; ++i)
        {
            TreeInstance tree;
            // x and z are fractions of the terrain's side, not world units, which is why the
            // baseline hands the terrain size to TreeRoot and TreeBounds.
            tree.position = Vector3f(unit(random), 0.0f, unit(random));
            tree.widthScale = 0.8f + 0.4f * unit(random);
            tree.heightScale = tree.widthScale;
            data->GetTreeDatabase().GetInstances().push_back(tree);
        }
        // Made once the prototype and all instances are in the database. The zero position is the
        // same one the baseline passes for its roots and boxes.
        trees = std::make_unique<TreeRenderer>(data->GetTreeDatabase(), Vector3f(0, 0, 0), -1);
        camera = &MakeCamera("viewer", false);
        // Twice kTreeDistance, so the distance limit and not the far plane ends the range of the
        // trees.
        camera->SetFar(1000.0f);
        return true;
    }

    void Stop()
    {
        trees.reset();
        TearDown();
    }

    // Frame f: round a circle of 1 km about the middle, looking along it.
    void Place(int64_t frame)
    {
        // A tenth of a degree per frame, a full turn in 3600. Frame 900 is 90 degrees: the camera
        // stands at (2000, 20, 3000) with a yaw of -90. The circle stays 1000 units from every
        // edge, so the 500-unit range never runs off the terrain.
        const float a = float(frame % 3600) * 0.1f * 3.1415927f / 180.0f;
        Transform& transform = *camera->GetGameObject().GetTransformPtr();
        transform.SetPosition(Vector3f(kSide * 0.5f + 1000.0f * std::cos(a), 20.0f, kSide * 0.5f + 1000.0f * std::sin(a)));
        transform.SetLocalEulerAngles(Vector3f(10.0f, -a * 180.0f / 3.1415927f, 0.0f));
    }

    TerrainData* data = nullptr;
    Camera* camera = nullptr;
    std::unique_ptr<TreeRenderer> trees;
};

TreeScene* Scene()
{
    static TreeScene* scene = [] {
        TreeScene* s = new TreeScene;
        if (!s->Start())
        {
            std::fprintf(stderr, "no GLES2 device\n");
            // The cast gives this return the same type as the one below, which the lambda's
            // deduced return type requires.
            return static_cast<TreeScene*>(nullptr);
        }
        return s;
    }();
    return scene;
}

void BM_CollectVisibleTrees(benchmark::State& state)
{
    TreeScene* scene = Scene();
    if (scene == nullptr)
    {
        state.SkipWithError("no GLES2 device");
        return;
    }
    std::vector<uint32_t> billboards;
    int64_t frame = 0;
    size_t meshTrees = 0;
    for (auto _ : state)
    {
        scene->Place(frame++);
        scene->trees->CollectVisibleTrees(*scene->camera, kBillboard, kTreeDistance, 5.0f, billboards);
        meshTrees += scene->trees->GetMeshTrees().size();
        benchmark::DoNotOptimize(billboards.data());
    }
    // The sum over all frames is divided by the iteration count, giving the mean number of mesh
    // trees per frame.
    state.counters["mesh trees"] = benchmark::Counter(double(meshTrees), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * kTrees);
}
BENCHMARK(BM_CollectVisibleTrees)->Unit(benchmark::kMicrosecond);

// Every tree's squared horizontal distance and box against the frustum, sorted into the same
// three groups, with no hierarchy and no cached leaves.
void BM_EveryTreeAgainstTheFrustum(benchmark::State& state)
{
    TreeScene* scene = Scene();
    if (scene == nullptr)
    {
        state.SkipWithError("no GLES2 device");
        return;
    }
    const TreeDatabase& database = scene->data->GetTreeDatabase();
    const Vector3f size = scene->data->GetHeightmap().GetSize();
    std::vector<uint32_t> meshes, billboards;
    int64_t frame = 0;
    // The same 5 units are passed to CollectVisibleTrees. The border is 55 squared, 3025: a tree
    // 60 units away has q = 3600 and becomes a billboard, one at exactly 55 stays a mesh.
    const float sqrBillboard = (kBillboard + 5.0f) * (kBillboard + 5.0f);
    const float sqrTrees = kTreeDistance * kTreeDistance;
    for (auto _ : state)
    {
        scene->Place(frame++);
        const Vector3f p = scene->camera->GetGameObject().GetTransformPtr()->GetPosition();
        Vector4f values[6];
        ExtractProjectionPlanes(scene->camera->GetWorldToClipMatrix(), values);
        Plane planes[6];
        for (int i = 0; i < 6; ++i)
            planes[i] = Plane(values[i].x, values[i].y, values[i].z, values[i].w);
        // Clearing keeps the capacity, so later frames rarely pay for allocation.
        meshes.clear();
        billboards.clear();
        const std::vector<TreeInstance>& all = database.GetInstances();
        for (uint32_t i = 0; i < all.size(); ++i)
        {
            const Vector3f root = TreeBinaryTree::TreeRoot(all[i], Vector3f(0, 0, 0), size);
            const float q = (root.x - p.x) * (root.x - p.x) + (root.z - p.z) * (root.z - p.z);
            // The cheap distance test comes first and spares most trees the building of a box: a
            // circle of radius 500 covers about 4.9% of the terrain, so roughly 4900 of the 100000
            // trees reach the frustum test.
            if (q >= sqrTrees || !IntersectAABBFrustumFull(TreeBinaryTree::TreeBounds(database, all[i], Vector3f(0, 0, 0), size), planes))
                continue;
            (q > sqrBillboard ? billboards : meshes).push_back(i);
        }
        benchmark::DoNotOptimize(meshes.data());
        benchmark::DoNotOptimize(billboards.data());
    }
    state.SetItemsProcessed(state.iterations() * kTrees);
}
BENCHMARK(BM_EveryTreeAgainstTheFrustum)->Unit(benchmark::kMicrosecond);
} // namespace
BENCHMARK_MAIN();
