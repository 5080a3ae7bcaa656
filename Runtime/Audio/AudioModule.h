#pragma once
// The audio module's one entry, over its built-in slot of the engine's module table: the audio
// classes with the module's interface, and the internal calls of AudioClip, AudioSource and
// AudioListener.
void InitializeAudioModule();
