/*
 * Checks, byte by byte, how single managed fields travel between Mono memory and a binary stream.
 * A test builds an instance of a fixture class, stores values at Mono's field offsets, and gives a
 * list of field names and kinds to WriteFields or ReadFields. These look up the operation for each
 * kind and run it against one shared transfer, so list order is stream order. The bytes are
 * compared with literals, or read into a second instance whose memory is compared. The base
 * address may be a whole object or unboxed struct data, and isObject has to match it.
 */
#include "Runtime/Mono/Serialization/ScriptFieldValueTransfers.h"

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
MonoClass* FixtureClass(const char* name) { return SerializationFixtureClass(name); }

// Sets field, name and offset and leaves the rest of the command zeroed. An unknown name is
// reported through EXPECT, because ASSERT cannot be used in a function that returns a value; the
// offset then becomes 0, so Mono is not asked about a null field.
ScriptFieldCommandData FieldData(MonoClass* klass, const char* name)
{
    ScriptFieldCommandData data = {};
    data.field = mono_class_get_field_from_name(klass, name);
    EXPECT_NE(nullptr, data.field) << name;
    data.fieldName = name;
    // Mono counts this offset from the start of the object, header included, even for fields of a
    // struct. The inline struct test below depends on the operations allowing for that.
    data.fieldOffset = data.field ? int(mono_field_get_offset(data.field)) : 0;
    return data;
}

// mono_object_new only allocates zeroed memory. The parameterless constructor runs in the separate
// init call, so both steps are needed to get a constructed holder.
MonoObject* NewHolder()
{
    MonoObject* o = mono_object_new(SerializationTestDomain(), FixtureClass("FieldHolder"));
    mono_runtime_object_init(o);
    return o;
}

// Takes a whole object, which may be a boxed struct, because the offset already contains the
// header. With an unboxed data pointer the header size has to be subtracted first. The name must
// exist in the object's class.
uint8_t* FieldAddress(MonoObject* o, const char* name)
{
    MonoClassField* f = mono_class_get_field_from_name(mono_object_get_class(o), name);
    return reinterpret_cast<uint8_t*>(o) + mono_field_get_offset(f);
}

struct FieldCase
{
    const char* field;
    ScriptFieldValueKind kind;
};

// Writes the listed fields one after another into a single stream and returns its bytes. One
// transfer serves the whole list, so padding between neighbouring fields shows up in the result,
// as the two-Boolean check relies on.
std::vector<uint8_t> WriteFields(uint8_t* base, bool isObject, MonoClass* klass, const std::vector<FieldCase>& fields)
{
    std::vector<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer transfer(0);
    transfer.GetCachedWriter().InitWrite(sink);
    // The first member tells the operations whether base points at an object header (1) or
    // directly at struct data (0). A wrong value would shift each field access by the size of the
    // header.
    ScriptFieldInstanceContext context = {uint8_t(isObject), base, nullptr, &transfer};
    for (const FieldCase& f : fields)
        GetScriptFieldValueWriteOperation(f.kind)(FieldData(klass, f.field), context);
    // The writer is cached, so it has to be ended before the bytes are handed out.
    transfer.GetCachedWriter().EndWrite();
    return bytes;
}

// Counterpart of WriteFields: the same field list in the same order must be used, since the stream
// holds no names or kinds. Returns false if the reader ran past the end of the bytes.
bool ReadFields(uint8_t* base, bool isObject, MonoClass* klass, const std::vector<FieldCase>& fields,
                const std::vector<uint8_t>& bytes)
{
    MemoryCacheReader provider(bytes);
    BinaryReadTransfer transfer(0);
    transfer.GetCachedReader().InitRead(provider, 0, bytes.size());
    ScriptFieldInstanceContext context = {uint8_t(isObject), base, nullptr, &transfer};
    for (const FieldCase& f : fields)
        GetScriptFieldValueReadOperation(f.kind)(FieldData(klass, f.field), context);
    // Asked before EndRead, while the reader is still in the state the field operations left it
    // in.
    const bool inBounds = !transfer.GetCachedReader().IsOutOfBounds();
    transfer.GetCachedReader().EndRead();
    return inBounds;
}

