// GameObject.SampleAnimation from a real script: the animation module's implementation of the
// engine's animation slot binds the clip's curves below the game object and writes them once.
#include "Runtime/Animation/RezizuvAnimation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationModule.h"
#include "Runtime/Animation/LegacyCurveBinder.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Tests/Runtime/Mono/Behaviour/BehaviourTestSupport.h"

namespace
{
void RegisterScriptingAndAnimationClassesForSampling()
{
    RegisterAnimationModuleClasses();
}

// Keys at 0 and 1 second, so time 0.5 falls halfway between a and b.
AnimationCurveQuat RotationCurve(const Quaternionf& a, const Quaternionf& b)
{
    AnimationCurveQuat curve;
    curve.AddKey(KeyframeTpl<Quaternionf>(0.0f, a));
    curve.AddKey(KeyframeTpl<Quaternionf>(1.0f, b));
    return curve;
}

AnimationCurveVec3 VectorCurve(std::initializer_list<std::pair<float, Vector3f>> keys)
{
    AnimationCurveVec3 curve;
    for (const auto& key : keys)
        curve.AddKey(KeyframeTpl<Vector3f>(key.first, key.second));
    return curve;
}

AnimationCurve FloatKeys(std::initializer_list<std::pair<float, float>> keys)
{
    AnimationCurve curve;
    for (const auto& key : keys)
        curve.AddKey(KeyframeTpl<float>(key.first, key.second));
    return curve;
}

} // namespace

class ClipSamplingTest : public ::testing::Test
{
protected:
    // The order matters: the binder and the module are in place before any sampling, the behaviour
    // is added while its object is still inactive, and the clip reaches the script last, once the
    // script has awoken.
    void SetUp() override
    {
        ASSERT_TRUE(BehaviourRuntimeStarted());
        CreateLegacyCurveBinder();
        SetIAnimation(&module);
        clip = ProduceObject<AnimationClip>(kMemAnimation, kCreateObjectDefault);
        Object::AssignNewInstanceID(clip);
        clip->AwakeAfterLoad(4);
        root = world.NewGameObject("Root");
        arm = world.NewGameObject("Arm");
        // Makes the path "Arm" resolve from the root, where the script sits.
        arm->GetTransformPtr()->SetParent(root->GetTransformPtr(), kLinksOnly);
        poser = world.AddBehaviour(*root, "ClipPoser");
        root->Activate();
        arm->Activate();
        // One frame gets the first-frame callbacks over with, and dropping the trace leaves the
        // tests with what they cause themselves.
        world.Frame();
        world.TakeTrace();
        world.SetStatic("ClipPoser", "Clip", ToMonoObject(GetOrCreateManagedWrapper(clip)));
    }
    void TearDown() override
    {
        // The registered pointer refers to a member of this fixture, so it must be cleared before
        // the fixture goes away.
        SetIAnimation(nullptr);
        DestroyLegacyCurveBinder();
    }

    // Runs the script's call at the time.
    void PoseAt(float time)
    {
        MonoClass* klass = world.Script("ClipPoser");
        // At is a float, a value type, so Mono wants the address of the raw value.
        // BehaviourWorld::SetStatic passes an object reference and would not fit.
        mono_field_static_set_value(mono_class_vtable(mono_domain_get(), klass),
                                    mono_class_get_field_from_name(klass, "At"), &time);
        // A failed assertion here returns from PoseAt alone; the calling test still runs on.
        ASSERT_TRUE(poser->CallMethodByNameOnScript("PoseNow"));
    }

    float Glow()
    {
        float value = 0.0f;
        MonoObject* instance = poser->GetInstance();
        // Reads the field straight from the managed instance, so the check does not depend on the
        // binding under test.
        mono_field_get_value(instance, mono_class_get_field_from_name(mono_object_get_class(instance), "glow"), &value);
        return value;
    }

    // Adds a float curve aimed at the ClipPoser script. The clip is told of the change after the
    // record is stored, as the tests that fill its curve lists directly also do.
    void AddFloatCurve(const char* path, int classID, const char* attribute, AnimationCurve curve)
    {
        FloatCurve record;
        record.path = path;
        record.attribute = attribute;
        record.classID = classID;
        record.script = PPtr<MonoScript>(world.ScriptAsset("ClipPoser"));
        record.curve = curve;
        clip->GetFloatCurves().push_back(record);
        clip->NotifyModified(false);
    }

