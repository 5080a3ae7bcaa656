/*
 * Drives animation clips through their public interface and checks the range, the curve lists, the
 * events and who hears of a change. A change travels two ways: dependants registered with
 * AddUserList show up in AnimationTestScope::Notified, while the states are reached through one
 * static callback, which here appends to TellLog. Both logs gather entries until they are cleared,
 * so tests empty them just before the change they measure. Curves written straight into the clip's
 * lists bypass this path, and a cached range stays as it was until the clip is told. The tables of
 * clip cases take a fresh clip per case, so nothing carries over.
 */
#include "Runtime/Animation/AnimationClip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Animation/Rezizuv/ClipMuscleConstant.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Tests/Runtime/Animation/AnimationTestScope.h"

namespace
{
// What the clip-modified callback was told, in order: the clip (null while it is destroyed) and
// whether its state list held anything.
struct Told
{
    AnimationClip* clip;
    bool hadStates;
};

// A function-local static, because RecordTold is a free function and has no fixture to write to.
// It lives for the whole run, so entries stay until SetUp or the test itself clears them.
std::vector<Told>& TellLog()
{
    static std::vector<Told> told;
    return told;
}

// Notes whether the list is empty at the moment of the call. The list itself must not be kept for
// later, since it goes away with its clip.
void RecordTold(AnimationClip* clip, ClipStateList& states) { TellLog().push_back({clip, !states.IsEmpty()}); }

class AnimationClipTest : public ::testing::Test
{
protected:
    // Installs the callback anew for each test: it is static, and one test below sets it to null,
    // which would otherwise leave the tests after it with an empty log.
    void SetUp() override
    {
        TellLog().clear();
        AnimationClip::SetModifiedCallback(&RecordTold);
    }

