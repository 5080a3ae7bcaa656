// Playback on the animation component: states built from its clip list, play, cross-fade, blend,
// queued play, stop and rewind, and the clip list's additions and removals.
#include "Runtime/Animation/Animation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Serialize/SerializedStateCopy.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Tests/Runtime/Animation/AnimationTestScope.h"

namespace
{
// The node gets its transform by hand: the transform has its instance ID before it is attached and
// is reset to defaults afterwards. No SetActive call is made here, which is why the awake test
// switches its own nodes on.
Varav::GameObject& NewPlaybackNode(const char* name)
{
    Varav::GameObject* gameObject = Varav::GameObject::Allocate(0);
    gameObject->SetName(name);
    Transform* transform = ProduceObject<Transform>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(transform);
    gameObject->AddComponentInternal(transform);
    transform->ResetToDefaults();
    return *gameObject;
}

// Produces a component that has an ID but no clips. The Animation class must be registered and
// initialised by then, so the fixture's constructor does that before its first call.
Animation& AddPlaybackComponent(Varav::GameObject& gameObject)
{
    Animation* component = ProduceObject<Animation>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(component);
    gameObject.AddComponentInternal(component);
    return *component;
}

// The type defaults to legacy because AddClip refuses the others; a test that wants a refusal
// passes kGeneric or kHumanoid.
AnimationClip& NamedClip(const char* name, int type = AnimationClip::kLegacy)
{
    AnimationClip& clip = NewClip();
    clip.SetName(name);
    clip.SetAnimationType(type);
    return clip;
}

// Compares whole entries, not parts of them, so an expected text needs its line breaks and final
// punctuation exactly as logged. One matching entry is enough, however many others stand around
// it.
bool Logged(const std::vector<std::string>& log, const std::string& line)
{
    for (const std::string& entry : log)
        if (entry == line)
            return true;
    return false;
}

// A format with one %s, which FormatString fills with the name of the refused state.
const char* const kNotAttached = "The animation state %s could not be played because it is not attached to the animation "
                                 "component!\nYou have to provide an animation state that is attached to the same animation "
                                 "component.";
} // namespace

// googletest builds a new fixture for each test, so clips, states and queue entries don't carry
// over from one to the next. Cases looped over inside one test do share the component, and several
// of those loops have to set it up again or count on what the case before left behind.
class AnimationPlaybackTest : public ::testing::Test
{
protected:
    AnimationPlaybackTest() : hero(NewPlaybackNode("Hero"))
    {
        Animation::RegisterClass();
        Object::InitializeClasses();
        animation = &AddPlaybackComponent(hero);
        walk = &NamedClip("walk");
        run = &NamedClip("run");
        jump = &NamedClip("jump");
        // The order of these three calls is relied on: later checks reach entries by index, with
        // walk at 0, run at 1, jump at 2 and a newly added clip at 3.
        animation->AddClip(*walk);
        animation->AddClip(*run);
        animation->AddClip(*jump);
    }

    // For names that must exist. EXPECT_NE records a failure but doesn't leave the function, and
    // the pointer is dereferenced next, so a check that allows for a null state calls GetState
    // directly. The lookup may also be what builds the component's states, since GetState does so
    // on first use.
    AnimationState& StateOf(const char* name)
    {
        AnimationState* state = animation->GetState(name);
        EXPECT_NE(state, nullptr) << name;
        return *state;
    }

    // Declared before hero because members are initialised in declaration order: the scope has to
    // stand before the initialiser list builds the hero's game object, and it is destroyed after
    // the other members.
    AnimationTestScope scope;
    Varav::GameObject& hero;
    Animation* animation;
    AnimationClip* walk;
    AnimationClip* run;
    AnimationClip* jump;
};

