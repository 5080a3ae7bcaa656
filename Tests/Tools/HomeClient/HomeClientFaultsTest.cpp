// The whole home client under faults of its files and its server: a broken installed configuration,
// a server that serves garbage, no server at all, an unreadable profile store and a rejected
// password. Each suite is one run of the player against the simulator, prepared by putting files in
// the run's Documents folder the way an earlier session of the client would have left them; every
// file the client must keep is compared by digest.

#include "HomeClientRun.h"

#include "Tools/HomeServer/Md5.h"

#include <zlib.h>

namespace home_client_faults
{
using namespace homeclient;

constexpr int kFrames = 420;
// The request of the configuration file.
constexpr unsigned kFileRequestId = 1010006;

std::string Tap(const Spot& at)
{
    return "touch 0 began " + std::to_string(at.x) + " " + std::to_string(at.y) + " 1\n" + "touch 0 ended " + std::to_string(at.x) +
           " " + std::to_string(at.y) + " 1\n";
}

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::string Digest(const std::string& path) { return Md5Hex(ReadBytes(path)); }

std::vector<uint8_t> RandomBytes(size_t count, unsigned seed)
{
    std::vector<uint8_t> bytes(count);
    for (uint8_t& b : bytes)
    {
        seed = seed * 1103515245u + 12345u;
        b = uint8_t(seed >> 16);
    }
    return bytes;
}

long long QueryNumber(const std::string& path, const std::string& statement)
{
    sqlite3* db = nullptr;
    sqlite3_stmt* query = nullptr;
    long long value = -1;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, statement.c_str(), -1, &query, nullptr) == SQLITE_OK && sqlite3_step(query) == SQLITE_ROW)
        value = sqlite3_column_int64(query, 0);
    sqlite3_finalize(query);
    sqlite3_close(db);
    return value;
}

// Elements of the kitchen, the room the plan opens on; the look the demo's values select (the switch
// off, the trigger's only look, the colour light's look of a colour that is set, the window closed)
// and the look when every value is 0, as the simulator answers them when it serves a file of its
// own, which brings no parameter table (the colour light off); and whether their widget dims while
// its value is not known (a display does not).
struct CheckedLook
{
    const char* name;
    size_t look, lookAtZero;
    bool dims;
};
const CheckedLook kCheckedLooks[] = {
    {"Dining light", 0, 0, true}, {"Coffee", 0, 0, true}, {"Counter light", 1, 0, true}, {"Window", 0, 0, false}};

int Distance(const std::array<int, 3>& a, const std::array<int, 3>& b)
{
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

// The kitchen's picture is drawn: its wall colour where the picture has its wall.
void ExpectKitchenPicture(const Picture& p)
{
    const DemoArea& kitchen = DemoAreas()[0];
    const Spot wall = PlanSpot(kDemoWallSpotX, kDemoWallSpotY, p.height);
    const std::array<int, 3> seen = p.At(wall.x, wall.y), expected = Rgb(kitchen.wall);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(expected[c], seen[c], 6) << "the kitchen's wall, channel " << c;
}

// The plan is on the screen, its values answered (the demo's, or all 0 when the simulator serves a
// file of its own): the kitchen's picture, and its elements where the plan puts them in the looks
// their values select.
void ExpectPlanShown(const RunResults& run, bool valuesAtZero = false)
{
    ASSERT_TRUE(run.pictureRead);
    const Picture& p = run.picture;
    ExpectKitchenPicture(p);
    for (const CheckedLook& checked : kCheckedLooks)
    {
        const DemoElement& e = ElementNamed(checked.name);
        ASSERT_EQ(0, e.area) << checked.name;
        const Spot at = ElementColourSpot(e, p.height);
        const std::array<int, 3> seen = p.At(at.x, at.y), look = Rgb(e.states[valuesAtZero ? checked.lookAtZero : checked.look]);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(look[c], seen[c], 6) << checked.name << " channel " << c;
    }
}

// The plan on the screen with no value answered: the kitchen's picture, and each element in the
// look of a value not known, of none of its states: its pictogram's own white margin, veiled
// three quarters towards grey as a value that is not the installation's. No element shows a
// state's colour, greyed or not (the last state's, which its looks' capture left on it, showed the
// dining light switched on). The window, when the server pushed its value, shows one of the looks
// `pushedWindow` names instead.
void ExpectPlanShownStale(const RunResults& run, const std::vector<std::array<int, 3>>& pushedWindow = {})
{
    ASSERT_TRUE(run.pictureRead);
    const Picture& p = run.picture;
    ExpectKitchenPicture(p);
    const std::array<int, 3> unknown = StaleColour({255, 255, 255});
    for (const CheckedLook& checked : kCheckedLooks)
    {
        const DemoElement& e = ElementNamed(checked.name);
        ASSERT_EQ(0, e.area) << checked.name;
        const Spot at = ElementColourSpot(e, p.height);
        const std::array<int, 3> seen = p.At(at.x, at.y);
        if (!pushedWindow.empty() && e.name == "Window")
        {
            int nearest = 1 << 30;
            std::string looks;
            for (const std::array<int, 3>& look : pushedWindow)
            {
                nearest = std::min(nearest, Distance(seen, look));
                looks += " " + std::to_string(look[0]) + "," + std::to_string(look[1]) + "," + std::to_string(look[2]);
            }
            EXPECT_LT(nearest, 12) << "the pushed window: seen " << seen[0] << "," << seen[1] << "," << seen[2] << ", expected one of" << looks;
            continue;
        }
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(unknown[c], seen[c], 10) << checked.name << " channel " << c << ": seen " << seen[0] << " " << seen[1] << " "
                                                  << seen[2];
        for (const DemoColour& state : e.states)
        {
            EXPECT_GT(Distance(seen, Rgb(state)), 60) << checked.name << ": in a state's colour";
            EXPECT_GT(Distance(seen, StaleColour(Rgb(state))), 20) << checked.name << ": in a state's colour, greyed";
        }
    }
}

// The status label in the bottom-right corner in the pending colour, orange, as the out-of-date
// look and the notices have it (the online look is green, a failure red).
void ExpectOrangeLabel(const RunResults& run)
{
    ASSERT_TRUE(run.pictureRead);
    const std::array<int, 3> label = run.picture.At(run.picture.width - 4, run.picture.height - 4);
    EXPECT_GT(label[0], 230) << label[0] << " " << label[1] << " " << label[2];
    EXPECT_NEAR(128, label[1], 20) << label[0] << " " << label[1] << " " << label[2];
    EXPECT_LT(label[2], 40) << label[0] << " " << label[1] << " " << label[2];
}

size_t CountIncoming(const RunResults& run, unsigned id)
{
    size_t count = 0;
    for (const Recorded& r : run.record)
        count += r.incoming && r.id == id ? 1 : 0;
    return count;
}

// ---- both processes' lines on one clock ---------------------------------------------------------

// The lines of a run as the test saw them come, in seconds on the test's clock: the simulator's as
// its reader takes them, the player's as its log grows (the player flushes every line it writes).
// A time read here is late by the poll's step, and on a loaded machine by the poll thread's own
// wait for a processor (kStampSlack).
struct Timeline
{
    struct Line
    {
        double at;
        std::string text;
    };
    std::string root;
    std::vector<Line> player, simulator;

    // The first line from the position `from` on holding every part, a status label's line read
    // with its wrapped lines joined again; nullptr when none does.
    static const Line* First(const std::vector<Line>& lines, std::initializer_list<const char*> parts, const Line* from = nullptr)
    {
        for (size_t i = from != nullptr ? size_t(from - lines.data()) : 0; i < lines.size(); ++i)
        {
            const std::string text = Joined(lines[i].text);
            bool all = true;
            for (const char* part : parts)
                all = all && text.find(part) != std::string::npos;
            if (all)
                return &lines[i];
        }
        return nullptr;
    }

    // A line of the status label ("Session: status label shows 2 line(s): a | b") as "... a b"; any
    // other line as it is.
    static std::string Joined(const std::string& line)
    {
        if (line.find("Session: status label shows ") == std::string::npos)
            return line;
        std::string joined = line;
        for (size_t at; (at = joined.find(" | ")) != std::string::npos;)
            joined.replace(at, 3, " ");
        return joined;
    }
};

// Makes the run fill `timeline` while the player runs (its `prepare` and `during` are the
// timeline's; a `prepare` given before still runs).
void Follow(RunOptions& options, Timeline& timeline)
{
    const std::function<void(const std::string&)> prepare = options.prepare;
    options.prepare = [&timeline, prepare](const std::string& root) {
        timeline.root = root;
        if (prepare)
            prepare(root);
    };
    options.during = [&timeline](SimulatorProcess& simulator, const std::atomic<bool>& playing) {
        const auto start = std::chrono::steady_clock::now();
        size_t simulatorSeen = 0;
        std::streamoff logRead = 0;
        std::string pending;
        for (bool last = false; !last;)
        {
            last = !playing;
            const double now = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            const std::vector<std::string> lines = simulator.Lines();
            for (; simulatorSeen < lines.size(); ++simulatorSeen)
                timeline.simulator.push_back({now, lines[simulatorSeen]});
            std::ifstream log(timeline.root + "/player.log", std::ios::binary);
            if (log && log.seekg(logRead))
            {
                const std::string more((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
                logRead += std::streamoff(more.size());
                pending += more;
                for (size_t nl; (nl = pending.find('\n')) != std::string::npos; pending.erase(0, nl + 1))
                    timeline.player.push_back({now, pending.substr(0, nl)});
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    };
}

// How long the client may take, past a wait's end, to say what the wait found: the supervisor's
// decision, then the main thread's next frame or two, on a loaded machine under the sanitizers
// (0.4 s seen with nine players on two processors; a round later, as before, was up to 3 s).
constexpr double kSayingSeconds = 1.0;
// How much earlier than it was one time read from the timeline may seem than another.
constexpr double kStampSlack = 0.25;
// The answer wait the runs below give the client, as its default is.
constexpr double kAnswerWaitSeconds = 10.0;

// ---- a broken installed configuration ---------------------------------------------------------

// The installed configuration was cut to 30,000 bytes while its record still names its digest.
class HomeClientBrokenConfigurationRun : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RunOptions options;
        options.input = Ticks(kFrames);
        options.frames = kFrames;
        options.prepare = [](const std::string& root) {
            if (!InstallEarlier(root, false))
                return;
            good = Digest(Installed(root));
            std::vector<uint8_t> bytes = ReadBytes(Installed(root));
            bytes.resize(30000);
            WriteBytes(Installed(root), bytes);
            broken = Md5Hex(bytes);
        };
        run = RunHomeClient(options);
    }
    static void TearDownTestSuite() { RemoveRun(run); }
    static RunResults* run;
    static std::string good, broken;
};
RunResults* HomeClientBrokenConfigurationRun::run = nullptr;
std::string HomeClientBrokenConfigurationRun::good;
std::string HomeClientBrokenConfigurationRun::broken;

TEST_F(HomeClientBrokenConfigurationRun, TheBrokenFileIsSetAsideDownloadedAgainAndThePlanOpens)
{
    ASSERT_FALSE(good.empty());
    EXPECT_EQ(0, run->playerStatus);
    const std::vector<std::string> aside = FilesStartingWith(run->Documents(), "demo.config.db.broken-");
    ASSERT_EQ(1u, aside.size());
    EXPECT_EQ(broken, Digest(aside[0])) << "kept as it was";
    EXPECT_EQ(good, Digest(Installed(run->root))) << "the same configuration, downloaded again";
    EXPECT_EQ(1, QueryNumber(run->Documents() + "/varav-local.db",
                             "SELECT count(*) FROM stored_file WHERE digest = '" + good + "' AND rowid = (SELECT max(rowid) FROM stored_file)"));
    EXPECT_EQ(1u, CountIncoming(*run, kFileRequestId)) << "one download";
    EXPECT_NE(std::string::npos, run->playerOutput.find("set aside as demo.config.db.broken-")) << run->playerOutput;
    EXPECT_EQ(std::string::npos, run->playerOutput.find("SqliteException"));
    ExpectPlanShown(*run);
}

// ---- garbage served over a good configuration -------------------------------------------------

class HomeClientGarbageServedRun : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        char pattern[] = "/tmp/varav-garbage-XXXXXX";
        const int fd = mkstemp(pattern);
        if (fd >= 0)
            close(fd);
        garbage = pattern;
        WriteBytes(garbage, RandomBytes(5000, 17));
        RunOptions options;
        options.input = Ticks(kFrames);
        options.frames = kFrames;
        options.simulatorArguments = {"--config-file", garbage};
        options.prepare = [](const std::string& root) {
            if (InstallEarlier(root, false))
                good = Digest(Installed(root));
        };
        run = RunHomeClient(options);
    }
    static void TearDownTestSuite()
    {
        RemoveRun(run);
        fs::remove(garbage);
    }
    static RunResults* run;
    static std::string good, garbage;
};
RunResults* HomeClientGarbageServedRun::run = nullptr;
std::string HomeClientGarbageServedRun::good;
std::string HomeClientGarbageServedRun::garbage;

TEST_F(HomeClientGarbageServedRun, TheGarbageIsRefusedAndTheLastGoodPlanShowsOutOfDate)
{
    ASSERT_FALSE(good.empty());
    EXPECT_EQ(0, run->playerStatus);
    EXPECT_EQ(good, Digest(Installed(run->root))) << "the installed configuration is byte-identical";
    EXPECT_GE(CountIncoming(*run, kFileRequestId), 1u);
    EXPECT_NE(std::string::npos, run->playerOutput.find("configuration refused: not a database")) << run->playerOutput;
    EXPECT_NE(std::string::npos, run->playerOutput.find("out of date: configuration refused: not a database"));
    EXPECT_TRUE(FilesStartingWith(run->Documents(), "demo.download").empty());
    ExpectPlanShown(*run, true);
    ExpectOrangeLabel(*run);
}

// ---- no server --------------------------------------------------------------------------------

// Stores a profile the way the resident's first session did, selected.
void SaveProfile(const std::string& root, const std::string& host)
{
    const std::string save = "XDG_CONFIG_HOME=" + Quote(root + "/config") + " VARAV_CLIENT_PASSWORD=demo mono " +
                             Quote(Build() + "/Data/Managed/varav-client-console.exe") + " --save-only --host " + host +
                             " --user demo --data " + Quote(Documents(root)) + " --keys " + Quote(root + "/config/varav-keys") +
                             " >/dev/null 2>&1";
    (void)!std::system(save.c_str());
}

// The only profile names a server that is not there: port 1, which no simulator of a run beside
// this one can be given (the earlier session's port could).
class HomeClientOfflineStartRun : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RunOptions options;
        options.input = Ticks(kFrames);
        options.frames = kFrames;
        options.saveProfile = false;
        options.prepare = [](const std::string& root) {
            if (!InstallEarlier(root, false))
                return;
            SaveProfile(root, "127.0.0.1:1");
            good = Digest(Installed(root));
        };
        run = RunHomeClient(options);
    }
    static void TearDownTestSuite() { RemoveRun(run); }
    static RunResults* run;
    static std::string good;
};
RunResults* HomeClientOfflineStartRun::run = nullptr;
std::string HomeClientOfflineStartRun::good;

