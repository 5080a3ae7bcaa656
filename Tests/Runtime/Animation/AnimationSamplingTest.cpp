// Sampling of the animation component on real transforms and components: the bound-curve table
// built from the states' clips, weights shared across layers, rotation and additive blending,
// mixing transforms, the pass for more states than the active set holds, and rebinding after a
// target was destroyed.
#include "Runtime/Animation/Animation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Core/Scene/ComponentRequirements.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Tests/Runtime/Animation/AnimationTestScope.h"

// A component with a float a clip animates and a count of the awakes its writes cause.
class SampledFields : public Varav::Component
{
    DECLARE_OBJECT_CLASS(SampledFields, Varav::Component, 235)
public:
    SampledFields(MemoryLabel label, ObjectCreationMode mode) : Varav::Component(label, mode) {}

    float glow = 0.0f;
    int awakes = 0;

    // Counts calls instead of reacting to them, so a test can tell one notification per pass from
    // one per written curve.
    void AwakeAfterLoad(int) override { ++awakes; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        // The string has to stay equal to the attribute AddGlow puts in its curves; a float curve
        // finds its field by this name.
        transfer.Transfer(glow, "m_Glow");
    }
};

IMPLEMENT_OBJECT_CLASS(SampledFields)
IMPLEMENT_OBJECT_SERIALIZE(SampledFields)

namespace
{
// Builds a node by hand: the transform gets its instance ID before it is attached, and the parent
// is linked last. Without a parent the node is the top of its hierarchy.
Varav::GameObject& NewSampledNode(const char* name, Transform* parent = nullptr)
{
    Varav::GameObject* gameObject = Varav::GameObject::Allocate(0);
    gameObject->SetName(name);
    Transform* transform = ProduceObject<Transform>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(transform);
    gameObject->AddComponentInternal(transform);
    // The tests count on these defaults: an arm that no curve has moved is expected at (0, 0, 0),
    // and the leg's additive turn starts from no rotation.
    transform->ResetToDefaults();
    if (parent != nullptr)
        transform->SetParent(parent, kLinksOnly);
    return *gameObject;
}

// Follows the same order as NewSampledNode, produce, identify, attach, but resets nothing
// afterwards, so a test starts from the values T was constructed with.
template <class T>
T& AddComponentOf(Varav::GameObject& gameObject)
{
    T* component = ProduceObject<T>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(component);
    gameObject.AddComponentInternal(component);
    return *component;
}

// Holds the value from 0 to 1.
AnimationCurveVec3 Constant(const Vector3f& value)
{
    AnimationCurveVec3 curve;
    curve.AddKey(KeyframeTpl<Vector3f>(0.0f, value));
    // The second, equal key is needed: a curve of one key is bound but not sampled, as
    // OneKeyCurvesAndUnboundPathsWriteNothing shows.
    curve.AddKey(KeyframeTpl<Vector3f>(1.0f, value));
    return curve;
}

AnimationCurveQuat Constant(const Quaternionf& value)
{
    AnimationCurveQuat curve;
    curve.AddKey(KeyframeTpl<Quaternionf>(0.0f, value));
    curve.AddKey(KeyframeTpl<Quaternionf>(1.0f, value));
    return curve;
}

// The path is relative to the object that holds the Animation component, so "Arm" reaches the
// child of Root and "Arm/Nowhere" reaches nothing.
void AddPosition(AnimationClip& clip, const char* path, const AnimationCurveVec3& curve)
{
    Vector3Curve record;
    record.path = path;
    record.curve = curve;
    clip.GetPositionCurves().push_back(record);
    // The record goes straight into the clip's own vector, and State has already given that clip
    // to the component, so the change has to be announced after the push.
    clip.NotifyModified(false);
}

void AddRotation(AnimationClip& clip, const char* path, const AnimationCurveQuat& curve)
{
    QuaternionCurve record;
    record.path = path;
    record.curve = curve;
    clip.GetRotationCurves().push_back(record);
    clip.NotifyModified(false);
}

void AddGlow(AnimationClip& clip, const char* path, float from, float to)
{
    FloatCurve record;
    record.path = path;
    record.attribute = "m_Glow";
    // The path leads only to a game object; the class and the attribute are needed as well to pick
    // the component and the field to write.
    record.classID = SampledFields::kClassID;
    record.curve.AddKey(KeyframeTpl<float>(0.0f, from));
    record.curve.AddKey(KeyframeTpl<float>(1.0f, to));
    clip.GetFloatCurves().push_back(record);
    clip.NotifyModified(false);
}

void ExpectNear(const Vector3f& expected, const Vector3f& actual, const std::string& what)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-5f) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-5f) << what;
    EXPECT_NEAR(expected.z, actual.z, 1e-5f) << what;
}

} // namespace

