/*
 * Holds the class records and answers lookups by ID, by name and by ancestry.
 * RegisterClassCallbacks fills a table indexed by class ID; InitializeClasses then runs the
 * register callbacks and flattens the base chains of the records made by RegisterClass into a bit
 * matrix. The init, post-init and cleanup callbacks run from the same table in ascending class ID
 * order, and the cleanup call also frees that table. The maps and bit sets live on until
 * DestroyClassRegistry.
 */
#include "Runtime/Core/BaseClasses/ClassRegistry.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "Runtime/Core/BaseClasses/InstanceIDMap.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/Word.h"

namespace ClassRegistryDetail
{
// Borrowed pointer to the words of gDerivationTable, not owned here. It is null until
// InitializeClasses has filled the table, and must be taken again whenever the table is resized.
const uint32_t* gDerivationWords = nullptr;
}

namespace
{
// Orders by text instead of by address, so a lookup from the caller's own buffer finds the
// record's key.
struct CStringLess
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

// Records never move once created (map nodes are stable), so the name map keys on the record's
// own text.
typedef std::map<int, ClassInfo> ClassIDToInfoMap;
typedef std::map<const char*, int, CStringLess> ClassNameToIDMap;

ClassIDToInfoMap* gClassIDToInfo = nullptr;
ClassNameToIDMap* gClassNameToID = nullptr;
ClassBitSet* gClassPresent = nullptr;
// A square matrix, kClassDerivationStride bits on a side: bit i * stride + j is set when class i
// is class j or derives from it.
ClassBitSet* gDerivationTable = nullptr;

struct ClassCallbacks
{
    ClassCallback registerCallback;
    ClassCallback initCallback;
    ClassCallback postInitCallback;
    ClassCallback cleanupCallback;
};

// The class ID is the index, so IDs that were skipped occupy entries whose four callbacks are
// null.
struct ClassCallbacksTable
{
    ClassCallbacks* entries;
    size_t size;
};

ClassCallbacksTable* gCallbacksTable = nullptr;

// Gives ClassIDToName something that outlives the call to return a reference to.
const std::string& EmptyName()
{
    static const std::string empty;
    return empty;
}

// The bounds are read again after every call, since a callback may register further classes.
template <class Member>
void CallEveryCallback(Member member)
{
    for (size_t i = 0; gCallbacksTable != nullptr && i < gCallbacksTable->size; ++i)
    {
        // The pointer is copied out before the call, because a registration made inside the
        // callback may move the entries.
        ClassCallback callback = gCallbacksTable->entries[i].*member;
        if (callback != nullptr)
            callback();
    }
}
}

ClassBitSet::~ClassBitSet()
{
    Resize(0, false);
}

// Growing from 40 to 70 bits with fill goes from 2 words to 3: both old words are copied, word 2
// becomes all ones, bits 8-31 of word 1 (bits 40-63 of the set) are turned on, and word 2 is then
// cut to its low 6 bits. Shrinking copies only the words that still fit.
void ClassBitSet::Resize(uint32_t bits, bool fill)
{
    if (bits == 0)
    {
        VARAV_FREE(kMemBaseObject, m_Words);
        m_Words = nullptr;
        m_BitCount = 0;
        m_WordCount = 0;
        return;
    }
    const uint32_t words = (bits + 31) / 32;
    uint32_t* newWords = static_cast<uint32_t*>(VARAV_MALLOC(kMemBaseObject, words * sizeof(uint32_t)));
    const uint32_t keep = std::min(words, m_WordCount);
    if (keep != 0)
        std::memcpy(newWords, m_Words, keep * sizeof(uint32_t));
    for (uint32_t w = keep; w < words; ++w)
        newWords[w] = fill ? 0xFFFFFFFFu : 0u;
    // Bits of a kept word beyond the old count are new bits too.
    if (fill && keep != 0 && m_BitCount < keep * 32)
        newWords[keep - 1] |= ~0u << (m_BitCount & 31);
    // Clearing the bits past the end lets a later growth without fill find zeros in the last kept
    // word.
    if ((bits & 31) != 0)
        newWords[words - 1] &= (1u << (bits & 31)) - 1;
    VARAV_FREE(kMemBaseObject, m_Words);
    m_Words = newWords;
    m_BitCount = bits;
    m_WordCount = words;
}

// Creates only what is still null, so repeated calls keep existing contents. RegisterClass calls
// it too, which lets classes be registered before InitializeClasses runs.
void InitializeClassRegistry()
{
    if (gClassIDToInfo == nullptr)
        gClassIDToInfo = VARAV_NEW(ClassIDToInfoMap, kMemBaseObject)();
    if (gClassNameToID == nullptr)
        gClassNameToID = VARAV_NEW(ClassNameToIDMap, kMemBaseObject)();
    if (gClassPresent == nullptr)
        gClassPresent = VARAV_NEW(ClassBitSet, kMemBaseObject)();
    if (gDerivationTable == nullptr)
        gDerivationTable = VARAV_NEW(ClassBitSet, kMemBaseObject)();
}

