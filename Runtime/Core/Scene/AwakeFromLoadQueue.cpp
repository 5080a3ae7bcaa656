#include "Runtime/Core/Scene/AwakeFromLoadQueue.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/BaseClasses/PersistentManagerHooks.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Scene/Component.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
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

// The file a loaded object came from, as its errors name it: " in '<path>'", or nothing.
std::string InFileOf(int32_t instanceID)
{
    PersistentManagerHooks* hooks = GetPersistentManagerHooks();
    const std::string path = hooks != nullptr ? hooks->PathNameOfObject(instanceID) : std::string();
    return path.empty() ? std::string() : " in '" + path + "'";
}

// What the mend of one load did, kind by kind, for its one line: the first game object it
// touched names the file, and the first it dropped is named too.
struct ListDamage
{
    enum Kind
    {
        kRemoved,
        kMoved,
        kListedAgain,
        kReclassed,
        kExtraTransform,
        kNoTransform,
        kKindCount
    };
    size_t counts[kKindCount] = {};
    std::string first;
    std::string firstDropped;
    std::string firstReclassed;
    // " in '<path>'" where the load knows it.
    std::string file;

    void Add(Kind kind, Varav::GameObject& gameObject)
    {
        if (counts[kind]++ == 0 && kind == kNoTransform)
            firstDropped = gameObject.GetName();
        if (first.empty())
        {
            const std::string asked = InFileOf(gameObject.GetInstanceID());
            first = "game object '" + std::string(gameObject.GetName()) + "'" + (asked.empty() ? file : asked);
        }
    }

    void Report() const
    {
        static const char* const kParts[kKindCount] = {
            "%zu entry(ies) naming another game object's component or repeated, removed",
            "%zu component(s) naming a game object that does not list them, given to the one that does",
            "%zu component(s) their game object did not list, listed again",
            "%zu entry(ies) under another class than their component's%s, given its class",
            "%zu Transform(s) past a game object's first, dropped, their children left at the top",
            "%zu game object(s) without a Transform of their own, dropped with their components%s"};
        std::string parts;
        for (int kind = 0; kind < kKindCount; ++kind)
        {
            if (counts[kind] == 0)
                continue;
            const std::string detail = kind == kReclassed ? firstReclassed : kind == kNoTransform ? " ('" + firstDropped + "' first)" : "";
            parts += (parts.empty() ? "" : "; ") + FormatString(kParts[kind], counts[kind], detail.c_str());
        }
        if (!parts.empty())
            ErrorString(FormatString("Loaded game objects have damaged component lists (%s first): %s.", first.c_str(), parts.c_str()));
    }
};

// A component left out of the scene: out of its parent's list and every loaded child's father
// link when it is a transform (those children become roots), then deleted, which also tells its
// file it is gone, so that no later reference reads it back from there.
void DropComponent(Varav::Component& component, const std::vector<Varav::Component*>& loaded)
{
    if (Transform* transform = dynamic_cast<Transform*>(&component))
    {
        const int32_t id = transform->GetInstanceID();
        transform->RemoveFromParentChildList();
        for (Varav::Component* other : loaded)
            if (Transform* child = dynamic_cast<Transform*>(other))
                if (child != transform && child->GetParentLinkInternal().GetInstanceID() == id)
                    child->GetParentLinkInternal().SetInstanceID(0);
        transform->GetParentLinkInternal().SetInstanceID(0);
        transform->GetChildrenInternal().clear();
    }
    component.SetGameObjectInternal(nullptr);
    DeleteObject(&component);
}

