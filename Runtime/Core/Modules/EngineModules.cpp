#include "Runtime/Core/Modules/EngineModules.h"

#include <cstdlib>

#include "Runtime/Core/Logging/LogAssert.h"

namespace
{
struct ModuleTable
{
    EngineModule entries[kMaxEngineModules];
    int count;
    bool builtinsRegistered;
    // Where the built-in modules start in the entries, once registered.
    int builtinsAt;
};

ModuleTable gTable = {};
EngineModule gBuiltins[kBuiltinEngineModuleCount] = {};

const ModuleTable& ReadTable()
{
    if (gTable.count == 0 && !gTable.builtinsRegistered)
        RegisterBuiltinEngineModules();
    return gTable;
}
} // namespace

void SetBuiltinEngineModule(BuiltinEngineModule which, const EngineModule& module)
{
    if (which < 0 || which >= kBuiltinEngineModuleCount)
        return;
    gBuiltins[which] = module;
    // A module that announces itself after the table was first read still reaches the engine
    // start through its own slot; the table's order stays as it was.
    if (gTable.builtinsRegistered)
        gTable.entries[gTable.builtinsAt + which] = module;
}

const EngineModule& GetBuiltinEngineModule(BuiltinEngineModule which)
{
    static const EngineModule kNone = {};
    return which >= 0 && which < kBuiltinEngineModuleCount ? gBuiltins[which] : kNone;
}

void RegisterEngineModule(EngineModuleCallback registerClasses, EngineModuleCallback registerInternalCalls)
{
    if (gTable.count == kMaxEngineModules)
    {
        LogMessage("Too many engine modules registered", 0, "", __LINE__, kLogModeFatalError);
        std::abort();
    }
    gTable.entries[gTable.count++] = EngineModule{registerClasses, registerInternalCalls};
}

void RegisterBuiltinEngineModules()
{
    if (gTable.builtinsRegistered)
        return;
    if (gTable.count + kBuiltinEngineModuleCount > kMaxEngineModules)
    {
        LogMessage("Too many engine modules registered", 0, "", __LINE__, kLogModeFatalError);
        std::abort();
    }
    gTable.builtinsRegistered = true;
    gTable.builtinsAt = gTable.count;
    for (const EngineModule& module : gBuiltins)
        RegisterEngineModule(module.registerClasses, module.registerInternalCalls);
}

int GetEngineModuleCount()
{
    return ReadTable().count;
}

const EngineModule& GetEngineModule(int index)
{
    return ReadTable().entries[index];
}

void RegisterModuleClasses()
{
    const ModuleTable& table = ReadTable();
    for (int i = 0; i < table.count; ++i)
        if (table.entries[i].registerClasses != nullptr)
            table.entries[i].registerClasses();
}

void RegisterModuleInternalCalls()
{
    const ModuleTable& table = ReadTable();
    for (int i = 0; i < table.count; ++i)
        if (table.entries[i].registerInternalCalls != nullptr)
            table.entries[i].registerInternalCalls();
}
