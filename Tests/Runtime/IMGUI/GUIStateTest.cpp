// The GUI state's control ids over passes and frames, the Tab bookkeeping of key events and the
// cycling of the focus over objects, named controls, and the filtering of event types per control.
#include "Runtime/IMGUI/GUIState.h"

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Player/Input/InputEvent.h"

namespace
{
// Hints are not ids: GetControlID answers ids from a counter of its own, and the tests compare
// those answers. The three values differ from one another, so an entry found again in an object's
// list can only belong to the same hint.
const int kA = 101, kB = 202, kC = 303;

// Each test sends passes through one GUIState: set the type of the event, open an object's block
// with BeginOnGUI, ask for ids, close it with EndOnGUI. The ids live in the IMGUIObjectState, so
// giving the same object again plays a later pass or frame, while a new object starts with an
// empty list. The hot control lies outside m_State, in the shared eternal record, and is put back
// after each test.
class GUIStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The state is given the address once. The passes then change only m_Event.type, which
        // works because the state goes on reading this same object.
        m_State.SetCurrentEvent(&m_Event);
        // The eternal record outlives the fixture. A hot control left in it would change what the
        // event filter answers in a later test.
        m_SavedHot = m_State.eternal->hotControl;
    }
    void TearDown() override { m_State.eternal->hotControl = m_SavedHot; }

    // One OnGUI call of the object for an event of the type: the ids of the hints, in order.
    std::vector<int> Pass(IMGUIObjectState& object, int type, const std::vector<int>& hints, int focusType = kFocusNative)
    {
        m_Event.type = type;
        m_State.BeginOnGUI(object);
        std::vector<int> ids;
        // The order of the hints is part of the input, since the search for a hint goes on from
        // where the one before it ended.
        for (int hint : hints)
            ids.push_back(m_State.GetControlID(hint, focusType));
        // Closing brings the nesting back to zero, so the next pass is an outermost one again. The
        // object keeps its ids.
        m_State.EndOnGUI();
        return ids;
    }
    // A key-down pass over controls of the focus types, one hint each.
    std::vector<int> KeyPass(IMGUIObjectState& object, const std::vector<int>& focusTypes)
    {
        m_Event.type = InputEvent::kKeyDown;
        m_State.BeginOnGUI(object);
        std::vector<int> ids;
        // Hints are 1, 2, 3 by position, so a second call with the same list finds the same ids.
        // That lets a test focus an id from one pass and look at the bookkeeping of the next.
        for (size_t i = 0; i < focusTypes.size(); ++i)
            ids.push_back(m_State.GetControlID(int(i) + 1, focusTypes[i]));
        m_State.EndOnGUI();
        return ids;
    }

    GUIState m_State;
    InputEvent m_Event;
    int m_SavedHot = 0;
};

// One hint used twice must give two ids. The search starts at the cursor, so the second A cannot
// answer the entry of the first: A is entry 0, B entry 1, A entry 2. BeginOnGUI sets the cursor
// back to 0, and the same order walks the same entries again.
TEST_F(GUIStateTest, HintsABAKeepTheirThreeIdsInEveryPassOfLaterFrames)
{
    IMGUIObjectState object;
    const std::vector<int> first = Pass(object, InputEvent::kLayout, {kA, kB, kA});
    EXPECT_NE(first[0], first[1]);
    EXPECT_NE(first[0], first[2]);
    EXPECT_NE(first[1], first[2]);
    // Six more passes, none of which may append. If layout, press and repaint disagreed about an
    // id, a control pressed in one pass would not be known in the next.
    for (int frame = 0; frame < 2; ++frame)
        for (int type : {InputEvent::kLayout, InputEvent::kMouseDown, InputEvent::kRepaint})
            EXPECT_EQ(first, Pass(object, type, {kA, kB, kA})) << "frame " << frame << ", type " << type;
    EXPECT_EQ(3u, object.ids.size());
}

