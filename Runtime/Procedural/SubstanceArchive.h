#pragma once
// The asset holding one package of procedural graphs: the bytes the kit's linker reads, and at
// run time the linked binaries of clones linked alone (by prototype name) and the push state of
// the linking pass under way.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Core/NamedObject/NamedObject.h"

class SubstanceArchive : public NamedObject
{
    DECLARE_OBJECT_CLASS(SubstanceArchive, NamedObject, 184)
public:
    SubstanceArchive(MemoryLabel label, ObjectCreationMode mode);
    ~SubstanceArchive() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_PackageData, "m_PackageData");
        transfer.Align();
    }

    const uint8_t* GetPackageData() const { return m_PackageData.data(); }
    size_t GetPackageSize() const { return m_PackageData.size(); }
    void SetPackageData(const std::vector<uint8_t>& bytes) { m_PackageData = bytes; }

    // Keeps a copy (label Substance, 32-byte aligned) under the prototype name; the first one
    // saved stays. 1 when stored.
    int SaveLinkedBinaryData(const std::string& prototypeName, const void* data, size_t length);
    bool IsPackageLinked(const std::string& prototypeName) const;
    const void* GetLinkedBinaryData(const std::string& prototypeName) const;

    // Push state of one linking pass.
    bool m_Pushed = false;
    std::set<std::string> m_PushedNames;

    static void RegisterCallbacks();

private:
    std::vector<uint8_t> m_PackageData;
    std::map<std::string, void*> m_LinkedBinaries;
};
