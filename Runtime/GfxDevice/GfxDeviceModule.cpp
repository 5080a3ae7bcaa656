/*
 * Passes the SystemInfo registration function on by address, without calling it here.
 */
#include "Runtime/GfxDevice/GfxDeviceModule.h"

#include "Runtime/GfxDevice/Scripting/SystemInfoBindings.h"
#include "Runtime/Mono/MonoManager.h"

void InitializeGfxDeviceModule()
{
    AddInternalCallRegistration(&RegisterSystemInfoBindings);
}
