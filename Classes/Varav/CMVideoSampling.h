#pragma once
// Video frames into GL textures for the video player. This platform has no CoreVideo texture
// cache, so a frame's BGRA bytes are uploaded into one of two textures of our own, which take
// turns: the one just uploaded is the frame's, the other the one before. Main thread, with the
// main display's context current.

#include <cstdint>
#include <vector>

class CMSampleBuffer;

struct CMVideoSampling
{
    void* cvTextureCache;
    void* cvTextureCacheTexture;
    unsigned glTex[2];
    // The frame's bytes in RGBA order; grows only when a larger frame comes.
    std::vector<uint8_t> rgba;
};

void CMVideoSamplingInitialize(CMVideoSampling* sampling);
void CMVideoSamplingUninitialize(CMVideoSampling* sampling);
// The GL texture name of the frame.
unsigned CMVideoSamplingSampleBuffer(CMVideoSampling* sampling, CMSampleBuffer* buffer, int width, int height);
unsigned CMVideoSamplingLastSampledTexture(const CMVideoSampling* sampling);
