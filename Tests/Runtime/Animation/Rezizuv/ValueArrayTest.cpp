/*
 * Runs the value array operations on small inputs and compares the results with worked numbers,
 * from creation, lookup and masks to blending, layering and moving a blob. A Table builds one
 * constant from a list of type codes and hands out value arrays and masks allocated from the same
 * arena, so they must not be used after the Table is gone. Tests that call Fill build their table
 * from kOneOfEach, because Fill writes index 0 of each array. The numeric tests fill their inputs,
 * run an operation on an output array and compare lane by lane through Same.
 */
#include "Runtime/Animation/Rezizuv/ValueArray.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Runtime/Animation/Rezizuv/ChainedAllocator.h"
#include "Runtime/Animation/Rezizuv/RezizuvAllocator.h"
#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Serialize/Blobification/RelocatableBlobWriter.h"

// Named, so that the helpers of the test files merged into one unit stay apart.
namespace rezizuv_value_array_test
{
using namespace rezizuv;

bool Aligned(const void* p, uintptr_t alignment) { return reinterpret_cast<uintptr_t>(p) % alignment == 0; }

::testing::AssertionResult Same(float4 actual, float4 expected, float tolerance = 1e-6f)
{
    for (int i = 0; i < 4; ++i)
    {
        // Infinity minus infinity is NaN, which would fail the tolerance test below, so equal
        // infinities are accepted here. The equality also compares the sign: inf does not match
        // -inf.
        const bool bothInfinite = std::isinf(actual[i]) && actual[i] == expected[i];
        // Written as a negated "<=" so that a NaN lane fails: each comparison with NaN is false,
        // and a plain ">" would let it pass.
        if (!bothInfinite && !(std::fabs(actual[i] - expected[i]) <= tolerance))
            return ::testing::AssertionFailure() << "lane " << i << ": " << actual[i] << " against " << expected[i];
    }
    return ::testing::AssertionSuccess();
}

// One value of every kind, in the order the slots list them, so index 0 of each slot is the one.
const uint32_t kOneOfEach[] = {kBoolType, kIntType, kFloatType, kPositionType, kQuaternionType, kScaleType};

// A constant, a few value arrays and masks over it, from one arena.
struct Table
{
    // Declared ahead of the constant and used by the constructor, Values() and Mask(). The Table
    // never destroys single pieces; they all stay in this allocator.
    memory::ChainedAllocator allocator{4096};
    ValueArrayConstant* constant = nullptr;