// Root carries the Animation component and has two children, Arm and Leg. A test adds states with
// State, fills their clips with curves, calls SampleInternal itself and reads the result from the
// children.
class AnimationSamplingTest : public testing::Test
{
protected:
    AnimationSamplingTest()
        : root(NewSampledNode("Root")), arm(NewSampledNode("Arm", root.GetTransformPtr())),
          leg(NewSampledNode("Leg", root.GetTransformPtr()))
    {
        // Both classes are registered before InitializeClasses, and the first Animation component
        // is produced after it. Keep this order when a test needs another component class.
        Animation::RegisterClass();
        SampledFields::RegisterClass();
        Object::InitializeClasses();
        CreateLegacyCurveBinder();
        animation = &AddComponentOf<Animation>(root);
    }
    // The body runs before the members are destroyed, so the scope is still alive when the binder
    // made in the constructor goes.
    ~AnimationSamplingTest() override { DestroyLegacyCurveBinder(); }

    // An enabled state of a fresh clip at time t.
    AnimationState& State(const std::string& name, AnimationClip*& clip, float weight, int layer = 0, float t = 0.5f)
    {
        // The clip is handed back empty through the reference; the caller adds the curves once the
        // state exists. A variable passed twice keeps only the last clip.
        clip = &NewClip();
        // Clamping lets a state stand at time 1, the end of its clip, and still read the last key.
        // The additive test samples there.
        AnimationState& state = animation->AddState(name, clip, AnimationState::kWrapClampForever);
        state.SetFlag(AnimationState::kEnabled, true);
        state.SetWeight(weight);
        state.SetLayer(layer);
        // No test advances the time, so t is where the curves are read; 0.5 lies midway between
        // the two keys of Constant.
        state.SetTime(t);
        return state;
    }

    Vector3f ArmPosition() { return arm.GetTransformPtr()->GetLocalPosition(); }

    // Declared before the nodes because members are built in this order and destroyed in reverse:
    // the scope is there before the first object is made. Root likewise has to precede its
    // children, whose initializers ask for its transform.
    AnimationTestScope scope;
    Varav::GameObject& root;
    Varav::GameObject& arm;
    Varav::GameObject& leg;
    // Filled in the constructor body, not in the initializer list, because the class has to be
    // registered before the component is produced.
    Animation* animation = nullptr;
};

// One row of the weight table. All indices follow the order in which the row lists its states, not
// the order the component sorts them into.
struct LayerCase
{
    const char* what;
    std::vector<std::pair<int, float>> layersAndWeights;
    // The share of each state, in the order given.
    std::vector<float> shares;
    // States without a curve for the property, by the order given.
    std::vector<int> absent = {};
};

