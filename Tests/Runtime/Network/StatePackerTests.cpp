/*
 * Checks StatePacker in its two modes: plain, where values go into the BitStream whole, and delta,
 * where a value that matches a reference record costs a single 0 bit. A delta writer fills a
 * record while it packs, a reader with the same reference fills its own, and that record serves as
 * the reference of the next message. The tests therefore compare both the values and the record
 * bytes of the two sides. Further tests cut streams short, let small moves add up, and hold the
 * batch call for floats against single calls.
 */
#include "Runtime/Network/StatePacker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using NetworkKit::BitStream;

// One record of every kind of value, handled in one order by writer and reader alike.
struct Values
{
    // The defaults are the zeros that a missing reference stands for, so a default Values costs
    // only 0 bits as an initial state. An identity rotation, with w = 1, would add 32 bits to that
    // case.
    bool flag = false;
    char letter = 0;
    int16_t small = 0;
    int32_t number = 0;
    float amount = 0.0f;
    Vector3f position{0.0f, 0.0f, 0.0f};
    Quaternionf rotation{0.0f, 0.0f, 0.0f, 0.0f};
    NetworkViewID view;
    std::string name;

    // The packer's mode decides whether the fields are read or filled, so one function serves both
    // directions. The expected bit counts leave no room for tags: a value is known only by its
    // place, and changing the order here changes it for both sides.
    void Serialize(StatePacker& packer, float delta)
    {
        packer.SerializeBool(flag);
        packer.SerializeChar(letter);
        packer.SerializeShort(small);
        packer.SerializeInt(number);
        packer.SerializeFloat(amount, delta);
        packer.SerializeVector3(position, delta);
        packer.SerializeQuaternion(rotation, delta);
        packer.SerializeViewID(view);
        packer.SerializeString(name);
    }
};

// Every field differs from its default, so one that the reader skipped shows up in the comparison.
// The number needs more than 16 bits and the short is negative, which would reveal a lost upper
// half or a lost sign.
Values Sample()
{
    Values v;
    v.flag = true;
    v.letter = 'q';
    v.small = -1234;
    v.number = 1 << 30;
    v.amount = 2.5f;
    v.position = Vector3f(1.0f, -2.0f, 3.0f);
    v.rotation = Quaternionf(0.0f, 0.0f, 0.7071f, 0.7071f);
    v.view = NetworkViewID::Allocated(77);
    v.name = "lamp";
    return v;
}

// Ten non-bool values besides the bool: char, short, int, float, three, four, view id, string.
constexpr size_t kNonBoolValues = 1 + 1 + 1 + 1 + 3 + 4 + 1 + 1;

struct Written
{
    BitStream stream;
    std::vector<uint8_t> state;
    bool changed;
};

// The values come in as a copy because Serialize needs fields it may write to. A null reference
// goes on as a null pointer of size 0, which makes the message an initial state.
Written WriteDelta(Values values, const std::vector<uint8_t>* reference, float delta)
{
    Written out;
    StatePacker packer(out.stream, &out.state, reference != nullptr ? reference->data() : nullptr,
                       reference != nullptr ? uint32_t(reference->size()) : 0, false);
    values.Serialize(packer, delta);
    out.changed = packer.HasChanged();
    return out;
}

// The delta of 0 does not matter on this side: the bit in front of a float says whether its 32
// bits follow, so streams written with a delta of 0.001 read back correctly.
Values ReadDelta(BitStream& stream, const std::vector<uint8_t>* reference, std::vector<uint8_t>& state, bool& ok)
{
    Values values;
    StatePacker packer(stream, &state, reference != nullptr ? reference->data() : nullptr, reference != nullptr ? uint32_t(reference->size()) : 0,
                       true);
    values.Serialize(packer, 0.0f);
    ok = packer.IsOk();
    return values;
}

// Floats are compared exactly, since a sent one travels as its full 32 bits and an unsent one is
// taken from the reference as it is.
void ExpectSame(const Values& a, const Values& b)
{
    EXPECT_EQ(a.flag, b.flag);
    EXPECT_EQ(a.letter, b.letter);
    EXPECT_EQ(a.small, b.small);
    EXPECT_EQ(a.number, b.number);
    EXPECT_EQ(a.amount, b.amount);
    EXPECT_EQ(a.position.x, b.position.x);
    EXPECT_EQ(a.position.z, b.position.z);
    EXPECT_EQ(a.rotation.w, b.rotation.w);
    EXPECT_EQ(a.view, b.view);
    EXPECT_EQ(a.name, b.name);
}
} // namespace

