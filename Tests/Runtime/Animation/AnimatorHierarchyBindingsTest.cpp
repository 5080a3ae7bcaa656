// An animation set bound to the scene below an animated root: which transforms and fields the
// records point to, which constant channels are dropped, defaults read from the scene, what the
// writers change and notify, and destroyed targets becoming unbound, over real transforms,
// components and skinned renderers on the recording device.
// Built outside the unity batch: the seam's curve record shares its name with the legacy binder's.
#include "Runtime/Animation/AnimatorHierarchyBindings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Animation/GenericBindingCache.h"
#include "Runtime/Animation/Rezizuv/ChainedAllocator.h"
#include "Runtime/Core/Hash/CRC32.h"
#include "Runtime/Core/Misc/EngineServices.h"
#include "Runtime/Core/Modules/EngineCallbackLists.h"
#include "Runtime/Core/Scene/ComponentRequirements.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Mesh/SpriteRenderer.h"
#include "Tests/Runtime/Animation/Support/AnimationDataBuilder.h"
#include "Tests/Runtime/Animation/Support/ClipDataBuilder.h"
#include "Tests/Runtime/Camera/CameraTestScope.h"
#include "Tools/AnimationDataWriter/AnimatorClipWriter.h"

// Three animatable floats and a count of the awakes that writes to them cause.
class AnimatedFloats : public Varav::Component
{
    // The class ID given here is what kClassID yields, and the curve records in the tests carry it
    // beside a path and an attribute hash to name this component.
    DECLARE_OBJECT_CLASS(AnimatedFloats, Varav::Component, 231)
public:
    AnimatedFloats(MemoryLabel label, ObjectCreationMode mode) : Varav::Component(label, mode) {}

    // Curves reach these by the hashed names given in Transfer, so a curve for Crc("m_A") writes
    // a. All start at zero, which lets a test tell a written field from an untouched one.
    float a = 0.0f, b = 0.0f, c = 0.0f;
    int changeAwakes = 0;

    void AwakeAfterLoad(int mode) override
    {
        // Awakes in other modes leave the count alone, so after a reset to 0 the count tells how
        // many times a write notified this component.
        if (mode == 16)
            ++changeAwakes;
    }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        // These names are half of the contract with the bindings: renaming one changes its hash,
        // and the curves that name it would no longer find the field.
        transfer.Transfer(a, "m_A");
        transfer.Transfer(b, "m_B");
        transfer.Transfer(c, "m_C");
    }
};

IMPLEMENT_OBJECT_CLASS(AnimatedFloats)
IMPLEMENT_OBJECT_SERIALIZE(AnimatedFloats)

