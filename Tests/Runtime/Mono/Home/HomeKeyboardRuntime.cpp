// The shell's on-screen keyboard joins the interaction world's registrations before the runtime
// starts, for the code field of the code-protected widget.
#include "Classes/Bindings/ShellBindings.h"
#include "Runtime/Mono/MonoManager.h"

namespace
{
const bool gRegistered = [] {
    AddInternalCallRegistration(&RegisterKeyboardBindings);
    return true;
}();
} // namespace
