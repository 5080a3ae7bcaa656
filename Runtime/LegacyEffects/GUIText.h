#pragma once
// The GUI element that draws one block of text over the scene, laid out and meshed by the shared
// text layout cache. Pixel-correct text sits on whole pixels at the font's own size; otherwise it
// scales with the viewport and the transform's scale. Without a font or material of its own it
// takes the built-in "Arial.ttf" and that font's material.

#include <string>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/LegacyEffects/GUIElement.h"
#include "Runtime/LegacyEffects/StoredFields.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Text/Font.h"

class TextMeshGenerator;

class GUIText : public GUIElement
{
    DECLARE_OBJECT_CLASS(GUIText, GUIElement, 132)
public:
    GUIText(MemoryLabel label, ObjectCreationMode mode);
    ~GUIText() override;

    void ResetToDefaults() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void RenderGUIElement(const Rectf& cameraRect) override;
    // Uses the window's pixel size, whatever camera rect it is given.
    Rectf GetScreenRect(const Rectf& cameraRect) override;

    // Both null when no font could be had, or no material for it.
    void GetFontAndMaterial(Font*& font, Varav::Material*& material);
    Font* GetFont();
    Varav::Material* GetMaterial();
    // The references as stored, without any fallback.
    Font* GetOwnFont() const { return m_Font; }
    Varav::Material* GetOwnMaterial() const { return m_Material; }
    void SetFont(Font* font) { m_Font = PPtr<Font>(font); }
    void SetMaterial(Varav::Material* material) { m_Material = PPtr<Varav::Material>(material); }

    const std::string& GetText() const { return m_Text; }
    void SetText(const std::string& text) { m_Text = text; }
    int GetAnchor() const { return m_Anchor; }
    void SetAnchor(int anchor) { m_Anchor = int16_t(anchor); }
    int GetAlignment() const { return m_Alignment; }
    void SetAlignment(int alignment) { m_Alignment = int16_t(alignment); }
    float GetLineSpacing() const { return m_LineSpacing; }
    void SetLineSpacing(float spacing) { m_LineSpacing = spacing; }
    float GetTabSize() const { return m_TabSize; }
    void SetTabSize(float size) { m_TabSize = size; }
    bool GetPixelCorrect() const { return m_PixelCorrect; }
    void SetPixelCorrect(bool pixelCorrect) { m_PixelCorrect = pixelCorrect; }
    bool GetRichText() const { return m_RichText; }
    void SetRichText(bool richText) { m_RichText = richText; }
    const Vector2f& GetPixelOffset() const { return m_PixelOffset; }
    void SetPixelOffset(const Vector2f& offset) { m_PixelOffset = offset; }
    int GetFontSize() const { return m_FontSize; }
    void SetFontSize(int size) { m_FontSize = size; }
    int GetFontStyle() const { return m_FontStyle; }
    void SetFontStyle(int style) { m_FontStyle = style; }
    const ColorRGBA32& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBA32& color) { m_Color = color; }

private:
    TextMeshGenerator& GetTextBlock(Font* font, Vector2f& anchorOffset);

    std::string m_Text;
    int16_t m_Alignment;
    int16_t m_Anchor;
    float m_LineSpacing;
    float m_TabSize;
    bool m_PixelCorrect;
    bool m_RichText;
    Vector2f m_PixelOffset;
    int m_FontSize;
    int m_FontStyle;
    ColorRGBA32 m_Color;
    PPtr<Font> m_Font;
    PPtr<Varav::Material> m_Material;
};

template <class TransferFunction>
void GUIText::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Text, "m_Text");
    transfer.Align();
    transfer.Transfer(m_Anchor, "m_Anchor");
    transfer.Transfer(m_Alignment, "m_Alignment");
    StoredFields::TransferVector2(transfer, m_PixelOffset, "m_PixelOffset");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_TabSize, "m_TabSize");
    transfer.Transfer(m_Font, "m_Font");
    transfer.Transfer(m_Material, "m_Material");
    transfer.Transfer(m_FontSize, "m_FontSize");
    transfer.Transfer(m_FontStyle, "m_FontStyle");
    StoredFields::TransferPackedColor(transfer, m_Color, "m_Color");
    transfer.Transfer(m_PixelCorrect, "m_PixelCorrect");
    transfer.Transfer(m_RichText, "m_RichText");
    transfer.Align();
}

// Forgets the built-in font's first-load check (tests that swap the resource table).
void ResetGUITextBuiltinFontCheck();
