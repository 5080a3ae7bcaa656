#pragma once
// Colour components between gamma (sRGB) and linear space, in single precision. Colours from
// scripts and files are gamma-space; a linear project converts r, g and b (never alpha) when they
// enter a runtime sheet or a property block and back when they are read.

float GammaToLinearSpace(float value);
float LinearToGammaSpace(float value);

// True when the player settings say the project renders in linear space.
bool IsLinearColorSpaceActive();
