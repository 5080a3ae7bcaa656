#pragma once
// The one reader and writer of synchronised state and RPC parameters. With a new-state buffer it
// delta-compresses against a reference record (the state last sent or received): each value costs
// one bit when it has not changed. The record holds every value handled, in host order and fixed
// widths, so both peers' records stay aligned as long as both handle the same values in turn.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/NetworkKit/NetworkKit.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Network/NetworkViewID.h"

class StatePacker
{
public:
    // In the header: a packer is made for every view's state every tick.
    StatePacker(NetworkKit::BitStream& stream, std::vector<uint8_t>* newState, const uint8_t* reference, uint32_t referenceLength,
                bool reading)
        : m_Stream(stream), m_Reference(reference), m_ReferenceLength(reference != nullptr ? referenceLength : 0), m_NewState(newState),
          m_Reading(reading)
    {
    }
    StatePacker(NetworkKit::BitStream& stream, bool reading) : m_Stream(stream), m_Reading(reading) {}

    bool IsReading() const { return m_Reading; }
    bool IsWriting() const { return !m_Reading; }
    // A write produced something the receiver must take in.
    bool HasChanged() const { return m_Changed; }
    // No read so far ran out of bits.
    bool IsOk() const { return m_Ok; }
    NetworkKit::BitStream& GetStream() { return m_Stream; }

    void SerializeBool(bool& value);
    void SerializeChar(char& value);
    void SerializeShort(int16_t& value);
    void SerializeInt(int32_t& value);
    // Values that moved less than maxDelta since the reference are not sent; the reference keeps
    // the old value, so slow drift still goes out once it adds up.
    void SerializeFloat(float& value, float maxDelta = 0.0f);
    void SerializeVector3(Vector3f& value, float maxDelta = 0.0f);
    void SerializeQuaternion(Quaternionf& value, float maxDelta = 0.0f);
    // count floats in turn, each with its own tolerance, sent and recorded exactly as that many
    // SerializeFloat calls would: for a whole transform or body, whose reference, record and stream
    // position are then looked after once, not once a vector.
    void SerializeFloats(float* values, const float* maxDeltas, size_t count);
    void SerializeViewID(NetworkViewID& value);
    // At most the kit compressor's limit goes out; a longer string is cut to it.
    void SerializeString(std::string& value);
    // Only without a new state: the bytes as they are.
    void SerializeBytes(uint8_t* data, size_t length);

private:
    template <class T>
    T Previous();
    std::string PreviousString();
    template <class T>
    void Append(const T& value);
    void AppendString(const std::string& value);
    template <class T, class Write, class Read>
    void SerializeValue(T& value, Write write, Read read);
    // The most floats one run keeps in locals.
    static constexpr size_t kFloatRun = 16;
    template <class Value, class Delta>
    void SerializeFloatRun(size_t count, Value value, Delta delta);

    NetworkKit::BitStream& m_Stream;
    uint32_t m_ReferencePosition = 0;
    const uint8_t* m_Reference = nullptr;
    uint32_t m_ReferenceLength = 0;
    std::vector<uint8_t>* m_NewState = nullptr;
    bool m_Changed = false;
    bool m_Reading = false;
    bool m_Ok = true;
};
