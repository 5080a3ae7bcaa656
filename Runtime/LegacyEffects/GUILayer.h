#pragma once
// The marker on a camera's game object that makes the camera draw the GUI elements, and answer
// which element lies under a screen point. The registry of elements belongs to this class: its
// class start-up makes it and its cleanup frees it.

#include <cstdint>
#include <set>
#include <vector>

#include "Runtime/Core/Behaviours/Behaviour.h"
#include "Runtime/Core/Math/Vector3f.h"

class Camera;
class GUIElement;

class GUIElementRegistry
{
public:
    // Queued, applied in order at the next render.
    void Add(int32_t instanceID) { m_Pending.push_back({true, instanceID}); }
    void Remove(int32_t instanceID) { m_Pending.push_back({false, instanceID}); }
    void ApplyPendingChanges();

    const std::set<int32_t>& GetElements() const { return m_Elements; }
    size_t GetPendingCount() const { return m_Pending.size(); }

private:
    struct Change
    {
        bool add;
        int32_t instanceID;
    };
    // Instance IDs, never pointers: an element is looked up (and loaded) when it is used.
    std::set<int32_t> m_Elements;
    std::vector<Change> m_Pending;
};

// Null outside the GUI layer class's lifetime.
GUIElementRegistry* GetGUIElementRegistry();

class GUILayer : public Behaviour
{
    DECLARE_OBJECT_CLASS(GUILayer, Behaviour, 92)
public:
    GUILayer(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

    static void RegisterCallbacks();
    static void InitializeClass();
    static void CleanupClass();

    // A GUI layer joins no manager: the camera looks for it when it renders.
    void AddToManagers() override {}
    void RemoveFromManagers() override {}

    void RenderGUILayer();
    // The element under a point in screen pixels for this layer's camera, or null. Layer 2 is
    // never hit; at equal depth the element with the lower instance ID wins.
    GUIElement* HitTest(const Vector3f& screenPoint);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

private:
    Camera* GetCamera();
};
