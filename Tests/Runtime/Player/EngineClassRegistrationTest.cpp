// The engine start registers classes one way: the host's own classes, then the records of the
// engine's fixed class list in its order, then the engine-module table's modules.
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Modules/EngineModules.h"
#include "Runtime/Core/Registration/RegisterEngineClasses.h"
#include "Runtime/Player/EngineInitialization.h"
#include "Runtime/Player/PlayerClasses.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
std::string gRuns;

void HostClasses() { gRuns += "host "; }
// Two listed classes whose modules are not part of this program: Halo (122) comes before the
// particle system (198) in the list, whatever order their records were installed in.
void ParticleSystemRecord() { gRuns += "198 "; }
void HaloRecord() { gRuns += "122 "; }
void NavigationClasses() { gRuns += "navigation "; }

// The records and the module table are process-wide, so the checks run in a child process.
void StartAndCheck()
{
    Object::StaticInitialize();
    InstallPlayerClassRecords();
    SetEngineClassRegistrationRecord(198, &ParticleSystemRecord);
    SetEngineClassRegistrationRecord(122, &HaloRecord);
    SetBuiltinEngineModule(kNavigationEngineModule, EngineModule{&NavigationClasses, nullptr});
    SetHostClassRegistration(&HostClasses);
    InitializeEngine();
    bool ok = gRuns == "host 122 198 navigation ";
    // The player's own managers came with their records.
    ok = ok && Object::ClassIDToName(5) == "TimeManager" && Object::ClassIDToName(129) == "PlayerSettings";
    if (!ok)
        std::fprintf(stderr, "runs: %s\n", gRuns.c_str());
    std::exit(ok ? 0 : 1);
}

TEST(EngineClassRegistration, HostClassesThenTheListsRecordsInOrderThenTheModuleTable)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(StartAndCheck(), testing::ExitedWithCode(0), "");
}
} // namespace
