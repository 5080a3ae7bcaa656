#pragma once
// The scene entity: a named, layered, tagged container of components. A game object that lives
// in a scene has exactly one Transform, through which its parent and children are found. Messages
// reach its components through the message registry's per-class support bits, so an unsupported
// message costs one bit test per component and no dereference. Main thread only.

#include <cstdint>
#include <vector>

#include "Runtime/Core/BaseClasses/MessageIdentifier.h"
#include "Runtime/Core/GameCode/EditorExtension.h"
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Scene/Component.h"
#include "Runtime/Core/Scene/LazyObjectPtr.h"
#include "Runtime/Core/Transfer/TransferFlags.h"

class LoadedObjectAwakeQueue;
class Transform;

namespace Varav
{
class GameObject;

// Intrusive node of the global game-object lists. A head node points to itself both ways; a node
// in no list has null links.
struct GameObjectListNode
{
    GameObjectListNode* prev;
    GameObjectListNode* next;
    GameObject* owner;

    bool IsLinked() const { return prev != nullptr; }
    void Unlink();
    // Links this node at the end of the list whose head is given.
    void InsertBefore(GameObjectListNode& position);
};

// List 0 holds the active game objects with a tag, list 1 the active untagged ones; linking
// appends, so a walk from the head sees game objects in the order they were last linked.
struct GameObjectLists
{
    GameObjectListNode lists[2];
};

enum
{
    kTaggedGameObjectList = 0,
    kUntaggedGameObjectList = 1
};

// Null before GameObject::InitializeClass and after GameObject::CleanupClass.
GameObjectLists* GetGameObjectLists();

// Bits of the supported-messages mask.
enum SupportedMessageBits : uint32_t
{
    kSupportsCollisionStay = 0x1,
    kSupportsCollisionEnterExit = 0x2,
    kSupportsTransformChanged = 0x8,
    kSupportsOnWillRenderObject = 0x10,
    kSupportsVelocityChanged = 0x20,
    kSupportsOnAnimatorMove = 0x40,
    kSupportsOnAnimatorIK = 0x80,
    kSupportsCollision2D = 0x100
};

enum
{
    kTransformClassID = 4,
    kMaxLayer = 31
};

class GameObject : public EditorExtension
{
    DECLARE_OBJECT_CLASS(GameObject, EditorExtension, 1)
public:
    struct ComponentPair
    {
        int32_t classID;
        LazyObjectPtr<Component> component;

        static const char* GetTypeString() { return "pair"; }
        template <class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(classID, "first");
            transfer.Transfer(component, "second");
        }
    };
    typedef std::vector<ComponentPair, stl_allocator<ComponentPair, kMemBaseObject>> Container;

    GameObject(MemoryLabel label, ObjectCreationMode mode);
    ~GameObject() override;

    // Allocates in the label, registers under a new instance ID, resets and awakes with the mode.
    static GameObject* Allocate(int awakeMode, MemoryLabel label = kMemBaseObject);

    // The class's init and cleanup callbacks: the global lists, and at cleanup also the message
    // registry.
    static void InitializeClass();
    static void CleanupClass();

    void AwakeAfterLoad(int awakeMode) override;
    void ResetToDefaults() override;
    const char* GetName() const override { return m_Name; }
    void SetName(const char* name) override;
    void SetHideFlags(int flags) override;

    // Components.
    int GetComponentCount() const { return static_cast<int>(m_Component.size()); }
    Component& GetComponentAtIndex(int index) { return *m_Component[static_cast<size_t>(index)].component.Get(); }
    Component* GetComponentPtrAtIndex(int index) { return m_Component[static_cast<size_t>(index)].component.Get(); }
    int GetComponentClassIDAtIndex(int index) const { return m_Component[static_cast<size_t>(index)].classID; }
    Container& GetComponentContainerInternal() { return m_Component; }

    Component* FindComponentExact(int classID);
    Component* FindComponentDerived(int classID);
    int CountDerivedComponents(int classID);
    Component* FindComponentOfAnyClass(int classID);
    int GetComponentIndex(const Component* component);
    Transform* GetTransformPtr();

    void AddComponentInternal(Component* component);
    void AddComponentAndAwake(Component* component);
    void RemoveComponentAtIndex(int index);

    // State.
    uint32_t GetLayer() const { return m_Layer; }
    void SetLayer(uint32_t layer);
    uint32_t GetLayerMask() const { return 1u << m_Layer; }
    uint16_t GetTag() const { return m_Tag; }
    void SetTag(uint16_t tag);
    bool IsActiveFlagSet() const { return m_IsActive; }
    uint8_t GetCachedActiveState() const { return m_ActiveCached; }
    bool IsDestroying() const { return m_IsDestroying; }
    bool IsActivating() const { return m_IsActivating; }
    void WillDestroy();

    // Activation.
    bool IsActive();
    void Activate();
    void Deactivate(int operation);
    void SetActive(bool active);
    void SetActiveFlagRecursively(bool active);
    void SetActiveRecursively(bool active);
    void UpdateActivation(int operation);
    void UpdateActivationRecursively(int operation, LoadedObjectAwakeQueue& queue);
    void TransformParentHasChanged();

    // Messages.
    void SendMessageAny(const MessageIdentifier& message, MessageData& data);
    bool WillHandleMessage(const MessageIdentifier& message);
    uint32_t GetSupportedMessages() const { return m_SupportedMessages; }
    void UpdateSupportedMessages();
    uint32_t CollectSupportedMessages();

    // Lists.
    void RelinkActiveNode();
    const GameObjectListNode& GetActiveNode() const { return m_ActiveNode; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // The stored length its last read found lying, in the words of the file's line for the object
    // ("its component count"); null when it read whole. The file's reader asks it before it reads
    // the object again as its class's default.
    const char* GetStoredLengthFault() const;
    // Set by the file's reader once the object is read as its class's default for a lying length,
    // after its line: the components naming it are then listed again without a line of their own.
    // Cleared by the next read.
    void NoteReadAsDefault() { m_ReadAsDefault = true; }
    bool WasReadAsDefault() const { return m_ReadAsDefault; }

private:
    // Puts a stored layer past the last in layer 0, with one line naming the game object and its file.
    void CheckStoredLayer();
    void AssignName(const char* text, size_t length);
    void ReleaseName();
    template <class TransferFunction>
    void TransferName(TransferFunction& transfer);
    void ReadComponentList(BinaryReadTransfer& transfer);

    Container m_Component;
    uint32_t m_Layer;
    uint16_t m_Tag;
    bool m_IsActive;
    uint8_t m_ActiveCached;
    bool m_IsDestroying;
    bool m_IsActivating;
    uint32_t m_SupportedMessages;
    enum StoredLengthFault : uint8_t
    {
        kStoredLengthsHeld,
        kComponentCountLies,
        kNameLengthLies,
        // The object read past or short of its bytes, each length fitting where it was read: one
        // of the two lies.
        kComponentCountOrNameLengthLies
    };
    StoredLengthFault m_StoredLengthFault = kStoredLengthsHeld;
    bool m_ReadAsDefault = false;
    // Owned text in the game object's own label, or the shared empty text.
    char* m_Name;
    GameObjectListNode m_ActiveNode;
};

// Delivers to the one component when its class takes the message.
void SendMessageToComponent(Component& component, const MessageIdentifier& message, MessageData& data);
}
