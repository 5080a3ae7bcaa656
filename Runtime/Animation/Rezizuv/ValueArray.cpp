/*
 * Keeps animation values grouped by kind (bools with triggers, ints, floats, positions,
 * quaternions, scales) and creates, copies, masks and blends such groups. A constant lists entries
 * as a type plus an index into that type's array, and value arrays and masks are sized by counting
 * its entries, so those made from one constant agree element by element and the loops below use
 * one index for values, sources and mask. Masks hold a byte per element and have none for bools,
 * so masked operations leave bools as they were. Copies, mask algebra and arithmetic allocate
 * nothing; what the creators make goes back to the same allocator through the destroyers.
 */
#include "Runtime/Animation/Rezizuv/ValueArray.h"

#include <cstring>

#include "Runtime/Serialize/Blobification/RelocatableBlobWriter.h"

namespace rezizuv
{
uint32_t ValueArrayConstant::GetBlobSize(const RelocatableBlobWriter& writer)
{
    // For another target the size is added up from its offset size, because this build's sizeof
    // may not fit it: one 4-byte count plus one offset.
    return writer.IsNativeTarget() ? uint32_t(sizeof(ValueArrayConstant)) : 4 + writer.GetOffsetPtrSize();
}

uint32_t ValueArray::GetBlobSize(const RelocatableBlobWriter& writer)
{
    // Six pairs of count and offset, one per slot; 4-byte offsets give 6 * (4 + 4) = 48. A slot
    // added to the record must be added here too.
    return writer.IsNativeTarget() ? uint32_t(sizeof(ValueArray)) : 6 * (4 + writer.GetOffsetPtrSize());
}

uint32_t ValueArrayMask::GetBlobSize(const RelocatableBlobWriter& writer)
{
    // Five pairs, one fewer than a value array, since bools have no mask.
    return writer.IsNativeTarget() ? uint32_t(sizeof(ValueArrayMask)) : 5 * (4 + writer.GetOffsetPtrSize());
}

namespace
{
// The arrays of a value array, used to index the counters. kNoSlot equals kSlotCount, one past the
// last real slot, so a counter array of kSlotCount elements must not be indexed with it.
enum Slot
{
    kBoolSlot,
    kIntSlot,
    kFloatSlot,
    kPositionSlot,
    kQuaternionSlot,
    kScaleSlot,
    kSlotCount,
    kNoSlot = kSlotCount
};

Slot SlotOf(uint32_t type)
{
    switch (type)
    {
        case kBoolType:
        // Triggers are stored with the bools and number their elements from the same counter:
        // types bool, trigger, bool get indices 0, 1, 2.
        case kTriggerType:
            return kBoolSlot;
        case kIntType:
            return kIntSlot;
        case kFloatType:
            return kFloatSlot;
        case kPositionType:
            return kPositionSlot;
        case kQuaternionType:
            return kQuaternionSlot;
        case kScaleType:
            return kScaleSlot;
        default:
            return kNoSlot;
    }
}

// Tells how long each array must be for the constant's entries. This is right only while every
// entry's m_Index is below its slot's count, which holds for the consecutive numbering given at
// creation.
void CountSlots(const ValueArrayConstant& constant, uint32_t counts[kSlotCount])
{
    for (int s = 0; s < kSlotCount; ++s)
        counts[s] = 0;
    const ValueConstant* entries = constant.m_ValueArray.Get();
    for (uint32_t i = 0; i < constant.m_Count; ++i)
    {
        const Slot slot = SlotOf(entries[i].m_Type);
        // An entry of an unknown type takes no storage, and counting it would write past the end
        // of counts.
        if (slot != kNoSlot)
            ++counts[slot];
    }
}

template <class T>
T* AllocateArray(memory::Allocator& allocator, uint32_t count, uint32_t alignment)
{
    // The byte size is computed in 32 bits, so a count whose product would wrap is refused instead
    // of yielding too small a block. For 4-byte elements the largest accepted count is 1073741823.
    if (count > UINT32_MAX / sizeof(T))
        return nullptr;
    return static_cast<T*>(allocator.Allocate(count * uint32_t(sizeof(T)), alignment));
}

// A slot with elements gets its array; an empty slot keeps a null pointer. False when the
// allocator ran out.
template <class T>
bool MakeSlot(uint32_t count, uint32_t& countField, OffsetPtr<T>& pointer, T value, uint32_t alignment,
              memory::Allocator& allocator)
{
    // Count and pointer are set before anything can fail, so the record can be handed to its
    // destroyer whatever happens next.
    countField = count;
    pointer.Set(nullptr);
    if (count == 0)
        return true;
    T* elements = AllocateArray<T>(allocator, count, alignment);
    if (elements == nullptr)
    {
        // A count left standing beside a null pointer would send later loops through null.
        countField = 0;
        return false;
    }
    for (uint32_t i = 0; i < count; ++i)
        elements[i] = value;
    pointer.Set(elements);
    return true;
}

// Leaves the pointer as it is, so it belongs only in destroyers, which free the record right
// after.
template <class T>
void FreeSlot(OffsetPtr<T>& pointer, memory::Allocator& allocator)
{
    if (!pointer.IsNull())
        allocator.Deallocate(pointer.Get());
}

// Creators rely on a new record starting with zero counts and null pointers: they return it
// untouched for an empty constant, and destroy it half filled when a later slot fails.
template <class Record>
Record* NewRecord(memory::Allocator& allocator)
{
    return memory::Construct<Record>(allocator, uint32_t(alignof(Record)));
}

inline float4 Load(const OffsetPtr<float4>& p, uint32_t i) { return p.Get()[i]; }

// Every maskable slot of a mask, in one place, for the mask algebra.
template <class Function>
void ForEachMaskSlot(ValueArrayMask& destination, const ValueArrayMask& source, Function function)
{
    // The count comes from the destination alone, so the source needs at least as many elements in
    // each slot. Source and destination may be the same mask, as when setting or inverting one.
    function(destination.m_IntCount, destination.m_IntValues.Get(), source.m_IntValues.Get());
    function(destination.m_FloatCount, destination.m_FloatValues.Get(), source.m_FloatValues.Get());
    function(destination.m_PositionCount, destination.m_PositionValues.Get(), source.m_PositionValues.Get());
    function(destination.m_QuaternionCount, destination.m_QuaternionValues.Get(), source.m_QuaternionValues.Get());
    function(destination.m_ScaleCount, destination.m_ScaleValues.Get(), source.m_ScaleValues.Get());
}

// Copies the value at (slot, source index) to (slot, destination index); entries without a slot
// have nothing to copy.
void CopyValue(uint32_t type, const ValueArray& source, uint32_t sourceIndex, ValueArray& destination,
               uint32_t destinationIndex)
{
    switch (SlotOf(type))
    {
        case kBoolSlot:
            destination.m_BoolValues[destinationIndex] = source.m_BoolValues[sourceIndex];
            break;
        case kIntSlot:
            destination.m_IntValues[destinationIndex] = source.m_IntValues[sourceIndex];
            break;
        case kFloatSlot:
            destination.m_FloatValues[destinationIndex] = source.m_FloatValues[sourceIndex];
            break;
        case kPositionSlot:
            destination.m_PositionValues[destinationIndex] = source.m_PositionValues[sourceIndex];
            break;
        case kQuaternionSlot:
            destination.m_QuaternionValues[destinationIndex] = source.m_QuaternionValues[sourceIndex];
            break;
        case kScaleSlot:
            destination.m_ScaleValues[destinationIndex] = source.m_ScaleValues[sourceIndex];
            break;
        default:
            break;
    }
}

// Copies one entry between arrays laid out by different constants: the entry numbers find the type
// and the index within that type's array on each side.
void CopyEntry(const ValueArrayConstant& sourceConstant, const ValueArray& source, uint32_t sourceEntry,
               const ValueArrayConstant& destinationConstant, ValueArray& destination, uint32_t destinationEntry)
{
    // Maps may name entries that a constant does not have; those are skipped and the destination
    // keeps its value.
    if (sourceEntry >= sourceConstant.m_Count || destinationEntry >= destinationConstant.m_Count)
        return;
    const ValueConstant& from = sourceConstant.m_ValueArray[sourceEntry];
    const ValueConstant& to = destinationConstant.m_ValueArray[destinationEntry];
    // Types are compared, not slots, so a trigger is not copied to a bool although both live in
    // the bool array.
    if (from.m_Type != to.m_Type)
        return;
    CopyValue(to.m_Type, source, from.m_Index, destination, to.m_Index);
}

// |b|^(1 - w) |l|^w with the sign of c, lane by lane.
float4 ScaleBlend(float4 b, float4 l, float w, float4 c) { return sgn(c) * powabs(b, 1.0f - w) * powabs(l, w); }
} // namespace

// Creation and lookup ----------------------------------------------------------------------------

ValueArrayConstant* CreateValueArrayConstant(const uint32_t* codes, uint32_t count, memory::Allocator& allocator)
{
    ValueArrayConstant* constant = NewRecord<ValueArrayConstant>(allocator);
    if (constant == nullptr)
        return nullptr;
    constant->m_Count = count;
    // An empty constant is a valid result with a null entry array; null is kept for a failed
    // allocation.
    if (count == 0)
        return constant;
    ValueConstant* entries = memory::ConstructArray<ValueConstant>(allocator, count, alignof(ValueConstant));
    if (entries == nullptr)
    {
        allocator.Deallocate(constant);
        return nullptr;
    }
    // One running index per slot. Codes float, bool, float, trigger give indices 0, 0, 1, 1, and
    // the array made from them has two floats and two bools.
    uint32_t next[kSlotCount + 1] = {};
    for (uint32_t i = 0; i < count; ++i)
    {
        const Slot slot = SlotOf(codes[i]);
        entries[i].m_Type = codes[i];
        // An entry without a slot gets index 0 as a filler. Copies look at the type first and
        // never use it.
        entries[i].m_Index = slot == kNoSlot ? 0 : next[slot]++;
    }
    constant->m_ValueArray.Set(entries);
    return constant;
}

bool FillValueArrayConstantOfType(ValueArrayConstant& constant, uint32_t type, uint32_t count, memory::Allocator& allocator)
{
    // The old entry array is dropped without being freed, so the record passed in must not own
    // one. Emptying it first also means that a failure leaves a valid empty constant.
    constant.m_Count = 0;
    constant.m_ValueArray.Set(nullptr);
    if (count == 0)
        return true;
    ValueConstant* entries = memory::ConstructArray<ValueConstant>(allocator, count, alignof(ValueConstant));
    if (entries == nullptr)
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        entries[i].m_Type = type;
        // With a single type the index within the type is the entry number itself.
        entries[i].m_Index = i;
    }
    constant.m_Count = count;
    constant.m_ValueArray.Set(entries);
    return true;
}

