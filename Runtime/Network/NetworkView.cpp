#include "Runtime/Network/NetworkView.h"

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Network/NetworkManager.h"

IMPLEMENT_OBJECT_CLASS(NetworkView)
IMPLEMENT_OBJECT_SERIALIZE(NetworkView)

namespace
{
void Info(const std::string& text, int context = 0)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager != nullptr && manager->GetDebugLevel() >= 1)
        LogMessage(text, 0, "", __LINE__, kLogModeLog, context);
}

void Full(const std::string& text)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager != nullptr && manager->GetDebugLevel() >= 2)
        LogString(text);
}
} // namespace

void NetworkView::RegisterCallbacks() { RegisterClassCallbacks(kClassID, &NetworkView::RegisterClass, nullptr, nullptr, nullptr); }

NetworkView::NetworkView(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

NetworkView::~NetworkView()
{
    Unlink();
    if (m_AllViewsOf != nullptr)
        m_AllViewsOf->RemoveFromAllViews(*this);
}

template <class TransferFunction>
void NetworkView::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
        transfer.Transfer(m_StateSynchronization, "m_StateSynchronization");
    transfer.Transfer(m_Observed, "m_Observed");
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
        transfer.Transfer(m_ViewID, "m_ViewID");
}

void NetworkView::ResetToDefaults()
{
    Super::ResetToDefaults();
    if (static_cast<Varav::Component*>(m_Observed) == nullptr)
        if (Varav::GameObject* gameObject = GetGameObjectPtr())
            if (Varav::Component* transform = gameObject->FindComponentDerived(Transform::kClassID))
                m_Observed = PPtr<Varav::Component>(transform);
}

void NetworkView::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr)
        return;
    if (m_AllViewsOf != manager)
    {
        if (m_AllViewsOf != nullptr)
            m_AllViewsOf->RemoveFromAllViews(*this);
        manager->AddToAllViews(*this);
        m_AllViewsOf = manager;
    }
    Varav::GameObject* gameObject = GetGameObjectPtr();
    if (!IsInPlayMode() && gameObject != nullptr && gameObject->IsActive())
    {
        if (m_ViewID.IsUnassigned())
        {
            if (manager->GetDebugLevel() >= 1)
                LogString("Allocating scene view ID to new object");
            m_ViewID = manager->NewSceneViewID();
        }
        else
            m_ViewID = manager->ValidateSceneViewID(*this, m_ViewID);
    }
    if ((awakeMode & 1) != 0 && m_ViewID.IsScene())
        m_ViewID.levelPrefix = static_cast<uint32_t>(manager->GetLevelPrefix());
}

void NetworkView::Link()
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr)
        return;
    Unlink();
    manager->AddView(*this, m_StateSynchronization != kSyncOff);
    m_ListedIn = manager;
}

void NetworkView::Unlink()
{
    if (m_ListedIn != nullptr)
        m_ListedIn->RemoveView(*this);
    m_ListedIn = nullptr;
}

void NetworkView::AddToManagers() { Link(); }

void NetworkView::RemoveFromManagers() { Unlink(); }

void NetworkView::ForgetManager(NetworkManager* manager)
{
    if (m_ListedIn == manager)
        m_ListedIn = nullptr;
    if (m_AllViewsOf == manager)
        m_AllViewsOf = nullptr;
}

void NetworkView::SetViewID(const NetworkViewID& id)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    Full("Assigning a view ID: old view ID '" + m_ViewID.ToString() + "', new view ID '" + id.ToString() + "'\n");
    if (manager != nullptr)
    {
        if (manager->IsViewIDMine(id))
            m_OwnerAddress = manager->GetOwnAddress();
        else if (manager->IsServer())
            m_OwnerAddress = manager->GetPlayerAddress(manager->GetViewIDOwner(id));
        else
            m_OwnerAddress.ip = 0;
        ResizeScope(manager->GetScopeSlotCount());
    }
    m_ViewID = id;
}

void NetworkView::SetGroup(uint32_t group)
{
    if (group > 31)
    {
        ErrorString("Groups must be between 0 and 31.");
        return;
    }
    m_Group = group;
}

void NetworkView::ResizeScope(unsigned slots)
{
    if (slots > m_Scope.size())
        m_Scope.resize(slots, true);
}

bool NetworkView::SetScope(int playerIndex, bool relevant)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager != nullptr)
        for (const PlayerEntry& player : manager->GetPlayers())
            if (player.playerIndex == playerIndex && player.scopeSlot != -1)
            {
                SetScopeSlot(static_cast<unsigned>(player.scopeSlot), relevant);
                return true;
            }
    ErrorStringObject("Player index " + std::to_string(playerIndex) + " not found when setting scope in network view " + m_ViewID.ToString(),
                      GetInstanceID());
    return false;
}

void NetworkView::SetScopeSlot(unsigned slot, bool relevant)
{
    const char* state = relevant ? "in" : "out of";
    if (slot < m_Scope.size())
    {
        m_Scope[slot] = relevant;
        Info("Scope index " + std::to_string(slot) + " is now " + state + " scope for " + m_ViewID.ToString());
        return;
    }
    m_Scope.resize(slot + 1, false);
    m_Scope[slot] = relevant;
    Info("New scope index " + std::to_string(slot) + " is now " + state + " scope for " + m_ViewID.ToString());
}

bool NetworkView::IsInScope(unsigned slot)
{
    if (slot < m_Scope.size())
        return m_Scope[slot];
    SetScopeSlot(slot, true);
    return true;
}

void NetworkView::SetInitialStateSent(unsigned slot, bool sent)
{
    if (slot < m_InitialStateSent.size())
    {
        m_InitialStateSent[slot] = sent;
        Info("Initial state being sent to index " + std::to_string(slot));
        return;
    }
    if (!sent)
        return;
    m_InitialStateSent.resize(slot + 1, false);
    m_InitialStateSent[slot] = true;
}

void NetworkView::ClearPlayerState()
{
    m_InitialStateSent.clear();
    m_OwnerAddress.ip = 0;
}

void NetworkView::ReceiveState(NetworkKit::BitStream& stream, const NetworkMessageInfo& info, int messageId)
{
    (void)stream;
    (void)info;
    if (messageId == 128)
    {
        m_InitialStateReceived = true;
        m_LastReceivedState.clear();
    }
    else if (m_StateSynchronization == kSyncReliableDeltaCompressed && !m_InitialStateReceived)
    {
        ErrorStringObject("Received state update for view ID " + m_ViewID.ToString() +
                              " but no initial state has ever been sent. Ignoring message.\n",
                          GetInstanceID());
        return;
    }
    Full("Received state update for view ID " + m_ViewID.ToString() + "\n");
}
