/*
 * Feeds input and repaint events to the registered GUI objects and to the floating windows. Each
 * queued event, and each repaint built from the last queued one, goes through DispatchEvent, which
 * lends the manager's keyboard focus, window list and named controls to the shared GUIState and
 * takes them back at the end. In between, a layout pass runs the objects that use layout and sorts
 * them by the depth they leave in the state; the input or repaint pass then walks that order. The
 * script layer reaches the manager through gInterface, which CreateIMGUIManager installs and
 * DestroyIMGUIManager withdraws.
 */
#include "Runtime/IMGUI/IMGUIManager.h"

#include "Runtime/Core/Containers/BlockPool.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Misc/UserAuthorizationManager.h"
#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Time/TimeManager.h"

namespace
{
IMGUIManager* gManager = nullptr;
BlockPool* gCallPool = nullptr;
// While this is null, DispatchEvent writes into whichever event the state already has as current.
void (*gMakeMasterEventCurrent)() = nullptr;

Object* AskAuthorizationManager()
{
    return GetUserAuthorizationManager().Update();
}
Object* (*gDialogSource)() = &AskAuthorizationManager;

const int kCallPoolBubbleSize = 32768;

// The steps around one OnGUI call, for the script layer.
class IMGUIInterface : public IIMGUI
{
public:
    void AddGUIObject(GUIObjectNode& node) override
    {
        if (gManager != nullptr)
            gManager->AddGUIObject(node);
    }
    // Works without a manager too, because the objects may outlive it; the node then just leaves
    // whatever list it is in.
    void RemoveGUIObject(GUIObjectNode& node) override
    {
        if (gManager != nullptr)
            gManager->RemoveGUIObject(node);
        else
            node.Unlink();
    }
    IMGUIObjectState* CreateObjectState() override { return VARAV_NEW(IMGUIObjectState, kMemManager)(); }
    void DestroyObjectState(IMGUIObjectState* state) override
    {
        if (state != nullptr)
            VARAV_DELETE(state, kMemManager);
    }
    // The clip frame opens before the object's GUI state, and EndScriptGUI closes the two in
    // reverse order.
    void BeginScriptGUI(IMGUIObjectState& object) override
    {
        GUIState& state = GetIMGUIState();
        GUIClip::BeginFrameFromEvent(state.clipState, *state.currentEvent);
        state.BeginOnGUI(object);
    }
    void EndScriptGUI() override
    {
        GUIState& state = GetIMGUIState();
        state.EndOnGUI();
        GUIClip::EndFrameAndCheckBalance(state.clipState, *state.currentEvent);
    }
    // Closes what BeginScriptGUI opened, but without the balance check, since open groups are
    // expected here.
    void AbortScriptGUI() override
    {
        GUIState& state = GetIMGUIState();
        // Reset gives the event its absolute pointer back, so that the objects and windows after
        // this one do not read a position local to a group the script left open.
        GUIClip::Reset(state.clipState, *state.currentEvent);
        state.EndOnGUI();
    }
    bool IsCurrentEventUsed() override { return GetIMGUIState().currentEvent->type == InputEvent::kUsed; }
};
IMGUIInterface gInterface;
}

// Three words and two ints: one 24-byte block of the pool.
struct IMGUIManager::DepthNode
{
    DepthNode* prev;
    DepthNode* next;
    // An index into m_LayoutList, not a pointer, so entries of that list must keep their places
    // while depth nodes refer to them.
    int entry;
    int depth;
};



// Created on first use and shared by all depth nodes. The manager's destructor returns its nodes
// to the pool but leaves the pool itself alive.
BlockPool* GetGUIObjectCallPool()
{
    if (gCallPool == nullptr)
    {
        gCallPool = VARAV_NEW(BlockPool, kMemPoolAlloc)(false, "GUIObjectCall", 24, kCallPoolBubbleSize, kMemPoolAlloc);
        RegisterBlockPool(gCallPool);
    }
    return gCallPool;
}

IMGUIManager::IMGUIManager()
    : m_MouseUsed(0), m_WindowsAteLastEvent(0), m_DepthHead(nullptr), m_DepthTail(nullptr), m_LastInputTime(0.0f),
      m_KeyboardControl(0), m_ShowKeyboardControl(1), m_Windows(nullptr), m_NamedControls(nullptr), m_LayoutList(kMemManager)
{
}

