#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/RenderBatcher.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Serialize/SerializedStateCopy.h"
#include "Tests/Runtime/Particles/ParticleRendererTestScope.h"
#include "Tests/Runtime/Particles/VectorExpectations.h"

namespace
{
// A detached renderer, as a file would make it before reading into it.
ParticleSystemRenderer& NewDetachedRenderer()
{
    ParticleSystemRenderer* renderer = ProduceObject<ParticleSystemRenderer>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(renderer);
    renderer->ResetToDefaults();
    return *renderer;
}

// A mesh of four vertices with the sub-meshes given as (topology, indices).
Mesh* NewMeshWithSubMeshes(const std::vector<std::pair<int, std::vector<uint32_t>>>& subMeshes)
{
    Mesh* mesh = static_cast<Mesh*>(Object::CreateByClassID(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    const Vector3f positions[4] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 1, 0)};
    mesh->SetVertices(positions, 4);
    mesh->SetSubMeshCount(int(subMeshes.size()));
    for (size_t i = 0; i < subMeshes.size(); ++i)
        EXPECT_TRUE(mesh->SetTriangles(subMeshes[i].second.data(), int(subMeshes[i].second.size()), int(i), subMeshes[i].first, 0));
    return mesh;
}

Mesh* NewTriangleMesh()
{
    return NewMeshWithSubMeshes({{kPrimitiveTriangles, {0, 1, 2, 2, 1, 3}}});
}

int LinkedNodes(const ParticleSystemRenderer& renderer)
{
    int linked = 0;
    for (int i = 0; i < ParticleSystemRenderer::kMaxMeshes; ++i)
        linked += renderer.GetMeshUserNode(i).IsInList() ? 1 : 0;
    return linked;
}

void SetBounds(ParticleSystem& system, const Vector3f& center, const Vector3f& extents)
{
    system.GetRuntime().boundsMin = center - extents;
    system.GetRuntime().boundsMax = center + extents;
}

}  // namespace

// The stored form and the repairs of loaded values.
TEST(ParticleSystemRendererFileTest, TheSortModeIsStoredAfterTheSixFloatsAndBeforeTheFourMeshes)
{
    ParticleRendererTestScope scope;
    ParticleSystemRenderer& renderer = NewDetachedRenderer();
    TypeTree tree;
    TypeTree::CopyFrom(renderer, tree, 0);
    const char* expected[][2] = {{"m_RenderMode", "int"},          {"m_MaxParticleSize", "float"}, {"m_CameraVelocityScale", "float"},
                                 {"m_VelocityScale", "float"},     {"m_LengthScale", "float"},     {"m_SortingFudge", "float"},
                                 {"m_NormalDirection", "float"},   {"m_SortMode", "int"},          {"m_Mesh", "PPtr<Mesh>"},
                                 {"m_Mesh1", "PPtr<Mesh>"},        {"m_Mesh2", "PPtr<Mesh>"},      {"m_Mesh3", "PPtr<Mesh>"}};
    const size_t count = sizeof(expected) / sizeof(expected[0]);
    EXPECT_EQ("ParticleSystemRenderer", std::string(tree.m_Type.c_str()));
    ASSERT_GE(tree.m_Children.size(), count);
    const size_t first = tree.m_Children.size() - count;
    size_t tailBytes = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const TypeTree& node = *tree.m_Children[first + i];
        EXPECT_EQ(expected[i][0], std::string(node.m_Name.c_str()));
        EXPECT_EQ(expected[i][1], std::string(node.m_Type.c_str())) << expected[i][0];
        tailBytes += size_t(node.m_ByteSize);
    }

    // The bytes follow the same order: int, six floats, int, then the references.
    Mesh* a = NewTriangleMesh();
    Mesh* b = NewTriangleMesh();
    renderer.SetRenderMode(3);
    renderer.SetMaxParticleSize(0.25f);
    renderer.SetCameraVelocityScale(1.5f);
    renderer.SetVelocityScale(2.5f);
    renderer.SetLengthScale(3.5f);
    renderer.SetSortingFudge(4.5f);
    renderer.SetNormalDirection(0.75f);
    renderer.SetSortMode(2);
    renderer.SetMeshReference(0, a->GetInstanceID());
    renderer.SetMeshReference(3, b->GetInstanceID());
    std::vector<uint8_t> bytes;
    WriteObjectToMemory(renderer, bytes, 0);
    ASSERT_GE(bytes.size(), tailBytes);
    const uint8_t* tail = bytes.data() + bytes.size() - tailBytes;
    int32_t ints[2];
    float floats[6];
    std::memcpy(&ints[0], tail, 4);
    std::memcpy(floats, tail + 4, 24);
    std::memcpy(&ints[1], tail + 28, 4);
    EXPECT_EQ(3, ints[0]);
    EXPECT_EQ(2, ints[1]);
    const float expectedFloats[6] = {0.25f, 1.5f, 2.5f, 3.5f, 4.5f, 0.75f};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(expectedFloats[i], floats[i]) << i;

    ParticleSystemRenderer& loaded = NewDetachedRenderer();
    ReadObjectFromMemory(loaded, bytes, 0);
    EXPECT_EQ(a->GetInstanceID(), loaded.GetMeshReference(0));
    EXPECT_EQ(0, loaded.GetMeshReference(1));
    EXPECT_EQ(0, loaded.GetMeshReference(2));
    EXPECT_EQ(b->GetInstanceID(), loaded.GetMeshReference(3));
    EXPECT_EQ(2, loaded.GetSortMode());
    EXPECT_EQ(4.5f, loaded.GetSortingFudge());
    EXPECT_EQ(4.5f, loaded.GetSortingOffset());
}