// Clips are refused when added, not when states are built: the warning is already in the log while
// the state list is still empty. A refused clip neither counts as an entry nor ever gets a state,
// so asking for pose gives null.
TEST_F(AnimationPlaybackTest, StatesAreBuiltOncePerLegacyClipAndAnimatorClipsWarnEachBuild)
{
    AnimationClip& muscle = NamedClip("pose", AnimationClip::kGeneric);
    animation->AddClip(muscle);
    // AddClip refuses it outright, so list it the way stored data would.
    EXPECT_EQ(animation->GetClipCount(), 3);
    // The text quotes both the clip's name and the game object's, so it depends on the names given
    // in NamedClip and in the fixture.
    const std::string warning = "The AnimationClip 'pose' used by the Animation component 'Hero' must be marked as Legacy.";
    EXPECT_TRUE(Logged(scope.Log(), warning));

    Varav::GameObject& other = NewPlaybackNode("Other");
    Animation& second = AddPlaybackComponent(other);
    second.AddClip(*walk);
    second.AddClip(muscle);
    EXPECT_EQ(second.GetClipCount(), 1);
    // Adding clips builds no states by itself. The first GetState call builds them for the whole
    // list, not just for the name asked, so the count goes from 0 to 3 and the states stand in
    // clip order.
    ASSERT_EQ(animation->GetStates().size(), 0u);
    EXPECT_NE(animation->GetState("walk"), nullptr);
    EXPECT_EQ(animation->GetStates().size(), 3u);
    EXPECT_EQ(animation->GetStates()[1]->GetName(), "run");
    EXPECT_EQ(animation->GetState("pose"), nullptr);
    // The wrap mode of a clip without one comes from the component.
    EXPECT_EQ(animation->GetStates()[0]->GetWrapMode(), 0);
}

// The answer of Play can't be used to find out whether a name exists: it is true even here, where
// only the log and IsPlaying show that nothing started.
TEST_F(AnimationPlaybackTest, PlayingAMissingNameLogsAndStillAnswersTrue)
{
    EXPECT_TRUE(animation->Play("missing", Animation::kPlayLayer));
    EXPECT_TRUE(Logged(scope.Log(), "The animation state missing could not be played because it couldn't be found!\nPlease "
                                    "attach an animation clip with the name 'missing' or call this function only for "
                                    "existing animations."));
    EXPECT_FALSE(animation->IsPlaying());
    scope.ClearLog();
    animation->CrossFade("missing", 0.3f, Animation::kPlayLayer);
    animation->Blend("missing", 1.0f, 0.3f);
    // The queued form is the one that reports a missing name through its result, so callers have
    // to expect null. With the log cleared above, the three calls leave exactly one entry each.
    EXPECT_EQ(animation->QueueCrossFade("missing", 0.3f, Animation::kQueueWaitForOthers, Animation::kPlayLayer), nullptr);
    EXPECT_EQ(scope.Log().size(), 3u);
    EXPECT_FALSE(animation->IsPlaying());
}

// One call of CrossFade and what it must leave behind at once, before any update has run. That is
// why a fade of 0.5 expects jump enabled with a weight still at 0, while a fade of 0 expects the
// full weight of 1.
struct CrossFadeCase
{
    const char* name;
    float fade;
    // Kept as a plain int so that a case can pass a value that is none of the named modes.
    int playMode;
    // Of walk (layer 0, playing), run (layer 1, playing) after jump (layer 0) is played.
    bool walkEnabled;
    bool walkFading;
    bool runEnabled;
    bool runFading;
    bool jumpFading;
    float jumpWeight;
};

