/*
 * Manages the linked binaries a package keeps for its clones and takes the package out of use when
 * it is destroyed. The linker saves a binary under a prototype name and later clones of that
 * prototype find it again, so they can skip linking. The archive owns these copies and frees them
 * only in its destructor, after pending requests and the materials' pointers to the package are
 * gone. The class registration also carries the functions that create and destroy the procedural
 * system.
 */
#include "Runtime/Procedural/SubstanceArchive.h"

#include <cstring>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Registration/RegisterEngineClasses.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Procedural/ProceduralMaterial.h"
#include "Runtime/Procedural/SubstanceSystem.h"

IMPLEMENT_OBJECT_CLASS(SubstanceArchive)
IMPLEMENT_OBJECT_SERIALIZE(SubstanceArchive)


SubstanceArchive::SubstanceArchive(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

SubstanceArchive::~SubstanceArchive()
{
    // No request of this package's materials may outlive it.
    if (SubstanceSystem* system = GetSubstanceSystem())
        system->RemoveArchive(this);
    // Its materials keep the package's address; they must not link from it later.
    std::vector<Object*> materials;
    Object::FindAllDerivedObjectPointers(ProceduralMaterial::kClassID, &materials, false);
    for (Object* object : materials)
        if (static_cast<ProceduralMaterial*>(object)->GetPackage() == this)
            static_cast<ProceduralMaterial*>(object)->ForgetPackage();
    // Freed last, with the label they were allocated with, since render handles of the requests
    // removed above may read these bytes.
    for (auto& entry : m_LinkedBinaries)
        VARAV_FREE(kMemSubstance, entry.second);
    m_LinkedBinaries.clear();
    m_PushedNames.clear();
}

// Refusing a second save keeps pointers from GetLinkedBinaryData valid, because linked records
// hold them directly. On 0 nothing is stored and the caller has to keep its own copy.
int SubstanceArchive::SaveLinkedBinaryData(const std::string& prototypeName, const void* data, size_t length)
{
    if (m_LinkedBinaries.count(prototypeName))
    {
        WarningString("Trying to save linked substance data to a package that already has it");
        return 0;
    }
    void* copy = VARAV_MALLOC_ALIGNED_NULL(kMemSubstance, length, 32);
    if (copy == nullptr)
    {
        WarningString("Could not allocate memory for a Substance package linked data");
        return 0;
    }
    // An empty block may come with a null source, which memcpy must not be given.
    if (length > 0)
        std::memcpy(copy, data, length);
    m_LinkedBinaries[prototypeName] = copy;
    return 1;
}

bool SubstanceArchive::IsPackageLinked(const std::string& prototypeName) const
{
    return m_LinkedBinaries.count(prototypeName) != 0;
}

// The result stays the archive's property: callers must not free it. Null means that nothing was
// saved under this name.
const void* SubstanceArchive::GetLinkedBinaryData(const std::string& prototypeName) const
{
    auto it = m_LinkedBinaries.find(prototypeName);
    return it == m_LinkedBinaries.end() ? nullptr : it->second;
}

void SubstanceArchive::RegisterCallbacks()
{
    RegisterClassCallbacks(kClassID, &SubstanceArchive::RegisterClass, nullptr, &CreateSubstanceSystem, &DestroySubstanceSystem);
}
