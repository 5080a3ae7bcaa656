// The skinned mesh renderer on the OpenGL ES 2.0 device: its bones and animator binding, bounds,
// blend-shape weights, the per-frame skinning pass with its skin list, baking, and the drawn
// pixels of a skinned triangle. In the program that asks for ES 3.0, the GPU cases skin through
// the OpenGL ES 3.0 device's transform feedback and compare it with the CPU path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Events/EventManager.h"
#include "Runtime/Core/Hash/CRC32.h"
#include "Runtime/Mesh/BlendshapePropertyBinding.h"
#include "Runtime/Core/Scene/ComponentRequirements.h"
#include "Runtime/Core/Modules/IAnimation.h"
#include "Runtime/Core/Modules/IPhysics.h"
#include "Platform/GLES/GLDispatch.h"
#include "Runtime/GfxDevice/GLES30/DataBufferGLES30.h"
#include "Runtime/GfxDevice/GLES30/VBOGLES3.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/SkinningJob.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Tests/Runtime/Mesh/TransferBytes.h"
#include "Tests/Runtime/Mesh/LogCapture.h"
#include "Tests/Runtime/Mesh/MeshRendererFixture.h"

// An animator stand-in: the renderer finds it in its parents by class id alone.
class FakeAnimator : public Varav::Component
{
    DECLARE_OBJECT_CLASS(FakeAnimator, Varav::Component, 95)
public:
    FakeAnimator(MemoryLabel label, ObjectCreationMode mode) : Varav::Component(label, mode) {}
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }
};
IMPLEMENT_OBJECT_CLASS(FakeAnimator)
IMPLEMENT_OBJECT_SERIALIZE(FakeAnimator)

namespace
{
const std::vector<uint32_t> kSkinnedMeshRendererTriangle = {0, 1, 2};

BoneInfluence Influence(float w0, int i0, float w1 = 0, int i1 = 0, float w2 = 0, int i2 = 0, float w3 = 0, int i3 = 0)
{
    BoneInfluence b{};
    b.weight[0] = w0;
    b.weight[1] = w1;
    b.weight[2] = w2;
    b.weight[3] = w3;
    b.boneIndex[0] = i0;
    b.boneIndex[1] = i1;
    b.boneIndex[2] = i2;
    b.boneIndex[3] = i3;
    return b;
}

// The skeleton of every case: bone i of the animator is at position offset[i].
class RecordingAnimation : public IAnimation
{
public:
    void* GetSkeletonPose(Object&) override { return pose ? this : nullptr; }
    bool GetSkeletonBoneWorldMatrices(Object&, const uint16_t* mapping, int count, Matrix4x4f* out) override
    {
        for (int i = 0; i < count; ++i)
            out[i].SetTranslate(offsets[mapping[i]]);
        return true;
    }
    SkinMatricesJobFunction GetSkinMatricesJobFunction() override { return &SkinMatrices; }
    bool BindSkeletonBones(Object&, const uint32_t* hashes, int count, uint16_t* mapping) override
    {
        ++binds;
        // Skeleton node n answers to hash 100 + n.
        for (int i = 0; i < count; ++i)
        {
            if (hashes[i] < 100 || hashes[i] >= 100 + offsets.size())
                return false;
            mapping[i] = uint16_t(hashes[i] - 100);
        }
        return true;
    }
    static int32_t SkinMatrices(void* data)
    {
        AnimatorSkinJob& job = *static_cast<AnimatorSkinJob*>(data);
        RecordingAnimation& self = *static_cast<RecordingAnimation*>(job.skeletonPose);
        ++self.jobsRun;
        for (int i = 0; i < job.boneCount; ++i)
        {
            Matrix4x4f world;
            world.SetTranslate(self.offsets[job.mapping[i]]);
            job.output[i] = job.rootPose * world * job.bindPoses[i];
        }
        return 0;
    }

    std::vector<Vector3f> offsets;
    bool pose = false;
    int binds = 0;
    int jobsRun = 0;
};

class ClothPhysics : public IPhysics
{
public:
    void SetUpSkinnedClothBuffers(void* cloth, const void* v, const void* n, const void*, int s) override
    {
        ++calls;
        lastCloth = cloth;
        vertices = static_cast<const float*>(v);
        normals = n;
        stride = s;
    }
    int calls = 0;
    void* lastCloth = nullptr;
    const float* vertices = nullptr;
    const void* normals = nullptr;
    int stride = 0;
};

class SkinnedMeshRendererTest : public MeshRendererFixture
{
protected:
    void SetUp() override
    {
        MeshRendererFixture::SetUp();
        if (HasFatalFailure())
            return;
        FakeAnimator::RegisterClass();
        // Rebuilds the derivation table with the stand-in.
        Object::InitializeClasses();
        CreateEventManager();
    }
    void TearDown() override
    {
        SetIAnimation(nullptr);
        SetIPhysics(nullptr);
        MeshRendererFixture::TearDown();
        DestroyEventManager();
    }

