/*
 * Turns an object into its stored bytes and reads it back by running its own SerializeWrite and
 * SerializeRead over in-memory caches. ByteBuilder makes the same kind of byte vector by hand:
 * calls append in order and chain, and Get shows the result.
 */
#pragma once
// An object's stored bytes through its own transfer body, and back.

#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Core/Transfer/MemoryCacheReader.h"
#include "Runtime/Core/Transfer/MemoryCacheWriter.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"

typedef std::vector<uint8_t> Bytes;

inline Bytes WriteObjectBytes(Object& object)
{
    Bytes bytes;
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer transfer(0);
    transfer.GetCachedWriter().InitWrite(sink);
    object.SerializeWrite(transfer);
    transfer.GetCachedWriter().EndWrite();
    return bytes;
}

// Answers the position where reading ended.
inline size_t ReadObjectBytes(Object& object, const Bytes& bytes)
{
    MemoryCacheReader provider(bytes);
    BinaryReadTransfer transfer(0);
    transfer.GetCachedReader().InitRead(provider, 0, bytes.size());
    object.SerializeRead(transfer);
    return transfer.GetCachedReader().EndRead();
}

// Little-endian stored values, for building fixtures by hand.
class ByteBuilder
{
public:
    ByteBuilder& Int(int32_t v) { return Raw(&v, 4); }
    ByteBuilder& Float(float v) { return Raw(&v, 4); }
    // One byte with no padding; call Align afterwards where the stored layout pads before the next
    // field.
    ByteBuilder& Bool(bool v)
    {
        m_Bytes.push_back(v ? 1 : 0);
        return *this;
    }
    ByteBuilder& Align()
    {
        while (m_Bytes.size() % 4 != 0)
            m_Bytes.push_back(0);
        return *this;
    }
    // Length, characters, then zeros up to a multiple of four counted from the builder's start:
    // "abc" on an aligned builder takes 4 + 3 + 1 = 8 bytes, an empty string just 4.
    ByteBuilder& String(const std::string& s)
    {
        Int(static_cast<int32_t>(s.size()));
        Raw(s.data(), s.size());
        return Align();
    }
    const Bytes& Get() const { return m_Bytes; }

private:
    ByteBuilder& Raw(const void* p, size_t n)
    {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        m_Bytes.insert(m_Bytes.end(), b, b + n);
        return *this;
    }
    Bytes m_Bytes;
};
