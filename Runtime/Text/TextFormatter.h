#pragma once
// Lays a UTF-16 text out into quads: one per character (four vertices TL, TR, BR, BL), triangles
// per material, cursor positions, line starts and heights. Layout space has x to the right and y
// downward; the pen's y is the top of the current line. Lines are aligned around x = 0. Word
// boundaries are spaces and tabs only; trailing whitespace never counts in a line's width.
// One formatter lives for one layout run.

#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Text/TextFormatChange.h"

class Font;

// The 24-byte text vertex (channels position, colour and uv0).
struct TextVertex
{
    Vector3f position;
    ColorRGBA32 color;
    Vector2f uv;
};
static_assert(sizeof(TextVertex) == 24, "the text vertex is 24 bytes");

enum TextAlignment
{
    kTextAlignLeft = 0,
    kTextAlignCenter = 1,
    kTextAlignRight = 2,
    // From the anchor's column.
    kTextAlignAuto = 3
};

struct TextFormatterSettings
{
    Font* font = nullptr;
    ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255);
    // 0: the font's own size.
    int size = 0;
    // 0 or less: no wrapping.
    float wrapWidth = 0;
    float maxHeight = 3.402823466e+38f;
    bool richText = false;
    bool pixelCorrect = false;
    int style = 0;
    int tabSize = 4;
    float lineSpacing = 1;
    int alignment = kTextAlignLeft;
    float scale = 1;
};

class TextFormatter
{
public:
    enum
    {
        kMaxMaterials = 8,
        // 4 * count + 4 vertices stay addressable by 16-bit indices.
        kMaxCharacters = 16382
    };

    TextFormatter(const uint16_t* text, int length, const TextFormatterSettings& settings, std::vector<TextVertex>& vertices);

    // Whether the maximum height holds one line.
    bool Begin();
    // The character loop; false when the text ran out of height before its end.
    bool Layout();

    void AlignLine(int first, int last, float width);
    Rectf GetExtents() const;

    int GetCharacterCount() const { return m_Count; }
    int GetMaterialCount() const { return m_MaterialCount; }
    const std::vector<uint16_t>& GetIndices(int material) const { return m_Indices[material]; }
    const std::vector<Vector2f>& GetCursorPositions() const { return m_CursorPositions; }
    const std::vector<float>& GetAdvances() const { return m_Advances; }
    const std::vector<int>& GetLineStarts() const { return m_LineStarts; }
    const std::vector<float>& GetLineHeights() const { return m_LineHeights; }
    float GetCurrentLineHeight() const { return m_LineHeight; }
    float GetDefaultLineHeight() const { return m_DefaultLineHeight; }
    const std::vector<TextFormatChange>& GetFormatChanges() const { return m_Formats; }

private:
    float Round(float value) const;
    float LineHeightFor(int size) const;
    void WriteDegenerate(int i);
    void WriteGlyph(int i, int code, const TextFormatState& state, float& advance);
    void WriteImage(int i, const TextFormatChange& change, const TextFormatState& state);
    void AddQuadIndices(int i, int material);
    void MoveCharacters(int first, int last, float dx, float dy);
    void DropCharactersFrom(int first);
    bool Newline(int i);
    void Tab(int i);
    void Space(int i, const TextFormatState& state);
    bool Glyph(int i, int code, const TextFormatState& state);

    const uint16_t* m_Text;
    int m_Count;
    TextFormatterSettings m_Settings;
    int m_PixelSize;
    std::vector<TextVertex>& m_Vertices;

    float m_PenX = 0, m_PenY = 0;
    float m_LineHeight = 0, m_DefaultLineHeight = 0;
    float m_LineWidth = 0, m_PendingWhitespace = 0, m_WordWidth = 0;
    float m_WhitespaceStartX = 0, m_WordStartX = 0, m_Widest = 0;
    int m_LineStart = 0, m_WordStart = 0;
    bool m_FirstLine = true;
    float m_FirstLineOffset = 0;
    int m_Previous = -1;
    size_t m_NextFormat = 0;
    std::vector<TextFormatState> m_Stack;
    std::vector<TextFormatChange> m_Formats;

    std::vector<uint16_t> m_Indices[kMaxMaterials];
    int m_MaterialCount = 1;
    std::vector<Vector2f> m_CursorPositions;
    std::vector<float> m_Advances;
    std::vector<float> m_CharacterLineHeights;
    std::vector<int> m_LineStarts;
    std::vector<float> m_LineHeights;
};
