#include "Runtime/Network/StatePacker.h"

#include <cmath>
#include <cstring>

namespace
{
using NetworkKit::BitStream;

uint32_t FloatBits(float value)
{
    uint32_t bits;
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
    if (m_ReferencePosition <= m_ReferenceLength && length <= m_ReferenceLength - m_ReferencePosition)
        value.assign(reinterpret_cast<const char*>(m_Reference + m_ReferencePosition), length);
    m_ReferencePosition += length;
    return value;
}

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
    float* const values[1] = {&value};
    SerializeFloats<1>(values, maxDelta);
}

// Floats in turn, as many single floats would go, with the new state's record appended once. The
// stream's position stays in a local writer or reader for the run, and the record's floats go
// straight to the new state as each is decided. Kept in its callers: a call more a vector or
// rotation was a tenth of a view's time.
template <int count>
[[gnu::always_inline]] inline void StatePacker::SerializeFloats(float* const* values, float maxDelta)
{
    if (m_NewState == nullptr)
    {
        if (m_Reading)
        {
            BitStream::LocalReader reader(m_Stream);
            for (int i = 0; i < count; ++i)
            {
                uint64_t bits = 0;
                if (reader.Read(bits, 32))
                    *values[i] = BitsFloat(uint32_t(bits));
                else
                    m_Ok = false;
            }
        }
        else
        {
            BitStream::LocalWriter writer(m_Stream, 32 * count);
            for (int i = 0; i < count; ++i)
                writer.Write(FloatBits(*values[i]), 32);
            m_Changed = true;
        }
        return;
    }
    float previous[count];
    if (m_ReferencePosition + sizeof previous <= m_ReferenceLength)
    {
        std::memcpy(previous, m_Reference + m_ReferencePosition, sizeof previous);
        m_ReferencePosition += sizeof previous;
    }
    else
        for (int i = 0; i < count; ++i)
            previous[i] = Previous<float>();
    const size_t at = m_NewState->size();
    m_NewState->resize(at + count * sizeof(float));
    uint8_t* const record = m_NewState->data() + at;
    if (m_Reading)
    {
        BitStream::LocalReader reader(m_Stream);
        bool ok = true;
        for (int i = 0; i < count; ++i)
        {
            float got = previous[i];
            if (reader.Unread() >= 33)
            {
                // The change bit and the value it may announce in one look.
                const uint64_t next = reader.Peek(33);
                if ((next >> 32) != 0)
                {
                    got = BitsFloat(uint32_t(next));
                    reader.Skip(33);
                }
                else
                    reader.Skip(1);
            }
            else
            {
                uint64_t sent = 0, bits = 0;
                if (!reader.Read(sent, 1))
                    ok = false;
                else if (sent != 0)
                {
                    if (reader.Read(bits, 32))
                        got = BitsFloat(uint32_t(bits));
                    else
                        ok = false;
                }
            }
            *values[i] = got;
            std::memcpy(record + i * sizeof(float), &got, sizeof(float));
        }
        if (!ok)
            m_Ok = false;
        return;
    }
    // The change bits and the values that moved, gathered in a word and written when it fills:
    // floats that did not move cost one write between them.
    BitStream::LocalWriter writer(m_Stream, 33 * count);
    uint64_t pending = 0;
    unsigned pendingBits = 0;
    bool changed = false;
    for (int i = 0; i < count; ++i)
    {
        const float value = *values[i];
        if (std::fabs(value - previous[i]) < maxDelta)
        {
            pending <<= 1;
            ++pendingBits;
            std::memcpy(record + i * sizeof(float), &previous[i], sizeof(float));
            continue;
        }
        if (pendingBits + 33 > 57)
        {
            writer.Write(pending, pendingBits);
            pending = 0;
            pendingBits = 0;
        }
        pending = (pending << 33) | (uint64_t(1) << 32) | FloatBits(value);
        pendingBits += 33;
        std::memcpy(record + i * sizeof(float), &value, sizeof(float));
        changed = true;
    }
    writer.Write(pending, pendingBits);
    if (changed)
        m_Changed = true;
}

void StatePacker::SerializeVector3(Vector3f& value, float maxDelta)
{
    float* const values[3] = {&value.x, &value.y, &value.z};
    SerializeFloats<3>(values, maxDelta);
}

void StatePacker::SerializeQuaternion(Quaternionf& value, float maxDelta)
{
    float* const values[4] = {&value.x, &value.y, &value.z, &value.w};
    SerializeFloats<4>(values, maxDelta);
}

void StatePacker::SerializeString(std::string& value)
{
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
    AppendString(value);
}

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
