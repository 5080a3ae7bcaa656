#pragma once
// Small services of the platform that the handheld and iPhone classes reach and that have no
// other home in the shell: system sounds, the idle timer, the backup mark of files, the vendor and
// advertising identifiers, the forward to the movie player (installed by the shell's movie
// player) and the activity indicator over the game view with the player setting's style. Main thread.

#include <string>
#include <vector>

#include "Platform/Shell/DeviceInfo.h"
#include "Platform/Shell/SystemServices.h"

// A desktop has no vibration motor or system sounds: the sounds asked for are recorded.
void PlaySystemSound(int soundID);
const std::vector<int>& GetPlayedSystemSounds();
void ClearPlayedSystemSounds();

// The idle timer is the shell's system services' (Platform/Shell/SystemServices).

// The do-not-backup mark of a file or folder (an extended attribute); false when it cannot be set.
bool SetPathExcludedFromBackup(const std::string& path, bool excluded);
bool IsPathExcludedFromBackup(const std::string& path);

// The vendor and advertising identifiers are the device information's (Platform/Shell/DeviceInfo):
// the stored identifier, and no advertising identifier with tracking off.

// The full-screen movie player: path, background as four bytes (r, g, b, a), control and
// scaling modes; false when no player is installed.
typedef bool (*FullScreenMoviePlayer)(const std::string& path, const unsigned char background[4], int controlMode,
                                      int scalingMode);
void SetFullScreenMoviePlayer(FullScreenMoviePlayer player);
bool PlayFullScreenMovie(const std::string& path, const unsigned char background[4], int controlMode, int scalingMode);

void StartActivityIndicator();
void StopActivityIndicator();
