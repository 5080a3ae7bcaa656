// The dispatcher over fake behaviours: who sees an event and in which order, the used-event stop,
// focus clearing and Tab navigation, removal during OnGUI, the authorization dialog, and the depth
// nodes of steady frames.
#include "Runtime/IMGUI/IMGUIManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Runtime/Core/Containers/BlockPool.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/Player/Input/InputEvent.h"
#include "Tests/Runtime/IMGUI/WindowScriptStandIn.h"

namespace
{
// Where the behaviours write their calls. When null nothing is recorded, which the test of steady
// frames uses to keep its many passes out of the log.
std::vector<std::string>* gLog = nullptr;

// A type without a name here is printed as its number, so an unexpected event still shows up in a
// failed comparison.
std::string TypeName(int type)
{
    switch (type)
    {
        case InputEvent::kMouseDown: return "MouseDown";
        case InputEvent::kMouseUp: return "MouseUp";
        case InputEvent::kMouseMove: return "MouseMove";
        case InputEvent::kKeyDown: return "KeyDown";
        case InputEvent::kRepaint: return "Repaint";
        case InputEvent::kLayout: return "Layout";
        case InputEvent::kUsed: return "Used";
        default: return std::to_string(type);
    }
}

struct FakeBehaviour
{
    // The node keeps this object's address for the callbacks, so a behaviour must stay in place
    // while it is registered.
    FakeBehaviour(std::string n, bool layout, int d) : name(std::move(n)), usesLayout(layout), depth(d), node(this, &kCallbacks) {}

    std::string name;
    bool usesLayout;
    int depth;
    // Types of event this behaviour uses.
    std::vector<int> uses;
    // Hints of keyboard-focusable controls it asks ids for; the ids it got last.
    int focusableControls = 0;
    std::vector<int> ids;
    std::function<void()> onGUI;
    IMGUIObjectState state;
    GUIObjectNode node;

