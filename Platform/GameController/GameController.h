#pragma once
// Our layer in place of the optional game-controller framework. Whether the framework is on the
// device is a setting (absent by default); the connected controllers are the ones a host or a
// test adds, none by default. A controller has an extended or a basic gamepad profile, is wired
// or wireless, has a vendor name and a pause handler that its pause button calls. Main thread.

#include <functional>
#include <string>
#include <vector>

struct GCGamepadState
{
    float dpadX = 0.0f, dpadY = 0.0f;
    bool dpadUp = false, dpadRight = false, dpadDown = false, dpadLeft = false;
    bool buttonA = false, buttonB = false, buttonX = false, buttonY = false;
    bool leftShoulder = false, rightShoulder = false;
    // Extended profile only.
    float leftStickX = 0.0f, leftStickY = 0.0f, rightStickX = 0.0f, rightStickY = 0.0f;
    bool leftTrigger = false, rightTrigger = false;
};

class GCController
{
public:
    bool extendedGamepad = false;
    bool attachedToDevice = false;
    std::string vendorName;
    GCGamepadState state;
    std::function<void(GCController&)> controllerPausedHandler;

    // The pause button: calls the handler when one is installed.
    void PressPause()
    {
        if (controllerPausedHandler)
            controllerPausedHandler(*this);
    }
};

// The framework bundle at this path, when the device has it.
bool LoadGameControllerBundle(const char* path);
void SetGameControllerFrameworkPresent(bool present);
// The connected controllers in the platform's order (not owned).
const std::vector<GCController*>& GCControllers();
void SetConnectedGameControllers(const std::vector<GCController*>& controllers);
