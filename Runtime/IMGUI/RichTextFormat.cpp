#include "Runtime/IMGUI/RichTextFormat.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstring>

#include <emmintrin.h>

namespace
{
struct NamedColor
{
    const char* name;
    uint8_t length;
    uint8_t r, g, b, a;
};

// By length, so that a value is compared only with the names as long as it.
constexpr NamedColor kNamedColors[] = {
    {"red", 3, 0xff, 0x00, 0x00, 0xff},       {"cyan", 4, 0x00, 0xff, 0xff, 0xff},     {"blue", 4, 0x00, 0x00, 0xff, 0xff},
    {"lime", 4, 0x00, 0xff, 0x00, 0xff},      {"grey", 4, 0x80, 0x80, 0x80, 0xff},     {"navy", 4, 0x00, 0x00, 0x80, 0xff},
    {"teal", 4, 0x00, 0x80, 0x80, 0xff},      {"aqua", 4, 0x00, 0xff, 0xff, 0xff},     {"white", 5, 0xff, 0xff, 0xff, 0xff},
    {"black", 5, 0x00, 0x00, 0x00, 0xff},     {"brown", 5, 0xa5, 0x2a, 0x2a, 0xff},    {"green", 5, 0x00, 0x80, 0x00, 0xff},
    {"olive", 5, 0x80, 0x80, 0x00, 0xff},     {"purple", 6, 0x80, 0x00, 0x80, 0xff},   {"yellow", 6, 0xff, 0xff, 0x00, 0xff},
    {"silver", 6, 0xc0, 0xc0, 0xc0, 0xff},    {"orange", 6, 0xff, 0xa5, 0x00, 0xff},   {"maroon", 6, 0x80, 0x00, 0x00, 0xff},
    {"fuchsia", 7, 0xff, 0x00, 0xff, 0xff},   {"magenta", 7, 0xff, 0x00, 0xff, 0xff},  {"darkblue", 8, 0x00, 0x00, 0xa0, 0xff},
    {"lightblue", 9, 0xad, 0xd8, 0xe6, 0xff},
};
constexpr size_t kNamedColorCount = sizeof kNamedColors / sizeof kNamedColors[0];
constexpr size_t kLongestColorName = 9;

// The first name of each length, and the end of the table past the longest.
constexpr std::array<uint8_t, kLongestColorName + 2> MakeColorLengthStarts()
{
    std::array<uint8_t, kLongestColorName + 2> starts{};
    size_t k = 0;
    for (size_t length = 0; length <= kLongestColorName + 1; ++length)
    {
        while (k < kNamedColorCount && kNamedColors[k].length < length)
            ++k;
        starts[length] = uint8_t(k);
    }
    return starts;
}

const uint32_t kWhite = 0xFFFFFFFFu;

uint32_t PackColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24;
}

// Setting bit 5 folds an ASCII capital onto its small letter; a unit folded this way equals a
// small letter only if it was that letter in either case, so names compare without a range test.
const uint16_t kFold = 0x20;
const uint64_t kFold4 = 0x0020002000200020ull;

// Four units as one word, the first in the low bits, as a load of them from memory gives it.
constexpr uint64_t Units4(const char* s)
{
    return uint64_t(uint8_t(s[0])) | uint64_t(uint8_t(s[1])) << 16 | uint64_t(uint8_t(s[2])) << 32 | uint64_t(uint8_t(s[3])) << 48;
}

uint64_t Load4(const uint16_t* s)
{
    uint64_t units;
    std::memcpy(&units, s, sizeof units);
    return units;
}

constexpr const char* kNames[kRichTextNameCount] = {"b", "i", "color", "size", "material", "quad", "x", "y", "width", "height"};

// What a name's first letter tells (every name starts with a letter no other name starts with):
// which name it is, its length, its first and last four units (they overlap for names shorter
// than eight; a one-letter name compares none of them) and the flags of a change it opens. The
// entries of letters that start no name, and the one past 'z', compare as nothing does.
struct NameShape
{
    int8_t name = -1;
    uint8_t count = 1;
    uint8_t tailOffset = 0;
    uint16_t flags = 0;
    // The units that may end the name in an opening and in a closing tag (kEndsWith...).
    uint8_t endings[2] = {0, 0};
    uint64_t head = 0, headMask = ~0ull, tail = 0, tailMask = 0;
};