void DestroyClassRegistry()
{
    // Cleared before the table goes, so the derivation test is not left with a pointer into freed
    // words.
    ClassRegistryDetail::gDerivationWords = nullptr;
    VARAV_DELETE(gClassIDToInfo, kMemBaseObject);
    VARAV_DELETE(gClassNameToID, kMemBaseObject);
    VARAV_DELETE(gClassPresent, kMemBaseObject);
    VARAV_DELETE(gDerivationTable, kMemBaseObject);
}

void RegisterClassCallbacks(int classID, ClassCallback registerCallback, ClassCallback initCallback,
                            ClassCallback postInitCallback, ClassCallback cleanupCallback)
{
    // A negative ID would become a huge index once cast to size_t.
    if (classID < 0)
        return;
    if (gCallbacksTable == nullptr)
        gCallbacksTable = VARAV_NEW(ClassCallbacksTable, kMemBaseObject)(ClassCallbacksTable{nullptr, 0});
    ClassCallbacksTable& table = *gCallbacksTable;
    const size_t index = static_cast<size_t>(classID);
    if (table.size <= index)
    {
        // Grows to exactly index + 1 entries: if class 182 comes first, the table gets 183. The
        // entry reference is taken only afterwards, since the array may move.
        table.entries = static_cast<ClassCallbacks*>(
            VARAV_REALLOC(kMemPermanent, table.entries, (index + 1) * sizeof(ClassCallbacks)));
        for (size_t i = table.size; i <= index; ++i)
            table.entries[i] = ClassCallbacks{nullptr, nullptr, nullptr, nullptr};
        table.size = index + 1;
    }
    ClassCallbacks& entry = table.entries[index];
    if (entry.registerCallback != nullptr || entry.initCallback != nullptr || entry.postInitCallback != nullptr ||
        entry.cleanupCallback != nullptr)
        ErrorString(FormatString("ClassID: %d is already registered. ClassID's have to be unique", classID));
    entry = ClassCallbacks{registerCallback, initCallback, postInitCallback, cleanupCallback};
}

void Object::RegisterClass(int classID, int baseClassID, const char* name, int size, FactoryFunction* factory,
                           bool isAbstract)
{
    InitializeClassRegistry();
    // The first registration of an ID wins; a repeated one leaves the record, and pointers to it,
    // unchanged.
    if (gClassIDToInfo->find(classID) != gClassIDToInfo->end())
        return;
    // The base must already be registered, or the record gets a null base and its chain ends
    // there. Looking it up before the record is inserted also keeps a class from finding itself as
    // its base, which would make the walk in InitializeClasses endless.
    const ClassInfo* base = baseClassID == -1 ? nullptr : FindClassInfo(baseClassID);
    ClassInfo& info = (*gClassIDToInfo)[classID];
    info.base = base;
    info.factory = factory;
    info.classID = classID;
    info.className = name;
    info.size = size;
    info.isAbstract = isAbstract;
    // The key is the record's own text, so className must not change from here on. insert does not
    // replace, so when two classes share a name the earlier one keeps it.
    gClassNameToID->insert(std::make_pair(info.className.c_str(), classID));
}

void Object::RegisterObjectClass()
{
    RegisterClass(0, -1, "Object", static_cast<int>(sizeof(Object)), nullptr, true);
}

void Object::InitializeClasses()
{
    InitializeClassRegistry();
    CallEveryCallback(&ClassCallbacks::registerCallback);

    const uint32_t stride = kClassDerivationStride;
    // Resize keeps old bits, so going through zero is what clears the results of an earlier run.
    gDerivationTable->Resize(0, false);
    gDerivationTable->Resize(stride * stride, false);
    gClassPresent->Resize(0, false);
    gClassPresent->Resize(stride, false);

    for (uint32_t i = 0; i < stride; ++i)
    {
        const ClassInfo* derived = FindClassInfo(static_cast<int>(i));
        if (derived == nullptr)
            continue;
        gClassPresent->Set(i, true);
        for (uint32_t j = 0; j < stride; ++j)
        {
            const ClassInfo* base = FindClassInfo(static_cast<int>(j));
            if (base == nullptr)
                continue;
            // The walk starts at the class itself, so every registered class counts as derived
            // from itself. Comparing addresses is enough, as there is one record per ID. Rows and
            // columns of unregistered IDs stay zero.
            const ClassInfo* walk = derived;
            while (walk != nullptr && walk != base)
                walk = walk->base;
            gDerivationTable->Set(i * stride + j, walk != nullptr);
        }
    }
    // Published last, when all rows are filled and the storage will not move again.
    ClassRegistryDetail::gDerivationWords = gDerivationTable->Words();
}

