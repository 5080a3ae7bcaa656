// The internal calls of VaravEngine.Screen, over the process-wide screen manager. Size and
// full-screen requests are only stored here; the manager applies them at the end of the frame.

#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/CoreBindings.h"
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"
#include "Runtime/Mono/ManagedBool.h"
#include "Runtime/Player/Screen/ScreenManager.h"

using BindingHelpers::Register;

namespace
{
MonoArray* Screen_get_resolutions()
{
    // The list is held in a local so that its storage lasts through the copy. Elements are copied
    // as raw bytes, which requires Resolution to have the same layout as the managed struct.
    const std::vector<Resolution> resolutions = GetScreenManager().GetResolutions();
    return NewManagedValueArray(kManagedResolution, resolutions.data(), resolutions.size(), sizeof(Resolution));
}

Resolution Screen_get_currentResolution() { return GetScreenManager().GetCurrentResolution(); }

// The flag arrives as a managed bool and goes on as the integer 1 or 0. Sizes and refresh rate are
// passed on without a check here.
void Screen_SetResolution(int width, int height, ManagedBool fullscreen, int refreshRate)
{
    GetScreenManager().RequestResolution(width, height, BoolFromManaged(fullscreen) ? 1 : 0, refreshRate);
}

// Booleans are converted in both directions at this border, since the managed and the C++ bool
// need not have the same size.
MonoBoolean Screen_get_showCursor() { return BoolToManaged(GetScreenManager().GetShowCursor()); }
void Screen_set_showCursor(ManagedBool value) { GetScreenManager().SetShowCursor(BoolFromManaged(value)); }
MonoBoolean Screen_get_lockCursor() { return BoolToManaged(GetScreenManager().GetLockCursor()); }
void Screen_set_lockCursor(ManagedBool value) { GetScreenManager().SetLockCursor(BoolFromManaged(value)); }
int Screen_get_width() { return GetScreenManager().GetWidth(); }
int Screen_get_height() { return GetScreenManager().GetHeight(); }
float Screen_get_dpi() { return GetScreenManager().GetDPI(); }
MonoBoolean Screen_get_fullScreen() { return BoolToManaged(GetScreenManager().GetIsFullscreen()); }

void Screen_set_fullScreen(ManagedBool value)
{
    ScreenManager& screen = GetScreenManager();
    const bool fullscreen = BoolFromManaged(value);
    // Assigning the state the screen already has makes no request, so a script may set this every
    // frame without causing mode changes.
    if (fullscreen != screen.GetIsFullscreen())
        screen.RequestFullscreen(fullscreen ? 1 : 0);
}

// Tests one orientation flag in the manager's mask: with a mask of 5, bit 4 leaves 4 and is
// allowed, while bit 2 leaves 0 and is not.
bool Allowed(int bit) { return (GetScreenManager().GetAllowedAutorotation() & bit) != 0; }

MonoBoolean Screen_get_autorotateToPortrait() { return BoolToManaged(Allowed(ScreenManager::kAutorotateToPortrait)); }
// The flag and its wanted state travel as separate arguments, so this setter does not have to read
// and combine the mask itself. The other three orientation setters work the same way.
void Screen_set_autorotateToPortrait(ManagedBool value)
{
    GetScreenManager().SetAllowedAutorotation(ScreenManager::kAutorotateToPortrait, BoolFromManaged(value));
}
MonoBoolean Screen_get_autorotateToPortraitUpsideDown() { return BoolToManaged(Allowed(ScreenManager::kAutorotateToPortraitUpsideDown)); }
void Screen_set_autorotateToPortraitUpsideDown(ManagedBool value)
{
    GetScreenManager().SetAllowedAutorotation(ScreenManager::kAutorotateToPortraitUpsideDown, BoolFromManaged(value));
}
MonoBoolean Screen_get_autorotateToLandscapeLeft() { return BoolToManaged(Allowed(ScreenManager::kAutorotateToLandscapeLeft)); }
void Screen_set_autorotateToLandscapeLeft(ManagedBool value)
{
    GetScreenManager().SetAllowedAutorotation(ScreenManager::kAutorotateToLandscapeLeft, BoolFromManaged(value));
}
MonoBoolean Screen_get_autorotateToLandscapeRight() { return BoolToManaged(Allowed(ScreenManager::kAutorotateToLandscapeRight)); }
void Screen_set_autorotateToLandscapeRight(ManagedBool value)
{
    GetScreenManager().SetAllowedAutorotation(ScreenManager::kAutorotateToLandscapeRight, BoolFromManaged(value));
}

// Reads the screen's orientation, while the setter below records a requested one, so a value just
// written need not be the one read back.
int Screen_get_orientation() { return GetScreenManager().GetScreenOrientation(); }
void Screen_set_orientation(int orientation) { GetScreenManager().SetRequestedOrientation(orientation); }
int Screen_get_sleepTimeout() { return GetScreenManager().GetSleepTimeout(); }
void Screen_set_sleepTimeout(int timeout) { GetScreenManager().SetSleepTimeout(timeout); }

// Makes a row from the member name alone: SCREEN_CALL(get_dpi) pairs "VaravEngine.Screen::get_dpi"
// with Screen_get_dpi. A name without a function does not compile, but the cast hides a wrong
// signature.
#define SCREEN_CALL(member) {"VaravEngine.Screen::" #member, reinterpret_cast<const void*>(&Screen_##member)}

struct ScreenBindingEntry
{
    const char* name;
    const void* function;
};

// A function above can be called from scripts only if it has a row here, because registration
// walks this table and nothing else.
const ScreenBindingEntry kScreenCalls[] = {
    SCREEN_CALL(get_resolutions),
    SCREEN_CALL(get_currentResolution),
    SCREEN_CALL(SetResolution),
    SCREEN_CALL(get_showCursor),
    SCREEN_CALL(set_showCursor),
    SCREEN_CALL(get_lockCursor),
    SCREEN_CALL(set_lockCursor),
    SCREEN_CALL(get_width),
    SCREEN_CALL(get_height),
    SCREEN_CALL(get_dpi),
    SCREEN_CALL(get_fullScreen),
    SCREEN_CALL(set_fullScreen),
    SCREEN_CALL(get_autorotateToPortrait),
    SCREEN_CALL(set_autorotateToPortrait),
    SCREEN_CALL(get_autorotateToPortraitUpsideDown),
    SCREEN_CALL(set_autorotateToPortraitUpsideDown),
    SCREEN_CALL(get_autorotateToLandscapeLeft),
    SCREEN_CALL(set_autorotateToLandscapeLeft),
    SCREEN_CALL(get_autorotateToLandscapeRight),
    SCREEN_CALL(set_autorotateToLandscapeRight),
    SCREEN_CALL(get_orientation),
    SCREEN_CALL(set_orientation),
    SCREEN_CALL(get_sleepTimeout),
    SCREEN_CALL(set_sleepTimeout),
};
// Stops the build when a row is lost or added without updating the count. It counts rows only, so
// a member listed twice in place of another would still pass.
static_assert(sizeof(kScreenCalls) / sizeof(kScreenCalls[0]) == 24, "VaravEngine.Screen has 24 internal calls");
} // namespace

// Must run before scripts use the Screen class, because the runtime finds these functions by their
// registered names.
void RegisterScreenBindings()
{
    for (const ScreenBindingEntry& entry : kScreenCalls)
        Register(entry.name, entry.function);
}
