#pragma once
// The engine texture that stands for a GL texture the shell owns: the target texture of a display
// when it is drawn onto the system buffer. It has no data of its own to upload or read; its size
// is the target's. One is made from code on first use, hidden and not saved, and kept for the
// process. Main thread.

#include "Runtime/Textures/Texture.h"

class LowerResBlitTexture : public Texture
{
public:
    LowerResBlitTexture(MemoryLabel label, ObjectCreationMode mode) : Texture(label, mode) {}

    int GetDimension() const override { return kTexDimension2D; }
    bool ExtractImage(ImageBuffer&, int) const override { return false; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    bool HasMipMap() const override { return false; }
    int CountMipmaps() const override { return 1; }
    void ApplySettings() override {}
    void UnloadFromGfxDevice(bool) override {}
    void UploadToGfxDevice() override {}

    // Maps the texture's ID to the GL texture, takes its size and the texel size of that size.
    void Wrap(unsigned glTexture, int width, int height);

    // The process-wide one, made on first use.
    static LowerResBlitTexture* Get();

private:
    int m_Width = 0;
    int m_Height = 0;
};
