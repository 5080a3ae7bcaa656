#pragma once
// The internal calls of VaravEngine.GUIClip and VaravEngine.GUISettings: thin bodies over the
// global GUI state's clip stack and its current event. Each class's members are registered in
// table order; RegisterIMGUIBindings registers the classes in order, for
// AddInternalCallRegistration.

void RegisterGUIClipBindings();
void RegisterGUISettingsBindings();
void RegisterIMGUIBindings();
