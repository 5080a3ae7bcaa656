#pragma once
// The blur of a directional light's collected screen-space shadows: an eight-tap rotated disk,
// scaled with the screen so that the blur covers the same part of the view at any resolution.

class RenderTexture;

// 1 up to 640 x 480, growing with the pixel count to 2 at 1280 x 960 and staying there.
float CalculateShadowBlurFactor(int screenWidth, int screenHeight);
// A new temporary texture holding the blurred shadows; the input goes back to the pool. Null
// (with the input kept) when no temporary texture can be had.
RenderTexture* BlurScreenShadowMap(RenderTexture* screenShadowMap, float cameraFar, float softness, float softnessFade);
