/*
 * Tests how a transform keeps its local pose, its place in the hierarchy and its cached matrices
 * in step, in memory and through a binary write and read. Hierarchy changes are checked by the
 * order of child names, and notifications by the text that recording components add to the shared
 * SceneEvents list, which tests clear just before the step they measure. The storage tests write a
 * live object to bytes, often damage those bytes or the links, read them into a fresh Transform
 * and look at the values and the log. Byte offsets in those tests depend on the stored field
 * order, which the type tree test pins down.
 */
#include "Runtime/Core/Transform/Transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Scene/ComponentRequirements.h"
#include "Runtime/Core/Scene/LazyObjectPtr.h"
#include "Runtime/Core/Transfer/BinaryReadTransfer.h"
#include "Runtime/Core/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Core/Transfer/MemoryCacheReader.h"
#include "Runtime/Core/Transfer/MemoryCacheWriter.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Tests/Runtime/Core/BaseClasses/TestLogCapture.h"
#include "Tests/Runtime/Core/Scene/SceneTestScope.h"

using Varav::GameObject;

namespace
{
class TransformTest : public testing::Test
{
protected:
    SceneTestScope scope;

    // A game object with a transform and a recorder that takes "OnTransformChanged".
    GameObject& MakeListened(const char* name, Transform* parent = nullptr)
    {
        GameObject& gameObject = MakeGameObject(name, true, parent);
        RecordingComponent* recorder = NewSceneObject<RecordingComponent>();
        // The label becomes the prefix of each recorded event, as in "root:OnTransformChanged(2)",
        // so tests can tell who was notified.
        recorder->label = name;
        gameObject.AddComponentInternal(recorder);
        // Has to follow the attaching of the recorder, so that the object's supported messages
        // take it in.
        gameObject.UpdateSupportedMessages();
        return gameObject;
    }
};

std::vector<std::string> ChildNames(Transform& t)
{
    std::vector<std::string> names;
    for (int i = 0; i < t.GetChildrenCount(); ++i)
        names.push_back(t.GetChildPtr(i)->GetName());
    return names;
}

// A quarter turn in radians, half of pi.
const float kRight = 1.5707963f;

// Builds a unit quaternion in x, y, z, w order from half the angle: kRight gives y and w of about
// 0.7071 each.
Quaternionf AboutY(float angle)
{
    return Quaternionf(0.0f, std::sin(angle * 0.5f), 0.0f, std::cos(angle * 0.5f));
}
}

