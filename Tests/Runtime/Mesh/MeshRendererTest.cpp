// The mesh filter's hand-over, the mesh renderer's draws and scaled copies, and the batches it
// asks the OpenGL ES 2.0 device for.
#include <gtest/gtest.h>

#include <sstream>

#include "Runtime/Core/Scene/ComponentRequirements.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Player/UnloadUnusedAssets.h"
#include "Tests/Runtime/GfxDevice/Shared/GLRecorder.h"
#include "Tests/Runtime/Mesh/MeshRendererFixture.h"

// A mesh particle emitter stand-in: the filter finds it by class id alone and reaches it through the
// particles' seam, which the cases install.
class FakeMeshEmitter : public Varav::Component
{
    // The last argument is the class id by which the filter finds an emitter, so changing it would
    // hide this class from the filter.
    DECLARE_OBJECT_CLASS(FakeMeshEmitter, Varav::Component, 87)
public:
    FakeMeshEmitter(MemoryLabel label, ObjectCreationMode mode) : Varav::Component(label, mode) {}
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Only the base class's data is transferred; the two fields below are bookkeeping for the
        // tests.
        Super::Transfer(transfer);
    }
    // What the getMesh hook reports as the emitter's current mesh, as an instance id; 0 means
    // none.
    int32_t mesh = 0;
    // Every id passed to the setMesh hook, in order and with repeats, so a needless hand-over
    // shows up as an extra entry.
    std::vector<int32_t> meshesSet;
};
IMPLEMENT_OBJECT_CLASS(FakeMeshEmitter)
IMPLEMENT_OBJECT_SERIALIZE(FakeMeshEmitter)