TEST_F(HomeClientOfflineStartRun, TheLastGoodPlanOpensMarkedOutOfDate)
{
    ASSERT_FALSE(good.empty());
    EXPECT_EQ(0, run->playerStatus);
    EXPECT_TRUE(run->record.empty()) << "the run's simulator was never reached";
    EXPECT_EQ(good, Digest(Installed(run->root)));
    EXPECT_NE(std::string::npos, run->playerOutput.find("opening the last stored plan")) << run->playerOutput;
    // The log says what the label shows, in the resident's words, not the socket's.
    EXPECT_NE(std::string::npos, run->playerOutput.find("Home: status label: out of date: the server can't be reached\n")) << run->playerOutput;
    ExpectPlanShownStale(*run);
    ExpectOrangeLabel(*run);
}

// ---- a server that takes the connection and says nothing ---------------------------------------

// What the client logs when the server's configuration is the stored plan it shows.
constexpr const char* kStoredPlanLiveLog = "the plan shown is up to date";

// The stored plan of an earlier session and a server that takes the connection but never answers
// the hello: the plan is drawn out of date long before the handshake's time runs out (ten seconds;
// the plan is ready within about one). With a server silent to the first hello only, the
// same plan goes live once the second is answered, without being built again.
class HomeClientSilentServerRun : public ::testing::Test
{
protected:
    static RunResults* Run(const std::vector<std::string>& simulator, bool untilLive)
    {
        RunOptions options;
        options.captureFramerate = kScriptedTapFramerate;
        options.everyLine = true;
        options.simulatorArguments = simulator;
        // An earlier run ended under a download, and left its partial file.
        options.prepare = [](const std::string& root) {
            if (InstallEarlier(root, false))
                WriteBytes(Documents(root) + "/demo.download", RandomBytes(36864, 5));
        };
        if (untilLive)
        {
            // The second hello comes after the first one's time ran out, some ten seconds by the
            // clock: the script holds at its frame 60 until the plan is live, then runs 3 s more.
            options.input = HoldFor(Ticks(240), 60, kStoredPlanLiveLog);
            options.frames = 240 + kPlanWaitFrames;
        }
        else
        {
            // The plan is built over frames within a time budget each: the script holds at its
            // first tick until it is ready, then two seconds more, for its page to come to rest.
            options.input = HoldFor(Ticks(120), 0, kPlanReadyLog);
            options.frames = 120 + kPlanWaitFrames;
        }
        return RunHomeClient(options);
    }
    static void SetUpTestSuite()
    {
        silent = Run({"--fault", "silent"}, false);
        answering = Run({"--fault", "silent", "--fault-count", "1"}, true);
    }
    static void TearDownTestSuite()
    {
        RemoveRun(silent);
        RemoveRun(answering);
    }
    static RunResults* silent;
    static RunResults* answering;
};
RunResults* HomeClientSilentServerRun::silent = nullptr;
RunResults* HomeClientSilentServerRun::answering = nullptr;

