#pragma once
// Installs the engine class records of the GUI elements, flares, halos, projectors and occlusion
// components, and joins them to camera rendering and to the lights; programs that draw them call
// this with their other modules' registrations.
void RegisterLegacyEffectClasses();