TEST_F(AnimationSamplingTest, WeightsAreSharedFromTheHighestLayerDown)
{
    // Shares are scaled so that they add up to 1: a lone 0.5 becomes 0.5 / 0.5 = 1. In the row of
    // 2, 1, 1 the upper layer takes 0.5 and the two lower states split the other 0.5 into 0.25
    // each. The last row's 0.00001 is too small to be scaled up and yields 0.
    const LayerCase cases[] = {
        {"a lone state of weight 0.5 writes its full value", {{0, 0.5f}}, {1.0f}},
        {"layer 1 at 0.7 leaves 0.3 to layer 0", {{1, 0.7f}, {0, 1.0f}}, {0.7f, 0.3f}},
        {"two states of one layer share it", {{0, 1.0f}, {0, 1.0f}}, {0.5f, 0.5f}},
        {"a full upper layer hides the lower", {{2, 1.0f}, {1, 1.0f}}, {1.0f, 0.0f}},
        {"layers 2, 1, 1 at 0.5 each", {{2, 0.5f}, {1, 0.5f}, {1, 0.5f}}, {0.5f, 0.25f, 0.25f}},
        // The second layer-1 state takes its 0.5 of what layer 2 left, as if the first were not
        // there: 0.5 and 0.25 before the sum is brought to 1.
        {"a layer-1 state without the curve", {{2, 0.5f}, {1, 0.5f}, {1, 0.5f}}, {2.0f / 3.0f, 0.0f, 1.0f / 3.0f}, {1}},
        {"members that weigh nothing", {{0, 0.00001f}}, {0.0f}},
    };
    for (const LayerCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new component per row keeps the states of earlier rows out of the calculation.
        Animation& component = AddComponentOf<Animation>(leg);
        std::vector<AnimationState*> states;
        for (size_t i = 0; i < c.layersAndWeights.size(); ++i)
        {
            AnimationClip& clip = NewClip();
            AnimationState& state = component.AddState("s" + std::to_string(i), &clip, AnimationState::kWrapClampForever);
            state.SetFlag(AnimationState::kEnabled, true);
            state.SetLayer(c.layersAndWeights[i].first);
            state.SetWeight(c.layersAndWeights[i].second);
            states.push_back(&state);
        }
        // The weights are handed out from the front of the array, so the highest layer has to come
        // first.
        component.SortStates();
        // Eight slots bound the size of a row; the longest one has three states.
        bool members[8];
        AnimationState* sorted[8];
        for (size_t i = 0; i < component.GetStates().size(); ++i)
        {
            sorted[i] = component.GetStates()[i];
            // Translates the sorted place back to the row's. With layers 2, 1, 1 the sorted order
            // is s0, s2, s1, since equal layers sort by greatest name, so absent = {1} clears
            // members[2] and not members[1].
            const int given = int(std::find(states.begin(), states.end(), sorted[i]) - states.begin());
            members[i] = std::find(c.absent.begin(), c.absent.end(), given) == c.absent.end();
        }
        float weights[8] = {};
        Animation::CalculateLayerWeights(sorted, members, int(states.size()), weights);
        for (size_t i = 0; i < states.size(); ++i)
        {
            // The weights come out in sorted order, so each state is looked up there before its
            // share is compared.
            const size_t at = size_t(std::find(sorted, sorted + states.size(), states[i]) - sorted);
            EXPECT_NEAR(c.shares[i], weights[at], 1e-6f) << "state " << i;
        }
    }
}

TEST_F(AnimationSamplingTest, BlendedPositionsFollowTheLayerShares)
{
    AnimationClip* upperClip;
    AnimationClip* lowerClip;
    State("upper", upperClip, 0.7f, 1);
    State("lower", lowerClip, 1.0f, 0);
    AddPosition(*upperClip, "Arm", Constant(Vector3f(1, 0, 0)));
    AddPosition(*lowerClip, "Arm", Constant(Vector3f(0, 1, 0)));
    // The world position is cached before the pass; the pass must not leave it stale.
    ExpectNear(Vector3f(0, 0, 0), arm.GetTransformPtr()->GetPosition(), "before");
    // Building the nodes may have set the flags. Once cleared, only the pass can raise them: Arm
    // has curves and must report a change, Leg has none and must not.
    arm.GetTransformPtr()->SetHasChanged(false);
    leg.GetTransformPtr()->SetHasChanged(false);
    animation->SampleInternal();
    ExpectNear(Vector3f(0.7f, 0.3f, 0), ArmPosition(), "layers");
    ExpectNear(Vector3f(0.7f, 0.3f, 0), arm.GetTransformPtr()->GetPosition(), "world");
    EXPECT_TRUE(arm.GetTransformPtr()->GetHasChanged());
    EXPECT_FALSE(leg.GetTransformPtr()->GetHasChanged());
    EXPECT_EQ(2, animation->GetActiveStateCount());
    EXPECT_EQ(1u, animation->GetAnimatedChannelMask());
    // Two states write the arm, yet it is listed once.
    ASSERT_EQ(1u, animation->GetAnimatedTransforms().size());
    EXPECT_EQ(arm.GetTransformPtr(), animation->GetAnimatedTransforms()[0]);
}

