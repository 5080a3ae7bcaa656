#include "Runtime/Text/TextModule.h"

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Player/EngineInitialization.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/Scripting/FontScriptCallbacks.h"
#include "Runtime/Text/Scripting/TextMeshBindings.h"
#include "Runtime/Text/TextClassRegistration.h"
#include "Runtime/Text/TextMesh.h"

namespace
{
void RegisterTextModuleClasses()
{
    // Added directly, not only as records: registering the font's class alone would load the
    // built-in font without the glyph rasteriser its initialisation starts, and every text would
    // draw empty.
    Font::RegisterCallbacks();
    // The GUI toolkit draws its texts as text meshes, added from scripts.
    TextMesh::RegisterCallbacks();
}
} // namespace

void InitializeTextModule()
{
    RegisterTextClasses();
    AddModuleClassRegistration(&RegisterTextModuleClasses);
    AddInternalCallRegistration(&RegisterTextMeshBindings);
    InstallFontScriptCallbacks();
}
