/*
 * Checks how script array and list fields are turned into binary data and back, down to single
 * bytes. The helpers build a command for one field of a managed holder object and run it against a
 * buffer in memory; the tests then compare the bytes, or the managed objects the read left behind.
 * Arrays and lists share one layout, a 32-bit count followed by the elements.
 */
#include "Runtime/Mono/Serialization/ScriptArrayFieldTransfers.h"

#include "Runtime/Core/Transfer/BinaryReadTransfer.h"
#include "Runtime/Core/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Core/Transfer/MemoryCacheReader.h"
#include "Runtime/Core/Transfer/MemoryCacheWriter.h"
#include "Tests/Runtime/Mono/Serialization/SerializationTestEnvironment.h"

#include <gtest/gtest.h>

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
MonoObject* NewArrayHolder() { return NewFixtureObject("ArrayHolder"); }

// The element operation follows from kind and not from the field, so the caller must pass the kind
// that fits the field's element type. Members not set here stay zero.
ScriptFieldCommandData ArrayCommand(MonoObject* holder, const char* name, ScriptFieldValueKind kind, bool reading)
{
    ScriptFieldCommandData data = {};
    data.field = mono_class_get_field_from_name(mono_object_get_class(holder), name);
    EXPECT_NE(nullptr, data.field) << name;
    data.fieldName = name;
    // For a class instance this offset counts from the start of the object, header included, which
    // is why the contexts below pass the holder pointer itself as the base.
    data.fieldOffset = int(mono_field_get_offset(data.field));
    data.elementOperation = reinterpret_cast<void*>(reading ? GetScriptArrayElementReadOperation(kind)
                                                            : GetScriptArrayElementWriteOperation(kind));
    return data;
}

std::vector<uint8_t> WriteArray(MonoObject* holder, const char* name, ScriptFieldValueKind kind)
{
    std::vector<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer transfer(0);
    transfer.GetCachedWriter().InitWrite(sink);
    ScriptFieldInstanceContext context = {1, reinterpret_cast<uint8_t*>(holder), nullptr, &transfer};
    WriteScriptArrayField(ArrayCommand(holder, name, kind, false), context);
    // The write has to be ended before the bytes are returned, since the cached writer may still
    // hold some of them back.
    transfer.GetCachedWriter().EndWrite();
    return bytes;
}

void ReadArray(MonoObject* holder, const char* name, ScriptFieldValueKind kind, const std::vector<uint8_t>& bytes)
{
    MemoryCacheReader provider(bytes);
    BinaryReadTransfer transfer(0);
    // The reader is told the exact size of the data. The cases with an impossible count depend on
    // this limit.
    transfer.GetCachedReader().InitRead(provider, 0, bytes.size());
    ScriptFieldInstanceContext context = {1, reinterpret_cast<uint8_t*>(holder), nullptr, &transfer};
    ReadScriptArrayField(ArrayCommand(holder, name, kind, true), context);
    transfer.GetCachedReader().EndRead();
}

// Reads the reference straight from the holder. Fetch it again after a transfer, which may have
// put another array in the field.
MonoArray* ArrayField(MonoObject* holder, const char* name)
{
    return *reinterpret_cast<MonoArray**>(ManagedFieldAddress(holder, name));
}

void SetArrayField(MonoObject* holder, const char* name, MonoArray* array)
{
    // For a reference field Mono takes the object itself as the value and not a pointer to a
    // variable holding it.
    mono_field_set_value(holder, mono_class_get_field_from_name(mono_object_get_class(holder), name), array);
}

MonoArray* IntArray(const std::vector<int32_t>& values)
{
    MonoArray* a = mono_array_new(SerializationTestDomain(), mono_get_int32_class(), values.size());
    for (size_t i = 0; i < values.size(); ++i)
        mono_array_set(a, int32_t, i, values[i]);
    return a;
}

// Picks the method by name and number of arguments. Each entry in args points to a value for a
// value-type parameter. No exception slot is passed, so the method called must not throw.
MonoObject* Call(MonoObject* target, const char* method, std::vector<void*> args = {})
{
    MonoMethod* m = mono_class_get_method_from_name(mono_object_get_class(target), method, int(args.size()));
    EXPECT_NE(nullptr, m) << method;
    return mono_runtime_invoke(m, target, args.empty() ? nullptr : args.data(), nullptr);
}

int CallInt(MonoObject* target, const char* method, std::vector<void*> args = {})
{
    return *static_cast<int*>(mono_object_unbox(Call(target, method, args)));
}

// Copies the words in the machine's own byte order. On a little-endian machine Words({3}) is 3, 0,
// 0, 0, the form that the literal cases below spell out.
std::vector<uint8_t> Words(std::initializer_list<int32_t> words)
{
    std::vector<uint8_t> bytes(words.size() * 4);
    std::memcpy(bytes.data(), words.begin(), bytes.size());
    return bytes;
}