// Added as they are, q and -q at half weight each cancel to zero. The blend has to turn one of
// them round before it sums.
TEST_F(AnimationSamplingTest, OppositeCoversOfARotationBlendToOne)
{
    AnimationClip* a;
    AnimationClip* b;
    State("a", a, 1.0f);
    State("b", b, 1.0f);
    // The raw components have a squared length of 1.02, so without Normalize the dot product with
    // a unit result would miss 1.
    const Quaternionf q = Normalize(Quaternionf(0.2f, 0.4f, 0.1f, 0.9f));
    AddRotation(*a, "Arm", Constant(q));
    AddRotation(*b, "Arm", Constant(-q));
    animation->SampleInternal();
    const Quaternionf r = arm.GetTransformPtr()->GetLocalRotation();
    // Same rotation as q; the sign follows the first state in the sorted order.
    EXPECT_NEAR(1.0f, std::fabs(Dot(q, r)), 1e-5f);
    // The dot product alone is not enough: a longer quaternion pointing elsewhere could also give
    // 1.
    EXPECT_NEAR(1.0f, Magnitude(r), 1e-5f);
}

TEST_F(AnimationSamplingTest, AnAdditiveStateAppliesItsDifferenceOnce)
{
    AnimationClip* base;
    AnimationClip* additive;
    State("base", base, 1.0f);
    AnimationState& add = State("add", additive, 2.0f, 0, 1.0f);
    // With this mode the state's change since its first key is put on top of the blended result.
    add.SetBlendMode(1);
    AddPosition(*base, "Arm", Constant(Vector3f(1, 0, 0)));
    // Both keys share y = 5, so the expected y of 0 holds only if the first key is subtracted: (2,
    // 5, 0) - (0, 5, 0) = (2, 0, 0).
    AnimationCurveVec3 rise;
    rise.AddKey(KeyframeTpl<Vector3f>(0.0f, Vector3f(0, 5, 0)));
    rise.AddKey(KeyframeTpl<Vector3f>(1.0f, Vector3f(2, 5, 0)));
    AddPosition(*additive, "Arm", rise);
    // A turn of 90 degrees about z.
    const Quaternionf quarter(0.0f, 0.0f, std::sqrt(0.5f), std::sqrt(0.5f));
    AnimationCurveQuat turn;
    turn.AddKey(KeyframeTpl<Quaternionf>(0.0f, Quaternionf(0, 0, 0, 1)));
    turn.AddKey(KeyframeTpl<Quaternionf>(1.0f, quarter));
    // The leg has no base curve, so the result is the turn alone. Applied twice for the weight of
    // 2 it would be 180 degrees, and its dot product with quarter about 0.71.
    AddRotation(*additive, "Leg", turn);
    animation->SampleInternal();
    // The weight 2 counts as 1: 1 + (2 - 0), not 1 + 2 x 2.
    ExpectNear(Vector3f(3, 0, 0), ArmPosition(), "additive");
    const Quaternionf legRotation = leg.GetTransformPtr()->GetLocalRotation();
    EXPECT_NEAR(1.0f, std::fabs(Dot(quarter, legRotation)), 1e-5f);
    // Additive states do not enter the blend itself.
    EXPECT_EQ(1, animation->GetActiveStateCount());
}

TEST_F(AnimationSamplingTest, OneKeyCurvesAndUnboundPathsWriteNothing)
{
    AnimationClip* clip;
    State("s", clip, 1.0f);
    AnimationCurveVec3 single;
    single.AddKey(KeyframeTpl<Vector3f>(0.0f, Vector3f(7, 7, 7)));
    AddPosition(*clip, "Arm", single);
    AddPosition(*clip, "Arm/Nowhere", Constant(Vector3f(3, 3, 3)));
    // A start value unlike zero, 7 or 3 makes a stray write from either curve visible.
    arm.GetTransformPtr()->SetLocalPosition(Vector3f(1, 2, 3));
    animation->SampleInternal();
    ExpectNear(Vector3f(1, 2, 3), ArmPosition(), "untouched");
    ASSERT_EQ(2u, animation->GetBoundCurves().size());
    // The one-key curve is bound but no state samples it; the lost path stays unbound.
    EXPECT_EQ(uint32_t(kBindTransformPosition), animation->GetBoundCurves()[0].kind);
    EXPECT_EQ(0u, animation->GetBoundCurves()[0].stateMask);
    EXPECT_EQ(uint32_t(kUnbound), animation->GetBoundCurves()[1].kind);
}

