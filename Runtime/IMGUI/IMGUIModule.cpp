#include "Runtime/IMGUI/IMGUIModule.h"

#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/IMGUIStartup.h"
#include "Runtime/IMGUI/Scripting/GUIStyleScriptRecords.h"
#include "Runtime/IMGUI/Scripting/GUIWindowsScripting.h"

void InitializeIMGUIModule()
{
    RegisterIMGUIStartup();
    RegisterGUIStyleScriptRecords();
    InstallGUIWindowScripting();
    GUIStyle::SetDefaultFontAfterGraphicsStart();
}
