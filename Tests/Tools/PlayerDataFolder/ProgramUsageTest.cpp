// Every program of the system answers --help with its usage on stdout and status 0, and a flag it
// does not know with "unknown option", the flag and the usage on stderr and status 2, before it
// starts anything.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace
{
struct ProgramUsageRunResult
{
    int status;
    std::string output;
};

// The command's stdout, or its stderr when `errors` is set; the other stream is dropped.
ProgramUsageRunResult RunProgram(const std::string& command, bool errors)
{
    const std::string full = command + (errors ? " 2>&1 >/dev/null" : " 2>/dev/null");
    ProgramUsageRunResult result{-1, std::string()};
    FILE* pipe = popen(full.c_str(), "r");
    if (pipe == nullptr)
        return result;
    char buffer[512];
    while (std::fgets(buffer, sizeof(buffer), pipe) != nullptr)
        result.output += buffer;
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

size_t CountLines(const std::string& text, const std::string& start)
{
    size_t count = 0;
    for (size_t at = 0; at < text.size();)
    {
        const size_t end = text.find('\n', at);
        if (text.compare(at, start.size(), start) == 0)
            ++count;
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return count;
}

TEST(ProgramUsage, HelpPrintsTheUsageAndAnUnknownFlagIsRefused)
{
    const char* build = std::getenv("VARAV_BUILD_DIR");
    ASSERT_NE(build, nullptr);
    const std::string dir = build;
    const char* source = std::getenv("VARAV_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const std::string tools = std::string(source) + "/Tools/";
    const std::string bench = std::string(source) + "/Bench/";
    struct Case
    {
        const char* name;
        std::string command;
        // Flags the usage must list, each at the start of a line of its own.
        std::vector<std::string> flags;
    };
    const Case cases[] = {
        {"varav-player", dir + "/varav-player",
         {"-datafolder", "-appdataroot", "-frames", "-screenshot", "-nopacing", "-captureframerate", "-batchmode", "-headless", "-stagetimes", "-automated", "-help"}},
        {"varav-home-server", dir + "/varav-home-server",
         {"--help", "--port", "--max-seconds", "--user", "--password", "--fault ", "--fault-count", "--mute",
          "--pieces", "--config-file", "--download-fault ", "--camera-port", "--slow-pushes", "--fast-pushes",
          "--element-copies", "--quiet", "--exit-with-stdin"}},
        {"varav-camera-server", dir + "/varav-camera-server",
         {"--help", "--port", "--max-seconds", "--max-requests", "--fault", "--user", "--password",
          "--exit-with-stdin", "--decode", "--write-frame"}},
        {"varav-make-player-data", dir + "/Tools/PlayerDataFolder/varav-make-player-data", {"<data folder>", "--demo", "--tour", "--font-folder", "--help"}},
        {"varav-client-console", "mono " + dir + "/Data/Managed/varav-client-console.exe",
         {"--host", "--data", "--keys", "--user", "--seconds", "--save-only", "--debug", "--help"}},
        {"varav-managed-fuzz.exe", "mono " + dir + "/Data/Managed/varav-managed-fuzz.exe",
         {"list", "replay TARGET FOLDER...", "fuzz TARGET SECONDS CORPUS FINDS", "--help"}},
        {"varav-layer-check", dir + "/varav-layer-check", {"--root <tree>", "--layers <file>", "--help"}},
        {"varav-make-procedural-package", dir + "/Tools/ProceduralPackage/varav-make-procedural-package", {"<package file>", "--help"}},
        // A fuzz target built as a program that replays its inputs.
        {"WWWResponseFuzz", dir + "/Classes/WWWResponseFuzz", {"[input or folder]", "--help"}},
        // The scripts the READMEs tell users to run.
        {"run-client.sh", tools + "run-client.sh", {"<build folder>", "[simulator options]", "--help"}},
        {"run-tour.sh", tools + "run-tour.sh", {"<build folder>", "<frames>", "[picture]", "--help"}},
        {"run-shuffled.py", tools + "run-shuffled.py",
         {"<build folder>", "-h, --help", "--jobs N", "--repeat N", "--seed N", "--cpu LIST", "--cpu-each", "-R REGEX"}},
        {"check-includes.py", tools + "check-includes.py", {}},
        {"check-readme-names.py", tools + "check-readme-names.py", {}},
        {"check-optimised-warnings.py", tools + "check-optimised-warnings.py", {}},
        {"stamp-assembly-checksum.py", tools + "stamp-assembly-checksum.py", {}},
        {"frame-diff.py", bench + "frame-diff.py", {}},
        {"malloc-sites.py", bench + "malloc-sites.py", {}},
        {"client-memory.sh", bench + "client-memory.sh", {}},
        {"collector-pauses.sh", bench + "collector-pauses.sh", {}},
        {"driver-memory.sh", bench + "driver-memory.sh", {}},
        {"frame-cost.sh", bench + "frame-cost.sh", {}},
        {"plan-cost.sh", bench + "plan-cost.sh", {}},
        {"start-up.sh", bench + "start-up.sh", {}},
        {"tour-cost.sh", bench + "tour-cost.sh", {}},
        {"plan-cost.py", bench + "plan-cost.py", {}},
        {"start-up-watch.py", bench + "start-up-watch.py", {}},
        {"particle-cost.py", bench + "particle-cost.py", {}},
        {"plan-pictures.py", bench + "plan-pictures.py", {}},
        // The CI job's entry: a mistyped word never starts the whole test pass.
        {"run", std::string(source) + "/.ci/run", {}},
        // The ones make runs: a mistyped word never starts a build or a test pass.
        {"run-tests.sh", tools + "run-tests.sh", {}},
        {"run-tsan-tests.sh", tools + "run-tsan-tests.sh", {}},
        {"test-resources.sh", tools + "test-resources.sh", {}},
        {"run-field-sweep.sh", tools + "run-field-sweep.sh", {}},
        {"run-damaged-levels.sh", tools + "run-damaged-levels.sh", {}},
        {"run-fuzz.sh", tools + "run-fuzz.sh", {}},
        {"install-deps.sh", tools + "install-deps.sh", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const ProgramUsageRunResult help = RunProgram(c.command + " --help", false);
        EXPECT_EQ(help.status, 0) << help.output;
        EXPECT_EQ(help.output.rfind(std::string("usage: ") + c.name, 0), 0u) << help.output;
        for (const std::string& flag : c.flags)
            EXPECT_EQ(CountLines(help.output, "  " + flag), 1u) << flag << "\n" << help.output;

        const ProgramUsageRunResult bogus = RunProgram(c.command + " --bogus", true);
        EXPECT_EQ(bogus.status, 2) << bogus.output;
        EXPECT_NE(bogus.output.find("unknown option --bogus"), std::string::npos) << bogus.output;
        EXPECT_NE(bogus.output.find(std::string("usage: ") + c.name), std::string::npos) << bogus.output;
    }
    // Every script of the tree is one of the above, runs as a program (its first line names its
    // interpreter, it may be executed) and so answers --help; only the two the others source or
    // import for their command lines are not run.
    for (const char* folder : {"Tools", "Bench", ".ci"})
        for (const auto& entry : std::filesystem::directory_iterator(std::string(source) + "/" + folder))
        {
            const std::string name = entry.path().filename().string();
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".py" && extension != ".sh" && std::string(folder) != ".ci") ||
                name == "scriptusage.py" || name == "script-usage.sh")
                continue;
            SCOPED_TRACE(entry.path().string());
            bool listed = false;
            for (const Case& c : cases)
                listed = listed || c.name == name;
            EXPECT_TRUE(listed) << "a script the usage check does not run";
            std::FILE* file = std::fopen(entry.path().c_str(), "r");
            char start[3] = {};
            if (file != nullptr)
            {
                (void)!std::fread(start, 1, 2, file);
                std::fclose(file);
            }
            EXPECT_EQ(std::string(start), "#!");
            EXPECT_NE(std::filesystem::status(entry.path()).permissions() & std::filesystem::perms::owner_exec, std::filesystem::perms::none);
        }
}
} // namespace

namespace
{
// A bad value, a missing one or a stray word is a usage error: status 2, a line naming the
// problem and the usage on stderr, before anything starts.
TEST(ProgramUsage, ABadValueIsAUsageError)
{
    const char* build = std::getenv("VARAV_BUILD_DIR");
    ASSERT_NE(build, nullptr);
    const std::string dir = build;
    const std::string client = "mono " + dir + "/Data/Managed/varav-client-console.exe --data /tmp/varav-usage-unused --keys /tmp/varav-usage-unused ";
    const char* source = std::getenv("VARAV_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const std::string tools = std::string(source) + "/Tools/";
    const std::string missing = "/tmp/varav-usage-no-such-build";
    const std::string fuzz = "mono " + dir + "/Data/Managed/varav-managed-fuzz.exe ";
    // A build compiled file by file: the include check would have nothing to check in it.
    char fileByFileTemplate[] = "/tmp/varav-usage-file-by-file-XXXXXX";
    ASSERT_NE(mkdtemp(fileByFileTemplate), nullptr);
    const std::string fileByFile = fileByFileTemplate;
    std::fclose(std::fopen((fileByFile + "/CMakeCache.txt").c_str(), "w"));
    std::FILE* database = std::fopen((fileByFile + "/compile_commands.json").c_str(), "w");
    ASSERT_NE(database, nullptr);
    std::fprintf(database, "[{\"directory\": \"%s\", \"command\": \"c++ -c %s/Tools/LayerCheck/main.cpp\", \"file\": \"%s/Tools/LayerCheck/main.cpp\"}]\n",
                 fileByFile.c_str(), source, source);
    std::fclose(database);
    // A build compiled in unity batches, whatever this one is: its files are not compiled on their own.
    const std::string unityBatches = fileByFile + "/unity";
    std::filesystem::create_directory(unityBatches);
    database = std::fopen((unityBatches + "/compile_commands.json").c_str(), "w");
    ASSERT_NE(database, nullptr);
    std::fprintf(database, "[{\"directory\": \"%s\", \"command\": \"c++ -c Unity/unity_0_cxx.cxx\", \"file\": \"%s/Unity/unity_0_cxx.cxx\"}]\n",
                 unityBatches.c_str(), unityBatches.c_str());
    std::fclose(database);
    const std::string bench = std::string(source) + "/Bench/";
    const std::string package = dir + "/Tools/ProceduralPackage/varav-make-procedural-package";
    struct Case
    {
        const char* name;
        std::string command;
        // What the line before the usage says.
        std::string problem;
    };
    const Case cases[] = {
        {"varav-player", dir + "/varav-player -frames abc", "-frames abc: not a frame count"},
        {"varav-player", dir + "/varav-player -frames 99999999999", "-frames 99999999999: not a frame count"},
        {"varav-player", dir + "/varav-player -frames 2.5", "-frames 2.5: not a frame count"},
        {"varav-player", dir + "/varav-player -captureframerate 0", "-captureframerate 0: not a frame rate"},
        {"varav-player", dir + "/varav-player -captureframerate 60x", "-captureframerate 60x: not a frame rate"},
        {"varav-player", dir + "/varav-player -frames -5", "-frames -5: not a frame count (0 to 2147483647)"},
        {"varav-player", dir + "/varav-player -captureframerate -1", "-captureframerate -1: not a frame rate"},
        {"varav-player", dir + "/varav-player -datafolder -frames 3", "-datafolder needs a value"},
        {"varav-player", dir + "/varav-player -frames", "-frames needs a value"},
        {"varav-player", dir + "/varav-player -datafolder ''", "-datafolder needs a value"},
        {"varav-player", dir + "/varav-player stray", "unexpected argument stray"},
        {"varav-player", dir + "/varav-player -frames 3 extra", "unexpected argument extra"},
        {"varav-client-console", client + "--host 127.0.0.1 --seconds -5", "bad value for --seconds: -5"},
        {"varav-client-console", client + "--host 127.0.0.1 --seconds 0", "bad value for --seconds: 0"},
        {"varav-client-console", client + "--host 127.0.0.1 --seconds abc", "bad value for --seconds: abc"},
        {"varav-client-console", client + "--host x:99999", "bad value for --host: \"x:99999\""},
        {"varav-client-console", client + "--host x:abc", "bad value for --host: \"x:abc\""},
        {"varav-client-console", client + "--host x:", "bad value for --host: \"x:\""},
        {"varav-client-console", client + "--host :18000", "bad value for --host: \":18000\""},
        {"varav-client-console", client + "--host ''", "bad value for --host: \"\""},
        {"varav-client-console", client + "--host 127.0.0.1 --user ''", "empty value for --user"},
        {"varav-client-console", client + "--host", "missing value for --host"},
        // An empty password stored without a word would lock the client out later.
        {"varav-client-console", "env -u VARAV_CLIENT_PASSWORD " + client + "--host 127.0.0.1 --save-only",
         "VARAV_CLIENT_PASSWORD is not set"},
        {"varav-home-server", dir + "/varav-home-server --port 99999", "missing or bad value for --port"},
        {"varav-home-server", dir + "/varav-home-server --port abc", "missing or bad value for --port"},
        {"varav-home-server", dir + "/varav-home-server --port -5", "missing or bad value for --port"},
        {"varav-home-server", dir + "/varav-home-server --max-seconds 0", "missing or bad value for --max-seconds"},
        {"varav-home-server", dir + "/varav-home-server --element-copies 21", "missing or bad value for --element-copies"},
        {"varav-home-server", dir + "/varav-home-server --fault sometimes", "missing or bad value for --fault"},
        {"varav-home-server", dir + "/varav-home-server --port", "missing or bad value for --port"},
        {"varav-home-server", dir + "/varav-home-server stray", "unexpected argument stray"},
        {"varav-make-player-data", dir + "/Tools/PlayerDataFolder/varav-make-player-data", "no data folder given"},
        {"varav-make-player-data", dir + "/Tools/PlayerDataFolder/varav-make-player-data one two", "one data folder only"},
        {"varav-make-player-data", dir + "/Tools/PlayerDataFolder/varav-make-player-data ''", "an empty data folder name"},
        {"varav-make-player-data", dir + "/Tools/PlayerDataFolder/varav-make-player-data --font-folder", "--font-folder needs a value"},
        {"varav-make-player-data", dir + "/Tools/PlayerDataFolder/varav-make-player-data --demo --tour folder", "--demo or --tour, not both"},
        {"varav-make-player-data", dir + "/Tools/PlayerDataFolder/varav-make-player-data --tour --demo folder", "--demo or --tour, not both"},
        {"run-client.sh", tools + "run-client.sh", "no build folder given"},
        {"varav-managed-fuzz.exe", fuzz, "no mode given"},
        {"varav-managed-fuzz.exe", fuzz + "replay ManagedJSONTextFuzz " + missing, missing + ": no such folder"},
        {"varav-managed-fuzz.exe", fuzz + "replay NoSuchFuzz /tmp", "unknown target NoSuchFuzz"},
        {"varav-managed-fuzz.exe", fuzz + "fuzz ManagedJSONTextFuzz soon /tmp/c /tmp/f", "soon: not a number of seconds"},
        // A build folder that is missing, mistyped or holds no test program would pass over
        // nothing: refused, and nothing made.
        {"run-shuffled.py", tools + "run-shuffled.py", "no build folder given"},
        {"run-shuffled.py", tools + "run-shuffled.py " + missing, missing + ": no such folder"},
        {"run-shuffled.py", tools + "run-shuffled.py " + source + "/docs", std::string(source) + "/docs: no test programs"},
        {"run-shuffled.py", tools + "run-shuffled.py " + dir + " -R '^NoSuchProgram$'", "-R ^NoSuchProgram$: matches none"},
        {"run-shuffled.py", tools + "run-shuffled.py " + dir + " --jobs 0", "--jobs and --repeat take 1 or more"},
        {"check-includes.py", tools + "check-includes.py " + missing, missing + ": no such folder"},
        {"check-includes.py", tools + "check-includes.py " + source + "/docs", std::string(source) + "/docs: not a build folder"},
        {"frame-cost.sh", std::string(source) + "/Bench/frame-cost.sh", "no build folder given"},
        {"frame-cost.sh", std::string(source) + "/Bench/frame-cost.sh " + missing, missing + ": no such folder"},
        {"start-up.sh", std::string(source) + "/Bench/start-up.sh " + source + "/docs", std::string(source) + "/docs: not a build folder"},
        {"run-shuffled.py", tools + "run-shuffled.py " + dir + " --cpu 99999", "--cpu 99999: processor 99999 is not one this process may run on"},
        {"run-shuffled.py", tools + "run-shuffled.py " + dir + " --cpu abc", "--cpu abc: not a list of processors"},
        {"run-shuffled.py", tools + "run-shuffled.py " + dir + " --cpu 0-", "--cpu 0-: not a list of processors"},
        // GoogleTest would quietly run seed 1 for it.
        {"run-shuffled.py", tools + "run-shuffled.py " + dir + " --seed 100000", "--seed 100000: not a seed (1 to 99999"},
        {"check-includes.py", tools + "check-includes.py " + fileByFile, fileByFile + ": no unity batches to check"},
        {"check-includes.py", tools + "check-includes.py " + dir + " 0", "0: not a job count"},
        {"check-includes.py", tools + "check-includes.py --alone-in " + missing + " " + dir, "--alone-in: no such folder " + missing},
        // Its files are in batches, not compiled one by one: leaving them out would pass over them.
        {"check-includes.py", tools + "check-includes.py --alone-in " + unityBatches + " " + dir, "--alone-in " + unityBatches + ": a unity build"},
        {"check-optimised-warnings.py", tools + "check-optimised-warnings.py " + missing, missing + ": no such folder"},
        // The unoptimised build the tests run: it would pass over every warning the check is for.
        {"check-optimised-warnings.py", tools + "check-optimised-warnings.py " + dir, dir + ": not an optimised build"},
        {"run-tests.sh", tools + "run-tests.sh abc", "abc: not a job count (1 or more)"},
        {"run-tests.sh", tools + "run-tests.sh 2 3", "unexpected argument 3"},
        {"run-tsan-tests.sh", tools + "run-tsan-tests.sh 0", "0: not a job count (1 or more)"},
        {"test-resources.sh", tools + "test-resources.sh " + dir + " none", "none: not a job count (1 or more)"},
        {"run-field-sweep.sh", tools + "run-field-sweep.sh --every none", "--every needs a count (1 or more)"},
        {"run-field-sweep.sh", tools + "run-field-sweep.sh --skip", "--skip needs a text"},
        {"run-field-sweep.sh", tools + "run-field-sweep.sh " + missing, missing + ": not a build folder"},
        {"run-field-sweep.sh", tools + "run-field-sweep.sh " + dir + " more", "unexpected argument more"},
        {"run-damaged-levels.sh", tools + "run-damaged-levels.sh " + missing, missing + ": not a build folder"},
        {"run-damaged-levels.sh", tools + "run-damaged-levels.sh " + dir + " more", "unexpected argument more"},
        {"run-damaged-levels.sh", tools + "run-damaged-levels.sh --rows", "unknown option --rows"},
        {"run-fuzz.sh", tools + "run-fuzz.sh soon", "soon: not a number of seconds (1 or more)"},
        {"run-fuzz.sh", tools + "run-fuzz.sh 60 2 none", "none: not a number of targets at a time (1 or more)"},
        {"install-deps.sh", tools + "install-deps.sh now", "unexpected argument now"},
        {"varav-layer-check", dir + "/varav-layer-check --root " + missing, "--root " + missing + ": no such folder"},
        {"varav-layer-check", dir + "/varav-layer-check --root " + source + " --layers " + missing, "--layers " + missing + ": no such file"},
        {"varav-layer-check", dir + "/varav-layer-check --root", "--root needs a value"},
        {"varav-layer-check", dir + "/varav-layer-check " + source, "unexpected argument " + std::string(source)},
        {"varav-make-procedural-package", package, "no package file given"},
        {"varav-make-procedural-package", package + " " + missing + " two", "unexpected argument two"},
        // A mistyped folder of saved inputs would pass with the target's seeds alone.
        {"WWWResponseFuzz", dir + "/Classes/WWWResponseFuzz " + missing, missing + ": no such file or folder"},
        {"plan-cost.py", bench + "plan-cost.py", "no mode given"},
        {"plan-cost.py", bench + "plan-cost.py make a.db " + missing + " rooms 3", "rooms: not a kind of plan"},
        {"plan-cost.py", bench + "plan-cost.py make a.db " + missing + " elements many", "many: not a count"},
        {"plan-cost.py", bench + "plan-cost.py frames times.txt", "frames needs 1 more arguments"},
        {"start-up-watch.py", bench + "start-up-watch.py " + dir + "/varav-player", "a player program and a stage times file needed"},
        {"particle-cost.py", bench + "particle-cost.py " + dir, "needs a build folder and a count"},
        {"particle-cost.py", bench + "particle-cost.py " + dir + " many", "many: not a count (1 or more, or legacy<N>)"},
        {"particle-cost.py", bench + "particle-cost.py " + dir + " 5000 --cpus x", "--cpus x: not a list of processors"},
        {"start-up-watch.py", bench + "start-up-watch.py " + missing + " " + missing, missing + ": not a program"},
        {"stamp-assembly-checksum.py", tools + "stamp-assembly-checksum.py", "no assembly given"},
        // A mistyped word stamps nothing, and is said as one.
        {"stamp-assembly-checksum.py", tools + "stamp-assembly-checksum.py " + dir + "/Data/Managed/Scripts.dll extraword", "extraword: no such assembly"},
        {"stamp-assembly-checksum.py", tools + "stamp-assembly-checksum.py " + std::string(source) + "/Tools", std::string(source) + "/Tools: a folder, not an assembly"},
        {"stamp-assembly-checksum.py", tools + "stamp-assembly-checksum.py " + std::string(source) + "/README.md", std::string(source) + "/README.md: not a portable executable"},
        {"run-tour.sh", tools + "run-tour.sh", "a build folder and a frame count are needed"},
        {"run-tour.sh", tools + "run-tour.sh " + missing + " 30", missing + ": no such folder"},
        {"run-tour.sh", tools + "run-tour.sh " + dir + " many", "many: not a frame count"},
        {"run-tour.sh", tools + "run-tour.sh " + dir + " 30 a.png more", "unexpected argument more"},
        {"frame-diff.py", std::string(source) + "/Bench/frame-diff.py a.png", "two pictures needed"},
        // A plan that is not there is never made into an empty one.
        {"plan-pictures.py", bench + "plan-pictures.py " + missing + ".db interlaced 8", missing + ".db: no such file"},
        {"plan-pictures.py", bench + "plan-pictures.py " + std::string(source) + "/README.md diagonal 8", "diagonal: not an encoding"},
        {"plan-pictures.py", bench + "plan-pictures.py " + std::string(source) + "/README.md interlaced 8", std::string(source) + "/README.md: not a plan"},
        // A list of processors is checked before anything is compiled or started.
        {"driver-memory.sh", bench + "driver-memory.sh extraword", "extraword: not a list of this machine's CPUs"},
        {"driver-memory.sh", bench + "driver-memory.sh 1 2", "unexpected argument 2"},
        {"frame-cost.sh", bench + "frame-cost.sh " + dir + " 99999", "99999: not a list of this machine's CPUs"},
        {"run", std::string(source) + "/.ci/run test", "unexpected argument test"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.command);
        const ProgramUsageRunResult run = RunProgram(c.command, true);
        EXPECT_EQ(run.status, 2) << run.output;
        EXPECT_EQ(run.output.rfind(std::string(c.name) + ": " + c.problem, 0), 0u) << run.output;
        EXPECT_EQ(CountLines(run.output, std::string("usage: ") + c.name), 1u) << run.output;
    }
    EXPECT_FALSE(std::filesystem::exists(missing)) << "nothing made";
    EXPECT_FALSE(std::filesystem::exists(missing + ".db")) << "nothing made";
    // make's job count: one that is none never builds at every processor.
    for (const char* jobs : {"abc", "0", "-1"})
    {
        SCOPED_TRACE(jobs);
        const ProgramUsageRunResult run = RunProgram("env -u MAKEFLAGS -u MAKELEVEL -u MFLAGS make -n --no-print-directory -C " + std::string(source) + " build JOBS=" + jobs, true);
        EXPECT_EQ(run.status, 2) << run.output;
        EXPECT_NE(run.output.find(std::string("JOBS=") + jobs + ": not a job count (1 or more)"), std::string::npos) << run.output;
        EXPECT_EQ(CountLines(run.output, ""), 1u) << run.output;
    }
    EXPECT_FALSE(std::filesystem::exists(std::string(source) + "/docs/shuffled")) << "nothing made";
    // A switch is never a file name: the package program writes nothing for --help or a mistyped one.
    for (const char* word : {"--help", "--bogus", "-o"})
    {
        RunProgram("cd " + fileByFile + " && " + package + " " + word, true);
        EXPECT_FALSE(std::filesystem::exists(fileByFile + "/" + word)) << word;
    }
    std::filesystem::remove_all(fileByFile);
}

// Inputs that are well formed but cannot be used: status 1 and one line saying why.
TEST(ProgramUsage, AnUnusableFileIsRefusedWithStatusOne)
{
    const char* build = std::getenv("VARAV_BUILD_DIR");
    ASSERT_NE(build, nullptr);
    const std::string dir = build;
    char folderTemplate[] = "/tmp/varav-usage-XXXXXX";
    ASSERT_NE(mkdtemp(folderTemplate), nullptr);
    const std::string folder = folderTemplate;
    std::FILE* file = std::fopen((folder + "/a-file").c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    // A font folder with the sans, serif and mono stand-ins but not the one only DejaVu has.
    std::filesystem::create_directories(folder + "/some-fonts");
    std::filesystem::create_directory_symlink("/usr/share/fonts/truetype/liberation2", folder + "/some-fonts/liberation2");
    const std::string tool = dir + "/Tools/PlayerDataFolder/varav-make-player-data ";
    struct Case
    {
        std::string command;
        std::string line;
    };
    const Case cases[] = {
        {dir + "/varav-home-server --port 0 --config-file " + folder, "varav-home-server: cannot read " + folder + ": a folder, not a file\n"},
        {dir + "/varav-home-server --port 0 --config-file " + folder + "/missing",
         "varav-home-server: cannot read " + folder + "/missing: No such file or directory\n"},
        // A switch given twice counts as given last.
        {dir + "/varav-home-server --port 0 --config-file " + folder + "/a-file --config-file " + folder + "/missing",
         "varav-home-server: cannot read " + folder + "/missing: No such file or directory\n"},
        {dir + "/Tools/PlayerDataFolder/varav-make-player-data " + folder + "/a-file",
         "varav-make-player-data: " + folder + "/a-file: not a folder\n"},
        // A folder without fonts draws no text: refused before anything is written.
        {tool + "--font-folder " + folder + "/no-fonts " + folder + "/out",
         "varav-make-player-data: cannot read the font Arial.ttf (" + folder + "/no-fonts/liberation2/LiberationSans-Regular.ttf or " +
             folder + "/no-fonts/dejavu/DejaVuSans.ttf)\n"},
        {tool + "--font-folder " + folder + "/some-fonts " + folder + "/out",
         "varav-make-player-data: cannot read the font Verdana.ttf (" + folder + "/some-fonts/dejavu/DejaVuSans.ttf)\n"},
        // A file-size limit of 8 KiB stands for a full disk: the first font copy meets it.
        {"ulimit -f 8; " + tool + folder + "/full", "varav-make-player-data: " + folder + "/full/Fonts/Arial.ttf: not written (File too large)\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.command);
        const ProgramUsageRunResult run = RunProgram(c.command, true);
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_EQ(run.output, c.line);
    }
    EXPECT_FALSE(std::filesystem::exists(folder + "/out")) << "nothing written";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder + "/full"))
        EXPECT_FALSE(entry.is_regular_file()) << entry.path() << ": no partial file left";
    std::system(("rm -rf " + folder).c_str());
}

bool Exists(const std::string& path)
{
    return access(path.c_str(), F_OK) == 0;
}

// The files in a folder whose names start with `prefix`.
std::vector<std::string> Named(const std::string& folder, const std::string& prefix)
{
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
            found.push_back(entry.path().string());
    return found;
}

// Outputs land where they were asked for, and a write that fails says so in one line and leaves
// nothing: the console client never reports a save it did not make; the player's files are
// written whole or not at all, relative ones in the folder it was started in, and a switch given
// twice counts as given last.
TEST(ProgramUsage, OutputsLandWhereAskedAndAFailedOneSaysSo)
{
    const char* build = std::getenv("VARAV_BUILD_DIR");
    ASSERT_NE(build, nullptr);
    const std::string dir = build;
    char folderTemplate[] = "/tmp/varav-outputs-XXXXXX";
    ASSERT_NE(mkdtemp(folderTemplate), nullptr);
    const std::string folder = folderTemplate;
    std::fclose(std::fopen((folder + "/a-file").c_str(), "w"));
    std::filesystem::create_directories(folder + "/blocked/varav-local.db");
    // A store on a full disk: every write to the kernel's full device fails with ENOSPC.
    std::filesystem::create_directories(folder + "/full-disk");
    std::filesystem::create_symlink("/dev/full", folder + "/full-disk/varav-local.db");
    std::filesystem::create_directories(folder + "/run");
    const std::string client = "VARAV_CLIENT_PASSWORD=pw mono " + dir + "/Data/Managed/varav-client-console.exe --save-only --host h ";
    const std::string player = dir + "/varav-player -headless -datafolder " + dir + "/Data -appdataroot " + folder + "/root -frames 2 ";
    // A file-size limit of 8 KiB stands for a full disk: a write past it fails with EFBIG. The
    // picture takes some 20 KiB, the stage times of 200 frames some 20 too; the GL driver's own
    // cache, which would meet the limit first, is left out.
    const std::string fullDisk = "ulimit -f 8; MESA_SHADER_CACHE_DISABLE=true ";
    struct Case
    {
        std::string command;
        int status;
        // The start of stderr's one line, or empty for none at all.
        std::string line;
    };
    const Case cases[] = {
        {client + "--data " + folder + "/data --keys " + folder + "/a-file", 1,
         "varav-client-console: nothing saved: cannot create the password key file: " + folder + "/a-file/"},
        {client + "--data " + folder + "/a-file --keys " + folder + "/keys", 1, "varav-client-console: --data " + folder + "/a-file: a file, not a folder"},
        {client + "--data " + folder + "/a-file/data --keys " + folder + "/keys", 1,
         "varav-client-console: --data " + folder + "/a-file/data: cannot be made (" + folder + "/a-file is a file)"},
        {client + "--data " + folder + "/blocked --keys " + folder + "/keys", 1,
         "varav-client-console: nothing saved: " + folder + "/blocked/varav-local.db is a folder"},
        {client + "--data " + folder + "/full-disk --keys " + folder + "/keys", 1,
         "varav-client-console: nothing saved: " + folder + "/full-disk/varav-local.db: no room left on its disk"},
        {"cd " + folder + "/run && " + player + "-screenshot shot.png", 0, ""},
        {"cd " + folder + "/run && " + player + "-stagetimes times.txt", 0, ""},
        {player + "-datafolder " + folder + "/missing -datafolder " + dir + "/Data -screenshot " + folder + "/last.png", 0, ""},
        {fullDisk + player + "-screenshot " + folder + "/full.png", 1,
         "varav-player: -screenshot " + folder + "/full.png: not written (File too large)"},
        {fullDisk + player + "-nopacing -frames 200 -stagetimes " + folder + "/full.txt", 1,
         "varav-player: -stagetimes " + folder + "/full.txt: not written (File too large)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.command);
        const ProgramUsageRunResult run = RunProgram(c.command, true);
        EXPECT_EQ(run.status, c.status) << run.output;
        if (c.line.empty())
            EXPECT_EQ(run.output, "");
        else if (c.command.rfind(fullDisk, 0) == 0)
        {
            // The limit meets every writer of the process, the sound library's shared memory too:
            // the player's own line is the last, and the only one of its.
            EXPECT_EQ(CountLines(run.output, c.line), 1u) << run.output;
            EXPECT_EQ(CountLines(run.output, "varav-player"), 1u) << run.output;
            EXPECT_EQ(run.output.rfind(c.line), run.output.rfind('\n', run.output.size() - 2) + 1) << run.output;
        }
        else
        {
            EXPECT_EQ(run.output.rfind(c.line, 0), 0u) << run.output;
            EXPECT_EQ(CountLines(run.output, ""), 1u) << run.output;
        }
    }
    const ProgramUsageRunResult help = RunProgram("mono " + dir + "/Data/Managed/varav-client-console.exe --help", false);
    EXPECT_NE(help.output.find("VARAV_CLIENT_PASSWORD"), std::string::npos) << help.output;
    EXPECT_TRUE(Exists(folder + "/run/shot.png")) << "beside the player's start, not in its data folder";
    EXPECT_TRUE(Exists(folder + "/run/times.txt"));
    EXPECT_FALSE(Exists(dir + "/Data/shot.png"));
    EXPECT_FALSE(Exists(dir + "/Data/times.txt"));
    EXPECT_TRUE(Exists(folder + "/last.png")) << "the last -datafolder is the one run";
    EXPECT_TRUE(Named(folder, "full.").empty()) << "no partial file left";
    std::system(("rm -rf " + folder).c_str());
}

// The console client's password key: one of the wrong length (a save cut short on a full disk by
// an older client) is set aside with one line and a new one made, so saves go on; a check, which
// stores nothing, makes no key where there is none and says so, rather than blaming the server for
// the password a new key cannot read; a profile is found by its address with or without the
// default port.
TEST(ProgramUsage, TheConsoleClientsKeyIsSetAsideWhenCutShortAndNeverMadeByACheck)
{
    const char* build = std::getenv("VARAV_BUILD_DIR");
    ASSERT_NE(build, nullptr);
    const std::string dir = build;
    char folderTemplate[] = "/tmp/varav-keys-XXXXXX";
    ASSERT_NE(mkdtemp(folderTemplate), nullptr);
    const std::string folder = folderTemplate;
    const std::string console = "mono " + dir + "/Data/Managed/varav-client-console.exe ";
    const std::string save = "VARAV_CLIENT_PASSWORD=pw " + console + "--save-only --user anna --data " + folder + "/data ";
    const std::string check = "env -u VARAV_CLIENT_PASSWORD " + console + "--user anna --seconds 1 --data " + folder + "/data ";
    const std::string key = folder + "/keys/profile-password.key";
    struct Case
    {
        const char* what;
        std::string command;
        int status;
        // The start of stderr's one line, or empty for none at all.
        std::string line;
        // A key of 32 bytes there afterwards.
        bool keyAfter;
    };
    const Case cases[] = {
        {"a first save", save + "--host 127.0.0.1 --keys " + folder + "/keys", 0, "", true},
        {"a key of no bytes", "truncate -s 0 " + key + " && " + save + "--host 127.0.0.1 --keys " + folder + "/keys", 0,
         "varav-client-console: saved connections: the password key file had the wrong length (0 bytes) and was set aside as " + key +
             ".broken-",
         true},
        {"a save after it", save + "--host 127.0.0.1 --keys " + folder + "/keys", 0, "", true},
        {"a check with a mistyped key folder", check + "--host 127.0.0.1 --keys " + folder + "/no-keys", 1,
         "varav-client-console: --keys " + folder + "/no-keys: no password key file there (" + folder +
             "/no-keys/profile-password.key); the stored password of user anna at 127.0.0.1 can't be read without it",
         true},
        // Found under the default port: no server there, so the run ends for want of an answer, not
        // for want of a profile.
        {"a check naming the default port", check + "--host 127.0.0.1:18000 --keys " + folder + "/keys", 1, "varav-client-console: no configuration within 1 s",
         true},
        {"a check with another key", "mv " + key + " " + key + ".kept && " + save + "--host other --keys " + folder + "/keys >/dev/null && " + check +
             "--host 127.0.0.1 --keys " + folder + "/keys",
         1,
         "varav-client-console: the stored password of user anna at 127.0.0.1 can't be read with the key " + key +
             " (store it again with --save-only)",
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const ProgramUsageRunResult run = RunProgram(c.command, true);
        EXPECT_EQ(run.status, c.status) << run.output;
        if (c.line.empty())
            EXPECT_EQ(run.output, "");
        else
        {
            EXPECT_EQ(run.output.rfind(c.line, 0), 0u) << run.output;
            EXPECT_EQ(CountLines(run.output, ""), 1u) << run.output;
        }
        EXPECT_EQ(std::filesystem::exists(key) ? std::filesystem::file_size(key) : 0u, c.keyAfter ? 32u : 0u);
    }
    EXPECT_FALSE(std::filesystem::exists(folder + "/no-keys")) << "a check makes no key";
    size_t setAside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder + "/keys"))
        setAside += entry.path().filename().string().rfind("profile-password.key.broken-", 0) == 0;
    EXPECT_EQ(setAside, 1u) << "kept for a look, never deleted";
    std::system(("rm -rf " + folder).c_str());
}

// A full disk under the key folder, then room made: the save says so in one line and leaves no key
// at all (never a short one that would refuse every later save), and the next save makes a whole
// one. The simulator on a full $TMPDIR says so in its own words. A small file system filled up
// stands for the full disk; only a test running as root can mount one.
TEST(ProgramUsage, AFullDiskLeavesNoPartialKeyAndIsSaidInOurWords)
{
    const char* build = std::getenv("VARAV_BUILD_DIR");
    ASSERT_NE(build, nullptr);
    const std::string dir = build;
    if (geteuid() != 0)
        GTEST_SKIP() << "mounting a small file system needs root";
    char folderTemplate[] = "/tmp/varav-full-XXXXXX";
    ASSERT_NE(mkdtemp(folderTemplate), nullptr);
    const std::string folder = folderTemplate;
    const std::string full = folder + "/full";
    std::filesystem::create_directories(full);
    if (std::system(("mount -t tmpfs -o size=64k tmpfs '" + full + "' 2>/dev/null").c_str()) != 0)
    {
        std::system(("rm -rf " + folder).c_str());
        GTEST_SKIP() << "this machine lets no test mount a file system";
    }
    struct Unmount
    {
        std::string folder;
        ~Unmount()
        {
            (void)!std::system(("umount '" + folder + "/full'; rm -rf '" + folder + "'").c_str());
        }
    } unmount{folder};
    std::filesystem::create_directories(full + "/keys");
    // Every page taken: the key's first byte meets a full disk.
    (void)!std::system(("dd if=/dev/zero of='" + full + "/filler' bs=4k 2>/dev/null").c_str());
    const std::string save = "VARAV_CLIENT_PASSWORD=pw mono " + dir + "/Data/Managed/varav-client-console.exe --save-only --host h --data " +
                             folder + "/data --keys " + full + "/keys";
    const std::string key = full + "/keys/profile-password.key";
    const ProgramUsageRunResult refused = RunProgram(save, true);
    EXPECT_EQ(refused.status, 1) << refused.output;
    EXPECT_EQ(refused.output, "varav-client-console: nothing saved: cannot create the password key file: " + key + ": no room left on its disk\n");
    EXPECT_TRUE(std::filesystem::is_empty(full + "/keys")) << "no key, and no part of one";

    const ProgramUsageRunResult simulator = RunProgram("TMPDIR=" + full + " " + dir + "/varav-home-server --port 0 --max-seconds 1", true);
    EXPECT_EQ(simulator.status, 1) << simulator.output;
    EXPECT_EQ(simulator.output, "varav-home-server: no room left on " + full + " for the demo installation\n");

    std::filesystem::remove(full + "/filler");
    const ProgramUsageRunResult saved = RunProgram(save, true);
    EXPECT_EQ(saved.status, 0) << saved.output;
    EXPECT_EQ(saved.output, "");
    EXPECT_EQ(std::filesystem::exists(key) ? std::filesystem::file_size(key) : 0u, 32u);
    const ProgramUsageRunResult again = RunProgram(save, true);
    EXPECT_EQ(again.status, 0) << again.output;
}

// A download that meets a full disk: the console client's one line names the file once, in our words
// (the runtime's "Disk full. Path ..." after a reason that named it already gave it twice).
TEST(ProgramUsage, ADownloadOntoAFullDiskIsSaidInOurWords)
{
    const char* build = std::getenv("VARAV_BUILD_DIR");
    ASSERT_NE(build, nullptr);
    const std::string dir = build;
    if (geteuid() != 0)
        GTEST_SKIP() << "mounting a small file system needs root";
    char folderTemplate[] = "/tmp/varav-full-download-XXXXXX";
    ASSERT_NE(mkdtemp(folderTemplate), nullptr);
    const std::string folder = folderTemplate;
    const std::string full = folder + "/full";
    std::filesystem::create_directories(full);
    // The store's tables fit; the demo installation's pictures do not.
    if (std::system(("mount -t tmpfs -o size=64k tmpfs '" + full + "' 2>/dev/null").c_str()) != 0)
    {
        std::system(("rm -rf " + folder).c_str());
        GTEST_SKIP() << "this machine lets no test mount a file system";
    }
    struct Unmount
    {
        std::string folder;
        ~Unmount()
        {
            (void)!std::system(("umount '" + folder + "/full'; rm -rf '" + folder + "'").c_str());
        }
    } unmount{folder};
    // The simulator's first line names its port; it is stopped once the client is done.
    const std::string run = "bash -c 'exec 3< <(exec " + dir + "/varav-home-server --port 0 --max-seconds 60 --quiet --user demo --password demo); " +
                            "server=$!; read -r -t 10 line <&3; VARAV_CLIENT_PASSWORD=demo mono " + dir +
                            "/Data/Managed/varav-client-console.exe --host 127.0.0.1:${line##*:} --user demo --data " + full + " --keys " +
                            folder + "/keys --seconds 30; status=$?; kill $server; exit $status'";
    const ProgramUsageRunResult refused = RunProgram(run, true);
    EXPECT_EQ(refused.status, 1) << refused.output;
    EXPECT_EQ(refused.output, "no configuration installed: FileError, cannot store the configuration: " + full +
                                  "/demo.download: no room left on its disk\n");
}

// A port another program holds: the simulator says which, in one line, and ends with 1.
TEST(ProgramUsage, TheSimulatorNamesTheBusyPortItCannotListenOn)
{
    const char* build = std::getenv("VARAV_BUILD_DIR");
    ASSERT_NE(build, nullptr);
    const int holder = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(holder, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(holder, 1), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(getsockname(holder, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string port = std::to_string(ntohs(address.sin_port));
    const ProgramUsageRunResult run = RunProgram(std::string(build) + "/varav-home-server --max-seconds 5 --port " + port, true);
    close(holder);
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_EQ(run.output, "varav-home-server: cannot listen on 127.0.0.1:" + port + ": Address already in use\n");
}

// The simulator's help gives the port a plain start listens on and the commands its stdin takes.
TEST(ProgramUsage, TheSimulatorsHelpGivesItsDefaultPortAndItsCommands)
{
    const char* build = std::getenv("VARAV_BUILD_DIR");
    ASSERT_NE(build, nullptr);
    const ProgramUsageRunResult help = RunProgram(std::string(build) + "/varav-home-server --help", false);
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("(default 18000; 0: a free one)"), std::string::npos) << help.output;
    for (const char* command : {"drop", "mute on|off", "fault NAME", "push KIND", "flood COUNT", "download-fault NAME",
                                "config-revision N", "stop"})
        EXPECT_EQ(CountLines(help.output, std::string("    ") + command), 1u) << command << "\n" << help.output;
}
} // namespace
