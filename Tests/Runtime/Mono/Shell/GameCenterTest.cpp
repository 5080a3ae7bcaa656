// The Game Center bridge over the GameKit fake: the device without Game Center, results queued
// for one per frame, the achievement cache, friends and their photos whose completions come on
// other threads, with a stand-in managed platform class that traces what it is handed.
#include <gtest/gtest.h>

#include "Classes/Bindings/ShellBindings.h"
#include "Classes/EngineInterface.h"
#include "Classes/Varav/GameCenter.h"
#include "Platform/GameKit/GameKit.h"
#include "Platform/HostKit/RunLoop.h"
#include "Platform/HostKit/SystemVersion.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/TextureModule.h"
#include "Tests/Runtime/Core/Logging/ConsoleCapture.h"
#include "Tests/Runtime/GfxDevice/Shared/RecordingGfxDevice.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestScene.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestWorld.h"

namespace
{
void RegisterClassesWithTextures()
{
    RegisterDefaultAndScriptingClasses();
    RegisterTextureClasses();
}

class GameCenterTest : public ::testing::Test
{
protected:
    GameCenterTest() : m_World("VARAV_SHELL_MANAGED_DIR", "ShellScripts", false, &RegisterClassesWithTextures)
    {
        RegisterShellBindings();
        InstallShellFrameStages();
        ResetGameKitService();
        ResetGameCenterState();
        HostRunLoop::Reset();
        m_Version = GetHostSystemVersion();
        SetHostSystemVersion("7.0");
    }
    ~GameCenterTest() override
    {
        ResetGameKitService();
        ResetGameCenterState();
        HostRunLoop::Reset();
        SetHostSystemVersion(m_Version);
    }

    void Call(const char* method) { CallStaticText(m_World.Script("GameCenterCalls"), method); }
    // The completions' threads, then the main thread's share of their work.
    void Settle()
    {
        WaitForGameKitCompletions();
        HostRunLoop::RunOneTurn(0.0);
    }
    void Supported()
    {
        GameKitService& service = GetGameKitService();
        service.present = true;
        service.alias = "Ada";
        service.playerID = "G:1";
    }

