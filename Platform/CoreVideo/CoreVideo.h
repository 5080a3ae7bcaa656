#pragma once
// Our layer in place of the platform's pixel buffers and GL texture cache. A pixel buffer is a
// counted block of rows (any thread may retain, release, lock and read it). The texture cache turns
// a BGRA pixel buffer into a GL texture of the GL context current when the cache is made; the
// texture holds the rows in the buffer's top-down order, so it reports itself flipped. The cache
// and its textures are used on the thread of that context only (the main thread).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

typedef int32_t CVReturn;
enum : CVReturn
{
    kCVReturnSuccess = 0,
    kCVReturnInvalidArgument = -6661,
    kCVReturnAllocationFailed = -6662,
    kCVReturnInvalidPixelFormat = -6680,
    kCVReturnPixelBufferNotOpenGLCompatible = -6683,
};

// The four-character code of 32-bit BGRA, the one format of these buffers.
enum : uint32_t
{
    kCVPixelFormatType_32BGRA = 0x42475241u
};

class CVPixelBuffer
{
public:
    CVPixelBuffer(int width, int height, size_t bytesPerRow);

    int width() const { return m_Width; }
    int height() const { return m_Height; }
    size_t bytesPerRow() const { return m_BytesPerRow; }
    uint8_t* data() { return m_Data.data(); }
    const uint8_t* data() const { return m_Data.data(); }
    // Locks taken and not yet given back.
    int lockCount() const { return m_Locks.load(std::memory_order_relaxed); }

private:
    friend CVPixelBuffer* CVPixelBufferRetain(CVPixelBuffer*);
    friend void CVPixelBufferRelease(CVPixelBuffer*);
    friend CVReturn CVPixelBufferLockBaseAddress(CVPixelBuffer*, uint64_t);
    friend CVReturn CVPixelBufferUnlockBaseAddress(CVPixelBuffer*, uint64_t);

    int m_Width;
    int m_Height;
    size_t m_BytesPerRow;
    std::vector<uint8_t> m_Data;
    std::atomic<int> m_References{1};
    std::atomic<int> m_Locks{0};
};
typedef CVPixelBuffer* CVPixelBufferRef;
typedef CVPixelBuffer* CVImageBufferRef;

// A new buffer with one reference; rows of width * 4 bytes (or the given larger stride), zeroed.
// Only 32-bit BGRA is made; sizes must be positive.
CVReturn CVPixelBufferCreate(int width, int height, uint32_t pixelFormat, size_t bytesPerRow, CVPixelBufferRef* out);
CVPixelBufferRef CVPixelBufferRetain(CVPixelBufferRef buffer);
// The last release frees the buffer; null is ignored.
void CVPixelBufferRelease(CVPixelBufferRef buffer);
// Live buffers in the process, for leak checks in tests.
int CVPixelBufferLiveCount();

int CVPixelBufferGetWidth(CVPixelBufferRef buffer);
int CVPixelBufferGetHeight(CVPixelBufferRef buffer);
size_t CVPixelBufferGetBytesPerRow(CVPixelBufferRef buffer);
uint32_t CVPixelBufferGetPixelFormatType(CVPixelBufferRef buffer);
// The rows, top-down; null while the buffer is not locked.
void* CVPixelBufferGetBaseAddress(CVPixelBufferRef buffer);
CVReturn CVPixelBufferLockBaseAddress(CVPixelBufferRef buffer, uint64_t lockFlags);
CVReturn CVPixelBufferUnlockBaseAddress(CVPixelBufferRef buffer, uint64_t lockFlags);

class CVOpenGLESTextureCache;
class CVOpenGLESTexture;
typedef CVOpenGLESTextureCache* CVOpenGLESTextureCacheRef;
typedef CVOpenGLESTexture* CVOpenGLESTextureRef;

// Whether a cache can be made here: a GL context is current.
bool CVOpenGLESTextureCacheIsSupported();
// A cache for the GL context current now.
CVReturn CVOpenGLESTextureCacheCreate(CVOpenGLESTextureCacheRef* out);
// Frees the cache; its textures still held keep their GL names until they are released.
void CVOpenGLESTextureCacheRelease(CVOpenGLESTextureCacheRef cache);
// A GL texture of the image's pixels: target GL_TEXTURE_2D, format GL_BGRA_EXT (0x80E1) with type
// GL_UNSIGNED_BYTE, plane 0 of a width x height image no larger than the buffer.
CVReturn CVOpenGLESTextureCacheCreateTextureFromImage(CVOpenGLESTextureCacheRef cache, CVImageBufferRef image, uint32_t target,
                                                      int32_t internalFormat, int width, int height, uint32_t format, uint32_t type,
                                                      size_t planeIndex, CVOpenGLESTextureRef* out);
// Deletes the GL textures of the textures released since the last flush.
void CVOpenGLESTextureCacheFlush(CVOpenGLESTextureCacheRef cache, uint64_t options);
// Textures of the cache not yet deleted (held ones and released ones awaiting the flush).
int CVOpenGLESTextureCacheTextureCount(CVOpenGLESTextureCacheRef cache);

uint32_t CVOpenGLESTextureGetName(CVOpenGLESTextureRef texture);
uint32_t CVOpenGLESTextureGetTarget(CVOpenGLESTextureRef texture);
// Non-zero: row 0 of the texture is the picture's top row.
int CVOpenGLESTextureIsFlipped(CVOpenGLESTextureRef texture);
// The texture's GL name stays until its cache is flushed (or, without a cache, is deleted now).
void CVOpenGLESTextureRelease(CVOpenGLESTextureRef texture);
