#pragma once
// The compiled field transfers of one script class, one command list per transfer kind. Built once
// per class and installed lock-free: the script cache record holds it from then on, read-only.

#include <atomic>
#include <cstdint>
#include <vector>

#include "Runtime/Mono/Serialization/ScriptFieldCommand.h"

struct TransferKindKey
{
    uint8_t kind;
    uint8_t referencesOnly;

    bool operator==(const TransferKindKey& o) const { return kind == o.kind && referencesOnly == o.referencesOnly; }
};

const TransferKindKey kBinaryReadKey = {1, 0};
const TransferKindKey kBinaryWriteKey = {3, 0};
const TransferKindKey kTypeTreeKey = {6, 0};
const TransferKindKey kRemapKey = {7, 1};

struct ScriptFieldCommand
{
    ScriptFieldOperation operation;
    ScriptFieldCommandData data;
};

struct ScriptFieldCommandList
{
    std::vector<ScriptFieldCommand> commands;
    // Set once the depth-limit message was logged while building this list.
    uint8_t depthError = 0;
};

// Where a running list stands; nested operations take their sub-lists from it.
struct ScriptFieldCommandCursor
{
    const ScriptFieldCommand* current;
    const ScriptFieldCommand* first;
    const ScriptFieldCommand* end;
    size_t remaining;
};

// Runs the commands under the cursor in order; each operation sees the cursor already past it.
void RunScriptFieldCommands(ScriptFieldCommandCursor& cursor, ScriptFieldInstanceContext& context);
void RunScriptFieldCommands(const ScriptFieldCommandList& list, ScriptFieldInstanceContext& context);

class ScriptFieldCommandCache
{
public:
    enum
    {
        kEntryCapacity = 7
    };

    typedef void (*ListBuilder)(MonoClass* scriptClass, TransferKindKey key, ScriptFieldCommandList& list, void* userData);

    // Builds the four lists in the order binary read, binary write, type tree, reference remap.
    ScriptFieldCommandCache(MonoClass* scriptClass, ListBuilder builder, void* userData);

    // The list whose key matches both bytes, or null.
    const ScriptFieldCommandList* Find(TransferKindKey key) const;
    uint32_t GetEntryCount() const { return m_EntryCount; }

    // Caches live in script-manager memory; free them with Destroy.
    static ScriptFieldCommandCache* Create(MonoClass* scriptClass, ListBuilder builder, void* userData);
    static void Destroy(ScriptFieldCommandCache* cache);

    // The installed cache of the slot, building and installing one when there is none. Racing
    // threads each build a cache; exactly one is installed and the others are freed.
    static ScriptFieldCommandCache* GetOrCreate(std::atomic<ScriptFieldCommandCache*>& slot, MonoClass* scriptClass,
                                                ListBuilder builder, void* userData);

private:
    struct Entry
    {
        TransferKindKey key;
        ScriptFieldCommandList list;
    };

    uint32_t m_EntryCount;
    Entry m_Entries[kEntryCapacity];
};
