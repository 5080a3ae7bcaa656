#pragma once
// The scene classes, Camera, GraphicsSettings, the light classes and 2D and cube textures
// registered, the message registry built, the camera list and the light manager made, a recording
// device installed and log messages collected; torn down with every object left behind.
// A camera's game object can carry a CameraScript, which records the camera messages it gets.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Player/Player.h"
#include "Tests/Runtime/GfxDevice/Shared/RecordingGfxDevice.h"

class Light;
class Mesh;
class Texture2D;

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

enum CameraTestScopeFeatures
{
    // The shader classes with a path-name persistent manager behind the built-in resource table.
    kScopeShaders = 1,
    // Meshes, mesh filters and mesh, line and trail renderers, with the mesh renderer's batching
    // installed.
    kScopeMeshes = 2,
    // The caller installs its own device; none is made.
    kScopeNoDevice = 4,
    // The OpenGL ES device of the current GL context instead of the recording one, with the camera
    // list's window the whole surface; the objects left behind are deleted while it still runs.
    kScopeGLESDevice = 8
};

class CameraTestScope
{
public:
    explicit CameraTestScope(int features = 0);
    ~CameraTestScope();

    RecordingGfxDevice& Device() { return *m_Device; }
    // With kScopeGLESDevice: whether the device came up, and the surface it draws to.
    bool GLESDeviceReady() const { return m_GLESReady; }
    int SurfaceWidth() const { return m_SurfaceWidth; }
    int SurfaceHeight() const { return m_SurfaceHeight; }

private:
    void StartGLESDevice();
    void StopGLESDevice();

    RecordingGfxDevice* m_Device;
    int m_Features;
    bool m_GLESReady = false;
    int m_SurfaceWidth = 0, m_SurfaceHeight = 0;
    GfxDeviceCreationHooks m_SavedHooks;
    PlayerServices m_SavedServices;
};

// A box of that size around the origin: four vertices a face with the face's normal, clockwise
// seen from outside (the engine's front faces). Sized in the mesh, so that no renderer needs a
// scaled copy. A given instance ID places it where that object would load (a built-in resource).
Mesh* NewBox(const Vector3f& size, int32_t instanceID = 0);

// A reset camera on an active game object of that name, with a CameraScript when asked.
Camera& MakeCamera(const char* name, bool withScript = true, bool active = true);
CameraScript& ScriptOf(Camera& camera);

// An enabled light of that type on an active game object at the pose (it looks down its +z).
Light& MakeLight(const char* name, int type, const Vector3f& position = Vector3f(0, 0, 0),
                 const Quaternionf& rotation = Quaternionf::identity());
// Two important spot lights pointing straight down from 3 units above kSpotCentres, range 6,
// 60 degrees, of that intensity: "with cookie" first, then "without cookie"; neither has a cookie
// yet. With the 4 x 4 cookie of NewHalfCookie (its left half dark, point-sampled and clamped) on
// the first, a cookie that leaks into the second shows as a dark half in its lit area.
extern const Vector3f kSpotCentres[2];
std::array<Light*, 2> MakeTwoSpotsLookingDown(float intensity);
Texture2D* NewHalfCookie();
// Log messages since the scope was made.
std::vector<std::string>& ScopeLog();
bool ScopeLogged(const std::string& text);