enum : uint8_t
{
    kEndsWithBracket = 1,
    kEndsWithEquals = 2,
    kEndsWithSpace = 4
};

constexpr std::array<uint8_t, 64> MakeEndings()
{
    std::array<uint8_t, 64> endings{};
    endings['>'] = kEndsWithBracket;
    endings['='] = kEndsWithEquals;
    endings[' '] = kEndsWithSpace;
    return endings;
}

constexpr std::array<uint8_t, 64> kEndings = MakeEndings();

// Which of the units that may end a name this one is, if any.
uint8_t EndingOf(uint16_t unit)
{
    return unit < 64 ? kEndings[unit] : 0;
}

constexpr std::array<NameShape, 27> MakeNameShapes()
{
    std::array<NameShape, 27> shapes{};
    const uint16_t tagFlags[kRichTextQuad + 1] = {TextFormatChange::kBold,  TextFormatChange::kItalic,   TextFormatChange::kColor,
                                                  TextFormatChange::kSize,  TextFormatChange::kMaterial, TextFormatChange::kImage};
    for (int name = 0; name < kRichTextNameCount; ++name)
    {
        const char* text = kNames[name];
        uint8_t count = 0;
        while (text[count] != 0)
            ++count;
        NameShape& shape = shapes[size_t(text[0] - 'a')];
        shape.name = int8_t(name);
        shape.count = count;
        // An attribute name used as a tag closes nothing that is open: the nesting check refuses it.
        shape.flags = name <= kRichTextQuad ? tagFlags[name] : uint16_t(TextFormatChange::kClosing);
        shape.headMask = 0;
        // A closing tag takes no value; only a quad's name may be followed by its attributes.
        shape.endings[0] = uint8_t(kEndsWithBracket | kEndsWithEquals | (name == kRichTextQuad ? kEndsWithSpace : 0));
        shape.endings[1] = uint8_t(kEndsWithBracket | (name == kRichTextQuad ? kEndsWithSpace : 0));
        if (count >= 4)
        {
            shape.tailOffset = uint8_t(count - 4);
            shape.head = Units4(text);
            shape.tail = Units4(text + shape.tailOffset);
            shape.headMask = shape.tailMask = ~0ull;
        }
    }
    return shapes;
}

constexpr std::array<NameShape, 27> kNameShapes = MakeNameShapes();

const NameShape& ShapeFor(uint16_t first)
{
    const uint32_t letter = uint32_t(first | kFold) - 'a';
    return kNameShapes[letter < 26 ? letter : 26];
}

// Whether the name of `shape` stands at s; at least eight units must follow s.
bool NameMatches(const NameShape& shape, const uint16_t* s)
{
    const bool head = ((Load4(s) | kFold4) & shape.headMask) == shape.head;
    const bool tail = ((Load4(s + shape.tailOffset) | kFold4) & shape.tailMask) == shape.tail;
    return head & tail;
}

// The name standing at s (s < end), ignoring ASCII case, or -1; `after` is the unit after it.
// Away from the text's end a name is two word compares whichever it is, with no branch on it.
int NameAt(const uint16_t* s, const uint16_t* end, const uint16_t*& after)
{
    const NameShape& shape = ShapeFor(s[0]);
    after = s + shape.count;
    const ptrdiff_t room = end - s;
    if (room >= 8)
        return NameMatches(shape, s) ? shape.name : -1;
    if (shape.name < 0 || room < shape.count)
        return -1;
    for (int k = 1; k < shape.count; ++k)
        if ((s[k] | kFold) != kNames[shape.name][k])
            return -1;
    return shape.name;
}