    explicit Table(const std::vector<uint32_t>& codes)
    {
        constant = CreateValueArrayConstant(codes.data(), uint32_t(codes.size()), allocator);
    }
    explicit Table(const uint32_t (&codes)[6]) : Table(std::vector<uint32_t>(codes, codes + 6)) {}
    // Each call creates a new array with neutral values, so a test can take several independent
    // ones over the same constant.
    ValueArray& Values() { return *CreateValueArray(*constant, allocator); }
    // Each entry of the new mask gets the same value: 0 selects nothing, 1 selects everything.
    // Tests that need a mixed mask start from 0 and set single bytes.
    ValueArrayMask& Mask(uint8_t value)
    {
        ValueArrayMask& mask = *CreateValueArrayMask(*constant, allocator);
        SetValueArrayMask(mask, value);
        return mask;
    }
};

// Writes index 0 of all six arrays without looking at the counts, so the values must come from a
// constant with at least one entry of each kind. The bool comes last and defaults to 0 because the
// blend and layer tests leave it out.
void Fill(ValueArray& values, int32_t i, float f, float4 position, float4 rotation, float4 scale, uint8_t b = 0)
{
    values.m_BoolValues[0] = b;
    values.m_IntValues[0] = i;
    values.m_FloatValues[0] = f;
    values.m_PositionValues[0] = position;
    values.m_QuaternionValues[0] = rotation;
    values.m_ScaleValues[0] = scale;
}

TEST(ValueArrayTest, EntriesAreNumberedPerSlotAndArraysSizedFromThem)
{
    // Bools and triggers share one numbering: the trigger, bool and trigger at entries 1, 2 and 4
    // get indices 0, 1 and 2, which makes the bool count 3. The codes 2, 5 and kLastType get index
    // 0 and enlarge no array, so nine entries give only six stored values.
    Table table({kFloatType, kTriggerType, kBoolType, kIntType, kTriggerType, 2, 5, kLastType, kQuaternionType});
    const ValueConstant* entries = table.constant->m_ValueArray.Get();
    const uint32_t indices[] = {0, 0, 1, 0, 2, 0, 0, 0, 0};
    ASSERT_EQ(table.constant->m_Count, 9u);
    for (uint32_t i = 0; i < 9; ++i)
    {
        EXPECT_EQ(entries[i].m_Index, indices[i]) << i;
        EXPECT_EQ(entries[i].m_ID, 0u);
    }

    const ValueArray& values = table.Values();
    EXPECT_EQ(values.m_BoolCount, 3u);
    EXPECT_EQ(values.m_IntCount, 1u);
    EXPECT_EQ(values.m_FloatCount, 1u);
    EXPECT_EQ(values.m_PositionCount, 0u);
    // A kind without entries gets no storage, so its array must not be indexed before its count is
    // checked.
    EXPECT_TRUE(values.m_PositionValues.IsNull());
    EXPECT_EQ(values.m_QuaternionCount, 1u);
    EXPECT_EQ(values.m_ScaleCount, 0u);
    EXPECT_TRUE(Aligned(values.m_QuaternionValues.Get(), 16));

    const ValueArrayMask& mask = table.Mask(0);
    EXPECT_EQ(mask.m_IntCount, 1u);
    EXPECT_EQ(mask.m_FloatCount, 1u);
    EXPECT_EQ(mask.m_QuaternionCount, 1u);
    EXPECT_EQ(mask.m_PositionCount + mask.m_ScaleCount, 0u);
    // The bytes are unsigned, so a sum of 0 proves that each of them is 0.
    EXPECT_EQ(mask.m_IntValues[0] + mask.m_FloatValues[0] + mask.m_QuaternionValues[0], 0);

    // With no codes the constant still exists, but its entry array is null, and values can be
    // created from it with all counts at 0.
    Table empty(std::vector<uint32_t>{});
    EXPECT_EQ(empty.constant->m_Count, 0u);
    EXPECT_TRUE(empty.constant->m_ValueArray.IsNull());
    EXPECT_EQ(empty.Values().m_BoolCount, 0u);
}

TEST(ValueArrayTest, NewValuesAreNeutral)
{
    // The neutral value depends on the kind: zero for bool, int, float and position, but the
    // identity (0, 0, 0, 1) for a rotation and 1 in each lane for a scale. An all-zero rotation or
    // scale would not leave a transform unchanged.
    Table table(kOneOfEach);
    const ValueArray& values = table.Values();
    EXPECT_EQ(values.m_BoolValues[0], 0);
    EXPECT_EQ(values.m_IntValues[0], 0);
    EXPECT_EQ(values.m_FloatValues[0], 0.0f);
    EXPECT_TRUE(Same(values.m_PositionValues[0], float4(0.0f)));
    EXPECT_TRUE(Same(values.m_QuaternionValues[0], float4(0.0f, 0.0f, 0.0f, 1.0f), 0.0f));
    EXPECT_TRUE(Same(values.m_ScaleValues[0], float4(1.0f), 0.0f));
    for (const void* p : {static_cast<const void*>(values.m_PositionValues.Get()),
                          static_cast<const void*>(values.m_QuaternionValues.Get()),
                          static_cast<const void*>(values.m_ScaleValues.Get())})
        EXPECT_TRUE(Aligned(p, 16));
}

TEST(ValueArrayTest, LookupCopyAndConstantsOfOneType)
{
    Table table({kFloatType, kFloatType, kIntType, kFloatType});
    ValueConstant* entries = table.constant->m_ValueArray.Get();
    // The ID 11 is given twice and one entry has the ID 0, to pin down which duplicate is found
    // and that 0 can be looked up like other IDs.
    entries[0].m_ID = 11;
    entries[1].m_ID = 22;
    entries[2].m_ID = 11;
    entries[3].m_ID = 0;
    struct Lookup
    {
        uint32_t id;
        int32_t index;
    };
    // The first match wins, so 11 gives 0 and not 2. The result is the position in the entry list,
    // not m_Index: ID 0 gives 3, although that entry is the third float and has index 2. An
    // unknown ID gives -1, as does a null constant.
    for (const Lookup& l : {Lookup{11, 0}, Lookup{22, 1}, Lookup{0, 3}, Lookup{33, -1}})
        EXPECT_EQ(FindValueIndex(table.constant, l.id), l.index) << l.id;
    EXPECT_EQ(FindValueIndex(nullptr, 11), -1);

    // Copies the first two of the four entries, IDs included, into storage of their own. A count
    // of 0 leaves the entry array null.
    ValueArrayConstant* copy = CopyValueArrayConstant(*table.constant, 2, table.allocator);
    ASSERT_EQ(copy->m_Count, 2u);
    EXPECT_EQ(std::memcmp(copy->m_ValueArray.Get(), entries, 2 * sizeof(ValueConstant)), 0);
    EXPECT_NE(copy->m_ValueArray.Get(), entries);
    EXPECT_TRUE(CopyValueArrayConstant(*table.constant, 0, table.allocator)->m_ValueArray.IsNull());

    // Repeats one type three times, so the indices run 0, 1, 2 and values made from the constant
    // hold three scales.
    ValueArrayConstant* scales = CreateValueArrayConstantOfType(kScaleType, 3, table.allocator);
    ASSERT_EQ(scales->m_Count, 3u);
    for (uint32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(scales->m_ValueArray[i].m_Type, uint32_t(kScaleType));
        EXPECT_EQ(scales->m_ValueArray[i].m_Index, i);
    }
    EXPECT_EQ(CreateValueArray(*scales, table.allocator)->m_ScaleCount, 3u);
}

TEST(ValueArrayTest, DestroyingGivesEveryPieceBack)
{
    memory::RezizuvAllocator allocator(kMemAnimation);
    BaseAllocator* animation = MemoryManager::Get().GetAllocator(kMemAnimation);
    // The allocator is shared with other code, so the test works with the difference from this
    // number and not with the absolute count.
    const int before = animation->GetNumberOfAllocations();
    ValueArrayConstant* constant = CreateValueArrayConstant(kOneOfEach, 6, allocator);
    ValueArray* values = CreateValueArray(*constant, allocator);
    ValueArrayMask* mask = CreateValueArrayMask(*constant, allocator);
    // Record and entries; record and six arrays; record and five byte arrays.
    EXPECT_EQ(animation->GetNumberOfAllocations() - before, 2 + 7 + 6);
    // Each piece goes back to the allocator that created it. The final count equals the starting
    // one only if all 15 allocations, arrays as well as records, are returned.
    DestroyValueArrayMask(mask, allocator);
    DestroyValueArray(values, allocator);
    DestroyValueArrayConstant(constant, allocator);
    EXPECT_EQ(animation->GetNumberOfAllocations(), before);
    // Destroying null is allowed for each of the three types and does nothing.
    DestroyValueArrayMask(nullptr, allocator);
    DestroyValueArray(nullptr, allocator);
    DestroyValueArrayConstant(nullptr, allocator);
}

TEST(ValueArrayTest, MaskAlgebra)
{
    // Four ints give four mask bytes, enough for each combination of a destination and a source
    // bit. The bool at the end has no mask byte.
    Table table({kIntType, kIntType, kIntType, kIntType, kBoolType});
    struct Case
    {
        const char* name;
        // A plain function pointer, so the library functions fit directly. Operations with fewer
        // or other arguments are wrapped in lambdas without captures, which convert to this type.
        void (*operation)(ValueArrayMask&, const ValueArrayMask&);
        uint8_t expected[4];
    };
    // Destination 0, 1, 0, 1 against source 0, 0, 1, 1.
    const Case cases[] = {
        {"copy", CopyValueArrayMask, {0, 0, 1, 1}},
        {"or", ValueArrayMaskOr, {0, 1, 1, 1}},
        {"and", ValueArrayMaskAnd, {0, 0, 0, 1}},
        {"invert", [](ValueArrayMask& d, const ValueArrayMask&) { ValueArrayMaskInvert(d); }, {1, 0, 1, 0}},
        {"set", [](ValueArrayMask& d, const ValueArrayMask&) { SetValueArrayMask(d, 1); }, {1, 1, 1, 1}},
    };
    for (const Case& c : cases)
    {
        // New masks for each case, since the operation overwrites its destination and a later case
        // would otherwise start from the earlier result.
        ValueArrayMask& destination = table.Mask(0);
        ValueArrayMask& source = table.Mask(0);
        ASSERT_EQ(destination.m_IntCount, 4u);
        const uint8_t d[] = {0, 1, 0, 1}, s[] = {0, 0, 1, 1};
        std::memcpy(destination.m_IntValues.Get(), d, 4);
        std::memcpy(source.m_IntValues.Get(), s, 4);
        // Inversion has to be logical and not bitwise: 0 becomes 1 and 1 becomes 0, where flipping
        // all bits would give 255 and 254.
        c.operation(destination, source);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(destination.m_IntValues[i], c.expected[i]) << c.name << " " << i;
    }
}

TEST(ValueArrayTest, CopiesPlainMaskedAndThroughMaps)
{
    Table table(kOneOfEach);
    ValueArray& source = table.Values();
    const float4 p(1.0f, 2.0f, 3.0f, 0.0f), q(0.0f, 0.70710677f, 0.0f, 0.70710677f), s(2.0f, 2.0f, 2.0f, 1.0f);
    Fill(source, 7, 1.5f, p, q, s, 1);

    ValueArray& plain = table.Values();
    // The plain copy moves every kind, bools included, unlike the masked copy below.
    ValueArrayCopy(source, plain);
    EXPECT_EQ(plain.m_BoolValues[0], 1);
    EXPECT_EQ(plain.m_IntValues[0], 7);
    EXPECT_TRUE(Same(plain.m_ScaleValues[0], s));

    // Only selected entries move, and never the bools.
    ValueArray& masked = table.Values();
    // Starts from nothing selected and then picks the float and the rotation. The int, position
    // and scale must keep their neutral values of 0, 0 and 1.
    ValueArrayMask& mask = table.Mask(0);
    mask.m_FloatValues[0] = 1;
    mask.m_QuaternionValues[0] = 1;
    ValueArrayCopyMasked(source, masked, mask);
    EXPECT_EQ(masked.m_BoolValues[0], 0);
    EXPECT_EQ(masked.m_IntValues[0], 0);
    EXPECT_EQ(masked.m_FloatValues[0], 1.5f);
    EXPECT_TRUE(Same(masked.m_PositionValues[0], float4(0.0f)));
    EXPECT_TRUE(Same(masked.m_QuaternionValues[0], q));
    EXPECT_TRUE(Same(masked.m_ScaleValues[0], float4(1.0f)));

    // A destination laid out differently: a second quaternion, a float where the source has an int.
    Table other({kQuaternionType, kFloatType, kQuaternionType, kBoolType, kFloatType, kScaleType});
    // The map is indexed by destination entry and holds source entries. Destination 0 takes source
    // 4, a rotation; destination 4, the second float, takes source 2 and becomes 1.5. An entry is
    // skipped, and keeps its neutral value, when the types differ, when the map holds -1 or when
    // the number lies past the source's six entries.
    ValueArray& mapped = other.Values();
    const int32_t map[] = {4, 1, -1, 0, 2, 99};
    ValueArrayCopyByMap(*table.constant, source, *other.constant, mapped, map);
    EXPECT_TRUE(Same(mapped.m_QuaternionValues[0], q));
    EXPECT_EQ(mapped.m_FloatValues[0], 0.0f) << "source entry 1 is an int";
    EXPECT_TRUE(Same(mapped.m_QuaternionValues[1], quatIdentity())) << "-1 is skipped";
    EXPECT_EQ(mapped.m_BoolValues[0], 1);
    EXPECT_EQ(mapped.m_FloatValues[1], 1.5f);
    EXPECT_TRUE(Same(mapped.m_ScaleValues[0], float4(1.0f))) << "an entry past the source is skipped";

    // The inverse map runs the other way: it is indexed by source entry and holds destination
    // entries. Source 2, the float, goes to destination 4, which is float index 1, and source 0,
    // the bool, goes to destination 3. The same skipping of -1 and of differing types applies.
    ValueArray& inverse = other.Values();
    // Source position to a destination rotation, source rotation nowhere.
    const int32_t inverseMap[] = {3, 1, 4, 2, -1, 5};
    ValueArrayCopyByMapInverse(*table.constant, source, *other.constant, inverse, inverseMap);
    EXPECT_EQ(inverse.m_BoolValues[0], 1);
    EXPECT_EQ(inverse.m_FloatValues[0], 0.0f) << "an int does not go into a float";
    EXPECT_EQ(inverse.m_FloatValues[1], 1.5f);
    EXPECT_TRUE(Same(inverse.m_QuaternionValues[0], quatIdentity())) << "-1 is skipped";
    EXPECT_TRUE(Same(inverse.m_QuaternionValues[1], quatIdentity())) << "a position does not go into a rotation";
    EXPECT_TRUE(Same(inverse.m_ScaleValues[0], s));
}

// One weighted input of a blend. It holds no bool, because the blend cases do not check one.
struct Source
{
    float weight;
    int32_t i;
    float f;
    float4 position;
    float4 rotation;
    float4 scale;
};

struct Expected
{
    int32_t i;
    float f;
    float4 position;
    float4 rotation;
    float4 scale;
};

// Floats and positions are weighted sums, scales are products of powers, rotations are brought to
// one hemisphere and normalized, and an int is taken whole from the source with the highest
// weight. For scales 2 and 8 at 0.5 each the result is sqrt(2) * sqrt(8) = 4, where an arithmetic
// mean would give 5.
TEST(ValueArrayTest, WeightedBlend)
{
    // A unit rotation with no zero lane. Added to -q without a change of sign it would cancel to
    // zero, so the hemisphere case would fail in each lane.
    const float4 q = normalize(float4(0.1f, 0.2f, 0.3f, 0.9f));
    const float4 id = quatIdentity();
    const float4 zero(0.0f);
    struct Case
    {
        const char* name;
        // The order matters: with equal weights the int of the earlier source is kept, while the
        // sign of a scale lane comes from the last one. Scales -2 and 8 give +4.
        std::vector<Source> sources;
        // Tells whether defaults are passed or null. With them, weights of 0.25 and 0.25 leave 0.5
        // to the defaults: 0.25 * 2 + 0.25 * 6 + 0.5 * 10 = 7. The int still comes from a source,
        // although the defaults' share is larger. Without them nothing fills the rest: a float of
        // 4 at 0.25 gives 1, and a scale of 16 gives 16^0.25 = 2.
        bool defaults;
        // Totals above 1 are not scaled back. With weights 0.5 and 0.75 the float is 0.5 * 2 +
        // 0.75 * 6 = 5.5 and not 4.4, and the int is 2 from the heavier source.
        Expected expected;
    };
    // The defaults are int 100, float 10, position (10, 10, 10, 10), identity, scale 4.
    const Case cases[] = {
        {"scales blend geometrically",
         {{0.5f, 1, 1.0f, zero, id, float4(2.0f, 2.0f, 2.0f, 1.0f)}, {0.5f, 2, 3.0f, zero, id, float4(8.0f, 8.0f, 8.0f, 1.0f)}},
         false,
         {1, 2.0f, zero, id, float4(4.0f, 4.0f, 4.0f, 1.0f)}},
        {"the sign of a scale is the last one's",
         {{0.5f, 1, 0.0f, zero, id, float4(-2.0f, 2.0f, 2.0f, 1.0f)}, {0.5f, 1, 0.0f, zero, id, float4(8.0f, 8.0f, 8.0f, 1.0f)}},
         false,
         {1, 0.0f, zero, id, float4(4.0f, 4.0f, 4.0f, 1.0f)}},
        {"-q joins q's hemisphere",
         {{0.5f, 1, 0.0f, zero, q, float4(1.0f)}, {0.5f, 1, 0.0f, zero, -q, float4(1.0f)}},
         false,
         {1, 0.0f, zero, q, float4(1.0f)}},
        {"weights below 1 leave the rest to the defaults",
         {{0.25f, 1, 2.0f, float4(4.0f), id, float4(1.0f)}, {0.25f, 2, 6.0f, float4(8.0f), id, float4(1.0f)}},
         true,
         {1, 7.0f, float4(8.0f), id, float4(2.0f)}},
        {"weights of 1 or more ignore the defaults",
         {{0.5f, 1, 2.0f, float4(4.0f), id, float4(1.0f)}, {0.75f, 2, 6.0f, float4(8.0f), id, float4(1.0f)}},
         true,
         {2, 5.5f, float4(8.0f), id, float4(1.0f)}},
        {"the earlier of equal weights gives the int",
         {{0.4f, 1, 0.0f, zero, id, float4(1.0f)}, {0.4f, 2, 0.0f, zero, id, float4(1.0f)}},
         false,
         {1, 0.0f, zero, id, float4(1.0f)}},
        {"no defaults given: the weights are taken as they are",
         {{0.25f, 3, 4.0f, float4(4.0f), q, float4(16.0f)}},
         false,
         {3, 1.0f, float4(1.0f), q, float4(2.0f)}},
    };
    for (const Case& c : cases)
    {
        Table table(kOneOfEach);
        ValueArray& defaults = table.Values();
        Fill(defaults, 100, 10.0f, float4(10.0f), id, float4(4.0f));
        std::vector<const ValueArray*> sources;
        std::vector<float> weights;
        // Sources and weights are parallel lists: weight i belongs to source i. The pointers stay
        // valid because the arrays live in the table's arena.
        for (const Source& s : c.sources)
        {
            ValueArray& values = table.Values();
            Fill(values, s.i, s.f, s.position, s.rotation, s.scale);
            sources.push_back(&values);
            weights.push_back(s.weight);
        }
        ValueArray& output = table.Values();
        ValueArrayWeightedBlend(c.defaults ? &defaults : nullptr, output, sources.data(), weights.data(),
                                uint32_t(sources.size()), table.Mask(1));
        EXPECT_EQ(output.m_IntValues[0], c.expected.i) << c.name;
        EXPECT_NEAR(output.m_FloatValues[0], c.expected.f, 1e-5f) << c.name;
        EXPECT_TRUE(Same(output.m_PositionValues[0], c.expected.position, 1e-5f)) << c.name;
        EXPECT_TRUE(Same(output.m_QuaternionValues[0], c.expected.rotation, 1e-6f)) << c.name;
        EXPECT_TRUE(Same(output.m_ScaleValues[0], c.expected.scale, 1e-5f)) << c.name;
    }
}

// A layer goes onto a base, which is the output itself or, where readDefault is set, the defaults.
// Override moves the base towards the layer by the weight; additive puts a weighted share of the
// layer on top of the base.
TEST(ValueArrayTest, ApplyLayer)
{
    // The half share scales z from 0.7071 to 0.3536 and leaves w at 0.7071. Dividing by the length
    // 0.7906 gives (0.4472, 0.8944), while an eighth turn is (0.3827, 0.9239).
    const float4 id = quatIdentity();
    const float4 quarterZ(0.0f, 0.0f, 0.70710677f, 0.70710677f);
    const float4 eighthZ(0.0f, 0.0f, 0.38268343f, 0.9238795f);
    // A share of a rotation shrinks its vector part: half of a quarter turn is not an eighth.
    const float4 halfVectorZ(0.0f, 0.0f, 0.4472136f, 0.8944272f);
    // Layer: int 5, float 4, position (4, 4, 4, 4), a quarter turn, scale (4, 4, 4, 4).
    // Output before: int 1, float 2, position (2, 2, 2, 2), identity, scale (1, 1, 1, 1).
    // Defaults: int 9, float 8, position (8, 8, 8, 8), identity, scale (16, 16, 16, 16).
    struct Case
    {
        const char* name;
        float weight;
        int additive;
        // Chooses the base. Override at 0.5 gives a float of 2 + 0.5 * (4 - 2) = 3 from the
        // output, but 8 + 0.5 * (4 - 8) = 6 from the defaults. Scales combine by powers: sqrt(1) *
        // sqrt(4) = 2 against sqrt(16) * sqrt(4) = 8.
        uint8_t readDefault;
        // An int cannot be mixed, so the layer's is taken only for a weight above 0.5: at exactly
        // 0.5 the base's 1 or 9 stays, at 0.51 it becomes 5. Additive layers follow the same rule
        // and do not add ints.
        Expected expected;
    };
    const Case cases[] = {
        {"override at weight 1 takes the layer unchanged", 1.0f, 0, 1, {5, 4.0f, float4(4.0f), quarterZ, float4(4.0f)}},
        {"override at 0.5 from the output", 0.5f, 0, 0, {1, 3.0f, float4(3.0f), eighthZ, float4(2.0f)}},
        {"override at 0.51 takes the layer's int", 0.51f, 0, 0,
         {5, 3.02f, float4(3.02f), normalize(id + 0.51f * (quarterZ - id)), float4(std::pow(4.0f, 0.51f))}},
        {"override at 0.5 from the defaults", 0.5f, 0, 1, {9, 6.0f, float4(6.0f), eighthZ, float4(8.0f)}},
        {"additive adds a share of the layer", 0.5f, 1, 0, {1, 4.0f, float4(4.0f), halfVectorZ, float4(2.0f)}},
        {"additive onto the defaults", 1.0f, 1, 1, {5, 12.0f, float4(12.0f), quarterZ, float4(64.0f)}},
    };
    for (const Case& c : cases)
    {
        Table table(kOneOfEach);
        ValueArray& defaults = table.Values();
        ValueArray& layer = table.Values();
        ValueArray& output = table.Values();
        Fill(defaults, 9, 8.0f, float4(8.0f), id, float4(16.0f));
        Fill(layer, 5, 4.0f, float4(4.0f), quarterZ, float4(4.0f));
        Fill(output, 1, 2.0f, float4(2.0f), id, float4(1.0f));
        // A non-const mask, because the call changes it: it is read to choose the base and cleared
        // afterwards.
        ValueArrayMask& readDefault = table.Mask(c.readDefault);
        ValueArrayApplyLayer(defaults, layer, table.Mask(1), c.weight, c.additive, output, readDefault);
        EXPECT_EQ(output.m_IntValues[0], c.expected.i) << c.name;
        EXPECT_NEAR(output.m_FloatValues[0], c.expected.f, 1e-5f) << c.name;
        EXPECT_TRUE(Same(output.m_PositionValues[0], c.expected.position, 1e-5f)) << c.name;
        EXPECT_TRUE(Same(output.m_QuaternionValues[0], c.expected.rotation, 1e-6f)) << c.name;
        EXPECT_TRUE(Same(output.m_ScaleValues[0], c.expected.scale, 1e-4f)) << c.name;
        // The only case of this kind sets readDefault as well, so it also shows that no trace of
        // the base remains at full weight.
        if (c.weight == 1.0f && c.additive == 0)
        {
            // Bit for bit, not merely close.
            EXPECT_EQ(std::memcmp(&output.m_QuaternionValues[0], &quarterZ, 16), 0);
            EXPECT_EQ(std::memcmp(&output.m_ScaleValues[0], &layer.m_ScaleValues[0], 16), 0);
        }
        // Once a layer has written an entry, its readDefault flag must be 0, so that a following
        // layer builds on the output and not on the defaults again. The sum is 0 only if all five
        // flags are cleared.
        const ValueArrayMask& r = readDefault;
        EXPECT_EQ(r.m_IntValues[0] + r.m_FloatValues[0] + r.m_PositionValues[0] + r.m_QuaternionValues[0] + r.m_ScaleValues[0], 0)
            << c.name;
    }
}

TEST(ValueArrayTest, UnselectedEntriesAreNeverWritten)
{
    Table table(kOneOfEach);
    ValueArray& a = table.Values();
    ValueArray& b = table.Values();
    // Sources and output differ in each kind, including the bool, so a value written by mistake
    // shows up whichever input it came from.
    Fill(a, 3, 3.0f, float4(3.0f), float4(0.0f, 1.0f, 0.0f, 0.0f), float4(3.0f), 1);
    Fill(b, 5, 5.0f, float4(5.0f), float4(1.0f, 0.0f, 0.0f, 0.0f), float4(5.0f), 1);
    const ValueArray* sources[] = {&a, &b};
    const float weights[] = {0.5f, 0.5f};

    struct Operation
    {
        const char* name;
        // One signature for all operations; each lambda uses the arguments it needs and ignores
        // the rest. The last two are the selection mask and readDefault.
        void (*run)(Table&, const ValueArray* const*, const float*, ValueArray&, ValueArrayMask&, ValueArrayMask&);
    };
    const Operation operations[] = {
        {"blend", [](Table&, const ValueArray* const* s, const float* w, ValueArray& o, ValueArrayMask& m, ValueArrayMask&) {
             ValueArrayWeightedBlend(s[0], o, s, w, 2, m);
         }},
        {"layer", [](Table&, const ValueArray* const* s, const float*, ValueArray& o, ValueArrayMask& m, ValueArrayMask& r) {
             ValueArrayApplyLayer(*s[0], *s[1], m, 0.7f, 0, o, r);
         }},
        {"additive layer", [](Table&, const ValueArray* const* s, const float*, ValueArray& o, ValueArrayMask& m, ValueArrayMask& r) {
             ValueArrayApplyLayer(*s[0], *s[1], m, 0.7f, 1, o, r);
         }},
        {"relative", [](Table&, const ValueArray* const* s, const float*, ValueArray& o, ValueArrayMask& m, ValueArrayMask&) {
             ValueArrayMakeRelative(*s[0], o, m);
         }},
        {"delta", [](Table&, const ValueArray* const* s, const float*, ValueArray& o, ValueArrayMask& m, ValueArrayMask&) {
             ValueArrayAddWeightedDelta(*s[0], *s[1], o, 0.5f, m);
         }},
        {"masked copy", [](Table&, const ValueArray* const* s, const float*, ValueArray& o, ValueArrayMask& m, ValueArrayMask&) {
             ValueArrayCopyMasked(*s[0], o, m);
         }},
    };
    for (const Operation& op : operations)
    {
        ValueArray& output = table.Values();
        Fill(output, 7, 7.0f, float4(7.0f), float4(0.0f, 0.0f, 1.0f, 0.0f), float4(7.0f), 0);
        // A snapshot taken before the operation runs. Position, rotation and scale are compared
        // with it at zero tolerance, so even a recomputed value that is merely close would fail.
        ValueArray& before = table.Values();
        ValueArrayCopy(output, before);
        ValueArrayMask& none = table.Mask(0);
        // All flags start at 1 and must still be 1 afterwards, for the layer operations too: a
        // flag may be cleared only for a selected entry. The bitwise "and" below is 1 only if each
        // of the five is still set.
        ValueArrayMask& readDefault = table.Mask(1);
        op.run(table, sources, weights, output, none, readDefault);
        EXPECT_EQ(output.m_BoolValues[0], 0) << op.name;
        EXPECT_EQ(output.m_IntValues[0], 7) << op.name;
        EXPECT_EQ(output.m_FloatValues[0], 7.0f) << op.name;
        EXPECT_TRUE(Same(output.m_PositionValues[0], before.m_PositionValues[0], 0.0f)) << op.name;
        EXPECT_TRUE(Same(output.m_QuaternionValues[0], before.m_QuaternionValues[0], 0.0f)) << op.name;
        EXPECT_TRUE(Same(output.m_ScaleValues[0], before.m_ScaleValues[0], 0.0f)) << op.name;
        EXPECT_EQ(readDefault.m_IntValues[0] & readDefault.m_FloatValues[0] & readDefault.m_PositionValues[0] &
                      readDefault.m_QuaternionValues[0] & readDefault.m_ScaleValues[0],
                  1)
            << op.name;
    }
}

TEST(ValueArrayTest, RelativeValuesAndWeightedDeltas)
{
    const float4 id = quatIdentity();
    const float4 quarterZ(0.0f, 0.0f, 0.70710677f, 0.70710677f);
    const float4 eighthZ(0.0f, 0.0f, 0.38268343f, 0.9238795f);
    Table table(kOneOfEach);
    ValueArray& reference = table.Values();
    ValueArray& values = table.Values();
    // The scale has a positive and a negative zero lane. They compare equal as floats but give
    // infinities of opposite sign when divided by.
    Fill(reference, 1, 1.0f, float4(1.0f, 2.0f, 3.0f, 0.0f), eighthZ, float4(2.0f, 0.0f, -0.0f, 1.0f));
    Fill(values, 4, 5.0f, float4(4.0f, 4.0f, 4.0f, 0.0f), quarterZ, float4(6.0f, 3.0f, 3.0f, 1.0f));
    // Rewrites the values in place relative to the reference: the float becomes 5 - 1 = 4, a
    // quarter turn seen from an eighth is an eighth, and the scale becomes the ratio 6 / 2 = 3.
    // The int stays 4 and is not turned into a difference.
    ValueArrayMakeRelative(reference, values, table.Mask(1));
    EXPECT_EQ(values.m_IntValues[0], 4);
    EXPECT_EQ(values.m_FloatValues[0], 4.0f);
    EXPECT_TRUE(Same(values.m_PositionValues[0], float4(3.0f, 2.0f, 1.0f, 0.0f)));
    EXPECT_TRUE(Same(values.m_QuaternionValues[0], eighthZ));
    // A zero scale lane makes the ratio infinite with the zero's sign, never NaN.
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_TRUE(Same(values.m_ScaleValues[0], float4(3.0f, inf, -inf, 1.0f)));

    // Half of the change from stop to start, added on top of the output.
    ValueArray& start = table.Values();
    ValueArray& stop = table.Values();
    ValueArray& output = table.Values();
    Fill(start, 9, 6.0f, float4(6.0f), quarterZ, float4(8.0f));
    Fill(stop, 3, 2.0f, float4(2.0f), id, float4(2.0f));
    Fill(output, 1, 1.0f, float4(1.0f), id, float4(-1.0f));
    // The float changes by 6 - 2 = 4, half of that is 2, and 1 + 2 = 3. The scale ratio is 8 / 2 =
    // 4, its square root is 2, and multiplied by the output's -1 this gives -2, so the output's
    // sign survives. The rotation share shrinks the vector part as in ApplyLayer, and ints are
    // left alone.
    ValueArrayAddWeightedDelta(start, stop, output, 0.5f, table.Mask(1));
    EXPECT_EQ(output.m_IntValues[0], 1);
    EXPECT_EQ(output.m_FloatValues[0], 3.0f);
    EXPECT_TRUE(Same(output.m_PositionValues[0], float4(3.0f)));
    EXPECT_TRUE(Same(output.m_QuaternionValues[0], float4(0.0f, 0.0f, 0.4472136f, 0.8944272f)));
    EXPECT_TRUE(Same(output.m_ScaleValues[0], float4(-2.0f), 1e-5f));
}

// A constant and its values, laid out as one blob and moved elsewhere, read the same there; and
// nothing the operations do writes into a constant they read.
TEST(ValueArrayTest, BlobCopiesReadTheSameValuesAndConstantsStayUntouched)
{
    // Two rotations, so that an element other than the first is read back after the move, and the
    // kinds stand in a mixed order.
    Table table({kFloatType, kQuaternionType, kBoolType, kScaleType, kIntType, kPositionType, kQuaternionType});
    for (uint32_t i = 0; i < table.constant->m_Count; ++i)
        table.constant->m_ValueArray[i].m_ID = 1000 + i;
    ValueArray& values = table.Values();
    values.m_FloatValues[0] = 0.25f;
    // Only the second rotation is changed. The first stays the identity, so swapped or misplaced
    // elements would be noticed.
    values.m_QuaternionValues[1] = quatWeight(float4(0.0f, 0.0f, 0.70710677f, 0.70710677f), 0.5f);
    values.m_BoolValues[0] = 1;
    values.m_ScaleValues[0] = float4(1.0f, 2.0f, 3.0f, 4.0f);
    values.m_IntValues[0] = -17;
    values.m_PositionValues[0] = float4(-1.0f, 0.5f, 9.0f, 0.0f);

    // Typed views of the two copied blobs. It owns nothing; the bytes belong to the allocator they
    // were copied into.
    struct Pair
    {
        ValueArrayConstant* constant;
        ValueArray* values;
    };
    // A generic lambda, because the constant and the values are different types that go through
    // the same writer.
    const auto layOut = [](auto& record, dynamic_array<uint8_t>& blob) {
        RelocatableBlobWriter writer(blob, 0, RelocatableBlobWriter::kNativeBuildTarget);
        writer.TransferRoot(record);
    };
    dynamic_array<uint8_t> constantBlob;
    dynamic_array<uint8_t> valuesBlob;
    layOut(*table.constant, constantBlob);
    layOut(values, valuesBlob);
    // Kept now because the blobs are released below, while the sizes are needed later for the byte
    // snapshots.
    const size_t constantSize = constantBlob.size();
    const size_t valuesSize = valuesBlob.size();
    // A lower bound and not an exact size, since the blob may also contain alignment padding.
    ASSERT_GE(constantSize, sizeof(ValueArrayConstant) + 7 * sizeof(ValueConstant));

    // Moved to an unrelated 16-aligned place; the blobs' own storage is released first.
    memory::ChainedAllocator elsewhere(65536);
    // The start must be 16-aligned: an array inside the blob keeps its alignment after the move
    // only if the base has it too.
    void* constantCopy = elsewhere.Allocate(uint32_t(constantBlob.size()), 16);
    void* valuesCopy = elsewhere.Allocate(uint32_t(valuesBlob.size()), 16);
    std::memcpy(constantCopy, constantBlob.data(), constantBlob.size());
    std::memcpy(valuesCopy, valuesBlob.data(), valuesBlob.size());
    constantBlob.release();
    valuesBlob.release();
    // The bytes are used as records directly, with no step that adjusts them. That works only if
    // their array references resolve inside the copy, wherever it lies.
    const Pair moved{static_cast<ValueArrayConstant*>(constantCopy), static_cast<ValueArray*>(valuesCopy)};

    ASSERT_EQ(moved.constant->m_Count, 7u);
    for (uint32_t i = 0; i < 7; ++i)
        EXPECT_EQ(std::memcmp(&moved.constant->m_ValueArray[i], &table.constant->m_ValueArray[i], sizeof(ValueConstant)), 0);
    EXPECT_EQ(FindValueIndex(moved.constant, 1005), 5);
    ASSERT_EQ(moved.values->m_QuaternionCount, 2u);
    EXPECT_TRUE(Aligned(moved.values->m_QuaternionValues.Get(), 16));
    EXPECT_TRUE(Aligned(moved.values->m_ScaleValues.Get(), 16));
    EXPECT_EQ(moved.values->m_FloatValues[0], 0.25f);
    EXPECT_EQ(moved.values->m_BoolValues[0], 1);
    EXPECT_EQ(moved.values->m_IntValues[0], -17);
    EXPECT_TRUE(Same(moved.values->m_QuaternionValues[0], quatIdentity(), 0.0f));
    EXPECT_TRUE(Same(moved.values->m_QuaternionValues[1], values.m_QuaternionValues[1], 0.0f));
    EXPECT_TRUE(Same(moved.values->m_ScaleValues[0], float4(1.0f, 2.0f, 3.0f, 4.0f), 0.0f));
    EXPECT_TRUE(Same(moved.values->m_PositionValues[0], float4(-1.0f, 0.5f, 9.0f, 0.0f), 0.0f));

    // Every reader of the moved constant and values leaves their bytes as they were.
    const std::vector<uint8_t> constantBytes(static_cast<uint8_t*>(constantCopy), static_cast<uint8_t*>(constantCopy) + constantSize);
    const std::vector<uint8_t> valuesBytes(static_cast<uint8_t*>(valuesCopy), static_cast<uint8_t*>(valuesCopy) + valuesSize);
    ValueArray& output = table.Values();
    ValueArrayMask& all = table.Mask(1);
    ValueArrayMask& readDefault = table.Mask(1);
    const ValueArray* sources[] = {moved.values};
    const float weights[] = {1.0f};
    // The moved values serve as both defaults and source, and the output has the same layout
    // because its constant has the same entries.
    ValueArrayWeightedBlend(moved.values, output, sources, weights, 1, all);
    ValueArrayApplyLayer(*moved.values, *moved.values, all, 0.5f, 1, output, readDefault);
    const int32_t map[] = {0, 1, 2, 3, 4, 5, 6};
    // The identity map overwrites all that the blend and the additive layer left in the output.
    // The last check relies on this: the layer had added a further half share to the rotation, and
    // the copy restores the source's value.
    ValueArrayCopyByMap(*moved.constant, *moved.values, *table.constant, output, map);
    // The array sizes are counted from the moved entries, which gives two rotations again.
    ValueArray* fresh = CreateValueArray(*moved.constant, table.allocator);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->m_QuaternionCount, 2u);
    EXPECT_EQ(std::memcmp(constantCopy, constantBytes.data(), constantBytes.size()), 0);
    EXPECT_EQ(std::memcmp(valuesCopy, valuesBytes.data(), valuesBytes.size()), 0);
    EXPECT_TRUE(Same(output.m_QuaternionValues[1], values.m_QuaternionValues[1], 1e-6f));
}
} // namespace rezizuv_value_array_test
