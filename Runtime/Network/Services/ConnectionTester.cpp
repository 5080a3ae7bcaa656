#include "Runtime/Network/Services/ConnectionTester.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/Services/LocalAddress.h"

namespace
{
// Whole seconds on the kit's clock, which a test may move itself.
int64_t NowSeconds() { return static_cast<int64_t>(NetworkKit::GetTimeMs() / 1000); }

enum
{
    kShutdownMs = 200,
    kIdTesterBannedUs = 22,
};
} // namespace

ConnectionTester::ConnectionTester(NetworkManager& manager, const NetworkKit::Address& tester)
    : m_Manager(manager), m_Peer(std::make_unique<NetworkKit::Peer>()), m_Address(tester)
{
    m_Peer->AttachPlugin(&m_NatTypeClient);
}

ConnectionTester::~ConnectionTester()
{
    m_Peer->DetachPlugin(&m_NatTypeClient);
    m_Peer->Shutdown(0);
}

void ConnectionTester::Info(const std::string& text) const
{
    if (m_Manager.GetDebugLevel() >= 1)
        LogString(text);
}

int ConnectionTester::StatusOfNatType(int code)
{
    switch (code)
    {
        case NetworkKit::kNatNone: return kConnectionTestPublicReachable;
        case NetworkKit::kNatFullCone: return kConnectionTestFullCone;
        case NetworkKit::kNatAddressRestricted: return kConnectionTestAddressRestrictedCone;
        case NetworkKit::kNatPortRestricted: return kConnectionTestPortRestrictedCone;
        case NetworkKit::kNatSymmetric: return kConnectionTestSymmetric;
        default: return kConnectionTestError;
    }
}

void ConnectionTester::SetAddress(const NetworkKit::Address& tester)
{
    m_Address = tester;
    m_Status = kConnectionTestUndetermined;
    m_Phase = kPhaseIdle;
    m_Peer->Shutdown(kShutdownMs);
}

void ConnectionTester::Finish(int status)
{
    m_Status = status;
    m_Phase = kPhaseIdle;
    m_Peer->Shutdown(kShutdownMs);
}

int ConnectionTester::Start(bool forceNatTest)
{
    if (m_Status == kConnectionTestError)
    {
        if (NowSeconds() - m_Started < kRetryAfterErrorSeconds)
            return kConnectionTestError;
        m_Started = NowSeconds();
        m_Status = kConnectionTestUndetermined;
    }
    if (m_Phase != kPhaseIdle)
        return kConnectionTestUndetermined;
    if (!m_Peer->IsActive() && !m_Peer->Startup(2, 0))
    {
        ErrorString("Failed to initialize network connection before NAT test.");
        return kConnectionTestError;
    }
    m_Started = NowSeconds();
    if (!HavePublicAddress() || forceNatTest)
    {
        if (m_Peer->IsConnected(m_Address))
        {
            // Nothing will announce a link that is already up: the test starts on it now.
            m_Phase = kPhaseNatTest;
            OnConnected();
        }
        else
        {
            Info("Connecting to connection tester at " + m_Address.ToString());
            if (!m_Peer->Connect(m_Address.ToString(false), m_Address.port, ""))
            {
                ErrorString("Failed to connect to connection tester during NAT test.");
                return kConnectionTestError;
            }
            m_Phase = kPhaseNatTest;
        }
    }
    else
    {
        Info("Starting public address connection test.");
        if (!m_Manager.IsServer())
        {
            Finish(kConnectionTestNoServer);
            return kConnectionTestNoServer;
        }
        if (!m_Peer->Connect(m_Address.ToString(false), m_Address.port, ""))
        {
            ErrorString("Failed to connect the connection tester.");
            return kConnectionTestError;
        }
        m_Phase = kPhasePublicAddressTest;
    }
    m_Status = kConnectionTestUndetermined;
    return kConnectionTestUndetermined;
}

void ConnectionTester::OnConnected()
{
    if (m_Phase == kPhaseNatTest)
    {
        Info("Starting NAT connection test.");
        NetworkKit::NatTypeDetectionClient::DetectNatType(*m_Peer, m_Address);
    }
    else if (m_Phase == kPhasePublicAddressTest)
    {
        NetworkKit::BitStream stream;
        stream.WriteUInt8(kMsgTesterPortTest);
        stream.WriteUInt32(static_cast<uint32_t>(m_Manager.GetLocalPort()));
        m_Peer->Send(stream, NetworkKit::kReliable, m_Address);
        Info("Connection Tester requesting test on external IP and port " + std::to_string(m_Manager.GetLocalPort()));
    }
}

