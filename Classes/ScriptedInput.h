#pragma once
// Touches, accelerometer samples, keyboard keys and lifecycle events from a scripted input file
// ("-input PATH", format in Classes/Host/ScriptedInputFile.h), delivered one tick of the file
// per display-link tick, before the touch frame advances. Each touch line is one touch event of
// the game view; a finger is one platform touch from its began to its end. Beacon sightings go
// to the location layer's ranging at the first tick at or after their time (seconds since the
// player started); a sighting in a region the device is outside of takes it into the region
// first and goes out a tick later, once ranging has started there. Main thread.

#include <string>
#include <vector>

#include "Classes/Host/ScriptedInputFile.h"

// Loads the file and makes it the tick's input source; false with the reason when the file is
// refused (nothing is installed then).
bool StartScriptedInput(const std::string& path, std::string& error);
// The same from ticks (and sightings) already read.
void StartScriptedInputTicks(const std::vector<ScriptedInputTick>& ticks);
void StartScriptedInputTicks(const std::vector<ScriptedInputTick>& ticks, const std::vector<ScriptedBeaconSighting>& sightings);
void StopScriptedInput();
// The text of the wait the script is held at (the last one it was held at when stopped there):
// a run that ended there did not do what its script asked. Empty when no wait holds it.
std::string ScriptedInputUnmetWait();
// The source itself: delivers the next tick of the file, if any is left.
void DeliverScriptedInputTick();
