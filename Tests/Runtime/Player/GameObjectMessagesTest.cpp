/*
 * Checks which game objects a broadcast message reaches, in what order, and what happens when a
 * handler changes the set of receivers during the send. The fixture starts the object system and
 * registers a callback that appends a line to a shared list, then runs the listener's optional
 * hook. Each test makes objects, sends one pause message and compares the list, so both order and
 * absence are checked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/Events/EventManager.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Player/GameObjectMessages.h"
#include "Tests/Runtime/Core/Shared/DeleteAllObjectsByInstanceID.h"

// Takes the pause message and records who got it with what.
class PauseListener : public Varav::Component
{
    DECLARE_OBJECT_CLASS(PauseListener, Varav::Component, 231)
public:
    PauseListener(MemoryLabel label, ObjectCreationMode mode) : Varav::Component(label, mode) {}
    std::string name;
    // Runs after the receipt is recorded, so what it changes can only show in later entries. As a
    // plain function pointer it takes only lambdas without captures; null means record and do
    // nothing more.
    void (*onPause)(PauseListener&) = nullptr;
};

IMPLEMENT_OBJECT_CLASS(PauseListener)
IMPLEMENT_OBJECT_SERIALIZE(PauseListener)

namespace
{
// A function rather than a fixture member, because the registered callback captures nothing and
// still has to reach the list.
std::vector<std::string>& Received()
{
    static std::vector<std::string> received;
    return received;
}

class GameObjectMessagesTest : public ::testing::Test
{
protected:
    GameObjectMessagesTest()
    {
        // The list is static and outlives each fixture, so entries of an earlier test would
        // otherwise stay in it.
        Received().clear();
        Object::StaticInitialize();
        Varav::GameObject::RegisterClass();
        Transform::RegisterClass();
        PauseListener::RegisterClass();
        Object::InitializeClasses();
        CreateMessageRegistry();
        RegisterMessageCallback(
            PauseListener::kClassID, kOnApplicationPause,
            [](Object* receiver, int, MessageData& data) {
                PauseListener& listener = *static_cast<PauseListener*>(receiver);
                // Any nonzero payload reads as a pause: 1 sent to "made last" records "made last
                // paused", and 0 records "resumed".
                Received().push_back(listener.name + (data.data != 0 ? " paused" : " resumed"));
                if (listener.onPause != nullptr)
                    listener.onPause(listener);
            },
            kMessageParameterBool);
        GetMessageRegistry().Initialize();
        Varav::GameObject::InitializeClass();
        CreateEventManager();
    }
    ~GameObjectMessagesTest() override
    {
        // Objects go first, while the managers and classes they were made under still exist; the
        // rest is torn down in the reverse of the constructor's order.
        DeleteAllObjectsByInstanceID();
        DestroyEventManager();
        Varav::GameObject::CleanupClass();
        DestroyMessageRegistry();
        Object::StaticDestroy();
    }

    static PauseListener& Make(const char* name, bool active = true)
    {
        Varav::GameObject* gameObject = Varav::GameObject::Allocate(0);
        gameObject->SetName(name);
        Transform* transform =
            static_cast<Transform*>(Object::CreateByClassID(Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        gameObject->AddComponentInternal(transform);
        transform->ResetToDefaults();
        PauseListener* listener = static_cast<PauseListener*>(
            Object::CreateByClassID(PauseListener::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        listener->name = name;
        gameObject->AddComponentInternal(listener);
        // An object made with active false is complete but never activated, which is what keeps it
        // out of the send.
        if (active)
            gameObject->Activate();
        return *listener;
    }
};

// Run-time instance IDs count down from -12, so the game object made last comes first.
TEST_F(GameObjectMessagesTest, ActiveGameObjectsGetItOnceInInstanceIDOrder)
{
    Make("made first");
    Make("inactive", false);
    Make("made last");
    MessageData data(kMessageParameterBool, 1);
    SendMessageToAllGameObjects(kOnApplicationPause, data);
    EXPECT_EQ(Received(), (std::vector<std::string>{"made last paused", "made first paused"}));
}

TEST_F(GameObjectMessagesTest, ReceiversChangedByAnEarlierHandlerAreLookedUpAgain)
{
    Make("kept");
    PauseListener& deactivated = Make("deactivated");
    PauseListener& destroyed = Make("destroyed");
    PauseListener& first = Make("first");
    // Static so that the captureless hook below can reach them; both are set again before the
    // send.
    static Varav::GameObject* toDeactivate;
    static Varav::GameObject* toDestroy;
    toDeactivate = deactivated.GetGameObjectPtr();
    toDestroy = destroyed.GetGameObjectPtr();
    // "first" was made last, so its hook runs before the others are reached. The deactivated and
    // destroyed objects then get nothing, nor does the one made during the send, which leaves only
    // "kept".
    first.onPause = [](PauseListener&) {
        toDeactivate->SetActive(false);
        DeleteObject(toDestroy);
        Make("made by a handler");
    };
    MessageData data(kMessageParameterBool, 0);
    SendMessageToAllGameObjects(kOnApplicationPause, data);
    EXPECT_EQ(Received(), (std::vector<std::string>{"first resumed", "kept resumed"}));
}
}
