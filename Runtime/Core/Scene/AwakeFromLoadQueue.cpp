#include "Runtime/Core/Scene/AwakeFromLoadQueue.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Scene/Component.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/SceneServices.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Core/Utilities/Word.h"

namespace
{
enum
{
    kAwakeQueueGameObjectClassID = 1,
    kAwakeQueueComponentClassID = 2,
    kGameManagerClassID = 9,
    kRigidbody2DClassID = 50,
    kRigidbodyClassID = 54,
    kAnimatorClassID = 95,
    kTerrainDataClassID = 156,
    kCanvasClassID = 223
};

// A game object takes the components it lists with it when it is destroyed, and activation links
// each listed component to the game object listing it: a component listed by two game objects, or
// twice by one, would be destroyed with the first and left dangling in the other list, and one that
// names a game object not listing it would outlive that game object with its link dangling. A
// game object's entry for a loaded component that names another game object, or that repeats an
// entry, is removed; a loaded component whose game object does not list it is then left without
// one (a transform also out of its parent's list). One error for each, telling how many.
void MendComponentLinks(const std::vector<Varav::GameObject*>& gameObjects, const std::vector<Varav::Component*>& components)
{
    size_t removed = 0;
    std::string firstOwner;
    for (Varav::GameObject* gameObject : gameObjects)
    {
        Varav::GameObject::Container& entries = gameObject->GetComponentContainerInternal();
        const int32_t ownerID = gameObject->GetInstanceID();
        size_t kept = 0;
        for (size_t i = 0; i < entries.size(); ++i)
        {
            const int32_t id = entries[i].component.GetInstanceID();
            Varav::Component* component =
                id != 0 ? dynamic_cast<Varav::Component*>(Object::FindLoadedObject(id)) : nullptr;
            bool repeated = false;
            for (size_t k = 0; k < kept && !repeated; ++k)
                repeated = id != 0 && entries[k].component.GetInstanceID() == id;
            // A component not loaded yet may come with a later file: its entry stays.
            if (repeated || (component != nullptr && component->GetGameObjectLink().GetInstanceID() != ownerID))
            {
                if (removed++ == 0)
                    firstOwner = gameObject->GetName();
                continue;
            }
            if (kept != i)
                entries[kept] = entries[i];
            ++kept;
        }
        if (kept != entries.size())
        {
            entries.resize(kept);
            gameObject->UpdateSupportedMessages();
        }
    }
    if (removed != 0)
        ErrorString(FormatString("Loaded game objects list %zu component(s) that name another game object or are listed "
                                 "twice ('%s' first); those entries are removed.",
                                 removed, firstOwner.c_str()));

    size_t unlinked = 0;
    std::string firstName, firstClass;
    for (Varav::Component* component : components)
    {
        const int32_t id = component->GetGameObjectLink().GetInstanceID();
        Varav::GameObject* gameObject = id != 0 ? dynamic_cast<Varav::GameObject*>(Object::FindLoadedObject(id)) : nullptr;
        if (gameObject == nullptr)
            continue;
        bool listed = false;
        for (const Varav::GameObject::ComponentPair& entry : gameObject->GetComponentContainerInternal())
            listed = listed || entry.component.GetInstanceID() == component->GetInstanceID();
        if (listed)
            continue;
        if (unlinked++ == 0)
        {
            firstName = gameObject->GetName();
            firstClass = component->GetClassName();
        }
        if (Transform* transform = dynamic_cast<Transform*>(component))
        {
            transform->RemoveFromParentChildList();
            transform->GetParentLinkInternal().SetInstanceID(0);
        }
        component->SetGameObjectInternal(nullptr);
    }
    if (unlinked != 0)
        ErrorString(FormatString("%zu loaded component(s) name a game object that does not list them (a %s of '%s' "
                                 "first); they are left without a game object.",
                                 unlinked, firstClass.c_str(), firstName.c_str()));
}
} // namespace

LoadedObjectAwakeQueue::LoadedObjectAwakeQueue(MemoryLabel label)
    : m_Buckets{LabelledGrowableArray<Item>(label), LabelledGrowableArray<Item>(label),
                LabelledGrowableArray<Item>(label), LabelledGrowableArray<Item>(label),
                LabelledGrowableArray<Item>(label), LabelledGrowableArray<Item>(label),
                LabelledGrowableArray<Item>(label), LabelledGrowableArray<Item>(label)}
{
}

int LoadedObjectAwakeQueue::GetBucketOfClass(int classID)
{
    switch (classID)
    {
    case kAnimatorClassID:
        return 5;
    case kMonoBehaviourClassID:
        return 7;
    case kTerrainDataClassID:
        return 6;
    case kRigidbody2DClassID:
    case kRigidbodyClassID:
        return 2;
    case kAwakeQueueGameObjectClassID:
        return 4;
    case kCanvasClassID:
        return 3;
    default:
        break;
    }
    if (IsDerivedFromClassID(classID, kAwakeQueueComponentClassID))
        return 4;
    if (IsDerivedFromClassID(classID, kGameManagerClassID))
        return 0;
    return 1;
}

