/*
 * Keeps a game object's component pairs, name, layer, tag and active state, and fans messages out
 * to its components through the message registry. Two things are derived from that state: a mask
 * of the messages the components support, and membership in one of two process-wide lists, tagged
 * or untagged, for active objects. AwakeAfterLoad rebuilds both, so it has to follow a load.
 * Adding or removing a component refreshes the mask, except through AddComponentInternal, and
 * setting the tag refreshes the list. Stored data is read with its lengths checked against the
 * remaining bytes, and the first length that cannot hold is remembered for GetStoredLengthFault.
 */
#include "Runtime/Core/Scene/GameObject.h"

#include <cstring>
#include <string>

#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/BaseClasses/PersistentManagerHooks.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Scene/SceneServices.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"

namespace Varav
{
namespace
{
// Null before InitializeClass and again after CleanupClass; RelinkActiveNode then leaves objects
// unlisted.
GameObjectLists* gGameObjectLists = nullptr;
// Shared by every unnamed object and recognised by its address, not its content. It keeps m_Name
// from being null and must never be freed or written.
char gEmptyName[1] = {0};

// A component pair on disk: the class ID and a reference of two 32-bit words.
const size_t kSerializedComponentPairSize = 12;
}

// A null prev marks a node that is in no list, so unlinking twice is harmless. The lists are
// circular around a head node, so a linked node has both neighbours and no end of the list needs
// its own case.
void GameObjectListNode::Unlink()
{
    if (prev == nullptr)
        return;
    prev->next = next;
    next->prev = prev;
    prev = nullptr;
    next = nullptr;
}

// The node must be unlinked first, or its old neighbours keep pointing at it. Before a list's head
// means at the list's end: with head and A linked, inserting B before the head gives head, A, B.
void GameObjectListNode::InsertBefore(GameObjectListNode& position)
{
    prev = position.prev;
    next = &position;
    position.prev->next = this;
    position.prev = this;
}

GameObjectLists* GetGameObjectLists()
{
    return gGameObjectLists;
}

IMPLEMENT_OBJECT_CLASS(GameObject)
// Its stored numbers are checked by the class itself, with one line for what it put back.
REGISTER_STORED_VALUES_CHECKED_BY(GameObject, "GameObject::CheckStoredLayer (its layer; its tag is a number naming one of the manager's tags, untagged where none)")

GameObject::GameObject(MemoryLabel label, ObjectCreationMode mode)
    : EditorExtension(label, mode)
    , m_Layer(0)
    , m_Tag(0)
    , m_IsActive(false)
    , m_ActiveCached(255)
    , m_IsDestroying(false)
    , m_IsActivating(false)
    , m_SupportedMessages(0)
    , m_Name(gEmptyName)
{
    // The null links tell Unlink that the node is in no list; the owner leads from a list node
    // back to its object.
    m_ActiveNode.prev = nullptr;
    m_ActiveNode.next = nullptr;
    m_ActiveNode.owner = this;
}

GameObject::~GameObject()
{
    // The node is part of this object, so leaving it linked would have its neighbours point into
    // freed memory.
    m_ActiveNode.Unlink();
    ReleaseName();
}

// Null when the object cannot be produced. The instance ID and the default layer and tag are in
// place before the object awakes, because awaking picks the list by the tag.
GameObject* GameObject::Allocate(int awakeMode, MemoryLabel label)
{
    GameObject* gameObject = ProduceObject<GameObject>(label, kCreateObjectDefault);
    if (gameObject == nullptr)
        return nullptr;
    Object::AssignNewInstanceID(gameObject);
    gameObject->ResetToDefaults();
    gameObject->AwakeAfterLoad(awakeMode);
    return gameObject;
}

void GameObject::InitializeClass()
{
    if (gGameObjectLists != nullptr)
        return;
    gGameObjectLists = VARAV_NEW(GameObjectLists, kMemBaseObject)();
    // A head linked to itself is an empty list. Its null owner tells it from the node of a game
    // object.
    for (GameObjectListNode& head : gGameObjectLists->lists)
    {
        head.prev = &head;
        head.next = &head;
        head.owner = nullptr;
    }
}

void GameObject::CleanupClass()
{
    if (gGameObjectLists != nullptr)
    {
        // Objects may outlive the lists. Unlinking them before the heads are freed leaves their
        // nodes with null links, so a later destructor does not write to a freed head.
        for (GameObjectListNode& head : gGameObjectLists->lists)
            while (head.next != &head)
                head.next->Unlink();
        VARAV_DELETE(gGameObjectLists, kMemBaseObject);
        gGameObjectLists = nullptr;
    }
    DestroyMessageRegistry();
}

void GameObject::AwakeAfterLoad(int awakeMode)
{
    // Neither the mask nor the list membership is transferred, so both are worked out anew from
    // the components, the tag and the active state. The awake mode makes no difference here.
    UpdateSupportedMessages();
    RelinkActiveNode();
}

void GameObject::ResetToDefaults()
{
    m_Layer = 0;
    m_Tag = 0;
}

void GameObject::ReleaseName()
{
    if (m_Name != gEmptyName)
        LabelledFree(m_Name, GetMemoryLabel());
    m_Name = gEmptyName;
}

// The text needs no terminator, as the length decides. It must not point into the current name,
// which is freed before the copy is made. A zero length or a failed allocation leaves the name
// empty.
void GameObject::AssignName(const char* text, size_t length)
{
    ReleaseName();
    if (length == 0)
        return;
    char* copy = static_cast<char*>(VARAV_MALLOC(GetMemoryLabel(), length + 1));
    if (copy == nullptr)
        return;
    std::memcpy(copy, text, length);
    copy[length] = 0;
    m_Name = copy;
}

void GameObject::SetName(const char* name)
{
    // Assigning the object's own name would free the text before copying it. A null name counts as
    // an empty one.
    if (name == m_Name)
        return;
    AssignName(name, name != nullptr ? std::strlen(name) : 0);
}

void GameObject::SetHideFlags(int flags)
{
    Object::SetHideFlags(flags);
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        Component* component = m_Component[i].component.Get();
        if (component != nullptr)
            component->SetHideFlags(flags);
    }
}

