#pragma once
// The component that makes a game object take part in legacy networking (class 148): its view id,
// its group, the owner's address and, per player scope slot, whether the player is in scope and
// has had the initial state. The network manager keeps every awake view in its all-views list and
// every enabled one in its synchronised or unsynchronised list. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/NetworkKit/NetworkKit.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Behaviours/Behaviour.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkViewID.h"

class NetworkManager;
class StatePacker;
struct _MonoArray;

// What a receiver learns of a message besides its contents.
struct NetworkMessageInfo
{
    double timestamp = -1.0;
    int32_t sender = -1;
    NetworkViewID viewID;
};

// A script observed by a view packs its own state; the scripting side installs the call. Writing it
// answers whether anything changed, reading whether the state was taken in.
typedef bool (*NetworkScriptStateSerializer)(Varav::Component& script, StatePacker& packer, const NetworkMessageInfo& info);
void SetNetworkScriptStateSerializer(NetworkScriptStateSerializer serializer);

class NetworkView : public Behaviour
{
    DECLARE_OBJECT_CLASS(NetworkView, Behaviour, 148)
public:
    enum StateSynchronization
    {
        kSyncOff = 0,
        kSyncReliableDeltaCompressed = 1,
        kSyncUnreliable = 2,
    };

    NetworkView(MemoryLabel label, ObjectCreationMode mode);
    ~NetworkView() override;

    static void RegisterCallbacks();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void AwakeAfterLoad(int awakeMode) override;
    void ResetToDefaults() override;
    void AddToManagers() override;
    void RemoveFromManagers() override;

    Varav::Component* GetObserved() const { return m_Observed; }
    void SetObserved(Varav::Component* component) { m_Observed = PPtr<Varav::Component>(component); }
    int GetStateSynchronization() const { return m_StateSynchronization; }
    void SetStateSynchronization(int mode) { m_StateSynchronization = mode; }

    const NetworkViewID& GetViewID() const { return m_ViewID; }
    void SetViewID(const NetworkViewID& id);
    uint32_t GetGroup() const { return m_Group; }
    void SetGroup(uint32_t group);
    const NetworkKit::Address& GetOwnerAddress() const { return m_OwnerAddress; }

    bool SetScope(int playerIndex, bool relevant);
    void SetScopeSlot(unsigned slot, bool relevant);
    bool IsInScope(unsigned slot);
    void SetInitialStateSent(unsigned slot, bool sent);
    bool GetInitialStateSent(unsigned slot) const { return slot < m_InitialStateSent.size() && m_InitialStateSent[slot]; }
    void ClearPlayerState();
    // Scope bits for this many slots, new ones in scope.
    void ResizeScope(unsigned slots);

    // Builds one state message into the stream: header, view id and the observed kind's payload.
    // True when the payload changed something.
    bool PackState(NetworkKit::BitStream& stream, std::vector<uint8_t>* newState, const uint8_t* reference, uint32_t referenceLength,
                   int messageId);
    // Initial states to players that have not had one, updates to the others, within scope and
    // groups; with broadcast to everybody but the address, else to it alone.
    void SendState(const NetworkKit::Address& address, bool broadcast);
    void SendStateAsServer() { SendState(m_OwnerAddress, true); }
    // A script RPC by mode (two low bits: 0 server, 1 others, 2 all, this peer first; 4 buffers) or
    // to one player, with the arguments checked against the method on this object's scripts.
    void SendRPC(const std::string& name, int mode, _MonoArray* arguments);
    void SendRPCToPlayer(const std::string& name, int target, _MonoArray* arguments);
    // Takes in one state message; the stream stands after the view id.
    void ReceiveState(NetworkKit::BitStream& stream, const NetworkMessageInfo& info, int messageId);

    // The manager is going away: its lists no longer hold this view.
    void ForgetManager(NetworkManager* manager);

private:
    enum ObservedKind
    {
        kObservedNone,
        kObservedRigidbody,
        kObservedTransform,
        kObservedAnimation,
        kObservedScript,
        kObservedUnsupported,
    };
    ObservedKind FindObservedKind(Varav::Component*& observed) const;
    void SendTo(const std::vector<PlayerEntry>& players, const NetworkKit::BitStream& message, NetworkKit::Reliability reliability,
                bool initial);
    void Link();
    void Unlink();
    // The lines about a stored form that was out of range, and an observed object that cannot be
    // observed, once the view knows its game object's name.
    void ReportStoredForm();

    NetworkViewID m_ViewID;
    PPtr<Varav::Component> m_Observed;
    NetworkKit::Address m_OwnerAddress{0, 0xFFFF};
    uint32_t m_Group = 0;
    int32_t m_StateSynchronization = kSyncReliableDeltaCompressed;
    std::vector<uint8_t> m_LastSentState;
    std::vector<uint8_t> m_LastReceivedState;
    std::vector<bool> m_InitialStateSent;
    std::vector<bool> m_Scope;
    bool m_InitialStateReceived = false;
    // Stored values out of range, kept as read until they are told of; they were reset on reading.
    bool m_StoredSyncOutOfRange = false;
    int32_t m_StoredSync = 0;
    bool m_StoredIDTypeOutOfRange = false;
    uint32_t m_StoredIDType = 0;
    // The manager whose lists hold this view, so it unlinks from the one it joined.
    NetworkManager* m_ListedIn = nullptr;
    NetworkManager* m_AllViewsOf = nullptr;
};
