#include "Runtime/LegacyEffects/GUILayer.h"

#include <algorithm>
#include <limits>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraListManager.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/LegacyEffects/GUIElement.h"

IMPLEMENT_OBJECT_CLASS(GUILayer)
IMPLEMENT_OBJECT_SERIALIZE(GUILayer)

namespace
{
GUIElementRegistry* gRegistry = nullptr;

// Layer 2 takes no hit tests (it is drawn all the same).
const uint32_t kIgnoreRaycastLayerBit = 1u << 2;

GUIElement* ResolveElement(int32_t instanceID)
{
    Object* object = DerefInstanceID(instanceID);
    return object != nullptr && object->IsDerivedFrom(GUIElement::kClassID) ? static_cast<GUIElement*>(object) : nullptr;
}
} // namespace

void GUIElementRegistry::ApplyPendingChanges()
{
    for (const Change& change : m_Pending)
    {
        if (change.add)
            m_Elements.insert(change.instanceID);
        else
            m_Elements.erase(change.instanceID);
    }
    m_Pending.clear();
}

GUIElementRegistry* GetGUIElementRegistry()
{
    return gRegistry;
}

void GUILayer::RegisterCallbacks()
{
    RegisterClassCallbacks(kClassID, &GUILayer::RegisterClass, &GUILayer::InitializeClass, nullptr, &GUILayer::CleanupClass);
}

void GUILayer::InitializeClass()
{
    if (gRegistry == nullptr)
        gRegistry = new GUIElementRegistry();
}

void GUILayer::CleanupClass()
{
    delete gRegistry;
    gRegistry = nullptr;
}

Camera* GUILayer::GetCamera()
{
    Varav::GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<Camera*>(gameObject->FindComponentExact(Camera::kClassID)) : nullptr;
}

void GUILayer::RenderGUILayer()
{
    if (gRegistry == nullptr)
        return;
    gRegistry->ApplyPendingChanges();
    const std::set<int32_t>& ids = gRegistry->GetElements();
    if (ids.empty())
        return;
    Camera* camera = GetCamera();
    if (camera == nullptr)
        return;

    dynamic_array<GUIElement*> elements(kMemTempAlloc);
    elements.reserve(ids.size());
    for (int32_t id : ids)
        if (GUIElement* element = ResolveElement(id))
            elements.push_back(element);
    std::sort(elements.begin(), elements.end(), [](GUIElement* a, GUIElement* b) { return a->GetDepth() < b->GetDepth(); });

    const uint32_t cullingMask = camera->GetCullingMask();
    const Rectf cameraRect = camera->GetPixelRect(true);
    for (GUIElement* element : elements)
        if ((cullingMask & element->GetLayerMask()) != 0)
            element->RenderGUIElement(cameraRect);
}

GUIElement* GUILayer::HitTest(const Vector3f& screenPoint)
{
    Camera* camera = GetCamera();
    if (camera == nullptr || gRegistry == nullptr)
        return nullptr;
    const Vector3f viewport = camera->ScreenToViewportPoint(Vector3f(screenPoint.x, screenPoint.y, camera->GetNear()));
    if (!(viewport.x >= 0.0f && viewport.x < 1.0f && viewport.y >= 0.0f && viewport.y < 1.0f))
        return nullptr;
    const Rectf cameraRect = camera->GetPixelRect(true);
    const CameraListManager* list = GetCameraListManager();
    const Rectf window = list != nullptr ? list->GetWindowRect() : Rectf();
    const Vector2f point(viewport.x * window.width, viewport.y * window.height);
    const uint32_t mask = camera->GetCullingMask() & ~kIgnoreRaycastLayerBit;

    GUIElement* best = nullptr;
    float bestDepth = -std::numeric_limits<float>::infinity();
    for (int32_t id : gRegistry->GetElements())
    {
        GUIElement* element = ResolveElement(id);
        if (element == nullptr || (element->GetLayerMask() & mask) == 0 || !element->HitTest(point, cameraRect))
            continue;
        const float depth = element->GetDepth();
        if (depth > bestDepth)
        {
            bestDepth = depth;
            best = element;
        }
    }
    return best;
}
