#pragma once
// One frame of the display link's tick: it delivers the platform input (touches, sensors, the
// mouse emulation and the game controllers), runs one frame while the player is not paused, and
// ends the process with status 0 once a frame asked to quit (after shutting the player down). A
// screenshot the frame asked for is taken when the frame is presented. Main thread.

// Answers 1 after a frame that did not ask to quit; does not return otherwise.
int PlayerLoopTick();
