/*
 * Gives each live video texture its GPU texture, an optional CPU frame buffer and a place in one
 * shared list. A source first calls InitVideoMemory with its frame size, which sets the sizes,
 * allocates the buffer and creates the GPU texture. For each frame it then writes into the buffer
 * and calls UploadFrame, which pads the edges and sends the buffer as a sub-image. The static
 * walks go through the shared list, which the constructor and destructor keep in step with the
 * living objects.
 */
#include "Runtime/Video/BaseVideoTexture.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Image.h"

namespace
{
typedef std::vector<BaseVideoTexture*, stl_allocator<BaseVideoTexture*, kMemTexture>> VideoTextureList;

// The list is built on first use, so it exists before the first texture registers, whatever the
// order of static initialisation.
VideoTextureList& GetVideoTextureList()
{
    static VideoTextureList list;
    return list;
}

// The smallest power of two at or above the size, kept within an int: a size past the largest
// power of two an int holds is refused later by the buffer checks.
int VideoTextureSizeFor(int size)
{
    if (g_GraphicsCaps.npotSupport > 0)
        return size;
    // The 64-bit counter can double past 2^30 without overflow. A width of 640 gives 1024, a
    // height of 480 gives 512, and zero gives 1.
    int64_t power = 1;
    while (power < size)
        power <<= 1;
    return int(std::min<int64_t>(power, INT_MAX));
}

// As a 32-bit value in little-endian memory, this is one byte of 255 followed by three zero bytes.
const uint32_t kVideoFillPixel = 255;
// A scratch image of at most this many bytes lives on the stack.
const size_t kVideoStackScratchBytes = 1984;
} // namespace

BaseVideoTexture::BaseVideoTexture(MemoryLabel label, ObjectCreationMode mode) : Texture(label, mode)
{
    GetVideoTextureList().push_back(this);
}

// Taking the object out of the list keeps the static walks from reaching a dead pointer. The
// device is fetched unchecked and tested because it may be null here.
BaseVideoTexture::~BaseVideoTexture()
{
    ReleaseVideoMemory();
    VideoTextureList& list = GetVideoTextureList();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    if (GfxDevice* device = GetGfxDeviceUnchecked())
        device->DeleteTextureGL(GetTextureID());
}

// Counts the GPU texture at its full size and leaves out the CPU buffer: 640x480 held in 1024x512
// gives 2097152 bytes.
int BaseVideoTexture::GetRuntimeMemorySize() const
{
    return m_TextureWidth * m_TextureHeight * 4;
}

bool BaseVideoTexture::ExtractImage(ImageBuffer& image, int face) const
{
    if (m_ImageBuffer == nullptr)
        return false;
    // The reference covers the image alone, while its stride is that of the buffer, so the padding
    // column is stepped over: 640 pixels a row, 2564 bytes apart when the buffer is 641 wide.
    const PixelImageRef frame(m_Width, m_Height, m_BufferWidth * 4, GetBufferTextureFormat(), m_ImageBuffer);
    image.BlitFrom(frame, kBlitCopy);
    return true;
}

void BaseVideoTexture::InitVideoMemory(int width, int height)
{
    m_Width = width;
    m_Height = height;
    m_TextureWidth = VideoTextureSizeFor(width);
    m_TextureHeight = VideoTextureSizeFor(height);
    // The extra column and row hold the edge padding and exist only where the texture has room. A
    // 640x480 frame in a 1024x512 texture gets a 641x481 buffer; in a 640x480 texture the buffer
    // is 640x480 and has no padding.
    m_BufferWidth = int(std::min<int64_t>(int64_t(width) + 1, m_TextureWidth));
    m_BufferHeight = int(std::min<int64_t>(int64_t(height) + 1, m_TextureHeight));

    if (m_IsReadable)
    {
        // A repeated call, as after a change of frame size, frees the old buffer here, so pointers
        // taken from GetImageBuffer before are dead afterwards.
        ReleaseVideoMemory();
        if (m_BufferHeight == INT_MAX)
        {
            ErrorString("integer overflow in addition");
            return;
        }
        // One spare row in front of the image.
        const uint32_t rows = uint32_t(m_BufferHeight) + 1;
        // The unsigned product may wrap, which the division below reveals: 65536 by 65537 rows
        // wraps to 65536, and dividing that by 65537 gives 0 instead of the width.
        const uint32_t pixels = uint32_t(m_BufferWidth) * rows;
        if (rows != 0 && pixels / rows != uint32_t(m_BufferWidth))
        {
            ErrorString("integer overflow in multiplication");
            return;
        }
        // The byte count, four bytes a pixel, must fit 32 bits too.
        if (pixels >= (1u << 30))
        {
            ErrorString("integer overflow in multiplication");
            return;
        }
        m_ImageBufferAllocation = static_cast<uint32_t*>(VARAV_MALLOC(GetMemoryLabel(), size_t(pixels) * 4));
        // The image starts one row into the allocation, so memory must be freed through
        // m_ImageBufferAllocation, not through this pointer.
        m_ImageBuffer = m_ImageBufferAllocation + m_BufferWidth;
        std::fill_n(m_ImageBuffer, size_t(m_BufferWidth) * size_t(m_BufferHeight), kVideoFillPixel);
    }
    CreateGfxTexture(false);
}

