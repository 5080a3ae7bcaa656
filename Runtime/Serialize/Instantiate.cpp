/*
 * Clones an object, or the whole GameObject hierarchy it belongs to, by creating blank copies
 * first and filling them afterwards. CollectIsland creates the copies and records source and copy
 * IDs in a table sorted by source. CloneIntoTable then writes each original to memory, reads it
 * into its copy and redirects references through that table. AwakeClonedObjects comes last, so no
 * copy is awakened by this code until all are filled, linked and, where asked for, positioned.
 */
#include "Runtime/Serialize/Instantiate.h"

#include "Runtime/Core/Misc/EngineServices.h"
#include "Runtime/Core/Scene/AwakeFromLoadQueue.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/BinaryReadTransfer.h"
#include "Runtime/Core/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Core/Transfer/ReferenceRemapTransfer.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Serialize/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"

#include <algorithm>
#include <string>

namespace
{
enum
{
    kInstantiateComponentClassID = 2,
    kInstantiateGameObjectClassID = 1,
    kScriptClassID = 114,
    kReservedPairs = 64,
    kReservedBlocks = 256,
    kAwakeFromClone = 4
};

// Compares sources only, so a search can use a pair with any copy ID, such as 0.
bool SourceLess(const InstanceIDRemapPair& a, const InstanceIDRemapPair& b)
{
    return a.source < b.source;
}

// Answers the copy for a source in the table and every other ID unchanged.
class RemapFunctorTempRemapTable : public GenerateIDFunctor
{
public:
    // Keeps a reference, so the table must outlive the functor and stay sorted by source while it
    // is in use.
    explicit RemapFunctorTempRemapTable(const TempRemapTable& table) : m_Table(table) {}
    int32_t GenerateInstanceID(int32_t instanceID, TransferMetaFlags) override
    {
        // With a table holding 10 to 70 and 20 to 71, a reference to 20 becomes 71, while a
        // reference to 15 stops at the pair for 20, does not match and stays 15. References that
        // leave the cloned hierarchy therefore still point at the original target.
        TempRemapTable::const_iterator found =
            std::lower_bound(m_Table.begin(), m_Table.end(), InstanceIDRemapPair{instanceID, 0}, &SourceLess);
        return found != m_Table.end() && found->source == instanceID ? found->copy : instanceID;
    }

private:
    const TempRemapTable& m_Table;
};

void AddPair(TempRemapTable& table, Object& source, Object& copy)
{
    table.push_back(InstanceIDRemapPair{source.GetInstanceID(), copy.GetInstanceID()});
}

// Creates a blank object of the source's class, or null when the class cannot be created. For
// script objects the engine hook runs here, ahead of the SerializeRead in CloneIntoTable.
Object* ProduceClone(Object& source)
{
    Object* copy = Object::CreateByClassID(source.GetClassID(), 0, kMemBaseObject, kCreateObjectDefault);
    if (copy != nullptr && source.IsDerivedFrom(kScriptClassID))
    {
        const EngineServices& services = GetEngineServices();
        if (services.setScriptFromTemplate != nullptr)
            services.setScriptFromTemplate(*copy, source);
    }
    return copy;
}

Varav::GameObject* CastToGameObject(Object* object)
{
    return object != nullptr && object->IsDerivedFrom(kInstantiateGameObjectClassID) ? static_cast<Varav::GameObject*>(object)
                                                                          : nullptr;
}

// Copies one GameObject with its components, then recurses into the children of its transform. The
// result is the copied transform, which the caller uses to link parent and child. A null result
// does not mean that nothing was made: without a transform, the GameObject and its components are
// already in the table.
Transform* CollectHierarchy(Varav::GameObject& gameObject, Transform* transform, TempRemapTable& table)
{
    Object* created = Object::CreateByClassID(kInstantiateGameObjectClassID, 0, kMemBaseObject, kCreateObjectDefault);
    Varav::GameObject* copy = CastToGameObject(created);
    if (copy == nullptr)
        return nullptr;
    AddPair(table, gameObject, *copy);

    Varav::GameObject::Container& components = copy->GetComponentContainerInternal();
    // Whatever the new object starts with is dropped, so the list ends up holding just the copies,
    // in the source's order.
    components.clear();
    components.reserve(size_t(gameObject.GetComponentCount()));
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Varav::Component* component = gameObject.GetComponentPtrAtIndex(i);
        if (component == nullptr)
            continue;
        Varav::Component* componentCopy = CastToComponent(ProduceClone(*component));
        // A class that cannot be produced leaves no hole in the copy's component list.
        if (componentCopy == nullptr)
            continue;
        Varav::GameObject::ComponentPair pair;
        pair.classID = gameObject.GetComponentClassIDAtIndex(i);
        pair.component = componentCopy;
        components.push_back(pair);
        componentCopy->SetGameObjectInternal(copy);
        AddPair(table, *component, *componentCopy);
    }

