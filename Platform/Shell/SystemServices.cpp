/*
 * Answers platform requests with ordinary Linux facilities: environment variables, the interface
 * list, extended attributes and a spawned opener. The interface provider and the vibration sink
 * are function pointers a host can replace, and passing null brings the built-in one back. URLs
 * that are not handed to the opener collect in a list. The state lives in globals without a lock;
 * the one extra thread only waits for a child process and touches none of them.
 */
#include "Platform/Shell/SystemServices.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/xattr.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <thread>

extern char** environ;

namespace
{
struct LanguageEntry
{
    const char* code;
    int value;
};

// Searched in this order; "iw" is the old code for Hebrew and "in" for Indonesian.
const LanguageEntry kLanguages[] = {
    {"af", 0},  {"ar", 1},  {"eu", 2},  {"be", 3},  {"bg", 4},  {"ca", 5},  {"zh", 6},  {"hr", 31}, {"cs", 7},
    {"da", 8},  {"nl", 9},  {"en", 10}, {"et", 11}, {"fo", 12}, {"fi", 13}, {"fr", 14}, {"de", 15}, {"el", 16},
    {"he", 17}, {"iw", 17}, {"hu", 18}, {"is", 19}, {"id", 20}, {"in", 20}, {"it", 21}, {"ja", 22}, {"ko", 23},
    {"lv", 24}, {"lt", 25}, {"no", 26}, {"nb", 26}, {"pl", 27}, {"pt", 28}, {"ro", 29}, {"ru", 30}, {"sr", 31},
    {"sk", 32}, {"sl", 33}, {"es", 34}, {"sv", 35}, {"th", 36}, {"tr", 37}, {"uk", 38}, {"vi", 39},
};
const int kUnknownLanguage = 40;

bool gRecordOpenURL = false;
std::vector<std::string> gRecordedURLs;

bool SpawnOpener(const std::string& url)
{
    // The argument vector takes pointers to writable characters, hence the local array and the
    // copy of the URL.
    char program[] = "xdg-open";
    std::string argument = url;
    char* argv[] = {program, &argument[0], nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, program, nullptr, nullptr, argv, environ) != 0)
        return false;
    // The opener hands the URL on and ends; its exit status is of no interest, but it is reaped.
    std::thread([child] {
        // Waiting blocks until the child ends, so it is done on a detached thread. The process id
        // is captured by value because the function may have returned by then.
        int status = 0;
        waitpid(child, &status, 0);
    }).detach();
    return true;
}
}

int GetSystemLanguageForCode(const std::string& code)
{
    if (code.size() < 2)
        return kUnknownLanguage;
    // Only the first two characters count, and their case matters: "pt_BR.UTF-8" gives 28, "PT"
    // gives 40.
    for (const LanguageEntry& entry : kLanguages)
        if (std::strncmp(code.c_str(), entry.code, 2) == 0)
            return entry.value;
    return kUnknownLanguage;
}

int GetSystemLanguageFromEnvironment()
{
    // The first variable that is set to something other than the C locale decides, even when its
    // code is not in the table; later ones are then not looked at. With LANGUAGE set to "de:en"
    // only "de" counts, which gives 15.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
    {
        const char* value = std::getenv(name);
        if (value == nullptr || value[0] == '\0' || std::strcmp(value, "C") == 0 || std::strcmp(value, "POSIX") == 0 ||
            std::strncmp(value, "C.", 2) == 0)
            continue;
        return GetSystemLanguageForCode(value);
    }
    return kUnknownLanguage;
}

int GetSystemLanguage()
{
    static const int language = GetSystemLanguageFromEnvironment();
    return language;
}