TEST(StatePacker, PlainValuesRoundTrip)
{
    BitStream stream;
    Values sent = Sample();
    StatePacker writer(stream, false);
    sent.Serialize(writer, 0.1f);
    EXPECT_TRUE(writer.IsWriting());
    EXPECT_TRUE(writer.HasChanged());
    Values got;
    StatePacker reader(stream, true);
    got.Serialize(reader, 0.1f);
    EXPECT_TRUE(reader.IsReading());
    EXPECT_TRUE(reader.IsOk());
    ExpectSame(got, sent);
}

TEST(StatePacker, DeltaCases)
{
    struct Case
    {
        const char* what;
        // The first message's reference: none (an initial state) or the sample itself.
        bool againstSample;
        Values values;
        float delta;
        // A vector counts as three values and a quaternion as four, so kNonBoolValues is 13 and
        // the least is 13 + 1 = 14 bits. One float sent makes 14 + 32 = 46, all eight make 14 +
        // 256 = 270.
        size_t bits;
        bool changed;
    };
    Values zero;
    Values flipped = Sample();
    flipped.flag = false;
    Values moved = Sample();
    moved.position.y += 0.5f;
    Case cases[] = {
        {"the same values again: a 0 bit each, the bool's own bit", true, Sample(), 0.001f, kNonBoolValues + 1, false},
        {"a bool that changed still costs one bit", true, flipped, 0.001f, kNonBoolValues + 1, true},
        {"an initial state of zeros: a 0 bit per value", false, zero, 0.001f, kNonBoolValues + 1, false},
        {"one float past its delta: its bit and 32", true, moved, 0.001f, kNonBoolValues + 1 + 32, true},
        {"a delta of 0 sends every float, even unchanged", true, Sample(), 0.0f, kNonBoolValues + 1 + 8 * 32, true},
    };
    const Written reference = WriteDelta(Sample(), nullptr, 0.001f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const Written out = WriteDelta(c.values, c.againstSample ? &reference.state : nullptr, c.delta);
        EXPECT_EQ(out.stream.GetNumberOfBitsUsed(), c.bits);
        EXPECT_EQ(out.changed, c.changed);
        // The receiver holding the same reference gets the writer's values back.
        BitStream in(out.stream.GetData(), out.stream.GetNumberOfBytesUsed());
        std::vector<uint8_t> state;
        bool ok = false;
        const Values got = ReadDelta(in, c.againstSample ? &reference.state : nullptr, state, ok);
        EXPECT_TRUE(ok);
        ExpectSame(got, c.values);
        // The records must agree byte for byte, or the next delta would start from different
        // values on the two sides. This also covers floats that ExpectSame does not look at, such
        // as the moved position.y.
        EXPECT_EQ(state, out.state);
    }
}

TEST(StatePacker, SmallMovesAccumulateInTheReferenceUntilTheyPassTheDelta)
{
    const float delta = 0.01f;
    std::vector<uint8_t> reference;
    {
        BitStream stream;
        float value = 1.0f;
        StatePacker packer(stream, &reference, nullptr, 0, false);
        packer.SerializeFloat(value, delta);
    }
    // Each value is measured from the last one sent. 1.006 is 0.006 from 1.0 and stays, 1.012 is
    // 0.012 away and goes; from there 1.018 and 1.021 are 0.006 and 0.009 away, and 1.0225 passes
    // with 0.0105.
    struct Step
    {
        float value;
        bool sent;
    } steps[] = {{1.006f, false}, {1.012f, true}, {1.018f, false}, {1.021f, false}, {1.0225f, true}};
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.value);
        BitStream stream;
        std::vector<uint8_t> next;
        float value = step.value;
        StatePacker packer(stream, &next, reference.data(), uint32_t(reference.size()), false);
        packer.SerializeFloat(value, delta);
        EXPECT_EQ(packer.HasChanged(), step.sent);
        EXPECT_EQ(stream.GetNumberOfBitsUsed(), step.sent ? 33u : 1u);
        float kept = 0.0f;
        std::memcpy(&kept, next.data(), 4);
        // Unsent, the reference keeps its old value, so drift is measured from what was sent.
        if (!step.sent)
        {
            float old = 0.0f;
            std::memcpy(&old, reference.data(), 4);
            EXPECT_EQ(kept, old);
        }
        else
            EXPECT_EQ(kept, step.value);
        // Without this hand-over every step would be measured from 1.0, and 1.018 would already be
        // sent.
        reference = next;
    }
}