    if (transform == nullptr)
        return nullptr;
    Transform* transformCopy = static_cast<Transform*>(copy->FindComponentExact(Varav::kTransformClassID));
    if (transformCopy == nullptr)
        return nullptr;
    Transform::Container& children = transformCopy->GetChildrenInternal();
    children.clear();
    children.reserve(size_t(transform->GetChildrenCount()));
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
    {
        Transform* child = transform->GetChildPtr(i);
        Varav::GameObject* childObject = child != nullptr ? child->GetGameObjectPtr() : nullptr;
        if (childObject == nullptr)
            continue;
        Transform* childCopy = CollectHierarchy(*childObject, child, table);
        if (childCopy == nullptr)
            continue;
        // Parent and child links are set by hand, since the transfers in CloneIntoTable run with
        // kTransferIgnoreHierarchyLinks. The topmost copy gets no parent link here.
        childCopy->GetParentLinkInternal() = transformCopy;
        children.push_back(LazyObjectPtr<Transform>(childCopy));
    }
    return transformCopy;
}

// Given a component, this copies its entire GameObject and the children below, not the component
// alone. An object that is neither a GameObject nor attached to one is copied by itself.
void CollectIsland(Object& source, TempRemapTable& table)
{
    table.reserve(kReservedPairs);
    Varav::GameObject* gameObject = CastToGameObject(&source);
    if (gameObject == nullptr)
    {
        if (Varav::Component* component = CastToComponent(&source))
            gameObject = component->GetGameObjectPtr();
    }
    if (gameObject != nullptr)
        CollectHierarchy(*gameObject, static_cast<Transform*>(gameObject->FindComponentExact(Varav::kTransformClassID)), table);
    else if (Object* copy = ProduceClone(source))
        AddPair(table, source, *copy);

    // The first pair of a source stays.
    std::stable_sort(table.begin(), table.end(), &SourceLess);
    table.erase(std::unique(table.begin(), table.end(),
                            [](const InstanceIDRemapPair& a, const InstanceIDRemapPair& b) { return a.source == b.source; }),
                table.end());
}