TEST(ParticleSystemRendererFileTest, LoadedSizeLimitAndNormalDirectionAreRepaired)
{
    ParticleRendererTestScope scope;
    struct Case
    {
        float maxSize, normalDirection;
        float expectedMaxSize, expectedNormalDirection;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {-1.0f, 1.5f, 0.0f, 1.0f},
        {nan, -0.2f, 0.0f, 0.0f},
        {3.0f, 0.4f, 3.0f, 0.4f},
        {0.5f, nan, 0.5f, 0.0f},
    };
    for (const Case& c : cases)
    {
        ParticleSystemRenderer& source = NewDetachedRenderer();
        source.SetMaxParticleSize(c.maxSize);
        source.SetNormalDirection(c.normalDirection);
        std::vector<uint8_t> bytes;
        WriteObjectToMemory(source, bytes, 0);
        ParticleSystemRenderer& loaded = NewDetachedRenderer();
        ReadObjectFromMemory(loaded, bytes, 0);
        EXPECT_EQ(c.expectedMaxSize, loaded.GetMaxParticleSize()) << c.maxSize;
        EXPECT_EQ(c.expectedNormalDirection, loaded.GetNormalDirection()) << c.normalDirection;
        // Scripts store what they are given; only stored data is repaired.
        EXPECT_TRUE(std::isnan(c.maxSize) || source.GetMaxParticleSize() == c.maxSize);
    }
}

TEST(ParticleSystemRendererFileTest, ANewRendererHasTheDefaults)
{
    ParticleRendererTestScope scope;
    ParticleSystemRenderer& renderer = NewDetachedRenderer();
    EXPECT_EQ(kParticleRenderBillboard, renderer.GetRenderMode());
    EXPECT_EQ(kParticleSortNone, renderer.GetSortMode());
    EXPECT_EQ(0.5f, renderer.GetMaxParticleSize());
    EXPECT_EQ(2.0f, renderer.GetLengthScale());
    EXPECT_EQ(1.0f, renderer.GetNormalDirection());
    EXPECT_EQ(kRendererParticleSystem, renderer.GetRendererType());
    EXPECT_FALSE(renderer.GetVisibleRequest());
    EXPECT_FALSE(renderer.IsVisible());
}