namespace
{
// Two triangles sharing the edge from 0 to 2, so a mesh using this list needs at least four
// vertices.
const std::vector<uint32_t> kQuad = {0, 1, 2, 0, 2, 3};
const std::vector<uint32_t> kTriangle = {0, 1, 2};

// A list of n indices cycling over the first three vertices.
std::vector<uint32_t> Indices(int n)
{
    // Using only vertices 0 to 2 lets a mesh of three vertices carry submeshes of tens of
    // thousands of indices, which the static batch test needs.
    std::vector<uint32_t> indices(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        indices[size_t(i)] = uint32_t(i % 3);
    return indices;
}

class MeshRendererTest : public MeshRendererFixture
{
protected:
    // The index counts of the GL draws the renderer makes for its materials, in material order.
    std::vector<int> DrawnIndexCounts(MeshRenderer& renderer, uint32_t mask = kShaderChannelMaskVertex)
    {
        m_Device->BeginFrame();
        // No material is applied in this helper, so an empty combiner set is put in place before
        // the renderer draws.
        TextureCombinersHandle none = m_Device->MakeTextureCombiners(0, nullptr);
        m_Device->ApplyTextureCombinersPrepared(none, nullptr, nullptr);
        m_Device->FreeTextureCombiners(none);
        // The recorder is created after that preparation, so GL calls made by the setup are not in
        // its list.
        GLRecorder recorder;
        // One draw is asked for per material, so a renderer with an empty material list yields no
        // counts at all. Tests call ResizeMaterialList first for that reason.
        for (int i = 0; i < renderer.GetMaterialCount(); ++i)
            renderer.Render(renderer.GetSubsetIndex(i), Bindings(mask));
        m_Device->EndFrame();
        std::vector<int> counts;
        // The arguments are those of glDrawElements, where the second one is the index count.
        for (const GLCall& call : recorder.Named("DrawElements"))
            counts.push_back(int(call.args[1]));
        return counts;
    }

    // The recorded batching calls as lines: "static mesh 0 3 0 24000", "world x=1 type=0" ...
    std::vector<std::string> Run(const std::vector<BatchItem>& items, uint32_t mask = kShaderChannelMaskVertex)
    {
        m_Device->BeginFrame();
        // Clearing after BeginFrame leaves only the calls that RenderBatch causes.
        Device().calls.clear();
        MeshRenderer::RenderBatch(items.data(), int(items.size()), Bindings(mask));
        m_Device->EndFrame();
        std::vector<std::string> lines;
        for (const DeviceCall& call : Device().calls)
        {
            std::ostringstream line;
            line << call.name;
            for (uint32_t n : call.counts)
                line << " " << n;
            // Only these three calls carry a matrix. For the others x is just a default, and
            // printing it would suggest a position that was never passed.
            if (call.name == "world" || call.name == "static end" || call.name == "dynamic mesh")
                line << " x=" << call.x;
            // The type stays at -1 for calls that have none, so they get no type in their line.
            if (call.type >= 0)
                line << " type=" << call.type;
            lines.push_back(line.str());
        }
        return lines;
    }
};

TEST_F(MeshRendererTest, EachMaterialDrawsItsSubmeshAndMaterialsBeyondTheLastDrawItAgain)
{
    MeshRenderer& renderer = NewRenderer(NewMesh(4, {kTriangle, kQuad}));
    renderer.ResizeMaterialList(3);
    // Submesh 0 has 3 indices and submesh 1 has 6. Material 2 has no submesh of its own, so it
    // draws submesh 1 again and adds the second 6.
    EXPECT_EQ((std::vector<int>{3, 6, 6}), DrawnIndexCounts(renderer));

    // Without a mesh nothing is drawn and the bounds are empty.
    FilterOf(renderer).SetMesh(nullptr);
    // The three materials are still there, so it is the missing mesh that stops the draws.
    EXPECT_TRUE(DrawnIndexCounts(renderer).empty());
    renderer.UpdateLocalBounds();
    EXPECT_EQ(renderer.GetTransformInfo().localAABB.GetMax(), Vector3f(0, 0, 0));
}

TEST_F(MeshRendererTest, ANonUniformScaleDrawsAScaledCopyThatAUniformScaleFrees)
{
    Mesh* mesh = NewMesh(4, {kQuad});
    MeshRenderer& renderer = NewRenderer(mesh);
    Transform& transform = *renderer.GetGameObject().GetTransformPtr();
    struct Step
    {
        Vector3f scale;
        bool copy;
        // The y of vertex 1 in the mesh that is drawn. It starts at (1, 1, 0), so a copy made for
        // scale (1, 2, 1) has y 2. For the uniform scale (2, 2, 2) it stays 1, because the shared
        // mesh is drawn and its vertices are untouched.
        float vertex1y;
    };
    const Step steps[] = {
        {Vector3f(1, 1, 1), false, 1}, {Vector3f(2, 2, 2), false, 1}, {Vector3f(1, 2, 1), true, 2},
        {Vector3f(1, 3, 1), true, 3},  {Vector3f(1, 1, 1), false, 1},
    };
    // Remembers the address of the first copy for comparison only. The mesh behind it is gone
    // after the last step, so it must not be read through.
    const Mesh* firstCopy = nullptr;
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.scale.y);
        transform.SetLocalScale(step.scale);
        Mesh* drawn = renderer.GetRenderMesh();
        ASSERT_NE(drawn, nullptr);
        EXPECT_EQ(step.copy, drawn != mesh);
        EXPECT_EQ(step.copy, renderer.GetScaledMeshData() != nullptr);
        std::vector<Vector3f> positions;
        drawn->ExtractPositions(positions);
        // A fatal check, since positions[1] is read next.
        ASSERT_EQ(positions.size(), 4u);
        EXPECT_FLOAT_EQ(positions[1].y, step.vertex1y);
        // A changed scale rebuilds the same copy.
        if (step.copy && firstCopy == nullptr)
            firstCopy = drawn;
        else if (step.copy)
        {
            EXPECT_EQ(drawn, firstCopy);
        }
    }

    // A statically batched renderer draws the shared mesh whatever its scale.
    transform.SetLocalScale(Vector3f(1, 2, 1));
    // Giving the renderer a subset index is what makes it statically batched, even when the index
    // is 0. The scale of (1, 2, 1) set just before would otherwise call for a copy.
    renderer.SetSubsetIndex(0, 0);
    EXPECT_EQ(renderer.GetScaledMeshData(), nullptr);
    EXPECT_EQ(renderer.GetRenderMesh(), mesh);
}

