#pragma once
// The abstract component that can be enabled and disabled and receives the per-frame calls. A
// behaviour is in its managers exactly while its added flag is set; concrete classes link and
// unlink their list nodes in AddToManagers and RemoveFromManagers.

#include "Runtime/Core/Behaviours/BehaviourManager.h"
#include "Runtime/Core/Scene/Component.h"

class Behaviour : public Varav::Component
{
    DECLARE_ABSTRACT_OBJECT_CLASS(Behaviour, Varav::Component, 8)
public:
    Behaviour(MemoryLabel label, ObjectCreationMode mode) : Varav::Component(label, mode), m_Enabled(true), m_Added(false) {}

    // The managers are created by the class's init callback and destroyed by its cleanup.
    static void InitializeClass() { CreateBehaviourManagers(); }
    static void CleanupClass() { DestroyBehaviourManagers(); }

    void AwakeAfterLoad(int awakeMode) override;
    void Deactivate(int operation) override;

    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void SetEnabled(bool enabled);
    virtual void AddToManagers() {}
    virtual void RemoveFromManagers() {}

    bool GetEnabled() const { return m_Enabled; }
    bool IsAddedToManager() const { return m_Added; }
    void SyncManagerRegistration(bool gameObjectActive);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        if constexpr (!TransferFunction::IsRemapPPtrTransfer())
        {
            transfer.Transfer(m_Enabled, "m_Enabled", 0x101);
            transfer.Align();
        }
    }

private:
    bool IsGameObjectActive();

    uint8_t m_Enabled;
    bool m_Added;
};
