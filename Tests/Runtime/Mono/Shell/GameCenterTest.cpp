// The Game Center bridge over the GameKit fake, as scripts see it through the managed platform:
// the device without Game Center, results queued for one per frame, the achievement cache,
// friends and their photos whose completions come on other threads, achievement descriptions and
// their images, leaderboards and the service's screens.
#include <gtest/gtest.h>

#include <future>

#include "Classes/Bindings/ShellBindings.h"
#include "Classes/EngineInterface.h"
#include "Classes/Varav/GameCenter.h"
#include "Platform/GameKit/GameKit.h"
#include "Platform/HostKit/RunLoop.h"
#include "Platform/HostKit/SystemVersion.h"
#include "Classes/UI/VaravAppController.h"
#include "Runtime/Core/Threads/KeptStackThread.h"
#include "Runtime/Graphics/PNGWriter.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/Scripting/TextureBindings.h"
#include "Runtime/Textures/TextureClassRegistration.h"
#include "Tests/Runtime/Core/Logging/ConsoleCapture.h"
#include "Tests/Runtime/GfxDevice/Shared/RecordingGfxDevice.h"
#include "Tests/Runtime/Mono/Shared/ManagedCalls.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestScene.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestWorld.h"

namespace
{
// The tests call script methods by name, let the fake's completions finish with Settle, run a
// frame to deliver one queued result, and read from the world's trace what the scripts were told.
// That order matters: some answers are traced as soon as Settle returns, while others wait in the
// queue for a frame. The GameKit service, the Game Center state, the run loop and the system
// version are global, so the fixture resets or restores them around each test. Where two
// completions may finish in either order, the checks accept both traces.
void RegisterClassesWithTextures()
{
    RegisterTextureClasses();
}

class GameCenterTest : public ::testing::Test
{
protected:
    // RegisterClassesWithTextures goes to the world as a callback, while the shell and texture
    // bindings are registered in the body, once the world exists. ResetPlatform comes last because
    // it is itself a script call and needs both.
    GameCenterTest() : m_World("VARAV_SHELL_MANAGED_DIR", "ShellScripts", false, &RegisterClassesWithTextures)
    {
        RegisterShellBindings();
        // Profiles come with textures of their own.
        RegisterTextureBindings();
        InstallShellFrameStages();
        ResetGameKitService();
        ResetGameCenterState();
        HostRunLoop::Reset();
        // The host's version has to be read before the next line overwrites it. The destructor
        // puts this saved value back, so a test that sets 4.0 or 4.3 leaves nothing behind for
        // later tests.
        m_Version = GetHostSystemVersion();
        SetHostSystemVersion("7.0");
        Call("ResetPlatform");
    }
    ~GameCenterTest() override
    {
        ResetGameKitService();
        ResetGameCenterState();
        HostRunLoop::Reset();
        SetHostSystemVersion(m_Version);
    }

    std::string Call(const char* method) { return CallStaticText(m_World.Script("GameCenterCalls"), method); }
    // Passes one managed string to the script method. A null result becomes an empty string, so a
    // method that returns nothing and one that returns empty text look the same to the caller.
    std::string Call(const char* method, const char* argument)
    {
        void* args[1] = {NewManagedString(argument)};
        MonoObject* result = CallStatic(m_World.Script("GameCenterCalls"), method, args, 1);
        return result != nullptr ? StringFromManagedString(reinterpret_cast<MonoString*>(result)) : "";
    }
    // The completions' threads, then the main thread's share of their work.
    void Settle()
    {
        // The wait must come before the turn. The completions only leave work for the main thread,
        // so a turn taken first could find nothing to run and the test would read its trace too
        // early. The turn itself is given no time to wait.
        WaitForGameKitCompletions();
        HostRunLoop::RunOneTurn(0.0);
    }
    // Makes the service present with a local player, but does not sign that player in. Tests that
    // start past authentication set service.authenticated themselves.
    void Supported()
    {
        GameKitService& service = GetGameKitService();
        service.present = true;
        service.alias = "Ada";
        service.playerID = "G:1";
    }

