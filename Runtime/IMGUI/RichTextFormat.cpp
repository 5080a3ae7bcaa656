#include "Runtime/IMGUI/RichTextFormat.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace
{
const char* const kNames[kRichTextNameCount] = {"b", "i", "color", "size", "material", "quad", "x", "y", "width", "height"};
const int kNameLengths[kRichTextNameCount] = {1, 1, 5, 4, 8, 4, 1, 1, 5, 6};

const uint16_t kTagFlags[kRichTextQuad + 1] = {TextFormatChange::kBold,  TextFormatChange::kItalic,   TextFormatChange::kColor,
                                               TextFormatChange::kSize,  TextFormatChange::kMaterial, TextFormatChange::kImage};

struct NamedColor
{
    const char* name;
    uint8_t r, g, b, a;
};

const NamedColor kNamedColors[] = {
    {"red", 0xff, 0x00, 0x00, 0xff},       {"cyan", 0x00, 0xff, 0xff, 0xff},      {"blue", 0x00, 0x00, 0xff, 0xff},
    {"darkblue", 0x00, 0x00, 0xa0, 0xff},  {"lightblue", 0xad, 0xd8, 0xe6, 0xff}, {"purple", 0x80, 0x00, 0x80, 0xff},
    {"yellow", 0xff, 0xff, 0x00, 0xff},    {"lime", 0x00, 0xff, 0x00, 0xff},      {"fuchsia", 0xff, 0x00, 0xff, 0xff},
    {"white", 0xff, 0xff, 0xff, 0xff},     {"silver", 0xc0, 0xc0, 0xc0, 0xff},    {"grey", 0x80, 0x80, 0x80, 0xff},
    {"black", 0x00, 0x00, 0x00, 0xff},     {"orange", 0xff, 0xa5, 0x00, 0xff},    {"brown", 0xa5, 0x2a, 0x2a, 0xff},
    {"maroon", 0x80, 0x00, 0x00, 0xff},    {"green", 0x00, 0x80, 0x00, 0xff},     {"olive", 0x80, 0x80, 0x00, 0xff},
    {"navy", 0x00, 0x00, 0x80, 0xff},      {"teal", 0x00, 0x80, 0x80, 0xff},      {"aqua", 0x00, 0xff, 0xff, 0xff},
    {"magenta", 0xff, 0x00, 0xff, 0xff},
};

const uint32_t kWhite = 0xFFFFFFFFu;

uint32_t PackColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24;
}

