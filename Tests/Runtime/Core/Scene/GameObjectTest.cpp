/*
 * Tests GameObject's data and its dealings with components: layers, tags, lookup, messages, the
 * supported-message mask, shared names and hide flags, and serialization. Behavior is observed
 * through RecordingComponent, which logs events to SceneEvents() and keeps the masks it was
 * notified of. The Write and Read helpers run an object through the binary transfer classes in
 * memory, so tests can check exact sizes, round trips and corrupt input. Objects that are filled
 * by Read come from ProduceObject and get an instance ID first, whereas scene objects come from
 * MakeGameObject with a transform at index 0.
 */
#include "Runtime/Core/Scene/GameObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/Transfer/BinaryReadTransfer.h"
#include "Runtime/Core/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Core/Transfer/MemoryCacheReader.h"
#include "Runtime/Core/Transfer/MemoryCacheWriter.h"
#include "Runtime/Core/Transfer/ReferenceRemapTransfer.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Tests/Runtime/Core/BaseClasses/TestLogCapture.h"
#include "Tests/Runtime/Core/Scene/SceneTestScope.h"

using Varav::GameObject;

namespace
{
class GameObjectTest : public testing::Test
{
protected:
    // GoogleTest constructs a new fixture for each test, so the scope is set up before the test
    // body and torn down after it.
    SceneTestScope scope;

    // Attaches through the internal path, which leaves out the awake and the announcements that
    // AddComponentAndAwake makes. Recorders therefore take indices 1, 2 and so on, in call order.
    RecordingComponent& AddRecorder(GameObject& gameObject, const char* label)
    {
        RecordingComponent* component = NewSceneObject<RecordingComponent>();
        component->label = label;
        gameObject.AddComponentInternal(component);
        return *component;
    }
};

std::vector<std::string> ListNames(int list)
{
    std::vector<std::string> names;
    // The list is circular and its head is a sentinel: the walk stops on returning to it and
    // doesn't read its owner. An empty list, whose head points to itself, gives no names.
    Varav::GameObjectListNode& head = Varav::GetGameObjectLists()->lists[list];
    for (Varav::GameObjectListNode* n = head.next; n != &head; n = n->next)
        names.push_back(n->owner->GetName());
    return names;
}

std::vector<uint8_t> Write(Object& object, TransferFlags flags)
{
    std::vector<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer transfer(flags);
    transfer.GetCachedWriter().InitWrite(sink);
    object.SerializeWrite(transfer);
    // Ends the cached write before the bytes are returned, since data may still sit in the
    // writer's cache until then.
    transfer.GetCachedWriter().EndWrite();
    return bytes;
}

// Reads into the object; answers whether the reader stayed in bounds.
bool Read(Object& object, const std::vector<uint8_t>& bytes, TransferFlags flags)
{
    MemoryCacheReader provider(bytes);
    BinaryReadTransfer transfer(flags);
    transfer.GetCachedReader().InitRead(provider, 0, bytes.size());
    object.SerializeRead(transfer);
    // The bounds state is taken while the read is still open, before EndRead closes it.
    const bool inBounds = !transfer.GetCachedReader().IsOutOfBounds();
    transfer.GetCachedReader().EndRead();
    return inBounds;
}

// Appends the four bytes in the machine's own order, so hand-built input matches an unswapped read
// with flags 0.
void PutInt(std::vector<uint8_t>& bytes, int32_t value)
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&value);
    bytes.insert(bytes.end(), p, p + 4);
}
}

TEST_F(GameObjectTest, ANewGameObjectIsInactiveUncomputedAndInNoList)
{
    GameObject* gameObject = ProduceObject<GameObject>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(gameObject);
    // 255 marks an active state that has not been computed yet. It differs from 0, which means
    // computed and inactive and is what AllocateRegistersResetsAndAwakes expects after an awake.
    EXPECT_EQ(255, gameObject->GetCachedActiveState());
    EXPECT_FALSE(gameObject->IsActiveFlagSet());
    EXPECT_FALSE(gameObject->GetActiveNode().IsLinked());
    EXPECT_STREQ("", gameObject->GetName());
    EXPECT_EQ(0u, gameObject->GetSupportedMessages());
}

