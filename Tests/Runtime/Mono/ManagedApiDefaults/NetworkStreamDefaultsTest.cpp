// What the bit stream's overloads hand to its calls and take back from them, over the recording
// fakes: the default maximum delta where none is given, a bool through an int, a player through
// its index.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Tests/Runtime/Mono/ManagedApiDefaults/RecordingFakes.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/debug-helpers.h>
#include <mono/metadata/image.h>
#include <mono/metadata/object.h>

namespace
{
// Held as the raw bits of a single, the form in which the delta is recorded, so the comparison is
// exact and needs no decimal constant.
constexpr uint64_t kDefaultMaxDeltaBits = 0x3727C5AC;

// Returns null after recording a failure when the engine image or the class cannot be found;
// otherwise the stream has had its parameterless constructor run.
MonoObject* NewStream()
{
    MonoImage* engine = mono_image_loaded("VaravEngine");
    MonoClass* klass = engine != nullptr ? mono_class_from_name(engine, "VaravEngine", "BitStream") : nullptr;
    EXPECT_NE(klass, nullptr);
    if (klass == nullptr)
        return nullptr;
    MonoObject* stream = mono_object_new(mono_domain_get(), klass);
    mono_runtime_object_init(stream);
    return stream;
}

// The stream's Serialize overload of that parameter list run with one argument; the exception's
// type name, or empty.
std::string Serialize(MonoObject* stream, const char* parameters, void** args)
{
    // For the parameters "single&,single" this gives
    // "VaravEngine.BitStream:Serialize(single&,single)". The parameter list is what picks one
    // overload from the others of the same name.
    const std::string text = std::string("VaravEngine.BitStream:Serialize(") + parameters + ")";
    // The flag says that the description includes a namespace, so the search matches on it too.
    MonoMethodDesc* desc = mono_method_desc_new(text.c_str(), true);
    MonoMethod* method = desc != nullptr ? mono_method_desc_search_in_image(desc, mono_image_loaded("VaravEngine")) : nullptr;
    // The description belongs to this function and is needed just for the search; the method found
    // does not depend on it.
    if (desc != nullptr)
        mono_method_desc_free(desc);
    // An overload that is not found gives a non-empty text, so callers expecting an empty string
    // fail with the name that was searched for.
    if (method == nullptr)
        return "no method " + text;
    MonoObject* exception = nullptr;
    // Giving the invoke a place for the exception makes it hand a managed exception back here
    // instead of raising it through the native test.
    mono_runtime_invoke(method, stream, args, &exception);
    return exception != nullptr ? mono_class_get_name(mono_object_get_class(exception)) : "";
}

class NetworkStreamDefaults : public ::testing::Test
{
protected:
    // Each test gets a fresh stream as well as empty records and default scripted results.
    void SetUp() override
    {
        RecordedCalls().clear();
        Scripted() = ScriptedResults();
        m_Stream = NewStream();
    }
    MonoObject* m_Stream = nullptr;
};

TEST_F(NetworkStreamDefaults, FloatsVectorsAndRotationsWithoutADeltaPassTheDefault)
{
    float amount = 2.5f;
    // A separate variable from the one above: the first argument goes by reference, so the first
    // row's call may overwrite its variable before the second row reads 2.5 from its own.
    float amountWithDelta = 2.5f;
    float vector[3] = {1.0f, 2.0f, 3.0f};
    // Three zeros and a final one, so the recorded words also show that the components keep their
    // order.
    float turn[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float delta = 0.25f;
    const struct
    {
        const char* parameters;
        std::vector<void*> args;
        const char* call;
        // The components come first and the delta last. The row that gives a delta expects 0.25 in
        // the place where the others expect the default.
        std::vector<uint64_t> recorded;
    } cases[] = {
        {"single&", {&amount}, "VaravEngine.BitStream::Serializef", {FloatBits(2.5f), kDefaultMaxDeltaBits}},
        {"single&,single", {&amountWithDelta, &delta}, "VaravEngine.BitStream::Serializef", {FloatBits(2.5f), FloatBits(0.25f)}},
        {"VaravEngine.Vector3&", {vector}, "VaravEngine.BitStream::INTERNAL_CALL_Serializev",
         {FloatBits(1.0f), FloatBits(2.0f), FloatBits(3.0f), kDefaultMaxDeltaBits}},
        {"VaravEngine.Quaternion&", {turn}, "VaravEngine.BitStream::INTERNAL_CALL_Serializeq",
         {0, 0, 0, FloatBits(1.0f), kDefaultMaxDeltaBits}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.parameters);
        RecordedCalls().clear();
        std::vector<void*> args = c.args;
        EXPECT_EQ(Serialize(m_Stream, c.parameters, args.data()), "");
        ASSERT_EQ(RecordedCalls().size(), 1u);
        EXPECT_EQ(RecordedCalls()[0].name, c.call);
        EXPECT_EQ(RecordedCalls()[0].arguments, c.recorded);
    }
    // What the call leaves in the variable is what the caller's variable holds afterwards.
    Scripted().single = 7.5f;
    // The vector is passed by reference, so the 7.5 scripted for the call must appear in this
    // array. Its middle component is checked, which shows that more than the first is written
    // back.
    void* args[] = {vector};
    EXPECT_EQ(Serialize(m_Stream, "VaravEngine.Vector3&", args), "");
    EXPECT_EQ(vector[1], 7.5f);
}

TEST_F(NetworkStreamDefaults, ABoolGoesAsOneOrZeroAndComesBackFromAnyNonZeroInt)
{
    // The number received is scripted apart from the value sent. In the row {false, -1, 0, true} a
    // false goes out as 0, -1 comes back, and the variable must end up true. The last row checks
    // the opposite change, so a bool left untouched would fail.
    const struct
    {
        bool value;
        int32_t received;
        uint64_t sent;
        bool result;
    } cases[] = {
        {true, 5, 1, true},
        {false, 0, 0, false},
        {false, -1, 0, true},
        {true, 0, 1, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.received);
        RecordedCalls().clear();
        Scripted().integer = c.received;
        // The managed side writes through this one-byte bool, so it is set again for each row and
        // read after the call.
        MonoBoolean value = c.value ? 1 : 0;
        void* args[] = {&value};
        EXPECT_EQ(Serialize(m_Stream, "bool&", args), "");
        ASSERT_EQ(RecordedCalls().size(), 1u);
        EXPECT_EQ(RecordedCalls()[0].name, "VaravEngine.BitStream::Serializeb");
        EXPECT_EQ(RecordedCalls()[0].arguments, std::vector<uint64_t>{c.sent});
        EXPECT_EQ(value != 0, c.result);
    }
}

TEST_F(NetworkStreamDefaults, APlayerTravelsAsItsIndex)
{
    int32_t player = 7;
    // Different from the 7 sent, so the final check fails if the index that came back is not
    // written into the caller's variable.
    Scripted().integer = 9;
    void* args[] = {&player};
    EXPECT_EQ(Serialize(m_Stream, "VaravEngine.NetworkPlayer&", args), "");
    ASSERT_EQ(RecordedCalls().size(), 1u);
    EXPECT_EQ(RecordedCalls()[0].name, "VaravEngine.BitStream::Serializei");
    EXPECT_EQ(RecordedCalls()[0].arguments, std::vector<uint64_t>{7});
    EXPECT_EQ(player, 9);
}
} // namespace
