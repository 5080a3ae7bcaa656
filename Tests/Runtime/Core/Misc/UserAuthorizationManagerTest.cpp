/*
 * Follows a user authorization request from the call, through the dialog that Update creates, to
 * the reply that completes the operation. Dialog creation goes to CreateDialog, which records what
 * was asked for and returns a bare game object. The manager comes from a global accessor and its
 * capture consent is static, so the fixture resets both before and after each test.
 */
#include "Runtime/Core/Misc/UserAuthorizationManager.h"

#include "Runtime/Core/Misc/EngineServices.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Tests/Runtime/Core/Files/ScopedLogCapture.h"
#include "Tests/Runtime/Core/Misc/ServicesTestScope.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::string> gCreated;
// components is a list ended by a null pointer. Each entry is joined to the name with a "+", so a
// test can compare the whole request as one string.
Varav::GameObject* CreateDialog(const char* name, const char* const* components)
{
    std::string text = name;
    for (; *components != nullptr; ++components)
        text += std::string("+") + *components;
    gCreated.push_back(text);
    return NewServicesObject<Varav::GameObject>();
}

int gCompletions = 0;
void Completed(void*) { ++gCompletions; }

class UserAuthorizationManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        gCreated.clear();
        gCompletions = 0;
        // Starts from the services the scope installed and changes one entry, so the test clock
        // and frame count stay in place.
        EngineServices services = GetEngineServices();
        services.newGameObjectWithComponents = &CreateDialog;
        SetEngineServices(services);
        // Consent is set before Reset wherever it changes, so the manager starts afresh with the
        // new setting.
        UserAuthorizationManager::SetCaptureConsentGranted(true);
        manager.Reset();
    }
    void TearDown() override
    {
        UserAuthorizationManager::SetCaptureConsentGranted(true);
        manager.Reset();
    }
    ServicesTestScope scope;
    UserAuthorizationManager& manager = GetUserAuthorizationManager();
};

TEST_F(UserAuthorizationManagerTest, GrantedCaptureModesCompleteAtOnce)
{
    // Modes combine as bits: 3 asks for 1 and 2 together. With consent given, the request is
    // complete on return, so Update has nothing to wait for and no dialog is made.
    for (int modes : {1, 2, 3})
    {
        AsyncOperation* operation = manager.RequestUserAuthorization(modes);
        EXPECT_TRUE(operation->IsDone()) << modes;
        EXPECT_TRUE(manager.HasUserAuthorization(modes));
        EXPECT_EQ(manager.Update(), nullptr);
        operation->Release();
    }
    EXPECT_TRUE(gCreated.empty());
}

TEST_F(UserAuthorizationManagerTest, OtherModesWaitForTheAnswer)
{
    struct Case
    {
        bool answer;
        bool hasAfter;
    };
    for (const Case& c : {Case{true, true}, Case{false, false}})
    {
        // Without this the grant of mode 4 from the first case would still hold in the second,
        // which expects a refusal.
        manager.Reset();
        gCreated.clear();
        AsyncOperation* operation = manager.RequestUserAuthorization(4);
        operation->SetCompletionCallback(&Completed, nullptr, nullptr);
        EXPECT_FALSE(operation->IsDone());
        EXPECT_EQ(manager.GetUserAuthorizationRequestMode(), 4);
        // The request itself makes no dialog; the first Update does, and the next must not make
        // another.
        manager.Update();
        EXPECT_EQ(gCreated, std::vector<std::string>{"+Transform+UserAuthorizationDialog"});
        const int32_t dialog = manager.GetDialogInstanceID();
        ASSERT_NE(Object::FindLoadedObject(dialog), nullptr);
        EXPECT_EQ(Object::FindLoadedObject(dialog)->GetHideFlags(), 1);
        manager.Update();
        EXPECT_EQ(gCreated.size(), 1u) << "one dialog per request";

        const int completionsBefore = gCompletions;
        // The reply completes the operation, runs its callback and clears the request mode before
        // it returns. Only the dialog stays until the following Update.
        manager.ReplyToUserAuthorizationRequest(c.answer);
        EXPECT_TRUE(operation->IsDone());
        EXPECT_EQ(gCompletions, completionsBefore + 1);
        EXPECT_EQ(manager.HasUserAuthorization(4), c.hasAfter);
        EXPECT_EQ(manager.GetUserAuthorizationRequestMode(), 0);
        manager.Update();
        EXPECT_EQ(Object::FindLoadedObject(dialog), nullptr) << "the dialog goes at the next event";
        operation->Release();
    }
}

TEST_F(UserAuthorizationManagerTest, ASecondRequestWhilePendingIsRefused)
{
    ScopedLogCapture log;
    AsyncOperation* first = manager.RequestUserAuthorization(8);
    // The refused request still returns an operation, already done, which has to be released like
    // the first. The pending mode stays 8.
    AsyncOperation* second = manager.RequestUserAuthorization(16);
    EXPECT_TRUE(second->IsDone());
    EXPECT_FALSE(first->IsDone());
    EXPECT_EQ(manager.GetUserAuthorizationRequestMode(), 8);
    EXPECT_EQ(log.Count("A RequestUserAuthorization is already pending."), 1);
    manager.ReplyToUserAuthorizationRequest(true);
    first->Release();
    second->Release();
}

TEST_F(UserAuthorizationManagerTest, WithoutConsentCameraAndMicrophoneAskTheUser)
{
    UserAuthorizationManager::SetCaptureConsentGranted(false);
    manager.Reset();
    EXPECT_FALSE(manager.HasUserAuthorization(1));
    EXPECT_FALSE(manager.HasUserAuthorization(2));
    AsyncOperation* operation = manager.RequestUserAuthorization(1);
    EXPECT_FALSE(operation->IsDone());
    manager.Update();
    EXPECT_EQ(gCreated.size(), 1u);
    manager.ReplyToUserAuthorizationRequest(true);
    EXPECT_TRUE(manager.HasUserAuthorization(1));
    EXPECT_FALSE(manager.HasUserAuthorization(2)) << "only what was asked for is granted";
    operation->Release();
}
}