ValueArrayConstant* CreateValueArrayConstantOfType(uint32_t type, uint32_t count, memory::Allocator& allocator)
{
    ValueArrayConstant* constant = NewRecord<ValueArrayConstant>(allocator);
    // The record is freed directly, since a failed fill leaves no entry array behind.
    if (constant != nullptr && !FillValueArrayConstantOfType(*constant, type, count, allocator))
    {
        allocator.Deallocate(constant);
        return nullptr;
    }
    return constant;
}

// Copies the first count entries, which must not exceed what the source has. Because indices
// within a type are copied unchanged, a prefix of a consecutively numbered constant is itself
// consecutively numbered.
ValueArrayConstant* CopyValueArrayConstant(const ValueArrayConstant& source, uint32_t count, memory::Allocator& allocator)
{
    ValueArrayConstant* constant = NewRecord<ValueArrayConstant>(allocator);
    if (constant == nullptr)
        return nullptr;
    if (count == 0)
        return constant;
    ValueConstant* entries = memory::ConstructArray<ValueConstant>(allocator, count, alignof(ValueConstant));
    if (entries == nullptr)
    {
        allocator.Deallocate(constant);
        return nullptr;
    }
    std::memcpy(entries, source.m_ValueArray.Get(), count * sizeof(ValueConstant));
    constant->m_Count = count;
    constant->m_ValueArray.Set(entries);
    return constant;
}

