/*
 * Turns values into bits or back through the same methods, the direction being fixed when the
 * packer is made. With a new-state buffer, a call takes the old value from the reference record,
 * codes what differs in the stream, and appends the value the receiver will hold to the new
 * record, which can then serve as a later reference. Without that buffer, values go out plain and
 * neither record is touched. The stream, the reference position and the new record advance
 * together, so the reading side must make the same calls in the same order as the writing side.
 */
#include "Runtime/Network/StatePacker.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
using NetworkKit::BitStream;

uint32_t FloatBits(float value)
{
    uint32_t bits;
    // Copies the bit pattern without breaking the aliasing rules, so 1.0f becomes 0x3F800000 and a
    // negative zero keeps its sign.
    std::memcpy(&bits, &value, 4);
    return bits;
}

float BitsFloat(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

bool Same(const NetworkViewID& a, const NetworkViewID& b) { return a == b; }
template <class T>
bool Same(const T& a, const T& b) { return a == b; }
} // namespace

// A value the reference does not hold in full reads as zero, which also covers a null reference,
// since its length is 0. The position moves on regardless: with 6 bytes of reference, a second
// int32_t at position 4 gives 0 and leaves the position at 8. The copy is by memcpy because
// one-byte bools and strings leave later values unaligned.
template <class T>
T StatePacker::Previous()
{
    T value{};
    if (m_ReferencePosition + sizeof(T) <= m_ReferenceLength)
        std::memcpy(&value, m_Reference + m_ReferencePosition, sizeof(T));
    m_ReferencePosition += sizeof(T);
    return value;
}

std::string StatePacker::PreviousString()
{
    uint32_t length = Previous<uint32_t>();
    std::string value;
    // Previous may have moved the position past the end, so that is tested first; otherwise the
    // subtraction would wrap. Comparing with the bytes left, not with a sum, keeps a huge length
    // from wrapping too. A text that does not fit reads as empty.
    if (m_ReferencePosition <= m_ReferenceLength && length <= m_ReferenceLength - m_ReferencePosition)
        value.assign(reinterpret_cast<const char*>(m_Reference + m_ReferencePosition), length);
    m_ReferencePosition += length;
    return value;
}

// Writes exactly the sizeof(T) bytes that Previous takes back for the same T, so a value must be
// appended and looked up as the same type. Needs a new state.
template <class T>
void StatePacker::Append(const T& value)
{
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&value);
    m_NewState->insert(m_NewState->end(), bytes, bytes + sizeof(T));
}

void StatePacker::AppendString(const std::string& value)
{
    Append(static_cast<uint32_t>(value.size()));
    m_NewState->insert(m_NewState->end(), value.begin(), value.end());
}

// The shared shape of every value but bool, float and string: plain without a new state, a change
// bit and the plain value otherwise.
template <class T, class Write, class Read>
void StatePacker::SerializeValue(T& value, Write write, Read read)
{
    if (m_NewState == nullptr)
    {
        if (m_Reading)
        {
            // Read into a copy, so that a failed read leaves the caller's value as it was.
            T got = value;
            if (read(got))
                value = got;
            else
                m_Ok = false;
        }
        else
        {
            write(value);
            m_Changed = true;
        }
        return;
    }
    // Taken before the direction or the change bit is looked at, so the reference position moves
    // on even for a value that is not sent.
    const T previous = Previous<T>();
    if (m_Reading)
    {
        bool sent = false;
        T got = previous;
        if (!m_Stream.ReadBit(sent))
            m_Ok = false;
        else if (sent && !read(got))
        {
            m_Ok = false;
            got = previous;
        }
        value = got;
        // Appended after a failed read as well, with the reference value, so the values that
        // follow keep their offsets in the record.
        Append(value);
        return;
    }
    if (Same(value, previous))
    {
        m_Stream.WriteBit(false);
        Append(previous);
        return;
    }
    m_Stream.WriteBit(true);
    write(value);
    Append(value);
    m_Changed = true;
}

// A bool is its own single bit, with no change bit before it: a change bit would cost as much as
// the value. An unchanged bool is therefore still written, but only a differing one sets
// m_Changed. Its record is one byte, 0 or 1.
void StatePacker::SerializeBool(bool& value)
{
    if (m_NewState == nullptr)
    {
        if (m_Reading)
        {
            bool got = false;
            if (m_Stream.ReadBit(got))
                value = got;
            else
                m_Ok = false;
        }
        else
        {
            m_Stream.WriteBit(value);
            m_Changed = true;
        }
        return;
    }
    const bool previous = Previous<uint8_t>() != 0;
    if (m_Reading)
    {
        bool got = previous;
        if (!m_Stream.ReadBit(got))
        {
            m_Ok = false;
            got = previous;
        }
        value = got;
    }
    else
    {
        m_Stream.WriteBit(value);
        if (value != previous)
            m_Changed = true;
    }
    Append(static_cast<uint8_t>(value ? 1 : 0));
}

