#pragma once
// The value rules of procedural material inputs, the kit budgets and resources, the names of the
// output cache and the preset text: the parts of procedural materials that are plain data.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum SubstanceInputFlags
{
    kSubstanceInputNoHint = 1,
    kSubstanceInputModified = 2,
    kSubstanceInputCached = 4,
    kSubstanceInputDirty = 8,
    kSubstanceInputHasRange = 16
};

enum
{
    kSubstanceInputTypeEnumeration = 7,
    kSubstanceInputTypeTexture = 8,
    kSubstanceInternalTypeImage = 5
};

struct SubstanceEnumItem
{
    int value = 0;
    std::string text;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(value, "value");
        transfer.Transfer(text, "text");
    }
    static const char* GetTypeString() { return "SubstanceEnumItem"; }
};

struct SubstanceInput
{
    std::string name;
    std::string label;
    std::string group;
    int type = 1;
    float scalar[4] = {0, 0, 0, 0};
    // The instance ID of the Texture2D of an image input; 0 none.
    int32_t texture = 0;
    int internalType = 0;
    uint32_t internalIndex = 0;
    uint32_t internalIdentifier = 0;
    std::vector<std::string> componentLabels;
    float minimum = -3.40282347e38f;
    float maximum = 3.40282347e38f;
    float step = 0;
    uint32_t flags = kSubstanceInputDirty;
    // The package UIDs of the outputs this input changes, ascending and unique.
    std::vector<uint32_t> alteredTexturesUID;
    std::vector<SubstanceEnumItem> enumValues;
    // Run time: the input's UID in the linked binary, which the linker may renumber.
    uint32_t currentIdentifier = 0;

    // Reading leaves the cached mark clear and the dirty mark set, whatever was stored.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "SubstanceInput"; }
};

// The serialized "value" of an input: its four floats, then the texture reference.
struct SubstanceValueFields
{
    SubstanceInput* input;
    static const char* GetTypeString() { return "SubstanceValue"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(input->scalar[0], "scalar[0]");
        transfer.Transfer(input->scalar[1], "scalar[1]");
        transfer.Transfer(input->scalar[2], "scalar[2]");
        transfer.Transfer(input->scalar[3], "scalar[3]");
        if constexpr (TransferFunction::IsTypeTreeTransfer())
            transfer.BeginField("texture", "PPtr<Texture2D>", &input->texture, 0);
        transfer.TransferPPtr(input->texture);
        if constexpr (TransferFunction::IsTypeTreeTransfer())
            transfer.EndField();
    }
};

template <class TransferFunction>
void SubstanceInput::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(name, "name");
    transfer.Transfer(label, "label");
    transfer.Transfer(group, "group");
    transfer.Transfer(type, "type");
    SubstanceValueFields value{this};
    transfer.Transfer(value, "value");
    transfer.Transfer(internalType, "internalType");
    transfer.Transfer(internalIndex, "internalIndex");
    transfer.Transfer(internalIdentifier, "internalIdentifier");
    transfer.Transfer(componentLabels, "componentLabels");
    transfer.Transfer(minimum, "minimum");
    transfer.Transfer(maximum, "maximum");
    transfer.Transfer(step, "step");
    transfer.Transfer(flags, "flags");
    transfer.Transfer(alteredTexturesUID, "alteredTexturesUID");
    transfer.Transfer(enumValues, "enumValues");
    if (transfer.IsReading())
        flags = (flags & ~uint32_t(kSubstanceInputCached)) | kSubstanceInputDirty;
}

// Components the kit's input type keeps in the four floats (0 for image and unsupported types).
int SubstanceComponentCount(int internalType);
bool IsSubstanceIntegerType(int internalType);

// The value an input stores when given `value`: enumeration choices, the range of inputs that
// have one, whole numbers for integer kinds. Changes `value` in place.
void NormaliseSubstanceValue(const SubstanceInput& input, float value[4]);

// The kit's memory budget in bytes of a cache-size level: 64, 128, 256 MiB, 0, then 1.
uint32_t SubstanceCacheSizeBudget(int level);

enum
{
    kSubstanceResourcesRecordSize = 88,
    kSubstanceResourcesBudgetByte = 68
};
// The kit's resources record: one usage byte per processor slot (1 in use, 9 not) and the budget.
void BuildSubstanceResources(uint8_t record[kSubstanceResourcesRecordSize], int processorCount, int usage, uint32_t budget);

// The cache entry of a material: the 16 hash bytes as unsigned decimals, one after another.
std::string SubstanceCacheEntryName(const uint8_t hash[16]);

// Whether an output cache file of fileLength bytes, declaring N bytes of pixels for a
// width x height image of the engine texture format with mipCount levels (0: the full chain),
// may be read: its length must be N + 16 and N the size of that mip chain.
bool IsReadableOutputCacheFile(uint64_t fileLength, uint32_t pixelBytes, int width, int height, int textureFormat, int mipCount);

// Preset text of the inputs, in order.
std::string WriteProceduralPreset(const std::vector<SubstanceInput>& inputs);

// The values of attribute `name` in line; returns their number.
int ParsePresetAttribute(std::vector<std::string>& values, const char* name, const std::string& line);

struct ProceduralPresetValue
{
    std::string name;
    float value[4];
};
// The input values a preset sets, in line order. False (and nothing) when its first line does not
// carry formatversion="1.0".
bool ReadProceduralPreset(const std::string& text, const std::vector<SubstanceInput>& inputs,
                          std::vector<ProceduralPresetValue>& values);
