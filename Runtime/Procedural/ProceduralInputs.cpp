/*
 * Holds the plain-data rules of procedural materials: it classifies input types, limits values,
 * fills the resources record, names and checks cache files, and turns inputs into preset text and
 * back. The component count of an internal type ties these together, since it decides how many
 * floats are normalised, written to a preset and demanded again on reading. Reading a preset
 * changes no input; it returns the accepted values for the caller to apply.
 */
#include "Runtime/Procedural/ProceduralInputs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Runtime/Graphics/TextureFormat.h"

int SubstanceComponentCount(int internalType)
{
    // Types 0 to 3 hold one to four floats, so type 2 has 3 components.
    if (internalType >= 0 && internalType <= 3)
        return internalType + 1;
    if (internalType == 4)
        return 1;
    // Types 8 to 10 hold two to four integers, so type 9 gives 9 - 6 = 3; type 4 above is the
    // single integer.
    if (internalType >= 8 && internalType <= 10)
        return internalType - 6;
    return 0;
}

bool IsSubstanceIntegerType(int internalType)
{
    return internalType == 4 || (internalType >= 8 && internalType <= 10);
}

void NormaliseSubstanceValue(const SubstanceInput& input, float value[4])
{
    // An enumeration without listed choices falls through to the numeric rules below.
    if (input.type == kSubstanceInputTypeEnumeration && !input.enumValues.empty())
    {
        // With choices 10 and 20, a value of 20.7 is compared as 20 and accepted, while 15 matches
        // nothing and is replaced by the first choice, 10.
        int chosen = int(value[0]);
        for (const SubstanceEnumItem& item : input.enumValues)
            if (item.value == chosen)
                return;
        value[0] = float(input.enumValues[0].value);
        return;
    }
    int n = SubstanceComponentCount(input.internalType);
    bool integer = IsSubstanceIntegerType(input.internalType);
    bool ranged = (input.flags & kSubstanceInputHasRange) != 0;
    for (int i = 0; i < n; ++i)
    {
        if (integer)
        {
            // Adding a half before the cut rounds a non-negative value to the nearest whole
            // number: 2.6 becomes int(3.1) = 3, which a range of 0 to 2 then lowers to 2.
            int v = int(value[i] + 0.5f);
            if (ranged)
            {
                int low = int(input.minimum), high = int(input.maximum);
                // Below the lower bound gives the lower bound even when the bounds cross.
                v = v < low ? low : (v > high ? high : v);
            }
            value[i] = float(v);
        }
        else if (ranged)
        {
            if (value[i] < input.minimum)
                value[i] = input.minimum;
            else if (value[i] > input.maximum)
                value[i] = input.maximum;
        }
    }
}

uint32_t SubstanceCacheSizeBudget(int level)
{
    switch (level)
    {
    case 0: return 67108864u;
    case 1: return 134217728u;
    case 2: return 268435456u;
    case 3: return 0;
    default: return 1;
    }
}

void BuildSubstanceResources(uint8_t record[kSubstanceResourcesRecordSize], int processorCount, int usage, uint32_t budget)
{
    // The slot bytes fill 4 to 35 and the budget 68 to 71; the rest of the record stays zero.
    std::memset(record, 0, kSubstanceResourcesRecordSize);
    // One processor, or a count below 1, would give a half of 0; it is raised to 1 so that slot 0
    // keeps its 9 under usage 2.
    int half = processorCount < 1 ? 0 : processorCount / 2;
    if (half < 1)
        half = 1;
    // With 8 processors, usage 2 writes 9 to slots 0 to 3 and 1 to slots 4 to 31. Usage 1 writes 9
    // to slot 0 alone, and other usages write 9 everywhere.
    for (int slot = 0; slot < 32; ++slot)
        record[4 + slot] = ((usage == 2 && slot >= half) || (usage == 1 && slot > 0)) ? 1 : 9;
    std::memcpy(record + kSubstanceResourcesBudgetByte, &budget, 4);
}

std::string SubstanceCacheEntryName(const uint8_t hash[16])
{
    std::string name;
    for (int i = 0; i < 16; ++i)
        name += std::to_string(unsigned(hash[i]));
    return name;
}

bool IsReadableOutputCacheFile(uint64_t fileLength, uint32_t pixelBytes, int width, int height, int textureFormat, int mipCount)
{
    // The sum is made in 64 bits, so a pixel count near the 32-bit limit cannot wrap round to a
    // short file's length.
    if (fileLength != uint64_t(pixelBytes) + 16 || width <= 0 || height <= 0)
        return false;
    int full = ComputeMipLevelCount(width, height, 1);
    if (mipCount == 0)
        mipCount = full;
    if (mipCount < 0 || mipCount > full)
        return false;
    // The sign is tested before the cast, or a negative size could equal a huge declared one.
    int expected = CalculateMipChainSize(width, height, TextureFormat(textureFormat), mipCount);
    return expected > 0 && uint32_t(expected) == pixelBytes;
}

namespace
{
// Input names come from packages; escaped so that a name cannot end its attribute or add others.
std::string EscapeAttribute(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        if (c == '"')
            out += "&quot;";
        else if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else
            out += c;
    }
    return out;
}

