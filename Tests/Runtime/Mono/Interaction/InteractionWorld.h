#pragma once
// The world of the touch interaction cases: the build's own Scripts.dll with the program's
// fixture beside it, whole player-loop frames on the manual clock, real cameras and real physics,
// and between frames what the host writes: the shell's touch store, the input manager's mouse
// keys, pointer and wheel, and the Linux screen manager's size (which also becomes the cameras'
// window).

#include <map>
#include <string>

#include "Runtime/Player/Input/TouchInput.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestWorld.h"

class PhysicsManager;

class InteractionWorld : public ScriptingTestWorld
{
public:
    InteractionWorld();
    ~InteractionWorld();

    // The screen and the touch view are the same size, so touch points are screen pixels.
    void SetScreenSize(int width, int height);
    // One touch event of a finger at a screen pixel (origin bottom left), with every live finger
    // in it; the finger's timestamp is the clock's time unless one is given.
    void Finger(int finger, int phase, float x, float y, int taps = 1, double timestamp = -1.0);
    void Mouse(float x, float y);
    void MouseButton(int button, bool down);
    void Wheel(float delta);
    // The display-link tick, then one player-loop frame after the clock moved by the step; the
    // tick's input source, when given, runs once the clock has moved.
    void Step(double seconds = 0.02, void (*tickSource)() = nullptr);
    double Now() const { return m_Now; }

    // A static method of a fixture class without arguments, or with the ones given as text.
    std::string Call(const char* className, const char* method);
    std::string Call(const char* className, const char* method, const std::string& argument);

    // Every entry that reached the log since the world began, one a line.
    std::string Logs() const;

private:
    TouchView m_View;
    std::map<int, PlatformTouch> m_Fingers;
    PhysicsManager* m_Physics = nullptr;
    double m_Now = 0.0;
};