    // One line is logged per call, as name:Type, with a star when the dispatcher calls without
    // layout: plain1:MouseDown* against laid:MouseDown.
    static bool Run(void* object, int useLayout, int)
    {
        FakeBehaviour& self = *static_cast<FakeBehaviour*>(object);
        GUIState& gui = GetIMGUIState();
        GetIIMGUI()->BeginScriptGUI(self.state);
        gui.depth = self.depth;
        // Read once at the start, so that the log and the uses below go by the type that arrived,
        // even after the event has been marked Used.
        const int type = gui.currentEvent->type;
        if (gLog)
            gLog->push_back(self.name + ":" + TypeName(type) + (useLayout ? "" : "*"));
        // Cleared on each run, so the tests read the ids of the latest pass only.
        self.ids.clear();
        for (int i = 0; i < self.focusableControls; ++i)
            self.ids.push_back(gui.GetControlID(1000 + i, kFocusKeyboard));
        for (int used : self.uses)
            if (used == type)
                gui.currentEvent->type = InputEvent::kUsed;
        if (self.onGUI)
            self.onGUI();
        GetIIMGUI()->EndScriptGUI();
        return GetIIMGUI()->IsCurrentEventUsed();
    }
    static bool UsesLayout(void* object) { return static_cast<FakeBehaviour*>(object)->usesLayout; }
    static IMGUIObjectState* State(void* object) { return &static_cast<FakeBehaviour*>(object)->state; }
    static const GUIObjectCallbacks kCallbacks;
};
const GUIObjectCallbacks FakeBehaviour::kCallbacks = {&FakeBehaviour::UsesLayout, &FakeBehaviour::Run, &FakeBehaviour::State};

FakeBehaviour* gDialog = nullptr;
// The behaviour is passed off as an Object, which it is not. The pointer may only be carried
// around and turned back by ResolveDialog, so this source and that resolver have to be installed
// together.
Object* DialogSource() { return reinterpret_cast<Object*>(gDialog); }
GUIObjectNode* ResolveDialog(Object* object) { return object != nullptr ? &reinterpret_cast<FakeBehaviour*>(object)->node : nullptr; }
Object* NoDialog() { return nullptr; }

class IMGUIManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateIMGUIManager();
        gLog = &m_Log;
        // Without a pending dialog the registered behaviours run. The resolver can stay installed,
        // since it is only of use once a test supplies a dialog.
        IMGUIManager::SetAuthorizationDialogSource(&NoDialog);
        SetGUIObjectNodeResolver(&ResolveDialog);
        // Emptied on both sides of a test, so that events pushed by one do not reach the next.
        GetInputEventQueue().Clear();
    }
    void TearDown() override
    {
        GetInputEventQueue().Clear();
        IMGUIManager::SetAuthorizationDialogSource(nullptr);
        SetGUIObjectNodeResolver(nullptr);
        gDialog = nullptr;
        gLog = nullptr;
        DestroyIMGUIManager();
    }
    IMGUIManager& manager() { return *GetIMGUIManager(); }
    void Add(FakeBehaviour& b) { GetIIMGUI()->AddGUIObject(b.node); }
    // The behaviour declares a window under the pointer at every event; the window records when
    // its function runs for input and for drawing.
    void WithWindow(FakeBehaviour& declarer)
    {
        // Layout calls of the window are left out, so even the lists that keep layout passes show
        // it only for input and drawing.
        m_WindowFunction.body = [](GUIState& state, const GUIWindowRecord&) {
            const int type = state.currentEvent->type;
            if (gLog && type != InputEvent::kLayout)
                gLog->push_back("window:" + TypeName(type));
        };
        declarer.onGUI = [this] { DoWindow(GetIMGUIState(), 1, Rectf(0, 0, 50, 50), &m_WindowFunction, GUIContent(), nullptr, nullptr, false, false); };
    }
    static InputEvent Make(int type, int character = 0, int modifiers = 0)
    {
        InputEvent e;
        e.type = type;
        // The cast goes to whatever type the event's character field has, which avoids a narrowing
        // warning without naming that type here.
        e.character = static_cast<decltype(e.character)>(character);
        e.modifiers = modifiers;
        return e;
    }
    // The calls of one event other than its layout pass.
    std::vector<std::string> Dispatch(int type, IMGUIManager::DispatchMode mode, bool keepLayout = false)
    {
        // Cleared before the dispatch, so the result and m_Log cover this one event.
        m_Log.clear();
        manager().DispatchEvent(Make(type), mode);
        std::vector<std::string> out;
        for (const std::string& s : m_Log)
            if (keepLayout || s.find(":Layout") == std::string::npos)
                out.push_back(s);
        return out;
    }

    std::vector<std::string> m_Log;
    WindowScriptStandIn m_Script;
    WindowFunctionStandIn m_WindowFunction;
};

typedef std::vector<std::string> Calls;

// The deeper behaviour is added first, so the expected order can only come from the depths. Input
// runs from front to back and drawing in reverse, with the window between depth 0 and depth 2 both
// ways.
TEST_F(IMGUIManagerTest, WindowsStandBetweenDepthOneAndZero)
{
    FakeBehaviour front("d0", true, 0), back("d2", true, 2);
    Add(back);
    Add(front);
    WithWindow(front);
    EXPECT_EQ(Dispatch(InputEvent::kMouseDown, IMGUIManager::kInputMode), (Calls{"d0:MouseDown", "window:MouseDown", "d2:MouseDown"}));
    EXPECT_EQ(Dispatch(InputEvent::kRepaint, IMGUIManager::kRepaintMode), (Calls{"d2:Repaint", "window:Repaint", "d0:Repaint"}));
    // Every layout-using behaviour had its layout pass first, in list order.
    EXPECT_EQ(Dispatch(InputEvent::kMouseUp, IMGUIManager::kInputMode, true)[0], "d2:Layout");
}