// At a "<" with a unit after it: the tag it starts, as ParseRichTextTag reads one, with the flags
// of its change; `after` is left on the unit that ends the name.
int TagAt(const uint16_t* s, const uint16_t* end, const uint16_t*& after, bool& closing, uint16_t& flags)
{
    closing = s[1] == '/';
    const uint16_t* name = s + 1 + int(closing);
    if (end - s >= 11)
    {
        // Away from the end the name and the unit after it are read without a branch on them.
        const NameShape& shape = ShapeFor(name[0]);
        after = name + shape.count;
        flags = uint16_t(shape.flags | (closing ? TextFormatChange::kClosing : 0));
        return NameMatches(shape, name) & ((EndingOf(*after) & shape.endings[closing]) != 0) ? shape.name : -1;
    }
    if (name >= end)
        return -1;
    const int index = NameAt(name, end, after);
    if (index < 0 || after >= end)
        return -1;
    const NameShape& shape = kNameShapes[size_t(kNames[index][0] - 'a')];
    flags = uint16_t(shape.flags | (closing ? TextFormatChange::kClosing : 0));
    return (EndingOf(*after) & shape.endings[closing]) != 0 ? index : -1;
}

// The tag openings of a stretch of text: 32 units at a time their offsets are written out with no
// branch on where they lie, so the parse that follows is not wrong-footed by the gaps between tags.
// `offsets` holds kOpeningWindow + 4 entries; the stretch is at most kOpeningWindow units.
const int kOpeningWindow = 512;

int FindTagOpenings(const uint16_t* begin, const uint16_t* stop, uint16_t* offsets)
{
    const __m128i opening = _mm_set1_epi16('<');
    int count = 0;
    const uint16_t* s = begin;
    for (; stop - s >= 32; s += 32)
    {
        const __m128i a = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s)), opening);
        const __m128i b = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 8)), opening);
        const __m128i c = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16)), opening);
        const __m128i d = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 24)), opening);
        // Bit k stands for unit k.
        uint32_t mask = uint32_t(_mm_movemask_epi8(_mm_packs_epi16(a, b))) | uint32_t(_mm_movemask_epi8(_mm_packs_epi16(c, d))) << 16;
        const uint16_t base = uint16_t(s - begin);
        // Two a block unconditionally (the surplus is written over next), more one by one.
        for (int k = 0; k < 2; ++k)
        {
            offsets[count] = uint16_t(base + std::countr_zero(mask));
            count += mask != 0;
            mask &= mask - 1;
        }
        while (mask != 0)
        {
            offsets[count++] = uint16_t(base + std::countr_zero(mask));
            mask &= mask - 1;
        }
    }
    for (; s < stop; ++s)
    {
        offsets[count] = uint16_t(s - begin);
        count += *s == '<';
    }
    return count;
}

// A value's units from just after its "=" up to ">", a space when asked, or the end; `stop` is
// where it stopped. A value of 3 or more units in matching quotes loses them. Values are read a
// unit's low byte each.
struct Value
{
    const uint16_t* begin;
    const uint16_t* end;
    const uint16_t* stop;
};

Value ValueAfter(const uint16_t* equals, const uint16_t* end, bool stopAtSpace)
{
    const uint16_t* s = equals + 1;
    if (!stopAtSpace && end - s >= 16)
    {
        // Most values end within 16 units: one look at them instead of a test a unit.
        const __m128i closing = _mm_set1_epi16('>');
        const __m128i a = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s)), closing);
        const __m128i b = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 8)), closing);
        const uint32_t mask = uint32_t(_mm_movemask_epi8(_mm_packs_epi16(a, b)));
        s += mask != 0 ? std::countr_zero(mask) : 16;
        if (mask == 0)
            while (s < end && *s != '>')
                ++s;
    }
    else if (stopAtSpace)
        while (s < end && *s != '>' && *s != ' ')
            ++s;
    else
        while (s < end && *s != '>')
            ++s;
    Value value{equals + 1, s, s};
    if (value.end - value.begin >= 3)
    {
        const uint8_t first = uint8_t(value.begin[0]);
        if (first == uint8_t(value.end[-1]) && (first == '\'' || first == '"'))
        {
            ++value.begin;
            --value.end;
        }
    }
    return value;
}

constexpr std::array<int8_t, 256> MakeHexDigits()
{
    std::array<int8_t, 256> digits{};
    for (int8_t& digit : digits)
        digit = -1;
    for (int c = '0'; c <= '9'; ++c)
        digits[size_t(c)] = int8_t(c - '0');
    for (int c = 'a'; c <= 'f'; ++c)
        digits[size_t(c)] = digits[size_t(c - 'a' + 'A')] = int8_t(c - 'a' + 10);
    return digits;
}