IMGUIManager::~IMGUIManager()
{
    if (m_Windows != nullptr)
        VARAV_DELETE(m_Windows, kMemManager);
    m_Windows = nullptr;
    delete m_NamedControls;
    m_NamedControls = nullptr;
    ClearDepthList();
    // The behaviours outlive the manager: only their links go.
    while (m_GUIObjects.IsInList())
        m_GUIObjects.next->Unlink();
    while (m_PendingObjects.IsInList())
        m_PendingObjects.next->Unlink();
}

// The list head is a sentinel, so inserting before it appends: objects are visited in the order
// they were added.
void IMGUIManager::AddGUIObject(GUIObjectNode& node)
{
    node.InsertBefore(m_GUIObjects);
}

// The matching layout entry is set to null rather than erased, because erasing would shift the
// indices held by the depth nodes. RunEntry answers false for such an entry.
void IMGUIManager::RemoveGUIObject(GUIObjectNode& node)
{
    node.Unlink();
    // A behaviour destroyed while the dispatch still holds it must not be called through a
    // dangling pointer by the passes that follow.
    for (uint32_t i = 0; i < m_LayoutList.size(); ++i)
        if (m_LayoutList[i].object == node.object)
            m_LayoutList[i].object = nullptr;
}

void IMGUIManager::ProcessInputEvents()
{
    InputEventQueue& queue = GetInputEventQueue();
    const int count = queue.GetCount();
    // Taken before mouse moves are skipped below, so a repaint still gets the pointer position of
    // a move that ended the queue.
    if (count > 0)
        m_LastEvent = queue.GetEvent(count - 1);
    // The count is fixed up front, so events queued by a script during the loop are not dispatched
    // by this call; the second test stops the loop if a script shortens the queue.
    for (int i = 0; i < count && i < queue.GetCount(); ++i)
    {
        InputEvent event(queue.GetEvent(i));
        if (event.type == InputEvent::kMouseMove)
            continue;
        if (event.type == InputEvent::kMouseDown || event.type == InputEvent::kMouseUp || event.type == InputEvent::kKeyDown)
        {
            TimeManager* time = GetTimeManagerPtr();
            m_LastInputTime = time != nullptr ? float(time->GetRealtimeSinceStartup()) : 0.0f;
        }
        DispatchEvent(event, kInputMode);
    }
}

void IMGUIManager::SendRepaintEvent()
{
    // Cleared ahead of each repaint so that a setting from an earlier frame does not linger.
    if (InputManager* input = GetInputManagerPtr())
        input->SetTextFieldInput(false);
    InputEvent repaint(m_LastEvent);
    repaint.type = InputEvent::kRepaint;
    DispatchEvent(repaint, kRepaintMode);
}

// Must be paired with TakeStateBack on every path out of a dispatch. The window list is moved, not
// shared: m_Windows stays null while the state holds it.
void IMGUIManager::LendState(GUIState& state)
{
    state.keyboardControl = m_KeyboardControl;
    state.showKeyboardControl = m_ShowKeyboardControl;
    state.windows = m_Windows;
    state.namedControls = m_NamedControls;
    m_Windows = nullptr;
}

// m_Windows starts null, so a list created on the state during the passes becomes the manager's
// here. Releasing the script objects after each event means a window has to be declared again
// before its function can run.
void IMGUIManager::TakeStateBack(GUIState& state)
{
    m_KeyboardControl = state.keyboardControl;
    m_ShowKeyboardControl = state.showKeyboardControl;
    m_Windows = state.windows;
    m_NamedControls = state.namedControls;
    state.windows = nullptr;
    state.namedControls = nullptr;
    if (m_Windows != nullptr)
        m_Windows->ReleaseScriptObjects();
}

void IMGUIManager::ClearDepthList()
{
    while (m_DepthHead != nullptr)
    {
        DepthNode* next = m_DepthHead->next;
        GetGUIObjectCallPool()->Deallocate(m_DepthHead);
        m_DepthHead = next;
    }
    m_DepthTail = nullptr;
}

// Keeps the list in ascending depth by searching back from the tail. Appending A at 0, B at 5 and
// C at 0 gives A, C, B: C steps back over B, since 5 > 0, and stops after A.
void IMGUIManager::AppendByDepth(int depth, int entry)
{
    static_assert(sizeof(void*) != 8 || sizeof(DepthNode) == 24, "depth nodes are 24-byte blocks");
    DepthNode* node = static_cast<DepthNode*>(GetGUIObjectCallPool()->AllocateBlock());
    // Without a node the entry has had its layout call but gets no input or repaint call for this
    // event.
    if (node == nullptr)
        return;
    node->entry = entry;
    node->depth = depth;
    // Inserting after the last node of no greater depth is a stable sort of the append order.
    DepthNode* after = m_DepthTail;
    while (after != nullptr && after->depth > depth)
        after = after->prev;
    node->prev = after;
    node->next = after != nullptr ? after->next : m_DepthHead;
    if (node->next != nullptr)
        node->next->prev = node;
    else
        m_DepthTail = node;
    if (after != nullptr)
        after->next = node;
    else
        m_DepthHead = node;
}

