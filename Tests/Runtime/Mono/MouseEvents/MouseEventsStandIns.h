#pragma once
// Engine classes the mouse-event dispatch reaches that this player does not have: cameras, GUI
// layers and elements, 3D and 2D colliders and rigid bodies. Their internal calls are scripted
// here: a camera casts a straight ray along +z from the pointer at its own depth, a collider is a
// screen rectangle at a depth, a GUI layer hit-tests its elements' rectangles.

#include <vector>

#include "Runtime/Core/Behaviours/Behaviour.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Mono/MonoIncludes.h"

namespace mouse_events_test
{
struct ScreenRect
{
    float x, y, width, height;
    bool Contains(float px, float py) const { return px >= x && px < x + width && py >= y && py < y + height; }
};

class Camera : public Behaviour
{
    DECLARE_OBJECT_CLASS(Camera, Behaviour, 20)
public:
    Camera(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

    ScreenRect pixelRect = {0, 0, 640, 480};
    int cullingMask = -1;
    int eventMask = -1;
    float farClipPlane = 100;
    int clearFlags = 1;
    float rayOriginZ = 0;
};

class GUIElement : public Behaviour
{
    DECLARE_OBJECT_CLASS(GUIElement, Behaviour, 133)
public:
    GUIElement(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

    ScreenRect screenRect = {0, 0, 0, 0};
};

class GUILayer : public Behaviour
{
    DECLARE_OBJECT_CLASS(GUILayer, Behaviour, 92)
public:
    GUILayer(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

    std::vector<GUIElement*> elements;
};

class Rigidbody : public Varav::Component
{
    DECLARE_OBJECT_CLASS(Rigidbody, Varav::Component, 54)
public:
    Rigidbody(MemoryLabel label, ObjectCreationMode mode) : Varav::Component(label, mode) {}
};

class Collider : public Varav::Component
{
    DECLARE_OBJECT_CLASS(Collider, Varav::Component, 56)
public:
    Collider(MemoryLabel label, ObjectCreationMode mode) : Varav::Component(label, mode) {}

    ScreenRect area = {0, 0, 0, 0};
    float z = 0;
    Rigidbody* attachedRigidbody = nullptr;
};

class Rigidbody2D : public Varav::Component
{
    DECLARE_OBJECT_CLASS(Rigidbody2D, Varav::Component, 50)
public:
    Rigidbody2D(MemoryLabel label, ObjectCreationMode mode) : Varav::Component(label, mode) {}
};

class Collider2D : public Behaviour
{
    DECLARE_OBJECT_CLASS(Collider2D, Behaviour, 53)
public:
    Collider2D(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

    ScreenRect area = {0, 0, 0, 0};
    float z = 0;
    Rigidbody2D* attachedRigidbody = nullptr;
};

// The hit records as the managed value types lay them out; the host checks the offsets.
struct ManagedRaycastHit
{
    Vector3f point;
    Vector3f normal;
    int faceID;
    float distance;
    float uv[2];
    MonoObject* collider;
};

struct ManagedRaycastHit2D
{
    float centroid[2];
    float point[2];
    float normal[2];
    float fraction;
    MonoObject* collider;
};

// What the scripted internal calls answer. Cameras are listed in the order GetAllCameras gives.
struct MouseWorld
{
    std::vector<Camera*> cameras;
    std::vector<Collider*> colliders;
    std::vector<Collider2D*> colliders2D;
    Vector3f mousePosition = {0, 0, 0};
    bool buttonHeld = false;
    bool buttonDownThisFrame = false;
};

MouseWorld& World();
void RegisterStandInClasses();
void RegisterScriptedInternalCalls();
} // namespace mouse_events_test