    // A triangle skinned by bones with identity bind poses, one influence record per vertex.
    Mesh* NewSkinnedMesh(const std::vector<Vector3f>& positions, const std::vector<BoneInfluence>& skin, int boneCount)
    {
        Mesh* mesh = static_cast<Mesh*>(Object::CreateByClassID(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        mesh->SetVertices(positions.data(), int(positions.size()));
        mesh->SetSubMeshCount(1);
        std::vector<uint32_t> indices;
        for (size_t i = 0; i + 2 < positions.size() || indices.size() < 3; ++i)
            indices.push_back(uint32_t(i % positions.size()));
        indices.resize(3);
        EXPECT_TRUE(mesh->SetTriangles(indices.data(), 3, 0, kPrimitiveTriangles, 0));
        std::vector<Matrix4x4f> poses(size_t(boneCount), Matrix4x4f::identity);
        mesh->SetBindposes(poses.data(), boneCount);
        if (!skin.empty())
        {
            EXPECT_TRUE(mesh->SetBoneWeights(skin.data(), int(skin.size())));
        }
        return mesh;
    }

    // Blend-shape channels named "c0".."cn-1" with the CRC-32 of the name, each one frame moving vertex 0
    // by the channel's delta at full weight 100.
    static void AddChannels(Mesh& mesh, const std::vector<Vector3f>& deltas)
    {
        BlendShapeData& data = mesh.GetBlendShapeData();
        for (size_t i = 0; i < deltas.size(); ++i)
        {
            BlendShapeVertex v;
            v.vertex = deltas[i];
            v.index = 0;
            data.vertices.push_back(v);
            MeshBlendShape frame;
            frame.firstVertex = uint32_t(i);
            frame.vertexCount = 1;
            data.shapes.push_back(frame);
            MeshBlendShapeChannel channel;
            const std::string name = "c" + std::to_string(i);
            channel.name.Assign(name.c_str(), kMemString);
            channel.nameHash = CRC32Finish(CRC32Update(CRC32Begin(), name.data(), name.size()));
            channel.frameIndex = int32_t(i);
            channel.frameCount = 1;
            data.channels.push_back(channel);
            data.fullWeights.push_back(100.0f);
        }
    }

    SkinnedMeshRenderer& NewSkinnedRenderer(Mesh* mesh, Varav::GameObject** out = nullptr)
    {
        Varav::GameObject* gameObject = NewGameObjectWithComponents("Skinned", "SkinnedMeshRenderer", nullptr);
        SkinnedMeshRenderer& renderer = *static_cast<SkinnedMeshRenderer*>(gameObject->FindComponentExact(SkinnedMeshRenderer::kClassID));
        renderer.SetSharedMesh(mesh);
        if (out != nullptr)
            *out = gameObject;
        return renderer;
    }

    Transform* NewBone(const Vector3f& position)
    {
        Varav::GameObject* bone = NewGameObjectWithComponents("Bone", "Transform", nullptr);
        bone->GetTransformPtr()->SetLocalPosition(position);
        return bone->GetTransformPtr();
    }

    void SetBones(SkinnedMeshRenderer& renderer, const std::vector<Transform*>& bones)
    {
        SkinnedMeshRenderer::BoneArray array;
        for (Transform* t : bones)
            array.push_back(PPtr<Transform>(t));
        renderer.SetBones(array);
    }

    // The first vertex of a baked copy of the renderer's mesh.
    Vector3f BakedFirstVertex(SkinnedMeshRenderer& renderer)
    {
        Mesh* baked = static_cast<Mesh*>(Object::CreateByClassID(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        renderer.BakeMesh(*baked);
        const Vector3f v = baked->GetVertexCount() > 0 ? baked->GetVertexData().GetVertexBegin()[0] : Vector3f(-99, -99, -99);
        DeleteObject(baked);
        return v;
    }
};

void ExpectNear(const Vector3f& expected, const Vector3f& actual, const char* what)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-5f) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-5f) << what;
    EXPECT_NEAR(expected.z, actual.z, 1e-5f) << what;
}

TEST_F(SkinnedMeshRendererTest, BonesPerVertexChooseTheInfluencesAndTheNormalisingTransformType)
{
    // A vertex at the origin under three bones placed at the unit axes: the baked vertex is the
    // blend of their translations.
    Mesh* mesh = NewSkinnedMesh({Vector3f(0, 0, 0), Vector3f(0, 0, 0), Vector3f(0, 0, 0)},
                                std::vector<BoneInfluence>(3, Influence(0.6f, 0, 0.2f, 1, 0.2f, 2)), 3);
    SkinnedMeshRenderer& renderer = NewSkinnedRenderer(mesh);
    SetBones(renderer, {NewBone(Vector3f(1, 0, 0)), NewBone(Vector3f(0, 1, 0)), NewBone(Vector3f(0, 0, 1))});
    const struct
    {
        int quality;
        Vector3f vertex;
        bool normalise;
    } cases[] = {
        {4, Vector3f(0.6f, 0.2f, 0.2f), true},
        // Two bones renormalise 0.6 and 0.2.
        {2, Vector3f(0.75f, 0.25f, 0), true},
        {1, Vector3f(1, 0, 0), false},
    };
    for (const auto& c : cases)
    {
        renderer.SetQuality(c.quality);
        ExpectNear(c.vertex, BakedFirstVertex(renderer), ("quality " + std::to_string(c.quality)).c_str());
        renderer.UpdateTransformInfo();
        EXPECT_EQ(c.normalise, (renderer.GetTransformInfo().transformType & kNonUniformScaleTransformType) != 0) << c.quality;
    }
}

TEST_F(SkinnedMeshRendererTest, BlendShapeFramesAreWeightedBetweenTheirFullWeights)
{
    // One position-only vertex; channel 0 has frames at 50 (+x) and 100 (+y), channel 1 one frame
    // at 100 (+z).
    BlendShapeData data;
    const Vector3f deltas[3] = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
    for (int i = 0; i < 3; ++i)
    {
        BlendShapeVertex v;
        v.vertex = deltas[i];
        data.vertices.push_back(v);
        MeshBlendShape frame;
        frame.firstVertex = uint32_t(i);
        frame.vertexCount = 1;
        data.shapes.push_back(frame);
    }
    data.fullWeights = {50.0f, 100.0f, 100.0f};
    MeshBlendShapeChannel two, one;
    two.frameIndex = 0;
    two.frameCount = 2;
    one.frameIndex = 2;
    one.frameCount = 1;
    data.channels = {two, one};

    const struct
    {
        float twoFrames, oneFrame;
        Vector3f expected;
    } cases[] = {
        {75, 0, Vector3f(0.5f, 0.5f, 0)},
        {25, 0, Vector3f(0.5f, 0, 0)},
        {100, 0, Vector3f(0, 1, 0)},
        // Past the last frame the shape stays at the last frame.
        {150, 0, Vector3f(0, 1, 0)},
        {0, 50, Vector3f(0, 0, 0.5f)},
        // One frame past its full weight is capped at 1.
        {0, 150, Vector3f(0, 0, 1)},
        // Weights of 0.0001 or less count for nothing.
        {0.0001f, 0.0001f, Vector3f(0, 0, 0)},
    };
    for (const auto& c : cases)
    {
        float weights[2] = {c.twoFrames, c.oneFrame};
        const float input[3] = {0, 0, 0};
        float output[3] = {9, 9, 9};
        SkinningJob job;
        job.Clear();
        job.inVertices = input;
        job.inStride = job.outStride = 12;
        job.vertexCount = 1;
        job.blendCount = 2;
        job.blendWeights = weights;
        job.blendShapes = &data;
        SkinBlendShapes(job, output);
        ExpectNear(c.expected, Vector3f(output[0], output[1], output[2]),
                   ("weights " + std::to_string(c.twoFrames) + " " + std::to_string(c.oneFrame)).c_str());
    }
}

TEST_F(SkinnedMeshRendererTest, BlendShapeWeightsGrowToTheChannelsAndRefuseIndicesBeyondThem)
{
    Mesh* mesh = NewSkinnedMesh({Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)}, {}, 0);
    AddChannels(*mesh, std::vector<Vector3f>(5, Vector3f(1, 0, 0)));
    SkinnedMeshRenderer& renderer = NewSkinnedRenderer(mesh);
    ASSERT_EQ(5, renderer.GetBlendShapeChannelCount());
    ASSERT_TRUE(renderer.GetBlendShapeWeights().empty());