// Depth 1 already stands behind the windows, and this holds even for the behaviour that declares
// the window.
TEST_F(IMGUIManagerTest, WithOnlyDeepBehavioursTheWindowTakesInputFirstAndDrawsLast)
{
    FakeBehaviour a("d1", true, 1), b("d3", true, 3);
    Add(a);
    Add(b);
    WithWindow(a);
    EXPECT_EQ(Dispatch(InputEvent::kMouseDown, IMGUIManager::kInputMode), (Calls{"window:MouseDown", "d1:MouseDown", "d3:MouseDown"}));
    EXPECT_EQ(Dispatch(InputEvent::kRepaint, IMGUIManager::kRepaintMode), (Calls{"d3:Repaint", "d1:Repaint", "window:Repaint"}));
}

// c is added last but has depth 0 and goes first; a and b tie at depth 1 and keep the order in
// which they were added.
TEST_F(IMGUIManagerTest, EqualDepthsKeepListOrder)
{
    FakeBehaviour a("a", true, 1), b("b", true, 1), c("c", true, 0);
    Add(a);
    Add(b);
    Add(c);
    EXPECT_EQ(Dispatch(InputEvent::kMouseDown, IMGUIManager::kInputMode), (Calls{"c:MouseDown", "a:MouseDown", "b:MouseDown"}));
}

// Behaviours without layout go first, in list order. Once plain1 uses the press, plain2 is not
// called even though it is of the same kind. laid still gets its layout pass, but not the event.
TEST_F(IMGUIManagerTest, ANonLayoutBehaviourThatUsesTheEventStopsEveryLaterCall)
{
    FakeBehaviour first("plain1", false, 0), second("plain2", false, 0), laid("laid", true, 0);
    first.uses = {InputEvent::kMouseDown};
    Add(first);
    Add(laid);
    Add(second);
    EXPECT_EQ(Dispatch(InputEvent::kMouseDown, IMGUIManager::kInputMode, true), (Calls{"plain1:MouseDown*", "laid:Layout"}));
    EXPECT_TRUE(manager().GetMouseUsed());
    // Unused, the event reaches everyone.
    EXPECT_EQ(Dispatch(InputEvent::kMouseUp, IMGUIManager::kInputMode), (Calls{"plain1:MouseUp*", "plain2:MouseUp*", "laid:MouseUp"}));
}

TEST_F(IMGUIManagerTest, MouseMoveReachesNoOnGUI)
{
    FakeBehaviour a("a", true, 0), b("b", false, 0);
    Add(a);
    Add(b);
    GetInputEventQueue().Push(Make(InputEvent::kMouseMove));
    GetInputEventQueue().Push(Make(InputEvent::kMouseDown));
    m_Log.clear();
    manager().ProcessInputEvents();
    EXPECT_EQ(m_Log, (Calls{"b:MouseDown*", "a:Layout", "a:MouseDown"}));
    // Processing reads the queue without emptying it, so both events are still there and clearing
    // is left to the caller.
    EXPECT_EQ(GetInputEventQueue().GetCount(), 2);
}

// Three steps from control 42: a used press keeps it, an unused release keeps it too, and only the
// unused press sets it to 0.
TEST_F(IMGUIManagerTest, AnUnusedMouseDownClearsTheKeyboardFocus)
{
    FakeBehaviour a("a", true, 0);
    Add(a);
    manager().SetKeyboardControl(42);
    a.uses = {InputEvent::kMouseDown};
    Dispatch(InputEvent::kMouseDown, IMGUIManager::kInputMode);
    EXPECT_EQ(manager().GetKeyboardControl(), 42);
    a.uses.clear();
    Dispatch(InputEvent::kMouseUp, IMGUIManager::kInputMode);
    EXPECT_EQ(manager().GetKeyboardControl(), 42);
    Dispatch(InputEvent::kMouseDown, IMGUIManager::kInputMode);
    EXPECT_EQ(manager().GetKeyboardControl(), 0);
}

