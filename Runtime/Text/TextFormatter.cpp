/*
 * Turns text into quads in one pass over its characters. The constructor sizes the vertex array
 * and sets the base format, Begin collects the tag changes, has the font cache the glyphs and
 * sizes the per-character arrays, and Layout then walks the text, so the three run in that order.
 * Character i owns vertices 4 * i to 4 * i + 3 whether or not it is visible. Characters are
 * written at the pen, and a finished line is then shifted for tall sizes and alignment, so
 * vertices and cursor positions have to move together.
 */
#include "Runtime/Text/TextFormatter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Text/Font.h"

namespace
{
// Works by shifts, so the byte order in memory plays no part: 0xFF0000FF gives r 255, g 0, b 0, a
// 255. FromColor is the exact inverse.
ColorRGBA32 ToColor(uint32_t rgba)
{
    ColorRGBA32 color;
    color.r = uint8_t(rgba);
    color.g = uint8_t(rgba >> 8);
    color.b = uint8_t(rgba >> 16);
    color.a = uint8_t(rgba >> 24);
    return color;
}

uint32_t FromColor(const ColorRGBA32& color)
{
    return uint32_t(color.r) | uint32_t(color.g) << 8 | uint32_t(color.b) << 16 | uint32_t(color.a) << 24;
}
} // namespace

// A negative length counts as empty and a longer text is cut to kMaxCharacters, where the last
// vertex index is 4 * 16382 + 3 = 65531. The text is not copied and the vertices are the caller's
// own vector, so both must outlive the formatter.
TextFormatter::TextFormatter(const uint16_t* text, int length, const TextFormatterSettings& settings, std::vector<TextVertex>& vertices)
    : m_Text(text), m_Count(std::clamp(length, 0, int(kMaxCharacters))), m_Settings(settings), m_PixelSize(0), m_Vertices(vertices)
{
    const int size = settings.size != 0 ? settings.size : (settings.font != nullptr ? settings.font->m_FontSize : 0);
    // Rounds half up to whole pixels: size 13 at scale 1.5 is 19.5 and becomes 20.
    m_PixelSize = int(std::floor(settings.scale * float(size) + 0.5f));
    // One quad more than there are characters, because the end of the text is laid out as a
    // newline at index m_Count and writes four vertices too.
    m_Vertices.assign(size_t(m_Count + 1) * 4, TextVertex());
    TextFormatState base;
    base.style = settings.style;
    base.color = FromColor(settings.color);
    base.size = m_PixelSize;
    // The base size is stored already scaled, as size tags are, so the glyph code must not apply
    // the scale again.
    m_Stack.push_back(base);
}

// Halves go up, also below zero: 2.5 becomes 3 and -2.5 becomes -2.
float TextFormatter::Round(float value) const
{
    return m_Settings.pixelCorrect ? std::floor(value + 0.5f) : value;
}

float TextFormatter::LineHeightFor(int size) const
{
    return Round(m_Settings.font->GetLineSpacingForSize(size) * m_Settings.lineSpacing);
}

