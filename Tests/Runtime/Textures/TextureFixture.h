/*
 * Gives the texture tests a common fixture and a device whose overrides note their arguments
 * before or after passing the call on to RecordingGfxDevice. Control runs from a texture under
 * test into the device, and the test then reads the device's public lists. The lists only grow
 * unless a test clears them, so entries stay in call order.
 */
#pragma once
// Texture classes made through the class registry on a graphics device that records what each
// texture call was given, with the logged messages collected. Textures made here are deleted when
// the test ends; the process-wide texture state starts from its initial values in every test.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/GfxDevice/Shared/RecordingGfxDevice.h"

class TextureRecordingDevice : public RecordingGfxDevice
{
public:
    // One upload call of any kind. The pixels are a copy, so they can still be read after the
    // texture has freed its own.
    struct Upload
    {
        int textureID, dimension, faceBytes, width, height, format, mipCount;
        uint32_t mode;
        // A 3D upload stores its depth here instead, and a cube upload stores 0.
        int skippedLevels;
        std::vector<uint8_t> data;
    };
    struct Params
    {
        int textureID, dimension, filter, wrap, aniso;
        bool hasMipMap;
    };
    // A render surface the device made, with what it was made from.
    struct Surface
    {
        bool color;
        int textureID, width, height, samples, dimension, format;
        uint32_t options;
    };
    std::vector<Upload> uploads;
    std::vector<Params> params;
    std::vector<int> deleted;
    // Handles carry the address of a Surface, so each is allocated separately and stays put when
    // the vector grows. Destroying a surface does not remove its entry, which keeps old handles
    // readable through SurfaceOf as long as the device lives.
    std::vector<std::unique_ptr<Surface>> surfaces;
    // Surfaces made minus valid ones destroyed; 0 means that everything made was given back.
    int liveSurfaces = 0;
    RenderSurfaceHandle activeColor, activeDepth;
    int viewport[4] = {0, 0, 0, 0};

    // Meant for handles that came from AddSurface, as the cast back is unchecked.
    static const Surface* SurfaceOf(RenderSurfaceHandle handle) { return reinterpret_cast<const Surface*>(handle.object); }

    RenderSurfaceHandle MakeRenderColorSurface(int id, int width, int height, int samples, int, int dimension, int format,
                                               uint32_t options) override
    {
        // Called for the base's own record; the handle it returns is dropped in favour of one that
        // points to the Surface stored here. The unnamed argument is not kept, and the base is
        // given 1 in its place.
        RecordingGfxDevice::MakeRenderColorSurface(id, width, height, samples, 1, dimension, format, options);
        return AddSurface({true, id, width, height, samples, dimension, format, options});
    }
    RenderSurfaceHandle MakeRenderDepthSurface(int id, int width, int height, int samples, int dimension, int depthFormat,
                                               uint32_t options) override
    {
        RecordingGfxDevice::MakeRenderDepthSurface(id, width, height, samples, dimension, depthFormat, options);
        return AddSurface({false, id, width, height, samples, dimension, depthFormat, options});
    }
    void DestroyRenderSurface(RenderSurfaceHandle& surface) override
    {
        // Tested before the base call, which gets the handle by reference and may change it. An
        // invalid handle does not lower the count.
        if (surface.IsValid())
            --liveSurfaces;
        RecordingGfxDevice::DestroyRenderSurface(surface);
    }
    void SetRenderTargets(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int level, int face) override
    {
        // Reads the first colour handle whatever the count is, so the array needs at least one
        // element. Further colour targets are passed on but not remembered.
        activeColor = colors[0];
        activeDepth = depth;
        RecordingGfxDevice::SetRenderTargets(count, colors, depth, level, face);
    }
    // The index is ignored: the answer is the first colour target for any of them.
    RenderSurfaceHandle GetActiveRenderColorSurface(int) override { return activeColor; }
    RenderSurfaceHandle GetActiveRenderDepthSurface() override { return activeDepth; }
    void SetViewport(int x, int y, int w, int h) override
    {
        viewport[0] = x, viewport[1] = y, viewport[2] = w, viewport[3] = h;
        RecordingGfxDevice::SetViewport(x, y, w, h);
    }