namespace animator_hierarchy_test
{
using namespace rezizuv;
using namespace animation_test_support;

// Hashes a path or attribute name the way the records store it. The length comes from strlen, so
// the terminating zero is not part of the hash.
uint32_t Crc(const char* text)
{
    return CRC32Finish(CRC32Update(CRC32Begin(), text, std::strlen(text)));
}

using animation_data::Binding;

// An animation set as the set builder would lay it out, given directly.
struct SetSpec
{
    // Generic records are float curves and references are integer curves holding instance IDs.
    // MakeSet numbers their values in this order, with the transforms after both.
    std::vector<GenericBinding> generic, references;
    // Animated records come first and constant ones after them; animatedTransforms marks the
    // border between the two.
    std::vector<TransformBinding> transforms;
    uint32_t animatedTransforms = 0;
    // The values of the constant transforms, packed in record order: {0, 0, 0, 2, 1, 1} is a
    // position of zero followed by a scale of (2, 1, 1).
    std::vector<float> constants;
};

// Copies a vector into the allocator's memory, because the set is later released as a whole
// through that allocator and cannot borrow the vectors of a local SetSpec.
template <class T>
T* CopyOf(const std::vector<T>& items, memory::Allocator& allocator)
{
    T* copy = memory::ConstructArray<T>(allocator, uint32_t(items.size()), 8);
    // A null array skips the loop and is returned as it is.
    for (size_t i = 0; copy != nullptr && i < items.size(); ++i)
        copy[i] = items[i];
    return copy;
}

// Lays out a set from the spec: one value per record, typed and identified in the order generic,
// references, transforms, followed by copies of the records. The caller releases the result with
// DestroyAnimationSetBindings and the same allocator.
AnimationSetBindings* MakeSet(const SetSpec& spec, const ControllerConstant& controller, memory::Allocator& allocator)
{
    AnimationSetBindings* set = memory::Construct<AnimationSetBindings>(allocator, 8);
    set->clipSet = CreateControllerClipSet(controller, allocator);
    // One type code per value. Two generic curves, one reference and one position give float,
    // float, int, position.
    std::vector<uint32_t> codes(spec.generic.size(), kFloatType);
    codes.insert(codes.end(), spec.references.size(), kIntType);
    // Channel 1 is a position, 2 a rotation and whatever else a scale; the tests use 3 for that.
    for (const TransformBinding& t : spec.transforms)
        codes.push_back(t.channel == 1 ? kPositionType : t.channel == 2 ? kQuaternionType : kScaleType);
    ValueArrayConstant* values = CreateValueArrayConstant(codes.data(), uint32_t(codes.size()), allocator);
    // One index runs through all three loops, so their order must match the order in which the
    // codes were pushed; otherwise an ID would land on a value of another type.
    uint32_t k = 0;
    for (const GenericBinding& g : spec.generic)
        values->m_ValueArray[k++].m_ID = g.attribute;
    for (const GenericBinding& g : spec.references)
        values->m_ValueArray[k++].m_ID = g.attribute;
    // A transform value is identified by its path rather than by an attribute, so the position and
    // the rotation of one transform share an ID and differ in type.
    for (const TransformBinding& t : spec.transforms)
        values->m_ValueArray[k++].m_ID = t.path;
    set->clipSet->m_AnimationSetValues = values;
    set->genericBindingsCount = uint32_t(spec.generic.size());
    set->genericBindings = CopyOf(spec.generic, allocator);
    set->genericPPtrBindingsCount = uint32_t(spec.references.size());
    set->genericPPtrBindings = CopyOf(spec.references, allocator);
    set->transformBindingsCount = uint32_t(spec.transforms.size());
    set->transformBindings = CopyOf(spec.transforms, allocator);
    // Records from this index on are constants and take their values from constantTransformValues.
    set->transformBindingsNonConstantCount = spec.animatedTransforms;
    set->constantTransformValueCount = uint32_t(spec.constants.size());
    set->constantTransformValues = CopyOf(spec.constants, allocator);
    return set;
}

// The cache exists before the scope starts the classes, as at start-up.
struct CacheInstalled
{
    // The lists are emptied before the cache is created. The other way round, any callback added
    // during creation would be dropped again.
    CacheInstalled()
    {
        ClearEngineCallbackLists();
        CreateGenericBindingCache();
    }
    ~CacheInstalled() { DestroyGenericBindingCache(); }
};

// Gives each test a fresh root, a small controller and a counting heap. The records under test are
// allocated from the heap, while controller and avatar data live in a separate chained allocator
// and so do not disturb the leak count.
class AnimatorHierarchyBindingsTest : public testing::Test
{
protected:
    // The classes are registered and then initialised before the first Node call, since the nodes
    // carry components of these classes.
    AnimatorHierarchyBindingsTest() : scope(kScopeShaders | kScopeMeshes)
    {
        AnimatedFloats::RegisterClass();
        SkinnedMeshRenderer::RegisterClass();
        Object::InitializeClasses();
        root = &Node("Root", nullptr);
        // One state with one clip is enough here, as the tests look at bindings and not at
        // playback. The Speed parameter's default of 0.25 is read back by the float test.
        StateMachineConstant* machine = b.Machine({b.State(NameID("A"), {}, {b.Tree({b.Leaf(1)})})}, {}, 0, 1);
        controller = b.Controller({b.Layer(0, 0, NameID("Base"))}, {machine}, {{Crc("Speed"), kFloatType, 0.25f}});
    }

    // Makes a game object with a transform and, if named, one more component. With component null
    // the argument list ends right after "Transform". Children are appended in call order, which
    // decides which of two equal names is found first.
    Transform& Node(const char* name, Transform* parent, const char* component = nullptr)
    {
        Varav::GameObject* object = NewGameObjectWithComponents(name, "Transform", component, nullptr);
        Transform& transform = *object->GetTransformPtr();
        if (parent != nullptr)
            transform.SetParent(parent, kLinksOnly);
        return transform;
    }

    // The lookup result is dereferenced and cast unchecked, so the object must have been created
    // with that component and T must match the class ID.
    template <class T>
    T& Component(Transform& transform, int classID)
    {
        return *static_cast<T*>(transform.GetGameObjectPtr()->FindComponentDerived(classID));
    }