TEST_F(GameObjectTest, LayersOutsideTheRangeAreRefused)
{
    const struct
    {
        uint32_t layer;
        uint32_t expected;
        // 31 and 0 are the ends of the valid range and 32 is the first value past it. A refused
        // layer must leave the earlier 7 in place, so 7 is the expected result for both bad
        // values.
        bool logs;
    } cases[] = {{31, 31, false}, {0, 0, false}, {32, 7, true}, {0xFFFFFFFFu, 7, true}};
    for (const auto& c : cases)
    {
        GameObject& gameObject = MakeGameObject("g");
        RecordingComponent& recorder = AddRecorder(gameObject, "r");
        // Starting from 7 makes each valid case a real change, so OnLayersChanged is due, and lets
        // a refused case show that nothing was overwritten.
        gameObject.SetLayer(7);
        SceneEvents().clear();
        TestLogCapture log;
        gameObject.SetLayer(c.layer);
        EXPECT_EQ(c.expected, gameObject.GetLayer()) << c.layer;
        if (c.logs)
        {
            ASSERT_EQ(1u, log.size());
            EXPECT_EQ("A game object can only be in one layer. The layer needs to be in the range [0...31]",
                      log.messages()[0]);
            EXPECT_TRUE(SceneEvents().empty());
        }
        else
        {
            EXPECT_EQ(0u, log.size());
            EXPECT_EQ(std::vector<std::string>{recorder.label + ":OnLayersChanged"}, SceneEvents());
        }
    }
}

TEST_F(GameObjectTest, TagsMoveActiveGameObjectsBetweenTheLists)
{
    GameObject& first = MakeGameObject("first");
    GameObject& second = MakeGameObject("second");
    GameObject& sleeping = MakeGameObject("sleeping", false);
    EXPECT_EQ((std::vector<std::string>{"first", "second"}), ListNames(Varav::kUntaggedGameObjectList));

    first.SetTag(5);
    EXPECT_EQ(std::vector<std::string>{"second"}, ListNames(Varav::kUntaggedGameObjectList));
    EXPECT_EQ(std::vector<std::string>{"first"}, ListNames(Varav::kTaggedGameObjectList));

    // Setting a tag moves an object between lists only while it is active. An inactive one keeps
    // the tag but stays unlinked.
    sleeping.SetTag(3);
    EXPECT_FALSE(sleeping.GetActiveNode().IsLinked());

    second.SetTag(9);
    // Going through 0 takes "first" out of the tagged list, and tag 2 then puts it back at the
    // tail, behind "second".
    first.SetTag(0);
    first.SetTag(2);
    // Relinking appends: the last relinked comes last.
    EXPECT_EQ((std::vector<std::string>{"second", "first"}), ListNames(Varav::kTaggedGameObjectList));
}

TEST_F(GameObjectTest, ComponentLookups)
{
    GameObject& gameObject = MakeGameObject("g");
    // An object straight from Allocate has no components, not even a transform, so the lookup has
    // to cope with an empty container.
    GameObject& empty = *GameObject::Allocate(0);
    EXPECT_EQ(nullptr, empty.FindComponentExact(Transform::GetClassIDStatic()));

    RecordingComponent& a = AddRecorder(gameObject, "a");
    PlainComponent* plain = NewSceneObject<PlainComponent>();
    gameObject.AddComponentInternal(plain);
    RecordingComponent& b = AddRecorder(gameObject, "b");
    PlainComponent* foreign = NewSceneObject<PlainComponent>();

    EXPECT_EQ(&TransformOf(gameObject), gameObject.FindComponentExact(4));
    EXPECT_EQ(&a, gameObject.FindComponentExact(RecordingComponent::GetClassIDStatic()));
    // The exact lookup ignores inheritance, so asking for the base class finds nothing even though
    // each attached component derives from it. The derived lookup below returns the first match,
    // the transform at index 0.
    EXPECT_EQ(nullptr, gameObject.FindComponentExact(Varav::Component::GetClassIDStatic()));
    EXPECT_EQ(&TransformOf(gameObject), gameObject.FindComponentDerived(Varav::Component::GetClassIDStatic()));
    // Transform, a, plain and b make four. Only a and b are recorders, hence two in the next
    // check.
    EXPECT_EQ(4, gameObject.CountDerivedComponents(Varav::Component::GetClassIDStatic()));
    EXPECT_EQ(2, gameObject.CountDerivedComponents(RecordingComponent::GetClassIDStatic()));
    EXPECT_EQ(3, gameObject.GetComponentIndex(&b));
    EXPECT_EQ(-1, gameObject.GetComponentIndex(foreign));
    EXPECT_EQ(&gameObject, plain->GetGameObjectPtr());
}

