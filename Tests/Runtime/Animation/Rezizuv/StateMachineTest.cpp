/*
 * Small controllers are assembled in memory by a builder, advanced one step at a time, and checked
 * through the state they leave behind. A fixture turns lists of transitions into a controller
 * constant; a runtime built on that constant holds the changing part: parameter values, machine
 * memory, goto requests and outputs. A typical case sets clip lengths, flips a parameter between
 * steps, calls Step and then reads the machine memory and output. The condition tests skip the
 * runtime and evaluate transitions directly against default values, and the last test checks the
 * numbering, look-ups and create/destroy pairs that the others lean on.
 */
#include "Runtime/Animation/Rezizuv/StateMachine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Animation/Rezizuv/RezizuvAllocator.h"
#include "Tests/Runtime/Animation/Support/AnimationDataBuilder.h"

namespace rezizuv_state_machine_test
{
using namespace rezizuv;
using namespace animation_test_support;

// NaN makes every ordered comparison false and != true, so it shows which conditions fail closed
// and which one still holds.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Parameters every case may use: a float, an int, five bools and a trigger.
struct Parameters
{
    uint32_t f = NameID("f"), i = NameID("i"), trigger = NameID("trigger");
    uint32_t flag[5] = {NameID("b0"), NameID("b1"), NameID("b2"), NameID("b3"), NameID("b4")};
};

// A controller of one layer on one machine; states play one clip each (clip id = state index +
// 1) and the given transitions.
struct Fixture
{
    // Members are initialised in declaration order, and the builder is constructed from the
    // allocator, so the allocator must stay first.
    memory::ChainedAllocator allocator{1 << 16};
    ControllerBuilder b{allocator};
    Parameters p;
    ControllerConstant* controller = nullptr;

    // n indexes the five bools, so it must be 0 to 4.
    ConditionConstant* Flag(int n) { return b.Condition(kConditionIf, p.flag[n]); }

    // Position is identity here: transitions[s][t] belongs to state s and is later reported as
    // transition id t, while anyState[k] is reported as 20000 + k. Reordering a list therefore
    // changes both the ids and the priorities that the tests expect. States missing from speeds
    // run at speed 1.
    ControllerConstant* Build(std::vector<std::vector<TransitionConstant*>> transitions,
                              std::vector<TransitionConstant*> anyState = {}, std::vector<float> speeds = {})
    {
        std::vector<StateConstant*> states;
        for (size_t s = 0; s < transitions.size(); ++s)
        {
            const float speed = s < speeds.size() ? speeds[s] : 1.0f;
            StateConstant* state = b.State(NameID(("S" + std::to_string(s)).c_str()), {}, {b.Tree({b.Leaf(uint32_t(s + 1))})}, speed);
            // The builder takes initializer lists; link the transitions here.
            OffsetPtr<TransitionConstant>* links =
                transitions[s].empty() ? nullptr
                                       : memory::ConstructArray<OffsetPtr<TransitionConstant>>(allocator, uint32_t(transitions[s].size()), 8);
            for (size_t t = 0; t < transitions[s].size(); ++t)
                links[t].Set(transitions[s][t]);
            // The state was created with an empty list, so count and array are both replaced here
            // and must agree.
            state->m_TransitionConstantCount = uint32_t(transitions[s].size());
            state->m_TransitionConstantArray.Set(links);
            states.push_back(state);
        }
        // The machine starts in state 0 and has a single motion set.
        StateMachineConstant* machine = CreateStateMachineConstant(states.data(), uint32_t(states.size()), 0, anyState.data(),
                                                                   uint32_t(anyState.size()), 1, allocator);
        std::vector<ControllerBuilder::Parameter> parameters = {
            {p.f, kFloatType, 0.5f},     {p.i, kIntType, 2.0f},       {p.flag[0], kBoolType, 0}, {p.flag[1], kBoolType, 0},
            {p.flag[2], kBoolType, 0},   {p.flag[3], kBoolType, 0},   {p.flag[4], kBoolType, 0}, {p.trigger, kTriggerType, 0}};
        controller = b.Controller({b.Layer(0, 0, NameID("Base"))}, {machine}, parameters);
        // EXPECT rather than ASSERT: gtest's ASSERT macros return without a value, which a
        // function returning a pointer cannot do.
        EXPECT_TRUE(CheckControllerConstant(*controller));
        return controller;
    }

