/*
 * Calls the registration function of each binding group in turn, so that one call from start-up
 * makes the shell's internal calls reachable.
 */
#include "Classes/Bindings/ShellBindings.h"

void RegisterShellBindings()
{
    RegisterWWWBindings();
    RegisterCachingBindings();
    RegisterHandheldBindings();
    RegisterIPhoneBindings();
    RegisterCursorBindings();
    RegisterKeyboardBindings();
    RegisterEventBindings();
    RegisterNotificationBindings();
    RegisterDisplayBindings();
    RegisterADBannerViewBindings();
    RegisterADInterstitialAdBindings();
    RegisterGameCenterBindings();
}
