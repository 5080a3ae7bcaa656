#pragma once
// The component that shows a text in the 3D world: it lays the text out through the shared layout
// cache, copies the result scaled (y up) and anchored into a mesh of its own, and hands that mesh
// to the MeshRenderer beside it, which draws it with whatever material it holds. Each setter
// regenerates only when the value changes. Main thread only.

#include <string>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Scene/Component.h"
#include "Runtime/Text/Font.h"

class Mesh;

class TextMesh : public Varav::Component
{
    DECLARE_OBJECT_CLASS(TextMesh, Varav::Component, 102)
public:
    TextMesh(MemoryLabel label, ObjectCreationMode mode);
    ~TextMesh() override;

    static void RegisterCallbacks();
    static void InitializeClass();

    void AwakeAfterLoad(int awakeMode) override;
    void ResetToDefaults() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void SetText(const std::string& text);
    void SetFont(Font* font);
    void SetFontSize(int size);
    void SetFontStyle(int style);
    void SetAlignment(int alignment);
    void SetOffsetZ(float offset);
    void SetAnchor(int anchor);
    void SetCharacterSize(float size);
    void SetLineSpacing(float spacing);
    void SetTabSize(float size);
    void SetRichText(bool richText);
    void SetColor(const ColorRGBA32& color);

    const std::string& GetText() const { return m_Text; }
    // The font set, else the built-in "Arial.ttf".
    Font* GetFont() const;
    PPtr<Font> GetFontReference() const { return m_Font; }
    int GetFontSize() const { return m_FontSize; }
    int GetFontStyle() const { return m_FontStyle; }
    int GetAlignment() const { return m_Alignment; }
    float GetOffsetZ() const { return m_OffsetZ; }
    int GetAnchor() const { return m_Anchor; }
    float GetCharacterSize() const { return m_CharacterSize; }
    float GetLineSpacing() const { return m_LineSpacing; }
    float GetTabSize() const { return m_TabSize; }
    bool GetRichText() const { return m_RichText; }
    const ColorRGBA32& GetColor() const { return m_Color; }

    Mesh* GetMesh();
    void Regenerate();
    void AssignMeshToRenderer();
    // How often this text mesh regenerated (diagnostics).
    int GetRegenerationCount() const { return m_Regenerations; }

private:
    std::string m_Text;
    float m_OffsetZ;
    float m_CharacterSize;
    float m_LineSpacing;
    int16_t m_Anchor;
    int16_t m_Alignment;
    float m_TabSize;
    int m_FontSize;
    int m_FontStyle;
    bool m_RichText;
    PPtr<Font> m_Font;
    ColorRGBA32 m_Color;

    // The hidden mesh it writes, by instance ID: a world's teardown may delete it first.
    int32_t m_MeshID;
    int m_Regenerations;
};

template <class TransferFunction>
void TextMesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Text, "m_Text");
    transfer.Align();
    transfer.Transfer(m_OffsetZ, "m_OffsetZ");
    transfer.Transfer(m_CharacterSize, "m_CharacterSize");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_Anchor, "m_Anchor");
    transfer.Transfer(m_Alignment, "m_Alignment");
    transfer.Transfer(m_TabSize, "m_TabSize");
    transfer.Transfer(m_FontSize, "m_FontSize");
    transfer.Transfer(m_FontStyle, "m_FontStyle");
    transfer.Transfer(m_RichText, "m_RichText");
    transfer.Align();
    transfer.Transfer(m_Font, "m_Font");
    uint8_t* bytes = &m_Color.r;
    transfer.Transfer(bytes[0], "r");
    transfer.Transfer(bytes[1], "g");
    transfer.Transfer(bytes[2], "b");
    transfer.Transfer(bytes[3], "a");
}

// Regenerates every live text mesh (after a font's texture or awake changed its glyphs).
void RegenerateAllTextMeshes();
