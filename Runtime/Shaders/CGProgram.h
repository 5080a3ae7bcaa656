#pragma once
// A text asset with two more texts, registered so that files holding one load. Nothing in this
// system writes the texts; the second is the asset's declared name.

#include "Runtime/Mono/TextAsset.h"

#include <string>

class CGProgram : public TextAsset
{
    DECLARE_OBJECT_CLASS(CGProgram, TextAsset, 109)
public:
    CGProgram(MemoryLabel label, ObjectCreationMode mode);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

    const std::string& GetDeclaredName() override { return m_DeclaredName; }

    static void RegisterCallbacks();

private:
    std::string m_CompiledText;
    std::string m_DeclaredName;
};