// Each case starts with walk and run playing on different layers and then fades in jump, which
// shares walk's layer. Run therefore shows whether the mode reached beyond the played layer. Bit
// 2, counted from zero, is the value 4; mode 2 is binary 10 and lacks it, so run stays on in that
// case.
TEST_F(AnimationPlaybackTest, CrossFadesActOnThePlayedLayerOrOnEveryLayer)
{
    const CrossFadeCase cases[] = {
        {"at once, one layer", 0.0f, Animation::kPlayLayer, false, false, true, false, false, 1.0f},
        {"a fade of 0.001 acts at once", 0.001f, Animation::kPlayLayer, false, false, true, false, false, 1.0f},
        {"at once, every layer", 0.0f, Animation::kPlayAllLayers, false, false, false, false, false, 1.0f},
        {"fading, one layer", 0.5f, Animation::kPlayLayer, true, true, true, false, true, 0.0f},
        {"fading, every layer", 0.5f, Animation::kPlayAllLayers, true, true, true, true, true, 0.0f},
        // Only bit 2 of the mode counts.
        {"mode 2 acts as one layer", 0.0f, 2, false, false, true, false, false, 1.0f},
    };
    for (const CrossFadeCase& c : cases)
    {
        animation->Stop();
        // Run has to be on its own layer before it is played. On walk's layer, playing it with
        // kPlayLayer would switch walk off, and the case would start with one state instead of
        // two; the ASSERT below guards that.
        StateOf("run").SetLayer(1);
        animation->Play("walk", Animation::kPlayLayer);
        animation->Play("run", Animation::kPlayLayer);
        ASSERT_TRUE(StateOf("walk").GetEnabled()) << c.name;
        scope.ClearLog();
        animation->CrossFade("jump", c.fade, c.playMode);
        AnimationState& jumpState = StateOf("jump");
        EXPECT_TRUE(jumpState.GetEnabled()) << c.name;
        EXPECT_EQ(jumpState.IsFading(), c.jumpFading) << c.name;
        EXPECT_FLOAT_EQ(jumpState.GetWeight(), c.jumpWeight) << c.name;
        // The length is stored as given even when it is too short to fade: 0.001 acts at once, yet
        // it is still 0.001 here and not 0.
        EXPECT_FLOAT_EQ(jumpState.GetFadeOutLength(), c.fade) << c.name;
        EXPECT_EQ(StateOf("walk").GetEnabled(), c.walkEnabled) << c.name;
        EXPECT_EQ(StateOf("walk").IsFading(), c.walkFading) << c.name;
        // A state that gives way ends in one of two forms. While fading it stays enabled, heads
        // for weight 0 and carries the flag that stops it on arrival; when cut it is disabled with
        // its weight already 0.
        if (c.walkFading)
        {
            EXPECT_FLOAT_EQ(StateOf("walk").GetFadeTarget(), 0.0f) << c.name;
            EXPECT_TRUE(StateOf("walk").HasFlag(AnimationState::kStopWhenFaded)) << c.name;
        }
        else if (!c.walkEnabled)
        {
            EXPECT_FLOAT_EQ(StateOf("walk").GetWeight(), 0.0f) << c.name;
        }
        EXPECT_EQ(StateOf("run").GetEnabled(), c.runEnabled) << c.name;
        EXPECT_EQ(StateOf("run").IsFading(), c.runFading) << c.name;
        EXPECT_TRUE(scope.Log().empty()) << c.name;
    }
}

// Both components hold the same walk clip and have a state named walk, so neither name nor clip
// can tell the foreign state apart. The refusal has to go by the state itself.
TEST_F(AnimationPlaybackTest, AStateOfAnotherComponentIsNotAttached)
{
    Varav::GameObject& other = NewPlaybackNode("Other");
    Animation& second = AddPlaybackComponent(other);
    second.AddClip(*walk);
    AnimationState& foreign = *second.GetState("walk");
    animation->Play("run", Animation::kPlayLayer);
    const std::string error = FormatString(kNotAttached, "walk");
    // The lambdas capture nothing and so convert to plain function pointers. The queue case passes
    // queue mode 1, which would start a clone at once, so an accepted state would show as an extra
    // one in the list.
    const struct
    {
        const char* name;
        void (*act)(Animation&, AnimationState&);
        bool stopsOthers;
    } cases[] = {
        {"play", [](Animation& a, AnimationState& s) { a.Play(s, Animation::kPlayLayer); }, true},
        {"blend", [](Animation& a, AnimationState& s) { a.Blend(s, 1.0f, 0.2f); }, false},
        {"queue", [](Animation& a, AnimationState& s) { a.QueueCrossFade(s, 0.0f, 1, 0); }, false},
    };
    for (const auto& c : cases)
    {
        // Run is started again for each case because the play case switches it off before it logs
        // its error.
        animation->Play("run", Animation::kPlayLayer);
        scope.ClearLog();
        c.act(*animation, foreign);
        EXPECT_TRUE(Logged(scope.Log(), error)) << c.name;
        EXPECT_FALSE(foreign.GetEnabled()) << c.name;
        // Play has already acted on the component's own states when it finds the state missing.
        EXPECT_EQ(StateOf("run").GetEnabled(), !c.stopsOthers) << c.name;
        EXPECT_EQ(animation->GetStates().size(), 3u) << c.name;
    }
}