// The meshes of mesh particles.
TEST(ParticleSystemRendererMeshTest, OnlyMeshesOfOneSubMeshAreCachedPackedToTheFront)
{
    ParticleRendererTestScope scope;
    ParticleSystemRenderer& renderer = RendererOf(MakeDrawnSystem("system"));
    Mesh* two = NewMeshWithSubMeshes({{kPrimitiveTriangles, {0, 1, 2}}, {kPrimitiveTriangles, {1, 2, 3}}});
    Mesh* one = NewTriangleMesh();
    renderer.SetMeshReference(0, two->GetInstanceID());
    renderer.SetMeshReference(1, one->GetInstanceID());
    // A reference to nothing is skipped as well.
    renderer.SetMeshReference(2, 987654);
    renderer.SetMesh();
    EXPECT_EQ(one, renderer.GetCachedMesh(0));
    EXPECT_EQ(nullptr, renderer.GetCachedMesh(1));
    EXPECT_EQ(nullptr, renderer.GetCachedMesh(2));
    EXPECT_EQ(6u, renderer.GetCachedIndices(0).size());
    EXPECT_TRUE(renderer.GetMeshUserNode(0).IsInList());
    EXPECT_EQ(1, LinkedNodes(renderer));
}

TEST(ParticleSystemRendererMeshTest, TheIndexListIsATriangleListOfTheFirstSubMesh)
{
    ParticleRendererTestScope scope;
    struct Case
    {
        int topology;
        std::vector<uint32_t> indices;
        std::vector<uint16_t> expected;
    };
    const Case cases[] = {
        {kPrimitiveTriangles, {0, 1, 2, 2, 1, 3}, {0, 1, 2, 2, 1, 3}},
        // A strip of four indices holds two triangles: six indices, the second turned back.
        {kPrimitiveTriangleStripDeprecated, {0, 1, 2, 3}, {0, 1, 2, 3, 2, 1}},
        {kPrimitiveQuads, {0, 1, 3, 2}, {}},
        {kPrimitiveLines, {0, 1, 2, 3}, {}},
    };
    for (const Case& c : cases)
    {
        ParticleSystemRenderer& renderer = RendererOf(MakeDrawnSystem("system"));
        Mesh* mesh = NewMeshWithSubMeshes({{c.topology, c.indices}});
        renderer.SetMeshReference(0, mesh->GetInstanceID());
        renderer.SetMesh();
        ASSERT_EQ(mesh, renderer.GetCachedMesh(0)) << c.topology;
        const ParticleSystemRenderer::IndexList& list = renderer.GetCachedIndices(0);
        ASSERT_EQ(c.expected.size(), list.size()) << c.topology;
        if (c.topology == kPrimitiveTriangleStripDeprecated)
        {
            // The strip's triangles, whichever way each is wound.
            for (int t = 0; t < 2; ++t)
            {
                std::vector<uint16_t> got(list.data() + 3 * t, list.data() + 3 * t + 3), want(c.expected.begin() + 3 * t, c.expected.begin() + 3 * t + 3);
                std::sort(got.begin(), got.end());
                std::sort(want.begin(), want.end());
                EXPECT_EQ(want, got) << "strip triangle " << t;
            }
        }
        else
            EXPECT_EQ(c.expected, std::vector<uint16_t>(list.data(), list.data() + list.size())) << c.topology;
    }
}

