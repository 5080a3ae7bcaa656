// Projectors on the recording device: the consistency rules of their frustum, their render-queue
// registration, and which renderers and sub-meshes they draw again.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Camera/CameraListManager.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/LegacyEffects/Projector.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/LegacyEffects/LegacyEffectsTestScope.h"

// A renderer that records the sub-meshes it is asked to draw.
class ProjectedRenderer : public Renderer
{
    DECLARE_OBJECT_CLASS(ProjectedRenderer, Renderer, 234)
public:
    ProjectedRenderer(MemoryLabel label, ObjectCreationMode mode) : Renderer(kRendererMesh, label, mode) {}
    // Notes the sub-mesh index instead of drawing, so a test can check which sub-meshes were drawn
    // and in what order.
    void Render(int subset, const VertexChannelBindings&) override { drawn.push_back(subset); }
    // There is no mesh to take bounds from, so a fixed box around the origin is used. The world
    // bounds that NodeOf copies, and with them the frustum test, are derived from it.
    void UpdateLocalBounds() override { m_TransformInfo.localAABB = AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f)); }
    std::vector<int> drawn;
};

IMPLEMENT_OBJECT_CLASS(ProjectedRenderer)
IMPLEMENT_OBJECT_SERIALIZE(ProjectedRenderer)

