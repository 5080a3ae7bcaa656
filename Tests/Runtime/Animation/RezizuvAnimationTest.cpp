// The animation module object behind the engine's animation slot: its installation by the animator
// class, the bone mapping and bone matrices of animators without transform hierarchy, the skinning
// job against a plain 4 x 4 computation, real skinned meshes following the skeleton, and clip
// sampling onto a game object.
#include "Runtime/Animation/RezizuvAnimation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/ClipSampling.h"
#include "Runtime/Animation/GenericBindingCache.h"
#include "Runtime/Animation/LegacyCurveBinder.h"
#include "Runtime/Animation/Motion.h"
#include "Runtime/Animation/Rezizuv/AvatarConstant.h"
#include "Runtime/Animation/Rezizuv/ChainedAllocator.h"
#include "Runtime/Animation/Rezizuv/Controller.h"
#include "Runtime/Animation/Rezizuv/HumanRetarget.h"
#include "Runtime/Animation/Rezizuv/Skeleton.h"
#include "Runtime/Animation/Rezizuv/StateMachine.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Modules/EngineCallbackLists.h"
#include "Runtime/Core/Scene/ComponentRequirements.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/BinaryReadTransfer.h"
#include "Runtime/Core/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Core/Transfer/MemoryCacheReader.h"
#include "Runtime/Core/Transfer/MemoryCacheWriter.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/SkinnedMeshRenderer.h"
#include "Tests/Runtime/Animation/Support/AnimationDataBuilder.h"
#include "Tests/Runtime/Animation/Support/AnimatorClipBuilder.h"
#include "Tests/Runtime/Camera/CameraTestScope.h"

namespace rezizuv_animation_test
{
using namespace rezizuv;
using namespace animation_test_support;

// Errors with the object they were logged against.
struct LoggedError
{
    // The name of the avatar appears inside this text, so the tests can compare it as a whole or
    // search it for "Avatar(Walker)".
    std::string message;
    // An instance ID. The mapping test expects the ID of the avatar here, not that of the animator
    // or its game object.
    int context;
};
// The log hook is a plain function pointer and carries no data of its own, so the collected errors
// live in a function-local static that the hook and the tests share. They outlast a single test,
// which is why the fixture's constructor clears them.
std::vector<LoggedError>& Errors()
{
    static std::vector<LoggedError> errors;
    return errors;
}
// The parameter list has to match the log hook's signature. Only the text and the context object
// are kept, and nothing is written back through the reference and pointer parameters, so the
// message goes on unchanged.
void CollectError(const std::string& message, std::string&, std::string&, int, std::string&, int*, int, int context)
{
    Errors().push_back(LoggedError{message, context});
}

// A plain column-major 4 x 4 product and transform matrix, independent of the engine's kernels.
struct Plain4x4
{
    // Columns lie one after another, so element (row, column) is m[column * 4 + row]. The
    // translation is column 3 and therefore sits in m[12], m[13] and m[14].
    float m[16];
    float& at(int row, int column) { return m[column * 4 + row]; }
    float at(int row, int column) const { return m[column * 4 + row]; }
};
// Column vectors are meant: in a x b, b acts on the vector first and a second. A parent's matrix
// therefore goes on the left of its child's. The result is a separate matrix, so passing the same
// matrix twice is fine.
Plain4x4 PlainProduct(const Plain4x4& a, const Plain4x4& b)
{
    Plain4x4 r{};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a.at(row, k) * b.at(k, column);
            r.at(row, column) = sum;
        }
    return r;
}
// The 16 floats are copied as they lie, which relies on Matrix4x4f storing its columns in the same
// order as Plain4x4. If that layout changed, the expected values built from bind poses and base
// matrices would come out transposed.
Plain4x4 PlainOf(const Matrix4x4f& matrix)
{
    Plain4x4 r;
    std::memcpy(r.m, matrix.m_Data, sizeof(r.m));
    return r;
}
// Translation x rotation (of the normalised quaternion) x scale.
Plain4x4 PlainTRS(float tx, float ty, float tz, float qx, float qy, float qz, float qw, float sx, float sy, float sz)
{
    // The quaternion may have any length but zero, since zero would divide by zero here. For
    // example (0.3, 0, 0, 0.4) has length 0.5 and becomes (0.6, 0, 0, 0.8).
    const float n = std::sqrt(qx * qx + qy * qy + qz * qz + qw * qw);
    qx /= n, qy /= n, qz /= n, qw /= n;
    // The outer index is the row. A quarter turn about z, (0, 0, h, h) with h = sqrt(0.5), gives
    // the rows (0, -1, 0), (1, 0, 0) and (0, 0, 1), which takes the x axis to the y axis.
    const float rotation[3][3] = {
        {1 - 2 * (qy * qy + qz * qz), 2 * (qx * qy - qz * qw), 2 * (qx * qz + qy * qw)},
        {2 * (qx * qy + qz * qw), 1 - 2 * (qx * qx + qz * qz), 2 * (qy * qz - qx * qw)},
        {2 * (qx * qz - qy * qw), 2 * (qy * qz + qx * qw), 1 - 2 * (qx * qx + qy * qy)},
    };
    const float scale[3] = {sx, sy, sz};
    Plain4x4 r{};
    // Scaling whole columns makes the scale act before the rotation, along the node's own axes.
    // Scaling rows instead would stretch along the parent's axes and differ as soon as the scale
    // is not uniform.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            r.at(row, column) = rotation[row][column] * scale[column];
    r.at(0, 3) = tx, r.at(1, 3) = ty, r.at(2, 3) = tz, r.at(3, 3) = 1.0f;
    return r;
}
// The fourth lanes of translation and scale are ignored, so the poses in the tests can hold
// anything there.
Plain4x4 PlainTRS(const xform& x)
{
    return PlainTRS(x.t.x(), x.t.y(), x.t.z(), x.q.x(), x.q.y(), x.q.z(), x.q.w(), x.s.x(), x.s.y(), x.s.z());
}

// The element index in a failure message counts down the columns: element 12 is the x of the
// translation, element 4 is row 0 of column 1.
void ExpectMatrixNear(const Plain4x4& expected, const Matrix4x4f& actual, float tolerance, const std::string& what)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(expected.m[i], actual.m_Data[i], tolerance) << what << ", element " << i;
}

// The vector is treated as a point, so the translation is added. The bottom row is not looked at
// and there is no perspective divide, which is enough for products of translation, rotation and
// scale.
Vector3f PlainApply(const Plain4x4& m, const Vector3f& v)
{
    return Vector3f(m.at(0, 0) * v.x + m.at(0, 1) * v.y + m.at(0, 2) * v.z + m.at(0, 3),
                    m.at(1, 0) * v.x + m.at(1, 1) * v.y + m.at(1, 2) * v.z + m.at(1, 3),
                    m.at(2, 0) * v.x + m.at(2, 1) * v.y + m.at(2, 2) * v.z + m.at(2, 3));
}

