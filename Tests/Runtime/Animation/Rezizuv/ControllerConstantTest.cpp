/*
 * Checks that a controller made of nested records is written to an exact byte stream, read back to
 * the same content and described by a type tree, and that broken streams and out-of-range indices
 * are refused. HandStream spells out expected bytes without using the transfer code. TwoLayers
 * holds a sample controller next to its expected stream, so a change to one needs the same change
 * in the other. The records come from chained allocators and are not freed one by one, so an
 * allocator has to outlive the controller built in it. Reading guards the array counts, while
 * CheckControllerConstant guards the indices between records afterwards.
 */
#include "Runtime/Animation/Rezizuv/ControllerConstant.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Core/Transfer/TypeTreeTransfer.h"
#include "Tests/Runtime/Animation/Support/AnimationDataBuilder.h"

namespace rezizuv_controller_constant_test
{
using namespace rezizuv;
using namespace animation_test_support;

// A stream assembled by hand, field by field.
class HandStream
{
public:
    // Copies the value's bytes as they lie in memory, so the expected stream has the byte order of
    // the machine. Each call returns the stream itself, which lets a record be written as one
    // chain.
    HandStream& U(uint32_t v) { return Raw(&v, 4); }
    HandStream& I(int32_t v) { return Raw(&v, 4); }
    HandStream& F(float v) { return Raw(&v, 4); }
    HandStream& B(uint8_t v) { return Raw(&v, 1); }
    // Nothing here aligns by itself: the caller counts the zero bytes up to the next multiple of
    // four. Two bools need Pad(2), three need Pad(1).
    HandStream& Pad(size_t n) { m_Bytes.insert(m_Bytes.end(), n, 0); return *this; }
    // Writes the length and the characters, with no terminator and no padding. "Run" therefore
    // needs a Pad(1) after it and "Walk" needs none.
    HandStream& Str(const std::string& s) { U(uint32_t(s.size())); return Raw(s.data(), s.size()); }
    // A record that has every field at its default and no elements.
    HandStream& DefaultMask() { return U(0); }
    HandStream& DefaultBlend1d() { return U(0); }
    HandStream& DefaultBlend2d() { return U(0).U(0).U(0).U(0).U(0); }
    const std::vector<uint8_t>& Bytes() const { return m_Bytes; }

private:
    HandStream& Raw(const void* p, size_t n)
    {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        m_Bytes.insert(m_Bytes.end(), b, b + n);
        return *this;
    }
    std::vector<uint8_t> m_Bytes;
};

const uint32_t kClipA = 0xC1, kClipB = 0xC2, kClipC = 0xC3;

struct TwoLayers
{
    // These initializers run before the constructor body, so the ids are ready for the builder and
    // stay available to Expected.
    uint32_t speed = NameID("Speed"), mode = NameID("Mode"), grounded = NameID("Grounded"), jump = NameID("Jump");
    uint32_t idle = NameID("Idle"), jumping = NameID("Jumping"), base = NameID("Base"), overlay = NameID("Overlay");
    ControllerConstant* controller = nullptr;

    // Base layer: Idle (a one-dimensional blend of two clips, the second reversed) goes to
    // Jumping on the trigger; any state goes back to Idle while Mode equals 2. Overlay: additive,
    // no state machine, a skeleton mask and the full body mask.
    explicit TwoLayers(memory::Allocator& allocator)
    {
        ControllerBuilder b(allocator);
        // Node 0 is the root and names its children by their position in this list, 1 and 2, with
        // thresholds 0 and 1.
        BlendTreeConstant* walk = b.Tree({b.Blend1D(speed, {1, 2}, {0.0f, 1.0f}), b.Leaf(kClipA), b.Leaf(kClipB, -1.0f)});
        // Destination 1 is a position in the machine's state list, so it means Jumping only as
        // long as the Machine call below lists Idle first.
        StateConstant* idleState = b.State(idle, {b.Transition(1, {b.Condition(kConditionIf, jump)}, 0.25f, 0.0f, 0x77)}, {walk});
        idleState->m_Loop = true;
        StateConstant* jumpState = b.State(jumping, {}, {b.Tree({b.Leaf(kClipC)})});
        jumpState->m_Speed = 2.0f;
        jumpState->m_IKOnFeet = false;
        TransitionConstant* any = b.Transition(0, {b.Condition(kConditionEquals, mode, 2.0f)}, 0.1f, 0.5f, 0x88);
        // Both flags are turned away from their defaults, so this transition stores 0, 1 where
        // Idle's stores 1, 0. Swapping the two fields would change the stream.
        any->m_Atomic = false;
        any->m_CanTransitionToSelf = true;
        StateMachineConstant* machine = b.Machine({idleState, jumpState}, {any}, 0, 1);
        LayerConstant* baseLayer = b.Layer(0, 0, base, 1.0f);
        LayerConstant* overlayLayer = b.Layer(LayerConstant::kNoStateMachine, 0, overlay, 0.5f);
        // Each of these fields differs from the base layer's, so a field written from the wrong
        // place shows in the bytes.
        overlayLayer->m_LayerBlendingMode = kLayerBlendingAdditive;
        overlayLayer->m_IKPass = false;
        overlayLayer->m_SyncedLayerAffectsTiming = true;
        overlayLayer->m_BodyMask.word0 = 0xFFFFFFFFu;
        overlayLayer->m_BodyMask.word1 = 0x07FFFFFFu;
        overlayLayer->m_SkeletonMask.Set(b.Mask({{0xABCD, 1.0f}}));
        // Each parameter gets an index into the default values of its type. Bools and triggers
        // share one array, so Grounded is 0 and Jump is 1, while Speed and Mode are each 0 in
        // their own arrays.
        controller = b.Controller({baseLayer, overlayLayer}, {machine},
                                  {{speed, kFloatType, 0.5f}, {mode, kIntType, 2.0f}, {grounded, kBoolType, 1.0f}, {jump, kTriggerType, 0.0f}});
    }

