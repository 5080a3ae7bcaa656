// Prefabs instantiated on every peer with the same view ids: the call goes out as the buffered
// engine RPC "__RPCNetworkInstantiate", so players who join later make the object too.

#include <string>
#include <vector>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkRPC.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/StatePacker.h"
#include "Runtime/Serialize/Instantiate.h"

namespace
{
using NetworkKit::BitStream;

// Creates a networked copy of a listed prefab here and has the other peers make the same one.
// NetworkInstantiate packs an InstantiateCall with a fresh id per NetworkView, sends it, then
// feeds the same bits to its own ApplyNetworkInstantiate. ReceiveNetworkInstantiate checks an
// incoming call before anything is made, applies it and passes it on. Sender and receiver rely on
// WalkNetworkViews visiting the views in the same order, since ids are matched to views by
// position alone.
const char kInstantiateRPC[] = "__RPCNetworkInstantiate";
constexpr int kWholeGameObject = 255;
constexpr int kInstantiateMode = 6;
constexpr int kScriptClassID = 114;

// The parameters of one instantiation, in their order on the wire.
struct InstantiateCall
{
    int32_t group = 0;
    NetworkAssetGUID asset;
    // Where char is signed, 255 is held as -1, so readers must go through unsigned char before
    // comparing with kWholeGameObject.
    char componentIndex = char(kWholeGameObject);
    Vector3f position{0.0f, 0.0f, 0.0f};
    Quaternionf rotation{0.0f, 0.0f, 0.0f, 1.0f};
    std::vector<NetworkViewID> ids;

    // One routine both writes and reads, so the two directions cannot drift apart in field order.
    // After a false return while reading, the fields may be half filled and the call must be
    // dropped.
    bool Serialize(StatePacker& packer)
    {
        packer.SerializeInt(group);
        for (uint32_t& word : asset.data)
        {
            // The casts only carry the bits through the signed packer call: 0xFFFFFFFF travels as
            // -1 and comes back unchanged. When writing, the word is stored back as it was.
            int32_t value = static_cast<int32_t>(word);
            packer.SerializeInt(value);
            word = static_cast<uint32_t>(value);
        }
        packer.SerializeChar(componentIndex);
        packer.SerializeVector3(position);
        packer.SerializeQuaternion(rotation);
        int32_t count = static_cast<int32_t>(ids.size());
        packer.SerializeInt(count);
        if (packer.IsReading())
        {
            // Each id takes at least 16 bits: a count past the block is no count at all.
            if (!packer.IsOk() || count < 0 || size_t(count) > packer.GetStream().GetNumberOfUnreadBits() / 16)
                return false;
            // Sized only after the bound above, so a forged count cannot force a huge allocation:
            // with 64 bits unread, at most 4 ids pass.
            ids.resize(size_t(count));
        }
        for (NetworkViewID& id : ids)
            packer.SerializeViewID(id);
        return packer.IsOk();
    }
};

Varav::GameObject* GameObjectOf(Object& object)
{
    if (object.IsDerivedFrom(Varav::GameObject::kClassID))
        return static_cast<Varav::GameObject*>(&object);
    if (Varav::Component* component = CastToComponent(&object))
        return component->GetGameObjectPtr();
    return nullptr;
}
} // namespace

// Goes depth first, a node's components before its children. With assign false it only adds the
// views to count and never reads ids, which may then be null. With assign true it uses up ids, and
// count ends at 0 for an exact match, above 0 for ids left over and at -1 for too few. For 3
// views, 2 ids end at -1 and 4 ids at 1.
void NetworkManager::WalkNetworkViews(Transform& root, const NetworkViewID*& ids, int& count, bool assign)
{
    Varav::GameObject* gameObject = root.GetGameObjectPtr();
    if (gameObject != nullptr)
        for (int i = 0; i < gameObject->GetComponentCount(); ++i)
        {
            Varav::Component* component = gameObject->GetComponentPtrAtIndex(i);
            if (component == nullptr || !component->IsDerivedFrom(NetworkView::kClassID))
                continue;
            if (!assign)
            {
                ++count;
                continue;
            }
            // Out of ids: this branch keeps the ids its views came with.
            if (count <= 0)
            {
                count = -1;
                return;
            }
            // Both ids and count are references, so the position reached here carries over to the
            // children and siblings walked later.
            static_cast<NetworkView*>(component)->SetViewID(*ids++);
            --count;
        }
    for (int i = 0; i < root.GetChildrenCount(); ++i)
        if (Transform* child = root.GetChildPtr(i))
        {
            WalkNetworkViews(*child, ids, count, assign);
            if (assign && count < 0)
                return;
        }
}