TEST_F(GUIStateTest, AReturningHintAfterASkipGetsANewIdAndEveryLaterControlIsAppended)
{
    IMGUIObjectState object;
    const std::vector<int> first = Pass(object, InputEvent::kLayout, {kA, kB, kA, kC});
    // The second A is found past B's entry; B is then looked for after it, not found, and C is
    // appended too although its entry exists.
    const std::vector<int> second = Pass(object, InputEvent::kRepaint, {kA, kA, kB, kC});
    EXPECT_EQ(first[0], second[0]);
    EXPECT_EQ(first[2], second[1]);
    EXPECT_NE(first[1], second[2]);
    EXPECT_NE(first[3], second[3]);
    // Two misses in a row take neighbouring numbers, as nothing else draws from the counter
    // between them.
    EXPECT_EQ(second[2] + 1, second[3]);
    // Four entries from the first pass and two appended ones. The old B and C stay at 1 and 3,
    // which is why the first order still finds them.
    ASSERT_EQ(6u, object.ids.size());
    EXPECT_EQ(kB, object.ids[4].hint);
    EXPECT_EQ(kC, object.ids[5].hint);
    // Nothing is ever removed: the next pass in the first order finds its old ids again.
    EXPECT_EQ(first, Pass(object, InputEvent::kRepaint, {kA, kB, kA, kC}));
}

// A has an entry from the layout pass and still gets -1, so the list is not even consulted for the
// answer once the event is used.
TEST_F(GUIStateTest, AUsedEventAnswersMinusOneAndKeepsNoBookkeeping)
{
    IMGUIObjectState object;
    Pass(object, InputEvent::kLayout, {kA});
    const int counter = m_State.eternal->nextControlId;
    // With no focus and focusable controls, a key-down pass would fill the first and last fields.
    // The -1 values below therefore come from the used event.
    m_State.keyboardControl = 0;
    EXPECT_EQ((std::vector<int>{-1, -1, -1}), Pass(object, InputEvent::kUsed, {kA, kB, kC}, kFocusKeyboard));
    EXPECT_EQ(counter, m_State.eternal->nextControlId);
    EXPECT_EQ(1u, object.ids.size());
    EXPECT_EQ(-1, object.firstKeyboardControl);
    EXPECT_EQ(-1, object.lastKeyboardControl);
}

// Outside a block there is no object to remember the hint, so A asked for twice gives two
// different ids.
TEST_F(GUIStateTest, OutsideAnOnGUIEveryCallTakesTheNextIdOfTheCounter)
{
    // The counter is never put back between tests, so its value here depends on what ran before.
    // The test counts from it instead of expecting fixed numbers.
    const int counter = m_State.eternal->nextControlId;
    EXPECT_EQ(counter, m_State.GetControlID(kA, kFocusKeyboard));
    EXPECT_EQ(counter + 1, m_State.GetControlID(kA, kFocusKeyboard));
    EXPECT_EQ(counter + 2, m_State.eternal->nextControlId);
    // The counter is one for all: objects draw from it as well.
    IMGUIObjectState object;
    EXPECT_EQ(counter + 2, Pass(object, InputEvent::kLayout, {kA})[0]);
    EXPECT_EQ(counter + 3, m_State.GetControlID(kA, kFocusNative));
}