TEST(ScriptArrayFieldTransfers, WritesCountThenElements)
{
    MonoObject* h = NewArrayHolder();
    SetArrayField(h, "numbers", IntArray({1, 2, 3}));
    MonoArray* flags = mono_array_new(SerializationTestDomain(), mono_get_boolean_class(), 3);
    // Element 1 is left alone, as Mono zeroes a new array, so the flags are 1, 0, 1.
    mono_array_set(flags, uint8_t, 0, 1);
    mono_array_set(flags, uint8_t, 2, 1);
    SetArrayField(h, "flags", flags);
    MonoArray* names = mono_array_new(SerializationTestDomain(), mono_get_string_class(), 2);
    mono_array_setref(names, 0, mono_string_new(SerializationTestDomain(), "a"));
    mono_array_setref(names, 1, mono_string_new(SerializationTestDomain(), "bc"));
    SetArrayField(h, "names", names);

    // The data is padded to four bytes. The flags take 4 bytes of count, 3 of values and 1 of
    // padding. Each string carries its own length and padding: "bc" is a 2, its two letters and
    // two zeros, so the names come to 4 + 8 + 8 = 20 bytes.
    struct Case
    {
        const char* field;
        ScriptFieldValueKind kind;
        std::vector<uint8_t> expected;
    } cases[] = {
        {"numbers", kScriptFieldInt32, Words({3, 1, 2, 3})},
        {"flags", kScriptFieldUInt8, {3, 0, 0, 0, 1, 0, 1, 0}},
        {"names", kScriptFieldString, {2, 0, 0, 0, 1, 0, 0, 0, 'a', 0, 0, 0, 2, 0, 0, 0, 'b', 'c', 0, 0}},
        {"points", kScriptFieldVector3, {0, 0, 0, 0}},  // null array
        {"list", kScriptFieldInt32, {0, 0, 0, 0}},      // null list
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, WriteArray(h, c.field, c.kind)) << c.field;
    // A null field is stored as count 0, but writing must not put an empty array into the holder.
    EXPECT_EQ(nullptr, ArrayField(h, "points"));
    EXPECT_EQ(nullptr, ArrayField(h, "list"));
}

TEST(ScriptArrayFieldTransfers, ReadReusesTheArrayOnlyWhenTheCountMatches)
{
    MonoObject* h = NewArrayHolder();
    // The pointer is kept to tell an array filled in place from a replaced one, which equal
    // contents could not show.
    MonoArray* original = IntArray({7, 8, 9});
    SetArrayField(h, "numbers", original);
    ReadArray(h, "numbers", kScriptFieldInt32, Words({3, 4, 5, 6}));
    EXPECT_EQ(original, ArrayField(h, "numbers"));
    EXPECT_EQ(5, mono_array_get(original, int32_t, 1));

    // A managed array can't change its length, so two elements for a field holding three call for
    // a new array.
    ReadArray(h, "numbers", kScriptFieldInt32, Words({2, 40, 50}));
    MonoArray* resized = ArrayField(h, "numbers");
    ASSERT_NE(original, resized);
    ASSERT_EQ(2u, mono_array_length(resized));
    EXPECT_EQ(50, mono_array_get(resized, int32_t, 1));

    // Count 0 into a null field still leaves an array.
    ReadArray(h, "points", kScriptFieldVector3, Words({0}));
    ASSERT_NE(nullptr, ArrayField(h, "points"));
    EXPECT_EQ(0u, mono_array_length(ArrayField(h, "points")));

    // A count the data cannot hold reads as no elements instead of a huge allocation.
    ReadArray(h, "numbers", kScriptFieldInt32, Words({0x40000000, 1}));
    // That count of 4-byte elements would need 4 GiB, while one word follows it. Its byte size
    // wraps to 0 in 32 bits, so a size check made in 32-bit arithmetic would not notice.
    EXPECT_EQ(0u, mono_array_length(ArrayField(h, "numbers")));
    // A count of -1 covers the other extreme: negative when read as signed, the largest value when
    // read as unsigned.
    ReadArray(h, "names", kScriptFieldString, Words({-1}));
    EXPECT_EQ(0u, mono_array_length(ArrayField(h, "names")));
}

