// The rich-text parser on its own: the changes it hands the formatter for well-formed, badly
// nested and hostile markup, and its quad values under a comma-decimal locale.
#include "Runtime/IMGUI/RichTextFormat.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// Widens byte by byte, so it suits ASCII only: a UTF-8 sequence would become several wrong units.
std::u16string Units16(const std::string& ascii)
{
    return std::u16string(ascii.begin(), ascii.end());
}

// Starts from an empty list, so no tag counts as open before the text begins. The length is passed
// explicitly, and `units` has to live until the parser returns.
std::vector<TextFormatChange> ParseMarkup(const std::string& text, float scale = 1.0f)
{
    const std::u16string units = Units16(text);
    std::vector<TextFormatChange> out;
    ParseRichTextFormat(reinterpret_cast<const uint16_t*>(units.data()), int(units.size()), scale, out);
    return out;
}

// Bytes r, g, b, a in memory order.
uint32_t Rgba(uint32_t hex)
{
    // Reverses the byte order of a colour written as 0xRRGGBBAA. For example, 0x00ff0080 becomes
    // 0x8000ff00, which a little-endian machine stores as 00 ff 00 80.
    return (hex >> 24) | ((hex >> 8) & 0xFF00u) | ((hex << 8) & 0xFF0000u) | (hex << 24);
}

// One expected change. Start and length count UTF-16 units and cover the tag itself, not the text
// it encloses. In the flags the low bits give the kind, and 0x8000 marks the closing tag.
struct Expected
{
    int start, length;
    uint16_t flags;
};

void ExpectChanges(const std::vector<Expected>& expected, const std::vector<TextFormatChange>& actual, const std::string& what)
{
    // A differing count must stop here, since the loop indexes both lists by the expected size.
    // The assertion leaves only this helper, so a caller that goes on to read the changes has to
    // check them itself.
    ASSERT_EQ(expected.size(), actual.size()) << what;
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(expected[i].start, actual[i].position) << what << " #" << i;
        EXPECT_EQ(expected[i].length, actual[i].length) << what << " #" << i;
        EXPECT_EQ(expected[i].flags, actual[i].flags) << what << " #" << i;
    }
}
} // namespace

TEST(RichTextFormat, TagsGiveTheirPlacesAndFlagsAndBadNestingGivesNothing)
{
    struct Case
    {
        const char* text;
        std::vector<Expected> changes;
    };
    // In "<b><i>x</i></b>" the openings lie at 0 and 3, the x at 6, and the closings at 7 and 11
    // with four units each. One fault anywhere empties the whole list: "<b><x>y</x></b>" loses its
    // correct bold pair too, because x names an attribute and not a tag.
    const Case cases[] = {
        {"<b>x</b>", {{0, 3, 0x0001}, {4, 4, 0x8001}}},
        {"<B>x</b>", {{0, 3, 0x0001}, {4, 4, 0x8001}}},
        {"a<i>b</I>c", {{1, 3, 0x0002}, {5, 4, 0x8002}}},
        {"<b><i>x</i></b>", {{0, 3, 1}, {3, 3, 2}, {7, 4, 0x8002}, {11, 4, 0x8001}}},
        {"<color=red>x</color>", {{0, 11, 4}, {12, 8, 0x8004}}},
        {"<size=20>x</size>", {{0, 9, 8}, {10, 7, 0x8008}}},
        {"<material=1>x</material>", {{0, 12, 16}, {13, 11, 0x8010}}},
        // Crossed, unclosed, stray closing and attribute names used as tags.
        {"<b><i>x</b></i>", {}},
        {"<b>x", {}},
        {"x</b>", {}},
        {"<x>", {}},
        {"<b><x>y</x></b>", {}},
        // Other names, and names not followed by ">", are plain text.
        {"<bold>x</bold>", {}},
        {"<b x>", {}},
        {"a <", {}},
        {"<", {}},
        {"</", {}},
        {"<b", {}},
        // A closing tag takes no value.
        {"<b>x</b=1>", {}},
    };
    for (const Case& c : cases)
        ExpectChanges(c.changes, ParseMarkup(c.text), c.text);
}