    // Lists the fields in stream order, depth first: a linked record appears in full at the place
    // of its link, and an array is its count followed by its elements.
    std::vector<uint8_t> Expected(uint32_t controllerSize) const
    {
        HandStream s;
        s.U(controllerSize);
        // m_LayerArray
        s.U(2);
        s.U(0).U(0).U(0).U(0).DefaultMask().U(base).I(0).F(1.0f).B(1).B(0).Pad(2);
        s.U(0xFFFFFFFFu).U(0).U(0xFFFFFFFFu).U(0x07FFFFFFu).U(1).U(0xABCD).F(1.0f).U(overlay).I(1).F(0.5f).B(0).B(1).Pad(2);
        // m_StateMachineArray: one machine of two states
        s.U(1).U(2);
        //   Idle: one transition, one motion set, one blend tree of three nodes
        s.U(1).U(1).U(kConditionIf).U(jump).F(0.0f).F(0.0f).U(1).U(0x77).U(0).F(0.25f).F(0.0f).B(1).B(0).Pad(2);
        // The motion-set data is two parallel arrays: the index of the blend tree for each set,
        // then the clip ids for each set with the offset of its first slot.
        s.U(1).I(0);
        s.U(1).U(2).U(kClipA).U(kClipB).U(0);
        s.U(1).U(3);
        // A blending node has no clip, so its clip id is 0xFFFFFFFF. The two leaves that follow
        // have no parameter and no children, and the reversed clip differs from the other by its
        // -1.
        s.U(0).U(speed).U(0xFFFFFFFFu).U(2).U(1).U(2).U(2).F(0.0f).F(1.0f).DefaultBlend2d().U(0xFFFFFFFFu).F(0.0f).F(0.0f).B(0).Pad(3);
        s.U(0).U(0xFFFFFFFFu).U(0xFFFFFFFFu).U(0).DefaultBlend1d().DefaultBlend2d().U(kClipA).F(1.0f).F(0.0f).B(0).Pad(3);
        s.U(0).U(0xFFFFFFFFu).U(0xFFFFFFFFu).U(0).DefaultBlend1d().DefaultBlend2d().U(kClipB).F(-1.0f).F(0.0f).B(0).Pad(3);
        // The path id is made different from the name id, so writing one in place of the other
        // would be caught. The three flags are IK on feet, loop and mirror.
        s.U(idle).U(idle ^ 0x5A5A5A5Au).U(0).F(1.0f).F(0.0f).B(1).B(1).B(0).Pad(1);
        //   Jumping: no transitions; its clip takes slot 2, after Idle's two
        s.U(0);
        s.U(1).I(0);
        s.U(1).U(1).U(kClipC).U(2);
        s.U(1).U(1);
        s.U(0).U(0xFFFFFFFFu).U(0xFFFFFFFFu).U(0).DefaultBlend1d().DefaultBlend2d().U(kClipC).F(1.0f).F(0.0f).B(0).Pad(3);
        s.U(jumping).U(jumping ^ 0x5A5A5A5Au).U(0).F(2.0f).F(0.0f).B(0).B(0).B(0).Pad(1);
        //   the any-state transition, the default state, the motion-set count
        s.U(1).U(1).U(kConditionEquals).U(mode).F(2.0f).F(0.0f).U(0).U(0x88).U(0).F(0.1f).F(0.5f).B(0).B(1).Pad(2);
        s.U(0).U(1);
        // m_Values, then m_DefaultValues (bools padded, nothing after the other arrays)
        s.U(4).U(speed).U(0).U(kFloatType).U(0).U(mode).U(0).U(kIntType).U(0);
        // The last number of each group is the index into the typed array. Jump has 1 because
        // Grounded takes the first bool.
        s.U(grounded).U(0).U(kBoolType).U(0).U(jump).U(0).U(kTriggerType).U(1);
        // The defaults are stored as bools, ints and floats, followed by three empty arrays. The
        // bools 1 and 0 belong to Grounded and Jump.
        s.U(2).B(1).B(0).Pad(2).U(1).I(2).U(1).F(0.5f).U(0).U(0).U(0);
        // m_TOS, each string padded; m_AnimationClips
        s.U(2).U(1).Str("Run").Pad(1).U(2).Str("Overlay").Pad(1);
        // Each clip reference takes two words, the id and then a zero.
        s.U(3).I(11).I(0).I(12).I(0).I(13).I(0);
        return s.Bytes();
    }
};

// The node of the field the transfer was given: the root itself or its one child.
const TypeTree& Resolve(const TypeTree& root, const char* name)
{
    // The at call throws when there is no child, so a tree of an unexpected shape fails the test
    // instead of reading past the array.
    return std::string(root.m_Name.c_str()) == name ? root : *root.m_Children.at(0);
}

// The allocator is only borrowed, so it has to outlive the result. A null controller is passed
// when the record is to be filled by reading, or when only its type is described.
StoredController MakeStored(memory::ChainedAllocator& allocator, ControllerConstant* controller)
{
    StoredController stored;
    stored.m_Allocator = &allocator;
    stored.m_Controller = controller;
    return stored;
}

TEST(ControllerConstantTest, NewRecordsCarryTheirDefaults)
{
    const LayerConstant layer;
    EXPECT_TRUE(layer.m_IKPass);
    EXPECT_FALSE(layer.m_SyncedLayerAffectsTiming);
    EXPECT_EQ(layer.m_LayerBlendingMode, 0);
    // Joining the words with | makes one comparison cover both: a bit set in either would make the
    // result nonzero.
    EXPECT_EQ(layer.m_BodyMask.word0 | layer.m_BodyMask.word1, 0u);
    EXPECT_TRUE(layer.m_SkeletonMask.IsNull());

    const StateConstant state;
    EXPECT_EQ(state.m_Speed, 1.0f);
    EXPECT_EQ(state.m_CycleOffset, 0.0f);
    EXPECT_TRUE(state.m_IKOnFeet);
    EXPECT_FALSE(state.m_Loop || state.m_Mirror);
    EXPECT_EQ(state.m_MotionSetCount + state.m_TransitionConstantCount + state.m_BlendTreeCount, 0u);

    const TransitionConstant transition;
    EXPECT_TRUE(transition.m_Atomic);
    EXPECT_FALSE(transition.m_CanTransitionToSelf);
    EXPECT_EQ(transition.m_TransitionDuration, 0.0f);

    EXPECT_EQ(ConditionConstant().m_ConditionMode, 1u);

    const BlendTreeNodeConstant node;
    EXPECT_EQ(node.m_BlendType, 0u);
    // All bits set means that no parameter or clip is named. Zero would not do for the clip, since
    // a leaf is told from a blend by more than an empty field.
    EXPECT_EQ(node.m_BlendEventID, 0xFFFFFFFFu);
    EXPECT_EQ(node.m_BlendEventYID, 0xFFFFFFFFu);
    EXPECT_EQ(node.m_ClipID, 0xFFFFFFFFu);
    EXPECT_EQ(node.m_Duration, 0.0f);
    EXPECT_TRUE(node.m_Blend1dData.IsNull() && node.m_Blend2dData.IsNull());

    const ControllerConstant controller;
    EXPECT_EQ(controller.m_LayerCount + controller.m_StateMachineCount, 0u);
    EXPECT_TRUE(controller.m_Values.IsNull() && controller.m_DefaultValues.IsNull());
}

TEST(ControllerConstantTest, ATwoLayerControllerWritesTheHandAssembledStreamAndReadsBackToTheSameBytes)
{
    memory::ChainedAllocator allocator(4096);
    TwoLayers fixture(allocator);
    // Confirms the sample itself first, so a later mismatch points at the transfer and not at the
    // builder.
    ASSERT_TRUE(CheckControllerConstant(*fixture.controller));
    StoredController stored = MakeStored(allocator, fixture.controller);
    // An arbitrary number unrelated to the real size: the stream has to carry it as given.
    stored.m_ControllerSize = 1234;
    // The pairs are given with id 2 first, while the expected stream has id 1 first, so the table
    // is written in id order.
    stored.m_TOS = {{2, "Overlay"}, {1, "Run"}};
    stored.m_AnimationClips = {PPtr<AnimationClip>(11), PPtr<AnimationClip>(12), PPtr<AnimationClip>(13)};

    const std::vector<uint8_t> bytes = WriteStream(stored);
    const std::vector<uint8_t> expected = fixture.Expected(1234);
    // Comparing the sizes first keeps the loop below inside both arrays. The loop stops at the
    // first differing byte, which helps more than a dump of two long vectors.
    ASSERT_EQ(bytes.size(), expected.size());
    for (size_t i = 0; i < bytes.size(); ++i)
        ASSERT_EQ(bytes[i], expected[i]) << "first difference at byte " << i;

    memory::ChainedAllocator readAllocator(256);
    // Starts without a controller, so reading has to create it, and in an allocator separate from
    // the one that holds the original.
    StoredController back = MakeStored(readAllocator, nullptr);
    ASSERT_TRUE(ReadStream(back, bytes, readAllocator));
    const ControllerConstant& c = *back.m_Controller;
    ASSERT_EQ(c.m_LayerCount, 2u);
    EXPECT_EQ(c.m_LayerArray[1]->m_LayerBlendingMode, kLayerBlendingAdditive);
    EXPECT_EQ(c.m_LayerArray[1]->m_SkeletonMask->m_Data[0].m_PathHash, 0xABCDu);
    const StateMachineConstant& machine = *c.m_StateMachineArray[0].Get();
    EXPECT_EQ(machine.m_AnyStateTransitionConstantArray[0]->m_ConditionConstantArray[0]->m_EventThreshold, 2.0f);
    const StateConstant& idle = *machine.m_StateConstantArray[0].Get();
    EXPECT_EQ(idle.m_LeafInfoArray[0].m_IDArray[1], kClipB);
    EXPECT_EQ(idle.m_BlendTreeConstantArray[0]->m_NodeArray[0]->m_Blend1dData->m_ChildThresholdArray[1], 1.0f);
    EXPECT_EQ(machine.m_StateConstantArray[1]->m_LeafInfoArray[0].m_IndexOffset, 2u);
    EXPECT_EQ(c.m_DefaultValues->m_BoolValues[0], 1);
    EXPECT_EQ(c.m_DefaultValues->m_IntValues[0], 2);
    EXPECT_EQ(back.m_TOS.at(2), "Overlay");
    ASSERT_EQ(back.m_AnimationClips.size(), 3u);
    EXPECT_EQ(back.m_AnimationClips[2].GetInstanceID(), 13);
    EXPECT_TRUE(CheckControllerConstant(c));
    // Writing again compares every stored field at once, including those the spot checks above
    // leave out.
    EXPECT_EQ(WriteStream(back), bytes);
}

TEST(ControllerConstantTest, AControllerWithNoLayersReadsWritesAndDescribesItself)
{
    memory::ChainedAllocator allocator(1024);
    ControllerConstant empty;
    // Both links null: written as default records, an empty value table and six empty arrays.
    const std::vector<uint8_t> bytes = WriteStream(empty);
    // Nine zero words: the layer, state machine and value counts, then six empty arrays of default
    // values.
    EXPECT_EQ(bytes, HandStream().U(0).U(0).U(0).U(0).Pad(0).U(0).U(0).U(0).U(0).U(0).Bytes());

    ControllerConstant back;
    ASSERT_TRUE(ReadStream(back, bytes, allocator));
    EXPECT_EQ(back.m_LayerCount, 0u);
    EXPECT_TRUE(back.m_LayerArray.IsNull());
    // The links were null when written but point to records after reading. Both forms give the
    // same bytes, as the second write below confirms.
    ASSERT_FALSE(back.m_Values.IsNull());
    ASSERT_FALSE(back.m_DefaultValues.IsNull());
    EXPECT_TRUE(CheckControllerConstant(back));
    EXPECT_EQ(WriteStream(back), bytes);

    TypeTree root;
    {
        TypeTreeTransfer transfer(0, root, &back, int(sizeof(back)));
        TransferControllerConstant(transfer, back);
    }
    const TypeTree& node = Resolve(root, "m_Controller");
    EXPECT_EQ(std::string(node.m_Type.c_str()), "ControllerConstant");
    EXPECT_NE(FindChildByDottedPath(node, "m_LayerArray"), nullptr);
}

struct NameHolder
{
    // Borrowed from the test, which looks at the same table after the read. The holder exists
    // because ReadStream needs an object with a Transfer method.
    ControllerNameTable* table;
    static const char* GetTypeString() { return "Names"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer) { TransferControllerNames(transfer, *table); }
};

// The size hint, then the rest of the object's bytes.
struct SizeHolder
{
    uint32_t size;
    memory::ChainedAllocator* allocator;
    bool hasBlob;
    static const char* GetTypeString() { return "Size"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The size has to be read first, so that the bytes still left are exactly those the object
        // holds after it.
        TransferControllerSize(transfer, size, *allocator, hasBlob);
        int32_t n = 0;
        // Takes four bytes per turn and drops them, so the stream is used up. The cases leave 64
        // bytes, a multiple of four.
        while (transfer.GetCachedReader().GetBytesLeft() > 0)
            transfer.Transfer(n, "rest");
    }
};

TEST(ControllerConstantTest, ANameTableWithTwoPairsOfOneIdKeepsTheFirstText)
{
    const std::vector<uint8_t> bytes = HandStream().U(2).U(7).Str("Walk").U(7).Str("Run").Pad(1).Bytes();
    memory::ChainedAllocator allocator(256);
    // The entry left over from before has to be gone after the read, so reading replaces the table
    // and does not add to it.
    ControllerNameTable names = {{99, "left over"}};
    NameHolder holder{&names};
    ASSERT_TRUE(ReadStream(holder, bytes, allocator));
    EXPECT_EQ(names, (ControllerNameTable{{7, "Walk"}}));

    // A count that the bytes left cannot hold is refused before anything is inserted.
    EXPECT_FALSE(ReadStream(holder, HandStream().U(0x10000000).U(7).Bytes(), allocator));
    // The pair from the first read is gone as well: a refused read leaves an empty table, not the
    // old one.
    EXPECT_TRUE(names.empty());
}

// "name:type" of every node, depth first, with its version and meta flags where they are set.
void Flatten(const TypeTree& node, const std::string& path, std::vector<std::string>& out)
{
    // The path of the top node is empty, so every line below it starts with a dot, as in
    // ".m_TOS.Array.data:pair".
    std::string line = path + ":" + node.m_Type.c_str();
    // Version 1 is the plain case and adds nothing, so a line without a suffix also states that
    // the version is 1 and the flag is not set.
    if (node.m_Version != 1)
        line += " v" + std::to_string(node.m_Version);
    if (node.m_MetaFlag & kTwoFloatElementMetaFlag)
        line += " flag";
    out.push_back(line);
    for (const TypeTree* child : node.m_Children)
        Flatten(*child, path + "." + child->m_Name.c_str(), out);
}

bool Has(const std::vector<std::string>& lines, const std::string& line)
{
    // Compares whole lines, so a node with an unexpected version or flag is not found under its
    // plain name.
    for (const std::string& l : lines)
    {
        if (l == line)
            return true;
    }
    return false;
}

TEST(ControllerConstantTest, TheTypeTreeNamesTheStoredForm)
{
    memory::ChainedAllocator allocator(256);
    // The controller is null on purpose: the tree describes the type and has to be complete
    // without any data.
    StoredController stored = MakeStored(allocator, nullptr);
    TypeTree root;
    {
        TypeTreeTransfer transfer(0, root, &stored, int(sizeof(stored)));
        transfer.Transfer(stored, "Base");
    }
    const TypeTree& object = Resolve(root, "Base");
    std::vector<std::string> lines;
    Flatten(object, "", lines);
    std::vector<std::string> top;
    for (const TypeTree* child : object.m_Children)
        top.push_back(std::string(child->m_Name.c_str()) + ":" + child->m_Type.c_str());
    // Comparing the whole list also fixes the order of the fields and rules out extra ones.
    EXPECT_EQ(top, (std::vector<std::string>{"m_ControllerSize:unsigned int", "m_Controller:ControllerConstant",
                                             "m_TOS:map", "m_AnimationClips:vector"}));

    // In these paths the first data is the array's element, an OffsetPtr, and the second is the
    // record it points to.
    const std::string layer = ".m_Controller.m_LayerArray.Array.data.data";
    const std::string state = ".m_Controller.m_StateMachineArray.Array.data.data.m_StateConstantArray.Array.data.data";
    const std::string node = state + ".m_BlendTreeConstantArray.Array.data.data.m_NodeArray.Array.data.data";
    const char* expected[] = {
        ".m_Controller.m_LayerArray:vector",
        ".m_Controller.m_LayerArray.Array.data:OffsetPtr",
        ".m_Controller.m_LayerArray.Array.data.data:LayerConstant",
        ".m_Controller.m_LayerArray.Array.data.data.(int&)m_LayerBlendingMode:int",
        ".m_Controller.m_LayerArray.Array.data.data.m_BodyMask.word1:unsigned int",
        ".m_Controller.m_LayerArray.Array.data.data.m_SkeletonMask.data.m_Data.Array.data:SkeletonMaskElement",
        ".m_Controller.m_Values.data.m_ValueArray.Array.data:ValueConstant",
        ".m_Controller.m_DefaultValues.data:ValueArray",
        ".m_Controller.m_DefaultValues.data.m_BoolValues.Array.data:bool",
        ".m_Controller.m_DefaultValues.data.m_ScaleValues.Array.data:float4",
        ".m_TOS.Array.data:pair",
        ".m_TOS.Array.data.first:unsigned int",
        ".m_TOS.Array.data.second:string",
        ".m_AnimationClips.Array.data:PPtr<AnimationClip>",
    };
    for (const char* line : expected)
        EXPECT_TRUE(Has(lines, line)) << line;
    EXPECT_TRUE(Has(lines, layer + ".m_IKPass:bool"));
    EXPECT_TRUE(Has(lines, state + ":StateConstant")) << state;
    EXPECT_TRUE(Has(lines, state + ".m_LeafInfoArray.Array.data:LeafInfoConstant"));
    EXPECT_TRUE(Has(lines, node + ":BlendTreeNodeConstant v2"));
    // The one-dimensional record is stored under the type name Blend2dDataConstant, so the type
    // name does not tell it from the other. Its list of members, checked below, does.
    EXPECT_TRUE(Has(lines, node + ".m_Blend1dData.data:Blend2dDataConstant"));
    EXPECT_TRUE(Has(lines, node + ".m_Blend2dData.data.m_ChildPositionArray.Array.data:Vector2f flag"));
    EXPECT_TRUE(Has(lines, node + ".m_Blend2dData.data.m_ChildPairVectorArray.Array.data:Vector2f flag"));
    EXPECT_TRUE(Has(lines, node + ".m_Blend2dData.data.m_ChildNeighborListArray.Array.data:MotionNeighborList"));

    // The one-dimensional record holds only its thresholds.
    const TypeTree* thresholds = FindChildByDottedPath(object, (node.substr(1) + ".m_Blend1dData.data").c_str());
    // The path starts with the dot that Flatten puts before the first name. The substr(1) drops
    // it, because the search begins inside the object.
    ASSERT_NE(thresholds, nullptr);
    ASSERT_EQ(thresholds->m_Children.size(), 1u);
    EXPECT_EQ(std::string(thresholds->m_Children[0]->m_Name.c_str()), "m_ChildThresholdArray");
}

TEST(ControllerConstantTest, DataUnderOlderFieldNamesReadsIntoTheCurrentFields)
{
    // The registration has to come before the lookups below, which ask for the older names by type
    // and current name.
    RegisterControllerConstantFieldRenames();
    RegisterStateConstantFieldRenames();
    const struct
    {
        const char* type;
        const char* current;
        const char* old;
    } renames[] = {
        {"ControllerConstant", "m_LayerCount", "m_HumanLayerCount"},
        {"ControllerConstant", "m_LayerArray", "m_HumanLayerArray"},
        {"StateConstant", "m_PathID", "m_ID"},
    };
    for (const auto& r : renames)
    {
        const std::vector<const char*> old = GetAllowedFieldRenames(r.type, r.current);
        ASSERT_EQ(old.size(), 1u) << r.current;
        EXPECT_EQ(std::string(old[0]), r.old);
    }
    // The older layout is the same bytes under other names: a state stored with its path under
    // "m_ID" lands in m_PathID.
    memory::ChainedAllocator allocator(1024);
    // The four zeros are the transitions, the two per-motion-set arrays and the trees, all empty.
    // The three ids differ, so a shift by one field would put a wrong number in each.
    const std::vector<uint8_t> older =
        HandStream().U(0).U(0).U(0).U(0).U(0x11).U(0x22).U(0x33).F(1.0f).F(0.0f).B(1).B(0).B(0).Pad(1).Bytes();
    StateConstant state;
    ASSERT_TRUE(ReadStream(state, older, allocator));
    EXPECT_EQ(state.m_NameID, 0x11u);
    EXPECT_EQ(state.m_PathID, 0x22u);
    EXPECT_EQ(state.m_TagID, 0x33u);
}

TEST(ControllerConstantTest, TheStoredSizeReservesABlockOnlyWhenTheObjectHoldsThatMuch)
{
    struct Case
    {
        const char* name;
        uint32_t size;
        size_t bytesAfter;
        bool hasBlob;
        bool reserved;
    };
    // The limit is exact: with 64 bytes after the size, 64 is reserved and 65 is not. A size that
    // is too large costs only the reservation, since the read still succeeds and keeps the number.
    const Case cases[] = {
        {"a size the object holds", 64, 64, false, true},
        {"a size past the object's end", 0xFFFFFFF0u, 64, false, false},
        {"one byte more than is left", 65, 64, false, false},
        {"a controller that already has its blob", 64, 64, true, false},
        {"zero", 0, 64, false, false},
    };
    for (const Case& c : cases)
    {
        // A new allocator for each case is empty at first, so IsEmpty afterwards tells whether a
        // block was reserved.
        memory::ChainedAllocator allocator(16);
        SizeHolder holder{0, &allocator, c.hasBlob};
        std::vector<uint8_t> bytes = HandStream().U(c.size).Bytes();
        bytes.resize(bytes.size() + c.bytesAfter, 0);
        ASSERT_TRUE(ReadStream(holder, bytes, allocator)) << c.name;
        EXPECT_EQ(holder.size, c.size) << c.name;
        EXPECT_EQ(!allocator.IsEmpty(), c.reserved) << c.name;
    }
}

TEST(ControllerConstantTest, CorruptStreamsAreRefusedAndNeverReadPastTheirEnd)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // A state: transitions, the two per-motion-set arrays, trees, then its fixed fields.
    auto stateTail = [](HandStream& s) { s.U(0).U(1).U(2).U(3).F(1.0f).F(0.0f).B(1).B(0).B(0).Pad(1); };
    HandStream unequal;
    // No transitions, two blend tree indices of -1, but one leaf record with no ids and offset 0.
    unequal.U(0).U(2).I(-1).I(-1).U(1).U(0).U(0);
    stateTail(unequal);
    HandStream layersPastEnd;
    layersPastEnd.U(1000000).U(0);
    HandStream negative;
    // Read as a signed number this is -5.
    negative.U(0xFFFFFFFBu);
    HandStream conditionsPastEnd;
    // One transition that claims 0x01000000 conditions, with a single word left behind the count.
    conditionsPastEnd.U(1).U(0x01000000).U(1);
    HandStream leafIDsPastEnd;
    // The count is chosen so that its size in bytes, 0x20000000 * 4 = 0x80000000, sets the sign
    // bit of a 32-bit number. One word is left.
    leafIDsPastEnd.U(0).U(1).I(0).U(1).U(0x20000000).U(5);
    HandStream truncated;
    // The stream ends after the leaf record's empty id list, before its offset.
    truncated.U(0).U(1).I(0).U(1).U(0);
    const Case states[] = {
        {"per-motion-set arrays of unequal counts", unequal.Bytes()},
        {"a condition count past the end", conditionsPastEnd.Bytes()},
        {"a leaf id count past the end", leafIDsPastEnd.Bytes()},
        {"a stream that stops inside the state", truncated.Bytes()},
    };
    for (const Case& c : states)
    {
        memory::ChainedAllocator allocator(256);
        StateConstant state;
        EXPECT_FALSE(ReadStream(state, c.bytes, allocator)) << c.name;
    }
    {
        memory::ChainedAllocator allocator(256);
        StateConstant state;
        ASSERT_FALSE(ReadStream(state, unequal.Bytes(), allocator));
        // Both arrays share one count, so a refusal has to leave the count at 0 and both links
        // null. Keeping either array would let later code index one by the length of the other.
        EXPECT_EQ(state.m_MotionSetCount, 0u);
        EXPECT_TRUE(state.m_BlendTreeConstantIndexArray.IsNull() && state.m_LeafInfoArray.IsNull());
    }
    const Case controllers[] = {
        {"a layer count past the end", layersPastEnd.Bytes()},
        {"a negative layer count", negative.Bytes()},
    };
    for (const Case& c : controllers)
    {
        memory::ChainedAllocator allocator(256);
        ControllerConstant controller;
        EXPECT_FALSE(ReadStream(controller, c.bytes, allocator)) << c.name;
        EXPECT_TRUE(controller.m_LayerArray.IsNull()) << c.name;
    }
}