    ScopedRecordingGfxDevice m_Device;
    ScriptingTestWorld m_World;
    std::string m_Version;
};

TEST_F(GameCenterTest, WithoutGameCenterEveryCallAnswersAtOnceAndTheWarningComesOnce)
{
    const struct
    {
        bool present;
        const char* version;
    } devices[] = {{false, "7.0"}, {true, "4.0"}};
    for (const auto& device : devices)
    {
        ResetGameCenterState();
        GetGameKitService().present = device.present;
        SetHostSystemVersion(device.version);
        ConsoleCapture console;
        EXPECT_EQ("'' False image", CallStaticText(m_World.Script("GameCenterCalls"), "Unsupported")) << device.version;
        EXPECT_EQ("auth 0", m_World.TakeTrace());
        Call("LoadFriends");
        EXPECT_EQ("friends-callback 0", m_World.TakeTrace());
        EXPECT_EQ("Warning, GameCenter is not supported on this device\nMust authenticate first\n", console.Text());
        EXPECT_EQ(0u, GetQueuedGameCenterResultCount());
    }
}

TEST_F(GameCenterTest, ThePlaceholderIs76By76OfFormat5WithoutPixels)
{
    auto* texture = static_cast<Texture2D*>(GetEngineObjectOfManagedObject(CreateGameCenterPlaceholderImage(), 28));
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ(76, texture->GetDataWidth());
    EXPECT_EQ(76, texture->GetDataHeight());
    EXPECT_EQ(5, int(texture->GetTextureFormat()));
}

TEST_F(GameCenterTest, QueuedResultsArriveOnePerFrameInTheirOrder)
{
    for (const char* method : {"Numbered", "Numbered", "Numbered", "Numbered", "Numbered"})
        QueueGameCenterResult(method, int(GetQueuedGameCenterResultCount()) + 1);
    QueueGameCenterResultNoArgument("TriggerUsersCallbackWrapper");
    std::string frames;
    for (int frame = 0; frame < 7; ++frame)
    {
        m_World.Frame();
        frames += "[" + m_World.TakeTrace() + "]";
    }
    EXPECT_EQ("[result 1][result 2][result 3][result 4][result 5][users-done][]", frames);
}

TEST_F(GameCenterTest, AuthenticationOnAnotherThreadIsDeliveredThroughTheQueue)
{
    Supported();
    Call("Authenticate");
    Settle();
    EXPECT_EQ("", m_World.TakeTrace());
    m_World.Frame();
    EXPECT_EQ("auth 1", m_World.TakeTrace());
    // Authenticated already: at once.
    Call("Authenticate");
    EXPECT_EQ("auth 1", m_World.TakeTrace());

    ResetGameCenterState();
    GetGameKitService().authenticated = false;
    GetGameKitService().authenticationSucceeds = false;
    ConsoleCapture console;
    Call("Authenticate");
    Settle();
    m_World.Frame();
    EXPECT_EQ("auth 0", m_World.TakeTrace());
    EXPECT_EQ("Failed to authenticate local user The requested operation has been cancelled.\n", console.Text());
}

TEST_F(GameCenterTest, ProgressAtOrBelowTheCachedOneIsRefusedWithoutTheServer)
{
    Supported();
    GetGameKitService().achievements = {{.identifier = "door", .percentComplete = 60.0}};
    Call("LoadAchievements");
    Settle();
    EXPECT_EQ("achievements door:60:0", m_World.TakeTrace());
    Call("Report50");
    EXPECT_TRUE(GetGameKitService().reportedAchievements.empty());
    m_World.Frame();
    EXPECT_EQ("progress 0", m_World.TakeTrace());
    // Above the cached progress it is reported.
    GameCenterReportProgress("door", 80.0);
    Settle();
    ASSERT_EQ(1u, GetGameKitService().reportedAchievements.size());
    EXPECT_EQ(80.0, GetGameKitService().reportedAchievements[0].percentComplete);
    m_World.Frame();
    EXPECT_EQ("progress 1", m_World.TakeTrace());
}

TEST_F(GameCenterTest, ScoresAndResetsAnswerThroughTheQueue)
{
    Supported();
    GameCenterReportScore(1234, "laps");
    GetGameKitService().resetError = GKError{kGKErrorDomain, 1, "offline"};
    GameCenterResetAllAchievements();
    Settle();
    ASSERT_EQ(1u, GetGameKitService().reportedScores.size());
    EXPECT_EQ(std::make_pair(std::string("laps"), 1234LL), GetGameKitService().reportedScores[0]);
    EXPECT_EQ(1, GetGameKitService().achievementResets);
    std::string frames;
    for (int frame = 0; frame < 2; ++frame)
    {
        m_World.Frame();
        frames += "[" + m_World.TakeTrace() + "]";
    }
    // Both completions ran on threads of their own, in either order.
    EXPECT_TRUE(frames == "[score 1][reset 0]" || frames == "[reset 0][score 1]") << frames;
}

TEST_F(GameCenterTest, AFailedCachePopulationStillAnswersTheReport)
{
    Supported();
    GetGameKitService().achievementsError = GKError{kGKErrorDomain, 1, "offline"};
    ConsoleCapture console;
    Call("Report50");
    Settle();
    EXPECT_EQ("Failed to populate achievement cache\n", console.Text());
    EXPECT_TRUE(GetGameKitService().reportedAchievements.empty());
    m_World.Frame();
    EXPECT_EQ("progress 0", m_World.TakeTrace());
}

TEST_F(GameCenterTest, AnEmptyFriendsListClearsThenEndsWithoutPhotos)
{
    Supported();
    GetGameKitService().authenticated = true;
    GetGameKitService().friendIDs = std::vector<std::string>{};
    Call("LoadFriends");
    Settle();
    EXPECT_EQ("clear-friends 0", m_World.TakeTrace());
    m_World.Frame();
    EXPECT_EQ("friends-done 1", m_World.TakeTrace());
    EXPECT_EQ("0", CallStaticText(m_World.Script("GameCenterCalls"), "TakeImages"));
}

TEST_F(GameCenterTest, AHundredPhotosOnWorkerThreadsEndTheBatchOnce)
{
    Supported();
    GameKitService& service = GetGameKitService();
    service.authenticated = true;
    service.friendIDs = std::vector<std::string>{};
    for (int i = 0; i < 100; ++i)
    {
        const std::string id = "F:" + std::to_string(i);
        service.friendIDs->push_back(id);
        service.players.push_back({.playerID = id, .alias = "friend" + std::to_string(i), .isFriend = true,
                                   .photoError = GKError{kGKErrorDomain, 3, "no photo"}});
    }
    ConsoleCapture console;
    Call("LoadFriends");
    Settle();
    const std::string trace = m_World.TakeTrace();
    EXPECT_EQ(0u, trace.find("clear-friends 100 friend 0 friend0 F:0 1 friend 1 friend1 F:1 1")) << trace.substr(0, 80);
    EXPECT_EQ("100", CallStaticText(m_World.Script("GameCenterCalls"), "TakeImages"));
    EXPECT_EQ(1u, GetQueuedGameCenterResultCount());
    m_World.Frame();
    EXPECT_EQ("friends-done 1", m_World.TakeTrace());
    EXPECT_NE(std::string::npos, console.Text().find("Failed to download image: no photo\n"
                                                     "The user probably does not have a profile photo set up\n"));
}

TEST_F(GameCenterTest, UsersWithoutPhotosGetThePlaceholderAndEndWithoutArgument)
{
    Supported();
    GetGameKitService().players = {{.playerID = "G:1", .alias = "Ada"},
                                   {.playerID = "G:2", .alias = "Bo", .photoError = GKError{kGKErrorDomain, 3, "none"}}};
    Call("LoadUsers");
    Settle();
    // The photos come back in any order.
    const std::string trace = m_World.TakeTrace();
    EXPECT_EQ(0u, trace.find("clear-users 2 user 0 Bo user 1 Ada user-image ")) << trace;
    EXPECT_NE(std::string::npos, trace.find("user-image 0 set")) << trace;
    EXPECT_NE(std::string::npos, trace.find("user-image 1 set")) << trace;
    m_World.Frame();
    EXPECT_EQ("users-done", m_World.TakeTrace());
    // Below 5.0 nobody's photo is asked for.
    SetHostSystemVersion("4.3");
    Call("LoadUsers");
    Settle();
    EXPECT_EQ("clear-users 2 user 0 Bo user 1 Ada", m_World.TakeTrace());
    m_World.Frame();
    EXPECT_EQ("users-done", m_World.TakeTrace());
}
}