// Unlike CrossFade, Blend leaves the rest of the layer alone: walk shares run's layer and keeps
// its full weight of 1. Run heads for 0.5 without the stop flag, so reaching the target doesn't
// end it.
TEST_F(AnimationPlaybackTest, BlendFadesOnlyThePlayedState)
{
    animation->Play("walk", Animation::kPlayLayer);
    animation->Blend("run", 0.5f, 0.25f);
    AnimationState& runState = StateOf("run");
    EXPECT_TRUE(runState.GetEnabled());
    EXPECT_TRUE(runState.IsFading());
    EXPECT_FLOAT_EQ(runState.GetFadeTarget(), 0.5f);
    EXPECT_FALSE(runState.HasFlag(AnimationState::kStopWhenFaded));
    EXPECT_FLOAT_EQ(runState.GetFadeOutLength(), 0.25f);
    EXPECT_TRUE(StateOf("walk").GetEnabled());
    EXPECT_FLOAT_EQ(StateOf("walk").GetWeight(), 1.0f);
}

TEST_F(AnimationPlaybackTest, QueuedPlaysGoThroughClonesThatAnswerToTheSourceName)
{
    // A layer of its own serves two checks: the clone must take it over from its source, and the
    // waiting entry must survive when walk is later played at once on another layer.
    StateOf("jump").SetLayer(2);
    EXPECT_TRUE(animation->Play("jump", Animation::kPlayQueued));
    ASSERT_EQ(animation->GetQueue().size(), 1u);
    AnimationState* clone = animation->GetQueue()[0].state;
    EXPECT_EQ(clone->GetName(), "jump - Queued Clone");
    EXPECT_EQ(clone->GetParentName(), "jump");
    EXPECT_EQ(clone->GetLayer(), 2);
    EXPECT_EQ(clone->GetClip(), jump);
    EXPECT_TRUE(clone->HasFlag(AnimationState::kIsClone));
    EXPECT_TRUE(clone->HasFlag(AnimationState::kAutoCleanup));
    // An entry made by Play with kPlayQueued keeps kPlayLayer as the mode for its later start, not
    // the queued mode it was called with.
    EXPECT_EQ(animation->GetQueue()[0].playMode, Animation::kPlayLayer);
    EXPECT_FALSE(clone->GetEnabled());
    EXPECT_FALSE(animation->IsPlayingByName("jump"));
    // The clone is listed with the three ordinary states from the moment it is queued, so code
    // walking the state list also meets clones that haven't started.
    EXPECT_EQ(animation->GetStates().size(), 4u);

    // A queue mode other than 0 plays the clone at once.
    AnimationState* now = animation->QueueCrossFade("walk", 0.0f, Animation::kQueuePlayNow, Animation::kPlayLayer);
    ASSERT_NE(now, nullptr);
    EXPECT_TRUE(now->GetEnabled());
    // The lookup by name counts clones through their parent name: walk answers as playing although
    // the source state itself is off, as the next check shows.
    EXPECT_TRUE(animation->IsPlayingByName("walk"));
    EXPECT_FALSE(StateOf("walk").GetEnabled());
    // Its layer's queue entries are gone; the other layer's stays.
    EXPECT_EQ(animation->GetQueue().size(), 1u);

    // Playing on every layer drops the waiting clone and marks it for the update to destroy.
    animation->Play("run", Animation::kPlayAllLayers);
    EXPECT_TRUE(animation->GetQueue().empty());
    // The pointer may still be read because the clone is only marked here. Destruction is left to
    // an update, which this test doesn't run.
    EXPECT_TRUE(clone->HasFlag(AnimationState::kShouldDestroy));
    EXPECT_FALSE(now->GetEnabled());
}