void ExpectNear(const Vector3f& expected, const Vector3f& actual, float tolerance, const std::string& what)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance) << what;
    EXPECT_NEAR(expected.y, actual.y, tolerance) << what;
    EXPECT_NEAR(expected.z, actual.z, tolerance) << what;
}

// Components are compared one by one, so q and -q count as different although they turn the same
// way. The expected quaternion must have the sign the engine produces.
void ExpectNear(const Quaternionf& expected, const Quaternionf& actual, const std::string& what)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-5f) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-5f) << what;
    EXPECT_NEAR(expected.z, actual.z, 1e-5f) << what;
    EXPECT_NEAR(expected.w, actual.w, 1e-5f) << what;
}

// The binding cache exists before the classes start, as at start-up.
struct BindingCacheFirst
{
    // The lists are emptied before the cache is made. The other way round would also drop whatever
    // the cache's creation had put into them.
    BindingCacheFirst()
    {
        ClearEngineCallbackLists();
        CreateGenericBindingCache();
    }
    ~BindingCacheFirst() { DestroyGenericBindingCache(); }
};

// The skeleton of the optimized rig: "Hips" (0xA0) at the root, "Spine" (0xA1) one up and turned a
// quarter about z, "Head" (0xA2) along the spine's x.
const xform kDefaultPose[] = {
    xform(float4(0.0f, 0.0f, 0.0f, 0.0f), float4(0.0f, 0.0f, 0.0f, 1.0f), float4(1.0f, 1.0f, 1.0f, 1.0f)),
    xform(float4(0.0f, 1.0f, 0.0f, 0.0f), float4(0.0f, 0.0f, std::sqrt(0.5f), std::sqrt(0.5f)), float4(1.0f, 1.0f, 1.0f, 1.0f)),
    xform(float4(0.5f, 0.0f, 0.0f, 0.0f), float4(0.0f, 0.0f, 0.0f, 1.0f), float4(1.0f, 1.0f, 1.0f, 1.0f)),
};

// Members are built in the order they are declared, and the body of the constructor runs after
// them: binding cache, camera scope, allocator, then the animation classes. Teardown runs
// backwards, so the classes and the module go while the cache and the scope are still there.
class RezizuvAnimationTest : public testing::Test
{
protected:
    // The cache is not named in this list but is still built before the scope, because declaration
    // order decides and not the order written here.
    RezizuvAnimationTest() : scope(kScopeShaders | kScopeMeshes)
    {
        // The types are registered before InitializeClasses runs, and the animator class with its
        // module is initialised after it. A test that needs a further component type has to
        // register it in this group.
        Avatar::RegisterClass();
        RuntimeAnimatorController::RegisterClass();
        Animator::RegisterClass();
        Motion::RegisterClass();
        AnimationClip::RegisterClassWithFieldRenames();
        SkinnedMeshRenderer::RegisterClass();
        Object::InitializeClasses();
        InitializeAnimatorClassWithModule();
        // The scope numbered the handlers before these classes came; numbering again takes them in.
        GetMessageRegistry().Initialize();
        CreateLegacyCurveBinder();
        // The hook goes in last and onto an empty list, so a message logged while the classes
        // start does not count against a test that expects no errors.
        Errors().clear();
        SetLogPreprocessHook(&CollectError);
    }
    ~RezizuvAnimationTest() override
    {
        // The hook is taken out before anything is torn down, so messages logged during the
        // clean-up are not collected.
        SetLogPreprocessHook(nullptr);
        DestroyLegacyCurveBinder();
        if (!cleanedUp)
            CleanupAnimatorClassWithModule();
    }

    // The slot is dereferenced without a check, so this may be called between the fixture's set-up
    // and the module's clean-up. The installation test, which empties the slot itself, works with
    // the raw pointer instead.
    IAnimation& Module() { return *GetIAnimation(); }

    // The component names form a list that ends at the first null. With no component given, the
    // list already ends after "Transform" and the last argument goes unread. The object comes back
    // without having been activated; the callers do that once it is set up.
    Varav::GameObject& NewNode(const char* name, Transform* parent = nullptr, const char* component = nullptr)
    {
        Varav::GameObject* object = NewGameObjectWithComponents(name, "Transform", component, nullptr);
        if (parent != nullptr)
            object->GetTransformPtr()->SetParent(parent, kLinksOnly);
        return *object;
    }

    Avatar& NewAvatar(const char* name)
    {
        // The constant, its skeleton and its poses come from the fixture's allocator, so they last
        // until the test ends and are not freed one by one.
        AvatarConstant* constant = memory::Construct<AvatarConstant>(constants, 16);
        // The numbers are parent indices: node 0 has no parent, node 1 hangs under node 0 and node
        // 2 under node 1. Parents come before their children.
        constant->m_AvatarSkeleton.Set(BuildSkeleton(constants, {-1, 0, 1}));
        SkeletonPose* pose = BuildSkeletonPose(constants, 3);
        for (uint32_t i = 0; i < 3; ++i)
            pose->m_X[i] = kDefaultPose[i];
        // This pose holds transforms relative to the parent node, which is why the expected
        // matrices are chained through the parents. The skeleton pose set after it keeps the
        // values it was built with.
        constant->m_DefaultPose.Set(pose);
        constant->m_AvatarSkeletonPose.Set(BuildSkeletonPose(constants, 3));
        Avatar* avatar = ProduceObject<Avatar>(kMemAnimation, kCreateObjectDefault);
        Object::AssignNewInstanceID(avatar);
        avatar->SetName(name);
        avatar->SetAsset(constant, Avatar::NameTable());
        return *avatar;
    }

