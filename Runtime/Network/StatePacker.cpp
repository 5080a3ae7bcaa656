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

StatePacker::StatePacker(BitStream& stream, std::vector<uint8_t>* newState, const uint8_t* reference, uint32_t referenceLength, bool reading)
    : m_Stream(stream), m_Reference(reference), m_ReferenceLength(reference != nullptr ? referenceLength : 0), m_NewState(newState),
      m_Reading(reading)
{
}

StatePacker::StatePacker(BitStream& stream, bool reading) : m_Stream(stream), m_Reading(reading) {}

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

// Floats in turn, as many single floats would go, with the new state's record appended once.
template <int count>
void StatePacker::SerializeFloats(float* const* values, float maxDelta)
{
    if (m_NewState == nullptr)
    {
        for (int i = 0; i < count; ++i)
        {
            if (m_Reading)
            {
                uint32_t bits = 0;
                if (m_Stream.ReadUInt32(bits))
                    *values[i] = BitsFloat(bits);
                else
                    m_Ok = false;
            }
            else
            {
                m_Stream.WriteUInt32(FloatBits(*values[i]));
                m_Changed = true;
            }
        }
        return;
    }
    float record[count];
    if (m_Reading)
        for (int i = 0; i < count; ++i)
        {
            const float previous = Previous<float>();
            bool sent = false;
            float got = previous;
            uint32_t bits = 0;
            if (!m_Stream.ReadBit(sent))
                m_Ok = false;
            else if (sent)
            {
                if (m_Stream.ReadUInt32(bits))
                    got = BitsFloat(bits);
                else
                    m_Ok = false;
            }
            *values[i] = got;
            record[i] = got;
        }
    else
    {
        // The change bits and the values that moved, gathered in a word and written when it
        // fills: floats that did not move cost one write between them.
        uint64_t pending = 0;
        unsigned pendingBits = 0;
        for (int i = 0; i < count; ++i)
        {
            const float previous = Previous<float>();
            if (std::fabs(*values[i] - previous) < maxDelta)
            {
                pending <<= 1;
                ++pendingBits;
                record[i] = previous;
                continue;
            }
            if (pendingBits + 33 > 57)
            {
                m_Stream.WriteValue(pending, pendingBits);
                pending = 0;
                pendingBits = 0;
            }
            pending = (pending << 33) | (uint64_t(1) << 32) | FloatBits(*values[i]);
            pendingBits += 33;
            record[i] = *values[i];
            m_Changed = true;
        }
        m_Stream.WriteValue(pending, pendingBits);
    }
    // One float at a time: a copy of the whole record would read back, in wider pieces, the floats
    // just stored one by one, which the processor cannot forward and waits for.
    const size_t at = m_NewState->size();
    m_NewState->resize(at + sizeof record);
    for (int i = 0; i < count; ++i)
        std::memcpy(m_NewState->data() + at + i * sizeof(float), &record[i], sizeof(float));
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