// The value of a hexadecimal digit by its byte, -1 for any other byte.
constexpr std::array<int8_t, 256> kHexDigits = MakeHexDigits();

constexpr std::array<uint8_t, kLongestColorName + 2> kColorLengthStarts = MakeColorLengthStarts();

// A colour from 8-bit text or from 16-bit units taken by their low bytes.
template <typename Unit>
uint32_t ColorOf(const Unit* value, size_t count)
{
    if (count > 0 && uint8_t(value[0]) == '#')
    {
        const size_t digits = count - 1;
        // Each digit of the short forms stands for a doubled one.
        int shift;
        if (digits == 3 || digits == 4)
            shift = 0;
        else if (digits == 6 || digits == 8)
            shift = 1;
        else
            return kWhite;
        uint8_t bytes[4] = {0xff, 0xff, 0xff, 0xff};
        const size_t channels = digits >> shift;
        for (size_t k = 0; k < channels; ++k)
        {
            const int high = kHexDigits[uint8_t(value[1 + (k << shift)])];
            const int low = kHexDigits[uint8_t(value[1 + (k << shift) + size_t(shift)])];
            if ((high | low) < 0)
                return kWhite;
            bytes[k] = uint8_t(high * 16 + low);
        }
        return PackColor(bytes[0], bytes[1], bytes[2], bytes[3]);
    }
    if (count > kLongestColorName)
        return kWhite;
    for (size_t n = kColorLengthStarts[count]; n < kColorLengthStarts[count + 1]; ++n)
    {
        const NamedColor& named = kNamedColors[n];
        size_t k = 0;
        while (k < count && uint8_t(uint8_t(value[k]) | kFold) == uint8_t(named.name[k]))
            ++k;
        if (k == count)
            return PackColor(named.r, named.g, named.b, named.a);
    }
    return kWhite;
}

