/*
 * Lays a text out with TextFormatter, at one size or at a series of sizes until one fits the box,
 * and copies the last attempt into the generator's arrays. The attempts share one vertex buffer,
 * so the size to keep must be the one laid out last. The result is then shifted by anchor and
 * pivot and flipped from downward to upward y.
 */
#include "Runtime/Text/TextGenerator.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "Runtime/Text/Font.h"

namespace
{
const float kLargestFloat = 3.402823466e+38f;

// One try at one size. The formatter is optional because it serves a single run and is built again
// for each size.
struct Attempt
{
    std::optional<TextFormatter> formatter;
    bool firstLineFits = false;
    bool complete = false;
};
} // namespace

// Fails on a null font and when shrinking finds no size that fits; populated is then false and the
// arrays keep their earlier content. Text that is merely cut off by the box still succeeds in the
// modes that do not shrink.
bool TextGenerator::Populate_Internal(const std::u16string& text, Font* font, ColorRGBA32 color, int fontSize, int fontStyle, bool richText,
                                      int wrapMode, int anchor, Vector2f boxExtents, Vector2f pivot)
{
    populated = false;
    if (font == nullptr)
        return false;

    // Anchors count row by row: 5 is column 2, row 1. Values outside 0 to 8 mean the upper left.
    const int column = anchor >= 0 && anchor <= 8 ? anchor % 3 : 0;
    int row = anchor >= 0 && anchor <= 8 ? anchor / 3 : 0;
    int mode = wrapMode;
    // The fitting modes need glyphs at other sizes, so a font that is not dynamic just wraps in
    // the box.
    if (!font->IsDynamic() && mode >= kTextShrinkToFit && mode <= kTextBestFit)
        mode = kTextWrapInBox;

    const int requested = fontSize != 0 ? fontSize : font->m_FontSize;
    const int length = std::min(int(text.size()), int(TextFormatter::kMaxCharacters));
    vertices.reserve(size_t(length) * 4 + 4);
    std::vector<TextVertex> laidOut;
    laidOut.reserve(size_t(length) * 4 + 4);

    TextFormatterSettings settings;
    settings.font = font;
    settings.color = color;
    settings.size = requested;
    settings.style = fontStyle;
    settings.richText = richText;
    settings.tabSize = 4;
    settings.lineSpacing = 1;
    settings.pixelCorrect = false;
    settings.alignment = column == 1 ? kTextAlignCenter : column == 2 ? kTextAlignRight : kTextAlignLeft;
    settings.wrapWidth = mode == kTextUnbounded ? kLargestFloat : boxExtents.x;
    settings.maxHeight = mode == kTextUnbounded ? kLargestFloat : boxExtents.y;

    const uint16_t* units = reinterpret_cast<const uint16_t*>(text.data());
    Attempt attempt;
    // Lays out at size i (as a scale of the requested size); with firstLineOnly it stops when one line does not fit.
    auto layOut = [&](int size, bool firstLineOnly) {
        // The formatter multiplies this back by the requested size, 12 / 24 giving 12 pixels
        // again, and size tags shrink or grow in step.
        settings.scale = requested != 0 ? float(size) / float(requested) : 1.0f;
        attempt.formatter.emplace(units, length, settings, laidOut);
        attempt.firstLineFits = attempt.formatter->Begin();
        attempt.complete = false;
        if (attempt.firstLineFits || !firstLineOnly)
            attempt.complete = attempt.formatter->Layout();
        return attempt.firstLineFits && attempt.complete;
    };
    auto shrinkFrom = [&](int size) {
        // Tries each size down to 1. A start at 0 or below fails without building a formatter.
        for (; size > 0; --size)
            if (layOut(size, true))
                return true;
        return false;
    };
    // Called with the largest size known to fit laid out last.
    auto growFrom = [&](int size) {
        for (; size <= kLargestFitSize; ++size)
            if (!layOut(size, false))
                break;
        // The loop stops one past the last size that fitted, and that failed try has overwritten
        // the buffer. If 30 fits and 31 does not, 30 is laid out again.
        layOut(size - 1, false);
        return true;
    };

    bool output = true;
    switch (mode)
    {
    case kTextShrinkToFit:
        output = shrinkFrom(requested);
        break;
    case kTextGrowToFit:
        // When even the requested size does not fit, its clipped layout is the result.
        if (layOut(requested, false))
            growFrom(requested + 1);
        break;
    case kTextBestFit:
        if (layOut(requested, true))
            growFrom(requested + 1);
        else
            output = shrinkFrom(requested - 1);
        break;
    default:
        layOut(requested, false);
        break;
    }
    // Must come before the formatter is used, since a failed search may not have built one.
    if (!output)
        return false;

    const TextFormatter& formatter = *attempt.formatter;
    const Rectf textExtents = formatter.GetExtents();
    if (boxExtents.y < formatter.GetCurrentLineHeight() && row > 0)
        row = 0;
    // Settled before the offsets, which are measured in these extents and not in the box passed
    // in.
    extents = mode == kTextUnbounded ? Vector2f(std::floor(textExtents.width + 0.5f), std::floor(textExtents.height + 0.5f)) : boxExtents;

    // Never negative, so text taller than the box starts at its top whatever the row. A box of 100
    // with text of 60 leaves 40, and the middle row starts at 20.
    const float slack = std::max(extents.y - textExtents.height, 0.0f);
    const float offsetX = (column == 1 ? extents.x * 0.5f : column == 2 ? extents.x : 0.0f) - extents.x * pivot.x;
    const float offsetY = (row == 1 ? slack * 0.5f : row == 2 ? slack : 0.0f) - extents.y * (1.0f - pivot.y);

    vertices.assign(laidOut.begin(), laidOut.end());
    for (TextVertex& vertex : vertices)
    {
        vertex.position.x += offsetX;
        // With a height of 100 and a pivot of 0.5, offsetY is -50 for the top row, so the layout's
        // y of 0 becomes 50, the upper edge.
        vertex.position.y = -(offsetY + vertex.position.y);
    }
    const std::vector<Vector2f>& cursors = formatter.GetCursorPositions();
    const std::vector<float>& advances = formatter.GetAdvances();
    // Holds one record more than there are characters, for the caret after the last one.
    characters.resize(cursors.size());
    for (size_t i = 0; i < cursors.size(); ++i)
        characters[i] = {Vector2f(cursors[i].x + offsetX, -(offsetY + cursors[i].y)), i < advances.size() ? advances[i] : 0.0f};
    const std::vector<int>& starts = formatter.GetLineStarts();
    const std::vector<float>& heights = formatter.GetLineHeights();
    lines.resize(starts.size());
    // Heights are cut to whole numbers, 19.6 to 19.
    for (size_t i = 0; i < starts.size(); ++i)
        lines[i] = {starts[i], i < heights.size() ? int32_t(heights[i]) : 0};
    vertexCount = int(vertices.size());
    populated = true;
    return true;
}
