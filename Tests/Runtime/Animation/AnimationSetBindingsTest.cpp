// A controller's clips laid out as one value set: the order of the values, which transform
// channels are constant across every clip, where each clip's curves land, the layers' masks,
// parameter sources and the gravity weight, over registered animator clips.
#include "Runtime/Animation/AnimationSetBindings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Animation/Rezizuv/ChainedAllocator.h"
#include "Runtime/Core/Hash/CRC32.h"
#include "Tests/Runtime/Animation/AnimationTestScope.h"
#include "Tests/Runtime/Animation/Support/AnimationDataBuilder.h"
#include "Tests/Runtime/Animation/Support/AnimatorClipBuilder.h"
#include "Tests/Runtime/Animation/Support/ClipDataBuilder.h"

namespace animation_set_bindings_test
{
using namespace rezizuv;
using namespace animation_test_support;

// Class IDs for the bindings. Their size matters, since generic bindings sort by class: 25 comes
// before 95.
const int kTransform = 4;
const int kAnimator = 95;
const int kRenderer = 25;
// The set sorts transform bindings by these numbers, so positions precede rotations and rotations
// precede scales, whatever order a clip lists them in.
const uint32_t kPosition = 1, kRotation = 2, kScale = 3;

// Hashes the characters without the terminating zero. Curves and parameters are matched by this
// number, so a parameter made with Crc("Speed") meets the curve bound with the same call.
uint32_t Crc(const char* text)
{
    return CRC32Finish(CRC32Update(CRC32Begin(), text, std::strlen(text)));
}

// The value of a set entry: its type and index in the set's value constant, found by its place
// among the set's bindings.
struct SetValue
{
    uint32_t id, type, index;
};

std::vector<SetValue> Values(const AnimationSetBindings& set)
{
    std::vector<SetValue> values;
    const ValueArrayConstant* constant = set.clipSet->m_AnimationSetValues;
    // The place in the returned vector counts across all types, while m_Index restarts for each
    // type. A missing constant gives an empty vector.
    for (uint32_t k = 0; constant != nullptr && k < constant->m_Count; ++k)
        values.push_back({constant->m_ValueArray[k].m_ID, constant->m_ValueArray[k].m_Type, constant->m_ValueArray[k].m_Index});
    return values;
}

// The entry e counts within its layer, whereas m_ClipID counts through the whole clip list: with
// three entries per layer, entry 0 of layer 1 has clip ID 3. Nothing is range checked here.
const ControllerClipEntry& Entry(const AnimationSetBindings& set, uint32_t layer, uint32_t e)
{
    return set.clipSet->m_ClipEntries[layer][e];
}

// The map carries no length, so the caller has to know the count. A null map becomes an empty
// vector, which makes a comparison fail instead of reading through null.
std::vector<int16_t> Map(const int16_t* map, uint32_t count)
{
    return map == nullptr ? std::vector<int16_t>() : std::vector<int16_t>(map, map + count);
}

// Comparing bits tells 0.0 from -0.0, which == treats as equal. The constant channels are compared
// this way.
uint32_t FloatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

// Each test lays out clips, builds a controller, creates a set from both and ends with Destroy.
// The three states of the machine decide how many clip entries a layer has.
class AnimationSetBindingsTest : public testing::Test
{
protected:
    // One machine of three single-leaf states, so every layer playing it has three clip entries.
    ControllerConstant* Controller(std::initializer_list<LayerConstant*> layers,
                                   const std::vector<ControllerBuilder::Parameter>& parameters = {})
    {
        StateMachineConstant* machine =
            b.Machine({b.State(NameID("A"), {}, {b.Tree({b.Leaf(1)})}), b.State(NameID("B"), {}, {b.Tree({b.Leaf(2)})}),
                       b.State(NameID("C"), {}, {b.Tree({b.Leaf(3)})})},
                      {}, 0, 1);
        // All layers share this one machine, so a clip list that fills every entry needs three
        // clips per layer. A shorter list is accepted too.
        return b.Controller(layers, {machine}, parameters);
    }
    ControllerConstant* OneLayer(const std::vector<ControllerBuilder::Parameter>& parameters = {})
    {
        return Controller({b.Layer(0, 0, NameID("Base"))}, parameters);
    }

