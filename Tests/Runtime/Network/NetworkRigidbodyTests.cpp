// A rigid body moved by Bullet on a server follows on a client: both managers, both bodies and the
// physics module in one test process.

#include <gtest/gtest.h>

#include <memory>

#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/PhysicsModuleInterface.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Tests/Runtime/Network/NetworkPeersFixture.h"
#include "Tests/Runtime/Physics/PhysicsTestScope.h"
#include "Runtime/Network/NetworkView.h"

class NetworkRigidbodyTest : public NetworkPeersTest
{
protected:
    void StartRegistry() override
    {
        PhysicsTestScope::SetExtraRegistration(&NetworkPeersTest::RegisterNetworkClasses, nullptr);
        m_Physics = std::make_unique<PhysicsTestScope>(TestKit::Bullet);
        PhysicsTestScope::SetExtraRegistration(nullptr, nullptr);
        InstallPhysicsModule();
    }
    void StopRegistry() override
    {
        UninstallPhysicsModule();
        m_Physics.reset();
    }

    Rigidbody& Body(const Vector3f& position)
    {
        Varav::GameObject& gameObject = MakePhysicsGameObject("body");
        TransformOf(gameObject).SetLocalPosition(position);
        AddPhysicsComponent<BoxCollider>(gameObject);
        return AddPhysicsComponent<Rigidbody>(gameObject);
    }

    std::unique_ptr<PhysicsTestScope> m_Physics;
};

TEST_F(NetworkRigidbodyTest, ABodyFallingOnTheServerFollowsOnTheClient)
{
    NetworkKit::SetTimeMs(200000);
    NetworkManager* server = StartServer();
    NetworkManager* client = ConnectClient(server);
    Rigidbody& onServer = Body(Vector3f(0.0f, 10.0f, 0.0f));
    // Far apart in the one scene both share here.
    Rigidbody& onClient = Body(Vector3f(500.0f, 100.0f, 0.0f));
    NetworkView* serverView = AddView(server, onServer.GetGameObject(), NetworkViewID::Scene(1));
    NetworkView* clientView = AddView(client, onClient.GetGameObject(), NetworkViewID::Scene(1));
    serverView->SetObserved(&onServer);
    clientView->SetObserved(&onClient);
    for (int i = 0; i < 20; ++i)
        m_Physics->Manager().StepFixed(0.02f);
    const Vector3f fallen = onServer.GetPosition();
    const Vector3f falling = onServer.GetVelocity();
    ASSERT_LT(fallen.y, 9.5f);
    ASSERT_LT(falling.y, -1.0f);
    NetworkKit::AdvanceTimeMs(100);
    // No step runs on the client's side from here, so its body holds what it was given.
    ASSERT_TRUE(PumpUntil([&] { return onClient.GetPosition().x < 1.0f; }));
    EXPECT_NEAR(onClient.GetPosition().y, fallen.y, 1e-4f);
    EXPECT_NEAR(onClient.GetPosition().x, fallen.x, 1e-4f);
    EXPECT_NEAR(onClient.GetVelocity().y, falling.y, 1e-3f);
}