    AnimationTestScope scope;
};

// Adds one reference curve with null references, as only the key times matter here; an empty list
// gives a curve without keys. The clip is not told, so callers follow with NotifyModified or with
// another change that goes through the clip.
void AddPPtrCurve(AnimationClip& clip, std::vector<float> times)
{
    clip.GetPPtrCurves().emplace_back();
    for (float t : times)
        clip.GetPPtrCurves().back().curve.push_back(PPtrKeyframe{t, PPtr<Object>()});
}

AnimationEvent Event(float time, const char* name)
{
    AnimationEvent event;
    event.time = time;
    event.functionName = name;
    return event;
}

// One clip content and the range it must give. The length counts from time zero and not from the
// start, so keys from 2 to 5 give a length of 5, not 3.
struct RangeCase
{
    const char* name;
    std::function<void(AnimationClip&)> fill;
    float start;
    float stop;
    float length;
};

TEST_F(AnimationClipTest, RangeCoversEveryCurveAndEventAndLengthIsItsStop)
{
    const AnimationCurve twoToFive = MakeCurve({{2.0f, 0.0f}, {3.5f, 1.0f}, {5.0f, 0.0f}});
    // A clip with neither keys nor events falls back to 0 to 1. Float keys end the range at their
    // last time, but a reference key holds its value for one more frame: a last key at 1 stops at
    // 1 + 1/60 with the default 60 frames per second.
    const RangeCase cases[] = {
        {"nothing", [](AnimationClip&) {}, 0.0f, 1.0f, 1.0f},
        {"float keys 2 to 5", [&](AnimationClip& c) { c.SetCurve("a", 23, PPtr<MonoScript>(), "m_Enabled", &twoToFive); },
         2.0f, 5.0f, 5.0f},
        {"position and rotation",
         [&](AnimationClip& c) {
             const AnimationCurve early = MakeCurve({{0.5f, 0.0f}, {1.0f, 1.0f}});
             c.SetCurve("a", 4, PPtr<MonoScript>(), "m_LocalPosition.x", &early);
             c.SetCurve("b", 4, PPtr<MonoScript>(), "m_LocalRotation.y", &twoToFive);
         },
         0.5f, 5.0f, 5.0f},
        {"reference curve ends a frame later", [](AnimationClip& c) { AddPPtrCurve(c, {0.0f, 1.0f}); }, 0.0f,
         1.0f + 1.0f / 60.0f, 1.0f + 1.0f / 60.0f},
        {"reference curve at 30 fps",
         [](AnimationClip& c) {
             c.SetSampleRate(30.0f);
             AddPPtrCurve(c, {0.25f, 1.0f});
         },
         0.25f, 1.0f + 1.0f / 30.0f, 1.0f + 1.0f / 30.0f},
        // No frame rate, no frame to hold: the stop stays finite.
        {"reference curve without a frame rate",
         [](AnimationClip& c) {
             c.SetSampleRate(0.0f);
             AddPPtrCurve(c, {0.0f, 1.0f});
         },
         0.0f, 1.0f, 1.0f},
        {"a reference curve without keys counts for nothing", [](AnimationClip& c) { AddPPtrCurve(c, {}); }, 0.0f, 1.0f, 1.0f},
        {"events only",
         [](AnimationClip& c) {
             // Added out of order; the range still runs from the smallest event time to the
             // largest.
             c.AddEvent(Event(0.75f, "b"));
             c.AddEvent(Event(0.25f, "a"));
         },
         0.25f, 0.75f, 0.75f},
        {"events beyond the curves",
         [&](AnimationClip& c) {
             c.SetCurve("a", 23, PPtr<MonoScript>(), "m_Enabled", &twoToFive);
             c.AddEvent(Event(1.0f, "a"));
             c.AddEvent(Event(6.0f, "b"));
         },
         1.0f, 6.0f, 6.0f},
    };
    for (const RangeCase& c : cases)
    {
        AnimationClip& clip = NewClip();
        c.fill(clip);
        // AddPPtrCurve changes the list without telling the clip, so a range cached earlier could
        // be read below if this call were dropped.
        clip.NotifyModified(false);
        const std::pair<float, float> range = clip.GetRange();
        EXPECT_FLOAT_EQ(range.first, c.start) << c.name;
        EXPECT_FLOAT_EQ(range.second, c.stop) << c.name;
        EXPECT_FLOAT_EQ(clip.GetLength(), c.length) << c.name;
    }
}

// Keys a file brought that no curve may play: the ones that are no number never reach a
// transform, the others are put in time order, and the clip says so once, by name.
TEST_F(AnimationClipTest, KeysThatAreNoNumberAreLeftOutAndKeysOutOfOrderPutInOrderWithOneWarning)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), infinity = std::numeric_limits<float>::infinity();
    AnimationClip& clip = NewClip();
    clip.SetName("walk");
    scope.ClearLog();
    clip.GetPositionCurves().emplace_back();
    // Only the first key survives. The second has a NaN time, the third a NaN value, and the
    // fourth gets an infinite slope below, which makes the three in the warning.
    AnimationCurveVec3::Keyframe keys[] = {
        {0.0f, Vector3f(1, 2, 3)}, {nan, Vector3f(0, 0, 0)}, {2.0f, Vector3f(nan, 0, 0)}, {1.0f, Vector3f(4, 5, 6)}};
    keys[3].outSlope = Vector3f(0, infinity, 0);
    // Times 0, 1 and 0.5 with finite values. The slope copied from keys[3] is reset, so the order
    // is the one thing to mend and all three keys stay.
    AnimationCurveVec3::Keyframe ordered[] = {keys[0], keys[3], {0.5f, Vector3f(7, 8, 9)}};
    ordered[1].outSlope = Vector3f(0, 0, 0);
    // Assign keeps the keys as given: a loaded file's keys come so too.
    clip.GetPositionCurves().back().curve.Assign(keys, keys + 4);
    clip.GetScaleCurves().emplace_back();
    clip.GetScaleCurves().back().curve.Assign(ordered, ordered + 3);
    clip.AwakeAfterLoad(0);

    const AnimationCurveVec3& position = clip.GetPositionCurves()[0].curve;
    ASSERT_EQ(1, position.GetKeyCount()) << "the slope that is no number goes with its key";
    EXPECT_EQ(0.0f, position.GetKey(0).time);
    const AnimationCurveVec3& scale = clip.GetScaleCurves()[0].curve;
    ASSERT_EQ(3, scale.GetKeyCount());
    EXPECT_EQ(0.0f, scale.GetKey(0).time);
    EXPECT_EQ(0.5f, scale.GetKey(1).time);
    EXPECT_EQ(1.0f, scale.GetKey(2).time);
    size_t warnings = 0;
    // Each comparison adds 0 or 1. A total of one shows that the position and the scale curve are
    // reported together and not one by one.
    for (const std::string& line : scope.Log())
        warnings += line.find("The animation clip 'walk' had keys it cannot play: 3 that are no number, left out; 1 curve(s) out of "
                              "time order, put in order") != std::string::npos;
    EXPECT_EQ(1u, warnings);
    // Mended once: a later load finds nothing more to say.
    scope.ClearLog();
    clip.AwakeAfterLoad(0);
    EXPECT_TRUE(scope.Log().empty());
}

