/*
 * Composes the shared helpers into one running world: engine, case folder, managers, then log
 * capture. The managers load their assemblies from the folder, so it has to be filled before they
 * are created. Frame drives time by hand, and the destructor undoes the set-up once the last trace
 * is taken.
 */
#include "Tests/Runtime/Mono/Shared/ScriptingTestWorld.h"

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Tests/Runtime/Mono/Shared/ScriptingCaseFolder.h"
#include "Tests/Runtime/Mono/Shared/ScriptingLogCapture.h"
#include "Tests/Runtime/Mono/Shared/ScriptingManagerSetUp.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestEngine.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestRuntime.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestScene.h"
#include "Tests/Runtime/Player/ManualClock.h"

ScriptingTestWorld::ScriptingTestWorld(const char* scriptsDirVariable, const char* scriptsNamespace,
                                       bool captureLogCallbacks, HostClassRegistration registerClasses)
    : m_Clock(std::make_unique<ManualClock>()), m_Namespace(scriptsNamespace)
{
    StartTestEngine(registerClasses);
    MakeScriptingCaseFolder(NextScriptingCaseFolder(), RealEngineWithScripts(scriptsDirVariable));
    CreateScriptingManagers();
    // What the scripts traced while they loaded belongs to no case.
    TakeTrace();
    // Capture starts last, so log entries from start-up and assembly loading are not counted
    // against the case.
    ScriptingLogCapture::Start(captureLogCallbacks);
}

ScriptingTestWorld::ScriptingTestWorld(const FixtureBesideScripts& fixture, const char* scriptsNamespace,
                                       bool captureLogCallbacks, HostClassRegistration registerClasses)
    : m_Clock(std::make_unique<ManualClock>()), m_Namespace(scriptsNamespace), m_Assembly(fixture.assembly)
{
    StartTestEngine(registerClasses);
    MakeScriptingCaseFolder(NextScriptingCaseFolder(), RealEngineAndScriptsWithFixture(fixture.dirVariable, fixture.assembly));
    CreateScriptingManagers({fixture.assembly});
    TakeTrace();
    ScriptingLogCapture::Start(captureLogCallbacks);
}

ScriptingTestWorld::~ScriptingTestWorld()
{
    // Reading the trace runs managed code through the scripting manager, so it must come before
    // the engine is cleaned up.
    TakeTrace();
    ScriptingLogCapture::Stop();
    CleanupTestEngine();
    ReleaseTestEngine();
}

MonoClass* ScriptingTestWorld::Script(const char* name)
{
    return GetMonoManager().GetScriptClass(name, m_Namespace.c_str(), m_Assembly.c_str());
}

MonoClass* ScriptingTestWorld::BuildScript(const char* name, const char* nameSpace)
{
    return GetMonoManager().GetScriptClass(name, nameSpace, "Scripts.dll");
}

void ScriptingTestWorld::Frame(double seconds, void (*tick)())
{
    // Time moves before the loop runs: with the default step, the frame sees a clock 0.02 seconds
    // further on.
    m_Clock->Advance(seconds);
    if (tick != nullptr)
        tick();
    PlayerLoop();
}

// A null class from Script gives an empty text here, since CallStaticText checks for it.
std::string ScriptingTestWorld::TakeTrace() { return CallStaticText(Script("Trace"), "Take"); }