    // Declared before the module, so the world is built first and destroyed after it.
    BehaviourWorld world{&RegisterScriptingAndAnimationClassesForSampling};
    RezizuvAnimation module;
    AnimationClip* clip = nullptr;
    Varav::GameObject* root = nullptr;
    Varav::GameObject* arm = nullptr;
    MonoBehaviour* poser = nullptr;
};

namespace
{

// Compares component by component. For the quaternion overload this means q and -q count as
// different, although they stand for the same rotation.
void ExpectNear(const Vector3f& expected, const Vector3f& actual, const std::string& what)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-5f) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-5f) << what;
    EXPECT_NEAR(expected.z, actual.z, 1e-5f) << what;
}

void ExpectNear(const Quaternionf& expected, const Quaternionf& actual, const std::string& what)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-5f) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-5f) << what;
    EXPECT_NEAR(expected.z, actual.z, 1e-5f) << what;
    EXPECT_NEAR(expected.w, actual.w, 1e-5f) << what;
}
} // namespace

TEST_F(ClipSamplingTest, PosesTheBoundTransformsAsTheClipIsAtTheWrappedTime)
{
    QuaternionCurve turn;
    turn.path = "Arm";
    // Half a turn about z. Halfway the components are (0, 0, 0.5, 0.5), which normalise to (0, 0,
    // h, h) with h = sqrt(0.5), about 0.7071.
    turn.curve = RotationCurve(Quaternionf(0, 0, 0, 1), Quaternionf(0, 0, 1, 0));
    clip->GetRotationCurves().push_back(turn);
    Vector3Curve slide;
    slide.path = "Arm";
    slide.curve = VectorCurve({{0.0f, Vector3f(0, 0, 0)}, {1.0f, Vector3f(2, 4, 0)}});
    clip->GetPositionCurves().push_back(slide);
    // One key only: never sampled.
    Vector3Curve held;
    // The empty path means the root itself. Its scale must stay at (1, 1, 1) in each case below,
    // not become (5, 5, 5).
    held.path = "";
    held.curve = VectorCurve({{0.0f, Vector3f(5, 5, 5)}});
    clip->GetScaleCurves().push_back(held);
    // A path to no transform is skipped.
    Vector3Curve lost;
    lost.path = "Arm/Missing";
    lost.curve = slide.curve;
    clip->GetPositionCurves().push_back(lost);
    // In this mode the time repeats over the one-second clip: 1.5 and 2.5 both land on 0.5, and
    // 2.0 lands on the start, not on the last key.
    clip->SetWrapMode(2);
    clip->NotifyModified(false);

    struct Case
    {
        float time;
        Vector3f position;
        Quaternionf rotation;
    };
    const float h = std::sqrt(0.5f);
    const Case cases[] = {
        {0.5f, Vector3f(1, 2, 0), Quaternionf(0, 0, h, h)},
        // Looped back onto 0.5.
        {1.5f, Vector3f(1, 2, 0), Quaternionf(0, 0, h, h)},
        {2.0f, Vector3f(0, 0, 0), Quaternionf(0, 0, 0, 1)},
        {2.5f, Vector3f(1, 2, 0), Quaternionf(0, 0, h, h)},
    };
    for (const Case& c : cases)
    {
        // Moves the arm away from all expected positions, so a call that wrote nothing cannot pass
        // on the result of the case before.
        arm->GetTransformPtr()->SetLocalPosition(Vector3f(9, 9, 9));
        PoseAt(c.time);
        const std::string what = "time " + std::to_string(c.time);
        ExpectNear(c.position, arm->GetTransformPtr()->GetLocalPosition(), what);
        ExpectNear(c.rotation, arm->GetTransformPtr()->GetLocalRotation(), what);
        ExpectNear(Vector3f(1, 1, 1), root->GetTransformPtr()->GetLocalScale(), what);
    }
    // Neither the single-key curve nor the path without a transform may produce a log entry.
    EXPECT_TRUE(world.logs().empty());
}

