#pragma once
// Installs the engine class records of the audio classes (behaviour base, source, clip);
// programs that use them call this with their other modules' registrations.
void RegisterAudioClasses();