// The text is searched for "<" a block of units at a time and names near its end are read unit by
// unit: a tag found wherever it starts against the blocks, and a text ending just after one.
TEST(RichTextFormat, TagsAreFoundAtAnyOffsetInPlainText)
{
    // The closing tag starts after the lead, the three units of "<b>" and the gap. A lead of 5 and
    // a gap of 2 put the tags at 5 and 10. A gap of 0 encloses nothing and still gives two
    // changes.
    for (int lead = 0; lead < 40; ++lead)
        for (int gap = 0; gap < 13; ++gap)
        {
            const std::string text = std::string(size_t(lead), 'a') + "<b>" + std::string(size_t(gap), 'c') + "</b>";
            ExpectChanges({{lead, 3, 0x0001}, {lead + 3 + gap, 4, 0x8001}}, ParseMarkup(text), text);
        }
    // The "<" is the last of eight units, so no name can follow it; the next text has the same
    // length and no "<" at all.
    ExpectChanges({}, ParseMarkup("abcdefg<"), "a lone opening last");
    ExpectChanges({}, ParseMarkup("abcdefgh"), "no markup");
}

// Long texts are searched a stretch at a time: tags across the stretches' ends, a "<" inside a tag
// that lies in the next stretch, nesting deeper than the parser keeps without allocating, and
// changes already in the list, which the nesting check takes in first.
TEST(RichTextFormat, LongTextsDeepNestingAndChangesAlreadyListed)
{
    // The leads gather below 512 and 1024. The opening tag is 14 units long with its inner "<" at
    // offset 10, so a lead of 505 makes it cover 505 to 518 with that "<" at 515. The search must
    // resume behind the tag, or the inner "<" would be taken for a new one.
    for (int lead : {490, 500, 505, 509, 510, 511, 512, 1015, 1021, 1023})
    {
        const std::string text = std::string(size_t(lead), 'a') + "<color=\"#0<0\">x</color>";
        const std::vector<TextFormatChange> changes = ParseMarkup(text);
        ExpectChanges({{lead, 14, 0x0004}, {lead + 15, 8, 0x8004}}, changes, "colour tag at " + std::to_string(lead));
        // A failed count in `ExpectChanges` does not end this test, so the first change may be
        // missing here.
        if (!changes.empty())
        {
            EXPECT_EQ(0xFFFFFFFFu, changes[0].color) << "'#0<0' is no colour";
        }
    }

    // The depths lie on both sides of 32 and well beyond it. Bold and italic alternate, so a
    // closing tag matched against the wrong level also has the wrong kind and is noticed.
    for (int depth : {31, 32, 33, 80})
    {
        std::string text;
        std::vector<Expected> expected;
        for (int k = 0; k < depth; ++k)
        {
            expected.push_back({int(text.size()), 3, uint16_t(k % 2 != 0 ? 0x0002 : 0x0001)});
            text += k % 2 != 0 ? "<i>" : "<b>";
        }
        // Closes from the innermost level outwards. The start is taken from the text's size before
        // the tag is appended, as in the loop above.
        for (int k = depth - 1; k >= 0; --k)
        {
            expected.push_back({int(text.size()), 4, uint16_t(k % 2 != 0 ? 0x8002 : 0x8001)});
            text += k % 2 != 0 ? "</i>" : "</b>";
        }
        ExpectChanges(expected, ParseMarkup(text), "depth " + std::to_string(depth));
        // The outermost two closed the wrong way round.
        std::string crossed = text;
        // Levels 1 and 0 close last, as "</i></b>", which is eight units at any of these depths.
        // The replacement has the same length, so only the order of the two is wrong, and that
        // must empty the list however deep the correct part goes.
        crossed.replace(crossed.size() - 8, 8, "</b></i>");
        ExpectChanges({}, ParseMarkup(crossed), "crossed at depth " + std::to_string(depth));
    }

    // Alone, "x</b>" gives nothing, as its closing tag is stray. Here the list already holds an
    // open bold, which the closing tag pairs with, so both entries stay.
    const std::u16string units = Units16("x</b>");
    TextFormatChange open;
    open.flags = TextFormatChange::kBold;
    std::vector<TextFormatChange> out{open};
    ParseRichTextFormat(reinterpret_cast<const uint16_t*>(units.data()), int(units.size()), 1.0f, out);
    ExpectChanges({{0, 0, 0x0001}, {1, 4, 0x8001}}, out, "closing what the list holds open");
    out = {open};
    // With a length of 1 the parser sees just the "x". The bold stays open, and the list is
    // emptied together with the entry the caller had put in.
    ParseRichTextFormat(reinterpret_cast<const uint16_t*>(units.data()), 1, 1.0f, out);
    ExpectChanges({}, out, "left open");
}