// A key so far in time that the segment's cubic overflows (3.4e38 s after the last) would put the
// animated object at NaN for every time: it is left out with the others the clip cannot play.
TEST_F(AnimationClipTest, KeysTooFarInTimeToEvaluateAreLeftOut)
{
    AnimationClip& clip = NewClip();
    clip.SetName("rise");
    scope.ClearLog();
    clip.GetPositionCurves().emplace_back();
    // The limit holds for both signs: -2e12 and 3.4e38 lie beyond 1e12 s and go, while 0 and 1
    // stay.
    AnimationCurveVec3::Keyframe keys[] = {{-2e12f, Vector3f(5, 5, 5)},
                                           {0.0f, Vector3f(0, 0, 0), Vector3f(1, 1, 1), Vector3f(1, 1, 1)},
                                           {1.0f, Vector3f(2, 1, 0)},
                                           {3.4e38f, Vector3f(9, 9, 9), Vector3f(1, 1, 1), Vector3f(1, 1, 1)}};
    clip.GetPositionCurves().back().curve.Assign(keys, keys + 4);
    clip.AwakeAfterLoad(0);

    AnimationCurveVec3& position = clip.GetPositionCurves()[0].curve;
    ASSERT_EQ(2, position.GetKeyCount());
    EXPECT_EQ(0.0f, position.GetKey(0).time);
    EXPECT_EQ(1.0f, position.GetKey(1).time);
    // Samples both ends, the middle and a time far past the last kept key, which would fall in the
    // segment reaching to 3.4e38 s if that key were still there.
    for (float t : {0.0f, 0.5f, 1.0f, 1e6f})
    {
        const Vector3f at = position.EvaluateClamped(t);
        EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z)) << t;
    }
    size_t warnings = 0;
    // The whole line is compared here, so the zero counts of the other two repairs must be printed
    // too, with the part on far times at the end.
    for (const std::string& line : scope.Log())
        warnings += line == "The animation clip 'rise' had keys it cannot play: 0 that are no number, left out; 0 curve(s) out of "
                            "time order, put in order; 2 at times beyond 1e+12 s, left out";
    EXPECT_EQ(1u, warnings);
}

TEST_F(AnimationClipTest, RangeIsCachedUntilTheNextChange)
{
    AnimationClip& clip = NewClip();
    const AnimationCurve curve = MakeCurve({{2.0f, 0.0f}, {5.0f, 1.0f}});
    clip.SetCurve("a", 23, PPtr<MonoScript>(), "m_Enabled", &curve);
    EXPECT_FLOAT_EQ(clip.GetRange().second, 5.0f);

    // A change the clip is not told of is not seen...
    clip.GetFloatCurves()[0].curve.AddKey(Keyframe(9.0f, 0.0f));
    EXPECT_FLOAT_EQ(clip.GetRange().second, 5.0f);
    // ...until the clip is told.
    clip.NotifyModified(false);
    EXPECT_FLOAT_EQ(clip.GetRange().second, 9.0f);

    // Every change that goes through the clip resets the range on its own.
    const AnimationCurve later = MakeCurve({{0.0f, 0.0f}, {12.0f, 1.0f}});
    clip.SetCurve("b", 23, PPtr<MonoScript>(), "m_Enabled", &later);
    // The union of both curves: the first starts at 2 and ends at 9 by now, the second runs from 0
    // to 12.
    EXPECT_EQ(clip.GetRange(), std::make_pair(0.0f, 12.0f));
    clip.AddEvent(Event(20.0f, "late"));
    EXPECT_FLOAT_EQ(clip.GetRange().second, 20.0f);
    clip.ClearCurves();
    // Only the event at 20 is left, so start and stop meet there. The fallback of 0 to 1 is for a
    // clip that has no events either.
    EXPECT_EQ(clip.GetRange(), std::make_pair(20.0f, 20.0f));
}

