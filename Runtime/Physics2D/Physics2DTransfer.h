#pragma once
// The stored form of a 2D vector in the 2D classes: a "Vector2f" node with "x" and "y" floats,
// marked as a vector node.

#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transfer/TypeTree.h"

struct StoredVector2f
{
    float x, y;
    static const char* GetTypeString() { return "Vector2f"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
    }
};
static_assert(sizeof(StoredVector2f) == sizeof(Vector2f), "layout twin");

template <class TransferFunction>
void TransferVector2f(TransferFunction& transfer, Vector2f& value, const char* name, TransferMetaFlags metaFlags = 0)
{
    transfer.Transfer(*reinterpret_cast<StoredVector2f*>(&value.x), name, metaFlags);
    if constexpr (TransferFunction::IsTypeTreeTransfer())
        transfer.GetActiveNode()->m_Children.back()->m_MetaFlag |= 0x200000;
}
