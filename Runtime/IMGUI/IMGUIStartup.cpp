/*
 * Hands the start-up callbacks two create-and-destroy pairs, at most once per process.
 */
#include "Runtime/IMGUI/IMGUIStartup.h"

#include "Runtime/Core/Startup/StartupCallbacks.h"
#include "Runtime/IMGUI/RichTextFormat.h"
#include "Runtime/Player/Input/InputEvent.h"

void RegisterIMGUIStartup()
{
    static bool registered = false;
    if (registered)
        return;
    // Set first, so a call nested in the registrations returns at once.
    registered = true;
    RegisterStartupCallbacks(&CreateInputEventQueue, &DestroyInputEventQueue, 0);
    RegisterStartupCallbacks(&InstallRichTextFormatParser, &UninstallRichTextFormatParser, 0);
}
