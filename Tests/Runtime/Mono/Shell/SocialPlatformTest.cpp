// The social front and the in-memory platform as scripts use them, beside the Game Center bridge:
// which platform answers, the data classes' defaults and texts, ranked scores, and requests made
// before the local user is authenticated.
#include <gtest/gtest.h>

#include "Classes/Bindings/ShellBindings.h"
#include "Classes/EngineInterface.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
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
void RegisterClassesForSocialCases()
{
    RegisterTextureClasses();
}

// How often a logged message appears in the console: each entry carries its source after the text.
int CountOfLoggedMessage(const std::string& text, const std::string& message)
{
    int count = 0;
    for (size_t at = text.find(message); at != std::string::npos; at = text.find(message, at + message.size()))
        ++count;
    return count;
}

class SocialPlatformTest : public ::testing::Test
{
protected:
    SocialPlatformTest() : m_World("VARAV_SHELL_MANAGED_DIR", "ShellScripts", false, &RegisterClassesForSocialCases)
    {
        RegisterShellBindings();
        // The local platform draws its placeholder image into a texture of its own.
        RegisterTextureBindings();
    }

    std::string Call(const char* method) { return CallStaticText(m_World.Script("SocialCalls"), method); }

    ScopedRecordingGfxDevice m_Device;
    ScriptingTestWorld m_World;
};

TEST_F(SocialPlatformTest, TheFrontMakesOneGameCenterPlatformThenForwardsToTheAssignedOne)
{
    ConsoleCapture console;
    EXPECT_EQ("VaravEngine.SocialPlatforms.GameCenter.GameCenterPlatform True True | LocalSocialPlatform True auth True True "
              "score False",
              Call("FrontChoosesGameCenterThenForwards"));
}

TEST_F(SocialPlatformTest, NewDataObjectsHaveTheirDefaults)
{
    EXPECT_EQ("1..10 0 2 0 0 0 | 0x0 3 | True", Call("Defaults"));
}

TEST_F(SocialPlatformTest, EachDataClassNamesItsFieldsInItsText)
{
    const std::string text = Call("Texts");
    const char* expected[] = {"energy", "77", "u-9", "Rank: '3'", "Scores: '1'", "Range: [1,10]", "a-1 - Ana - True - Offline",
                              "lamp-on - 20 - False - False - 01/01/0001", "lamp-on - Lights on - done - to do - 10 - False"};
    for (const char* part : expected)
        EXPECT_NE(std::string::npos, text.find(part)) << part << " in\n" << text;
}

TEST_F(SocialPlatformTest, LocalScoresComeHighestFirstWithRanksFromOne)
{
    ConsoleCapture console;
    EXPECT_EQ("auth True report True report False [1:420:friend-1 2:170:friend-2 3:100:local-0 4:90:friend-3 5:30:user-1] "
              "board True Energy saved 5 False local 100:3:100 kWh missing 0",
              Call("LocalScoresAreRanked"));
    EXPECT_EQ(2, CountOfLoggedMessage(console.Text(), "No leaderboard with that id\n"));
}

TEST_F(SocialPlatformTest, LocalRequestsAnswerAtOnceFromTheSampleData)
{
    ConsoleCapture console;
    EXPECT_EQ("auth True friends True 3 users user-2:3 friend-1:0 progress True progress True progress False "
              "achievements lamp-on:100:True descriptions 3",
              Call("LocalRequests"));
    EXPECT_EQ(1, CountOfLoggedMessage(console.Text(), "No achievement with that id\n"));
}

TEST_F(SocialPlatformTest, BeforeAuthenticationEachRequestLogsOnceAndCallsNothingBack)
{
    ConsoleCapture console;
    EXPECT_EQ("False []", Call("Unauthenticated"));
    // Four requests and the loading question.
    EXPECT_EQ(5, CountOfLoggedMessage(console.Text(), "The local user is not authenticated\n"));
    // Answered by the board itself: the active platform is not made to answer it.
    EXPECT_EQ("False True", Call("LoadingFromTheBoard"));
}

TEST_F(SocialPlatformTest, TheDummyImageIsGreyWhereTheCoordinatesShareNoBit)
{
    MonoObject* image = CallStatic(m_World.Script("SocialCalls"), "DummyImage", nullptr, 0);
    auto* texture = static_cast<Texture2D*>(GetEngineObjectOfManagedObject(image, 28));
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ(32, texture->GetDataWidth());
    EXPECT_EQ(32, texture->GetDataHeight());
    const struct
    {
        int x, y;
        float expected;
    } pixels[] = {{0, 0, 0.5f}, {1, 2, 0.5f}, {3, 3, 1.0f}, {31, 0, 0.5f}, {5, 1, 1.0f}};
    for (const auto& pixel : pixels)
    {
        const ColorRGBAf color = texture->GetPixel(0, pixel.x, pixel.y);
        EXPECT_NEAR(pixel.expected, color.r, 0.01f) << pixel.x << "," << pixel.y;
        EXPECT_NEAR(pixel.expected, color.b, 0.01f) << pixel.x << "," << pixel.y;
    }
}

TEST_F(SocialPlatformTest, GameCenterRecordsAndFriendArrays)
{
    EXPECT_EQ("4294967295 1970-01-02 00:00:00", Call("Records"));
    ConsoleCapture console;
    // Same size: the array is kept; an image past its end changes nothing.
    EXPECT_EQ("3 True True", Call("FriendsArray"));
}
} // namespace