Component* GameObject::FindComponentExact(int classID)
{
    for (ComponentPair& pair : m_Component)
        if (pair.classID == classID)
            return pair.component.Get();
    return nullptr;
}

// The first matching pair decides: if its reference yields null, the answer is null even when a
// later pair would match too.
Component* GameObject::FindComponentDerived(int classID)
{
    for (ComponentPair& pair : m_Component)
        if (IsDerivedFromClassID(pair.classID, classID))
            return pair.component.Get();
    return nullptr;
}

// Counts pairs by their class ID alone, so a pair whose component reference yields null is counted
// as well.
int GameObject::CountDerivedComponents(int classID)
{
    int count = 0;
    for (const ComponentPair& pair : m_Component)
        if (IsDerivedFromClassID(pair.classID, classID))
            ++count;
    return count;
}

// Finds the first component, in component order, that is or derives from a class conflicting with
// the given one. The conflict list comes from the scene services; without that service nothing
// conflicts.
Component* GameObject::FindComponentOfAnyClass(int classID)
{
    const SceneServices& services = GetSceneServices();
    if (services.findConflictingClassIDs == nullptr)
        return nullptr;
    std::vector<int> classes;
    services.findConflictingClassIDs(classID, classes);
    if (classes.empty())
        return nullptr;
    for (ComponentPair& pair : m_Component)
        for (int listed : classes)
            if (IsDerivedFromClassID(pair.classID, listed))
                return pair.component.Get();
    return nullptr;
}

int GameObject::GetComponentIndex(const Component* component)
{
    for (size_t i = 0; i < m_Component.size(); ++i)
        if (m_Component[i].component.Get() == component)
            return static_cast<int>(i);
    return -1;
}

Transform* GameObject::GetTransformPtr()
{
    return static_cast<Transform*>(FindComponentExact(kTransformClassID));
}