// Layout indexes the arrays sized here, so this must run first. A false answer does not stop
// Layout from being called afterwards; that is the caller's choice.
bool TextFormatter::Begin()
{
    Font& font = *m_Settings.font;
    m_Formats.clear();
    if (m_Settings.richText)
        if (RichTextFormatParser parser = GetRichTextFormatParser())
            parser(m_Text, m_Count, m_Settings.scale, m_Formats);

    // Ends as the smallest size in the text, which sets the default line height: with a base of
    // 20, a tag of 12 gives 12 and a tag of 30 leaves 20. Lines with larger characters are raised
    // above that default while they are laid out.
    int referenceSize = m_PixelSize;
    int largestMaterial = 0;
    for (TextFormatChange& change : m_Formats)
    {
        // The material picks one of the kMaxMaterials index lists, so an index outside the range
        // falls back to material 0 with a warning.
        if ((change.flags & (TextFormatChange::kMaterial | TextFormatChange::kImage)) && (change.material < 0 || change.material >= kMaxMaterials))
        {
            char message[96];
            std::snprintf(message, sizeof(message), "Only %d materials are allowed per TextMesh.", int(kMaxMaterials));
            WarningString(message);
            change.material = 0;
        }
        largestMaterial = std::max(largestMaterial, change.material);
        if (change.flags & TextFormatChange::kSize)
            referenceSize = std::min(referenceSize, change.size != 0 ? change.size : m_PixelSize);
    }
    m_MaterialCount = largestMaterial + 1;
    m_Indices[0].reserve(size_t(m_Count) * 6);

    // The font is given every size and style the tags ask for before the first glyph is looked up,
    // hence after the parser has filled m_Formats.
    font.CacheFontForText(m_Text, m_Count, m_PixelSize, m_Settings.style, m_Formats);

    m_DefaultLineHeight = LineHeightFor(referenceSize);
    m_LineHeight = m_DefaultLineHeight;
    m_CursorPositions.assign(size_t(m_Count) + 1, Vector2f());
    m_Advances.assign(size_t(m_Count) + 1, 0.0f);
    m_CharacterLineHeights.assign(size_t(m_Count) + 1, 0.0f);
    return m_Settings.maxHeight >= m_DefaultLineHeight;
}

// Puts all four corners on the pen and adds no indices, so spaces, tags and line ends draw nothing
// yet keep their place in the vertex numbering.
void TextFormatter::WriteDegenerate(int i)
{
    const ColorRGBA32 color = ToColor(m_Stack.back().color);
    for (int k = 0; k < 4; ++k)
    {
        TextVertex& vertex = m_Vertices[size_t(i) * 4 + k];
        vertex.position = Vector3f(m_PenX, m_PenY, 0);
        vertex.color = color;
        vertex.uv = Vector2f(0, 0);
    }
}

// Two triangles per quad: character 2 starts at vertex 8 and gives 9, 10, 8 and 10, 11, 8. The
// last index is the quad's first vertex, and DropCharactersFrom relies on that.
void TextFormatter::AddQuadIndices(int i, int material)
{
    std::vector<uint16_t>& list = m_Indices[std::clamp(material, 0, int(kMaxMaterials) - 1)];
    const uint16_t first = uint16_t(4 * i);
    const uint16_t quad[6] = {uint16_t(first + 1), uint16_t(first + 2), first, uint16_t(first + 2), uint16_t(first + 3), first};
    list.insert(list.end(), quad, quad + 6);
}

// The range includes last, and one that ends before it starts moves nothing. Cursor positions
// shift with the vertices so that the caret stays on its character.
void TextFormatter::MoveCharacters(int first, int last, float dx, float dy)
{
    last = std::min(last, m_Count);
    for (int i = std::max(first, 0); i <= last; ++i)
    {
        for (int k = 0; k < 4; ++k)
        {
            Vector3f& position = m_Vertices[size_t(i) * 4 + k].position;
            position.x += dx;
            position.y += dy;
        }
        m_CursorPositions[i].x += dx;
        m_CursorPositions[i].y += dy;
    }
}

void TextFormatter::DropCharactersFrom(int first)
{
    // Each list grows in character order, so quads can be taken off its end until one before the
    // limit turns up. Dropping from character 3 gives limit 12: its quad ends in index 12 and
    // goes, while character 2 ends in 8 and stays.
    const uint16_t limit = uint16_t(4 * first);
    for (std::vector<uint16_t>& list : m_Indices)
        while (list.size() >= 6 && list[list.size() - 1] >= limit)
            list.resize(list.size() - 6);
    // The dropped vertices stay in the array, gathered on one point, so its size still matches the
    // character count.
    for (size_t v = size_t(first) * 4; v < m_Vertices.size(); ++v)
        m_Vertices[v].position = m_Vertices[size_t(first) * 4].position;
}