Object* NetworkManager::NetworkInstantiate(Object& prefab, const Vector3f& position, const Quaternionf& rotation, int group)
{
    if (m_PeerType == kNetworkDisconnected)
    {
        ErrorString("Failed Network.Instantiate because we are not connected.");
        return nullptr;
    }
    Varav::GameObject* gameObject = GameObjectOf(prefab);
    if (gameObject == nullptr)
    {
        ErrorString(std::string("The prefab '") + prefab.GetName() + "' reference must be a component or game object.");
        return nullptr;
    }
    // The lookup goes by the game object's instance id even when the caller passed one of its
    // components; AwakeAfterLoad builds that map from the stored one.
    const NetworkAssetGUID* asset = FindAssetOfPrefab(gameObject->GetInstanceID());
    if (asset == nullptr)
    {
        ErrorString(std::string("The object ") + prefab.GetName() + " must be a prefab in the project view.");
        return nullptr;
    }
    InstantiateCall call;
    call.group = group;
    call.asset = *asset;
    // A prefab given as a component travels as that component's index, so each peer clones from
    // the same one; for a game object the index stays at kWholeGameObject.
    if (Varav::Component* component = CastToComponent(&prefab))
        call.componentIndex = static_cast<char>(gameObject->GetComponentIndex(component));
    call.position = position;
    call.rotation = rotation;
    // The first walk only counts, so that exactly one id is allocated for each view, in the order
    // the receivers will hand them out.
    int count = 0;
    const NetworkViewID* none = nullptr;
    if (Transform* root = gameObject->GetTransformPtr())
        WalkNetworkViews(*root, none, count, false);
    for (int i = 0; i < count; ++i)
        call.ids.push_back(AllocateViewID());
    BitStream stream;
    StatePacker packer(stream, false);
    call.Serialize(packer);
    // Sent before the local copy is made, so RPCs its scripts send while awaking are issued after
    // the call that creates the object.
    SendRPC(kInstantiateRPC, kInstantiateMode, stream, call.ids.empty() ? NetworkViewID::Unassigned() : call.ids.front(),
            static_cast<uint32_t>(group));
    // Writing and reading share one stream; rewound, it gives the local copy the same decoding and
    // id assignment as a remote one.
    stream.ResetReadPointer();
    return ApplyNetworkInstantiate(stream, GetOwnAddress(), NetworkKit::GetTimeMs());
}

// Expects the stream at the start of the call. It does not check groups, id ownership or ids in
// use, so calls from other peers must come through ReceiveNetworkInstantiate.
Object* NetworkManager::ApplyNetworkInstantiate(BitStream& stream, const NetworkKit::Address& sender, uint64_t timestamp)
{
    InstantiateCall call;
    StatePacker packer(stream, true);
    if (!call.Serialize(packer))
    {
        Refuse("malformed instantiation", sender, "Dropped a malformed network instantiation from " + sender.ToString());
        return nullptr;
    }
    auto found = m_AssetToPrefab.find(call.asset);
    if (found == m_AssetToPrefab.end())
    {
        Refuse("instantiation of unknown asset", sender,
               "Network.Instantiate on the receiving client failed because the asset couldn't be found in the project");
        return nullptr;
    }
    Varav::GameObject* prefab = found->second;
    if (prefab == nullptr)
    {
        RefuseReceived("instantiation of no prefab", "Network.Instantiate sent component but found asset is not a prefab.");
        return nullptr;
    }
    Object* source = prefab;
    const int index = static_cast<unsigned char>(call.componentIndex);
    if (index != kWholeGameObject)
    {
        // The index comes off the wire, and the prefab here may have fewer components than the
        // sender's: with 3 components, 0 to 2 pass.
        if (index >= prefab->GetComponentCount())
        {
            RefuseReceived("instantiation component index", "Network.Instantiate component index is out of bounds.");
            return nullptr;
        }
        source = prefab->GetComponentPtrAtIndex(index);
    }
    // The order matters: clone without awaking, assign the ids, then awake, so that scripts
    // already find their views under the shared ids in their awake code.
    TempRemapTable remap;
    Object* instance = CloneObjectWithoutAwake(*source, call.position, call.rotation, remap);
    Varav::GameObject* made = instance != nullptr ? GameObjectOf(*instance) : nullptr;
    Transform* root = made != nullptr ? made->GetTransformPtr() : nullptr;
    if (root != nullptr)
    {
        const NetworkViewID* next = call.ids.data();
        int count = static_cast<int>(call.ids.size());
        WalkNetworkViews(*root, next, count, true);
        // A mismatch is reported but does not undo the copy: it still awakes, is told and is
        // returned, with any views left without an id keeping the one they were cloned with.
        if (count != 0)
            RefuseReceived("instantiation id count", "Network.Instantiate received non-matching number of view id's as contained in prefab");
    }
    AwakeClonedObjects(remap);
    if (root != nullptr)
        SendOnNetworkInstantiate(*root, sender, timestamp);
    return instance;
}