TEST_F(TransformTest, ScalesAreClassified)
{
    // Type 6 goes with an odd number of negative axes: (-1, 2, 3) and (-1, -1, -1) get it, while
    // (-1, -2, 3) has two and stays at 2. Equality has a tolerance: an axis off by 0.00005 still
    // counts as the same, one off by 0.0002 does not. A scale of all zeros has equal axes and so
    // is type 1.
    const struct
    {
        Vector3f scale;
        int type;
    } cases[] = {
        {{2, 2, 2}, 1},      {{1, 1, 1.00005f}, 0}, {{-1, -1, -1}, 6}, {{1, 2, 3}, 2},
        {{-1, 2, 3}, 6},     {{-1, -2, 3}, 2},      {{1, 1, 1}, 0},    {{1.0002f, 1.0002f, 1.0002f}, 1},
        {{0, 0, 0}, 1},      {{1, 1, 1.0002f}, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.type, Transform::ClassifyScale(c.scale))
            << c.scale.x << " " << c.scale.y << " " << c.scale.z;
}

TEST_F(TransformTest, NormalisingSettersFallBackToIdentity)
{
    Transform& t = TransformOf(MakeGameObject("t"));
    // Too short to be normalised, so the setter stores the identity and does not divide by a
    // length near zero.
    t.SetLocalRotation(Quaternionf(0, 0, 0, 0.000001f));
    EXPECT_EQ(Quaternionf(0, 0, 0, 1), t.GetLocalRotation());
    t.SetLocalRotation(Quaternionf(0, 0, 0, 2));
    EXPECT_EQ(Quaternionf(0, 0, 0, 1), t.GetLocalRotation());
    // The length is 5, so y becomes 3 / 5 = 0.6.
    t.SetLocalRotation(Quaternionf(0, 3, 0, 4));
    EXPECT_FLOAT_EQ(0.6f, t.GetLocalRotation().y);
}

TEST_F(TransformTest, SetParentRefusesTheTransformItselfAndItsDescendants)
{
    Transform& root = TransformOf(MakeGameObject("root"));
    Transform& child = TransformOf(MakeGameObject("child", true, &root));
    Transform& grandchild = TransformOf(MakeGameObject("grandchild", true, &child));
    TestLogCapture log;
    for (Transform* target : {&root, &child, &grandchild})
        EXPECT_FALSE(root.SetParent(target)) << target->GetName();
    // Hanging child under its own child would close a loop that no walk up to the root could
    // leave.
    EXPECT_FALSE(child.SetParent(&grandchild));
    // These refusals are told by the return value alone. The lists and parent links checked next
    // must also be as they were.
    EXPECT_EQ(0u, log.size());
    EXPECT_EQ(nullptr, root.GetParent());
    EXPECT_EQ(std::vector<std::string>{"child"}, ChildNames(root));
    EXPECT_EQ(std::vector<std::string>{"grandchild"}, ChildNames(child));
    EXPECT_TRUE(grandchild.GetChildrenCount() == 0);
}

TEST_F(TransformTest, ReparentingUnderTheSameParentMakesTheChildLast)
{
    Transform& parent = TransformOf(MakeGameObject("p"));
    Transform& a = TransformOf(MakeGameObject("a", true, &parent));
    MakeGameObject("b", true, &parent);
    MakeGameObject("c", true, &parent);
    // Not a refusal and not a no-op: the call succeeds and moves a from index 0 to the end, index
    // 2.
    EXPECT_TRUE(a.SetParent(&parent));
    EXPECT_EQ((std::vector<std::string>{"b", "c", "a"}), ChildNames(parent));
    EXPECT_EQ(2, a.GetSiblingIndex());
}

TEST_F(TransformTest, ReparentingRefusesDestroyingAndActivatingGameObjects)
{
    GameObject& parentObject = MakeGameObject("p");
    Transform& parent = TransformOf(parentObject);
    GameObject& childObject = MakeGameObject("c");
    Transform& child = TransformOf(childObject);
    GameObject& doomed = MakeGameObject("d");
    doomed.WillDestroy();
    TestLogCapture log;
    // An object marked for destruction can neither take a child nor be moved itself, and both
    // refusals are silent.
    EXPECT_FALSE(child.SetParent(&TransformOf(doomed)));
    EXPECT_FALSE(TransformOf(doomed).SetParent(&parent));
    EXPECT_EQ(0u, log.size());

    // A deactivation callback on the parent's component tries to re-parent.
    RecordingComponent* recorder = NewSceneObject<RecordingComponent>();
    recorder->label = "r";
    parentObject.AddComponentInternal(recorder);
    // The callback below captures nothing, so the transforms to use and the result pass through
    // statics.
    static Transform* sMoving;
    static Transform* sTarget;
    static bool sResult;
    sMoving = &child;
    sTarget = &parent;
    // Starts as true so that the test fails if the callback never runs.
    sResult = true;
    recorder->onDeactivate = [](RecordingComponent&) { sResult = sMoving->SetParent(sTarget); };
    // The callback runs inside this call, while the parent is still being deactivated. The move
    // must fail then, and this refusal does log a line.
    parentObject.Deactivate(0);
    EXPECT_FALSE(sResult);
    ASSERT_EQ(1u, log.size());
    EXPECT_EQ("Cannot change GameObject hierarchy while activating or deactivating the parent.", log.messages()[0]);
    EXPECT_EQ(nullptr, child.GetParent());
}

TEST_F(TransformTest, KeepingTheWorldPoseWhenMovedToTheRoot)
{
    Transform& parent = TransformOf(MakeGameObject("p"));
    parent.SetLocalPosition(Vector3f(10, 0, 0));
    parent.SetLocalRotation(AboutY(kRight));
    Transform& child = TransformOf(MakeGameObject("c", true, &parent));
    child.SetLocalPosition(Vector3f(1, 0, 0));
    child.SetLocalRotation(AboutY(0.3f));
    // The parent's quarter turn carries the child's local (1, 0, 0) to (0, 0, -1), which puts it
    // at (10, 0, -1) in the world.
    const Vector3f position = child.GetPosition();
    const Quaternionf rotation = child.GetRotation();
    ASSERT_TRUE(child.SetParent(nullptr));
    EXPECT_TRUE(CompareApproximately(position, child.GetPosition(), 1e-5f));
    // A root has nothing above it, so its local position must now equal the world position it had
    // before.
    EXPECT_TRUE(CompareApproximately(position, child.GetLocalPosition(), 1e-5f));
    EXPECT_TRUE(CompareApproximately(rotation, child.GetRotation(), 1e-5f));
    EXPECT_EQ(0, parent.GetChildrenCount());

    // Without the world pose the local values stay and the world pose follows the parent.
    ASSERT_TRUE(child.SetParent(&parent, 0));
    EXPECT_TRUE(CompareApproximately(position, child.GetLocalPosition(), 1e-5f));
}

TEST_F(TransformTest, KeepingTheWorldScaleUnderAScaledParent)
{
    Transform& parent = TransformOf(MakeGameObject("p"));
    parent.SetLocalScale(Vector3f(2, 4, 8));
    Transform& child = TransformOf(MakeGameObject("c"));
    child.SetLocalScale(Vector3f(3, 3, 3));
    ASSERT_TRUE(child.SetParent(&parent));
    // Each axis is divided by the parent's: 3 / 2 = 1.5, 3 / 4 = 0.75 and 3 / 8 = 0.375.
    // Multiplied back, they give the lossy scale of 3.
    EXPECT_TRUE(CompareApproximately(Vector3f(1.5f, 0.75f, 0.375f), child.GetLocalScale(), 1e-5f));
    EXPECT_TRUE(CompareApproximately(Vector3f(3, 3, 3), child.GetLossyScale(), 1e-4f));
}

TEST_F(TransformTest, SiblingMoves)
{
    // An index past the end means last (5 becomes 2) and a negative one means first (-3 becomes
    // 0). A first or last child that is given its own index sends nothing, whereas the middle
    // child at index 1 is notified although the order stays the same.
    const struct
    {
        int start;
        int index;
        std::vector<std::string> order;
        bool notified;
    } cases[] = {
        {0, 5, {"b", "c", "a"}, true},  {2, -3, {"c", "a", "b"}, true}, {1, 1, {"a", "b", "c"}, true},
        {0, 0, {"a", "b", "c"}, false}, {2, 2, {"a", "b", "c"}, false}, {0, 1, {"b", "a", "c"}, true},
    };
    for (const auto& c : cases)
    {
        Transform& parent = TransformOf(MakeGameObject("p"));
        const char* names[] = {"a", "b", "c"};
        Transform* children[3];
        for (int i = 0; i < 3; ++i)
        {
            GameObject& g = MakeListened(names[i], &parent);
            children[i] = &TransformOf(g);
        }
        // Drops events left by the building of the children and by earlier cases, since only the
        // first entry is compared.
        SceneEvents().clear();
        children[c.start]->SetSiblingIndex(c.index);
        EXPECT_EQ(c.order, ChildNames(parent)) << c.start << " -> " << c.index;
        const std::string expected = std::string(names[c.start]) + ":OnTransformChanged(32)";
        // The moved child must come first in the list; events that follow it are not looked at.
        const bool notified = !SceneEvents().empty() && SceneEvents()[0] == expected;
        EXPECT_EQ(c.notified, notified) << c.start << " -> " << c.index;
    }
}

TEST_F(TransformTest, ChangesReachTheSubtreeParentFirstWithThePositionBit)
{
    GameObject& root = MakeListened("root");
    GameObject& child = MakeListened("child", &TransformOf(root));
    MakeListened("grandchild", &TransformOf(child));
    MakeListened("sibling", &TransformOf(root));
    SceneEvents().clear();
    // The root only turns, so it gets 2. Everything below it also moves through space, so each
    // descendant gets 3, which is 2 with the position bit 1 added. The order is depth first:
    // grandchild comes before sibling.
    TransformOf(root).SetLocalRotation(AboutY(1.0f));
    EXPECT_EQ((std::vector<std::string>{"root:OnTransformChanged(2)", "child:OnTransformChanged(3)",
                                        "grandchild:OnTransformChanged(3)", "sibling:OnTransformChanged(3)"}),
              SceneEvents());
    SceneEvents().clear();
    TransformOf(root).SetLocalScale(Vector3f(2, 2, 2));
    EXPECT_EQ("root:OnTransformChanged(11)", SceneEvents()[0]);
}

TEST_F(TransformTest, WithoutListenersOnlyTheFlagsChange)
{
    Transform& root = TransformOf(MakeGameObject("root"));
    Transform& child = TransformOf(MakeGameObject("child", true, &root));
    Transform& grandchild = TransformOf(MakeGameObject("grandchild", true, &child));
    Matrix4x4f m;
    // Asking for the deepest matrix also fills the cache of child on the way, as the assertion
    // below confirms. Without valid caches at the start, finding them invalid later would prove
    // nothing.
    grandchild.GetLocalToWorldMatrix(m);
    for (Transform* t : {&root, &child, &grandchild})
        t->SetHasChanged(false);
    ASSERT_TRUE(child.IsCacheValid());
    SceneEvents().clear();
    // Nobody listens here, so no event may appear, but the flags and caches of the whole subtree
    // must be updated all the same.
    root.SendTransformChanged(kRotationChanged);
    EXPECT_TRUE(SceneEvents().empty());
    for (Transform* t : {&root, &child, &grandchild})
    {
        EXPECT_TRUE(t->GetHasChanged()) << t->GetName();
        EXPECT_FALSE(t->IsCacheValid()) << t->GetName();
    }
}

TEST_F(TransformTest, HierarchyQueries)
{
    Transform& root = TransformOf(MakeGameObject("root"));
    Transform& child = TransformOf(MakeGameObject("child", true, &root));
    Transform& grandchild = TransformOf(MakeGameObject("grandchild", true, &child));
    Transform& other = TransformOf(MakeGameObject("other"));
    EXPECT_EQ(&root, grandchild.GetRoot());
    EXPECT_EQ(&root, root.GetRoot());
    EXPECT_EQ(2, grandchild.GetDepth());
    EXPECT_EQ(0, root.GetDepth());
    EXPECT_TRUE(grandchild.IsChildOf(&root));
    // A transform counts as a child of itself, so callers that need a strict descendant must rule
    // out equality on their own.
    EXPECT_TRUE(grandchild.IsChildOf(&grandchild));
    EXPECT_FALSE(root.IsChildOf(&grandchild));
    EXPECT_FALSE(grandchild.IsChildOf(&other));
    EXPECT_EQ(0, root.GetSiblingIndex());

    // Detaching from the list leaves the parent link: the caller decides what comes next.
    grandchild.RemoveFromParentChildList();
    EXPECT_EQ(0, child.GetChildrenCount());
    EXPECT_EQ(&child, grandchild.GetParent());
    // The child count is 0 by now, so this says that a transform its parent no longer lists
    // reports sibling index 0.
    EXPECT_EQ(0, grandchild.GetSiblingIndex() - child.GetChildrenCount());
}

namespace
{
// Serialises through a cached writer into a vector. The writer is ended before the vector is
// returned.
std::vector<uint8_t> WriteObject(Object& object, TransferFlags flags)
{
    std::vector<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer transfer(flags);
    transfer.GetCachedWriter().InitWrite(sink);
    object.SerializeWrite(transfer);
    transfer.GetCachedWriter().EndWrite();
    return bytes;
}

// Reads bytes into an existing object and returns false when the reader ran past the data. The
// object may be partly filled in that case, so callers check the result first.
bool ReadObject(Object& object, const std::vector<uint8_t>& bytes, TransferFlags flags)
{
    MemoryCacheReader provider(bytes);
    BinaryReadTransfer transfer(flags);
    transfer.GetCachedReader().InitRead(provider, 0, bytes.size());
    object.SerializeRead(transfer);
    // Asked before EndRead closes the reader.
    const bool inBounds = !transfer.GetCachedReader().IsOutOfBounds();
    transfer.GetCachedReader().EndRead();
    return inBounds;
}
}

TEST_F(TransformTest, TransferRoundTripKeepsPoseAndLinksUnresolved)
{
    Transform& parent = TransformOf(MakeGameObject("p"));
    Transform& t = TransformOf(MakeGameObject("t", true, &parent));
    Transform& a = TransformOf(MakeGameObject("a", true, &t));
    Transform& b = TransformOf(MakeGameObject("b", true, &t));
    t.SetLocalPosition(Vector3f(1, 2, 3));
    t.SetLocalScale(Vector3f(-1, 2, 3));
    const std::vector<uint8_t> bytes = WriteObject(t, 0);
    // game object (8), 10 floats, count, 2 children (8 each), parent (8)
    ASSERT_EQ(8u + 40 + 4 + 16 + 8, bytes.size());

    Transform* copy = NewSceneObject<Transform>();
    ASSERT_TRUE(ReadObject(*copy, bytes, 0));
    EXPECT_EQ(Vector3f(1, 2, 3), copy->GetLocalPosition());
    // The stored fields hold no type, so 6 must have been worked out from the loaded scale (-1, 2,
    // 3).
    EXPECT_EQ(6, copy->GetTransformType());
    ASSERT_EQ(2, copy->GetChildrenCount());
    // Checked before GetChildPtr is called, because that call has to follow the link to its
    // object.
    EXPECT_FALSE(copy->GetChildrenInternal()[0].IsResolved());
    EXPECT_EQ(&a, copy->GetChildPtr(0));
    EXPECT_EQ(&b, copy->GetChildPtr(1));
    EXPECT_EQ(&parent, copy->GetParent());
    EXPECT_EQ(t.GetGameObjectPtr(), copy->GetGameObjectPtr());
}

TEST_F(TransformTest, CopyingStateKeepsTheTargetsPlaceInTheHierarchy)
{
    Transform& source = TransformOf(MakeGameObject("s"));
    source.SetLocalPosition(Vector3f(4, 5, 6));
    Transform& parent = TransformOf(MakeGameObject("p"));
    Transform& target = TransformOf(MakeGameObject("t", true, &parent));
    // With this flag only the ten floats are written: 4 for rotation, 3 for position and 3 for
    // scale, 40 bytes. The read needs the same flag, or it would expect links that the bytes do
    // not hold.
    const std::vector<uint8_t> bytes = WriteObject(source, kTransferIgnoreHierarchyLinks);
    EXPECT_EQ(40u, bytes.size());
    ASSERT_TRUE(ReadObject(target, bytes, kTransferIgnoreHierarchyLinks));
    EXPECT_EQ(Vector3f(4, 5, 6), target.GetLocalPosition());
    EXPECT_EQ(&parent, target.GetParent());
    EXPECT_STREQ("t", target.GetName());
}

TEST_F(TransformTest, AChildCountBeyondTheDataIsCorruptNotAllocated)
{
    Transform& t = TransformOf(MakeGameObject("t"));
    std::vector<uint8_t> bytes = WriteObject(t, 0);
    // The child count follows the game object link and the ten floats.
    const int32_t counts[] = {2, 0x10000000, -5};
    for (int32_t count : counts)
    {
        // The 8 bytes of the link and the 40 of the floats put the count at offset 48. Each pass
        // overwrites the same four bytes, so one buffer serves for all counts.
        std::memcpy(&bytes[48], &count, 4);
        Transform* copy = NewSceneObject<Transform>();
        TestLogCapture log;
        EXPECT_FALSE(ReadObject(*copy, bytes, 0)) << count;
        EXPECT_EQ(0, copy->GetChildrenCount()) << count;
        EXPECT_GE(log.size(), 1u);
    }
}

TEST_F(TransformTest, TheTypeTreeMarksChildrenStrongAndTheParentWeak)
{
    Transform& t = TransformOf(MakeGameObject("t"));
    TypeTree tree;
    TypeTree::CopyFrom(t, tree, 0);
    EXPECT_EQ("Transform", tree.m_Type);
    // This is also the stored order. The offsets patched by other tests depend on it, so moving a
    // field here means changing them too.
    const char* names[] = {"m_GameObject", "m_LocalRotation", "m_LocalPosition", "m_LocalScale", "m_Children",
                           "m_Father"};
    const char* types[] = {"PPtr<GameObject>", "Quaternionf", "Vector3f", "Vector3f", "vector", "PPtr<Transform>"};
    ASSERT_EQ(6u, tree.m_Children.size());
    for (size_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ(names[i], tree.m_Children[i]->m_Name);
        EXPECT_EQ(types[i], tree.m_Children[i]->m_Type);
    }
    EXPECT_EQ(0x200800u, tree.m_Children[1]->m_MetaFlag & 0x200800u);
    // The same bit is set on the child links and clear on the parent link, which is how the tree
    // tells strong from weak.
    EXPECT_EQ(0x40u, tree.m_Children[4]->m_MetaFlag & 0x40u);
    EXPECT_EQ(0u, tree.m_Children[5]->m_MetaFlag & 0x40u);
    // A vector is described by an Array node with the element type under data, hence the two extra
    // steps in the path.
    EXPECT_EQ("PPtr<Transform>", FindChildByDottedPath(tree, "m_Children.Array.data")->m_Type);
}

TEST_F(TransformTest, AwakeAfterLoadOnlyDropsCachesWhileOtherAwakesNotify)
{
    // Modes 1 and 3 only drop the cached matrix, while 4 and 8 also send the change message.
    const struct
    {
        int mode;
        bool notified;
    } cases[] = {{3, false}, {1, false}, {4, true}, {8, true}};
    for (const auto& c : cases)
    {
        GameObject& g = MakeListened("g");
        Transform& t = TransformOf(g);
        Matrix4x4f m;
        // Fills the cache, so that finding it invalid after the awake shows that the awake dropped
        // it.
        t.GetLocalToWorldMatrix(m);
        SceneEvents().clear();
        t.AwakeAfterLoad(c.mode);
        EXPECT_FALSE(t.IsCacheValid());
        EXPECT_EQ(c.notified, !SceneEvents().empty() && SceneEvents().back() == "g:OnTransformChanged(11)")
            << c.mode;
    }
}

TEST_F(TransformTest, EulerAnglesAreDegrees)
{
    Transform& t = TransformOf(MakeGameObject("t"));
    t.SetLocalEulerAngles(Vector3f(0, 90, 0));
    // 90 degrees must give the same rotation as kRight radians.
    EXPECT_TRUE(CompareApproximately(AboutY(kRight), t.GetLocalRotation(), 1e-5f));
    EXPECT_TRUE(CompareApproximately(Vector3f(0, 90, 0), t.GetLocalEulerAngles(), 1e-3f));
}

TEST_F(TransformTest, ALoadedChildListedTwiceKeepsOneLink)
{
    // A short and a long list must give the same result.
    const int sizes[] = {3, 40};
    for (int size : sizes)
    {
        Transform& t = TransformOf(MakeGameObject("t"));
        std::vector<Transform*> children;
        for (int i = 0; i < size; ++i)
            children.push_back(&TransformOf(MakeGameObject("c", true, &t)));
        // The second child appears again at the end and the first right after itself.
        Transform::Container& links = t.GetChildrenInternal();
        // Edits the list directly, past the checks of SetParent. With three children c0 c1 c2 it
        // becomes c0 c0 c1 c2 c1, and the read must keep the first of each: c0 c1 c2.
        links.push_back(LazyObjectPtr<Transform>(children[1]));
        links.insert(links.begin() + 1, LazyObjectPtr<Transform>(children[0]));
        const std::vector<uint8_t> bytes = WriteObject(t, 0);

        Transform* copy = NewSceneObject<Transform>();
        TestLogCapture log;
        ASSERT_TRUE(ReadObject(*copy, bytes, 0));
        // Two links are repeated, but the whole list gets one line.
        EXPECT_EQ(1u, log.size()) << size;
        ASSERT_EQ(size, copy->GetChildrenCount());
        // The children share one name, so only their pointers can show that the order was kept.
        for (int i = 0; i < size; ++i)
            EXPECT_EQ(children[static_cast<size_t>(i)], copy->GetChildPtr(i)) << size << " at " << i;
        // Takes the two extra links out again by position, so that t lists each child once when
        // the scene is torn down.
        links.erase(links.begin() + 1);
        links.pop_back();
    }
    // A clean list logs nothing.
    Transform& clean = TransformOf(MakeGameObject("clean"));
    MakeGameObject("a", true, &clean);
    MakeGameObject("b", true, &clean);
    Transform* copy = NewSceneObject<Transform>();
    TestLogCapture log;
    ASSERT_TRUE(ReadObject(*copy, WriteObject(clean, 0), 0));
    EXPECT_EQ(0u, log.size());
    EXPECT_EQ(2, copy->GetChildrenCount());
}

// Links a damaged file may hold, as the read leaves them (instance IDs, not yet resolved): each is
// mended before the level wakes, with one line, and destroying the parent then leaves no child
// linked to it.
TEST_F(TransformTest, LoadedLinksThatBreakTheHierarchyAreMendedByTheChildsOwnLink)
{
    // Makes a link that holds only an instance ID, with 0 for no object, instead of one built from
    // a pointer.
    auto link = [](Object* object) {
        LazyObjectPtr<Transform> lazy;
        lazy.SetInstanceID(object != nullptr ? object->GetInstanceID() : 0);
        return lazy;
    };
    const struct
    {
        const char* what;
        // Parent and child links of p, c and q (q a second transform) as stored.
        void (*damage)(Transform& p, Transform& c, Transform& q, GameObject& pObject);
        // c's parent and the three child lists after the mend, by name.
        const char* parentOfC;
        // The child's own link decides. A parent that it names gains it if it was not listed, and
        // any other list loses it. A link to itself or to something that is not a transform is
        // cleared, and the loop is cut at c, which becomes a root and keeps p.
        std::vector<std::string> childrenOfP, childrenOfC, childrenOfQ;
    } cases[] = {
        {"the parent does not list its child", [](Transform&, Transform&, Transform&, GameObject&) {}, "p", {"c"}, {}, {}},
        {"a parent lists a child that names another parent",
         [](Transform& p, Transform&, Transform& q, GameObject&) { p.GetChildrenInternal().push_back(q.GetChildrenInternal()[0]); },
         "q", {}, {}, {"c"}},
        {"a parent link to a game object",
         [](Transform&, Transform& c, Transform&, GameObject& pObject) { c.GetParentLinkInternal().SetInstanceID(pObject.GetInstanceID()); },
         nullptr, {}, {}, {}},
        {"its own parent", [](Transform&, Transform& c, Transform&, GameObject&) { c.GetParentLinkInternal().SetInstanceID(c.GetInstanceID()); },
         nullptr, {}, {}, {}},
        {"a loop of two",
         [](Transform& p, Transform& c, Transform&, GameObject&) {
             // Both links of both transforms are set, so p and c each name and list the other
             // while q still lists c as well.
             c.GetParentLinkInternal().SetInstanceID(p.GetInstanceID());
             c.GetChildrenInternal().push_back(LazyObjectPtr<Transform>());
             c.GetChildrenInternal().back().SetInstanceID(p.GetInstanceID());
             p.GetParentLinkInternal().SetInstanceID(c.GetInstanceID());
             p.GetChildrenInternal().push_back(LazyObjectPtr<Transform>());
             p.GetChildrenInternal().back().SetInstanceID(c.GetInstanceID());
         },
         nullptr, {}, {"p"}, {}},
    };
    for (const auto& c : cases)
    {
        GameObject& pObject = MakeGameObject("p");
        GameObject& cObject = MakeGameObject("c");
        GameObject& qObject = MakeGameObject("q");
        Transform& p = TransformOf(pObject);
        Transform& child = TransformOf(cObject);
        Transform& q = TransformOf(qObject);
        // c names p, which does not list it; q lists c, which does not name it.
        child.GetParentLinkInternal() = link(&p);
        q.GetChildrenInternal().push_back(link(&child));
        // The first case keeps the mismatch made above as its damage. The others start from a
        // sound pair, c under q, so that their own function supplies the break.
        if (std::string(c.what) != "the parent does not list its child")
        {
            child.GetParentLinkInternal() = link(&q);
        }
        c.damage(p, child, q, pObject);
        TestLogCapture log;
        Transform* loaded[] = {&p, &child, &q};
        Transform::MendLoadedHierarchy(loaded, 3);
        // One line is expected even where several links were wrong, as in the loop.
        ASSERT_EQ(1u, log.size()) << c.what;
        // A position of 0 means that the message begins with this text.
        EXPECT_EQ(0u, log.messages()[0].find("Loaded transforms broke the hierarchy (game object '")) << c.what;
        EXPECT_EQ(c.parentOfC == nullptr ? std::string() : std::string(c.parentOfC),
                  child.GetParent() != nullptr ? std::string(child.GetParent()->GetName()) : std::string())
            << c.what;
        EXPECT_EQ(c.childrenOfP, ChildNames(p)) << c.what;
        EXPECT_EQ(c.childrenOfC, ChildNames(child)) << c.what;
        EXPECT_EQ(c.childrenOfQ, ChildNames(q)) << c.what;
        // Whole again: a second pass finds nothing, every walk up ends.
        log.clear();
        Transform::MendLoadedHierarchy(loaded, 3);
        EXPECT_EQ(0u, log.size()) << c.what;
        for (Transform* t : loaded)
        {
            int depth = 0;
            // Three transforms allow a walk of at most 3 steps. The bound of 4 makes a remaining
            // loop fail the test instead of running forever.
            for (Transform* up = t; up != nullptr && depth < 4; up = up->GetParent())
                ++depth;
            EXPECT_LT(depth, 4) << c.what;
        }
        // Destroying the parents first leaves nothing linked to them.
        const int32_t childID = child.GetInstanceID();
        DestroyGameObjectHierarchy(pObject);
        DestroyGameObjectHierarchy(qObject);
        // Found when c was left as a root. It is then no part of what was destroyed above, so its
        // parent must be null and it is removed here.
        if (Object* survivor = Object::FindLoadedObject(childID))
        {
            EXPECT_EQ(static_cast<Transform*>(survivor)->GetParent(), nullptr) << c.what;
            DestroyGameObjectHierarchy(cObject);
        }
    }
}

// A stored rotation, position or scale that is no number (or a rotation of no length) is reset as
// it is read, and the transform says so once it wakes, naming its game object; finite values, a
// negative (mirroring) scale among them, load as they stand and say nothing.
TEST_F(TransformTest, StoredValuesThatAreNoNumberAreResetWithOneLineOnceItWakes)
{
    const float nan = std::nanf("");
    const float inf = INFINITY;
    // The rotation's four floats follow the game object reference, then the position's three and
    // the scale's three.
    const size_t rotation = 8, position = 24, scale = 36;
    const std::string lead = "The Transform of game object 't' has stored values it cannot use, each put back to its default: ";
    const struct
    {
        const char* what;
        // Pairs of a byte offset and the float to write there. Components are 4 bytes apart, so
        // position + 8 is z and rotation + 12 is w.
        std::vector<std::pair<size_t, float>> damage;
        // The whole line expected in the log, or empty when nothing may be logged. One line covers
        // all the fields that were reset.
        std::string line;
        Quaternionf rotation;
        // One bad component resets the whole vector: a scale of (nan, 2, 2) becomes (1, 1, 1), not
        // (1, 2, 2).
        Vector3f position, scale;
    } cases[] = {
        {"intact", {}, "", Quaternionf(0, 0, 0, 1), Vector3f(1, 2, 3), Vector3f(2, 2, 2)},
        {"scale x nan", {{scale, nan}}, lead + "its scale (nan, 2, 2), not finite, becomes (1, 1, 1).", Quaternionf(0, 0, 0, 1),
         Vector3f(1, 2, 3), Vector3f(1, 1, 1)},
        {"position z inf and scale y -inf", {{position + 8, inf}, {scale + 4, -inf}},
         lead + "its position (1, 2, inf), not finite, becomes (0, 0, 0); its scale (2, -inf, 2), not finite, becomes (1, 1, 1).",
         Quaternionf(0, 0, 0, 1), Vector3f(0, 0, 0), Vector3f(1, 1, 1)},
        {"rotation w nan", {{rotation + 12, nan}}, lead + "its rotation (0, 0, 0, nan), not a rotation, becomes (0, 0, 0, 1).",
         Quaternionf(0, 0, 0, 1), Vector3f(1, 2, 3), Vector3f(2, 2, 2)},
        {"rotation of no length", {{rotation + 12, 0}}, lead + "its rotation (0, 0, 0, 0), not a rotation, becomes (0, 0, 0, 1).",
         Quaternionf(0, 0, 0, 1), Vector3f(1, 2, 3), Vector3f(2, 2, 2)},
        {"a mirroring scale and a far position", {{scale, -2}, {position, 1e30f}}, "", Quaternionf(0, 0, 0, 1), Vector3f(1e30f, 2, 3),
         Vector3f(-2, 2, 2)},
        {"a scale of 0", {{scale + 4, 0}}, "", Quaternionf(0, 0, 0, 1), Vector3f(1, 2, 3), Vector3f(2, 0, 2)},
    };
    Transform& t = TransformOf(MakeGameObject("t"));
    t.SetLocalPosition(Vector3f(1, 2, 3));
    t.SetLocalScale(Vector3f(2, 2, 2));
    // Written once and copied for each case, so damage does not add up. The rotation is the
    // identity, so setting its w to 0 leaves a rotation of no length.
    const std::vector<uint8_t> stored = WriteObject(t, 0);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = stored;
        for (const auto& [at, value] : c.damage)
            std::memcpy(&bytes[at], &value, sizeof value);
        Transform* copy = NewSceneObject<Transform>();
        // Bad values do not make the read itself fail; they are replaced and the rest loads.
        ASSERT_TRUE(ReadObject(*copy, bytes, 0));
        EXPECT_EQ(c.rotation, copy->GetLocalRotation()) << "mended as it is read";
        EXPECT_EQ(c.position, copy->GetLocalPosition());
        EXPECT_EQ(c.scale, copy->GetLocalScale());
        // Opened after the read, so it counts only what waking logs.
        TestLogCapture log;
        copy->AwakeAfterLoad(1);
        // The second wake must not repeat the line: the count below stays at 1.
        copy->AwakeAfterLoad(1);
        if (c.line.empty())
        {
            EXPECT_EQ(0u, log.size()) << (log.size() != 0 ? log.messages()[0] : std::string());
        }
        else
        {
            ASSERT_EQ(1u, log.size());
            EXPECT_EQ(c.line, log.messages()[0]);
        }
    }
}
