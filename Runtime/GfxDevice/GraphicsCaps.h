#pragma once
// What the graphics hardware and driver can do: one process-wide record, given conservative
// defaults at construction, filled once by the graphics device when it starts and only read
// afterwards. These are the fields the engine reads so far; the device adds the rest.

#include <string>

enum
{
    kRenderTextureFormatCount = 21,
    kRenderTextureFormatDepth = 1
};

struct GraphicsCaps
{
    GraphicsCaps()
    {
        for (int i = 0; i < kRenderTextureFormatCount; ++i)
            supportsRenderTextureFormat[i] = i == 7 || i == 9;
    }

    std::string rendererName;
    std::string vendorName;
    std::string versionName;
    int vendorId = 0;
    int deviceId = 0;
    int shaderLevel = 20;
    float videoMemoryMB = 16.0f;
    int maxTextureSize = 256;
    // Simultaneous colour targets.
    int maxColorAttachments = 1;
    bool supportsRenderTextureFormat[kRenderTextureFormatCount];
    bool supports3DTextures = false;
    // 0 none, 1 restricted (no mipmaps, clamp only), 2 full.
    int npotSupport = 0;
    int npotRenderTextureSupport = 0;
    bool supportsComputeShaders = false;
    bool supportsInstancing = false;
    bool supportsRenderTextures = false;
    bool supportsRenderToCubemap = false;
    bool supportsStencil = false;
    bool supportsSparseTextures = false;
};

inline GraphicsCaps g_GraphicsCaps;