// The scaled copy is a registered object of the renderer's own: it leaves the registry with its
// renderer, and a world torn down with a renderer still scaled deletes the copy once.
TEST_F(MeshRendererTest, AScaledCopyLeavesTheRegistryWithItsRenderer)
{
    Mesh* mesh = NewMesh(4, {kQuad});
    MeshRenderer* renderers[2] = {&NewRenderer(mesh, 0.0f), &NewRenderer(mesh, 2.0f)};
    // Ids are kept instead of pointers because the first copy is deleted before it is looked up
    // again.
    int32_t copyIDs[2] = {};
    for (int i = 0; i < 2; ++i)
    {
        renderers[i]->GetGameObject().GetTransformPtr()->SetLocalScale(Vector3f(8, 0.1f, 8));
        renderers[i]->ResizeMaterialList(1);
        // Drawing the scaled renderer brings its copy into being, and the copy keeps all 6 indices
        // of the quad.
        EXPECT_EQ((std::vector<int>{6}), DrawnIndexCounts(*renderers[i]));
        ASSERT_NE(renderers[i]->GetScaledMeshData(), nullptr);
        copyIDs[i] = renderers[i]->GetScaledMeshData()->mesh->GetInstanceID();
        EXPECT_EQ(Object::FindLoadedObject(copyIDs[i]), renderers[i]->GetScaledMeshData()->mesh);
    }
    // Only the first game object is destroyed. Its copy must go with it, while the other
    // renderer's copy and the mesh both were made from must stay registered.
    DestroyObjectImmediateUnderRules(&renderers[0]->GetGameObject(), false);
    EXPECT_EQ(Object::FindLoadedObject(copyIDs[0]), nullptr);
    EXPECT_NE(Object::FindLoadedObject(copyIDs[1]), nullptr);
    EXPECT_NE(Object::FindLoadedObject(mesh->GetInstanceID()), nullptr);
    // The second renderer stays scaled, with its copy, for the world's teardown.
}

TEST_F(MeshRendererTest, TheFilterHandsItsMeshToARendererAddedAfterIt)
{
    Mesh* mesh = NewMesh(4, {kQuad});
    Varav::GameObject* gameObject = NewGameObjectWithComponents("Late", "MeshFilter", nullptr);
    // There is no renderer on the object yet, so the filter can only store the mesh. The hand-over
    // checked below therefore comes from adding the component.
    static_cast<MeshFilter*>(gameObject->FindComponentExact(MeshFilter::kClassID))->SetMesh(mesh);
    std::string error;
    MeshRenderer* renderer =
        static_cast<MeshRenderer*>(AddComponentWithRequirements(*gameObject, MeshRenderer::kClassID, nullptr, error));
    ASSERT_NE(renderer, nullptr) << error;
    EXPECT_EQ(renderer->GetSharedMesh().GetInstanceID(), mesh->GetInstanceID());
    renderer->ResizeMaterialList(1);
    EXPECT_EQ((std::vector<int>{6}), DrawnIndexCounts(*renderer));
}

