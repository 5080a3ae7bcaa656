// The GUI windows through the dispatcher's real passes, with a script stand-in that declares its
// windows from OnGUI: their order and life, dragging, modal windows, focus, the misuse errors and
// the bounds.
#include "Runtime/IMGUI/GUIWindows.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/IMGUI/IMGUIManager.h"
#include "Runtime/Player/Input/InputEvent.h"
#include "Tests/Runtime/IMGUI/WindowScriptStandIn.h"

namespace
{
struct WindowLogLine
{
    std::string message;
    std::string file;
    int line;
    int mode;
};
// The log hook is a plain function with no user argument, so it reaches the running fixture
// through this pointer. It is null outside SetUp to TearDown, and lines that arrive then are
// dropped.
std::vector<WindowLogLine>* gWindowLog = nullptr;

// Copies what it is given, because the strings and the line number belong to the logging call,
// while the cases read them after the dispatch has ended.
void CollectWindowLog(const std::string& message, std::string&, std::string&, int, std::string& file, int* line, int mode, int)
{
    if (gWindowLog)
        gWindowLog->push_back(WindowLogLine{message, file, *line, mode});
}

// A layout-using behaviour that runs the case's OnGUI and records the event types it sees.
struct ScriptStandIn
{
    ScriptStandIn() : node(this, &kCallbacks) {}

    int depth = 0;
    std::function<void(GUIState&)> onGUI;
    std::vector<int> seen;
    IMGUIObjectState state;
    GUIObjectNode node;

    // BeginScriptGUI has to come before onGUI, since the windows and control ids are asked for
    // within the frame of self.state. The used flag is read last, so that it covers whatever onGUI
    // did with the event.
    static bool Run(void* object, int, int)
    {
        ScriptStandIn& self = *static_cast<ScriptStandIn*>(object);
        GUIState& gui = GetIMGUIState();
        GetIIMGUI()->BeginScriptGUI(self.state);
        gui.depth = self.depth;
        // Recorded before onGUI runs, so seen tells what reached the script, such as Used after a
        // window took the press, and not what the script itself made of the event.
        self.seen.push_back(gui.currentEvent->type);
        if (self.onGUI)
            self.onGUI(gui);
        GetIIMGUI()->EndScriptGUI();
        return GetIIMGUI()->IsCurrentEventUsed();
    }
    // Answering true gives the script a layout pass ahead of the event, so onGUI runs twice in a
    // dispatch: seen[0] is the layout type and seen[1] the event as the script read it.
    static bool UsesLayout(void*) { return true; }
    static IMGUIObjectState* State(void* object) { return &static_cast<ScriptStandIn*>(object)->state; }
    static const GUIObjectCallbacks kCallbacks;
};
// Filled by position, so the three functions have to stand in the order in which
// GUIObjectCallbacks declares its members.
const GUIObjectCallbacks ScriptStandIn::kCallbacks = {&ScriptStandIn::UsesLayout, &ScriptStandIn::Run, &ScriptStandIn::State};

// A null dialog lets the dispatcher run the registered scripts; a pending one would run in their
// place.
Object* NoDialogForWindows() { return nullptr; }

struct Shown
{
    int id;
    Rectf rect;
    bool modal;
};

class GUIWindowsTest : public ::testing::Test
{
protected:
    // The manager comes first because GetIIMGUI() is null without one. The script is registered
    // last, once the state and hooks that its OnGUI relies on are in place.
    void SetUp() override
    {
        CreateIMGUIManager();
        IMGUIManager::SetAuthorizationDialogSource(&NoDialogForWindows);
        // Set by hand here and again in TearDown, so that a hot control or a switched-off hover
        // left by one case cannot steer the next.
        GetEternalGUIState().hotControl = 0;
        GetEternalGUIState().hoverAllowed = 1;
        gWindowLog = &m_Logged;
        SetLogPreprocessHook(&CollectWindowLog);
        // Runs once per pass, so m_Returned grows by one rect per shown window in the layout pass
        // and again in the event pass. With two windows, index 1 is the second window at layout
        // and index 3 the same window at the event. m_Extra follows the declarations and can look
        // up the windows they made.
        m_Script.onGUI = [this](GUIState& state) {
            for (const Shown& shown : m_Shown)
                m_Returned.push_back(Show(state, shown.id, shown.rect, shown.modal));
            if (m_Extra)
                m_Extra(state);
        };
        GetIIMGUI()->AddGUIObject(m_Script.node);
    }
    // The hook is taken out before m_Logged dies with the fixture. The manager is destroyed while
    // m_Script still lives, so the node it unlinks still exists.
    void TearDown() override
    {
        SetLogPreprocessHook(nullptr);
        gWindowLog = nullptr;
        GetEternalGUIState().hotControl = 0;
        GetEternalGUIState().hoverAllowed = 1;
        IMGUIManager::SetAuthorizationDialogSource(nullptr);
        DestroyIMGUIManager();
    }

