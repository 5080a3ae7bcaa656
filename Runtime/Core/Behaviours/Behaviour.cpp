/*
 * Keeps a behaviour's place in its managers in step with its enabled flag and its game object's
 * active state. Loading and toggling both go through SyncManagerRegistration, while Deactivate
 * removes the behaviour whatever its enabled flag says.
 */
#include "Runtime/Core/Behaviours/Behaviour.h"

#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"

IMPLEMENT_OBJECT_CLASS(Behaviour)

bool Behaviour::IsGameObjectActive()
{
    Varav::GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActive();
}

void Behaviour::SetEnabled(bool enabled)
{
    const uint8_t value = enabled ? 1 : 0;
    if (m_Enabled == value)
        return;
    m_Enabled = value;
    SyncManagerRegistration(IsGameObjectActive());
}

void Behaviour::SyncManagerRegistration(bool gameObjectActive)
{
    if (gameObjectActive)
    {
        if (m_Added == (m_Enabled != 0))
            return;
        if (m_Enabled)
        {
            // The flag changes before the virtual call, so a nested sync made from inside it sees
            // the new state and does not add twice.
            m_Added = true;
            AddToManagers();
        }
        else
        {
            m_Added = false;
            RemoveFromManagers();
        }
    }
    else if (m_Added)
    {
        m_Added = false;
        RemoveFromManagers();
    }
}

void Behaviour::AwakeAfterLoad(int awakeMode)
{
    Varav::Component::AwakeAfterLoad(awakeMode);
    SyncManagerRegistration(IsGameObjectActive());
}

void Behaviour::Deactivate(int operation)
{
    if (!m_Added)
        return;
    m_Added = false;
    RemoveFromManagers();
}

IMPLEMENT_OBJECT_SERIALIZE(Behaviour)