    void UploadTexture2D(int id, int dimension, const uint8_t* data, int faceBytes, int width, int height, int format, int mipCount,
                         uint32_t mode, int skip, int usage, int colorSpace) override
    {
        // Copies faceBytes bytes, so data has to point to at least that many.
        uploads.push_back({id, dimension, faceBytes, width, height, format, mipCount, mode, skip,
                           std::vector<uint8_t>(data, data + faceBytes)});
        RecordingGfxDevice::UploadTexture2D(id, dimension, data, faceBytes, width, height, format, mipCount, mode, skip, usage, colorSpace);
    }
    void UploadTextureCube(int id, const uint8_t* data, int bytes, int faceBytes, int size, int format, int mipCount, uint32_t mode,
                           int colorSpace) override
    {
        // Dimension is fixed at 4. The data holds the full byte count given for the cube, while
        // faceBytes keeps the size of one face.
        uploads.push_back({id, 4, faceBytes, size, size, format, mipCount, mode, 0, std::vector<uint8_t>(data, data + bytes)});
        RecordingGfxDevice::UploadTextureCube(id, data, bytes, faceBytes, size, format, mipCount, mode, colorSpace);
    }
    void UploadTexture3D(int id, const uint8_t* data, int bytes, int width, int height, int depth, int format, int mipCount,
                         uint32_t mode) override
    {
        // Dimension is fixed at 3, and faceBytes holds the size of the whole volume.
        uploads.push_back({id, 3, bytes, width, height, format, mipCount, mode, depth, std::vector<uint8_t>(data, data + bytes)});
        RecordingGfxDevice::UploadTexture3D(id, data, bytes, width, height, depth, format, mipCount, mode);
    }
    void SetTextureParams(int id, int dimension, int filter, int wrap, int aniso, bool hasMipMap, int colorSpace) override
    {
        params.push_back({id, dimension, filter, wrap, aniso, hasMipMap});
        RecordingGfxDevice::SetTextureParams(id, dimension, filter, wrap, aniso, hasMipMap, colorSpace);
    }
    void DeleteTextureGL(int id) override
    {
        deleted.push_back(id);
        RecordingGfxDevice::DeleteTextureGL(id);
    }
    RenderSurfaceHandle AddSurface(const Surface& surface)
    {
        // The handle is made from the heap object's address, not from the argument, which is gone
        // after the call.
        surfaces.push_back(std::make_unique<Surface>(surface));
        ++liveSurfaces;
        return RenderSurfaceHandle(reinterpret_cast<RenderSurfaceBase*>(surfaces.back().get()));
    }
    // The newest upload wins when a texture was uploaded more than once; null means there was
    // none. The pointer leads into the vector and is good only until the next upload or clear.
    const Upload* LastUploadOf(int textureID) const
    {
        // Comparing before decrementing lets the unsigned index stop after 0, and skips the loop
        // when the list is empty.
        for (size_t i = uploads.size(); i-- > 0;)
            if (uploads[i].textureID == textureID)
                return &uploads[i];
        return nullptr;
    }
};

// Tests are to make textures through New or NewTexture, which puts them on the list that TearDown
// deletes. An object removed earlier must go through Delete.
class TextureFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Capabilities of a small GLES2 device: NPOT level 2, 2048 texels.
    static GraphicsCaps DefaultCaps();
    // Restarts the device with other capabilities.
    void UseCaps(const GraphicsCaps& caps);

    template <class T>
    T* New()
    {
        // The cast is unchecked and relies on the class ID matching T; the class must be among
        // those SetUp registers.
        T* texture = static_cast<T*>(Object::CreateByClassID(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(texture);
        return texture;
    }
    // Makes a texture with one image and fails the test if initialisation is refused, so it suits
    // valid sizes and formats only.
    Texture2D* NewTexture(int width, int height, TextureFormat format, bool mipMaps = false);
    void Delete(Object* object);

    int CountLogged(const std::string& text) const;
    const std::vector<std::string>& Logged() const;
    void ClearLog();

    // Installed as the current device in SetUp and deleted in TearDown, so it must not be used
    // beyond the test.
    TextureRecordingDevice* m_Device = nullptr;
    std::vector<Object*> m_Objects;

private:
    GfxDevice* m_PreviousDevice = nullptr;
    GraphicsCaps m_SavedCaps;
};
