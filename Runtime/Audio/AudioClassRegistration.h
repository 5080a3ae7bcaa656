#pragma once
// Installs the engine class records of the audio classes (the manager, the source, the clip, the
// behaviour base, the built-in filters, the reverb zone and the webcam texture, in the module's order) and the module's
// interface (IAudio); programs that use them call this with their other modules' registrations.
void RegisterAudioClasses();

class IAudio;
// The module's implementation of the audio interface, whether or not it is installed.
IAudio& GetAudioModule();

// The sound type of a file extension (case-insensitive): 14 Ogg Vorbis, 13 MPEG, 20 WAV and the
// tracker types 10, 12, 17 and 21; 0 for anything else.
int GetAudioTypeFromExtension(const char* extension);
