#include "Runtime/IMGUI/IMGUIModule.h"

#include "Runtime/IMGUI/IMGUIStartup.h"

void InitializeIMGUIModule()
{
    RegisterIMGUIStartup();
}
