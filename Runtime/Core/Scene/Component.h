#pragma once
// The base of everything attached to a game object. It holds the link to its game object and the
// four operations through which the game object talks to its components.

#include <cstdint>

#include "Runtime/Core/BaseClasses/MessageIdentifier.h"
#include "Runtime/Core/GameCode/EditorExtension.h"
#include "Runtime/Core/Scene/LazyObjectPtr.h"
#include "Runtime/Core/Transfer/TransferFlags.h"

namespace Varav
{
class GameObject;

class Component : public EditorExtension
{
    DECLARE_OBJECT_CLASS(Component, EditorExtension, 2)
public:
    Component(MemoryLabel label, ObjectCreationMode mode) : EditorExtension(label, mode) {}

    void AwakeAfterLoad(int awakeMode) override;
    // The game object's name; the class name while the component has no game object.
    const char* GetName() const override;
    void SetName(const char* name) override;

    // Bits of the game object's supported-messages mask that this component wants.
    virtual uint32_t GetSupportedMessages() { return 0; }
    virtual void SupportedMessagesDidChange(uint32_t mask) {}
    virtual void WillDestroyComponent() {}
    // The game object became inactive in the hierarchy; operation 0 ordinary, 3 for destruction.
    virtual void Deactivate(int operation) {}

    // Resolves the link on first use (which may load the game object).
    GameObject* GetGameObjectPtr();
    GameObject& GetGameObject() { return *GetGameObjectPtr(); }
    void SetGameObjectInternal(GameObject* gameObject) { m_GameObject = gameObject; }
    LazyObjectPtr<GameObject>& GetGameObjectLink() { return m_GameObject; }

    // Delivered to every component of the game object that takes the message, this one included;
    // nothing when detached.
    void SendMessageAny(const MessageIdentifier& message, MessageData& data);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        if ((transfer.GetFlags() & kTransferIgnoreHierarchyLinks) == 0)
            transfer.Transfer(m_GameObject, "m_GameObject", 0x10041);
    }

private:
    mutable LazyObjectPtr<GameObject> m_GameObject;
};
}