    renderer.SetBlendShapeWeight(3, 40.0f);
    EXPECT_EQ((std::vector<float>{0, 0, 0, 40.0f, 0}), std::vector<float>(renderer.GetBlendShapeWeights().begin(),
                                                                         renderer.GetBlendShapeWeights().end()));
    EXPECT_EQ(40.0f, renderer.GetBlendShapeWeight(3));
    EXPECT_EQ(0.0f, renderer.GetBlendShapeWeight(7));

    LogCapture log;
    renderer.SetBlendShapeWeight(5, 1.0f);
    renderer.SetBlendShapeWeight(-1, 1.0f);
    EXPECT_EQ(1, log.Count("Array index (5) is out of bounds (size=5)"));
    EXPECT_EQ(1, log.Count("Array index (-1) is out of bounds (size=5)"));
    EXPECT_EQ(5u, renderer.GetBlendShapeWeights().size());

    // A blend-shape-only mesh is deformed by its shapes alone, in mesh space: 40 of 100 moves the
    // first vertex by 0.4 of channel 3's delta; trailing zero weights add nothing.
    ExpectNear(Vector3f(0.4f, 0, 0), BakedFirstVertex(renderer), "baked");
    renderer.UpdateTransformInfo();
    ExpectNear(mesh->GetBounds().m_Center, renderer.GetStoredAABB().m_Center, "mesh-space bounds");
}

// One bone transform a bind pose: 1 or 5 bones for a mesh of 2 bind poses is told once, the first
// not skinned, the second skinned with its first bones; 2 of 2 says nothing.
TEST_F(SkinnedMeshRendererTest, BonesThatDisagreeWithTheBindPosesAreTold)
{
    const struct
    {
        int bones;
        const char* line;
    } cases[] = {
        {1, "it has 1 bone(s) for the 2 bind pose(s) of its mesh; it is not skinned."},
        {5, "it has 5 bone(s) for the 2 bind pose(s) of its mesh; the first ones are used."},
        {2, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.bones);
        LogCapture log;
        Mesh* mesh = NewSkinnedMesh({Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)},
                                    std::vector<BoneInfluence>(3, Influence(1, 1)), 2);
        mesh->SetName("Figure Mesh");
        SkinnedMeshRenderer& renderer = NewSkinnedRenderer(mesh);
        std::vector<Transform*> bones;
        for (int i = 0; i < c.bones; ++i)
            bones.push_back(NewBone(Vector3f(float(i), 0, 0)));
        SetBones(renderer, bones);
        for (int frame = 0; frame < 2; ++frame)
        {
            m_Device->BeginFrame();
            renderer.Render(0, Bindings(kShaderChannelMaskVertex));
            m_Device->EndFrame();
        }
        const std::string lead = "Bone influences do not match bones: the SkinnedMeshRenderer of game object 'Skinned' draws mesh "
                                 "'Figure Mesh', and ";
        if (c.line != nullptr)
            EXPECT_EQ(1, log.Count(lead + c.line));
        else
            EXPECT_EQ(0, log.Count("bone(s) for the"));
    }
}

TEST_F(SkinnedMeshRendererTest, BadMeshesAreReportedWithTheirMessages)
{
    LogCapture log;
    // A bone index beyond the bind poses: nothing is skinned or drawn.
    Mesh* outOfRange = NewSkinnedMesh({Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)},
                                      std::vector<BoneInfluence>(3, Influence(1, 2)), 2);
    outOfRange->SetName("Figure Mesh");
    SkinnedMeshRenderer& first = NewSkinnedRenderer(outOfRange);
    SetBones(first, {NewBone(Vector3f(0, 0, 0)), NewBone(Vector3f(0, 0, 0))});
    m_Device->BeginFrame();
    first.Render(0, Bindings(kShaderChannelMaskVertex));
    m_Device->EndFrame();
    const std::string influences = "Bone influences do not match bones: the SkinnedMeshRenderer of game object 'Skinned' draws mesh "
                                   "'Figure Mesh', and its vertices are weighted to bone 2, past its 2 bind pose(s); it is not skinned.";
    EXPECT_EQ(1, log.Count(influences));

    // A mesh with neither skin nor shapes: the line names the renderer's game object and the mesh,
    // once for the mesh and load, not at each draw; again for another mesh, and after a load.
    Mesh* plain = NewSkinnedMesh({Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)}, {}, 0);
    plain->SetName("Plain");
    Mesh* alsoPlain = NewSkinnedMesh({Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)}, {}, 0);
    alsoPlain->SetName("Also Plain");
    SkinnedMeshRenderer& second = NewSkinnedRenderer(plain);
    const std::string noSkin = "SkinnedMeshRenderer requires a mesh with skinning or blendshape information: the SkinnedMeshRenderer "
                               "of game object 'Skinned' draws mesh '";
    const std::string neither = "', and it has neither bone weights nor blend shapes; nothing is drawn.";
    for (int frame = 0; frame < 3; ++frame)
        second.Render(0, Bindings(kShaderChannelMaskVertex));
    EXPECT_EQ(1, log.Count(noSkin + "Plain" + neither));
    second.SetSharedMesh(alsoPlain);
    second.Render(0, Bindings(kShaderChannelMaskVertex));
    second.Render(0, Bindings(kShaderChannelMaskVertex));
    EXPECT_EQ(1, log.Count(noSkin + "Also Plain" + neither));
    second.AwakeAfterLoad(0);
    second.Render(0, Bindings(kShaderChannelMaskVertex));
    EXPECT_EQ(2, log.Count(noSkin + "Also Plain" + neither));
    for (int frame = 0; frame < 3; ++frame)
    {
        m_Device->BeginFrame();
        first.Render(0, Bindings(kShaderChannelMaskVertex));
        m_Device->EndFrame();
    }
    EXPECT_EQ(1, log.Count(influences));

    // Colours in stream 0 are reported with the stream's mask, and the skinning still happens.
    Mesh* coloured = NewSkinnedMesh({Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)},
                                    std::vector<BoneInfluence>(3, Influence(1, 0)), 1);
    coloured->ResizeVertices(3, kShaderChannelMaskVertex | kShaderChannelMaskNormal | kShaderChannelMaskColor, kVertexStreamsSingle,
                             kVertexChannelsFullPrecision);
    SkinnedMeshRenderer& third = NewSkinnedRenderer(coloured);
    SetBones(third, {NewBone(Vector3f(2, 0, 0))});
    ExpectNear(Vector3f(2, 0, 0), BakedFirstVertex(third), "coloured");
    EXPECT_EQ(1, log.Count("Skinned mesh stream should contain only positions, normals and tangents. channelMask was 7"));
}