void StatePacker::SerializeChar(char& value)
{
    // Going through uint8_t makes the bits independent of whether char is signed: -1 travels as
    // 0xFF.
    SerializeValue(
        value, [&](char v) { m_Stream.WriteUInt8(static_cast<uint8_t>(v)); },
        [&](char& v) {
            uint8_t byte = 0;
            if (!m_Stream.ReadUInt8(byte))
                return false;
            v = static_cast<char>(byte);
            return true;
        });
}

void StatePacker::SerializeShort(int16_t& value)
{
    SerializeValue(
        value, [&](int16_t v) { m_Stream.WriteUInt16(static_cast<uint16_t>(v)); },
        [&](int16_t& v) {
            uint16_t bits = 0;
            if (!m_Stream.ReadUInt16(bits))
                return false;
            v = static_cast<int16_t>(bits);
            return true;
        });
}

void StatePacker::SerializeInt(int32_t& value)
{
    SerializeValue(
        value, [&](int32_t v) { m_Stream.WriteUInt32(static_cast<uint32_t>(v)); },
        [&](int32_t& v) {
            uint32_t bits = 0;
            if (!m_Stream.ReadUInt32(bits))
                return false;
            v = static_cast<int32_t>(bits);
            return true;
        });
}

// The stream carries what NetworkViewID::Write produces, but the record holds the object's raw
// bytes, so the type must stay one that can be copied bytewise.
void StatePacker::SerializeViewID(NetworkViewID& value)
{
    SerializeValue(
        value, [&](const NetworkViewID& v) { v.Write(m_Stream); },
        [&](NetworkViewID& v) {
            NetworkViewID got;
            if (!got.Read(m_Stream))
                return false;
            v = got;
            return true;
        });
}

void StatePacker::SerializeFloat(float& value, float maxDelta)
{
    SerializeFloatRun(1, [&](size_t) -> float& { return value; }, [=](size_t) { return maxDelta; });
}

// Floats in turn (at most kFloatRun), as many single floats would go, with the new state's record
// grown once. The stream's position stays in a local writer or reader for the run, and the
// record's floats go straight to the new state as each is decided. Kept in its callers: a call
// more a vector or rotation was a tenth of a view's time.
template <class Value, class Delta>
[[gnu::always_inline]] inline void StatePacker::SerializeFloatRun(size_t count, Value value, Delta delta)
{
    if (m_NewState == nullptr)
    {
        if (m_Reading)
        {
            BitStream::LocalReader reader(m_Stream);
            for (size_t i = 0; i < count; ++i)
            {
                uint64_t bits = 0;
                if (reader.Read(bits, 32))
                    value(i) = BitsFloat(uint32_t(bits));
                else
                    m_Ok = false;
            }
        }
        else
        {
            BitStream::LocalWriter writer(m_Stream, 32 * count);
            for (size_t i = 0; i < count; ++i)
                writer.Write(FloatBits(value(i)), 32);
            m_Changed = true;
        }
        return;
    }
    // The reference's floats where it holds them all (read in place: a copy of a run whose length
    // is not known here was a fifth of the time), else those it has and zeros.
    float shortReference[kFloatRun];
    const uint8_t* reference;
    // All or nothing for the run: a vector needs 12 bytes. With only 8 left, the fallback below
    // takes x and y from the reference and zero for z.
    if (m_ReferencePosition + count * sizeof(float) <= m_ReferenceLength)
    {
        reference = m_Reference + m_ReferencePosition;
        m_ReferencePosition += uint32_t(count * sizeof(float));
    }
    else
    {
        for (size_t i = 0; i < count; ++i)
            shortReference[i] = Previous<float>();
        reference = reinterpret_cast<const uint8_t*>(shortReference);
    }
    const auto previous = [reference](size_t i) {
        float value;
        std::memcpy(&value, reference + i * sizeof(float), sizeof(float));
        return value;
    };
    // Growing the vector may move its storage, so the record pointer is taken afterwards and
    // nothing else may append during the run. The reference must not lie inside the new state, or
    // it would be left dangling.
    const size_t at = m_NewState->size();
    m_NewState->resize(at + count * sizeof(float));
    uint8_t* const record = m_NewState->data() + at;
    if (m_Reading)
    {
        BitStream::LocalReader reader(m_Stream);
        bool ok = true;
        for (size_t i = 0; i < count; ++i)
        {
            float got = previous(i);
            // The change bit and the value it may announce in one look; the bits past the
            // change bit count only when all 32 are there.
            const size_t unread = reader.Unread();
            if (unread == 0)
                ok = false;
            else
            {
                // The top one of the 33 bits is the change bit and the low 32 are the float:
                // 0x13F800000 means changed, to 1.0.
                const uint64_t next = reader.Peek(33);
                if ((next >> 32) == 0)
                    reader.Skip(1);
                else if (unread >= 33)
                {
                    got = BitsFloat(uint32_t(next));
                    reader.Skip(33);
                }
                else
                {
                    // Announced but cut short: the reference stands.
                    ok = false;
                    reader.Skip(1);
                }
            }
            value(i) = got;
            std::memcpy(record + i * sizeof(float), &got, sizeof(float));
        }
        // m_Ok is only ever cleared, so an earlier failure is not hidden by a run that reads well.
        if (!ok)
            m_Ok = false;
        return;
    }
    // The change bits and the values that moved, gathered in a word and handed to the writer
    // when it fills: floats that did not move cost one write between them.
    BitStream::LocalWriter writer(m_Stream, 33 * count);
    uint64_t pending = 0;
    unsigned pendingBits = 0;
    bool changed = false;
    for (size_t i = 0; i < count; ++i)
    {
        const float now = value(i);
        const float before = previous(i);
        // The comparison is strict, so a tolerance of 0 sends even an equal float, and a NaN is
        // sent as well. With a reference of 1.0 and a tolerance of 0.1, 1.05 costs one zero bit
        // and 1.0 is recorded again; a later 1.12 is then sent.
        if (std::fabs(now - before) < delta(i))
        {
            // Needs no check for room: a run has at most 16 floats, so the word holds at most one
            // sent value and 15 unmoved ones, 33 + 15 = 48 bits. With kFloatRun above 32 this
            // could overflow.
            pending <<= 1;
            ++pendingBits;
            // Records the old value, not the current one, because the old one is what the receiver
            // keeps.
            std::memcpy(record + i * sizeof(float), &before, sizeof(float));
            continue;
        }
        // Two moved values need 66 bits and never share a word. After this test at most 31 bits
        // are pending, so the shift by 33 loses none.
        if (pendingBits + 33 > 64)
        {
            writer.Write(pending, pendingBits);
            pending = 0;
            pendingBits = 0;
        }
        pending = (pending << 33) | (uint64_t(1) << 32) | FloatBits(now);
        pendingBits += 33;
        std::memcpy(record + i * sizeof(float), &now, sizeof(float));
        changed = true;
    }
    // Hands over the rest: a vector of which only y moved goes out here as 1 + 33 + 1 = 35 bits.
    writer.Write(pending, pendingBits);
    if (changed)
        m_Changed = true;
}