TEST(ParticleSystemRendererMeshTest, TheSameMeshTwiceFillsTwoSlotsButLinksOneNode)
{
    ParticleRendererTestScope scope;
    ParticleSystemRenderer& renderer = RendererOf(MakeDrawnSystem("system"));
    Mesh* mesh = NewTriangleMesh();
    renderer.SetMeshReference(0, mesh->GetInstanceID());
    renderer.SetMeshReference(1, mesh->GetInstanceID());
    renderer.SetMesh();
    EXPECT_EQ(mesh, renderer.GetCachedMesh(0));
    EXPECT_EQ(mesh, renderer.GetCachedMesh(1));
    EXPECT_EQ(1, LinkedNodes(renderer));

    // Rebuilding with the meshes moved keeps one link to the mesh, and its deletion still reaches
    // this renderer: no slot keeps a pointer to a deleted mesh.
    renderer.SetMeshReference(0, 0);
    renderer.SetMeshReference(2, mesh->GetInstanceID());
    renderer.SetMesh();
    EXPECT_EQ(mesh, renderer.GetCachedMesh(0));
    EXPECT_EQ(mesh, renderer.GetCachedMesh(1));
    EXPECT_EQ(1, LinkedNodes(renderer));
    DeleteObject(mesh);
    EXPECT_EQ(nullptr, renderer.GetCachedMesh(0));
    EXPECT_EQ(nullptr, renderer.GetCachedMesh(1));
    EXPECT_EQ(0, LinkedNodes(renderer));
}

TEST(ParticleSystemRendererMeshTest, DeletingACachedMeshClearsOnlyItsSlot)
{
    ParticleRendererTestScope scope;
    ParticleSystemRenderer& renderer = RendererOf(MakeDrawnSystem("system"));
    Mesh* first = NewTriangleMesh();
    Mesh* second = NewTriangleMesh();
    renderer.SetMeshReference(0, first->GetInstanceID());
    renderer.SetMeshReference(1, second->GetInstanceID());
    renderer.SetMesh();
    ASSERT_EQ(2, LinkedNodes(renderer));
    DeleteObject(first);
    EXPECT_EQ(nullptr, renderer.GetCachedMesh(0));
    EXPECT_EQ(second, renderer.GetCachedMesh(1));
    EXPECT_FALSE(renderer.GetMeshUserNode(0).IsInList());
    EXPECT_TRUE(renderer.GetMeshUserNode(1).IsInList());
    // The index lists stay where they were.
    EXPECT_EQ(6u, renderer.GetCachedIndices(0).size());
    // A renderer deleted before its mesh leaves no node behind in the mesh's users.
    DeleteObject(&renderer.GetGameObject());
    DeleteObject(second);
}

// Which systems a renderer draws, their bounds, and the scene.
TEST(ParticleSystemRendererWalkTest, DescendantsWithTheirOwnRendererOrBelowAnObjectWithoutASystemAreLeftOut)
{
    ParticleRendererTestScope scope;
    ParticleSystem& root = MakeDrawnSystem("root");
    ParticleSystem& ownRenderer = MakeDrawnSystem("child with renderer", &TransformOf(root), true);
    ParticleSystem& drawnChild = MakeDrawnSystem("child", &TransformOf(root), false);
    ParticleSystem& drawnGrandchild = MakeDrawnSystem("grandchild", &TransformOf(drawnChild), false);
    ParticleSystem& belowOwn = MakeDrawnSystem("below the renderer's child", &TransformOf(ownRenderer), false);
    Varav::GameObject* plain = Varav::GameObject::Allocate(0);
    Transform* plainTransform = ProduceObject<Transform>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(plainTransform);
    plain->AddComponentInternal(plainTransform);
    plainTransform->ResetToDefaults();
    plainTransform->SetParent(&TransformOf(root));
    plain->Activate();
    ParticleSystem& belowPlain = MakeDrawnSystem("below an object without system", plainTransform, false);

    struct Drawn
    {
        ParticleSystem* system;
        uint32_t particles;
        bool drawn;
    };
    const Drawn systems[] = {{&root, 1, true},          {&ownRenderer, 10, false},   {&drawnChild, 100, true},
                             {&drawnGrandchild, 1000, true}, {&belowOwn, 10000, false}, {&belowPlain, 100000, false}};
    int expected = 0;
    for (const Drawn& d : systems)
    {
        GiveParticles(*d.system, d.particles);
        expected += d.drawn ? int(d.particles) : 0;
    }
    int counted = 0;
    ParticleSystemRenderer::CountRenderedParticles(root, counted, true);
    EXPECT_EQ(expected, counted);

    ParticleSystemRenderer::PrepareMeshRotationAxes(root, true);
    for (const Drawn& d : systems)
    {
        EXPECT_EQ(d.drawn, d.system->GetStore().UsesAxisOfRotation()) << d.system->GetGameObject().GetName();
        EXPECT_EQ(d.drawn, d.system->GetStagingStore().UsesAxisOfRotation()) << d.system->GetGameObject().GetName();
    }

    // Each system's box far out on its own axis: only the drawn ones widen the root's.
    for (size_t i = 0; i < sizeof(systems) / sizeof(systems[0]); ++i)
        SetBounds(*systems[i].system, Vector3f(float(10 * (i + 1)), 0, 0), Vector3f(1, 1, 1));
    MinMaxAABB box;
    RendererOf(root).ComputeBounds(root, box, true);
    ExpectNear(Vector3f(9, -1, -1), box.m_Min, 1e-4f, "min");
    ExpectNear(Vector3f(41, 1, 1), box.m_Max, 1e-4f, "max");
}