// Gives a null reference the text "<null>", so that a test can tell it from an empty string. The
// UTF-8 buffer belongs to the caller and is freed once it has been copied.
std::string ReadBackString(MonoObject* o, const char* field)
{
    MonoString* s = *reinterpret_cast<MonoString**>(FieldAddress(o, field));
    if (s == nullptr)
        return "<null>";
    char* utf8 = mono_string_to_utf8(s);
    std::string result(utf8);
    mono_free(utf8);
    return result;
}

void SetString(MonoObject* o, const char* field, const char* text)
{
    MonoClassField* f = mono_class_get_field_from_name(mono_object_get_class(o), field);
    // For a reference field Mono expects the object pointer itself as the value, not the address
    // of a variable holding it; a null pointer therefore stores null.
    mono_field_set_value(o, f, text ? mono_string_new(SerializationTestDomain(), text) : nullptr);
}

TEST(ScriptFieldValueTransfers, WritesTheStreamFormOfEachKind)
{
    MonoObject* o = NewHolder();
    *FieldAddress(o, "flagA") = 1;
    *FieldAddress(o, "small") = 0x7F;
    const uint8_t rgba[] = {1, 2, 3, 4};
    std::memcpy(FieldAddress(o, "color32"), rgba, 4);
    // In two's complement, -2 is 0xFFFFFFFE, which the little-endian stream shows as FE FF FF FF.
    // The unequal bytes make the byte order visible.
    const int32_t number = -2;
    std::memcpy(FieldAddress(o, "number"), &number, 4);

    struct Case
    {
        const char* name;
        FieldCase field;
        const char* text;  // for string fields, nullptr stores a null string
        // Values are filled up to four bytes: "abc" takes 4 for the count, 3 characters and 1
        // zero, 8 in all, while "wxyz" ends on a boundary and gets no padding. Empty and null
        // strings both come out as a lone zero count, so the stream cannot tell them apart.
        std::vector<uint8_t> expected;
    } cases[] = {
        {"true", {"flagA", kScriptFieldUInt8}, nullptr, {1, 0, 0, 0}},
        {"false", {"flagB", kScriptFieldUInt8}, nullptr, {0, 0, 0, 0}},
        {"byte", {"small", kScriptFieldUInt8}, nullptr, {0x7F, 0, 0, 0}},
        {"int", {"number", kScriptFieldInt32}, nullptr, {0xFE, 0xFF, 0xFF, 0xFF}},
        {"color32", {"color32", kScriptFieldColor32}, nullptr, {1, 2, 3, 4}},
        {"abc", {"text", kScriptFieldString}, "abc", {3, 0, 0, 0, 0x61, 0x62, 0x63, 0}},
        {"empty", {"text", kScriptFieldString}, "", {0, 0, 0, 0}},
        {"null", {"text", kScriptFieldString}, nullptr, {0, 0, 0, 0}},
        {"four", {"text", kScriptFieldString}, "wxyz", {4, 0, 0, 0, 'w', 'x', 'y', 'z'}},
    };
    for (const Case& c : cases)
    {
        // The single "text" field is shared by the string cases, so it is set anew for each of
        // them. The other cases use the values stored before the loop.
        if (c.field.kind == kScriptFieldString)
            SetString(o, "text", c.text);
        EXPECT_EQ(c.expected, WriteFields(reinterpret_cast<uint8_t*>(o), true, mono_object_get_class(o), {c.field}))
            << c.name;
    }
    // Each Boolean is padded on its own.
    EXPECT_EQ(8u, WriteFields(reinterpret_cast<uint8_t*>(o), true, mono_object_get_class(o),
                              {{"flagA", kScriptFieldUInt8}, {"flagB", kScriptFieldUInt8}})
                      .size());
}

