#pragma once
// The cache of laid-out texts that the 3D text component and the GUI share. An entry is keyed by
// everything that changes the layout; its result lives in a hidden mesh (and a copy of the quads
// for drawing through the device's dynamic buffer). The entry knows its mesh by instance ID only:
// a world that deletes every object before the cache is cleared leaves the entry a mesh it finds
// gone, never one it reads after it was freed. An entry not asked for in more than 5 frames
// goes, and so does everything after a level load or a font texture rebuild. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Text/TextFormatter.h"

class Font;
class Mesh;
struct VertexChannelBindings;

enum TextAnchor
{
    kUpperLeft = 0,
    kUpperCenter,
    kUpperRight,
    kMiddleLeft,
    kMiddleCenter,
    kMiddleRight,
    kLowerLeft,
    kLowerCenter,
    kLowerRight,
    // Looks up an entry of any anchor.
    kDontCareAnchor
};

class TextMeshGenerator
{
public:
    TextMeshGenerator(const std::u16string& text, Font* font, int anchor, int alignment, float wrapWidth, float tabSize, float lineSpacing,
                      bool richText, bool pixelCorrect, ColorRGBA32 color, int fontSize, int fontStyle);
    ~TextMeshGenerator();
    TextMeshGenerator(const TextMeshGenerator&) = delete;
    TextMeshGenerator& operator=(const TextMeshGenerator&) = delete;

    void Generate();
    // Draws the quads through the device's dynamic buffer with the pass's channel binding.
    void RenderWithMaterial(const VertexChannelBindings& channels);
    Vector2f GetCursorPosition(const Rectf& rect, int index) const;
    int GetCursorIndexAtPosition(const Rectf& rect, const Vector2f& point) const;

    Font* GetFont() const;
    // Null once the mesh is gone.
    Mesh* GetMesh() const;
    const Rectf& GetExtents() const { return m_Extents; }
    const std::vector<Vector2f>& GetCursorPositions() const { return m_CursorPositions; }
    const std::vector<TextVertex>& GetVertices() const { return m_Vertices; }
    int GetLineCount() const { return m_LineCount; }

    std::u16string m_Text;
    int32_t m_FontID;
    int m_Anchor;
    int m_Alignment;
    float m_WrapWidth;
    float m_TabSize;
    float m_LineSpacing;
    bool m_RichText;
    bool m_PixelCorrect;
    ColorRGBA32 m_Color;
    int m_FontSize;
    int m_FontStyle;
    uint32_t m_LastUsedFrame;

private:
    Rectf m_Extents;
    int32_t m_MeshID;
    std::vector<Vector2f> m_CursorPositions;
    std::vector<TextVertex> m_Vertices;
    std::vector<uint16_t> m_Indices;
    int m_LineCount;
};

// A null font means the built-in "Arial.ttf". Alignment 3 comes from the anchor's column.
TextMeshGenerator& GetCachedTextLayout(const std::u16string& text, Font* font, int anchor, int alignment, float wrapWidth, float tabSize,
                                       float lineSpacing, bool richText, bool pixelCorrect, ColorRGBA32 color, int fontSize = 0,
                                       int fontStyle = 0);
// The hidden mesh a text writes its layout into, by its instance ID: null for 0 and once a world's
// teardown deleted it.
Mesh* FindHiddenTextMesh(int32_t meshID);
// A new hidden mesh for a text's layout.
Mesh* CreateHiddenTextMesh();

Vector2f CalculateTextAnchorOffset(const TextMeshGenerator& entry, const Rectf& rect);
void ReleaseUnusedTextLayouts();
void ClearTextLayoutCache();
size_t GetTextLayoutCacheSize();
// The player loop's per-frame release and the level load's clear.
void InstallTextLayoutCacheStages();

// The UTF-16 form of a UTF-8 text; invalid UTF-8 gives an empty text.
std::u16string TextToUTF16(const std::string& text);
