// The shell's on-screen keyboard and the texture calls join the interaction world's registrations
// before the runtime starts: the home's widgets open the keyboard, and the floor plan decodes its
// pictures from scripts.
#include "Classes/Bindings/ShellBindings.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Textures/Scripting/TextureBindings.h"

namespace
{
const bool gRegistered = [] {
    AddInternalCallRegistration(&RegisterKeyboardBindings);
    AddInternalCallRegistration(&RegisterTextureBindings);
    return true;
}();
} // namespace