TEST_F(SkinnedMeshRendererTest, TheSkinListHoldsVisibleEnabledActiveRenderersAndThePhysicsPathKeepsClothOutputOnTheCPU)
{
    ClothPhysics physics;
    SetIPhysics(&physics);
    Mesh* mesh = NewSkinnedMesh({Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)},
                                std::vector<BoneInfluence>(3, Influence(1, 0)), 1);
    Varav::GameObject* gameObject = nullptr;
    SkinnedMeshRenderer& renderer = NewSkinnedRenderer(mesh, &gameObject);
    gameObject->GetTransformPtr()->SetLocalPosition(Vector3f(10, 0, 0));
    SetBones(renderer, {NewBone(Vector3f(13, 0, 0))});

    EXPECT_FALSE(renderer.IsInSkinList());
    renderer.OnBecameVisible();
    EXPECT_TRUE(renderer.IsInSkinList());
    EXPECT_TRUE(renderer.GetNeedsSkinning());
    renderer.SetEnabled(false);
    renderer.OnBecameVisible();
    EXPECT_FALSE(renderer.IsInSkinList());
    renderer.SetEnabled(true);
    renderer.OnBecameVisible();
    renderer.OnBecameInvisible();
    EXPECT_FALSE(renderer.IsInSkinList());
    renderer.OnBecameVisible();
    ASSERT_EQ(1, SkinnedMeshRenderer::GetSkinListCount());

    // A cloth renderer is skinned only by the physics step, into its CPU buffer, with the root
    // pose a translation by minus the root position.
    int cloth = 0;
    renderer.SetAttachedCloth(&cloth);
    std::vector<SkinnedMeshRenderer*> skinned;
    SkinnedMeshRenderer::UpdateAllSkinning(1, &skinned);
    EXPECT_TRUE(skinned.empty());
    EXPECT_TRUE(renderer.GetCPUSkinBuffer().empty());
    SkinnedMeshRenderer::UpdateAllSkinning(0, &skinned);
    ASSERT_EQ(1u, skinned.size());
    EXPECT_EQ(&renderer, skinned[0]);
    ASSERT_EQ(1, physics.calls);
    EXPECT_EQ(&cloth, physics.lastCloth);
    const int stride = mesh->GetVertexData().GetStream(0).stride;
    EXPECT_EQ(stride, physics.stride);
    ASSERT_EQ(size_t(stride) * 3, renderer.GetCPUSkinBuffer().size());
    const float* out = reinterpret_cast<const float*>(renderer.GetCPUSkinBuffer().data());
    EXPECT_EQ(static_cast<const void*>(out), static_cast<const void*>(physics.vertices));
    ExpectNear(Vector3f(4, 0, 0), Vector3f(out[stride / 4], out[stride / 4 + 1], out[stride / 4 + 2]), "second vertex");

    gameObject->Deactivate(0);
    EXPECT_FALSE(renderer.IsInSkinList());
}

TEST_F(SkinnedMeshRendererTest, AnEmptyBoneListBindsToTheAnimatorInTheParents)
{
    RecordingAnimation animation;
    animation.offsets = {Vector3f(0, 0, 0), Vector3f(5, 0, 0), Vector3f(0, 7, 0)};
    SetIAnimation(&animation);
    Mesh* mesh = NewSkinnedMesh({Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)},
                                std::vector<BoneInfluence>(3, Influence(0.5f, 0, 0.5f, 1)), 2);
    // Bone 0 is skeleton node 2, bone 1 node 1.
    mesh->GetBoneNameHashesForWriting() = {102, 101};
    Varav::GameObject* parent = NewGameObjectWithComponents("Rig", "Transform", "FakeAnimator", nullptr);
    Varav::GameObject* child = nullptr;
    SkinnedMeshRenderer& renderer = NewSkinnedRenderer(mesh, &child);
    child->GetTransformPtr()->SetParent(parent->GetTransformPtr());
    renderer.SetQuality(4);

    // Computed on the main thread while the animator has no pose.
    ExpectNear(Vector3f(2.5f, 3.5f, 0), BakedFirstVertex(renderer), "baked");
    EXPECT_EQ(parent->FindComponentExact(95), renderer.GetBoundAnimator());
    EXPECT_EQ((std::vector<uint16_t>{2, 1}), std::vector<uint16_t>(renderer.GetSkeletonMapping().begin(), renderer.GetSkeletonMapping().end()));

    // With a pose the module's job computes the matrices during the pass.
    animation.pose = true;
    renderer.OnBecameVisible();
    int cloth = 0;
    renderer.SetAttachedCloth(&cloth);
    SkinnedMeshRenderer::UpdateAllSkinning(0, nullptr);
    EXPECT_EQ(1, animation.jobsRun);
    const float* out = reinterpret_cast<const float*>(renderer.GetCPUSkinBuffer().data());
    ASSERT_NE(nullptr, out);
    ExpectNear(Vector3f(2.5f, 3.5f, 0), Vector3f(out[0], out[1], out[2]), "pass");

    // The animator's clear event drops the binding; the next skin binds again.
    InvokeEvent(*parent->FindComponentExact(95), kAnimatorClearEvent);
    EXPECT_EQ(nullptr, renderer.GetBoundAnimator());
    const int binds = animation.binds;
    BakedFirstVertex(renderer);
    EXPECT_EQ(binds + 1, animation.binds);

    // Hashes that do not pair with the bind poses refuse the binding.
    LogCapture log;
    mesh->GetBoneNameHashesForWriting() = {102};
    renderer.BindAnimator();
    EXPECT_EQ(1, log.Count("Bones do not match bindpose."));
    EXPECT_EQ(nullptr, renderer.GetBoundAnimator());
}