TEST_F(GameObjectTest, RemovingTheMiddleComponentKeepsTheOthersInOrder)
{
    GameObject& gameObject = MakeGameObject("g");
    RecordingComponent& a = AddRecorder(gameObject, "a");
    RecordingComponent& b = AddRecorder(gameObject, "b");
    RecordingComponent& c = AddRecorder(gameObject, "c");
    // The order is transform, a, b, c, so b is at index 2. Removing it shifts c from 3 down to 2.
    gameObject.RemoveComponentAtIndex(gameObject.GetComponentIndex(&b));
    ASSERT_EQ(3, gameObject.GetComponentCount());
    EXPECT_EQ(&a, gameObject.GetComponentPtrAtIndex(1));
    EXPECT_EQ(&c, gameObject.GetComponentPtrAtIndex(2));
    EXPECT_EQ(nullptr, b.GetGameObjectPtr());
    // Without an owner, GetName falls back to the class name.
    EXPECT_STREQ("RecordingComponent", b.GetName());
}

TEST_F(GameObjectTest, AddingWithAwakeWakesByActivityThenAnnouncesIt)
{
    const struct
    {
        bool active;
        const char* awake;
    } cases[] = {{true, "new:awake8"}, {false, "new:awake0"}};
    for (const auto& c : cases)
    {
        GameObject& gameObject = MakeGameObject("g", c.active);
        AddRecorder(gameObject, "old");
        gameObject.SetHideFlags(3);
        RecordingComponent* added = NewSceneObject<RecordingComponent>();
        added->label = "new";
        added->reportedMask = 0x40;
        SceneEvents().clear();
        gameObject.AddComponentAndAwake(added);
        // The new component awakes before anyone hears of it. The announcement then goes to all
        // recorders in container order, including the new one itself.
        EXPECT_EQ((std::vector<std::string>{c.awake, "old:OnDidAddComponent", "new:OnDidAddComponent"}),
                  SceneEvents());
        EXPECT_EQ(3, added->GetHideFlags());
        // The transform reports its bit because "old" takes "OnTransformChanged".
        const uint32_t expected = 0x40u | Varav::kSupportsTransformChanged;
        EXPECT_EQ(expected, gameObject.GetSupportedMessages());
        // One entry means the new component was notified once, with the complete mask. Separate
        // notices for 0x40 and the transform's bit would give two entries.
        EXPECT_EQ(std::vector<uint32_t>{expected}, added->changedMasks);
        EXPECT_TRUE(TransformOf(gameObject).HasChangeListeners());
    }
}

TEST_F(GameObjectTest, AHandlerThatRemovesALaterComponentDoesNotBreakTheWalk)
{
    GameObject& gameObject = MakeGameObject("g");
    RecordingComponent& a = AddRecorder(gameObject, "a");
    AddRecorder(gameObject, "b");
    AddRecorder(gameObject, "c");
    a.onMessage = [](RecordingComponent& self, int, MessageData&) {
        GameObject& owner = self.GetGameObject();
        // Leaves the transform and "a", so "b" and "c" vanish while the message is still being
        // delivered. The walk must notice the shorter container and not step to index 2 or 3.
        while (owner.GetComponentCount() > 2)
            owner.RemoveComponentAtIndex(owner.GetComponentCount() - 1);
    };
    SceneEvents().clear();
    MessageData data;
    gameObject.SendMessageAny(kOnLayersChanged, data);
    EXPECT_EQ(std::vector<std::string>{"a:OnLayersChanged"}, SceneEvents());
}