    // Members are built in this order and destroyed in reverse, so the recording device exists
    // before the world is created and outlives it.
    ScopedRecordingGfxDevice m_Device;
    ScriptingTestWorld m_World;
    std::string m_Version;
};

// Two devices count as unsupported: one lacks the service on 7.0, the other has the service but
// runs 4.0. Both must give the same answers, so either condition alone is enough.
TEST_F(GameCenterTest, WithoutGameCenterEveryCallAnswersAtOnceAndTheWarningComesOnce)
{
    const struct
    {
        bool present;
        const char* version;
    } devices[] = {{false, "7.0"}, {true, "4.0"}};
    for (const auto& device : devices)
    {
        // The warning is expected in both passes although it comes once per device, so the state
        // that remembers it has to be cleared between them.
        ResetGameCenterState();
        GetGameKitService().present = device.present;
        SetHostSystemVersion(device.version);
        // A new capture in each pass keeps the first device's text out of the second comparison.
        // The comparison is exact, so a repeated warning would fail it.
        ConsoleCapture console;
        EXPECT_EQ("'' False image", Call("Unsupported")) << device.version;
        EXPECT_EQ("auth False", m_World.TakeTrace());
        Call("LoadFriends");
        EXPECT_EQ("friends False 0 0", m_World.TakeTrace());
        EXPECT_EQ("Warning, GameCenter is not supported on this device\nMust authenticate first\n", console.Text());
        // An empty queue shows that the refusals above were delivered directly and that no later
        // frame will repeat them.
        EXPECT_EQ(0u, GetQueuedGameCenterResultCount());
    }
}

TEST_F(GameCenterTest, ThePlaceholderIs76By76OfFormat5WithoutPixels)
{
    // The placeholder is a managed object, so its native texture is looked up first and the size
    // and format are read from that. The assertion on the next line ends the test before a null
    // texture could be dereferenced.
    auto* texture = static_cast<Texture2D*>(GetEngineObjectOfManagedObject(CreateGameCenterPlaceholderImage(), 28));
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ(76, texture->GetDataWidth());
    EXPECT_EQ(76, texture->GetDataHeight());
    EXPECT_EQ(5, int(texture->GetTextureFormat()));
}

TEST_F(GameCenterTest, QueuedResultsArriveOnePerFrameInTheirOrder)
{
    // The unsupported device answers the authentication at once; its callback stays stored.
    Call("Authenticate");
    EXPECT_EQ("auth False", m_World.TakeTrace());
    // The integers reach the callback as booleans, 1 as True and 0 as False. The alternating
    // values make a swapped or dropped entry visible in the trace.
    for (int result : {1, 0, 1, 0, 1})
        QueueGameCenterResult("AuthenticateCallbackWrapper", result);
    // A method the platform class lacks is lost, taking its frame.
    QueueGameCenterResultNoArgument("NoSuchCallback");
    std::string frames;
    // Six entries are queued and seven frames run. The first five brackets hold the authentication
    // answers, the sixth is empty because NoSuchCallback used up that frame, and the seventh is
    // empty because nothing is left.
    for (int frame = 0; frame < 7; ++frame)
    {
        m_World.Frame();
        frames += "[" + m_World.TakeTrace() + "]";
    }
    EXPECT_EQ("[auth True][auth False][auth True][auth False][auth True][][]", frames);
    EXPECT_EQ(0u, GetQueuedGameCenterResultCount());
}

TEST_F(GameCenterTest, AuthenticationOnAnotherThreadIsDeliveredThroughTheQueue)
{
    Supported();
    Call("Authenticate");
    Settle();
    // The completion has already run here, yet scripts have heard nothing: the answer sits in the
    // queue until the next frame.
    EXPECT_EQ("", m_World.TakeTrace());
    m_World.Frame();
    EXPECT_EQ("auth True", m_World.TakeTrace());
    EXPECT_EQ("Ada", Call("UserName"));
    // Authenticated already: at once.
    Call("Authenticate");
    EXPECT_EQ("auth True", m_World.TakeTrace());

    // Both resets are needed for the failing case. With the player still signed in, Authenticate
    // would answer True at once, as it just did, and never reach the failing request.
    ResetGameCenterState();
    GetGameKitService().authenticated = false;
    GetGameKitService().authenticationSucceeds = false;
    ConsoleCapture console;
    Call("Authenticate");
    Settle();
    m_World.Frame();
    EXPECT_EQ("auth False", m_World.TakeTrace());
    EXPECT_EQ("Failed to authenticate local user The requested operation has been cancelled.\n", console.Text());
}

TEST_F(GameCenterTest, ProgressAtOrBelowTheCachedOneIsRefusedWithoutTheServer)
{
    Supported();
    GetGameKitService().authenticated = true;
    // The date is in seconds since the start of 1970, so 86400 is exactly one day and scripts read
    // it as 1970-01-02 00:00:00.
    GetGameKitService().achievements = {{.identifier = "door", .percentComplete = 60.0, .lastReportedDate = 86400}};
    Call("LoadAchievements");
    Settle();
    // Loaded achievements are traced after Settle alone, without a frame. Only the answers to the
    // progress reports below go through the queue.
    EXPECT_EQ("achievements door:60:False:1970-01-02 00:00:00", m_World.TakeTrace());
    Call("Report50");
    // The cached 60 percent is enough to refuse this report, so the service must not have received
    // anything. The refusal still takes the queue, which is why False only appears after a frame.
    EXPECT_TRUE(GetGameKitService().reportedAchievements.empty());
    m_World.Frame();
    EXPECT_EQ("progress False", m_World.TakeTrace());
    // Above the cached progress it is reported.
    GameCenterReportProgress("door", 80.0);
    Settle();
    ASSERT_EQ(1u, GetGameKitService().reportedAchievements.size());
    EXPECT_EQ(80.0, GetGameKitService().reportedAchievements[0].percentComplete);
    m_World.Frame();
    EXPECT_EQ("progress True", m_World.TakeTrace());
}

TEST_F(GameCenterTest, ScoresAndResetsAnswerThroughTheQueue)
{
    Supported();
    GetGameKitService().authenticated = true;
    Call("ReportScore");
    // Set before ResetAll so that the reset fails while the score succeeds. The two answers then
    // differ in both name and value, and neither can pass for the other.
    GetGameKitService().resetError = GKError{kGKErrorDomain, 1, "offline"};
    Call("ResetAll");
    Settle();
    ASSERT_EQ(1u, GetGameKitService().reportedScores.size());
    EXPECT_EQ(std::make_pair(std::string("laps"), 1234LL), GetGameKitService().reportedScores[0]);
    // The fake counts the reset request even though it ends in an error, so this shows that the
    // request was made and not that it worked.
    EXPECT_EQ(1, GetGameKitService().achievementResets);
    std::string frames;
    // Two results are queued and each frame delivers one, so it takes two frames to see both.
    for (int frame = 0; frame < 2; ++frame)
    {
        m_World.Frame();
        frames += "[" + m_World.TakeTrace() + "]";
    }
    // Both completions ran on threads of their own, in either order.
    EXPECT_TRUE(frames == "[score True][reset False]" || frames == "[reset False][score True]") << frames;
}

TEST_F(GameCenterTest, AFailedCachePopulationStillAnswersTheReport)
{
    Supported();
    GetGameKitService().authenticated = true;
    GetGameKitService().achievementsError = GKError{kGKErrorDomain, 1, "offline"};
    ConsoleCapture console;
    // No achievements have been loaded yet, so the report first has to fill the cache. When that
    // load fails there is nothing to compare the progress with: the report is not sent, and the
    // script still gets its answer.
    Call("Report50");
    Settle();
    EXPECT_EQ("Failed to populate achievement cache\n", console.Text());
    EXPECT_TRUE(GetGameKitService().reportedAchievements.empty());
    m_World.Frame();
    EXPECT_EQ("progress False", m_World.TakeTrace());
}

TEST_F(GameCenterTest, AnEmptyFriendsListClearsThenEndsWithoutPhotos)
{
    Supported();
    GameKitService& service = GetGameKitService();
    service.authenticated = true;
    service.friendIDs = std::vector<std::string>{"F:1", "F:2"};
    service.players = {{.playerID = "F:1", .alias = "Cy", .isFriend = true}, {.playerID = "F:2", .alias = "Di", .isFriend = true}};
    Call("LoadFriends");
    // One Settle covers the friends' load and the photo requests that follow from it, so a single
    // frame is then enough for the callback.
    Settle();
    m_World.Frame();
    EXPECT_EQ("friends True 2 2", m_World.TakeTrace());
    EXPECT_EQ("Cy:F:1:True:3 Di:F:2:True:3", Call("FirstFriends"));
    // The empty list clears the two friends at once (ClearFriends with 0), then the trigger comes
    // through the queue and hands the empty list to the local user; no photo is asked for.
    service.friendIDs = std::vector<std::string>{};
    Call("LoadFriends");
    Settle();
    EXPECT_EQ(1u, GetQueuedGameCenterResultCount());
    m_World.Frame();
    EXPECT_EQ("friends True 0 0", m_World.TakeTrace());
    EXPECT_EQ("", Call("FirstFriends"));
}

TEST_F(GameCenterTest, AFailedFriendsLoadAnswersFalse)
{
    // No identifier array, and an array whose players cannot be loaded: both are failures.
    for (bool withIDs : {false, true})
    {
        // Clears what the previous pass set, so each pass has only its own cause of failure. The
        // fake's player and sign-in have to be set up again after it.
        ResetGameKitService();
        Supported();
        GameKitService& service = GetGameKitService();
        service.authenticated = true;
        if (withIDs)
        {
            service.friendIDs = std::vector<std::string>{"F:1"};
            // The identifier F:1 is found, but turning it into a player fails. This reaches the
            // second of the two requests, which the pass without identifiers never gets to.
            service.playersError = GKError{.domain = "GKErrorDomain", .code = 2, .description = "no players"};
        }
        ConsoleCapture console;
        Call("LoadFriends");
        Settle();
        m_World.Frame();
        EXPECT_EQ("friends False 0 0", m_World.TakeTrace()) << withIDs;
    }
}

TEST_F(GameCenterTest, AHundredPhotosOnWorkerThreadsEndTheBatchOnce)
{
    Supported();
    GameKitService& service = GetGameKitService();
    service.authenticated = true;
    service.friendIDs = std::vector<std::string>{};
    // Every friend gets a photo error, so a hundred failures come back from the workers. Each must
    // count as finished, or the batch would never end, and only the last may queue the callback.
    for (int i = 0; i < 100; ++i)
    {
        const std::string id = "F:" + std::to_string(i);
        service.friendIDs->push_back(id);
        service.players.push_back({.playerID = id, .alias = "friend" + std::to_string(i), .isFriend = true,
                                   .photoError = GKError{kGKErrorDomain, 3, "no photo"}});
    }
    ConsoleCapture console;
    // Taken beforehand so that only threads started by this load are counted. Workers kept from an
    // earlier test make the difference smaller than 2, which is why the check is an upper bound.
    const int threadsBefore = GetKeptThreadCount();
    Call("LoadFriends");
    Settle();
    // The friends' load and their hundred photos ran on the two long-lived workers, started once.
    EXPECT_LE(GetKeptThreadCount() - threadsBefore, 2);
    EXPECT_EQ("", m_World.TakeTrace());
    // One queued result for a hundred photos: the batch ends once, however the two workers
    // interleave.
    EXPECT_EQ(1u, GetQueuedGameCenterResultCount());
    m_World.Frame();
    // Every friend got the placeholder photo.
    EXPECT_EQ("friends True 100 100", m_World.TakeTrace());
    EXPECT_EQ("friend0:F:0:True:3 friend1:F:1:True:3", Call("FirstFriends"));
    // Searched for and not compared whole, because a hundred failing photos write to this console.
    EXPECT_NE(std::string::npos, console.Text().find("Failed to download image: no photo\n"
                                                     "The user probably does not have a profile photo set up\n"));
}

TEST_F(GameCenterTest, UsersWithoutPhotosGetThePlaceholderAndEndWithoutArgument)
{
    Supported();
    GetGameKitService().authenticated = true;
    // Ada has neither a photo nor an error, and Bo's photo request fails. Both must end up with an
    // image. The trace names Bo first, so its order is not that of this list.
    GetGameKitService().players = {{.playerID = "G:1", .alias = "Ada"},
                                   {.playerID = "G:2", .alias = "Bo", .photoError = GKError{kGKErrorDomain, 3, "none"}}};
    Call("LoadUsers");
    Settle();
    EXPECT_EQ(1u, GetQueuedGameCenterResultCount());
    m_World.Frame();
    EXPECT_EQ("users Bo:image Ada:image", m_World.TakeTrace());
    // Below 5.0 nobody's photo is asked for: the records bring the placeholder.
    SetHostSystemVersion("4.3");
    Call("LoadUsers");
    Settle();
    m_World.Frame();
    EXPECT_EQ("users Bo:image Ada:image", m_World.TakeTrace());
}

// Builds a real PNG so that image loading has something to decode. Every byte is 0x80, alpha
// included. For 8 by 4 pixels the buffer has 128 bytes and the rows start at 0, 32, 64 and 96. The
// row pointers point into that buffer, so it must stay alive and unresized until the rows are
// written.
std::vector<unsigned char> SolidPNG(int width, int height)
{
    std::vector<uint8_t> pixels(size_t(width) * height * 4, 0x80);
    std::vector<const uint8_t*> rows;
    for (int y = 0; y < height; ++y)
        rows.push_back(pixels.data() + size_t(y) * width * 4);
    std::vector<uint8_t> png;
    // A fatal assertion cannot be used in a function that returns a value, so a failed write is
    // recorded here and the test continues with whatever bytes there are.
    EXPECT_TRUE(WritePNGRows(rows.data(), width, height, kPNGColorRGBA, false, 1, png));
    return std::vector<unsigned char>(png.begin(), png.end());
}

TEST_F(GameCenterTest, AchievementDescriptionsComeWithTheirImages)
{
    Supported();
    GameKitService& service = GetGameKitService();
    service.authenticated = true;
    // The first description brings an image of 8 by 4, traced as 8x4; the second brings an image
    // error, traced as none. A failed image must neither hold back the callback nor lose the other
    // fields of its description.
    service.achievementDescriptions = {
        {.identifier = "door", .title = "Door", .achievedDescription = "opened", .unachievedDescription = "shut",
         .maximumPoints = 10, .imagePNG = SolidPNG(8, 4)},
        {.identifier = "lamp", .title = "Lamp", .achievedDescription = "lit", .unachievedDescription = "dark", .hidden = true,
         .maximumPoints = 5, .imageError = GKError{kGKErrorDomain, 1, "offline"}},
    };
    ConsoleCapture console;
    Call("LoadDescriptions");
    Settle();
    EXPECT_EQ(1u, GetQueuedGameCenterResultCount()) << "one trigger once both images came back";
    m_World.Frame();
    EXPECT_EQ("descriptions 2 door:Door:opened:shut:False:10:8x4 lamp:Lamp:lit:dark:True:5:none", m_World.TakeTrace());
    // The number in the message is the zero-based position, so 1 is the lamp, the second
    // description.
    EXPECT_EQ("Failed to load achievement image nr 1\n", console.Text());

    // None: the message, and the callback with none; an error: the descriptions are cleared
    // and the callback comes, each through the queue.
    service.achievementDescriptions.clear();
    Call("LoadDescriptions");
    Settle();
    m_World.Frame();
    EXPECT_EQ("descriptions 0", m_World.TakeTrace());
    // The console has been captured since the first load, so from here on its text is searched for
    // each new message.
    EXPECT_NE(std::string::npos, console.Text().find("Achievement description loading was successful but none were returned\n"));
    service.achievementDescriptionsError = GKError{kGKErrorDomain, 1, "offline"};
    Call("LoadDescriptions");
    Settle();
    // The error queues two results, the clearing and the callback, so two frames follow. The trace
    // afterwards holds a single entry because the clearing calls no script callback of its own.
    EXPECT_EQ(2u, GetQueuedGameCenterResultCount());
    m_World.Frame();
    m_World.Frame();
    EXPECT_EQ("descriptions 0", m_World.TakeTrace());
    EXPECT_NE(std::string::npos, console.Text().find("Failed to load achievement descriptions offline\n"));
}

TEST_F(GameCenterTest, LeaderboardsFillTheBoardAndAnswerThroughTheQueue)
{
    Supported();
    GameKitService& service = GetGameKitService();
    service.authenticated = true;
    GKLeaderboardData laps;
    laps.title = "Laps";
    laps.maxRange = 3;
    // The first value needs all 64 bits; the second has its low word's top bit set.
    laps.scores = {{.playerID = "G:1", .category = "laps", .value = 5000000000LL, .date = 86400, .formattedValue = "5G", .rank = 1},
                   {.playerID = "G:2", .category = "laps", .value = 4294967295LL, .date = 0, .formattedValue = "4G", .rank = 2},
                   {.playerID = "G:3", .category = "laps", .value = 7, .date = 0, .formattedValue = "7", .rank = 3}};
    laps.localPlayerScore = laps.scores[0];
    // The service gets its own copy of laps. Later changes have to go through
    // service.leaderboards, as the removal of the local score below does.
    service.leaderboards = {{"laps", laps}};

    ConsoleCapture console;
    Call("LoadBoard", "");
    Settle();
    // Loading is already over here although the script's callback has not run: the board is filled
    // in the main thread's turn, and the answer follows with the frame.
    EXPECT_EQ("False", Call("BoardLoading"));
    m_World.Frame();
    // The 3 after the title is the board's maxRange and not the number of scores listed. It stays
    // 3 below, where the filter leaves a single score.
    EXPECT_EQ("board True Laps 3 [1:G:1:5000000000:5G:laps:1970-01-02 2:G:2:4294967295:4G:laps:1970-01-01] local G:1:5000000000",
              m_World.TakeTrace());
    EXPECT_NE(std::string::npos, console.Text().find("Nr 0: G:1 - 5G - 1970-01-02 00:00:00 +0000\n")) << console.Text();

    // A user filter asks for those players' scores; without a local score the shell says so.
    service.leaderboards[0].second.localPlayerScore.reset();
    Call("LoadBoard", "G:3");
    Settle();
    m_World.Frame();
    // The filtered score keeps its rank of 3 from the full board. A missing local score reads as
    // 0:0, not as the previous load's values.
    EXPECT_EQ("board True Laps 3 [3:G:3:7:7:laps:1970-01-01] local 0:0", m_World.TakeTrace());
    EXPECT_NE(std::string::npos, console.Text().find("No local player score found\n"));

    // The category alone: its first score, at once.
    Call("LoadCategory");
    Settle();
    EXPECT_EQ("category [1:G:1:5000000000:5G:laps:1970-01-02]", m_World.TakeTrace());

    service.leaderboardError = GKError{kGKErrorDomain, 1, "offline"};
    Call("LoadBoard", "");
    Call("LoadCategory");
    Settle();
    // With both loads failing, the category's empty answer is there after Settle, while the
    // board's False still needs its frame.
    EXPECT_EQ("category []", m_World.TakeTrace());
    m_World.Frame();
    // Invalid, 0 and an empty list are what an unfilled board reads, so a failed load leaves no
    // title or scores behind.
    EXPECT_EQ("board False Invalid 0 [] local 0:0", m_World.TakeTrace());
    EXPECT_NE(std::string::npos, console.Text().find("Failed to load scores offline\n"));
}

TEST_F(GameCenterTest, WorkerCompletionsReachScriptsAndBoardsOnTheMainThreadOnly)
{
    Supported();
    GameKitService& service = GetGameKitService();
    service.authenticated = true;
    service.achievements = {{.identifier = "door", .percentComplete = 60.0, .lastReportedDate = 86400}};
    GKLeaderboardData laps;
    laps.title = "Laps";
    laps.maxRange = 2;
    laps.scores = {{.playerID = "G:1", .category = "laps", .value = 9, .date = 0, .formattedValue = "9", .rank = 1},
                   {.playerID = "G:2", .category = "laps", .value = 4, .date = 0, .formattedValue = "4", .rank = 2}};
    service.leaderboards = {{"laps", laps}};

    ConsoleCapture console;
    CallStaticText(m_World.Script("SocialCalls"), "LoadOnWorkers");
    // Waits for the workers without turning the run loop, unlike Settle. This opens the gap in
    // which the completions are done but the main thread has not yet taken over their results.
    WaitForGameKitCompletions();
    // Every completion has run on its worker: nothing a script sees has changed yet.
    EXPECT_EQ("", m_World.TakeTrace());
    EXPECT_EQ("0 Invalid", CallStaticText(m_World.Script("SocialCalls"), "ThreadedBoardScores"));
    // Even the queueing is left to the main thread's turn: the count is 0 here and 1 after it.
    EXPECT_EQ(0u, GetQueuedGameCenterResultCount());
    HostRunLoop::RunOneTurn(0.0);
    // The workers finish in either order; a load by category answers with the first score only.
    const std::string delivered = m_World.TakeTrace();
    EXPECT_TRUE(delivered == "achievements True 1 scores True 1" || delivered == "scores True 1 achievements True 1") << delivered;
    EXPECT_EQ("2 Laps", CallStaticText(m_World.Script("SocialCalls"), "ThreadedBoardScores"));
    // The board's answer comes with the next frame, after its scores are in place.
    EXPECT_EQ(1u, GetQueuedGameCenterResultCount());
    m_World.Frame();
    EXPECT_EQ("board True True 2", m_World.TakeTrace());
}

TEST_F(GameCenterTest, TwoBoardsForOneObjectReadTheFirstOnesLoading)
{
    Supported();
    GetGameKitService().authenticated = true;
    GKLeaderboardData laps;
    laps.title = "Laps";
    GetGameKitService().leaderboards = {{"laps", laps}};
    // The loads stay in flight until the board's state has been read.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // The hook keeps its own copy of the shared future, so several completions can wait on the
    // same release. It has to be installed before the loads start, or one could finish before the
    // loading state is read.
    GetGameKitService().beforeCompletion = [released] { released.wait(); };
    ConsoleCapture console;
    EXPECT_EQ("True", CallStaticText(m_World.Script("SocialCalls"), "LoadingOfTwoBoards"));
    // Must come before Settle, which waits for the completions that this call lets go.
    release.set_value();
    Settle();
    // Each board's answer takes a frame of its own, so two frames are needed before the trace is
    // read.
    m_World.Frame();
    m_World.Frame();
    // One delegate slot per request kind: the later request's delegate answers both.
    EXPECT_EQ("second True second True", m_World.TakeTrace());
    EXPECT_EQ("False", CallStaticText(m_World.Script("SocialCalls"), "ThreadedBoardLoading"));
}

TEST_F(GameCenterTest, BoardsDroppedWhileTheirRequestsCompleteAreFreedOnce)
{
    Supported();
    GetGameKitService().authenticated = true;
    GKLeaderboardData laps;
    laps.title = "Laps";
    laps.scores = {{.playerID = "G:1", .category = "laps", .value = 9, .date = 0, .formattedValue = "9", .rank = 1}};
    GetGameKitService().leaderboards = {{"laps", laps}};
    ConsoleCapture console;
    // The finaliser thread frees the handles while the workers complete; a second free, or a
    // completion writing to a freed request, is what the address checks would report.
    // Mono scans the stack conservatively: at least one board must really have been finalised.
    const std::string first = CallStaticText(m_World.Script("SocialCalls"), "DropBoardsWhileLoading");
    EXPECT_NE("4 dropped, 4 alive", first);
    // Results may now arrive for boards that are already gone, so the turn and the frame have to
    // cope with missing targets as well as live ones.
    Settle();
    m_World.Frame();
    // The second round starts from what the first left behind, including freed handles. Its count
    // is not checked, since one finalised board in the first round is enough to prove the case.
    CallStaticText(m_World.Script("SocialCalls"), "DropBoardsWhileLoading");
    Settle();
    m_World.Frame();
}

TEST_F(GameCenterTest, ScreensShowOverTheRootControllerUntilTheUserFinishes)
{
    Supported();
    Call("ShowAchievements");
    GKGameCenterScreen* screen = GetPresentedGameKitScreen();
    ASSERT_NE(nullptr, screen);
    EXPECT_EQ(GKGameCenterScreen::kAchievements, screen->kind);
    // The two sides have different pointer types, so only the address is compared: the screen must
    // be presented by the shell's own root controller.
    EXPECT_EQ(static_cast<const void*>(GetRootViewControllerForShell()), GetGameKitScreenPresenter());
    ASSERT_NE(nullptr, screen->delegate);
    FinishPresentedGameKitScreen();
    // After the user finishes nothing is presented any more, so the old pointer is not used again
    // and is fetched anew for each screen below.
    EXPECT_EQ(nullptr, GetPresentedGameKitScreen());

    Call("ShowBoard");
    screen = GetPresentedGameKitScreen();
    ASSERT_NE(nullptr, screen);
    EXPECT_EQ(GKGameCenterScreen::kLeaderboard, screen->kind);
    EXPECT_EQ("laps", screen->category);
    EXPECT_EQ(1, screen->timeScope);
    FinishPresentedGameKitScreen();
    EXPECT_EQ(nullptr, GetPresentedGameKitScreen());

    Call("ShowDefaultBoard");
    screen = GetPresentedGameKitScreen();
    ASSERT_NE(nullptr, screen);
    EXPECT_EQ("", screen->category);
    // The default board names no category and leaves the time scope at -1, where ShowBoard passed
    // laps and 1.
    EXPECT_EQ(-1, screen->timeScope);
    FinishPresentedGameKitScreen();
    EXPECT_EQ(nullptr, GetPresentedGameKitScreen());
}
}
