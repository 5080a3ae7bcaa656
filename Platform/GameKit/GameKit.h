#pragma once
// Our layer in place of the platform's game service. By default the device has none (no local
// player class). A test makes it present and fills in what the service knows: the local player,
// the friends, the players and their photos, the achievements; it counts the reports that reach
// the "server". Every request's completion runs on a thread of its own, as the platform's may;
// WaitForGameKitCompletions joins them all, including those that completions started.

#include <functional>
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
    std::vector<unsigned char> photoPNG;
    std::optional<GKError> photoError;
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
    std::optional<GKError> reportError;
    std::optional<GKError> scoreError;
    std::optional<GKError> resetError;
    // Filled by the service.
    std::vector<GKAchievement> reportedAchievements;
    int achievementLoads = 0;
    std::vector<std::pair<std::string, long long>> reportedScores;
    int achievementResets = 0;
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

void WaitForGameKitCompletions();
