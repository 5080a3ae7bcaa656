/*
 * Finds game objects by walking the list of tagged ones, and components by following transforms up
 * or down from a given game object. The tag searches share TaggedListHead; the parent and child
 * searches are thin entries over one template and one recursive walk. Results that come as arrays
 * are appended to what the caller passes in, which is not cleared.
 */
#include "Runtime/Core/Misc/GameObjectQueries.h"

#include "Runtime/Core/Behaviours/Behaviour.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"

namespace
{
// The head closes the ring and is not itself examined: walks start at head->next and stop on
// returning to it, at once when the list is empty. Without lists there is no head and the searches
// find nothing.
Varav::GameObjectListNode* TaggedListHead()
{
    Varav::GameObjectLists* lists = Varav::GetGameObjectLists();
    return lists != nullptr ? &lists->lists[Varav::kTaggedGameObjectList] : nullptr;
}

template <bool Exact>
Varav::Component* FindInParents(Varav::GameObject& gameObject, int classID)
{
    // Starts with the game object itself, and the nearest match wins. A transform without a game
    // object is stepped over and the climb goes on.
    for (Transform* transform = gameObject.GetTransformPtr(); transform != nullptr; transform = transform->GetParent())
    {
        Varav::GameObject* owner = transform->GetGameObjectPtr();
        if (owner == nullptr)
            continue;
        Varav::Component* found = Exact ? owner->FindComponentExact(classID) : owner->FindComponentDerived(classID);
        if (found != nullptr)
            return found;
    }
    return nullptr;
}

void AppendDerivedComponents(Varav::GameObject& gameObject, int classID, dynamic_array<Varav::Component*>& out)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        if (IsDerivedFromClassID(gameObject.GetComponentClassIDAtIndex(i), classID))
            if (Varav::Component* component = gameObject.GetComponentPtrAtIndex(i))
                out.push_back(component);
}

void CollectInChildren(Varav::GameObject& gameObject, bool activeOnly, int classID, dynamic_array<Varav::Component*>& out)
{
    // The active test guards only this object's own components; the descent below goes on either
    // way.
    if (!activeOnly || gameObject.IsActive())
        AppendDerivedComponents(gameObject, classID, out);
    Transform* transform = gameObject.GetTransformPtr();
    if (transform == nullptr)
        return;
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
    {
        Transform* child = transform->GetChildPtr(i);
        // A child without a game object is left out with its whole subtree.
        if (child != nullptr && child->GetGameObjectPtr() != nullptr)
            CollectInChildren(child->GetGameObject(), activeOnly, classID, out);
    }
}
}

Varav::GameObject* FindGameObjectWithTag(int tag)
{
    Varav::GameObjectListNode* head = TaggedListHead();
    if (head == nullptr)
        return nullptr;
    for (Varav::GameObjectListNode* node = head->next; node != head; node = node->next)
        if (node->owner->GetTag() == tag)
            return node->owner;
    return nullptr;
}

void FindGameObjectsWithTag(int tag, dynamic_array<Varav::GameObject*>& out)
{
    Varav::GameObjectListNode* head = TaggedListHead();
    if (head == nullptr)
        return;
    for (Varav::GameObjectListNode* node = head->next; node != head; node = node->next)
        if (node->owner->GetTag() == tag)
            out.push_back(node->owner);
}

Behaviour* FindMainCamera()
{
    Varav::GameObjectListNode* head = TaggedListHead();
    if (head == nullptr)
        return nullptr;
    for (Varav::GameObjectListNode* node = head->next; node != head; node = node->next)
    {
        if (node->owner->GetTag() != kMainCameraTag)
            continue;
        // An object that has no camera, or whose first camera is disabled, does not end the
        // search: if a later tagged object has an enabled one, that is returned. The Behaviour
        // test must come before the casts below.
        Varav::Component* camera = node->owner->FindComponentExact(kCameraClassID);
        if (camera == nullptr || !camera->IsDerivedFrom(Behaviour::GetClassIDStatic()))
            continue;
        if (static_cast<Behaviour*>(camera)->GetEnabled())
            return static_cast<Behaviour*>(camera);
    }
    return nullptr;
}

Varav::Component* FindExactComponentInParents(Varav::GameObject& gameObject, int classID)
{
    return FindInParents<true>(gameObject, classID);
}

Varav::Component* FindComponentInParents(Varav::GameObject& gameObject, int classID)
{
    return FindInParents<false>(gameObject, classID);
}

void CollectComponentsInChildren(Varav::GameObject& gameObject, int classID, dynamic_array<Varav::Component*>& out)
{
    CollectInChildren(gameObject, false, classID, out);
}

void CollectActiveComponentsInChildren(Varav::GameObject& gameObject, bool includeInactive, int classID,
                                       dynamic_array<Varav::Component*>& out)
{
    // The flag is turned round: includeInactive true means activeOnly false, which gives the same
    // result as CollectComponentsInChildren.
    CollectInChildren(gameObject, !includeInactive, classID, out);
}

void AwakeObjectCreatedFromScript(Object& object)
{
    object.ResetToDefaults();
    object.ResetFromSurroundings();
    // Comes last, so the awake sees the values both resets left.
    object.AwakeAfterLoad(0);
}

void OpenConsoleFile()
{
    LogMessage("Opening Console File is not supported on this platform.", 0, "", __LINE__, kLogModeError, 0);
}
