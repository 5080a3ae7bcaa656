/*
 * Turns a view id into text, and into a compact bit form of 16 or 32 bits and back. Write picks
 * the shortest form that fits the id's type and numbers, and Read finds the form again from the
 * leading bits alone. The numbers of both go through WriteField and ReadField, so the order and
 * widths of the fields in Write and Read have to change together.
 */
#include "Runtime/Network/NetworkViewID.h"

#include <cstdio>

namespace
{
// Each limit is the largest value its field can hold: 1023 fits 10 bits, 15 fits 4, 16383 fits 14
// and 32767 fits 15. Raising one without widening the field would lose high bits.
constexpr uint32_t kShortSceneMaxId = 1023;
constexpr uint32_t kShortSceneMaxPrefix = 15;
constexpr uint32_t kLongSceneMaxId = 16383;
constexpr uint32_t kLongSceneMaxPrefix = 32767;
constexpr uint32_t kShortAllocatedMax = 16383;
constexpr uint32_t kLongAllocatedMax = NetworkViewID::kMaximumAllocatedID;

// Fields go through the right-aligned write, which takes the value's bytes from the least
// significant one: the host must hand it little-endian bytes.
void WriteField(NetworkKit::BitStream& stream, uint32_t value, size_t bits)
{
    const uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    stream.WriteBitsRightAligned(bytes, bits);
}

bool ReadField(NetworkKit::BitStream& stream, uint32_t& value, size_t bits)
{
    // A short field need not touch the upper bytes, so they start at zero and add nothing to the
    // value.
    uint8_t bytes[4] = {0, 0, 0, 0};
    if (!stream.ReadBitsRightAligned(bytes, bits))
        return false;
    value = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
    return true;
}
} // namespace

std::string NetworkViewID::ToString() const
{
    char text[64];
    if (type == kScene)
        std::snprintf(text, sizeof text, "SceneID: %u Level Prefix: %u", id, levelPrefix);
    else
        std::snprintf(text, sizeof text, "AllocatedID: %u", id);
    return text;
}

void NetworkViewID::Write(NetworkKit::BitStream& stream) const
{
    if (type == kScene)
    {
        // Scene id 5 with prefix 2 takes 2 + 4 + 10 = 16 bits. Id 1024 or prefix 16 no longer fits
        // and goes on to 3 + 15 + 14 = 32 bits.
        if (id <= kShortSceneMaxId && levelPrefix <= kShortSceneMaxPrefix)
        {
            stream.WriteBit(false);
            stream.WriteBit(false);
            WriteField(stream, levelPrefix, 4);
            WriteField(stream, id, 10);
        }
        else if (id <= kLongSceneMaxId && levelPrefix <= kLongSceneMaxPrefix)
        {
            stream.WriteBit(true);
            stream.WriteBit(false);
            stream.WriteBit(false);
            WriteField(stream, levelPrefix, 15);
            WriteField(stream, id, 14);
        }
    }
    else if (id <= kShortAllocatedMax)
    {
        stream.WriteBit(false);
        stream.WriteBit(true);
        WriteField(stream, id, 14);
    }
    else if (id <= kLongAllocatedMax)
    {
        stream.WriteBit(true);
        stream.WriteBit(false);
        stream.WriteBit(true);
        WriteField(stream, id, 29);
    }
}

bool NetworkViewID::Read(NetworkKit::BitStream& stream)
{
    *this = Unassigned();
    if (stream.GetNumberOfUnreadBits() < 16)
        return false;
    bool longForm = false;
    stream.ReadBit(longForm);
    int length = 16;
    if (longForm)
    {
        bool widest = false;
        stream.ReadBit(widest);
        // Two bits are already consumed here, so a 32-bit form needs 30 more and a 64-bit one 62.
        if (stream.GetNumberOfUnreadBits() < (widest ? 62u : 30u))
            return false;
        length = widest ? 64 : 32;
    }
    bool allocated = false;
    stream.ReadBit(allocated);
    NetworkViewID result;
    result.type = allocated ? kAllocated : kScene;
    // The widest form is reserved: it announces itself but carries nothing yet.
    bool ok = true;
    if (length == 16)
        ok = allocated ? ReadField(stream, result.id, 14) : ReadField(stream, result.levelPrefix, 4) && ReadField(stream, result.id, 10);
    else if (length == 32)
        ok = allocated ? ReadField(stream, result.id, 29) : ReadField(stream, result.levelPrefix, 15) && ReadField(stream, result.id, 14);
    // The fields were gathered in a local, so a failed read leaves this id unassigned and never
    // half filled.
    if (!ok)
        return false;
    *this = result;
    return true;
}
