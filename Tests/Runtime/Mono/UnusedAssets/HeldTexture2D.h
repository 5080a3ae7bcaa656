#pragma once
// A texture stand-in for the sweep tests: a leaf of the sweep, wrapped as a plain VaravEngine.Object.

#include "Runtime/Core/BaseClasses/Object.h"

namespace unused_assets_test
{
class HeldTexture2D : public Object
{
    DECLARE_OBJECT_CLASS(HeldTexture2D, Object, 28)
public:
    HeldTexture2D(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
    bool ShouldSkipReferenceTracing() const override { return true; }
};
}
