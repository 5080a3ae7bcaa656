/*
 * Connects the four transfer entry points to the command lists of a script class. Each entry point
 * passes its transfer and key to RunEntry, which runs the list from the script's cache record or,
 * without a usable record, builds one for this call alone. Both ways of building need a class
 * table, taken from the override or else from the MonoManager.
 */
#include "Runtime/Mono/Serialization/ScriptFieldSerialization.h"

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/Serialization/ScriptFieldCommandBuilder.h"

#include <atomic>

namespace
{
std::atomic<const ManagedClassTable*> g_ClassTableOverride{nullptr};

void RunEntry(void* transfer, MonoObject* instance, MonoClass* scriptClass, MonoScriptCache* cache, TransferKindKey key)
{
    // The base address is the managed object itself; a null instance gives a null base, which the
    // operations have to cope with.
    ScriptFieldInstanceContext context = {1, reinterpret_cast<uint8_t*>(instance), nullptr, transfer, nullptr};
    if (const ScriptFieldCommandList* list = GetScriptFieldCommandList(cache, key))
    {
        RunScriptFieldCommands(*list, context);
        return;
    }
    const ManagedClassTable* table = GetScriptFieldClassTable();
    // A record with a class ends here: its list is missing for lack of a table or because the key
    // is unknown, and a temporary list is no substitute.
    if (table == nullptr || scriptClass == nullptr || (cache != nullptr && cache->klass != nullptr))
        return;
    ScriptFieldCommandList temporary;
    BuildScriptFieldCommandsForCache(scriptClass, key, temporary, const_cast<ManagedClassTable*>(table));
    RunScriptFieldCommands(temporary, context);
}
}  // namespace

void SetScriptFieldClassTable(const ManagedClassTable* table) { g_ClassTableOverride.store(table); }

const ManagedClassTable* GetScriptFieldClassTable()
{
    // A table set by hand wins even while a MonoManager exists.
    if (const ManagedClassTable* table = g_ClassTableOverride.load())
        return table;
    MonoManager* manager = GetMonoManagerIfExists();
    return manager ? &manager->GetClassTable() : nullptr;
}

const ScriptFieldCommandList* GetScriptFieldCommandList(MonoScriptCache* cache, TransferKindKey key)
{
    if (cache == nullptr || cache->klass == nullptr)
        return nullptr;
    // An installed cache is used as it stands, so changing the class table later affects only
    // records that have none yet. The acquire load makes the lists filled by another thread
    // visible here.
    ScriptFieldCommandCache* commands = cache->fieldCommands.load(std::memory_order_acquire);
    if (commands == nullptr)
    {
        const ManagedClassTable* table = GetScriptFieldClassTable();
        if (table == nullptr)
            return nullptr;
        commands = ScriptFieldCommandCache::GetOrCreate(cache->fieldCommands, cache->klass, &BuildScriptFieldCommandsForCache,
                                                        const_cast<ManagedClassTable*>(table));
    }
    return commands->Find(key);
}

void WriteScriptFields(BinaryWriteTransfer& transfer, MonoObject* instance, MonoClass* scriptClass, MonoScriptCache* cache)
{
    RunEntry(&transfer, instance, scriptClass, cache, kBinaryWriteKey);
}

void ReadScriptFields(BinaryReadTransfer& transfer, MonoObject* instance, MonoClass* scriptClass, MonoScriptCache* cache)
{
    RunEntry(&transfer, instance, scriptClass, cache, kBinaryReadKey);
}

void RemapScriptFieldReferences(ReferenceRemapTransfer& transfer, MonoObject* instance, MonoClass* scriptClass,
                                MonoScriptCache* cache)
{
    RunEntry(&transfer, instance, scriptClass, cache, kRemapKey);
}

void BuildScriptFieldTypeTree(TypeTreeTransfer& transfer, MonoObject* instance, MonoClass* scriptClass,
                              MonoScriptCache* cache)
{
    RunEntry(&transfer, instance, scriptClass, cache, kTypeTreeKey);
}