namespace
{
// The list has an entry for each address rather than each interface, so one interface may appear
// several times. A failed query gives an empty list, which reads as not reachable.
std::vector<NetworkInterfaceState> ReadHostInterfaces()
{
    std::vector<NetworkInterfaceState> interfaces;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return interfaces;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next)
    {
        const unsigned flags = entry->ifa_flags;
        // An interface without an address has a null pointer here, so that is tested before the
        // family.
        interfaces.push_back(NetworkInterfaceState{(flags & IFF_UP) != 0, (flags & IFF_RUNNING) != 0, (flags & IFF_LOOPBACK) != 0,
                                                   entry->ifa_addr != nullptr && entry->ifa_addr->sa_family == AF_INET});
    }
    freeifaddrs(list);
    return interfaces;
}

NetworkInterfaceProvider gInterfaceProvider = &ReadHostInterfaces;
bool gIdleTimerDisabled = false;
int gVibrations = 0;
void RecordVibration() { ++gVibrations; }
void (*gVibrationSink)() = &RecordVibration;
}

void SetNetworkInterfaceProvider(NetworkInterfaceProvider provider)
{
    gInterfaceProvider = provider != nullptr ? provider : &ReadHostInterfaces;
}

int GetInternetReachability()
{
    for (const NetworkInterfaceState& state : gInterfaceProvider())
        if (state.up && state.running && !state.loopback && state.ipv4)
            return kReachableViaLocalAreaNetwork;
    return kNotReachable;
}

// Both pairs of accessors work on one flag, the second pair inverted: allowing the screen to
// darken enables the idle timer again.
bool IsIdleTimerDisabled() { return gIdleTimerDisabled; }
void SetIdleTimerDisabled(bool disabled) { gIdleTimerDisabled = disabled; }
bool GetScreenCanDarken() { return !gIdleTimerDisabled; }
void SetScreenCanDarken(bool canDarken) { gIdleTimerDisabled = !canDarken; }

namespace
{
const char* const kDoNotBackupAttribute = "user.com.apple.MobileBackup";
}

int SetDoNotBackupAttribute(const std::string& path)
{
    const unsigned char value = 1;
    // With flags 0 the call creates the attribute or replaces an existing one, so marking twice
    // succeeds.
    return setxattr(path.c_str(), kDoNotBackupAttribute, &value, 1, 0);
}

int ClearDoNotBackupAttribute(const std::string& path)
{
    // Removing a mark that is not there fails with -1 and ENODATA.
    return removexattr(path.c_str(), kDoNotBackupAttribute);
}

void Vibrate() { gVibrationSink(); }
void SetVibrationSink(void (*sink)()) { gVibrationSink = sink != nullptr ? sink : &RecordVibration; }
int GetRecordedVibrationCount() { return gVibrations; }

namespace
{
// The scheme compares without regard to letter case.
bool IsWebURL(const std::string& url)
{
    for (const char* scheme : {"http://", "https://"})
    {
        const size_t length = std::strlen(scheme);
        if (url.size() < length)
            continue;
        bool same = true;
        // The cast is needed because tolower is undefined for negative values other than EOF. Only
        // the URL is folded, since the schemes above are already in lower case.
        for (size_t i = 0; i < length && same; ++i)
            same = std::tolower(static_cast<unsigned char>(url[i])) == scheme[i];
        if (same)
            return true;
    }
    return false;
}
}

void OpenURL(const std::string& url)
{
    // Such a text is dropped without being recorded either.
    if (url.empty() || url[0] == '-')
        return;
    // The desktop's opener would hand any other scheme (file:, a custom handler) to whatever
    // program claims it; only web pages leave the player.
    if (gRecordOpenURL || !IsWebURL(url) || !SpawnOpener(url))
        gRecordedURLs.push_back(url);
}

void SetOpenURLRecording(bool record)
{
    gRecordOpenURL = record;
}

// The reference is to the live list: later requests and a clear show through it.
const std::vector<std::string>& GetRecordedOpenURLs()
{
    return gRecordedURLs;
}

void ClearRecordedOpenURLs()
{
    gRecordedURLs.clear();
}