void LoadedObjectAwakeQueue::Reserve(size_t n)
{
    for (int i = 1; i < kBucketCount; ++i)
        m_Buckets[i].Reserve(n);
}

void LoadedObjectAwakeQueue::Add(Object& object)
{
    const int classID = object.GetClassID();
    m_Buckets[GetBucketOfClass(classID)].PushBack(Item{&object, object.GetInstanceID(), classID});
}

void LoadedObjectAwakeQueue::RegisterAll()
{
    Object::LockObjectMap();
    for (LabelledGrowableArray<Item>& bucket : m_Buckets)
        for (Item& item : bucket)
            Object::RegisterWithClassID(item.object);
    Object::UnlockObjectMap();
}

void LoadedObjectAwakeQueue::AwakeBucket(int bucket, int awakeMode)
{
    // Indexing, not iterators: an awake call may queue nothing here, but it may destroy objects
    // that come later, which the lookup by ID then skips.
    for (size_t i = 0; i < m_Buckets[bucket].Size(); ++i)
    {
        Object* object = PPtr<Object>(m_Buckets[bucket][i].instanceID).Deref();
        if (object != nullptr)
            object->AwakeAfterLoad(awakeMode);
    }
}

void LoadedObjectAwakeQueue::SortBucketByID(int bucket)
{
    std::sort(m_Buckets[bucket].begin(), m_Buckets[bucket].end(),
              [](const Item& a, const Item& b) { return a.instanceID < b.instanceID; });
}

void LoadedObjectAwakeQueue::AwakeBucketSortedByID(int bucket, int awakeMode)
{
    SortBucketByID(bucket);
    AwakeBucket(bucket, awakeMode);
}

void LoadedObjectAwakeQueue::AwakeAllSortedByID(int awakeMode)
{
    // A loaded hierarchy is whole before anything in it wakes: activation and the transforms'
    // own awake walk it.
    std::vector<Varav::GameObject*> gameObjects;
    std::vector<Varav::Component*> components;
    for (LabelledGrowableArray<Item>& bucket : m_Buckets)
        for (const Item& item : bucket)
        {
            Object* object = Object::FindLoadedObject(item.instanceID);
            if (Varav::GameObject* gameObject = dynamic_cast<Varav::GameObject*>(object))
                gameObjects.push_back(gameObject);
            else if (Varav::Component* component = dynamic_cast<Varav::Component*>(object))
                components.push_back(component);
        }
    MendComponentLinks(gameObjects, components);
    std::vector<Transform*> transforms;
    for (LabelledGrowableArray<Item>& bucket : m_Buckets)
        for (const Item& item : bucket)
            if (Transform* transform = dynamic_cast<Transform*>(Object::FindLoadedObject(item.instanceID)))
                transforms.push_back(transform);
    Transform::MendLoadedHierarchy(transforms.data(), transforms.size());
    for (int i = 0; i < kBucketCount; ++i)
        AwakeBucketSortedByID(i, awakeMode);
}

void LoadedObjectAwakeQueue::AwakeAllByExecutionOrder(int awakeMode)
{
    for (int i = 0; i < kBucketCount; ++i)
    {
        if (i == kScriptBucket && m_Buckets[i].Size() > 1)
        {
            // The order of every item is looked up once, not once per comparison.
            struct Keyed
            {
                int order;
                Item item;
            };
            LabelledGrowableArray<Keyed> keyed(kMemTempAlloc);
            keyed.Reserve(m_Buckets[i].Size());
            for (const Item& item : m_Buckets[i])
                keyed.PushBack(Keyed{GetScriptExecutionOrder(item.instanceID), item});
            std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
                return a.order != b.order ? a.order < b.order : a.item.instanceID > b.item.instanceID;
            });
            for (size_t k = 0; k < keyed.Size(); ++k)
                m_Buckets[i][k] = keyed[k].item;
        }
        AwakeBucket(i, awakeMode);
    }
}

void LoadedObjectAwakeQueue::Clear()
{
    for (LabelledGrowableArray<Item>& bucket : m_Buckets)
        bucket.Clear();
}

void LoadedObjectAwakeQueue::ClearBucket(int bucket)
{
    m_Buckets[bucket].Clear();
}

int GetScriptExecutionOrder(int32_t instanceID)
{
    Object* object = PPtr<Object>(instanceID).Deref();
    if (object == nullptr || !object->IsDerivedFrom(kMonoBehaviourClassID))
        return 0;
    const SceneServices& services = GetSceneServices();
    return services.getScriptExecutionOrder != nullptr ? services.getScriptExecutionOrder(*object) : 0;
}

bool CompareInstanceIDsByExecutionOrder(int32_t a, int32_t b)
{
    const int orderA = GetScriptExecutionOrder(a);
    const int orderB = GetScriptExecutionOrder(b);
    return orderA != orderB ? orderA < orderB : a < b;
}
