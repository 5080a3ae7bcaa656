#pragma once
// Test services for legacy networking: a master server, a NAT facilitator, a proxy and a connection
// tester, each a kit peer on an ephemeral port answered by a thread of its own. They speak the
// kit's service protocol (Platform/NetworkKit/NetworkServices.h) and the engine's relay framing,
// and keep what a test wants to look at behind a lock.

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Platform/NetworkKit/NetworkKit.h"
#include "Platform/NetworkKit/NetworkServices.h"

namespace NetworkServices
{
class LoopbackService
{
public:
    LoopbackService() = default;
    virtual ~LoopbackService();
    LoopbackService(const LoopbackService&) = delete;
    LoopbackService& operator=(const LoopbackService&) = delete;

    // Starts the peer on an ephemeral port and the thread that answers it; false when the peer
    // cannot start.
    bool Start(unsigned maxConnections = 16);
    void Stop();
    uint16_t GetPort() const { return m_Port; }
    // 127.0.0.1 and the port.
    NetworkKit::Address GetAddress() const;
    // The password connecting peers must give.
    void SetPassword(const std::string& password) { m_Peer.SetIncomingPassword(password); }
    // Sends from the service's peer (any thread).
    bool Send(const NetworkKit::Address& to, const std::vector<uint8_t>& bytes);

protected:
    // On the service thread.
    virtual void Handle(const NetworkKit::Packet& packet) = 0;
    NetworkKit::Peer& Peer() { return m_Peer; }
    bool SendStream(const NetworkKit::Address& to, const NetworkKit::BitStream& stream);

private:
    void Loop();

    NetworkKit::Peer m_Peer;
    std::thread m_Thread;
    std::atomic<bool> m_Stop{false};
    uint16_t m_Port = 0;
};

enum
{
    kHostIdentifierMessage = 200,
    kRedirectMessage = 201,
    kTextMessage = 202,
};

// Tables of rows by game type. A new row gets the next identifier, which goes back as a 200; a
// query answers the whole table as a 78, the host's eight cells in columns 4 to 11 beside columns
// of the server's own, and the host's GUID as text in column 12.
class MasterServer : public LoopbackService
{
public:
    struct Row
    {
        uint32_t id = 0;
        NetworkKit::Address owner;
        uint64_t guid = NetworkKit::kUnassignedGuid;
        std::vector<NetworkKit::DatabaseCell> cells;
    };
    std::vector<Row> GetRows(const std::string& table) const;
    int GetUpdateCount() const { return m_Updates.load(); }
    int GetQueryCount() const { return m_Queries.load(); }
    int GetRemoveCount() const { return m_Removes.load(); }
    // The columns a reply carries, in order.
    static std::vector<NetworkKit::DatabaseTable::Column> ReplyColumns();

protected:
    void Handle(const NetworkKit::Packet& packet) override;

private:
    mutable std::mutex m_Lock;
    std::map<std::string, std::vector<Row>> m_Tables;
    uint32_t m_NextId = 1;
    std::atomic<int> m_Updates{0};
    std::atomic<int> m_Queries{0};
    std::atomic<int> m_Removes{0};
};

// Answers a 66 with a 74 to both sides when the GUID is connected to it, else a 69 with the GUID.
class Facilitator : public LoopbackService
{
public:
    int GetRequestCount() const { return m_Requests.load(); }

protected:
    void Handle(const NetworkKit::Packet& packet) override;

private:
    std::mutex m_Lock;
    std::map<uint64_t, NetworkKit::Address> m_Connected;
    std::atomic<int> m_Requests{0};
};

// Answers a NAT-type request with the NAT type it is set to; a port test (253) either connects to
// the port from the tester's own address or answers 254.
class ConnectionTester : public LoopbackService
{
public:
    void SetNatType(int code) { m_NatType = code; }
    void SetPortTestPasses(bool passes) { m_PortTestPasses = passes; }
    // Takes connections and answers nothing.
    void SetSilent(bool silent) { m_Silent = silent; }
    int GetPortTestCount() const { return m_PortTests.load(); }
    int GetNatTypeRequestCount() const { return m_NatTypeRequests.load(); }

protected:
    void Handle(const NetworkKit::Packet& packet) override;

private:
    std::atomic<int> m_NatType{0};
    std::atomic<bool> m_PortTestPasses{true};
    std::atomic<int> m_PortTests{0};
    std::atomic<int> m_NatTypeRequests{0};
    std::atomic<bool> m_Silent{false};
};

// Relays clients to servers: a server asks for a relay port (136); a client asks to be relayed to
// a server (132) and then wraps its messages in 133; the server's 134 goes to the client from the
// proxy's own address; the server gets everything a client sends as a 135 with the client's
// address.
class Proxy : public LoopbackService
{
public:
    enum
    {
        kProxyVersion = 1,
        kClientInit = 132,
        kToServer = 133,
        kToClient = 134,
        kRelayed = 135,
        kServerInit = 136,
        kClientInitRelayed = 131,
    };
    // The port the next server is told (0 for none available).
    void SetRelayPort(uint16_t port) { m_RelayPort = port; }
    int GetRelayedCount() const { return m_Relayed.load(); }

protected:
    void Handle(const NetworkKit::Packet& packet) override;

private:
    void Relay(const NetworkKit::Address& client, const uint8_t* data, size_t length);

    std::mutex m_Lock;
    std::atomic<uint16_t> m_RelayPort{9000};
    // The server each relayed client speaks to.
    std::map<NetworkKit::Address, NetworkKit::Address> m_ClientServer;
    std::atomic<int> m_Relayed{0};
};
} // namespace NetworkServices
