#pragma once
// Our layer in place of the platform's game service. By default the device has none (no local
// player class). A test makes it present and fills in what the service knows: the local player,
// the friends, the players and their photos, the achievements and their descriptions, the
// leaderboards; it counts the reports that reach the "server". Every request's completion runs on
// another thread, as the platform's may: one of two long-lived workers, which take the requests in
// the order they were made. WaitForGameKitCompletions waits for them all, including those that
// completions started. The service's screens are shown modally over a presenter until the test
// has the user finish them.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

extern const char* const kGKErrorDomain;

struct GKError
{
    std::string domain;
    long code = 0;
    std::string description;
};

struct GKPlayer
{
    std::string playerID;
    std::string alias;
    bool isFriend = false;
    // A photo of that size (PNG bytes), or an error, or both (a cached photo with an error).
    std::vector<unsigned char> photoPNG{};
    std::optional<GKError> photoError{};
};

struct GKAchievement
{
    std::string identifier;
    double percentComplete = 0.0;
    bool completed = false;
    bool hidden = false;
    int lastReportedDate = 0;
    bool showsCompletionBanner = false;
};

struct GKAchievementDescription
{
    std::string identifier;
    std::string title;
    std::string achievedDescription;
    std::string unachievedDescription;
    bool hidden = false;
    int maximumPoints = 0;
    // The image (PNG bytes), or an error.
    std::vector<unsigned char> imagePNG{};
    std::optional<GKError> imageError{};
};

struct GKScore
{
    std::string playerID;
    std::string category;
    long long value = 0;
    // Whole seconds since 1970.
    int date = 0;
    std::string formattedValue;
    int rank = 0;
};

// What the service holds for one category.
struct GKLeaderboardData
{
    std::string title;
    std::vector<GKScore> scores;
    std::optional<GKScore> localPlayerScore;
    unsigned maxRange = 0;
};

struct GameKitService
{
    bool present = false;
    // The local player, and what its authentication ends with.
    bool authenticated = false;
    std::string alias;
    std::string playerID;
    bool underage = false;
    bool authenticationSucceeds = true;
    // nullopt: the platform answers no identifier array at all.
    std::optional<std::vector<std::string>> friendIDs;
    std::vector<GKPlayer> players;
    std::optional<GKError> playersError;
    std::vector<GKAchievement> achievements;
    std::optional<GKError> achievementsError;
    std::vector<GKAchievementDescription> achievementDescriptions;
    std::optional<GKError> achievementDescriptionsError;
    // By category; a category it does not know loads no scores.
    std::vector<std::pair<std::string, GKLeaderboardData>> leaderboards;
    std::optional<GKError> leaderboardError;
    std::optional<GKError> reportError;
    std::optional<GKError> scoreError;
    std::optional<GKError> resetError;
    // Filled by the service.
    std::vector<GKAchievement> reportedAchievements;
    int achievementLoads = 0;
    std::vector<std::pair<std::string, long long>> reportedScores;
    int achievementResets = 0;
    // Runs on each completion's worker before the completion does; a test holds the workers there
    // to look at what a request in flight shows.
    std::function<void()> beforeCompletion;
};
GameKitService& GetGameKitService();
// Back to no service; waits for completions still running first.
void ResetGameKitService();

bool IsGKLocalPlayerClassPresent();
void GKAuthenticateLocalPlayer(std::function<void(const std::optional<GKError>&)> completion);
void GKLoadFriendIDs(std::function<void(const std::vector<std::string>*, const std::optional<GKError>&)> completion);
void GKLoadPlayers(const std::vector<std::string>& ids,
                   std::function<void(const std::vector<GKPlayer>*, const std::optional<GKError>&)> completion);
void GKLoadPhoto(const GKPlayer& player,
                 std::function<void(const std::vector<unsigned char>*, const std::optional<GKError>&)> completion);
void GKLoadAchievements(std::function<void(const std::vector<GKAchievement>*, const std::optional<GKError>&)> completion);
void GKReportAchievement(const GKAchievement& achievement, std::function<void(const std::optional<GKError>&)> completion);
void GKReportScore(const std::string& category, long long value, std::function<void(const std::optional<GKError>&)> completion);
void GKResetAchievements(std::function<void(const std::optional<GKError>&)> completion);
void GKLoadAchievementDescriptions(
    std::function<void(const std::vector<GKAchievementDescription>*, const std::optional<GKError>&)> completion);
void GKLoadAchievementImage(const GKAchievementDescription& description,
                            std::function<void(const std::vector<unsigned char>*, const std::optional<GKError>&)> completion);

// A request for one range of a category's scores (or those of some players). It is loading from
// loadScores until its completion has run; what the load found stays on the object. Made with
// std::make_shared: a load keeps its leaderboard alive until the completion has run.
class GKLeaderboard : public std::enable_shared_from_this<GKLeaderboard>
{
public:
    GKLeaderboard() = default;
    explicit GKLeaderboard(const std::vector<std::string>& playerIDs) : playerIDs(playerIDs), hasPlayerIDs(true) {}

    std::string category;
    int timeScope = 2;
    int playerScope = 0;
    // Location from 1.
    int rangeLocation = 1;
    int rangeLength = 25;
    std::vector<std::string> playerIDs;
    bool hasPlayerIDs = false;

    // The scores of the range (all those of the players, with player ids); the local player's
    // score, the title and the number of scores of the category once loaded.
    void loadScores(std::function<void(const std::vector<GKScore>*, const std::optional<GKError>&)> completion);
    bool loading() const;
    std::optional<GKScore> localPlayerScore() const;
    std::string title() const;
    unsigned maxRange() const;

private:
    mutable std::mutex m_Mutex;
    bool m_Loading = false;
    std::optional<GKScore> m_LocalPlayerScore;
    std::string m_Title;
    unsigned m_MaxRange = 0;
};

// The service's screens. The delegate hears when the user finishes one.
class GKGameCenterScreen;
class GKGameCenterScreenDelegate
{
public:
    virtual ~GKGameCenterScreenDelegate() = default;
    virtual void screenDidFinish(GKGameCenterScreen& screen) = 0;
};

class GKGameCenterScreen
{
public:
    enum Kind
    {
        kAchievements,
        kLeaderboard
    };
    explicit GKGameCenterScreen(Kind kind) : kind(kind) {}

    const Kind kind;
    GKGameCenterScreenDelegate* delegate = nullptr;
    // Leaderboard screens: an empty category shows the default board; time scope -1 the default.
    std::string category;
    int timeScope = -1;
};

// One screen at a time over its presenter.
void PresentGameKitScreen(const void* presenter, GKGameCenterScreen* screen, bool animated);
void DismissGameKitScreen(const void* presenter, bool animated);
GKGameCenterScreen* GetPresentedGameKitScreen();
const void* GetGameKitScreenPresenter();
// The user taps Done on the presented screen: its delegate is told, on this thread.
void FinishPresentedGameKitScreen();

void WaitForGameKitCompletions();
