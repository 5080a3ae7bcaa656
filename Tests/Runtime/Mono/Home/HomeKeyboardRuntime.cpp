// The shell's on-screen keyboard, its web transport and the texture calls join the interaction
// world's registrations before the runtime starts: for the code field of the code-protected widget
// and for the camera widget's pictures.
#include "Classes/Bindings/ShellBindings.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Textures/Scripting/TextureBindings.h"

namespace
{
const bool gRegistered = [] {
    AddInternalCallRegistration(&RegisterKeyboardBindings);
    AddInternalCallRegistration(&RegisterWWWBindings);
    AddInternalCallRegistration(&RegisterTextureBindings);
    return true;
}();
} // namespace