// The layout pass makes the entry and the second pass finds it, so a difference in the rect comes
// from the event type and focus type of the second call.
TEST_F(GUIStateTest, RectsAreStoredOnlyForFocusableControlsOutsideLayoutAndUsed)
{
    struct Case
    {
        int type, focusType;
        bool stored;
    };
    // The first four cases vary the event for a focusable control. The last two vary the focus
    // type at an event that does store.
    const Case cases[] = {
        {InputEvent::kMouseDown, kFocusKeyboard, true},  {InputEvent::kRepaint, kFocusKeyboard, true},
        {InputEvent::kLayout, kFocusKeyboard, false},    {InputEvent::kUsed, kFocusKeyboard, false},
        {InputEvent::kMouseDown, kFocusNative, false},   {InputEvent::kMouseDown, kFocusPassive, false},
    };
    const Rectf rect(1, 2, 3, 4);
    for (const Case& c : cases)
    {
        // A new object for each case, because a rect stored by one case would still be in the
        // entry for the next.
        IMGUIObjectState object;
        m_Event.type = InputEvent::kLayout;
        m_State.BeginOnGUI(object);
        m_State.GetControlID(kA, c.focusType);
        m_State.EndOnGUI();
        m_Event.type = c.type;
        m_State.BeginOnGUI(object);
        m_State.GetControlIDWithRect(kA, c.focusType, &rect);
        m_State.EndOnGUI();
        ASSERT_EQ(1u, object.ids.size());
        // Four times -1 is what an entry holds until a rect is stored.
        EXPECT_EQ(c.stored ? rect : Rectf(-1, -1, -1, -1), object.ids[0].rect) << "type " << c.type << ", focus " << c.focusType;
        // The flag follows the focus type alone, whether or not a rect was stored.
        EXPECT_EQ(c.focusType == kFocusKeyboard, object.ids[0].keyboardFocusable != 0);
    }
}

TEST_F(GUIStateTest, TheIdListStartsWithoutStorageAndDoubles)
{
    IMGUIObjectState object;
    // An object that never asks for an id needs no allocation for its list.
    EXPECT_EQ(0u, object.ids.capacity());
    EXPECT_EQ(kMemDynamicArray, object.ids.label());
    Pass(object, InputEvent::kLayout, {1, 2, 3});
    EXPECT_EQ(4u, object.ids.capacity());
    // Hints 4 and 5 are not in the list, so both are appended. Three entries and two make five,
    // one more than the four slots, and the storage doubles to 8.
    Pass(object, InputEvent::kLayout, {4, 5});
    EXPECT_EQ(8u, object.ids.capacity());
}

TEST_F(GUIStateTest, BeginOnGUIStartsTheBlockAtDepthOneAndEndOnGUIFreesNamesAndTooltips)
{
    IMGUIObjectState object;
    // Every field checked after BeginOnGUI, apart from the object pointer, first gets a value that
    // it must not keep. Otherwise a reset that was dropped would go unnoticed.
    object.cursor = 5;
    object.hasKeyboardControl = 1;
    object.tabState = IMGUIObjectState::kTabDone;
    m_State.color = ColorRGBAf(1, 0, 0, 1);
    m_State.enabled = 0;
    m_State.changed = 1;
    m_State.depth = 7;
    // The answer is the nesting level: 1 here, and 2 for the inner block, which begins before this
    // one is closed.
    EXPECT_EQ(1, m_State.BeginOnGUI(object));
    EXPECT_EQ(1, m_State.depth);
    EXPECT_EQ(ColorRGBAf(1, 1, 1, 1), m_State.color);
    EXPECT_EQ(1, m_State.enabled);
    EXPECT_EQ(0, m_State.changed);
    EXPECT_EQ(0, object.cursor);
    EXPECT_EQ(0, object.hasKeyboardControl);
    EXPECT_EQ(IMGUIObjectState::kLookingForFocused, object.tabState);
    // The state holds the object's address, so the object has to live until its EndOnGUI.
    EXPECT_EQ(&object, m_State.objectState);

    IMGUIObjectState inner;
    EXPECT_EQ(2, m_State.BeginOnGUI(inner));
    // Only the inner block ends here. The name and the tooltips are set with the outer one still
    // open, so it is the last EndOnGUI that has to free them.
    m_State.EndOnGUI();
    m_State.SetNextControlName("name");
    m_State.SetMouseTooltip(UTF16String("tip"));
    m_State.SetKeyTooltip(UTF16String("key"));
    m_State.EndOnGUI();
    EXPECT_EQ(0, m_State.onGUIDepth);
    EXPECT_EQ(nullptr, m_State.objectState);
    EXPECT_FALSE(m_State.nextControlName);
    EXPECT_FALSE(m_State.mouseTooltip);
    EXPECT_FALSE(m_State.keyTooltip);
}

