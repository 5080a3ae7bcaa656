#pragma once
// The project's names for game-object tags, the 32 layers and the sorting layers. Game objects
// carry only numbers; the global name tables translate them, and hold nothing until a TagManager
// has been read (the global managers load from "mainData"). A TagManager made from code leaves
// them empty. Sorting layers are an ordered list whose public index counts from the default layer
// (user ID 0). Duplicate registrations are logged and the first one wins. Main thread only.

#include "Runtime/Core/GameCode/GameManager.h"
#include "Runtime/Core/Transfer/SerializeTraits.h"

#include <cstdint>
#include <string>
#include <vector>

struct SortingLayerEntry
{
    std::string name;
    uint32_t userID = 0;
    uint32_t uniqueID = 0;
    // Not serialized; copied with the entry.
    bool locked = false;

    static const char* GetTypeString() { return "SortingLayerEntry"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "name");
        transfer.Transfer(userID, "userID");
        transfer.Transfer(uniqueID, "uniqueID");
        transfer.Align();
    }
};

enum
{
    kTagManagerSlot = 2,
    kFirstUserTag = 20000,
    kLastUserTag = 30000,
    kFirstUserLayer = 8,
    kLayerCount = 32
};

class TagManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(TagManager, GlobalGameManager, 78)
public:
    TagManager(MemoryLabel label, ObjectCreationMode mode);

    bool ShouldSkipReferenceTracing() const override { return true; }

    // -1 when the name is not registered.
    static int StringToTag(const std::string& name);
    // The empty text when the number is not registered.
    static const std::string& TagToString(int tag);
    static int StringToLayer(const std::string& name);
    // Numbers outside 0..31 log "Layer index out of bounds" and answer the empty text.
    static const std::string& LayerToString(int layer);

    // Indices count from the default sorting layer; the queries read the manager in slot 2.
    static std::string GetSortingLayerName(int index);
    static uint32_t GetSortingLayerUserID(int index);
    static int GetSortingLayerIndexFromUniqueID(uint32_t uniqueID);
    static uint32_t GetSortingLayerUniqueIDFromUserID(uint32_t userID);
    static int GetSortingLayerIndexFromName(const std::string& name);

    const std::vector<SortingLayerEntry>& GetSortingLayers() const { return m_SortingLayers; }
    int GetDefaultSortingLayerIndex() const { return m_DefaultSortingLayerIndex; }

    // Empties the tables and registers the built-in names; the manager in slot 2 gets the one
    // "Default" sorting layer.
    static void ResetToBuiltinNames();
    static void RegisterDefaultTag(int tag, const std::string& name);
    static void RegisterDefaultLayer(int layer, const std::string& name);

    // The start-up and shutdown callbacks that own the global tables.
    static void StaticInitialize();
    static void StaticDestroy();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    void FinishReadingSortingLayers();

    std::vector<SortingLayerEntry> m_SortingLayers;
    int m_DefaultSortingLayerIndex;
};

TagManager* GetTagManagerPtr();

// The tag tables are made and freed with the engine's start-up callbacks.
void RegisterTagManagerStartup();
