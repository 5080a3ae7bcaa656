/*
 * Checks the fixed list of engine classes and what registering it does. One test looks at the list
 * and its records and puts back the record it changes. The other registers everything twice in a
 * child process, where Check gathers failures and the exit code carries the result to the parent.
 */
#include "Runtime/Core/Registration/RegisterEngineClasses.h"

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Modules/EngineModules.h"
#include "Tests/Runtime/Core/Files/ScopedLogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>

namespace
{
int gModuleRuns = 0;
void RegisterModuleClass()
{
    ++gModuleRuns;
}

bool gFail = false;
// Notes the failure and goes on, so one run prints every broken check; gFail then decides the exit
// code.
void Check(bool condition, const char* what)
{
    if (!condition)
    {
        std::fprintf(stderr, "failed: %s\n", what);
        gFail = true;
    }
}

// Class registration fills process-wide tables that no test may leave changed, so the checks
// run in a child process of their own.
void RegisterTwiceAndCheck()
{
    const std::set<int> core = {0, 1, 2, 3, 4, 6, 8, 9, 18, 78, 98, 130};
    Object::StaticInitialize();
    RegisterEngineModule(&RegisterModuleClass, nullptr);
    {
        // The block ends this capture before the second run opens its own.
        ScopedLogCapture log;
        RegisterEngineClasses();
        Check(log.Entries().empty(), "the first run logs nothing");
    }
    Object::InitializeClasses();
    Check(gModuleRuns == 1, "the module callback runs after the list");
    // Compares both ways over the whole ID range, so a missing core class fails as well as an
    // extra one.
    for (int classID = 0; classID < kClassDerivationStride; ++classID)
        Check((Object::FindClassInfo(classID) != nullptr) == (core.count(classID) != 0), "exactly the core classes");
    Check(Object::ClassIDToName(98) == "DelayedCallManager", "class names");
    Check(Object::GetBaseClassID(78) == 6 && Object::GetBaseClassID(130) == 18, "bases");

    ScopedLogCapture log;
    RegisterEngineClasses();
    int duplicates = 0;
    for (const std::string& message : log.Messages())
        duplicates += message.find("is already registered. ClassID's have to be unique") != std::string::npos;
    // The set holds 12 IDs and 11 refusals are expected, as many as the records the list test
    // finds already filled in.
    Check(duplicates == int(core.size()) - 1, "each record of the second run is refused once");
    Check(log.Count("ClassID: 98 is already registered. ClassID's have to be unique") == 1, "the duplicate text");
    std::exit(gFail ? 1 : 0);
}

TEST(RegisterEngineClassesTest, TheListKeepsItsOrderAndRecordsOnlyListedClasses)
{
    const std::vector<int>& ids = GetEngineClassIDs();
    ASSERT_EQ(ids.size(), size_t(kEngineClassCount));
    EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), ids.size()) << "no class twice";
    EXPECT_EQ(ids.front(), 1);
    EXPECT_EQ(ids[15], 43) << "Mesh comes before MeshRenderer";
    EXPECT_EQ(ids.back(), 171);
    EXPECT_FALSE(SetEngineClassRegistrationRecord(54, &RegisterModuleClass)) << "module classes are not listed";

    const std::vector<int> missing = GetEngineClassesWithoutRecord();
    EXPECT_EQ(missing.size(), size_t(kEngineClassCount - 11));
    EXPECT_EQ(std::count(missing.begin(), missing.end(), 5), 1);
    // Fills the empty record of class 5 and then clears it again, so the process-wide list ends as
    // it was found.
    ASSERT_TRUE(SetEngineClassRegistrationRecord(5, &RegisterModuleClass));
    EXPECT_EQ(GetEngineClassesWithoutRecord().size(), missing.size() - 1);
    ASSERT_TRUE(SetEngineClassRegistrationRecord(5, nullptr));
    EXPECT_EQ(GetEngineClassesWithoutRecord(), missing);
}

TEST(RegisterEngineClassesTest, RegistersTheCoreClassesAndRefusesASecondRun)
{
    // In this style the child starts the test program anew and runs just this test, so tables
    // touched by earlier tests do not reach it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RegisterTwiceAndCheck(), testing::ExitedWithCode(0), "");
}
}