// A decimal integer as atoi reads one (blanks, a sign, digits up to the first other character),
// saturated to the int range instead of overflowing.
int DecimalOf(const uint16_t* s, const uint16_t* end)
{
    while (s < end && (uint8_t(*s) == ' ' || uint8_t(*s) == '\t'))
        ++s;
    bool negative = false;
    if (s < end && (uint8_t(*s) == '+' || uint8_t(*s) == '-'))
        negative = uint8_t(*s++) == '-';
    int64_t magnitude = 0;
    const int64_t limit = int64_t(INT32_MAX) + 1;
    for (; s < end && uint8_t(*s) >= '0' && uint8_t(*s) <= '9'; ++s)
        magnitude = std::min<int64_t>(limit, magnitude * 10 + (uint8_t(*s) - '0'));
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
void ParseQuadFloat(const Value& value, float& field)
{
    std::string bytes;
    bytes.reserve(size_t(value.end - value.begin));
    for (const uint16_t* s = value.begin; s < value.end; ++s)
        bytes.push_back(char(*s & 0xFF));
    const char* first = bytes.data();
    const char* const last = bytes.data() + bytes.size();
    while (first < last && (*first == ' ' || *first == '\t'))
        ++first;
    if (first < last && *first == '+')
        ++first;
    float parsed = 0;
    const std::from_chars_result result = std::from_chars(first, last, parsed, std::chars_format::general);
    if (result.ec == std::errc() && std::isfinite(parsed))
        field = parsed;
}

// The attributes of a quad up to its ">" or the end; `s` is left there.
void ParseQuadAttributes(const uint16_t*& s, const uint16_t* end, TextFormatChange& change)
{
    while (s < end && *s != '>')
    {
        const uint16_t* equals = nullptr;
        const int name = NameAt(s, end, equals);
        if (name < 0 || equals >= end || *equals != '=')
        {
            ++s;
            continue;
        }
        const Value value = ValueAfter(equals, end, true);
        switch (name)
        {
        case kRichTextColor:
            change.flags |= TextFormatChange::kColor;
            change.color = ColorOf(value.begin, size_t(value.end - value.begin));
            break;
        case kRichTextSize:
            change.flags |= TextFormatChange::kSize;
            change.size = ClampFontSize(DecimalOf(value.begin, value.end));
            break;
        case kRichTextMaterial:
            change.flags |= TextFormatChange::kMaterial;
            change.material = DecimalOf(value.begin, value.end);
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
        s = value.stop;
    }
}

// The flags of the changes still open, innermost last: on the stack up to a depth text seldom
// reaches, on the heap beyond it.
class OpenChanges
{
public:
    void Open(uint16_t flags)
    {
        if (m_Depth < kLocal)
            m_Local[m_Depth] = flags;
        else
            m_Spill.push_back(flags);
        ++m_Depth;
    }
    // Whether a closing change with these flags closes the innermost open one.
    bool Close(uint16_t flags)
    {
        if (m_Depth == 0)
            return false;
        --m_Depth;
        if (m_Depth < kLocal)
            return m_Local[m_Depth] == flags;
        const uint16_t top = m_Spill.back();
        m_Spill.pop_back();
        return top == flags;
    }
    // Takes a change in text order; false when it closes something other than the innermost.
    bool Take(uint16_t flags)
    {
        if (flags & TextFormatChange::kClosing)
            return Close(uint16_t(flags & ~TextFormatChange::kClosing));
        Open(flags);
        return true;
    }
    bool Empty() const { return m_Depth == 0; }

private:
    static constexpr int kLocal = 32;
    uint16_t m_Local[kLocal];
    int m_Depth = 0;
    std::vector<uint16_t> m_Spill;
};
// The value of a colour, size or material tag into its change, `q` at the unit after the name;
// where the tag goes on.
const uint16_t* ReadTagValue(int tag, const uint16_t* q, const uint16_t* end, float scale, TextFormatChange& change)
{
    // Without a value a colour is white and a size or a material 0.
    int number = 0;
    if (*q == '=')
    {
        const Value value = ValueAfter(q, end, false);
        if (tag == kRichTextColor)
            change.color = ColorOf(value.begin, size_t(value.end - value.begin));
        else
            number = DecimalOf(value.begin, value.end);
        q = value.stop;
    }
    if (tag == kRichTextSize)
        change.size = ClampFontSize(std::floor(double(scale) * double(number) + 0.5));
    else if (tag == kRichTextMaterial)
        change.material = number;
    return q;
}

// Takes the tag at s (a "<" with a unit after it) into the list: where the reading goes on, or
// null when the tag closes something other than the innermost open change.
const uint16_t* TakeTag(const uint16_t* s, const uint16_t* text, const uint16_t* end, float scale, OpenChanges& open,
                        std::vector<TextFormatChange>& out)
{
    const uint16_t* q = nullptr;
    bool closing = false;
    uint16_t flags = 0;
    const int tag = TagAt(s, end, q, closing, flags);
    if (tag < 0)
        return s + 1;
    if (tag != kRichTextQuad || closing)
    {
        if (!open.Take(flags))
            return nullptr;
        // Filled where it lies: a change put together beside the list and copied in would be
        // read back in wide words over the narrow stores just made, which stalls.
        TextFormatChange& change = out.emplace_back();
        change.position = int(s - text);
        change.flags = flags;
        if (!closing && (tag == kRichTextColor || tag == kRichTextSize || tag == kRichTextMaterial))
            q = ReadTagValue(tag, q, end, scale, change);
        // A tag the text ends inside covers what is left of it, never more.
        if (q >= end)
            q = end - 1;
        change.length = int(q - s) + 1;
    }
    else
    {
        // A quad closes itself, so it leaves the open changes as they are.
        TextFormatChange& change = out.emplace_back();
        change.position = int(s - text);
        change.flags = flags;
        ParseQuadAttributes(q, end, change);
        if (q >= end)
            q = end - 1;
        change.length = int(q - s) + 1;
        const TextFormatChange opened = change;
        TextFormatChange& close = out.emplace_back(opened);
        close.flags = uint16_t(close.flags | TextFormatChange::kClosing);
        close.length = 0;
    }
    return q + 1;
}
} // namespace

int ParseRichTextTag(const uint16_t* text, int length, int& position, bool& closing)
{
    closing = false;
    const int p = position;
    if (text == nullptr || p < 0 || p >= length || text[p] != '<' || p + 1 >= length)
        return -1;
    const uint16_t* after = nullptr;
    bool isClosing = false;
    uint16_t flags = 0;
    const int index = TagAt(text + p, text + length, after, isClosing, flags);
    if (index < 0)
        return -1;
    closing = isClosing;
    position = int(after - text);
    return index;
}

int ParseRichTextAttributeName(const uint16_t* text, int length, int& position)
{
    if (text == nullptr || position < 0 || position >= length)
        return -1;
    const uint16_t* after = nullptr;
    const int index = NameAt(text + position, text + length, after);
    if (index >= 0 && after < text + length && *after == '=')
    {
        position = int(after - text);
        return index;
    }
    return -1;
}

std::string ParseRichTextValue(const uint16_t* text, int length, int& position, bool stopAtSpace)
{
    std::string bytes;
    if (text == nullptr || position < 0 || position >= length || text[position] != '=')
        return bytes;
    const Value value = ValueAfter(text + position, text + length, stopAtSpace);
    position = int(value.stop - text);
    bytes.reserve(size_t(value.end - value.begin));
    for (const uint16_t* s = value.begin; s < value.end; ++s)
        bytes.push_back(char(*s & 0xFF));
    return bytes;
}

uint32_t ParseRichTextColor(std::string_view value)
{
    return ColorOf(value.data(), value.size());
}

bool ValidateRichTextNesting(const std::vector<TextFormatChange>& changes)
{
    OpenChanges open;
    for (const TextFormatChange& change : changes)
        if (!open.Take(change.flags))
            return false;
    return open.Empty();
}

void ParseRichTextFormat(const uint16_t* text, int length, float scale, std::vector<TextFormatChange>& out)
{
    if (text == nullptr || length <= 0)
        return;
    // The list is checked for nesting as it grows, changes already in it first: once a change
    // closes the wrong one the list ends up empty whatever follows, so the walk stops there.
    OpenChanges open;
    for (const TextFormatChange& change : out)
        if (!open.Take(change.flags))
        {
            out.clear();
            return;
        }
    const uint16_t* const end = text + length;
    // Everything before `next` is read: a "<" there lies inside the tag before.
    const uint16_t* next = text;
    uint16_t offsets[kOpeningWindow + 4];
    for (const uint16_t* window = text; window < end;)
    {
        const uint16_t* const stop = window + std::min<ptrdiff_t>(kOpeningWindow, end - window);
        const int count = FindTagOpenings(window, stop, offsets);
        for (int k = 0; k < count; ++k)
        {
            const uint16_t* const s = window + offsets[k];
            if (s < next)
                continue;
            if (end - s < 11)
            {
                // Near the end, where the names are read with tests against it. A "<" in the last
                // unit starts no tag.
                if (end - s < 2)
                    break;
                next = TakeTag(s, text, end, scale, open, out);
                if (next == nullptr)
                {
                    out.clear();
                    return;
                }
                continue;
            }
            // Bold, italic, colour, size and the closing tags, read with no branch on the name.
            const bool closing = s[1] == '/';
            const uint16_t* const name = s + 1 + int(closing);
            const NameShape& shape = ShapeFor(name[0]);
            const uint16_t* q = name + shape.count;
            if (!NameMatches(shape, name) || (EndingOf(*q) & shape.endings[closing]) == 0)
            {
                next = s + 1;
                continue;
            }
            if (shape.name == kRichTextQuad && !closing)
            {
                // Quads, with their attributes, are few.
                next = TakeTag(s, text, end, scale, open, out);
                continue;
            }
            const uint16_t flags = uint16_t(shape.flags | (closing ? TextFormatChange::kClosing : 0));
            if (!open.Take(flags))
            {
                out.clear();
                return;
            }
            TextFormatChange& change = out.emplace_back();
            change.position = int(s - text);
            change.flags = flags;
            if (!closing && (shape.name == kRichTextColor || shape.name == kRichTextSize || shape.name == kRichTextMaterial))
            {
                q = ReadTagValue(shape.name, q, end, scale, change);
                // A tag the text ends inside covers what is left of it, never more.
                if (q >= end)
                    q = end - 1;
            }
            change.length = int(q - s) + 1;
            next = q + 1;
        }
        window = std::max(stop, next);
    }
    if (!open.Empty())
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