uint32_t LowerAscii(uint32_t c)
{
    return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

// Whether the name of the table stands at `position`, ignoring ASCII case; `end` is the position
// after it.
bool NameAt(const uint16_t* text, int length, int position, int index, int& end)
{
    const char* name = kNames[index];
    const int count = kNameLengths[index];
    if (position < 0 || count > length - position)
        return false;
    for (int k = 0; k < count; ++k)
        if (LowerAscii(text[position + k]) != uint32_t(name[k]))
            return false;
    end = position + count;
    return true;
}

// The one name of the table that may stand at a position starting with c: every name starts with
// a letter no other name starts with. -1 for none.
int NameStartingWith(uint16_t c)
{
    switch (LowerAscii(c))
    {
    case 'b': return 0;
    case 'i': return 1;
    case 'c': return 2;
    case 's': return 3;
    case 'm': return 4;
    case 'q': return 5;
    case 'x': return 6;
    case 'y': return 7;
    case 'w': return 8;
    case 'h': return 9;
    default: return -1;
    }
}

// The first '<' at or after p, or length: four units at a time while they last, as the text is
// mostly no markup.
int NextTagOpening(const uint16_t* text, int length, int p)
{
    const uint64_t lows = 0x0001000100010001ull, highs = 0x8000800080008000ull;
    const uint64_t opening = lows * uint64_t('<');
    for (; p + 4 <= length; p += 4)
    {
        uint64_t units;
        std::memcpy(&units, text + p, sizeof units);
        const uint64_t x = units ^ opening;
        // A unit of x is zero exactly where the text holds '<'.
        if (((x - lows) & ~x & highs) != 0)
            break;
    }
    while (p < length && text[p] != '<')
        ++p;
    return p;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A decimal integer as atoi reads one (blanks, a sign, digits up to the first other character),
// saturated to the int range instead of overflowing.
int ParseDecimal(const std::string& value)
{
    size_t i = 0;
    while (i < value.size() && (value[i] == ' ' || value[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < value.size() && (value[i] == '+' || value[i] == '-'))
        negative = value[i++] == '-';
    int64_t magnitude = 0;
    const int64_t limit = int64_t(INT32_MAX) + 1;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
        magnitude = std::min<int64_t>(limit, magnitude * 10 + (value[i] - '0'));
    if (negative)
        return int(-magnitude);
    return int(std::min<int64_t>(magnitude, INT32_MAX));
}

// A font size from markup: negative reads 0, larger than the glyph cache can draw saturates.
int ClampFontSize(double size)
{
    if (!(size > 0))
        return 0;
    if (size >= TextFormatChange::kMaxSize)
        return TextFormatChange::kMaxSize;
    return int(size);
}

// A quad field as "%f" would read it, but always with the decimal point: the process's numeric
// locale must not turn "0.5" into 0. What does not read as a finite number keeps the default.
void ParseQuadFloat(const std::string& value, float& field)
{
    const char* first = value.data();
    const char* const last = value.data() + value.size();
    while (first < last && (*first == ' ' || *first == '\t'))
        ++first;
    if (first < last && *first == '+')
        ++first;
    float parsed = 0;
    const std::from_chars_result result = std::from_chars(first, last, parsed, std::chars_format::general);
    if (result.ec == std::errc() && std::isfinite(parsed))
        field = parsed;
}

TextFormatChange NewChange(int start)
{
    TextFormatChange change;
    change.position = start;
    change.color = kWhite;
    change.size = 0;
    change.material = 0;
    change.image = Rectf(0, 0, 1, 1);
    change.flags = 0;
    return change;
}

// The attributes of a quad up to its ">" or the end; `position` is left there.
void ParseQuadAttributes(const uint16_t* text, int length, int& position, TextFormatChange& change)
{
    while (position < length && text[position] != '>')
    {
        int at = position;
        const int name = ParseRichTextAttributeName(text, length, at);
        if (name < 0)
        {
            ++position;
            continue;
        }
        const std::string value = ParseRichTextValue(text, length, at, true);
        switch (name)
        {
        case kRichTextColor:
            change.flags |= TextFormatChange::kColor;
            change.color = ParseRichTextColor(value);
            break;
        case kRichTextSize:
            change.flags |= TextFormatChange::kSize;
            change.size = ClampFontSize(ParseDecimal(value));
            break;
        case kRichTextMaterial:
            change.flags |= TextFormatChange::kMaterial;
            change.material = ParseDecimal(value);
            break;
        case kRichTextX:
            ParseQuadFloat(value, change.image.x);
            break;
        case kRichTextY:
            ParseQuadFloat(value, change.image.y);
            break;
        case kRichTextWidth:
            ParseQuadFloat(value, change.image.width);
            break;
        case kRichTextHeight:
            ParseQuadFloat(value, change.image.height);
            break;
        default:
            break;
        }
        // A value always moves past its "=", so the walk makes progress.
        position = at;
    }
}
} // namespace

int ParseRichTextTag(const uint16_t* text, int length, int& position, bool& closing)
{
    closing = false;
    const int p = position;
    if (text == nullptr || p < 0 || p >= length || text[p] != '<' || p + 1 >= length)
        return -1;
    const bool isClosing = text[p + 1] == '/';
    const int nameStart = p + (isClosing ? 2 : 1);
    if (nameStart >= length)
        return -1;
    const int index = NameStartingWith(text[nameStart]);
    int end = 0;
    if (index < 0 || !NameAt(text, length, nameStart, index, end) || end >= length)
        return -1;
    const uint16_t next = text[end];
    if ((next == '=' && !isClosing) || (next == ' ' && index == kRichTextQuad) || next == '>')
    {
        closing = isClosing;
        position = end;
        return index;
    }
    return -1;
}

int ParseRichTextAttributeName(const uint16_t* text, int length, int& position)
{
    if (text == nullptr || position < 0 || position >= length)
        return -1;
    const int index = NameStartingWith(text[position]);
    int end = 0;
    if (index >= 0 && NameAt(text, length, position, index, end) && end < length && text[end] == '=')
    {
        position = end;
        return index;
    }
    return -1;
}

std::string ParseRichTextValue(const uint16_t* text, int length, int& position, bool stopAtSpace)
{
    std::string value;
    if (text == nullptr || position < 0 || position >= length || text[position] != '=')
        return value;
    int i = position + 1;
    for (; i < length; ++i)
    {
        const uint16_t c = text[i];
        if (c == '>' || (stopAtSpace && c == ' '))
            break;
        value.push_back(char(c & 0xFF));
    }
    position = i;
    if (value.size() >= 3 && value.front() == value.back() && (value.front() == '\'' || value.front() == '"'))
        value = value.substr(1, value.size() - 2);
    return value;
}

uint32_t ParseRichTextColor(std::string_view value)
{
    if (!value.empty() && value[0] == '#')
    {
        char digits[9];
        size_t count = value.size() - 1;
        if (count == 3 || count == 4)
        {
            // Each digit of the short forms stands for a doubled one.
            for (size_t k = 0; k < count; ++k)
                digits[2 * k] = digits[2 * k + 1] = value[1 + k];
            count *= 2;
        }
        else if (count == 6 || count == 8)
            std::memcpy(digits, value.data() + 1, count);
        else
            return kWhite;
        uint8_t bytes[4] = {0xff, 0xff, 0xff, 0xff};
        for (size_t k = 0; k < count / 2; ++k)
        {
            const int high = HexDigit(digits[2 * k]), low = HexDigit(digits[2 * k + 1]);
            if (high < 0 || low < 0)
                return kWhite;
            bytes[k] = uint8_t(high * 16 + low);
        }
        return PackColor(bytes[0], bytes[1], bytes[2], bytes[3]);
    }
    for (const NamedColor& named : kNamedColors)
    {
        const size_t n = std::strlen(named.name);
        if (n != value.size())
            continue;
        bool same = true;
        for (size_t k = 0; k < n && same; ++k)
            same = LowerAscii(uint8_t(value[k])) == uint32_t(named.name[k]);
        if (same)
            return PackColor(named.r, named.g, named.b, named.a);
    }
    return kWhite;
}

bool ValidateRichTextNesting(const std::vector<TextFormatChange>& changes)
{
    std::vector<uint16_t> open;
    open.reserve(changes.size());
    for (const TextFormatChange& change : changes)
    {
        if (!(change.flags & TextFormatChange::kClosing))
        {
            open.push_back(change.flags);
            continue;
        }
        if (open.empty() || open.back() != uint16_t(change.flags & ~TextFormatChange::kClosing))
            return false;
        open.pop_back();
    }
    return open.empty();
}

void ParseRichTextFormat(const uint16_t* text, int length, float scale, std::vector<TextFormatChange>& out)
{
    if (text == nullptr || length <= 0)
        return;
    int p = 0;
    while (p < length)
    {
        // Most of a text is no markup: only a "<" can start a tag.
        p = NextTagOpening(text, length, p);
        if (p >= length)
            break;
        int q = p;
        bool closing = false;
        const int tag = ParseRichTextTag(text, length, q, closing);
        if (tag < 0)
        {
            ++p;
            continue;
        }
        TextFormatChange change = NewChange(p);
        if (tag > kRichTextQuad)
            // An attribute name used as a tag closes nothing that is open: the nesting check refuses it.
            change.flags = TextFormatChange::kClosing;
        else
            change.flags = uint16_t(kTagFlags[tag] | (closing ? TextFormatChange::kClosing : 0));
        if (!closing)
        {
            switch (tag)
            {
            case kRichTextColor:
                change.color = ParseRichTextColor(ParseRichTextValue(text, length, q, false));
                break;
            case kRichTextSize:
                change.size = ClampFontSize(std::floor(double(scale) * double(ParseDecimal(ParseRichTextValue(text, length, q, false))) + 0.5));
                break;
            case kRichTextMaterial:
                change.material = ParseDecimal(ParseRichTextValue(text, length, q, false));
                break;
            case kRichTextQuad:
                ParseQuadAttributes(text, length, q, change);
                break;
            default:
                break;
            }
        }
        // A tag the text ends inside covers what is left of it, never more.
        if (q >= length)
            q = length - 1;
        change.length = q - p + 1;
        out.push_back(change);
        if (change.flags & TextFormatChange::kImage && !(change.flags & TextFormatChange::kClosing))
        {
            // A quad closes itself.
            TextFormatChange end = change;
            end.flags = uint16_t(end.flags | TextFormatChange::kClosing);
            end.length = 0;
            out.push_back(end);
        }
        p = q + 1;
    }
    if (!ValidateRichTextNesting(out))
        out.clear();
}

void InstallRichTextFormatParser()
{
    SetRichTextFormatParser(&ParseRichTextFormat);
}

void UninstallRichTextFormatParser()
{
    if (GetRichTextFormatParser() == &ParseRichTextFormat)
        SetRichTextFormatParser(nullptr);
}
