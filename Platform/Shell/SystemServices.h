#pragma once
// Platform services the scripts reach through the application bindings that keep no state of
// their own: the system language, network reachability and opening a URL with the desktop's
// opener. Main thread.

#include <string>
#include <vector>

// The engine's language code of a language tag ("pt_BR.UTF-8", "en"): its first two letters
// looked up in the shell's language table; 40 when none matches.
int GetSystemLanguageForCode(const std::string& code);
// The first of LANGUAGE (its first entry) and LANG that is set, worked out once; 40 when neither.
int GetSystemLanguage();

enum NetworkReachability
{
    kNotReachable = 0,
    kReachableViaCarrierDataNetwork = 1,
    kReachableViaLocalAreaNetwork = 2
};
// A desktop has no carrier network; it is taken to be on a local network.
int GetInternetReachability();

// Hands the URL to "xdg-open" as its one argument, never through a shell. A text that is empty
// or starts with '-' (which the opener would read as an option) is not opened. Only http and
// https URLs reach the opener; other schemes, requests while recording is on, and requests when
// no opener can be started are recorded instead.
void OpenURL(const std::string& url);
void SetOpenURLRecording(bool record);
const std::vector<std::string>& GetRecordedOpenURLs();
void ClearRecordedOpenURLs();