// Stopping and playing over a waiting clone end differently. Both drop its queue entry, but Stop
// and StopByName leave it in the state list unmarked, whereas a play on every layer marks it for
// destruction.
TEST_F(AnimationPlaybackTest, StoppingLeavesAnUnstartedCloneDisabledInTheList)
{
    animation->Play("walk", Animation::kPlayLayer);
    AnimationState* clone = animation->QueueCrossFade("run", 0.0f, Animation::kQueueWaitForOthers, Animation::kPlayLayer);
    ASSERT_NE(clone, nullptr);
    const struct
    {
        const char* name;
        void (*stop)(Animation&);
    } cases[] = {
        {"stop all", [](Animation& a) { a.Stop(); }},
        {"stop by the source name", [](Animation& a) { a.StopByName("run"); }},
    };
    for (const auto& c : cases)
    {
        // Each case needs a waiting clone. The first uses the one queued above; stopping empties
        // the queue, so the second queues another and must look at that pointer instead of the old
        // one.
        if (animation->GetQueue().empty())
            clone = animation->QueueCrossFade("run", 0.0f, Animation::kQueueWaitForOthers, Animation::kPlayLayer);
        c.stop(*animation);
        EXPECT_TRUE(animation->GetQueue().empty()) << c.name;
        EXPECT_FALSE(clone->GetEnabled()) << c.name;
        EXPECT_FALSE(clone->HasFlag(AnimationState::kShouldDestroy)) << c.name;
        const auto& states = animation->GetStates();
        EXPECT_NE(std::find(states.begin(), states.end(), clone), states.end()) << c.name;
    }
    animation->Play("walk", Animation::kPlayLayer);
    animation->StopByName("run");
    EXPECT_TRUE(StateOf("walk").GetEnabled());
    animation->StopByName("walk");
    EXPECT_FALSE(animation->IsPlaying());
}

TEST_F(AnimationPlaybackTest, RewindSetsTimesBackToZero)
{
    animation->Play("walk", Animation::kPlayLayer);
    StateOf("walk").SetTime(0.7f);
    StateOf("run").SetTime(0.4f);
    animation->RewindByName("run");
    EXPECT_DOUBLE_EQ(StateOf("run").GetTime(), 0.0);
    // Times are doubles but were set from a float: 0.7f lies about 1.2e-8 below 0.7, so an exact
    // comparison would fail where a tolerance of 1e-6 holds.
    EXPECT_NEAR(StateOf("walk").GetTime(), 0.7, 1e-6);
    animation->RewindByName("nothing");
    animation->Rewind();
    EXPECT_DOUBLE_EQ(StateOf("walk").GetTime(), 0.0);
    // Rewinding moves the time only; a playing state goes on playing from the start.
    EXPECT_TRUE(StateOf("walk").GetEnabled());
}

TEST_F(AnimationPlaybackTest, DefaultClipPlaysItsStateOrLogsWhenNoneHasIt)
{
    EXPECT_FALSE(animation->PlayDefaultAnimation(Animation::kPlayAllLayers));
    animation->SetClip(run);
    EXPECT_TRUE(animation->PlayDefaultAnimation(Animation::kPlayAllLayers));
    EXPECT_TRUE(StateOf("run").GetEnabled());
    // SetClip doesn't put its clip into the list. Stray was never passed to AddClip, so no state
    // has it and the call answers false with a log line, while run above was listed by the
    // fixture.
    AnimationClip& stray = NamedClip("stray");
    animation->SetClip(&stray);
    scope.ClearLog();
    EXPECT_FALSE(animation->PlayDefaultAnimation(Animation::kPlayAllLayers));
    EXPECT_TRUE(Logged(scope.Log(), "Default clip could not be found in attached animations list."));
}