TEST(StatePacker, AShortPlainReadClearsOkAndLeavesWhatTheVariableHeld)
{
    BitStream stream;
    // Sixteen bits cannot fill the 32 of the int, so the 7 never reaches it. The variables show
    // nothing of the failure; only IsOk tells.
    stream.WriteUInt16(7);
    StatePacker packer(stream, true);
    int32_t number = 0;
    float amount = 0.0f;
    packer.SerializeInt(number);
    packer.SerializeFloat(amount);
    EXPECT_FALSE(packer.IsOk());
    EXPECT_EQ(number, 0);
    EXPECT_EQ(amount, 0.0f);
}

TEST(StatePacker, AShortDeltaReadFallsBackToTheReference)
{
    const Written reference = WriteDelta(Sample(), nullptr, 0.001f);
    // With not a single bit to read, even the bool has to come from the reference: the sample's
    // true, not the default false.
    BitStream empty;
    std::vector<uint8_t> state;
    bool ok = true;
    const Values got = ReadDelta(empty, &reference.state, state, ok);
    EXPECT_FALSE(ok);
    ExpectSame(got, Sample());
    EXPECT_EQ(state, reference.state);
}

// A vector whose x and z moved and y did not, cut at every bit: what arrived whole is taken, every
// float from the cut on keeps the reference, and the record holds what the floats ended as.
TEST(StatePacker, AVectorCutAtAnyBitKeepsWhatArrivedWholeAndTheReferenceForTheRest)
{
    const float delta = 0.001f;
    const Vector3f before(1.0f, 2.0f, 3.0f), after(-4.0f, 2.0f, 6.5f);
    std::vector<uint8_t> reference;
    {
        BitStream stream;
        Vector3f value = before;
        StatePacker packer(stream, &reference, nullptr, 0, false);
        packer.SerializeVector3(value, delta);
    }
    BitStream full;
    {
        std::vector<uint8_t> next;
        Vector3f value = after;
        StatePacker packer(full, &next, reference.data(), uint32_t(reference.size()), false);
        packer.SerializeVector3(value, delta);
    }
    // A set bit and 32 bits for x, a lone 0 bit for the unmoved y, then 33 bits again for z.
    ASSERT_EQ(full.GetNumberOfBitsUsed(), 33u + 1u + 33u);
    // The bits each float needs to have arrived whole.
    const size_t ends[3] = {33, 34, 67};
    for (size_t cut = 0; cut <= full.GetNumberOfBitsUsed(); ++cut)
    {
        SCOPED_TRACE(cut);
        BitStream in;
        // Copies only the first bits of the message. With a cut of 40, x and y are whole, while z
        // has its leading bit and five of its 32, so the result is (-4, 2, 3).
        in.WriteBits(full.GetData(), cut);
        std::vector<uint8_t> state;
        // 9 is neither an old nor a new value, so a float that the reader left untouched would be
        // noticed.
        Vector3f got(9.0f, 9.0f, 9.0f);
        StatePacker packer(in, &state, reference.data(), uint32_t(reference.size()), true);
        packer.SerializeVector3(got, delta);
        EXPECT_EQ(packer.IsOk(), cut == full.GetNumberOfBitsUsed());
        const float want[3] = {cut >= ends[0] ? after.x : before.x, cut >= ends[1] ? after.y : before.y,
                               cut >= ends[2] ? after.z : before.z};
        EXPECT_EQ(got.x, want[0]);
        EXPECT_EQ(got.y, want[1]);
        EXPECT_EQ(got.z, want[2]);
        // All three floats are recorded even at a cut of 0, because the next message needs a full
        // reference.
        ASSERT_EQ(state.size(), sizeof want);
        EXPECT_EQ(std::memcmp(state.data(), want, sizeof want), 0);
    }
}

TEST(StatePacker, StringsPastTheLimitAreCutToIt)
{
    BitStream stream;
    std::string text(5000, 'x');
    StatePacker writer(stream, false);
    writer.SerializeString(text);
    StatePacker reader(stream, true);
    std::string back;
    reader.SerializeString(back);
    EXPECT_EQ(back.size(), size_t(NetworkKit::kMaxCompressedString));
}

