#pragma once
// The GUI element that draws a texture as a screen rectangle over the scene, as a nine-slice
// picture whose borders keep their pixel size; and DrawGUITexture, the same drawing for textured
// screen rectangles of the immediate-mode GUI and of scripts. Both build a small mesh in the
// device's dynamic vertex buffer and draw it with the shared material of the built-in shader
// "Internal-GUITexture.shader".

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Camera/ColorSerializeTraits.h"
#include "Runtime/LegacyEffects/GUIElement.h"
#include "Runtime/LegacyEffects/StoredFields.h"
#include "Runtime/Textures/Texture.h"

namespace ShaderLang
{
class PropertySheet;
}
namespace Varav
{
class Material;
}
class Shader;

class GUITexture : public GUIElement
{
    DECLARE_OBJECT_CLASS(GUITexture, GUIElement, 131)
public:
    GUITexture(MemoryLabel label, ObjectCreationMode mode);
    ~GUITexture() override;

    static void RegisterCallbacks();
    static void InitializeClass();
    static void CleanupClass();

    void ResetToDefaults() override;
    void AwakeAfterLoad(int awakeMode) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void RenderGUIElement(const Rectf& cameraRect) override;
    Rectf GetScreenRect(const Rectf& cameraRect) override;
    // The rect in pixels of a camera rect, inset included; computed without a texture too.
    Rectf CalculateScreenRect(const Rectf& cameraRect);

    void SetTexture(Texture* texture);
    Texture* GetTexture() const { return m_Texture; }
    void SetColor(const ColorRGBAf& color);
    const ColorRGBAf& GetColor() const { return m_Color; }
    const Rectf& GetPixelInset() const { return m_PixelInset; }
    void SetPixelInset(const Rectf& inset) { m_PixelInset = inset; }
    void SetBorders(int left, int right, int top, int bottom);
    int GetLeftBorder() const { return m_LeftBorder; }
    int GetRightBorder() const { return m_RightBorder; }
    int GetTopBorder() const { return m_TopBorder; }
    int GetBottomBorder() const { return m_BottomBorder; }

    // Null until built; shared with the passes that draw it.
    const ShaderLang::PropertySheet* GetPropertySheet() const { return m_Sheet; }

private:
    void BuildPropertySheet();
    void DrawSliced(const Rectf& rect);

    int m_LeftBorder;
    int m_RightBorder;
    int m_TopBorder;
    int m_BottomBorder;
    PPtr<Texture> m_Texture;
    ColorRGBAf m_Color;
    Rectf m_PixelInset;

    ShaderLang::PropertySheet* m_Sheet;
    int m_CachedWidth;
    int m_CachedHeight;
    int m_CachedMipReduction;
};

template <class TransferFunction>
void GUITexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Texture, "m_Texture");
    transfer.Transfer(m_Color, "m_Color");
    StoredFields::TransferRect(transfer, m_PixelInset, "m_PixelInset");
    transfer.Transfer(m_LeftBorder, "m_LeftBorder");
    transfer.Transfer(m_RightBorder, "m_RightBorder");
    transfer.Transfer(m_TopBorder, "m_TopBorder");
    transfer.Transfer(m_BottomBorder, "m_BottomBorder");
}

// The shared material of the built-in GUI texture shader, made on first need; null while the
// shader resource cannot be had.
Varav::Material* GetGUITextureMaterial();

// rect is in the caller's pixel space with y growing downwards; source is in texture coordinates
// and its bottom edge goes to the larger y. All borders 0 draw a 4-vertex quad, any other a
// 16-vertex nine-slice mesh. A null material takes the shared one.
void DrawGUITexture(const Rectf& rect, Texture* texture, const Rectf& source, int leftBorder, int rightBorder, int topBorder,
                    int bottomBorder, ColorRGBA32 color, Varav::Material* material);
void DrawGUITextureSimple(const Rectf& rect, Texture* texture, ColorRGBA32 color, Varav::Material* material);
void DrawGUITextureBordered(const Rectf& rect, Texture* texture, int leftBorder, int rightBorder, int topBorder, int bottomBorder,
                            ColorRGBA32 color, Varav::Material* material);
// Sets "_MainTex" of the sheet, scaled for a texture the device pads to a power of two.
void SetGUITextureSheetTexture(ShaderLang::PropertySheet& sheet, Texture* texture);

// One vertex of the two meshes: position (z 0), colour, one texture coordinate.
struct GUITextureVertex
{
    float x, y, z;
    ColorRGBA32 color;
    float u, v;
};
static_assert(sizeof(GUITextureVertex) == 24, "position, colour, one texture coordinate");
