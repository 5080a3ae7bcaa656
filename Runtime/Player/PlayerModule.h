#pragma once
// The player module's one entry: the records of the player's managers and settings on the engine's
// fixed class list, and the internal calls of the input classes (Input, Gyroscope, Compass,
// LocationService). The scene classes have their records in the core's list itself; the frame's
// stages are filled by the modules that own them. Time, Screen,
// PlayerPrefs and Application keep their internal calls in the runtime's core set
// (Runtime/Mono/Bindings), which the runtime registers itself.
void InitializePlayerModule();
