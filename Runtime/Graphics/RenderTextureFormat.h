#pragma once
// Render-target formats, numbered apart from the texture formats. Scripts pass these numbers,
// so a value outside 0 .. kRenderTextureFormatCount - 1 must be refused where it enters.

#include <cstdint>

typedef int32_t RenderTextureFormat;

enum
{
    kRTFormatARGB32 = 0,
    kRTFormatDepth = 1,
    kRTFormatShadowMap = 3,
    // Stand-ins resolved by the device: its default and its default HDR colour format.
    kRTFormatDefault = 7,
    kRTFormatDefaultHDR = 9,

    kRenderTextureFormatCount = 21,
    kRenderTextureFormatDepth = kRTFormatDepth
};

inline bool IsValidRenderTextureFormat(int format)
{
    return format >= 0 && format < kRenderTextureFormatCount;
}

inline bool IsDepthRenderTextureFormat(RenderTextureFormat format)
{
    return format == kRTFormatDepth || format == kRTFormatShadowMap;
}
