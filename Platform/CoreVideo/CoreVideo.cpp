/*
 * Implements counted BGRA pixel buffers and a cache that copies them into GL textures. A texture
 * is a snapshot: later writes to the buffer don't reach it. Creating one puts it in the cache's
 * held list, releasing it moves it to the released list, and a flush deletes its GL name. If the
 * cache goes first, held textures lose their link to it and are deleted on their own release.
 * Reference and lock counts are atomic, while the cache's lists and scratch memory have no lock.
 */
#include "Platform/CoreVideo/CoreVideo.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Platform/GLES/GLDispatch.h"

namespace
{
std::atomic<int> gLivePixelBuffers{0};
}

class CVOpenGLESTexture
{
public:
    // Null once the cache has been released; CVOpenGLESTextureRelease uses this to choose between
    // queueing the texture and deleting it.
    CVOpenGLESTextureCache* cache = nullptr;
    GLuint name = 0;
    uint32_t target = GL_TEXTURE_2D;
};

class CVOpenGLESTextureCache
{
public:
    // Released textures wait here for the flush that deletes their GL names.
    std::vector<CVOpenGLESTexture*> released;
    // Textures the caller still owns. A texture is in exactly one of the two lists as long as its
    // cache lives.
    std::vector<CVOpenGLESTexture*> held;
    bool bgraUpload = false;
    // Holds repacked or converted rows during an upload and is kept between uploads, so frames of
    // equal size don't allocate again.
    std::vector<uint8_t> scratch;
};

CVPixelBuffer::CVPixelBuffer(int width, int height, size_t bytesPerRow)
    : m_Width(width), m_Height(height), m_BytesPerRow(bytesPerRow), m_Data(bytesPerRow * size_t(height), 0)
{
}

CVReturn CVPixelBufferCreate(int width, int height, uint32_t pixelFormat, size_t bytesPerRow, CVPixelBufferRef* out)
{
    if (out == nullptr)
        return kCVReturnInvalidArgument;
    *out = nullptr;
    if (pixelFormat != kCVPixelFormatType_32BGRA)
        return kCVReturnInvalidPixelFormat;
    // Frames larger than 16384 pixels a side are no camera's; refusing them keeps the size in range.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
        return kCVReturnInvalidArgument;
    const size_t tight = size_t(width) * 4;
    // A stride of 0 or one too small is raised to the tight row: at width 100 the row needs 400
    // bytes, so 0 and 300 both become 400, while 512 is kept as padding.
    if (bytesPerRow < tight)
        bytesPerRow = tight;
    CVPixelBuffer* buffer = new (std::nothrow) CVPixelBuffer(width, height, bytesPerRow);
    if (buffer == nullptr)
        return kCVReturnAllocationFailed;
    gLivePixelBuffers.fetch_add(1, std::memory_order_relaxed);
    *out = buffer;
    return kCVReturnSuccess;
}

CVPixelBufferRef CVPixelBufferRetain(CVPixelBufferRef buffer)
{
    // Relaxed order is enough because the caller already holds a reference, so the buffer can't be
    // freed during the increment.
    if (buffer != nullptr)
        buffer->m_References.fetch_add(1, std::memory_order_relaxed);
    return buffer;
}

void CVPixelBufferRelease(CVPixelBufferRef buffer)
{
    if (buffer == nullptr)
        return;
    // fetch_sub returns the count before the decrement, so 1 marks the last reference. The
    // acquire-release order makes what other threads wrote before their releases visible ahead of
    // the delete.
    if (buffer->m_References.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        delete buffer;
        gLivePixelBuffers.fetch_sub(1, std::memory_order_relaxed);
    }
}

int CVPixelBufferLiveCount()
{
    return gLivePixelBuffers.load(std::memory_order_relaxed);
}

int CVPixelBufferGetWidth(CVPixelBufferRef buffer) { return buffer != nullptr ? buffer->width() : 0; }
int CVPixelBufferGetHeight(CVPixelBufferRef buffer) { return buffer != nullptr ? buffer->height() : 0; }
size_t CVPixelBufferGetBytesPerRow(CVPixelBufferRef buffer) { return buffer != nullptr ? buffer->bytesPerRow() : 0; }
uint32_t CVPixelBufferGetPixelFormatType(CVPixelBufferRef buffer) { return buffer != nullptr ? uint32_t(kCVPixelFormatType_32BGRA) : 0u; }