    // The animator's stored flag, as a level without transform hierarchy loads it.
    static void ClearTransformHierarchy(Animator& animator)
    {
        // The animator is written to bytes, one byte is changed and the animator is read back from
        // them. The fatal checks return from this helper alone, so after a failure the caller
        // carries on with a test already marked as failed.
        std::vector<uint8_t> bytes;
        {
            // The writer gets a block of its own so that it has finished with the buffer before
            // the bytes are searched and changed.
            MemoryCacheWriter sink(bytes);
            BinaryWriteTransfer transfer(0);
            transfer.GetCachedWriter().InitWrite(sink);
            animator.SerializeWrite(transfer);
            transfer.GetCachedWriter().EndWrite();
        }
        // The flag is the last field, so the last byte set.
        size_t at = bytes.size();
        // Trailing zeros are skipped, because padding may follow the flag. With an ending of 01 00
        // 00 00, the search steps back three times and stops with bytes[at - 1] on the 01.
        while (at > 0 && bytes[at - 1] == 0)
            --at;
        ASSERT_GT(at, 0u);
        // If a non-zero field were added behind the flag, the search would stop on that field
        // instead. This check, together with the final one on the animator, catches a byte that is
        // not the flag.
        ASSERT_EQ(bytes[at - 1], 1);
        bytes[at - 1] = 0;
        MemoryCacheReader provider(bytes);
        BinaryReadTransfer transfer(0);
        transfer.GetCachedReader().InitRead(provider, 0, bytes.size());
        animator.SerializeRead(transfer);
        transfer.GetCachedReader().EndRead();
        ASSERT_FALSE(animator.GetHasTransformHierarchy());
    }

    // "Body" with the animator, active; optimized unless asked to keep its transforms.
    Animator& Rig(Avatar* avatar, bool hasTransformHierarchy = false)
    {
        // Order matters: the flag is changed and the avatar set while the object has not been
        // activated yet, so activation already finds both in place.
        Varav::GameObject& body = NewNode("Body", nullptr, "Animator");
        Animator& animator = *static_cast<Animator*>(body.FindComponentDerived(Animator::kClassID));
        if (!hasTransformHierarchy)
            ClearTransformHierarchy(animator);
        animator.SetAvatar(avatar);
        body.Activate();
        return animator;
    }

    // Stands in for the animator's evaluation: the global pose output written and marked ready.
    static void WriteEvaluatedPose(Animator& animator, const std::vector<xform>& global)
    {
        // The runtime and its output pose must exist already; they do for an active animator with
        // an avatar, as Rig makes it. A pose of another size is refused, since the copy below
        // writes one entry for each node given.
        AnimatorRuntime& runtime = animator.GetRuntime();
        ASSERT_NE(runtime.m_AvatarOutput, nullptr);
        SkeletonPose* pose = runtime.m_AvatarOutput->m_SkeletonPoseOutput;
        ASSERT_NE(pose, nullptr);
        ASSERT_EQ(pose->m_Count, global.size());
        for (size_t i = 0; i < global.size(); ++i)
            pose->m_X[i] = global[i];
        // The flag is raised after the whole pose is in place. Until then GetSkeletonPose answers
        // null and the bone matrices come from the default pose, so leaving this out would make
        // the tests see the default pose.
        runtime.m_AvatarMemory->m_SkeletonPoseOutputReady = true;
    }

    // This must stay the first member, because the scope below starts engine classes when it is
    // built.
    BindingCacheFirst cache;
    CameraTestScope scope;
    memory::ChainedAllocator constants{1 << 16};
    // Set by a test that has run the module's clean-up itself, so that the destructor does not run
    // it a second time.
    bool cleanedUp = false;
};

TEST_F(RezizuvAnimationTest, TheAnimatorClassInstallsTheModuleAndItsCleanupEmptiesTheSlot)
{
    IAnimation* installed = GetIAnimation();
    ASSERT_NE(installed, nullptr);
    // The slot is typed as the interface; the cast shows that the object behind it is this module
    // and not another implementation.
    EXPECT_NE(dynamic_cast<RezizuvAnimation*>(installed), nullptr);
    EXPECT_EQ(installed->GetSkinMatricesJobFunction(), &AnimatorSkinningJob);

    // The reserved operation leaves the slot and the mapping as they were.
    Animator& animator = Rig(&NewAvatar("Walker"));
    // The ids stand in another order than the skeleton's, so the expected mapping {2, 0} differs
    // from a plain count and from the zeros the arrays start with.
    const uint32_t ids[] = {0xA2, 0xA0};
    uint16_t before[2] = {}, after[2] = {};
    EXPECT_TRUE(installed->BindSkeletonBones(animator, ids, 2, before));
    installed->ReservedOperation();
    EXPECT_EQ(GetIAnimation(), installed);
    EXPECT_TRUE(installed->BindSkeletonBones(animator, ids, 2, after));
    EXPECT_EQ(std::vector<uint16_t>(before, before + 2), std::vector<uint16_t>(after, after + 2));

    CleanupAnimatorClassWithModule();
    // Set straight after the clean-up and before the checks, so the destructor skips its own
    // clean-up whatever they report.
    cleanedUp = true;
    EXPECT_EQ(GetIAnimation(), nullptr);
    // A second clean-up finds nothing to release.
    DestroyRezizuvAnimation();
    EXPECT_EQ(GetIAnimation(), nullptr);
}

TEST_F(RezizuvAnimationTest, BonesMapToSkeletonNodesAndTheFirstMissingOneEndsTheMapping)
{
    const char* const kMismatch =
        "The input bones do not match the skeleton of the Avatar(Walker).\nPlease check if the Avatar is generated in "
        "optimized mode, or if the Avatar is valid for the attached SkinnedMeshRenderer.";
    // A value that is neither a node index of this skeleton nor the 0xFFFF written for a missing
    // bone. Finding it afterwards shows that an entry was not written at all.
    const uint16_t kUntouched = 0x1234;
    struct Case
    {
        const char* name;
        bool hasTransformHierarchy;
        std::vector<uint32_t> ids;
        bool result;
        std::vector<uint16_t> mapping;
        bool logged;
    };
    // In "second missing", 0xA1 gives node 1, 0xBAD gives 0xFFFF and ends the loop, and the entry
    // for 0xA2 keeps its old value although the skeleton has that node. An animator that kept its
    // transforms is refused before anything is written or logged, while an empty list counts as a
    // success.
    const Case cases[] = {
        {"transforms kept", true, {0xA0, 0xA1, 0xA2}, false, {kUntouched, kUntouched, kUntouched}, false},
        {"all present", false, {0xA2, 0xA0, 0xA1}, true, {2, 0, 1}, false},
        {"second missing", false, {0xA1, 0xBAD, 0xA2}, false, {1, 0xFFFF, kUntouched}, true},
        {"first missing", false, {0xBAD, 0xA1}, false, {0xFFFF, kUntouched}, true},
        {"no bones", false, {}, true, {}, false},
    };
    Avatar& avatar = NewAvatar("Walker");
    for (const Case& c : cases)
    {
        Animator& animator = Rig(&avatar, c.hasTransformHierarchy);
        // Cleared after the rig is built, so the count below covers the mapping call alone.
        Errors().clear();
        std::vector<uint16_t> mapping(c.ids.size(), kUntouched);
        EXPECT_EQ(c.result, Module().BindSkeletonBones(animator, c.ids.data(), int(c.ids.size()), mapping.data())) << c.name;
        EXPECT_EQ(c.mapping, mapping) << c.name;
        if (c.logged)
        {
            ASSERT_EQ(Errors().size(), 1u) << c.name;
            EXPECT_EQ(Errors()[0].message, kMismatch) << c.name;
            // The error points at the avatar, the asset that has to be corrected, rather than at
            // the animator that was asked.
            EXPECT_EQ(Errors()[0].context, avatar.GetInstanceID()) << c.name;
        }
        else
            EXPECT_TRUE(Errors().empty()) << c.name;
    }

    // A released runtime is built again for the mapping.
    Animator& released = Rig(&avatar);
    // The animator stays active here, so the mapping call may build the runtime anew. The check on
    // m_AvatarMemory below shows that it did, not merely that the id was found some other way.
    released.ReleaseRuntime();
    const uint32_t spine = 0xA1;
    uint16_t spineEntry = kUntouched;
    EXPECT_TRUE(Module().BindSkeletonBones(released, &spine, 1, &spineEntry));
    EXPECT_EQ(spineEntry, 1);
    EXPECT_TRUE(released.GetRuntime().m_AvatarMemory != nullptr);

    // An animator without avatar has no skeleton to map to.
    Animator& bare = Rig(nullptr);
    uint16_t entry = kUntouched;
    const uint32_t id = 0xA0;
    // This differs from a missing bone: with no skeleton to search, the entry is not even set to
    // 0xFFFF.
    EXPECT_FALSE(Module().BindSkeletonBones(bare, &id, 1, &entry));
    EXPECT_EQ(entry, kUntouched);
}

