#include "Runtime/LegacyEffects/GUIElement.h"

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/LegacyEffects/GUILayer.h"

IMPLEMENT_OBJECT_CLASS(GUIElement)
IMPLEMENT_OBJECT_SERIALIZE(GUIElement)

bool RectContainsPoint(const Rectf& r, const Vector2f& p)
{
    return r.x <= p.x && p.x < r.x + r.width && r.y <= p.y && p.y < r.y + r.height;
}

void GUIElement::AddToManagers()
{
    if (GUIElementRegistry* registry = GetGUIElementRegistry())
        registry->Add(GetInstanceID());
}

void GUIElement::RemoveFromManagers()
{
    if (GUIElementRegistry* registry = GetGUIElementRegistry())
        registry->Remove(GetInstanceID());
}

bool GUIElement::HitTest(const Vector2f& point, const Rectf& cameraRect)
{
    return RectContainsPoint(GetScreenRect(cameraRect), point);
}

float GUIElement::GetDepth()
{
    Varav::GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
    return transform != nullptr ? transform->GetLocalPosition().z : 0.0f;
}

uint32_t GUIElement::GetLayerMask()
{
    Varav::GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->GetLayerMask() : 0u;
}
