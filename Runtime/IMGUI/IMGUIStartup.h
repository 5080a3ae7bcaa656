#pragma once
// The GUI's start-up and shutdown pair: the input event queue, and the rich-text parser that the
// player's 3D text, GUI text and styles lay out with. Registered once, however often it is asked.
void RegisterIMGUIStartup();