    // The default duration is long on purpose: after a few steps of 0.1 the transition is still
    // running, so a test can look at it or try to interrupt it.
    TransitionConstant* Interruptible(uint32_t destination, ConditionConstant* condition, float duration = 10.0f)
    {
        TransitionConstant* t = b.Transition(destination, {condition}, duration);
        t->m_Atomic = false;
        return t;
    }
};

// The id leads to an entry of the value table, and that entry's m_Index gives the slot in the bool
// array. Triggers are stored in the same array, so this sets them too. A failed ASSERT leaves only
// this helper; the calling test carries on.
void SetFlag(ControllerRuntime& runtime, const ControllerConstant& controller, uint32_t id, bool on)
{
    const int32_t index = FindValueIndex(controller.m_Values.Get(), id);
    ASSERT_GE(index, 0);
    runtime.Values().m_BoolValues[controller.m_Values->m_ValueArray[index].m_Index] = on ? 1 : 0;
}

// The id must be a bool or trigger that the controller declares, because the index found is used
// directly.
bool Flag(ControllerRuntime& runtime, const ControllerConstant& controller, uint32_t id)
{
    const int32_t index = FindValueIndex(controller.m_Values.Get(), id);
    return runtime.Values().m_BoolValues[controller.m_Values->m_ValueArray[index].m_Index] != 0;
}

TEST(StateMachineConditions, EachModeHoldsOnlyForItsKindOfParameter)
{
    Fixture fx;
    Parameters& p = fx.p;
    // No layers or machines are needed: only the value table, which maps ids to types and slots,
    // and the default values are read.
    ControllerConstant* parameters = fx.b.Controller(
        {}, {}, {{p.f, kFloatType, 0.5f}, {p.i, kIntType, 2.0f}, {p.flag[0], kBoolType, 1.0f}, {p.trigger, kTriggerType, 0.0f}});
    struct Case
    {
        const char* name;
        uint32_t mode;
        uint32_t id;
        float threshold;
        bool holds;
    };
    // The kind of parameter is checked before its value. The float 0.5 is nonzero yet fails If,
    // the bool 1 is above -1 yet fails Greater, and the float 0.5 fails Equals against 0.5. Less
    // is strict: 2 < 2 is false. An absent parameter fails IfNot as well, so it does not count as
    // a cleared flag.
    const Case cases[] = {
        {"If on a set bool", kConditionIf, p.flag[0], 0, true},
        {"IfNot on a set bool", kConditionIfNot, p.flag[0], 0, false},
        {"IfNot on a clear trigger", kConditionIfNot, p.trigger, 0, true},
        {"If on a float", kConditionIf, p.f, 0, false},
        {"Greater on a float", kConditionGreater, p.f, 0.25f, true},
        {"Greater on an int", kConditionGreater, p.i, 1.5f, true},
        {"Less on an int", kConditionLess, p.i, 2.0f, false},
        {"Greater on a bool", kConditionGreater, p.flag[0], -1.0f, false},
        {"Greater than NaN", kConditionGreater, p.f, kNaN, false},
        {"Less than NaN", kConditionLess, p.i, kNaN, false},
        {"Equals on an int", kConditionEquals, p.i, 2.0f, true},
        {"Equals on a float", kConditionEquals, p.f, 0.5f, false},
        {"NotEqual on an int", kConditionNotEqual, p.i, 2.0f, false},
        {"NotEqual against NaN", kConditionNotEqual, p.i, kNaN, true},
        {"a parameter that is not there", kConditionIfNot, NameID("nothing"), 0, false},
        {"mode 0", 0, p.flag[0], 0, false},
        {"mode 8", 8, p.flag[0], 0, false},
    };
    ConditionInput input;
    input.m_Values = parameters->m_DefaultValues.Get();
    for (const Case& c : cases)
    {
        TransitionConstant* transition = fx.b.Transition(0, {fx.b.Condition(c.mode, c.id, c.threshold)});
        // A fresh result for each case keeps an earlier true from carrying over.
        ConditionResult result;
        EvaluateConditions(*transition, input, result, *parameters->m_Values.Get());
        EXPECT_EQ(result.m_Holds, c.holds) << c.name;
    }
    // All must hold, and a transition without conditions never fires.
    ConditionResult result;
    // The bool is 1 by default and the trigger is 0, so one condition holds and the other does
    // not.
    EvaluateConditions(*fx.b.Transition(0, {fx.b.Condition(kConditionIf, p.flag[0]), fx.b.Condition(kConditionIf, p.trigger)}),
                       input, result, *parameters->m_Values.Get());
    EXPECT_FALSE(result.m_Holds);
    EvaluateConditions(*fx.b.Transition(0, {}), input, result, *parameters->m_Values.Get());
    EXPECT_FALSE(result.m_Holds);
}

// Times are counted in cycles of the state. The step covers the range after the previous time up
// to and including the current one: 0.6 to 0.75 passes 0.75, and 0.75 to 0.8 does not, so two
// consecutive steps cannot both fire on the same crossing.
TEST(StateMachineConditions, ExitTimeHoldsInTheStepThatPassesIt)
{
    Fixture fx;
    ControllerConstant* parameters = fx.b.Controller({}, {}, {});
    struct Case
    {
        float exitTime, previous, now;
        bool holds;
        float overshoot;
    };
    // Exit times up to 1 recur every cycle: 0.25 is passed between 0.9 and 1.3 at 1.25, leaving an
    // overshoot of 0.05. An exit time above 1 is a single moment: 2.5 is passed from 2.4 to 2.6
    // but not again from 3.4 to 3.6.
    const Case cases[] = {
        {0.75f, 0.7f, 0.8f, true, 0.05f},   {0.75f, 0.6f, 0.75f, true, 0.0f},   {0.75f, 0.75f, 0.8f, false, 0},
        {0.75f, 1.7f, 1.8f, true, 0.05f},   {0.75f, 5.7f, 5.8f, true, 0.05f},   {0.75f, 0.8f, 0.9f, false, 0},
        {1.0f, 0.9f, 1.1f, true, 0.1f},     {0.25f, 0.9f, 1.3f, true, 0.05f},   {0.95f, 0.9f, 1.05f, true, 0.1f},
        {2.5f, 2.4f, 2.6f, true, 0.1f},     {2.5f, 3.4f, 3.6f, false, 0},       {2.5f, 2.5f, 2.6f, false, 0},
        {kNaN, 0.0f, 9.0f, false, 0},
    };
    for (const Case& c : cases)
    {
        // An exit-time condition reads no parameter, which is why it can hold with an empty value
        // table.
        TransitionConstant* transition = fx.b.Transition(0, {fx.b.Condition(kConditionExitTime, 0, 0, c.exitTime)});
        ConditionInput input;
        input.m_Values = parameters->m_DefaultValues.Get();
        input.m_StatePreviousTime = c.previous;
        input.m_StateTime = c.now;
        ConditionResult result;
        EvaluateConditions(*transition, input, result, *parameters->m_Values.Get());
        const std::string name = "exit " + std::to_string(c.exitTime) + " from " + std::to_string(c.previous) + " to " +
                                 std::to_string(c.now);
        EXPECT_EQ(result.m_Holds, c.holds) << name;
        // The overshoot is compared only when the condition holds; the zeros in the other rows are
        // fillers.
        if (c.holds)
        {
            EXPECT_NEAR(result.m_Overshoot, c.overshoot, 1e-5f) << name;
        }
    }
}

TEST(StateMachineSteps, AnExitTimeTransitionFiresOnceACycleAndStartsTheDestinationPastItsOffset)
{
    Fixture fx;
    // The last two arguments are the duration, 0.5 of a cycle of the source state, and the offset
    // at which the destination starts, 0.2 of its own cycle.
    TransitionConstant* toSecond = fx.b.Transition(1, {fx.b.Condition(kConditionExitTime, 0, 0, 0.75f)}, 0.5f, 0.2f);
    ControllerConstant* controller = fx.Build({{toSecond}, {}});
    ControllerRuntime runtime(*controller, fx.allocator);
    // Clip ids are state index + 1, so these lines give state 0 a cycle of 2 s and state 1 a cycle
    // of 4 s.
    runtime.SetClipLength(1, 2.0f);
    runtime.SetClipLength(2, 4.0f);
    StateMachineMemory& machine = runtime.Machine(0);
    // 0.25 s steps over a 2 s clip: 0.125 a step; 0.75 is passed in the sixth.
    for (int step = 1; step <= 5; ++step)
    {
        runtime.Step(0.25f);
        EXPECT_FALSE(machine.m_InTransition) << step;
    }
    // The longer step moves the source by 0.3 / 2 = 0.15 cycles, so that it lands beyond the exit
    // time and leaves an overshoot to check.
    runtime.Step(0.3f);
    ASSERT_TRUE(machine.m_InTransition);
    EXPECT_EQ(machine.m_TransitionId, 0u);
    EXPECT_EQ(machine.m_NextStateIndex, 1u);
    const StateMachineOutput& output = runtime.Output(0);
    // The source reached 0.625 + 0.15 = 0.775: 0.025 past the exit time, 0.05 s of its 2 s.
    EXPECT_NEAR(output.m_Left.m_StateNormalizedTime, 0.775f, 1e-5f);
    // The destination starts at its offset plus those seconds in its own 4 s.
    EXPECT_NEAR(output.m_Right.m_StateNormalizedTime, 0.2f + 0.05f / 4.0f, 1e-5f);
    // The transition runs only the part of the step after the exit time.
    EXPECT_NEAR(machine.m_TransitionTime, (0.15f - 0.025f) / 0.5f, 1e-5f);
    // That is 0.125 / 0.5 = 0.25, and the blend factor follows the transition time linearly.
    EXPECT_NEAR(output.m_BlendFactor, 0.25f, 1e-5f);
    // The value is the clip's slot within the motion set, not its id: state 0's clip takes slot 0,
    // so state 1's clip, with id 2, sits in slot 1.
    EXPECT_EQ(output.m_Right.m_StateClipList[0].m_ClipIndex[0], 1);
}

// The search order is any-state transitions by index, then the state's own by index. A running
// transition that is not atomic gives way only to one that comes earlier in that order; an atomic
// one gives way to none.
TEST(StateMachineSteps, TransitionsAreSearchedAnyStateFirstAndInterruptedOnlyByThoseBeforeThem)
{
    struct Case
    {
        const char* name;
        int running;      // the flag of the transition started first: 0-3 state transitions, 4 any-state 1
        int interrupting; // the flag set next
        bool atomic;
        uint32_t expected;
    };
    // With state 2 running, flag 3 belongs to a later transition and changes nothing, while flag 4
    // belongs to any-state 1 and takes over as 20000 + 1. With any-state 1 running, state 0 comes
    // later in the order, so 20001 stays.
    const Case cases[] = {
        {"state 2, then state 0", 2, 0, false, 0},
        {"state 2, then state 1", 2, 1, false, 1},
        {"state 2, then state 3", 2, 3, false, 2},
        {"state 2, then any-state 1", 2, 4, false, 20001},
        {"atomic state 2, then state 0", 2, 0, true, 2},
        {"atomic state 2, then any-state 1", 2, 4, true, 2},
        {"any-state 1, then state 0", 4, 0, false, 20001},
    };
    for (const Case& c : cases)
    {
        Fixture fx;
        std::vector<TransitionConstant*> own;
        for (int n = 0; n < 4; ++n)
            own.push_back(fx.Interruptible(uint32_t(n + 1), fx.Flag(n)));
        // Only transition 2 varies, since it is the running one in every case that tests
        // atomicity.
        own[2]->m_Atomic = c.atomic;
        // Any-state 0 never holds (flag 4 is never set before it would matter).
        TransitionConstant* any0 = fx.Interruptible(5, fx.b.Condition(kConditionIf, fx.p.trigger));
        // The any-state transition before this one waits on the trigger, which no case sets, so
        // 20001 is the only any-state id that can appear.
        TransitionConstant* any1 = fx.Interruptible(5, fx.Flag(4));
        // Six states are needed because the transitions lead to states 1 to 5.
        ControllerConstant* controller = fx.Build({own, {}, {}, {}, {}, {}}, {any0, any1});
        ControllerRuntime runtime(*controller, fx.allocator);
        SetFlag(runtime, *controller, fx.p.flag[c.running], true);
        runtime.Step(0.1f);
        ASSERT_TRUE(runtime.Machine(0).m_InTransition) << c.name;
        // The first flag stays set, so both transitions hold now and order alone decides between
        // them.
        SetFlag(runtime, *controller, fx.p.flag[c.interrupting], true);
        runtime.Step(0.1f);
        EXPECT_EQ(runtime.Machine(0).m_TransitionId, c.expected) << c.name;
        // The interrupted mark is expected exactly when the id differs from the one started first;
        // flag 4 has to be translated to id 20001 for that comparison.
        EXPECT_EQ(runtime.Machine(0).m_InInterruptedTransition, c.expected != uint32_t(c.running == 4 ? 20001 : c.running))
            << c.name;
        // The source remains the current state until a transition completes, even after an
        // interruption.
        EXPECT_EQ(runtime.Machine(0).m_CurrentStateIndex, 0u) << c.name;
    }

    // Of two any-state transitions that hold, the lower index wins, and it beats the state's own.
    Fixture fx;
    // All three transitions wait on the same flag, so they begin to hold in the same step.
    ControllerConstant* controller =
        fx.Build({{fx.Interruptible(1, fx.Flag(0))}, {}, {}, {}}, {fx.Interruptible(2, fx.Flag(0)), fx.Interruptible(3, fx.Flag(0))});
    ControllerRuntime runtime(*controller, fx.allocator);
    SetFlag(runtime, *controller, fx.p.flag[0], true);
    runtime.Step(0.1f);
    EXPECT_EQ(runtime.Machine(0).m_TransitionId, 20000u);
    EXPECT_EQ(runtime.Machine(0).m_NextStateIndex, 2u);
}

TEST(StateMachineSteps, ATransitionBackToTheCurrentStateIsSkippedUnlessAllowed)
{
    for (bool allowed : {false, true})
    {
        Fixture fx;
        // Both transitions hold together. When the self transition is not allowed, the search goes
        // on to the next one instead of stopping, which gives id 1.
        TransitionConstant* self = fx.Interruptible(0, fx.Flag(0));
        self->m_CanTransitionToSelf = allowed;
        ControllerConstant* controller = fx.Build({{self, fx.Interruptible(1, fx.Flag(0))}, {}});
        ControllerRuntime runtime(*controller, fx.allocator);
        SetFlag(runtime, *controller, fx.p.flag[0], true);
        runtime.Step(0.1f);
        EXPECT_EQ(runtime.Machine(0).m_TransitionId, allowed ? 0u : 1u);
        EXPECT_EQ(runtime.Machine(0).m_NextStateIndex, allowed ? 0u : 1u);
    }
}

TEST(StateMachineSteps, ATriggerIsUsedUpWhenItsTransitionCompletesNotWhenItIsInterrupted)
{
    Fixture fx;
    // No clip length is set here, and a cycle then takes 1 s. Steps of 0.1 bring the transition to
    // 0.4, 0.8 and then past 1, so it completes in the third.
    TransitionConstant* byTrigger = fx.Interruptible(1, fx.b.Condition(kConditionIf, fx.p.trigger), 0.25f);
    TransitionConstant* byFlag = fx.Interruptible(2, fx.Flag(0), 0.25f);
    // State 0: flag first, trigger second, so the flag may interrupt the trigger's transition.
    ControllerConstant* controller = fx.Build({{byFlag, byTrigger}, {}, {}});
    {
        ControllerRuntime runtime(*controller, fx.allocator);
        SetFlag(runtime, *controller, fx.p.trigger, true);
        runtime.Step(0.1f);
        ASSERT_EQ(runtime.Machine(0).m_TransitionId, 1u);
        runtime.Step(0.1f);
        EXPECT_TRUE(runtime.Machine(0).m_InTransition);
        EXPECT_TRUE(Flag(runtime, *controller, fx.p.trigger)) << "set while its transition runs";
        runtime.Step(0.1f);
        EXPECT_FALSE(runtime.Machine(0).m_InTransition);
        EXPECT_EQ(runtime.Machine(0).m_CurrentStateIndex, 1u);
        EXPECT_FALSE(Flag(runtime, *controller, fx.p.trigger)) << "cleared once it completed";
    }
    {
        // A new runtime on the same controller begins again in state 0, as the progress of the
        // first one is kept in that runtime and not in the constant.
        ControllerRuntime runtime(*controller, fx.allocator);
        SetFlag(runtime, *controller, fx.p.trigger, true);
        runtime.Step(0.1f);
        // The flag's transition has index 0 and the trigger's has index 1, so the flag may
        // interrupt.
        SetFlag(runtime, *controller, fx.p.flag[0], true);
        runtime.Step(0.1f);
        ASSERT_EQ(runtime.Machine(0).m_TransitionId, 0u);
        // Four more steps make 0.4 s, more than the 0.25 s the new transition needs. State 2 has
        // no transitions, so nothing there can use the trigger afterwards.
        for (int i = 0; i < 4; ++i)
            runtime.Step(0.1f);
        EXPECT_EQ(runtime.Machine(0).m_CurrentStateIndex, 2u);
        EXPECT_TRUE(Flag(runtime, *controller, fx.p.trigger)) << "kept: its transition never completed";
    }
}

TEST(StateMachineSteps, GotoRequests)
{
    Fixture fx;
    ControllerConstant* controller = fx.Build({{fx.Interruptible(2, fx.Flag(0))}, {}, {}});
    const uint32_t second = NameID("S1");
    {
        // Duration 0: done in the same step.
        ControllerRuntime runtime(*controller, fx.allocator);
        // The third field is the duration: 0 here for a jump, 0.5 below for a cross-fade. A
        // request takes both this record and m_ActiveGotoState; the flag is what the step clears
        // once the request is served.
        runtime.Goto(0) = GotoStateInfo{second, 0.5f, 0.0f, 0.0f, 0.0f};
        runtime.Machine(0).m_ActiveGotoState = true;
        runtime.Step(0.1f);
        EXPECT_FALSE(runtime.Machine(0).m_InTransition);
        EXPECT_EQ(runtime.Machine(0).m_CurrentStateIndex, 1u);
        EXPECT_EQ(runtime.Output(0).m_BlendFactor, 1.0f);
        EXPECT_FALSE(runtime.Machine(0).m_ActiveGotoState);
    }
    {
        // By path id, as a cross-fade that no transition interrupts.
        ControllerRuntime runtime(*controller, fx.allocator);
        // The builder's states also answer to this second identifier, as the look-up test at the
        // end confirms.
        runtime.Goto(0) = GotoStateInfo{second ^ 0x5A5A5A5Au, 0.0f, 0.5f, 0.0f, 0.0f};
        runtime.Machine(0).m_ActiveGotoState = true;
        runtime.Step(0.1f);
        EXPECT_EQ(runtime.Machine(0).m_TransitionId, kGotoTransitionId);
        // This transition would be free to start from state 0, so the unchanged id shows that the
        // cross-fade is not interrupted.
        SetFlag(runtime, *controller, fx.p.flag[0], true);
        runtime.Step(0.1f);
        EXPECT_EQ(runtime.Machine(0).m_TransitionId, kGotoTransitionId);
    }
    {
        // An unknown state is asked for again every step until a transition replaces the request.
        ControllerRuntime runtime(*controller, fx.allocator);
        runtime.Goto(0) = GotoStateInfo{NameID("nowhere"), 0.0f, 0.0f, 0.0f, 0.0f};
        runtime.Machine(0).m_ActiveGotoState = true;
        for (int i = 0; i < 3; ++i)
        {
            runtime.Step(0.1f);
            EXPECT_TRUE(runtime.Machine(0).m_ActiveGotoState);
            EXPECT_FALSE(runtime.Machine(0).m_InTransition);
        }
        SetFlag(runtime, *controller, fx.p.flag[0], true);
        runtime.Step(0.1f);
        EXPECT_EQ(runtime.Machine(0).m_TransitionId, 0u);
        EXPECT_EQ(runtime.Goto(0).m_StateID, 0u);
        // Starting the transition has already set the requested id to 0; the active flag is
        // checked only after one more step, which finds no state left to ask for.
        runtime.Step(0.1f);
        EXPECT_FALSE(runtime.Machine(0).m_ActiveGotoState);
    }
}

// The duration is the clip length divided by the absolute speed: 2 s at -0.5 gives 4 s. The
// state's time runs forward even at a negative speed, so 0.5 s gives 0.5 / 4 = 0.125, and the
// direction is handed on as the clip's reverse flag.
TEST(StateMachineSteps, SpeedScalesTheDurationAndANegativeSpeedReversesTheClips)
{
    struct Case
    {
        float speed;
        float duration;
        bool reversed;
    };
    const Case cases[] = {{1.0f, 2.0f, false}, {-1.0f, 2.0f, true}, {2.0f, 1.0f, false}, {-0.5f, 4.0f, true}};
    for (const Case& c : cases)
    {
        Fixture fx;
        // The inner braces matter: they make one state without transitions, where an empty outer
        // list would make no state at all.
        ControllerConstant* controller = fx.Build({{}}, {}, {c.speed});
        ControllerRuntime runtime(*controller, fx.allocator);
        runtime.SetClipLength(1, 2.0f);
        runtime.Step(0.5f);
        const StateMemory& state = *runtime.Machine(0).m_StateMemoryArray[0].Get();
        EXPECT_FLOAT_EQ(state.m_Duration, c.duration) << c.speed;
        EXPECT_FLOAT_EQ(state.m_PreviousTime, 0.5f / c.duration) << c.speed;
        EXPECT_EQ(runtime.Output(0).m_Left.m_StateClipList[0].m_Reverse[0], c.reversed) << c.speed;
    }
}

// Both the length and the speed are 0 here, and dividing one by the other would give NaN. The
// exact comparisons with 0 would fail on NaN, so they also show that none reaches the state's
// time.
TEST(StateMachineSteps, AStateOfSpeedZeroWithoutAnyMotionKeepsItsTime)
{
    Fixture fx;
    // The state is made by hand because Build gives each of its states a clip.
    StateConstant* still = fx.b.State(NameID("still"), {}, {nullptr}, 0.0f);
    StateMachineConstant* machine = CreateStateMachineConstant(&still, 1, 0, nullptr, 0, 1, fx.allocator);
    ControllerConstant* controller = fx.b.Controller({fx.b.Layer(0, 0, 1)}, {machine}, {});
    ControllerRuntime runtime(*controller, fx.allocator);
    for (int i = 0; i < 3; ++i)
        runtime.Step(0.1f);
    const StateMemory& state = *runtime.Machine(0).m_StateMemoryArray[0].Get();
    EXPECT_EQ(state.m_PreviousTime, 0.0f);
    EXPECT_EQ(state.m_Duration, 0.0f);
    EXPECT_EQ(runtime.Output(0).m_Left.m_StateClipList[0].m_Count, 0u);
}

TEST(StateMachineSteps, AMachineWithoutStatesOnlyClearsItsAutoWeights)
{
    Fixture fx;
    StateMachineConstant* empty = CreateStateMachineConstant(nullptr, 0, 0, nullptr, 0, 2, fx.allocator);
    ControllerConstant* controller = fx.b.Controller({fx.b.Layer(0, 0, 1)}, {empty}, {});
    ControllerRuntime runtime(*controller, fx.allocator);
    StateMachineMemory& memory = runtime.Machine(0);
    // Nonzero weights are planted first, so that the zeros afterwards can only come from the step.
    memory.m_MotionSetAutoWeightArray[0] = 0.7f;
    memory.m_MotionSetAutoWeightArray[1] = 0.3f;
    runtime.Step(0.1f);
    EXPECT_EQ(memory.m_MotionSetAutoWeightArray[0], 0.0f);
    EXPECT_EQ(memory.m_MotionSetAutoWeightArray[1], 0.0f);
    EXPECT_FALSE(memory.m_InTransition);
    EXPECT_EQ(runtime.Output(0).m_BlendFactor, 0.0f);
}

TEST(StateMachineSteps, TheControllerStepFeedsEveryMachineAndGathersTheFeetFlag)
{
    Fixture fx;
    ControllerBuilder& b = fx.b;
    // Duration 0 makes this a jump. With cycles of 1 s, the second step takes A from 0.3 to 0.6,
    // passes 0.5 and leaves an overshoot of 0.1.
    StateConstant* a = b.State(NameID("A"), {b.Transition(1, {b.Condition(kConditionExitTime, 0, 0, 0.5f)}, 0.0f)}, {b.Tree({b.Leaf(1)})});
    StateConstant* bState = b.State(NameID("B"), {}, {b.Tree({b.Leaf(2)})});
    a->m_IKOnFeet = false;
    bState->m_IKOnFeet = false;
    // The second machine's state asks for feet IK at first.
    StateConstant* c = b.State(NameID("C"), {}, {b.Tree({b.Leaf(3)})});
    StateMachineConstant* first = b.Machine({a, bState}, {}, 0, 1);
    // The second machine is played by no layer of motion set 0: it gets no goto request.
    StateMachineConstant* second = b.Machine({c}, {}, 0, 1);
    ControllerConstant* controller = b.Controller({b.Layer(0, 0, 1)}, {first, second}, {});
    ControllerRuntime runtime(*controller, fx.allocator);
    runtime.Step(0.3f);
    // One state asking is enough: neither A nor B wants feet IK, but C in the other machine does.
    EXPECT_TRUE(runtime.Avatar().m_IKOnFeet);
    // The runtime reads the constant in each step, so this change shows up in the next one.
    c->m_IKOnFeet = false;
    runtime.Step(0.3f);
    EXPECT_FALSE(runtime.Avatar().m_IKOnFeet) << "gathered anew every step";
    // A went to B at once, and the jump to B's start went through layer 0's request.
    EXPECT_EQ(runtime.Machine(0).m_CurrentStateIndex, 1u);
    // B starts at offset 0 plus the 0.1 s that A ran past its exit time, in a cycle of 1 s.
    EXPECT_NEAR(runtime.Output(0).m_Right.m_StateNormalizedTime, 0.1f, 1e-5f);
    // No layer plays this machine, yet both steps of 0.3 advanced it.
    EXPECT_NEAR(runtime.Machine(1).m_StateMemoryArray[0]->m_PreviousTime, 0.6f, 1e-5f);
    EXPECT_EQ(runtime.Machine(1).m_MotionSetAutoWeightArray[0], 1.0f);
}

TEST(StateMachineSteps, LaterMotionSetsTimeTheStateByTheirLayersWeights)
{
    struct Case
    {
        bool synced;
        float weight;
        float duration;
    };
    // Motion set 0 plays a 2 s clip, motion set 1 a 4 s one: 2 (1 - w) + 4 w when the synced layer
    // takes part in the timing, 2 when it does not.
    const Case cases[] = {{true, 0.5f, 3.0f}, {true, 1.0f, 4.0f}, {true, 0.0f, 2.0f}, {false, 0.5f, 2.0f}};
    for (const Case& c : cases)
    {
        Fixture fx;
        ControllerBuilder& b = fx.b;
        StateConstant* state = b.State(NameID("Walk"), {}, {b.Tree({b.Leaf(1)}), b.Tree({b.Leaf(2)})});
        StateMachineConstant* machine = b.Machine({state}, {}, 0, 2);
        // Both layers use machine 0 and differ in motion set, so there is one state and one clock
        // for the two of them.
        LayerConstant* synced = b.Layer(0, 1, NameID("Synced"), c.weight);
        synced->m_SyncedLayerAffectsTiming = c.synced;
        ControllerConstant* controller = b.Controller({b.Layer(0, 0, NameID("Base")), synced}, {machine}, {});
        ASSERT_TRUE(CheckControllerConstant(*controller));
        ControllerRuntime runtime(*controller, fx.allocator);
        runtime.SetClipLength(1, 2.0f);
        runtime.SetClipLength(2, 4.0f);
        runtime.Step(0.3f);
        const StateMemory& memory = *runtime.Machine(0).m_StateMemoryArray[0].Get();
        EXPECT_NEAR(memory.m_Duration, c.duration, 1e-5f) << c.synced << " " << c.weight;
        // At weight 0.5 the cycle lasts 3 s, so a step of 0.3 s moves the state by 0.1.
        EXPECT_NEAR(memory.m_PreviousTime, 0.3f / c.duration, 1e-5f) << c.synced << " " << c.weight;
        // Both motion sets list their clip, each in its own slots.
        EXPECT_EQ(runtime.Output(0).m_Left.m_StateClipList[1].m_Count, 1u);
        // Slots are counted separately in each motion set, so the only clip of motion set 1 is at
        // 0 although its id is 2.
        EXPECT_EQ(runtime.Output(0).m_Left.m_StateClipList[1].m_ClipIndex[0], 0);
    }
}

TEST(StateMachineConstants, BuildersNumberClipSlotsAndLookUpsAnswerByIdentifier)
{
    Fixture fx;
    ControllerBuilder& b = fx.b;
    // The two numbers in the first list are the positions of the child nodes in this tree, which
    // makes three nodes and two clips.
    BlendTreeConstant* pair = b.Tree({b.Blend1D(fx.p.f, {1, 2}, {0, 1}), b.Leaf(7), b.Leaf(8)});
    BlendTreeConstant* single = b.Tree({b.Leaf(9)});
    // Motion set 0: 2 + 0 + 1 clips; motion set 1: 1 + 2 clips.
    StateConstant* s0 = b.State(NameID("s0"), {b.Transition(1, {})}, {pair, single});
    StateConstant* s1 = b.State(NameID("s1"), {}, {nullptr, pair});
    StateConstant* s2 = b.State(NameID("s2"), {}, {single, nullptr});
    TransitionConstant* any = b.Transition(2, {});
    StateMachineConstant* machine = b.Machine({s0, s1, s2}, {any}, 1, 2);
    // Each offset is the number of clips that earlier states hold in the same motion set. In set
    // 0, s0 has two and s1 none, so s2 starts at 2; in set 1, s0 has one, so s1 starts at 1.
    EXPECT_EQ(s0->m_LeafInfoArray[0].m_IndexOffset, 0u);
    EXPECT_EQ(s2->m_LeafInfoArray[0].m_IndexOffset, 2u);
    EXPECT_EQ(s0->m_LeafInfoArray[1].m_IndexOffset, 0u);
    EXPECT_EQ(s1->m_LeafInfoArray[1].m_IndexOffset, 1u);
    EXPECT_EQ(s1->m_LeafInfoArray[0].m_Count, 0u);
    // -1 marks a motion set for which the state has no tree. Missing trees take no index, so the
    // tree of motion set 1 is at 0.
    EXPECT_EQ(s1->m_BlendTreeConstantIndexArray[0], -1);
    EXPECT_EQ(s1->m_BlendTreeConstantIndexArray[1], 0);
    EXPECT_EQ(s0->m_BlendTreeCount, 2u);
    EXPECT_EQ(s0->m_LeafInfoArray[0].m_IDArray[1], 8u);

    EXPECT_EQ(StateMachineFindState(*machine, NameID("s2")), 2);
    EXPECT_EQ(StateMachineFindState(*machine, NameID("s1") ^ 0x5A5A5A5Au), 1);
    EXPECT_EQ(StateMachineFindState(*machine, NameID("s3")), -1);
    // Small ids index the state's own list, and ids from 20000 on index the machine's any-state
    // list. An index past the end gives null, and so does the goto id, since no constant stands
    // behind a goto request.
    EXPECT_EQ(GetTransitionConstant(*machine, *s0, 0), s0->m_TransitionConstantArray[0].Get());
    EXPECT_EQ(GetTransitionConstant(*machine, *s0, 1), nullptr);
    EXPECT_EQ(GetTransitionConstant(*machine, *s0, 20000), any);
    EXPECT_EQ(GetTransitionConstant(*machine, *s0, 20001), nullptr);
    EXPECT_EQ(GetTransitionConstant(*machine, *s0, kGotoTransitionId), nullptr);
    EXPECT_EQ(GetStateBlendTreeConstant(*s2, 1), nullptr);
    EXPECT_EQ(GetStateBlendTreeConstant(*s2, 0), single);

    // Every record made on the engine's heap goes back to it (the leak check sees the rest).
    memory::RezizuvAllocator heap(kMemAnimation);
    // These three records come from the engine's heap, unlike the constants above, which live in
    // the fixture's allocator. Each must go back through its matching destroy call with the same
    // allocator.
    StateMachineMemory* memory = CreateStateMachineMemory(*machine, heap);
    StateMachineWorkspace* workspace = CreateStateMachineWorkspace(*machine, 3, heap);
    StateMachineOutput* output = CreateStateMachineOutput(*machine, 3, heap);
    ASSERT_TRUE(memory && workspace && output);
    // The machine was built with start state 1, and fresh memory begins there.
    EXPECT_EQ(memory->m_CurrentStateIndex, 1u);
    EXPECT_EQ(memory->m_StateMemoryArray[0]->m_BlendTreeCount, 2u);
    // The larger tree of motion set 1 is the pair, with a blend node and two leaves.
    EXPECT_EQ(workspace->m_MotionSetBlendTreeWorkspace->m_BlendTreeWorkspaceArray[1]->m_NodeCount, 3u);
    EXPECT_EQ(output->m_Right.m_StateClipList[1].m_Count, 0u);
    DestroyStateMachineMemory(memory, heap);
    DestroyStateMachineWorkspace(workspace, heap);
    DestroyStateMachineOutput(output, heap);
    // Destroying null is allowed, so a caller may pass an output that was never created.
    DestroyStateMachineOutput(nullptr, heap);
}
} // namespace rezizuv_state_machine_test