TEST_F(IMGUIManagerTest, TabMovesTheFocus)
{
    FakeBehaviour a("a", true, 0);
    a.focusableControls = 3;
    Add(a);
    // This dispatch is made to learn the three ids. The cases rely on the behaviour getting the
    // same ids in later dispatches.
    Dispatch(InputEvent::kRepaint, IMGUIManager::kRepaintMode);
    const std::vector<int> ids = a.ids;
    ASSERT_EQ(ids.size(), 3u);
    // Each case starts from the middle control. Characters 9 and 25 act alike and the modifiers
    // choose the direction: 0 goes on to ids[2], 1 goes back to ids[0]. A used key press or
    // another character leaves ids[1].
    struct Case
    {
        int character;
        int modifiers;
        bool used;
        int expected;
    } cases[] = {
        {9, 0, false, ids[2]},  {25, 0, false, ids[2]}, {9, 1, false, ids[0]},
        {25, 1, false, ids[0]}, {9, 0, true, ids[1]},   {'a', 0, false, ids[1]},
    };
    for (const Case& c : cases)
    {
        manager().SetKeyboardControl(ids[1]);
        a.uses.clear();
        if (c.used)
            a.uses = {InputEvent::kKeyDown};
        // The helper Dispatch takes no character or modifiers, so the event is built and sent
        // directly.
        manager().DispatchEvent(Make(InputEvent::kKeyDown, c.character, c.modifiers), IMGUIManager::kInputMode);
        EXPECT_EQ(manager().GetKeyboardControl(), c.expected) << "character " << c.character << " modifiers " << c.modifiers << " used " << c.used;
    }
}

TEST_F(IMGUIManagerTest, BehavioursRemovedDuringOnGUIAreNotVisitedAgain)
{
    FakeBehaviour killer("killer", false, 0), victim("victim", false, 0), self("self", true, 0), other("other", true, 0);
    // killer runs before victim in the same round and removes it before its turn. self leaves
    // during its own layout pass, so the press goes on to other without it.
    killer.onGUI = [&] { GetIIMGUI()->RemoveGUIObject(victim.node); };
    self.onGUI = [&] { GetIIMGUI()->RemoveGUIObject(self.node); };
    Add(killer);
    Add(self);
    Add(victim);
    Add(other);
    EXPECT_EQ(Dispatch(InputEvent::kMouseDown, IMGUIManager::kInputMode, true),
              (Calls{"killer:MouseDown*", "self:Layout", "other:Layout", "other:MouseDown"}));
    EXPECT_FALSE(self.node.IsInList());
    EXPECT_FALSE(victim.node.IsInList());
    // killer removes victim once more here, so RemoveGUIObject also meets a node that is no longer
    // linked.
    EXPECT_EQ(Dispatch(InputEvent::kMouseUp, IMGUIManager::kInputMode, true), (Calls{"killer:MouseUp*", "other:Layout", "other:MouseUp"}));
}

TEST_F(IMGUIManagerTest, WithNoBehaviourOnlyMouseUsedIsCleared)
{
    FakeBehaviour a("a", true, 0);
    a.uses = {InputEvent::kMouseDown};
    Add(a);
    Dispatch(InputEvent::kMouseDown, IMGUIManager::kInputMode);
    ASSERT_TRUE(manager().GetMouseUsed());
    GetIIMGUI()->RemoveGUIObject(a.node);
    // An unused press would normally clear the keyboard control. With no behaviour to run, that
    // step does not happen and 7 stays.
    manager().SetKeyboardControl(7);
    Dispatch(InputEvent::kMouseDown, IMGUIManager::kInputMode);
    EXPECT_FALSE(manager().GetMouseUsed());
    EXPECT_EQ(manager().GetKeyboardControl(), 7);
    EXPECT_TRUE(m_Log.empty());
}