TEST_F(AnimationClipTest, AClipNeverAwokenStillComputesItsRange)
{
    // Made by hand instead of with NewClip, without an awake call, so GetRange must work out the
    // range on first use and not hand back an unset value.
    AnimationClip* clip = ProduceObject<AnimationClip>(kMemAnimation, kCreateObjectDefault);
    Object::AssignNewInstanceID(clip);
    EXPECT_EQ(clip->GetRange(), std::make_pair(0.0f, 1.0f));
}

TEST_F(AnimationClipTest, AnimatorClipsWithoutAMuscleClipReportTheirRangeStop)
{
    AnimationClip& clip = NewClip();
    clip.SetAnimationType(AnimationClip::kGeneric);
    clip.AddEvent(Event(3.0f, "a"));
    // With no muscle clip to give a length, GetLength falls back to the stop of the range, here
    // the event at 3.
    EXPECT_EQ(clip.GetMuscleClip(), nullptr);
    EXPECT_FLOAT_EQ(clip.GetLength(), 3.0f);
}

// A new event goes in front of those with the same time, so at time 1 the order is newest, new,
// old: the reverse of adding. Code that wants events of equal time in a certain order has to add
// them backwards.
TEST_F(AnimationClipTest, AddedEventsKeepTheListSortedAndGoBeforeEqualTimes)
{
    AnimationClip& clip = NewClip();
    clip.AddEvent(Event(1.0f, "old"));
    clip.AddEvent(Event(1.0f, "new"));
    clip.AddEvent(Event(2.0f, "last"));
    clip.AddEvent(Event(0.5f, "first"));
    clip.AddEvent(Event(1.0f, "newest"));
    std::vector<std::string> names;
    for (const AnimationEvent& event : clip.GetEvents())
        names.push_back(event.functionName);
    EXPECT_EQ(names, (std::vector<std::string>{"first", "newest", "new", "old", "last"}));
    EXPECT_TRUE(clip.HasEvents());
    EXPECT_FALSE(NewClip().HasEvents());
}

// One SetCurve call. With withCurve false a null curve is passed, which asks for removal.
struct CurveEdit
{
    const char* path;
    int classID;
    const char* property;
    bool withCurve;
};

// The edits are applied in order to one clip. The errors must equal the whole log, and the four
// sizes are the list lengths at the end. An error does not always mean that nothing changed: an
// unknown component is reported, yet leaves a new curve and counts as one change, whereas a
// refused partial removal counts as none.
struct SetCurveCase
{
    const char* name;
    // Type 2 is an animator clip, which SetCurve refuses; the remaining cases use 1.
    int animationType;
    std::vector<CurveEdit> edits;
    std::vector<std::string> errors;
    size_t rotations;
    size_t positions;
    size_t scales;
    size_t floats;
    // Clip-modified calls after the clip's own awake.
    size_t told;
};