TEST_F(SkinnedMeshRendererTest, BoundsFollowTheBonesWhenAskedAndTheBakedMeshKeepsSubmeshesWithoutWeights)
{
    Mesh* mesh = NewSkinnedMesh({Vector3f(-1, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)},
                                std::vector<BoneInfluence>(3, Influence(1, 0)), 1);
    SkinnedMeshRenderer& renderer = NewSkinnedRenderer(mesh);
    Transform* bone = NewBone(Vector3f(0, 0, 0));
    SetBones(renderer, {bone});

    // Without per-frame bounds the stored box is computed once from the bones.
    renderer.UpdateTransformInfo();
    EXPECT_FALSE(renderer.IsAABBDirty());
    ExpectNear(Vector3f(0, 0.5f, 0), renderer.GetStoredAABB().m_Center, "first");
    bone->SetLocalPosition(Vector3f(5, 0, 0));
    renderer.SetTransformInfoDirty();
    ExpectNear(Vector3f(0, 0.5f, 0), renderer.GetLocalBounds().m_Center, "stored");

    renderer.SetUpdateWhenOffscreen(true);
    // Such a renderer queues itself again each time the pending list is processed: once per pass.
    Renderer::UpdatePendingRendererNodes();
    EXPECT_TRUE(renderer.IsInRendererList());
    renderer.SetTransformInfoDirty();
    const AABB bounds = renderer.GetLocalBounds();
    ExpectNear(Vector3f(5, 0.5f, 0), bounds.m_Center, "per frame");
    ExpectNear(Vector3f(1, 0.5f, 0), bounds.m_Extent, "per frame extent");

    Mesh* baked = static_cast<Mesh*>(Object::CreateByClassID(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    renderer.BakeMesh(*baked);
    EXPECT_TRUE(baked->GetSkin().empty());
    ASSERT_EQ(1, baked->GetSubMeshCount());
    EXPECT_EQ(3u, baked->GetSubMesh(0).indexCount);
    ExpectNear(Vector3f(4, 0, 0), baked->GetVertexData().GetVertexBegin()[0], "baked vertex");
    ExpectNear(Vector3f(5, 0.5f, 0), baked->GetBounds().m_Center, "baked bounds");
    DeleteObject(baked);
}

TEST_F(SkinnedMeshRendererTest, ARendererSkinsBeforeItsFirstDrawAndThenOncePerPass)
{
    // A triangle over the left half of the viewport, moved by its bone.
    Mesh* mesh = NewSkinnedMesh({Vector3f(-1, -1, 0), Vector3f(-1, 1, 0), Vector3f(0, -1, 0)},
                                std::vector<BoneInfluence>(3, Influence(1, 0)), 1);
    SkinnedMeshRenderer& renderer = NewSkinnedRenderer(mesh);
    Transform* bone = NewBone(Vector3f(0, 0, 0));
    SetBones(renderer, {bone});
    auto draw = [&]() {
        const float black[4] = {0, 0, 0, 1};
        m_Device->BeginFrame();
        m_Device->Clear(7, black, 1.0f, 0);
        TextureCombinersHandle none = m_Device->MakeTextureCombiners(0, nullptr);
        m_Device->ApplyTextureCombinersPrepared(none, nullptr, nullptr);
        m_Device->FreeTextureCombiners(none);
        const float white[4] = {1, 1, 1, 1};
        m_Device->SetColor(white);
        m_Device->SetFixedFunctionLightingFlags(0, 0, 0);
        m_Device->SetWorldMatrixAndType(Matrix4x4f::identity.GetPtr(), 0);
        renderer.Render(0, Bindings(kShaderChannelMaskVertex));
        // Which part of the bottom row is lit: the left eighth (1) or the one right of the middle (2).
        const bool left = DisplayPixel(m_Width / 8, m_Height / 8)[0] > 128;
        const bool right = DisplayPixel(m_Width * 5 / 8, m_Height / 8)[0] > 128;
        m_Device->EndFrame();
        return (left ? 1 : 0) | (right ? 2 : 0);
    };

    bone->SetLocalPosition(Vector3f(1, 0, 0));
    renderer.OnBecameVisible();
    EXPECT_EQ(2, draw());
    // Without a pass the drawn vertices stay where the last skin left them.
    bone->SetLocalPosition(Vector3f(0, 0, 0));
    EXPECT_EQ(2, draw());
    SkinnedMeshRenderer::UpdateAllSkinning(1, nullptr);
    EXPECT_EQ(1, draw());
    // An invisible renderer is left out of the pass.
    renderer.OnBecameInvisible();
    bone->SetLocalPosition(Vector3f(1, 0, 0));
    SkinnedMeshRenderer::UpdateAllSkinning(1, nullptr);
    EXPECT_EQ(1, draw());
}

TEST_F(SkinnedMeshRendererTest, StoredFieldsRoundTrip)
{
    Mesh* mesh = NewSkinnedMesh({Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)},
                                std::vector<BoneInfluence>(3, Influence(1, 0)), 1);
    SkinnedMeshRenderer& renderer = NewSkinnedRenderer(mesh);
    Transform* bone = NewBone(Vector3f(0, 0, 0));
    SetBones(renderer, {bone});
    renderer.SetRootBone(PPtr<Transform>(bone));
    renderer.SetQuality(2);
    renderer.SetLocalBounds(AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6)));

    std::vector<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer write(0);
    write.GetCachedWriter().InitWrite(sink);
    renderer.SerializeWrite(write);
    write.GetCachedWriter().EndWrite();
    SkinnedMeshRenderer& copy = NewSkinnedRenderer(nullptr);
    MemoryCacheReader provider(bytes);
    BinaryReadTransfer read(0);
    read.GetCachedReader().InitRead(provider, 0, bytes.size());
    copy.SerializeRead(read);
    read.GetCachedReader().EndRead();
    EXPECT_EQ(mesh, copy.GetMesh());
    EXPECT_EQ(2, copy.GetQuality());
    ASSERT_EQ(1u, copy.GetBones().size());
    EXPECT_EQ(bone, copy.GetBones()[0].Deref());
    EXPECT_EQ(bone, copy.GetRootBone().Deref());
    ExpectNear(Vector3f(4, 5, 6), copy.GetStoredAABB().m_Extent, "extent");
    EXPECT_FALSE(copy.IsAABBDirty());
}
// A file may keep m_Bones in its resource image: the stream holds a count and a byte offset and the
// image holds the references. The range is checked against the image, the fields after the array
// still read from the stream, and the offer is gone once the bones have taken it.
TEST_F(SkinnedMeshRendererTest, BonesReadFromTheResourceImageAreCheckedAgainstIt)
{
    Mesh* mesh = NewSkinnedMesh({Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)},
                                std::vector<BoneInfluence>(3, Influence(1, 0)), 2);
    SkinnedMeshRenderer& renderer = NewSkinnedRenderer(mesh);
    Transform* first = NewBone(Vector3f(0, 0, 0));
    Transform* second = NewBone(Vector3f(1, 0, 0));
    SetBones(renderer, {first, second});
    renderer.SetRootBone(PPtr<Transform>(second));
    renderer.SetQuality(4);

    std::vector<uint8_t> inlineBytes;
    MemoryCacheWriter sink(inlineBytes);
    BinaryWriteTransfer write(0);
    write.GetCachedWriter().InitWrite(sink);
    renderer.SerializeWrite(write);
    write.GetCachedWriter().EndWrite();
    // The inline array: its count, then each reference as (instance ID, 0) without file-relative flags.
    auto words = [](std::initializer_list<int32_t> values) {
        std::vector<uint8_t> bytes(values.size() * 4);
        std::memcpy(bytes.data(), values.begin(), bytes.size());
        return bytes;
    };
    const std::vector<uint8_t> bones = words({2, first->GetInstanceID(), 0, second->GetInstanceID(), 0});
    const auto at = std::search(inlineBytes.begin(), inlineBytes.end(), bones.begin(), bones.end());
    ASSERT_NE(inlineBytes.end(), at);
    // Nothing starts at offset 0 of the image.
    const std::vector<uint8_t> imageBytes = words({-1, first->GetInstanceID(), 0, second->GetInstanceID(), 0});

    struct Case
    {
        const char* what;
        int32_t count, offset;
        size_t bones;
        const char* logged;
    } cases[] = {
        {"in the image", 2, 4, 2, nullptr},
        {"one entry", 1, 12, 1, nullptr},
        {"past the image's end", 2, 8, 0, "Resource image for 'MemoryStream' couldn't be loaded!"},
        {"offset beyond the image", 1, 400, 0, "Resource image for 'MemoryStream' couldn't be loaded!"},
        {"count too large for any image", 0x7fffffff, 4, 0, "Resource image for 'MemoryStream' couldn't be loaded!"},
        {"negative count", -2, 4, 0, "negative count or offset"},
        {"negative offset", 2, -4, 0, "negative count or offset"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> stream(inlineBytes.begin(), at);
        const std::vector<uint8_t> reference = words({c.count, c.offset});
        stream.insert(stream.end(), reference.begin(), reference.end());
        stream.insert(stream.end(), at + std::ptrdiff_t(bones.size()), inlineBytes.end());

        ResourceImage image(imageBytes.data(), imageBytes.size());
        ResourceImageGroup group;
        group.images[kResourceImage] = &image;
        SkinnedMeshRenderer& copy = NewSkinnedRenderer(nullptr);
        MemoryCacheReader provider(stream);
        BinaryReadTransfer read(0);
        read.GetCachedReader().InitRead(provider, 0, stream.size());
        read.GetCachedReader().SetResourceImageInfo(group);
        read.GetCachedReader().SetActiveResourceImage(kResourceImage);
        LogCapture log;
        copy.SerializeRead(read);
        EXPECT_EQ(nullptr, read.GetCachedReader().GetActiveResourceImage());
        EXPECT_EQ(stream.size(), read.GetCachedReader().EndRead());

        ASSERT_EQ(c.bones, copy.GetBones().size());
        if (c.bones > 0)
        {
            EXPECT_EQ(c.offset == 4 ? first : second, copy.GetBones()[0].Deref());
        }
        if (c.bones > 1)
        {
            EXPECT_EQ(second, copy.GetBones()[1].Deref());
        }
        EXPECT_EQ(mesh, copy.GetMesh());
        EXPECT_EQ(4, copy.GetQuality());
        EXPECT_EQ(second, copy.GetRootBone().Deref());
        if (c.logged == nullptr)
            EXPECT_TRUE(log.Get().empty()) << log.Get().front();
        else
            EXPECT_EQ(1, log.Count(c.logged));
    }
}

