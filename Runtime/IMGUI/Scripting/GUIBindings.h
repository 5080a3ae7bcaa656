#pragma once
// The internal calls of VaravEngine.GUI, GUILayoutUtility, GUIUtility, GUIClip and GUISettings:
// thin bodies over the global GUI state (its colours and flags, control ids, focus, tooltips,
// windows and clip stack) and its current event, the native controls and the built-in skins. Each class's members are registered in
// table order; RegisterIMGUIBindings registers the classes in order, for
// AddInternalCallRegistration.

void RegisterGUIBindings();
void RegisterGUILayoutUtilityBindings();
void RegisterGUIUtilityBindings();
void RegisterGUIClipBindings();
void RegisterGUISettingsBindings();
void RegisterIMGUIBindings();