void DestroyValueArrayConstant(ValueArrayConstant* constant, memory::Allocator& allocator)
{
    if (constant == nullptr)
        return;
    // The entries go first, as their pointer is stored inside the record freed next.
    FreeSlot(constant->m_ValueArray, allocator);
    allocator.Deallocate(constant);
}

// A linear search that gives the entry number, not the index within the type's array; the latter
// is that entry's m_Index. When ids repeat, the first entry wins.
int32_t FindValueIndex(const ValueArrayConstant* constant, uint32_t id)
{
    if (constant == nullptr)
        return -1;
    const ValueConstant* entries = constant->m_ValueArray.Get();
    for (uint32_t i = 0; i < constant->m_Count; ++i)
    {
        if (entries[i].m_ID == id)
            return int32_t(i);
    }
    return -1;
}

ValueArray* CreateValueArray(const ValueArrayConstant& constant, memory::Allocator& allocator)
{
    uint32_t counts[kSlotCount];
    CountSlots(constant, counts);
    ValueArray* values = NewRecord<ValueArray>(allocator);
    if (values == nullptr)
        return nullptr;
    // Elements start at neutral values: zero, the identity rotation and a scale of one. The chain
    // stops at the first slot that fails, leaving the later ones null, which the destroyer skips.
    // The float4 slots ask for 16-byte alignment.
    const bool made = MakeSlot<uint8_t>(counts[kBoolSlot], values->m_BoolCount, values->m_BoolValues, 0, 1, allocator) &&
                      MakeSlot<int32_t>(counts[kIntSlot], values->m_IntCount, values->m_IntValues, 0, 4, allocator) &&
                      MakeSlot<float>(counts[kFloatSlot], values->m_FloatCount, values->m_FloatValues, 0.0f, 4, allocator) &&
                      MakeSlot(counts[kPositionSlot], values->m_PositionCount, values->m_PositionValues, float4(0.0f), 16,
                               allocator) &&
                      MakeSlot(counts[kQuaternionSlot], values->m_QuaternionCount, values->m_QuaternionValues,
                               quatIdentity(), 16, allocator) &&
                      MakeSlot(counts[kScaleSlot], values->m_ScaleCount, values->m_ScaleValues, float4(1.0f), 16, allocator);
    if (!made)
    {
        DestroyValueArray(values, allocator);
        return nullptr;
    }
    return values;
}