TEST(ScriptFieldValueTransfers, MatrixGoesRowByRow)
{
    MonoObject* o = NewHolder();
    float* m = reinterpret_cast<float*>(FieldAddress(o, "matrix"));
    for (int i = 0; i < 16; ++i)
        m[i] = float(100 + i);  // column-major: index = row + 4 * column
    // Replaces the 104 that the loop put at index 4. In memory this element is fifth, but in a
    // row-by-row stream it comes second.
    m[0 + 4 * 1] = 5.0f;        // row 0, column 1
    const std::vector<uint8_t> bytes =
        WriteFields(reinterpret_cast<uint8_t*>(o), true, mono_object_get_class(o), {{"matrix", kScriptFieldMatrix4x4}});
    ASSERT_EQ(64u, bytes.size());
    float stream[16];
    std::memcpy(stream, bytes.data(), 64);
    EXPECT_EQ(100.0f, stream[0]);
    EXPECT_EQ(5.0f, stream[1]);
    // Stream index 2 is row 0, column 2, so it comes from memory index 0 + 4 * 2 = 8, which holds
    // 108. In the same way stream index 4 is row 1, column 0, memory index 1, value 101.
    EXPECT_EQ(108.0f, stream[2]);
    EXPECT_EQ(101.0f, stream[4]);
    EXPECT_EQ(115.0f, stream[15]);

    MonoObject* back = NewHolder();
    ASSERT_TRUE(ReadFields(reinterpret_cast<uint8_t*>(back), true, mono_object_get_class(back),
                           {{"matrix", kScriptFieldMatrix4x4}}, bytes));
    // Reading has to undo the reordering: the memory of both matrices matches again, although the
    // stream has another order.
    EXPECT_EQ(0, std::memcmp(m, FieldAddress(back, "matrix"), 64));
}

TEST(ScriptFieldValueTransfers, EveryKindRoundTripsThroughAnObject)
{
    const std::vector<FieldCase> fields = {
        {"flagA", kScriptFieldUInt8},      {"small", kScriptFieldUInt8},       {"number", kScriptFieldInt32},
        {"single", kScriptFieldFloat},     {"wide", kScriptFieldDouble},       {"text", kScriptFieldString},
        {"v2", kScriptFieldVector2},       {"v3", kScriptFieldVector3},        {"v4", kScriptFieldVector4},
        {"rect", kScriptFieldRect},        {"rotation", kScriptFieldQuaternion}, {"matrix", kScriptFieldMatrix4x4},
        {"bounds", kScriptFieldBounds},    {"color", kScriptFieldColor},       {"color32", kScriptFieldColor32},
    };
    // Sizes in bytes of the fields that are filled and compared as raw memory. Each is a multiple
    // of 4, because the fill loop writes whole floats; color32 simply receives the bit pattern of
    // one float.
    const struct
    {
        const char* field;
        size_t size;
    } sizes[] = {{"v2", 8}, {"v3", 12}, {"v4", 16}, {"rect", 16}, {"rotation", 16},
                 {"matrix", 64}, {"bounds", 24}, {"color", 16}, {"color32", 4}};
    MonoObject* o = NewHolder();
    *FieldAddress(o, "flagA") = 1;
    *FieldAddress(o, "small") = 200;
    const int32_t number = 123456;
    std::memcpy(FieldAddress(o, "number"), &number, 4);
    const float single = 1.5f;
    std::memcpy(FieldAddress(o, "single"), &single, 4);
    // Far beyond the range of a float, so a detour through single precision would not survive the
    // comparison.
    const double wide = 3.25e100;
    std::memcpy(FieldAddress(o, "wide"), &wide, 8);
    // The accented letter takes two bytes in UTF-8, so the text has 5 characters but 6 bytes. The
    // count in the stream is in bytes, which gives 4 + 6 + 2 padding.
    SetString(o, "text", "h\xC3\xA9llo");
    // The seed runs on across the fields, from 1 to 44, so no two floats are equal and swapped
    // fields or components would be noticed.
    float seed = 1.0f;
    for (const auto& s : sizes)
    {
        float* f = reinterpret_cast<float*>(FieldAddress(o, s.field));
        for (size_t i = 0; i < s.size / 4; ++i)
            f[i] = seed++;
    }
    const std::vector<uint8_t> bytes = WriteFields(reinterpret_cast<uint8_t*>(o), true, mono_object_get_class(o), fields);
    // 4 + 4 + 4 + 4 + 8 + (4 + 6 + 2 pad) + the value kinds
    EXPECT_EQ(24u + 12u + 8 + 12 + 16 + 16 + 16 + 64 + 24 + 16 + 4, bytes.size());

    MonoObject* back = NewHolder();
    ASSERT_TRUE(ReadFields(reinterpret_cast<uint8_t*>(back), true, mono_object_get_class(back), fields, bytes));
    EXPECT_EQ(1, *FieldAddress(back, "flagA"));
    EXPECT_EQ(200, *FieldAddress(back, "small"));
    EXPECT_EQ(0, std::memcmp(FieldAddress(o, "number"), FieldAddress(back, "number"), 4));
    EXPECT_EQ(0, std::memcmp(FieldAddress(o, "single"), FieldAddress(back, "single"), 4));
    EXPECT_EQ(0, std::memcmp(FieldAddress(o, "wide"), FieldAddress(back, "wide"), 8));
    EXPECT_EQ("h\xC3\xA9llo", ReadBackString(back, "text"));
    for (const auto& s : sizes)
        EXPECT_EQ(0, std::memcmp(FieldAddress(o, s.field), FieldAddress(back, s.field), s.size)) << s.field;
}