// Expects a line that still starts at x = 0, so it may run once per line. A width of 100 shifts by
// -50 when centred and by -100 when right aligned; other alignments leave the line where it is.
void TextFormatter::AlignLine(int first, int last, float width)
{
    float shift = 0;
    if (m_Settings.alignment == kTextAlignCenter)
        shift = -Round(width * 0.5f);
    else if (m_Settings.alignment == kTextAlignRight)
        shift = -width;
    if (shift != 0)
        MoveCharacters(first, last, shift, 0);
}

Rectf TextFormatter::GetExtents() const
{
    // After a finished line the pen is at its bottom. The offset that moved the first line's
    // baseline is not part of the text's height and is taken out again.
    const float height = m_PenY - m_FirstLineOffset;
    switch (m_Settings.alignment)
    {
    case kTextAlignCenter:
        // Rounds the left edge the way AlignLine rounds its shift: a widest line of 5 starts at -3
        // in both.
        if (m_Settings.pixelCorrect)
            return Rectf(-std::floor(m_Widest * 0.5f + 0.5f), 0, std::floor(m_Widest + 0.5f), height);
        return Rectf(-m_Widest * 0.5f, 0, m_Widest, height);
    case kTextAlignRight:
    {
        const float width = Round(m_Widest);
        return Rectf(-width, 0, width, height);
    }
    default:
        return Rectf(0, 0, m_Widest, height);
    }
}

// Fills the slot of the tag's last character, which Layout has just collapsed onto the pen. The
// height is the ascent at the current size and the width follows the image's proportions: ascent
// 16 at font size 20 and state size 40 gives 32, and an image twice as wide as high is then 64
// wide. An image of height 0 gets no width.
void TextFormatter::WriteImage(int i, const TextFormatChange& change, const TextFormatState& state)
{
    const Font& font = *m_Settings.font;
    float h = font.m_Ascent;
    if (font.m_FontSize != 0)
        h = font.m_Ascent * float(state.size != 0 ? state.size : font.m_FontSize) / float(font.m_FontSize);
    const float w = change.image.height != 0 ? h * change.image.width / change.image.height : 0.0f;
    const float x = m_PenX, baseline = m_PenY + font.m_Ascent;
    const Rectf& q = change.image;
    const ColorRGBA32 color = ToColor(state.color);
    TextVertex* quad = &m_Vertices[size_t(i) * 4];
    quad[0] = {Vector3f(x, baseline - h, 0), color, Vector2f(q.x, q.y + q.height)};
    quad[1] = {Vector3f(x + w, baseline - h, 0), color, Vector2f(q.x + q.width, q.y + q.height)};
    quad[2] = {Vector3f(x + w, baseline, 0), color, Vector2f(q.x + q.width, q.y)};
    quad[3] = {Vector3f(x, baseline, 0), color, Vector2f(q.x, q.y)};
    AddQuadIndices(i, state.material);
    m_PenX += Round(w);
    m_LineWidth = m_PenX;
    // The quad's width raises the line, not its height.
    m_LineHeight = std::max(m_LineHeight, w);
}

