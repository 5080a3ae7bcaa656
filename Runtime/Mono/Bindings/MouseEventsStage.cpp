#include "Runtime/Mono/Bindings/CoreBindings.h"
#include "Runtime/Mono/ManagedClassTable.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Player/PlayerLoop.h"

namespace
{
// The player loop's mouse step: the managed dispatch sends the messages; an exception it raises
// is logged here and the frame goes on.
void SendMouseEventsStage(int mouseUsed, int skipTargetTextureCameras)
{
    MonoManager* manager = GetMonoManagerIfExists();
    if (manager == nullptr)
        return;
    ScriptingMethodRecord* dispatch = manager->GetClassTable().GetMethod(kManagedDoSendMouseEvents);
    if (dispatch == nullptr)
        return;
    ScriptingInvocation invocation(dispatch);
    invocation.arguments.PushInt(mouseUsed);
    invocation.arguments.PushInt(skipTargetTextureCameras);
    invocation.ExecuteDiscardingException();
}
} // namespace

void RegisterMouseEventsStage()
{
    GetPlayerLoopStages().sendMouseEvents = &SendMouseEventsStage;
}