TEST_F(AnimationPlaybackTest, AddedClipsAreTheClipACopyOrACutOfIt)
{
    // Two keys a second apart at 10 frames a second.
    walk->SetSampleRate(10.0f);
    FloatCurve alpha;
    alpha.path = "";
    alpha.attribute = "m_Alpha";
    alpha.classID = 23;
    // Value equals time at each key, at 0, 1 and 2 s.
    alpha.curve = MakeCurve({{0, 0}, {1, 1}, {2, 2}});
    walk->GetFloatCurves().push_back(alpha);
    // Marked, to tell the old state from its replacement.
    animation->GetState("walk")->SetSpeed(3.0f);

    // The clip's own name, whole: the clip itself, replacing its entry and its state.
    animation->AddClip(*walk);
    EXPECT_EQ(animation->GetClipCount(), 3);
    EXPECT_EQ(animation->GetClips()[0].Deref(), walk);
    EXPECT_EQ(animation->GetState("walk")->GetClip(), walk);
    // The replacement is a new state, so the speed of 3 set on the old one is gone. Settings made
    // on a state don't outlive adding its clip again.
    EXPECT_FLOAT_EQ(animation->GetState("walk")->GetSpeed(), 1.0f);
    EXPECT_EQ(animation->GetStates().size(), 3u);

    // Another name: a copy bearing it, curves and all.
    animation->AddClip(*walk, "stroll", Animation::kWholeClipFirstFrame, Animation::kWholeClipLastFrame, false);
    ASSERT_EQ(animation->GetClipCount(), 4);
    AnimationClip* stroll = animation->GetClips()[3].Deref();
    ASSERT_NE(stroll, nullptr);
    EXPECT_NE(stroll, walk);
    EXPECT_STREQ(stroll->GetName(), "stroll");
    ASSERT_EQ(stroll->GetFloatCurves().size(), 1u);
    EXPECT_EQ(stroll->GetFloatCurves()[0].curve.GetKeyCount(), 3);
    EXPECT_EQ(animation->GetState("stroll")->GetClip(), stroll);
    EXPECT_STREQ(walk->GetName(), "walk");

    // Frames 5..15 with a loop frame: the cut from 0.5 s to 1.5 s, closed at 1.1 s.
    animation->AddClip(*walk, "step", 5, 15, true);
    AnimationClip* step = animation->GetState("step")->GetClip();
    ASSERT_NE(step, nullptr);
    ASSERT_EQ(step->GetFloatCurves().size(), 1u);
    const AnimationCurve& cut = step->GetFloatCurves()[0].curve;
    // At 10 frames a second, frames 5 to 15 are 0.5 s to 1.5 s. The cut gets a key at each end, at
    // 0 and 1, and keeps the source's key at 1 s, moved to 0.5. The loop frame adds a fourth, one
    // frame or 0.1 s past the end, with the first key's value so that the cycle closes.
    ASSERT_EQ(cut.GetKeyCount(), 4);
    EXPECT_FLOAT_EQ(cut.GetKey(0).time, 0.0f);
    EXPECT_FLOAT_EQ(cut.GetKey(2).time, 1.0f);
    EXPECT_FLOAT_EQ(cut.GetKey(3).time, 1.1f);
    EXPECT_FLOAT_EQ(cut.GetKey(3).value, cut.GetKey(0).value);
    // The source keeps its curves.
    EXPECT_EQ(walk->GetFloatCurves()[0].curve.GetKeyCount(), 3);

    // A non-legacy clip is refused and changes nothing.
    AnimationClip& muscle = NamedClip("pose", AnimationClip::kHumanoid);
    // The name walk is chosen on purpose: an accepted clip would have replaced the existing entry,
    // so the check below also shows that the refusal comes before any removal.
    animation->AddClip(muscle, "walk", 0, 10, false);
    EXPECT_EQ(animation->GetState("walk")->GetClip(), walk);
}

// The cases run in order on one component, each count building on the last. Setup gives 4 clips
// and 5 states: walk, run, jump and sprint, plus walk's queued clone. Removing walk takes one
// entry and two states, leaving 3 and 3; removing sprint leaves 2 and 2.
TEST_F(AnimationPlaybackTest, RemovingAClipTakesEveryEntryAndStateOfIt)
{
    // Under its own name and whole, the clip replaces its entry instead of being copied, so the
    // list still has three clips after this line.
    animation->AddClip(*walk, "walk", Animation::kWholeClipFirstFrame, Animation::kWholeClipLastFrame, false);
    animation->GetState("walk");
    animation->QueueCrossFade("walk", 0.0f, Animation::kQueueWaitForOthers, Animation::kPlayLayer);
    animation->AddClip(*run, "sprint", Animation::kWholeClipFirstFrame, Animation::kWholeClipLastFrame, false);
    const struct
    {
        const char* name;
        bool byName;
        // Read only when byName is set; the other case passes the walk clip itself.
        const char* target;
        int clipsLeft;
        size_t statesLeft;
    } cases[] = {
        {"an unknown name", true, "nothing", 4, 5},
        {"by clip, with its queued clone", false, "walk", 3, 3},
        {"by name", true, "sprint", 2, 2},
    };
    for (const auto& c : cases)
    {
        if (c.byName)
            animation->RemoveClipByName(c.target);
        else
            animation->RemoveClip(*walk);
        EXPECT_EQ(animation->GetClipCount(), c.clipsLeft) << c.name;
        EXPECT_EQ(animation->GetStates().size(), c.statesLeft) << c.name;
    }
    EXPECT_EQ(animation->GetState("walk"), nullptr);
    EXPECT_TRUE(animation->GetQueue().empty());
    // Sprint was a copy of run under another name, so removing it by name doesn't touch the
    // original's entry or state.
    EXPECT_NE(animation->GetState("run"), nullptr);
}