// What the scene takes for granted of every loaded game object: it lists each of its components
// once, under the component's own class; each listed component names it back; exactly one of them
// is a Transform, through which it is placed, drawn and stepped. A damaged file breaks any of it,
// and a game object destroyed with the components it lists would leave a component listed twice
// dangling in the other list. Mended here before anything wakes, with one error for the load that
// names the first game object touched and its file and tells how many of each kind:
// - an entry repeated in one list is removed;
// - an entry for a component that names another game object listing it is removed; one that names
//   a game object not listing it goes to the first game object that does;
// - an entry under another class than its component's takes the component's;
// - a component no game object lists is listed again by the game object it names;
// - a second Transform of one game object is dropped, its children left at the top;
// - a game object left without a Transform is dropped with its components.
// A component not loaded yet may come with a later file: its entry stays.
void MendComponentLinks(std::vector<Varav::GameObject*>& gameObjects, std::vector<Varav::Component*>& components, const std::string& file)
{
    auto loadedComponent = [](int32_t id) {
        return id != 0 ? dynamic_cast<Varav::Component*>(Object::FindLoadedObject(id)) : nullptr;
    };
    auto lists = [](Varav::GameObject& gameObject, int32_t componentID) {
        for (const Varav::GameObject::ComponentPair& entry : gameObject.GetComponentContainerInternal())
            if (entry.component.GetInstanceID() == componentID)
                return true;
        return false;
    };
    ListDamage damage;
    damage.file = file;
    for (Varav::GameObject* gameObject : gameObjects)
    {
        Varav::GameObject::Container& entries = gameObject->GetComponentContainerInternal();
        const int32_t ownerID = gameObject->GetInstanceID();
        size_t kept = 0;
        for (size_t i = 0; i < entries.size(); ++i)
        {
            const int32_t id = entries[i].component.GetInstanceID();
            Varav::Component* component = loadedComponent(id);
            bool repeated = false;
            for (size_t k = 0; k < kept && !repeated; ++k)
                repeated = id != 0 && entries[k].component.GetInstanceID() == id;
            bool keep = !repeated;
            if (keep && component != nullptr && component->GetGameObjectLink().GetInstanceID() != ownerID)
            {
                const int32_t namedID = component->GetGameObjectLink().GetInstanceID();
                Varav::GameObject* named = namedID != 0 ? dynamic_cast<Varav::GameObject*>(Object::FindLoadedObject(namedID)) : nullptr;
                keep = named == nullptr || !lists(*named, id);
                if (keep)
                {
                    damage.Add(ListDamage::kMoved, *gameObject);
                    component->SetGameObjectInternal(gameObject);
                }
            }
            if (!keep)
            {
                damage.Add(ListDamage::kRemoved, *gameObject);
                continue;
            }
            if (component != nullptr && entries[i].classID != component->GetClassID())
            {
                if (damage.counts[ListDamage::kReclassed] == 0)
                    damage.firstReclassed = FormatString(" (the first a %s listed as class %d)", component->GetClassName().c_str(), entries[i].classID);
                damage.Add(ListDamage::kReclassed, *gameObject);
                entries[i].classID = component->GetClassID();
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

    // Components their game object does not list, where no other game object took them: listed
    // by it again.
    for (Varav::Component* component : components)
    {
        const int32_t id = component->GetGameObjectLink().GetInstanceID();
        Varav::GameObject* gameObject = id != 0 ? dynamic_cast<Varav::GameObject*>(Object::FindLoadedObject(id)) : nullptr;
        if (gameObject == nullptr || lists(*gameObject, component->GetInstanceID()))
            continue;
        // A game object its file read as its class's default lists none: its line told of it.
        if (!gameObject->WasReadAsDefault())
            damage.Add(ListDamage::kListedAgain, *gameObject);
        Varav::GameObject::Container& entries = gameObject->GetComponentContainerInternal();
        Varav::GameObject::ComponentPair entry;
        entry.classID = component->GetClassID();
        entry.component = component;
        // A Transform goes first where the game object lists none, else last, past the one it has.
        const bool first = dynamic_cast<Transform*>(component) != nullptr && gameObject->GetTransformPtr() == nullptr;
        entries.insert(first ? entries.begin() : entries.end(), entry);
        gameObject->UpdateSupportedMessages();
    }

    // Each game object's Transforms past its first, and game objects without one.
    PersistentManagerHooks* hooks = GetPersistentManagerHooks();
    std::vector<Varav::Component*> dropped;
    std::vector<Varav::GameObject*> droppedGameObjects;
    for (Varav::GameObject* gameObject : gameObjects)
    {
        Varav::GameObject::Container& entries = gameObject->GetComponentContainerInternal();
        bool hasTransform = false;
        for (size_t i = 0; i < entries.size();)
        {
            const int32_t id = entries[i].component.GetInstanceID();
            Varav::Component* component = loadedComponent(id);
            if (dynamic_cast<Transform*>(component) == nullptr)
            {
                // A Transform its file holds but has not read yet comes with a later read.
                hasTransform = hasTransform || (component == nullptr && entries[i].classID == Varav::kTransformClassID && id != 0 &&
                                                hooks != nullptr && hooks->IsObjectStored(id));
                ++i;
                continue;
            }
            if (!hasTransform)
            {
                hasTransform = true;
                ++i;
                continue;
            }
            damage.Add(ListDamage::kExtraTransform, *gameObject);
            entries.erase(entries.begin() + long(i));
            dropped.push_back(component);
            gameObject->UpdateSupportedMessages();
        }
        if (!hasTransform)
        {
            damage.Add(ListDamage::kNoTransform, *gameObject);
            droppedGameObjects.push_back(gameObject);
        }
    }
    // Named while the game objects are still there.
    damage.Report();

    for (Varav::GameObject* gameObject : droppedGameObjects)
    {
        for (const Varav::GameObject::ComponentPair& entry : gameObject->GetComponentContainerInternal())
            if (Varav::Component* component = loadedComponent(entry.component.GetInstanceID()))
                if (std::find(dropped.begin(), dropped.end(), component) == dropped.end())
                    dropped.push_back(component);
        gameObject->GetComponentContainerInternal().clear();
    }
    for (Varav::Component* component : dropped)
    {
        DropComponent(*component, components);
        components.erase(std::remove(components.begin(), components.end(), component), components.end());
    }
    for (Varav::GameObject* gameObject : droppedGameObjects)
    {
        DeleteObject(gameObject);
        gameObjects.erase(std::remove(gameObjects.begin(), gameObjects.end(), gameObject), gameObjects.end());
    }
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
        if (object == nullptr)
            continue;
        TellStoredFieldFaults(*object);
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
    const std::string file = m_FilePath.empty() ? std::string() : " in '" + m_FilePath + "'";
    MendComponentLinks(gameObjects, components, file);
    std::vector<Transform*> transforms;
    for (LabelledGrowableArray<Item>& bucket : m_Buckets)
        for (const Item& item : bucket)
            if (Transform* transform = dynamic_cast<Transform*>(Object::FindLoadedObject(item.instanceID)))
                transforms.push_back(transform);
    Transform::MendLoadedHierarchy(transforms.data(), transforms.size(), m_FilePath);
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
    m_FilePath.clear();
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
