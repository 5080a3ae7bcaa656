/*
 * Runs compiled command lists and holds, for one script class, a list for each of the four
 * transfer kinds. The constructor has the builder fill them, Find picks one by key, and the runner
 * hands each command's data to its operation. GetOrCreate publishes a finished cache through an
 * atomic slot, so later callers need only a load.
 */
#include "Runtime/Mono/Serialization/ScriptFieldCommandCache.h"

#include "Runtime/Core/Memory/MemoryManager.h"

void RunScriptFieldCommands(ScriptFieldCommandCursor& cursor, ScriptFieldInstanceContext& context)
{
    ScriptFieldCommandCursor* outer = context.cursor;
    context.cursor = &cursor;
    while (cursor.current != cursor.end)
    {
        const ScriptFieldCommand* command = cursor.current;
        // Moves on before the call, so that an operation with nested commands finds its sub-list
        // at the cursor; the loop resumes wherever the operation leaves it.
        ++cursor.current;
        cursor.remaining = static_cast<size_t>(cursor.end - cursor.current);
        command->operation(command->data, context);
    }
    context.cursor = outer;
}

void RunScriptFieldCommands(const ScriptFieldCommandList& list, ScriptFieldInstanceContext& context)
{
    const ScriptFieldCommand* first = list.commands.data();
    ScriptFieldCommandCursor cursor = {first, first, first + list.commands.size(), list.commands.size()};
    RunScriptFieldCommands(cursor, context);
}

ScriptFieldCommandCache::ScriptFieldCommandCache(MonoClass* scriptClass, ListBuilder builder, void* userData)
    : m_EntryCount(0)
{
    for (TransferKindKey key : {kBinaryReadKey, kBinaryWriteKey, kTypeTreeKey, kRemapKey})
    {
        // The entry is made even with a null builder, so Find then gives an empty list, not null.
        Entry& entry = m_Entries[m_EntryCount++];
        entry.key = key;
        if (builder)
            builder(scriptClass, key, entry.list, userData);
    }
}

const ScriptFieldCommandList* ScriptFieldCommandCache::Find(TransferKindKey key) const
{
    for (uint32_t i = 0; i < m_EntryCount; ++i)
        if (m_Entries[i].key == key)
            return &m_Entries[i].list;
    return nullptr;
}

ScriptFieldCommandCache* ScriptFieldCommandCache::GetOrCreate(std::atomic<ScriptFieldCommandCache*>& slot,
                                                              MonoClass* scriptClass, ListBuilder builder, void* userData)
{
    if (ScriptFieldCommandCache* installed = slot.load(std::memory_order_acquire))
        return installed;
    ScriptFieldCommandCache* fresh = Create(scriptClass, builder, userData);
    // When another thread wins, the exchange puts its pointer into expected; the fresh cache was
    // never published and can be freed here.
    ScriptFieldCommandCache* expected = nullptr;
    if (slot.compare_exchange_strong(expected, fresh, std::memory_order_seq_cst))
        return fresh;
    Destroy(fresh);
    return expected;
}

ScriptFieldCommandCache* ScriptFieldCommandCache::Create(MonoClass* scriptClass, ListBuilder builder, void* userData)
{
    return VARAV_NEW(ScriptFieldCommandCache, kMemScriptManager)(scriptClass, builder, userData);
}

void ScriptFieldCommandCache::Destroy(ScriptFieldCommandCache* cache)
{
    if (cache != nullptr)
        VARAV_DELETE(cache, kMemScriptManager);
}