TEST_F(AnimationClipTest, SetCurveSortsCurvesIntoTheirListsAndRefusesWhatItCannotHold)
{
    // Rotation, position and scale are held as whole curves, one per path. So x and y of one path
    // share an entry, and a single component cannot be removed. Names such as localRotation and
    // m_LocalRotation reach the same list. Other properties, those of the transform included,
    // become float curves told apart by path, class and property, and setting the same one again
    // replaces it.
    const SetCurveCase cases[] = {
        {"animator clip", 2, {{"a", 4, "m_LocalRotation.w", true}},
         {"Can't use AnimationClip::SetCurve at Runtime on non Legacy AnimationClips"}, 0, 0, 0, 0, 0},
        {"not a component", 1, {{"a", -1, "m_Enabled", true}},
         {"Can't assign curve because the type does not inherit from Component."}, 0, 0, 0, 0, 0},
        {"rotation w", 1, {{"a", 4, "m_LocalRotation.w", true}}, {}, 1, 0, 0, 0, 1},
        {"the script name of rotation, two components, one curve", 1,
         {{"a", 4, "localRotation.x", true}, {"a", 4, "m_LocalRotation.y", true}}, {}, 1, 0, 0, 0, 2},
        {"two paths", 1, {{"a", 4, "m_LocalRotation.x", true}, {"b", 4, "m_LocalRotation.x", true}}, {}, 2, 0, 0, 0, 2},
        {"partial rotation removal", 1, {{"a", 4, "m_LocalRotation.w", true}, {"a", 4, "m_LocalRotation.x", false}},
         {"Can't remove individual animation rotation curve m_LocalRotation.x you must remove the entire animation curve "
          "with m_LocalRotation."},
         1, 0, 0, 0, 1},
        {"whole rotation removal", 1, {{"a", 4, "m_LocalRotation.w", true}, {"a", 4, "m_LocalRotation", false}}, {}, 0, 0, 0,
         0, 2},
        {"removing a rotation that is not there", 1, {{"a", 4, "localRotation", false}}, {}, 0, 0, 0, 0, 0},
        {"unknown position component keeps the new curve", 1, {{"a", 4, "m_LocalPosition.q", true}},
         {"Can't assign curve because m_LocalPosition.q is not a valid Transform property."}, 0, 1, 0, 0, 1},
        {"positions have no w", 1, {{"a", 4, "localPosition.w", true}},
         {"Can't assign curve because localPosition.w is not a valid Transform property."}, 0, 1, 0, 0, 1},
        {"rotation without a component", 1, {{"a", 4, "m_LocalRotation", true}},
         {"Can't assign curve because m_LocalRotation is not a valid Transform property."}, 1, 0, 0, 0, 1},
        {"partial position removal", 1, {{"a", 4, "m_LocalPosition.x", true}, {"a", 4, "m_LocalPosition.x", false}},
         {"Can't remove individual position animation curve m_LocalPosition.x you must remove the entire animation curve "
          "with m_LocalPosition."},
         0, 1, 0, 0, 1},
        {"scale, then its partial removal", 1, {{"a", 4, "m_LocalScale.z", true}, {"a", 4, "localScale.z", false}},
         {"Can't remove individual scale animation curve localScale.z you must remove the entire animation curve with "
          "m_LocalScale."},
         0, 0, 1, 0, 1},
        {"whole scale removal", 1, {{"a", 4, "localScale.y", true}, {"a", 4, "localScale", false}}, {}, 0, 0, 0, 0, 2},
        {"another transform property is a float curve", 1, {{"a", 4, "m_LocalEulerAngles.x", true}}, {}, 0, 0, 0, 1, 1},
        {"float curve set twice is replaced", 1, {{"a", 23, "m_Enabled", true}, {"a", 23, "m_Enabled", true}}, {}, 0, 0, 0, 1, 2},
        {"float curves differ by path, class and property", 1,
         {{"a", 23, "m_Enabled", true}, {"b", 23, "m_Enabled", true}, {"a", 108, "m_Enabled", true},
          {"a", 23, "m_Intensity", true}},
         {}, 0, 0, 0, 4, 4},
        {"float curve removal", 1, {{"a", 23, "m_Enabled", true}, {"a", 23, "m_Enabled", false}}, {}, 0, 0, 0, 0, 2},
        {"removing a float curve that is not there", 1, {{"a", 23, "m_Enabled", false}}, {}, 0, 0, 0, 0, 0},
    };
    const AnimationCurve curve = MakeCurve({{0.0f, 1.0f}, {1.0f, 0.5f}});
    for (const SetCurveCase& c : cases)
    {
        AnimationClip& clip = NewClip();
        clip.SetAnimationType(c.animationType);
        // Making the clip tells the callback and may log, so both logs are emptied here to leave
        // the edits alone to be counted.
        scope.ClearLog();
        TellLog().clear();
        for (const CurveEdit& edit : c.edits)
            clip.SetCurve(edit.path, edit.classID, PPtr<MonoScript>(), edit.property, edit.withCurve ? &curve : nullptr);
        EXPECT_EQ(scope.Log(), c.errors) << c.name;
        EXPECT_EQ(clip.GetRotationCurves().size(), c.rotations) << c.name;
        EXPECT_EQ(clip.GetPositionCurves().size(), c.positions) << c.name;
        EXPECT_EQ(clip.GetScaleCurves().size(), c.scales) << c.name;
        EXPECT_EQ(clip.GetFloatCurves().size(), c.floats) << c.name;
        EXPECT_EQ(TellLog().size(), c.told) << c.name;
    }
}

