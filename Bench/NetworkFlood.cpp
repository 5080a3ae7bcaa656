// A server manager's frames while one client floods it with small reliable packets: the frame
// handles a bounded share of what waits, and the kit closes a link whose queue passes its bound,
// so no frame stalls. Reported: the longest frame, the frames the flood took, the packets the
// flooder got out, and how long a client arriving right after waits for its init reply. Run it on
// two processors: taskset -c 0,1 build/bench/Bench/BenchNetworkFlood

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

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

void QuietLog(const char*, const char*, LogType) {}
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
bool Join(NetworkManager* server, NetworkKit::Peer& client, NetworkKit::Address& serverAddress, double& waitedMs)
{
    client.Settings().bindAddress = "127.0.0.1";
    client.Startup(1, 0);
    const Clock::time_point start = Clock::now();
    client.Connect("127.0.0.1", static_cast<uint16_t>(server->GetLocalPort()), "");
    bool sentInit = false;
    while (MsSince(start) < 5000)
    {
        Frame(server);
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
} // namespace

BENCHMARK_MAIN();
