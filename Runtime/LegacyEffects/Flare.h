#pragma once
// The look of a lens flare: a texture holding several images and the list of quads drawn along
// the line from the bright point through the centre of the view, each placing one image.

#include <cstdint>
#include <vector>

#include "Runtime/Camera/ColorSerializeTraits.h"
#include "Runtime/Core/NamedObject/NamedObject.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Textures/Texture.h"

struct VertexChannelBindings;

struct FlareElement
{
    uint32_t m_ImageIndex = 0;
    // 0 at the bright point, 1 at the view centre, 2 mirrored through it.
    float m_Position = 0.0f;
    float m_Size = 0.5f;
    ColorRGBAf m_Color = ColorRGBAf(1, 1, 1, 0);
    bool m_UseLightColor = true;
    bool m_Rotate = false;
    bool m_Zoom = true;
    bool m_Fade = true;

    static const char* GetTypeString() { return "FlareElement"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ImageIndex, "m_ImageIndex");
        transfer.Transfer(m_Position, "m_Position");
        transfer.Transfer(m_Size, "m_Size");
        transfer.Transfer(m_Color, "m_Color");
        transfer.Transfer(m_UseLightColor, "m_UseLightColor");
        transfer.Transfer(m_Rotate, "m_Rotate");
        transfer.Transfer(m_Zoom, "m_Zoom");
        transfer.Transfer(m_Fade, "m_Fade");
        transfer.Align();
    }
};

// An image's texture rect: u from u0 to u1, v from vBottom to vTop.
struct FlareImageRect
{
    float u0, u1, vBottom, vTop;
};
// The image rect of a texture layout, each edge moved in by the half texel (hx, hy) where the
// layout insets it.
FlareImageRect GetFlareImageRect(int layout, uint32_t image, float hx, float hy);

class Flare : public NamedObject
{
    DECLARE_OBJECT_CLASS(Flare, NamedObject, 121)
public:
    Flare(MemoryLabel label, ObjectCreationMode mode);
    ~Flare() override;

    void ResetToDefaults() override;
    void AwakeAfterLoad(int awakeMode) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Draws every element around the camera-space point with brightness and entry colour; the
    // pass is applied by the caller.
    void DrawFlare(const Vector3f& point, float brightness, const ColorRGBAf& entryColor, const VertexChannelBindings& channels);

    Texture* GetTexture() const { return m_FlareTexture; }
    void SetTexture(Texture* texture) { m_FlareTexture = PPtr<Texture>(texture); m_HalfTexel[0] = -1.0f; }
    int GetTextureLayout() const { return m_TextureLayout; }
    void SetTextureLayout(int layout) { m_TextureLayout = layout; }
    std::vector<FlareElement>& GetElements() { return m_Elements; }
    bool GetUseFog() const { return m_UseFog; }
    void SetUseFog(bool useFog) { m_UseFog = useFog; }

private:
    PPtr<Texture> m_FlareTexture;
    int m_TextureLayout;
    std::vector<FlareElement> m_Elements;
    bool m_UseFog;
    // Half a texel of the texture; x below 0 while not yet known.
    float m_HalfTexel[2];
};

template <class TransferFunction>
void Flare::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_FlareTexture, "m_FlareTexture");
    transfer.Transfer(m_TextureLayout, "m_TextureLayout");
    transfer.Transfer(m_Elements, "m_Elements");
    transfer.Transfer(m_UseFog, "m_UseFog");
    transfer.Align();
}
