#pragma once
// The abstract base of assets that carry their own name (textures, meshes, materials, clips, ...).
// Game objects keep their own name and components report their game object's.

#include "Runtime/Core/GameCode/EditorExtension.h"
#include "Runtime/Core/Transfer/TransferFlags.h"

#include <cstring>
#include <string>

class NamedObject : public EditorExtension
{
    // The name is not shown as an ordinary field.
    enum : TransferMetaFlags { kNameMetaFlags = 0x1 };

    DECLARE_ABSTRACT_OBJECT_CLASS(NamedObject, EditorExtension, 130)
public:
    NamedObject(MemoryLabel label, ObjectCreationMode mode);
    ~NamedObject() override;

    const char* GetName() const override { return m_Name; }
    // The same text again keeps the stored copy; a new one is copied in the object's own label.
    void SetName(const char* name) override;

    // Subclasses call this first in their own bodies.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    void AssignName(const char* text, size_t length);
    void ReleaseName();

    // Owned text in the object's own label, or the shared empty text.
    char* m_Name;
};

template <class TransferFunction>
void NamedObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::IsReading())
    {
        std::string text;
        transfer.Transfer(text, "m_Name", kNameMetaFlags);
        AssignName(text.data(), text.size());
    }
    else if constexpr (TransferFunction::IsWriting())
    {
        std::string text(m_Name);
        transfer.Transfer(text, "m_Name", kNameMetaFlags);
    }
    else if constexpr (TransferFunction::IsTypeTreeTransfer())
    {
        std::string layout;
        transfer.Transfer(layout, "m_Name", kNameMetaFlags);
    }
}
