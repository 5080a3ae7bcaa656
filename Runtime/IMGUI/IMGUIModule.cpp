/*
 * Wires the GUI into the engine in one call: start-up pairs, style records, window scripting,
 * bindings and default font.
 */
#include "Runtime/IMGUI/IMGUIModule.h"

#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/IMGUIStartup.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/IMGUI/Scripting/GUIAndTextBindings.h"
#include "Runtime/IMGUI/Scripting/GUIBindings.h"
#include "Runtime/IMGUI/Scripting/GUIStyleBindings.h"
#include "Runtime/IMGUI/Scripting/GUIStyleScriptRecords.h"
#include "Runtime/IMGUI/Scripting/GUIWindowsScripting.h"

void InitializeIMGUIModule()
{
    // Its own flag drops a repeat call; the steps below have no such guard here.
    RegisterIMGUIStartup();
    RegisterGUIStyleScriptRecords();
    InstallGUIWindowScripting();
    SetLeadingInternalCallRegistration(&RegisterGUIAndTextBindings);
    GUIStyle::SetDefaultFontAfterGraphicsStart();
}
