/*
 * These tests check procedural input values, engine resource records, output cache files and
 * preset text by plain function calls, without a device, an object registry or a worker. Inputs
 * are built in memory by a small helper, and nothing is shared between tests, so they can run in
 * any order. The preset tests mostly go round in a circle: text written from a list of inputs is
 * read back against that list, and what returns shows which lines were matched and which were
 * skipped.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Procedural/ProceduralInputs.h"

namespace
{
// Fields not given here keep the defaults of SubstanceInput, which is why the preset test below
// expects uid 0 for inputs whose identifier it never sets. The value list is copied without a
// bound check and must fit the scalar array.
SubstanceInput Input(const char* name, int internalType, std::initializer_list<float> value = {})
{
    SubstanceInput input;
    input.name = name;
    input.internalType = internalType;
    int i = 0;
    for (float v : value)
        input.scalar[i++] = v;
    return input;
}

// Normalising works in place on an array, so a single number is passed as the first of four floats
// and only that one is returned.
float Normalised(const SubstanceInput& input, float v)
{
    float value[4] = {v, 0, 0, 0};
    NormaliseSubstanceValue(input, value);
    return value[0];
}
} // namespace

TEST(ProceduralInputValuesTest, EnumerationsKeepAChoiceAndOtherwiseTakeTheFirstItem)
{
    SubstanceInput input = Input("e", 4);
    input.type = kSubstanceInputTypeEnumeration;
    input.enumValues = {{2, "a"}, {5, "b"}, {9, "c"}};
    // 4 is no listed item, so the first one, 2, replaces it.
    EXPECT_FLOAT_EQ(2.0f, Normalised(input, 4.0f));
    // 5.7 can only match item 5 by its whole part, yet the fraction is kept in the stored value.
    EXPECT_FLOAT_EQ(5.7f, Normalised(input, 5.7f));
    EXPECT_FLOAT_EQ(9.0f, Normalised(input, 9.0f));
}

TEST(ProceduralInputValuesTest, RangesAndWholeNumbers)
{
    // Limits apply only when the range flag is set: 12 stays 12 without it, while 11 becomes 10
    // with it. Internal types 4 and 8 hold whole numbers, and 2.5 gives 3 rather than the even
    // neighbour 2. Type 0 keeps its fraction.
    struct Case
    {
        int internalType;
        bool ranged;
        float low, high, given, stored;
    } cases[] = {
        {4, true, 0, 10, 10.6f, 10}, {4, true, 0, 10, -3, 0},     {4, true, 0, 10, 2.5f, 3},
        {4, false, 0, 10, 2.5f, 3},  {4, false, 0, 10, 12, 12},   {8, true, 0, 10, 11, 10},
        {0, true, 0, 1, 1.5f, 1},    {0, false, 0, 1, 1.5f, 1.5f}, {0, true, 0, 1, -0.5f, 0},
        // Crossed bounds: below the lower one still gives the lower one.
        {4, true, 5, 2, 1, 5},
    };
    for (const Case& c : cases)
    {
        // A new input for each case keeps the range flag of one case from leaking into the next.
        SubstanceInput input = Input("v", c.internalType);
        input.minimum = c.low;
        input.maximum = c.high;
        if (c.ranged)
            input.flags |= kSubstanceInputHasRange;
        EXPECT_FLOAT_EQ(c.stored, Normalised(input, c.given)) << c.internalType << " " << c.given;
    }
}

TEST(ProceduralBudgetTest, CacheSizeLevelsAndProcessorUsageBytes)
{
    // The first three levels are 64, 128 and 256 MiB. Level 5 gives the same budget as level 4.
    const uint32_t budgets[] = {67108864u, 134217728u, 268435456u, 0u, 1u, 1u};
    for (int level = 0; level < 6; ++level)
        EXPECT_EQ(budgets[level], SubstanceCacheSizeBudget(level)) << level;

    // With four processors, usage 1 marks one entry with 9, usage 2 marks half of them, and 0 and
    // 3 mark all four. With a single processor, usage 2 still marks one, so the half never falls
    // to none.
    struct Case
    {
        int processors, usage;
        std::vector<uint8_t> first;
    } cases[] = {
        {4, 1, {9, 1, 1, 1}}, {4, 2, {9, 9, 1, 1}}, {1, 2, {9, 1, 1, 1}}, {4, 0, {9, 9, 9, 9}}, {4, 3, {9, 9, 9, 9}},
    };
    for (const Case& c : cases)
    {
        // Left uninitialised, so every byte checked below has to be written by the builder itself.
        uint8_t record[kSubstanceResourcesRecordSize];
        BuildSubstanceResources(record, c.processors, c.usage, 1234);
        EXPECT_EQ(c.first, std::vector<uint8_t>(record + 4, record + 8)) << c.processors << " " << c.usage;
        EXPECT_EQ(c.first.back(), record[35]);
        uint32_t budget;
        // Copied out bytewise, since the budget's place in a byte array need not be aligned for a
        // 32-bit read.
        std::memcpy(&budget, record + kSubstanceResourcesBudgetByte, 4);
        EXPECT_EQ(1234u, budget);
        EXPECT_EQ(0, record[0]);
    }
}

TEST(ProceduralOutputCacheTest, EntryNamesAndTheLengthCheckOfFiles)
{
    uint8_t hash[16] = {1, 0, 255};
    // Each byte is written in decimal without padding: 1, 0 and 255 give "10255", and the thirteen
    // zero bytes add one digit each.
    EXPECT_EQ("10255" + std::string(13, '0'), SubstanceCacheEntryName(hash));
    uint8_t zeros[16] = {};
    EXPECT_EQ("0000000000000000", SubstanceCacheEntryName(zeros));

    // Four levels of 8x4, 4x2, 2x1 and 1x1 make 43 pixels, or 172 bytes. A readable file is
    // exactly 16 bytes longer than its data.
    int chain = CalculateMipChainSize(8, 4, kTexFormatRGBA32, 4);
    EXPECT_TRUE(IsReadableOutputCacheFile(uint64_t(chain) + 16, uint32_t(chain), 8, 4, kTexFormatRGBA32, 0));
    // With 1 as the last argument the top level alone is expected, 128 bytes, where 0 above took
    // the full chain.
    EXPECT_TRUE(IsReadableOutputCacheFile(8 * 4 * 4 + 16, 8 * 4 * 4, 8, 4, kTexFormatRGBA32, 1));
    // Truncated, padded, or declaring more than the image holds: refused before anything is read.
    EXPECT_FALSE(IsReadableOutputCacheFile(uint64_t(chain) + 15, uint32_t(chain), 8, 4, kTexFormatRGBA32, 0));
    EXPECT_FALSE(IsReadableOutputCacheFile(uint64_t(chain) + 17, uint32_t(chain), 8, 4, kTexFormatRGBA32, 0));
    // The file and data lengths agree here, differing by 16, so that comparison alone would let
    // the file through.
    EXPECT_FALSE(IsReadableOutputCacheFile(uint64_t(1) << 31, (1u << 31) - 16, 8, 4, kTexFormatRGBA32, 0));
    // An image without width is refused even though the lengths agree.
    EXPECT_FALSE(IsReadableOutputCacheFile(16 + 4, 4, 0, 4, kTexFormatRGBA32, 1));
    EXPECT_FALSE(IsReadableOutputCacheFile(uint64_t(chain) + 16, uint32_t(chain), 8, 4, kTexFormatRGBA32, 9));
}

TEST(ProceduralPresetTest, TextOfAMaterialWithoutInputsAndOfEachKind)
{
    EXPECT_EQ("<sbspresets formatversion=\"1.0\" count=\"1\">\n"
              " <sbspreset pkgurl=\"\" description=\"\" label=\"\">\n"
              " </sbspreset>\n"
              "</sbspresets>\n",
              WriteProceduralPreset({}));

    SubstanceInput f2 = Input("f2", 1, {0.5f, 2});
    f2.internalIdentifier = 77;
    std::string text = WriteProceduralPreset({f2, Input("i", 4, {3.9f}), Input("img", 5, {1}), Input("i3", 9, {-2.7f, 1, 2})});
    // Fractional values are written with six decimals.
    EXPECT_NE(std::string::npos, text.find(" <presetinput identifier=\"f2\" uid=\"77\" type=\"1\" value=\"0.500000,2.000000\"/>\n"));
    // Whole-number types are cut towards zero when written, 3.9 to 3 and -2.7 to -2, unlike the
    // rounding done when a value is normalised.
    EXPECT_NE(std::string::npos, text.find("identifier=\"i\" uid=\"0\" type=\"4\" value=\"3\"/>\n"));
    EXPECT_NE(std::string::npos, text.find("identifier=\"img\" uid=\"0\" type=\"5\" value=\"\"/>\n"));
    EXPECT_NE(std::string::npos, text.find("type=\"9\" value=\"-2,1,2\"/>\n"));
}

TEST(ProceduralPresetTest, ReadingAppliesWhatMatchesAndSkipsTheRest)
{
    std::vector<SubstanceInput> inputs = {Input("f2", 1, {0.5f, 2}), Input("img", 5), Input("$randomseed", 4, {7}),
                                          Input("$outputsize", 8, {9, 9})};
    std::vector<ProceduralPresetValue> values;
    ASSERT_TRUE(ReadProceduralPreset(WriteProceduralPreset(inputs), inputs, values));
    // Of the four inputs, the image, written with an empty value, and $outputsize do not come
    // back.
    ASSERT_EQ(2u, values.size());
    EXPECT_EQ("f2", values[0].name);
    EXPECT_FLOAT_EQ(0.5f, values[0].value[0]);
    EXPECT_FLOAT_EQ(2.0f, values[0].value[1]);
    EXPECT_FLOAT_EQ(0.0f, values[0].value[2]);
    EXPECT_EQ("$randomseed", values[1].name);
    EXPECT_FLOAT_EQ(7.0f, values[1].value[0]);

    // A wrong type, a wrong value count, an unknown name.
    const char* skipped =
        "<sbspresets formatversion=\"1.0\">\n <presetinput identifier=\"f2\" type=\"0\" value=\"1\"/>\n"
        " <presetinput identifier=\"f2\" type=\"1\" value=\"1\"/>\n <presetinput identifier=\"zz\" type=\"1\" value=\"1,1\"/>\n";
    // Skipped lines are no failure, so the call still returns true. The list held two values from
    // the read before, so it must also be cleared by each read.
    EXPECT_TRUE(ReadProceduralPreset(skipped, inputs, values));
    EXPECT_TRUE(values.empty());
    // The word "type" inside the identifier makes the type search fail.
    inputs.push_back(Input("xtype", 0));
    EXPECT_TRUE(ReadProceduralPreset("<sbspresets formatversion=\"1.0\">\n <presetinput identifier=\"xtype\" type=\"0\" value=\"1\"/>\n",
                                     inputs, values));
    EXPECT_TRUE(values.empty());

    // Another format version fails the whole read, in contrast to a line that does not match.
    EXPECT_FALSE(ReadProceduralPreset("<sbspresets formatversion=\"2.0\">\n <presetinput identifier=\"f2\" type=\"1\" value=\"1,1\"/>\n",
                                      inputs, values));
    EXPECT_FALSE(ReadProceduralPreset("", inputs, values));
    // Lines after the closing tag are not read.
    EXPECT_TRUE(ReadProceduralPreset("<sbspresets formatversion=\"1.0\">\n </sbspreset>\n <presetinput identifier=\"f2\" type=\"1\" value=\"1,1\"/>\n",
                                     inputs, values));
    EXPECT_TRUE(values.empty());
}

TEST(ProceduralPresetTest, NamesAreEscapedSoAPackageCannotAddAttributes)
{
    SubstanceInput evil = Input("a\" type=\"0\" value=\"9&<", 1, {1, 2});
    std::vector<SubstanceInput> inputs = {evil};
    std::string text = WriteProceduralPreset(inputs);
    // The quotes, ampersand and less-than sign become entities, so the whole name stays inside one
    // attribute.
    EXPECT_NE(std::string::npos, text.find("identifier=\"a&quot; type=&quot;0&quot; value=&quot;9&amp;&lt;\" uid="));
    std::vector<ProceduralPresetValue> values;
    ASSERT_TRUE(ReadProceduralPreset(text, inputs, values));
    // The name reads back whole; the type search then meets the word inside it, as for any such
    // name, and the line is skipped rather than misread.
    EXPECT_TRUE(values.empty());

    SubstanceInput amp = Input("r&d <x>", 0, {0.25f});
    inputs = {amp};
    ASSERT_TRUE(ReadProceduralPreset(WriteProceduralPreset(inputs), inputs, values));
    ASSERT_EQ(1u, values.size());
    // Entities are turned back before the name is compared, otherwise this input would not be
    // found.
    EXPECT_EQ("r&d <x>", values[0].name);
    EXPECT_FLOAT_EQ(0.25f, values[0].value[0]);
}

TEST(ProceduralPresetTest, AttributeValues)
{
    std::vector<std::string> v;
    // The result is the number of comma-separated parts, and an empty part between two commas
    // counts.
    EXPECT_EQ(3, ParsePresetAttribute(v, "value", "x value=\"1,,2\" y"));
    EXPECT_EQ((std::vector<std::string>{"1", "", "2"}), v);
    EXPECT_EQ(0, ParsePresetAttribute(v, "value", "value=\""));
    // The equals sign must follow the name directly; a space between them means not found.
    EXPECT_EQ(0, ParsePresetAttribute(v, "value", "value =\"1\""));
    EXPECT_EQ(0, ParsePresetAttribute(v, "uid", "no such"));
    // A missing closing quote is tolerated once there is some text after the opening one.
    EXPECT_EQ(1, ParsePresetAttribute(v, "uid", "uid=\"4"));
}
