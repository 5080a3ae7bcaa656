#include "Runtime/Core/TagManager/TagManager.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Startup/StartupCallbacks.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"

#include <cstdio>
#include <map>

IMPLEMENT_OBJECT_CLASS(TagManager)
// No table: its stored numbers are no quantities.
REGISTER_STORED_VALUES_WITHOUT_QUANTITIES(TagManager, "its sorting layers' numbers are identities, looked up, never computed with")
IMPLEMENT_OBJECT_SERIALIZE(TagManager)

namespace
{
struct NameTables
{
    std::map<std::string, int> tagNumbers;
    std::map<int, std::string> tagNames;
    std::map<std::string, int> layerNumbers;
};

NameTables* gTagNameTables = nullptr;
std::string gLayerNames[kLayerCount];
const std::string gEmptyName;

NameTables& Tables()
{
    if (gTagNameTables == nullptr)
        TagManager::StaticInitialize();
    return *gTagNameTables;
}

enum : TransferMetaFlags
{
    kHiddenVectorMetaFlags = 0x800,
    kBuiltinLayerMetaFlags = 0x10
};

int ManagerContext()
{
    Object* manager = GetManagerAtIndex(kTagManagerSlot);
    return manager != nullptr ? manager->GetInstanceID() : 0;
}

void LogRegistration(const std::string& text, int line)
{
    LogMessage(text, 0, "", line, kLogModeLog, ManagerContext());
}
}

void TagManager::StaticInitialize()
{
    if (gTagNameTables == nullptr)
        gTagNameTables = VARAV_NEW(NameTables, kMemResource)();
}

void TagManager::StaticDestroy()
{
    VARAV_DELETE(gTagNameTables, kMemResource);
    for (std::string& name : gLayerNames)
        name.clear();
}

TagManager* GetTagManagerPtr()
{
    Object* manager = GetManagerAtIndex(kTagManagerSlot);
    if (manager == nullptr || manager->GetClassID() != TagManager::GetClassIDStatic())
        return nullptr;
    return static_cast<TagManager*>(manager);
}

TagManager::TagManager(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_DefaultSortingLayerIndex(0)
{
}

int TagManager::StringToTag(const std::string& name)
{
    const std::map<std::string, int>& numbers = Tables().tagNumbers;
    std::map<std::string, int>::const_iterator found = numbers.find(name);
    return found == numbers.end() ? -1 : found->second;
}

const std::string& TagManager::TagToString(int tag)
{
    const std::map<int, std::string>& names = Tables().tagNames;
    std::map<int, std::string>::const_iterator found = names.find(tag);
    return found == names.end() ? gEmptyName : found->second;
}

int TagManager::StringToLayer(const std::string& name)
{
    const std::map<std::string, int>& numbers = Tables().layerNumbers;
    std::map<std::string, int>::const_iterator found = numbers.find(name);
    return found == numbers.end() ? -1 : found->second;
}

const std::string& TagManager::LayerToString(int layer)
{
    if (layer < 0 || layer >= kLayerCount)
    {
        LogMessage("Layer index out of bounds", 0, "", 149, kLogModeError);
        return gEmptyName;
    }
    return gLayerNames[layer];
}

void TagManager::RegisterDefaultTag(int tag, const std::string& name)
{
    NameTables& tables = Tables();
    if (!tables.tagNumbers.insert(std::make_pair(name, tag)).second && !name.empty())
        LogRegistration("Default GameObject Tag: " + name + " already registered", 66);
    if (!tables.tagNames.insert(std::make_pair(tag, name)).second)
        LogRegistration("Default GameObject Tag for name: " + name + " already registered", 69);
}

void TagManager::RegisterDefaultLayer(int layer, const std::string& name)
{
    NameTables& tables = Tables();
    if (!tables.layerNumbers.insert(std::make_pair(name, layer)).second && !name.empty())
        LogRegistration("Default GameObject BitMask: " + name + " already registered", 168);
    if (gLayerNames[layer].empty())
        gLayerNames[layer] = name;
    else
        LogRegistration("Default GameObject BitMask for name: " + name + " already registered", 173);
}

void TagManager::ResetToBuiltinNames()
{
    NameTables& tables = Tables();
    tables.tagNumbers.clear();
    tables.tagNames.clear();
    tables.layerNumbers.clear();
    for (std::string& name : gLayerNames)
        name.clear();

    if (TagManager* manager = GetTagManagerPtr())
    {
        manager->m_SortingLayers.assign(1, SortingLayerEntry{"Default", 0, 0, false});
        manager->m_DefaultSortingLayerIndex = 0;
    }

    static const struct
    {
        int number;
        const char* name;
    } kTags[] = {{0, "Untagged"}, {1, "Respawn"}, {2, "Finish"}, {3, "EditorOnly"}, {5, "MainCamera"},
                 {7, "GameController"}, {6, "Player"}};
    for (const auto& tag : kTags)
        RegisterDefaultTag(tag.number, tag.name);
    static const struct
    {
        int number;
        const char* name;
    } kLayers[] = {{0, "Default"}, {1, "TransparentFX"}, {2, "Ignore Raycast"}, {4, "Water"}, {5, "UI"}};
    for (const auto& layer : kLayers)
        RegisterDefaultLayer(layer.number, layer.name);
}

void TagManager::FinishReadingSortingLayers()
{
    bool hasDefault = false;
    for (const SortingLayerEntry& entry : m_SortingLayers)
        hasDefault = hasDefault || entry.userID == 0;
    if (!hasDefault)
        m_SortingLayers.insert(m_SortingLayers.begin(), SortingLayerEntry{"Default", 0, 0, false});
    m_DefaultSortingLayerIndex = 0;
    for (size_t i = 0; i < m_SortingLayers.size(); ++i)
        if (m_SortingLayers[i].userID == 0)
        {
            m_DefaultSortingLayerIndex = int(i);
            break;
        }
}

template <class TransferFunction>
void TagManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    char fieldName[32];
    if constexpr (TransferFunction::IsReading())
    {
        ResetToBuiltinNames();
        std::vector<std::string> tags;
        transfer.Transfer(tags, "tags", kHiddenVectorMetaFlags);
        for (size_t i = 0; i < tags.size(); ++i)
            RegisterDefaultTag(kFirstUserTag + int(i), tags[i]);
        for (int layer = 0; layer < kLayerCount; ++layer)
        {
            std::string name;
            const bool builtin = layer < kFirstUserLayer;
            std::snprintf(fieldName, sizeof(fieldName), builtin ? "Builtin Layer %d" : "User Layer %d", layer);
            transfer.Transfer(name, fieldName, builtin ? TransferMetaFlags(kBuiltinLayerMetaFlags) : TransferMetaFlags(0));
            // The built-in names stay whatever the file says.
            if (!builtin)
                RegisterDefaultLayer(layer, name);
        }
        transfer.Transfer(m_SortingLayers, "m_SortingLayers");
        FinishReadingSortingLayers();
    }
    else
    {
        std::vector<std::string> tags;
        if constexpr (TransferFunction::IsWriting())
        {
            const std::map<int, std::string>& names = Tables().tagNames;
            for (std::map<int, std::string>::const_iterator it = names.lower_bound(kFirstUserTag);
                 it != names.end() && it->first <= kLastUserTag; ++it)
                tags.push_back(it->second);
            if (tags.empty() || !tags.back().empty())
                tags.push_back(std::string());
        }
        transfer.Transfer(tags, "tags", kHiddenVectorMetaFlags);
        for (int layer = 0; layer < kLayerCount; ++layer)
        {
            std::string name;
            if constexpr (TransferFunction::IsWriting())
                name = LayerToString(layer);
            const bool builtin = layer < kFirstUserLayer;
            std::snprintf(fieldName, sizeof(fieldName), builtin ? "Builtin Layer %d" : "User Layer %d", layer);
            transfer.Transfer(name, fieldName, builtin ? TransferMetaFlags(kBuiltinLayerMetaFlags) : TransferMetaFlags(0));
        }
        transfer.Transfer(m_SortingLayers, "m_SortingLayers");
    }
}