TEST(RichTextFormat, ColoursComeFromHexDigitsOrNamesAndOtherwiseStayWhite)
{
    struct Case
    {
        const char* value;
        uint32_t rgba;
    };
    // Short forms double their digits: "#f008" reads as ff000088, and "#f00" gets full alpha. A
    // wrong digit count, a digit that is not hexadecimal, an unknown name and an empty value all
    // fall back to white.
    const Case cases[] = {
        {"#f00", 0xff0000ff},       {"red", 0xff0000ff},       {"'#00ff0080'", 0x00ff0080}, {"\"#00FF0080\"", 0x00ff0080},
        {"#f008", 0xff000088},      {"#123456", 0x123456ff},   {"DarkBlue", 0x0000a0ff},    {"magenta", 0xff00ffff},
        {"#12345", 0xffffffff},     {"#ggg", 0xffffffff},      {"nocolour", 0xffffffff},    {"", 0xffffffff},
        {"''", 0xffffffff},
    };
    for (const Case& c : cases)
    {
        const std::vector<TextFormatChange> changes = ParseMarkup(std::string("<color=") + c.value + ">x</color>");
        ASSERT_EQ(2u, changes.size()) << c.value;
        EXPECT_EQ(Rgba(c.rgba), changes[0].color) << c.value;
        // The colour function is given the value without the quotes the markup allows, so they are
        // cut off here first. For "''" that leaves an empty string, which must also give white.
        EXPECT_EQ(Rgba(c.rgba), ParseRichTextColor(c.value[0] == '\'' || c.value[0] == '"' ? std::string(c.value).substr(1, std::strlen(c.value) - 2) : c.value))
            << c.value;
    }
    // A colour tag without a value still opens and closes a change, so the nesting stays valid and
    // the colour is white.
    const std::vector<TextFormatChange> bare = ParseMarkup("<color>x</color>");
    ASSERT_EQ(2u, bare.size());
    EXPECT_EQ(0xFFFFFFFFu, bare[0].color);
}

TEST(RichTextFormat, SizesScaleRoundAndSaturateInsteadOfOverflowing)
{
    struct Case
    {
        const char* value;
        float scale;
        int size;
    };
    // The value is scaled, rounded and then held between 0 and `kMaxSize`: 15 at 1.5 is 22.5 and
    // gives 23, while 400 at 2 reaches the limit. Reading stops at the first character that is no
    // digit, so "12px" gives 12 and "px" gives 0.
    const Case cases[] = {
        {"20", 1.5f, 30},
        {"15", 1.5f, 23},
        {"20", 1.0f, 20},
        {"-5", 1.0f, 0},
        {"99999999999", 1.0f, TextFormatChange::kMaxSize},
        {"-99999999999", 1.0f, 0},
        {"400", 2.0f, TextFormatChange::kMaxSize},
        {"2147483647", 3.0f, TextFormatChange::kMaxSize},
        {"12px", 1.0f, 12},
        {"px", 1.0f, 0},
    };
    for (const Case& c : cases)
    {
        const std::vector<TextFormatChange> changes = ParseMarkup(std::string("<size=") + c.value + ">x</size>", c.scale);
        ASSERT_EQ(2u, changes.size()) << c.value;
        EXPECT_EQ(c.size, changes[0].size) << c.value << " at " << c.scale;
    }
    // Material indexes are read as written, saturated; the formatter refuses those out of range.
    const std::vector<TextFormatChange> material = ParseMarkup("<material=99999999999>x</material>");
    ASSERT_EQ(2u, material.size());
    EXPECT_EQ(2147483647, material[0].material);
    // The smallest int is written as a subtraction because 2147483648 itself does not fit an int.
    EXPECT_EQ(-2147483647 - 1, ParseMarkup("<material=-99999999999>x</material>")[0].material);
}

