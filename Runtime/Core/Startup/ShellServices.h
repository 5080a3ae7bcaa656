#pragma once
// What the engine asks of the application shell: processor count, the application's folders and
// a monotonic clock. On Linux the application's bundle is the folder of the executable; the
// documents, library and caches folders lie under one root that the "-appdataroot" switch or the
// VARAV_APP_DATA_ROOT environment variable chooses (as <root>/Documents, <root>/Library and
// <root>/Caches), and otherwise under the user's XDG data, state and cache homes (as
// <home>/varav). The client's password key lies in the user's configuration home, whatever the
// root: $XDG_CONFIG_HOME/varav-keys, else ~/.config/varav-keys. A relative XDG home is no folder
// (as the XDG rules say) and is passed over; a HOME that is not set, empty or relative names none.
// The managed client follows the same rules (Scripts/Zorva/qorKeptPlaces.cs). Nothing here creates
// a folder.

#include <string>

int GetProcessorCount();
// Computed once and kept.
const std::string& GetBundlePath();
// Empty when no folder can be named (no root, no usable XDG home and no HOME).
std::string GetDocumentsDirectoryPath();
std::string GetTemporaryCacheDirectoryPlatform();
// The library folder, where the download cache lives; empty like the others.
std::string GetLibraryDirectoryPath();
// The folder of the client's password key; empty when none can be named.
std::string GetKeyFolderPath();
// Why the folder has no place (HOME not set, empty or relative, and no absolute XDG home for it),
// for a caller whose path came back empty; empty when it has one.
enum class KeptFolder
{
    kDocuments,
    kCaches,
    kLibrary,
    kKeys,
};
std::string WhyNoUserFolder(KeptFolder folder);
// Seconds since the first call, from the monotonic clock; the first call answers 0.
double MachElapsedSeconds();

extern const char* const kAppDataRootSwitch;
extern const char* const kAppDataRootVariable;
extern const char* const kKeyFolderName;