void ConnectionTester::PortReached()
{
    Finish(kConnectionTestPublicReachable);
}

int ConnectionTester::Update()
{
    if (m_Phase != kPhaseIdle && NowSeconds() - m_Started > kGiveUpSeconds)
    {
        LogString("Timeout during connection test");
        m_Phase = kPhaseIdle;
        return kConnectionTestError;
    }
    if (!m_Peer->IsActive() || m_Phase == kPhaseIdle)
        return m_Status;
    while (NetworkKit::Packet* packet = m_Peer->Receive())
    {
        // Only the tester speaks for the tester.
        if (packet->length() == 0 || packet->address != m_Address)
        {
            m_Peer->Deallocate(packet);
            continue;
        }
        const int id = packet->data()[0];
        int result = 0;
        bool finished = true;
        switch (id)
        {
            case NetworkKit::kIdAlreadyConnected:
                Info("Already connected to connection tester, attempting to trigger new test.");
                [[fallthrough]];
            case NetworkKit::kIdConnectionRequestAccepted:
                OnConnected();
                finished = false;
                break;
            case NetworkKit::kIdConnectionAttemptFailed:
                Info("Failed to connect to connection tester at " + m_Address.ToString());
                result = kConnectionTestError;
                break;
            case NetworkKit::kIdNoFreeIncomingConnections:
                ErrorString("The connection tester is not accepting new connections, test finished.");
                result = kConnectionTestError;
                break;
            case NetworkKit::kIdDisconnectionNotification:
                Info("Disconnected from connection tester.");
                result = kConnectionTestError;
                break;
            case NetworkKit::kIdConnectionLost:
                ErrorString("Lost connection to connection tester.");
                result = kConnectionTestError;
                break;
            case kIdTesterBannedUs:
                Info("The connection tester has banned this connection.");
                result = kConnectionTestError;
                break;
            case NetworkKit::kIdNatTypeDetected:
                result = packet->length() > 1 ? StatusOfNatType(packet->data()[1]) : kConnectionTestError;
                if (result == kConnectionTestError)
                    ErrorString("Connection Tester returned invalid NAT type.");
                break;
            case kMsgTesterPortBlocked:
                result = kConnectionTestPortBlocked;
                break;
            default:
                Info("Received invalid message type " + std::to_string(id) + " from connection tester at " + m_Address.ToString());
                finished = false;
                break;
        }
        m_Peer->Deallocate(packet);
        if (finished)
        {
            Finish(result);
            break;
        }
    }
    return m_Status;
}

// ---- The manager's side ---------------------------------------------------------------------------

int NetworkManager::TestConnection(bool forceNatTest, bool forceNewTest)
{
    if (m_ConnectionTestStatus != kConnectionTestUndetermined && !forceNewTest)
        return m_ConnectionTestStatus;
    if (!m_Tester)
    {
        if (!ResolveService(m_ConnectionTesterAddress, m_ConnectionTesterHostName,
                            "Cannot resolve connection tester address, you must be connected to the internet before performing this or set the address to something accessible to you."))
        {
            m_ConnectionTestStatus = kConnectionTestError;
            return m_ConnectionTestStatus;
        }
        m_Tester = std::make_unique<ConnectionTester>(*this, m_ConnectionTesterAddress);
    }
    m_ConnectionTestStatus = m_Tester->Start(forceNatTest);
    return m_ConnectionTestStatus;
}

void NetworkManager::SetConnectionTesterAddress(const NetworkKit::Address& address)
{
    m_ConnectionTesterAddress = address;
    if (!m_Tester)
        m_Tester = std::make_unique<ConnectionTester>(*this, address);
    m_Tester->SetAddress(address);
    m_ConnectionTestStatus = kConnectionTestUndetermined;
}

void NetworkManager::UpdateConnectionTester()
{
    if (m_Tester)
        m_ConnectionTestStatus = m_Tester->Update();
}

void NetworkManager::DestroyConnectionTester() { m_Tester.reset(); }
