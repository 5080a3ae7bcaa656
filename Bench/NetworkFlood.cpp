// A server manager's frames while one client floods it with small reliable packets: the frame
// handles a bounded share of what waits, the kit holds what waits past its bound in ENet and closes
// a link past what it may send unasked, so no frame stalls. Reported: the longest frame, the
// frames the flood took, the packets the flooder got out, and how long a client arriving right
// after waits for its init reply. Then minutes of mixed refusals (strays from 20,000 addresses,
// relayed calls for a player that does not exist, unknown messages, peers reconnecting from new
// ports): the log lines each minute and the longest frame. Then 1,400 churning strangers. Run it on
// two processors: taskset -c 0,1 build/bench/Bench/BenchNetworkFlood

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <enet/enet.h>
#include <pthread.h>
#include <sched.h>
#include <time.h>

#include "Platform/NetworkKit/NetworkKit.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkMessages.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Player/Input/InputManager.h"

namespace
{
using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

// The main thread's own processor time: a long frame with little of it was kept waiting.
double ThreadMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

std::atomic<int64_t> gLogLines{0};
void QuietLog(const char*, const char*, LogType) { gLogLines.fetch_add(1, std::memory_order_relaxed); }
void QuietMessages(const char*, int, bool) {}

NetworkManager* StartServer()
{
    static NetworkManager* server = nullptr;
    if (server != nullptr)
        return server;
    Object::StaticInitialize();
    Varav::GameObject::RegisterClass();
    Transform::RegisterClass();
    NetworkManager::RegisterClass();
    NetworkView::RegisterClass();
    InputManager::RegisterClass();
    Object::InitializeClasses();
    Varav::GameObject::InitializeClass();
    InstallManagerTableAccessors();
    SetLogMessageCallback(&QuietLog);
    SetNetworkMessageSink(&QuietMessages);
    server = static_cast<NetworkManager*>(Object::CreateByClassID(NetworkManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    return server;
}

void Frame(NetworkManager* server)
{
    SetManagerAtIndex(kNetworkManager, server);
    server->NetworkFrameUpdate();
    SetManagerAtIndex(kNetworkManager, nullptr);
}

// A kit client that has said its client init; false when the server never answered.
// With longestFrame, the longest of the server's frames the join's wait ran is kept there too.
bool Join(NetworkManager* server, NetworkKit::Peer& client, NetworkKit::Address& serverAddress, double& waitedMs, double* longestFrame = nullptr)
{
    client.Settings().bindAddress = "127.0.0.1";
    client.Startup(1, 0);
    const Clock::time_point start = Clock::now();
    client.Connect("127.0.0.1", static_cast<uint16_t>(server->GetLocalPort()), "");
    bool sentInit = false;
    while (MsSince(start) < 5000)
    {
        const Clock::time_point frameStart = Clock::now();
        Frame(server);
        if (longestFrame != nullptr)
            *longestFrame = std::max(*longestFrame, MsSince(frameStart));
        while (NetworkKit::Packet* p = client.Receive())
        {
            const uint8_t id = p->data()[0];
            if (id == NetworkKit::kIdConnectionRequestAccepted && p->kitEvent)
            {
                serverAddress = p->address;
                NetworkKit::BitStream init;
                init.WriteUInt8(kMsgClientInit);
                init.WriteUInt32(kNetworkProtocolVersion);
                sentInit = client.Send(init, NetworkKit::kReliableOrdered, serverAddress);
            }
            client.Deallocate(p);
            if (id == kMsgInitReply && sentInit)
            {
                waitedMs = MsSince(start);
                return true;
            }
        }
        NetworkKit::SleepMs(1);
    }
    return false;
}

void FloodedServerFrames(benchmark::State& state)
{
    const int64_t packets = state.range(0);
    NetworkManager* server = StartServer();
    for (auto _ : state)
    {
        server->GetPeer().Settings().bindAddress = "127.0.0.1";
        server->InitializeServer(4, 0, false);
        NetworkKit::Peer flooder;
        NetworkKit::Address serverAddress;
        double joinMs = 0;
        if (!Join(server, flooder, serverAddress, joinMs))
        {
            state.SkipWithError("the flooder could not join");
            break;
        }
        std::atomic<bool> done{false};
        std::atomic<int64_t> sent{0};
        std::thread flood([&] {
            const uint8_t message[] = {200, 0, 0, 0};
            const NetworkKit::BitStream stream(message, sizeof message);
            for (int64_t i = 0; i < packets && flooder.Send(stream, NetworkKit::kReliableOrdered, serverAddress); ++i)
                sent.fetch_add(1, std::memory_order_relaxed);
            done = true;
        });
        double longest = 0, longestCpu = 0;
        int64_t frames = 0;
        int idle = 0;
        // Frames run through the flood and on until the flooder has been let go or what it left
        // waiting is handled (frames with nothing to do take next to no time).
        while (!done || (server->GetPlayers().size() > 0 && idle < 50))
        {
            const Clock::time_point start = Clock::now();
            const double cpuStart = ThreadMs();
            Frame(server);
            const double ms = MsSince(start);
            if (ms > longest)
                longestCpu = ThreadMs() - cpuStart;
            longest = std::max(longest, ms);
            ++frames;
            idle = done && ms < 0.2 ? idle + 1 : 0;
            NetworkKit::SleepMs(1);
        }
        flood.join();
        NetworkKit::Peer probe;
        NetworkKit::Address probeServer;
        double probeMs = -1;
        if (!Join(server, probe, probeServer, probeMs))
            probeMs = -1;
        state.counters["longest_frame_ms"] = longest;
        state.counters["longest_frame_cpu_ms"] = longestCpu;
        state.counters["frames"] = static_cast<double>(frames);
        state.counters["sent"] = static_cast<double>(sent.load());
        state.counters["probe_init_ms"] = probeMs;
        probe.Shutdown(0);
        flooder.Shutdown(0);
        server->Disconnect(0, true);
    }
}
BENCHMARK(FloodedServerFrames)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// One stray datagram from each of count addresses 127.1.x.y, all of them this machine's.
void StraysFromAddresses(uint16_t port, int count)
{
    ENetAddress target{};
    enet_address_set_host_ip(&target, "127.0.0.1");
    target.port = port;
    for (int i = 0; i < count; ++i)
    {
        ENetSocket socket = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
        if (socket == ENET_SOCKET_NULL)
            continue;
        ENetAddress source{};
        source.host = htonl(0x7F010000u + uint32_t(i) + 1);
        if (enet_socket_bind(socket, &source) == 0)
        {
            uint8_t stray[1] = {0};
            ENetBuffer buffer{stray, 1};
            enet_socket_send(socket, &target, &buffer, 1);
        }
        enet_socket_destroy(socket);
    }
}

void MixedRefusalsLogLinesAMinute(benchmark::State& state)
{
    const int64_t minutes = state.range(0);
    NetworkManager* server = StartServer();
    for (auto _ : state)
    {
        server->GetPeer().Settings().bindAddress = "127.0.0.1";
        server->InitializeServer(64, 0, false);
        NetworkKit::Peer player;
        NetworkKit::Address serverAddress;
        double joinMs = 0;
        if (!Join(server, player, serverAddress, joinMs))
        {
            state.SkipWithError("the player could not join");
            break;
        }
        // The minutes run on the kit's clock, moved a minute after each one's traffic.
        NetworkKit::SetTimeMs(NetworkKit::GetTimeMs());
        double longest = 0;
        auto frames = [&](int count) {
            for (int i = 0; i < count; ++i)
            {
                const Clock::time_point start = Clock::now();
                Frame(server);
                longest = std::max(longest, MsSince(start));
                NetworkKit::SleepMs(1);
            }
        };
        std::vector<double> lines;
        const NetworkKit::Address sender = server->GetPlayers()[0].address;
        for (int64_t minute = 0; minute < minutes; ++minute)
        {
            const int64_t before = gLogLines.load();
            StraysFromAddresses(static_cast<uint16_t>(server->GetLocalPort()), 20000);
            frames(20);
            NetworkKit::BitStream parameters;
            parameters.WriteUInt8(1);
            for (int i = 0; i < 3000; ++i)
                server->RelayRPCToPlayer("WalkerArrived", parameters, 99, sender, 0);
            const uint8_t unknown[] = {230};
            for (int i = 0; i < 3000; ++i)
                player.Send(NetworkKit::BitStream(unknown, 1), NetworkKit::kReliableOrdered, serverAddress);
            frames(20);
            for (int i = 0; i < 30; ++i)
            {
                NetworkKit::Peer stranger;
                NetworkKit::Address strangerServer;
                double ms = 0;
                if (Join(server, stranger, strangerServer, ms))
                    stranger.Send(NetworkKit::BitStream(unknown, 1), NetworkKit::kReliableOrdered, strangerServer);
                frames(2);
                stranger.Shutdown(50);
            }
            frames(50);
            NetworkKit::AdvanceTimeMs(60000);
            frames(2);
            lines.push_back(double(gLogLines.load() - before));
        }
        NetworkKit::UseSystemClock();
        state.counters["longest_frame_ms"] = longest;
        for (size_t m = 0; m < lines.size(); ++m)
            state.counters["lines_minute_" + std::to_string(m + 1)] = lines[m];
        player.Shutdown(0);
        server->Disconnect(0, true);
    }
}
BENCHMARK(MixedRefusalsLogLinesAMinute)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Strangers that connect, never say hello and connect again as soon as they are dropped, serviced
// by a thread on the first processor the program may use, while the server's frames (on the
// others) run for 15 s and a client joins every second. Run it on three processors:
// taskset -c 11,12,13 build/bench/Bench/BenchNetworkFlood --benchmark_filter=Churning
void ChurningStrangersFrames(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    sched_getaffinity(0, sizeof allowed, &allowed);
    cpu_set_t attackerSet, serverSet;
    CPU_ZERO(&attackerSet);
    CPU_ZERO(&serverSet);
    int first = -1;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &allowed))
        {
            if (first < 0)
                first = cpu;
            CPU_SET(cpu, first == cpu ? &attackerSet : &serverSet);
        }
    // With one processor allowed, everything shares it.
    if (CPU_COUNT(&serverSet) == 0)
        serverSet = attackerSet;
    pthread_setaffinity_np(pthread_self(), sizeof serverSet, &serverSet);
    NetworkManager* server = StartServer();
    for (auto _ : state)
    {
        server->GetPeer().Settings().bindAddress = "127.0.0.1";
        server->InitializeServer(32, 0, false);
        const uint16_t port = static_cast<uint16_t>(server->GetLocalPort());
        std::atomic<bool> stop{false};
        std::atomic<int64_t> reconnects{0};
        std::thread attacker([&] {
            pthread_setaffinity_np(pthread_self(), sizeof attackerSet, &attackerSet);
            ENetAddress target{};
            enet_address_set_host_ip(&target, "127.0.0.1");
            target.port = port;
            std::vector<ENetHost*> hosts;
            for (int i = 0; i < count; ++i)
                if (ENetHost* host = enet_host_create(nullptr, 1, 2, 0, 0))
                {
                    enet_host_connect(host, &target, 2, 1);
                    hosts.push_back(host);
                }
            while (!stop)
                for (ENetHost* host : hosts)
                {
                    ENetEvent event;
                    while (enet_host_service(host, &event, 0) > 0)
                        if (event.type == ENET_EVENT_TYPE_RECEIVE)
                            enet_packet_destroy(event.packet);
                    if (host->peers[0].state == ENET_PEER_STATE_DISCONNECTED)
                    {
                        enet_host_connect(host, &target, 2, 1);
                        reconnects.fetch_add(1, std::memory_order_relaxed);
                    }
                }
            for (ENetHost* host : hosts)
                enet_host_destroy(host);
        });
        double longest = 0;
        int64_t frames = 0;
        int joined = 0, tries = 0;
        const Clock::time_point start = Clock::now();
        Clock::time_point lastJoin = start;
        double mostCpu = 0;
        // What a legitimate client waits from its connect to the server's init reply.
        double joinTotal = 0, joinMost = 0;
        while (MsSince(start) < 15000)
        {
            const Clock::time_point frameStart = Clock::now();
            const double cpuStart = ThreadMs();
            Frame(server);
            longest = std::max(longest, MsSince(frameStart));
            mostCpu = std::max(mostCpu, ThreadMs() - cpuStart);
            ++frames;
            if (MsSince(lastJoin) >= 1000)
            {
                // The join's own wait runs the server's frames too: they count among the longest.
                NetworkKit::Peer client;
                NetworkKit::Address clientServer;
                double ms = 0;
                ++tries;
                const bool in = Join(server, client, clientServer, ms, &longest);
                joined += in;
                if (in)
                {
                    joinTotal += ms;
                    joinMost = std::max(joinMost, ms);
                }
                client.Shutdown(0);
                lastJoin = Clock::now();
            }
            NetworkKit::SleepMs(1);
        }
        stop = true;
        attacker.join();
        state.counters["longest_frame_ms"] = longest;
        state.counters["frames"] = static_cast<double>(frames);
        // The most processor time a frame's own thread took: the wall time beside it also holds
        // the waits for a processor on a busy host.
        state.counters["most_frame_cpu_ms"] = mostCpu;
        state.counters["reconnects"] = static_cast<double>(reconnects.load());
        state.counters["clients_joined"] = joined;
        state.counters["clients_tried"] = tries;
        state.counters["join_mean_ms"] = joined > 0 ? joinTotal / joined : 0;
        state.counters["join_most_ms"] = joinMost;
        server->Disconnect(0, true);
    }
}
BENCHMARK(ChurningStrangersFrames)->Arg(1400)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

BENCHMARK_MAIN();