    // Takes the clips by value so that a test can pass a braced list; an empty list arrives as a
    // count of 0.
    AnimationSetBindings* Create(const ControllerConstant* controller, std::vector<PPtr<AnimationClip>> clips)
    {
        return CreateAnimationSetBindings(controller, clips.data(), uint32_t(clips.size()), heap);
    }

    // The live count covers the whole heap, so a test has to destroy one set before it creates the
    // next, or this check fails for the first.
    void Destroy(AnimationSetBindings* set)
    {
        DestroyAnimationSetBindings(set, heap);
        EXPECT_EQ(heap.Live(), 0u) << "everything the set made is freed with it";
    }

    AnimationTestScope scope;
    memory::ChainedAllocator constants{1 << 16};
    // Declared after constants, which it builds into and which therefore has to exist first.
    ControllerBuilder b{constants};
    // The controller's data lives in constants, so what is live here belongs to binding sets
    // alone.
    CountingHeapAllocator heap;
};

TEST_F(AnimationSetBindingsTest, TransformCurvesComeFirstByChannelThenPathAndEachClipMapsItsCurves)
{
    // Sampled curves in the clip's own order: a float, a reference, a scale, a rotation, a
    // position, the animator's muscle curve and a parameter curve.
    AnimatorClipLayout layout;
    // One term per binding in the order below: a float, a reference or a muscle curve takes 1
    // curve, a scale or position 3 and a rotation 4. The curves therefore start at 0, 1, 2, 5, 9,
    // 12 and 13, of 14 in all.
    layout.streamedCurves = 1 + 1 + 3 + 4 + 3 + 1 + 1;
    layout.bindings = {Binding(7, Crc("m_Color.r"), kRenderer, 22), Binding(7, Crc("m_Sprite"), 212, 23, true),
                       Binding(9, kScale, kTransform),         Binding(9, kRotation, kTransform),
                       Binding(2, kPosition, kTransform),      Binding(0, 40, kAnimator, 8),
                       Binding(0, Crc("Speed"), kAnimator)};
    layout.referenceMapping = {11, 12};
    AnimationClip& clip = NewAnimatorClip(layout);
    // The layer has three entries, and two of them get no clip.
    AnimationSetBindings* set = Create(OneLayer(), {&clip, nullptr, nullptr});
    ASSERT_NE(set, nullptr);

    ASSERT_EQ(set->transformBindingsCount, 3u);
    EXPECT_EQ(set->transformBindings[0].channel, kPosition);
    EXPECT_EQ(set->transformBindings[1].channel, kRotation);
    EXPECT_EQ(set->transformBindings[2].channel, kScale);
    // The clip has no constants, so nothing can be moved behind the animated bindings.
    EXPECT_EQ(set->transformBindingsNonConstantCount, 3u);
    ASSERT_EQ(set->genericBindingsCount, 2u) << "the muscle curve gets no value";
    EXPECT_EQ(set->genericBindings[0].classID, kRenderer) << "class 25 before class 95";
    EXPECT_EQ(set->genericBindings[1].classID, kAnimator);
    // Both animator curves have path 0; the custom type 0 shows that the survivor is the parameter
    // curve and not the muscle curve of type 8.
    EXPECT_EQ(set->genericBindings[1].customType, 0);
    // Object references are kept apart from the other generic bindings because their values are
    // integers, not floats.
    ASSERT_EQ(set->genericPPtrBindingsCount, 1u);
    EXPECT_EQ(set->genericPPtrBindings[0].attribute, Crc("m_Sprite"));
    EXPECT_EQ(set->constantTransformValueCount, 0u);
    EXPECT_EQ(set->constantTransformValues, nullptr);

    const std::vector<SetValue> values = Values(*set);
    // Generic floats come first, then references, then positions, rotations and scales. A generic
    // value is identified by its attribute and a transform value by its path, which is why 9
    // appears twice with different types.
    const std::vector<SetValue> expected = {{Crc("m_Color.r"), kFloatType, 0}, {Crc("Speed"), kFloatType, 1},
                                            {Crc("m_Sprite"), kIntType, 0},    {2, kPositionType, 0},
                                            {9, kQuaternionType, 0},           {9, kScaleType, 0}};
    ASSERT_EQ(values.size(), expected.size());
    for (size_t k = 0; k < values.size(); ++k)
    {
        EXPECT_EQ(values[k].id, expected[k].id) << k;
        EXPECT_EQ(values[k].type, expected[k].type) << k;
        EXPECT_EQ(values[k].index, expected[k].index) << k;
    }

    const ControllerClipEntry& entry = Entry(*set, 0, 0);
    EXPECT_EQ(entry.m_Clip, clip.GetMuscleClip());
    EXPECT_EQ(entry.m_ClipID, 0u);
    // Maps lead from a value of the set to the clip's first curve for it. Speed is the second
    // float of the set but sits at curve 13, because the muscle curve before it still occupies 12.
    EXPECT_EQ(Map(entry.m_FloatMap, 2), (std::vector<int16_t>{0, 13}));
    EXPECT_EQ(Map(entry.m_IntMap, 1), (std::vector<int16_t>{1}));
    EXPECT_EQ(Map(entry.m_ScaleMap, 1), (std::vector<int16_t>{2}));
    EXPECT_EQ(Map(entry.m_QuaternionMap, 1), (std::vector<int16_t>{5}));
    EXPECT_EQ(Map(entry.m_PositionMap, 1), (std::vector<int16_t>{9}));
    EXPECT_EQ(entry.m_CurveCount, 14u) << "every curve is animated";
    // The table is the clip's reference mapping carried over, here 11 and 12.
    ASSERT_EQ(entry.m_IntegerTableCount, 2u);
    EXPECT_EQ(entry.m_IntegerTable[1], 12u);
    EXPECT_EQ(set->clipSet->m_IntegerStride, 4);
    for (uint32_t e : {1u, 2u})
    {
        EXPECT_EQ(Entry(*set, 0, e).m_Clip, nullptr) << "a missing clip contributes nothing";
        EXPECT_EQ(Entry(*set, 0, e).m_ClipID, e);
        EXPECT_EQ(Entry(*set, 0, e).m_FloatMap, nullptr);
    }
    Destroy(set);
}

// A constant channel moves behind the animated ones and its floats are stored once for the set.
// That works only if every clip that has the channel agrees on its value, so each case varies what
// two clips say about one position.
TEST_F(AnimationSetBindingsTest, ATransformChannelIsConstantOnlyWhenEveryClipHoldsTheSameBits)
{
    // Every clip animates the rotation of path 5; the position of path 3 is what the cases vary.
    struct ClipForm
    {
        // False puts a null clip in the list. Such a clip has no say in whether the channel is
        // constant.
        bool present;
        bool animatesPosition;
        // The constant value to hold; left empty when the clip animates the position or is absent.
        std::vector<float> position;
    };
    struct Case
    {
        const char* name;
        ClipForm first, second;
        bool constant;
    };
    const std::vector<float> p = {1.0f, 2.0f, 3.0f};
    const Case cases[] = {
        {"the same constant in both clips", {true, false, p}, {true, false, p}, true},
        {"a constant in the only clip that has it", {true, false, p}, {false, false, {}}, true},
        {"two different constants", {true, false, p}, {true, false, {1.0f, 2.0f, 4.0f}}, false},
        {"0.0 and -0.0 are different bits", {true, false, {0.0f, 0.0f, 0.0f}}, {true, false, {0.0f, -0.0f, 0.0f}}, false},
        {"one clip animates it", {true, false, p}, {true, true, {}}, false},
    };
    for (const Case& c : cases)
    {
        std::vector<PPtr<AnimationClip>> clips;
        std::vector<AnimationClip*> made;
        for (const ClipForm* form : {&c.first, &c.second})
        {
            if (!form->present)
            {
                clips.push_back(PPtr<AnimationClip>());
                continue;
            }
            AnimatorClipLayout layout;
            if (form->animatesPosition)
            {
                layout.streamedCurves = 7;
                // Position first: it takes curves 0 to 2 and the rotation 3 to 6.
                layout.bindings = {Binding(3, kPosition, kTransform), Binding(5, kRotation, kTransform)};
            }
            else
            {
                layout.streamedCurves = 4;
                // Constant curves are numbered after the streamed ones, so the rotation with
                // curves 0 to 3 has to be listed first and the position starts at 4.
                layout.bindings = {Binding(5, kRotation, kTransform), Binding(3, kPosition, kTransform)};
                layout.constants = form->position;
            }
            made.push_back(&NewAnimatorClip(layout));
            clips.push_back(made.back());
        }
        // Fills the third entry of the layer, which plays no part in the cases.
        clips.push_back(PPtr<AnimationClip>());
        AnimationSetBindings* set = Create(OneLayer(), clips);
        ASSERT_NE(set, nullptr) << c.name;
        ASSERT_EQ(set->transformBindingsCount, 2u) << c.name;
        if (c.constant)
        {
            EXPECT_EQ(set->transformBindingsNonConstantCount, 1u) << c.name;
            EXPECT_EQ(set->transformBindings[0].channel, kRotation) << c.name << ": animated bindings come first";
            EXPECT_EQ(set->transformBindings[1].path, 3u) << c.name;
            // One float per component of the single constant position.
            ASSERT_EQ(set->constantTransformValueCount, 3u) << c.name;
            for (uint32_t i = 0; i < 3; ++i)
                EXPECT_EQ(FloatBits(set->constantTransformValues[i]), FloatBits(c.first.position[i])) << c.name;
            EXPECT_EQ(Entry(*set, 0, 0).m_CurveCount, 4u) << c.name << ": evaluation stops after the last animated curve";
        }
        else
        {
            EXPECT_EQ(set->transformBindingsNonConstantCount, 2u) << c.name;
            EXPECT_EQ(set->transformBindings[0].channel, kPosition) << c.name << ": by channel";
            EXPECT_EQ(set->constantTransformValueCount, 0u) << c.name;
            EXPECT_EQ(Entry(*set, 0, 0).m_CurveCount, 7u) << c.name << ": the constant animated elsewhere is evaluated";
        }
        // Each clip finds the position where its own curves hold it.
        EXPECT_EQ(Map(Entry(*set, 0, 0).m_PositionMap, 1), (std::vector<int16_t>{int16_t(c.first.animatesPosition ? 0 : 4)})) << c.name;
        // Destroyed inside the loop, so a leak is reported by the case that caused it.
        Destroy(set);
    }
}

// Values of one name on different paths stay separate, so whoever looks up a name has to settle on
// one: the first in the set's sorted order, not in the clip's.
TEST_F(AnimationSetBindingsTest, AnimatorCurvesDriveParametersAndTheGravityWeightIsTheFirstOfItsName)
{
    const uint32_t gravity = Crc("GravityWeight");
    AnimatorClipLayout layout;
    layout.streamedCurves = 5;
    // Each binding takes one curve: Speed 0, the muscle curve 1, gravity on path 8 at 2, gravity
    // on path 4 at 3 and the weight at 4. The float map checked below is these numbers in the
    // set's order, 4, 0, 3, 2.
    layout.bindings = {Binding(0, Crc("Speed"), kAnimator), Binding(0, 77, kAnimator, 8),
                       Binding(8, gravity, kAnimator), Binding(4, gravity, kAnimator), Binding(0, Crc("m_Weight"), kRenderer)};
    AnimationClip& clip = NewAnimatorClip(layout);
    // The first parameter has no curve of its name and the second has one, so both outcomes of the
    // lookup are covered.
    ControllerConstant* controller =
        OneLayer({{NameID("Unanimated"), kFloatType, 0.5f}, {Crc("Speed"), kFloatType, 1.0f}});
    AnimationSetBindings* set = Create(controller, {&clip, nullptr, nullptr});
    ASSERT_NE(set, nullptr);

    ASSERT_EQ(set->genericBindingsCount, 4u);
    for (uint32_t j = 0; j < set->genericBindingsCount; ++j)
        EXPECT_FALSE(set->genericBindings[j].classID == kAnimator && set->genericBindings[j].customType == 8) << j;
    // Renderer first (class 25), then the animator's by path: Speed (0), gravity on 4, gravity on 8.
    EXPECT_EQ(set->genericBindings[0].classID, kRenderer);
    EXPECT_EQ(set->genericBindings[1].attribute, Crc("Speed"));
    EXPECT_EQ(set->genericBindings[2].path, 4u);
    EXPECT_EQ(set->genericBindings[3].path, 8u);
    const std::vector<SetValue> values = Values(*set);
    ASSERT_EQ(values.size(), 4u);
    EXPECT_EQ(values[2].id, gravity);
    EXPECT_EQ(values[3].id, gravity) << "two paths, two values of one id";
    // Index 2 is the gravity value on path 4, although the clip lists path 8 first.
    EXPECT_EQ(set->clipSet->m_GravityWeightIndex, 2);

    ASSERT_EQ(set->clipSet->m_ParameterCount, 2u);
    // A source of -1 means that no curve drives the parameter.
    EXPECT_EQ(set->clipSet->m_ParameterSources[0], -1);
    EXPECT_EQ(set->clipSet->m_ParameterSources[1], 1) << "the parameter reads generic value 1";
    // The muscle curve has no value, but its curve still takes its place in the clip.
    EXPECT_EQ(Map(Entry(*set, 0, 0).m_FloatMap, 4), (std::vector<int16_t>{4, 0, 3, 2}));
    Destroy(set);

    AnimatorClipLayout plain;
    plain.streamedCurves = 1;
    plain.bindings = {Binding(0, Crc("m_Weight"), kRenderer)};
    set = Create(OneLayer(), {&NewAnimatorClip(plain)});
    // A set without a curve of that name answers -1, never 0, which would be a valid index.
    EXPECT_EQ(set->clipSet->m_GravityWeightIndex, -1);
    Destroy(set);
}

// The mask works on value ids. Floats pass whatever the mask says, while transforms and references
// need their id among the elements of weight above 0.
TEST_F(AnimationSetBindingsTest, LayerMasksLetFloatsThroughAndTransformsOnlyOnWeightedPaths)
{
    AnimatorClipLayout layout;
    layout.streamedCurves = 1 + 1 + 3 + 3 + 3;
    // The reference sits on path 1, which the mask lets through, but its value id is the attribute
    // 10. The mask names only 1 and 2, so the second layer switches it off.
    layout.bindings = {Binding(0, Crc("m_Weight"), kRenderer), Binding(1, 10, 212, 23, true),
                       Binding(1, kPosition, kTransform), Binding(2, kPosition, kTransform),
                       Binding(3, kPosition, kTransform)};
    AnimationClip& clip = NewAnimatorClip(layout);
    LayerConstant* open = b.Layer(0, 0, NameID("Open"));
    LayerConstant* masked = b.Layer(0, 0, NameID("Masked"));
    masked->m_SkeletonMask.Set(b.Mask({{1, 1.0f}, {2, 0.0f}}));
    LayerConstant* emptyMask = b.Layer(0, 0, NameID("Empty"));
    // A mask with no elements restricts nothing: this layer is expected to match the one that has
    // no skeleton mask.
    emptyMask->m_SkeletonMask.Set(b.Mask({}));
    // Every layer plays the one machine: its three entries repeat per layer in the clip list.
    std::vector<PPtr<AnimationClip>> clips(9);
    clips[0] = &clip;
    AnimationSetBindings* set = Create(Controller({open, masked, emptyMask}), clips);
    ASSERT_NE(set, nullptr);
    struct Case
    {
        uint32_t layer;
        uint8_t floatOn, referenceOn;
        std::vector<uint8_t> positionsOn;
    };
    const Case cases[] = {
        {0, 1, 1, {1, 1, 1}},
        // Path 2 is named with weight 0, path 3 not at all; the reference's id names no element.
        {1, 1, 0, {1, 0, 0}},
        {2, 1, 1, {1, 1, 1}},
    };
    for (const Case& c : cases)
    {
        // The first layer was given no skeleton mask, and still has a value mask with everything
        // on.
        const ValueArrayMask& mask = *set->clipSet->m_LayerMasks[c.layer];
        ASSERT_EQ(mask.m_FloatCount, 1u);
        EXPECT_EQ(mask.m_FloatValues[0], c.floatOn) << c.layer;
        ASSERT_EQ(mask.m_IntCount, 1u);
        EXPECT_EQ(mask.m_IntValues[0], c.referenceOn) << c.layer;
        ASSERT_EQ(mask.m_PositionCount, 3u);
        // Positions sort by path, so index k belongs to path k + 1.
        for (uint32_t k = 0; k < 3; ++k)
            EXPECT_EQ(mask.m_PositionValues[k], c.positionsOn[k]) << "layer " << c.layer << " path " << k + 1;
    }
    EXPECT_EQ(Entry(*set, 1, 0).m_Clip, nullptr) << "the second layer's entries take clips 3 to 5";
    EXPECT_EQ(Entry(*set, 1, 0).m_ClipID, 3u);
    Destroy(set);
}

// No controller means no set at all, while a controller with useless clips still gives a full set
// whose counts are 0 and whose arrays are null.
TEST_F(AnimationSetBindingsTest, EmptyAndMissingInputGiveEmptySets)
{
    EXPECT_EQ(CreateAnimationSetBindings(nullptr, nullptr, 0, heap), nullptr);
    // Destroying a null set is allowed, so a caller may pass on the result of a failed creation
    // unchecked.
    DestroyAnimationSetBindings(nullptr, heap);

    AnimationClip& legacy = NewClip();
    AnimatorClipLayout emptyLayout;
    // The three inputs are no clips, clips that yield no muscle data, and one animator clip
    // without curves.
    for (std::vector<PPtr<AnimationClip>> clips :
         {std::vector<PPtr<AnimationClip>>(), std::vector<PPtr<AnimationClip>>{&legacy, PPtr<AnimationClip>(123456)},
          std::vector<PPtr<AnimationClip>>{&NewAnimatorClip(emptyLayout)}})
    {
        AnimationSetBindings* set = Create(OneLayer(), clips);
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->genericBindingsCount, 0u);
        EXPECT_EQ(set->genericBindings, nullptr);
        EXPECT_EQ(set->genericPPtrBindings, nullptr);
        EXPECT_EQ(set->transformBindings, nullptr);
        EXPECT_EQ(set->constantTransformValues, nullptr);
        // The value constant exists even when it holds nothing, unlike the binding arrays above,
        // which are null.
        ASSERT_NE(set->clipSet->m_AnimationSetValues, nullptr);
        EXPECT_EQ(set->clipSet->m_AnimationSetValues->m_Count, 0u);
        EXPECT_EQ(set->clipSet->m_GravityWeightIndex, -1);
        // The entries come from the controller, so there are three of them, numbered in turn, even
        // for an empty clip list.
        for (uint32_t e = 0; e < 3; ++e)
        {
            EXPECT_EQ(Entry(*set, 0, e).m_ClipID, e);
            EXPECT_EQ(Entry(*set, 0, e).m_CurveCount, 0u);
        }
        // Only the third input has exactly one clip. That clip has muscle data without curves, so
        // its entry points to it while the curve count stays 0.
        EXPECT_EQ(Entry(*set, 0, 0).m_Clip == nullptr, clips.size() != 1) << "a clip without muscle data has none";
        Destroy(set);
    }
}