void DestroyValueArray(ValueArray* values, memory::Allocator& allocator)
{
    if (values == nullptr)
        return;
    FreeSlot(values->m_BoolValues, allocator);
    FreeSlot(values->m_IntValues, allocator);
    FreeSlot(values->m_FloatValues, allocator);
    FreeSlot(values->m_PositionValues, allocator);
    FreeSlot(values->m_QuaternionValues, allocator);
    FreeSlot(values->m_ScaleValues, allocator);
    allocator.Deallocate(values);
}

ValueArrayMask* CreateValueArrayMask(const ValueArrayConstant& constant, memory::Allocator& allocator)
{
    uint32_t counts[kSlotCount];
    CountSlots(constant, counts);
    ValueArrayMask* mask = NewRecord<ValueArrayMask>(allocator);
    if (mask == nullptr)
        return nullptr;
    // A typed zero lets the element type be deduced; a plain 0 would be an int and clash with the
    // byte arrays. A new mask therefore selects nothing.
    const uint8_t zero = 0;
    const bool made = MakeSlot(counts[kIntSlot], mask->m_IntCount, mask->m_IntValues, zero, 1, allocator) &&
                      MakeSlot(counts[kFloatSlot], mask->m_FloatCount, mask->m_FloatValues, zero, 1, allocator) &&
                      MakeSlot(counts[kPositionSlot], mask->m_PositionCount, mask->m_PositionValues, zero, 1, allocator) &&
                      MakeSlot(counts[kQuaternionSlot], mask->m_QuaternionCount, mask->m_QuaternionValues, zero, 1,
                               allocator) &&
                      MakeSlot(counts[kScaleSlot], mask->m_ScaleCount, mask->m_ScaleValues, zero, 1, allocator);
    if (!made)
    {
        DestroyValueArrayMask(mask, allocator);
        return nullptr;
    }
    return mask;
}

void DestroyValueArrayMask(ValueArrayMask* mask, memory::Allocator& allocator)
{
    if (mask == nullptr)
        return;
    FreeSlot(mask->m_IntValues, allocator);
    FreeSlot(mask->m_FloatValues, allocator);
    FreeSlot(mask->m_PositionValues, allocator);
    FreeSlot(mask->m_QuaternionValues, allocator);
    FreeSlot(mask->m_ScaleValues, allocator);
    allocator.Deallocate(mask);
}

// Mask algebra -----------------------------------------------------------------------------------

void SetValueArrayMask(ValueArrayMask& mask, uint8_t value)
{
    // The mask is passed as its own source only to satisfy the walk; the third argument is
    // ignored.
    ForEachMaskSlot(mask, mask, [value](uint32_t count, uint8_t* bytes, const uint8_t*) {
        for (uint32_t i = 0; i < count; ++i)
            bytes[i] = value;
    });
}

void CopyValueArrayMask(ValueArrayMask& destination, const ValueArrayMask& source)
{
    ForEachMaskSlot(destination, source, [](uint32_t count, uint8_t* to, const uint8_t* from) {
        for (uint32_t i = 0; i < count; ++i)
            to[i] = from[i];
    });
}

