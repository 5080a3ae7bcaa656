// Whether a game object is active in the hierarchy, and the pass that carries a change of it
// through the subtree: deactivation notifies the deepest components first; activation gives every
// game object of the subtree its new state and list membership before the first awake runs.

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Scene/AwakeFromLoadQueue.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"

namespace Varav
{
enum
{
    kActiveStateUnknown = 255
};

bool GameObject::IsActive()
{
    if (m_ActiveCached != kActiveStateUnknown)
        return m_ActiveCached != 0;
    m_ActiveCached = (m_IsActive && !IsPersistent()) ? 1 : 0;
    if (m_ActiveCached == 1)
    {
        Transform* transform = GetTransformPtr();
        Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
        if (parent != nullptr)
        {
            GameObject* parentObject = parent->GetGameObjectPtr();
            if (parentObject != nullptr)
                m_ActiveCached = parentObject->IsActive() ? 1 : 0;
        }
    }
    return m_ActiveCached != 0;
}

void GameObject::Activate()
{
    if (IsActive())
        return;
    m_IsActive = true;
    UpdateActivation(0);
}

void GameObject::Deactivate(int operation)
{
    if (!IsActive())
    {
        m_IsActive = false;
        return;
    }
    m_IsActive = false;
    UpdateActivation(operation);
}

void GameObject::SetActive(bool active)
{
    if (active)
        Activate();
    else
        Deactivate(0);
}

void GameObject::SetActiveFlagRecursively(bool active)
{
    Transform* transform = GetTransformPtr();
    if (transform != nullptr)
    {
        for (int i = 0; i < transform->GetChildrenCount(); ++i)
        {
            Transform* child = transform->GetChildPtr(i);
            GameObject* childObject = child != nullptr ? child->GetGameObjectPtr() : nullptr;
            if (childObject != nullptr)
                childObject->SetActiveFlagRecursively(active);
        }
    }
    m_IsActive = active;
}

void GameObject::SetActiveRecursively(bool active)
{
    SetActiveFlagRecursively(active);
    UpdateActivation(0);
}

void GameObject::UpdateActivation(int operation)
{
    LoadedObjectAwakeQueue queue(kMemTempAlloc);
    UpdateActivationRecursively(operation, queue);
    queue.AwakeAllByExecutionOrder(8);
}

void GameObject::UpdateActivationRecursively(int operation, LoadedObjectAwakeQueue& queue)
{
    if (m_IsActivating)
    {
        LogMessage("GameObject is already being activated or deactivated.", 0, "", 179, kLogModeError,
                   GetInstanceID());
        return;
    }
    m_IsActivating = true;

    bool changed;
    bool nowActive;
    if (m_ActiveCached == kActiveStateUnknown)
    {
        nowActive = IsActive();
        changed = true;
    }
    else
    {
        const bool wasActive = m_ActiveCached != 0;
        m_ActiveCached = kActiveStateUnknown;
        nowActive = IsActive();
        changed = nowActive != wasActive;
    }

    Transform* transform = GetTransformPtr();
    if (transform != nullptr)
    {
        for (int i = 0; i < transform->GetChildrenCount(); ++i)
        {
            Transform* child = transform->GetChildPtr(i);
            GameObject* childObject = child != nullptr ? child->GetGameObjectPtr() : nullptr;
            if (childObject != nullptr)
                childObject->UpdateActivationRecursively(operation, queue);
        }
    }

    if (changed)
    {
        for (size_t i = 0; i < m_Component.size(); ++i)
        {
            Component* component = m_Component[i].component.Get();
            if (component == nullptr)
                continue;
            if (nowActive)
            {
                component->SetGameObjectInternal(this);
                queue.Add(*component);
            }
            else
                component->Deactivate(operation);
        }
        if (nowActive)
            RelinkActiveNode();
        else
            m_ActiveNode.Unlink();
    }

    m_IsActivating = false;
}

void GameObject::TransformParentHasChanged()
{
    if (m_ActiveCached != kActiveStateUnknown)
        UpdateActivation(0);
}
}
