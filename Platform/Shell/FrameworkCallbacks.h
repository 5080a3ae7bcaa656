#pragma once
// The main queue of the device frameworks we stand in for (region monitoring and ranging,
// the Bluetooth peripheral): their delegate callbacks wait here and run on the main thread
// when the player loop's frame delivers them, never inside the call that caused them. A pass
// runs only what was queued before it; what those callbacks queue waits for the next frame,
// as the platform answers a request on a later turn.

#include <functional>

typedef std::function<void()> FrameworkCallback;

// Any thread.
void PostFrameworkCallback(FrameworkCallback callback);
// Main thread, once per frame (the shell installs it before the send-message drain).
void DeliverFrameworkCallbacks();
// Drops what waits (between tests).
void DiscardFrameworkCallbacks();