TEST_F(AnimationSamplingTest, AMixingTransformDropsTransformCurvesOutsideItsHierarchyOnly)
{
    SampledFields& fields = AddComponentOf<SampledFields>(arm);
    AnimationClip* clip;
    AnimationState& state = State("s", clip, 1.0f);
    AddPosition(*clip, "Arm", Constant(Vector3f(4, 0, 0)));
    AddPosition(*clip, "Leg", Constant(Vector3f(0, 4, 0)));
    // Arm lies outside the mix, yet this curve still writes: the mix filters transform curves and
    // leaves component fields alone.
    AddGlow(*clip, "Arm", 2.0f, 2.0f);
    state.AddMixingTransform(leg.GetTransformPtr(), true);
    animation->SampleInternal();
    ExpectNear(Vector3f(0, 0, 0), ArmPosition(), "outside the mix");
    ExpectNear(Vector3f(0, 4, 0), leg.GetTransformPtr()->GetLocalPosition(), "inside the mix");
    EXPECT_EQ(2.0f, fields.glow);
    // The written field's owner hears of it once after the pass.
    EXPECT_EQ(1, fields.awakes);
}

TEST_F(AnimationSamplingTest, MoreStatesThanTheActiveSetHoldsBlendAllOfThem)
{
    // One state more than the active set can take, so the pass has to go the other way round that
    // blends them all.
    const int count = Animation::kMaxActiveStates + 1;
    for (int i = 0; i < count; ++i)
    {
        AnimationClip* clip;
        State("s" + std::to_string(i), clip, 1.0f);
        AddPosition(*clip, "Arm", Constant(Vector3f(float(i), 0, 0)));
    }
    animation->SampleInternal();
    // False means the states did not fit the set, which confirms that the mean below came from the
    // pass for larger counts.
    EXPECT_FALSE(animation->BuildActiveStates());
    // Equal weights in one layer give the mean of 0 to count - 1. With five states that would be
    // (0 + 1 + 2 + 3 + 4) / 5 = 2, which is (5 - 1) / 2.
    ExpectNear(Vector3f(float(count - 1) / 2.0f, 0, 0), ArmPosition(), "mean");
}

TEST_F(AnimationSamplingTest, ADestroyedTargetMakesTheNextSampleRebind)
{
    SampledFields& fields = AddComponentOf<SampledFields>(arm);
    AnimationClip* clip;
    State("s", clip, 1.0f);
    AddGlow(*clip, "Arm", 1.0f, 1.0f);
    animation->SampleInternal();
    EXPECT_EQ(1.0f, fields.glow);
    ASSERT_EQ(1u, animation->GetBoundCurves().size());
    EXPECT_EQ(uint32_t(kBindFloatField), animation->GetBoundCurves()[0].kind);

    // The reference fields dangles from here on and must not be read again.
    DestroyObjectImmediateUnderRules(&fields, true);
    // Writing through the old binding would touch freed memory; the pass rebinds instead.
    animation->SampleInternal();
    ASSERT_EQ(1u, animation->GetBoundCurves().size());
    EXPECT_EQ(uint32_t(kUnbound), animation->GetBoundCurves()[0].kind);

    SampledFields& replacement = AddComponentOf<SampledFields>(arm);
    // The curve was left unbound by the last pass, so the test asks for a rebuild itself to have
    // the new component looked up.
    animation->SetDirty(Animation::kRebuildBindings);
    animation->SampleInternal();
    EXPECT_EQ(1.0f, replacement.glow);
}

// Layer 3 puts idle first whatever its name. Within layer 0 the names run backwards, and a longer
// name precedes its own prefix: walking, walk, run.
TEST_F(AnimationSamplingTest, StatesSortByLayerThenNameGreatestFirst)
{
    AnimationClip* clip;
    State("walk", clip, 1.0f, 0);
    State("walking", clip, 1.0f, 0);
    State("run", clip, 1.0f, 0);
    State("idle", clip, 1.0f, 3);
    animation->SortStates();
    std::string order;
    for (AnimationState* state : animation->GetStates())
        order += state->GetName() + " ";
    EXPECT_EQ("idle walking walk run ", order);
}