std::string TagManager::GetSortingLayerName(int index)
{
    TagManager* manager = GetTagManagerPtr();
    if (manager == nullptr)
        return std::string();
    const int position = manager->m_DefaultSortingLayerIndex + index;
    if (position < 0 || position >= int(manager->m_SortingLayers.size()))
        return std::string();
    return manager->m_SortingLayers[size_t(position)].name;
}

uint32_t TagManager::GetSortingLayerUserID(int index)
{
    TagManager* manager = GetTagManagerPtr();
    if (manager == nullptr)
        return 0;
    const int position = manager->m_DefaultSortingLayerIndex + index;
    if (position < 0 || position >= int(manager->m_SortingLayers.size()))
        return 0;
    return manager->m_SortingLayers[size_t(position)].userID;
}

int TagManager::GetSortingLayerIndexFromUniqueID(uint32_t uniqueID)
{
    TagManager* manager = GetTagManagerPtr();
    if (uniqueID == 0 || manager == nullptr)
        return 0;
    for (size_t i = 0; i < manager->m_SortingLayers.size(); ++i)
        if (manager->m_SortingLayers[i].uniqueID == uniqueID)
            return int(i) - manager->m_DefaultSortingLayerIndex;
    return 0;
}

uint32_t TagManager::GetSortingLayerUniqueIDFromUserID(uint32_t userID)
{
    TagManager* manager = GetTagManagerPtr();
    if (manager == nullptr)
        return 0;
    for (const SortingLayerEntry& entry : manager->m_SortingLayers)
        if (entry.userID == userID)
            return entry.uniqueID;
    return 0;
}

int TagManager::GetSortingLayerIndexFromName(const std::string& name)
{
    TagManager* manager = GetTagManagerPtr();
    if (name.empty() || manager == nullptr)
        return 0;
    for (size_t i = 0; i < manager->m_SortingLayers.size(); ++i)
        if (manager->m_SortingLayers[i].name == name)
            return int(i) - manager->m_DefaultSortingLayerIndex;
    return 0;
}

void RegisterTagManagerStartup()
{
    RegisterStartupCallbacks(&TagManager::StaticInitialize, &TagManager::StaticDestroy, 0);
}
