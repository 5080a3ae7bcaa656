// The internal calls of VaravEngine.SocialPlatforms.GameCenter.GameCenterPlatform and GcLeaderboard
// over the shell's Game Center bridge. A GcLeaderboard holds its native request in its first
// field.
#include "Classes/Bindings/ShellBindings.h"

#include <mono/metadata/object.h>

#include "Classes/Varav/GameCenter.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/ManagedBool.h"
#include "Runtime/Mono/ManagedStrings.h"

namespace
{
// Script calls are turned into calls on the Game Center bridge, with strings and string arrays
// converted on the way in and user name and ID on the way out. The platform calls hold no state
// here: loads and reports return nothing to the script, and only a few queries answer directly. A
// leaderboard is different, because its load yields a native request that the managed object owns.
// Store puts that request into the object's field, Loading asks about it, and Dispose releases it
// and empties the field. A null managed string is passed on as an empty one.
std::string Text(MonoString* text) { return text != nullptr ? StringFromManagedString(text) : std::string(); }
// Makes a new managed string in the calling thread's current domain. As it goes through c_str(),
// the text ends at its first NUL.
MonoString* Managed(const std::string& text) { return mono_string_new(mono_domain_get(), text.c_str()); }

void GameCenterPlatform_Internal_Authenticate() { GameCenterAuthenticate(); }
MonoBoolean GameCenterPlatform_Internal_Authenticated() { return GameCenterAuthenticated(); }
MonoString* GameCenterPlatform_Internal_UserName() { return Managed(GameCenterUserName()); }
MonoString* GameCenterPlatform_Internal_UserID() { return Managed(GameCenterUserID()); }
MonoBoolean GameCenterPlatform_Internal_Underage() { return GameCenterUnderage(); }
// The bridge already returns a managed object, so it is passed through without conversion.
MonoObject* GameCenterPlatform_Internal_UserImage() { return GameCenterUserImage(); }
void GameCenterPlatform_Internal_LoadFriends() { GameCenterLoadFriends(); }

// Copies a managed string array into native strings, so the bridge works on its own copies and not
// on managed memory. The order is kept, and a null array gives an empty list.
std::vector<std::string> Texts(MonoArray* texts)
{
    std::vector<std::string> result;
    const uintptr_t count = texts != nullptr ? mono_array_length(texts) : 0;
    // A null element becomes an empty string instead of being skipped, so the result has as many
    // entries as the array: {"a", null} gives {"a", ""}.
    for (uintptr_t i = 0; i < count; ++i)
        result.push_back(Text(mono_array_get(texts, MonoString*, i)));
    return result;
}

void GameCenterPlatform_Internal_LoadUsers(MonoArray* userIds) { GameCenterLoadUsers(Texts(userIds)); }
void GameCenterPlatform_Internal_LoadAchievementDescriptions() { GameCenterLoadAchievementDescriptions(); }
// Unlike GcLeaderboard's load, this one hands back no request, so there is nothing to store or
// dispose of here.
void GameCenterPlatform_Internal_LoadScores(MonoString* category) { GameCenterLoadScores(Text(category)); }
void GameCenterPlatform_Internal_ShowAchievementsUI() { GameCenterShowAchievementsUI(); }
void GameCenterPlatform_Internal_ShowLeaderboardUI() { GameCenterShowLeaderboardUI(); }
void GameCenterPlatform_Internal_ShowSpecificLeaderboardUI(MonoString* category, int timeScope)
{
    // The time scope is passed on as the plain number the script gave, with no range check at this
    // level.
    GameCenterShowSpecificLeaderboardUI(Text(category), timeScope);
}

void GameCenterPlatform_Internal_LoadAchievements() { GameCenterLoadAchievements(); }
void GameCenterPlatform_Internal_ReportProgress(MonoString* id, double progress) { GameCenterReportProgress(Text(id), progress); }
// The score comes first and the category second, the reverse of ReportProgress, where the text
// leads. Arguments arrive by position, so the order has to follow the managed declaration.
void GameCenterPlatform_Internal_ReportScore(int64_t score, MonoString* category) { GameCenterReportScore(score, Text(category)); }
void GameCenterPlatform_Internal_ResetAllAchievements() { GameCenterResetAllAchievements(); }
// The flag arrives in the managed representation and goes through BoolFromManaged before it is
// used as a C++ bool.
void GameCenterPlatform_Internal_ShowDefaultAchievementBanner(ManagedBool show) { GameCenterShowDefaultAchievementBanner(BoolFromManaged(show)); }

// The name must match the field declared in the managed GcLeaderboard, as it is how the slot is
// found.
BindingHelpers::NativePointerField gLeaderboardField("m_InternalLeaderboard");

// A board that loads again gives up its earlier request first.
void Store(MonoObject* self, NativeLeaderboard* leaderboard)
{
    NativeLeaderboard** slot = gLeaderboardField.Slot<NativeLeaderboard>(self);
    // Without a slot nobody would own the new request, so it is disposed of here instead of being
    // leaked.
    if (slot == nullptr)
    {
        DisposeNativeLeaderboard(leaderboard);
        return;
    }
    // Called without a null test, so a board with an empty slot passes null to
    // DisposeNativeLeaderboard.
    DisposeNativeLeaderboard(*slot);
    *slot = leaderboard;
}

void GcLeaderboard_Internal_LoadScores(MonoObject* self, MonoString* category, int from, int count, int playerScope, int timeScope)
{
    // The argument is evaluated before Store runs, so the new request already exists when the
    // previous one is disposed of. The board itself is passed along with the query.
    Store(self, GameCenterLoadLeaderboardScores(self, Text(category), from, count, playerScope, timeScope));
}

void GcLeaderboard_Internal_LoadScoresWithUsers(MonoObject* self, MonoString* category, int timeScope, MonoArray* userIds)
{
    // Picks the scores by a list of user IDs where the call above takes a range and a player
    // scope; the resulting request is owned in the same way.
    Store(self, GameCenterLoadLeaderboardScoresWithUsers(self, Text(category), timeScope, Texts(userIds)));
}

MonoBoolean GcLeaderboard_Loading(MonoObject* self)
{
    // Get reads the pointer itself, as nothing is written back; Store and Dispose need the slot
    // because they change it.
    return IsNativeLeaderboardLoading(gLeaderboardField.Get<NativeLeaderboard>(self));
}

// Also from the finaliser thread.
void GcLeaderboard_Dispose(MonoObject* self)
{
    NativeLeaderboard** slot = gLeaderboardField.Slot<NativeLeaderboard>(self);
    // A board that never loaded, or was already disposed of, has nothing to release.
    if (slot == nullptr || *slot == nullptr)
        return;
    // The slot is emptied before the request goes away, so a later Dispose returns early, and a
    // later load finds no old pointer to dispose of again.
    NativeLeaderboard* leaderboard = *slot;
    *slot = nullptr;
    DisposeNativeLeaderboard(leaderboard);
}
}

