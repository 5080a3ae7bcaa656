/*
 * Stores shader property values as small entries that point into one shared float array. The Add
 * methods funnel into AddProperty, which appends without searching, while the Replace and Set
 * methods first ask FindEntry for the name and append only when it finds nothing. Every entry
 * keeps an offset rather than a pointer, so both arrays can grow or be copied without fixing
 * entries up. Colours are converted on the way in and back again in GetColor, and texture ids
 * travel as raw bits inside a float slot. ReadBlock hands both arrays to the graphics device
 * through a hook that has to be installed first.
 */
#include "Runtime/Shaders/MaterialPropertyBlock.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Shaders/ColorSpaceConversion.h"

// The new values start where the array ended: after a vector (4 floats), a matrix gets offset 4
// and the array grows to 20. The source must not point into this block's own values, because
// growing the array can move them before the copy loop reads them.
void MaterialPropertyBlock::AddProperty(int name, const float* values, int rows, int columns, int arrayCount)
{
    const uint32_t count = uint32_t(rows * columns * arrayCount);
    const uint32_t offset = m_Values.size();
    // The new entry holds garbage until the assignments below. The reference stays good because
    // only m_Values grows afterwards.
    MaterialPropertyEntry& entry = m_Entries.push_back_uninitialized();
    entry.nameIndex = name;
    entry.rows = uint8_t(rows);
    entry.cols = uint8_t(columns);
    // Zero marks a plain value; AddTexture overwrites it once the entry exists, and GetTexture
    // skips entries that still have it.
    entry.texDim = 0;
    entry.arraySize = arrayCount;
    entry.offset = int(offset);
    // The values grow to exactly what they hold; the entries double.
    m_Values.reserve(offset + count);
    m_Values.resize_uninitialized(offset + count);
    for (uint32_t i = 0; i < count; ++i)
        m_Values[offset + i] = values[i];
}

void MaterialPropertyBlock::AddColor(int name, const ColorRGBAf& color)
{
    float values[4] = {color.r, color.g, color.b, color.a};
    // Only r, g and b are converted; alpha is stored as given.
    if (IsLinearColorSpaceActive())
        for (int i = 0; i < 3; ++i)
            values[i] = GammaToLinearSpace(values[i]);
    AddProperty(name, values, 1, 4, 1);
}

void MaterialPropertyBlock::AddTexture(int name, int dimension, uint32_t textureID)
{
    float slot;
    static_assert(sizeof(slot) == sizeof(textureID), "a texture id fills one slot");
    // The bits are copied, not converted: id 1 is stored as the pattern 0x00000001, which is not
    // the float 1.0. Such a slot has to be read back with memcpy, as GetTexture does.
    std::memcpy(&slot, &textureID, sizeof(slot));
    AddProperty(name, &slot, 1, 1, 1);
    // AddProperty has just appended this entry, so it is the last one.
    m_Entries[m_Entries.size() - 1].texDim = uint8_t(dimension);
}

// Compares the name alone and stops at the first hit, so callers must check the shape themselves.
// The pointer is good only until the next append.
MaterialPropertyEntry* MaterialPropertyBlock::FindEntry(int name)
{
    for (uint32_t i = 0; i < m_Entries.size(); ++i)
        if (m_Entries[i].nameIndex == name)
            return &m_Entries[i];
    return nullptr;
}

void MaterialPropertyBlock::LogShapeError()
{
    ErrorString("The material property is different from already stored property.");
}

void MaterialPropertyBlock::ReplaceTexture(int name, int dimension, uint32_t textureID)
{
    MaterialPropertyEntry* entry = FindEntry(name);
    if (entry == nullptr)
    {
        AddTexture(name, dimension, textureID);
        return;
    }
    // A texture takes one slot, so only a 1x1 entry that is no array can hold it. On a mismatch
    // nothing is written, and the stored value stays as it was.
    if (entry->rows != 1 || entry->cols != 1 || entry->arraySize != 1)
    {
        LogShapeError();
        return;
    }
    std::memcpy(&m_Values[uint32_t(entry->offset)], &textureID, sizeof(textureID));
    entry->texDim = uint8_t(dimension);
}

void MaterialPropertyBlock::ReplaceVector(int name, const float values[4])
{
    MaterialPropertyEntry* entry = FindEntry(name);
    if (entry == nullptr)
    {
        AddVector(name, values);
        return;
    }
    if (entry->rows != 1 || entry->cols != 4 || entry->arraySize != 1)
    {
        LogShapeError();
        return;
    }
    for (int i = 0; i < 4; ++i)
        m_Values[uint32_t(entry->offset + i)] = values[i];
}