void BaseVideoTexture::CreateGfxTexture(bool uploadFrame)
{
    if (m_IsReadable)
    {
        // A buffer as large as the texture can be uploaded directly; a smaller one would be read
        // past its end, so a filled scratch image of the full size goes up instead.
        if (m_BufferWidth == m_TextureWidth && m_BufferHeight == m_TextureHeight)
            UploadFullTexture(reinterpret_cast<const uint8_t*>(m_ImageBuffer));
        else
        {
            const uint64_t bytes = uint64_t(m_TextureWidth) * uint64_t(m_TextureHeight) * 4;
            if (bytes > uint64_t(INT_MAX))
            {
                // The device takes the byte count as an int.
                ErrorString("integer overflow in multiplication");
                return;
            }
            // The limit of 1984 bytes is 496 pixels: a 16x16 texture needs 1024 bytes and uses the
            // stack, a 32x16 one needs 2048 and goes to the heap.
            alignas(16) uint32_t stackScratch[kVideoStackScratchBytes / 4] = {};
            uint32_t* scratch = bytes <= kVideoStackScratchBytes ? stackScratch
                                                                 : static_cast<uint32_t*>(VARAV_MALLOC(kMemTempAlloc, size_t(bytes)));
            std::fill_n(scratch, size_t(bytes / 4), kVideoFillPixel);
            UploadFullTexture(reinterpret_cast<const uint8_t*>(scratch));
            if (scratch != stackScratch)
                VARAV_FREE(kMemTempAlloc, scratch);
            if (uploadFrame)
                UploadFrame();
        }
        m_DidUpdateThisFrame = true;
    }
    GetGfxDevice().SetTextureParams(GetTextureID(), kTexDimension2D, 1, 1, 1, false, GetActiveTextureColorSpace());
    // The scale is the share of the texture that the image covers: 640 of 1024 gives 0.625 and 480
    // of 512 gives 0.9375.
    SetUVScale(float(m_Width) / float(m_TextureWidth), float(m_Height) / float(m_TextureHeight));
}

// Replaces the texture under the same ID, since its size may have changed. The data must hold
// texture width times height pixels of four bytes.
void BaseVideoTexture::UploadFullTexture(const uint8_t* data)
{
    GfxDevice& device = GetGfxDevice();
    device.DeleteTextureGL(GetTextureID());
    device.UploadTexture2D(GetTextureID(), kTexDimension2D, data, m_TextureWidth * m_TextureHeight * 4, m_TextureWidth,
                           m_TextureHeight, GetBufferTextureFormat(), 1, 1, 0, 0, GetActiveTextureColorSpace());
    RegisterUploadedID(GetTextureID());
}

void BaseVideoTexture::UploadFrame()
{
    if (m_ImageBuffer == nullptr)
    {
        // A texture without a buffer has its frames put on the GPU by the source.
        m_DidUpdateThisFrame = !m_IsReadable;
        return;
    }
    // Row 479 of a 480-row image is copied to row 480. The column pass below also covers that
    // padding row, so the corner repeats the image's last pixel.
    if (m_BufferHeight > m_Height && m_BufferHeight >= 2)
        std::memcpy(m_ImageBuffer + size_t(m_Height) * m_BufferWidth, m_ImageBuffer + size_t(m_Height - 1) * m_BufferWidth,
                    size_t(m_BufferWidth) * 4);
    if (m_BufferWidth > m_Width && m_BufferWidth > 1)
        for (int y = 0; y < m_BufferHeight; ++y)
        {
            uint32_t* row = m_ImageBuffer + size_t(y) * m_BufferWidth;
            row[m_Width] = row[m_Width - 1];
        }
    GetGfxDevice().UploadTextureSubData2D(GetTextureID(), reinterpret_cast<const uint8_t*>(m_ImageBuffer),
                                          m_BufferWidth * m_BufferHeight * 4, 0, 0, 0, m_BufferWidth, m_BufferHeight,
                                          GetBufferTextureFormat(), GetActiveTextureColorSpace());
    m_DidUpdateThisFrame = true;
}

// Clearing both pointers makes a second call do nothing and lets UploadFrame and ExtractImage see
// that no buffer is left. The GPU texture stays.
void BaseVideoTexture::ReleaseVideoMemory()
{
    if (m_ImageBufferAllocation != nullptr)
        VARAV_FREE(GetMemoryLabel(), m_ImageBufferAllocation);
    m_ImageBufferAllocation = nullptr;
    m_ImageBuffer = nullptr;
}

// Changes only the flag; a buffer is allocated at the next InitVideoMemory.
void BaseVideoTexture::SetReadable(bool readable)
{
    if (CanSetReadable(readable))
        m_IsReadable = readable;
}

void BaseVideoTexture::UpdateVideoTextures()
{
    VideoTextureList& list = GetVideoTextureList();
    for (size_t i = 0; i < list.size(); ++i)
    {
        BaseVideoTexture* texture = list[i];
        // The flag is cleared before the update, which may set it again through UploadFrame, so a
        // paused texture reads as not updated.
        texture->m_DidUpdateThisFrame = false;
        if (texture->IsPlaying())
            texture->UpdateFrame();
    }
}

void BaseVideoTexture::PauseVideoTextures()
{
    VideoTextureList& list = GetVideoTextureList();
    for (size_t i = 0; i < list.size(); ++i)
        list[i]->Pause();
}

void BaseVideoTexture::StopVideoTextures()
{
    VideoTextureList& list = GetVideoTextureList();
    for (size_t i = 0; i < list.size(); ++i)
    {
        list[i]->Stop();
        // Both calls are empty in the base and have an effect only in a class that overrides them.
        list[i]->UnloadFromGfxDevice(false);
        list[i]->UploadToGfxDevice();
    }
}

int BaseVideoTexture::GetVideoTextureCount()
{
    return int(GetVideoTextureList().size());
}

// An index outside the list gives null. Destroying a texture moves later ones down by one, so an
// index is no lasting handle.
BaseVideoTexture* BaseVideoTexture::GetVideoTexture(int index)
{
    VideoTextureList& list = GetVideoTextureList();
    return index >= 0 && size_t(index) < list.size() ? list[size_t(index)] : nullptr;
}
