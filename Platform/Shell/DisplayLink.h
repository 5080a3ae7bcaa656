#pragma once
// The host's frame driver in place of the display link: one tick delivers the platform input
// (touches, sensors, the mouse emulation and the game controllers), runs one frame while the
// player is not paused, and ends the process with status 0 once a frame asked to quit (after
// shutting the player down). Main thread.

// Answers 1 after a frame that did not ask to quit; does not return otherwise.
int PlayerLoopTick();

// Once the frame is complete and before it is presented: stores the screenshot a script asked for,
// read back from the graphics device's frame.
void CaptureScreenshotAfterFrame();
