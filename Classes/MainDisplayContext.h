#pragma once
// Which API level the main display's context is made at. The project may ask for API level 3
// (from system 7.0 on); API 2 is the fallback when it may not, or when the driver refuses.
// Main thread.

// Tries the API levels in order with the given maker until one makes a context: 3 first when the
// project and the system allow it, then 2. The level made, or 0 when none could be.
int CreateContextForAllowedApi(bool (*makeContext)(int apiLevel));
