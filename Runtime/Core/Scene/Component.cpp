#include "Runtime/Core/Scene/Component.h"

#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"

namespace Varav
{
IMPLEMENT_OBJECT_CLASS(Component)
IMPLEMENT_OBJECT_SERIALIZE(Component)

GameObject* Component::GetGameObjectPtr()
{
    return m_GameObject.Get();
}

void Component::AwakeAfterLoad(int awakeMode)
{
    m_GameObject.Get();
}

const char* Component::GetName() const
{
    GameObject* gameObject = m_GameObject.Get();
    return gameObject != nullptr ? gameObject->GetName() : GetClassName().c_str();
}

void Component::SetName(const char* name)
{
    GameObject* gameObject = m_GameObject.Get();
    if (gameObject != nullptr)
        gameObject->SetName(name);
}

void Component::SendMessageAny(const MessageIdentifier& message, MessageData& data)
{
    GameObject* gameObject = m_GameObject.Get();
    if (gameObject != nullptr)
        gameObject->SendMessageAny(message, data);
}
}