TEST_F(AnimationClipTest, ARotationComponentCurveDrivesThatComponentOfTheRotation)
{
    AnimationClip& clip = NewClip();
    const AnimationCurve w = MakeCurve({{0.0f, 1.0f}, {1.0f, 0.5f}});
    // The rotation curve takes its key times from w and leaves the other components at zero. Its
    // second key is (0, 0, 0, 0.5), which is not normalised.
    clip.SetCurve("a", 4, PPtr<MonoScript>(), "m_LocalRotation.w", &w);
    ASSERT_EQ(clip.GetRotationCurves().size(), 1u);
    const QuaternionCurve& rotation = clip.GetRotationCurves()[0];
    EXPECT_EQ(rotation.path, "a");
    ASSERT_EQ(rotation.curve.GetKeyCount(), 2);
    for (int i = 0; i < 2; ++i)
    {
        const KeyframeQuaternion& key = rotation.curve.GetKey(i);
        EXPECT_FLOAT_EQ(key.time, w.GetKey(i).time);
        EXPECT_FLOAT_EQ(key.value.w, w.GetKey(i).value);
        EXPECT_EQ(key.value.x, 0.0f);
        EXPECT_EQ(key.value.y, 0.0f);
        EXPECT_EQ(key.value.z, 0.0f);
    }

    // A float curve keeps its own keys, path, property and script.
    const AnimationCurve enabled = MakeCurve({{0.0f, 0.0f}, {2.0f, 1.0f}});
    clip.SetCurve("arm/hand", 114, PPtr<MonoScript>(42), "speed", &enabled);
    ASSERT_EQ(clip.GetFloatCurves().size(), 1u);
    const FloatCurve& stored = clip.GetFloatCurves()[0];
    EXPECT_EQ(stored.path, "arm/hand");
    EXPECT_EQ(stored.attribute, "speed");
    EXPECT_EQ(stored.classID, 114);
    EXPECT_EQ(stored.script.GetInstanceID(), 42);
    ASSERT_EQ(stored.curve.GetKeyCount(), 2);
    EXPECT_FLOAT_EQ(stored.curve.GetKey(1).time, 2.0f);
    // Another script makes another curve.
    clip.SetCurve("arm/hand", 114, PPtr<MonoScript>(43), "speed", &enabled);
    EXPECT_EQ(clip.GetFloatCurves().size(), 2u);
}

TEST_F(AnimationClipTest, ContinuityTurnsEveryRotationKeyToTheSideOfItsPredecessor)
{
    AnimationClip& clip = NewClip();
    clip.GetRotationCurves().emplace_back();
    AnimationCurveQuat& curve = clip.GetRotationCurves()[0].curve;
    const Quaternionf q(0.0f, 0.6f, 0.0f, 0.8f);
    curve.AddKey(KeyframeQuaternion(0.0f, q));
    // q and -q are the same rotation, but blending from one to the other component by component
    // passes through zero. The middle key is therefore flipped, which leaves three equal keys.
    curve.AddKey(KeyframeQuaternion(1.0f, -q));
    curve.AddKey(KeyframeQuaternion(2.0f, q));
    MotionDependant& user = NewDependant();
    clip.AddUserList(user.motions);
    TellLog().clear();
    AnimationTestScope::Notified().clear();

    clip.EnsureQuaternionContinuity();
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_FLOAT_EQ(curve.GetKey(i).value.y, q.y) << i;
        EXPECT_FLOAT_EQ(curve.GetKey(i).value.w, q.w) << i;
        // All keys equal: flat tangents.
        EXPECT_FLOAT_EQ(curve.GetKey(i).outSlope.w, 0.0f) << i;
    }
    // Only the states hear of it.
    EXPECT_EQ(TellLog().size(), 1u);
    EXPECT_TRUE(AnimationTestScope::Notified().empty());
}

