#pragma once
// Two-dimensional improved gradient noise, evaluated in the plane z = 0 at the absolute values of
// the coordinates, so it mirrors about both axes. It is 0 at every integer point and lies within
// about -0.69 .. 0.79; scripts see it mapped to roughly 0..1, the terrain's detail and tree code
// use the raw value.

float PerlinNoise(float x, float y);
