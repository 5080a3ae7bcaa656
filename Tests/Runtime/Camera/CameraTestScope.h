#pragma once
// The scene classes, Camera and GraphicsSettings registered, the message registry built, the
// camera list made and a recording device installed; torn down with every object left behind.
// A camera's game object can carry a CameraScript, which records the camera messages it gets.

#include <functional>
#include <string>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Tests/Runtime/GfxDevice/Shared/RecordingGfxDevice.h"

class CameraScript : public Varav::Component
{
    DECLARE_OBJECT_CLASS(CameraScript, Varav::Component, 230)
public:
    CameraScript(MemoryLabel label, ObjectCreationMode mode) : Varav::Component(label, mode) {}

    // Runs on each message it takes ("OnPreCull", "OnPreRender", "OnPostRender").
    std::function<void(CameraScript&, const char* message)> onMessage;
};

// "name:message" in delivery order.
std::vector<std::string>& CameraEvents();

class CameraTestScope
{
public:
    CameraTestScope();
    ~CameraTestScope();

    RecordingGfxDevice& Device() { return *m_Device; }

private:
    RecordingGfxDevice* m_Device;
};

// A reset camera on an active game object of that name, with a CameraScript when asked.
Camera& MakeCamera(const char* name, bool withScript = true, bool active = true);
CameraScript& ScriptOf(Camera& camera);