TEST_F(GUIStateTest, ANewStateHasWhiteColoursTheGUIEnabledAndItsOwnDefaultEvent)
{
    // A state of its own, because SetUp has already replaced the event of m_State and its default
    // could no longer be seen.
    GUIState state;
    EXPECT_EQ(ColorRGBAf(1, 1, 1, 1), state.backgroundColor);
    EXPECT_EQ(ColorRGBAf(1, 1, 1, 1), state.contentColor);
    EXPECT_EQ(1, state.enabled);
    EXPECT_EQ(0, state.depth);
    EXPECT_EQ(1, state.showKeyboardControl);
    // States share this one record, and with it the hot control and the id counter.
    EXPECT_EQ(&GetEternalGUIState(), state.eternal);
    ASSERT_NE(nullptr, state.currentEvent);
    EXPECT_EQ(InputEvent::kIgnore, state.currentEvent->type);
    EXPECT_TRUE(state.clipState.stack.empty());
    // This flag is in the shared record too, so the check relies on other tests leaving it at 1.
    // The fixture of the drawing tests sets it to 1 in its TearDown.
    EXPECT_EQ(1, GetEternalGUIState().hoverAllowed);
}

TEST_F(GUIStateTest, TheGlobalStateIsMadeOnFirstUseAndCanBeMadeAgain)
{
    GUIState& global = GetIMGUIState();
    EXPECT_EQ(&global, &GetIMGUIState());
    // The reference above must not be used after this call, as the state it names is gone.
    // GetIMGUIState has to be asked again.
    DestroyIMGUIState();
    CreateIMGUIState();
    EXPECT_EQ(1, GetIMGUIState().enabled);
}

// The filter per control: the enabled flag, the hot and keyboard controls and the clip.
TEST_F(GUIStateTest, EventTypesAreFilteredPerControl)
{
    const int kIgnore = InputEvent::kIgnore;
    // hot and keyboard are control ids, with 0 for none. clip tells whether the pointer counts as
    // inside the clip, type is what the event holds, control is the one asking and seen is the
    // type it must be told.
    struct Case
    {
        const char* what;
        int enabled, hot, keyboard;
        bool clip;
        int type, control, seen;
    };
    // While 5 is hot and the pointer is outside, a drag is hidden from 7 but reaches 5 itself.
    // Keys go by id and not by position: both the keyboard control and the hot one get them.
    // Without a hot control a press outside is hidden while a drag is not. Repaint passes in any
    // case.
    std::vector<Case> cases = {
        {"hot 5, drag outside", 1, 5, 0, false, InputEvent::kMouseDrag, 7, kIgnore},
        {"hot 5, drag inside", 1, 5, 0, true, InputEvent::kMouseDrag, 7, InputEvent::kMouseDrag},
        {"hot 5 itself, outside", 1, 5, 0, false, InputEvent::kMouseDrag, 5, InputEvent::kMouseDrag},
        {"key to the keyboard control outside", 1, 5, 7, false, InputEvent::kKeyDown, 7, InputEvent::kKeyDown},
        {"key to another outside", 1, 5, 7, false, InputEvent::kKeyDown, 8, kIgnore},
        {"key to the hot control", 1, 5, 7, false, InputEvent::kKeyUp, 5, InputEvent::kKeyUp},
        {"no hot, press outside", 1, 0, 0, false, InputEvent::kMouseDown, 7, kIgnore},
        {"no hot, drag outside", 1, 0, 0, false, InputEvent::kMouseDrag, 7, InputEvent::kMouseDrag},
        {"hot 5, repaint", 1, 5, 0, false, InputEvent::kRepaint, 7, InputEvent::kRepaint},
    };
    // Disabled, only repaint, layout and used pass, whoever is hot and wherever the pointer is;
    // while a control is hot the two unnamed pointer kinds are not filtered for a control at all.
    for (int type : {0, 1, 2, 3, 4, 5, 6, 9, 10})
        for (int hot : {0, 5, 7})
            cases.push_back({"disabled", 0, hot, 7, true, type, 7, hot != 0 && type >= 9 ? type : kIgnore});
    // Hot control 5 and a pointer outside would hide a drag from control 7, and the GUI is
    // disabled as well. None of this may stop these three types.
    for (int type : {int(InputEvent::kRepaint), int(InputEvent::kLayout), int(InputEvent::kUsed)})
        cases.push_back({"disabled, passes", 0, 5, 0, false, type, 7, type});

    for (const Case& c : cases)
    {
        m_State.enabled = c.enabled;
        m_State.eternal->hotControl = c.hot;
        m_State.keyboardControl = c.keyboard;
        // Written directly, with -1 for inside and 0 for outside, so the table needs no clip
        // stack.
        m_State.clipState.clipEnabled = c.clip ? -1 : 0;
        m_Event.type = c.type;
        EXPECT_EQ(c.seen, m_State.GetEventTypeForControl(m_Event, c.control)) << c.what << ", type " << c.type << ", hot " << c.hot;
        if (c.enabled == 0)
        {
            // GetEventType is asked without a control, so a hot one cannot let a type through. For
            // type 9, disabled, with 5 hot, the call above answers 9 and this one answers kIgnore.
            const bool passes = c.type == InputEvent::kRepaint || c.type == InputEvent::kLayout || c.type == InputEvent::kUsed;
            EXPECT_EQ(passes ? c.type : kIgnore, m_State.GetEventType(m_Event)) << c.what << ", type " << c.type;
        }
    }
}