// The loop runs one step past the last character and treats the end as a newline, so the last line
// is aligned and recorded by the same code as the others.
bool TextFormatter::Layout()
{
    for (int i = 0; i <= m_Count; ++i)
    {
        bool atEnd = false;
        // Tags that touch are taken in one go: skipping the first leaves i at its end, where the
        // next one starts. For a three-character tag at 0, characters 0 to 2 collapse onto the pen
        // and character 3 is the first laid out in the new format.
        while (m_NextFormat < m_Formats.size() && m_Formats[m_NextFormat].position <= i)
        {
            const TextFormatChange& change = m_Formats[m_NextFormat++];
            const int end = change.position + change.length;
            int last = -1;
            for (; i < end && i < m_Count; ++i)
            {
                m_CursorPositions[i] = Vector2f(m_PenX, m_PenY);
                m_CharacterLineHeights[i] = m_LineHeight;
                WriteDegenerate(i);
                last = i;
            }
            // Applied after the skip, so the image below is drawn with the state its own tag has
            // just pushed.
            ApplyTextFormatChange(m_Stack, change);
            // The zero-length copy that closes a quad skips no characters and leaves last at -1,
            // so it draws no second image.
            if ((change.flags & TextFormatChange::kImage) && last >= 0)
                WriteImage(last, change, m_Stack.back());
            // A tag reaching past the cut text ends the tag handling, and i is brought back to
            // m_Count to stay inside the arrays.
            if (end > m_Count)
            {
                i = m_Count;
                atEnd = true;
                break;
            }
        }
        (void)atEnd;
        const TextFormatState state = m_Stack.back();
        m_CharacterLineHeights[i] = LineHeightFor(state.size);
        m_CursorPositions[i] = Vector2f(m_PenX, m_PenY);

        const int code = i == m_Count ? '\n' : int(m_Text[i]);
        switch (code)
        {
        case '\t':
            Tab(i);
            break;
        case ' ':
            Space(i, state);
            break;
        case '\n':
            // Running out of height after the last line loses no text, so at the end of the text
            // this still counts as complete.
            if (!Newline(i))
                return i == m_Count;
            break;
        default:
            if (!Glyph(i, code, state))
                return false;
            break;
        }
    }
    return true;
}

// The advance is held in m_PendingWhitespace and joins the line's width when a glyph follows. Two
// spaces of 5 at pen 40 leave the whitespace start at 40, the line's edge if it breaks here, and
// the word start at 50.
void TextFormatter::Space(int i, const TextFormatState& state)
{
    WriteDegenerate(i);
    const float advance = m_Settings.font->GetCharacterAdvance(' ', state.size, state.style);
    m_Advances[i] = advance;
    if (m_PendingWhitespace == 0)
        m_WhitespaceStartX = m_PenX;
    m_PendingWhitespace += advance;
    m_WordStart = i + 1;
    m_WordWidth = 0;
    m_PenX += advance;
    m_WordStartX = m_PenX;
}

// Moves to the next multiple of the tab size, in layout units: with size 4, a pen at 9 goes to 12
// and a pen already at 8 goes to 12 as well. Unlike spaces, the distance counts in the line's
// width at once.
void TextFormatter::Tab(int i)
{
    if (m_PendingWhitespace == 0)
        m_WhitespaceStartX = m_PenX;
    m_PendingWhitespace = 0;
    const float tab = float(m_Settings.tabSize);
    // A tab size of 0 would divide by zero: such a tab stays where the pen is.
    const float stop = tab > 0 ? tab * (std::floor(m_PenX / tab) + 1) : m_PenX;
    if (m_Settings.wrapWidth <= 0 || stop <= m_Settings.wrapWidth)
    {
        m_PenX = m_LineWidth = m_WordStartX = stop;
        WriteDegenerate(i);
        m_WordStart = i + 1;
        m_WordWidth = 0;
        return;
    }
    // The stop lies beyond the wrap width, so the line ends here with the tab as its last
    // character, and the next line begins one tab in.
    WriteDegenerate(i);
    AlignLine(m_LineStart, i, m_LineWidth);
    m_LineStarts.push_back(m_LineStart);
    m_LineHeights.push_back(m_LineHeight);
    m_Widest = std::max(m_Widest, m_LineWidth);
    m_PenY += m_DefaultLineHeight;
    m_LineHeight = m_DefaultLineHeight;
    m_PenX = m_LineWidth = tab;
    m_Widest = std::max(m_Widest, tab);
    m_LineStart = m_WordStart = i + 1;
}

