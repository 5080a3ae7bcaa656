#pragma once
// The rich-text markup parser behind the text formatter's seam: it finds the tags of a 16-bit
// text (bold, italic, colour, size, material, quad), reads their values and checks that they nest.
// Markup that does not nest yields no changes at all, so the text is then shown literally.
//
// Names match case-insensitively (ASCII letters). Hostile text can only restyle itself: sizes
// saturate to what the glyph cache can draw, material indexes stay the formatter's to refuse and
// no read passes the text's end. Quad attributes are read in the C locale, whatever the process's
// numeric locale says. Stateless; any thread.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Runtime/Text/TextFormatChange.h"

// The tag and attribute names in the order they are tried.
enum RichTextName
{
    kRichTextBold = 0,
    kRichTextItalic,
    kRichTextColor,
    kRichTextSize,
    kRichTextMaterial,
    kRichTextQuad,
    kRichTextX,
    kRichTextY,
    kRichTextWidth,
    kRichTextHeight,
    kRichTextNameCount
};

// Appends a change per tag; a nesting error empties the list. Sizes of size tags are scaled.
void ParseRichTextFormat(const uint16_t* text, int length, float scale, std::vector<TextFormatChange>& out);

// The name at `position` when a tag starts there ("<" or "</" and a name followed by ">", by "="
// on an opening tag, or by a space for "quad"), else -1. On a match `position` moves to that
// following character.
int ParseRichTextTag(const uint16_t* text, int length, int& position, bool& closing);
// The name at `position` when it is followed by "=", else -1; on a match `position` moves to the "=".
int ParseRichTextAttributeName(const uint16_t* text, int length, int& position);
// At an "=": the characters after it up to ">", a space when asked, or the end, each taken as its
// low byte; `position` is left on the stopping character. Elsewhere the empty text. A value of 3
// or more characters in matching quotes loses them.
std::string ParseRichTextValue(const uint16_t* text, int length, int& position, bool stopAtSpace);
// "#rgb", "#rgba", "#rrggbb", "#rrggbbaa" or a colour name; anything else is white.
uint32_t ParseRichTextColor(std::string_view value);
// Whether every closing change closes the innermost open one and nothing stays open.
bool ValidateRichTextNesting(const std::vector<TextFormatChange>& changes);

// Makes the parser the formatter's, and takes it back.
void InstallRichTextFormatParser();
void UninstallRichTextFormatParser();