TEST_F(AnimationSetBindingsTest, ClipDataBeyondItsCurvesOrPastSixteenBitsStaysUnmapped)
{
    // More bindings than curves: the position's three components run past the two curves there are.
    AnimatorClipLayout short_;
    short_.streamedCurves = 1;
    short_.constants = {5.0f};
    // There is 1 streamed and 1 constant curve. The two floats use up curves 0 and 1, and the
    // position would need 2 to 4.
    short_.bindings = {Binding(0, Crc("m_Weight"), kRenderer), Binding(0, Crc("m_Other"), kRenderer),
                       Binding(6, kPosition, kTransform)};
    AnimationSetBindings* set = Create(OneLayer(), {&NewAnimatorClip(short_)});
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->genericBindingsCount, 2u);
    EXPECT_EQ(set->transformBindingsCount, 0u) << "a binding the curves do not hold is not part of the set";
    Destroy(set);

    // 8192 rotations fill curves 0 to 32767; the float after them sits at 32768.
    AnimatorClipLayout wide;
    // The paths differ, so each rotation is a binding of its own and none are merged.
    for (uint32_t r = 0; r < 8192; ++r)
        wide.bindings.push_back(Binding(100 + r, kRotation, kTransform));
    wide.bindings.push_back(Binding(0, Crc("m_Weight"), kRenderer));
    wide.streamedCurves = 8192 * 4 + 1;
    set = Create(OneLayer(), {&NewAnimatorClip(wide)});
    ASSERT_NE(set, nullptr);
    const ControllerClipEntry& entry = Entry(*set, 0, 0);
    ASSERT_NE(entry.m_QuaternionMap, nullptr);
    // The last rotation starts at 8191 x 4 = 32764 and still fits a signed 16-bit index, whose
    // largest value is 32767.
    EXPECT_EQ(entry.m_QuaternionMap[8191], 32764);
    ASSERT_NE(entry.m_FloatMap, nullptr);
    EXPECT_EQ(entry.m_FloatMap[0], -1) << "curve 32768 does not wrap to a negative index";
    // The count is wider than the map's indices, so the unmapped float still counts among the
    // curves to evaluate: 32768 + 1.
    EXPECT_EQ(entry.m_CurveCount, 32769u);
    Destroy(set);

    // A channel that names no part of a transform has no value to land in.
    AnimatorClipLayout oddChannel;
    oddChannel.streamedCurves = 2;
    // The unknown channel takes one curve, so the float after it sits at 1, as its map shows.
    // Dropping the binding from the set must not shift the curves behind it.
    oddChannel.bindings = {Binding(1, 7, kTransform), Binding(0, Crc("m_Weight"), kRenderer)};
    set = Create(OneLayer(), {&NewAnimatorClip(oddChannel)});
    EXPECT_EQ(set->transformBindingsCount, 0u);
    EXPECT_EQ(set->clipSet->m_AnimationSetValues->m_Count, 1u);
    EXPECT_EQ(Map(Entry(*set, 0, 0).m_FloatMap, 1), (std::vector<int16_t>{1}));
    Destroy(set);
}
} // namespace animation_set_bindings_test
