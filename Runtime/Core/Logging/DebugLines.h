#pragma once

// Whether lines for the engine's developers are wanted: the environment variable VARAV_DEBUG_LOG
// is set to anything but "" or "0". Read at each call, so a test can switch it.
bool DebugLinesWanted();
