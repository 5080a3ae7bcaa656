// The internal calls of VaravEngine.SocialPlatforms.GameCenter.GameCenterPlatform over the shell's
// Game Center bridge.
#include "Classes/Bindings/ShellBindings.h"

#include <mono/metadata/object.h>

#include "Classes/Varav/GameCenter.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/ManagedStrings.h"

using namespace BindingHelpers;

namespace
{
std::string Text(MonoString* text) { return text != nullptr ? StringFromManagedString(text) : std::string(); }
MonoString* Managed(const std::string& text) { return mono_string_new(mono_domain_get(), text.c_str()); }

void GameCenterPlatform_Internal_Authenticate() { GameCenterAuthenticate(); }
MonoBoolean GameCenterPlatform_Internal_Authenticated() { return GameCenterAuthenticated(); }
MonoString* GameCenterPlatform_Internal_UserName() { return Managed(GameCenterUserName()); }
MonoString* GameCenterPlatform_Internal_UserID() { return Managed(GameCenterUserID()); }
MonoBoolean GameCenterPlatform_Internal_Underage() { return GameCenterUnderage(); }
MonoObject* GameCenterPlatform_Internal_UserImage() { return GameCenterUserImage(); }
void GameCenterPlatform_Internal_LoadFriends() { GameCenterLoadFriends(); }

void GameCenterPlatform_Internal_LoadUsers(MonoArray* userIds)
{
    std::vector<std::string> ids;
    const uintptr_t count = userIds != nullptr ? mono_array_length(userIds) : 0;
    for (uintptr_t i = 0; i < count; ++i)
        ids.push_back(Text(mono_array_get(userIds, MonoString*, i)));
    GameCenterLoadUsers(ids);
}

void GameCenterPlatform_Internal_LoadAchievements() { GameCenterLoadAchievements(); }
void GameCenterPlatform_Internal_ReportProgress(MonoString* id, double progress) { GameCenterReportProgress(Text(id), progress); }
void GameCenterPlatform_Internal_ReportScore(int64_t score, MonoString* category) { GameCenterReportScore(score, Text(category)); }
void GameCenterPlatform_Internal_ResetAllAchievements() { GameCenterResetAllAchievements(); }
void GameCenterPlatform_Internal_ShowDefaultAchievementBanner(MonoBoolean show) { GameCenterShowDefaultAchievementBanner(show != 0); }
}

void RegisterGameCenterBindings()
{
    Register("VaravEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_Authenticate", &GameCenterPlatform_Internal_Authenticate);
    Register("VaravEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_Authenticated", &GameCenterPlatform_Internal_Authenticated);
    Register("VaravEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_UserName", &GameCenterPlatform_Internal_UserName);
    Register("VaravEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_UserID", &GameCenterPlatform_Internal_UserID);
    Register("VaravEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_Underage", &GameCenterPlatform_Internal_Underage);
    Register("VaravEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_UserImage", &GameCenterPlatform_Internal_UserImage);
    Register("VaravEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadFriends", &GameCenterPlatform_Internal_LoadFriends);
    Register("VaravEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadUsers", &GameCenterPlatform_Internal_LoadUsers);
    Register("VaravEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadAchievements", &GameCenterPlatform_Internal_LoadAchievements);
    Register("VaravEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ReportProgress", &GameCenterPlatform_Internal_ReportProgress);
    Register("VaravEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ReportScore", &GameCenterPlatform_Internal_ReportScore);
    Register("VaravEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ResetAllAchievements", &GameCenterPlatform_Internal_ResetAllAchievements);
    Register("VaravEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ShowDefaultAchievementBanner", &GameCenterPlatform_Internal_ShowDefaultAchievementBanner);
}
