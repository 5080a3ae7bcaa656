/*
 * Tests a table of start-up and shut-down callbacks: their order, entries that lack one function,
 * registration during start-up and the table's capacity. Each callback appends a short tag to one
 * shared string, and comparing the whole string checks order and count together. SetUp clears the
 * string, so no test sees another's calls.
 */
#include "Runtime/Core/Startup/StartupCallbacks.h"

#include <gtest/gtest.h>

#include "Runtime/Core/Logging/LogAssert.h"

#include <cstdio>
#include <string>

namespace
{
std::string s_Calls;

void Start0() { s_Calls += "s0 "; }
void Start1() { s_Calls += "s1 "; }
void Start2() { s_Calls += "s2 "; }
void Stop0() { s_Calls += "e0 "; }
void Stop1() { s_Calls += "e1 "; }
void Stop2() { s_Calls += "e2 "; }
void StopOnly() { s_Calls += "e- "; }

class StartupCallbacksTest : public ::testing::Test
{
protected:
    void SetUp() override { s_Calls.clear(); }
    StartupCallbackTable m_Table;
};

TEST_F(StartupCallbacksTest, StartInAscendingOrderAndShutDownInReverse)
{
    // Registered as 2, 0, 1, so neither the order of registration nor its reverse would pass.
    m_Table.Register(Start2, Stop2, 2);
    m_Table.Register(Start0, Stop0, 0);
    m_Table.Register(Start1, Stop1, 1);
    m_Table.RunStartup();
    EXPECT_EQ("s0 s1 s2 ", s_Calls);
    s_Calls.clear();
    m_Table.RunShutdown();
    EXPECT_EQ("e2 e1 e0 ", s_Calls);
}

TEST_F(StartupCallbacksTest, EntriesWithoutAFunctionAreSkipped)
{
    m_Table.Register(nullptr, StopOnly, 5);
    m_Table.Register(Start0, nullptr, -3);
    m_Table.RunStartup();
    EXPECT_EQ("s0 ", s_Calls);
    s_Calls.clear();
    m_Table.RunShutdown();
    EXPECT_EQ("e- ", s_Calls);
}

TEST_F(StartupCallbacksTest, EmptyTableRunsNothing)
{
    m_Table.RunStartup();
    m_Table.RunShutdown();
    EXPECT_EQ("", s_Calls);
}

StartupCallbackTable* s_Reentrant = nullptr;
void StartAndRegister()
{
    s_Calls += "sr ";
    // Order -100 sorts before the entry now running at 0, yet the new entry must still be reached
    // in this pass.
    s_Reentrant->Register(Start2, nullptr, -100);
}

TEST_F(StartupCallbacksTest, AnEntryRegisteredDuringStartUpStillRuns)
{
    s_Reentrant = &m_Table;
    m_Table.Register(StartAndRegister, nullptr, 0);
    m_Table.RunStartup();
    EXPECT_EQ("sr s2 ", s_Calls);
}

// A death test matches its pattern against the child's standard error, so the log has to be sent
// there.
int ConsoleToStderr(int, const char* format, va_list args)
{
    std::vfprintf(stderr, format, args);
    return 0;
}

// The loop includes kMaxEntries itself, which makes one registration too many. The hook is set
// inside the statement, so it affects the child process alone.
TEST(StartupCallbacksDeathTest, RegisteringBeyondTheTableIsFatal)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_DEATH(
        {
            SetConsoleOutputHook(ConsoleToStderr);
            StartupCallbackTable table;
            for (int i = 0; i <= StartupCallbackTable::kMaxEntries; ++i)
                table.Register(Start0, nullptr, i);
        },
        "Too many start-up callbacks registered");
}

TEST(StartupCallbacksDeathTest, TheTableHoldsFortyEntries)
{
    StartupCallbackTable table;
    for (int i = 0; i < StartupCallbackTable::kMaxEntries; ++i)
        table.Register(Start0, nullptr, i);
    EXPECT_EQ(int(StartupCallbackTable::kMaxEntries), table.GetCount());
}
}