// A triangle skinned fully by bone 0 (vertex 0), bone 1 (vertex 1) and half each (vertex 2), the bones
// named by the given skeleton ids.
Mesh* NewSkinnedTriangle(const std::vector<uint32_t>& boneIDs, const std::vector<Matrix4x4f>& bindPoses)
{
    // The caller owns the mesh and deletes it with DeleteObject once the renderer no longer needs
    // it.
    Mesh* mesh = static_cast<Mesh*>(Object::CreateByClassID(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    const Vector3f positions[] = {Vector3f(0.1f, 0.0f, 0.0f), Vector3f(0.0f, 0.2f, 0.0f), Vector3f(0.0f, 0.0f, 0.3f)};
    mesh->SetVertices(positions, 3);
    mesh->SetSubMeshCount(1);
    const uint32_t triangle[] = {0, 1, 2};
    EXPECT_TRUE(mesh->SetTriangles(triangle, 3, 0, kPrimitiveTriangles, 0));
    mesh->SetBindposes(bindPoses.data(), int(bindPoses.size()));
    // Everything starts at zero, so what is not set below means weight 0 and bone 0. Vertex 0
    // therefore needs just its weight, and the first half of vertex 2 already points at bone 0.
    BoneInfluence skin[3] = {};
    skin[0].weight[0] = 1.0f;
    skin[1].weight[0] = 1.0f;
    skin[1].boneIndex[0] = 1;
    skin[2].weight[0] = 0.5f;
    skin[2].weight[1] = 0.5f;
    skin[2].boneIndex[1] = 1;
    EXPECT_TRUE(mesh->SetBoneWeights(skin, 3));
    // Entry i names the skeleton node that drives bone i, so this list must run parallel to the
    // bind poses. The bone indices in the weights refer to the same order.
    mesh->GetBoneNameHashesForWriting() = boneIDs;
    return mesh;
}

TEST_F(RezizuvAnimationTest, ARendererWhoseBonesTheSkeletonLacksDropsItsMapping)
{
    Animator& animator = Rig(&NewAvatar("Walker"));
    // The first bone exists and the second does not, so the module's mapping gets as far as {1,
    // 0xFFFF} before it gives up.
    Mesh* mesh = NewSkinnedTriangle({0xA1, 0xBAD}, {Matrix4x4f::identity, Matrix4x4f::identity});
    Varav::GameObject& skin = NewNode("Skin", animator.GetGameObjectPtr()->GetTransformPtr(), "SkinnedMeshRenderer");
    SkinnedMeshRenderer& renderer = *static_cast<SkinnedMeshRenderer*>(skin.FindComponentExact(SkinnedMeshRenderer::kClassID));
    renderer.SetSharedMesh(mesh);
    skin.Activate();
    renderer.BindAnimator();
    // The part that was found is not kept: a mapping with 0xFFFF in it would later be used as an
    // index into the pose.
    EXPECT_TRUE(renderer.GetSkeletonMapping().empty());
    // A single message is expected for the activation and the explicit binding together.
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].message.find("Avatar(Walker)"), std::string::npos);
    DeleteObject(mesh);
}