bool IsClassIDPresent(int classID)
{
    // The cast turns negative IDs into large values, so one comparison rejects both ends. Before
    // InitializeClasses the bit count is 0 and no class is present.
    if (gClassPresent == nullptr || static_cast<unsigned>(classID) >= gClassPresent->BitCount())
        return false;
    return gClassPresent->Test(static_cast<uint32_t>(classID));
}

void Object::CallClassInitCallbacks()
{
    CallEveryCallback(&ClassCallbacks::initCallback);
}

void Object::CallClassPostInitCallbacks()
{
    CallEveryCallback(&ClassCallbacks::postInitCallback);
}

void Object::CallClassCleanupCallbacks()
{
    CallEveryCallback(&ClassCallbacks::cleanupCallback);
    if (gCallbacksTable == nullptr)
        return;
    VARAV_FREE(kMemPermanent, gCallbacksTable->entries);
    VARAV_DELETE(gCallbacksTable, kMemBaseObject);
}

// The pointer is to a map node, so it stays valid while further classes are registered, until
// DestroyClassRegistry.
const ClassInfo* Object::FindClassInfo(int classID)
{
    if (gClassIDToInfo == nullptr)
        return nullptr;
    ClassIDToInfoMap::const_iterator it = gClassIDToInfo->find(classID);
    return it == gClassIDToInfo->end() ? nullptr : &it->second;
}

const std::string& Object::ClassIDToName(int classID)
{
    const ClassInfo* info = FindClassInfo(classID);
    return info != nullptr ? info->className : EmptyName();
}

// Unknown names give -1, because 0 is a real class ID, that of Object.
int Object::ClassNameToIDFromCString(const char* name)
{
    if (gClassNameToID == nullptr || name == nullptr)
        return -1;
    ClassNameToIDMap::const_iterator it = gClassNameToID->find(name);
    return it == gClassNameToID->end() ? -1 : it->second;
}

int Object::ClassNameToID(const std::string& name)
{
    // The map compares zero-terminated texts; a name with an embedded zero names no class.
    if (name.find('\0') != std::string::npos)
        return -1;
    return ClassNameToIDFromCString(name.c_str());
}

const std::string& Object::GetClassName() const
{
    return ClassIDToName(GetClassID());
}

// A result of 0 is ambiguous: it is returned for direct children of Object, for Object itself and
// for unknown IDs.
int Object::GetBaseClassID(int classID)
{
    const ClassInfo* info = FindClassInfo(classID);
    return info != nullptr && info->base != nullptr ? info->base->classID : 0;
}

// Appends to result without clearing it, in ascending class ID order.
void Object::FindAllDerivedClasses(int baseClassID, std::vector<int>& result, bool onlyConcrete)
{
    if (gClassIDToInfo == nullptr)
        return;
    for (ClassIDToInfoMap::const_iterator it = gClassIDToInfo->begin(); it != gClassIDToInfo->end(); ++it)
    {
        if (!IsDerivedFromClassID(it->first, baseClassID))
            continue;
        if (onlyConcrete && it->second.isAbstract)
            continue;
        result.push_back(it->first);
    }
}

// With a null result it only counts. IDs are appended, so sorting also reorders whatever the
// vector held before, while the returned count covers only this call's matches.
int Object::FindAllDerivedObjects(int classID, std::vector<int32_t>* result, bool sort)
{
    if (ms_IDToPointer == nullptr)
        return 0;
    int count = 0;
    for (InstanceIDMap::iterator it = ms_IDToPointer->begin(); it != ms_IDToPointer->end(); ++it)
    {
        Object* object = it->second;
        if (object == nullptr || !IsDerivedFromClassID(object->GetClassID(), classID))
            continue;
        ++count;
        if (result != nullptr)
            result->push_back(it->first);
    }
    if (result != nullptr && sort && count > 0)
        std::sort(result->begin(), result->end());
    return count;
}

int Object::FindAllDerivedObjectPointers(int classID, std::vector<Object*>* result, bool sort)
{
    if (ms_IDToPointer == nullptr)
        return 0;
    int count = 0;
    for (InstanceIDMap::iterator it = ms_IDToPointer->begin(); it != ms_IDToPointer->end(); ++it)
    {
        Object* object = it->second;
        if (object == nullptr || !IsDerivedFromClassID(object->GetClassID(), classID))
            continue;
        ++count;
        if (result != nullptr)
            result->push_back(object);
    }
    // Sorted by instance ID, not by address, to give an order that does not depend on memory
    // layout. The comparison dereferences every element, so pointers already in the vector must be
    // valid too.
    if (result != nullptr && sort && count > 0)
        std::sort(result->begin(), result->end(),
                  [](const Object* a, const Object* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    return count;
}