Object* CloneIntoTable(Object& source, TempRemapTable& table)
{
    // All copies must exist before the first transfer, so that a reference to an object later in
    // the table can already be redirected.
    CollectIsland(source, table);

    BlockMemoryCacheWriter memory(kMemTempAlloc, kReservedBlocks);
    RemapFunctorTempRemapTable functor(table);
    ReferenceRemapTransfer remap(kTransferIgnoreHierarchyLinks, true);
    remap.SetGenerateIDFunctor(&functor);

    for (const InstanceIDRemapPair& pair : table)
    {
        Object* original = DerefInstanceID(pair.source);
        Object* copy = DerefInstanceID(pair.copy);
        if (original == nullptr || copy == nullptr)
            continue;

        BinaryWriteTransfer write(kTransferIgnoreHierarchyLinks);
        write.GetCachedWriter().InitWrite(memory);
        original->SerializeWrite(write);
        write.GetCachedWriter().EndWrite();

        // The length is taken after EndWrite has finished the write, and it bounds what the copy
        // may read.
        const size_t length = memory.GetFileLength();
        MemoryCacherReadBlocks blocks(memory.GetBlocks(), length, BlockMemoryCacheWriter::kBlockSize);
        BinaryReadTransfer read(kTransferIgnoreHierarchyLinks);
        read.GetCachedReader().InitRead(blocks, 0, length);
        copy->SerializeRead(read);
        read.GetCachedReader().EndRead();

        // Has to follow SerializeRead, which fills the copy with the source's own reference IDs;
        // remapping earlier would be overwritten.
        copy->SerializeRemapPPtrs(remap);
    }

    // The table is searched for the object asked for, so cloning a component answers the
    // component's copy rather than its GameObject's. Null means that no copy of the source was
    // made.
    TempRemapTable::const_iterator found = std::lower_bound(
        table.begin(), table.end(), InstanceIDRemapPair{source.GetInstanceID(), 0}, &SourceLess);
    if (found == table.end() || found->source != source.GetInstanceID())
        return nullptr;
    return DerefInstanceID(found->copy);
}

// Turns "Crate" into "Crate(Clone)", and cloning that copy gives "Crate(Clone)(Clone)". The
// callers pass just the object they return, so copied children are not renamed.
void Rename(Object& copy)
{
    const std::string name = std::string(copy.GetName()) + "(Clone)";
    copy.SetName(name.c_str());
}
}

Varav::Component* CastToComponent(Object* object)
{
    return object != nullptr && object->IsDerivedFrom(kInstantiateComponentClassID) ? static_cast<Varav::Component*>(object)
                                                                         : nullptr;
}

// Expects an empty table, because CollectIsland appends to it and leftover pairs would be
// transferred again. The caller must hand the same table to AwakeClonedObjects afterwards.
// Position and rotation are ignored when the copy has no transform.
Object* CloneObjectWithoutAwake(Object& source, const Vector3f& position, const Quaternionf& rotation,
                                TempRemapTable& table)
{
    Object* copy = CloneIntoTable(source, table);
    if (copy == nullptr)
        return nullptr;
    Transform* transform = nullptr;
    if (Varav::Component* component = CastToComponent(copy))
    {
        if (Varav::GameObject* gameObject = component->GetGameObjectPtr())
            transform = static_cast<Transform*>(gameObject->FindComponentExact(Varav::kTransformClassID));
    }
    else if (Varav::GameObject* gameObject = CastToGameObject(copy))
        transform = static_cast<Transform*>(gameObject->FindComponentExact(Varav::kTransformClassID));
    Rename(*copy);
    if (transform != nullptr)
    {
        transform->SetPosition(position);
        transform->SetRotation(rotation);
    }
    return copy;
}

void AwakeClonedObjects(TempRemapTable& table)
{
    // All copies are queued before any is awakened, which lets the queue order them by execution
    // order across the whole hierarchy.
    LoadedObjectAwakeQueue queue(kMemTempAlloc);
    queue.Reserve(table.size());
    for (const InstanceIDRemapPair& pair : table)
    {
        Object* copy = DerefInstanceID(pair.copy);
        if (copy == nullptr)
            continue;
        // A copy starts without hide flags, whatever its source had.
        copy->SetHideFlags(0);
        queue.Add(*copy);
    }
    queue.AwakeAllByExecutionOrder(kAwakeFromClone);
}

Object* CloneObject(Object& source)
{
    TempRemapTable table;
    Object* copy = CloneIntoTable(source, table);
    if (copy != nullptr)
        Rename(*copy);
    // Runs even when the copy is null, since the table may still hold other objects that were
    // created.
    AwakeClonedObjects(table);
    return copy;
}

Object* CloneObjectAt(Object& source, const Vector3f& position, const Quaternionf& rotation)
{
    TempRemapTable table;
    // The transform is set before the awakening below, so the copies wake at their final place.
    Object* copy = CloneObjectWithoutAwake(source, position, rotation, table);
    AwakeClonedObjects(table);
    return copy;
}