TEST_F(RezizuvAnimationTest, BoneMatricesComeFromTheEvaluatedPoseElseFromTheDefaultPoseWhereTheObjectStands)
{
    Animator& animator = Rig(&NewAvatar("Walker"));
    Transform& body = *animator.GetGameObjectPtr()->GetTransformPtr();
    body.SetPosition(Vector3f(3.0f, 0.5f, -1.0f));
    // With this value in y and w the body makes a quarter turn about y. Together with the offset
    // and the scale of 2, a wrong order of factors shows in the result.
    const float h = std::sqrt(0.5f);
    body.SetRotation(Quaternionf(0.0f, h, 0.0f, h));
    body.SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));

    // Before the first evaluation: the default pose, its root replaced by the object's world transform.
    const uint16_t mapping[] = {2, 0, 1};
    Matrix4x4f out[3];
    ASSERT_EQ(Module().GetSkeletonPose(animator), nullptr);
    ASSERT_TRUE(Module().GetSkeletonBoneWorldMatrices(animator, mapping, 3, out));
    // The hips' own default transform takes no part, since the object's world transform stands in
    // its place.
    const Plain4x4 root = PlainTRS(3.0f, 0.5f, -1.0f, 0.0f, h, 0.0f, h, 2.0f, 2.0f, 2.0f);
    const Plain4x4 spine = PlainProduct(root, PlainTRS(kDefaultPose[1]));
    // Traced for the position: the spine's quarter turn takes the head's (0.5, 0, 0) to (0, 0.5,
    // 0), and adding the spine's offset gives (0, 1.5, 0). The body doubles that to (0, 3, 0), its
    // turn about y leaves it alone, and its offset puts the head at (3, 3.5, -1).
    const Plain4x4 head = PlainProduct(spine, PlainTRS(kDefaultPose[2]));
    ExpectMatrixNear(head, out[0], 1e-5f, "default head");
    ExpectMatrixNear(root, out[1], 1e-5f, "default hips");
    ExpectMatrixNear(spine, out[2], 1e-5f, "default spine");

    // After it: the pose's own transforms; a rotation of any length counts by its direction.
    const std::vector<xform> evaluated = {
        xform(float4(1.0f, 0.0f, 0.0f, 0.0f), float4(0.0f, 0.0f, 0.0f, 3.0f), float4(1.0f, 1.0f, 1.0f, 1.0f)),
        xform(float4(0.0f, 2.0f, 0.0f, 0.0f), float4(0.0f, 0.0f, 2.0f, 0.0f), float4(1.0f, 0.5f, 1.0f, 1.0f)),
        xform(float4(0.0f, 0.0f, 4.0f, 0.0f), float4(0.3f, 0.0f, 0.0f, 0.4f), float4(3.0f, 3.0f, 3.0f, 1.0f)),
    };
    WriteEvaluatedPose(animator, evaluated);
    // The same pointer, not a copy: the caller sees the animator's own output buffer.
    EXPECT_EQ(Module().GetSkeletonPose(animator), animator.GetRuntime().m_AvatarOutput->m_SkeletonPoseOutput);
    ASSERT_TRUE(Module().GetSkeletonBoneWorldMatrices(animator, mapping, 3, out));
    // The evaluated pose is already global. Neither the parent nodes nor the body's position, turn
    // and scale set above are applied again; multiplying them in would move the bones twice.
    ExpectMatrixNear(PlainTRS(evaluated[2]), out[0], 1e-5f, "evaluated head");
    ExpectMatrixNear(PlainTRS(evaluated[0]), out[1], 1e-5f, "evaluated hips");
    ExpectMatrixNear(PlainTRS(evaluated[1]), out[2], 1e-5f, "evaluated spine");

    // An inactive animator builds no runtime; the avatar asset's own constant serves.
    Animator& asleep = Rig(&NewAvatar("Sleeper"));
    Varav::GameObject& asleepObject = *asleep.GetGameObjectPtr();
    // The object goes inactive before the runtime is released, so that the matrix call meets an
    // animator that is asleep and has no runtime.
    asleepObject.Deactivate(0);
    asleep.ReleaseRuntime();
    asleepObject.GetTransformPtr()->SetPosition(Vector3f(0.0f, 0.0f, 5.0f));
    ASSERT_TRUE(Module().GetSkeletonBoneWorldMatrices(asleep, mapping, 1, out));
    // The call succeeded without building a runtime as a side effect, unlike the mapping call on
    // an active animator in the test before.
    EXPECT_EQ(asleep.GetRuntime().m_AvatarMemory, nullptr);
    // With the object at (0, 0, 5) and no turn or scale, the head ends at (0, 1.5, 5).
    const Plain4x4 asleepRoot = PlainTRS(0.0f, 0.0f, 5.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    ExpectMatrixNear(PlainProduct(PlainProduct(asleepRoot, PlainTRS(kDefaultPose[1])), PlainTRS(kDefaultPose[2])), out[0], 1e-5f,
                     "inactive head");

    // Neither a pose nor an avatar: nothing is written.
    Animator& bare = Rig(nullptr);
    // The translation of 7 marks the matrix; its x is element 12, which is read back after the
    // refused call.
    Matrix4x4f untouched[1];
    untouched[0].SetTranslate(Vector3f(7.0f, 7.0f, 7.0f));
    const uint16_t first = 0;
    EXPECT_EQ(Module().GetSkeletonPose(bare), nullptr);
    EXPECT_FALSE(Module().GetSkeletonBoneWorldMatrices(bare, &first, 1, untouched));
    EXPECT_FLOAT_EQ(untouched[0].m_Data[12], 7.0f);
}

TEST_F(RezizuvAnimationTest, TheSkinningJobOverSixtyBonesOnTheSchedulerMatchesAPlainProduct)
{
    const int kBones = 60;
    // A scheduler that is already running is used as it is. One made here is also destroyed here,
    // so the test leaves the global state as it found it.
    const bool ownScheduler = GetJobScheduler() == nullptr;
    if (ownScheduler)
        CreateJobScheduler(2);
    SkeletonPose* pose = BuildSkeletonPose(constants, kBones);
    std::vector<uint16_t> mapping(kBones);
    std::vector<Matrix4x4f> bindPoses(kBones), output(kBones);
    for (int i = 0; i < kBones; ++i)
    {
        // Each bone gets its own offset, turn and uneven scale, so two bones that were swapped
        // would not match by chance. The pose rotations are left at odd lengths on purpose of the
        // check: w alone runs from 1 to 30.5, so the job has to normalise them.
        const float f = float(i);
        pose->m_X[i] = xform(float4(0.1f * f, -0.2f * f, 0.05f * f, 0.0f), float4(0.1f + 0.01f * f, -0.3f, 0.2f * std::sin(f), 1.0f + 0.5f * f),
                             float4(1.0f + 0.01f * f, 0.9f, 1.1f - 0.005f * f, 1.0f));
        // The mapping is reversed: bone 0 reads node 59 and bone 59 reads node 0. As the count is
        // even, no bone maps to its own number, and a job that used the bone index for the pose
        // would fail on them all.
        mapping[i] = uint16_t(kBones - 1 - i);
        bindPoses[i].SetTRS(Vector3f(-0.1f * f, 0.3f, 0.0f), Normalize(Quaternionf(0.2f, 0.1f * f, 0.0f, 1.0f)),
                            Vector3f(1.0f, 1.0f, 1.0f));
    }
    Matrix4x4f base;
    base.SetTRS(Vector3f(-2.0f, 1.0f, 0.5f), Normalize(Quaternionf(0.0f, 0.3f, 0.1f, 0.9f)), Vector3f(1.0f, 1.0f, 1.0f));
    // The job holds bare pointers to the pose, the mapping, the bind poses and the output. They,
    // and the job itself, must stay alive and unresized until WaitForGroup returns.
    AnimatorSkinJob job{pose, mapping.data(), base, kBones, bindPoses.data(), output.data()};

    JobScheduler& scheduler = *GetJobScheduler();
    const int group = scheduler.BeginGroup(1);
    // Starts at a value other than the 0 expected, so a job that did not run or did not report its
    // result is noticed.
    int32_t result = -1;
    ASSERT_TRUE(scheduler.SubmitJob(group, Module().GetSkinMatricesJobFunction(), &job, &result));
    scheduler.WaitForGroup(group);
    EXPECT_EQ(result, 0);
    for (int i = 0; i < kBones; ++i)
    {
        // Read from the right: the bind pose takes a vertex from the mesh to the bone, the node's
        // global transform places the bone, and the base matrix comes last. The pose is reached
        // through the mapping, the bind pose directly by bone.
        const Plain4x4 expected =
            PlainProduct(PlainOf(base), PlainProduct(PlainTRS(pose->m_X[mapping[i]]), PlainOf(bindPoses[i])));
        ExpectMatrixNear(expected, output[i], 1e-5f, "bone " + std::to_string(i));
    }
    if (ownScheduler)
        DestroyJobScheduler();
}