// Writes one component of a vector. When the name is new, the other components become zero:
// columns 4, component 2 and value 0.5 append 0, 0, 0.5, 0. The component must be below columns,
// and columns at most 4, the size of the local array.
void MaterialPropertyBlock::SetValue(int name, float value, int columns, int component)
{
    MaterialPropertyEntry* entry = FindEntry(name);
    if (entry == nullptr)
    {
        float values[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        values[component] = value;
        AddProperty(name, values, 1, columns, 1);
        return;
    }
    // The width must match exactly, so a two-column write does not touch a four-column entry.
    if (entry->rows != 1 || entry->cols != columns || entry->arraySize != 1)
    {
        LogShapeError();
        return;
    }
    m_Values[uint32_t(entry->offset + component)] = value;
}

void MaterialPropertyBlock::SetColorComponent(int name, float value, int columns, int component)
{
    // The conversion happens here because SetValue stores what it is given.
    SetValue(name, IsLinearColorSpaceActive() ? GammaToLinearSpace(value) : value, columns, component);
}

// Name and shape are tested together, so an earlier entry of another shape is passed over. With a
// float and then a vector under one name, GetVector finds the second entry, while ReplaceVector
// stops at the first and logs the shape error. For an array entry the result points at its first
// element. The pointer goes stale once values are added.
const float* MaterialPropertyBlock::FindValue(int name, int rows, int columns) const
{
    for (const MaterialPropertyEntry& entry : m_Entries)
        if (entry.nameIndex == name && entry.rows == rows && entry.cols == columns)
            return &m_Values[uint32_t(entry.offset)];
    return nullptr;
}

bool MaterialPropertyBlock::GetColor(int name, ColorRGBAf& color) const
{
    const float* values = FindValue(name, 1, 4);
    if (values == nullptr)
        return false;
    color = ColorRGBAf(values[0], values[1], values[2], values[3]);
    if (IsLinearColorSpaceActive())
    {
        color.r = LinearToGammaSpace(color.r);
        color.g = LinearToGammaSpace(color.g);
        color.b = LinearToGammaSpace(color.b);
    }
    return true;
}

// Entries with dimension 0 are skipped, so a plain float of the same name is not taken for a
// texture id.
uint32_t MaterialPropertyBlock::GetTexture(int name) const
{
    for (const MaterialPropertyEntry& entry : m_Entries)
        if (entry.nameIndex == name && entry.texDim != 0)
        {
            uint32_t textureID;
            std::memcpy(&textureID, &m_Values[uint32_t(entry.offset)], sizeof(textureID));
            return textureID;
        }
    return 0;
}

// Offsets count from the start of the value array, so entries can be copied unchanged. The
// reference count stays this block's own.
void MaterialPropertyBlock::CopyFrom(const MaterialPropertyBlock& other)
{
    Clear();
    m_Entries.reserve(other.m_Entries.size());
    m_Entries.resize_uninitialized(other.m_Entries.size());
    for (uint32_t i = 0; i < other.m_Entries.size(); ++i)
        m_Entries[i] = other.m_Entries[i];
    m_Values.reserve(other.m_Values.size());
    m_Values.resize_uninitialized(other.m_Values.size());
    for (uint32_t i = 0; i < other.m_Values.size(); ++i)
        m_Values[i] = other.m_Values[i];
}

bool MaterialPropertyBlock::Release(MemoryLabel label)
{
    // fetch_sub returns the count before the subtraction, so 1 means this call dropped the last
    // reference. Testing that result, rather than reading the count again, lets exactly one thread
    // delete the block.
    if (m_RefCount.fetch_sub(1, std::memory_order_seq_cst) != 1)
        return false;
    MaterialPropertyBlock* self = this;
    VARAV_DELETE(self, label);
    return true;
}

namespace
{
// The pointers are borrowed from the block and hold only until it is changed or destroyed.
void ReadBlock(const MaterialPropertyBlock& block, const MaterialPropertyEntry*& entries, int& entryCount, const float*& values,
               int& valueCount)
{
    entries = block.GetEntries();
    entryCount = block.GetEntryCount();
    values = block.GetValues();
    valueCount = block.GetValueCount();
}
} // namespace

void InstallMaterialPropertyBlockReader()
{
    GetGfxDeviceModuleHooks().readMaterialPropertyBlock = &ReadBlock;
}
