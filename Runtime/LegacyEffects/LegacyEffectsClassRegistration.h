#pragma once
// The GUI elements, flares, halos, projectors and occlusion components, all on the engine's class
// list, and their joins to camera rendering, the lights and the renderer scene.

// Installs their records and the joins (the module's Initialize does this).
void InstallLegacyEffectClassRecords();
// Registers the same classes with their callbacks now, for a registry used without starting the
// engine.
void RegisterLegacyEffectClasses();
// The joins alone (the camera's flare and GUI layers, the lights' halos and flares, the portals).
void InstallLegacyEffectHooks();
