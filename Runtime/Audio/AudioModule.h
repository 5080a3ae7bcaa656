#pragma once
// The audio module's one entry, over its built-in slot of the engine's module table: the audio
// classes with the module's interface (IAudio, installed at once), the internal calls of
// AudioClip, AudioSource and AudioListener, and the player's audio and video-texture stages, which
// reach the module through the interface and do nothing while none is installed.
void RegisterAudioModule();
