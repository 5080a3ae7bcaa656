// The player on damaged copies of the build's data folder: a file it cannot use stops the start
// with status 1 and one line on stderr naming the file, before any frame; a file that still reads
// whole runs its frames. Also the folders and files the command line names: a relative
// application-data root is the working folder's, and an output file that cannot be written fails
// the run.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{
struct PlayerStartChecksRunResult
{
    int status = -1;
    std::string output;
    std::string errors;
};

std::string FileText(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string BuildFolder()
{
    const char* build = std::getenv("VARAV_BUILD_DIR");
    return build != nullptr ? std::string(build) : std::string();
}

// The player in `workFolder` with these arguments; both streams to files. The 60 s `timeout` only
// says the start never hangs (a start takes about a second alone, up to a score of them on a
// loaded machine): a run it stops ends with status 124, which no case expects.
// `environment` goes before the program, e.g. "env HOME=/x".
PlayerStartChecksRunResult RunPlayerIn(const fs::path& workFolder, const std::string& arguments, const std::string& environment = "")
{
    PlayerStartChecksRunResult result;
    const fs::path out = workFolder / "player.out", err = workFolder / "player.err";
    const std::string command = "cd '" + workFolder.string() + "' && " + environment + " timeout 60 " + BuildFolder() + "/varav-player " + arguments +
                                " >'" + out.string() + "' 2>'" + err.string() + "'";
    const int status = std::system(command.c_str());
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.output = FileText(out);
    result.errors = FileText(err);
    return result;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();)
    {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// The player's own lines on stderr ("varav-player: ..."), whatever the engine logged before them.
std::vector<std::string> PlayerLines(const std::string& errors)
{
    std::vector<std::string> found;
    for (const std::string& line : Lines(errors))
        if (line.rfind("varav-player: ", 0) == 0)
            found.push_back(line);
    return found;
}

void FlipBits(const fs::path& path, int count, unsigned seed)
{
    std::string bytes = FileText(path);
    std::mt19937 random(seed);
    for (int i = 0; i < count; ++i)
    {
        const size_t at = std::uniform_int_distribution<size_t>(0, bytes.size() - 1)(random);
        bytes[at] = static_cast<char>(bytes[at] ^ (1 << std::uniform_int_distribution<int>(0, 7)(random)));
    }
    WriteBytes(path, bytes);
}

// As FlipBits, but no two flips share their bit's place in a 16-bit word: the assembly's checksum,
// a sum of the file's words, sees any such damage, while two flips of one place in opposite
// directions would cancel in it.
void FlipBitsTheChecksumSees(const fs::path& path, int count, unsigned seed)
{
    std::string bytes = FileText(path);
    std::mt19937 random(seed);
    std::vector<int> places;
    while (int(places.size()) < count)
    {
        const size_t at = std::uniform_int_distribution<size_t>(0, bytes.size() - 1)(random);
        const int bit = std::uniform_int_distribution<int>(0, 7)(random);
        const int place = int(at % 2) * 8 + bit;
        if (std::find(places.begin(), places.end(), place) != places.end())
            continue;
        places.push_back(place);
        bytes[at] = static_cast<char>(bytes[at] ^ (1 << bit));
    }
    WriteBytes(path, bytes);
}

void Truncate(const fs::path& path, uintmax_t size) { fs::resize_file(path, size); }

std::string Garbage(size_t size)
{
    std::mt19937 random(7);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

// Where a serialized file's object table starts: after the header, the version text and four
// numbers (build target, type trees, long IDs, object count).
size_t ObjectTableStart(const std::string& bytes)
{
    const size_t versionEnd = bytes.find('\0', 20);
    return versionEnd == std::string::npos ? bytes.size() : versionEnd + 1 + 16;
}

// Where the object table's entry of a path ID starts (20 bytes an entry, the path ID first, little
// endian); the table's end when the file has none.
size_t ObjectEntry(const std::string& bytes, int32_t pathID)
{
    const size_t start = ObjectTableStart(bytes);
    if (start < 4)
        return bytes.size();
    uint32_t count = 0;
    std::memcpy(&count, bytes.data() + start - 4, 4);
    for (size_t at = start; at + 20 <= bytes.size() && at < start + size_t(count) * 20; at += 20)
    {
        int32_t id = 0;
        std::memcpy(&id, bytes.data() + at, 4);
        if (id == pathID)
            return at;
    }
    return bytes.size();
}

// The object of a path ID marked destroyed, as a writer that dropped it would leave the table.
void DestroyObject(const fs::path& path, int32_t pathID)
{
    std::string bytes = FileText(path);
    const size_t entry = ObjectEntry(bytes, pathID);
    ASSERT_LT(entry, bytes.size()) << pathID;
    bytes[entry + 18] = 1;
    WriteBytes(path, bytes);
}

void Replace(const fs::path& path, const std::string& from, const std::string& to)
{
    std::string bytes = FileText(path);
    const size_t at = bytes.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    bytes.replace(at, from.size(), to);
    WriteBytes(path, bytes);
}

class PlayerStartChecks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(BuildFolder().empty());
        char folderTemplate[] = "/tmp/varav-start-checks-XXXXXX";
        ASSERT_NE(mkdtemp(folderTemplate), nullptr);
        work = folderTemplate;
    }
    void TearDown() override
    {
        std::error_code error;
        fs::permissions(work, fs::perms::owner_all, fs::perm_options::add, error);
        fs::remove_all(work, error);
    }

    // A fresh copy of the build's data folder, then the damage.
    fs::path DamagedCopy(const std::function<void(const fs::path&)>& damage)
    {
        const fs::path copy = work / "Data";
        fs::remove_all(copy);
        fs::copy(BuildFolder() + "/Data", copy, fs::copy_options::recursive);
        damage(copy);
        return copy;
    }

    std::string RunArguments(const fs::path& data) const
    {
        return "-datafolder '" + data.string() + "' -appdataroot '" + (work / "root").string() + "' -frames 20 -nopacing -headless";
    }

    fs::path work;
};

TEST_F(PlayerStartChecks, ADamagedOrMissingFileStopsTheStartWithOneLineNamingIt)
{
    struct Case
    {
        const char* what;
        std::function<void(const fs::path&)> damage;
        // The file the line names, relative to the copy ("" for the copy itself), and what it says.
        std::string file;
        std::string reason;
        // Said before the engine starts: the line is all of stderr.
        bool beforeTheEngine = false;
    };
    const std::string resources = "varav default resources";
    const Case cases[] = {
        {"the data folder missing", [](const fs::path& d) { fs::remove_all(d); }, "", "no such data folder"},
        {"the data folder empty",
         [](const fs::path& d) {
             fs::remove_all(d);
             fs::create_directory(d);
         },
         "mainData", "No mainData file was found, quitting player!"},
        {"the data folder a file",
         [](const fs::path& d) {
             fs::remove_all(d);
             WriteBytes(d, "x");
         },
         "", "not a folder"},
        {"mainData removed", [](const fs::path& d) { fs::remove(d / "mainData"); }, "mainData",
         "No mainData file was found, quitting player!"},
        {"mainData emptied", [](const fs::path& d) { Truncate(d / "mainData", 0); }, "mainData", "damaged (empty or cut short"},
        {"mainData cut to 100 bytes", [](const fs::path& d) { Truncate(d / "mainData", 100); }, "mainData", "damaged (100 of "},
        {"mainData cut in half", [](const fs::path& d) { Truncate(d / "mainData", fs::file_size(d / "mainData") / 2); },
         "mainData", "damaged ("},
        {"mainData's object table pointing past the end",
         [](const fs::path& d) {
             std::string bytes = FileText(d / "mainData");
             // The top byte of the first object's size.
             bytes[ObjectTableStart(bytes) + 11] = static_cast<char>(0x40);
             WriteBytes(d / "mainData", bytes);
         },
         "mainData", "damaged (bad object table)"},
        {"mainData's destroyed mark on an object holding more than a flag",
         [](const fs::path& d) {
             std::string bytes = FileText(d / "mainData");
             // The top byte of the first object's destroyed mark.
             bytes[ObjectTableStart(bytes) + 19] = static_cast<char>(0x04);
             WriteBytes(d / "mainData", bytes);
         },
         "mainData", "damaged (bad object table)"},
        {"mainData's path IDs out of order",
         [](const fs::path& d) {
             std::string bytes = FileText(d / "mainData");
             // The first object's path ID above every other.
             bytes[ObjectTableStart(bytes) + 2] = static_cast<char>(0x40);
             WriteBytes(d / "mainData", bytes);
         },
         "mainData", "damaged (objects out of order)"},
        // Not damaged, but not this engine's: the line says whose it is.
        {"mainData of another engine version", [](const fs::path& d) { Replace(d / "mainData", "4.5.0f6", "3.9.0f1"); }, "mainData",
         "written by engine version 3.9.0f1, this player reads 4.5.0f6"},
        {"mainData for another build target",
         [](const fs::path& d) {
             std::string bytes = FileText(d / "mainData");
             // The build target follows the version text.
             bytes[bytes.find('\0', 20) + 1] = 5;
             WriteBytes(d / "mainData", bytes);
         },
         "mainData", "written for build target 5, this player's is 9"},
        // The client's text is drawn in the built-in font: without it every label is blank.
        {"the default resources without the built-in font", [&](const fs::path& d) { DestroyObject(d / resources, 10102); },
         resources, "no built-in font (object 10102), which the client's text is drawn in"},
        {"the default resources without the font's glyph texture", [&](const fs::path& d) { DestroyObject(d / resources, 10103); },
         resources, "no glyph texture (object 10103) for the built-in font"},
        {"the default resources removed", [&](const fs::path& d) { fs::remove(d / resources); }, resources, "missing"},
        {"the default resources emptied", [&](const fs::path& d) { Truncate(d / resources, 0); }, resources, "damaged (empty"},
        {"the default resources cut short", [&](const fs::path& d) { Truncate(d / resources, 50000); }, resources,
         "damaged (50000 of "},
        {"the default resources' object table overlapping",
         [&](const fs::path& d) {
             std::string bytes = FileText(d / resources);
             // The second object's start moved back into the first's bytes.
             const size_t second = ObjectTableStart(bytes) + 20 + 4;
             bytes[second + 1] = static_cast<char>(bytes[second + 1] ^ 0x7f);
             WriteBytes(d / resources, bytes);
         },
         resources, "damaged ("},
        {"Scripts.dll garbage", [](const fs::path& d) { WriteBytes(d / "Managed/Scripts.dll", Garbage(20000)); },
         "Managed/Scripts.dll", "damaged (not an assembly)"},
        {"Scripts.dll cut short", [](const fs::path& d) { Truncate(d / "Managed/Scripts.dll", 3000); }, "Managed/Scripts.dll",
         "damaged (3000 bytes, its sections reach "},
        {"Scripts.dll removed", [](const fs::path& d) { fs::remove(d / "Managed/Scripts.dll"); }, "Managed/Scripts.dll",
         "missing"},
        // Grown files (sparse, so the copy costs nothing): judged by their size, never read whole.
        {"mainData grown to 3 GiB", [](const fs::path& d) { Truncate(d / "mainData", uintmax_t(3) << 30); }, "mainData",
         "damaged (3221225472 of "},
        {"the default resources grown to 4 GiB", [&](const fs::path& d) { Truncate(d / resources, (uintmax_t(4) << 30) - 1); },
         resources, "damaged (4294967295 of "},
        {"Scripts.dll grown to 3 GiB", [](const fs::path& d) { Truncate(d / "Managed/Scripts.dll", uintmax_t(3) << 30); },
         "Managed/Scripts.dll", "damaged (3221225472 bytes, its sections end at "},
        {"a bit flipped in Scripts.dll's code",
         [](const fs::path& d) {
             std::string bytes = FileText(d / "Managed/Scripts.dll");
             bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x10);
             WriteBytes(d / "Managed/Scripts.dll", bytes);
         },
         "Managed/Scripts.dll", "damaged (its checksum is "},
        {"VaravEngine.dll garbage", [](const fs::path& d) { WriteBytes(d / "Managed/VaravEngine.dll", Garbage(20000)); },
         "Managed/VaravEngine.dll", "damaged (not an assembly)"},
        {"VaravEngine.dll cut short", [](const fs::path& d) { Truncate(d / "Managed/VaravEngine.dll", 100000); },
         "Managed/VaravEngine.dll", "damaged (100000 bytes"},
        {"VaravEngine.dll removed", [](const fs::path& d) { fs::remove(d / "Managed/VaravEngine.dll"); },
         "Managed/VaravEngine.dll", "missing", true},
        {"Managed removed", [](const fs::path& d) { fs::remove_all(d / "Managed"); }, "Managed/VaravEngine.dll", "missing"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const fs::path data = DamagedCopy(c.damage);
        const PlayerStartChecksRunResult run = RunPlayerIn(work, RunArguments(data));
        EXPECT_EQ(run.status, 1) << run.errors;
        const std::string named = c.file.empty() ? data.string() : (data / c.file).string();
        const std::vector<std::string> lines = PlayerLines(run.errors);
        ASSERT_EQ(lines.size(), 1u) << run.errors;
        EXPECT_EQ(lines[0].rfind("varav-player: " + named + ": " + c.reason, 0), 0u) << lines[0];
        EXPECT_EQ(Lines(run.errors).back(), lines[0]) << "the line is the last";
        if (c.beforeTheEngine)
        {
            EXPECT_EQ(Lines(run.errors).size(), 1u) << "nothing of the engine's before it\n" << run.errors;
        }
        EXPECT_EQ(run.output.find("Ran "), std::string::npos) << run.output;
    }
}

// Bits flipped at random in mainData: the start either stops on the file or loads it whole; it
// never runs its frames on objects that did not read as stored.
TEST_F(PlayerStartChecks, FlippedBitsInMainDataStopTheStartOrLoadWhole)
{
    int stopped = 0;
    for (unsigned seed = 1; seed <= 8; ++seed)
    {
        SCOPED_TRACE(seed);
        const fs::path data = DamagedCopy([seed](const fs::path& d) { FlipBits(d / "mainData", 4, seed); });
        const PlayerStartChecksRunResult run = RunPlayerIn(work, RunArguments(data));
        if (run.status == 1)
        {
            ++stopped;
            const std::vector<std::string> lines = PlayerLines(run.errors);
            ASSERT_EQ(lines.size(), 1u) << run.errors;
            EXPECT_EQ(lines[0].rfind("varav-player: " + (data / "mainData").string() + ": damaged (", 0), 0u) << lines[0];
            EXPECT_EQ(run.output.find("Ran "), std::string::npos) << run.output;
            continue;
        }
        EXPECT_EQ(run.status, 0) << run.errors;
        EXPECT_NE(run.output.find("Ran 20 frames"), std::string::npos) << run.output;
        for (const char* broken : {"is corrupted", "Mismatched serialization", "Could not produce class", "Failed to read file"})
            EXPECT_EQ(run.errors.find(broken), std::string::npos) << broken << "\n" << run.errors;
    }
    // These seeds hit the object table and the objects' lengths as well as plain values.
    EXPECT_GT(stopped, 0);
}

// Bits flipped at random in the scripts' assembly: the runtime would abort on some with a dump that
// names no file and run others on wrong code; the start stops on every one its checksum can see,
// naming the assembly. (Two flips of one bit of a word, one up and one down, leave the format's
// sum as it was, and the damaged scripts would run.)
TEST_F(PlayerStartChecks, FlippedBitsInTheScriptsAssemblyStopTheStartNamingIt)
{
    const std::string assembly = "Managed/Scripts.dll";
    for (unsigned seed = 1; seed <= 6; ++seed)
    {
        SCOPED_TRACE(seed);
        const fs::path data = DamagedCopy([&](const fs::path& d) { FlipBitsTheChecksumSees(d / assembly, int(seed % 3) + 1, seed); });
        const PlayerStartChecksRunResult run = RunPlayerIn(work, RunArguments(data));
        EXPECT_EQ(run.status, 1) << run.errors;
        const std::vector<std::string> lines = PlayerLines(run.errors);
        ASSERT_EQ(lines.size(), 1u) << run.errors;
        EXPECT_EQ(lines[0].rfind("varav-player: " + (data / assembly).string() + ": damaged (", 0), 0u) << lines[0];
        EXPECT_EQ(Lines(run.errors).size(), 1u) << "nothing of the runtime's\n" << run.errors;
        EXPECT_EQ(run.output.find("Ran "), std::string::npos) << run.output;
    }
}

// Relative folders and output files of the command line: the application-data root is the working
// folder's, not the data folder's; an output that cannot be written fails the run.
TEST_F(PlayerStartChecks, CommandLinePathsAreTheWorkingFolderAndOutputsMustBeWritten)
{
    const fs::path data = DamagedCopy([](const fs::path&) {});
    const PlayerStartChecksRunResult relative = RunPlayerIn(work, "-datafolder '" + data.string() + "' -appdataroot relative-root -frames 3 -nopacing -headless");
    EXPECT_EQ(relative.status, 0) << relative.errors;
    EXPECT_TRUE(fs::exists(work / "relative-root/Preferences/PlayerPrefs")) << relative.output;
    EXPECT_FALSE(fs::exists(data / "relative-root"));

    WriteBytes(work / "a-file", "x");
    struct Case
    {
        const char* what;
        std::string arguments;
        std::string line;
        // Refused before the engine starts, or only found after the run.
        bool beforeTheRun;
    };
    const std::string base = "-datafolder '" + data.string() + "' -appdataroot '" + (work / "root").string() + "' -frames 3 -nopacing -headless ";
    const Case cases[] = {
        {"a screenshot below a file", base + "-screenshot " + (work / "a-file/last.png").string(),
         "varav-player: -screenshot " + (work / "a-file/last.png").string() + ": cannot write (", true},
        {"a screenshot that is a folder", base + "-screenshot " + work.string(),
         "varav-player: -screenshot " + work.string() + ": cannot write (is a folder)", true},
        {"stage times below a file", base + "-stagetimes " + (work / "a-file/times.txt").string(),
         "varav-player: -stagetimes " + (work / "a-file/times.txt").string() + ": cannot write (", true},
        // The kernel's own folder takes no new files, whoever runs the test.
        {"a screenshot the store cannot write", base + "-screenshot /proc/varav-last.png", "varav-player: -screenshot /proc/varav-last.png: ",
         false},
        // The application's folders go where they can be made, or the run stores nothing and
        // says nothing: the last -appdataroot is the one checked.
        {"an app-data root below a file", base + "-appdataroot " + (work / "a-file/root").string(),
         "varav-player: -appdataroot " + (work / "a-file/root").string() + ": cannot be made (" + (work / "a-file").string() +
             " is a file)",
         true},
        {"an app-data root folders below a file", base + "-appdataroot " + (work / "a-file/x/root").string(),
         "varav-player: -appdataroot " + (work / "a-file/x/root").string() + ": cannot be made (" + (work / "a-file").string() +
             " is a file)",
         true},
        {"an app-data root below the kernel's folder", base + "-appdataroot /proc/varav-root",
         "varav-player: -appdataroot /proc/varav-root: cannot be made (/proc takes no new folders)", true},
        // A file where one of the application's folders goes: no profile could ever be stored.
        {"an app-data root whose Documents is a file", base + "-appdataroot " + (work / "Documents-file").string(),
         "varav-player: -appdataroot " + (work / "Documents-file").string() + ": its Documents is a file, not a folder", true},
        {"an app-data root whose Preferences is a file", base + "-appdataroot " + (work / "Preferences-file").string(),
         "varav-player: -appdataroot " + (work / "Preferences-file").string() + ": its Preferences is a file, not a folder", true},
        {"an app-data root whose Caches is a file", base + "-appdataroot " + (work / "Caches-file").string(),
         "varav-player: -appdataroot " + (work / "Caches-file").string() + ": its Caches is a file, not a folder", true},
        {"an app-data root below a read-only folder", base + "-appdataroot " + (work / "read-only/x/root").string(),
         "varav-player: -appdataroot " + (work / "read-only/x/root").string() + ": cannot be made (" + (work / "read-only").string() +
             ": ",
         true},
    };
    for (const char* folder : {"Documents", "Preferences", "Caches"})
    {
        fs::create_directories(work / (std::string(folder) + "-file"));
        WriteBytes(work / (std::string(folder) + "-file") / folder, "x");
    }
    // A read-only folder: a read-only bind mount for root, whom file modes do not stop.
    fs::create_directories(work / "read-only");
    const bool mounted = geteuid() == 0 && std::system(("mount --bind '" + (work / "read-only").string() + "' '" +
                                                        (work / "read-only").string() + "' && mount -o remount,bind,ro '" +
                                                        (work / "read-only").string() + "'")
                                                           .c_str()) == 0;
    // Undone however the cases end, so that the fixture can remove the work folder.
    struct Unmount
    {
        std::string folder;
        bool mounted;
        ~Unmount()
        {
            if (mounted)
                (void)!std::system(("umount '" + folder + "'").c_str());
        }
    } unmount{(work / "read-only").string(), mounted};
    if (geteuid() != 0)
        fs::permissions(work / "read-only", fs::perms::owner_read | fs::perms::owner_exec);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (geteuid() == 0 && !mounted && std::string(c.what).find("read-only") != std::string::npos)
            continue;
        const PlayerStartChecksRunResult run = RunPlayerIn(work, c.arguments);
        EXPECT_EQ(run.status, 1) << run.errors;
        const std::vector<std::string> lines = PlayerLines(run.errors);
        ASSERT_EQ(lines.size(), 1u) << run.errors;
        EXPECT_EQ(lines[0].rfind(c.line, 0), 0u) << lines[0];
        if (c.beforeTheRun)
        {
            EXPECT_EQ(run.output, "") << "nothing started";
        }
    }
    EXPECT_FALSE(fs::exists(work / "read-only/x")) << "nothing made for a refused root";
    EXPECT_FALSE(fs::exists("/proc/varav-root"));
}
// The player's own folders, with no -appdataroot (a HOME of the test's own, no XDG folders set),
// are held to the check a root is: a file, a folder or a dangling link where one of them or the
// preferences file goes is one line and status 1 before anything starts, as it is under a root.
// A fresh HOME runs and stores its preferences there.
TEST_F(PlayerStartChecks, TheDefaultFoldersAreCheckedAsARootsAre)
{
    const fs::path home = work / "home";
    const std::string environment = "env -u XDG_DATA_HOME -u XDG_CACHE_HOME -u XDG_STATE_HOME -u XDG_CONFIG_HOME -u VARAV_APP_DATA_ROOT HOME='" +
                                    home.string() + "'";
    const std::string arguments = "-datafolder '" + BuildFolder() + "/Data' -frames 3 -nopacing -headless";
    const fs::path share = home / ".local/share/varav";
    struct Case
    {
        const char* what;
        std::function<void()> damage;
        // The root given, or none for the default folders.
        std::string root;
        std::string line;
    };
    const fs::path root = work / "root";
    const Case cases[] = {
        {"the data folder a file", [&] { fs::create_directories(share.parent_path()); WriteBytes(share, "x"); }, "",
         "varav-player: the Documents folder " + share.string() + " is a file, not a folder"},
        {"the data folder below a file", [&] { WriteBytes(home / ".local", "x"); }, "",
         "varav-player: the Documents folder " + share.string() + " cannot be made (" + (home / ".local").string() + " is a file)"},
        {"the cache folder a dangling link", [&] { fs::create_directories(home / ".cache"); fs::create_symlink("/nonexistent/drive", home / ".cache/varav"); },
         "", "varav-player: the Caches folder " + (home / ".cache/varav").string() + " is a dangling link (to /nonexistent/drive)"},
        {"the preferences file a folder", [&] { fs::create_directories(share / "Preferences/PlayerPrefs"); }, "",
         "varav-player: the Preferences/PlayerPrefs file " + (share / "Preferences/PlayerPrefs").string() + " is a folder, not a file"},
        {"the library folder a file", [&] { fs::create_directories(home / ".local/state"); WriteBytes(home / ".local/state/varav", "x"); }, "",
         "varav-player: the Library folder " + (home / ".local/state/varav").string() + " is a file, not a folder"},
        {"a root's Documents a dangling link", [&] { fs::create_directories(root); fs::create_symlink("/nonexistent/drive", root / "Documents"); },
         root.string(), "varav-player: -appdataroot " + root.string() + ": its Documents is a dangling link (to /nonexistent/drive)"},
        {"a root's Caches a dangling link", [&] { fs::create_directories(root); fs::create_symlink("/nonexistent/drive", root / "Caches"); },
         root.string(), "varav-player: -appdataroot " + root.string() + ": its Caches is a dangling link (to /nonexistent/drive)"},
        {"a root's preferences file a folder", [&] { fs::create_directories(root / "Preferences/PlayerPrefs"); }, root.string(),
         "varav-player: -appdataroot " + root.string() + ": its Preferences/PlayerPrefs is a folder, not a file"},
        {"a root that is a dangling link", [&] { fs::create_symlink("/nonexistent/drive", root); }, root.string(),
         "varav-player: -appdataroot " + root.string() + ": is a dangling link (to /nonexistent/drive)"},
        // The password key's folder is the user's configuration folder's, under a root too.
        {"the key folder a file", [&] { fs::create_directories(home / ".config"); WriteBytes(home / ".config/varav-keys", "x"); }, "",
         "varav-player: the password key folder " + (home / ".config/varav-keys").string() + " is a file, not a folder"},
        {"the key folder a dangling link under a root",
         [&] { fs::create_directories(home / ".config"); fs::create_symlink("/nonexistent/drive", home / ".config/varav-keys"); },
         root.string(), "varav-player: the password key folder " + (home / ".config/varav-keys").string() + " is a dangling link (to /nonexistent/drive)"},
        {"the key a folder", [&] { fs::create_directories(home / ".config/varav-keys/profile-password.key"); }, "",
         "varav-player: the password key file " + (home / ".config/varav-keys/profile-password.key").string() + " is a folder, not a file"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        fs::remove_all(home);
        fs::remove_all(root);
        fs::create_directories(home);
        c.damage();
        const PlayerStartChecksRunResult run =
            RunPlayerIn(work, arguments + (c.root.empty() ? "" : " -appdataroot '" + c.root + "'"), environment);
        EXPECT_EQ(run.status, 1) << run.errors;
        const std::vector<std::string> lines = PlayerLines(run.errors);
        ASSERT_EQ(lines.size(), 1u) << run.errors;
        EXPECT_EQ(lines[0], c.line);
        EXPECT_EQ(run.output, "") << "nothing started";
    }
    fs::remove_all(home);
    fs::create_directories(home);
    const PlayerStartChecksRunResult fresh = RunPlayerIn(work, arguments, environment);
    EXPECT_EQ(fresh.status, 0) << fresh.errors;
    EXPECT_TRUE(fs::is_regular_file(share / "Preferences/PlayerPrefs")) << fresh.errors;
}

// A root below a folder that can't be looked into (mode 000): the line names that folder, the one
// that denies, not the one below it that can't be seen. Run as another user when the test is root,
// whom modes do not stop.
TEST_F(PlayerStartChecks, ARootBelowAFolderThatDeniesNamesThatFolder)
{
    fs::create_directories(work / "p000");
    fs::permissions(work / "p000", fs::perms::none);
    fs::permissions(work, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    const std::string as = geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "";
    if (geteuid() == 0 && std::system("setpriv --reuid=65534 --regid=65534 --clear-groups true 2>/dev/null") != 0)
        GTEST_SKIP() << "no way to run as another user here";
    const PlayerStartChecksRunResult run = RunPlayerIn(work, "-datafolder '" + BuildFolder() + "/Data' -appdataroot p000/new/root -frames 3 -headless", as);
    fs::permissions(work / "p000", fs::perms::owner_all);
    EXPECT_EQ(run.status, 1) << run.errors;
    const std::vector<std::string> lines = PlayerLines(run.errors);
    ASSERT_EQ(lines.size(), 1u) << run.errors;
    EXPECT_EQ(lines[0], "varav-player: -appdataroot p000/new/root: cannot be made (" + (work / "p000").string() + ": Permission denied)");
}

// A password key of no bytes in the player's own key folder (a save cut short on a full disk by an
// older client): set aside with one line saying the profiles need their passwords again, and a
// whole new key made, so the next save works; the profile still loads, without its password.
TEST_F(PlayerStartChecks, APasswordKeyOfNoBytesIsSetAsideAndANewOneMade)
{
    const fs::path home = work / "home";
    const fs::path keys = home / ".config/varav-keys";
    const fs::path key = keys / "profile-password.key";
    const std::string saved = "VARAV_CLIENT_PASSWORD=pw mono '" + BuildFolder() + "/Data/Managed/varav-client-console.exe' --save-only --host 127.0.0.1 --data '" +
                              (home / ".local/share/varav").string() + "' --keys '" + keys.string() + "' >/dev/null";
    ASSERT_EQ(std::system(saved.c_str()), 0);
    fs::resize_file(key, 0);
    const std::string environment = "env -u XDG_DATA_HOME -u XDG_CACHE_HOME -u XDG_STATE_HOME -u XDG_CONFIG_HOME -u VARAV_APP_DATA_ROOT HOME='" +
                                    home.string() + "'";
    const PlayerStartChecksRunResult run = RunPlayerIn(work, "-datafolder '" + BuildFolder() + "/Data' -frames 20 -nopacing -headless", environment);
    EXPECT_EQ(run.status, 0) << run.errors;
    const std::string all = run.output + run.errors;
    const std::string line = "saved connections: the password key file had the wrong length (0 bytes) and was set aside as " + key.string() + ".broken-";
    size_t count = 0;
    for (size_t at = all.find(line); at != std::string::npos; at = all.find(line, at + 1))
        ++count;
    EXPECT_EQ(count, 1u) << all;
    EXPECT_NE(all.find("the profiles whose passwords it protected need their passwords entered again"), std::string::npos) << all;
    EXPECT_EQ(fs::exists(key) ? fs::file_size(key) : 0u, 32u) << all;
}

// The places the application keeps its things in, by their kind, as the player's start check, the
// client inside the player and the console client (asked with no --data nor --keys, so that it
// names them itself) each see them: a key kept as a link to a good key (a dotfile manager's) is
// read through the link by both clients, the stored password with it; a dangling link is said by
// both, naming the same file; no usable HOME (unset, empty, relative) is one line from each and
// nothing is stored anywhere; a relative XDG_CONFIG_HOME is passed over by all three, none of
// them making a key in the working folder.
TEST_F(PlayerStartChecks, ThePlayerAndBothClientsAgreeOnEveryKeptPlace)
{
    const fs::path home = work / "home";
    const fs::path keys = home / ".config/varav-keys";
    const fs::path key = keys / "profile-password.key";
    const fs::path data = home / ".local/share/varav";
    const std::string clean = "env -u XDG_DATA_HOME -u XDG_CACHE_HOME -u XDG_STATE_HOME -u XDG_CONFIG_HOME -u VARAV_APP_DATA_ROOT ";
    const std::string withHome = clean + "HOME='" + home.string() + "' ";
    const std::string console = " mono '" + BuildFolder() + "/Data/Managed/varav-client-console.exe' --host 127.0.0.1:1 --user anna";
    const std::string player = "-datafolder '" + BuildFolder() + "/Data' -frames 20 -nopacing -headless";
    // The console client in the work folder; its status, and its stderr.
    const auto runConsole = [&](const std::string& environment, const std::string& arguments) {
        PlayerStartChecksRunResult result;
        const fs::path err = work / "console.err";
        const std::string command =
            "cd '" + work.string() + "' && " + environment + console + " " + arguments + " >/dev/null 2>'" + err.string() + "'";
        const int status = std::system(command.c_str());
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.errors = FileText(err);
        return result;
    };
    const auto saveProfile = [&](const std::string& environment) { return runConsole("VARAV_CLIENT_PASSWORD=pw " + environment, "--save-only"); };
    const std::string unreadable = "a stored password could not be read";
    struct Case
    {
        const char* what;
        std::string environment;
        // What stands in the home before the player runs (the profile stored first where it can be).
        std::function<void()> make;
        // The player's one line, or empty for a run that starts.
        std::string playerLine;
        // The console client's one line on a save, or empty for a profile saved.
        std::string consoleLine;
        // The console check's one line, for a profile stored before the key went wrong.
        std::string checkLine = "";
    };
    const fs::path dotfiles = work / "dotfiles";
    const Case cases[] = {
        {"the key a link to a good key", withHome,
         [&] {
             ASSERT_EQ(saveProfile(withHome).status, 0);
             fs::create_directories(dotfiles);
             fs::rename(key, dotfiles / "profile-password.key");
             fs::create_symlink(dotfiles / "profile-password.key", key);
         },
         "", ""},
        {"the key a dangling link", withHome,
         [&] {
             fs::create_directories(keys);
             fs::create_symlink("/nonexistent/drive/profile-password.key", key);
         },
         "varav-player: the password key file " + key.string() + " is a dangling link (to /nonexistent/drive/profile-password.key)",
         "varav-client-console: nothing saved: the password key file " + key.string() + " is a dangling link (to /nonexistent/drive/profile-password.key)"},
        {"the key a link that dangles once the profile is stored", withHome,
         [&] {
             ASSERT_EQ(saveProfile(withHome).status, 0);
             fs::remove(key);
             fs::create_symlink("/nonexistent/drive/profile-password.key", key);
         },
         "varav-player: the password key file " + key.string() + " is a dangling link (to /nonexistent/drive/profile-password.key)",
         "varav-client-console: nothing saved: the password key file " + key.string() + " is a dangling link (to /nonexistent/drive/profile-password.key)",
         "varav-client-console: the password key file " + key.string() +
             " is a dangling link (to /nonexistent/drive/profile-password.key); the stored password of user anna at 127.0.0.1:1 can't be read "
             "without it\n"},
        {"HOME unset", clean + "-u HOME ", [] {}, "varav-player: the Documents folder has no place: HOME is not set",
         "varav-client-console: the Documents folder has no place: HOME is not set (give --data and --keys)"},
        {"HOME empty", clean + "HOME= ", [] {}, "varav-player: the Documents folder has no place: HOME is empty",
         "varav-client-console: the Documents folder has no place: HOME is empty (give --data and --keys)"},
        {"HOME relative", clean + "HOME=home ", [] {}, "varav-player: the Documents folder has no place: HOME=\"home\" is not an absolute folder",
         "varav-client-console: the Documents folder has no place: HOME=\"home\" is not an absolute folder (give --data and --keys)"},
        {"HOME unset and XDG_DATA_HOME relative", clean + "-u HOME XDG_DATA_HOME=data ", [] {},
         "varav-player: the Documents folder has no place: HOME is not set and XDG_DATA_HOME=\"data\" is not an absolute folder",
         "varav-client-console: the Documents folder has no place: HOME is not set and XDG_DATA_HOME=\"data\" is not an absolute folder (give "
         "--data and --keys)"},
        {"a relative XDG_CONFIG_HOME", withHome + "XDG_CONFIG_HOME=config ", [&] { ASSERT_EQ(saveProfile(withHome + "XDG_CONFIG_HOME=config ").status, 0); }, "",
         ""},
    };
    const bool storeAtTheTop = fs::exists("/varav-local.db");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        fs::remove_all(home);
        fs::remove_all(dotfiles);
        fs::remove_all(work / "config");
        fs::remove_all(work / "varav-local.db");
        fs::create_directories(home);
        c.make();
        const PlayerStartChecksRunResult run = RunPlayerIn(work, player, c.environment);
        const std::vector<std::string> lines = PlayerLines(run.errors);
        if (c.playerLine.empty())
        {
            EXPECT_EQ(run.status, 0) << run.errors;
            EXPECT_TRUE(lines.empty()) << run.errors;
            const std::string all = run.output + run.errors;
            EXPECT_EQ(all.find(unreadable), std::string::npos) << all;
            EXPECT_EQ(all.find("set aside"), std::string::npos) << all;
            // The console's check stores nothing and reads the stored password (the server is not
            // there: it fails at the connection, not at the password).
            const PlayerStartChecksRunResult check = runConsole("env -u VARAV_CLIENT_PASSWORD " + c.environment, "--seconds 1");
            EXPECT_EQ(check.status, 1);
            EXPECT_EQ(check.errors, "varav-client-console: no configuration within 1 s\n");
            EXPECT_EQ(fs::file_size(key), 32u);
            EXPECT_TRUE(fs::is_regular_file(data / "varav-local.db"));
        }
        else
        {
            EXPECT_EQ(run.status, 1) << run.errors;
            ASSERT_EQ(lines.size(), 1u) << run.errors;
            EXPECT_EQ(lines[0], c.playerLine);
            EXPECT_EQ(run.output, "") << "nothing started";
            if (!c.checkLine.empty())
            {
                const PlayerStartChecksRunResult check = runConsole("env -u VARAV_CLIENT_PASSWORD " + c.environment, "--seconds 1");
                EXPECT_EQ(check.status, 1);
                EXPECT_EQ(check.errors, c.checkLine);
            }
        }
        const PlayerStartChecksRunResult saved = saveProfile(c.environment);
        if (c.consoleLine.empty())
        {
            EXPECT_EQ(saved.status, 0) << saved.errors;
            EXPECT_EQ(saved.errors, "");
        }
        else
        {
            EXPECT_EQ(saved.status, 1);
            EXPECT_EQ(saved.errors, c.consoleLine + "\n");
        }
        EXPECT_FALSE(fs::exists(work / "config")) << "no key folder in the working folder";
        EXPECT_FALSE(fs::exists(work / "varav-local.db"));
        EXPECT_FALSE(fs::exists(work / "home/varav-local.db"));
        if (!storeAtTheTop)
        {
            EXPECT_FALSE(fs::exists("/varav-local.db")) << "nothing stored at /";
        }
    }
    // A root given, still no HOME: the key's folder, which no root moves, has no place.
    const PlayerStartChecksRunResult rooted = RunPlayerIn(work, player + " -appdataroot '" + (work / "root").string() + "'", clean + "-u HOME ");
    EXPECT_EQ(rooted.status, 1);
    EXPECT_EQ(PlayerLines(rooted.errors), std::vector<std::string>{"varav-player: the password key folder has no place: HOME is not set"});
    const PlayerStartChecksRunResult given = runConsole("VARAV_CLIENT_PASSWORD=pw " + clean + "-u HOME ", "--save-only --data '" + (work / "root/Documents").string() + "'");
    EXPECT_EQ(given.status, 1);
    EXPECT_EQ(given.errors, "varav-client-console: the password key folder has no place: HOME is not set (give --data and --keys)\n");
}

// An app-data root on a full disk (a small file system filled up): the run goes on, and the log
// and the status label say in the client's words that nothing can be saved, naming the store's
// file; SQLite's own words never reach them. Only a test running as root can mount it.
TEST_F(PlayerStartChecks, AFullDiskIsSaidInTheClientsOwnWords)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "mounting a small file system needs root";
    const fs::path root = work / "full";
    fs::create_directories(root);
    if (std::system(("mount -t tmpfs -o size=64k tmpfs '" + root.string() + "' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "this machine lets no test mount a file system";
    struct Unmount
    {
        std::string folder;
        ~Unmount() { (void)!std::system(("umount '" + folder + "'").c_str()); }
    } unmount{root.string()};
    // Every page taken: the store's first write meets a full disk.
    (void)!std::system(("dd if=/dev/zero of='" + (root / "filler").string() + "' bs=4k 2>/dev/null").c_str());
    const PlayerStartChecksRunResult run =
        RunPlayerIn(work, "-datafolder '" + BuildFolder() + "/Data' -appdataroot '" + root.string() + "' -frames 20 -nopacing -headless");
    EXPECT_EQ(run.status, 0) << run.errors;
    const std::string why = "settings cannot be saved: " + (root / "Documents/varav-local.db").string() + ": no room left on its disk";
    EXPECT_NE(run.output.find("Home: status label: Changes can't be saved: no room left on the disk\n"), std::string::npos)
        << run.output << run.errors;
    EXPECT_NE((run.output + run.errors).find("saved connections: " + why + "\n"), std::string::npos) << run.output << run.errors;
    EXPECT_EQ((run.output + run.errors).find("database or disk is full"), std::string::npos) << run.output << run.errors;
}
} // namespace