TEST_F(HomeClientSilentServerRun, TheStoredPlanShowsBeforeTheServerAnswersVeiledAsConnecting)
{
    ASSERT_NE(nullptr, silent);
    EXPECT_EQ(0, silent->playerStatus) << silent->playerOutput;
    EXPECT_NE(std::string::npos, silent->playerOutput.find("opening the last stored plan while the server answers")) << silent->playerOutput;
    EXPECT_EQ(1u, CountOf(silent->playerOutput, kPlanReadyLog)) << silent->playerOutput;
    EXPECT_EQ(std::string::npos, silent->playerOutput.find("no handshake reply in time")) << "the run outlasted the handshake's time";
    EXPECT_EQ("out of date: connecting\u2026", LastStatusLabel(*silent));
    EXPECT_TRUE(FilesStartingWith(silent->Documents(), "demo.download").empty()) << "the earlier run's partial download is still there";
    ExpectPlanShownStale(*silent);
    ExpectOrangeLabel(*silent);
}

TEST_F(HomeClientSilentServerRun, ThePlanGoesLiveWhenTheServerAnswersWithoutBeingBuiltAgain)
{
    ASSERT_NE(nullptr, answering);
    EXPECT_EQ(0, answering->playerStatus) << answering->playerOutput;
    EXPECT_NE(std::string::npos, answering->playerOutput.find(kStoredPlanLiveLog)) << answering->playerOutput;
    EXPECT_EQ(1u, CountOf(answering->playerOutput, kPlanReadyLog)) << answering->playerOutput;
    EXPECT_EQ(0u, CountIncoming(*answering, kFileRequestId)) << "the stored configuration is the server's: nothing to download";
    EXPECT_EQ("connected", LastStatusLabel(*answering));
    ExpectPlanShown(*answering);
}

// ---- a server that accepts the login and then answers nothing ------------------------------------

// A simulator that takes every login and answers no request, while it pushes some of the demo's
// values every three seconds as `make run`'s does: a first start, and a start with the stored plan
// of an earlier session, side by side for some 25 s, three times the bound on unanswered requests.
class HomeClientMuteServerRun : public ::testing::Test
{
protected:
    static RunResults* Run(bool stored, Timeline& timeline)
    {
        RunOptions options;
        options.frames = kMuteFrames;
        options.input = Ticks(kMuteFrames);
        options.everyLine = true;
        options.simulatorArguments = {"--mute", "--slow-pushes", "3"};
        options.playerEnvironment = {"VARAV_ANSWER_WAIT_MS=" + std::to_string(int(kAnswerWaitSeconds * 1000))};
        if (stored)
            options.prepare = [](const std::string& root) { InstallEarlier(root, false); };
        Follow(options, timeline);
        return RunHomeClient(options);
    }
    static void SetUpTestSuite()
    {
        std::thread other([] { firstStart = Run(false, firstStartLines); });
        stored = Run(true, storedLines);
        other.join();
    }
    static void TearDownTestSuite()
    {
        RemoveRun(firstStart);
        RemoveRun(stored);
    }
    static size_t Sessions(const RunResults& run)
    {
        size_t count = 0;
        for (const std::string& line : run.simulatorLines)
            count += line.rfind("bind ", 0) == 0 ? 1 : 0;
        return count;
    }
    static constexpr int kMuteFrames = 1500;
    static RunResults* firstStart;
    static RunResults* stored;
    static Timeline firstStartLines, storedLines;
};
RunResults* HomeClientMuteServerRun::firstStart = nullptr;
RunResults* HomeClientMuteServerRun::stored = nullptr;
Timeline HomeClientMuteServerRun::firstStartLines;
Timeline HomeClientMuteServerRun::storedLines;

// Whatever the client asks first, a mute server leaves unanswered: the silence is said when that
// query has waited the answer wait, from its arrival in the simulator's record, not up to a
// keep-alive's round later (11 s and 14 s, the stored plan's pushed window counted as an answer
// that began the wait anew); and not before it either.
TEST_F(HomeClientMuteServerRun, TheSilenceIsSaidWhenTheFirstQuerysWaitRunsOut)
{
    ASSERT_NE(nullptr, firstStart);
    ASSERT_NE(nullptr, stored);
    const std::pair<const char*, const Timeline*> starts[] = {{"a first start", &firstStartLines}, {"the stored plan", &storedLines}};
    for (const auto& [name, lines] : starts)
    {
        const Timeline::Line* asked = Timeline::First(lines->simulator, {"frame ", " u in kind=0 "});
        ASSERT_NE(nullptr, asked) << name << ": no query in the simulator's record";
        const Timeline::Line* said = Timeline::First(lines->player, {"Session: status label shows ", "stopped answering"});
        ASSERT_NE(nullptr, said) << name << ": the silence was never said";
        const double waited = said->at - asked->at;
        std::printf("%s: the silence said %.2f s after the first query\n", name, waited);
        EXPECT_GE(waited, kAnswerWaitSeconds - kStampSlack) << name << ": said before the query's wait ran out (" << asked->text << ")";
        EXPECT_LE(waited, kAnswerWaitSeconds + kSayingSeconds) << name << ": " << asked->text << " -> " << said->text;
    }
}

// The looks the window may show at the run's end, by both logs: the look of the value the simulator
// pushed last, as it came when the push reached the client after the plan was last drawn out of
// date, greyed when the plan was drawn so after it (as it is when the silence is said, until the
// next push three seconds on: a run that ended then on a loaded machine found the window "in
// neither state's colour"). A push or a veil too near the other, or the end, to be ordered by the
// poll's clock leaves the looks of both orders.
std::vector<std::array<int, 3>> PushedWindowLooks(const Timeline& lines)
{
    // A push reaches the plan a frame or more after the simulator sent it.
    constexpr double kUnordered = kSayingSeconds;
    const DemoElement& window = ElementNamed("Window");
    const Timeline::Line* end = Timeline::First(lines.player, {"Ran ", " frames"});
    const double endAt = end != nullptr ? end->at : 1e9;
    double veiledAt = -1e9;
    for (const Timeline::Line* line = Timeline::First(lines.player, {"floor plan: ", " drawn as out of date"});
         line != nullptr && line->at <= endAt; line = Timeline::First(lines.player, {"floor plan: ", " drawn as out of date"}, line + 1))
        veiledAt = line->at;
    std::vector<std::array<int, 3>> looks;
    auto add = [&](unsigned value, double at) {
        if (value >= window.states.size())
            return;
        const std::array<int, 3> shown = Rgb(window.states[value]);
        if (at > veiledAt - kUnordered)
            looks.push_back(shown);
        if (at < veiledAt + kUnordered)
            looks.push_back(StaleColour(shown));
    };
    bool certain = false;
    for (auto line = lines.simulator.rbegin(); line != lines.simulator.rend() && !certain; ++line)
    {
        Recorded r;
        if (!ParseRecord(line->text, r) || r.incoming || r.role != 'd' || r.id != unsigned(window.id) || line->at > endAt + kUnordered)
            continue;
        add(r.value, line->at);
        certain = line->at < endAt - kUnordered;
    }
    return looks;
}

TEST_F(HomeClientMuteServerRun, AFirstStartSaysTheServerStoppedAnsweringAndLogsInAgain)
{
    ASSERT_NE(nullptr, firstStart);
    EXPECT_EQ(0, firstStart->playerStatus) << firstStart->playerOutput;
    EXPECT_EQ(std::string::npos, firstStart->playerOutput.find(kPlanReadyLog));
    EXPECT_NE(std::string::npos, firstStart->playerOutput.find("nothing received in time")) << firstStart->playerOutput;
    EXPECT_EQ("The server stopped answering; trying again", LastStatusLabel(*firstStart)) << firstStart->playerOutput;
    EXPECT_GE(Sessions(*firstStart), 2u) << "the session is rebuilt";
    // Red, the failures' colour: no longer the online green.
    ASSERT_TRUE(firstStart->pictureRead);
    const std::array<int, 3> label = firstStart->picture.At(firstStart->picture.width - 4, firstStart->picture.height - 4);
    EXPECT_GT(label[0], 200) << label[0] << " " << label[1] << " " << label[2];
    EXPECT_LT(label[1], 60) << label[0] << " " << label[1] << " " << label[2];
}

TEST_F(HomeClientMuteServerRun, TheStoredPlanShowsNoValueItWasNotSentAndSaysTheServerStoppedAnswering)
{
    ASSERT_NE(nullptr, stored);
    EXPECT_EQ(0, stored->playerStatus) << stored->playerOutput;
    EXPECT_EQ(1u, CountOf(stored->playerOutput, kPlanReadyLog)) << stored->playerOutput;
    EXPECT_EQ("out of date: the server stopped answering; trying again", LastStatusLabel(*stored)) << stored->playerOutput;
    EXPECT_GE(Sessions(*stored), 2u) << "the session is rebuilt";
    const std::vector<std::array<int, 3>> window = PushedWindowLooks(storedLines);
    ASSERT_FALSE(window.empty()) << "the simulator pushed no value of the window";
    ExpectPlanShownStale(*stored, window);
    ExpectOrangeLabel(*stored);
    // The island light's dimmer, whose one look is its light's warm colour, is not drawn lit.
    const DemoElement& island = ElementNamed("Island light");
    const Spot at = ElementColourSpot(island, stored->picture.height);
    const std::array<int, 3> seen = stored->picture.At(at.x, at.y);
    EXPECT_GT(Distance(seen, Rgb(island.states[0])), 60) << seen[0] << " " << seen[1] << " " << seen[2];
    EXPECT_GT(Distance(seen, StaleColour(Rgb(island.states[0]))), 20) << seen[0] << " " << seen[1] << " " << seen[2];
}

