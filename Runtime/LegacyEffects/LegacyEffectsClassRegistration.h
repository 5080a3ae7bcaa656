#pragma once
// Installs the engine class records of the GUI elements, flares, halos, projectors and occlusion
// components, and joins them to camera rendering, the lights and the renderer scene; programs
// that draw them call this with their other modules' registrations.
void RegisterLegacyEffectClasses();
// The joins alone (the camera's flare and GUI layers, the lights' halos and flares, the portals).
void InstallLegacyEffectHooks();
