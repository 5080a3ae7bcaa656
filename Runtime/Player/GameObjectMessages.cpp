/*
 * Broadcasts a message in two passes: active game objects are gathered as instance IDs, then each
 * ID is resolved just before its send.
 */
#include "Runtime/Player/GameObjectMessages.h"

#include <set>
#include <vector>

#include "Runtime/Core/BaseClasses/InstanceIDMap.h"
#include "Runtime/Core/BaseClasses/MessageIdentifier.h"
#include "Runtime/Core/Scene/GameObject.h"

void SendMessageToAllGameObjects(const MessageIdentifier& message, MessageData& data)
{
    std::vector<Object*> all;
    Object::FindAllDerivedObjectPointers(Varav::GameObject::GetClassIDStatic(), &all, false);
    // Keeps IDs because a handler may destroy objects, leaving pointers in `all` dangling; 12, -4,
    // 7 are visited as -4, 7, 12.
    std::set<int32_t> receivers;
    for (Object* object : all)
        if (static_cast<Varav::GameObject*>(object)->IsActive())
            receivers.insert(object->GetInstanceID());

    for (int32_t id : receivers)
    {
        const InstanceIDMap* map = Object::GetIDToPointerMap();
        // Without a map no remaining ID can resolve, so the whole broadcast ends.
        if (map == nullptr)
            return;
        InstanceIDMap::iterator found = map->Find(id);
        if (found == map->end())
            continue;
        Varav::GameObject* gameObject = static_cast<Varav::GameObject*>(found->second);
        if (gameObject->IsActive())
            gameObject->SendMessageAny(message, data);
    }
}
