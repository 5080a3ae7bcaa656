#include "Runtime/Player/PlayerModule.h"

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Player/Scripting/InputBindings.h"

void InitializePlayerModule()
{
    InstallPlayerClassRecords();
    AddInternalCallRegistration(&RegisterInputBindings);
}