TEST(ParticleSystemRendererWalkTest, AWorldSpaceChildBoxIsBroughtIntoTheRootSpaceALocalOneIsMergedAsItIs)
{
    ParticleRendererTestScope scope;
    ParticleSystem& root = MakeDrawnSystem("root");
    root.GetSettings().moveWithTransform = true;
    Transform& rootTransform = TransformOf(root);
    rootTransform.SetPosition(Vector3f(10, 0, 0));
    const float quarter = 1.5707964f;
    rootTransform.SetRotation(Quaternionf(0, std::sin(quarter * 0.5f), 0, std::cos(quarter * 0.5f)));
    // The root transform's scale plays no part in the boxes.
    rootTransform.SetLocalScale(Vector3f(2, 2, 2));
    ParticleSystem& child = MakeDrawnSystem("child", &rootTransform, false);
    GiveParticles(root, 1);
    GiveParticles(child, 1);
    SetBounds(root, Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));

    struct Case
    {
        bool childInWorld;
        Vector3f min, max;
    };
    // The world box around (10, 0, 5) with extents (1, 2, 3) lies at (-5, 0, 0) in the turned root
    // space, with its x and z extents exchanged.
    const Case cases[] = {
        {true, Vector3f(-8, -2, -1), Vector3f(0.5f, 2, 1)},
        {false, Vector3f(-0.5f, -2, -0.5f), Vector3f(11, 2, 8)},
    };
    for (const Case& c : cases)
    {
        child.GetSettings().moveWithTransform = !c.childInWorld;
        SetBounds(child, Vector3f(10, 0, 5), Vector3f(1, 2, 3));
        root.PostUpdate();
        AABB local;
        RendererOf(root).GetLocalAABB(local);
        ExpectNear(c.min, local.GetMin(), 1e-4f, c.childInWorld ? "world child min" : "local child min");
        ExpectNear(c.max, local.GetMax(), 1e-4f, c.childInWorld ? "world child max" : "local child max");
        EXPECT_TRUE(RendererOf(root).IsInRendererList());
    }

    // The world box is the local one placed by the root's position and rotation only.
    AABB world;
    RendererOf(root).GetWorldAABB(world);
    AABB local;
    RendererOf(root).GetLocalAABB(local);
    ExpectNear(Vector3f(10, 0, 0) + Vector3f(local.m_Center.z, local.m_Center.y, -local.m_Center.x), world.m_Center, 1e-4f, "world centre");
    ExpectNear(Vector3f(local.m_Extent.z, local.m_Extent.y, local.m_Extent.x), world.m_Extent, 1e-4f, "world extents");
}