TEST_F(GameObjectTest, MessagesReachOnlyComponentsWhoseClassTakesThem)
{
    GameObject& gameObject = MakeGameObject("g");
    gameObject.AddComponentInternal(NewSceneObject<PlainComponent>());
    RecordingComponent& r = AddRecorder(gameObject, "r");
    SceneEvents().clear();

    MessageData data;
    // Sending through a component passes the message to its whole game object. The recorder logs
    // it and PlainComponent, whose class doesn't take it, is skipped.
    r.SendMessageAny(kOnLayersChanged, data);
    EXPECT_TRUE(gameObject.WillHandleMessage(kOnLayersChanged));
    EXPECT_FALSE(gameObject.WillHandleMessage(kOnApplicationQuit));
    PlainComponent* detached = NewSceneObject<PlainComponent>();
    // A detached component has no game object to pass the message to, so nothing is recorded. The
    // two expected events come from the send through r above and the direct send to r below.
    detached->SendMessageAny(kOnLayersChanged, data);
    Varav::SendMessageToComponent(*detached, kOnLayersChanged, data);
    Varav::SendMessageToComponent(r, kOnLayersChanged, data);
    EXPECT_EQ((std::vector<std::string>{"r:OnLayersChanged", "r:OnLayersChanged"}), SceneEvents());
}

TEST_F(GameObjectTest, TheMaskIsTheUnionOfTheComponentsAndStaysZeroOnceDestroying)
{
    GameObject& gameObject = MakeGameObject("g");
    RecordingComponent& a = AddRecorder(gameObject, "a");
    RecordingComponent& b = AddRecorder(gameObject, "b");
    a.reportedMask = 0x1;
    b.reportedMask = 0x100;
    gameObject.UpdateSupportedMessages();
    // 0x1 and 0x100 combine to 0x101. The transform adds its own bit because the recorders take
    // "OnTransformChanged".
    EXPECT_EQ(0x101u | Varav::kSupportsTransformChanged, gameObject.GetSupportedMessages());
    gameObject.UpdateSupportedMessages();
    EXPECT_EQ(1u, a.changedMasks.size()) << "an unchanged mask notifies nobody";

    SceneEvents().clear();
    gameObject.WillDestroy();
    EXPECT_EQ((std::vector<std::string>{"a:willDestroy", "b:willDestroy"}), SceneEvents());
    a.changedMasks.clear();
    // After WillDestroy, recomputing must not bring the bits back, although both components still
    // report them, and must not notify anyone.
    gameObject.UpdateSupportedMessages();
    EXPECT_EQ(0u, gameObject.GetSupportedMessages());
    EXPECT_TRUE(a.changedMasks.empty());
    gameObject.UpdateSupportedMessages();
    EXPECT_EQ(0u, gameObject.GetSupportedMessages());
}

TEST_F(GameObjectTest, NamesAndHideFlagsAreSharedWithTheComponents)
{
    GameObject& gameObject = MakeGameObject("before");
    RecordingComponent& a = AddRecorder(gameObject, "a");
    // The name is stored on the game object, so setting it through one component changes what the
    // owner and its other components return.
    a.SetName("after");
    EXPECT_STREQ("after", gameObject.GetName());
    EXPECT_STREQ("after", TransformOf(gameObject).GetName());
    PlainComponent* detached = NewSceneObject<PlainComponent>();
    // With no game object to hold it, the name is dropped and the class name remains.
    detached->SetName("ignored");
    EXPECT_STREQ("PlainComponent", detached->GetName());
    gameObject.SetHideFlags(5);
    EXPECT_EQ(5, a.GetHideFlags());
    EXPECT_EQ(5, TransformOf(gameObject).GetHideFlags());
}