void ValueArrayMaskOr(ValueArrayMask& destination, const ValueArrayMask& source)
{
    ForEachMaskSlot(destination, source, [](uint32_t count, uint8_t* to, const uint8_t* from) {
        // A set destination byte becomes 1 and a clear one takes the source byte as it is. With
        // bytes of 0 and 1 on both sides the result is again 0 or 1.
        for (uint32_t i = 0; i < count; ++i)
            to[i] = to[i] != 0 ? 1 : from[i];
    });
}

void ValueArrayMaskAnd(ValueArrayMask& destination, const ValueArrayMask& source)
{
    ForEachMaskSlot(destination, source, [](uint32_t count, uint8_t* to, const uint8_t* from) {
        for (uint32_t i = 0; i < count; ++i)
            to[i] = to[i] != 0 ? from[i] : 0;
    });
}

void ValueArrayMaskInvert(ValueArrayMask& mask)
{
    ForEachMaskSlot(mask, mask, [](uint32_t count, uint8_t* bytes, const uint8_t*) {
        // Flips the lowest bit only, so this is an inversion just for bytes of 0 and 1: a byte of
        // 2 would become 3 and still count as set.
        for (uint32_t i = 0; i < count; ++i)
            bytes[i] ^= 1;
    });
}

// Copies -----------------------------------------------------------------------------------------

namespace
{
template <class T>
void CopyCommon(uint32_t sourceCount, const OffsetPtr<T>& source, uint32_t destinationCount, OffsetPtr<T>& destination)
{
    // Arrays of different lengths share their leading elements; destination elements past the
    // shorter length keep their values.
    const uint32_t n = sourceCount < destinationCount ? sourceCount : destinationCount;
    for (uint32_t i = 0; i < n; ++i)
        destination[i] = source[i];
}

template <class T>
void CopySelected(const OffsetPtr<T>& source, uint32_t count, OffsetPtr<T>& destination, const OffsetPtr<uint8_t>& mask)
{
    // Runs over the destination's count, so source and mask must be at least that long. There is
    // no clipping to the shorter array here, unlike in the unmasked copy.
    for (uint32_t i = 0; i < count; ++i)
    {
        if (mask[i] != 0)
            destination[i] = source[i];
    }
}
} // namespace

void ValueArrayCopy(const ValueArray& source, ValueArray& destination)
{
    CopyCommon(source.m_BoolCount, source.m_BoolValues, destination.m_BoolCount, destination.m_BoolValues);
    CopyCommon(source.m_IntCount, source.m_IntValues, destination.m_IntCount, destination.m_IntValues);
    CopyCommon(source.m_FloatCount, source.m_FloatValues, destination.m_FloatCount, destination.m_FloatValues);
    CopyCommon(source.m_PositionCount, source.m_PositionValues, destination.m_PositionCount, destination.m_PositionValues);
    CopyCommon(source.m_QuaternionCount, source.m_QuaternionValues, destination.m_QuaternionCount,
               destination.m_QuaternionValues);
    CopyCommon(source.m_ScaleCount, source.m_ScaleValues, destination.m_ScaleCount, destination.m_ScaleValues);
}

void ValueArrayCopyMasked(const ValueArray& source, ValueArray& destination, const ValueArrayMask& mask)
{
    CopySelected(source.m_IntValues, destination.m_IntCount, destination.m_IntValues, mask.m_IntValues);
    CopySelected(source.m_FloatValues, destination.m_FloatCount, destination.m_FloatValues, mask.m_FloatValues);
    CopySelected(source.m_PositionValues, destination.m_PositionCount, destination.m_PositionValues,
                 mask.m_PositionValues);
    CopySelected(source.m_QuaternionValues, destination.m_QuaternionCount, destination.m_QuaternionValues,
                 mask.m_QuaternionValues);
    CopySelected(source.m_ScaleValues, destination.m_ScaleCount, destination.m_ScaleValues, mask.m_ScaleValues);
}

void ValueArrayCopyByMap(const ValueArrayConstant& sourceConstant, const ValueArray& source,
                         const ValueArrayConstant& destinationConstant, ValueArray& destination, const int32_t* map)
{
    // The map has one element per destination entry and holds the source entry to read, negative
    // for none. With map {2, -1}, entry 0 is taken from source entry 2 and entry 1 keeps its
    // value.
    for (uint32_t i = 0; i < destinationConstant.m_Count; ++i)
    {
        if (map[i] >= 0)
            CopyEntry(sourceConstant, source, uint32_t(map[i]), destinationConstant, destination, i);
    }
}

