#pragma once
// The camera module's one entry: the camera, renderer, light and settings classes, and the
// internal calls of Camera, GL, Renderer, Material, Light, RenderSettings, QualitySettings and the
// small scene classes.
void InitializeCameraModule();