// ---- the words of the status label ------------------------------------------------------------

// A first start against a simulator with one fault each: the label tells it in the resident's words,
// the log keeps the technical text, and no partial download is left in Documents at the end.
TEST(HomeClientFaultWordsRun, EachFaultIsToldInAResidentsWords)
{
    struct Case
    {
        std::vector<std::string> simulator;
        const char* label;
        const char* logged;
    };
    const Case cases[] = {
        {{"--fault", "refuse"}, "The server turned the connection down", "Refused"},
        {{"--fault", "wrong-id"}, "The server's answer was not understood; trying again", "unexpected handshake reply"},
        {{"--download-fault", "bad-digest"}, "The home's plan arrived damaged; trying again in 10 s", "digest mismatch"},
        {{"--download-fault", "huge-size"}, "The home's plan is too large for this device", "the announced size is above the download limit"},
        {{"--download-fault", "truncate"}, "The download of the home's plan was cut short; trying again in 10 s",
         "the connection was lost before the download ended"},
        {{"--download-fault", "status", "--download-status", "2"}, "The server could not read the home's plan; trying again in 10 s",
         "server could not read the file"},
        {{"--download-fault", "small-size"}, "The home's plan arrived damaged; trying again in 10 s",
         "the server sent more bytes than it announced"},
    };
    for (const Case& c : cases)
    {
        const std::string fault = c.simulator[0] + " " + c.simulator[1];
        RunOptions options;
        options.input = Ticks(kFrames);
        options.frames = kFrames;
        options.everyLine = true;
        options.simulatorArguments = c.simulator;
        RunResults* run = RunHomeClient(options);
        ASSERT_NE(nullptr, run);
        EXPECT_EQ(0, run->playerStatus) << fault << "\n" << run->playerOutput;
        EXPECT_EQ(c.label, LastStatusLabel(*run)) << fault;
        EXPECT_NE(std::string::npos, run->playerOutput.find(c.logged)) << fault << "\n" << run->playerOutput;
        EXPECT_TRUE(FilesStartingWith(run->Documents(), "demo.download").empty()) << fault;
        RemoveRun(run);
    }
}

// A download the server cuts (it closes the connection, or sends a frame whose check fails) is
// said on the label at once: the first text the label shows after the download began is the cut,
// before the session is rebuilt seconds later, and no "connected" shows in between.
TEST(HomeClientFaultWordsRun, ACutDownloadIsSaidAsSoonAsItIsCut)
{
    for (const char* fault : {"truncate", "bad-check"})
    {
        RunOptions options;
        options.input = Ticks(600);
        options.frames = 600;
        options.everyLine = true;
        options.simulatorArguments = {"--download-fault", fault};
        RunResults* run = RunHomeClient(options);
        ASSERT_NE(nullptr, run);
        const std::string& log = run->playerOutput;
        const size_t began = log.find("Home: configuration download ");
        ASSERT_NE(std::string::npos, began) << fault << "\n" << log;
        const size_t rebuilt = log.find("Home: session state Reconnecting", began);
        ASSERT_NE(std::string::npos, rebuilt) << fault << ": the session was not rebuilt in the run\n" << log;
        const std::string marker = "Session: status label shows ";
        const size_t shown = log.find(marker, began);
        ASSERT_NE(std::string::npos, shown) << fault << "\n" << log;
        const size_t end = log.find('\n', shown);
        const std::string first = log.substr(shown, end - shown);
        EXPECT_NE(std::string::npos, first.find("plan was cut short")) << fault << ": " << first;
        EXPECT_LT(shown, rebuilt) << fault << ": the cut was said only when the session was rebuilt";
        EXPECT_TRUE(FilesStartingWith(run->Documents(), "demo.download").empty()) << fault;
        RemoveRun(run);
    }
}

// ---- a download the server stops sending -----------------------------------------------------

// A first start against a simulator that sends half of the plan's file and then nothing, answering
// no request of that session, while it pushes values every three seconds as `make run`'s does (the
// pushes kept the session busy: "connected" showed for as long as the player ran). The download is
// given up when it has heard nothing for the answer wait, from the simulator's last piece, said so
// on the label before anything else, and tried again after the retry's wait in a new session,
// whose download is whole.
TEST(HomeClientStalledDownloadRun, TheStoppedDownloadIsSaidAndTriedAgainAfterItsWait)
{
    RunOptions options;
    options.input = HoldFor(Ticks(120), 0, kPlanReadyLog);
    options.frames = 120 + kPlanWaitFrames;
    options.everyLine = true;
    options.simulatorArguments = {"--download-fault", "stall", "--download-fault-count", "1", "--slow-pushes", "3"};
    options.playerEnvironment = {"VARAV_ANSWER_WAIT_MS=" + std::to_string(int(kAnswerWaitSeconds * 1000))};
    Timeline lines;
    Follow(options, lines);
    RunResults* run = RunHomeClient(options);
    ASSERT_NE(nullptr, run);
    EXPECT_EQ(0, run->playerStatus) << run->playerOutput;

    const Timeline::Line* stalled = Timeline::First(lines.simulator, {"download ", "fault stall"});
    ASSERT_NE(nullptr, stalled) << run->playerOutput;
    const Timeline::Line* retried = Timeline::First(lines.simulator, {"download ", "fault none"}, stalled);
    ASSERT_NE(nullptr, retried) << "not tried again\n" << run->playerOutput;
    double lastPiece = -1.0;
    for (const Timeline::Line* line = stalled; line < retried; ++line)
    {
        Recorded r;
        if (ParseRecord(line->text, r) && !r.incoming && r.id == kFileRequestId)
            lastPiece = line->at;
    }
    ASSERT_GT(lastPiece, 0.0) << "no piece of the first download";

    const Timeline::Line* began = Timeline::First(lines.player, {"Home: configuration download "});
    ASSERT_NE(nullptr, began) << run->playerOutput;
    const Timeline::Line* said = Timeline::First(lines.player, {"Session: status label shows "}, began);
    ASSERT_NE(nullptr, said) << run->playerOutput;
    EXPECT_NE(std::string::npos, Timeline::Joined(said->text).find("The download of the home's plan stopped; trying again in 10 s"))
        << "the first words after the download began: " << said->text;
    EXPECT_EQ(std::string::npos, said->text.find("10 | s")) << "the seconds' unit wrapped apart from its number: " << said->text;
    const double heardNothing = said->at - lastPiece;
    std::printf("the stop said %.2f s after the last piece, tried again %.2f s later\n", heardNothing, retried->at - said->at);
    EXPECT_GE(heardNothing, kAnswerWaitSeconds - kStampSlack) << "given up before the wait ran out";
    EXPECT_LE(heardNothing, kAnswerWaitSeconds + kSayingSeconds);
    // Tried again when the label said, as a download cut short is.
    const double retry = retried->at - said->at;
    EXPECT_GE(retry, 10.0 - kStampSlack);
    EXPECT_LE(retry, 10.0 + 2 * kSayingSeconds);

    EXPECT_NE(std::string::npos, run->playerOutput.find(kPlanReadyLog)) << run->playerOutput;
    EXPECT_EQ("connected", LastStatusLabel(*run));
    size_t sessions = 0;
    for (const std::string& line : run->simulatorLines)
        sessions += line.rfind("bind ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(2u, sessions) << "the stalled download's session is rebuilt";
    EXPECT_TRUE(FilesStartingWith(run->Documents(), "demo.download").empty());
    RemoveRun(run);
}

// A minute without the server: the retried failure is logged once, not at every attempt.
class HomeClientOfflineLogRun : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RunOptions options;
        // A minute by the clock, whatever the frames come to on a loaded machine: the player is
        // stopped then (its lines are written as they come).
        options.frames = 2 * kMinuteFrames;
        options.input = Ticks(2 * kMinuteFrames);
        options.playerSeconds = 60;
        options.saveProfile = false;
        options.prepare = [](const std::string& root) {
            if (!InstallEarlier(root, false))
                return;
            SaveProfile(root, "127.0.0.1:1");
            installed = true;
        };
        run = RunHomeClient(options);
    }
    static void TearDownTestSuite() { RemoveRun(run); }
    static constexpr int kMinuteFrames = 3600;
    static RunResults* run;
    static bool installed;
};
RunResults* HomeClientOfflineLogRun::run = nullptr;
bool HomeClientOfflineLogRun::installed = false;

TEST_F(HomeClientOfflineLogRun, AMinuteOfflineLogsFewerThanTenLinesAfterThePlan)
{
    ASSERT_TRUE(installed);
    const std::string& log = run->playerOutput;
    const size_t plan = log.find(kPlanReadyLog);
    ASSERT_NE(std::string::npos, plan) << log;
    // Each entry of the log: its text, then the engine's blank and file lines, which are no entry.
    std::vector<std::string> entries;
    std::istringstream after(log.substr(log.find('\n', plan) + 1));
    for (std::string line; std::getline(after, line);)
    {
        if (line.rfind("Ran ", 0) == 0)
            break;
        if (line.find_first_not_of(' ') == std::string::npos || line.rfind("(Filename:", 0) == 0)
            continue;
        entries.push_back(line);
    }
    std::string listed;
    for (const std::string& entry : entries)
        listed += entry + "\n";
    EXPECT_LT(entries.size(), 10u) << listed;
    EXPECT_NE(std::string::npos, run->playerErrors.find("Home: session state ConnectFailed: Connection refused")) << run->playerErrors;
    EXPECT_LE(CountOf(run->playerErrors, "Home: session state ConnectFailed: Connection refused\n"), 1u) << run->playerErrors;
}