TEST_F(GameObjectTest, TransferRoundTripKeepsEveryFieldAndLeavesComponentsUnresolved)
{
    GameObject& source = MakeGameObject("Lamp post");
    RecordingComponent& r = AddRecorder(source, "r");
    source.SetLayer(9);
    source.SetTag(12);
    const std::vector<uint8_t> bytes = Write(source, 0);
    // count, 2 x (class, file, path), layer, name (4 + 9 + 3 pad), tag, active
    EXPECT_EQ(4u + 2 * 12 + 4 + 16 + 2 + 1, bytes.size());

    GameObject* copy = ProduceObject<GameObject>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(copy);
    ASSERT_TRUE(Read(*copy, bytes, 0));
    EXPECT_STREQ("Lamp post", copy->GetName());
    EXPECT_EQ(9u, copy->GetLayer());
    EXPECT_EQ(12, copy->GetTag());
    EXPECT_TRUE(copy->IsActiveFlagSet());
    ASSERT_EQ(2, copy->GetComponentCount());
    Varav::GameObject::Container& entries = copy->GetComponentContainerInternal();
    // Checked before GetComponentPtrAtIndex, because that call resolves the entry and writes the
    // pointer back. Reading the instance ID in between leaves it unresolved.
    EXPECT_FALSE(entries[1].component.IsResolved());
    EXPECT_EQ(r.GetInstanceID(), entries[1].component.GetInstanceID());
    EXPECT_EQ(&r, copy->GetComponentPtrAtIndex(1));
    EXPECT_TRUE(entries[1].component.IsResolved());
    EXPECT_EQ(RecordingComponent::GetClassIDStatic(), copy->GetComponentClassIDAtIndex(1));
}

TEST_F(GameObjectTest, IgnoringHierarchyLinksLeavesTheComponentListAlone)
{
    GameObject& source = MakeGameObject("src");
    AddRecorder(source, "r");
    const std::vector<uint8_t> bytes = Write(source, kTransferIgnoreHierarchyLinks);
    // With the component list left out, 15 bytes remain: layer 4, name length 4, "src" padded to
    // 4, tag 2 and active flag 1.
    EXPECT_EQ(4u + 4 + 4 + 2 + 1, bytes.size());
    GameObject& target = MakeGameObject("dst");
    ASSERT_TRUE(Read(target, bytes, kTransferIgnoreHierarchyLinks));
    EXPECT_STREQ("src", target.GetName());
    // The target keeps the transform it had, since reading with the same flag must not clear or
    // replace its list. Both sides need the flag, or the reader would take the layer for a
    // component count.
    EXPECT_EQ(1, target.GetComponentCount());
    EXPECT_EQ(&TransformOf(target), target.GetComponentPtrAtIndex(0));
}

TEST_F(GameObjectTest, CountsLargerThanTheRemainingBytesAreCorruptNotAllocated)
{
    // Three entries need 36 bytes but 24 follow, so 3 is the smallest count that doesn't fit. The
    // others cover a huge count and a negative one, which must be rejected before any container is
    // sized from them.
    const int32_t counts[] = {3, 0x7FFFFFFF, -1};
    for (int32_t count : counts)
    {
        std::vector<uint8_t> bytes;
        PutInt(bytes, count);
        for (int i = 0; i < 6; ++i)
            PutInt(bytes, 2);  // room for two entries only
        GameObject* target = ProduceObject<GameObject>(kMemBaseObject, kCreateObjectDefault);
        Object::AssignNewInstanceID(target);
        TestLogCapture log;
        EXPECT_FALSE(Read(*target, bytes, 0)) << count;
        EXPECT_EQ(0, target->GetComponentCount()) << count;
        EXPECT_GE(log.size(), 1u) << count;
    }
    // A name length beyond the data is reported the same way.
    std::vector<uint8_t> bytes;
    // No components, layer 0, then a name length of 2^30 with no characters behind it. The name
    // must stay empty.
    PutInt(bytes, 0);
    PutInt(bytes, 0);
    PutInt(bytes, 1 << 30);
    GameObject* target = ProduceObject<GameObject>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(target);
    TestLogCapture log;
    EXPECT_FALSE(Read(*target, bytes, 0));
    EXPECT_STREQ("", target->GetName());
}