void StatePacker::SerializeVector3(Vector3f& value, float maxDelta)
{
    float* const values[3] = {&value.x, &value.y, &value.z};
    SerializeFloatRun(3, [&](size_t i) -> float& { return *values[i]; }, [=](size_t) { return maxDelta; });
}

void StatePacker::SerializeQuaternion(Quaternionf& value, float maxDelta)
{
    float* const values[4] = {&value.x, &value.y, &value.z, &value.w};
    SerializeFloatRun(4, [&](size_t i) -> float& { return *values[i]; }, [=](size_t) { return maxDelta; });
}

void StatePacker::SerializeFloats(float* values, const float* maxDeltas, size_t count)
{
    // Twenty floats go as runs of 16 and 4. The split does not show in the stream or the record,
    // as no run adds anything of its own.
    for (size_t done = 0; done < count; done += kFloatRun)
    {
        float* const run = values + done;
        const float* const deltas = maxDeltas + done;
        SerializeFloatRun(std::min(count - done, kFloatRun), [=](size_t i) -> float& { return run[i]; }, [=](size_t i) { return deltas[i]; });
    }
}

void StatePacker::SerializeString(std::string& value)
{
    // Cuts the caller's own string, and does so before the comparison, so that the record holds
    // the text that is sent. Otherwise an over-long string would differ from its record every
    // time.
    if (!m_Reading && value.size() > NetworkKit::kMaxCompressedString)
        value.resize(NetworkKit::kMaxCompressedString);
    if (m_NewState == nullptr)
    {
        if (m_Reading)
        {
            if (!NetworkKit::DecodeString(value, m_Stream))
                value.clear();
        }
        else
        {
            NetworkKit::EncodeString(value, m_Stream);
            m_Changed = true;
        }
        return;
    }
    const std::string previous = PreviousString();
    if (m_Reading)
    {
        bool sent = false;
        std::string got = previous;
        // A failed decode falls back to the reference text, whatever the decoder left in got.
        if (m_Stream.ReadBit(sent) && sent && !NetworkKit::DecodeString(got, m_Stream))
            got = previous;
        value = got;
    }
    else if (value != previous)
    {
        m_Stream.WriteBit(true);
        NetworkKit::EncodeString(value, m_Stream);
        m_Changed = true;
    }
    else
        m_Stream.WriteBit(false);
    // Comes last, once value is settled in either direction, so the record gets the decoded text
    // when reading and the cut text when writing.
    AppendString(value);
}

// Uses neither the reference nor the record, and any write counts as a change. The length is not
// sent, so the reader must already know it and give a buffer of that size.
void StatePacker::SerializeBytes(uint8_t* data, size_t length)
{
    if (m_Reading)
    {
        if (!m_Stream.ReadBytes(data, length))
            m_Ok = false;
        return;
    }
    m_Stream.WriteBytes(data, length);
    m_Changed = true;
}
