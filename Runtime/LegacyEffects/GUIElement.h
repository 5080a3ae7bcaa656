#pragma once
// The screen-space pictures and texts drawn over the scene by every camera whose game object has
// an enabled GUI layer. An element's transform places it: x and y of the world position in
// viewport units (0 to 1 across the camera), the z of the local position as its drawing depth.
// Elements are never attached to a camera: enabling one queues it for the process-wide registry,
// which takes it in at the next GUI-layer render, so a hit test sees the set the last render left.

#include "Runtime/Core/Behaviours/Behaviour.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2f.h"

class GUIElement : public Behaviour
{
    DECLARE_ABSTRACT_OBJECT_CLASS(GUIElement, Behaviour, 133)
public:
    GUIElement(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

    void AddToManagers() override;
    void RemoveFromManagers() override;

    // The camera pixel rect is (x, y, width, height) of the drawing camera.
    virtual void RenderGUIElement(const Rectf& cameraRect) = 0;
    virtual Rectf GetScreenRect(const Rectf& cameraRect) = 0;

    // Left and bottom edges are inside, right and top edges outside.
    bool HitTest(const Vector2f& point, const Rectf& cameraRect);
    // The local z of the transform; larger draws later and wins hit tests.
    float GetDepth();
    // The bit of the game object's layer, 0 without a game object.
    uint32_t GetLayerMask();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }
};

// Whether r.x <= p.x < r.x + r.width and r.y <= p.y < r.y + r.height; a negative size holds nothing.
bool RectContainsPoint(const Rectf& r, const Vector2f& p);
