#pragma once
// What kind of connectivity this peer has, asked of a connection tester: the NAT type its own peer
// is seen behind, or whether the tester can reach this server's port from outside. Owned by the
// network manager, created on the first test, updated every frame. Main thread only.

#include <cstdint>
#include <memory>

#include "Platform/NetworkKit/NetworkKit.h"
#include "Platform/NetworkKit/NetworkServices.h"

class NetworkManager;

// Status numbers of a connection test.
enum ConnectionTestStatus
{
    kConnectionTestError = -2,
    kConnectionTestUndetermined = -1,
    kConnectionTestPublicReachable = 2,
    kConnectionTestPortBlocked = 3,
    kConnectionTestNoServer = 4,
    kConnectionTestPortRestrictedCone = 5,
    kConnectionTestSymmetric = 6,
    kConnectionTestFullCone = 7,
    kConnectionTestAddressRestrictedCone = 8,
};

class ConnectionTester
{
public:
    enum
    {
        kPhaseIdle = 0,
        kPhaseNatTest = 1,
        kPhasePublicAddressTest = 2,
        kRetryAfterErrorSeconds = 61,
        kGiveUpSeconds = 60,
        kMsgTesterPortTest = 253,
        kMsgTesterPortBlocked = 254,
    };

    ConnectionTester(NetworkManager& manager, const NetworkKit::Address& tester);
    ~ConnectionTester();

    int Start(bool forceNatTest);
    int Update();
    // A new incoming connection on the manager's peer from the tester's address: the port is
    // reachable.
    void PortReached();
    void SetAddress(const NetworkKit::Address& tester);

    int GetStatus() const { return m_Status; }
    int GetPhase() const { return m_Phase; }
    const NetworkKit::Address& GetAddress() const { return m_Address; }
    NetworkKit::Peer& GetPeer() { return *m_Peer; }

    // The NAT type code the tester answered, as a status.
    static int StatusOfNatType(int code);

private:
    void Finish(int status);
    void OnConnected();
    void Info(const std::string& text) const;

    NetworkManager& m_Manager;
    int m_Status = kConnectionTestUndetermined;
    int m_Phase = kPhaseIdle;
    std::unique_ptr<NetworkKit::Peer> m_Peer;
    NetworkKit::NatTypeDetectionClient m_NatTypeClient;
    NetworkKit::Address m_Address;
    int64_t m_Started = 0;
};
