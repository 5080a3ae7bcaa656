/*
 * Turns video frames into GL textures by reordering their bytes on the CPU and uploading them. Two
 * texture names alternate: a frame goes into glTex[1], then the names are swapped, so glTex[0] is
 * the latest frame. Initialize must come first and Uninitialize last, with the same context's
 * objects in reach.
 */
#include "Classes/Varav/CMVideoSampling.h"

#include <GLES2/gl2.h>

#include <utility>

#include "Classes/Varav/GlesHelper.h"
#include "Platform/AVFoundation/AVFoundation.h"

// The do-while makes the call and its check one statement, so the macro works under an if without
// braces.
#define GLES_CHK(call)                                                                                                  \
    do                                                                                                                 \
    {                                                                                                                  \
        call;                                                                                                          \
        CheckGLError("Classes/Varav/CMVideoSampling", __LINE__);                                                      \
    } while (0)

namespace
{
// Only level 0 is uploaded, and the default minifying filter wants mipmaps, so the texture would
// be incomplete without GL_LINEAR. OpenGL ES 2 also requires edge clamping for sizes that are not
// powers of two.
void SetSamplingParameters()
{
    GLES_CHK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR));
    GLES_CHK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR));
    GLES_CHK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE));
    GLES_CHK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE));
}
}

void CMVideoSamplingInitialize(CMVideoSampling* sampling)
{
    sampling->cvTextureCache = nullptr;
    sampling->cvTextureCacheTexture = nullptr;
    sampling->glTex[0] = sampling->glTex[1] = 0;
    // Overwrites the stored names without deleting them, so a sampler in use must be uninitialized
    // before it comes here again.
    GLES_CHK(glGenTextures(2, sampling->glTex));
}

void CMVideoSamplingUninitialize(CMVideoSampling* sampling)
{
    sampling->cvTextureCacheTexture = nullptr;
    sampling->cvTextureCache = nullptr;
    if (sampling->glTex[0] != 0 || sampling->glTex[1] != 0)
        GLES_CHK(glDeleteTextures(2, sampling->glTex));
    // Zeroed names make a second call skip the delete.
    sampling->glTex[0] = sampling->glTex[1] = 0;
}

unsigned CMVideoSamplingSampleBuffer(CMVideoSampling* sampling, CMSampleBuffer* buffer, int width, int height)
{
    // With no usable frame the previous texture is returned, so the last picture stays up.
    if (buffer == nullptr || buffer->pixels == nullptr || width <= 0 || height <= 0)
        return CMVideoSamplingLastSampledTexture(sampling);
    // The frame's own size: the natural size of the track may differ from the buffer's.
    width = buffer->width;
    height = buffer->height;
    // Four bytes a pixel with no padding between rows: 640 x 360 needs 921600 bytes.
    const size_t bytes = size_t(width) * size_t(height) * 4;
    if (sampling->rgba.size() < bytes)
        sampling->rgba.resize(bytes);
    const uint8_t* in = buffer->pixels;
    uint8_t* out = sampling->rgba.data();
    for (size_t i = 0; i < bytes; i += 4)
    {
        // Swaps blue and red: the bytes 10, 20, 30, 255 become 30, 20, 10, 255.
        out[i + 0] = in[i + 2];
        out[i + 1] = in[i + 1];
        out[i + 2] = in[i + 0];
        out[i + 3] = in[i + 3];
    }
    // Uploads into the older texture, so the one last handed out keeps its picture until the next
    // frame.
    GLES_CHK(glBindTexture(GL_TEXTURE_2D, sampling->glTex[1]));
    GLES_CHK(glPixelStorei(GL_UNPACK_ALIGNMENT, 4));
    GLES_CHK(glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, out));
    SetSamplingParameters();
    GLES_CHK(glBindTexture(GL_TEXTURE_2D, 0));
    std::swap(sampling->glTex[0], sampling->glTex[1]);
    return sampling->glTex[0];
}

// Before the first frame this names a texture without an image; after Uninitialize it is 0.
unsigned CMVideoSamplingLastSampledTexture(const CMVideoSampling* sampling) { return sampling->glTex[0]; }

// The shell files share a unity batch; another names its own check the same.
#undef GLES_CHK
