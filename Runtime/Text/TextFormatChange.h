#pragma once
// A rich-text tag as the formatter applies it, and the seam through which the tag parser hands
// them over. The parser produces the changes in text order; until one is installed, rich text
// lays out with no tags. A quad is a change with the image flag followed by a zero-length copy
// that closes it.

#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/Rect.h"

struct TextFormatChange
{
    enum Flags : uint16_t
    {
        kBold = 1,
        kItalic = 2,
        kColor = 4,
        kSize = 8,
        kMaterial = 16,
        kImage = 32,
        kClosing = 0x8000
    };
    // Font sizes from markup saturate here: eight glyphs of it still fit a row of the glyph
    // cache's largest texture (4096).
    static constexpr int kMaxSize = 512;
    // Index of the tag's first character and the characters the tag occupies.
    int position = 0;
    int length = 0;
    // RGBA, red in the low byte.
    uint32_t color = 0xFFFFFFFFu;
    // Pixels: a size tag's already multiplied by the layout scale, a quad's as written. At most
    // kMaxSize, which a glyph of the cache's largest texture still fits.
    int size = 0;
    int material = 0;
    Rectf image = Rectf(0, 0, 1, 1);
    uint16_t flags = 0;
};

// The format stack entry: style bits, colour, size (0: the font's own) and material index.
struct TextFormatState
{
    int style = 0;
    uint32_t color = 0xFFFFFFFFu;
    int size = 0;
    int material = 0;
};

typedef void (*RichTextFormatParser)(const uint16_t* text, int length, float scale, std::vector<TextFormatChange>& out);
void SetRichTextFormatParser(RichTextFormatParser parser);
RichTextFormatParser GetRichTextFormatParser();

// Applies one change to a stack: a closing tag pops (never the base entry), any other pushes a
// copy of the top with the change's parts.
void ApplyTextFormatChange(std::vector<TextFormatState>& stack, const TextFormatChange& change);