// ---- an unreadable profile store --------------------------------------------------------------

class HomeClientBadProfileStoreRun : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RunOptions options;
        options.input = Ticks(kFrames);
        options.frames = kFrames;
        options.prepare = [](const std::string& root) {
            const std::vector<uint8_t> bytes = RandomBytes(20000, 23);
            WriteBytes(Documents(root) + "/varav-local.db", bytes);
            store = Md5Hex(bytes);
        };
        run = RunHomeClient(options);
    }
    static void TearDownTestSuite() { RemoveRun(run); }
    static RunResults* run;
    static std::string store;
};
RunResults* HomeClientBadProfileStoreRun::run = nullptr;
std::string HomeClientBadProfileStoreRun::store;

TEST_F(HomeClientBadProfileStoreRun, TheStoreIsSetAsideAndTheLoginPanelOpensWithTheReason)
{
    EXPECT_EQ(0, run->playerStatus);
    const std::vector<std::string> aside = FilesStartingWith(run->Documents(), "varav-local.db.broken-");
    ASSERT_EQ(1u, aside.size());
    EXPECT_EQ(store, Digest(aside[0])) << "kept, never deleted";
    EXPECT_EQ(0, QueryNumber(run->Documents() + "/varav-local.db", "SELECT count(*) FROM server_profile")) << "a new, working store";
    EXPECT_NE(std::string::npos, run->playerOutput.find("saved connections could not be read")) << run->playerOutput;
    EXPECT_EQ(std::string::npos, run->playerOutput.find("SqliteException"));
    // The login panel is drawn, not an all-black frame.
    ASSERT_TRUE(run->pictureRead);
    const Picture& p = run->picture;
    size_t lit = 0;
    for (int y = 0; y < p.height; y += 4)
        for (int x = 0; x < p.width; x += 4)
        {
            const std::array<int, 3> c = p.At(x, y);
            lit += c[0] + c[1] + c[2] > 60 ? 1 : 0;
        }
    EXPECT_GT(lit, size_t(p.width / 4) * size_t(p.height / 4) / 4);
    ExpectOrangeLabel(*run);
}

// ---- a configuration that cannot be stored ---------------------------------------------------

// The first run on a Documents folder where the download's file cannot be made: its name is taken
// by a folder (a read-only folder would not stop a test running as root).
class HomeClientUnwritableDocumentsRun : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RunOptions options;
        options.frames = 900;
        options.input = Ticks(options.frames);
        options.prepare = [](const std::string& root) { fs::create_directories(Documents(root) + "/demo.download"); };
        run = RunHomeClient(options);
    }
    static void TearDownTestSuite() { RemoveRun(run); }
    static RunResults* run;
};
RunResults* HomeClientUnwritableDocumentsRun::run = nullptr;

TEST_F(HomeClientUnwritableDocumentsRun, TheBadgeSaysWhyAndTheDownloadIsTriedAgain)
{
    EXPECT_EQ(0, run->playerStatus);
    // The log says what the label shows: the resident's words, not the file system's.
    EXPECT_NE(std::string::npos, run->playerOutput.find("Home: status label: The plan can't be kept: its folder can't be written to\n"))
        << run->playerOutput;
    EXPECT_GE(CountIncoming(*run, kFileRequestId), 2u) << "tried again";
    EXPECT_FALSE(fs::exists(Installed(run->root)));
    // The badge in the error colour, red, with the reason.
    ASSERT_TRUE(run->pictureRead);
    const std::array<int, 3> label = run->picture.At(run->picture.width - 4, run->picture.height - 4);
    EXPECT_GT(label[0], 230);
    EXPECT_LT(label[1], 40);
    EXPECT_LT(label[2], 40);
}

// A folder where the installed configuration goes, with a file in it: every install into that
// place failed, and the home never showed. The folder is set aside whole with one line naming it,
// and the plan is downloaded and shown.
class HomeClientFolderForPlanRun : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RunOptions options;
        options.frames = 900;
        options.input = Ticks(options.frames);
        options.prepare = [](const std::string& root) {
            fs::create_directories(Installed(root));
            std::ofstream(Installed(root) + "/note.txt") << "kept";
        };
        run = RunHomeClient(options);
    }
    static void TearDownTestSuite() { RemoveRun(run); }
    static RunResults* run;
};
RunResults* HomeClientFolderForPlanRun::run = nullptr;

TEST_F(HomeClientFolderForPlanRun, TheFolderIsSetAsideWithOneLineAndThePlanIsDownloadedAndShown)
{
    EXPECT_EQ(0, run->playerStatus);
    EXPECT_EQ(1u, CountOf(run->playerOutput, "a folder stood where the configuration file goes (demo.config.db); it is set aside as demo.config.db.broken-"))
        << run->playerOutput;
    const std::vector<std::string> aside = FilesStartingWith(run->Documents(), "demo.config.db.broken-");
    ASSERT_EQ(1u, aside.size());
    EXPECT_TRUE(fs::is_directory(aside[0]));
    EXPECT_TRUE(fs::exists(aside[0] + "/note.txt")) << "kept whole";
    EXPECT_TRUE(fs::is_regular_file(Installed(run->root)));
    EXPECT_EQ(1u, CountIncoming(*run, kFileRequestId)) << "one download";
    ExpectPlanShown(*run);
}

// An installed configuration on a nearly full file system, and a newer one on the server that does not fit.
// Only a test running as root can mount the small file system; the managed tests make writes fail
// alike where it cannot.
class HomeClientFullDiskRun : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (geteuid() != 0)
            return;
        RunOptions options;
        options.input = Ticks(kFrames);
        options.frames = kFrames;
        options.simulatorArguments = {"--config-revision", "2"};
        options.prepare = [](const std::string& root) {
            if (!InstallEarlier(root, false))
                return;
            good = Digest(Installed(root));
            const std::string documents = Documents(root), held = root + "/held";
            fs::rename(documents, held);
            fs::create_directories(documents);
            // Room for what is there and half a configuration more: the newer one, as large as the
            // installed one, does not fit.
            const std::uintmax_t page = 4096;
            std::uintmax_t pages = 0;
            for (const auto& entry : fs::recursive_directory_iterator(held))
                if (entry.is_regular_file())
                    pages += (entry.file_size() + page - 1) / page;
            pages += (fs::file_size(held + "/demo.config.db") + page - 1) / page / 2;
            const std::string mount = "mount -t tmpfs -o size=" + std::to_string(pages * page) + " tmpfs " + Quote(documents);
            if (std::system(mount.c_str()) != 0)
                return;
            mounted = documents;
            fs::copy(held, documents, fs::copy_options::recursive);
        };
        run = RunHomeClient(options);
    }
    static void TearDownTestSuite()
    {
        if (!mounted.empty())
            (void)!std::system(("umount " + Quote(mounted)).c_str());
        RemoveRun(run);
    }
    static RunResults* run;
    static std::string good, mounted;
};
RunResults* HomeClientFullDiskRun::run = nullptr;
std::string HomeClientFullDiskRun::good;
std::string HomeClientFullDiskRun::mounted;

TEST_F(HomeClientFullDiskRun, TheBadgeSaysWhyAndNothingInstalledIsLost)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "mounting a small file system needs root";
    ASSERT_FALSE(mounted.empty());
    EXPECT_EQ(0, run->playerStatus);
    EXPECT_EQ(good, Digest(Installed(run->root))) << "the installed configuration is byte-identical";
    EXPECT_NE(std::string::npos, run->playerOutput.find("Home: status label: Not enough space to keep the plan\n")) << run->playerOutput;
    EXPECT_FALSE(fs::exists(run->Documents() + "/demo.download")) << "the partial file is gone";
    EXPECT_NE(std::string::npos, run->playerOutput.find("Home: status label: out of date: not enough space to keep the plan\n"));
    ExpectPlanShown(*run);
}

// ---- a store that takes no change -----------------------------------------------------------

// A good configuration and the selected profile stored by an earlier session, then the Documents
// folder made read-only (a read-only bind mount: file modes would not stop a test running as root).
class HomeClientReadOnlyDocumentsRun : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (geteuid() != 0)
            return;
        RunOptions options;
        options.input = Ticks(kFrames);
        options.frames = kFrames;
        options.prepare = [](const std::string& root) {
            problem = "the earlier session's configuration was not installed";
            if (!InstallEarlier(root, false))
                return;
            good = Digest(Installed(root));
            store = Digest(Documents(root) + "/varav-local.db");
            const std::string documents = Quote(Documents(root));
            problem = "the bind mount failed";
            if (std::system(("mount --bind " + documents + " " + documents).c_str()) != 0)
                return;
            problem.clear();
            mounted = Documents(root);
            (void)!std::system(("mount -o remount,bind,ro " + documents).c_str());
        };
        run = RunHomeClient(options);
    }
    static void TearDownTestSuite()
    {
        if (!mounted.empty())
            (void)!std::system(("umount " + Quote(mounted)).c_str());
        RemoveRun(run);
    }
    static RunResults* run;
    static std::string good, store, mounted, problem;
};
RunResults* HomeClientReadOnlyDocumentsRun::run = nullptr;
std::string HomeClientReadOnlyDocumentsRun::good;
std::string HomeClientReadOnlyDocumentsRun::store;
std::string HomeClientReadOnlyDocumentsRun::mounted;
std::string HomeClientReadOnlyDocumentsRun::problem = "the run did not start";