    // The windows share one function object, so a case's body tells them apart by the record it is
    // handed.
    Rectf Show(GUIState& state, int id, const Rectf& rect, bool modal = false)
    {
        return DoWindow(state, id, rect, &m_Function, GUIContent(), nullptr, nullptr, false, modal);
    }
    // One dispatch of the event with the pointer at (x, y); a repaint goes the repaint way.
    void Dispatch(int type, float x = -1000, float y = -1000)
    {
        // The default pointer of (-1000, -1000) lies outside all the rects these cases declare, so
        // a dispatch without a position hits no window.
        InputEvent event;
        event.type = type;
        event.mousePosition = Vector2f(x, y);
        // Only these two records start afresh with each dispatch. m_Returned and m_Logged keep
        // growing, and a case that indexes or counts them clears them itself.
        m_Script.seen.clear();
        m_Stand.calls.clear();
        GetIMGUIManager()->DispatchEvent(event, type == InputEvent::kRepaint ? IMGUIManager::kRepaintMode : IMGUIManager::kInputMode);
    }
    GUIWindowList* Windows() { return GetIMGUIManager()->GetWindows(); }
    // Ids from front to back. A modal window is kept apart in modalWindow and does not appear
    // here; without a list the result is empty.
    std::vector<int> Order()
    {
        std::vector<int> ids;
        if (Windows() != nullptr)
            for (GUIWindowRecord* window : Windows()->windows)
                ids.push_back(window->id);
        return ids;
    }
    // Needs an existing list, so a dispatch that declared a window has to come first.
    std::vector<int> Depths()
    {
        std::vector<int> depths;
        for (GUIWindowRecord* window : Windows()->windows)
            depths.push_back(window->depth);
        return depths;
    }
    // The operation with the windows lent to the GUI state, as the dispatcher lends them.
    template <class F>
    auto Lent(F operation)
    {
        GUIState& state = GetIMGUIState();
        state.windows = GetIMGUIManager()->GetWindows();
        // While the state holds the list the manager must not, so that it has one holder at a
        // time.
        GetIMGUIManager()->SetWindows(nullptr);
        // Handing back in a destructor lets the operation's result be built first, and returns the
        // list even if the operation throws. A null list goes through the same way.
        struct HandBack
        {
            GUIState& state;
            ~HandBack()
            {
                GetIMGUIManager()->SetWindows(state.windows);
                state.windows = nullptr;
            }
        } handBack{state};
        return operation(state);
    }
    // Matches the whole message, not a part of it.
    int CountLogged(const std::string& text) const
    {
        int n = 0;
        for (const WindowLogLine& l : m_Logged)
            n += l.message == text ? 1 : 0;
        return n;
    }