TEST_F(ClipSamplingTest, WithoutTheAnimationModuleTheCallOnlyWarns)
{
    Vector3Curve slide;
    slide.path = "Arm";
    // With the module in place this curve would put the arm at (1, 2, 0) at time 0.5, so finding
    // (9, 9, 9) afterwards shows that nothing was written.
    slide.curve = VectorCurve({{0.0f, Vector3f(0, 0, 0)}, {1.0f, Vector3f(2, 4, 0)}});
    clip->GetPositionCurves().push_back(slide);
    clip->NotifyModified(false);
    SetIAnimation(nullptr);
    arm->GetTransformPtr()->SetLocalPosition(Vector3f(9, 9, 9));
    PoseAt(0.5f);
    EXPECT_EQ(1, world.CountLogged("SampleAnimation: animation is not available in this player."));
    ExpectNear(Vector3f(9, 9, 9), arm->GetTransformPtr()->GetLocalPosition(), "untouched");
}

TEST_F(ClipSamplingTest, ARotationOfLengthZeroWritesTheIdentity)
{
    QuaternionCurve flip;
    flip.path = "Arm";
    // The two keys differ only in the sign of w, so the halfway value is (0, 0, 0, 0), which has
    // no direction to normalise to.
    flip.curve = RotationCurve(Quaternionf(0, 0, 0, 1), Quaternionf(0, 0, 0, -1));
    clip->GetRotationCurves().push_back(flip);
    clip->NotifyModified(false);
    // Starts from a rotation other than the identity, so the check tells a written identity from
    // an untouched transform.
    arm->GetTransformPtr()->SetLocalRotation(Quaternionf(1, 0, 0, 0));
    PoseAt(0.5f);
    ExpectNear(Quaternionf(0, 0, 0, 1), arm->GetTransformPtr()->GetLocalRotation(), "zero length");
}

// First binds curves by hand to check which kind of target each name gets, then plays two script
// curves through the clip and watches both the field and the behaviour's place in its managers.
TEST_F(ClipSamplingTest, ScriptFieldsAndTheEnabledFlagBindThroughTheTypeTree)
{
    BoundCurve glow, enabled, count;
    LegacyCurveBinder& binder = *GetLegacyCurveBinder();
    MonoScript* script = world.ScriptAsset("ClipPoser");
    Transform& rootTransform = *root->GetTransformPtr();
    EXPECT_TRUE(binder.BindCurve(CurveID("", 114, "glow", script, 0), rootTransform, glow));
    EXPECT_EQ(uint32_t(kBindFloatField), glow.kind);
    EXPECT_TRUE(binder.BindCurve(CurveID("", 114, "m_Enabled", script, 0), rootTransform, enabled));
    EXPECT_EQ(uint32_t(kBindBoolField), enabled.kind);
    EXPECT_EQ(static_cast<Object*>(poser), enabled.targetObject);
    // An int field is no curve target, and a script curve without its script finds no behaviour.
    EXPECT_FALSE(binder.BindCurve(CurveID("", 114, "count", script, 0), rootTransform, count));
    // The attribute is one that bound above; the missing script alone makes this fail.
    EXPECT_FALSE(binder.BindCurve(CurveID("", 114, "glow", nullptr, 0), rootTransform, count));

    AddFloatCurve("", 114, "glow", FloatKeys({{0.0f, 0.0f}, {1.0f, 3.0f}}));
    // The flag falls from 1 to 0 while glow rises from 0 to 3, so time 1 gives glow 3 with the
    // behaviour off, and time 0 gives glow 0 with it on.
    AddFloatCurve("", 114, "m_Enabled", FloatKeys({{0.0f, 1.0f}, {1.0f, 0.0f}}));
    struct Case
    {
        float time;
        float glow;
        bool inManagers;
        const char* trace;
    };
    // The disabling case comes first, so the second one has to switch the behaviour back on. That
    // works because PoseNow is called by name and still runs on a disabled behaviour.
    const Case cases[] = {
        {1.0f, 3.0f, false, ""},
        {0.0f, 0.0f, true, "Update"},
    };
    for (const Case& c : cases)
    {
        PoseAt(c.time);
        EXPECT_FLOAT_EQ(c.glow, Glow()) << c.time;
        EXPECT_EQ(c.inManagers, poser->IsAddedToManager()) << c.time;
        // A whole frame shows the effect of the flag: no Update while the behaviour is out of its
        // managers, and Update again once it is back.
        world.Frame();
        EXPECT_EQ(c.trace, world.TakeTrace()) << c.time;
    }
}