TEST_F(IMGUIManagerTest, WhileAuthorizationIsPendingOnlyTheDialogRuns)
{
    FakeBehaviour a("a", true, 0), plain("plain", false, 0), dialog("dialog", true, 0);
    Add(a);
    Add(plain);
    // The dialog is not added to the list; the dispatcher gets its node through the source and the
    // resolver. gDialog has to be set by the time the source is asked.
    gDialog = &dialog;
    IMGUIManager::SetAuthorizationDialogSource(&DialogSource);
    EXPECT_EQ(Dispatch(InputEvent::kMouseDown, IMGUIManager::kInputMode, true), (Calls{"dialog:Layout", "dialog:MouseDown"}));
    EXPECT_EQ(Dispatch(InputEvent::kRepaint, IMGUIManager::kRepaintMode), (Calls{"dialog:Repaint"}));
    // The dialog alone still gets events when no behaviour has an OnGUI.
    GetIIMGUI()->RemoveGUIObject(a.node);
    GetIIMGUI()->RemoveGUIObject(plain.node);
    // Both registered behaviours are gone by now, so an empty list does not end the dispatch early
    // while a dialog is pending.
    EXPECT_EQ(Dispatch(InputEvent::kMouseUp, IMGUIManager::kInputMode), (Calls{"dialog:MouseUp"}));
}

TEST_F(IMGUIManagerTest, TheRepaintCarriesTheNewestPointerAndSteadyFramesAllocateNoDepthNodes)
{
    std::vector<FakeBehaviour*> behaviours;
    for (int i = 0; i < 40; ++i)
    {
        // Created one by one on the heap, because a vector of the behaviours themselves would move
        // them while it grows, and their nodes are already registered. The depths repeat 0, 1, 2.
        behaviours.push_back(new FakeBehaviour("b" + std::to_string(i), true, i % 3));
        Add(*behaviours.back());
    }
    Vector2f seen(0, 0);
    behaviours[0]->onGUI = [&] {
        if (GetIMGUIState().currentEvent->type == InputEvent::kRepaint)
            seen = GetIMGUIState().currentEvent->mousePosition;
    };
    gLog = nullptr;
    InputEvent down = Make(InputEvent::kMouseDown);
    down.mousePosition = Vector2f(12, 34);
    GetInputEventQueue().Push(down);
    manager().ProcessInputEvents();
    // No position is passed in, so the (12, 34) seen at the repaint has to come from the last
    // event processed.
    manager().SendRepaintEvent();
    EXPECT_EQ(seen.x, 12);
    EXPECT_EQ(seen.y, 34);
    GetInputEventQueue().Clear();
    BlockPool* pool = GetGUIObjectCallPool();
    EXPECT_EQ(pool->GetBlockSize(), 24);
    EXPECT_EQ(pool->GetBubbleSize(), 32768);
    // Counted after one full frame, when the pool has already grown to what a frame needs.
    const int bubbles = pool->GetBubbleCount();
    for (int frame = 0; frame < 100; ++frame)
    {
        GetInputEventQueue().Push(down);
        manager().ProcessInputEvents();
        manager().SendRepaintEvent();
        // Processing leaves the events in the queue, so without this each frame would send all the
        // presses of the frames before it again.
        GetInputEventQueue().Clear();
    }
    // A node per behaviour and dispatch comes to 40 * 2 * 100 = 8000, while a bubble of 32768
    // bytes holds at most 1365 blocks of 24. Nodes that were not given back would therefore raise
    // the count.
    EXPECT_EQ(pool->GetBubbleCount(), bubbles);
    for (FakeBehaviour* b : behaviours)
        delete b;
}

TEST_F(IMGUIManagerTest, DestroyingTheManagerUnlinksTheBehavioursAndTheState)
{
    FakeBehaviour a("a", true, 0);
    Add(a);
    DestroyIMGUIManager();
    EXPECT_FALSE(a.node.IsInList());
    EXPECT_EQ(GetIMGUIManager(), nullptr);
    EXPECT_EQ(GetIIMGUI(), nullptr);
    // TearDown clears its hooks and destroys a manager at the end of each test, so one is put back
    // for it.
    CreateIMGUIManager();
}
}
