/*
 * Runs a NetworkManager's connection test against a NetworkServices::ConnectionTester and checks
 * which status an answer, a silence or a closed address leads to. The fixture starts the tester; a
 * case then sets how it behaves, points a new manager at it, calls TestConnection and runs frames
 * until the status leaves undetermined. The faked interface list decides which test runs: a
 * private address gives the NAT test, a public one the port test. Long waits are reached by
 * advancing the kit's clock.
 */
#include "Runtime/Network/Services/ConnectionTester.h"

#include <gtest/gtest.h>

#include "Runtime/Network/NetworkManager.h"
#include "Tests/Runtime/Network/Services/NetworkServicesFixture.h"
#include "Tools/NetworkServices/NetworkServices.h"

class ConnectionTesterTest : public NetworkServicesTest
{
protected:
    void SetUp() override
    {
        NetworkServicesTest::SetUp();
        // A private address only: tests without force are NAT tests.
        UseInterfaces({"192.168.1.5"});
        ASSERT_TRUE(m_Tester.Start());
    }
    void TearDown() override
    {
        m_Tester.Stop();
        NetworkServicesTest::TearDown();
    }
    NetworkManager* ManagerOnOurTester()
    {
        NetworkManager* manager = NewManager();
        // The address is read from the running tester, so this works only after SetUp has started
        // it.
        manager->SetConnectionTesterAddress(m_Tester.GetAddress());
        return manager;
    }
    // Frames until the test has a result; the result.
    int Result(NetworkManager* manager)
    {
        // Whether the wait succeeded is not checked here: a test that never ends returns
        // undetermined, and the caller's comparison fails on it.
        PumpUntil({{manager, nullptr}}, [&] { return manager->GetConnectionTestStatus() != kConnectionTestUndetermined; });
        return manager->GetConnectionTestStatus();
    }
    NetworkServices::ConnectionTester m_Tester;
};

TEST_F(ConnectionTesterTest, TheTestersNatTypeGivesTheStatus)
{
    const struct
    {
        int natType;
        // Plain numbers pin the values of the constants: 1 gives kConnectionTestFullCone in the
        // next case, so that constant is 7. The last row is a NAT type the manager does not
        // accept.
        int status;
    } cases[] = {{0, 2}, {1, 7}, {2, 8}, {3, 5}, {4, 6}, {9, -2}};
    for (const auto& c : cases)
    {
        s_Log.clear();
        m_Tester.SetNatType(c.natType);
        // Each round needs a new manager, because an unforced test on the old one would return the
        // result it kept.
        NetworkManager* manager = ManagerOnOurTester();
        EXPECT_EQ(manager->TestConnection(false, false), kConnectionTestUndetermined) << c.natType;
        EXPECT_EQ(Result(manager), c.status) << c.natType;
        EXPECT_EQ(Count("Connection Tester returned invalid NAT type."), c.status == -2 ? 1 : 0) << c.natType;
        EXPECT_FALSE(manager->GetConnectionTester()->GetPeer().IsActive()) << c.natType;
    }
}

TEST_F(ConnectionTesterTest, AResultIsKeptUntilANewTestIsForced)
{
    m_Tester.SetNatType(1);
    NetworkManager* manager = ManagerOnOurTester();
    manager->TestConnection(false, false);
    ASSERT_EQ(Result(manager), kConnectionTestFullCone);
    // The tester would now answer differently, so a full cone below can only be the kept result.
    m_Tester.SetNatType(4);
    EXPECT_EQ(manager->TestConnection(false, false), kConnectionTestFullCone);
    Settle({{manager, nullptr}}, 10);
    EXPECT_EQ(m_Tester.GetNatTypeRequestCount(), 1);
    // The second argument forces a new test: the kept result is dropped at once and the tester is
    // asked again.
    EXPECT_EQ(manager->TestConnection(false, true), kConnectionTestUndetermined);
    EXPECT_EQ(Result(manager), kConnectionTestSymmetric);
}

