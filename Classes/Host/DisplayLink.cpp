/*
 * Delivers input before the player loop, so the frame works on it, and tests for quitting last,
 * even while paused, so that a quit asked for in the frame takes effect in the same tick.
 */
#include "Classes/Host/DisplayLink.h"

#include <cstdlib>

#include "Runtime/Player/Input/TouchInput.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Player.h"
#include "Runtime/Player/PlayerLoop.h"

int PlayerLoopTick()
{
    if (GetPlayerPauseState() == kPlayerRunning)
    {
        DeliverPlatformInput();
        PlayerLoop();
    }
    const InputManager* input = GetInputManagerPtr();
    if (input != nullptr && input->ShouldQuit())
    {
        ShutdownPlayer();
        ShutdownPlayerStatics();
        std::exit(0);
    }
    return 1;
}
