#pragma once
// The stored forms of the value types the terrain's assets hold (vectors, byte colours, typed
// references), as views over the values, so the terrain's own types keep plain members. Vectors of
// three and boxes store as the mesh stores them.

#include <cstdint>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Transfer/SerializeTraits.h"
#include "Runtime/Mesh/MeshTypes.h"

namespace TerrainStored
{
// Marks a vector node of a terrain asset.
enum : TransferMetaFlags { kVectorMetaFlags = 0x200000 };

struct Vector2View
{
    Vector2f* v;
    static const char* GetTypeString() { return "Vector2f"; }
    template <class T>
    void Transfer(T& t)
    {
        t.Transfer(v->x, "x");
        t.Transfer(v->y, "y");
    }
};

// A byte colour as one word, red lowest.
struct Color32View
{
    ColorRGBA32* c;
    static const char* GetTypeString() { return "ColorRGBA"; }
    template <class T>
    void Transfer(T& t)
    {
        uint32_t rgba = c->AsUInt32();
        t.Transfer(rgba, "rgba");
        if constexpr (T::IsReading())
            *c = ColorRGBA32(uint8_t(rgba), uint8_t(rgba >> 8), uint8_t(rgba >> 16), uint8_t(rgba >> 24));
    }
};

struct ColorFloatView
{
    ColorRGBAf* c;
    static const char* GetTypeString() { return "ColorRGBA"; }
    template <class T>
    void Transfer(T& t)
    {
        t.Transfer(c->r, "r");
        t.Transfer(c->g, "g");
        t.Transfer(c->b, "b");
        t.Transfer(c->a, "a");
    }
};

// A reference to a class the terrain does not link (the physic material), stored under that
// class's reference type name.
struct PhysicMaterialReference
{
    PPtr<Object>* reference;
    static const char* GetTypeString() { return "PPtr<PhysicMaterial>"; }
    template <class T>
    void Transfer(T& t)
    {
        t.TransferPPtr(reference->InstanceIDRef());
    }
};

template <class TransferFunction>
void TransferVector3(TransferFunction& transfer, Vector3f& v, const char* name, TransferMetaFlags flags = 0)
{
    StoredVector3 view{&v};
    transfer.Transfer(view, name, flags);
}

template <class TransferFunction>
void TransferVector2(TransferFunction& transfer, Vector2f& v, const char* name)
{
    Vector2View view{&v};
    transfer.Transfer(view, name);
}
} // namespace TerrainStored
