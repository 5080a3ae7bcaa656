#pragma once
// The list of assets that a level's shared-assets file asks to have loaded before the level's own
// objects; the file stores it at local ID 1. It only names assets and keeps none of them alive.

#include <vector>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/NamedObject/NamedObject.h"

class PreloadData : public NamedObject
{
    DECLARE_OBJECT_CLASS(PreloadData, NamedObject, 150)
public:
    PreloadData(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    bool ShouldSkipReferenceTracing() const override { return true; }

    std::vector<PPtr<Object>> m_Assets;
};
