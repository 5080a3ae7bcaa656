#pragma once
// The dispatcher of the immediate-mode GUI: it turns each queued input event, and one repaint a
// rendered frame, into OnGUI calls of the objects in its list. Objects without automatic layout
// are called first, in list order; then every layout-using object gets a layout pass, and the
// event goes to them in order of GUI depth with the windows standing between depth 1 and 0 (input
// from the lowest depth up, repaint from the highest down). A used event stops the input walk; an
// unused Tab moves the keyboard focus. The focus, the windows and the named controls live here
// between events and are lent to the global GUIState for one dispatch. Main thread only.

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Modules/IIMGUI.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Player/Input/InputEvent.h"

class BlockPool;

class IMGUIManager
{
public:
    enum DispatchMode
    {
        kRepaintMode = 0,
        kInputMode = 1
    };

    IMGUIManager();
    ~IMGUIManager();
    IMGUIManager(const IMGUIManager&) = delete;
    IMGUIManager& operator=(const IMGUIManager&) = delete;

    void AddGUIObject(GUIObjectNode& node);
    void RemoveGUIObject(GUIObjectNode& node);
    bool HasGUIObjects() const { return m_GUIObjects.IsInList(); }

    // Every queued event except MouseMove, oldest first; the events stay queued.
    void ProcessInputEvents();
    // A repaint made from the newest event of the last processed frame.
    void SendRepaintEvent();
    void DispatchEvent(const InputEvent& event, DispatchMode mode);

    float GetLastInputTime() const { return m_LastInputTime; }
    void SetDidGUIWindowsEatLastEvent(bool ate) { m_WindowsAteLastEvent = ate ? 1 : 0; }
    bool GetMouseUsed() const { return m_MouseUsed != 0; }
    int GetKeyboardControl() const { return m_KeyboardControl; }
    void SetKeyboardControl(int id) { m_KeyboardControl = id; }
    // Owned by the manager between dispatches.
    void SetWindows(GUIWindowList* windows) { m_Windows = windows; }
    GUIWindowList* GetWindows() const { return m_Windows; }

    // The script side's "make the master event current"; null outside the embedded runtime.
    static void SetMakeMasterEventCurrent(void (*function)());
    // The authorization dialog to show, or null; the default asks the user-authorization manager.
    static void SetAuthorizationDialogSource(Object* (*source)());

private:
    struct LayoutEntry
    {
        void* object;
        const GUIObjectCallbacks* callbacks;
    };
    struct DepthNode;

    void LendState(GUIState& state);
    void TakeStateBack(GUIState& state);
    void ClearDepthList();
    void AppendByDepth(int depth, int entry);
    bool RunEntry(int entry, int useLayout);

    GUIObjectNode m_GUIObjects;
    uint8_t m_MouseUsed;
    uint8_t m_WindowsAteLastEvent;
    DepthNode* m_DepthHead;
    DepthNode* m_DepthTail;
    float m_LastInputTime;
    InputEvent m_LastEvent;
    int m_KeyboardControl;
    int m_ShowKeyboardControl;
    GUIWindowList* m_Windows;
    NamedControlMap* m_NamedControls;

    // The layout entries of the running dispatch (empty between dispatches), and the nodes not
    // yet visited by it: a node removed meanwhile leaves both.
    dynamic_array<LayoutEntry> m_LayoutList;
    GUIObjectNode m_PendingObjects;
};

// Made during engine initialisation, with the global GUIState; destroyed at clean-up.
void CreateIMGUIManager();
void DestroyIMGUIManager();
IMGUIManager* GetIMGUIManager();

// The depth nodes' pool (24-byte blocks), made on first use; for the steady-frame check.
BlockPool* GetGUIObjectCallPool();