TEST_F(SkinnedMeshRendererTest, BlendShapeCurvesBindByTheChannelNamesHashAndConvertSerializedPaths)
{
    Mesh* mesh = NewSkinnedMesh({Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)}, {}, 0);
    AddChannels(*mesh, std::vector<Vector3f>(3, Vector3f(1, 0, 0)));
    SkinnedMeshRenderer& renderer = NewSkinnedRenderer(mesh);
    BlendshapePropertyBinding binding;

    const struct
    {
        const char* path;
        bool reference;
        bool generated;
        int bound;
    } cases[] = {
        {"blendShape.c2", false, true, 2},
        {"blendShape.c0", false, true, 0},
        {"blendShape.missing", false, true, -1},
        {"blendShape.c1", true, false, -1},
        {"BlendShape.c1", false, false, -1},
        {"m_BlendShapeWeights.Array.data[1]", false, false, -1},
    };
    for (const auto& c : cases)
    {
        uint32_t attribute = 0;
        ASSERT_EQ(c.generated, binding.GenerateBinding(c.path, c.reference, attribute)) << c.path;
        if (!c.generated)
            continue;
        uint32_t bound = 99;
        const int tag = binding.BindValue(renderer, attribute, bound);
        EXPECT_EQ(c.bound < 0 ? kBindFailed : kBindFloatValue, tag) << c.path;
        if (c.bound >= 0)
        {
            EXPECT_EQ(uint32_t(c.bound), bound) << c.path;
        }
    }
    uint32_t empty = 7;
    EXPECT_TRUE(binding.GenerateBinding("blendShape.", false, empty));
    EXPECT_EQ(0u, empty);

    // Weights go through the renderer; an index beyond the channels is the renderer's error.
    BoundCurve curve;
    curve.attribute = 1;
    curve.targetObject = &renderer;
    binding.SetFloatValue(curve, 30.0f);
    EXPECT_EQ(30.0f, binding.GetFloatValue(curve));
    LogCapture log;
    curve.attribute = 3;
    binding.SetFloatValue(curve, 1.0f);
    EXPECT_EQ(1, log.Count("Array index (3) is out of bounds (size=3)"));

    EXPECT_EQ("blendShape.c2", binding.SerializedPathToCurveAttribute(renderer, "m_BlendShapeWeights.Array.data[2]"));
    curve.attribute = 2;
    EXPECT_EQ("m_BlendShapeWeights.Array.data[2]", binding.CurveAttributeToSerializedPath(curve));
    EXPECT_EQ("", binding.SerializedPathToCurveAttribute(renderer, "m_BlendShapeWeights.Array.data[7]"));
    EXPECT_EQ("", binding.SerializedPathToCurveAttribute(renderer, "m_Materials.Array.data[0]"));
    EXPECT_EQ("", binding.SerializedPathToCurveAttribute(*mesh, "m_BlendShapeWeights.Array.data[0]"));

    // Without a mesh nothing binds.
    renderer.SetSharedMesh(nullptr);
    uint32_t attribute = 0, bound = 0;
    ASSERT_TRUE(binding.GenerateBinding("blendShape.c0", false, attribute));
    EXPECT_EQ(kBindFailed, binding.BindValue(renderer, attribute, bound));
}