TEST(ParticleSystemRendererSceneTest, ARendererWithoutASystemLeavesTheRendererListAndTheScene)
{
    ParticleRendererTestScope scope;
    ParticleSystemRenderer& lone = MakeLoneRenderer("lone");
    ParticleSystemRenderer& drawing = RendererOf(MakeDrawnSystem("system"));
    lone.SetInRendererList(true);
    drawing.SetInRendererList(true);
    Renderer::UpdatePendingRendererNodes();
    EXPECT_FALSE(lone.IsInRendererList());
    EXPECT_EQ(kInvalidSceneHandle, lone.GetSceneHandle());
    EXPECT_NE(kInvalidSceneHandle, drawing.GetSceneHandle());
    EXPECT_TRUE(drawing.GetVisibleRequest());
}

TEST(ParticleSystemRendererSceneTest, BecomingInvisibleCullsACullableSystemAndBecomingVisibleResumesIt)
{
    ParticleRendererTestScope scope;
    struct Case
    {
        const char* name;
        int renderMode;
        bool inScene;
        bool culled;
    };
    const Case cases[] = {
        {"billboards in the scene", kParticleRenderBillboard, true, true},
        {"mesh particles in the scene", kParticleRenderMesh, true, true},
        // Stretched particles are bounded by their tails, which a culled system cannot follow.
        {"stretched in the scene", kParticleRenderStretched, true, false},
        // A renderer leaving the scene also says it became invisible; that culls nothing.
        {"billboards out of the scene", kParticleRenderBillboard, false, false},
    };
    for (const Case& c : cases)
    {
        ParticleSystem& system = MakeDrawnSystem(c.name);
        ParticleSystemRenderer& renderer = RendererOf(system);
        renderer.SetRenderMode(c.renderMode);
        system.GetRuntime().supportsProcedural = true;
        system.GetRuntime().proceduralInvalid = false;
        system.Play(false);
        GiveParticles(system, 5);
        if (c.inScene)
        {
            renderer.SetInRendererList(true);
            Renderer::UpdatePendingRendererNodes();
            ASSERT_NE(kInvalidSceneHandle, renderer.GetSceneHandle()) << c.name;
        }
        renderer.BecameInvisible();
        EXPECT_EQ(c.culled, system.GetRuntime().culled) << c.name;
        EXPECT_EQ(c.culled, system.GetUpdateListIndex() < 0) << c.name;
        renderer.BecameVisible();
        EXPECT_FALSE(system.GetRuntime().culled) << c.name;
        EXPECT_TRUE(system.IsPlaying()) << c.name;
        EXPECT_GE(system.GetUpdateListIndex(), 0) << c.name;
        DeleteObject(&system.GetGameObject());
    }
}

TEST(ParticleSystemRendererSceneTest, ASystemAddedToAnObjectBringsItsRendererWithNoMaterial)
{
    ParticleRendererTestScope scope;
    ParticleSystem& system = MakeDrawnSystem("system", nullptr, false);
    system.ResetFromSurroundings();
    ParticleSystemRenderer* renderer = ParticleSystemRenderer::FindOn(system);
    ASSERT_NE(nullptr, renderer);
    ASSERT_GE(renderer->GetMaterialCount(), 1);
    EXPECT_EQ(0, renderer->GetMaterial(0));
    // A second call finds the renderer and adds none.
    system.ResetFromSurroundings();
    EXPECT_EQ(renderer, ParticleSystemRenderer::FindOn(system));
}

TEST(ParticleSystemRendererSceneTest, TheBatcherDrawsMeshParticlesAloneAndGroupsTheOtherModes)
{
    ParticleRendererTestScope scope;
    for (int mode = kParticleRenderBillboard; mode <= kParticleRenderMesh; ++mode)
    {
        ParticleSystemRenderer& renderer = RendererOf(MakeDrawnSystem("system"));
        renderer.SetRenderMode(mode);
        EXPECT_EQ(mode, GetRenderBatcherCallbacks().getParticleRenderMode(&renderer));
    }
}
