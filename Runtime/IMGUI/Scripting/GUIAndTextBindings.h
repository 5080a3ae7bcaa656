#pragma once
// The internal calls of the GUI and text classes as one block, which the runtime registers ahead
// of every other internal call: GUIElement, GUITexture, GUIText, Font, TextGenerator, GUILayer,
// GUI, GUILayoutUtility, GUIUtility, GUIClip, GUISettings, GUIStyleState, RectOffset, GUIStyle,
// each class's members in table order. It also lends the GUI texture's border calls the managed
// RectOffset record.
void RegisterGUIAndTextBindings();