// Only links the two: no hide flags, no awake, no message, and the mask stays as it was until
// UpdateSupportedMessages next runs.
void GameObject::AddComponentInternal(Component* component)
{
    ComponentPair pair;
    pair.classID = component->GetClassID();
    pair.component = component;
    m_Component.push_back(pair);
    component->SetGameObjectInternal(this);
}

void GameObject::AddComponentAndAwake(Component* component)
{
    ComponentPair pair;
    pair.classID = component->GetClassID();
    pair.component = component;
    // The pair is in the list before the component awakes, so code run by the awake already finds
    // the component and its game object. The message goes out after that, and the new component
    // can receive it too.
    m_Component.push_back(pair);
    component->SetHideFlags(GetHideFlags());
    component->SetGameObjectInternal(this);
    component->AwakeAfterLoad(IsActive() ? 8 : 0);
    MessageData data(2, reinterpret_cast<intptr_t>(component), nullptr);
    SendMessageAny(kOnDidAddComponent, data);
    UpdateSupportedMessages();
}

// An index out of range is ignored. The component is detached, not destroyed, and the pair is gone
// before the component loses its game object.
void GameObject::RemoveComponentAtIndex(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_Component.size())
        return;
    Component* component = m_Component[static_cast<size_t>(index)].component.Get();
    m_Component.erase(m_Component.begin() + index);
    if (component != nullptr)
        component->SetGameObjectInternal(nullptr);
    UpdateSupportedMessages();
}

void GameObject::SetLayer(uint32_t layer)
{
    // A refused layer leaves the old one in place and sends no message.
    if (layer > kMaxLayer)
    {
        LogMessage("A game object can only be in one layer. The layer needs to be in the range [0...31]", 0, "", 700,
                   kLogModeError, 0);
        return;
    }
    m_Layer = layer;
    MessageData data;
    SendMessageAny(kOnLayersChanged, data);
}

void GameObject::SetTag(uint16_t tag)
{
    m_Tag = tag;
    // Zero and nonzero tags live in different lists, so going from tag 0 to 5 moves an active
    // object. Even from 5 to 6 it is linked again, at the end of the same list.
    RelinkActiveNode();
    MessageData data;
    SendMessageAny(kOnLayersChanged, data);
}

void GameObject::WillDestroy()
{
    // Set before the components are told, so that a mask update during their teardown yields zero
    // and notifies none of them.
    m_IsDestroying = true;
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        Component* component = m_Component[i].component.Get();
        if (component != nullptr)
            component->WillDestroyComponent();
    }
}

void GameObject::SendMessageAny(const MessageIdentifier& message, MessageData& data)
{
    if (!IsMessageRegistryCreated() || message.messageID < 0)
        return;
    const MessageRegistry& registry = GetMessageRegistry();
    // The count is read on every step: a handler may add or remove components.
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        // The class ID kept in the pair settles whether the class has a callback at all, before
        // the component reference is resolved.
        const int classID = m_Component[i].classID;
        if (!registry.HasMessageCallback(classID, message.messageID))
            continue;
        Component* component = m_Component[i].component.Get();
        if (component != nullptr)
            MessageRegistry::Dispatch(*registry.GetClassTable(classID), component, message.messageID, data);
    }
}

// Reaches this one component by its own class ID, whether or not it belongs to a game object.
void SendMessageToComponent(Component& component, const MessageIdentifier& message, MessageData& data)
{
    if (!IsMessageRegistryCreated() || message.messageID < 0)
        return;
    GetMessageRegistry().DispatchToClass(component.GetClassID(), &component, message.messageID, data);
}

bool GameObject::WillHandleMessage(const MessageIdentifier& message)
{
    if (!IsMessageRegistryCreated() || message.messageID < 0)
        return false;
    const MessageRegistry& registry = GetMessageRegistry();
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        const int classID = m_Component[i].classID;
        if (!registry.HasMessageCallback(classID, message.messageID))
            continue;
        Component* component = m_Component[i].component.Get();
        // A callback registered for the class is not enough: the component itself may still
        // decline, and the search then goes on.
        if (component != nullptr && registry.CanHandleMessage(component, classID, message.messageID))
            return true;
    }
    return false;
}