TEST(ScriptArrayFieldTransfers, ElementKindsRoundTrip)
{
    MonoObject* h = NewArrayHolder();
    // The element class is taken from the field's own type, so the new array is sure to suit the
    // field.
    MonoClass* vector3 = mono_class_get_element_class(
        mono_class_from_mono_type(mono_field_get_type(mono_class_get_field_from_name(mono_object_get_class(h), "points"))));
    MonoArray* points = mono_array_new(SerializationTestDomain(), vector3, 2);
    // The 12 is the element size, three floats. The two points lie next to each other and are
    // filled as six floats from 0 to 2.5.
    float* p = reinterpret_cast<float*>(mono_array_addr_with_size(points, 12, 0));
    for (int i = 0; i < 6; ++i)
        p[i] = 0.5f * i;
    SetArrayField(h, "points", points);

    MonoClass* matrix = mono_class_get_element_class(mono_class_from_mono_type(
        mono_field_get_type(mono_class_get_field_from_name(mono_object_get_class(h), "matrices"))));
    MonoArray* matrices = mono_array_new(SerializationTestDomain(), matrix, 2);
    // Each matrix is 64 bytes, or 16 floats, so the two are filled as one run from 0 to 31.
    float* m = reinterpret_cast<float*>(mono_array_addr_with_size(matrices, 64, 0));
    for (int i = 0; i < 32; ++i)
        m[i] = float(i);
    SetArrayField(h, "matrices", matrices);

    const std::vector<uint8_t> pointBytes = WriteArray(h, "points", kScriptFieldVector3);
    EXPECT_EQ(4u + 24u, pointBytes.size());
    const std::vector<uint8_t> matrixBytes = WriteArray(h, "matrices", kScriptFieldMatrix4x4);
    ASSERT_EQ(4u + 128u, matrixBytes.size());
    float second;
    // Offset 8 skips the count and the first element. In memory the matrix runs down its columns,
    // so row 0, column 1 is float number 4 and holds 4. The stored form runs along the rows, which
    // puts it second.
    std::memcpy(&second, matrixBytes.data() + 8, 4);
    EXPECT_EQ(4.0f, second);  // row 0, column 1 of the first matrix

    // Reading into a new holder keeps the source arrays out of it, so the comparison really tests
    // the bytes.
    MonoObject* back = NewArrayHolder();
    ReadArray(back, "points", kScriptFieldVector3, pointBytes);
    ReadArray(back, "matrices", kScriptFieldMatrix4x4, matrixBytes);
    EXPECT_EQ(0, std::memcmp(p, mono_array_addr_with_size(ArrayField(back, "points"), 12, 0), 24));
    EXPECT_EQ(0, std::memcmp(m, mono_array_addr_with_size(ArrayField(back, "matrices"), 64, 0), 128));
}

// The stored count is compared with the list's count and not its capacity. Five stored into a list
// of 5 with capacity 8 keeps the backing array. Three stored replaces it with one of exactly 3,
// though the old one had room. A null list is created.
TEST(ScriptArrayFieldTransfers, ListsUseTheirCountAndBackingArray)
{
    struct Case
    {
        const char* name;
        int count, capacity;  // -1: the list field is null
        int storedCount;
        bool sameBacking;
        int expectedCapacity;
    } cases[] = {
        {"same count", 5, 8, 5, true, 8},
        {"fewer", 5, 8, 3, false, 3},
        {"null list", -1, 0, 2, false, 2},
    };
    for (const Case& c : cases)
    {
        MonoObject* h = NewArrayHolder();
        if (c.count >= 0)
        {
            // Non-const copies, because the invocation takes plain pointers to its arguments and
            // the case is const.
            int count = c.count, capacity = c.capacity;
            Call(h, "FillList", {&count, &capacity});
        }
        MonoObject* list = *reinterpret_cast<MonoObject**>(ManagedFieldAddress(h, "list"));
        // _items is the list's internal array. For a null list before stays null, which can't
        // equal the new backing array, so that row expects a different one.
        MonoArray* before = list ? *reinterpret_cast<MonoArray**>(ManagedFieldAddress(list, "_items")) : nullptr;

        std::vector<uint8_t> bytes = Words({c.storedCount});
        // The stored values start at 100, away from the 10 that FillList starts with, so leftovers
        // from the old list would show.
        for (int i = 0; i < c.storedCount; ++i)
        {
            const std::vector<uint8_t> word = Words({100 + i});
            bytes.insert(bytes.end(), word.begin(), word.end());
        }
        ReadArray(h, "list", kScriptFieldInt32, bytes);

        // The field is read again because the null case puts a list object there that did not
        // exist before.
        MonoObject* after = *reinterpret_cast<MonoObject**>(ManagedFieldAddress(h, "list"));
        ASSERT_NE(nullptr, after) << c.name;
        EXPECT_EQ(c.storedCount, CallInt(h, "ListCount")) << c.name;
        EXPECT_EQ(c.expectedCapacity, CallInt(h, "ListCapacity")) << c.name;
        MonoArray* backing = *reinterpret_cast<MonoArray**>(ManagedFieldAddress(after, "_items"));
        EXPECT_EQ(c.sameBacking, backing == before) << c.name;
        for (int i = 0; i < c.storedCount; ++i)
        {
            int index = i;
            EXPECT_EQ(100 + i, CallInt(h, "ListAt", {&index})) << c.name;
        }
    }
}

// The backing array has 8 slots but the list counts 3, so the result is four words, the count and
// three values. The five spare slots must not reach the data.
TEST(ScriptArrayFieldTransfers, ListWritesOnlyItsCount)
{
    MonoObject* h = NewArrayHolder();
    int count = 3, capacity = 8;
    Call(h, "FillList", {&count, &capacity});
    EXPECT_EQ(Words({3, 10, 11, 12}), WriteArray(h, "list", kScriptFieldInt32));
}
}  // namespace
