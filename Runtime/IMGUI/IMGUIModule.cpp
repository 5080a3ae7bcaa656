#include "Runtime/IMGUI/IMGUIModule.h"

#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/IMGUIStartup.h"
#include "Runtime/IMGUI/Scripting/GUIStyleScriptRecords.h"

void InitializeIMGUIModule()
{
    RegisterIMGUIStartup();
    RegisterGUIStyleScriptRecords();
    GUIStyle::SetDefaultFontAfterGraphicsStart();
}
