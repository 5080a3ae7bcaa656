/*
 * Keeps the recorded sounds and the movie player's function pointer in file-level variables
 * without a lock, while the backup mark lives on the file itself as an extended attribute.
 */
#include "Classes/Varav/PlatformServices.h"

#include <sys/xattr.h>

#include "Classes/UI/SplashScreen.h"
#include "Platform/HostKit/Screen.h"

namespace
{
const char* const kBackupAttribute = "user.com.apple.MobileBackup";

std::vector<int> gPlayedSounds;
FullScreenMoviePlayer gMoviePlayer = nullptr;

// The indicator is centred on the game view, which covers the main screen here.
const OrientedView* GameView()
{
    // Static so that the returned pointer stays valid; the bounds are read again on each call to
    // follow the screen.
    static OrientedView view;
    const HostScreen* screen = GetMainScreen();
    view.bounds.width = screen->boundsWidth;
    view.bounds.height = screen->boundsHeight;
    return &view;
}
}

void PlaySystemSound(int soundID) { gPlayedSounds.push_back(soundID); }
const std::vector<int>& GetPlayedSystemSounds() { return gPlayedSounds; }
void ClearPlayedSystemSounds() { gPlayedSounds.clear(); }

bool SetPathExcludedFromBackup(const std::string& path, bool excluded)
{
    // removexattr also fails when there was no mark, so a failed removal still counts as success
    // if the mark cannot be found afterwards.
    if (!excluded)
        return removexattr(path.c_str(), kBackupAttribute) == 0 || !IsPathExcludedFromBackup(path);
    const unsigned char on = 1;
    return setxattr(path.c_str(), kBackupAttribute, &on, 1, 0) == 0;
}

bool IsPathExcludedFromBackup(const std::string& path)
{
    unsigned char value = 0;
    // Only a single byte of value 1 counts. A missing attribute or a longer value makes getxattr
    // return -1, which reads as not excluded.
    return getxattr(path.c_str(), kBackupAttribute, &value, 1) == 1 && value == 1;
}

void SetFullScreenMoviePlayer(FullScreenMoviePlayer player) { gMoviePlayer = player; }

bool PlayFullScreenMovie(const std::string& path, const unsigned char background[4], int controlMode, int scalingMode)
{
    return gMoviePlayer != nullptr && gMoviePlayer(path, background, controlMode, scalingMode);
}

void StartActivityIndicator()
{
    StartActivityIndicatorOnGameView(GameView());
}

void StopActivityIndicator()
{
    StopActivityIndicatorOnGameView();
}
