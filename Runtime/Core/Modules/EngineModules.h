#pragma once
// The engine's list of optional modules. Each module announces itself once with the callback that
// registers its classes and the one that registers its internal calls; class registration runs
// the first, the managed runtime's start the second.

typedef void (*EngineModuleCallback)();

struct EngineModule
{
    EngineModuleCallback registerClasses;
    EngineModuleCallback registerInternalCalls;
};

void RegisterEngineModule(EngineModuleCallback registerClasses, EngineModuleCallback registerInternalCalls);
void RegisterEngineModuleInternalCalls();