    WindowScriptStandIn m_Stand;
    WindowFunctionStandIn m_Function;
    ScriptStandIn m_Script;
    std::vector<Shown> m_Shown;
    std::vector<Rectf> m_Returned;
    std::function<void(GUIState&)> m_Extra;
    std::vector<WindowLogLine> m_Logged;
};

typedef std::vector<int> Ids;

// A new window enters at depth -1, so 20 and 30 sort ahead of 10 at depth 0. Their tie is settled
// by the order of declaration, giving 20, 30, 10, and the sort then renumbers the depths to 0, 1,
// 2.
TEST_F(GUIWindowsTest, NewWindowsStandInFrontOfTheOldOnesTheFirstRegisteredFrontmost)
{
    m_Shown = {{10, Rectf(0, 0, 10, 10), false}};
    Dispatch(InputEvent::kRepaint);
    m_Shown = {{10, Rectf(0, 0, 10, 10), false}, {20, Rectf(0, 0, 10, 10), false}, {30, Rectf(0, 0, 10, 10), false}};
    Dispatch(InputEvent::kRepaint);
    EXPECT_EQ(Order(), (Ids{20, 30, 10}));
    EXPECT_EQ(Depths(), (Ids{0, 1, 2}));
}

TEST_F(GUIWindowsTest, APressOnAWindowBringsItToTheFrontAndFocusesItAPressOutsideOnlyUnfocuses)
{
    m_Shown = {{1, Rectf(0, 0, 50, 50), false}, {2, Rectf(100, 0, 50, 50), false}};
    Dispatch(InputEvent::kRepaint);
    ASSERT_EQ(Order(), (Ids{1, 2}));

    // The point (120, 10) lies in window 2 only. Both windows are laid out in the old order, 1
    // then 2, before the press itself goes to 2.
    Dispatch(InputEvent::kMouseDown, 120, 10);
    EXPECT_EQ(Order(), (Ids{2, 1}));
    EXPECT_EQ(Depths(), (Ids{0, 1}));
    EXPECT_EQ(2, Windows()->focusedWindowId);
    // The press went to the window that was hit, once.
    EXPECT_EQ(m_Stand.calls, (std::vector<std::string>{"1:8", "2:8", "2:0"}));

    Dispatch(InputEvent::kMouseDown, 300, 300);
    EXPECT_EQ(-1, Windows()->focusedWindowId);
    EXPECT_EQ(Order(), (Ids{2, 1}));
    // The layout calls now follow the new order, 2 then 1, and no call of type 0 appears because
    // (300, 300) is in neither window.
    EXPECT_EQ(m_Stand.calls, (std::vector<std::string>{"2:8", "1:8"}));
}

TEST_F(GUIWindowsTest, BringingToTheFrontOrBackTakesEffectAtTheNextSort)
{
    struct Case
    {
        const char* name;
        void (*bring)(GUIState&, int);
        int id;
        // Bringing a window only writes a depth beyond the ends of the range. With depths 0, 1, 2,
        // window 1 sent to the back gets 3, so the next sort sees 3, 1, 2 and yields the order 2,
        // 3, 1; the front is -1 in the same way.
        int depthBeforeSort;
        Ids orderAfter;
    };
    const Case cases[] = {
        {"front one to the back", &BringWindowToBack, 1, 3, {2, 3, 1}},
        {"back one to the front", &BringWindowToFront, 3, -1, {3, 1, 2}},
        {"middle one to the back", &BringWindowToBack, 2, 3, {1, 3, 2}},
        {"unknown id", &BringWindowToFront, 9, 0, {1, 2, 3}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh manager starts each case with the depths 0, 1, 2. Destroying the old one
        // unlinked the script, hence the new registration.
        DestroyIMGUIManager();
        CreateIMGUIManager();
        GetIIMGUI()->AddGUIObject(m_Script.node);
        m_Shown = {{1, Rectf(0, 0, 10, 10), false}, {2, Rectf(0, 0, 10, 10), false}, {3, Rectf(0, 0, 10, 10), false}};
        Dispatch(InputEvent::kRepaint);
        ASSERT_EQ(Depths(), (Ids{0, 1, 2}));
        // Outside a dispatch the list rests with the manager, while these calls work on the one in
        // the GUI state.
        Lent([&](GUIState& state) { c.bring(state, c.id); });
        const GUIWindowRecord* moved = Windows()->Find(c.id);
        // The unknown id has no record, so its depthBeforeSort is not looked at; that case only
        // shows that the order stays as it was.
        if (moved != nullptr)
        {
            EXPECT_EQ(c.depthBeforeSort, moved->depth);
        }
        Dispatch(InputEvent::kRepaint);
        EXPECT_EQ(Order(), c.orderAfter);
        EXPECT_EQ(Depths(), (Ids{0, 1, 2}));
    }
}

TEST_F(GUIWindowsTest, AWindowNotShownInALayoutPassIsGoneAndComesBackNewInFront)
{
    m_Shown = {{1, Rectf(0, 0, 10, 10), false}, {2, Rectf(20, 0, 10, 10), false}};
    Dispatch(InputEvent::kRepaint);
    Dispatch(InputEvent::kRepaint);
    // Leaves a pending move on window 2. If the record outlived its absence, the later declaration
    // would return (70, 70, 5, 5) instead of the script's rect.
    Lent([](GUIState& state) { MoveWindow(state, 2, Rectf(70, 70, 5, 5)); });
    ASSERT_TRUE(Windows()->Find(2)->moved);

    m_Shown = {{1, Rectf(0, 0, 10, 10), false}};
    Dispatch(InputEvent::kRepaint);
    EXPECT_EQ(nullptr, Windows()->Find(2));
    EXPECT_EQ(Order(), (Ids{1}));

    m_Shown = {{1, Rectf(0, 0, 10, 10), false}, {2, Rectf(20, 0, 10, 10), false}};
    std::vector<int> depthWhenShown;
    // Called once per pass after the declarations. Entry 0 is from the layout pass that creates
    // the window, before any sort has replaced its starting depth.
    m_Extra = [&](GUIState& state) { depthWhenShown.push_back(state.windows->Find(2)->depth); };
    m_Returned.clear();
    Dispatch(InputEvent::kRepaint);
    // New at the first declaration: the script's rect, not the forgotten move.
    ASSERT_FALSE(depthWhenShown.empty());
    EXPECT_EQ(-1, depthWhenShown[0]);
    // Index 1 is window 2 in the layout pass, its very first declaration after coming back.
    EXPECT_EQ(Rectf(20, 0, 10, 10), m_Returned[1]);
    EXPECT_EQ(Order(), (Ids{2, 1}));
}

TEST_F(GUIWindowsTest, HandlesArePinnedFromTheLayoutPassToTheEndOfTheDispatch)
{
    m_Shown = {{1, Rectf(0, 0, 50, 50), false}};
    bool heldAtPress = false;
    // Notes during the press whether the record still holds its function, which was pinned in the
    // layout pass before it.
    m_Function.body = [&](GUIState& state, const GUIWindowRecord& window) {
        if (state.currentEvent->type == InputEvent::kMouseDown)
            heldAtPress = window.HoldsWindowFunction();
    };
    Dispatch(InputEvent::kMouseDown, 10, 10);
    EXPECT_TRUE(heldAtPress);
    EXPECT_EQ(0, m_Stand.LiveHandles());
    // The record survives the dispatch but its handle is back to 0, so nothing may call the
    // function until the next declaration pins it again.
    EXPECT_EQ(0u, Windows()->Find(1)->windowFunction);

    // A layout pass keeps them for the event pass that follows; any other pass lets them go.
    int liveAfterLayout = -1, liveAfterEvent = -1;
    // The internal calls' form of the passes, from the script's own layout pass.
    m_Extra = [&](GUIState& state) {
        // The event type is changed by hand below, so the whole sequence runs within the one
        // layout pass and is skipped in the pass that follows.
        if (state.currentEvent->type != InputEvent::kLayout)
            return;
        EndWindows(state, true);
        liveAfterLayout = m_Stand.LiveHandles();
        // Only the type differs between the two EndWindows calls: under the layout type the one
        // window keeps its handle, and under a key press it gives it up.
        state.currentEvent->type = InputEvent::kKeyDown;
        EndWindows(state, true);
        liveAfterEvent = m_Stand.LiveHandles();
        // The type has to be put back, because the rest of the dispatch goes on with this same
        // event object.
        state.currentEvent->type = InputEvent::kLayout;
    };
    Dispatch(InputEvent::kKeyDown);
    EXPECT_EQ(1, liveAfterLayout);
    EXPECT_EQ(0, liveAfterEvent);
}

TEST_F(GUIWindowsTest, DraggingMovesTheWindowUnderItsMatrixAndTheNextDeclarationReturnsTheDraggedRectOnce)
{
    struct Case
    {
        const char* name;
        float scale;
        Vector2f press;
        Vector2f dragTo;
        // Identity: the press at (30, 15) is (20, 5) into the window at (10, 10), so dragging to
        // (60, 45) puts its corner at (40, 40). Scaled by two: the press is at (15, 15) in GUI
        // units, (5, 5) in, and (70, 50) becomes (35, 25), giving (30, 20). The size stays the
        // same.
        Rectf dragged;
    };
    const Case cases[] = {
        {"identity", 1.0f, Vector2f(30, 15), Vector2f(60, 45), Rectf(40, 40, 100, 80)},
        // (10, 10) lies at (20, 20) on screen; the press 10 pixels in keeps that offset.
        {"scaled by two", 2.0f, Vector2f(30, 30), Vector2f(70, 50), Rectf(30, 20, 100, 80)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        DestroyIMGUIManager();
        CreateIMGUIManager();
        GetIIMGUI()->AddGUIObject(m_Script.node);
        GetEternalGUIState().hotControl = 0;
        const Rectf scriptRect(10, 10, 100, 80);
        Matrix4x4f matrix;
        matrix.SetScale(Vector3f(c.scale, c.scale, 1.0f));
        // The window is declared from m_Extra instead, because the matrix has to be in force
        // before the declaration.
        m_Shown.clear();
        m_Extra = [&](GUIState& state) {
            GUIClip::SetMatrix(state.clipState, *state.currentEvent, matrix);
            m_Returned.push_back(Show(state, 1, scriptRect));
        };
        int dragId = 0;
        bool movedByDrag = false;
        m_Function.body = [&](GUIState& state, const GUIWindowRecord& window) {
            // The drag area is the top 20 units of the window. The presses fall at (20, 5) and (5,
            // 5) inside it, so both cases take hold.
            DragWindow(state, Rectf(0, 0, 100, 20));
            // DragWindow asks for the only control id in this function, so the first entry of the
            // object state is the drag control's. It is compared with hotControl after the press.
            dragId = state.objectState->ids.size() > 0 ? state.objectState->ids[0].id : 0;
            // The flag has to be caught here, since the script's declaration later in the same
            // dispatch clears it again.
            if (state.currentEvent->type == InputEvent::kUsed)
                movedByDrag = window.moved;
        };
        Dispatch(InputEvent::kRepaint);

        Dispatch(InputEvent::kMouseDown, c.press.x, c.press.y);
        EXPECT_NE(0, dragId);
        EXPECT_EQ(dragId, GetEternalGUIState().hotControl);
        // Used by the window: the script below it reads Used.
        EXPECT_EQ(InputEvent::kUsed, m_Script.seen.back());

        m_Returned.clear();
        Dispatch(InputEvent::kMouseDrag, c.dragTo.x, c.dragTo.y);
        EXPECT_EQ(c.dragged, Windows()->Find(1)->position);
        EXPECT_TRUE(movedByDrag);
        EXPECT_EQ(InputEvent::kUsed, m_Script.seen.back());
        // The layout pass before the drag still had the script's rect; the declaration after it
        // gets the dragged one and clears moved.
        ASSERT_EQ(2u, m_Returned.size());
        // Index 0 comes from the layout pass and index 1 from the event pass, the script running
        // after the window has handled the drag.
        EXPECT_EQ(scriptRect, m_Returned[0]);
        EXPECT_EQ(c.dragged, m_Returned[1]);
        EXPECT_FALSE(Windows()->Find(1)->moved);

        Dispatch(InputEvent::kMouseUp, c.dragTo.x, c.dragTo.y);
        EXPECT_EQ(0, GetEternalGUIState().hotControl);
        EXPECT_EQ(InputEvent::kUsed, m_Script.seen.back());

        // The script ignores the returned rect and keeps passing its own. With moved cleared that
        // rect rules again, so a dragged position lasts only if the script stores what it got
        // back.
        m_Returned.clear();
        Dispatch(InputEvent::kRepaint);
        EXPECT_EQ(scriptRect, m_Returned.back());
    }
}

TEST_F(GUIWindowsTest, AModalWindowTakesAllInputAndTheRestOfTheGUIReadsIgnore)
{
    m_Shown = {{1, Rectf(0, 0, 50, 50), false}, {2, Rectf(100, 0, 50, 50), true}};
    Dispatch(InputEvent::kRepaint);
    ASSERT_NE(nullptr, Windows()->modalWindow);

    struct Case
    {
        int type;
        int hotControl;
        int scriptReads;
    };
    // The mouse events read as Ignore outside the modal window. Releases and drags keep their type
    // while a control is hot, so that the control holding the mouse can still follow and end its
    // drag; the wheel gets no such exception. Key presses are not masked for the script.
    const Case cases[] = {
        {InputEvent::kMouseDown, 0, InputEvent::kIgnore},   {InputEvent::kScrollWheel, 0, InputEvent::kIgnore},
        {InputEvent::kScrollWheel, 99, InputEvent::kIgnore}, {InputEvent::kMouseUp, 0, InputEvent::kIgnore},
        {InputEvent::kMouseMove, 0, InputEvent::kIgnore},   {InputEvent::kMouseDrag, 0, InputEvent::kIgnore},
        {InputEvent::kMouseUp, 99, InputEvent::kMouseUp},   {InputEvent::kMouseDrag, 99, InputEvent::kMouseDrag},
        {InputEvent::kKeyDown, 0, InputEvent::kKeyDown},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.type) + " hot " + std::to_string(c.hotControl));
        GetEternalGUIState().hotControl = c.hotControl;
        // Over the ordinary window.
        Dispatch(c.type, 10, 10);
        GetEternalGUIState().hotControl = 0;
        const std::string modalCall = "2:" + std::to_string(c.type);
        // The modal window is laid out first, then the ordinary one. The event goes to window 2
        // alone although (10, 10) lies in window 1.
        EXPECT_EQ(m_Stand.calls, (std::vector<std::string>{"2:8", "1:8", modalCall}));
        ASSERT_EQ(2u, m_Script.seen.size());
        EXPECT_EQ(c.scriptReads, m_Script.seen[1]);
    }
}

// Drawing runs from back to front, so 3 precedes 1 in each list. The pointer at (10, 10) is within
// window 1, which still draws without hover as long as the modal window exists.
TEST_F(GUIWindowsTest, UnderAModalWindowTheOthersDrawWithoutHoverAndTheModalOneDrawsLast)
{
    m_Shown = {{1, Rectf(0, 0, 50, 50), false}, {3, Rectf(0, 60, 50, 50), false}, {2, Rectf(100, 0, 50, 50), true}};
    std::vector<std::string> drawn;
    m_Function.body = [&](GUIState& state, const GUIWindowRecord& window) {
        if (state.currentEvent->type == InputEvent::kRepaint)
            drawn.push_back(std::to_string(window.id) + (state.eternal->hoverAllowed ? " hover" : ""));
    };
    Dispatch(InputEvent::kRepaint, 10, 10);
    // Only the second dispatch is compared. The first lets the set of windows settle: it creates
    // them here and drops the modal one further down.
    drawn.clear();
    Dispatch(InputEvent::kRepaint, 10, 10);
    EXPECT_EQ(drawn, (std::vector<std::string>{"3", "1", "2 hover"}));

    // Without the modal window the window under the pointer draws with hover, the others without.
    m_Shown.pop_back();
    Dispatch(InputEvent::kRepaint, 10, 10);
    drawn.clear();
    Dispatch(InputEvent::kRepaint, 10, 10);
    EXPECT_EQ(drawn, (std::vector<std::string>{"3", "1 hover"}));
}

TEST_F(GUIWindowsTest, ModalMisuseIsLoggedWithItsSourceAndRefused)
{
    m_Shown = {{1, Rectf(0, 0, 50, 50), false}, {2, Rectf(100, 0, 50, 50), true}};
    Dispatch(InputEvent::kRepaint);
    m_Logged.clear();

    // second starts with values other than the declared ones, so the check on it holds only if the
    // refused call really returned the rect it was given.
    Rectf second(1, 2, 3, 4), madeModal;
    m_Extra = [&](GUIState& state) {
        second = Show(state, 5, Rectf(7, 8, 9, 10), true);
        // Window 1 is already declared as ordinary in the same pass, which makes this a request to
        // turn an existing window modal. It is refused as well, but the window remains, whereas
        // the new id 5 gets no record at all.
        madeModal = Show(state, 1, Rectf(0, 0, 50, 50), true);
    };
    Dispatch(InputEvent::kRepaint);
    EXPECT_EQ(Rectf(7, 8, 9, 10), second);
    EXPECT_EQ(nullptr, Windows()->Find(5));
    EXPECT_EQ(Rectf(0, 0, 50, 50), madeModal);
    EXPECT_EQ(2, Windows()->modalWindow->id);
    EXPECT_EQ(Order(), (Ids{1}));

    std::vector<WindowLogLine> errors;
    // The hook collects lines of other modes too, so only errors are counted. The two messages in
    // each of the two passes make four, and entries 0 and 1 belong to the layout pass.
    for (const WindowLogLine& l : m_Logged)
        if (l.mode == kLogModeError)
            errors.push_back(l);
    // Once per declaration: the layout pass and the repaint.
    ASSERT_EQ(4u, errors.size());
    EXPECT_EQ("You cannot show two modal windows at once", errors[0].message);
    EXPECT_EQ("Runtime/IMGUI/GUIWindows", errors[0].file);
    EXPECT_EQ(145, errors[0].line);
    EXPECT_EQ("Attempting to show modal windows at once; the newer windows will not be modal", errors[1].message);
    EXPECT_EQ("Runtime/IMGUI/GUIWindows", errors[1].file);
    EXPECT_EQ(183, errors[1].line);
}

TEST_F(GUIWindowsTest, AnOrdinaryWindowBecomesModalWhenNoneIs)
{
    m_Shown = {{1, Rectf(0, 0, 50, 50), false}, {2, Rectf(100, 0, 50, 50), false}};
    Dispatch(InputEvent::kRepaint);
    m_Shown[0].modal = true;
    Dispatch(InputEvent::kRepaint);
    ASSERT_NE(nullptr, Windows()->modalWindow);
    EXPECT_EQ(1, Windows()->modalWindow->id);
    // Turning modal takes window 1 out of the ordinary list, and window 2 moves up from depth 1 to
    // 0.
    EXPECT_EQ(Order(), (Ids{2}));
    EXPECT_EQ(Depths(), (Ids{0}));
    // Not declared any more: gone at the end of the next layout pass, like the others.
    m_Shown = {{2, Rectf(100, 0, 50, 50), false}};
    Dispatch(InputEvent::kRepaint);
    EXPECT_EQ(nullptr, Windows()->modalWindow);
    EXPECT_TRUE(m_Logged.empty());
}

TEST_F(GUIWindowsTest, FocusFollowsNamedControlsAndAModalWindowAcceptsOnlyItsOwnId)
{
    m_Shown = {{7, Rectf(0, 0, 50, 50), false}};
    m_Function.body = [](GUIState& state, const GUIWindowRecord&) {
        state.SetNextControlName("field");
        state.GetControlID(5, kFocusKeyboard);
    };
    std::vector<int> windowIds, focused;
    int keyboardAfterUnknown = -1;
    // Off for the first dispatch, which only declares the window and both controls. The lookups by
    // at() throw for a name that is not registered yet.
    bool check = false;
    m_Extra = [&](GUIState& state) {
        state.SetNextControlName("outside");
        state.GetControlID(6, kFocusKeyboard);
        if (!check || state.currentEvent->type != InputEvent::kRepaint)
            return;
        // A named control remembers the window it was declared in; -1 stands for one declared
        // outside any window.
        windowIds = {state.namedControls->at("field").windowId, state.namedControls->at("outside").windowId};
        state.FocusControl("field");
        focused.push_back(state.windows->focusedWindowId);
        focused.push_back(FindFocusedWindow(state) != nullptr ? FindFocusedWindow(state)->id : 0);
        state.FocusControl("outside");
        focused.push_back(state.windows->focusedWindowId);
        state.FocusControl("field");
        // An unknown name does not leave the old focus in place: the window focus goes from 7 to
        // -1 and the keyboard control to 0.
        state.FocusControl("nothing by that name");
        focused.push_back(state.windows->focusedWindowId);
        keyboardAfterUnknown = state.keyboardControl;
        // Any id is taken without a modal window, even one no window has.
        FocusWindow(state, 42);
        focused.push_back(state.windows->focusedWindowId);
        focused.push_back(FindFocusedWindow(state) != nullptr ? 1 : 0);
    };
    Dispatch(InputEvent::kRepaint);
    check = true;
    Dispatch(InputEvent::kRepaint);
    EXPECT_EQ(windowIds, (Ids{7, -1}));
    // In order: the focused id and the found window for field, then outside, then the unknown
    // name, then id 42, for which FindFocusedWindow returns null and 0 is pushed.
    EXPECT_EQ(focused, (Ids{7, 7, -1, -1, 42, 0}));
    EXPECT_EQ(0, keyboardAfterUnknown);

    m_Shown = {{7, Rectf(0, 0, 50, 50), false}, {8, Rectf(100, 0, 50, 50), true}};
    m_Extra = nullptr;
    Dispatch(InputEvent::kRepaint);
    // Only the first of the three calls takes effect. Both clearing the focus with -1 and moving
    // it to the ordinary window 7 are refused while window 8 is modal.
    Lent([](GUIState& state) {
        FocusWindow(state, 8);
        FocusWindow(state, -1);
        FocusWindow(state, 7);
        EXPECT_EQ(8, state.windows->focusedWindowId);
        EXPECT_EQ(8, FindFocusedWindow(state)->id);
    });
}

TEST_F(GUIWindowsTest, TabMovesTheFocusWithinTheFocusedWindow)
{
    m_Shown = {{7, Rectf(0, 0, 50, 50), false}};
    std::vector<int> ids;
    m_Function.body = [&](GUIState& state, const GUIWindowRecord&) {
        // Emptied on each run, so ids holds the two controls of the latest pass and not a mixture
        // of passes.
        ids.clear();
        ids.push_back(state.GetControlID(5, kFocusKeyboard));
        ids.push_back(state.GetControlID(6, kFocusKeyboard));
    };
    // The script's own focusable control would be first without the window's focus.
    m_Extra = [](GUIState& state) { state.GetControlID(9, kFocusKeyboard); };
    Dispatch(InputEvent::kMouseDown, 10, 10);
    ASSERT_EQ(7, Windows()->focusedWindowId);
    InputEvent tab;
    tab.type = InputEvent::kKeyDown;
    tab.character = 9;
    GetIMGUIManager()->DispatchEvent(tab, IMGUIManager::kInputMode);
    ASSERT_EQ(2u, ids.size());
    // From no keyboard control the first Tab goes to the window's first control, and the second
    // Tab moves on from there. The script's control with hint 9 is passed over both times.
    EXPECT_EQ(ids[0], GetIMGUIManager()->GetKeyboardControl());
    GetIMGUIManager()->DispatchEvent(tab, IMGUIManager::kInputMode);
    EXPECT_EQ(ids[1], GetIMGUIManager()->GetKeyboardControl());
}

TEST_F(GUIWindowsTest, DragWindowOutsideAWindowFunctionIsLoggedAndChangesNothing)
{
    m_Shown = {{1, Rectf(0, 0, 50, 50), false}};
    int nextIdBefore = 0, nextIdAfter = 0, typeAfter = -1;
    m_Extra = [&](GUIState& state) {
        if (state.currentEvent->type != InputEvent::kMouseDown)
            return;
        // Compared before and after, because an id taken by the refused call would shift the ids
        // of the controls declared after it.
        nextIdBefore = state.eternal->nextControlId;
        // The rect is large enough to contain the pointer at (300, 300), so only the missing
        // window function keeps the press from being taken.
        DragWindow(state, Rectf(0, 0, 1000, 1000));
        nextIdAfter = state.eternal->nextControlId;
        typeAfter = state.currentEvent->type;
    };
    Dispatch(InputEvent::kMouseDown, 300, 300);
    EXPECT_EQ(nextIdBefore, nextIdAfter);
    EXPECT_EQ(InputEvent::kMouseDown, typeAfter);
    EXPECT_EQ(0, GetEternalGUIState().hotControl);
    ASSERT_EQ(1, CountLogged("Dragwindow can only be called within a window callback"));
    for (const WindowLogLine& l : m_Logged)
    {
        EXPECT_EQ("", l.file);
        EXPECT_EQ(222, l.line);
        EXPECT_EQ(kLogModeError, l.mode);
    }

    // Without any window list at all.
    m_Logged.clear();
    // This call is made outside any dispatch, so it needs an event of its own. The previous
    // pointer is restored because the local event dies with the test.
    InputEvent event;
    GUIState& state = GetIMGUIState();
    InputEvent* saved = state.currentEvent;
    state.SetCurrentEvent(&event);
    DragWindow(state, Rectf(0, 0, 10, 10));
    state.SetCurrentEvent(saved);
    EXPECT_EQ(1, CountLogged("Dragwindow can only be called within a window callback"));
}

TEST_F(GUIWindowsTest, AWindowFunctionLeftByAnExceptionLeavesTheClipStackAndObjectStateAsTheyWere)
{
    m_Shown = {{1, Rectf(0, 0, 50, 50), false}};
    m_Function.throws = true;
    m_Function.body = [](GUIState& state, const GUIWindowRecord&) {
        // Two clips are pushed and not popped, so unwinding has to bring the stack back to its
        // earlier size and not merely remove one entry.
        GUIClip::Push(state.clipState, *state.currentEvent, Rectf(5, 5, 20, 20), Vector2f(), Vector2f(), false);
        GUIClip::Push(state.clipState, *state.currentEvent, Rectf(1, 1, 5, 5), Vector2f(), Vector2f(), false);
    };
    uint32_t clipsBefore = 0, clipsAfter = 0;
    IMGUIObjectState* objectAfter = nullptr;
    int onGUIDepthBefore = 0, onGUIDepthAfter = 0;
    Vector2f pointerAfter;
    m_Extra = [&](GUIState& state) {
        if (state.currentEvent->type != InputEvent::kKeyDown)
            return;
        clipsBefore = state.clipState.stack.size();
        onGUIDepthBefore = state.onGUIDepth;
        // The internal calls' form of the input pass: no frame of its own.
        state.windows->focusedWindowId = 1;
        // Window 1 was given the focus just before, so that the key press has a window to go to.
        BeginWindows(state, false, true);
        clipsAfter = state.clipState.stack.size();
        objectAfter = state.objectState;
        onGUIDepthAfter = state.onGUIDepth;
        // Clips shift the event's pointer into their own coordinates, so reading (33, 44) again
        // shows that this was undone too.
        pointerAfter = state.currentEvent->mousePosition;
    };
    Dispatch(InputEvent::kRepaint);
    // The window function throws in the first dispatch as well; only what the key press logs is of
    // interest.
    m_Logged.clear();
    Dispatch(InputEvent::kKeyDown, 33, 44);
    EXPECT_EQ(clipsBefore, clipsAfter);
    EXPECT_EQ(&m_Script.state, objectAfter);
    EXPECT_EQ(onGUIDepthBefore, onGUIDepthAfter);
    EXPECT_EQ(Vector2f(33, 44), pointerAfter);
    EXPECT_EQ(nullptr, GetIMGUIState().objectState);
    // The script's own frame ends balanced.
    EXPECT_TRUE(m_Logged.empty());
}

TEST_F(GUIWindowsTest, BoundsAndRectsOfTheWindows)
{
    struct Case
    {
        const char* name;
        std::vector<Shown> shown;
        Rectf bounds;
    };
    // The right and bottom edges start from 0 and only grow. In the first case the right edges are
    // -40 and -25, so 0 stands and the width is 0 - (-50) = 50. With no windows the left and top
    // stay at FLT_MAX, which makes the size 0 - FLT_MAX. In the second case x spans 10 to 60 and y
    // spans 5 to 60.
    const Case cases[] = {
        {"only at negative coordinates: right and bottom still reach 0",
         {{1, Rectf(-50, -40, 10, 10), false}, {2, Rectf(-30, -20, 5, 5), false}},
         Rectf(-50, -40, 50, 40)},
        {"ordinary and modal", {{1, Rectf(10, 20, 30, 40), false}, {2, Rectf(50, 5, 10, 10), true}}, Rectf(10, 5, 50, 55)},
        {"a list that holds no windows", {}, Rectf(FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        DestroyIMGUIManager();
        CreateIMGUIManager();
        GetIIMGUI()->AddGUIObject(m_Script.node);
        // A first window makes the list; it is gone after the next layout pass unless shown.
        m_Shown = {{99, Rectf(0, 0, 1, 1), false}};
        Dispatch(InputEvent::kRepaint);
        m_Shown = c.shown;
        Dispatch(InputEvent::kRepaint);
        EXPECT_EQ(c.bounds, Lent([](GUIState& state) { return GetWindowsBounds(state); }));
    }
    // Window 99 is long gone from the list, and an id without a window gives the zero rect.
    EXPECT_EQ(Rectf(0, 0, 0, 0), Lent([](GUIState& state) { return GetWindowRect(state, 99); }));

    m_Shown = {{4, Rectf(1, 2, 3, 4), false}};
    Dispatch(InputEvent::kRepaint);
    EXPECT_EQ(Rectf(1, 2, 3, 4), Lent([](GUIState& state) { return GetWindowRect(state, 4); }));
    EXPECT_EQ(Rectf(0, 0, 0, 0), Lent([](GUIState& state) { return GetWindowRect(state, 5); }));
    // Without a list at all.
    DestroyIMGUIManager();
    // The script is not registered with this manager, so no declaration has made a list. The
    // bounds are then all zero, unlike those of a list that is merely empty.
    CreateIMGUIManager();
    EXPECT_EQ(Rectf(0, 0, 0, 0), Lent([](GUIState& state) { return GetWindowsBounds(state); }));
    EXPECT_EQ(Rectf(0, 0, 0, 0), Lent([](GUIState& state) { return GetWindowRect(state, 4); }));
}
} // namespace