// Pen, line lists and widest line are brought up to date before the height test, so GetExtents
// covers this line even when the answer is false.
bool TextFormatter::Newline(int i)
{
    const Font& font = *m_Settings.font;
    WriteDegenerate(i);
    AlignLine(m_LineStart, i, m_LineWidth);
    float recorded;
    if (font.IsDynamic() && m_FirstLine)
    {
        // Moves the first baseline by the ascent's share of the change in height: ascent 16, line
        // spacing 20 and line height 40 give 16 * (2 - 1) = 16.
        const float offset = font.m_LineSpacing != 0 ? Round(font.m_Ascent * (m_LineHeight / font.m_LineSpacing - 1)) : 0.0f;
        MoveCharacters(m_LineStart, i, 0, offset);
        m_FirstLine = false;
        m_FirstLineOffset = offset;
        recorded = offset + m_DefaultLineHeight;
    }
    else
    {
        // Characters were placed for a default line, so a taller one goes down by the excess:
        // height 30 over a default of 20 moves it by 10.
        if (m_LineHeight > m_DefaultLineHeight)
            MoveCharacters(m_LineStart, i, 0, m_LineHeight - m_DefaultLineHeight);
        recorded = m_LineHeight;
        // Reached for dynamic fonts after their first line, since other fonts leave m_FirstLine
        // set. An empty line inside a larger size tag takes the height of that size, although no
        // glyph has raised it.
        if (!m_FirstLine && m_LineHeight == m_DefaultLineHeight)
            recorded = m_CharacterLineHeights[i];
    }
    m_PenY += recorded;
    m_LineStarts.push_back(m_LineStart);
    m_LineHeights.push_back(recorded);
    m_LineHeight = m_DefaultLineHeight;
    m_Widest = std::max(m_Widest, m_LineWidth);
    // Asks whether another default line fits: with a limit of 50 and lines of 20, a pen at 40
    // would need 60 and layout stops.
    if (m_Settings.maxHeight < m_DefaultLineHeight + m_PenY - m_FirstLineOffset)
        return false;
    m_PenX = m_LineWidth = m_PendingWhitespace = 0;
    m_LineStart = m_WordStart = i + 1;
    return true;
}

// Writes the quad at the pen and hands back the advance without applying it, because Glyph must
// first decide whether the word wraps. Kerning does move the pen here.
void TextFormatter::WriteGlyph(int i, int code, const TextFormatState& state, float& advance)
{
    Font& font = *m_Settings.font;
    Rectf vert, uv;
    bool flipped = false;
    font.GetCharacterInfoForSize(code, state.size, state.style, vert, uv, flipped);
    advance = font.GetCharacterAdvance(code, state.size, state.style);
    if (m_Settings.pixelCorrect)
    {
        advance = Round(advance);
        vert = Rectf(Round(vert.x), Round(vert.y), Round(vert.width), Round(vert.height));
    }
    if (font.HasKerningValues() && m_Previous != -1)
    {
        float kerning = 0;
        if (font.GetKerning(uint16_t(m_Previous), uint16_t(code), kerning))
        {
            // Kerning is given at the font's own size: -2 in a font of 20 laid out at 40 pixels
            // becomes -4.
            if (m_PixelSize != 0 && font.m_FontSize != 0)
                kerning = Round(kerning * float(m_PixelSize) / float(font.m_FontSize));
            m_PenX += kerning;
        }
    }
    const float x = m_PenX, y = m_PenY;
    const ColorRGBA32 color = ToColor(state.color);
    Vector2f uvTL(uv.x, uv.y + uv.height), uvTR(uv.x + uv.width, uv.y + uv.height), uvBR(uv.x + uv.width, uv.y), uvBL(uv.x, uv.y);
    // Swapping one pair of opposite corners transposes the texture coordinates, which is how a
    // flipped glyph is read upright.
    if (flipped)
        std::swap(uvTL, uvBR);
    TextVertex* quad = &m_Vertices[size_t(i) * 4];
    quad[0] = {Vector3f(x + vert.x, y - vert.y, 0), color, uvTL};
    quad[1] = {Vector3f(x + vert.x + vert.width, y - vert.y, 0), color, uvTR};
    quad[2] = {Vector3f(x + vert.x + vert.width, y - vert.y - vert.height, 0), color, uvBR};
    quad[3] = {Vector3f(x + vert.x, y - vert.y - vert.height, 0), color, uvBL};
    AddQuadIndices(i, state.material);
    m_LineHeight = std::max(m_LineHeight, m_CharacterLineHeights[i]);
}

