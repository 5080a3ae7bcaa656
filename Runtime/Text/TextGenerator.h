#pragma once
// The UI text generator: lays a text out into plain arrays (24-byte vertices, 12-byte characters,
// 8-byte lines) that the managed side copies byte for byte, placed in a box by an anchor and a
// pivot, with y growing upward. It can search for the font size that fits the box. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Text/TextFormatter.h"

class Font;

enum TextWrapMode
{
    // Wraps at the box's width and stops at its height.
    kTextWrapInBox = 0,
    // No limits; the box becomes the text's own size.
    kTextUnbounded = 1,
    // The largest size not above the requested one whose text fits the box.
    kTextShrinkToFit = 2,
    // The largest size from the requested one up whose text fits the box.
    kTextGrowToFit = 3,
    // Shrinks or grows, whichever the requested size needs.
    kTextBestFit = 4
};

struct TextGeneratorCharacter
{
    Vector2f cursor;
    float advance;
};
static_assert(sizeof(TextGeneratorCharacter) == 12, "the character record is 12 bytes");

struct TextGeneratorLine
{
    int32_t start;
    int32_t height;
};
static_assert(sizeof(TextGeneratorLine) == 8, "the line record is 8 bytes");

struct TextGenerator
{
    enum
    {
        // Growing stops here even when the box would hold more.
        kLargestFitSize = 1024
    };

    std::vector<TextVertex> vertices;
    std::vector<TextGeneratorCharacter> characters;
    std::vector<TextGeneratorLine> lines;
    bool populated = false;
    Vector2f extents;
    int vertexCount = 0;

    // Text is UTF-16. Answers the populated flag.
    bool Populate_Internal(const std::u16string& text, Font* font, ColorRGBA32 color, int fontSize, int fontStyle, bool richText,
                           int wrapMode, int anchor, Vector2f boxExtents, Vector2f pivot);
};