TEST_F(AnimationClipTest, ClearingCurvesKeepsTheEvents)
{
    AnimationClip& clip = NewClip();
    const AnimationCurve curve = MakeCurve({{0.0f, 1.0f}, {1.0f, 0.5f}});
    // Together with the reference curve below this puts one curve into each of the five lists, so
    // a list that ClearCurves missed would show.
    clip.SetCurve("a", 4, PPtr<MonoScript>(), "m_LocalRotation.w", &curve);
    clip.SetCurve("a", 4, PPtr<MonoScript>(), "m_LocalPosition.x", &curve);
    clip.SetCurve("a", 4, PPtr<MonoScript>(), "m_LocalScale.x", &curve);
    clip.SetCurve("a", 23, PPtr<MonoScript>(), "m_Enabled", &curve);
    AddPPtrCurve(clip, {0.0f});
    clip.AddEvent(Event(0.5f, "kept"));
    clip.ClearCurves();
    EXPECT_TRUE(clip.GetRotationCurves().empty());
    EXPECT_TRUE(clip.GetPositionCurves().empty());
    EXPECT_TRUE(clip.GetScaleCurves().empty());
    EXPECT_TRUE(clip.GetFloatCurves().empty());
    EXPECT_TRUE(clip.GetPPtrCurves().empty());
    ASSERT_EQ(clip.GetEvents().size(), 1u);
    EXPECT_EQ(clip.GetEvents()[0].functionName, "kept");
}

TEST_F(AnimationClipTest, ChangesReachDependantsLastToFirstAndStatesThroughTheCallback)
{
    AnimationClip& clip = NewClip();
    // With three dependants the order of notification is visible, and the middle one can leave
    // later to show that the other two keep theirs.
    MotionDependant* users[3] = {&NewDependant(), &NewDependant(), &NewDependant()};
    for (MotionDependant* user : users)
        clip.AddUserList(user->motions);
    EXPECT_EQ(clip.GetUserCount(), 3u);
    ClipStateNode state;
    clip.GetStateList().PushBack(state);
    AnimationTestScope::Notified().clear();
    TellLog().clear();

    clip.NotifyModified(false);
    EXPECT_EQ(AnimationTestScope::Notified(), (std::vector<Object*>{users[2], users[1], users[0]}));
    ASSERT_EQ(TellLog().size(), 1u);
    EXPECT_EQ(TellLog()[0].clip, &clip);
    EXPECT_TRUE(TellLog()[0].hadStates);

    // A dependant that leaves is told nothing more.
    BackReferenceList::Clear(users[1]->motions);
    AnimationTestScope::Notified().clear();
    clip.AddEvent(Event(0.0f, "a"));
    EXPECT_EQ(AnimationTestScope::Notified(), (std::vector<Object*>{users[2], users[0]}));

    // Without a callback the states hear nothing; the dependants still do.
    AnimationClip::SetModifiedCallback(nullptr);
    TellLog().clear();
    AnimationTestScope::Notified().clear();
    const AnimationCurve curve = MakeCurve({{0.0f, 1.0f}});
    clip.SetCurve("a", 23, PPtr<MonoScript>(), "m_Enabled", &curve);
    clip.ClearCurves();
    clip.EnsureQuaternionContinuity();
    clip.AwakeAfterLoad(0);
    EXPECT_TRUE(TellLog().empty());
    // Three of the four calls above tell the two remaining dependants: SetCurve, ClearCurves and
    // AwakeAfterLoad. EnsureQuaternionContinuity speaks to the states alone, so the total is 2
    // times 3.
    EXPECT_EQ(AnimationTestScope::Notified().size(), 6u);
}

TEST_F(AnimationClipTest, DestructionDetachesStatesFirstThenTellsAndReleasesTheDependants)
{
    AnimationClip& clip = NewClip();
    MotionDependant& user = NewDependant();
    clip.AddUserList(user.motions);
    ClipStateNode state;
    clip.GetStateList().PushBack(state);
    TellLog().clear();
    AnimationTestScope::Notified().clear();

    DeleteObject(&clip);
    ASSERT_EQ(TellLog().size(), 1u);
    // The callback gets no clip, since that is being destroyed, but the node is still linked at
    // that moment. A callback must therefore be ready for a null clip and reach the states through
    // the list alone.
    EXPECT_EQ(TellLog()[0].clip, nullptr);
    EXPECT_TRUE(TellLog()[0].hadStates);
    EXPECT_EQ(AnimationTestScope::Notified(), (std::vector<Object*>{&user}));
    // Neither side may go on pointing at the deleted clip: the node is unlinked and the
    // dependant's own list is empty.
    EXPECT_FALSE(state.IsLinked());
    EXPECT_EQ(user.motions.Count(), 0u);
}