TEST_F(ConnectionTesterTest, AForcedTestWhileOneRunsAnswersUndetermined)
{
    // A silent tester keeps the first test running for as long as the case needs it.
    m_Tester.SetSilent(true);
    NetworkManager* manager = ManagerOnOurTester();
    EXPECT_EQ(manager->TestConnection(true, false), kConnectionTestUndetermined);
    Frame(manager);
    EXPECT_EQ(manager->TestConnection(true, true), kConnectionTestUndetermined);
    EXPECT_EQ(manager->GetConnectionTester()->GetPhase(), ConnectionTester::kPhaseNatTest);
}

TEST_F(ConnectionTesterTest, ATestThatHearsNothingIsGivenUpAfterAMinute)
{
    m_Tester.SetSilent(true);
    NetworkManager* manager = ManagerOnOurTester();
    manager->TestConnection(false, false);
    Settle({{manager, nullptr}}, 10);
    // At 60000 ms the test is still running; the further second, 61000 ms in all, takes it past
    // its limit.
    NetworkKit::AdvanceTimeMs(60000);
    Frame(manager);
    EXPECT_EQ(manager->GetConnectionTestStatus(), kConnectionTestUndetermined);
    NetworkKit::AdvanceTimeMs(1000);
    Frame(manager);
    EXPECT_EQ(manager->GetConnectionTestStatus(), kConnectionTestError);
    EXPECT_EQ(Count("Timeout during connection test"), 1);
}

TEST_F(ConnectionTesterTest, AfterAnErrorANewTestStartsOnlySixtyOneSecondsLater)
{
    m_Tester.SetNatType(9);
    NetworkManager* manager = ManagerOnOurTester();
    manager->TestConnection(false, false);
    ASSERT_EQ(Result(manager), kConnectionTestError);
    // From here the tester would give a good answer, so the errors below come from the manager's
    // own waiting time, which even a forced test respects.
    m_Tester.SetNatType(3);
    EXPECT_EQ(manager->TestConnection(false, true), kConnectionTestError);
    NetworkKit::AdvanceTimeMs(60000);
    EXPECT_EQ(manager->TestConnection(false, true), kConnectionTestError);
    NetworkKit::AdvanceTimeMs(1000);
    EXPECT_EQ(manager->TestConnection(false, true), kConnectionTestUndetermined);
    EXPECT_EQ(Result(manager), kConnectionTestPortRestrictedCone);
}

TEST_F(ConnectionTesterTest, APublicAddressTestWithoutAServerAnswersAtOnce)
{
    UseInterfaces({"192.0.2.9"});
    NetworkManager* manager = ManagerOnOurTester();
    // The port test needs a running server, so this ends inside the call, without a frame and
    // without opening a peer.
    EXPECT_EQ(manager->TestConnection(false, false), kConnectionTestNoServer);
    EXPECT_FALSE(manager->GetConnectionTester()->GetPeer().IsActive());
}

TEST_F(ConnectionTesterTest, APortTheTesterCannotReachIsReportedBlocked)
{
    UseInterfaces({"192.0.2.9"});
    m_Tester.SetPortTestPasses(false);
    NetworkManager* server = ManagerOnOurTester();
    ASSERT_EQ(server->InitializeServer(2, 0, false), 0);
    EXPECT_EQ(server->TestConnection(false, false), kConnectionTestUndetermined);
    EXPECT_EQ(Result(server), kConnectionTestPortBlocked);
    EXPECT_EQ(m_Tester.GetPortTestCount(), 1);
}

TEST_F(ConnectionTesterTest, AnUnreachableTesterEndsTheTestWithAnError)
{
    // Taken before Stop, so that the manager is sent to an address where the tester no longer
    // listens.
    NetworkKit::Address closed = m_Tester.GetAddress();
    m_Tester.Stop();
    NetworkManager* manager = NewManager();
    manager->SetDebugLevel(1);
    manager->SetConnectionTesterAddress(closed);
    manager->TestConnection(false, false);
    // The kit gives up after its twelve attempts, half a second apart.
    for (int i = 0; i < 14; ++i)
    {
        // 14 steps of 500 ms make 7 seconds: enough for the twelve attempts, and far below the
        // minute after which a silent test would time out instead.
        NetworkKit::AdvanceTimeMs(500);
        Settle({{manager, nullptr}}, 2);
    }
    EXPECT_EQ(Result(manager), kConnectionTestError);
    EXPECT_EQ(Count("Failed to connect to connection tester at " + closed.ToString()), 1);
}
