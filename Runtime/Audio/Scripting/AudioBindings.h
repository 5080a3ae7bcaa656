#pragma once
// The internal calls of VaravEngine.AudioSource and VaravEngine.AudioClip. RegisterAudioBindings
// registers each under its full name, the source's first; the player adds it to the runtime's
// registrations before the runtime starts.
void RegisterAudioBindings();