TEST_F(AnimationClipTest, StateNodesMoveBetweenClipsAndLeaveOnTheirOwn)
{
    AnimationClip& a = NewClip();
    AnimationClip& b = NewClip();
    ClipStateNode first;
    {
        ClipStateNode second;
        a.GetStateList().PushBack(first);
        a.GetStateList().PushBack(second);
        // A node sits in one list at a time, so pushing it onto b takes it out of a and leaves
        // second at the head there.
        b.GetStateList().PushBack(first);
        EXPECT_EQ(a.GetStateList().head.next, &second);
        EXPECT_EQ(b.GetStateList().head.next, &first);
    }
    // second unlinked itself at the end of the inner block; otherwise the list would still point
    // at a dead stack object.
    EXPECT_TRUE(a.GetStateList().IsEmpty());
    first.Unlink();
    EXPECT_TRUE(b.GetStateList().IsEmpty());
}

TEST_F(AnimationClipTest, ConsistencyRepairsAnUnknownAnimationType)
{
    // Only 1, 2 and 3 are known types. Anything else, zero and negative values included, becomes
    // 1, which is not an animator clip.
    const struct
    {
        int stored;
        int repaired;
        bool animator;
    } cases[] = {{1, 1, false}, {2, 2, true}, {3, 3, true}, {0, 1, false}, {4, 1, false}, {-7, 1, false}};
    for (const auto& c : cases)
    {
        AnimationClip& clip = NewClip();
        clip.SetAnimationType(c.stored);
        clip.CheckConsistency();
        EXPECT_EQ(clip.GetAnimationType(), c.repaired) << c.stored;
        EXPECT_EQ(clip.IsAnimatorClip(), c.animator) << c.stored;
    }
}

TEST_F(AnimationClipTest, TheClassIsRegisteredUnderMotionWithItsOldFieldNames)
{
    EXPECT_EQ(Object::GetBaseClassID(AnimationClip::kClassID), Motion::kClassID);
    EXPECT_EQ(Object::GetBaseClassID(Motion::kClassID), NamedObject::kClassID);
    EXPECT_EQ(Object::ClassIDToName(Motion::kClassID), "Motion");
    EXPECT_EQ(Object::ClassIDToName(AnimationClip::kClassID), "AnimationClip");
    // Motion is registered as a base class but cannot be created by its ID: the result is null.
    EXPECT_EQ(Object::CreateByClassID(Motion::kClassID, 0, kMemAnimation, kCreateObjectDefault), nullptr);
    const struct
    {
        const char* stored;
        const char* old;
    } renames[] = {{"m_Compressed", "m_UseCompression"}, {"m_AnimationClipSettings", "m_MuscleClipInfo"}};
    for (const auto& r : renames)
    {
        // The lookup goes from the present field name to its earlier ones, and each of these two
        // fields has exactly one.
        const std::vector<const char*> old = GetAllowedFieldRenames("AnimationClip", r.stored);
        ASSERT_EQ(old.size(), 1u) << r.stored;
        EXPECT_STREQ(old[0], r.old) << r.stored;
    }

    AnimationClip& clip = NewClip();
    // A clip has to start on a 16-byte boundary. The checks after it pin the defaults of a fresh
    // clip, among them the 60 frames per second that the range cases above count on.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(&clip) % 16, 0u);
    EXPECT_EQ(clip.GetSampleRate(), 60.0f);
    EXPECT_EQ(clip.GetWrapMode(), 0);
    EXPECT_FALSE(clip.GetCompressed());
    EXPECT_TRUE(clip.GetUseHighQualityCurve());
    EXPECT_EQ(clip.GetAnimationType(), AnimationClip::kLegacy);
    EXPECT_EQ(clip.GetMuscleAllocator().GetBlockSize(), 4096u);
}
} // namespace