void ValueArrayCopyByMapInverse(const ValueArrayConstant& sourceConstant, const ValueArray& source,
                                const ValueArrayConstant& destinationConstant, ValueArray& destination, const int32_t* map)
{
    // Here the map has one element per source entry and holds the destination entry to write. If
    // two source entries name the same destination, the later one overwrites the earlier.
    for (uint32_t i = 0; i < sourceConstant.m_Count; ++i)
    {
        if (map[i] >= 0)
            CopyEntry(sourceConstant, source, i, destinationConstant, destination, uint32_t(map[i]));
    }
}

// Arithmetic -------------------------------------------------------------------------------------

void ValueArrayWeightedBlend(const ValueArray* defaults, ValueArray& output, const ValueArray* const* sources,
                             const float* weights, uint32_t count, const ValueArrayMask& mask)
{
    float sum = 0.0f;
    for (uint32_t k = 0; k < count; ++k)
        sum += weights[k];
    // Defaults fill only what the weights leave open: weights 0.5 and 0.25 sum to 0.75, so the
    // defaults enter with 0.25. At a sum of 1 or more, or without defaults, the weights are used
    // as given, with no rescaling.
    const bool useDefaults = defaults != nullptr && sum < 1.0f;
    const float rest = 1.0f - sum;

    for (uint32_t i = 0; i < output.m_PositionCount; ++i)
    {
        // An element masked out keeps what the output held before the call; it is not reset to its
        // default.
        if (mask.m_PositionValues[i] == 0)
            continue;
        float4 v(0.0f);
        for (uint32_t k = 0; k < count; ++k)
            v = v + weights[k] * Load(sources[k]->m_PositionValues, i);
        if (useDefaults)
            v = v + rest * Load(defaults->m_PositionValues, i);
        output.m_PositionValues[i] = v;
    }

    // Each contribution joins the running sum's hemisphere, since q and -q are one rotation.
    auto addRotation = [](float4 sum, float4 q, float w) { return dot(sum, q) < 0.0f ? sum - w * q : sum + w * q; };
    for (uint32_t i = 0; i < output.m_QuaternionCount; ++i)
    {
        if (mask.m_QuaternionValues[i] == 0)
            continue;
        // Starting from zero, the first dot product is 0, so the first contribution is added
        // unflipped and sets the hemisphere for the rest.
        float4 a(0.0f);
        for (uint32_t k = 0; k < count; ++k)
            a = addRotation(a, Load(sources[k]->m_QuaternionValues, i), weights[k]);
        if (useDefaults)
            a = addRotation(a, Load(defaults->m_QuaternionValues, i), rest);
        // Normalizing brings the sum back to unit length, so for rotations only the proportions of
        // the weights matter.
        output.m_QuaternionValues[i] = normalize(a);
    }

    // The weighted geometric mean of the magnitudes; each lane keeps the sign of the last
    // contribution, so a mirrored scale survives a blend.
    auto addScale = [](float4 a, float4 s, float w) { return sgn(s) * abs(a) * powabs(s, w); };
    for (uint32_t i = 0; i < output.m_ScaleCount; ++i)
    {
        if (mask.m_ScaleValues[i] == 0)
            continue;
        // The product starts at 1, the neutral scale. Scales 4 and 1 at weight 0.5 each give 4^0.5
        // * 1^0.5 = 2, where an arithmetic mean would give 2.5.
        float4 a(1.0f);
        for (uint32_t k = 0; k < count; ++k)
            a = addScale(a, Load(sources[k]->m_ScaleValues, i), weights[k]);
        // The defaults come last, so whenever they take part the result carries their sign.
        if (useDefaults)
            a = addScale(a, Load(defaults->m_ScaleValues, i), rest);
        output.m_ScaleValues[i] = a;
    }

    for (uint32_t i = 0; i < output.m_FloatCount; ++i)
    {
        if (mask.m_FloatValues[i] == 0)
            continue;
        float v = 0.0f;
        for (uint32_t k = 0; k < count; ++k)
            v += weights[k] * sources[k]->m_FloatValues[i];
        if (useDefaults)
            v += rest * defaults->m_FloatValues[i];
        output.m_FloatValues[i] = v;
    }

    // Ints do not mix: the heaviest source wins, the earliest of equal weights.
    uint32_t heaviest = 0;
    // Only a strictly larger weight replaces the choice, which is what lets the earliest win a
    // tie. The defaults do not compete, however small the weights are. The choice starts at source
    // 0, so at least one source is needed where an int is masked in.
    for (uint32_t k = 1; k < count; ++k)
    {
        if (weights[k] > weights[heaviest])
            heaviest = k;
    }
    for (uint32_t i = 0; i < output.m_IntCount; ++i)
    {
        if (mask.m_IntValues[i] != 0)
            output.m_IntValues[i] = sources[heaviest]->m_IntValues[i];
    }
}