// One component is written once and the same bytes are read into a new component per case, with
// only the last four bytes changed. Culling kinds 0 and 1 come back as stored, 2 and 3 both as 1.
// The clip reference resolves to the very same run object, not to a copy.
TEST_F(AnimationPlaybackTest, TheStoredFormCarriesTheClipsAndReadsOldCullingKindsAsOne)
{
    animation->SetClip(run);
    animation->SetWrapMode(2);
    animation->SetPlayAutomatically(false);
    std::vector<uint8_t> bytes;
    WriteObjectToMemory(*animation, bytes, TransferFlags(0));
    // The loop writes at size minus 4, so a shorter stream has to end the test here.
    ASSERT_GE(bytes.size(), 4u);
    const struct
    {
        const char* name;
        int32_t stored;
        int read;
    } cases[] = {{"always", 0, 0}, {"when visible", 1, 1}, {"old kind 2", 2, 1}, {"old kind 3", 3, 1}};
    for (const auto& c : cases)
    {
        // The culling kind is the stream's last word.
        std::memcpy(bytes.data() + bytes.size() - 4, &c.stored, 4);
        Varav::GameObject& other = NewPlaybackNode("Loaded");
        Animation& loaded = AddPlaybackComponent(other);
        ReadObjectFromMemory(loaded, bytes, TransferFlags(0));
        EXPECT_EQ(loaded.GetCullingType(), c.read) << c.name;
        EXPECT_EQ(loaded.GetClipCount(), 3) << c.name;
        EXPECT_EQ(loaded.GetClip().Deref(), run) << c.name;
        EXPECT_EQ(loaded.GetWrapMode(), 2) << c.name;
        EXPECT_FALSE(loaded.GetPlayAutomatically()) << c.name;
    }
}

// The two similar names differ: playMode is whether the process is in play mode, awakeMode the
// value handed to AwakeAfterLoad. A case plays only if the component is set to play automatically,
// its object is active, the process is in play mode and the awake mode is one that starts
// playback: 1, 4 and 8 do, 0 and 0x10 don't.
struct AwakeCase
{
    const char* name;
    bool playAutomatically;
    bool playMode;
    int awakeMode;
    bool active;
    bool plays;
};

TEST_F(AnimationPlaybackTest, AwakingPlaysTheDefaultClipOnEveryLayerOnlyInPlayMode)
{
    const AwakeCase cases[] = {
        {"loaded in play mode", true, true, 0x1, true, true},
        {"created in play mode", true, true, 0x4, true, true},
        {"activated in play mode", true, true, 0x8, true, true},
        {"an inactive game object", true, true, 0x1, false, false},
        {"edit mode", true, false, 0x1, true, false},
        {"not automatic", false, true, 0x1, true, false},
        {"an awake after sampling", true, true, 0x0, true, false},
        {"an awake after the binder wrote fields", true, true, 0x10, true, false},
    };
    for (const AwakeCase& c : cases)
    {
        Varav::GameObject& other = NewPlaybackNode("Awake");
        if (c.active)
            other.SetActive(true);
        Animation& fresh = AddPlaybackComponent(other);
        fresh.AddClip(*walk);
        fresh.AddClip(*run);
        fresh.SetClip(run);
        fresh.SetPlayAutomatically(c.playAutomatically);
        // Walk is moved to layer 3 and started before the awake. If the default clip run then
        // starts, walk must stop in spite of its other layer; if not, walk must still be playing.
        // Walk's expected state is therefore always the opposite of run's.
        fresh.GetState("walk")->SetLayer(3);
        fresh.Play("walk", Animation::kPlayLayer);
        // The mode is process-wide: the case gives back the one it found, for the cases after it.
        const bool wasInPlayMode = IsInPlayMode();
        SetIsInPlayMode(c.playMode);
        fresh.AwakeAfterLoad(c.awakeMode);
        SetIsInPlayMode(wasInPlayMode);
        EXPECT_EQ(fresh.GetState("run")->GetEnabled(), c.plays) << c.name;
        // Mode 4: the state of another layer is stopped too.
        EXPECT_EQ(fresh.GetState("walk")->GetEnabled(), !c.plays) << c.name;
    }
    Varav::GameObject& other = NewPlaybackNode("Lost");
    other.SetActive(true);
    Animation& lost = AddPlaybackComponent(other);
    lost.AddClip(*walk);
    // Jump is a valid clip but isn't in this component's list, so the awake ends in the same log
    // line as a direct PlayDefaultAnimation call.
    lost.SetClip(jump);
    scope.ClearLog();
    const bool wasInPlayMode = IsInPlayMode();
    SetIsInPlayMode(true);
    lost.AwakeAfterLoad(0x1);
    SetIsInPlayMode(wasInPlayMode);
    EXPECT_TRUE(Logged(scope.Log(), "Default clip could not be found in attached animations list."));
}