uint32_t GameObject::CollectSupportedMessages()
{
    uint32_t mask = 0;
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        Component* component = m_Component[i].component.Get();
        if (component != nullptr)
            mask |= component->GetSupportedMessages();
    }
    return mask;
}

void GameObject::UpdateSupportedMessages()
{
    // Components hear of the mask only when it differs from the old one. If one supports 1 and
    // another 4, the mask is 5; adding a third that supports 4 changes nothing and notifies
    // nobody. While the object is being destroyed the mask just becomes zero.
    const uint32_t old = m_SupportedMessages;
    m_SupportedMessages = 0;
    if (m_IsDestroying)
        return;
    m_SupportedMessages = CollectSupportedMessages();
    if (m_SupportedMessages == old)
        return;
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        Component* component = m_Component[i].component.Get();
        if (component != nullptr)
            component->SupportedMessagesDidChange(m_SupportedMessages);
    }
}

void GameObject::RelinkActiveNode()
{
    // Unlinking comes first, so an object that is no longer active simply drops out of its list.
    m_ActiveNode.Unlink();
    if (gGameObjectLists == nullptr || !IsActive())
        return;
    m_ActiveNode.InsertBefore(gGameObjectLists->lists[m_Tag != 0 ? kTaggedGameObjectList : kUntaggedGameObjectList]);
}

void GameObject::ReadComponentList(BinaryReadTransfer& transfer)
{
    CacheBlockReader& reader = transfer.GetCachedReader();
    int32_t count = 0;
    // The count is checked by dividing the remaining bytes, which cannot overflow as multiplying
    // the count could. With 40 bytes left at most 3 pairs of 12 fit, so a count of 4 is refused,
    // as is any negative one.
    reader.ReadInt32(count);
    // A count the remaining bytes cannot hold is a corrupt object: report it like any other
    // out-of-range read instead of allocating for it.
    if (count < 0 || static_cast<size_t>(count) > reader.GetBytesLeft() / kSerializedComponentPairSize)
    {
        m_StoredLengthFault = kComponentCountLies;
        reader.CheckBounds(reader.GetPosition(),
                           static_cast<size_t>(static_cast<uint32_t>(count)) * kSerializedComponentPairSize);
        m_Component.clear();
        return;
    }
    m_Component.resize(static_cast<size_t>(count));
    for (ComponentPair& pair : m_Component)
        pair.Transfer(transfer);
}

template <class TransferFunction>
void GameObject::TransferName(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsReading())
    {
        CacheBlockReader& reader = transfer.GetCachedReader();
        int32_t length = 0;
        reader.ReadInt32(length);
        // An earlier fault is kept, since a wrong component count also garbles what is read as the
        // name's length. When the hierarchy links are ignored no component list was read, so the
        // name's length alone is to blame.
        if (length < 0 || static_cast<size_t>(length) > reader.GetBytesLeft())
        {
            // Read past a component list, the name's length may be a component's bytes.
            if (m_StoredLengthFault == kStoredLengthsHeld)
                m_StoredLengthFault = (transfer.GetFlags() & kTransferIgnoreHierarchyLinks) != 0 ? kNameLengthLies : kComponentCountOrNameLengthLies;
            reader.CheckBounds(reader.GetPosition(), static_cast<size_t>(static_cast<uint32_t>(length)));
            ReleaseName();
            return;
        }
        ReleaseName();
        if (length > 0)
        {
            char* copy = static_cast<char*>(VARAV_MALLOC(GetMemoryLabel(), static_cast<size_t>(length) + 1));
            reader.Read(copy, static_cast<size_t>(length));
            copy[length] = 0;
            m_Name = copy;
        }
        // Padding follows the text here as in the writing branch, so the tag is read where it was
        // written. From an aligned start, "abc" takes 4 bytes of length, 3 of text and 1 of
        // padding.
        reader.Align4();
    }
    else if constexpr (TransferFunction::IsWriting())
    {
        CacheBlockWriter& writer = transfer.GetCachedWriter();
        const size_t length = std::strlen(m_Name);
        writer.WriteInt32(static_cast<int32_t>(length));
        if (length != 0)
            writer.Write(m_Name, length);
        writer.Align4();
    }
    else if constexpr (TransferFunction::IsTypeTreeTransfer())
    {
        // The type tree needs only the field's type and name, so an empty string stands in for the
        // character buffer.
        std::string layout;
        transfer.Transfer(layout, "m_Name");
    }
}