void ValueArrayApplyLayer(const ValueArray& defaults, const ValueArray& layer, const ValueArrayMask& mask, float weight,
                          int additive, ValueArray& output, ValueArrayMask& readDefault)
{
    // Only the value 1 selects additive mode; any other value makes the layer override.
    const bool add = additive == 1;
    // At full weight an overriding layer is copied exactly, with no rounding from the blend, and
    // weights above 1 act as 1. Additive layers use the weight unclamped.
    const bool full = weight >= 1.0f;

    for (uint32_t i = 0; i < layer.m_PositionCount; ++i)
    {
        if (mask.m_PositionValues[i] == 0)
            continue;
        // A set readDefault byte means that no layer has written this element yet, so the base is
        // the default and the old output is not read. Clearing it after the write makes the next
        // layer build on this result. Elements no layer covers keep their byte set, which tells
        // the caller where defaults are still due.
        const float4 b = readDefault.m_PositionValues[i] != 0 ? Load(defaults.m_PositionValues, i) : Load(output.m_PositionValues, i);
        const float4 l = Load(layer.m_PositionValues, i);
        // With base 2, layer 6 and weight 0.25, overriding gives 2 + 0.25 * 4 = 3 and adding gives
        // 2 + 0.25 * 6 = 3.5.
        output.m_PositionValues[i] = add ? b + weight * l : full ? l : b + weight * (l - b);
        readDefault.m_PositionValues[i] = 0;
    }

    for (uint32_t i = 0; i < layer.m_QuaternionCount; ++i)
    {
        if (mask.m_QuaternionValues[i] == 0)
            continue;
        const float4 b = readDefault.m_QuaternionValues[i] != 0 ? Load(defaults.m_QuaternionValues, i)
                                                                : Load(output.m_QuaternionValues, i);
        const float4 l = Load(layer.m_QuaternionValues, i);
        float4 o;
        // The layer's rotation multiplies on the right of the base. This order matches how
        // relative rotations are made, conj(reference) * value: applied to the reference in full,
        // that gives the value back.
        if (add)
            o = normalize(quatMul(b, quatWeight(l, weight)));
        else if (full)
            o = l;
        else
            o = normalize(b + weight * (sgn(dot4(l, b)) * l - b));
        // The sign of the dot product turns the layer's quaternion to the base's side, so the
        // blend takes the shorter way round; the result is then normalized because a straight
        // blend shortens it.
        output.m_QuaternionValues[i] = o;
        readDefault.m_QuaternionValues[i] = 0;
    }

    for (uint32_t i = 0; i < layer.m_ScaleCount; ++i)
    {
        if (mask.m_ScaleValues[i] == 0)
            continue;
        const float4 b = readDefault.m_ScaleValues[i] != 0 ? Load(defaults.m_ScaleValues, i) : Load(output.m_ScaleValues, i);
        const float4 l = Load(layer.m_ScaleValues, i);
        float4 o;
        // Additive scales are factors, so the weight is an exponent: base 2 with layer 9 at weight
        // 0.5 gives 2 * 3 = 6, and weight 0 leaves the base's magnitude unchanged.
        if (add)
            o = b * sgn(l) * powabs(l, weight);
        else if (full)
            o = l;
        else
            o = ScaleBlend(b, l, weight, weight > 0.5f ? l : b);
        // An overriding scale blends magnitudes geometrically and takes its sign from the layer
        // only above weight 0.5; at exactly 0.5 the base's sign stays.
        output.m_ScaleValues[i] = o;
        readDefault.m_ScaleValues[i] = 0;
    }

    for (uint32_t i = 0; i < layer.m_FloatCount; ++i)
    {
        if (mask.m_FloatValues[i] == 0)
            continue;
        const float b = readDefault.m_FloatValues[i] != 0 ? defaults.m_FloatValues[i] : output.m_FloatValues[i];
        const float l = layer.m_FloatValues[i];
        output.m_FloatValues[i] = add ? b + weight * l : full ? l : weight * l + (1.0f - weight) * b;
        readDefault.m_FloatValues[i] = 0;
    }

    for (uint32_t i = 0; i < layer.m_IntCount; ++i)
    {
        if (mask.m_IntValues[i] == 0)
            continue;
        const int32_t b = readDefault.m_IntValues[i] != 0 ? defaults.m_IntValues[i] : output.m_IntValues[i];
        // Ints switch over instead of mixing, in additive mode as well. At 0.5 or below the base
        // is written back, which still matters when it came from the defaults, because the byte
        // cleared next says the output now holds the value.
        output.m_IntValues[i] = weight > 0.5f ? layer.m_IntValues[i] : b;
        readDefault.m_IntValues[i] = 0;
    }
}