// The clip state that the filter reads is the one the clip stack keeps.
TEST_F(GUIStateTest, TheFilterReadsWhetherThePointerLiesInTheTopClip)
{
    // Control 5 is hot and 7 asks about a drag, the one setting of the table above where the
    // answer depends on the clip alone.
    m_State.eternal->hotControl = 5;
    m_Event.type = InputEvent::kMouseDrag;
    m_Event.mousePosition = Vector2f(15, 15);
    GUIClip::BeginFrameFromEvent(m_State.clipState, m_Event);
    EXPECT_EQ(InputEvent::kMouseDrag, m_State.GetEventTypeForControl(m_Event, 7));
    // The pushed rect runs from 20 to 30 on both axes and leaves the pointer at (15, 15) outside.
    GUIClip::Push(m_State.clipState, m_Event, Rectf(20, 20, 10, 10), Vector2f(), Vector2f(), false);
    EXPECT_EQ(InputEvent::kIgnore, m_State.GetEventTypeForControl(m_Event, 7));
    // Pop has to work out the flag again for the clip below. If it kept the value of the popped
    // clip, the drag would stay hidden.
    GUIClip::Pop(m_State.clipState, m_Event);
    EXPECT_EQ(InputEvent::kMouseDrag, m_State.GetEventTypeForControl(m_Event, 7));
    GUIClip::EndFrameAndCheckBalance(m_State.clipState, m_Event);
}

TEST_F(GUIStateTest, AKeyDownWithoutAFocusedControlSetsFirstAndLastAndTracksPrevious)
{
    IMGUIObjectState object;
    m_State.keyboardControl = 0;
    const std::vector<int> ids = KeyPass(object, {kFocusKeyboard, kFocusNative, kFocusKeyboard, kFocusPassive, kFocusKeyboard});
    // Only the controls at 0, 2 and 4 are focusable. The native and passive ones between them
    // count neither as first or last nor as neighbours.
    EXPECT_EQ(ids[0], object.firstKeyboardControl);
    EXPECT_EQ(ids[4], object.lastKeyboardControl);
    // As no control matches the focus, previous moves on with each focusable control and ends on
    // the last one.
    EXPECT_EQ(ids[4], object.previousKeyboardControl);
    EXPECT_EQ(-1, object.nextKeyboardControl);
    EXPECT_EQ(0, object.hasKeyboardControl);
    EXPECT_EQ(IMGUIObjectState::kLookingForFocused, object.tabState);

    // Focus on the middle one: what lies before and after it.
    m_State.keyboardControl = ids[2];
    KeyPass(object, {kFocusKeyboard, kFocusNative, kFocusKeyboard, kFocusPassive, kFocusKeyboard});
    // Previous stops moving once the focused control is met, and next takes the first focusable
    // one after it. With both known the object is done.
    EXPECT_EQ(ids[0], object.previousKeyboardControl);
    EXPECT_EQ(ids[4], object.nextKeyboardControl);
    EXPECT_EQ(1, object.hasKeyboardControl);
    EXPECT_EQ(IMGUIObjectState::kTabDone, object.tabState);

    // Other events and a disabled GUI keep no Tab bookkeeping.
    Pass(object, InputEvent::kMouseDown, {1, 2, 3}, kFocusKeyboard);
    // The key pass before left ids[0] in this field, so a pass also clears what an earlier one
    // stored.
    EXPECT_EQ(-1, object.firstKeyboardControl);
    m_Event.type = InputEvent::kKeyDown;
    m_State.BeginOnGUI(object);
    // This has to follow BeginOnGUI, which sets enabled back to 1.
    m_State.enabled = 0;
    m_State.GetControlID(1, kFocusKeyboard);
    m_State.EndOnGUI();
    EXPECT_EQ(-1, object.firstKeyboardControl);
}

