// The player's program entry on Linux: the shell environment, the player statics and the command
// line, the registration tables, then the application with the delegate "VaravAppController",
// which starts the engine on its data folder, runs its frames offscreen and shuts it down.
//
//   varav-player [-datafolder <folder>] [-appdataroot <folder>] [-frames <n>] [-screenshot <file>] [-input <file>]
//                [-nopacing] [-captureframerate <n>] [-batchmode] [-headless] [-stagetimes <file>]
//
// Without -datafolder the player reads the "Data" folder beside the executable; without -frames
// it runs 60 frames. When DISPLAY names an X11 display that opens, the main display shows in a
// window of the screen's size; without one, or with -headless, everything stays offscreen. A quit request from a script ends the process after its frame with
// status 0, and SIGINT or SIGTERM after the application resigned active and terminated, with 130 or 143 as shells expect.
// -stagetimes writes the main thread's CPU time of each frame by stage (scripts, culling,
// batching, device submission, the rest of rendering, the rest) to the file and prints the means.
// -help prints the switches; a switch the player does not know, a word that is no switch's value
// or a bad frame count ends it with status 2 and the usage on stderr. A -screenshot or -stagetimes
// file that cannot be written ends it with status 1 before the run, or after it when the file was
// not written after all; either is written whole or not at all. A run that ends while its -input
// file's "wait" still holds it ends with a line naming the text and status 1. A switch given twice counts as
// given last, and path values are read against the folder the player was started in. A damaged or missing file of the data folder stops the start with one
// line on stderr naming it and status 1.

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "Classes/PlayerModules.h"
#include "Classes/ScriptedInput.h"
#include "Classes/ShellEnvironment.h"
#include "Classes/UI/VaravAppController.h"
#include "Classes/Varav/DisplayManager.h"
#include "Platform/AudioKit/AudioKit.h"
#include "Platform/EAGL/HostWindow.h"
#include "Runtime/Core/Logging/DebugLines.h"
#include "Runtime/Core/Utilities/CommandLine.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Platform/HostKit/Application.h"
#include "Platform/HostKit/Log.h"
#include "Platform/HostKit/RunLoop.h"
#include "Platform/HostKit/Screen.h"
#include "Classes/Host/ScreenManagerLinux.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Platform/GLES/GLDispatch.h"
#include "Runtime/Core/Startup/ShellServices.h"
#include "Runtime/Core/Startup/StartupCallbacks.h"
#include "Runtime/IMGUI/IMGUIManager.h"
#include "Runtime/Mono/Bindings/CoreBindings.h"
#include "Runtime/Mono/CollectorSettings.h"
#include "Runtime/Mono/ThreadSuspension.h"
#include "Runtime/Player/FrameStageTimes.h"
#include "Runtime/Player/Screenshot.h"

