#pragma once
// The player module's one entry. The scene classes and the player's managers and settings register
// through the engine's default class list (RegisterDefaultEngineClasses), which every program that
// starts the engine runs; the frame's stages are filled by the modules that own them. No
// Scripting/ folder: the internal calls of Time, Screen, Input, PlayerPrefs and Application are
// the embedded runtime's core set (Runtime/Mono/Bindings), which the runtime registers itself.
void InitializePlayerModule();
