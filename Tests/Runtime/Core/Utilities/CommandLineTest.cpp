/*
 * Checks lookups on the process-wide command line: which arguments count as switches, which values
 * belong to them, and how they decide whether a run is interactive. Each test installs its own
 * arguments before querying, and the fixture clears them afterwards so that none reach the next
 * test.
 */
#include "Runtime/Core/Utilities/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class CommandLineTest : public ::testing::Test
{
protected:
    void Set(std::vector<const char*> arguments)
    {
        // Held in a member so that the pointer array outlives this call and stays valid during the
        // queries.
        m_Arguments = std::move(arguments);
        SetCommandLine(int(m_Arguments.size()), m_Arguments.data());
    }
    void TearDown() override { SetCommandLine(0, nullptr); }

    std::vector<const char*> m_Arguments;
};

TEST_F(CommandLineTest, BeforeAnyArgumentsEveryQueryIsEmptyAndTheRunIsInteractive)
{
    SetCommandLine(0, nullptr);
    EXPECT_FALSE(HasCommandLineArgument("batchmode"));
    EXPECT_TRUE(GetCommandLineValues("x").empty());
    EXPECT_EQ("", GetCommandLineValue("x"));
    EXPECT_TRUE(IsInteractiveRun());
}

TEST_F(CommandLineTest, InteractiveUnlessBatchmodeOrAutomatedInAnyCase)
{
    struct Case
    {
        std::vector<const char*> arguments;
        bool interactive;
    };
    // A switch is one dash plus the whole name, in any case. A bare "batchmode" is a value, a
    // second dash becomes part of the name, and a longer name is a different switch.
    const Case cases[] = {
        {{"program"}, true},
        {{"program", "-BatchMode"}, false},
        {{"program", "-AUTOMATED"}, false},
        {{"program", "-logfile", "batchmode"}, true},
        {{"program", "--batchmode"}, true},
        {{"program", "-batchmodex"}, true},
    };
    for (const Case& c : cases)
    {
        Set(c.arguments);
        EXPECT_EQ(c.interactive, IsInteractiveRun()) << c.arguments.back();
    }
}

TEST_F(CommandLineTest, ValuesRunUpToTheNextSwitch)
{
    Set({"program", "-fmoddebuglevel", "3", "-x", "4", "-list", "a", "b", "-fmodprofiler"});
    EXPECT_EQ(std::vector<std::string>{"3"}, GetCommandLineValues("fmoddebuglevel"));
    EXPECT_EQ("3", GetCommandLineValue("FmodDebugLevel"));
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), GetCommandLineValues("list"));
    // A switch without values and a missing switch both give "", so only HasCommandLineArgument
    // tells them apart.
    EXPECT_EQ("", GetCommandLineValue("fmodprofiler"));
    EXPECT_TRUE(HasCommandLineArgument("fmodprofiler"));
    EXPECT_FALSE(HasCommandLineArgument("missing"));
    EXPECT_TRUE(GetCommandLineValues("missing").empty());
}

TEST_F(CommandLineTest, ANameWithItsOwnDashNeverMatches)
{
    Set({"program", "-x", "1"});
    // The lookup accounts for the dash itself, so callers pass the bare name.
    EXPECT_FALSE(HasCommandLineArgument("-x"));
    EXPECT_EQ("", GetCommandLineValue("-x"));
}

TEST_F(CommandLineTest, OnlyTheFirstOccurrenceGivesValues)
{
    Set({"program", "-x", "1", "-x", "2"});
    EXPECT_EQ(std::vector<std::string>{"1"}, GetCommandLineValues("x"));
}

TEST_F(CommandLineTest, TheProgramPathItselfCanBeTheSwitch)
{
    // The search begins at argument 0 and doesn't skip the program path.
    Set({"-x", "1"});
    EXPECT_EQ("1", GetCommandLineValue("x"));
}
}
