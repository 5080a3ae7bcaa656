/*
 * Wraps small values in short-lived structs that give a transfer function a type name and named
 * fields. A helper such as TransferVector3 builds the wrapper on the stack and passes it on under
 * the caller's field name. The colour wrapper holds a copy that is unpacked after a read; the
 * others point at the caller's value, so a read writes straight into it. Type strings, field names
 * and field order together form the stored layout, and changing one changes the data format.
 */
#pragma once
// The stored forms of the small value types the legacy effects serialize: a packed colour (one
// field "rgba", the four bytes as one word with red lowest), "Vector2f", "Vector3f", "Rectf" and
// layer masks ("BitField").
// Float colours take the camera module's one form (Runtime/Camera/ColorSerializeTraits.h).

#include <cstdint>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"

namespace StoredFields
{
struct PackedColor
{
    uint32_t rgba;
    static const char* GetTypeString() { return "ColorRGBA"; }
    template <class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(rgba, "rgba");
    }
};

// A layer mask.
struct BitField
{
    // Borrowed from the caller and used only during the transfer; the wrapper never owns or frees
    // it.
    uint32_t* bits;
    static const char* GetTypeString() { return "BitField"; }
    template <class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(*bits, "m_Bits");
    }
};

struct Vector2
{
    Vector2f* v;
    static const char* GetTypeString() { return "Vector2f"; }
    template <class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(v->x, "x");
        transfer.Transfer(v->y, "y");
    }
};

struct Vector3
{
    Vector3f* v;
    static const char* GetTypeString() { return "Vector3f"; }
    template <class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(v->x, "x");
        transfer.Transfer(v->y, "y");
        transfer.Transfer(v->z, "z");
    }
};

// Stores the corner and the size, not two corners. Inside this namespace the plain name Rect means
// this wrapper, while the math type is Rectf.
struct Rect
{
    Rectf* r;
    static const char* GetTypeString() { return "Rectf"; }
    template <class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(r->x, "x");
        transfer.Transfer(r->y, "y");
        transfer.Transfer(r->width, "width");
        transfer.Transfer(r->height, "height");
    }
};
template <class TransferFunction>
void TransferPackedColor(TransferFunction& transfer, ColorRGBA32& color, const char* name)
{
    // Starts from the current colour, so a read that leaves the field alone gives the same colour
    // back.
    PackedColor field{color.AsUInt32()};
    transfer.Transfer(field, name);
    // Only a reading transfer unpacks the word, lowest byte first: 0x04030201 becomes red 1, green
    // 2, blue 3, alpha 4. When writing, the branch is not compiled in and the colour stays as it
    // was.
    if constexpr (TransferFunction::IsReading())
        color = ColorRGBA32(uint8_t(field.rgba), uint8_t(field.rgba >> 8), uint8_t(field.rgba >> 16), uint8_t(field.rgba >> 24));
}

template <class TransferFunction>
void TransferBitField(TransferFunction& transfer, uint32_t& bits, const char* name)
{
    BitField field{&bits};
    transfer.Transfer(field, name);
}

template <class TransferFunction>
void TransferVector2(TransferFunction& transfer, Vector2f& v, const char* name)
{
    Vector2 field{&v};
    transfer.Transfer(field, name);
}

template <class TransferFunction>
void TransferVector3(TransferFunction& transfer, Vector3f& v, const char* name)
{
    Vector3 field{&v};
    transfer.Transfer(field, name);
}

template <class TransferFunction>
void TransferRect(TransferFunction& transfer, Rectf& r, const char* name)
{
    Rect field{&r};
    transfer.Transfer(field, name);
}
} // namespace StoredFields
