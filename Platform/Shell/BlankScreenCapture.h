#pragma once
// The shell's screen capture while the player has no graphics device: a screenshot is a frame of
// the screen's current size in opaque black, so scripts that take screenshots get a whole PNG of
// the right size rather than a failure. The graphics device installs the real read-back over it.

void InstallBlankScreenCapture();

// Called by the display link once the frame is complete: stores the pending screenshot, if any.
void CaptureScreenshotAfterFrame();
