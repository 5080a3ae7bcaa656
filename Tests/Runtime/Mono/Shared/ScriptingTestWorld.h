#pragma once
// The world of one case whose scripts run whole player-loop frames: a fresh engine with the
// player's managers on a manual clock and a scripting manager over the build's engine assembly and
// the program's scripts. What the engine logs meanwhile is captured (ScriptingLogCapture).

#include <memory>
#include <string>

#include "Runtime/Mono/MonoIncludes.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestEngine.h"

class ManualClock;

// A fixture assembly of the program's own beside the build's Scripts.dll, whose classes it uses:
// the file name and the variable naming its folder.
struct FixtureBesideScripts
{
    const char* dirVariable;
    const char* assembly;
};

class ScriptingTestWorld
{
public:
    // The scripts are the Scripts.dll in the folder the variable names, their classes in
    // the namespace; the log callbacks are captured too when asked. A program with engine classes
    // of its own registers them with the function.
    ScriptingTestWorld(const char* scriptsDirVariable, const char* scriptsNamespace, bool captureLogCallbacks,
                       HostClassRegistration registerClasses = nullptr);
    // The scripts are the build's own Scripts.dll; the program's classes, in the namespace, are in
    // the fixture assembly.
    ScriptingTestWorld(const FixtureBesideScripts& fixture, const char* scriptsNamespace, bool captureLogCallbacks,
                       HostClassRegistration registerClasses = nullptr);
    ~ScriptingTestWorld();
    ScriptingTestWorld(const ScriptingTestWorld&) = delete;
    ScriptingTestWorld& operator=(const ScriptingTestWorld&) = delete;

    // A class of the program's scripts (the fixture's, when there is one).
    MonoClass* Script(const char* name);
    // A class of the build's Scripts.dll, for programs with a fixture beside it.
    MonoClass* BuildScript(const char* name, const char* nameSpace = "");
    // One player-loop frame after the clock moved by the step; the tick, when given, runs between
    // the two, as the display link's tick does.
    void Frame(double seconds = 0.02, void (*tick)() = nullptr);
    // What the scripts traced through their static Trace class since the last call.
    std::string TakeTrace();

private:
    std::unique_ptr<ManualClock> m_Clock;
    std::string m_Namespace;
    std::string m_Assembly = "Scripts.dll";
};
