#pragma once
// The effects module's one entry: the GUI element, flare, halo, projector and occlusion classes
// with their joins to camera rendering and the lights, and the internal calls of the GUI
// elements, Graphics, Projector and Skybox, the occlusion components and lens flares.
void InitializeLegacyEffectsModule();