// The glyph is written where it falls and its word is moved down if it crosses the wrap width.
// With a width of 100, spaces from 75 to 80 and a glyph of advance 8 at 96, the line ends at 75,
// the word moves left by 80, the glyph lands at 16 and the pen ends at 24.
bool TextFormatter::Glyph(int i, int code, const TextFormatState& state)
{
    const Font& font = *m_Settings.font;
    float advance = 0;
    WriteGlyph(i, code, state, advance);
    m_Advances[i] = advance;

    if (m_Settings.wrapWidth > 0 && m_PenX + advance > m_Settings.wrapWidth)
    {
        // A word that began the line is broken here: this character starts the next line alone.
        if (m_WordStart == m_LineStart)
        {
            m_WordStart = i;
            m_WordWidth = 0;
            m_WhitespaceStartX = m_WordStartX = m_PenX;
        }
        // Measured over the characters that stay. m_LineHeight cannot serve, as glyphs of the word
        // about to leave may have raised it.
        float finishedHeight = m_CharacterLineHeights[m_LineStart];
        for (int k = m_LineStart; k < m_WordStart; ++k)
            finishedHeight = std::max(finishedHeight, m_CharacterLineHeights[k]);
        if (font.IsDynamic() && m_FirstLine)
        {
            const float offset = font.m_LineSpacing != 0 ? Round(font.m_Ascent * (finishedHeight / font.m_LineSpacing - 1)) : 0.0f;
            MoveCharacters(m_LineStart, i, 0, offset);
            m_PenY += offset;
            m_FirstLineOffset = offset;
            m_FirstLine = false;
        }
        else if (finishedHeight > m_DefaultLineHeight)
        {
            MoveCharacters(m_LineStart, i, 0, finishedHeight - m_DefaultLineHeight);
            m_PenY += finishedHeight - m_DefaultLineHeight;
        }
        float carriedHeight = 0;
        for (int k = m_WordStart; k <= i; ++k)
            carriedHeight = std::max(carriedHeight, m_CharacterLineHeights[k]);
        m_LineStarts.push_back(m_LineStart);
        m_LineHeights.push_back(carriedHeight);
        // Aligns before the word moves and leaves it out, because its own line will align it
        // later. The width stops where the trailing spaces begin.
        AlignLine(m_LineStart, m_WordStart - 1, m_WhitespaceStartX);
        m_Widest = std::max(m_Widest, m_WordStartX);
        m_PenY += carriedHeight;
        if (m_Settings.maxHeight < carriedHeight + m_PenY - m_FirstLineOffset)
        {
            // The next line does not fit, so the part of the word already written is removed with
            // it.
            DropCharactersFrom(m_WordStart);
            return false;
        }
        MoveCharacters(m_WordStart, i, -m_WordStartX, carriedHeight);
        m_PenX -= m_WordStartX;
        m_LineWidth = m_WordWidth;
        m_LineStart = m_WordStart;
        // The spaces stayed on the finished line; left pending, they would be added to the new
        // line's width below.
        m_PendingWhitespace = 0;
        m_WordStartX = 0;
        m_WhitespaceStartX = 0;
    }

    m_WordWidth += advance;
    m_PenX += advance;
    // A glyph now follows the held spaces, so they become part of the line.
    m_LineWidth += advance + m_PendingWhitespace;
    m_PendingWhitespace = 0;
    m_Previous = code;
    return true;
}