namespace
{
// Stands in for an ID mapping: it notes each visited ID with its flags and returns the ID plus
// 1000, so a rewritten reference is easy to recognize. Zero stays zero, which keeps null
// references null.
class RecordingRemap : public GenerateIDFunctor
{
public:
    int32_t GenerateInstanceID(int32_t id, TransferMetaFlags flags) override
    {
        seen.push_back(std::make_pair(id, flags));
        return id == 0 ? 0 : id + 1000;
    }
    std::vector<std::pair<int32_t, TransferMetaFlags>> seen;
};
}

TEST_F(GameObjectTest, RemappingVisitsEveryComponentAsAStrongReference)
{
    GameObject& gameObject = MakeGameObject("g");
    RecordingComponent& r = AddRecorder(gameObject, "r");
    const int32_t transformID = TransformOf(gameObject).GetInstanceID();
    RecordingRemap remap;
    ReferenceRemapTransfer transfer(0, true);
    transfer.SetGenerateIDFunctor(&remap);
    gameObject.SerializeRemapPPtrs(transfer);
    ASSERT_EQ(2u, remap.seen.size());
    EXPECT_EQ(transformID, remap.seen[0].first);
    EXPECT_EQ(r.GetInstanceID(), remap.seen[1].first);
    // Masking first means the three bits must be present while other flag bits may be set as well.
    EXPECT_EQ(0x10041u, remap.seen[0].second & 0x10041u);
    EXPECT_EQ(r.GetInstanceID() + 1000, gameObject.GetComponentContainerInternal()[1].component.GetInstanceID());
    // Remapping stores the new ID in place of the pointer, so the entry is unresolved again until
    // its next use.
    EXPECT_FALSE(gameObject.GetComponentContainerInternal()[1].component.IsResolved());
}

TEST_F(GameObjectTest, TheTypeTreeDescribesTheFieldsInOrder)
{
    GameObject& gameObject = MakeGameObject("g");
    TypeTree tree;
    TypeTree::CopyFrom(gameObject, tree, 0);
    EXPECT_EQ("Base", tree.m_Name);
    EXPECT_EQ("GameObject", tree.m_Type);
    EXPECT_EQ(4, tree.m_Version);
    const char* names[] = {"m_Component", "m_Layer", "m_Name", "m_Tag", "m_IsActive"};
    const char* types[] = {"vector", "unsigned int", "string", "UInt16", "bool"};
    // Asserted before the loop, which indexes five children without further checks.
    ASSERT_EQ(5u, tree.m_Children.size());
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(names[i], tree.m_Children[i]->m_Name);
        EXPECT_EQ(types[i], tree.m_Children[i]->m_Type);
    }
    // The path runs through the levels a vector adds to the tree: Array, then data for one
    // element, which here is a pair whose second half is the component reference.
    const TypeTree* second = FindChildByDottedPath(tree, "m_Component.Array.data.second");
    ASSERT_NE(nullptr, second);
    EXPECT_EQ("PPtr<Component>", second->m_Type);
    EXPECT_EQ("pair", FindChildByDottedPath(tree, "m_Component.Array.data")->m_Type);
}

TEST_F(GameObjectTest, AllocateRegistersResetsAndAwakes)
{
    GameObject* gameObject = GameObject::Allocate(0);
    EXPECT_EQ(gameObject, Object::FindLoadedObject(gameObject->GetInstanceID()));
    EXPECT_EQ(1, gameObject->GetClassID());
    EXPECT_EQ(0, gameObject->GetCachedActiveState()) << "the awake computed the state";
}