// Runs after the whole hierarchy has awoken, telling parents before their children, so a script
// may use any other part of the new object.
void NetworkManager::SendOnNetworkInstantiate(Transform& root, const NetworkKit::Address& sender, uint64_t timestamp)
{
    if (Varav::GameObject* gameObject = root.GetGameObjectPtr())
        for (int i = 0; i < gameObject->GetComponentCount(); ++i)
        {
            Varav::Component* component = gameObject->GetComponentPtrAtIndex(i);
            if (component == nullptr || !component->IsDerivedFrom(kScriptClassID))
                continue;
            MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(component);
            // A script component without an instance has nothing to call; it is reported and
            // skipped, and the remaining scripts still get their message.
            if (behaviour->GetInstance() == nullptr)
            {
                RefuseReceived("instantiation with a missing script",
                               std::string("Network instantiated object, ") + gameObject->GetName() + ", has a missing script component attached",
                               gameObject->GetInstanceID());
                continue;
            }
            if (ScriptingMethodRecord* method = behaviour->GetMethod(kNetworkInstantiate))
            {
                // The message has no packed arguments, so the stream is empty; the sender and
                // timestamp are what tells the script where the object came from.
                BitStream empty;
                UnpackAndInvokeRPC(*behaviour, method, empty, sender, timestamp, NetworkViewID::Unassigned(), nullptr);
            }
        }
    for (int i = 0; i < root.GetChildrenCount(); ++i)
        if (Transform* child = root.GetChildPtr(i))
            SendOnNetworkInstantiate(*child, sender, timestamp);
}

// Decodes the call once just to judge it, then rewinds and lets ApplyNetworkInstantiate decode it
// again, so a refused call leaves no object behind and is not forwarded.
void NetworkManager::ReceiveNetworkInstantiate(const uint8_t* bits, size_t bitCount, const NetworkKit::Address& sender, uint64_t timestamp)
{
    BitStream stream;
    stream.WriteBits(bits, bitCount);
    InstantiateCall call;
    StatePacker packer(stream, true);
    if (!call.Serialize(packer))
    {
        Refuse("malformed instantiation", sender, "Dropped a malformed network instantiation from " + sender.ToString());
        return;
    }
    PlayerEntry* player = FindPlayerByAddress(sender);
    // An unknown sender is treated like a disabled group. Group 3 tests bit 3 of the mask; group
    // 40 has no bit, so it is ignored here whatever the mask holds. The line is logged only at
    // debug level 1 or above.
    if (player == nullptr || (player->receivingGroups & NetworkGroupBit(call.group)) == 0)
    {
        InfoIgnored("instantiation of a disabled group", sender, "Network.Instantiate was ignored since the group of the network view is disabled.");
        return;
    }
    if (IsServer())
    {
        // A client names the ids and the prefab: only its own batches' ids and listed prefabs are
        // taken, or it could take over other players' views.
        bool refused = m_AssetToPrefab.find(call.asset) == m_AssetToPrefab.end();
        // A single scene id or id of another owner refuses the whole call; a call without ids
        // depends on the prefab alone.
        for (const NetworkViewID& id : call.ids)
            refused = refused || id.IsScene() || GetViewIDOwner(id) != player->playerIndex;
        if (refused)
        {
            Refuse("instantiation refused", sender,
                   "Refused a network instantiation from player " + std::to_string(player->playerIndex) +
                       ": its prefab is not listed or its view ids are not its own");
            return;
        }
    }
    // An id names one view on every peer: a second view with it would take the first one's states
    // and calls, and on a server count again towards its owner's allowance.
    NetworkViewID inUse;
    // Must precede the apply step, which assigns the ids without looking for other holders.
    if (FindViewIDInUse(call.ids, inUse))
    {
        Refuse("instantiation of an id in use", sender,
               "Refused a network instantiation from " + sender.ToString() + ": view id '" + inUse.ToString() + "' is in use");
        return;
    }
    stream.ResetReadPointer();
    ApplyNetworkInstantiate(stream, sender, timestamp);
    // Applying has read the stream to the end of the call, so it is rewound for the forward, which
    // passes on the received bits with the original timestamp.
    stream.ResetReadPointer();
    ForwardRPC(kInstantiateRPC, kInstantiateMode, NetworkViewID::Unassigned(), static_cast<uint32_t>(call.group), timestamp, sender, stream);
}