std::string UnescapeAttribute(const std::string& text)
{
    static const struct
    {
        const char* entity;
        char c;
    } kEntities[] = {{"&quot;", '"'}, {"&amp;", '&'}, {"&lt;", '<'}};
    std::string out;
    // The index moves past a whole entity once it is replaced, so a decoded ampersand is never
    // read again as the start of another entity. An ampersand that starts no known entity is
    // copied as it is.
    for (size_t i = 0; i < text.size();)
    {
        bool replaced = false;
        if (text[i] == '&')
            for (const auto& e : kEntities)
                if (text.compare(i, std::strlen(e.entity), e.entity) == 0)
                {
                    out += e.c;
                    i += std::strlen(e.entity);
                    replaced = true;
                    break;
                }
        if (!replaced)
            out += text[i++];
    }
    return out;
}

const SubstanceInput* FindInput(const std::vector<SubstanceInput>& inputs, const std::string& name)
{
    for (const SubstanceInput& input : inputs)
        if (input.name == name)
            return &input;
    return nullptr;
}
} // namespace

std::string WriteProceduralPreset(const std::vector<SubstanceInput>& inputs)
{
    std::string text = "<sbspresets formatversion=\"1.0\" count=\"1\">\n";
    text += " <sbspreset pkgurl=\"\" description=\"\" label=\"\">\n";
    for (const SubstanceInput& input : inputs)
    {
        text += " <presetinput identifier=\"" + EscapeAttribute(input.name) + "\" uid=\"" +
                std::to_string(input.internalIdentifier) + "\" type=\"" + std::to_string(input.internalType) + "\" value=\"";
        // Image and unsupported types have 0 components and get an empty value, which
        // ReadProceduralPreset skips.
        int n = SubstanceComponentCount(input.internalType);
        for (int i = 0; i < n; ++i)
        {
            // The longest text is the most negative float under %f: a sign, 39 digits, a point and
            // 6 decimals, 47 characters in all.
            char number[64];
            if (IsSubstanceIntegerType(input.internalType))
                std::snprintf(number, sizeof(number), "%d", int(input.scalar[i]));
            else
                std::snprintf(number, sizeof(number), "%f", double(input.scalar[i]));
            if (i > 0)
                text += ',';
            text += number;
        }
        text += "\"/>\n";
    }
    text += " </sbspreset>\n";
    text += "</sbspresets>\n";
    return text;
}

// Takes the first place in the line where the name occurs, which must be followed directly by an
// equals sign and a quote, and splits the text up to the closing quote at commas. An empty last
// value is dropped: "1,,2" gives three values but "1," gives one. An absent or empty attribute
// gives 0.
int ParsePresetAttribute(std::vector<std::string>& values, const char* name, const std::string& line)
{
    values.clear();
    size_t at = line.find(name);
    if (at == std::string::npos)
        return 0;
    std::string rest = line.substr(at + std::strlen(name));
    if (rest.size() <= 2 || rest.compare(0, 2, "=\"") != 0)
        return 0;
    std::string current;
    for (size_t i = 2; i < rest.size() && rest[i] != '"'; ++i)
    {
        if (rest[i] == ',')
        {
            values.push_back(current);
            current.clear();
        }
        else
            current += rest[i];
    }
    if (!current.empty())
        values.push_back(current);
    return int(values.size());
}

bool ReadProceduralPreset(const std::string& text, const std::vector<SubstanceInput>& inputs,
                          std::vector<ProceduralPresetValue>& values)
{
    values.clear();
    size_t end = text.find('\n');
    std::string line = text.substr(0, end);
    if (line.find("formatversion=\"1.0\"") == std::string::npos)
        return false;
    size_t position = end == std::string::npos ? text.size() : end + 1;
    std::vector<std::string> attribute;
    // The loop ends after the line that closes the first preset, so later presets in the text are
    // ignored.
    while (position < text.size() && line.find("/sbspreset") == std::string::npos)
    {
        end = text.find('\n', position);
        line = text.substr(position, end == std::string::npos ? std::string::npos : end - position);
        position = end == std::string::npos ? text.size() : end + 1;
        if (line.find("presetinput") == std::string::npos)
            continue;
        // An identifier that contains a comma splits into several values and its line is skipped.
        if (ParsePresetAttribute(attribute, "identifier", line) != 1)
            continue;
        std::string name = UnescapeAttribute(attribute[0]);
        const SubstanceInput* input = FindInput(inputs, name);
        // These two inputs keep their own values whatever the preset says, and names unknown to
        // this material are passed over.
        if (input == nullptr || name == "$normalformat" || name == "$outputsize")
            continue;
        if (ParsePresetAttribute(attribute, "type", line) != 1)
            continue;
        int type = std::atoi(attribute[0].c_str());
        if (type != input->internalType || type == kSubstanceInternalTypeImage)
            continue;
        int n = SubstanceComponentCount(type);
        // The exact count also keeps the index below within the parsed values.
        if (n == 0 || ParsePresetAttribute(attribute, "value", line) != n)
            continue;
        ProceduralPresetValue value{name, {0, 0, 0, 0}};
        for (int i = 0; i < n; ++i)
            value.value[i] = float(std::strtod(attribute[size_t(i)].c_str(), nullptr));
        // An input named twice gives two entries; applied in order, the later one wins.
        values.push_back(value);
    }
    return true;
}