TEST(RichTextFormat, AQuadIsARecordAndItsZeroLengthClose)
{
    // The tag runs from 1 to 20, which is 20 units. Its flags are 0x20 for the quad and 0x08 for
    // the size; x fills the image rectangle and sets no flag. The closing record repeats position
    // and size with length 0, so it covers none of the text.
    const std::vector<TextFormatChange> quad = ParseMarkup("a<quad size=40 x=0.5>b");
    ASSERT_EQ(2u, quad.size());
    EXPECT_EQ(1, quad[0].position);
    EXPECT_EQ(20, quad[0].length);
    EXPECT_EQ(0x28, quad[0].flags);
    EXPECT_EQ(40, quad[0].size) << "a quad's size is not scaled";
    EXPECT_FLOAT_EQ(0.5f, quad[0].image.x);
    EXPECT_FLOAT_EQ(0.0f, quad[0].image.y);
    EXPECT_FLOAT_EQ(1.0f, quad[0].image.width);
    EXPECT_FLOAT_EQ(1.0f, quad[0].image.height);
    EXPECT_EQ(1, quad[1].position);
    EXPECT_EQ(0, quad[1].length);
    EXPECT_EQ(0x8028, quad[1].flags);
    EXPECT_EQ(40, quad[1].size);
    EXPECT_EQ(40, ParseMarkup("<quad size=40>", 2.0f)[0].size) << "nor at another scale";

    ExpectChanges({{0, 6, 0x20}, {0, 0, 0x8020}}, ParseMarkup("<quad>"), "bare quad");

    const std::vector<TextFormatChange> full = ParseMarkup("<quad material=2 color=#00ff00 x=0.25 y=0.5 width=0.125 height=-2 size=99999>");
    ASSERT_EQ(2u, full.size());
    // Material, colour and size add their flags to the quad's, 0x3C in total. The rectangle's four
    // values add none, and a negative height is kept as written, while the size is held to the
    // limit.
    EXPECT_EQ(0x20 | 0x10 | 0x04 | 0x08, full[0].flags);
    EXPECT_EQ(2, full[0].material);
    EXPECT_EQ(Rgba(0x00ff00ff), full[0].color);
    EXPECT_EQ(TextFormatChange::kMaxSize, full[0].size);
    EXPECT_EQ(Rectf(0.25f, 0.5f, 0.125f, -2.0f), full[0].image);

    // Values that are no finite number keep the defaults; an unterminated quad ends with the text.
    const std::vector<TextFormatChange> odd = ParseMarkup("<quad x=nan y=inf width=abc height=");
    ASSERT_EQ(2u, odd.size());
    EXPECT_EQ(Rectf(0, 0, 1, 1), odd[0].image);
    EXPECT_EQ(35, odd[0].position + odd[0].length) << "no change reaches past the text";
}

TEST(RichTextFormat, TagsCutOffByTheEndOfTheTextStayInsideIt)
{
    struct Case
    {
        const char* text;
        size_t changes;
    };
    // An unclosed tag empties the list; a quad closes itself and stays.
    const Case cases[] = {{"<color=red", 0}, {"<size=9999", 0}, {"<material=", 0}, {"<quad size=4", 2}};
    for (const Case& c : cases)
    {
        const std::u16string units = Units16(c.text);
        // The unit after the text's end is a ">" that a read past the end would take.
        const std::u16string padded = units + u">";
        // The length handed over leaves out the added ">". A parser that read one unit too far
        // would find the tag closed there, or take the ">" into the value.
        const uint16_t* text = reinterpret_cast<const uint16_t*>(padded.data());
        std::vector<TextFormatChange> changes;
        ParseRichTextFormat(text, int(units.size()), 1.0f, changes);
        ASSERT_EQ(c.changes, changes.size()) << c.text;
        for (const TextFormatChange& change : changes)
            EXPECT_LE(change.position + change.length, int(units.size())) << c.text;
        const std::string written(c.text);
        // The value is read from the "=" onwards, and the position is moved to where it ends. In
        // "<color=red" it goes from 6 to 10 and gives "red"; in "<material=" it goes from 9 to 10
        // and gives an empty string.
        int position = int(written.find('='));
        const std::string value = ParseRichTextValue(text, int(units.size()), position, false);
        EXPECT_EQ(int(units.size()), position) << c.text;
        EXPECT_EQ(written.substr(written.find('=') + 1), value) << c.text;
    }
}