namespace
{
// One line per switch. Switches take one dash and any letter case, as the engine reads them.
struct Switch
{
    const char* name;
    bool takesValue;
    const char* line;
};
const Switch kSwitches[] = {
    {"datafolder", true, "-datafolder <folder>   the data folder to run (default: Data beside the executable)"},
    {"appdataroot", true, "-appdataroot <folder>  the root of the Documents, Preferences and Caches folders"},
    {"frames", true, "-frames <n>            frames to run before shutting down (default 60)"},
    {"input", true, "-input <file>          touches, sensor samples, keys and lifecycle events, tick by tick"},
    {"screenshot", true, "-screenshot <file>     write the last frame of the run as a PNG picture"},
    {"nopacing", false, "-nopacing              run the frames back to back, not at the display's rate"},
    {"captureframerate", true, "-captureframerate <n>  each frame moves the game's clock on by 1/n s, however long it took (1-1000)"},
    {"batchmode", false, "-batchmode             a run with no one at the screen"},
    {"headless", false, "-headless              stay offscreen even when an X11 display is there"},
    {"stagetimes", true, "-stagetimes <file>     write each frame's main-thread CPU time by stage to the file"},
    {"automated", false, "-automated             a run driven by a test harness"},
    {"help", false, "-help, --help          print this and exit"},
};

void PrintUsage(FILE* out)
{
    std::fputs("usage: varav-player [switches]\n", out);
    for (const Switch& option : kSwitches)
        std::fprintf(out, "  %s\n", option.line);
}

int UsageError(const std::string& line)
{
    std::fprintf(stderr, "varav-player: %s\n", line.c_str());
    PrintUsage(stderr);
    return 2;
}

// A frame count: decimal digits only, within what the frame counter holds.
bool ParseFrameCount(const char* text, long& frames)
{
    if (*text == '\0' || std::strspn(text, "0123456789") != std::strlen(text))
        return false;
    errno = 0;
    const long long value = std::strtoll(text, nullptr, 10);
    if (errno == ERANGE || value > INT_MAX)
        return false;
    frames = static_cast<long>(value);
    return true;
}

// "" when a file can be written at `path` (made with its folders if need be), else the reason.
std::string WhyNotWritable(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path file = std::filesystem::absolute(path, error);
    if (error || file.filename().empty())
        return "not a file name";
    const std::filesystem::file_status status = std::filesystem::status(file, error);
    if (std::filesystem::exists(status))
    {
        if (std::filesystem::is_directory(status))
            return "is a folder";
        return access(file.c_str(), W_OK) == 0 ? std::string() : std::strerror(errno);
    }
    // The nearest folder that is there must take new entries.
    std::filesystem::path folder = file.parent_path();
    while (!folder.empty() && !std::filesystem::exists(folder, error))
        folder = folder.parent_path();
    if (folder.empty() || !std::filesystem::is_directory(folder, error))
        return "its folder is not a folder";
    return access(folder.c_str(), W_OK | X_OK) == 0 ? std::string() : std::strerror(errno);
}

// Why a folder that is not there cannot be made: the nearest one that is there must take it. A file
// on the way, a dangling link, or a folder that takes no entries would leave the run with nowhere to
// store anything. Empty when it can be. Without `probe` only what is in the way is said, not a
// folder that takes no writes (a read-only place that holds the store is run on as it is).
std::string WhyCannotBeMade(const std::string& folder, bool probe = true)
{
    struct stat status;
    std::error_code error;
    const std::filesystem::path path = std::filesystem::absolute(folder, error).lexically_normal();
    if (error)
        return "not a folder name";
    std::filesystem::path missing = path;
    std::filesystem::path there = path.parent_path();
    // A folder that can't be looked into (mode 000) hides whether its entries are there: the folder
    // that denies is the one above, which the probe below names.
    while (stat(there.c_str(), &status) != 0 && (errno == ENOENT || errno == ENOTDIR || errno == EACCES) && there != there.parent_path())
    {
        if (lstat(there.c_str(), &status) == 0 && S_ISLNK(status.st_mode))
            return "cannot be made (" + there.string() + " is a dangling link)";
        missing = there;
        there = there.parent_path();
    }
    if (stat(there.c_str(), &status) != 0)
        return "cannot be made (" + there.string() + ": " + std::strerror(errno) + ")";
    if (!S_ISDIR(status.st_mode))
        return "cannot be made (" + there.string() + " is a file)";
    if (!probe)
        return std::string();
    // The permission bits tell nothing for root, nor for a file system that is read-only or takes
    // no entries at all: making the first missing folder, and removing it again, does.
    if (mkdir(missing.c_str(), 0700) != 0)
    {
        // The kernel's folders say "No such file or directory" of a folder that is there.
        if (errno == ENOENT)
            return "cannot be made (" + there.string() + " takes no new folders)";
        return "cannot be made (" + there.string() + ": " + std::strerror(errno) + ")";
    }
    rmdir(missing.c_str());
    return std::string();
}

// What stands at `path` where the application keeps a folder (or, `file` set, a file): empty when it
// is of that kind or not there, else in our words. A link is followed; one to nothing (a drive not
// mounted) is said as such, since everything stored through it would be lost without a word.
std::string WhyNotOfItsKind(const std::string& path, bool file)
{
    struct stat status;
    if (lstat(path.c_str(), &status) != 0)
        return std::string();
    if (S_ISLNK(status.st_mode) && stat(path.c_str(), &status) != 0)
    {
        char target[PATH_MAX];
        const ssize_t length = readlink(path.c_str(), target, sizeof(target) - 1);
        return "is a dangling link" + (length > 0 ? " (to " + std::string(target, size_t(length)) + ")" : std::string());
    }
    if (file && S_ISDIR(status.st_mode))
        return "is a folder, not a file";
    if (!file && !S_ISDIR(status.st_mode))
        return "is a file, not a folder";
    return std::string();
}

// The folders the application keeps its things in, and the files it keeps there, by the names a
// line gives them: under a root as <root>/Documents and so on, else the user's XDG folders.
struct KeptPlace
{
    std::string name;
    std::string path;
    bool file;
};

std::vector<KeptPlace> KeptPlaces(const std::string& root)
{
    std::string documents, caches, library;
    if (!root.empty())
    {
        documents = root + "/Documents";
        caches = root + "/Caches";
        library = root + "/Library";
    }
    else
    {
        documents = GetDocumentsDirectoryPath();
        caches = GetTemporaryCacheDirectoryPlatform();
        library = GetLibraryDirectoryPath();
    }
    std::vector<KeptPlace> places;
    if (documents.empty())
        return places;
    // Where the preferences store puts its folder: beside a Documents folder, else inside it.
    const std::filesystem::path documentsPath(documents);
    const std::string preferences = documentsPath.filename() == "Documents" ? (documentsPath.parent_path() / "Preferences").string()
                                                                            : (documentsPath / "Preferences").string();
    places.push_back({"Documents", documents, false});
    places.push_back({"Preferences", preferences, false});
    places.push_back({"Preferences/PlayerPrefs", preferences + "/PlayerPrefs", true});
    if (!caches.empty())
        places.push_back({"Caches", caches, false});
    if (!library.empty())
        places.push_back({"Library", library, false});
    return places;
}

// Why the application's folders cannot be kept where they go; empty when they can (they may not be
// there yet: they are made as they are needed). The same check for a root and for the user's own
// folders: a file, a folder or a dangling link where one of them goes, or a place none can be made.
std::string WhyNotKept(const std::string& root)
{
    // With no usable HOME (a service's, `env -i`) the user's folders have no place at all: run on,
    // the store would land in whatever folder the run stands in, "/" for a service.
    if (root.empty())
    {
        const std::pair<const char*, KeptFolder> folders[] = {
            {"Documents", KeptFolder::kDocuments}, {"Caches", KeptFolder::kCaches}, {"Library", KeptFolder::kLibrary}};
        for (const auto& [name, folder] : folders)
        {
            const std::string why = WhyNoUserFolder(folder);
            if (!why.empty())
                return std::string("the ") + name + " folder has no place: " + why;
        }
    }
    for (const KeptPlace& place : KeptPlaces(root))
    {
        std::string why = WhyNotOfItsKind(place.path, place.file);
        struct stat status;
        // The store's own folder must be makeable; the others only free of what is in the way.
        if (why.empty() && !place.file && stat(place.path.c_str(), &status) != 0)
            why = WhyCannotBeMade(place.path, root.empty() && place.name == "Documents");
        if (why.empty())
            continue;
        // A root names its folders by their place in it, the user's own by their paths.
        if (!root.empty())
            return "its " + place.name + " " + (why.rfind("is ", 0) == 0 ? why : "folder " + why);
        return "the " + place.name + (place.file ? " file " : " folder ") + place.path + " " + why;
    }
    return std::string();
}

// Why the client's password key cannot be kept where it goes (the user's configuration folder,
// GetKeyFolderPath(), which the client asks too), whatever the root: no place for it, a file or a
// dangling link where its folder goes, or a folder or a dangling link where the key goes. Empty
// when it can.
std::string WhyNoKeyFolder()
{
    const std::string folder = GetKeyFolderPath();
    if (folder.empty())
        return "the password key folder has no place: " + WhyNoUserFolder(KeptFolder::kKeys);
    std::string why = WhyNotOfItsKind(folder, false);
    struct stat status;
    if (why.empty() && stat(folder.c_str(), &status) != 0)
        why = WhyCannotBeMade(folder, false);
    if (!why.empty())
        return "the password key folder " + folder + " " + why;
    why = WhyNotOfItsKind(folder + "/profile-password.key", true);
    return why.empty() ? why : "the password key file " + folder + "/profile-password.key " + why;
}

// Why the folder cannot be the root of the application's folders; empty when it can (it may not
// be there yet: it is made with them).
std::string WhyNoAppDataRoot(const std::string& root)
{
    struct stat status;
    if (stat(root.c_str(), &status) == 0)
    {
        if (!S_ISDIR(status.st_mode))
            return "not a folder";
        // Something else where one of the application's folders goes: every profile and plan would
        // go unsaved with nothing said.
        const std::string why = WhyNotKept(root);
        if (!why.empty())
            return why;
        if (access(root.c_str(), W_OK | X_OK) == 0)
            return std::string();
        const std::string documents = root + "/Documents";
        if (stat(documents.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
            return std::string();
        return "a folder that takes no writes, without a Documents folder";
    }
    if (lstat(root.c_str(), &status) == 0 && S_ISLNK(status.st_mode))
        return WhyNotOfItsKind(root, false);
    return WhyCannotBeMade(root);
}

// The switch an argument names ("-frames", in any case), or null.
const Switch* FindSwitch(const char* argument)
{
    if (argument[0] != '-')
        return nullptr;
    for (const Switch& option : kSwitches)
    {
        if (StrICmp(argument + 1, option.name) == 0)
            return &option;
    }
    return nullptr;
}

// 0 to run; otherwise the exit status, with the reason printed (and the usage for a usage error).
int CheckCommandLine(int argc, char** argv)
{
    std::vector<std::pair<const char*, std::string>> written;
    std::string appDataRoot;
    for (int i = 1; i < argc; ++i)
    {
        const char* argument = argv[i];
        if (argument[0] != '-')
            return UsageError(std::string("unexpected argument ") + argument);
        if (std::strcmp(argument, "--help") == 0 || StrICmp(argument, "-help") == 0 || std::strcmp(argument, "-h") == 0)
        {
            PrintUsage(stdout);
            return -1;
        }
        const Switch* found = FindSwitch(argument);
        if (found == nullptr)
            return UsageError(std::string("unknown option ") + argument);
        if (!found->takesValue)
            continue;
        // "-frames -5" is a count refused as such, not a switch without its value.
        const bool counted = StrICmp(found->name, "frames") == 0 || StrICmp(found->name, "captureframerate") == 0;
        if (i + 1 >= argc || argv[i + 1][0] == '\0' ||
            (argv[i + 1][0] == '-' && !(counted && std::isdigit(static_cast<unsigned char>(argv[i + 1][1])))))
            return UsageError(std::string(argument) + " needs a value");
        const char* value = argv[++i];
        long frames = 0;
        if (StrICmp(found->name, "frames") == 0 && !ParseFrameCount(value, frames))
            return UsageError(std::string(argument) + " " + value + ": not a frame count (0 to " + std::to_string(INT_MAX) + ")");
        if (StrICmp(found->name, "captureframerate") == 0 && (!ParseFrameCount(value, frames) || frames < 1 || frames > 1000))
            return UsageError(std::string(argument) + " " + value + ": not a frame rate (1 to 1000)");
        if (StrICmp(found->name, "screenshot") == 0 || StrICmp(found->name, "stagetimes") == 0)
            written.emplace_back(found->name, value);
        if (StrICmp(found->name, "appdataroot") == 0)
            appDataRoot = value;
    }
    // The application's folders go under the root: one that is a file, a read-only folder without
    // them, or one that cannot be made (below a file or a folder that takes no writes) would leave
    // every profile and plan unsaved with nothing said. A read-only root
    // that holds them is run on as it is (the client opens what it holds and says it saves nothing).
    if (!appDataRoot.empty())
    {
        const std::string why = WhyNoAppDataRoot(appDataRoot);
        if (!why.empty())
        {
            std::fprintf(stderr, "varav-player: -appdataroot %s: %s\n", appDataRoot.c_str(), why.c_str());
            return 1;
        }
    }
    // Without a root, the user's own folders (or the root the environment names) are held to the
    // same check; the password key's folder, which no root moves, in either case.
    const std::string why = appDataRoot.empty() ? WhyNotKept(std::string()) : std::string();
    const std::string keys = why.empty() ? WhyNoKeyFolder() : std::string();
    if (!why.empty() || !keys.empty())
    {
        std::fprintf(stderr, "varav-player: %s\n", (why.empty() ? keys : why).c_str());
        return 1;
    }
    // The files a run writes at its end: refused now, not after the whole run.
    for (const auto& [name, path] : written)
    {
        const std::string why = WhyNotWritable(path);
        if (!why.empty())
        {
            std::fprintf(stderr, "varav-player: -%s %s: cannot write (%s)\n", name, path.c_str(), why.c_str());
            return 1;
        }
    }
    return 0;
}

// The switches whose values are paths: read against the folder the player was started in, since
// the engine changes its working folder before it reads or writes any of them.
bool TakesPath(const char* name)
{
    for (const char* path : {"datafolder", "appdataroot", "input", "screenshot", "stagetimes"})
    {
        if (StrICmp(name, path) == 0)
            return true;
    }
    return false;
}

// The command line the engine reads: each switch once, as it was given last (a later "-frames 900"
// overrides an earlier "-frames 300"), with its path made absolute. Called after CheckCommandLine
// accepted the line, so every value-taking switch has its value.
std::vector<char*> NormalizedCommandLine(int argc, char** argv)
{
    static std::vector<std::string> kept;
    std::vector<std::pair<const Switch*, int>> last;
    for (int i = 1; i < argc; ++i)
    {
        const Switch* found = FindSwitch(argv[i]);
        if (found == nullptr)
            continue;
        std::erase_if(last, [found](const auto& entry) { return entry.first == found; });
        last.emplace_back(found, i);
        if (found->takesValue)
            ++i;
    }
    kept.clear();
    kept.emplace_back(argv[0]);
    for (const auto& [option, index] : last)
    {
        kept.emplace_back(argv[index]);
        if (!option->takesValue)
            continue;
        std::string value = argv[index + 1];
        std::error_code error;
        if (TakesPath(option->name))
        {
            const std::filesystem::path absolute = std::filesystem::absolute(value, error);
            if (!error)
                value = absolute.lexically_normal().string();
        }
        kept.push_back(value);
    }
    std::vector<char*> result;
    for (std::string& argument : kept)
        result.push_back(argument.data());
    result.push_back(nullptr);
    return result;
}

// Whether the file was written since the run started (a picture stored by an earlier run does not count).
bool WrittenSince(const std::string& path, time_t start)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_mtime >= start;
}

// With -stagetimes every GL call goes through a table of wrappers that time it as device
// submission and forward it to the loaded function; a null function stays null, so the callers'
// tests for optional functions still answer.
template <class F>
struct TimedGL;
template <class R, class... A>
struct TimedGL<R(GL_APIENTRYP)(A...)>
{
    template <class Table, R(GL_APIENTRYP Table::*Member)(A...), Table* Loaded>
    static R GL_APIENTRY Call(A... arguments)
    {
        FrameStageGLCall call;
        return (Loaded->*Member)(arguments...);
    }
};

GLDispatch gTimedGL;
GLESEntryPoints gTimedGLES;

// Run at the start of each timed frame: the loader may have filled (or refilled) its tables since.
void RefreshTimedGL()
{
#define VARAV_TIMED_MEMBER(name, type)                                                                  \
    gTimedGL.name = g_GLDispatchTable.name != nullptr                                                   \
                        ? &TimedGL<type>::template Call<GLDispatch, &GLDispatch::name, &g_GLDispatchTable> \
                        : nullptr;
    VARAV_GL_CORE_FUNCTIONS(VARAV_TIMED_MEMBER)
#undef VARAV_TIMED_MEMBER
#define VARAV_TIMED_MEMBER(name, type)                                                                  \
    gTimedGLES.name = g_GLESEntryPointsTable.name != nullptr                                            \
                          ? &TimedGL<type>::template Call<GLESEntryPoints, &GLESEntryPoints::name,     \
                                                           &g_GLESEntryPointsTable>                    \
                          : nullptr;
    VARAV_GLES_ENTRY_POINTS(VARAV_TIMED_MEMBER)
#undef VARAV_TIMED_MEMBER
    if (g_GL == &g_GLDispatchTable)
        g_GL = &gTimedGL;
    if (g_GLES == &g_GLESEntryPointsTable)
        g_GLES = &gTimedGLES;
}
} // namespace

// The end of the program's code, where its read-only constants begin.
extern "C" char etext;

// The device's draw counts of the frame so far, for the frame times; none before the device exists.
static void ReadDrawCounts(uint64_t& draws, uint64_t& batches, uint64_t& batchedObjects)
{
    if (!IsGfxDevicePresent())
        return;
    const GfxDeviceStats::DrawStats& stats = GetGfxDevice().GetFrameStats().GetDrawStats();
    draws = uint64_t(uint32_t(stats.drawCalls));
    batches = uint64_t(uint32_t(stats.batches));
    batchedObjects = uint64_t(uint32_t(stats.batchedObjects));
}

int main(int argc, char** givenArgv)
{
    if (const int status = CheckCommandLine(argc, givenArgv))
        return status < 0 ? 0 : status;
    // Past a file-size limit a write fails with EFBIG, which each writer reports, instead of the
    // signal ending the run with nothing said.
    std::signal(SIGXFSZ, SIG_IGN);
    // What the managed runtime and the sound libraries read from the environment is set while the
    // process has one thread: the graphics driver starts on a worker and reads the environment
    // meanwhile, and a change under it can crash it.
    UsePreemptiveThreadSuspension();
    UseCollectorMarkersOfThisProcess();
    AudioKit::PrepareSoundLibraries();
    std::vector<char*> normalized = NormalizedCommandLine(argc, givenArgv);
    argc = int(normalized.size()) - 1;
    char** argv = normalized.data();
    const time_t started = std::time(nullptr) - 1;
    InitShellEnvironment();
    InitializePlayerModules();
    // The GUI's dispatcher starts after the engine's own start-up (the event queue) and stops
    // before it; the player below the shell knows only its stages.
    RegisterStartupCallbacks(&CreateIMGUIManager, &DestroyIMGUIManager, 1);
    InstallLinuxScreenPlatform();
    if (PreparePlayerRuntime(argc, argv) != 1)
        return -1;
    RegisterAotModules();
    // Where the constants were loaded only helps a developer at a debugger: a debug line, on
    // stdout with the others, since stderr keeps the run's failures.
    if (DebugLinesWanted())
    {
        std::printf("-> registered mono modules %p\n", static_cast<void*>(&etext));
        std::fflush(stdout);
    }
    const bool windowed = HostWindow::OpenDisplay(HasCommandLineArgument("headless"));
    SetDisplayWindowMode(windowed);
    // The window is the main screen: it takes the X screen's size, as a device's display would.
    int screenWidth = 0, screenHeight = 0;
    if (windowed && HostWindow::ScreenSize(screenWidth, screenHeight))
    {
        SetMainScreenBounds(float(screenWidth), float(screenHeight));
        SetMainScreenScale(1.0f);
        std::printf("-> main display: an X11 window of %d x %d\n", screenWidth, screenHeight);
    }
    else
        std::printf("-> main display: %s\n", windowed ? "an X11 window" : "offscreen");
    std::fflush(stdout);
    RegisterVaravAppControllerClass();
    if (HasCommandLineArgument("stagetimes"))
    {
        EnableFrameStageTimes(GetCommandLineValue("stagetimes").c_str());
        gFrameStageFrameHook = &RefreshTimedGL;
        gFrameStageDrawCounts = &ReadDrawCounts;
    }
    ShellApplicationMain(argc, argv, "VaravAppController");
    std::string stageTimesFailure;
    if (FrameStageTimesEnabled())
    {
        g_GL = &g_GLDispatchTable;
        g_GLES = &g_GLESEntryPointsTable;
        stageTimesFailure = WriteFrameStageTimes();
    }
    // A run asked to leave a file that it did not write has failed, whatever its frames did; one
    // ended by a signal says so, as shells expect (128 and the signal's number).
    int status = 0;
    if (const int signal = HostRunLoop::TerminationSignal())
        status = 128 + signal;
    // A script held at a wait when the frames ran out did not get what it waited for.
    const std::string unmet = HasCommandLineArgument("input") ? ScriptedInputUnmetWait() : std::string();
    if (!unmet.empty())
    {
        std::fprintf(stderr, "varav-player: -input %s: the run ended waiting for \"%s\"\n", GetCommandLineValue("input").c_str(),
                     unmet.c_str());
        if (status == 0)
            status = 1;
    }
    for (const char* name : {"screenshot", "stagetimes"})
    {
        if (!HasCommandLineArgument(name))
            continue;
        std::string why = std::strcmp(name, "screenshot") == 0 ? GetScreenshotStoreFailure() : stageTimesFailure;
        if (why.empty() && WrittenSince(GetCommandLineValue(name), started))
            continue;
        if (why.empty())
            why = "the run ended before it";
        std::fprintf(stderr, "varav-player: -%s %s: not written (%s)\n", name, GetCommandLineValue(name).c_str(), why.c_str());
        status = 1;
    }
    return status;
}