namespace
{
Varav::Material* NewMaterial(const char* tags, int queue = -1)
{
    Shader* shader = static_cast<Shader*>(Object::CreateByClassID(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
    // The tags are spliced into the SubShader block, so an empty string gives a plain shader with
    // one pass.
    shader->SetText(std::string("Shader \"t\" { SubShader { ") + tags + " Pass { } } }");
    Varav::Material* material = Varav::Material::CreateWithShader(shader, 0);
    material->SetCustomRenderQueue(queue);
    return material;
}

class ProjectorTest : public testing::Test
{
protected:
    ProjectorTest() : m_Scope(kScopeShaders | kScopeMeshes)
    {
        // The scope has already built the derivation table by now, without this test-only class.
        // Registering the class and then initializing again adds it; without the second call the
        // table would not know it derives from Renderer.
        ProjectedRenderer::RegisterClass();
        Object::InitializeClasses();
    }

    // The material is assigned before activation because the projector takes its render queue from
    // it when it registers.
    Projector& MakeProjector(Varav::Material* material, const Vector3f& position = Vector3f(0, 0, 0), bool active = true)
    {
        return MakeComponentObject<Projector>("projector", position, 0, active,
                                              [&](Projector& projector) { projector.SetMaterial(material); });
    }
    ProjectedRenderer& MakeRenderer(const Vector3f& position, const std::vector<Varav::Material*>& materials, uint32_t layer = 0)
    {
        ProjectedRenderer& renderer = MakeComponentObject<ProjectedRenderer>("box", position, layer);
        // The list must have its final size before materials are stored by index; entry i belongs
        // to sub-mesh i.
        renderer.ResizeMaterialList(int(materials.size()));
        for (size_t i = 0; i < materials.size(); ++i)
            renderer.SetMaterial(materials[i]->GetInstanceID(), int(i));
        renderer.UpdateTransformInfo();
        return renderer;
    }
    // Builds by hand the node that culling would produce. The transform info is refreshed first,
    // so the matrix and bounds match where the renderer is now. The node keeps a plain pointer, so
    // the renderer has to outlive it.
    static VisibleNode NodeOf(ProjectedRenderer& renderer)
    {
        VisibleNode node;
        renderer.UpdateTransformInfo();
        node.worldMatrix = renderer.GetTransformInfo().worldMatrix;
        node.worldAABB = renderer.GetTransformInfo().worldAABB;
        node.renderer = &renderer;
        return node;
    }

    LegacyEffectsTestScope m_Scope;
};

TEST_F(ProjectorTest, TheConsistencyCheckKeepsTheFrustumUsable)
{
    // A perspective near plane of 0 is raised to 0.01, and far is then kept at least 0.01 beyond
    // it, giving 0.02. An orthographic far plane may lie below near but not closer than 0.01, so
    // 4.995 against 5 moves away on its own side to 4.99. A field of view near 0 is pushed out to
    // 1e-8 with its sign kept, except that -0.0 counts as positive.
    struct Case
    {
        bool orthographic;
        float near, far, fieldOfView;
        float expectedNear, expectedFar, expectedFieldOfView;
    } cases[] = {
        {false, 0, 0, 60, 0.01f, 0.02f, 60},
        {false, 2, 1, 60, 2, 2.01f, 60},
        {true, 5, 5, 60, 5, 5.01f, 60},
        {true, 5, 4.995f, 60, 5, 4.99f, 60},
        {true, 0, 10, 0, 0, 10, 1e-8f},
        {true, 0, 10, -0.0f, 0, 10, 1e-8f},
        {true, 0, 10, -1e-9f, 0, 10, -1e-8f},
    };
    for (const Case& c : cases)
    {
        Projector& projector = MakeProjector(nullptr);
        projector.SetOrthographic(c.orthographic);
        projector.SetNearClipPlane(c.near);
        projector.SetFarClipPlane(c.far);
        projector.SetFieldOfView(c.fieldOfView);
        projector.CheckConsistency();
        EXPECT_FLOAT_EQ(c.expectedNear, projector.GetNearClipPlane());
        EXPECT_FLOAT_EQ(c.expectedFar, projector.GetFarClipPlane());
        EXPECT_EQ(c.expectedFieldOfView, projector.GetFieldOfView());
    }
}

TEST_F(ProjectorTest, AProjectorRegistersAtItsMaterialsQueueWithOpaqueMovedAfterTheOpaquePass)
{
    // Queue 2000 moves to 2501, but 2450 stays although it is also below 2501, so the shift
    // applies to the opaque range and not to everything under 2500.
    struct Case
    {
        int queue;
        int registered;
    } cases[] = {{2000, 2501}, {3000, 3000}, {2450, 2450}};
    for (const Case& c : cases)
    {
        Projector& projector = MakeProjector(NewMaterial("", c.queue));
        EXPECT_EQ(c.registered, projector.GetRegisteredQueue());
        // A reference to the live map, so it shows the removal once the projector is disabled.
        // Each case has to leave the map empty for the next count to be right.
        const CameraListManager::RenderQueueCallbacks& callbacks = GetCameraListManager()->GetRenderQueueCallbacks();
        EXPECT_EQ(1u, callbacks.count(c.registered));
        projector.SetEnabled(false);
        EXPECT_TRUE(callbacks.empty());
    }
    // Without a material the projector registers where an opaque one would.
    EXPECT_EQ(2501, MakeProjector(nullptr).GetRegisteredQueue());
}

TEST_F(ProjectorTest, ASubMeshWhoseShaderIgnoresProjectorsIsLeftOut)
{
    Camera& camera = MakeCamera("cam", false);
    // Render is given only the cull results and takes the viewing camera from the camera list, so
    // one has to be current.
    GetCameraListManager()->SetCurrentCamera(&camera);
    Projector& projector = MakeProjector(NewMaterial(""));
    projector.GetGameObject().GetTransformPtr()->SetRotation(Quaternionf::identity());
    Varav::Material* plain = NewMaterial("");
    Varav::Material* ignoring = NewMaterial("Tags { \"IgnoreProjector\" = \"True\" }");
    // The projector looks down its +z; the box sits in its frustum.
    ProjectedRenderer& renderer = MakeRenderer(Vector3f(0, 0, 5), {plain, ignoring, plain});
    CullResults results;
    results.nodes.push_back(NodeOf(renderer));
    projector.Render(results);
    // Sub-mesh 1 carries the ignoring material. The skip works per sub-mesh, so the renderer as a
    // whole still receives the projection.
    EXPECT_EQ((std::vector<int>{0, 2}), renderer.drawn);
    // Read back from the device after rendering: a matrix other than identity shows that the
    // projector uploaded its own.
    const Matrix4x4f& matrix = m_Scope.Device().GetBuiltinParamValues().GetMatrixParam(kShaderMatProjector);
    EXPECT_FALSE(matrix.IsIdentity());
}

TEST_F(ProjectorTest, IgnoredLayersRenderersOutsideTheFrustumAndReplacementRendersAreNotDrawn)
{
    Camera& camera = MakeCamera("cam", false);
    GetCameraListManager()->SetCurrentCamera(&camera);
    Projector& projector = MakeProjector(NewMaterial(""));
    projector.SetIgnoreLayers(1u << 3);
    Varav::Material* plain = NewMaterial("");
    ProjectedRenderer& ignored = MakeRenderer(Vector3f(0, 0, 5), {plain}, 3);
    ProjectedRenderer& behind = MakeRenderer(Vector3f(0, 0, -5), {plain});
    // The control case: it shares its position with the ignored box and its layer with the one
    // behind, so each of those two differs from it in a single respect.
    ProjectedRenderer& inside = MakeRenderer(Vector3f(0, 0, 5), {plain});
    CullResults results;
    for (ProjectedRenderer* r : {&ignored, &behind, &inside})
        results.nodes.push_back(NodeOf(*r));
    projector.Render(results);
    EXPECT_TRUE(ignored.drawn.empty());
    EXPECT_TRUE(behind.drawn.empty());
    EXPECT_EQ(1u, inside.drawn.size());

    // Cleared so that the empty checks below refer to the next renders and not to the sub-mesh
    // already recorded.
    inside.drawn.clear();
    results.replacementShader = static_cast<Shader*>(Object::CreateByClassID(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
    projector.Render(results);
    EXPECT_TRUE(inside.drawn.empty());

    // Taken away again so that the culling mask is the only reason left for drawing nothing.
    results.replacementShader = nullptr;
    // Hides layer 0, where the projector lives. The box is on that layer too, but its node is
    // handed in directly and no camera culling removes it, so the projector itself has to make
    // this check.
    camera.SetCullingMask(~1u);
    projector.Render(results);
    EXPECT_TRUE(inside.drawn.empty()) << "the camera does not see the projector's layer";
}

TEST_F(ProjectorTest, TheProjectorMatrixMapsTheFrustumCentreToTheImageCentre)
{
    Projector& projector = MakeProjector(NewMaterial(""));
    ProjectorRenderData data;
    projector.SetupProjectorRenderData(data);
    Vector3f mapped;
    // The mapped point is meaningful only if the perspective divide succeeded, hence a fatal
    // assertion before it is read. The point lies on the projector's axis, and image coordinates
    // run from 0 to 1, so the centre is 0.5.
    ASSERT_TRUE(data.projectorMatrix.PerspectiveMultiplyPoint3(Vector3f(0, 0, 10), mapped));
    EXPECT_NEAR(0.5f, mapped.x, 1e-5f);
    EXPECT_NEAR(0.5f, mapped.y, 1e-5f);
    // The distance matrix puts depth / far into its first output.
    EXPECT_NEAR(0.1f, data.distanceMatrix.MultiplyPoint3(Vector3f(0, 0, 10)).x, 1e-6f);
    // The clip matrix puts the near plane at 0 and the far plane at 1. With the default planes 0.1
    // and 100, depth 10 gives 9.9 / 99.9, about 0.0991, slightly less than the 0.1 of the distance
    // matrix, which measures from the projector itself.
    EXPECT_NEAR((10.0f - 0.1f) / (100.0f - 0.1f), data.clipMatrix.MultiplyPoint3(Vector3f(0, 0, 10)).x, 1e-6f);
    // The shader NewMaterial writes has a single Pass block.
    EXPECT_EQ(1, data.passCount);
}
} // namespace