TEST(ControllerConstantTest, AControllerWhoseIndicesLeaveTheirArraysIsNotUsed)
{
    struct Case
    {
        const char* name;
        std::function<void(TwoLayers&)> damage;
    };
    // The return type is spelled out because a lambda would otherwise return a copy, and the
    // damage would miss the controller under test.
    auto machine = [](TwoLayers& f) -> StateMachineConstant& { return *f.controller->m_StateMachineArray[0].Get(); };
    auto idle = [&](TwoLayers& f) -> StateConstant& { return *machine(f).m_StateConstantArray[0].Get(); };
    auto root = [&](TwoLayers& f) -> BlendTreeNodeConstant& {
        return *idle(f).m_BlendTreeConstantArray[0]->m_NodeArray[0].Get();
    };
    // Each entry breaks one rule, mostly by the smallest step: there are two states, so 2 is the
    // first bad destination, and three nodes, so 3 is the first bad child. The parameter at
    // position 3 is Jump, whose bool array has two values, which makes index 2 too large.
    const Case cases[] = {
        {"a destination state out of range", [&](TwoLayers& f) { idle(f).m_TransitionConstantArray[0]->m_DestinationState = 2; }},
        {"an any-state destination out of range", [&](TwoLayers& f) { machine(f).m_AnyStateTransitionConstantArray[0]->m_DestinationState = 9; }},
        {"a default state out of range", [&](TwoLayers& f) { machine(f).m_DefaultState = 2; }},
        {"a layer's state machine out of range", [](TwoLayers& f) { f.controller->m_LayerArray[0]->m_StateMachineIndex = 1; }},
        {"a layer's motion set out of range", [](TwoLayers& f) { f.controller->m_LayerArray[0]->m_StateMachineMotionSetIndex = 1; }},
        {"a blend tree index out of range", [&](TwoLayers& f) { idle(f).m_BlendTreeConstantIndexArray[0] = 1; }},
        {"a child index past the nodes", [&](TwoLayers& f) { root(f).m_ChildIndices[1] = 3; }},
        {"a node its own child", [&](TwoLayers& f) { root(f).m_ChildIndices[0] = 0; }},
        {"a child listed twice", [&](TwoLayers& f) { root(f).m_ChildIndices[1] = 1; }},
        {"fewer thresholds than children", [&](TwoLayers& f) { root(f).m_Blend1dData->m_ChildCount = 1; }},
        {"a parameter past its typed array", [](TwoLayers& f) { f.controller->m_Values->m_ValueArray[3].m_Index = 2; }},
        {"a missing state record", [&](TwoLayers& f) { machine(f).m_StateConstantArray[1].Set(nullptr); }},
    };
    for (const Case& c : cases)
    {
        memory::ChainedAllocator allocator(4096);
        // Built anew for each case, so one damage cannot hide behind another. The check before the
        // damage shows that the refusal comes from it.
        TwoLayers fixture(allocator);
        ASSERT_TRUE(CheckControllerConstant(*fixture.controller)) << c.name;
        c.damage(fixture);
        EXPECT_FALSE(CheckControllerConstant(*fixture.controller)) << c.name;
    }
    // Nothing is refused for the slots that say "none".
    memory::ChainedAllocator allocator(4096);
    TwoLayers fixture(allocator);
    // A motion set may have no blend tree, written as -1, and a layer may have no state machine.
    idle(fixture).m_BlendTreeConstantIndexArray[0] = -1;
    fixture.controller->m_LayerArray[0]->m_StateMachineIndex = LayerConstant::kNoStateMachine;
    EXPECT_TRUE(CheckControllerConstant(*fixture.controller));
}
// A chain of one-child blends down to a leaf, in a controller of one state.
ControllerConstant* NestedBlends(memory::ChainedAllocator& allocator, uint32_t depth, bool secondParent)
{
    ControllerBuilder b(allocator);
    // Nodes 0 to depth - 1 are blends that each name the next node, and node depth is the leaf. A
    // depth of 3 gives the chain 0, 1, 2, 3.
    const uint32_t count = depth + 1;
    // Starts empty and receives its node array below, because the number of nodes is known only at
    // run time. The count and the array have to be set together.
    BlendTreeConstant* tree = b.Tree({});
    OffsetPtr<BlendTreeNodeConstant>* links = memory::ConstructArray<OffsetPtr<BlendTreeNodeConstant>>(allocator, count, 8);
    for (uint32_t i = 0; i < depth; ++i)
        links[i].Set(b.Blend1D(NameID("x"), {i + 1}, {0.0f}));
    links[depth].Set(b.Leaf(7));
    tree->m_NodeCount = count;
    tree->m_NodeArray.Set(links);
    if (secondParent)
    {
        // Node 0 also names the leaf: the leaf would be reached along two paths.
        BlendTreeNodeConstant& root = *links[0].Get();
        uint32_t* children = memory::ConstructArray<uint32_t>(allocator, 2, 4);
        // With a depth of 3 the root's children become 1 and 3, so the leaf is reached through 0,
        // 1, 2, 3 and also straight from 0.
        children[0] = 1;
        children[1] = depth;
        root.m_ChildCount = 2;
        root.m_ChildIndices.Set(children);
        float* thresholds = memory::ConstructArray<float>(allocator, 2, 4);
        thresholds[1] = 1.0f;
        // The threshold count grows along with the child count. Otherwise the tree would be
        // refused for having fewer thresholds than children and not for the shared leaf.
        root.m_Blend1dData->m_ChildCount = 2;
        root.m_Blend1dData->m_ChildThresholdArray.Set(thresholds);
    }
    StateConstant* state = b.State(NameID("Deep"), {}, {tree});
    return b.Controller({b.Layer(0, 0, 1)}, {b.Machine({state}, {}, 0, 1)}, {{NameID("x"), kFloatType, 0.0f}});
}

TEST(ControllerConstantTest, BlendTreesMustBeTreesOfBoundedDepth)
{
    // Shared children would make the leaf bound walk every path (exponentially many), and a deep
    // nesting would exhaust the stack of that walk.
    struct Case
    {
        const char* name;
        uint32_t depth;
        bool secondParent;
        bool usable;
    };
    // The limit lies between 63 and 64 blends above the leaf. The case with two parents is only 3
    // deep, so its depth cannot be the reason for the refusal.
    const Case cases[] = {
        {"60 levels", 60, false, true},
        {"63 levels", 63, false, true},
        {"64 levels", 64, false, false},
        {"200 levels", 200, false, false},
        {"a node with two parents", 3, true, false},
    };
    for (const Case& c : cases)
    {
        memory::ChainedAllocator allocator(1 << 16);
        EXPECT_EQ(CheckControllerConstant(*NestedBlends(allocator, c.depth, c.secondParent)), c.usable) << c.name;
    }
}
} // namespace rezizuv_controller_constant_test