// A run of floats handed over at once goes out bit for bit as the same floats one call each, and
// leaves the same record: at every bit offset the run may start at, past the packer's run of 16,
// against a reference that holds them all, only some, or none, and whole.
TEST(StatePacker, FloatsInOneCallGoAsTheSameFloatsOneByOne)
{
    struct Case
    {
        const char* what;
        size_t count;
        // Floats the reference holds (0: no reference at all).
        size_t referenceFloats;
        bool whole;
    };
    const Case cases[] = {
        {"one float", 1, 1, false},
        {"a transform", 10, 10, false},
        {"a body", 13, 13, false},
        {"one past the run", 17, 17, false},
        {"several runs", 40, 40, false},
        {"a reference too short for the run", 13, 5, false},
        {"no reference", 17, 0, false},
        {"whole", 17, 0, true},
    };
    for (const Case& c : cases)
        for (unsigned offset = 0; offset < 8; ++offset)
        {
            SCOPED_TRACE(std::string(c.what) + ", offset " + std::to_string(offset));
            std::vector<float> before(c.count), now(c.count), deltas(c.count);
            for (size_t i = 0; i < c.count; ++i)
            {
                // The tolerances repeat every three floats and the moves every four, so the two
                // mix. Float 0 moves by 0.5 and is sent; float 1 moves by 0.01 under a tolerance
                // of 0.1 and is not; float 9 moves by the same 0.01 but has a tolerance of 0.001,
                // so it is sent.
                before[i] = float(i) * 1.5f - 7.0f;
                deltas[i] = i % 3 == 0 ? 0.001f : 0.1f;
                // Some floats moved past their tolerance, some by less, some not at all.
                now[i] = before[i] + (i % 4 == 0 ? 0.5f : i % 4 == 1 ? 0.01f : 0.0f);
            }
            std::vector<uint8_t> reference(c.referenceFloats * sizeof(float));
            // The data pointer of an empty vector may be null, which memcpy must not be given even
            // for zero bytes.
            if (!reference.empty())
                std::memcpy(reference.data(), before.data(), reference.size());
            const auto pack = [&](bool oneCall, BitStream& stream, std::vector<uint8_t>& record) {
                for (unsigned b = 0; b < offset; ++b)
                    stream.WriteBit(b % 2 == 0);
                std::vector<float> values = now;
                StatePacker packer = c.whole ? StatePacker(stream, false)
                                             : StatePacker(stream, &record, c.referenceFloats > 0 ? reference.data() : nullptr,
                                                           uint32_t(reference.size()), false);
                if (oneCall)
                    packer.SerializeFloats(values.data(), deltas.data(), c.count);
                else
                    for (size_t i = 0; i < c.count; ++i)
                        packer.SerializeFloat(values[i], deltas[i]);
                return packer.HasChanged();
            };
            BitStream oneByOne, atOnce;
            std::vector<uint8_t> recordOneByOne, recordAtOnce;
            const bool changedOneByOne = pack(false, oneByOne, recordOneByOne);
            EXPECT_EQ(pack(true, atOnce, recordAtOnce), changedOneByOne);
            ASSERT_EQ(atOnce.GetNumberOfBitsUsed(), oneByOne.GetNumberOfBitsUsed());
            // Compares whole bytes, so the unused bits at the end of the last byte have to match
            // as well.
            EXPECT_EQ(std::memcmp(atOnce.GetData(), oneByOne.GetData(), oneByOne.GetNumberOfBytesUsed()), 0);
            EXPECT_EQ(recordAtOnce, recordOneByOne);

            // Read back in one call, the receiver with the same reference ends with the writer's
            // record and what the floats were sent as.
            BitStream in(atOnce.GetData(), atOnce.GetNumberOfBytesUsed());
            for (unsigned b = 0; b < offset; ++b)
            {
                bool bit = false;
                ASSERT_TRUE(in.ReadBit(bit));
            }
            std::vector<float> got(c.count, 99.0f);
            std::vector<uint8_t> received;
            StatePacker reader = c.whole ? StatePacker(in, true)
                                         : StatePacker(in, &received, c.referenceFloats > 0 ? reference.data() : nullptr,
                                                       uint32_t(reference.size()), true);
            reader.SerializeFloats(got.data(), deltas.data(), c.count);
            EXPECT_TRUE(reader.IsOk());
            if (c.whole)
                EXPECT_EQ(got, now);
            else
            {
                EXPECT_EQ(received, recordAtOnce);
                ASSERT_EQ(received.size(), c.count * sizeof(float));
                // The floats are held against the record and not against now, because an unsent
                // one arrives as its reference value: float 1 comes back as -5.5 although the
                // writer had -5.49.
                EXPECT_EQ(std::memcmp(got.data(), received.data(), received.size()), 0);
            }
        }
}
