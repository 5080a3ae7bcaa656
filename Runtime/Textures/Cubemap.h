#pragma once
// A Texture2D of six square faces in the device's cube-face order (+X, -X, +Y, -Y, +Z, -Z) that
// the device samples as a cube map, with edge smoothing across the seams between faces.

#include <vector>

#include "Runtime/Textures/Texture2D.h"

class Cubemap : public Texture2D
{
    DECLARE_OBJECT_CLASS(Cubemap, Texture2D, 89)
public:
    Cubemap(MemoryLabel label, ObjectCreationMode mode);
    ~Cubemap() override;

    static void RegisterCallbacks();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    int GetDimension() const override { return kTexDimensionCube; }
    void UploadTexture(bool fullUpload) override;
    // Faces must be square and a power of two; always six of them.
    bool InitTexture(int width, int height, TextureFormat format, int flags, int imageCount = 6, intptr_t nativeTexture = 0) override;
    void RebuildMipMap() override;

    // Averages the texels along the seams of every level, in memory only (Apply uploads).
    void SmoothEdges(int width);

    std::vector<PPtr<Texture2D>>& GetSourceTextures() { return m_SourceTextures; }

private:
    std::vector<PPtr<Texture2D>> m_SourceTextures;
};

// Faces of size x size texels of channels floats each. Method 0 does nothing; 1 and 2 move the
// inner texels by the edge's change (linearly, smoothstepped), 3 and 4 toward the edge's mean.
void FixupCubemapEdges(float* faces[6], int size, int channels, int method, int width);

template <class TransferFunction>
void Cubemap::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_SourceTextures, "m_SourceTextures");
    transfer.Align();
}

// Installs the class's engine registration record (Runtime/Core/Registration).
void InstallCubemapRecord();
