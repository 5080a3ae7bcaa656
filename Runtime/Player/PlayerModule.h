#pragma once
// The player module's one entry: the internal calls of the input classes (Input, Gyroscope, Compass,
// LocationService). The scene classes and the player's managers and settings register through the
// engine's default class list (RegisterDefaultEngineClasses), which every program that starts the
// engine runs; the frame's stages are filled by the modules that own them. Time, Screen,
// PlayerPrefs and Application keep their internal calls in the runtime's core set
// (Runtime/Mono/Bindings), which the runtime registers itself.
void InitializePlayerModule();
