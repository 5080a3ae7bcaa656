/*
 * Holds the process's one hook table, whose slots start null.
 */
#include "Runtime/Player/ModuleHookTable.h"

namespace
{
ModuleHookTable gModuleHooks = {};
}

ModuleHookTable& GetModuleHookTable()
{
    return gModuleHooks;
}