TEST(ScriptFieldValueTransfers, StringReadsNeverGiveNullAndStayWithinTheData)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        // The second case has a count of 5 but a zero after "ab", and the text ends there. The
        // third announces 0x0FFFFFFF bytes where 2 follow, and the last is -1 as a signed count;
        // both give an empty string.
        std::string expected;
    } cases[] = {
        {"null written", {0, 0, 0, 0}, ""},
        {"cut at zero", {5, 0, 0, 0, 'a', 'b', 0, 'c', 'd', 0, 0, 0}, "ab"},
        {"count past the end", {0xFF, 0xFF, 0xFF, 0x0F, 'a', 'b'}, ""},
        {"negative count", {0xFF, 0xFF, 0xFF, 0xFF}, ""},
    };
    for (const Case& c : cases)
    {
        MonoObject* o = NewHolder();
        // Starts from null so that a read which left the field alone would show up as "<null>"
        // instead of an empty string.
        SetString(o, "text", nullptr);
        ReadFields(reinterpret_cast<uint8_t*>(o), true, mono_object_get_class(o), {{"text", kScriptFieldString}}, c.bytes);
        EXPECT_EQ(c.expected, ReadBackString(o, "text")) << c.name;
    }
}

TEST(ScriptFieldValueTransfers, InlineStructDataHasNoObjectHeader)
{
    MonoClass* inlineClass = FixtureClass("InlineHolder");
    ASSERT_NE(nullptr, inlineClass);
    MonoObject* boxed = mono_object_new(SerializationTestDomain(), inlineClass);
    uint8_t* data = static_cast<uint8_t*>(mono_object_unbox(boxed));
    // Confirms the layout used below: the struct's data begins right behind the object header.
    ASSERT_EQ(reinterpret_cast<uint8_t*>(boxed) + sizeof(MonoObject), data);
    const int32_t first = 0x01020304;
    // The offset counts the header but data points past it, hence the subtraction.
    std::memcpy(data + mono_field_get_offset(mono_class_get_field_from_name(inlineClass, "first")) - sizeof(MonoObject),
                &first, 4);
    const std::vector<FieldCase> fields = {{"first", kScriptFieldInt32}, {"text", kScriptFieldString},
                                           {"position", kScriptFieldVector3}};
    const std::vector<uint8_t> bytes = WriteFields(data, false, inlineClass, fields);
    ASSERT_EQ(4u + 4u + 12u, bytes.size());
    // 0x01020304 appears as 4, 3, 2, 1, followed by the zero count of the string, which is null
    // because the boxed struct was allocated zeroed.
    EXPECT_EQ((std::vector<uint8_t>{4, 3, 2, 1, 0, 0, 0, 0}), std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8));

    std::vector<uint8_t> changed = bytes;
    // Changes the lowest byte of "first", so the value read back can only have come from the
    // stream.
    changed[0] = 9;
    MonoObject* other = mono_object_new(SerializationTestDomain(), inlineClass);
    uint8_t* otherData = static_cast<uint8_t*>(mono_object_unbox(other));
    ASSERT_TRUE(ReadFields(otherData, false, inlineClass, fields, changed));
    EXPECT_EQ(9, otherData[mono_field_get_offset(mono_class_get_field_from_name(inlineClass, "first")) - sizeof(MonoObject)]);
    // Here the boxed object is passed, not its data pointer, because ReadBackString adds an offset
    // that includes the header. The null string has become an empty one.
    EXPECT_EQ("", ReadBackString(other, "text"));
}
}  // namespace