// The entry is copied because the object may be removed during its own call, which sets the
// pointer in the list to null.
bool IMGUIManager::RunEntry(int entry, int useLayout)
{
    const LayoutEntry call = m_LayoutList[uint32_t(entry)];
    if (call.object == nullptr)
        return false;
    return call.callbacks->run(call.object, useLayout, 0);
}

void IMGUIManager::DispatchEvent(const InputEvent& event, DispatchMode mode)
{
    GUIState& state = GetIMGUIState();
    // 1. The master event becomes current, and the event is copied into its record.
    if (gMakeMasterEventCurrent != nullptr)
        gMakeMasterEventCurrent();
    InputEvent& current = *state.currentEvent;
    current = event;

    // 2-4.
    LendState(state);
    Object* dialogObject = gDialogSource != nullptr ? gDialogSource() : nullptr;
    GUIObjectNodeResolver resolve = GetGUIObjectNodeResolver();
    GUIObjectNode* dialog = dialogObject != nullptr && resolve != nullptr ? resolve(dialogObject) : nullptr;
    if (!m_GUIObjects.IsInList() && dialog == nullptr)
    {
        m_MouseUsed = 0;
        TakeStateBack(state);
        return;
    }

    // 6. The screen manager of this platform never hides the pointer, so step 5 has nothing to do.
    const int savedType = current.type;
    int tabDirection = 0;
    // Characters 9 (tab) and 25 pass: 9 | 16 and 25 | 16 are both 25. The lowest modifier bit
    // reverses the direction.
    if (current.type == InputEvent::kKeyDown && (current.character == 9 || (current.character | 0x10) == 25))
        tabDirection = (current.modifiers & 1) != 0 ? -1 : 1;

    // 7. The layout list, and the objects without layout at once.
    bool used = false;
    m_LayoutList.clear();
    // A dialog displaces the registered objects: they stay linked but are not called for this
    // event.
    if (dialog != nullptr)
    {
        m_LayoutList.push_back(LayoutEntry{dialog->object, dialog->callbacks});
    }
    else
    {
        // Every node moves to the pending list and back just before its visit, so that an OnGUI
        // may add or remove objects: a removed node leaves the pending list and is not visited, an
        // added one waits for the next event.
        uint32_t count = 0;
        // Moving the first node to the end of the pending list each time preserves the visiting
        // order.
        while (m_GUIObjects.IsInList())
        {
            m_GUIObjects.next->InsertBefore(m_PendingObjects);
            ++count;
        }
        m_LayoutList.reserve(count);
        while (m_PendingObjects.IsInList())
        {
            GUIObjectNode* node = m_PendingObjects.next;
            node->InsertBefore(m_GUIObjects);
            // Objects without layout run here with the real event, in list order, until one uses
            // it. Those with layout are still collected after that, so their layout pass runs even
            // when the input pass will be skipped.
            if (node->callbacks->usesLayout(node->object))
                m_LayoutList.push_back(LayoutEntry{node->object, node->callbacks});
            else if (!used)
                used = node->callbacks->run(node->object, 0, 0);
        }
    }

    // 8-10.
    const bool hasModal = state.windows != nullptr && state.windows->modalWindow != nullptr;
    const bool ignoreModal = !hasModal;
    ClearDepthList();
    if (!m_LayoutList.empty())
    {
        current.type = InputEvent::kLayout;
        BeginWindows(state, true, ignoreModal);
        for (uint32_t i = 0; i < m_LayoutList.size(); ++i)
        {
            if (m_LayoutList[i].object == nullptr)
                continue;
            RunEntry(int(i), 1);
            // The depth is read straight after the call because the next object's call may change
            // it.
            AppendByDepth(state.depth, int(i));
        }
        GUIClip::BeginFrameFromEvent(state.clipState, current);
        EndWindows(state, ignoreModal);
        GUIClip::EndFrameAndCheckBalance(state.clipState, current);
        current.type = savedType;
    }

    if (mode == kInputMode)
    {
        // 11.
        state.mouseUsed = m_MouseUsed;
        if (m_DepthHead != nullptr && !used)
        {
            bool windowsRan = false;
            for (DepthNode* node = m_DepthHead; node != nullptr; node = node->next)
            {
                // Windows get input just before the first entry of depth 1 or more, or before the
                // last entry if there is none; a modal window puts them before everything. With
                // depths -1, 0 and 3 the order is -1, 0, windows, 3. If an earlier entry uses the
                // event, the windows do not see it.
                const bool windowsHere = !windowsRan && (hasModal || node->next == nullptr || node->depth >= 1);
                if (windowsHere)
                {
                    windowsRan = true;
                    BeginWindows(state, true, ignoreModal);
                }
                used = RunEntry(node->entry, 1);
                // Comes before the break so that BeginWindows is matched even when the entry used
                // the event.
                if (windowsHere)
                    EndWindows(state, ignoreModal);
                if (used)
                    break;
            }
        }
        // A press that nothing used drops keyboard focus.
        if (savedType == InputEvent::kMouseDown && !used)
            state.keyboardControl = 0;
        // Accumulates over presses and releases until the next repaint resets it.
        if (savedType == InputEvent::kMouseDown || savedType == InputEvent::kMouseUp)
            state.mouseUsed = state.mouseUsed | (used ? 1 : 0);
    }
    else
    {
        // 12.
        state.mouseUsed = 0;
        m_MouseUsed = 0;
        BeginWindows(state, true, ignoreModal);
        bool windowsDrawn = false;
        // Walks from the greatest depth to the smallest, so entries in front are drawn last. With
        // depths -1, 0 and 3 the order is 3, windows, 0, -1, the reverse of the input pass.
        for (DepthNode* node = m_DepthTail; node != nullptr; node = node->prev)
        {
            RunEntry(node->entry, 1);
            // Once, after the node whose successor in drawing order stands below the windows.
            if (!windowsDrawn && (node->prev == nullptr || node->prev->depth < 1))
            {
                windowsDrawn = true;
                GUIClip::BeginFrameFromEvent(state.clipState, current);
                EndWindows(state, ignoreModal);
                GUIClip::EndFrameAndCheckBalance(state.clipState, current);
            }
        }
        if (hasModal)
        {
            GUIClip::BeginFrameFromEvent(state.clipState, current);
            RepaintModalWindow(state);
            GUIClip::EndFrameAndCheckBalance(state.clipState, current);
        }
    }

    // 13.
    if (tabDirection != 0 && !used && m_DepthHead != nullptr)
    {
        dynamic_array<IMGUIObjectState*> records(kMemTempAlloc);
        if (GUIWindowRecord* focusedWindow = FindFocusedWindow(state))
        {
            records.push_back(&focusedWindow->objectState);
        }
        else
        {
            for (DepthNode* node = m_DepthHead; node != nullptr; node = node->next)
            {
                const LayoutEntry& call = m_LayoutList[uint32_t(node->entry)];
                if (call.object != nullptr)
                    records.push_back(call.callbacks->getObjectState(call.object));
            }
        }
        state.keyboardControl = CycleKeyboardControl(records.data(), int(records.size()), tabDirection > 0);
    }

    // 14-15.
    TakeStateBack(state);
    m_MouseUsed = state.mouseUsed != 0 ? 1 : 0;
    // Drops the object pointers, which must not outlast the dispatch. Depth nodes left over are
    // freed before the next layout pass.
    m_LayoutList.clear();
}

void IMGUIManager::SetMakeMasterEventCurrent(void (*function)()) { gMakeMasterEventCurrent = function; }
// Null restores the default source.
void IMGUIManager::SetAuthorizationDialogSource(Object* (*source)()) { gDialogSource = source != nullptr ? source : &AskAuthorizationManager; }

void CreateIMGUIManager()
{
    if (gManager != nullptr)
        return;
    gManager = VARAV_NEW(IMGUIManager, kMemManager)();
    CreateIMGUIState();
    SetIIMGUI(&gInterface);
}

void DestroyIMGUIManager()
{
    if (gManager == nullptr)
        return;
    // The interface goes first, so the script layer cannot call into a state or manager being torn
    // down. The state can go before the manager because TakeStateBack left it no window list or
    // named controls.
    SetIIMGUI(nullptr);
    DestroyIMGUIState();
    VARAV_DELETE(gManager, kMemManager);
    gManager = nullptr;
}

IMGUIManager* GetIMGUIManager() { return gManager; }