TEST_F(MeshRendererTest, TheFilterHandsItsMeshToAMeshParticleEmitterThroughTheParticlesSeam)
{
    // This class is not among those SetUp registers, so InitializeClasses has to run again before
    // an emitter can be created.
    FakeMeshEmitter::RegisterClass();
    Object::InitializeClasses();
    Mesh* first = NewMesh(3, {kTriangle});
    Mesh* second = NewMesh(3, {kTriangle});
    Varav::GameObject* gameObject = NewGameObjectWithComponents("Sparks", "MeshFilter", nullptr);
    MeshFilter& filter = *static_cast<MeshFilter*>(gameObject->FindComponentExact(MeshFilter::kClassID));
    filter.SetMesh(first);
    std::string error;

    // Until the particles install their seam an emitter is left alone.
    FakeMeshEmitter* emitter =
        static_cast<FakeMeshEmitter*>(AddComponentWithRequirements(*gameObject, FakeMeshEmitter::kClassID, nullptr, error));
    ASSERT_NE(emitter, nullptr) << error;
    filter.SetMesh(second);
    // The emitter was added and the filter's mesh was changed, yet nothing reached it, because no
    // hooks are set.
    EXPECT_TRUE(emitter->meshesSet.empty());

    MeshFilterEmitterHooks& hooks = GetMeshFilterEmitterHooks();
    // The hooks are global, so a guard clears them when the test body ends, including when an
    // ASSERT returns early. By the time the fixture deletes the game objects they are no longer
    // set.
    struct Uninstall
    {
        ~Uninstall() { GetMeshFilterEmitterHooks() = MeshFilterEmitterHooks{nullptr, nullptr}; }
    } uninstall;
    hooks.getMesh = [](Varav::Component& component) { return static_cast<FakeMeshEmitter&>(component).mesh; };
    hooks.setMesh = [](Varav::Component& component, int32_t mesh) {
        FakeMeshEmitter& target = static_cast<FakeMeshEmitter&>(component);
        target.mesh = mesh;
        target.meshesSet.push_back(mesh);
    };
    // The hand-over on awake or on an added component gives only a mesh the emitter lacks; setting
    // the filter's mesh always gives it, the same one too.
    filter.AssignMeshToRenderer();
    // The first call finds the emitter at 0 and gives it the second mesh. This one finds that mesh
    // already there and does nothing, which leaves a single entry.
    filter.AssignMeshToRenderer();
    EXPECT_EQ((std::vector<int32_t>{second->GetInstanceID()}), emitter->meshesSet);
    filter.SetMesh(second);
    filter.SetMesh(first);
    filter.SetMesh(nullptr);
    // The first entry is left from the hand-over above. The three SetMesh calls add one entry
    // each: the same mesh again, then the other mesh, then 0 for null.
    EXPECT_EQ((std::vector<int32_t>{second->GetInstanceID(), second->GetInstanceID(), first->GetInstanceID(), 0}), emitter->meshesSet);

    // An emitter added after the filter is given its mesh by the added-component message.
    Varav::GameObject* late = NewGameObjectWithComponents("Late sparks", "MeshFilter", nullptr);
    static_cast<MeshFilter*>(late->FindComponentExact(MeshFilter::kClassID))->SetMesh(first);
    FakeMeshEmitter* lateEmitter =
        static_cast<FakeMeshEmitter*>(AddComponentWithRequirements(*late, FakeMeshEmitter::kClassID, nullptr, error));
    ASSERT_NE(lateEmitter, nullptr) << error;
    // A single entry shows that adding the component hands the mesh over once and not repeatedly.
    EXPECT_EQ((std::vector<int32_t>{first->GetInstanceID()}), lateEmitter->meshesSet);
}

TEST_F(MeshRendererTest, TheMeshInstanceIsMadeOnceNamedAfterTheMeshAndShownByFilterAndRenderer)
{
    Mesh* mesh = NewMesh(4, {kQuad});
    mesh->SetName("Quad");
    MeshRenderer& renderer = NewRenderer(mesh);
    MeshFilter& filter = FilterOf(renderer);
    Mesh* copy = filter.GetMeshInstance();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, mesh);
    EXPECT_STREQ(copy->GetName(), "Quad Instance");
    // The filter now holds the copy, so asking again returns that one and makes no further copy.
    // The shared mesh and the renderer's cached mesh have both moved to it as well.
    EXPECT_EQ(filter.GetMeshInstance(), copy);
    EXPECT_EQ(filter.GetSharedMesh().GetInstanceID(), copy->GetInstanceID());
    EXPECT_EQ(renderer.GetCachedMesh(), copy);
}

TEST_F(MeshRendererTest, StoredLevelOfDetailMeshFieldsReadIntoTheMesh)
{
    // The two lookups run in opposite directions. The field query takes the current name m_Mesh
    // and lists the stored names accepted for it, while the type query takes the stored type and
    // lists the types it may be read as.
    const std::vector<const char*> fields = GetAllowedFieldRenames("MeshFilter", "m_Mesh");
    ASSERT_EQ(fields.size(), 1u);
    EXPECT_STREQ(fields[0], "m_LodMesh");
    const std::vector<const char*> types = GetAllowedTypeRenames("PPtr<LodMesh>");
    ASSERT_EQ(types.size(), 1u);
    EXPECT_STREQ(types[0], "PPtr<Mesh>");
}