void* CVPixelBufferGetBaseAddress(CVPixelBufferRef buffer)
{
    // Only the count is checked, so a lock taken by any holder of the buffer makes the address
    // available to all of them.
    return buffer != nullptr && buffer->lockCount() > 0 ? buffer->data() : nullptr;
}

CVReturn CVPixelBufferLockBaseAddress(CVPixelBufferRef buffer, uint64_t)
{
    if (buffer == nullptr)
        return kCVReturnInvalidArgument;
    buffer->m_Locks.fetch_add(1, std::memory_order_acquire);
    return kCVReturnSuccess;
}

CVReturn CVPixelBufferUnlockBaseAddress(CVPixelBufferRef buffer, uint64_t)
{
    if (buffer == nullptr)
        return kCVReturnInvalidArgument;
    int locks = buffer->m_Locks.load(std::memory_order_relaxed);
    // The count is lowered only while it is above zero, so an unmatched unlock can't make it
    // negative. A failed exchange reloads locks and tries again; after a successful one locks
    // keeps the old value. With one lock taken, the first unlock sees 1 and succeeds, and a second
    // sees 0 and returns kCVReturnInvalidArgument.
    while (locks > 0 && !buffer->m_Locks.compare_exchange_weak(locks, locks - 1, std::memory_order_release))
    {
    }
    return locks > 0 ? kCVReturnSuccess : kCVReturnInvalidArgument;
}

bool CVOpenGLESTextureCacheIsSupported()
{
    // Without a current context glGetString answers null.
    return g_GL->GetString != nullptr && g_GL->TexImage2D != nullptr && g_GL->GetString(GL_VERSION) != nullptr;
}

CVReturn CVOpenGLESTextureCacheCreate(CVOpenGLESTextureCacheRef* out)
{
    if (out == nullptr)
        return kCVReturnInvalidArgument;
    *out = nullptr;
    if (!CVOpenGLESTextureCacheIsSupported())
        return kCVReturnPixelBufferNotOpenGLCompatible;
    CVOpenGLESTextureCache* cache = new CVOpenGLESTextureCache();
    const char* extensions = reinterpret_cast<const char*>(g_GL->GetString(GL_EXTENSIONS));
    // Decided once per cache from the context current now. Without the extension, uploads swap red
    // and blue on the CPU.
    cache->bgraUpload = extensions != nullptr && std::strstr(extensions, "GL_EXT_texture_format_BGRA8888") != nullptr;
    *out = cache;
    return kCVReturnSuccess;
}

void CVOpenGLESTextureCacheFlush(CVOpenGLESTextureCacheRef cache, uint64_t)
{
    if (cache == nullptr)
        return;
    for (CVOpenGLESTexture* texture : cache->released)
    {
        g_GL->DeleteTextures(1, &texture->name);
        delete texture;
    }
    cache->released.clear();
}

void CVOpenGLESTextureCacheRelease(CVOpenGLESTextureCacheRef cache)
{
    if (cache == nullptr)
        return;
    // Released textures are deleted here, so only the held ones remain to be unlinked below.
    CVOpenGLESTextureCacheFlush(cache, 0);
    // Textures still held outlive the cache: their release deletes them at once.
    for (CVOpenGLESTexture* texture : cache->held)
        texture->cache = nullptr;
    delete cache;
}

int CVOpenGLESTextureCacheTextureCount(CVOpenGLESTextureCacheRef cache)
{
    return cache != nullptr ? int(cache->held.size() + cache->released.size()) : 0;
}