template <class TransferFunction>
void GameObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::IsTypeTreeTransfer())
        transfer.SetVersion(4);
    if constexpr (TransferFunction::IsReading() && !TransferFunction::IsRemapPPtrTransfer() && !TransferFunction::IsTypeTreeTransfer())
    {
        // Cleared for each read, so a fault from an earlier read of the same object does not carry
        // over.
        m_StoredLengthFault = kStoredLengthsHeld;
        m_ReadAsDefault = false;
    }
    // With the flag set the list is left out of the data altogether, so reading must use the same
    // setting as writing did.
    if ((transfer.GetFlags() & kTransferIgnoreHierarchyLinks) == 0)
    {
        if constexpr (TransferFunction::IsReading())
            ReadComponentList(transfer);
        else
            transfer.Transfer(m_Component, "m_Component", 0x10041);
    }
    transfer.Transfer(m_Layer, "m_Layer");
    TransferName(transfer);
    transfer.Transfer(m_Tag, "m_Tag");
    transfer.Transfer(m_IsActive, "m_IsActive");
    if constexpr (TransferFunction::IsReading() && !TransferFunction::IsRemapPPtrTransfer() && !TransferFunction::IsTypeTreeTransfer())
    {
        // Each object is read over its own bytes: one that ends off them holds a length that lies,
        // though each fitted where it was read (a component count one short reads the last pair as
        // the layer and the name).
        const CacheBlockReader& reader = transfer.GetCachedReader();
        if (m_StoredLengthFault == kStoredLengthsHeld && (reader.IsOutOfBounds() || reader.GetPosition() != reader.GetUpperLimit()))
            m_StoredLengthFault = kComponentCountOrNameLengthLies;
        // Comes after the length checks, because the fault they record decides whether a bad layer
        // is logged or quietly reset.
        CheckStoredLayer();
    }
}

// A phrase to be put into a sentence, or null when the stored lengths held.
const char* GameObject::GetStoredLengthFault() const
{
    switch (m_StoredLengthFault)
    {
    case kComponentCountLies: return "its component count";
    case kNameLengthLies: return "its name's length";
    case kComponentCountOrNameLengthLies: return "its component count or its name's length";
    case kStoredLengthsHeld: break;
    }
    return nullptr;
}

// A layer past the last reached every layer mask as a shift past the mask's width (a layer of -1
// is stored as 4294967295).
void GameObject::CheckStoredLayer()
{
    if (m_Layer <= kMaxLayer)
        return;
    // A layer read where a lying length left the reader is another field's bytes: the file's line
    // for the object tells of the length, and the object is read again as its class's default.
    if (m_StoredLengthFault != kStoredLengthsHeld)
    {
        m_Layer = 0;
        return;
    }
    // The file is asked now: a level's file forgets its objects once they are loaded.
    PersistentManagerHooks* hooks = GetPersistentManagerHooks();
    // Without hooks the path stays empty and the message leaves out the file.
    const std::string path = hooks != nullptr ? hooks->PathNameOfObject(GetInstanceID()) : std::string();
    // The signed cast prints a stored 4294967295 as -1. The joined path text is a temporary that
    // lives until this statement ends, which covers the formatting.
    ErrorStringObject(FormatString("The game object '%s'%s has a stored layer of %d, where a layer is 0 to %d; it is put in layer 0.",
                                   GetName(), path.empty() ? "" : (" in '" + path + "'").c_str(), int32_t(m_Layer), int(kMaxLayer)),
                      GetInstanceID());
    m_Layer = 0;
}

IMPLEMENT_OBJECT_SERIALIZE(GameObject)
}
