#include "Runtime/IMGUI/IMGUIModule.h"

void InitializeIMGUIModule()
{
}
