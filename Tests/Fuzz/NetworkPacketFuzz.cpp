// libFuzzer target over everything legacy networking reads from a peer. The first byte picks the
// reader, the second (where a reader has a sender) who sent it; the rest is the packet:
//   0, 1  a packet as the kit hands it to a server's or a client's manager: the outside services
//         first, then the dispatch (handshake, state updates and initial states into views, RPC
//         blocks with the engine's own calls, removals, destroys, batches);
//   2     the bit stream's reads and the string decoder, driven by the packet's own bytes;
//   3     a transform's state payload through the state packer, plain and delta-compressed against
//         a reference the packet's first byte sizes;
//   4     view ids and addresses as they travel;
//   5     a master-server reply to the master-server interface;
//   6     the lightweight database's table reply and requests;
//   7     an RPC block through the kit's RPC handling.
// The managers are made once and run on without a network: what a packet makes them keep is
// bounded by their caps.
//
// Seeds: run once with VARAV_FUZZ_SEED_DIR=<folder> set to write a few there; the kept inputs
// (Tests/Fuzz/corpus/NetworkPacketFuzz/) are packets captured from the two-player tests.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/NetworkKit/NetworkKit.h"
#include "Platform/NetworkKit/NetworkServices.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Misc/DelayedCallManager.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Network/MasterServer/MasterServerInterface.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkMessages.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Network/StatePacker.h"
#include "Runtime/Network/StatePayloads.h"
#include "Runtime/Player/Input/InputManager.h"