TEST_F(GUIStateTest, TabCyclesOverTheObjectsAndWraps)
{
    // none gets only a native control and is the object that Tab has to step over.
    IMGUIObjectState first, second, none;
    const std::vector<int> a = KeyPass(first, {kFocusKeyboard, kFocusKeyboard});
    const std::vector<int> b = KeyPass(second, {kFocusKeyboard, kFocusNative, kFocusKeyboard});
    KeyPass(none, {kFocusNative});
    // The order of the records is the Tab order of the objects.
    IMGUIObjectState* records[] = {&first, &second, &none};

    struct Case
    {
        const char* what;
        int focused;
        bool forward;
        int answer;
    };
    // In Tab order the focusable ids are a[0], a[1], b[0], b[2], since b[1] is native. Forward
    // from b[2] goes past the empty third object and wraps to a[0]. Backward from a[0] goes past
    // it too and ends on b[2].
    const Case cases[] = {
        {"forward from the last control of the last object wraps", b[2], true, a[0]},
        {"forward within an object", a[0], true, a[1]},
        {"forward to the next object", a[1], true, b[0]},
        {"forward without a focus", 0, true, a[0]},
        {"backward within an object", b[2], false, b[0]},
        {"backward to the object before", b[0], false, a[1]},
        {"backward from the first wraps to the last object with a control", a[0], false, b[2]},
        {"backward without a focus", 0, false, b[2]},
    };
    for (const Case& c : cases)
    {
        // CycleKeyboardControl is handed the records and no focused id. The focus must therefore
        // be set first and every object passed again, or the answer would belong to the focus of
        // the case before.
        m_State.keyboardControl = c.focused;
        KeyPass(first, {kFocusKeyboard, kFocusKeyboard});
        KeyPass(second, {kFocusKeyboard, kFocusNative, kFocusKeyboard});
        KeyPass(none, {kFocusNative});
        EXPECT_EQ(c.answer, CycleKeyboardControl(records, 3, c.forward)) << c.what;
    }
}

TEST_F(GUIStateTest, TabWithoutFocusableControlsAnswersNoneAndBackwardExaminesTheFocusedObjectLast)
{
    IMGUIObjectState plain, other;
    KeyPass(plain, {kFocusNative, kFocusPassive});
    KeyPass(other, {kFocusNative});
    IMGUIObjectState* records[] = {&plain, &other};
    // 0 means no control, the same value that keyboardControl has without a focus.
    EXPECT_EQ(0, CycleKeyboardControl(records, 2, true));
    EXPECT_EQ(0, CycleKeyboardControl(records, 2, false));
    EXPECT_EQ(0, CycleKeyboardControl(records, 0, true));

    // A single object focused on its first control: backwards, the walk comes round to it.
    IMGUIObjectState only;
    const std::vector<int> ids = KeyPass(only, {kFocusKeyboard, kFocusKeyboard, kFocusKeyboard});
    m_State.keyboardControl = ids[0];
    KeyPass(only, {kFocusKeyboard, kFocusKeyboard, kFocusKeyboard});
    IMGUIObjectState* single[] = {&only};
    // Nothing lies before ids[0] and there is no other object, so the answer is the last control
    // of the same record.
    EXPECT_EQ(ids[2], CycleKeyboardControl(single, 1, false));
    EXPECT_EQ(ids[1], CycleKeyboardControl(single, 1, true));
}

