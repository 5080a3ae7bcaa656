#pragma once
// The native side of the managed Game Center platform. Results reach the managed class
// VaravEngine.SocialPlatforms.GameCenter.GameCenterPlatform by the name of a static method:
// either at once from the request's completion (a thread other than the main one attaches to the
// managed runtime for the call), or through a queue the player loop drains one entry per frame.
// Completions that make textures, and the counting of a batch's photos, happen on the main
// thread, so that a batch ends exactly once however its completions interleave.

#include <string>
#include <vector>

#include "Runtime/Mono/MonoIncludes.h"

enum
{
    kGameCenterNoArgument = -1000
};

// Created on first use; prints the warning when the device has no Game Center.
bool IsGameCenterSupported();
// Between tests: the state is made again on next use, the queue and the cache are emptied.
void ResetGameCenterState();

void InvokeGameCenterNow(const char* method, int argument);
void QueueGameCenterResult(const char* method, int argument);
void QueueGameCenterResultNoArgument(const char* method);
// One queued result, the oldest, per call.
void DeliverGameCenterResults();
size_t GetQueuedGameCenterResultCount();

void GameCenterAuthenticate();
bool GameCenterAuthenticated();
std::string GameCenterUserName();
std::string GameCenterUserID();
bool GameCenterUnderage();
MonoObject* GameCenterUserImage();
void GameCenterLoadFriends();
void GameCenterLoadUsers(const std::vector<std::string>& ids);
void GameCenterLoadAchievements();
void GameCenterReportProgress(const std::string& identifier, double progress);
void GameCenterReportScore(long long score, const std::string& category);
void GameCenterResetAllAchievements();
void GameCenterShowDefaultAchievementBanner(bool show);
void GameCenterLoadAchievementDescriptions();
// The category's first score, handed to "ScoreLoaderCallbackWrapper".
void GameCenterLoadScores(const std::string& category);
// The service's screens, modal over the root view controller until the user finishes them.
void GameCenterShowAchievementsUI();
void GameCenterShowLeaderboardUI();
void GameCenterShowSpecificLeaderboardUI(const std::string& category, int timeScope);

// A managed GcLeaderboard's request: the platform leaderboard and the managed object that hears
// its results (held weakly, so that the object's finaliser can still dispose of the request).
struct NativeLeaderboard;
NativeLeaderboard* GameCenterLoadLeaderboardScores(MonoObject* receiver, const std::string& category, int from, int count,
                                                   int playerScope, int timeScope);
NativeLeaderboard* GameCenterLoadLeaderboardScoresWithUsers(MonoObject* receiver, const std::string& category, int timeScope,
                                                            const std::vector<std::string>& playerIDs);
bool IsNativeLeaderboardLoading(const NativeLeaderboard* leaderboard);
// Any thread; a load still running delivers nothing to the receiver afterwards.
void DisposeNativeLeaderboard(NativeLeaderboard* leaderboard);

// A new 76 x 76 texture of format 5 without pixels, as its managed object.
MonoObject* CreateGameCenterPlaceholderImage();