TEST_F(HomeClientReadOnlyDocumentsRun, TheStoredPlanOpensAndTheLabelSaysWhyNothingIsSaved)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "a read-only bind mount needs root";
    ASSERT_FALSE(mounted.empty()) << problem;
    EXPECT_EQ(0, run->playerStatus);
    EXPECT_NE(std::string::npos, run->playerOutput.find("Home: status label: Changes can't be saved: the settings folder is read-only\n"))
        << run->playerOutput;
    EXPECT_NE(std::string::npos, run->playerOutput.find(kPlanReadyLog));
    EXPECT_EQ(std::string::npos, run->playerOutput.find("Attempt to write")) << "no write was tried";
    EXPECT_EQ(good, Digest(Installed(run->root)));
    EXPECT_EQ(store, Digest(run->Documents() + "/varav-local.db"));
    ExpectPlanShown(*run);
    ExpectOrangeLabel(*run);
}

// ---- the server stops while the plan is shown ------------------------------------------------

constexpr int kStoppedRunFrames = 900;
// Late enough for the simulator to be gone at 60 frames a second or fewer.
constexpr int kStoppedTapFrame = 700;

// The plan is up and its values answered; then the simulator stops, and the resident taps the trigger.
class HomeClientServerStoppedRun : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RunOptions options;
        options.frames = kStoppedRunFrames;
        std::ostringstream input;
        const Spot trigger = ElementCentre(ElementNamed("Coffee"), 480);
        for (int frame = 0; frame < kStoppedRunFrames; ++frame)
        {
            input << "tick " << frame / 60.0 << "\n";
            if (frame == kStoppedTapFrame)
                input << Tap(trigger);
        }
        options.input = input.str();
        options.during = [](SimulatorProcess& simulator, const std::atomic<bool>& playing) {
            // The state display's value answered: the plan asked for its values and has them.
            while (playing)
            {
                bool answered = false;
                for (const std::string& line : simulator.Lines())
                    answered = answered || (line.rfind("frame ", 0) == 0 && line.find("out kind=2 type=3 id=3005 ") != std::string::npos);
                if (answered)
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            simulator.Send("stop");
        };
        run = RunHomeClient(options);
    }
    static void TearDownTestSuite() { RemoveRun(run); }
    static RunResults* run;
};
RunResults* HomeClientServerStoppedRun::run = nullptr;

TEST_F(HomeClientServerStoppedRun, TheValuesAreMarkedOutOfDateAndATapSaysItWasNotSent)
{
    EXPECT_EQ(0, run->playerStatus);
    ASSERT_NE(std::string::npos, run->playerOutput.find("Home: plan ready"));
    EXPECT_NE(std::string::npos, run->playerOutput.find("Home: status label: out of date: ")) << run->playerOutput;
    EXPECT_NE(std::string::npos, run->playerOutput.find("not sent: not connected")) << run->playerOutput;
    // The trigger (the coffee machine) is back in its own colour, greyed as a value that may be out
    // of date, not left in the dimmed look of a value sent and unanswered.
    ASSERT_TRUE(run->pictureRead);
    const DemoElement& e = ElementNamed("Coffee");
    ASSERT_EQ(std::string(link::PlanKindTrigger), e.kind);
    const Spot at = ElementColourSpot(e, run->picture.height);
    const std::array<int, 3> seen = run->picture.At(at.x, at.y), greyed = StaleColour(Rgb(e.states[0]));
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(greyed[c], seen[c], 10) << "channel " << c;
    ExpectOrangeLabel(*run);
}

// ---- an unknown host -------------------------------------------------------------------------

// The selected profile names a host that does not resolve.
class HomeClientUnknownHostRun : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RunOptions options;
        // The run ends the frame after the first failure is told: the session rebuilds itself
        // a while later, and a loaded machine's last frame could fall in that while.
        options.input = HoldFor(Ticks(2), 1, "Home: session state ConnectFailed");
        options.frames = kFrames;
        options.everyLine = true;
        options.prepare = [](const std::string& root) { SaveProfile(root, "no-such-host.invalid"); };
        run = RunHomeClient(options);
    }
    static void TearDownTestSuite() { RemoveRun(run); }
    static RunResults* run;
};
RunResults* HomeClientUnknownHostRun::run = nullptr;

TEST_F(HomeClientUnknownHostRun, TheWholeReasonFitsOnTheBadge)
{
    EXPECT_EQ(0, run->playerStatus);
    EXPECT_TRUE(run->record.empty());
    int lines = 0;
    const std::string joined = LastStatusLabel(*run, lines);
    const std::string shown = joined;
    EXPECT_NE(std::string::npos, joined.find("no-such-host.invalid")) << run->playerOutput;
    EXPECT_EQ(std::string::npos, joined.find("...")) << "short enough to show whole: " << joined;
    EXPECT_GE(lines, 2) << "wrapped: " << shown;
    // The red badge is as tall as its lines: more than one line's height above the bottom edge.
    ASSERT_TRUE(run->pictureRead);
    const Picture& p = run->picture;
    int red = 0;
    for (int y = p.height - 1; y >= 0; --y)
    {
        const std::array<int, 3> c = p.At(p.width - 4, y);
        if (!(c[0] > 230 && c[1] < 40 && c[2] < 40))
            break;
        ++red;
    }
    EXPECT_GT(red, p.height / 20 + 4) << "one line is a twentieth of the screen's height";
}

// ---- a rejected password ----------------------------------------------------------------------

// Where the login panel puts the password field and the Connect button on the 640 x 480 screen.
constexpr Spot kPasswordField = {300, 211};
constexpr Spot kConnectButton = {408, 310};

// Ticks, and from `correction` on the resident types the right password and taps Connect.
std::string CorrectionScript(int frames, int correction)
{
    std::ostringstream out;
    for (int frame = 0; frame < frames; ++frame)
    {
        out << "tick " << frame / 60.0 << "\n";
        if (frame == correction)
            out << Tap(kPasswordField);
        if (frame == correction + 5)
            out << "text not-demo\n";
        if (frame == correction + 6)
            out << "done\n";
        if (frame == correction + 15)
            out << Tap(kConnectButton);
    }
    return out.str();
}

// The simulator wants another password than the stored profile's.
RunResults* RunRejected(int frames, int correction)
{
    RunOptions options;
    options.frames = frames;
    options.input = CorrectionScript(frames, correction);
    options.simulatorArguments = {"--password", "not-demo", "--max-seconds", kSimulatorSeconds};
    options.everyLine = true;
    return RunHomeClient(options);
}

size_t Hellos(const RunResults& run, const std::string& outcome)
{
    size_t count = 0;
    for (const std::string& line : run.simulatorLines)
        count += line.rfind("hello ", 0) == 0 && line.find(" up user=demo " + outcome) != std::string::npos ? 1 : 0;
    return count;
}

// Nobody corrects the password; the run lasts past the time of a fourth attempt (5 s, then one
// every 10 s) at 60 frames a second or fewer.
class HomeClientRejectedPasswordRun : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { run = RunRejected(1650, -100); }
    static void TearDownTestSuite() { RemoveRun(run); }
    static RunResults* run;
};
RunResults* HomeClientRejectedPasswordRun::run = nullptr;

TEST_F(HomeClientRejectedPasswordRun, ThreeRejectionsStopTheRetriesAndSayWhy)
{
    EXPECT_EQ(0, run->playerStatus);
    EXPECT_EQ(3u, Hellos(*run, "rejected"));
    int lines = 0;
    EXPECT_EQ("user name or password not accepted; not tried again until the profile is changed", LastStatusLabel(*run, lines))
        << run->playerOutput;
    EXPECT_GE(lines, 2);
    EXPECT_EQ(1, QueryNumber(run->Documents() + "/varav-local.db", "SELECT count(*) FROM server_profile"));
    // The refusal is a failure, on stderr with the rest of the run's failures; the label's lines are not.
    EXPECT_NE(std::string::npos, run->playerErrors.find("Home: session state Rejected: user name or password not accepted"))
        << run->playerErrors;
    EXPECT_EQ(std::string::npos, run->playerErrors.find("Session: status label shows")) << run->playerErrors;
}

