#pragma once
// Platform services the scripts reach through the application bindings that keep no state of
// their own: the system language, network reachability, the screen's idle dimming, vibration and
// opening a URL with the desktop's opener. Main thread.

#include <string>
#include <vector>

// The engine's language code of a language tag ("pt_BR.UTF-8", "en"): its first two letters
// looked up in the shell's language table; 40 when none matches.
int GetSystemLanguageForCode(const std::string& code);
// The language of the first of LANGUAGE (its first entry), LC_ALL, LC_MESSAGES and LANG that names
// one, as the C library reads them; "C" and "POSIX" name none. 40 when none does.
int GetSystemLanguageFromEnvironment();
// The same, worked out on the first call and kept.
int GetSystemLanguage();

enum NetworkReachability
{
    kNotReachable = 0,
    kReachableViaCarrierDataNetwork = 1,
    kReachableViaLocalAreaNetwork = 2
};
// What the reachability test sees of one network interface.
struct NetworkInterfaceState
{
    bool up;
    bool running;
    bool loopback;
    bool ipv4;
};
// The host's interfaces; the default provider reads them from getifaddrs.
typedef std::vector<NetworkInterfaceState> (*NetworkInterfaceProvider)();
void SetNetworkInterfaceProvider(NetworkInterfaceProvider provider);
// A desktop has no carrier network: an IPv4 interface that is up and running and is not the
// loopback makes the local network reachable (2); without one nothing is (0).
int GetInternetReachability();

// The application's idle timer: while it is disabled the screen does not darken.
bool IsIdleTimerDisabled();
void SetIdleTimerDisabled(bool disabled);
bool GetScreenCanDarken();
void SetScreenCanDarken(bool canDarken);

// The do-not-back-up mark of a file or folder: the extended attribute "user.com.apple.MobileBackup"
// (user attributes are the ones an application may set) holding the single byte 1. Both answer
// the system call's result: 0 on success, -1 with errno set (ENOTSUP where the file system keeps
// no user attributes).
int SetDoNotBackupAttribute(const std::string& path);
int ClearDoNotBackupAttribute(const std::string& path);

// The host has no vibration motor: each request goes to the sink, which counts it unless replaced.
void Vibrate();
void SetVibrationSink(void (*sink)());
int GetRecordedVibrationCount();

// Hands the URL to "xdg-open" as its one argument, never through a shell. A text that is empty
// or starts with '-' (which the opener would read as an option) is not opened. Only http and
// https URLs reach the opener; other schemes, requests while recording is on, and requests when
// no opener can be started are recorded instead.
void OpenURL(const std::string& url);
void SetOpenURLRecording(bool record);
const std::vector<std::string>& GetRecordedOpenURLs();
void ClearRecordedOpenURLs();