// Turns values, in place, into differences from the reference, the form that additive layers take.
// A second call would take the reference off again. Ints and bools are left as they are.
void ValueArrayMakeRelative(const ValueArray& reference, ValueArray& values, const ValueArrayMask& mask)
{
    for (uint32_t i = 0; i < values.m_PositionCount; ++i)
    {
        if (mask.m_PositionValues[i] != 0)
            values.m_PositionValues[i] = Load(values.m_PositionValues, i) - Load(reference.m_PositionValues, i);
    }
    for (uint32_t i = 0; i < values.m_QuaternionCount; ++i)
    {
        // For unit quaternions conj(r) * v is the rotation that, multiplied on the right of r,
        // yields v.
        if (mask.m_QuaternionValues[i] != 0)
            values.m_QuaternionValues[i] =
                normalize(quatMul(quatConj(Load(reference.m_QuaternionValues, i)), Load(values.m_QuaternionValues, i)));
    }
    for (uint32_t i = 0; i < values.m_ScaleCount; ++i)
    {
        // Scales become ratios, the counterpart of multiplying them on later: value 6 over
        // reference 2 is stored as 3.
        if (mask.m_ScaleValues[i] != 0)
            values.m_ScaleValues[i] = Load(values.m_ScaleValues, i) * reciprocal(Load(reference.m_ScaleValues, i));
    }
    for (uint32_t i = 0; i < values.m_FloatCount; ++i)
    {
        if (mask.m_FloatValues[i] != 0)
            values.m_FloatValues[i] = values.m_FloatValues[i] - reference.m_FloatValues[i];
    }
}

// Adds the weighted step from stop back to start, so an output equal to stop moves to start at
// weight 1. For a position with start 2, stop 5 and output 10, weight 1 gives 10 - 3 = 7. Swapping
// the two arrays reverses the correction. Ints and bools are not touched.
void ValueArrayAddWeightedDelta(const ValueArray& start, const ValueArray& stop, ValueArray& output, float weight,
                                const ValueArrayMask& mask)
{
    for (uint32_t i = 0; i < output.m_PositionCount; ++i)
    {
        if (mask.m_PositionValues[i] != 0)
            output.m_PositionValues[i] = Load(output.m_PositionValues, i) +
                                         weight * (Load(start.m_PositionValues, i) - Load(stop.m_PositionValues, i));
    }
    for (uint32_t i = 0; i < output.m_QuaternionCount; ++i)
    {
        if (mask.m_QuaternionValues[i] == 0)
            continue;
        // The rotation that leads from stop to start when multiplied on the right, hence applied
        // on the right of the output as well.
        const float4 change = quatMul(quatConj(Load(stop.m_QuaternionValues, i)), Load(start.m_QuaternionValues, i));
        output.m_QuaternionValues[i] = normalize(quatMul(Load(output.m_QuaternionValues, i), quatWeight(change, weight)));
    }
    for (uint32_t i = 0; i < output.m_ScaleCount; ++i)
    {
        if (mask.m_ScaleValues[i] == 0)
            continue;
        const float4 ratio = Load(start.m_ScaleValues, i) * reciprocal(Load(stop.m_ScaleValues, i));
        // The ratio's magnitude is raised to the weight, but its sign applies in full at any
        // weight. Start 2 over stop 8 is 0.25, which at weight 0.5 halves the output.
        output.m_ScaleValues[i] = Load(output.m_ScaleValues, i) * sgn(ratio) * powabs(ratio, weight);
    }
    for (uint32_t i = 0; i < output.m_FloatCount; ++i)
    {
        if (mask.m_FloatValues[i] != 0)
            output.m_FloatValues[i] += weight * (start.m_FloatValues[i] - stop.m_FloatValues[i]);
    }
}
} // namespace rezizuv
