#include "Runtime/UI/UIModule.h"

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/RectTransform.h"
#include "Runtime/UI/UIRenderer.h"

void RegisterUIClasses()
{
    UI::RectTransform::RegisterCallbacks();
    UI::UIRenderer::RegisterCallbacks();
    UI::Canvas::RegisterCallbacks();
}

void InitializeUIModule()
{
    RegisterUIClasses();
    UI::RectTransform::InstallReparentServices();
}