// Ties the managed names to the functions above. The name holds the full namespace and class, so a
// rename on the managed side has to be repeated here.
void RegisterGameCenterBindings()
{
    BindingHelpers::Register("VaravEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_Authenticate", &GameCenterPlatform_Internal_Authenticate);
    BindingHelpers::Register("VaravEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_Authenticated", &GameCenterPlatform_Internal_Authenticated);
    BindingHelpers::Register("VaravEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_UserName", &GameCenterPlatform_Internal_UserName);
    BindingHelpers::Register("VaravEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_UserID", &GameCenterPlatform_Internal_UserID);
    BindingHelpers::Register("VaravEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_Underage", &GameCenterPlatform_Internal_Underage);
    BindingHelpers::Register("VaravEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_UserImage", &GameCenterPlatform_Internal_UserImage);
    BindingHelpers::Register("VaravEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadFriends", &GameCenterPlatform_Internal_LoadFriends);
    BindingHelpers::Register("VaravEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadUsers", &GameCenterPlatform_Internal_LoadUsers);
    BindingHelpers::Register("VaravEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadAchievementDescriptions",
             &GameCenterPlatform_Internal_LoadAchievementDescriptions);
    BindingHelpers::Register("VaravEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadAchievements", &GameCenterPlatform_Internal_LoadAchievements);
    BindingHelpers::Register("VaravEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ReportProgress", &GameCenterPlatform_Internal_ReportProgress);
    BindingHelpers::Register("VaravEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ReportScore", &GameCenterPlatform_Internal_ReportScore);
    BindingHelpers::Register("VaravEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadScores", &GameCenterPlatform_Internal_LoadScores);
    BindingHelpers::Register("VaravEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ShowAchievementsUI", &GameCenterPlatform_Internal_ShowAchievementsUI);
    BindingHelpers::Register("VaravEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ShowLeaderboardUI", &GameCenterPlatform_Internal_ShowLeaderboardUI);
    BindingHelpers::Register("VaravEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ShowSpecificLeaderboardUI",
             &GameCenterPlatform_Internal_ShowSpecificLeaderboardUI);
    BindingHelpers::Register("VaravEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ResetAllAchievements", &GameCenterPlatform_Internal_ResetAllAchievements);
    BindingHelpers::Register("VaravEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ShowDefaultAchievementBanner", &GameCenterPlatform_Internal_ShowDefaultAchievementBanner);

    // These four belong to GcLeaderboard, not to the platform class; they are instance methods,
    // hence the MonoObject as first parameter of their functions.
    BindingHelpers::Register("VaravEngine.SocialPlatforms.GameCenter.GcLeaderboard::Internal_LoadScores", &GcLeaderboard_Internal_LoadScores);
    BindingHelpers::Register("VaravEngine.SocialPlatforms.GameCenter.GcLeaderboard::Internal_LoadScoresWithUsers", &GcLeaderboard_Internal_LoadScoresWithUsers);
    BindingHelpers::Register("VaravEngine.SocialPlatforms.GameCenter.GcLeaderboard::Loading", &GcLeaderboard_Loading);
    BindingHelpers::Register("VaravEngine.SocialPlatforms.GameCenter.GcLeaderboard::Dispose", &GcLeaderboard_Dispose);
}
