/*
 * Checks how command lists are stored, looked up, run and shared between threads, without any Mono
 * class: the class pointer is null and a stub builder supplies one-command lists. The stub's
 * operation appends the command's name to a string that is passed in place of a transfer, so
 * running a list yields text showing which commands ran and in what order. The last test races
 * several threads to fill one atomic slot.
 */
#include "Runtime/Mono/Serialization/ScriptFieldCommandCache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace
{

// The context's transfer must point to a std::string, as RunList sets it up; the cast can't check
// this.
void RecordOperation(const ScriptFieldCommandData& data, ScriptFieldInstanceContext& context)
{
    static_cast<std::string*>(context.transfer)->append(data.fieldName);
}

// One command per key, named after the key, so each list can be told apart.
void BuildNamedLists(MonoClass*, TransferKindKey key, ScriptFieldCommandList& list, void*)
{
    // Indexed by the key's kind, which must be below 8. The referencesOnly byte plays no part in
    // the name.
    static const char* const kNames[8] = {"", "read", "", "write", "", "", "tree", "remap"};
    ScriptFieldCommand command = {};
    command.operation = &RecordOperation;
    command.data.fieldName = kNames[key.kind];
    list.commands.push_back(command);
}

// The instance pointer can be null because RecordOperation never touches it.
std::string RunList(const ScriptFieldCommandList* list)
{
    std::string out;
    ScriptFieldInstanceContext context = {1, nullptr, nullptr, &out};
    RunScriptFieldCommands(*list, context);
    return out;
}

// A lookup must match both bytes of the key: kind 7 is found with referencesOnly 1 but not with 0,
// and kind 1 the other way round.
TEST(ScriptFieldCommandCache, HoldsFourListsFoundByBothKeyBytes)
{
    ScriptFieldCommandCache cache(nullptr, &BuildNamedLists, nullptr);
    EXPECT_EQ(4u, cache.GetEntryCount());
    struct Case
    {
        TransferKindKey key;
        const char* expected;  // nullptr: no list
    } cases[] = {{{1, 0}, "read"}, {{3, 0}, "write"}, {{6, 0}, "tree"}, {{7, 1}, "remap"},
                 {{7, 0}, nullptr}, {{1, 1}, nullptr}, {{2, 0}, nullptr}};
    for (const Case& c : cases)
    {
        const ScriptFieldCommandList* list = cache.Find(c.key);
        // Missing lists are handled first, since RunList dereferences its argument.
        if (c.expected == nullptr)
        {
            EXPECT_EQ(nullptr, list) << int(c.key.kind) << "," << int(c.key.referencesOnly);
            continue;
        }
        ASSERT_NE(nullptr, list) << c.expected;
        EXPECT_EQ(c.expected, RunList(list));
    }
}

// Three commands that append "a", "b" and "c" must give "abc", and an empty list must run without
// appending anything.
TEST(ScriptFieldCommandCache, RunsCommandsInOrderWithTheCursorPastEach)
{
    ScriptFieldCommandList list;
    for (const char* name : {"a", "b", "c"})
    {
        ScriptFieldCommand command = {};
        command.operation = &RecordOperation;
        command.data.fieldName = name;
        list.commands.push_back(command);
    }
    EXPECT_EQ("abc", RunList(&list));
    ScriptFieldCommandList empty;
    EXPECT_EQ("", RunList(&empty));
}

// Repeated with a fresh slot each round, as a single race may happen to run in sequence.
TEST(ScriptFieldCommandCache, ConcurrentCreationInstallsExactlyOne)
{
    for (int round = 0; round < 20; ++round)
    {
        std::atomic<ScriptFieldCommandCache*> slot{nullptr};
        std::atomic<bool> go{false};
        // Sized before the threads start, so each thread writes its own element and the vector
        // never reallocates under them.
        std::vector<ScriptFieldCommandCache*> seen(4, nullptr);
        std::vector<std::thread> threads;
        for (size_t t = 0; t < seen.size(); ++t)
            threads.emplace_back([&, t] {
                // Holds the threads back until all four exist, which makes their calls overlap
                // more.
                while (!go.load())
                {
                }
                seen[t] = ScriptFieldCommandCache::GetOrCreate(slot, nullptr, &BuildNamedLists, nullptr);
            });
        go = true;
        for (std::thread& t : threads)
            t.join();
        for (ScriptFieldCommandCache* c : seen)
            EXPECT_EQ(slot.load(), c);
        // A later call must return the installed cache too, not a new one.
        EXPECT_EQ(slot.load(), ScriptFieldCommandCache::GetOrCreate(slot, nullptr, &BuildNamedLists, nullptr));
        // Destroyed once per round, after the joins, when no thread can still be using it.
        ScriptFieldCommandCache::Destroy(slot.load());
    }
}
}  // namespace