// The reason is told so that it can be read: in the bottom-right corner, each line as tall as a tab
// name, its letters standing out from the label's colour by 4.5:1 or more; and nothing of the
// application's data folder is shown.
TEST_F(HomeClientRejectedPasswordRun, TheReasonReadsOnTheLabel)
{
    ASSERT_TRUE(run->pictureRead);
    const Picture& p = run->picture;
    // The label: the extent of its colour, the corner's pixel, around the corner.
    const std::array<int, 3> colour = p.At(p.width - 2, p.height - 2);
    auto isLabel = [&colour](const std::array<int, 3>& c) {
        return std::abs(c[0] - colour[0]) + std::abs(c[1] - colour[1]) + std::abs(c[2] - colour[2]) < 30;
    };
    int left = p.width - 2, top = p.height - 2;
    while (left > 0 && isLabel(p.At(left - 1, p.height - 2)))
        --left;
    while (top > 0 && isLabel(p.At(p.width - 2, top - 1)))
        --top;
    ASSERT_LT(left, p.width - 40) << "no label in the corner";
    // Its text: the pixels far from its colour, and the rows of its first line.
    std::array<int, 3> ink = colour;
    std::vector<bool> inked(size_t(p.height), false);
    // Clear of the label's edges, where it blends into what lies around it.
    for (int y = top + 2; y < p.height; ++y)
        for (int x = left + 8; x < p.width; ++x)
        {
            const std::array<int, 3> c = p.At(x, y);
            if (Contrast(c, colour) > 2.0)
                inked[size_t(y)] = true;
            if (Contrast(c, colour) > Contrast(ink, colour))
                ink = c;
        }
    int first = top + 2;
    while (first < p.height && !inked[size_t(first)])
        ++first;
    int last = first;
    while (last + 1 < p.height && inked[size_t(last + 1)])
        ++last;
    ASSERT_LT(first, p.height) << "the label shows no text";
    EXPECT_GE(last - first + 1, kTabNameRows) << "rows " << first << " to " << last;
    EXPECT_GE(Contrast(ink, colour), 4.5) << ink[0] << "," << ink[1] << "," << ink[2] << " on " << colour[0] << "," << colour[1] << ","
                                          << colour[2];
    const std::string shown = LastStatusLabel(*run);
    EXPECT_EQ(std::string::npos, shown.find('/')) << shown;
    for (const fs::path& part : fs::path(run->root + "/app"))
        if (part.string().size() > 1)
        {
            EXPECT_EQ(std::string::npos, shown.find(part.string())) << shown;
        }
}

// The resident corrects the password after the first rejection and taps Connect.
class HomeClientCorrectedPasswordRun : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { run = RunRejected(900, 360); }
    static void TearDownTestSuite() { RemoveRun(run); }
    static RunResults* run;
};
RunResults* HomeClientCorrectedPasswordRun::run = nullptr;

TEST_F(HomeClientCorrectedPasswordRun, TheCorrectedPasswordLogsInAndTheProfileStaysOneRow)
{
    EXPECT_EQ(0, run->playerStatus);
    EXPECT_GE(Hellos(*run, "rejected"), 1u);
    EXPECT_LE(Hellos(*run, "rejected"), 3u);
    EXPECT_EQ(1u, Hellos(*run, "accepted")) << "the typed password replaced the stored one instead of adding to it";
    EXPECT_EQ(1, QueryNumber(run->Documents() + "/varav-local.db", "SELECT count(*) FROM server_profile"));
    EXPECT_EQ(1, QueryNumber(run->Documents() + "/varav-local.db", "SELECT count(*) FROM server_profile WHERE selected = 1"));
    ExpectPlanShown(*run);
}
// ---- a port no connection can use, typed into the form ------------------------------------------

// The rows of the form are 0.16 units apart, 240 pixels a unit: the address two rows over the password.
constexpr Spot kAddressField = {kPasswordField.x, kPasswordField.y - 77};
// The user field, moved down under the refusal's two lines.
constexpr Spot kUserField = {kPasswordField.x, kPasswordField.y - 8};

// The stored password is refused, so the form stays; from `typing` on the resident types a "9" after
// the address's port, 366999 or so, taps Connect, then types into the user field.
RunResults* RunRefusedPort(int frames, int typing)
{
    RunOptions options;
    options.frames = frames;
    std::ostringstream out;
    for (int frame = 0; frame < frames; ++frame)
    {
        out << "tick " << frame / 60.0 << "\n";
        if (frame == typing)
            out << Tap(kAddressField);
        if (frame == typing + 5)
            out << "text 9\n";
        if (frame == typing + 6)
            out << "done\n";
        if (frame == typing + 15)
            out << Tap(kConnectButton);
        if (frame == typing + 60)
            out << Tap(kUserField);
        if (frame == typing + 65)
            out << "text x\n";
        if (frame == typing + 66)
            out << "done\n";
    }
    options.input = out.str();
    options.simulatorArguments = {"--password", "not-demo", "--max-seconds", kSimulatorSeconds};
    options.everyLine = true;
    return RunHomeClient(options);
}

class HomeClientRefusedPortRun : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { run = RunRefusedPort(600, 360); }
    static void TearDownTestSuite() { RemoveRun(run); }
    static RunResults* run;
};
RunResults* HomeClientRefusedPortRun::run = nullptr;