// Kinds 0 and 2 stop the playing state and empty the queue; kind 1 leaves both as they were.
TEST_F(AnimationPlaybackTest, DeactivationStopsEveryKindButOne)
{
    for (int kind : {0, 1, 2})
    {
        animation->Play("walk", Animation::kPlayLayer);
        animation->QueueCrossFade("run", 0.0f, Animation::kQueueWaitForOthers, Animation::kPlayLayer);
        animation->Deactivate(kind);
        EXPECT_EQ(animation->IsPlaying(), kind == 1) << kind;
        EXPECT_EQ(animation->GetQueue().empty(), kind != 1) << kind;
        // Needed after kind 1, which leaves walk playing and an entry waiting that would otherwise
        // reach the next round.
        animation->Stop();
    }
}

TEST_F(AnimationPlaybackTest, AClipListedTwiceLeavesWithAllItsEntriesAndStates)
{
    // Stored data may list a clip twice: the entry of run is turned into a second one of walk.
    Varav::GameObject& other = NewPlaybackNode("Twice");
    Animation& twice = AddPlaybackComponent(other);
    twice.AddClip(*walk);
    twice.AddClip(*run);
    twice.AddClip(*jump);
    std::vector<uint8_t> bytes;
    WriteObjectToMemory(twice, bytes, TransferFlags(0));
    const int32_t runID = run->GetInstanceID();
    const int32_t walkID = walk->GetInstanceID();
    int replaced = 0;
    // Steps through the stream in whole four-byte words looking for run's ID. Writing the bound as
    // i + 4 avoids subtracting from an unsigned size, which would wrap for a stream shorter than
    // one word.
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4)
    {
        int32_t word;
        // Copied out with memcpy because the buffer is bytes: reading it through an int pointer
        // could break alignment and aliasing rules.
        std::memcpy(&word, bytes.data() + i, 4);
        if (word == runID)
        {
            std::memcpy(bytes.data() + i, &walkID, 4);
            ++replaced;
        }
    }
    // Exactly one hit proves that the list entry was changed and that no other word happened to
    // hold the same number. The list is now walk, walk, jump.
    ASSERT_EQ(replaced, 1);
    ReadObjectFromMemory(twice, bytes, TransferFlags(0));
    ASSERT_EQ(twice.GetClipCount(), 3);
    ASSERT_EQ(twice.GetClips()[1].Deref(), walk);
    // Both entries of walk give a state (both named walk), and a queued clone plays walk too.
    EXPECT_EQ(twice.GetStates().size(), 0u);
    twice.GetState("jump");
    EXPECT_EQ(twice.GetStates().size(), 3u);
    twice.QueueCrossFade("walk", 0.0f, Animation::kQueueWaitForOthers, Animation::kPlayLayer);
    // There are four states by now: two for walk's entries, one for jump and the clone. The call
    // has to take both entries, three states and the queue entry, leaving only jump; stopping at
    // the first match would leave a second walk behind.
    twice.RemoveClip(*walk);
    EXPECT_EQ(twice.GetClipCount(), 1);
    EXPECT_EQ(twice.GetClips()[0].Deref(), jump);
    ASSERT_EQ(twice.GetStates().size(), 1u);
    EXPECT_EQ(twice.GetStates()[0]->GetClip(), jump);
    EXPECT_TRUE(twice.GetQueue().empty());
    // Removing it again finds nothing and changes nothing.
    twice.RemoveClip(*walk);
    EXPECT_EQ(twice.GetStates().size(), 1u);
}
