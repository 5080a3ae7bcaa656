#pragma once
// How the camera module's classes store a float colour: one form, and one definition of it, for
// the camera, its lights and the render settings.

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Transfer/SerializeTraits.h"

template <>
struct SerializeTraits<ColorRGBAf>
{
    static constexpr bool kIsBasicType = false;
    static const char* GetTypeString() { return "ColorRGBA"; }
    template <class TransferFunction>
    static void Transfer(ColorRGBAf& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.r, "r");
        transfer.Transfer(data.g, "g");
        transfer.Transfer(data.b, "b");
        transfer.Transfer(data.a, "a");
    }
};
