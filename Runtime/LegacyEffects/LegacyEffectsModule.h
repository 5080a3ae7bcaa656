#pragma once
// The effects module's one entry: the GUI element, flare, halo, projector and occlusion classes
// with their joins to camera rendering and the lights, and the internal calls of Graphics,
// Projector and Skybox, the occlusion components and lens flares. The GUI elements' calls are
// registered by the GUI module, at the head of the engine's calls.
void InitializeLegacyEffectsModule();
