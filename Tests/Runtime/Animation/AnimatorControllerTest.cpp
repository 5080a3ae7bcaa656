// Animator controllers: a loaded controller's bindings built once, its clip dependencies, its
// messages to users on a clip change and at destruction, its identifier texts; the override
// controller's effective and override clip lists, name lookups, edits and their messages, chains
// of override controllers that lead back to themselves; a level of both read back through the
// persistent manager.
#include "Runtime/Animation/AnimatorOverrideController.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/Rezizuv/ControllerConstant.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Core/Transfer/TypeTreeTransfer.h"
#include "Runtime/Core/Events/EventManager.h"
#include "Runtime/Core/Files/BaseDirectory.h"
#include "Runtime/Core/Scene/AwakeFromLoadQueue.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Tests/Runtime/Animation/AnimationTestScope.h"
#include "Tests/Runtime/Animation/Support/AnimationDataBuilder.h"
#include "Tests/Runtime/Core/Files/TemporaryFolder.h"
#include "Tests/Runtime/Core/Shared/DeleteAllObjectsByInstanceID.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace animator_controller_test
{
using namespace animation_test_support;
typedef std::vector<uint8_t> Bytes;

// Bindings as the binding layer makes them would need that layer; these stand-ins take a block
// larger than the arena's, so a build shows in the owner's allocator, and record each call.
struct BindingCalls
{
    // Counts calls before the controller is looked at, so a call with a null controller counts
    // too. An unchanged count therefore proves that the create function was not called at all.
    int builds = 0;
    int frees = 0;
    // A copy of the clip list handed to the latest build. It shows which clips the bindings were
    // made from, for example the replacement instead of the original for an override controller.
    AnimationClipVector lastClips;
    // Not owned. It points at a vector on a test's stack, so the test has to set it back to null
    // before that vector goes, or a later free would append to a dead one.
    std::vector<std::string>* events = nullptr;
};
// Global because the binding functions are plain function pointers without a context argument. The
// fixture's constructor resets it, so counts start at zero in each test.
BindingCalls g_Calls;

// The block is handed out without being filled in. The result serves as a pointer to compare with
// null or with another result, and nothing may read bindings through it.
AnimationSetBindings* RecordingCreate(const rezizuv::ControllerConstant* controller, const PPtr<AnimationClip>* clips,
                                      uint32_t count, rezizuv::memory::Allocator& allocator)
{
    ++g_Calls.builds;
    g_Calls.lastClips.assign(clips, clips + count);
    return controller != nullptr ? static_cast<AnimationSetBindings*>(allocator.Allocate(5000, 16)) : nullptr;
}

// Notes the free before it happens, so that a test collecting events can place it between the
// messages sent by the dying controller.
void RecordingDestroy(AnimationSetBindings* bindings, rezizuv::memory::Allocator& allocator)
{
    ++g_Calls.frees;
    if (g_Calls.events != nullptr)
        g_Calls.events->push_back("bindings freed");
    allocator.Deallocate(bindings);
}

// Reads the object from the bytes and answers whether it took exactly all of them: running past
// the end fails, and so do bytes left over. It does not awake the object; a test that needs the
// loaded state calls AwakeAfterLoad itself.
template <class T>
bool ReadObject(T& object, const Bytes& bytes)
{
    MemoryCacheReader provider(bytes);
    BinaryReadTransfer transfer(0);
    transfer.GetCachedReader().InitRead(provider, 0, bytes.size());
    object.SerializeRead(transfer);
    // Both conditions are taken while the read is still open, before EndRead closes it.
    const bool whole = !transfer.GetCachedReader().IsOutOfBounds() && transfer.GetCachedReader().GetBytesLeft() == 0;
    transfer.GetCachedReader().EndRead();
    return whole;
}

// Writes with the same flags, 0, that ReadObject reads with, so the two form a round trip: write,
// read into a fresh object, write again and compare the bytes.
template <class T>
Bytes ObjectBytes(T& object)
{
    Bytes bytes;
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer transfer(0);
    transfer.GetCachedWriter().InitWrite(sink);
    object.SerializeWrite(transfer);
    transfer.GetCachedWriter().EndWrite();
    return bytes;
}

// Makes an object and gives it an instance ID, without which a PPtr could not name it. The object
// is not awoken, and the reference returned does not own it.
template <class T>
T& NewObject()
{
    T* object = ProduceObject<T>(kMemAnimation, kCreateObjectDefault);
    Object::AssignNewInstanceID(object);
    return *object;
}

// Picks one receiver's messages out of the common record, in the order sent. The record grows
// until a test clears it, so a second check of the same receiver needs a clear in between. The
// receiver is only compared by address.
std::vector<std::string> MessagesTo(Object* receiver)
{
    std::vector<std::string> messages;
    for (const AnimationTestScope::Received& r : AnimationTestScope::AssetMessages())
    {
        if (r.receiver == receiver)
            messages.push_back(r.message);
    }
    return messages;
}

// Compared as a whole list, so a missing message fails as well as a repeated one.
const std::vector<std::string> kOneChange{"OnDidModifyAnimatorController"};

class AnimatorControllerTest : public ::testing::Test
{
protected:
    AnimatorControllerTest()
    {
        // The counts are reset before the recorders go in. The destructor takes the recorders out
        // in its body, which runs before the members are destroyed, so whatever the scope tears
        // down afterwards does not reach them.
        g_Calls = BindingCalls();
        SetAnimationSetBindingsFunctions(&RecordingCreate, &RecordingDestroy);
    }
    ~AnimatorControllerTest() override { SetAnimationSetBindingsFunctions(nullptr, nullptr); }

    // One layer named "Base Layer" playing one state of one clip.
    Bytes ControllerBytes(const AnimationClipVector& clips, const char* name = "Locomotion")
    {
        // The constants are built in the fixture's arena but leave this method as bytes. A
        // controller loaded from them has its own copy and keeps no pointer into that arena.
        ControllerBuilder b(blobs);
        rezizuv::StateConstant* idle = b.State(NameID("Idle"), {}, {b.Tree({b.Leaf(0)})});
        rezizuv::StateMachineConstant* machine = b.Machine({idle}, {}, 0, 1);
        rezizuv::LayerConstant* layer = b.Layer(0, 0, NameID("Base Layer"));
        StoredAnimatorController stored;
        stored.name = name;
        stored.body.m_Allocator = &blobs;
        stored.body.m_Controller = b.Controller({layer}, {machine}, {});
        stored.body.m_ControllerSize = 2048;
        // The texts for the two identifiers used above. An identifier outside this table has no
        // text, which the identifier test checks with "Nowhere".
        stored.body.m_TOS = {{NameID("Base Layer"), "Base Layer"}, {NameID("Idle"), "Idle"}};
        stored.body.m_AnimationClips = clips;
        return WriteStream(stored);
    }

    // Goes through the stored form and then awakes the controller, which builds its bindings. Each
    // call therefore adds one to the build count when the recorders are in place. The read is
    // checked with EXPECT because ASSERT needs a function returning void.
    AnimatorController& LoadedController(const AnimationClipVector& clips)
    {
        AnimatorController& controller = NewObject<AnimatorController>();
        EXPECT_TRUE(ReadObject(controller, ControllerBytes(clips)));
        controller.AwakeAfterLoad(2);
        return controller;
    }

    // The name matters to the override tests: pairs and lookups go by the original clip's name,
    // not by its address.
    AnimationClip& Clip(const char* name)
    {
        AnimationClip& clip = NewClip();
        clip.SetName(name);
        return clip;
    }

    AnimationTestScope scope;
    rezizuv::memory::ChainedAllocator blobs{1 << 16};
};

TEST_F(AnimatorControllerTest, ALoadedControllerBuildsItsBindingsOnce)
{
    AnimationClip& walk = Clip("walk");
    AnimatorController& controller = NewObject<AnimatorController>();
    ASSERT_TRUE(ReadObject(controller, ControllerBytes({&walk})));
    ASSERT_NE(controller.GetControllerConstant(), nullptr);
    EXPECT_EQ(controller.GetAnimationSetBindings(), nullptr) << "asking does not build";
    // Counted after the read, so the blocks that hold the blob are already in it and the build
    // alone accounts for the difference.
    const size_t blocksBefore = controller.GetAllocator().GetBlockCapacities().size();

    controller.AwakeAfterLoad(2);
    EXPECT_EQ(g_Calls.builds, 1);
    EXPECT_EQ(g_Calls.lastClips, AnimationClipVector{&walk});
    EXPECT_NE(controller.GetAnimationSetBindings(), nullptr);
    const size_t blocks = controller.GetAllocator().GetBlockCapacities().size();
    EXPECT_EQ(blocks, blocksBefore + 1) << "the bindings live in the controller's arena";

    // Awaking again finds the bindings there: no second build, and no further block in the arena.
    controller.AwakeAfterLoad(2);
    EXPECT_EQ(g_Calls.builds, 1);
    EXPECT_EQ(controller.GetAllocator().GetBlockCapacities().size(), blocks);

    // Without a blob there is nothing to bind.
    AnimatorController& empty = NewObject<AnimatorController>();
    // Awoken without having read anything. The recorder counts even a build for a null controller,
    // so the count staying at 1 shows that none was asked for.
    empty.AwakeAfterLoad(2);
    EXPECT_EQ(g_Calls.builds, 1);
    EXPECT_EQ(empty.GetControllerConstant(), nullptr);
    EXPECT_EQ(empty.GetAnimationSetBindings(), nullptr);
}

TEST_F(AnimatorControllerTest, DependenciesFollowTheClipListWithDuplicatesAndWithoutMissingClips)
{
    AnimationClip& walk = Clip("walk");
    AnimationClip& run = Clip("run");
    // A reference to an ID that no object here has, so it resolves to nothing without being the
    // null reference.
    const PPtr<AnimationClip> missing(123456);
    const AnimationClipVector clips{&walk, missing, &run, &walk};
    AnimatorController& controller = LoadedController(clips);

    AnimationClipVector listed, dependencies;
    controller.GetAnimationClips(listed);
    controller.GetDependencyClips(dependencies);
    EXPECT_EQ(listed, clips) << "a clip that resolves to nothing keeps its slot";
    EXPECT_EQ(dependencies, listed);
    // Four slots less the one that resolves to nothing: walk, run and walk again.
    EXPECT_EQ(controller.GetClipDependencies().Count(), 3u);
    // One entry per slot and not one per controller, so a clip listed twice has the same
    // controller as its user twice.
    EXPECT_EQ(walk.GetUserCount(), 2u);
    EXPECT_EQ(run.GetUserCount(), 1u);
}

TEST_F(AnimatorControllerTest, AChangedClipTellsEveryUserOnceLastLinkedFirst)
{
    AnimationClip& walk = Clip("walk");
    AnimatorController& controller = LoadedController({&walk});
    MotionDependant& first = NewDependant();
    MotionDependant& second = NewDependant();
    BackReferenceList::Link(controller.GetUsers(), first.motions);
    BackReferenceList::Link(controller.GetUsers(), second.motions);

    // The change goes from the clip to the controller and from there to its users. The record
    // holds exactly two messages, so the controller itself is not among the receivers.
    walk.NotifyUsers();
    ASSERT_EQ(AnimationTestScope::AssetMessages().size(), 2u);
    EXPECT_EQ(AnimationTestScope::AssetMessages()[0].receiver, &second);
    EXPECT_EQ(AnimationTestScope::AssetMessages()[1].receiver, &first);
    EXPECT_EQ(MessagesTo(&first), kOneChange);
    // The bindings point into the clips' data: they go after the users let go of theirs, and the
    // next request builds them from the clips as they are then, away from the controller's arena.
    EXPECT_EQ(g_Calls.frees, 1);
    EXPECT_EQ(g_Calls.builds, 1) << "nothing is built until asked";
    // Taken after the change and before the rebuild, so that a block allocated in the controller's
    // arena by any later build would show in the comparison at the end.
    const size_t blocks = controller.GetAllocator().GetBlockCapacities().size();
    EXPECT_NE(controller.GetAnimationSetBindings(), nullptr);
    EXPECT_EQ(g_Calls.builds, 2);
    EXPECT_EQ(g_Calls.lastClips, AnimationClipVector{&walk});
    EXPECT_EQ(controller.GetAnimationSetBindings(), controller.GetAnimationSetBindings());
    EXPECT_EQ(g_Calls.builds, 2) << "built once per change";
    // Three more changes, each followed by a request: builds go from 2 to 5 and frees from 1 to 4.
    // Without the request a change would find nothing built and have nothing to free.
    for (int i = 0; i < 3; ++i)
    {
        walk.NotifyUsers();
        controller.GetAnimationSetBindings();
    }
    EXPECT_EQ(g_Calls.builds, 5);
    EXPECT_EQ(g_Calls.frees, 4);
    EXPECT_EQ(controller.GetAllocator().GetBlockCapacities().size(), blocks) << "changes do not grow the controller's arena";
}

TEST_F(AnimatorControllerTest, DestructionTellsTheUsersWhileTheBlobStillExistsAndLeavesNoEntryInTheClips)
{
    AnimationClip& walk = Clip("walk");
    AnimationClip& run = Clip("run");
    // Walk is listed twice, so destruction has to remove both of its entries for its user count to
    // reach zero.
    AnimatorController& controller = LoadedController({&walk, &run, &walk});
    MotionDependant& user = NewDependant();
    BackReferenceList::Link(controller.GetUsers(), user.motions);
    std::vector<std::string> events;
    g_Calls.events = &events;
    // The base type makes the question a virtual call on whatever is left of the object. Once the
    // derived destructor has finished, the same call reaches the base class's answer.
    RuntimeAnimatorController* asked = &controller;
    AnimationTestScope::OnAssetMessage() = [&](const AnimationTestScope::Received&) {
        const rezizuv::ControllerConstant* blob = asked->GetControllerConstant();
        events.push_back(blob != nullptr && blob->m_LayerCount == 1 ? "told with the blob" : "told without the blob");
    };

    DeleteObject(&controller);
    // Reset before the vector goes out of scope, so that bindings freed later do not write to it.
    g_Calls.events = nullptr;
    // Told by the controller while it is whole, then once more by its base part, which answers
    // nothing instead of reaching the destroyed part.
    EXPECT_EQ(events, (std::vector<std::string>{"told with the blob", "bindings freed", "told without the blob"}));
    EXPECT_EQ(walk.GetUserCount(), 0u);
    EXPECT_EQ(run.GetUserCount(), 0u);
    EXPECT_EQ(user.motions.Count(), 0u);
}

TEST_F(AnimatorControllerTest, IdentifiersNameTheirTextsAndUnknownOnesNothing)
{
    AnimatorController& controller = LoadedController({});
    // The identifier is taken from the loaded blob instead of being computed again, which checks
    // that the blob's identifiers and the text table agree.
    const uint32_t layerBinding = controller.GetControllerConstant()->m_LayerArray[0]->m_Binding;
    EXPECT_EQ(controller.StringFromID(layerBinding), "Base Layer");
    EXPECT_EQ(controller.StringFromID(NameID("Idle")), "Idle");
    EXPECT_EQ(controller.StringFromID(NameID("Nowhere")), "");
}

class OverrideControllerTest : public AnimatorControllerTest
{
protected:
    // Starts without clip pairs: SetClip or SetClipByName adds them later. SetController makes the
    // new object a user of the given controller, which is how that controller's changes reach it.
    AnimatorOverrideController& Override(RuntimeAnimatorController* controller, const char* name = "Override")
    {
        AnimatorOverrideController& result = NewObject<AnimatorOverrideController>();
        result.SetName(name);
        result.SetController(controller);
        return result;
    }
};

TEST_F(OverrideControllerTest, EffectiveAndOverrideListsKeepTheOriginalsLengthAndOrder)
{
    AnimationClip& walk = Clip("walk");
    AnimationClip& run = Clip("run");
    AnimationClip& idle = Clip("idle");
    AnimationClip& sneak = Clip("sneak");
    AnimationClip& gone = Clip("gone");
    AnimatorController& controller = LoadedController({&walk, &run, &idle});
    AnimatorOverrideController& over = Override(&controller);
    over.SetClip(&walk, &sneak);
    // A pair whose override no longer exists plays the original.
    over.SetClip(&run, &gone);
    // Destroyed after the pair was made, so the pair keeps a reference that is not null but
    // resolves to nothing.
    DeleteObject(&gone);
    // A pair without an override at all.
    over.SetClip(&idle, PPtr<AnimationClip>());

    AnimationClipVector originals, effective, overrides;
    over.GetOriginalClips(originals);
    over.GetAnimationClips(effective);
    over.GetOverrideClips(overrides);
    EXPECT_EQ(originals, (AnimationClipVector{&walk, &run, &idle}));
    EXPECT_EQ(effective, (AnimationClipVector{&sneak, &run, &idle}));
    ASSERT_EQ(overrides.size(), 3u);
    // The three slots differ in kind: a live override, a stored reference whose clip is gone, and
    // the null reference. The middle one is therefore checked by what it resolves to, the last one
    // by its value.
    EXPECT_EQ(overrides[0], PPtr<AnimationClip>(&sneak));
    EXPECT_EQ(overrides[1].Deref(), nullptr) << "the stored reference of the destroyed clip";
    EXPECT_EQ(overrides[2], PPtr<AnimationClip>());

    // With the flag set, a pair without a usable override answers its original; without the flag
    // it answers nothing. "run" thus gives run or null. "sneak" finds nothing because names are
    // matched against originals, not against overrides.
    const struct
    {
        const char* name;
        bool effective;
        AnimationClip* expected;
    } lookups[] = {
        {"walk", true, &sneak}, {"walk", false, &sneak}, {"run", true, &run},    {"run", false, nullptr},
        {"idle", true, &idle},  {"idle", false, nullptr}, {"jump", true, nullptr}, {"sneak", true, nullptr},
    };
    for (const auto& l : lookups)
        EXPECT_EQ(over.GetClipByName(l.name, l.effective).Deref(), l.expected) << l.name << " " << l.effective;
}

// Scripts index the original and override lists together, so a destroyed original keeps its slot
// (resolving to nothing, which the binding hands out as null) instead of closing the gap.
TEST_F(OverrideControllerTest, ADestroyedOriginalKeepsItsSlotInEveryList)
{
    AnimationClip& walk = Clip("walk");
    AnimationClip& run = Clip("run");
    AnimationClip& idle = Clip("idle");
    AnimationClip& sneak = Clip("sneak");
    AnimatorController& controller = LoadedController({&walk, &run, &idle});
    AnimatorOverrideController& over = Override(&controller);
    over.SetClip(&idle, &sneak);
    // Destroyed after the override controller was linked, so the lists are asked for with a slot
    // in the middle that no longer resolves.
    DeleteObject(&run);

    AnimationClipVector originals, effective, overrides;
    over.GetOriginalClips(originals);
    over.GetAnimationClips(effective);
    over.GetOverrideClips(overrides);
    // Closing the gap would give lists of two with idle at index 1. The size is asserted first,
    // because indexing a shorter vector would be undefined.
    for (const AnimationClipVector* list : {&originals, &effective, &overrides})
    {
        ASSERT_EQ(list->size(), 3u);
        EXPECT_EQ((*list)[1].Deref(), nullptr);
    }
    EXPECT_EQ(originals[0].Deref(), &walk);
    EXPECT_EQ(originals[2].Deref(), &idle);
    EXPECT_EQ(effective[2].Deref(), &sneak);
    EXPECT_EQ(overrides[2].Deref(), &sneak);
}

TEST_F(OverrideControllerTest, AnOriginalWithoutAPairHasNoClipByNameEvenAsEffectiveClip)
{
    AnimationClip& walk = Clip("walk");
    AnimatorController& controller = LoadedController({&walk});
    AnimatorOverrideController& over = Override(&controller);
    // The fallback to the original belongs to a pair. An original with a pair but an empty
    // override answers itself, as "idle" does in the lookups above; here there is no pair, so even
    // the effective lookup answers null.
    EXPECT_EQ(over.GetClipByName("walk", true), PPtr<AnimationClip>());
    EXPECT_EQ(over.GetClip(&walk, true), PPtr<AnimationClip>());
}

TEST_F(OverrideControllerTest, TwoOriginalsOfOneNameShareTheFirstOnesPair)
{
    AnimationClip& first = Clip("walk");
    AnimationClip& second = Clip("walk");
    AnimationClip& sneak = Clip("sneak");
    AnimatorController& controller = LoadedController({&first, &second});
    AnimatorOverrideController& over = Override(&controller);
    // The pair is found by name, and the first original called "walk" matches. The edit asked for
    // the second clip therefore lands on the first: slot 0 plays sneak and slot 1 keeps its own
    // clip.
    over.SetClip(&second, &sneak);
    ASSERT_EQ(over.GetClipPairs().size(), 1u);
    EXPECT_EQ(over.GetClipPairs()[0].m_OriginalClip, PPtr<AnimationClip>(&first));
    AnimationClipVector effective;
    over.GetAnimationClips(effective);
    EXPECT_EQ(effective, (AnimationClipVector{&sneak, &second}));
}

TEST_F(OverrideControllerTest, EditsDropTheBindingsAndTellEachUserOnce)
{
    AnimationClip& walk = Clip("walk");
    AnimationClip& sneak = Clip("sneak");
    AnimatorController& controller = LoadedController({&walk});
    AnimatorController& other = LoadedController({&walk});
    AnimatorOverrideController& over = Override(&controller);
    MotionDependant& first = NewDependant();
    MotionDependant& second = NewDependant();
    BackReferenceList::Link(over.GetUsers(), first.motions);
    BackReferenceList::Link(over.GetUsers(), second.motions);
    // Builds the override's own bindings, apart from those of the two loaded controllers. They
    // have to exist before the edit, or there would be nothing for it to free.
    ASSERT_NE(over.GetAnimationSetBindings(), nullptr);
    const int builds = g_Calls.builds;

    over.SetClipByName("walk", &sneak);
    EXPECT_EQ(MessagesTo(&first), kOneChange);
    EXPECT_EQ(MessagesTo(&second), kOneChange);
    EXPECT_EQ(g_Calls.frees, 1);
    ASSERT_NE(over.GetAnimationSetBindings(), nullptr);
    EXPECT_EQ(g_Calls.builds, builds + 1) << "the next request builds new bindings";
    EXPECT_EQ(g_Calls.lastClips, AnimationClipVector{&sneak});
    EXPECT_EQ(sneak.GetUserCount(), 1u) << "the override plays, and depends on, its replacement";
    // The override dropped its entry in walk when its effective clip became sneak, which leaves
    // one entry for each of the two loaded controllers.
    EXPECT_EQ(walk.GetUserCount(), 2u) << "only the two controllers";

    // Names that match no original change nothing.
    AnimationTestScope::AssetMessages().clear();
    over.SetClipByName("jump", &walk);
    EXPECT_TRUE(AnimationTestScope::AssetMessages().empty());

    // The same controller again changes nothing; another one is a change.
    over.SetController(&controller);
    EXPECT_TRUE(AnimationTestScope::AssetMessages().empty());
    // The link moves with the reference: the old controller loses its user and the new one gains
    // it, so changes of the old controller no longer arrive here.
    over.SetController(&other);
    EXPECT_EQ(MessagesTo(&first), kOneChange);
    EXPECT_EQ(controller.GetUsers().Count(), 0u);
    EXPECT_EQ(other.GetUsers().Count(), 1u);

    // The overridden controller's change reaches the override's users.
    AnimationTestScope::AssetMessages().clear();
    // Both loaded controllers hear of the change, but the override is a user of one of them. Its
    // users are thus told once, not twice.
    walk.NotifyUsers();
    EXPECT_EQ(MessagesTo(&first), kOneChange);
    EXPECT_EQ(over.GetAnimationSetBindings() != nullptr, true);
}

TEST_F(OverrideControllerTest, WithoutAControllerABindingsRequestEmptiesThePairs)
{
    AnimationClip& walk = Clip("walk");
    AnimationClip& sneak = Clip("sneak");
    AnimatorController& controller = LoadedController({&walk});
    AnimatorOverrideController& over = Override(&controller);
    over.SetClip(&walk, &sneak);
    over.SetController(PPtr<RuntimeAnimatorController>());
    // Checked before the bindings are asked for, because that request, made without a controller,
    // is what empties the pairs. Removing the controller alone leaves them as they were.
    EXPECT_EQ(over.GetClipPairs().size(), 1u);
    EXPECT_EQ(over.GetControllerConstant(), nullptr);
    EXPECT_EQ(over.StringFromID(NameID("Idle")), "");
    EXPECT_EQ(over.GetAnimationSetBindings(), nullptr);
    EXPECT_TRUE(over.GetClipPairs().empty());
}

TEST_F(OverrideControllerTest, AChainThatLeadsBackToItselfIsRefused)
{
    AnimationClip& walk = Clip("walk");
    AnimatorController& controller = LoadedController({&walk});
    // The chain is C to B to A to the loaded controller. The cases below try to close it at A,
    // over one, two and three controllers.
    AnimatorOverrideController& a = Override(&controller, "A");
    AnimatorOverrideController& b = Override(&a, "B");
    AnimatorOverrideController& c = Override(&b, "C");
    // Clears what the set-up may have logged, so the last line looked at below comes from a
    // refusal.
    scope.ClearLog();

    const struct
    {
        const char* name;
        AnimatorOverrideController* target;
        RuntimeAnimatorController* controller;
    } refused[] = {{"itself", &a, &a}, {"A to B to A", &a, &b}, {"A to C to B to A", &a, &c}};
    for (const auto& r : refused)
    {
        AnimationTestScope::AssetMessages().clear();
        // Kept to show that a refusal leaves the old reference in place instead of clearing it. No
        // message goes out either, since nothing changed.
        const PPtr<RuntimeAnimatorController> before = r.target->GetControllerReference();
        r.target->SetController(r.controller);
        EXPECT_EQ(r.target->GetControllerReference(), before) << r.name;
        EXPECT_TRUE(AnimationTestScope::AssetMessages().empty()) << r.name;
        // Asserted because back() on an empty vector is undefined.
        ASSERT_FALSE(scope.Log().empty()) << r.name;
        EXPECT_NE(scope.Log().back().find("leads back to it"), std::string::npos) << r.name;
    }
    // The chain without a loop still plays the controller at its end, and changes travel along it.
    EXPECT_EQ(c.GetControllerConstant(), controller.GetControllerConstant());
    AnimationClipVector clips;
    c.GetAnimationClips(clips);
    EXPECT_EQ(clips, AnimationClipVector{&walk});
    MotionDependant& user = NewDependant();
    BackReferenceList::Link(c.GetUsers(), user.motions);
    AnimationTestScope::AssetMessages().clear();
    // The change travels from walk to the controller, then through A, B and C to the user, who
    // hears of it once.
    walk.NotifyUsers();
    EXPECT_EQ(MessagesTo(&user), kOneChange);
}

TEST_F(OverrideControllerTest, ALoadedChainThatLoopsPlaysNoControllerAndSaysSoOnce)
{
    AnimatorOverrideController& a = NewObject<AnimatorOverrideController>();
    AnimatorOverrideController& b = NewObject<AnimatorOverrideController>();
    a.SetName("A");
    b.SetName("B");
    // Accepted, because A has no controller yet and the chain ends there. The loop has to come in
    // by reading, since SetController refuses one.
    b.SetController(&a);
    // A stored A that names B as its controller closes the circle.
    AnimatorOverrideController& stored = NewObject<AnimatorOverrideController>();
    stored.SetName("A");
    AnimatorController& controller = LoadedController({});
    stored.SetController(&controller);
    // These bytes give A's name and a reference to the loaded controller. That reference is then
    // redirected to B, which yields data that the setters would not let a test build.
    Bytes bytes = ObjectBytes(stored);
    const int32_t controllerID = controller.GetInstanceID();
    const int32_t bID = b.GetInstanceID();
    // Looks for the controller's instance ID at every offset and replaces the first match with
    // B's. The bound i + 4 keeps both the comparison and the copy inside the bytes, and memcpy is
    // used because an offset need not be aligned.
    for (size_t i = 0; i + 4 <= bytes.size(); ++i)
    {
        if (std::memcmp(&bytes[i], &controllerID, 4) == 0)
        {
            std::memcpy(&bytes[i], &bID, 4);
            break;
        }
    }
    // Read into the A that B already names, so A to B to A is closed as soon as the read ends,
    // before anything is awoken.
    ASSERT_TRUE(ReadObject(a, bytes));
    scope.ClearLog();
    a.AwakeAfterLoad(2);
    EXPECT_EQ(a.GetController(), nullptr);
    EXPECT_EQ(a.GetControllerConstant(), nullptr);
    EXPECT_EQ(b.GetControllerConstant(), nullptr);
    EXPECT_EQ(b.GetUsers().Count(), 0u) << "a loop never links";
    AnimationClipVector clips;
    b.GetAnimationClips(clips);
    EXPECT_TRUE(clips.empty());
    // Asked a second time so that the count below can show that the report is not repeated.
    b.GetAnimationClips(clips);
    // Each controller of the circle says so once, however often it is asked.
    for (const char* name : {"'A'", "'B'"})
    {
        int reports = 0;
        // A line counts when it carries both the phrase and the quoted name. The quotes keep the
        // single letters from matching inside other words.
        for (const std::string& line : scope.Log())
            reports += line.find("leads back into itself") != std::string::npos && line.find(name) != std::string::npos ? 1 : 0;
        EXPECT_EQ(reports, 1) << name;
    }
}

TEST_F(OverrideControllerTest, TheStoredFormIsTheNameTheControllerAndThePairsWithoutPadding)
{
    AnimationClip& walk = Clip("walk");
    AnimationClip& sneak = Clip("sneak");
    AnimatorController& controller = LoadedController({&walk});
    AnimatorOverrideController& over = Override(&controller, "ab");
    over.SetClip(&walk, &sneak);
    // For the name "ab" that is 4 bytes of length, 2 letters and 2 of padding. The reference
    // follows at 8, the count at 16 and the pair at 20, which makes 36 in all.
    const Bytes bytes = ObjectBytes(over);
    // The name (length, two bytes, aligned), one reference, the count and one pair of references.
    EXPECT_EQ(bytes.size(), 8u + 8u + 4u + 16u);
    AnimatorOverrideController& back = NewObject<AnimatorOverrideController>();
    ASSERT_TRUE(ReadObject(back, bytes));
    EXPECT_EQ(back.GetControllerReference(), over.GetControllerReference());
    ASSERT_EQ(back.GetClipPairs().size(), 1u);
    EXPECT_EQ(back.GetClipPairs()[0].m_OriginalClip, PPtr<AnimationClip>(&walk));
    EXPECT_EQ(back.GetClipPairs()[0].m_OverrideClip, PPtr<AnimationClip>(&sneak));
    EXPECT_EQ(ObjectBytes(back), bytes);
    // A count the bytes cannot hold reads no pairs.
    Bytes damaged = bytes;
    // 0x10000000 pairs of 16 bytes are 2 to the power of 32 bytes, which is 0 in 32-bit
    // arithmetic. A limit computed in 32 bits would let this count pass, so the value tests more
    // than a merely large one.
    const int32_t huge = 0x10000000;
    // Offset 16 is the pair count, after 8 bytes of name and 8 of reference.
    std::memcpy(&damaged[16], &huge, 4);
    AnimatorOverrideController& refused = NewObject<AnimatorOverrideController>();
    EXPECT_FALSE(ReadObject(refused, damaged));
    EXPECT_TRUE(refused.GetClipPairs().empty());
}

// Names of the direct children, in stored order. Comparing the whole list therefore catches a
// field that was moved, added or left out.
std::vector<std::string> FieldNames(const TypeTree& node)
{
    std::vector<std::string> names;
    for (const TypeTree* child : node.m_Children)
        names.push_back(child->m_Name.c_str());
    return names;
}

// Finds a direct child by name, or answers null when there is none. It does not look deeper;
// nested nodes are reached by applying it again or by index.
const TypeTree* Field(const TypeTree& node, const char* name)
{
    for (const TypeTree* child : node.m_Children)
    {
        if (child->m_Name == name)
            return child;
    }
    return nullptr;
}

TEST_F(OverrideControllerTest, TheTypeTreesNameTheStoredFieldsInOrderWithTheirVersions)
{
    AnimatorController& controller = NewObject<AnimatorController>();
    AnimatorOverrideController& over = NewObject<AnimatorOverrideController>();
    Avatar& avatar = *ProduceObject<Avatar>(kMemAnimation, kCreateObjectDefault);
    Object::AssignNewInstanceID(&avatar);
    const struct
    {
        Object* object;
        const char* type;
        int version;
        std::vector<std::string> fields;
    } cases[] = {
        {&controller, "AnimatorController", 2, {"m_Name", "m_ControllerSize", "m_Controller", "m_TOS", "m_AnimationClips"}},
        {&over, "AnimatorOverrideController", 1, {"m_Name", "m_Controller", "m_Clips"}},
        {&avatar, "Avatar", 1, {"m_Name", "m_AvatarSize", "m_Avatar", "m_TOS"}},
    };
    for (const auto& c : cases)
    {
        TypeTree root;
        TypeTreeTransfer transfer(0, root, c.object, 64);
        c.object->SerializeTypeTree(transfer);
        EXPECT_EQ(root.m_Type, c.type);
        EXPECT_EQ(root.m_Version, c.version) << c.type;
        EXPECT_EQ(FieldNames(root), c.fields) << c.type;
    }
    TypeTree root;
    TypeTreeTransfer transfer(0, root, &over, 64);
    over.SerializeTypeTree(transfer);
    EXPECT_EQ(Field(root, "m_Controller")->m_Type, "PPtr<RuntimeAnimatorController>");
    // The field's first child is the array node, and the second child of that node describes one
    // element, here a pair.
    const TypeTree* pair = Field(root, "m_Clips")->m_Children.at(0)->m_Children.at(1);
    EXPECT_EQ(pair->m_Type, "AnimationClipOverride");
    EXPECT_EQ(FieldNames(*pair), (std::vector<std::string>{"m_OriginalClip", "m_OverrideClip"}));
    TypeTree avatarRoot;
    TypeTreeTransfer avatarTransfer(0, avatarRoot, &avatar, 64);
    avatar.SerializeTypeTree(avatarTransfer);
    EXPECT_EQ(Field(avatarRoot, "m_Avatar")->m_Type, "AvatarConstant");
    // A nested type carries its own version: the avatar's tree is at version 1 while the constant
    // inside it is at 3.
    EXPECT_EQ(Field(avatarRoot, "m_Avatar")->m_Version, 3);
    EXPECT_EQ(Field(avatarRoot, "m_TOS")->m_Type, "map");
}

TEST_F(OverrideControllerTest, ALevelWithBothControllersAndTheirClipsReadsBack)
{
    TemporaryFolder folder;
    CreateEventManager();
    SetBaseDirectory(folder.Path());
    CreatePathNamePersistentManager();
    // Declared outside the block because it has to outlive the objects written there, for the
    // comparison with what is loaded.
    Bytes controllerBytes;
    {
        AnimationClip& walk = Clip("walk");
        AnimationClip& run = Clip("run");
        AnimationClip& sneak = Clip("sneak");
        AnimatorController& controller = LoadedController({&walk, &run});
        controllerBytes = ObjectBytes(controller);
        AnimatorOverrideController& over = Override(&controller, "Sneaking");
        over.SetClip(&walk, &sneak);
        DataFolderWriter writer;
        // The second argument is the object's ID within the file. The checks after the load find
        // the objects again by these numbers, 1 to 5.
        writer.AddObject("level0", 1, controller);
        writer.AddObject("level0", 2, over);
        writer.AddObject("level0", 3, walk);
        writer.AddObject("level0", 4, run);
        writer.AddObject("level0", 5, sneak);
        ASSERT_TRUE(writer.WriteAll(folder.Path()));
        // Everything in memory is destroyed before the load, so what the checks find afterwards
        // comes from the file and not from the objects that were written.
        DeleteAllObjectsByInstanceID();
    }
    PersistentManager& manager = GetPersistentManager();
    ASSERT_FALSE(manager.LoadFileCompletelyThreaded("level0", nullptr, nullptr, -1, true, nullptr));
    LoadedObjectAwakeQueue queue(kMemTempAlloc);
    manager.ExtractObjectsToIntegrate(queue);
    // All loaded objects are registered before the first is awoken. The override can then resolve
    // its controller and the controller its clips, whatever order they awake in.
    queue.RegisterAll();
    manager.UnloadFile("level0");
    queue.AwakeForLoad();
    const auto loaded = [&](int32_t localID) { return DerefInstanceID(manager.InstanceIDForPathAndLocalID("level0", localID)); };
    // The cast yields null for an object that is missing as well as for one of another class, so
    // the assertion below covers both.
    AnimatorController* controller = dynamic_cast<AnimatorController*>(loaded(1));
    AnimatorOverrideController* over = dynamic_cast<AnimatorOverrideController*>(loaded(2));
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(controller->StringFromID(NameID("Base Layer")), "Base Layer");
    AnimationClipVector clips;
    controller->GetAnimationClips(clips);
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips[0].Deref(), loaded(3));
    EXPECT_EQ(clips[1].Deref(), loaded(4));
    EXPECT_NE(controller->GetAnimationSetBindings(), nullptr) << "built on load";
    EXPECT_EQ(over->GetController(), controller);
    EXPECT_EQ(over->GetClipByName("walk", true).Deref(), loaded(5));
    EXPECT_EQ(controller->GetUsers().Count(), 1u) << "the override is the controller's user";
    // The blob writes the bytes it was read from (the clip references in the file's own ids aside,
    // which the same transfer writes back as instance ids again).
    Bytes again = ObjectBytes(*controller);
    ASSERT_EQ(again.size(), controllerBytes.size());
    // The clip list is the last field stored, and its two references take 8 bytes each. They hold
    // instance IDs, which differ between the written and the loaded clips, so the comparison stops
    // before them.
    const size_t clipsAt = again.size() - 2 * 8;
    EXPECT_TRUE(std::equal(again.begin(), again.begin() + long(clipsAt), controllerBytes.begin()));
    // The objects go while the managers still exist, and the persistent manager goes before the
    // event manager, which was created first.
    DeleteAllObjectsByInstanceID();
    DestroyPersistentManager();
    DestroyEventManager();
    ClearBaseDirectory();
}
} // namespace animator_controller_test
