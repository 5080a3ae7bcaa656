#include "Runtime/Network/Services/Ping.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <sys/socket.h>
#include <sys/time.h>

#include "Platform/NetworkKit/NetworkKit.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Network/Services/SocketCalls.h"

namespace
{
std::atomic<int> gLiveCount{0};


enum
{
    kIcmpEchoReply = 0,
    kIcmpEchoRequest = 8,
};

// A datagram ICMP socket when the system allows them to this user, else a raw one (which needs
// the right to open raw sockets). kind tells which one was opened.
int OpenIcmpSocket(NetworkSocketCalls& calls, int& kind)
{
    kind = SOCK_DGRAM;
    int fd = calls.openSocket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
    if (fd >= 0)
        return fd;
    kind = SOCK_RAW;
    return calls.openSocket(AF_INET, SOCK_RAW, IPPROTO_ICMP);
}

// Whether a datagram read from a raw socket is an echo reply. A raw ICMP socket sees every ICMP
// packet the host receives, its own requests over loopback among them, so only replies count;
// the source is the connected address already.
bool IsEchoReply(const uint8_t* data, size_t length)
{
    if (length < 1)
        return false;
    const size_t header = static_cast<size_t>(data[0] & 0x0F) * 4;
    return length >= header + 8 && data[header] == kIcmpEchoReply;
}
} // namespace

PingTime::PingTime(const std::string& address) : m_Address(address) { ++gLiveCount; }

PingTime::~PingTime() { --gLiveCount; }

int PingTime::GetLiveCount() { return gLiveCount.load(); }

int PingTime::GetTime() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Time;
}

bool PingTime::IsDone() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Done;
}

std::string PingTime::GetAddress() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Address;
}

int PingTime::GetReferenceCount() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_References;
}

void PingTime::Retain()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    ++m_References;
}

void PingTime::Release()
{
    bool last = false;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        last = --m_References == 0;
    }
    if (last)
        delete this;
}

void PingTime::SetResult(int time, bool done)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Time = time;
    m_Done = done;
}

uint16_t InternetChecksum(const uint8_t* data, size_t length)
{
    uint32_t sum = 0;
    for (size_t i = 0; i + 1 < length; i += 2)
        sum += (uint32_t(data[i]) << 8) | data[i + 1];
    if (length % 2 != 0)
        sum += uint32_t(data[length - 1]) << 8;
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<uint16_t>(~sum);
}

std::array<uint8_t, kEchoRequestSize> BuildEchoRequest()
{
    std::array<uint8_t, kEchoRequestSize> packet{};
    packet[0] = kIcmpEchoRequest;
    std::memset(packet.data() + 8, 'X', 55);
    packet[63] = 0;
    const uint16_t checksum = InternetChecksum(packet.data(), packet.size());
    packet[2] = static_cast<uint8_t>(checksum >> 8);
    packet[3] = static_cast<uint8_t>(checksum & 0xFF);
    return packet;
}

void RunPing(PingTime& ping)
{
    ping.SetResult(-1, false);
    const std::string address = ping.GetAddress();
    if (address.empty())
    {
        ErrorString("No IP present in PingTime structure.");
        // Nothing can be sent: the ping is over.
        ping.SetResult(-1, true);
        ping.Release();
        return;
    }

    NetworkSocketCalls& calls = GetNetworkSocketCalls();
    int time = -1;
    int kind = SOCK_DGRAM;
    int fd = OpenIcmpSocket(calls, kind);
    if (fd < 0)
        LogSocketError("Ping: Error creating socket");
    else
    {
        timeval timeOut{};
        timeOut.tv_sec = kPingReceiveTimeOutMs / 1000;
        timeOut.tv_usec = (kPingReceiveTimeOutMs % 1000) * 1000;
        sockaddr_in target{};
        target.sin_family = AF_INET;
        const std::array<uint8_t, kEchoRequestSize> request = BuildEchoRequest();
        if (calls.setOption(fd, SOL_SOCKET, SO_RCVTIMEO, &timeOut, sizeof(timeOut)) != 0)
            LogSocketError("Ping: Error setting socket options");
        else if (inet_pton(AF_INET, address.c_str(), &target.sin_addr) != 1 ? (errno = EINVAL, true)
                 : calls.connectSocket(fd, reinterpret_cast<const sockaddr*>(&target), sizeof(target)) != 0)
            LogSocketError("Ping: Error during connect");
        else
        {
            const uint64_t sent = NetworkKit::GetTimeMs();
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPingReceiveTimeOutMs);
            if (calls.sendBytes(fd, request.data(), request.size(), 0) != static_cast<ssize_t>(request.size()))
                LogSocketError("Ping: Error sending ICMP packet");
            else
            {
                // A raw socket hands over the IP header too, and other ICMP traffic of the host:
                // it reads on until an echo reply comes or the time-out has passed.
                uint8_t answer[kEchoRequestSize + 60];
                for (;;)
                {
                    const size_t room = kind == SOCK_RAW ? sizeof(answer) : static_cast<size_t>(kEchoRequestSize);
                    const ssize_t received = calls.receiveBytes(fd, answer, room, 0);
                    if (received < 0)
                    {
                        LogSocketError("Ping: Error receiving ICMP packet response. Possibly a timeout.");
                        break;
                    }
                    if (received == 0)
                    {
                        ConsolePrintf("Ping: Nothing to receive\n");
                        break;
                    }
                    if (kind == SOCK_RAW && !IsEchoReply(answer, static_cast<size_t>(received)))
                    {
                        if (std::chrono::steady_clock::now() < deadline)
                            continue;
                        ErrorString("Ping: Error receiving ICMP packet response. Possibly a timeout.");
                        break;
                    }
                    time = static_cast<int>(NetworkKit::GetTimeMs() - sent);
                    break;
                }
            }
        }
        if (calls.closeSocket(fd) != 0)
            LogSocketError("Ping: Error closing socket");
    }
    // Failure to open, set up, connect, send or receive ends the ping too, with no time, so that
    // a script waiting on isDone is never left waiting for ever.
    ping.SetResult(time, true);
    ping.Release();
}

PingQueue::~PingQueue()
{
    WaitForWorker();
    for (PingTime* ping : m_Waiting)
        ping->Release();
    m_Waiting.clear();
}

void PingQueue::Run(PingTime& ping)
{
    if (m_Worker.joinable())
        m_Worker.join();
    m_Running = true;
    m_Worker = std::thread([this, &ping] {
        RunPing(ping);
        m_Running = false;
    });
}

void PingQueue::Start(PingTime& ping)
{
    ping.Retain();
    if (!m_Running && m_Waiting.empty())
        Run(ping);
    else
        m_Waiting.push_back(&ping);
}

void PingQueue::FrameUpdate()
{
    if (m_Waiting.empty() || m_Running)
        return;
    PingTime* next = m_Waiting.front();
    m_Waiting.pop_front();
    Run(*next);
}

void PingQueue::WaitForWorker()
{
    if (m_Worker.joinable())
        m_Worker.join();
}