namespace
{
using NetworkKit::Address;
using NetworkKit::BitStream;
using NetworkKit::Packet;

enum Reader
{
    kServerDispatch,
    kClientDispatch,
    kBitStreamReads,
    kStatePayload,
    kViewIDAndAddress,
    kMasterServerReply,
    kDatabaseReply,
    kKitRpc,
    kReaderCount,
};

void Quiet(const char*, const char*, LogType) {}
void QuietMessages(const char*, int, bool) {}

Address Loopback(uint8_t last, uint16_t port)
{
    Address address;
    address.ip = 0x0000007Fu | (uint32_t(last) << 24);
    address.port = port;
    return address;
}

// Who may send: the client (to the server) or the server (to the client), the outside services,
// the master server and a stranger.
const Address kPeer = Loopback(1, 40000);
const Address kFacilitator = Loopback(2, 50005);
const Address kProxy = Loopback(3, 10746);
const Address kTester = Loopback(4, 10737);
const Address kMaster = Loopback(5, 23466);
const Address kStranger = Loopback(6, 41000);
const Address kSenders[] = {kPeer, kFacilitator, kProxy, kTester, kMaster, kStranger};

struct World
{
    NetworkManager* server = nullptr;
    NetworkManager* client = nullptr;
    MasterServerInterface* master = nullptr;
    Transform* transform = nullptr;
    NetworkKit::Peer kitPeer;
};

Packet PacketOf(const Address& from, const uint8_t* data, size_t size, bool kitEvent = false)
{
    Packet packet;
    packet.address = from;
    packet.guid = 7;
    packet.bytes.assign(data, data + size);
    packet.kitEvent = kitEvent;
    return packet;
}

void Handle(NetworkManager* manager, const Packet& packet)
{
    SetManagerAtIndex(kNetworkManager, manager);
    manager->HandleReceivedPacket(packet);
    SetManagerAtIndex(kNetworkManager, nullptr);
}

// A view with the id on a game object of its own, listed in the manager's lists.
void AddView(NetworkManager* manager, const NetworkViewID& id)
{
    SetManagerAtIndex(kNetworkManager, manager);
    Varav::GameObject* gameObject = Varav::GameObject::Allocate(0);
    Transform* transform = ProduceObject<Transform>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(transform);
    gameObject->AddComponentInternal(transform);
    transform->ResetToDefaults();
    NetworkView* view = ProduceObject<NetworkView>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(view);
    gameObject->AddComponentInternal(view);
    view->ResetToDefaults();
    view->SetViewID(id);
    gameObject->Activate();
    SetManagerAtIndex(kNetworkManager, nullptr);
}

NetworkManager* NewManager()
{
    auto* manager = static_cast<NetworkManager*>(Object::CreateByClassID(NetworkManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    manager->GetPeer().Settings().bindAddress = "127.0.0.1";
    manager->SetFacilitatorAddress(kFacilitator);
    manager->SetProxyAddress(kProxy);
    return manager;
}

World& TheWorld()
{
    static World* world = nullptr;
    if (world != nullptr)
        return *world;
    world = new World;
    SetIsInPlayMode(true);
    auto* calls = ProduceObject<DelayedCallManager>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(calls);
    SetManagerAtIndex(kDelayedCallManagerSlot, calls);

    // A server with one client at kPeer, the views of both and one of the scene.
    world->server = NewManager();
    world->server->InitializeServer(4, 0, false);
    BitStream init;
    init.WriteUInt8(kMsgClientInit);
    init.WriteUInt32(kNetworkProtocolVersion);
    Handle(world->server, PacketOf(kPeer, init.GetData(), init.GetNumberOfBytesUsed()));
    for (NetworkViewID id : {NetworkViewID::Allocated(1), NetworkViewID::Allocated(50), NetworkViewID::Scene(1)})
        AddView(world->server, id);

    // A client of a server at kPeer: the kit's acceptance, then the server's init reply.
    world->client = NewManager();
    const uint8_t accepted = NetworkKit::kIdConnectionRequestAccepted;
    Handle(world->client, PacketOf(kPeer, &accepted, 1, true));
    BitStream reply;
    reply.WriteUInt8(kMsgInitReply);
    for (uint32_t word : {uint32_t(kNetworkProtocolVersion), 0u, 1u, 50u, 2u, 1u, 2u})
        reply.WriteUInt32(word);
    Handle(world->client, PacketOf(kPeer, reply.GetData(), reply.GetNumberOfBytesUsed()));
    for (NetworkViewID id : {NetworkViewID::Allocated(1), NetworkViewID::Allocated(50), NetworkViewID::Scene(1)})
        AddView(world->client, id);

    world->master = static_cast<MasterServerInterface*>(
        Object::CreateByClassID(MasterServerInterface::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    world->master->SetAddressText("127.0.0.5");
    world->master->SetPort(kMaster.port);

    Varav::GameObject* holder = Varav::GameObject::Allocate(0);
    world->transform = ProduceObject<Transform>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(world->transform);
    holder->AddComponentInternal(world->transform);
    world->transform->ResetToDefaults();

    world->kitPeer.RegisterRpc("Probe", [](const uint8_t*, size_t, const Address&, uint64_t) {});
    return *world;
}

void ReadBitStream(const uint8_t* data, size_t size)
{
    BitStream in(data, size);
    // Each read's kind and size come from the stream itself.
    for (int step = 0; step < 256; ++step)
    {
        uint8_t op = 0;
        if (!in.ReadUInt8(op))
            return;
        uint8_t buffer[64];
        bool bit = false;
        uint16_t u16 = 0;
        uint32_t u32 = 0;
        uint64_t u64 = 0;
        std::string text;
        switch (op % 8)
        {
        case 0: in.ReadBit(bit); break;
        case 1: in.ReadBits(buffer, op % (sizeof buffer * 8)); break;
        case 2: in.ReadBitsRightAligned(buffer, op % (sizeof buffer * 8)); break;
        case 3: in.ReadUInt16(u16); break;
        case 4: in.ReadUInt32(u32); break;
        case 5: in.ReadUInt64(u64); break;
        case 6:
            if (NetworkKit::DecodeString(text, in))
            {
                BitStream again;
                NetworkKit::EncodeString(text, again);
            }
            break;
        default: in.ResetReadPointer(); return;
        }
    }
}

void ReadStatePayload(World& world, const uint8_t* data, size_t size)
{
    if (size == 0)
        return;
    const size_t referenceLength = std::min<size_t>(data[0], size - 1);
    const uint8_t* reference = data + 1;
    BitStream plain(data + 1 + referenceLength, size - 1 - referenceLength);
    StatePacker plainPacker(plain, true);
    SerializeTransformState(*world.transform, plainPacker);
    BitStream delta(data + 1 + referenceLength, size - 1 - referenceLength);
    std::vector<uint8_t> newState;
    StatePacker deltaPacker(delta, &newState, reference, static_cast<uint32_t>(referenceLength), true);
    SerializeTransformState(*world.transform, deltaPacker);
    world.transform->ResetToDefaults();
}

void ReadViewIDsAndAddresses(const uint8_t* data, size_t size)
{
    BitStream in(data, size);
    for (int step = 0; step < 64; ++step)
    {
        NetworkViewID id;
        Address address;
        if (!id.Read(in))
            return;
        id.ToString();
        if (!ReadNetworkAddress(in, address))
            return;
        address.ToString();
    }
}

void ReadDatabase(const uint8_t* data, size_t size)
{
    uint8_t tag[3] = {2, 0, 0};
    {
        BitStream in(data, size);
        NetworkKit::DatabaseTable table;
        NetworkKit::ReadDatabaseTable(in, table);
    }
    {
        BitStream in(data, size);
        NetworkKit::DatabaseUpdate update;
        NetworkKit::ReadDatabaseUpdate(in, tag, update);
    }
    {
        BitStream in(data, size);
        NetworkKit::DatabaseQuery query;
        NetworkKit::ReadDatabaseQuery(in, tag, query);
    }
    {
        BitStream in(data, size);
        NetworkKit::DatabaseRemove remove;
        NetworkKit::ReadDatabaseRemove(in, remove);
    }
}

void WriteSeed(const std::string& folder, const std::string& name, std::vector<uint8_t> bytes)
{
    if (FILE* file = std::fopen((folder + "/" + name).c_str(), "wb"))
    {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
}

void WriteSeeds(const std::string& folder)
{
    WriteSeed(folder, "server-client-init", {kServerDispatch, 0, kMsgClientInit, 0, 0, 0, 1});
    WriteSeed(folder, "server-state", {kServerDispatch, 0, kMsgStateUpdate, 0, 0, 0, 50, 0});
    WriteSeed(folder, "client-batch-rpc", {kClientDispatch, 0, 11, 22, '_', '_', 'R', 'P', 'C', 'R', 'e', 'c', 'e', 'i', 'v', 'e', 'V',
                                           'i', 'e', 'w', 'I', 'D', 'B', 'a', 't', 'c', 'h', 0, 0, 0, 32, 0, 0, 0, 3});
    WriteSeed(folder, "bits", {kBitStreamReads, 0, 6, 0, 3, 'a', 'b', 'c', 1, 0xFF, 2, 0x81});
    WriteSeed(folder, "payload", {kStatePayload, 0, 2, 0xFF, 0xFF, 0, 0, 0, 0});
    WriteSeed(folder, "view-id", {kViewIDAndAddress, 0, 0, 0, 0, 0, 0x80, 0x81, 0xFF, 0xFE, 0x61, 0xA8});
    WriteSeed(folder, "master-text", {kMasterServerReply, 4, 202, 0, 3, 'h', 'i', '!'});
    WriteSeed(folder, "kit-rpc", {kKitRpc, 0, 11, 5, 'P', 'r', 'o', 'b', 'e', 0, 0, 0, 8, 0x2A});
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetLogMessageCallback(&Quiet);
    SetNetworkMessageSink(&QuietMessages);
    Object::StaticInitialize();
    Varav::GameObject::RegisterClass();
    Transform::RegisterClass();
    NetworkManager::RegisterClass();
    NetworkView::RegisterClass();
    MasterServerInterface::RegisterClass();
    InputManager::RegisterClass();
    DelayedCallManager::RegisterClass();
    Object::InitializeClasses();
    Varav::GameObject::InitializeClass();
    InstallManagerTableAccessors();
    if (const char* folder = std::getenv("VARAV_FUZZ_SEED_DIR"))
        WriteSeeds(folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    World& world = TheWorld();
    const Reader reader = static_cast<Reader>(data[0] % kReaderCount);
    const Address& sender = kSenders[data[1] % (sizeof kSenders / sizeof kSenders[0])];
    const uint8_t* packet = data + 2;
    const size_t length = size - 2;
    switch (reader)
    {
    case kServerDispatch:
    case kClientDispatch:
        Handle(reader == kServerDispatch ? world.server : world.client, PacketOf(sender, packet, length));
        break;
    case kBitStreamReads:
        ReadBitStream(packet, length);
        break;
    case kStatePayload:
        ReadStatePayload(world, packet, length);
        break;
    case kViewIDAndAddress:
        ReadViewIDsAndAddresses(packet, length);
        break;
    case kMasterServerReply:
        SetManagerAtIndex(kNetworkManager, world.server);
        world.master->HandlePacket(PacketOf(sender, packet, length));
        SetManagerAtIndex(kNetworkManager, nullptr);
        break;
    case kDatabaseReply:
        ReadDatabase(packet, length);
        break;
    case kKitRpc:
        world.kitPeer.HandleRpcPacket(packet, length, sender);
        break;
    case kReaderCount:
        break;
    }
    return 0;
}