// The renderers on the fixture's own device with GPU skinning allowed by the player settings: on
// the OpenGL ES 3.0 device the bone-only renderers are skinned by transform feedback.
class SkinnedMeshGPUPixels : public SkinnedMeshRendererTest
{
protected:
    SkinnedMeshGPUPixels() { m_KeepFixtureDevice = true; }
    void SetUp() override
    {
        SkinnedMeshRendererTest::SetUp();
        if (HasFatalFailure())
            return;
        if (m_Device->GetRenderer() != kGfxRendererOpenGLES30 || !g_GraphicsCaps.supportsTransformFeedbackSkinning)
            GTEST_SKIP() << "transform-feedback skinning is the OpenGL ES 3.0 device's";
        PlayerSettings::RegisterClass();
        Object::InitializeClasses();
        m_Settings = static_cast<PlayerSettings*>(CreateManagerFromCode(PlayerSettings::kClassID));
        ASSERT_NE(nullptr, m_Settings);
        SetManagerAtIndex(kPlayerSettings, m_Settings);
        m_Settings->gpuSkinning = true;
    }
    void TearDown() override
    {
        // The fixture deletes the settings with every other object.
        SetManagerAtIndex(kPlayerSettings, nullptr);
        SkinnedMeshRendererTest::TearDown();
    }

    // Stream 0 of the renderer's skin buffer as the device holds it, and whether transform
    // feedback wrote it.
    std::vector<float> ReadSkinBuffer(SkinnedMeshRenderer& renderer, bool& fromFeedback)
    {
        GLES3VBO* vbo = static_cast<GLES3VBO*>(renderer.GetSkinVBO());
        fromFeedback = false;
        if (vbo == nullptr)
            return {};
        DataBufferGLES30* buffer = vbo->GetStreamBuffer(0, vbo->GetCurrentBufferIndex(0));
        if (buffer == nullptr)
            return {};
        fromFeedback = buffer->GetKind() == kDataBufferTransformFeedback;
        const int bytes = int(renderer.GetMesh()->GetVertexData().GetStream(0).stride * renderer.GetMesh()->GetVertexCount());
        std::vector<float> values(size_t(bytes) / 4);
        const void* mapped = buffer->Map(0, bytes, GL_MAP_READ_BIT);
        EXPECT_NE(nullptr, mapped);
        if (mapped != nullptr)
            std::memcpy(values.data(), mapped, size_t(bytes));
        buffer->Unmap();
        return values;
    }

    // Clears, draws the renderers in order with the fixed-function white, and tells which of the
    // probes are lit.
    int Draw(const std::vector<SkinnedMeshRenderer*>& renderers, const std::vector<std::pair<int, int>>& probes)
    {
        const float black[4] = {0, 0, 0, 1};
        m_Device->Clear(7, black, 1.0f, 0);
        TextureCombinersHandle none = m_Device->MakeTextureCombiners(0, nullptr);
        m_Device->ApplyTextureCombinersPrepared(none, nullptr, nullptr);
        m_Device->FreeTextureCombiners(none);
        const float white[4] = {1, 1, 1, 1};
        m_Device->SetColor(white);
        m_Device->SetFixedFunctionLightingFlags(0, 0, 0);
        m_Device->SetWorldMatrixAndType(Matrix4x4f::identity.GetPtr(), 0);
        for (SkinnedMeshRenderer* renderer : renderers)
            renderer->Render(0, Bindings(kShaderChannelMaskVertex));
        int lit = 0;
        for (size_t i = 0; i < probes.size(); ++i)
            if (DisplayPixel(probes[i].first, probes[i].second)[0] > 128)
                lit |= 1 << i;
        return lit;
    }

    PlayerSettings* m_Settings = nullptr;
};