CVReturn CVOpenGLESTextureCacheCreateTextureFromImage(CVOpenGLESTextureCacheRef cache, CVImageBufferRef image, uint32_t target,
                                                      int32_t internalFormat, int width, int height, uint32_t format, uint32_t type,
                                                      size_t planeIndex, CVOpenGLESTextureRef* out)
{
    if (out == nullptr)
        return kCVReturnInvalidArgument;
    *out = nullptr;
    // The requested size may be smaller than the image; the upload then takes its top-left corner,
    // since rows are read from the start of the buffer.
    if (cache == nullptr || image == nullptr || target != GL_TEXTURE_2D || planeIndex != 0 || width <= 0 || height <= 0 ||
        width > image->width() || height > image->height())
        return kCVReturnInvalidArgument;
    // Format and type describe the buffer's bytes, so only BGRA bytes pass. The internal format is
    // checked but not passed on: the upload picks its own from bgraUpload.
    if (format != GL_BGRA_EXT || type != GL_UNSIGNED_BYTE || (internalFormat != GL_RGBA && internalFormat != GL_BGRA_EXT))
        return kCVReturnInvalidPixelFormat;

    // Rows go up as they lie; only a padded stride or a context without BGRA uploads needs a pass
    // over the pixels.
    const size_t tight = size_t(width) * 4;
    const uint8_t* pixels = image->data();
    // The stride is compared with the requested width, not the image's, so a narrower texture also
    // takes the copying path. OpenGL ES 2 has no unpack row length that could skip the rest of a
    // row.
    if (!cache->bgraUpload || image->bytesPerRow() != tight)
    {
        cache->scratch.resize(tight * size_t(height));
        for (int row = 0; row < height; ++row)
        {
            // Source rows advance by the buffer's stride and target rows by the tight one. For a
            // width of 3 and a stride of 16, row 2 is read at byte 32 and written at byte 24.
            const uint8_t* from = image->data() + size_t(row) * image->bytesPerRow();
            uint8_t* to = cache->scratch.data() + size_t(row) * tight;
            if (cache->bgraUpload)
                std::memcpy(to, from, tight);
            else
                for (size_t i = 0; i < tight; i += 4)
                {
                    // Blue, green, red, alpha becomes red, green, blue, alpha: bytes 10, 20, 30,
                    // 255 turn into 30, 20, 10, 255.
                    to[i] = from[i + 2];
                    to[i + 1] = from[i + 1];
                    to[i + 2] = from[i];
                    to[i + 3] = from[i + 3];
                }
        }
        pixels = cache->scratch.data();
    }

    // The caller's binding is remembered because the upload has to bind the new texture on the
    // active unit.
    GLint previous = 0;
    g_GL->GetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    CVOpenGLESTexture* texture = new CVOpenGLESTexture();
    texture->cache = cache;
    g_GL->GenTextures(1, &texture->name);
    g_GL->BindTexture(GL_TEXTURE_2D, texture->name);
    // Rows handed to GL are width * 4 bytes long, always a multiple of 4, so GL assumes no padding
    // between them.
    g_GL->PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    const GLenum uploadFormat = cache->bgraUpload ? GLenum(GL_BGRA_EXT) : GLenum(GL_RGBA);
    // OpenGL ES requires the internal format to match the upload format here, so one value serves
    // for both.
    g_GL->TexImage2D(GL_TEXTURE_2D, 0, GLint(uploadFormat), width, height, 0, uploadFormat, GL_UNSIGNED_BYTE, pixels);
    // Only level 0 exists, and the default minifying filter expects mipmaps, so without this the
    // texture would be incomplete. Clamping is likewise needed in OpenGL ES 2 for sizes that
    // aren't powers of two, as camera frames often are.
    g_GL->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    g_GL->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    g_GL->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    g_GL->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const GLenum error = g_GL->GetError();
    // Restored before the error is examined, so the failure path leaves the caller's binding in
    // place too.
    g_GL->BindTexture(GL_TEXTURE_2D, GLuint(previous));
    if (error != GL_NO_ERROR)
    {
        g_GL->DeleteTextures(1, &texture->name);
        delete texture;
        return kCVReturnAllocationFailed;
    }
    // Listed only after a successful upload, so a failed texture never shows up in the cache's
    // count.
    cache->held.push_back(texture);
    *out = texture;
    return kCVReturnSuccess;
}

uint32_t CVOpenGLESTextureGetName(CVOpenGLESTextureRef texture) { return texture != nullptr ? texture->name : 0; }
uint32_t CVOpenGLESTextureGetTarget(CVOpenGLESTextureRef texture) { return texture != nullptr ? texture->target : 0; }
// The buffer's rows are top-down and go up unchanged: the texture's first row is the picture's top.
int CVOpenGLESTextureIsFlipped(CVOpenGLESTextureRef texture) { return texture != nullptr ? 1 : 0; }

void CVOpenGLESTextureRelease(CVOpenGLESTextureRef texture)
{
    if (texture == nullptr)
        return;
    CVOpenGLESTextureCache* cache = texture->cache;
    if (cache != nullptr)
    {
        // The texture must still be in the held list, so each one may be released only once. Its
        // GL name stays usable until the next flush, and draws already set up with it aren't
        // disturbed.
        cache->held.erase(std::find(cache->held.begin(), cache->held.end(), texture));
        cache->released.push_back(texture);
        return;
    }
    // With the cache gone no flush will come, so the name is deleted now; this needs the texture's
    // GL context to be current.
    g_GL->DeleteTextures(1, &texture->name);
    delete texture;
}
