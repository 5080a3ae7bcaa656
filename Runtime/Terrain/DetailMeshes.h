#pragma once
// What the detail patch meshes are made with, for the renderer and the tests.

#include "Runtime/Core/Math/Color.h"

// The 8 x 8 ordered-dither entry (1..64) of local cell (sx, sy).
int DetailDitherValue(int sx, int sy);

// output[first + i] = prototype colour i times the object's colour, per byte channel
// (c * (o + 1)) >> 8.
void ModulateDetailColors(const ColorRGBA32* prototypeColors, ColorRGBA32* output, const ColorRGBA32& color, int first,
                          int count);