TEST_F(MeshRendererTest, DynamicRunsLeaveOutWhatIsTooLargeALineStripAndAnotherTransformType)
{
    const uint32_t v = kShaderChannelMaskVertex;
    const uint32_t vnc = v | kShaderChannelMaskNormal | kShaderChannelMaskColor;
    struct Case
    {
        const char* what;
        // Sets the size of the first mesh. With 226 its indices are 0 1 2 0 2 225, so its submesh
        // covers 226 vertices while drawing just two triangles.
        int firstVertices;
        int topology;
        uint32_t mask;
        // One entry per item. Item i stands at x = i, so the x in an expected line names the item.
        std::vector<int> types;
        std::vector<std::string> expected;
    };
    // The numbers after "dynamic begin" are the channel mask, the vertex and index totals of the
    // run, and the topology. In the first case 4 + 3 vertices make 7 and 6 + 3 indices make 9.
    // With 226 vertices, four channels come to 904 values and are refused, while three come to 678
    // and are accepted. The mesh of 301 vertices is refused with one channel, so the vertex count
    // has a limit of its own. A small mesh left without a partner is drawn alone too.
    const Case cases[] = {
        {"small meshes share one batch", 4, kPrimitiveTriangles, v, {0, 0},
         {"dynamic begin 1 7 9 0", "dynamic mesh 0 4 0 6 x=0", "dynamic mesh 0 3 0 3 x=1", "dynamic end type=0"}},
        {"301 vertices are drawn alone", 301, kPrimitiveTriangles, v, {0, 0}, {"world x=0 type=0", "world x=1 type=0"}},
        {"226 vertices of 4 channels are drawn alone", 226, kPrimitiveTriangles, vnc | kShaderChannelMaskTexCoord0, {0, 0},
         {"world x=0 type=0", "world x=1 type=0"}},
        // The buffer gives the asked-for normals and colours defaults.
        {"226 vertices of 3 channels are batched", 226, kPrimitiveTriangles, vnc, {0, 0},
         {"dynamic begin 7 229 9 0", "dynamic mesh 0 226 0 6 x=0", "dynamic mesh 0 3 0 3 x=1", "dynamic end type=0"}},
        {"a line strip is never batched", 4, kPrimitiveLineStrip, v, {0, 0}, {"world x=0 type=0", "world x=1 type=0"}},
        {"another transform type ends the run", 4, kPrimitiveTriangles, v, {0, 1, 1},
         {"world x=0 type=0", "dynamic begin 1 6 6 0", "dynamic mesh 0 3 0 3 x=1", "dynamic mesh 0 3 0 3 x=2",
          "dynamic end type=2"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The first mesh spans all its vertices; the others are single triangles of the same topology.
        const std::vector<uint32_t> first =
            c.topology == kPrimitiveLineStrip ? std::vector<uint32_t>{0, 1, 2, 3} : std::vector<uint32_t>{0, 1, 2, 0, 2, uint32_t(c.firstVertices - 1)};
        const std::vector<uint32_t> other = c.topology == kPrimitiveLineStrip ? std::vector<uint32_t>{0, 1, 2} : kTriangle;
        std::vector<BatchItem> items;
        items.push_back(Item(NewRenderer(NewMesh(c.firstVertices, {first}, c.topology), 0), 0, c.types[0]));
        // The later items have 3 vertices and 3 indices each. In the last case two of them form
        // the run, giving the totals 6 and 6.
        for (size_t i = 1; i < c.types.size(); ++i)
            items.push_back(Item(NewRenderer(NewMesh(3, {other}, c.topology), float(i)), 0, c.types[i]));
        EXPECT_EQ(c.expected, Run(items, c.mask));
    }
}

TEST_F(MeshRendererTest, AStaticRunEndsBeforeTheItemThatPassesTheIndexCapacity)
{
    // The index counts below are picked around this capacity, so with another value the expected
    // runs would not hold.
    ASSERT_EQ(GetStaticBatchIndexCapacity(), 49152);
    struct Case
    {
        const char* what;
        std::vector<int> submeshIndices;
        std::vector<std::string> expected;
    };
    // In the first case 24000 + 24000 = 48000 fits and a third submesh would not, so the items
    // form two pairs. In the second, 24000 + 25152 = 49152 fills the run exactly. In the third,
    // 24000 + 25155 = 49155 is too much, so the first item is drawn alone and the second begins a
    // run. The third number of a "static mesh" line is a byte offset with 2 bytes per index:
    // (24000 + 25155) * 2 = 98310. A run ends with the matrix of its first item.
    const Case cases[] = {
        {"two runs of two", {24000, 24000, 24000, 24000},
         {"static begin 0", "static mesh 0 3 0 24000", "static mesh 0 3 48000 24000", "static end x=1 type=0", "static begin 0",
          "static mesh 0 3 96000 24000", "static mesh 0 3 144000 24000", "static end x=3 type=0"}},
        {"a run may fill the capacity exactly", {24000, 25152, 3},
         {"static begin 0", "static mesh 0 3 0 24000", "static mesh 0 3 48000 25152", "static end x=1 type=0", "world x=3 type=0"}},
        {"one index more starts the next run with that item", {24000, 25155, 3},
         {"world x=1 type=0", "static begin 0", "static mesh 0 3 48000 25155", "static mesh 0 3 98310 3", "static end x=2 type=0"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<std::vector<uint32_t>> submeshes;
        for (int n : c.submeshIndices)
            submeshes.push_back(Indices(n));
        // All items share this one mesh, each drawing its own submesh, which is what lets them
        // join a static run.
        Mesh* combined = NewMesh(3, submeshes);
        std::vector<BatchItem> items;
        for (size_t i = 0; i < submeshes.size(); ++i)
        {
            // Positions start at 1, so x=3 in an expected line means the third item.
            MeshRenderer& renderer = NewRenderer(combined, float(i + 1));
            renderer.ResizeMaterialList(1);
            renderer.SetSubsetIndex(0, int(i));
            // Renderers in a static batch take the id of the combined mesh as their key, so these
            // items all have the same key.
            ASSERT_EQ(renderer.GetStaticBatchKey(), combined->GetInstanceID());
            items.push_back(Item(renderer, int(i), 0));
        }
        EXPECT_EQ(c.expected, Run(items));
    }
}

TEST_F(MeshRendererTest, AnotherMeshTakesTheRendererOutOfItsStaticBatch)
{
    Mesh* combined = NewMesh(4, {kTriangle, kQuad});
    MeshRenderer& renderer = NewRenderer(combined);
    renderer.ResizeMaterialList(1);
    renderer.SetSubsetIndex(0, 1);
    // One material takes the bounds of its subset's submesh.
    renderer.UpdateLocalBounds();
    // The quad reaches vertex 3 at (3, 1, 0), while the triangle in submesh 0 ends at x = 2. The
    // two submeshes have different bounds, so the comparison tells which one was used.
    EXPECT_EQ(renderer.GetTransformInfo().localAABB.GetMax(), combined->GetSubMesh(1).localAABB.GetMax());
    // The stored subset index refers to the combined mesh and would mean nothing for another one.
    // Setting a new mesh therefore clears the indices and returns the key to 0.
    FilterOf(renderer).SetMesh(NewMesh(3, {kTriangle}));
    EXPECT_TRUE(renderer.GetSubsetIndices().empty());
    EXPECT_EQ(renderer.GetStaticBatchKey(), 0);
}
}

namespace
{
TEST_F(MeshRendererTest, TheSweepKeepsTheMeshesAndMaterialsOfFiltersAndRenderers)
{
    InstallMeshRendererServices();
    Mesh* shown = NewMesh(3, {kTriangle});
    // Nothing but this local pointer refers to the mesh, and the sweep doesn't count that as a
    // use.
    Mesh* loose = NewMesh(3, {kTriangle});
    Mesh* material = NewMesh(3, {kTriangle});
    MeshRenderer& renderer = NewRenderer(shown);
    renderer.ResizeMaterialList(1);
    // Any object stands in for a material: the walk follows the reference, not its class.
    renderer.SetMaterial(material->GetInstanceID(), 0);
    // The id is read now because the mesh no longer exists after the sweep.
    const int32_t looseID = loose->GetInstanceID();
    InitializeUnloadUnusedAssets();
    UnloadUnusedAssets(false);
    CleanupUnloadUnusedAssets();
    EXPECT_EQ(Object::FindLoadedObject(looseID), nullptr);
    EXPECT_EQ(Object::FindLoadedObject(shown->GetInstanceID()), shown);
    EXPECT_EQ(Object::FindLoadedObject(material->GetInstanceID()), material);
    // The renderer's cached pointer must still be the surviving mesh, not merely one with the same
    // id.
    EXPECT_EQ(renderer.GetCachedMesh(), shown);
}
}
