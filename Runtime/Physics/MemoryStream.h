#pragma once
// The in-memory stream through which cooked meshes pass from the cooker to the SDK. It reads
// either caller memory (never written, never freed) or its own buffer, which grows as it is
// written. Reads past the readable end give zeros and leave the position where it was.

#include <cstdint>

#include "Platform/PhysicsKit/PhysicsKit.h"

class MemoryStream final : public PhysicsKit::Stream
{
public:
    // With data: reads length bytes of caller memory. Without: an empty stream of its own with
    // room for length bytes.
    MemoryStream(void* data, uint32_t length);
    ~MemoryStream() override;
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    uint8_t readByte() const override;
    uint16_t readWord() const override;
    uint32_t readDword() const override;
    float readFloat() const override;
    double readDouble() const override;
    void readBuffer(void* buffer, uint32_t size) const override;
    PhysicsKit::Stream& storeByte(uint8_t value) override;
    PhysicsKit::Stream& storeWord(uint16_t value) override;
    PhysicsKit::Stream& storeDword(uint32_t value) override;
    PhysicsKit::Stream& storeFloat(float value) override;
    PhysicsKit::Stream& storeDouble(double value) override;
    PhysicsKit::Stream& storeBuffer(const void* buffer, uint32_t size) override;
    uint32_t remainingBytes() const override;

    uint32_t GetPosition() const { return m_ReadPosition; }
    uint32_t GetSize() const { return m_Size; }
    uint32_t GetCapacity() const { return m_Capacity; }
    const uint8_t* GetData() const { return m_Buffer; }
    bool OwnsBuffer() const { return m_OwnsBuffer; }

private:
    // Caller memory is read to its length; an own buffer only as far as it was written, never
    // into the room not written yet.
    uint32_t ReadableEnd() const { return m_OwnsBuffer ? m_Size : m_Capacity; }

    bool m_OwnsBuffer;
    mutable uint32_t m_ReadPosition;
    uint32_t m_Size;
    uint32_t m_Capacity;
    uint8_t* m_Buffer;
};
