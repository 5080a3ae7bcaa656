#include "Runtime/UI/UIModule.h"

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Modules/EngineModules.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/RectTransform.h"
#include "Runtime/UI/UIRenderer.h"

namespace
{
// The canvas classes have no script interface.
void RegisterGUIModuleInternalCalls() {}
} // namespace

void RegisterUIClasses()
{
    UI::UIRenderer::RegisterCallbacks();
    UI::RectTransform::RegisterCallbacks();
    UI::Canvas::RegisterCallbacks();
}

void InitializeUIModule()
{
    // The GUI's slot of the engine's module table registers the canvas classes with every other
    // module's, when the engine starts.
    SetBuiltinEngineModule(kIMGUIEngineModule, EngineModule{&RegisterUIClasses, &RegisterGUIModuleInternalCalls});
    UI::RectTransform::InstallReparentServices();
}