TEST_F(GUIStateTest, APassiveControlNeverTakesThePendingNameTheNextOtherOneDoes)
{
    IMGUIObjectState object;
    m_Event.type = InputEvent::kRepaint;
    m_State.BeginOnGUI(object);
    m_State.SetNextControlName("field");
    m_State.GetControlID(kA, kFocusPassive);
    // The map may not exist before a control takes a name, so the test for null has to come first.
    EXPECT_TRUE(m_State.namedControls == nullptr || m_State.namedControls->count("field") == 0);
    const int id = m_State.GetControlID(kB, kFocusNative);
    ASSERT_NE(nullptr, m_State.namedControls);
    ASSERT_EQ(1u, m_State.namedControls->count("field"));
    EXPECT_EQ(id, m_State.namedControls->at("field").id);
    EXPECT_EQ(-1, m_State.namedControls->at("field").windowId);
    EXPECT_FALSE(m_State.nextControlName);
    // The name is carried once only.
    m_State.GetControlID(kC, kFocusNative);
    // Had the name stayed pending, C would have put its own id into the entry.
    EXPECT_EQ(id, m_State.namedControls->at("field").id);
    m_State.EndOnGUI();
}

TEST_F(GUIStateTest, FocusingANameTakesItsControlAndAnUnknownNameClearsTheFocus)
{
    IMGUIObjectState object;
    m_Event.type = InputEvent::kRepaint;
    m_State.BeginOnGUI(object);
    m_State.SetNextControlName("b");
    const int b = m_State.GetControlID(kA, kFocusKeyboard);
    m_State.SetNextControlName("a");
    const int a = m_State.GetControlID(kB, kFocusKeyboard);
    m_State.EndOnGUI();
    // A second name for the control of "b" in the next pass, first in byte order.
    m_State.BeginOnGUI(object);
    m_State.SetNextControlName("B");
    EXPECT_EQ(b, m_State.GetControlID(kA, kFocusKeyboard));
    m_State.EndOnGUI();
    // The names "a", "b" and "B" stand for two controls, as "b" and "B" share one id.
    ASSERT_EQ(3u, m_State.namedControls->size());

    m_State.FocusControl("a");
    EXPECT_EQ(a, m_State.keyboardControl);
    EXPECT_EQ("a", m_State.GetNameOfFocusedControl());
    m_State.FocusControl("b");
    EXPECT_EQ(b, m_State.keyboardControl);
    // The focus was set through "b", but the name is looked up by id. Both names match it and "B"
    // comes first in the order of the map.
    EXPECT_EQ("B", m_State.GetNameOfFocusedControl());
    m_State.FocusControl("missing");
    EXPECT_EQ(0, m_State.keyboardControl);
    EXPECT_EQ("", m_State.GetNameOfFocusedControl());

    // A name given again replaces its entry.
    m_State.BeginOnGUI(object);
    m_State.SetNextControlName("a");
    m_State.GetControlID(kA, kFocusKeyboard);
    m_State.EndOnGUI();
    // Hint A is the first entry of the object, the control of "b". The entry of "a" now points
    // there, and the number of names stays at three.
    EXPECT_EQ(b, m_State.namedControls->at("a").id);
    EXPECT_EQ(3u, m_State.namedControls->size());
}

TEST_F(GUIStateTest, FocusingWithoutAnyNamedControlClearsTheFocus)
{
    // Any id but 0 will do, so that the 0 below is the work of FocusControl. No control was ever
    // named here, and both calls have to cope with that.
    m_State.keyboardControl = 12;
    m_State.FocusControl("any");
    EXPECT_EQ(0, m_State.keyboardControl);
    EXPECT_EQ("", m_State.GetNameOfFocusedControl());
}
} // namespace