TEST_F(SkinnedMeshGPUPixels, TransformFeedbackSkinsTheVerticesTheCPUPathDoes)
{
    // Twelve vertices with normals under three rotated, moved bones, every vertex under all three.
    std::vector<Vector3f> positions, normals;
    std::vector<BoneInfluence> skin;
    for (int v = 0; v < 12; ++v)
    {
        positions.push_back(Vector3f(float(v % 4) - 1.5f, 0.25f * float(v % 3), 0.1f * float(v)));
        normals.push_back(Normalize(Vector3f(0.2f * float(v % 5), 1, 0.1f * float(v % 2))));
        const float a = 0.1f + 0.05f * float(v % 4), b = 0.3f - 0.02f * float(v % 3);
        skin.push_back(Influence(1 - a - b - 0.1f, v % 3, a, (v + 1) % 3, b, (v + 2) % 3, 0.1f, 0));
    }
    Mesh* mesh = NewSkinnedMesh(positions, skin, 3);
    mesh->SetNormals(normals.data(), int(normals.size()));
    SkinnedMeshRenderer& renderer = NewSkinnedRenderer(mesh);
    std::vector<Transform*> bones = {NewBone(Vector3f(1, 0, 0)), NewBone(Vector3f(0, 2, 0)), NewBone(Vector3f(0, 0, -1))};
    bones[0]->SetLocalRotation(EulerToQuaternion(Vector3f(0.3f, 0, 0)));
    bones[1]->SetLocalRotation(EulerToQuaternion(Vector3f(0, 0.7f, 0.2f)));
    bones[2]->SetLocalRotation(EulerToQuaternion(Vector3f(0, 0, 1.1f)));
    SetBones(renderer, bones);
    renderer.OnBecameVisible();

    for (int quality : {1, 2, 4})
    {
        SCOPED_TRACE(testing::Message() << "quality " << quality);
        renderer.SetQuality(quality);
        std::vector<float> skinned[2];
        for (int gpu = 1; gpu >= 0; --gpu)
        {
            m_Settings->gpuSkinning = gpu == 1;
            m_Device->BeginFrame();
            SkinnedMeshRenderer::UpdateAllSkinning(1, nullptr);
            bool fromFeedback = false;
            skinned[gpu] = ReadSkinBuffer(renderer, fromFeedback);
            m_Device->EndFrame();
            // The CPU pass may write into a buffer the feedback filled before.
            if (gpu == 1)
            {
                EXPECT_TRUE(fromFeedback);
            }
        }
        ASSERT_EQ(size_t(12 * 6), skinned[1].size());
        ASSERT_EQ(skinned[0].size(), skinned[1].size());
        for (size_t v = 0; v < 12; ++v)
        {
            const float* cpu = &skinned[0][v * 6];
            const float* gpu = &skinned[1][v * 6];
            ExpectNear(Vector3f(cpu[0], cpu[1], cpu[2]), Vector3f(gpu[0], gpu[1], gpu[2]), ("position " + std::to_string(v)).c_str());
            // The feedback program normalises the blended normal; the CPU leaves that to the
            // draw's transform type.
            ExpectNear(Normalize(Vector3f(cpu[3], cpu[4], cpu[5])), Vector3f(gpu[3], gpu[4], gpu[5]), ("normal " + std::to_string(v)).c_str());
        }
        // And the CPU answer is the baked one: neither pass has skinned what it should not.
        const Vector3f baked = BakedFirstVertex(renderer);
        ExpectNear(baked, Vector3f(skinned[1][0], skinned[1][1], skinned[1][2]), "baked");
    }
}

TEST_F(SkinnedMeshGPUPixels, AGPUSkinnedFrameIsDrawnAndLeavesTheCPUSkinnedRenderersDrawing)
{
    // Renderer a: a triangle over the lower left, moved right by its bone, skinned on the GPU.
    Mesh* left = NewSkinnedMesh({Vector3f(-1, -1, 0), Vector3f(-1, 1, 0), Vector3f(0, -1, 0)},
                                std::vector<BoneInfluence>(3, Influence(1, 0)), 1);
    SkinnedMeshRenderer& a = NewSkinnedRenderer(left);
    Transform* boneA = NewBone(Vector3f(1, 0, 0));
    SetBones(a, {boneA});
    // Renderer b: the top right corner; its active blend shape keeps it on the CPU path.
    Mesh* corner = NewSkinnedMesh({Vector3f(0, 1, 0), Vector3f(1, 1, 0), Vector3f(1, 0, 0)},
                                  std::vector<BoneInfluence>(3, Influence(1, 0)), 1);
    AddChannels(*corner, {Vector3f(0.01f, 0, 0)});
    SkinnedMeshRenderer& b = NewSkinnedRenderer(corner);
    SetBones(b, {NewBone(Vector3f(0, 0, 0))});
    b.SetBlendShapeWeight(0, 100.0f);
    a.OnBecameVisible();
    b.OnBecameVisible();

    // Probes: a where its bone put it (1), a where its mesh is (2), b (4).
    const std::vector<std::pair<int, int>> probes = {
        {m_Width * 5 / 8, m_Height / 8}, {m_Width / 8, m_Height / 8}, {m_Width * 7 / 8, m_Height * 7 / 8}};
    for (int frame = 0; frame < 3; ++frame)
    {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        m_Device->BeginFrame();
        SkinnedMeshRenderer::UpdateAllSkinning(1, nullptr);
        bool fromFeedback = false;
        ReadSkinBuffer(a, fromFeedback);
        EXPECT_TRUE(fromFeedback);
        ReadSkinBuffer(b, fromFeedback);
        EXPECT_FALSE(fromFeedback);
        EXPECT_EQ(1 | 4, Draw({&a, &b}, probes));
        // b alone after a's skinning, and a alone.
        EXPECT_EQ(4, Draw({&b}, probes));
        EXPECT_EQ(1, Draw({&a}, probes));
        m_Device->EndFrame();
    }

    // A frame without GPU skinning draws a where the CPU skins it.
    m_Settings->gpuSkinning = false;
    boneA->SetLocalPosition(Vector3f(0, 0, 0));
    m_Device->BeginFrame();
    SkinnedMeshRenderer::UpdateAllSkinning(1, nullptr);
    EXPECT_EQ(2 | 4, Draw({&a, &b}, probes));
    m_Device->EndFrame();
}
} // namespace
