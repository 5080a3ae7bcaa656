#pragma once
// The script side of the GUI windows: pinned runtime handles for a window's function, skin and
// style, the native record behind a managed style, and the window function call, which goes to
// the managed GUI.CallWindowDelegate. An exception from it goes to the GUI pass's quiet end as in
// the OnGUI runner and is logged unless that answers true. Main thread.

struct ScriptingMethodRecord;

// Safe to call more than once.
void InstallGUIWindowScripting();

// The managed methods the window function call goes to: the call (window function, id, skin,
// force rect, width, height, style) and the quiet end (the exception; true when it ended the pass
// on purpose). Null restores the class table's GUI.CallWindowDelegate, and for the quiet end
// "GUIUtility"."EndGUIFromException" by name.
void SetWindowDelegateMethods(ScriptingMethodRecord* call, ScriptingMethodRecord* abort);