TEST_F(RezizuvAnimationTest, ASkinnedMeshUnderAnOptimizedAnimatorFollowsItsSkeletonFrameAfterFrame)
{
    // The generic rig of the other cases and the reference humanoid, each made into an avatar.
    ReferenceHumanoid humanoid = BuildReferenceHumanoid(constants);
    // The reference pose is passed for both poses. Which pose the avatar falls back on does not
    // matter here, since each frame below writes its own.
    AvatarConstant* human =
        CreateAvatarConstant(humanoid.skeleton, humanoid.referencePose, humanoid.referencePose, humanoid.human, nullptr, -1, xform(), constants);
    Avatar& humanAvatar = *ProduceObject<Avatar>(kMemAnimation, kCreateObjectDefault);
    Object::AssignNewInstanceID(&humanAvatar);
    humanAvatar.SetName("Humanoid");
    humanAvatar.SetAsset(human, Avatar::NameTable());
    struct Case
    {
        const char* name;
        Avatar* avatar;
        // The skeleton nodes the mesh's two bones are, and the nodes of the skeleton.
        int32_t head, spine;
        uint32_t nodes;
        uint32_t headID, spineID;
    };
    // The generic rig has head and spine at nodes 2 and 1. For the humanoid, the nodes and their
    // ids are looked up, because its skeleton is larger and laid out by the builder.
    const Case cases[] = {
        {"generic", &NewAvatar("Walker"), 2, 1, 3, 0xA2, 0xA1},
        {"humanoid", &humanAvatar, humanoid.Node(HumanBone::kHead), humanoid.Node(HumanBone::kSpine), humanoid.skeleton->m_Count,
         humanoid.skeleton->m_ID[humanoid.Node(HumanBone::kHead)], humanoid.skeleton->m_ID[humanoid.Node(HumanBone::kSpine)]},
    };
    for (const Case& c : cases)
    {
        Animator& animator = Rig(c.avatar);
        // Bone 0 is the head, bone 1 the spine, with bind poses of their own.
        Matrix4x4f headBind, spineBind;
        headBind.SetTranslate(Vector3f(1.0f, -1.5f, 0.0f));
        // Half of the angle goes into sine and cosine, so this is a turn of 0.4 radians about z,
        // already of length 1.
        spineBind.SetTRS(Vector3f(0.0f, -1.0f, 0.0f), Quaternionf(0.0f, 0.0f, std::sin(0.2f), std::cos(0.2f)), Vector3f(1.0f, 1.0f, 1.0f));
        Mesh* mesh = NewSkinnedTriangle({c.headID, c.spineID}, {headBind, spineBind});
        Varav::GameObject& skin = NewNode("Skin", animator.GetGameObjectPtr()->GetTransformPtr(), "SkinnedMeshRenderer");
        SkinnedMeshRenderer& renderer = *static_cast<SkinnedMeshRenderer*>(skin.FindComponentExact(SkinnedMeshRenderer::kClassID));
        renderer.SetSharedMesh(mesh);
        renderer.SetQuality(2);
        skin.Activate();
        renderer.OnBecameVisible();
        // A cloth keeps the pass's output on the CPU, where the test reads it.
        int cloth = 0;
        // The address of a local integer serves as the cloth here, and its contents are not used
        // by the test. It must be detached before the case ends, as the variable goes out of scope
        // then.
        renderer.SetAttachedCloth(&cloth);

        // These must equal the positions in NewSkinnedTriangle, as the expected vertices are
        // computed from this copy.
        const Vector3f vertices[] = {Vector3f(0.1f, 0.0f, 0.0f), Vector3f(0.0f, 0.2f, 0.0f), Vector3f(0.0f, 0.0f, 0.3f)};
        for (int frame = 0; frame < 3; ++frame)
        {
            // Frame 0 has no turn and no extra scale; later frames turn by 0.8 and 1.6 radians and
            // move on. A result left over from the frame before would therefore not match.
            const float f = float(frame);
            const float a = 0.4f * f;
            // The other nodes keep default transforms. That is enough, because the mesh is bound
            // to the head and the spine alone and a global pose needs no parents.
            std::vector<xform> global(c.nodes);
            global[size_t(c.spine)] =
                xform(float4(0.0f, 1.0f + 0.1f * f, 0.0f, 0.0f), float4(0.0f, std::sin(a), 0.0f, std::cos(a)), float4(1.0f, 1.0f, 1.0f, 1.0f));
            global[size_t(c.head)] =
                xform(float4(0.2f * f, 1.5f, 0.0f, 0.0f), float4(std::sin(a), 0.0f, 0.0f, std::cos(a)), float4(1.0f + f, 1.0f, 1.0f, 1.0f));
            WriteEvaluatedPose(animator, global);
            // No inverse of the renderer's own transform appears, because body and skin both stand
            // at the origin, where world and local space agree. In frame 0 vertex 0 goes from
            // (0.1, 0, 0) through the head's bind pose to (1.1, -1.5, 0), and the head's offset of
            // 1.5 in y brings it to (1.1, 0, 0).
            const Plain4x4 bones[] = {PlainProduct(PlainTRS(global[size_t(c.head)]), PlainOf(headBind)),
                                      PlainProduct(PlainTRS(global[size_t(c.spine)]), PlainOf(spineBind))};
            const Vector3f expected[] = {
                PlainApply(bones[0], vertices[0]),
                PlainApply(bones[1], vertices[1]),
                0.5f * PlainApply(bones[0], vertices[2]) + 0.5f * PlainApply(bones[1], vertices[2]),
            };
            const std::string what = std::string(c.name) + ", frame " + std::to_string(frame);

            // Baked on the main thread from the bone matrices.
            Mesh* baked = static_cast<Mesh*>(Object::CreateByClassID(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            renderer.BakeMesh(*baked);
            // Fatal, since the loop below indexes three vertices.
            ASSERT_EQ(baked->GetVertexCount(), 3) << what;
            for (int v = 0; v < 3; ++v)
                ExpectNear(expected[v], baked->GetVertexData().GetVertexBegin()[v], 1e-5f, what + " baked vertex " + std::to_string(v));
            DeleteObject(baked);

            // Skinned in the frame's pass by the module's job.
            SkinnedMeshRenderer::UpdateAllSkinning(0, nullptr);
            const float* out = reinterpret_cast<const float*>(renderer.GetCPUSkinBuffer().data());
            ASSERT_NE(out, nullptr) << what;
            // The buffer is counted in bytes, so it is divided by three vertices and by the size
            // of a float. With 24 bytes for a vertex, for example, 72 / 3 / 4 gives a step of 6
            // floats. The position is taken from the first three of them.
            const size_t stride = renderer.GetCPUSkinBuffer().size() / 3 / sizeof(float);
            for (int v = 0; v < 3; ++v)
                ExpectNear(expected[v], Vector3f(out[v * stride], out[v * stride + 1], out[v * stride + 2]), 1e-5f,
                           what + " pass vertex " + std::to_string(v));
        }
        // The renderer bound itself to the skeleton without an explicit BindAnimator call, one
        // entry for each bone of the mesh.
        EXPECT_EQ(renderer.GetSkeletonMapping().size(), 2u) << c.name;
        EXPECT_TRUE(Errors().empty()) << c.name;
        renderer.SetAttachedCloth(nullptr);
        // Out of the next case's skinning pass.
        skin.Deactivate(0);
        DeleteObject(mesh);
    }
}

// Clip sampling: the game object "Root" with a child "Arm", and a clip whose curves the cases add.
class RezizuvClipSamplingTest : public RezizuvAnimationTest
{
protected:
    // The base fixture has finished by now, so the clip and camera classes can be instantiated.
    // The camera on the root is there as the target of a curve on a component field.
    RezizuvClipSamplingTest()
    {
        clip = ProduceObject<AnimationClip>(kMemAnimation, kCreateObjectDefault);
        Object::AssignNewInstanceID(clip);
        clip->AwakeAfterLoad(4);
        root = &NewNode("Root", nullptr, "Camera");
        arm = &NewNode("Arm", root->GetTransformPtr());
        root->Activate();
        camera = static_cast<Camera*>(root->FindComponentExact(Camera::GetClassIDStatic()));
    }

    static AnimationCurveVec3 VectorKeys(std::initializer_list<std::pair<float, Vector3f>> keys)
    {
        AnimationCurveVec3 curve;
        for (const auto& key : keys)
            curve.AddKey(KeyframeTpl<Vector3f>(key.first, key.second));
        return curve;
    }

    // Goes through the module's interface, as the engine would, and not through the clip directly.
    void Sample(float time) { Module().SampleAnimation(*root, *clip, time); }

    AnimationClip* clip = nullptr;
    Varav::GameObject* root = nullptr;
    Varav::GameObject* arm = nullptr;
    Camera* camera = nullptr;
};

TEST_F(RezizuvClipSamplingTest, EveryCurveKindIsWrittenAtTheTimeTheClipsWrapModeGives)
{
    // Four curves of different kinds go into one clip, two for the arm and two for the root. Their
    // keys all lie at 0 and 1, so the clip lasts one second and the wrapped times are easy to
    // follow.
    QuaternionCurve turn;
    turn.path = "Arm";
    turn.curve.AddKey(KeyframeTpl<Quaternionf>(0.0f, Quaternionf(0, 0, 0, 1)));
    turn.curve.AddKey(KeyframeTpl<Quaternionf>(1.0f, Quaternionf(0, 0, 1, 0)));
    clip->GetRotationCurves().push_back(turn);
    Vector3Curve slide;
    slide.path = "Arm";
    slide.curve = VectorKeys({{0.0f, Vector3f(0, 0, 0)}, {1.0f, Vector3f(2, 4, 0)}});
    clip->GetPositionCurves().push_back(slide);
    Vector3Curve grow;
    grow.path = "";
    grow.curve = VectorKeys({{0.0f, Vector3f(1, 1, 1)}, {1.0f, Vector3f(3, 1, 1)}});
    clip->GetScaleCurves().push_back(grow);
    FloatCurve zoom;
    zoom.path = "";
    zoom.classID = Camera::GetClassIDStatic();
    zoom.attribute = "field of view";
    zoom.curve.AddKey(KeyframeTpl<float>(0.0f, 40.0f));
    zoom.curve.AddKey(KeyframeTpl<float>(1.0f, 80.0f));
    clip->GetFloatCurves().push_back(zoom);

    struct Case
    {
        int wrapMode;
        float time;
        // What the curves give at the wrapped time.
        float at;
    };
    // Worked out for a length of 1: repeating takes 2.5 to 2.5 - 2 = 0.5, clamping holds it at 1,
    // and the ping-pong runs back from the end, so 1.25 becomes 2 - 1.25 = 0.75.
    const Case cases[] = {
        {2, 2.5f, 0.5f},   // repeats
        {1, 2.5f, 1.0f},   // clamps
        {4, 1.25f, 0.75f}, // ping-pongs
        {2, 0.25f, 0.25f},
    };
    // The objects are not reset between cases, but the four expected times differ. A sample that
    // wrote nothing would leave the values of the case before and fail.
    for (const Case& c : cases)
    {
        clip->SetWrapMode(c.wrapMode);
        // The curves were pushed straight into the clip's lists and the wrap mode has just
        // changed, so the clip is told of it before it is sampled.
        clip->NotifyModified(false);
        Sample(c.time);
        const std::string what = "mode " + std::to_string(c.wrapMode) + " at " + std::to_string(c.time);
        Transform& armTransform = *arm->GetTransformPtr();
        ExpectNear(slide.curve.EvaluateClamped(c.at), armTransform.GetLocalPosition(), 1e-5f, what);
        // Interpolating the components of two quaternions gives one that is too short between the
        // keys, so the expected value is normalised as the sampled one is.
        ExpectNear(Normalize(turn.curve.EvaluateClamped(c.at)), armTransform.GetLocalRotation(), what);
        ExpectNear(grow.curve.EvaluateClamped(c.at), root->GetTransformPtr()->GetLocalScale(), 1e-5f, what);
        // The tolerance is wider than for the others because the values lie between 40 and 80,
        // where a float is coarser.
        EXPECT_NEAR(zoom.curve.EvaluateClamped(c.at), camera->GetFieldOfView(), 1e-4f) << what;
    }
    // The curves' ends, as a check that the cases above see distinct values.
    EXPECT_NE(slide.curve.EvaluateClamped(0.5f).x, slide.curve.EvaluateClamped(1.0f).x);
}

TEST_F(RezizuvClipSamplingTest, AZeroRotationBecomesTheIdentityAndASingleKeyIsNeverSampled)
{
    // Halfway between q and -q the value has length 0.
    QuaternionCurve flip;
    flip.path = "Arm";
    flip.curve.AddKey(KeyframeTpl<Quaternionf>(0.0f, Quaternionf(0, 0, 0, 1)));
    flip.curve.AddKey(KeyframeTpl<Quaternionf>(1.0f, Quaternionf(0, 0, 0, -1)));
    clip->GetRotationCurves().push_back(flip);
    Vector3Curve held;
    held.path = "Arm";
    // The key's value (5, 5, 5) differs from the (9, 9, 9) set below, so sampling it would be
    // seen.
    held.curve = VectorKeys({{0.0f, Vector3f(5, 5, 5)}});
    clip->GetPositionCurves().push_back(held);
    clip->NotifyModified(false);

    Transform& armTransform = *arm->GetTransformPtr();
    // A start other than the identity, so that the identity found afterwards must have been
    // written and was not just left there.
    armTransform.SetLocalRotation(Quaternionf(1, 0, 0, 0));
    armTransform.SetLocalPosition(Vector3f(9, 9, 9));
    Sample(0.5f);
    ExpectNear(Quaternionf(0, 0, 0, 1), armTransform.GetLocalRotation(), "zero length");
    // With a tolerance of 0 the position has to be exactly what was set: the curve was skipped,
    // not evaluated to something close.
    ExpectNear(Vector3f(9, 9, 9), armTransform.GetLocalPosition(), 0.0f, "one key");
}

TEST_F(RezizuvClipSamplingTest, ALegacyClipIsSampledThroughItsCurvesBesideAnAnimator)
{
    // The animator answers that it does not sample a clip without animator data.
    Varav::GameObject& rig = *NewGameObjectWithComponents("Rig", "Transform", "Animator", nullptr);
    // This rig has an "Arm" of its own, apart from the fixture's root, so the curve's path is
    // resolved below the object that is sampled.
    Varav::GameObject& hand = NewNode("Arm", rig.GetTransformPtr());
    rig.Activate();
    Animator* animator = static_cast<Animator*>(rig.FindComponentDerived(Animator::kClassID));
    ASSERT_NE(animator, nullptr);
    Vector3Curve slide;
    slide.path = "Arm";
    slide.curve = VectorKeys({{0.0f, Vector3f(0, 0, 0)}, {1.0f, Vector3f(2, 4, 0)}});
    clip->GetPositionCurves().push_back(slide);
    clip->NotifyModified(false);
    // Asked directly first, to show that the module cannot rely on the animator for this clip and
    // has to apply the curves itself.
    EXPECT_FALSE(animator->SampleClip(*clip, 0.5f));
    Module().SampleAnimation(rig, *clip, 0.5f);
    ExpectNear(slide.curve.EvaluateClamped(0.5f), hand.GetTransformPtr()->GetLocalPosition(), 1e-5f, "legacy beside animator");
}
TEST_F(RezizuvClipSamplingTest, AnAnimatorClipWithMuscleDataLeavesTheCurvesAloneAndOneWithoutFallsThroughToThem)
{
    // "Rig" with the animator: the muscle data moves "Arm"; the clip's own curves move "Arm" the
    // other way and "Leg", which nothing else reaches.
    Varav::GameObject& rig = *NewGameObjectWithComponents("Rig", "Transform", "Animator", nullptr);
    Transform& armTransform = *NewNode("Arm", rig.GetTransformPtr()).GetTransformPtr();
    Transform& legTransform = *NewNode("Leg", rig.GetTransformPtr()).GetTransformPtr();
    rig.Activate();
    Animator* animator = static_cast<Animator*>(rig.FindComponentDerived(Animator::kClassID));
    ASSERT_NE(animator, nullptr);
    Vector3Curve armCurve;
    armCurve.path = "Arm";
    armCurve.curve = VectorKeys({{0.0f, Vector3f(0, 0, 0)}, {1.0f, Vector3f(-8, 0, 0)}});
    Vector3Curve legCurve;
    legCurve.path = "Leg";
    legCurve.curve = VectorKeys({{0.0f, Vector3f(0, 0, 0)}, {1.0f, Vector3f(6, 0, 2)}});

    // Lies away from the results of both cases, so a transform still at this value was not
    // written.
    const Vector3f untouched(9, 9, 9);
    const float time = 0.25f;
    struct Case
    {
        const char* name;
        bool muscleData;
        Vector3f arm, leg;
    };
    const Case cases[] = {
        // One second of the arm from (0, 0, 0) to (2, 4, 0), its position's three curves.
        {"muscle data", true, Vector3f(0.5f, 1.0f, 0.0f), untouched},
        {"no muscle data", false, armCurve.curve.EvaluateClamped(time), legCurve.curve.EvaluateClamped(time)},
    };
    for (const Case& c : cases)
    {
        // Two samples of three curves, one second apart: (0, 0, 0) and then (2, 4, 0). At 0.25 the
        // dense data is a quarter of the way along, which gives the (0.5, 1, 0) of the first case.
        AnimatorClipLayout layout;
        layout.denseCurves = 3;
        layout.sampleRate = 1.0f;
        layout.stopTime = 1.0f;
        layout.denseSamples = {0.0f, 0.0f, 0.0f, 2.0f, 4.0f, 0.0f};
        layout.bindings = {Binding(NameID("Arm"), 1, Transform::GetClassIDStatic())};
        AnimationClip& sampled = c.muscleData ? NewAnimatorClip(layout) : *clip;
        // Setting the type makes the fixture's clip an animator clip too. The two cases then
        // differ in the muscle data and not in how the clip is classified, as the two checks below
        // confirm.
        sampled.SetAnimationType(AnimationClip::kGeneric);
        ASSERT_TRUE(sampled.IsAnimatorClip()) << c.name;
        ASSERT_EQ(sampled.GetMuscleClip() != nullptr, c.muscleData) << c.name;
        // Both clips get the same curves. With muscle data present, the arm must not move towards
        // negative x and the leg must stay put, which shows that the curves are not played on top.
        sampled.GetPositionCurves().push_back(armCurve);
        sampled.GetPositionCurves().push_back(legCurve);
        sampled.NotifyModified(false);

        // Both transforms are reset for each case, as the second one would otherwise start from
        // what the first one wrote.
        armTransform.SetLocalPosition(untouched);
        legTransform.SetLocalPosition(untouched);
        Module().SampleAnimation(rig, sampled, time);
        ExpectNear(c.arm, armTransform.GetLocalPosition(), 1e-4f, std::string(c.name) + ", arm");
        ExpectNear(c.leg, legTransform.GetLocalPosition(), 1e-4f, std::string(c.name) + ", leg");
    }
    EXPECT_TRUE(Errors().empty());
}
} // namespace rezizuv_animation_test