TEST(RichTextFormat, QuadValuesKeepTheirPointUnderACommaDecimalLocale)
{
    // The process id in the name keeps test processes that run side by side out of each other's
    // folder.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("richtext-locale-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string command = "localedef -i de_DE -f UTF-8 " + (folder / "de_DE.UTF-8").string() + " >/dev/null 2>&1";
    ASSERT_EQ(0, std::system(command.c_str())) << "localedef (package locales) builds the comma-decimal locale";
    const char* previousPath = std::getenv("LOCPATH");
    // Copied, because changing the environment may invalidate the pointer from getenv. Afterwards
    // `previousPath` only tells whether the variable was set at all.
    const std::string keptPath = previousPath != nullptr ? previousPath : "";
    // The C library looks for locales in this folder only once the variable is set, so this has to
    // come before the locale is switched.
    setenv("LOCPATH", folder.c_str(), 1);
    // A copy again, since the next setlocale call may overwrite the string this one returns.
    const std::string keptLocale = std::setlocale(LC_NUMERIC, nullptr);
    ASSERT_NE(nullptr, std::setlocale(LC_NUMERIC, "de_DE.UTF-8"));
    // Shows that number formatting really uses the comma. Without it the case could pass under a
    // locale that never took effect.
    char probe[32];
    std::snprintf(probe, sizeof(probe), "%f", 1.5);
    const std::vector<TextFormatChange> quad = ParseMarkup("<quad size=40 x=0.5 width=0,75>");
    // Locale, environment and folder are put back before the results are checked, so a failing
    // check below leaves nothing changed for later tests.
    std::setlocale(LC_NUMERIC, keptLocale.c_str());
    if (previousPath != nullptr)
        setenv("LOCPATH", keptPath.c_str(), 1);
    else
        unsetenv("LOCPATH");
    std::filesystem::remove_all(folder);
    EXPECT_EQ("1,500000", std::string(probe)) << "the locale is in force";
    ASSERT_EQ(2u, quad.size());
    EXPECT_EQ(0x28, quad[0].flags);
    EXPECT_EQ(40, quad[0].size);
    EXPECT_FLOAT_EQ(0.5f, quad[0].image.x);
    // The comma is no decimal point here, whatever the locale: the number stops before it.
    EXPECT_FLOAT_EQ(0.0f, quad[0].image.width);
}

TEST(RichTextFormat, TagNamesAndAttributeNamesAreFoundOnlyWhereTheyEnd)
{
    struct Case
    {
        const char* text;
        int tag;
        bool closing;
        int end;
    };
    // The end is the index of the unit behind the name: 2 for "<b>", 5 for the "=" in "<size=3>".
    // A space ends the name of a quad but not of a colour. On failure position and closing flag
    // stay untouched, even after "</" as in "</size=3>". "<height>" is found here although the
    // format parser refuses it as a tag.
    const Case cases[] = {
        {"<b>", kRichTextBold, false, 2},      {"</B>", kRichTextBold, true, 3},    {"<size=3>", kRichTextSize, false, 5},
        {"<quad x=1>", kRichTextQuad, false, 5}, {"</quad >", kRichTextQuad, true, 6}, {"<color x>", -1, false, 0},
        {"<height>", kRichTextHeight, false, 7}, {"</size=3>", -1, false, 0},         {"b>", -1, false, 0},
    };
    for (const Case& c : cases)
    {
        const std::u16string units = Units16(c.text);
        int position = 0;
        bool closing = false;
        EXPECT_EQ(c.tag, ParseRichTextTag(reinterpret_cast<const uint16_t*>(units.data()), int(units.size()), position, closing)) << c.text;
        EXPECT_EQ(c.closing, closing) << c.text;
        EXPECT_EQ(c.end, position) << c.text;
    }
    // An attribute name is read without a leading "<" and in any case, and the position stops on
    // the "=" at 5.
    const std::u16string attribute = Units16("Width=2");
    int position = 0;
    EXPECT_EQ(kRichTextWidth, ParseRichTextAttributeName(reinterpret_cast<const uint16_t*>(attribute.data()), int(attribute.size()), position));
    EXPECT_EQ(5, position);
    position = 0;
    // The "=" is still in memory at index 5, but the length of 5 excludes it. A name that nothing
    // ends is not accepted, so reading past the length would show as a match.
    EXPECT_EQ(-1, ParseRichTextAttributeName(reinterpret_cast<const uint16_t*>(attribute.data()), 5, position)) << "the '=' lies past the end";
}