TEST_F(HomeClientRefusedPortRun, TheFormSaysWhyUnderTheAddressAndSavesNothing)
{
    ASSERT_EQ(0, run->playerStatus) << run->playerOutput;
    ASSERT_TRUE(run->pictureRead);
    EXPECT_NE(std::string::npos, run->playerOutput.find("the port is a number from 1 to 65535")) << run->playerOutput;
    EXPECT_EQ(0, QueryNumber(run->Documents() + "/varav-local.db", "SELECT count(*) FROM server_profile WHERE address LIKE '%9'"));
    EXPECT_EQ(1, QueryNumber(run->Documents() + "/varav-local.db", "SELECT count(*) FROM server_profile"));
    // Its two lines under the address field, in the last frame, after the user field was typed
    // into: the ink between the address's row and the user's, from the field's left on, some
    // thirty characters wide. Under the last row it read as the password's; with no box it was
    // not drawn at all.
    const Picture& p = run->picture;
    int rows = 0, left = p.width, right = -1;
    for (int y = kAddressField.y + 12; y < kAddressField.y + 55; ++y)
    {
        bool inked = false;
        for (int x = kAddressField.x - 60; x < p.width - 40; ++x)
        {
            const std::array<int, 3> c = p.At(x, y);
            if (c[0] + c[1] + c[2] < 3 * 128)
            {
                inked = true;
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        rows += inked;
    }
    EXPECT_GE(rows, 14) << "no two lines under the address";
    EXPECT_LT(left, kAddressField.x - 20) << "not from the field's left";
    EXPECT_GE(right - left, 150) << "cut short";
    EXPECT_LT(right, kAddressField.x + 200) << "past the field";
}

// ---- a plan that passes the check and fails to build -------------------------------------------

// The demo's configuration with the bath's picture damaged past its header: its signature and
// header chunk whole, so the check weighs it as the decoder that decodes it reads it (size and
// kind, no pixel), and every byte from its first data chunk's on garbage, as a server's disk or a
// cut copy might leave it. The build meets it when it decodes the plan's pictures, after the plan
// is laid out: the failure a real plan meets, with no hook in the client.
bool WriteDamagedPicturePlan(const std::string& path)
{
    const DemoArea& bath = DemoAreas().back();
    std::vector<DemoImage> images = DemoImages();
    bool damaged = false;
    for (DemoImage& image : images)
    {
        if (image.name != bath.image && (bath.image.size() <= 2 || image.name != bath.image.substr(2)))
            continue;
        const uint8_t data[] = {'I', 'D', 'A', 'T'};
        const auto at = std::search(image.data.begin(), image.data.end(), std::begin(data), std::end(data));
        if (at == image.data.end())
            return false;
        // Garbage rows in one chunk whose length and checksum hold: the check, which reads the
        // chunks' checksums, takes the picture; its decoder does not.
        const std::vector<uint8_t> garbage = RandomBytes(size_t(image.data.end() - (at + 4)), 29);
        std::vector<uint8_t> png(image.data.begin(), at - 4);
        for (int shift = 24; shift >= 0; shift -= 8)
            png.push_back(uint8_t(garbage.size() >> shift));
        std::vector<uint8_t> chunk(std::begin(data), std::end(data));
        chunk.insert(chunk.end(), garbage.begin(), garbage.end());
        png.insert(png.end(), chunk.begin(), chunk.end());
        const uLong sum = crc32(0, chunk.data(), uInt(chunk.size()));
        for (int shift = 24; shift >= 0; shift -= 8)
            png.push_back(uint8_t(sum >> shift));
        image.data = png;
        damaged = true;
    }
    std::string error;
    return damaged && WriteConfigurationDatabase(path, DemoPlanJson(1), images, &error);
}

// What the client has when the failing plan comes: the good plan, served first, built and shown
// connected before the failing one replaces it on the server (which then says its configuration
// changed); no plan, at a first start; or the failing plan installed with the good one kept beside
// it, as a run of the first kind leaves them, at its next start.
enum class BeforeFailure
{
    ShownPlan,
    NoPlan,
    KeptPlan,
};
struct FailedBuildCase
{
    const char* name;
    BeforeFailure before;
};
const FailedBuildCase kFailedBuildCases[] = {
    {"over a good plan", BeforeFailure::ShownPlan}, {"at a first start", BeforeFailure::NoPlan}, {"at the next start", BeforeFailure::KeptPlan}};

struct FailedBuildRun
{
    RunResults* run = nullptr;
    std::string good, damaged, root;
};

// What the client logs when a build fails, and when the last good plan is built in its place.
constexpr const char* kBuildFailedLog = "Home: the plan could not be built";
constexpr const char* kLastGoodLog = "Home: showing the last good plan again";
// The frames a run goes on for once what it waits for has come: the label and the plan settled.
constexpr int kFailedBuildSettleFrames = 240;

// Ticks with a wait for each text at its frame, in turn, then the settling frames and the end.
std::string WaitingScript(const std::vector<std::string>& waits)
{
    std::ostringstream out;
    const int frames = 10 * int(waits.size()) + kFailedBuildSettleFrames;
    for (int frame = 0; frame < frames; ++frame)
    {
        out << "tick " << frame / 60.0 << "\n";
        if (frame > 0 && frame % 10 == 0 && size_t(frame / 10) <= waits.size())
            out << "wait " << waits[size_t(frame / 10) - 1] << "\n";
    }
    out << "quit\n";
    return out.str();
}

// Whether the log holds the text, by the time given.
bool LogShows(const std::string& path, const std::string& text, double seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end)
    {
        std::ifstream in(path, std::ios::binary);
        const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (log.find(text) != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

class HomeClientFailedBuildRun : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        std::string error;
        for (const FailedBuildCase& c : kFailedBuildCases)
        {
            FailedBuildRun& r = runs[&c - kFailedBuildCases];
            char pattern[] = "/tmp/varav-failed-build-XXXXXX";
            const int fd = mkstemp(pattern);
            if (fd >= 0)
                close(fd);
            r.damaged = pattern;
            if (!WriteDamagedPicturePlan(r.damaged))
                continue;
            const std::string served = r.damaged + ".served";
            const bool shown = c.before == BeforeFailure::ShownPlan;
            if (shown && !WriteConfigurationDatabase(served, DemoPlanJson(1), DemoImages(), &error))
                continue;
            if (!shown)
                fs::copy_file(r.damaged, served, fs::copy_options::overwrite_existing);
            if (shown)
                r.good = Digest(served);
            RunOptions options;
            options.everyLine = true;
            options.frames = kPlanWaitFrames;
            options.simulatorArguments = {"--config-file", served};
            // Over a good plan: its own ready, then the last good one's once the failing one is
            // served; at the next start the last good one's (the server announces the installed
            // file while it builds or after, and neither is built again).
            options.input = shown                                  ? WaitingScript({kPlanReadyLog, kPlanReadyLog})
                            : c.before == BeforeFailure::KeptPlan ? WaitingScript({kPlanReadyLog})
                                                                   : WaitingScript({kBuildFailedLog});
            std::string* root = &r.root;
            std::string* good = &r.good;
            const bool kept = c.before == BeforeFailure::KeptPlan;
            options.prepare = [root, good, kept, damaged = r.damaged](const std::string& at) {
                *root = at;
                if (!kept || !InstallEarlier(at, false))
                    return;
                // The good plan kept, the failing one installed under the digest its record names
                // and the server announces.
                fs::copy_file(Installed(at), Installed(at) + ".last-good");
                fs::copy_file(damaged, Installed(at), fs::copy_options::overwrite_existing);
                if (RunSql(Documents(at) + "/varav-local.db", "UPDATE stored_file SET digest = '" + Digest(damaged) + "' WHERE name = 'demo'"))
                    *good = Digest(Installed(at) + ".last-good");
            };
            if (shown)
                options.during = [root, served, damaged = r.damaged](SimulatorProcess& simulator, const std::atomic<bool>& playing) {
                    while (playing && !LogShows(*root + "/player.log", kPlanReadyLog, 0.2))
                        ;
                    if (!playing)
                        return;
                    // The file the simulator reads again, whole in one rename; then it says its
                    // configuration changed, as a server does once the installation is edited.
                    fs::copy_file(damaged, served + ".next", fs::copy_options::overwrite_existing);
                    fs::rename(served + ".next", served);
                    simulator.Send("config-revision 1");
                    simulator.Send("push 2 1010003 3 0");
                };
            r.run = RunHomeClient(options);
            fs::remove(served);
        }
    }
    static void TearDownTestSuite()
    {
        for (FailedBuildRun& r : runs)
        {
            RemoveRun(r.run);
            std::error_code error;
            fs::remove(r.damaged, error);
        }
    }
    static FailedBuildRun runs[std::size(kFailedBuildCases)];
};
FailedBuildRun HomeClientFailedBuildRun::runs[std::size(kFailedBuildCases)];

TEST_F(HomeClientFailedBuildRun, TheServedPlanIsInstalledAndItsBuildFailureLogged)
{
    for (const FailedBuildCase& c : kFailedBuildCases)
    {
        const FailedBuildRun& r = runs[&c - kFailedBuildCases];
        ASSERT_NE(nullptr, r.run) << c.name;
        EXPECT_EQ(0, r.run->playerStatus) << c.name << "\n" << r.run->playerOutput;
        // It passed the check: installed as any plan is, the stored form unchanged.
        EXPECT_EQ(Digest(r.damaged), Digest(Installed(r.run->root))) << c.name << "\n" << r.run->playerOutput;
        EXPECT_NE(std::string::npos, r.run->playerOutput.find("floor plan: loading ends: ")) << c.name;
        EXPECT_EQ(1u, CountOf(r.run->playerOutput, kBuildFailedLog)) << c.name << ": built once, not again and again";
    }
}

TEST_F(HomeClientFailedBuildRun, OverAGoodPlanTheGoodPlanIsBuiltAgainAndTheLabelSaysSo)
{
    for (const FailedBuildCase& c : kFailedBuildCases)
    {
        if (c.before == BeforeFailure::NoPlan)
            continue;
        const FailedBuildRun& r = runs[&c - kFailedBuildCases];
        ASSERT_NE(nullptr, r.run) << c.name;
        ASSERT_FALSE(r.good.empty()) << c.name;
        const std::string& out = r.run->playerOutput;
        const size_t failed = out.find(kBuildFailedLog);
        ASSERT_NE(std::string::npos, failed) << c.name << "\n" << out;
        // Over a shown plan, the good plan was shown before the failing one came.
        if (c.before == BeforeFailure::ShownPlan)
        {
            EXPECT_LT(out.find(kPlanReadyLog), failed) << c.name;
        }
        EXPECT_LT(failed, out.find(kLastGoodLog)) << c.name;
        EXPECT_LT(out.find(kLastGoodLog), out.rfind(kPlanReadyLog)) << c.name;
        // The good plan is kept beside the installed one, byte for byte, while its successor's build fails.
        EXPECT_EQ(r.good, Digest(Installed(r.run->root) + ".last-good")) << c.name;
        EXPECT_EQ("The home's new plan could not be shown; the last good one is shown", LastStatusLabel(*r.run)) << c.name << "\n" << out;
        // The good plan whole on the last frame, its values answered by the server (the file it
        // serves brings no parameter table: all 0), under the label in the colour of a plan not up
        // to date.
        ExpectPlanShown(*r.run, true);
        ExpectOrangeLabel(*r.run);
        // The good plan built again whole: nothing of any build is left half made. (The first good
        // plan may still be building its other levels when the failing one comes, on a loaded
        // machine, so only the last build is sure to end whole.)
        const size_t whole = out.rfind("floor plan: every level built");
        ASSERT_NE(std::string::npos, whole) << c.name << "\n" << out;
        EXPECT_LT(out.rfind(kPlanReadyLog), whole) << c.name << "\n" << out;
        EXPECT_LT(failed, whole) << c.name << "\n" << out;
    }
}

TEST_F(HomeClientFailedBuildRun, AtAFirstStartNoPlanShowsAndTheLabelSaysSo)
{
    const FailedBuildRun& r = runs[1];
    ASSERT_EQ(BeforeFailure::NoPlan, kFailedBuildCases[1].before);
    ASSERT_NE(nullptr, r.run);
    const std::string& out = r.run->playerOutput;
    EXPECT_EQ(std::string::npos, out.find(kPlanReadyLog)) << out;
    EXPECT_EQ(std::string::npos, out.find(kLastGoodLog)) << out;
    EXPECT_FALSE(fs::exists(Installed(r.run->root) + ".last-good"));
    EXPECT_EQ("The home's plan could not be shown", LastStatusLabel(*r.run)) << out;
    ASSERT_TRUE(r.run->pictureRead);
    const Picture& p = r.run->picture;
    // No half-built page: beside the connection panel (the middle of the frame, 140 to 500 pixels
    // across) and above the label the frame is the screen's own ground, one colour, with none of
    // the plan's picture behind it (the walls of its rooms), nor its level column, nor the kitchen.
    const std::array<int, 3> ground = p.At(2, 2);
    int farthest = 0;
    for (int y = 0; y < p.height - 80; y += 2)
        for (int x = 0; x < p.width; x += 2)
            if (x < 135 || x > 505)
                farthest = std::max(farthest, Distance(p.At(x, y), ground));
    EXPECT_LT(farthest, 12) << "something of a plan beside the panel";
    // The badge in the error colour, red, with the reason.
    const std::array<int, 3> label = p.At(p.width - 4, p.height - 4);
    EXPECT_GT(label[0], 230);
    EXPECT_LT(label[1], 40);
    EXPECT_LT(label[2], 40);
}

} // namespace home_client_faults