    // A skeleton of the given parents whose ids are the given paths' hashes ("" for the root).
    AvatarConstant& Avatar(std::initializer_list<int32_t> parents, std::vector<const char*> paths)
    {
        Skeleton* skeleton = BuildSkeleton(constants, parents);
        // The root gets ID 0, the same path value that records for the root itself use. The paths
        // must be at least as many as the parents, as they are indexed by node.
        for (uint32_t i = 0; i < skeleton->m_Count; ++i)
            skeleton->m_ID[i] = paths[i][0] == '\0' ? 0 : Crc(paths[i]);
        AvatarConstant* avatar = memory::Construct<AvatarConstant>(constants, 16);
        avatar->m_AvatarSkeleton.Set(skeleton);
        // The builder's pose puts node n at (n, 2n, 0), as the tests see it: node 1 at (1, 2, 0)
        // and node 2 at (2, 4, 0).
        avatar->m_AvatarSkeletonPose.Set(BuildSkeletonPose(constants, skeleton->m_Count));
        return *avatar;
    }

    // The order of these members matters. The cache is built before the scope and destroyed after
    // it, and the constants must exist before the builder that takes them.
    CacheInstalled cache;
    CameraTestScope scope;
    memory::ChainedAllocator constants{1 << 16};
    ControllerBuilder b{constants};
    // Counts live allocations. The tests end by expecting zero, so whatever a Create call
    // allocates must be given back by its Destroy call.
    CountingHeapAllocator heap;
    // Left as constructed, without a skeleton, for the tests that bind by scene paths alone.
    AvatarConstant noAvatar;
    ControllerConstant* controller = nullptr;
    Transform* root = nullptr;
};

TEST_F(AnimatorHierarchyBindingsTest, TheRootsOwnChannelsGoThroughTheRootWriterAndTheFirstOfTwoEqualPathsIsBound)
{
    root->SetLocalPosition(Vector3f(9, 9, 9));
    Transform& first = Node("A", root);
    Transform& second = Node("A", root);
    first.SetLocalPosition(Vector3f(0.5f, 0, 0));
    SetSpec spec;
    // Path 0 is the animated root itself. The second and third records move and turn "A", a name
    // that two children share.
    spec.transforms = {{0, 1}, {Crc("A"), 1}, {Crc("A"), 2}};
    spec.animatedTransforms = 3;
    AnimationSetBindings* set = MakeSet(spec, *controller, heap);
    AnimatorGenericBindingConstant* bound = CreateAnimatorGenericBindingConstant(*set, *root, noAvatar, *controller, heap);
    ASSERT_NE(bound, nullptr);

    // These indices point into the transform records: the root's position is record 0, and -1 says
    // that no record turns the root.
    EXPECT_EQ(bound->rootPositionIndex, 0);
    EXPECT_EQ(bound->rootRotationIndex, -1);
    EXPECT_TRUE(HasRootTransformBindings(*bound));
    ASSERT_EQ(bound->transformBindingsCount, 3u);
    EXPECT_EQ(bound->transformBindings[1].targetObject, &first) << "the first in depth-first order";
    EXPECT_EQ(bound->transformBindings[2].bindType, 2);
    // Position and rotation together give 3. The next test shows that a rotation alone gives 3 as
    // well, and that a scale raises it to 11.
    EXPECT_EQ(bound->transformChangedMask, 3);
    ValueArray& values = *bound->valueBindings.m_Values;
    EXPECT_EQ(values.m_PositionValues[0].x(), 9.0f) << "defaults come from the scene";
    EXPECT_EQ(values.m_PositionValues[1].x(), 0.5f);

    values.m_PositionValues[0] = float4(1, 2, 3, 0);
    values.m_PositionValues[1] = float4(4, 5, 6, 0);
    // A quaternion of length 2, so that the expected z of 1 proves the writer normalises before it
    // stores.
    values.m_QuaternionValues[0] = float4(0, 0, 2, 0);
    // The earlier setters may have left the flags set; cleared here, they report on the writers
    // alone.
    root->SetHasChanged(false);
    first.SetHasChanged(false);
    WriteBoundTransformValues(*bound, values, *root);
    EXPECT_EQ(root->GetLocalPosition(), Vector3f(9, 9, 9)) << "the root is left to the root writer";
    EXPECT_EQ(first.GetLocalPosition(), Vector3f(4, 5, 6));
    EXPECT_FLOAT_EQ(first.GetLocalRotation().z, 1.0f) << "normalised";
    EXPECT_EQ(second.GetLocalPosition(), Vector3f(0, 0, 0));
    EXPECT_FALSE(first.GetHasChanged()) << "no message from the value writer";
    WriteRootTransformValues(*bound, values, *root);
    EXPECT_EQ(root->GetLocalPosition(), Vector3f(1, 2, 3));
    EXPECT_TRUE(root->GetHasChanged());

    // Without root channels the root still gets its change message, with no flags.
    SetSpec childOnly;
    // Only the child is animated, so the root writer has no value to store and what remains of its
    // work is the message.
    childOnly.transforms = {{Crc("A"), 1}};
    childOnly.animatedTransforms = 1;
    AnimationSetBindings* childSet = MakeSet(childOnly, *controller, heap);
    AnimatorGenericBindingConstant* childBound = CreateAnimatorGenericBindingConstant(*childSet, *root, noAvatar, *controller, heap);
    EXPECT_FALSE(HasRootTransformBindings(*childBound));
    root->SetHasChanged(false);
    WriteRootTransformValues(*childBound, *childBound->valueBindings.m_Values, *root);
    EXPECT_TRUE(root->GetHasChanged());

    // The bound records are destroyed before the sets they were created from.
    for (AnimatorGenericBindingConstant* record : {bound, childBound})
        DestroyAnimatorGenericBindingConstant(record, heap);
    for (AnimationSetBindings* s : {set, childSet})
        DestroyAnimationSetBindings(s, heap);
    EXPECT_EQ(heap.Live(), 0u);
}

// Constants are dropped from the end of the records for as long as they equal the scene. The first
// one that differs stops this, and everything before it stays bound.
TEST_F(AnimatorHierarchyBindingsTest, TrailingConstantsEqualToTheSceneAreNeitherBoundNorWritten)
{
    Transform& a = Node("A", root);
    a.SetLocalScale(Vector3f(1, 1, 1));
    struct Case
    {
        const char* name;
        float scaleX;
        // The number of transform records that stay bound: 1 is the rotation alone, 3 is all of
        // them.
        uint32_t written;
        int32_t mask;
    };
    // 1.000005 differs from 1 by 5e-6, which is under the tolerance of 1e-5 and counts as equal.
    // With 2 the scale stays, and so does the position before it, although that equals the scene.
    const Case cases[] = {
        {"the scale the transform has", 1.0f, 1, 3},
        {"within 1e-5 of it", 1.000005f, 1, 3},
        {"a different scale keeps it and the position before it", 2.0f, 3, 11},
    };
    for (const Case& c : cases)
    {
        SetSpec spec;
        // A rotation animated; a position equal to the scene's and a scale, both constant.
        spec.transforms = {{Crc("A"), 2}, {Crc("A"), 1}, {Crc("A"), 3}};
        spec.animatedTransforms = 1;
        // Three floats for the position, which is where "A" stands, then three for the scale, of
        // which only x varies between the cases.
        spec.constants = {0, 0, 0, c.scaleX, 1, 1};
        AnimationSetBindings* set = MakeSet(spec, *controller, heap);
        AnimatorGenericBindingConstant* bound = CreateAnimatorGenericBindingConstant(*set, *root, noAvatar, *controller, heap);
        ASSERT_NE(bound, nullptr) << c.name;
        EXPECT_EQ(bound->transformBindingsCount, c.written) << c.name;
        EXPECT_EQ(bound->valueBindings.m_ValueConstant->m_Count, c.written) << c.name << ": only written values exist";
        // True exactly when both constants were dropped, which leaves the animated rotation as the
        // single record.
        EXPECT_EQ(bound->allTransformConstantsAreDefault, c.written == 1) << c.name;
        EXPECT_EQ(bound->transformChangedMask, c.mask) << c.name;
        ValueArray& values = *bound->valueBindings.m_Values;
        // A dropped scale has no slot in the value array, so there is nothing to index in the
        // first two cases.
        if (values.m_ScaleCount != 0)
            values.m_ScaleValues[0] = float4(c.scaleX, 1, 1, 0);
        WriteBoundTransformValues(*bound, values, *root);
        EXPECT_FLOAT_EQ(a.GetLocalScale().x, c.written == 3 ? c.scaleX : 1.0f) << c.name;
        // Each case compares its constant with the scene's scale, so a scale written by one case
        // must not remain for the next.
        a.SetLocalScale(Vector3f(1, 1, 1));
        DestroyAnimatorGenericBindingConstant(bound, heap);
        DestroyAnimationSetBindings(set, heap);
    }
    EXPECT_EQ(heap.Live(), 0u);
}

TEST_F(AnimatorHierarchyBindingsTest, FloatWritesNotifyEachComponentOnceAndReadTheirDefaultsFirst)
{
    Transform& a = Node("A", root, "AnimatedFloats");
    Transform& b2 = Node("B", root, "AnimatedFloats");
    AnimatedFloats& onA = Component<AnimatedFloats>(a, AnimatedFloats::kClassID);
    AnimatedFloats& onB = Component<AnimatedFloats>(b2, AnimatedFloats::kClassID);
    // Set before the bindings are created, because the defaults are read from the component at
    // that moment.
    onA.b = 7.0f;
    SetSpec spec;
    // A record's index is also its float value's index: 0 and 1 are A's first two fields, 2 its
    // active flag, 3 its third field, 4 and 5 belong to B, 6 has no target and 7 is the Speed
    // parameter.
    spec.generic = {Binding(Crc("A"), Crc("m_A"), AnimatedFloats::kClassID), Binding(Crc("A"), Crc("m_B"), AnimatedFloats::kClassID),
                    Binding(Crc("A"), Crc("m_IsActive"), 1),                  Binding(Crc("A"), Crc("m_C"), AnimatedFloats::kClassID),
                    Binding(Crc("B"), Crc("m_A"), AnimatedFloats::kClassID),  Binding(Crc("B"), Crc("m_B"), AnimatedFloats::kClassID),
                    Binding(Crc("Nowhere"), Crc("m_A"), AnimatedFloats::kClassID), Binding(0, Crc("Speed"), 95)};
    AnimationSetBindings* set = MakeSet(spec, *controller, heap);
    // The animator's parameter curve (value 7) drives parameter 0.
    set->clipSet->m_ParameterSources[0] = 7;
    AnimatorGenericBindingConstant* bound = CreateAnimatorGenericBindingConstant(*set, *root, noAvatar, *controller, heap);
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(bound->genericBindings[2].bindType, kBoundActiveFlag);
    EXPECT_EQ(bound->genericBindings[6].bindType, kBoundNothing) << "no transform at that path";
    ValueArray& values = *bound->valueBindings.m_Values;
    EXPECT_EQ(values.m_FloatValues[1], 7.0f);
    EXPECT_EQ(values.m_FloatValues[2], 1.0f) << "the active flag reads as 1";
    EXPECT_EQ(values.m_FloatValues[7], 0.25f) << "a parameter's curve starts from its default";
    // No transform is bound here, so there is no transform change to announce.
    EXPECT_EQ(bound->transformChangedMask, 0);

    // Values 1 to 6 go to the six records that have a target. The active flag receives 3, and as
    // the later check shows, a value other than zero keeps the object active.
    for (uint32_t i = 0; i < 6; ++i)
        values.m_FloatValues[i] = float(i + 1);
    // Creating the components and the bindings may already have caused awakes; the counts start
    // over so that they cover one write.
    onA.changeAwakes = onB.changeAwakes = 0;
    WriteBoundFloatValues(*bound, values);
    EXPECT_EQ(onA.a, 1.0f);
    EXPECT_EQ(onA.c, 4.0f);
    EXPECT_EQ(onB.b, 6.0f);
    // A's curves are records 0, 1 and 3. The writer treats them as one run and awakes the
    // component after its last field, not once per field.
    EXPECT_EQ(onA.changeAwakes, 1) << "the active flag between its curves does not split the run";
    EXPECT_EQ(onB.changeAwakes, 1);
    EXPECT_TRUE(a.GetGameObjectPtr()->IsActive());

    // Destroying a bound component unbinds its curves; the next write skips them.
    DestroyObjectImmediateChecked(&onB, true);
    EXPECT_EQ(bound->genericBindings[4].bindType, kBoundNothing);
    EXPECT_EQ(bound->genericBindings[4].targetObject, nullptr);
    EXPECT_EQ(bound->genericBindings[0].targetObject, &onA);
    WriteBoundFloatValues(*bound, values);
    EXPECT_EQ(onA.changeAwakes, 2);

    // A destroyed record leaves nothing behind on its former targets.
    DestroyAnimatorGenericBindingConstant(bound, heap);
    // The component dies after the record that watched it, so its destruction must not reach into
    // the freed record.
    DestroyObjectImmediateChecked(&onA, true);
    DestroyAnimationSetBindings(set, heap);
    EXPECT_EQ(heap.Live(), 0u);
}

// Skeleton nodes 2 and 3 are the human ones. Binding covers them and every ancestor of the first,
// so the root and Hips are bound too, while Tail has a transform in the scene and still stays
// null.
TEST_F(AnimatorHierarchyBindingsTest, AHumanoidBindsItsHumanNodesAndTheChainAboveTheFirst)
{
    Transform& hips = Node("Hips", root);
    Transform& spine = Node("Spine", &hips);
    Transform& chest = Node("Chest", &spine);
    Node("Tail", &hips);
    // Node 4 hangs from node 1: Tail is a sibling of Spine and thus not on the chain from the root
    // to the first human node.
    AvatarConstant& avatar = Avatar({-1, 0, 1, 2, 1}, {"", "Hips", "Hips/Spine", "Hips/Spine/Chest", "Hips/Tail"});
    int32_t* human = memory::ConstructArray<int32_t>(constants, 2, 4);
    human[0] = 2;
    human[1] = 3;
    avatar.m_HumanSkeletonIndexArray.Set(human);
    avatar.m_HumanSkeletonIndexCount = 2;
    AvatarBindingConstant* bound = CreateAvatarBindingConstant(*root, avatar, heap);
    ASSERT_NE(bound, nullptr);
    ASSERT_EQ(bound->nodeCount, 5u);
    const Transform* expected[] = {root, &hips, &spine, &chest, nullptr};
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ(bound->nodeTransforms[i], expected[i]) << "node " << i;
    EXPECT_EQ(bound->transformChangedMask, 3);

    // The skeleton pose goes to the nodes below the root, scale left alone and nothing sent.
    SkeletonPose& pose = *BuildSkeletonPose(constants, 5);
    pose.m_X[0].t = float4(50, 0, 0, 0);
    pose.m_X[2].q = float4(0, 2, 0, 0);
    pose.m_X[2].s = float4(3, 3, 3, 0);
    spine.SetHasChanged(false);
    WriteSkeletonPoseToTransforms(*bound, pose);
    EXPECT_EQ(root->GetLocalPosition().x, 0.0f) << "node 0 is the root's";
    EXPECT_EQ(spine.GetLocalPosition(), Vector3f(2, 4, 0));
    EXPECT_FLOAT_EQ(spine.GetLocalRotation().y, 1.0f);
    EXPECT_EQ(spine.GetLocalScale().x, 1.0f);
    EXPECT_FALSE(spine.GetHasChanged());
    // The avatar's change goes to the root's children's subtrees.
    AnimatorGenericBindingConstant noCurves;
    SendBoundTransformChanged(*root, noCurves, *bound, true);
    EXPECT_TRUE(spine.GetHasChanged());

    // Destroying a bound transform clears its node; a later destroy of the record is clean.
    DestroyObjectImmediateChecked(chest.GetGameObjectPtr(), true);
    EXPECT_EQ(bound->nodeTransforms[3], nullptr);
    DestroyAvatarBindingConstant(bound, heap);

    // This avatar names no human nodes. Hips exists in the scene and its path matches, yet its
    // node stays unbound.
    AvatarConstant& generic = Avatar({-1, 0}, {"", "Hips"});
    AvatarBindingConstant* none = CreateAvatarBindingConstant(*root, generic, heap);
    EXPECT_EQ(none->nodeTransforms[1], nullptr) << "a generic avatar binds no node";
    EXPECT_EQ(none->transformChangedMask, 0);
    DestroyAvatarBindingConstant(none, heap);
    EXPECT_EQ(heap.Live(), 0u);
}

// In an optimized hierarchy the bones lie flat under the root, so scene paths differ from avatar
// paths. Matching goes by name hash to a skeleton node, or for a skinned renderer by its mesh's
// root bone.
TEST_F(AnimatorHierarchyBindingsTest, AnOptimizedHierarchyBindsByAvatarNodesAndSkinnedMeshesFollowTheirRootBone)
{
    // Root, Hips, Hips/Hand in the avatar; exposed right under the root: Hand, Body (skinned), Other.
    AvatarConstant& avatar = Avatar({-1, 0, 1}, {"", "Hips", "Hips/Hand"});
    // Hashes of the bare names, parallel to the skeleton's nodes, whose IDs are hashes of full
    // paths. "Hand" therefore finds node 2 even though its path there is "Hips/Hand".
    uint32_t* names = memory::ConstructArray<uint32_t>(constants, 3, 4);
    names[0] = Crc("Root");
    names[1] = Crc("Hips");
    names[2] = Crc("Hand");
    avatar.m_SkeletonNameIDArray.Set(names);
    avatar.m_SkeletonNameIDCount = 3;
    Transform& hand = Node("Hand", root, "AnimatedFloats");
    Transform& body = Node("Body", root, "SkinnedMeshRenderer");
    Node("Other", root);
    Mesh* mesh = static_cast<Mesh*>(Object::CreateByClassID(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // No node is called "Body", so this hash is what leads the renderer's transform to node 1.
    mesh->SetRootBoneNameHash(Crc("Hips"));
    Component<SkinnedMeshRenderer>(body, SkinnedMeshRenderer::kClassID).SetSharedMesh(mesh);

    AvatarBindingConstant* exposed = CreateAvatarBindingConstantOptimized(*root, avatar, heap);
    ASSERT_NE(exposed, nullptr);
    EXPECT_EQ(exposed->nodeCount, 0u);
    ASSERT_EQ(exposed->exposedCount, 2u) << "a transform with no node and no skinned mesh is dropped";
    EXPECT_EQ(exposed->exposed[0].transform, &hand);
    EXPECT_EQ(exposed->exposed[0].poseIndex, 2);
    EXPECT_EQ(exposed->exposed[1].transform, &body);
    EXPECT_EQ(exposed->exposed[1].poseIndex, 1) << "the mesh's root bone";
    SkeletonPose& global = *BuildSkeletonPose(constants, 3);
    // The pose is taken as global and is therefore compared with the world positions: node 2 for
    // the hand and node 1 for the body.
    WriteGlobalPoseToExposedTransforms(*exposed, global);
    EXPECT_EQ(hand.GetPosition(), Vector3f(2, 4, 0));
    EXPECT_EQ(body.GetPosition(), Vector3f(1, 2, 0));

    SetSpec spec;
    // Curves name avatar paths. "Hips/Hand" is node 2 and leads to the exposed hand; plain "Hand"
    // is where the transform sits in the scene, but it is no path of the skeleton.
    spec.generic = {Binding(Crc("Hips/Hand"), Crc("m_A"), AnimatedFloats::kClassID),
                    Binding(Crc("Hand"), Crc("m_A"), AnimatedFloats::kClassID)};
    // animatedTransforms stays 0, so this position is a constant. It equals node 1's pose of (1,
    // 2, 0) and is dropped, leaving the two float values.
    spec.transforms = {{Crc("Hips"), 1}};
    spec.constants = {1, 2, 0};
    AnimationSetBindings* set = MakeSet(spec, *controller, heap);
    AnimatorGenericBindingConstant* bound = CreateAnimatorGenericBindingConstantOptimized(*set, *root, avatar, *controller, heap);
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(bound->genericBindings[0].targetObject, &Component<AnimatedFloats>(hand, AnimatedFloats::kClassID))
        << "the exposed transform of the path's node";
    EXPECT_EQ(bound->genericBindings[1].bindType, kBoundNothing) << "a path the avatar skeleton does not have";
    EXPECT_EQ(bound->transformBindingsCount, 0u);
    EXPECT_EQ(bound->valueBindings.m_ValueConstant->m_Count, 2u) << "the constant equals the avatar's pose of node 1";
    EXPECT_TRUE(bound->allTransformConstantsAreDefault);

    DestroyAnimatorGenericBindingConstant(bound, heap);
    DestroyAnimationSetBindings(set, heap);
    DestroyAvatarBindingConstant(exposed, heap);
    EXPECT_EQ(heap.Live(), 0u);
}

TEST_F(AnimatorHierarchyBindingsTest, ValueIndicesReachTheAvatarNodesLayersTakeRootMotionByTheirMaskAndReferencesWrite)
{
    RegisterSpriteRendererClass();
    Object::InitializeClasses();
    // A registration made while an earlier test's cache was installed went to that cache.
    SpriteRenderer::CleanupClass();
    SpriteRenderer::InitializeClass();
    Node("Hips", root);
    Transform& tail = Node("Tail", root, "SpriteRenderer");
    SpriteRenderer& sprites = Component<SpriteRenderer>(tail, SpriteRenderer::kClassID);
    // Only the instance ID matters to the binding; 77 must come back as the integer default.
    sprites.SetSprite(PPtr<Sprite>(77));
    AvatarConstant& avatar = Avatar({-1, 0, 0}, {"", "Hips", "Tail"});
    // Hips is the root motion bone, so each layer's flag depends on what its mask says about Hips.
    avatar.m_RootMotionBoneIndex = 1;
    LayerConstant* unmasked = b.Layer(0, 0, NameID("Unmasked"));
    LayerConstant* weighted = b.Layer(0, 0, NameID("Weighted"));
    // Tail's weight of 0 comes first but names another bone, so the search goes on to Hips and
    // finds 1.
    weighted->m_SkeletonMask.Set(b.Mask({{Crc("Tail"), 0.0f}, {Crc("Hips"), 1.0f}}));
    LayerConstant* zero = b.Layer(0, 0, NameID("Zero"));
    zero->m_SkeletonMask.Set(b.Mask({{Crc("Hips"), 0.0f}, {Crc("Hips"), 1.0f}}));
    StateMachineConstant* machine = b.Machine({b.State(NameID("A"), {}, {b.Tree({b.Leaf(1)})})}, {}, 0, 1);
    ControllerConstant* layered = b.Controller({unmasked, weighted, zero}, {machine}, {});

    SetSpec spec;
    spec.references = {Binding(Crc("Tail"), 0, SpriteRenderer::kClassID, SpriteRendererAnimationBinding::kCustomBindingType, true)};
    // Value indices count per type. Hips has position 0, Tail has rotation 0, and Hips, listed
    // last, gets rotation 1.
    spec.transforms = {{Crc("Hips"), 1}, {Crc("Tail"), 2}, {Crc("Hips"), 2}};
    spec.animatedTransforms = 3;
    AnimationSetBindings* set = MakeSet(spec, *layered, heap);
    AnimatorGenericBindingConstant* bound = CreateAnimatorGenericBindingConstant(*set, *root, avatar, *layered, heap);
    ASSERT_NE(bound, nullptr);
    const SkeletonNodeValueIndices* triples = bound->valueBindings.m_SkeletonNodeValueIndices;
    ASSERT_NE(triples, nullptr);
    struct Expected
    {
        int32_t position, rotation, scale;
    };
    // One row per avatar node, with -1 for a channel that no record animates. The root has no
    // records, hence three times -1.
    const Expected expected[] = {{-1, -1, -1}, {0, 1, -1}, {-1, 0, -1}};
    for (uint32_t n = 0; n < 3; ++n)
    {
        EXPECT_EQ(triples[n].m_PositionIndex, expected[n].position) << "node " << n;
        EXPECT_EQ(triples[n].m_RotationIndex, expected[n].rotation) << "node " << n;
        EXPECT_EQ(triples[n].m_ScaleIndex, expected[n].scale) << "node " << n;
    }
    const bool* rootMotion = bound->valueBindings.m_LayerRootMotionMask;
    EXPECT_FALSE(rootMotion[0]) << "no mask";
    EXPECT_TRUE(rootMotion[1]);
    EXPECT_FALSE(rootMotion[2]) << "the first element naming the bone decides";
    EXPECT_EQ(bound->valueBindings.m_ControllerConstant, layered);
    EXPECT_EQ(bound->valueBindings.m_AvatarConstant, &avatar);

    ValueArray& values = *bound->valueBindings.m_Values;
    ASSERT_EQ(values.m_IntCount, 1u);
    EXPECT_EQ(values.m_IntValues[0], 77) << "the reference's default is the current sprite";
    // A new ID is placed in the value array as an evaluation would do, and the writer must hand it
    // on to the renderer.
    values.m_IntValues[0] = 4242;
    WriteBoundPPtrValues(*bound, values);
    EXPECT_EQ(sprites.GetSprite().GetInstanceID(), 4242);

    DestroyAnimatorGenericBindingConstant(bound, heap);
    DestroyAnimationSetBindings(set, heap);
    EXPECT_EQ(heap.Live(), 0u);
}
} // namespace animator_hierarchy_test
