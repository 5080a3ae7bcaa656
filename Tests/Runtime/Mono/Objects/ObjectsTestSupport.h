#pragma once
// One engine per test over the runtime that starts once for the process: the player's classes,
// stand-ins of the physics, camera and renderer classes, script behaviours, the component rules,
// the built-in tags and a scripting manager with the real engine assembly and the fixture
// scripts. The managed cases run inside it and report their failures as text.

#include <string>

#include "Runtime/Mono/MonoIncludes.h"

class ObjectsWorld
{
public:
    ObjectsWorld();
    ~ObjectsWorld();
    ObjectsWorld(const ObjectsWorld&) = delete;
    ObjectsWorld& operator=(const ObjectsWorld&) = delete;

    // Runs the static case of ObjectsScripts.Cases; empty when it passed, else its failure.
    std::string RunCase(const char* name);
    // The same for a case that takes one engine object.
    std::string RunCaseWith(const char* name, MonoObject* argument);
    bool LoggedContaining(const std::string& text) const;
    MonoClass* ScriptClass(const char* name) const;
    MonoClass* EngineClass(const char* name) const;
};

bool ObjectsRuntimeStarted();
