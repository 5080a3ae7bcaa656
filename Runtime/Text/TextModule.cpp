/*
 * Wires up the text module: class records first, then the TextMesh script bindings and the font's
 * script callbacks.
 */
#include "Runtime/Text/TextModule.h"

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Text/Scripting/FontScriptCallbacks.h"
#include "Runtime/Text/Scripting/TextMeshBindings.h"
#include "Runtime/Text/TextClassRegistration.h"

void InitializeTextModule()
{
    InstallTextClassRecords();
    AddInternalCallRegistration(&RegisterTextMeshBindings);
    InstallFontScriptCallbacks();
}
