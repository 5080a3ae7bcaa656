// The whole home client as `make run` runs it: the home-server simulator and the player as
// processes, headless on llvmpipe. The first profile is stored by the console client's save-only
// mode, the player runs the build's Data on a fresh application-data folder, and the cases read
// what the run left: the simulator's record of every frame, the client's files, the last frame's
// picture, and how both processes ended.

#include "HomeClientRun.h"

namespace home_client_run
{
using namespace homeclient;

constexpr int kHomeClientRunScreenWidth = 640;
constexpr int kHomeClientRunScreenHeight = 480;
constexpr int kHomeClientRunFrames = 420;
// The tap on the trigger, late enough for the plan to be there.
constexpr int kTapFrame = 300;

// One tick a frame; the trigger tapped at kTapFrame; the presence beacon seen every half second,
// from before the plan can be there to after the run has ended.
std::string HomeClientRunInputScript(int frames = kHomeClientRunFrames)
{
    std::ostringstream out;
    for (int half = 1; half <= 240; ++half)
        out << "beacon " << half / 2.0 << " " << kDemoBeaconRegion << " " << kDemoBeaconUuid << " " << kDemoBeaconMajor << " "
            << kDemoBeaconMinor << " near -60 1.5\n";
    const Spot trigger = ElementCentre(ElementNamed("Coffee"), kHomeClientRunScreenHeight);
    for (int frame = 0; frame < frames; ++frame)
    {
        out << "tick " << frame / 60.0 << "\n";
        if (frame == kTapFrame)
            out << "touch 0 began " << trigger.x << " " << trigger.y << " 1\n";
        if (frame == kTapFrame + 1)
            out << "touch 0 ended " << trigger.x << " " << trigger.y << " 1\n";
    }
    return out.str();
}

class HomeClientRun : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { run = RunClient("push 2 3005 3 1"); }

    // One whole run; `push` goes to the simulator once the state display's value has been answered.
    // With `holdFor`, the run's last second waits until the client has logged it.
    static RunResults* RunClient(const std::string& push, int frames = kHomeClientRunFrames, const std::string& holdFor = "",
                                 std::function<void(const std::string& root)> prepare = nullptr)
    {
        RunOptions options;
        options.prepare = std::move(prepare);
        options.captureFramerate = kScriptedTapFramerate;
        options.input = HomeClientRunInputScript(frames);
        options.frames = frames;
        if (!holdFor.empty())
        {
            options.input = HoldFor(options.input, frames - 60, holdFor);
            options.frames = frames + kPlanWaitFrames;
        }
        options.push = push;
        return RunHomeClient(options);
    }
    static void TearDownTestSuite()
    {
        KeepFirstStart(run);
        RemoveRun(run);
    }
    // What a later start is compared with: the first plain run's cache folder, its picture and the
    // values its plan asked for.
    static void KeepFirstStart(const RunResults* start)
    {
        if (start == nullptr || !firstCaches.empty())
            return;
        char pattern[] = "/tmp/varav-home-client-caches-XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            return;
        std::error_code error;
        fs::copy(start->root + "/app/Caches", pattern, fs::copy_options::recursive, error);
        firstCaches = pattern;
        firstPicture = start->picture;
        firstQueries = Queries(*start);
    }
    static std::vector<unsigned> Queries(const RunResults& r)
    {
        std::vector<unsigned> ids;
        for (const Recorded& entry : r.record)
            if (entry.incoming && entry.kind == kQuery && entry.type == kUInt32 && entry.id >= 3000 && entry.id < 4000)
                ids.push_back(entry.id);
        return ids;
    }
    static size_t Count(const std::string& text, const std::string& part) { return CountOf(text, part); }
    static size_t FindIncoming(unsigned id, int type, size_t from = 0) { return FindIncomingIn(*run, id, type, from); }

    static RunResults* run;
    static std::string firstCaches;
    static Picture firstPicture;
    static std::vector<unsigned> firstQueries;
};
RunResults* HomeClientRun::run = nullptr;
std::string HomeClientRun::firstCaches;
Picture HomeClientRun::firstPicture;
std::vector<unsigned> HomeClientRun::firstQueries;

TEST_F(HomeClientRun, TheClientLogsInWithTheStoredProfileAndDownloadsTheConfiguration)
{
    ASSERT_EQ(0, run->playerStatus) << run->playerOutput;
    // The hellos, the bind, the initial requests in their order, then the download.
    const std::array<std::array<int, 2>, 9> steps = {{{kUpstreamHello, kBytes},
                                                      {kDownstreamHello, kBytes},
                                                      {kBindDownstream, kUInt64},
                                                      {kConfigurationName, kByte},
                                                      {kConfigurationDigest, kByte},
                                                      {kMessage09, kByte},
                                                      {kMessage28, kByte},
                                                      {kKeepAlive, kByte},
                                                      {kConfigurationFile, kString}}};
    size_t at = 0;
    for (const auto& step : steps)
    {
        const size_t found = FindIncoming(unsigned(step[0]), step[1], at);
        ASSERT_NE(std::string::npos, found) << "no " << step[0] << " after frame " << at;
        at = found + 1;
    }
    // The hellos went to two connections, the bind on the upstream one.
    const Recorded& up = run->record[FindIncoming(kUpstreamHello, kBytes)];
    const Recorded& down = run->record[FindIncoming(kDownstreamHello, kBytes)];
    EXPECT_NE(up.connection, down.connection);
    EXPECT_EQ(up.connection, run->record[FindIncoming(kBindDownstream, kUInt64)].connection);
    // The simulator accepted the demo user: a rejected hello would have ended the session there.
    bool accepted = false;
    for (const std::string& line : run->simulatorLines)
        accepted = accepted || (line.find("hello ") == 0 && line.find("user=" + std::string(kDemoUser)) != std::string::npos &&
                                line.find("accepted") != std::string::npos);
    EXPECT_TRUE(accepted);
    EXPECT_EQ(1u, Count(run->playerOutput, "Home: configuration available")) << run->playerOutput;
    EXPECT_EQ(0u, Count(run->playerOutput, "NullReferenceException")) << run->playerOutput;
    // The engine finds the font's managed method, which it calls after rebuilding a font texture.
    EXPECT_EQ(0u, Count(run->playerOutput, "Unable to find method InvokeFontTextureRebuildCallback_Internal")) << run->playerOutput;
    // And the GUI pass bracket that it runs around every OnGUI, and the call of window functions.
    for (const char* method : {"Unable to find method BeginGUI", "Unable to find method EndGUI", "Unable to find method CallWindowDelegate"})
        EXPECT_EQ(0u, Count(run->playerOutput, method)) << method << "\n" << run->playerOutput;
    // The text API's value types and generator are in the engine assembly the class table reads.
    for (const char* type : {"CharacterInfo", "TextGenerator", "UIVertex", "UICharInfo", "UILineInfo"})
        EXPECT_EQ(0u, Count(run->playerOutput, std::string("Unable to find type [VaravEngine.dll]VaravEngine.") + type))
            << type << "\n" << run->playerOutput;
    // The home's failures name their operation; none is logged.
    for (size_t at = run->playerOutput.find("Home: "); at != std::string::npos; at = run->playerOutput.find("Home: ", at + 1))
        EXPECT_EQ(std::string::npos, run->playerOutput.substr(at, run->playerOutput.find('\n', at) - at).find(" failed"))
            << run->playerOutput.substr(at, 120);
}

// The database and the configuration lie in the persistent folder; the one profile is the one the
// console stored, its password not in clear.
TEST_F(HomeClientRun, TheClientHoldsItsDatabaseTheProfileAndTheConfiguration)
{
    const std::string database = run->Documents() + "/varav-local.db";
    ASSERT_TRUE(fs::exists(database));
    EXPECT_TRUE(fs::exists(run->Documents() + "/demo" + std::string(link::ConfigurationFileSuffix)));
    sqlite3* db = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr));
    auto rows = [db](const char* sql) {
        std::vector<std::string> out;
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK)
            while (sqlite3_step(s) == SQLITE_ROW)
                out.push_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
        return out;
    };
    const std::vector<std::string> passwords = rows("SELECT password FROM server_profile");
    ASSERT_EQ(1u, passwords.size());
    EXPECT_EQ(std::string::npos, passwords[0].find(std::string(kDemoPassword)));
    EXPECT_EQ(1u, rows("SELECT digest FROM stored_file").size());
    sqlite3_close(db);
    // The panel's values are never logged.
    EXPECT_EQ(std::string::npos, run->playerOutput.find("127.0.0.1:")) << run->playerOutput;
}

// The plan named after the login user is shown once, then every registered parameter is asked for
// once, in the order the plan registered them.
TEST_F(HomeClientRun, ThePlanOfTheUserIsReadyOnceAndAsksForTheValuesOfTheAreaShownInOrder)
{
    EXPECT_EQ(1u, Count(run->playerOutput, "Home: plan ready")) << run->playerOutput;
    std::vector<unsigned> queried;
    for (const Recorded& r : run->record)
        if (r.incoming && r.kind == kQuery && r.type == kUInt32 && r.id >= 3000 && r.id < 4000)
        {
            EXPECT_EQ(r.id, r.value);
            queried.push_back(r.id);
        }
    // The ids in the order the plan builds its elements; the groups register two each. The run
    // shows the kitchen only, and the other areas are built, and ask, when first shown.
    std::vector<unsigned> expected;
    for (const DemoElement& e : DemoElements())
    {
        if (e.kind == link::PlanKindText || e.kind == link::PlanKindLink || e.area != 0)
            continue;
        if (e.kind == link::PlanKindGauge)
            expected.push_back(3001);
        else if (e.kind == link::PlanKindDimmer)
            expected.insert(expected.end(), {3020, 3021});
        else if (e.kind == link::PlanKindTwoCommands)
            expected.insert(expected.end(), {3010, 3022});
        else
            expected.push_back(e.id);
    }
    // An element whose widget the client does not have is left out, and only that one.
    std::vector<unsigned> present;
    for (unsigned id : expected)
        if (std::find(queried.begin(), queried.end(), id) != queried.end())
            present.push_back(id);
    EXPECT_EQ(present, queried);
    EXPECT_GE(queried.size(), expected.size() - 1);
}

// The last frame: the kitchen, the area shown first. Each of its elements shows its look's colour
// where the plan puts it: the switch and the trigger (full again after its echo) their first
// state's, the colour light the look of a colour that is not black, the dimmer the off
// button of its panel, and the state display its second state after the push.
TEST_F(HomeClientRun, TheLastFrameShowsEachElementInItsColourWhereThePlanPutsIt)
{
    ASSERT_TRUE(run->pictureRead);
    const Picture& p = run->picture;
    ASSERT_EQ(kHomeClientRunScreenWidth, p.width);
    ASSERT_EQ(kHomeClientRunScreenHeight, p.height);
    const std::array<int, 3> first = p.At(0, 0);
    bool varied = false;
    for (int y = 0; y < p.height && !varied; y += 4)
        for (int x = 0; x < p.width && !varied; x += 4)
            varied = p.At(x, y) != first;
    EXPECT_TRUE(varied);
    const struct
    {
        const char* name;
        DemoColour colour;
    } looks[] = {{"Dining light", ElementNamed("Dining light").states[0]},
                 {"Coffee", ElementNamed("Coffee").states[0]},
                 {"Counter light", ElementNamed("Counter light").states[1]},
                 {"Window", ElementNamed("Window").states[1]}};
    for (const auto& look : looks)
    {
        const DemoElement& e = ElementNamed(look.name);
        ASSERT_EQ(0, e.area) << look.name;
        const Spot at = ElementColourSpot(e, p.height);
        const std::array<int, 3> seen = p.At(at.x, at.y);
        const std::array<int, 3> expected = Rgb(look.colour);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(expected[c], seen[c], 6) << look.name << " channel " << c;
    }
    // The dimmer copies its panel's off button, styled by the switch's own definition: not the
    // element's own colour, and darker than the light it is when on.
    const DemoElement& dimmer = ElementNamed("Island light");
    const Spot at = ElementColourSpot(dimmer, p.height);
    const std::array<int, 3> seen = p.At(at.x, at.y);
    EXPECT_GT(std::abs(seen[0] - dimmer.states[0].r) + std::abs(seen[1] - dimmer.states[0].g) + std::abs(seen[2] - dimmer.states[0].b), 60)
        << seen[0] << " " << seen[1] << " " << seen[2];
    EXPECT_LT(seen[0] + seen[1] + seen[2], 3 * 128) << seen[0] << " " << seen[1] << " " << seen[2];
}

// Behind the kitchen's elements its picture: many colours (walls, furniture, its name), the wall
// colour where the picture draws the wall; the names of the levels stand inside their buttons.
TEST_F(HomeClientRun, TheKitchenPictureShowsBehindItsElementsAndTheLevelsAreNamed)
{
    ASSERT_TRUE(run->pictureRead);
    const Picture& p = run->picture;
    std::vector<std::array<int, 3>> colours;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (colours.size() < 1000 && std::find(colours.begin(), colours.end(), p.At(x, y)) == colours.end())
                colours.push_back(p.At(x, y));
    EXPECT_GE(colours.size(), 40u);
    const DemoArea& kitchen = DemoAreas()[0];
    const Spot wall = PlanSpot(kDemoWallSpotX, kDemoWallSpotY, p.height);
    const std::array<int, 3> seen = p.At(wall.x, wall.y), expected = Rgb(kitchen.wall);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(expected[c], seen[c], 6) << "channel " << c;
    // The floor inside the wall, below the counter, is the floor's colour, so the wall is the
    // picture's and not a plain frame.
    const Spot floor = PlanSpot(kDemoWallInset + kDemoWallThickness + 30, 250, p.height);
    const std::array<int, 3> floorSeen = p.At(floor.x, floor.y), floorColour = Rgb(kitchen.floor);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(floorColour[c], floorSeen[c], 6) << "channel " << c;
    // The column's rows (two levels and the plan button) are 0.3 units each, centred on the screen's
    // height; each level's name stands inside its own button, in the middle, clear of its rim.
    const int row = int(0.3 * p.height / 2), rows = int(std::size(kDemoLevelNames)) + 1;
    const int top = p.height / 2 - rows * row / 2;
    for (int index = 0; index < rows; ++index)
    {
        const int rowTop = top + index * row;
        const auto [first, last] = LightInkRows(p, 8, row - 14, rowTop, rowTop + row);
        if (index == rows - 1)
        {
            // The plan button has no name but its style's pictogram, the settings' light cog.
            EXPECT_GE(first, 0) << "no pictogram on the plan button";
            continue;
        }
        ASSERT_GE(first, 0) << kDemoLevelNames[index] << " is not in its button";
        EXPECT_GE(first, rowTop + 6) << kDemoLevelNames[index] << ": rows " << first << "-" << last << " of " << rowTop << "-" << rowTop + row;
        EXPECT_LE(last, rowTop + row - 6) << kDemoLevelNames[index] << ": rows " << first << "-" << last << " of " << rowTop << "-" << rowTop + row;
        EXPECT_NEAR(rowTop + row / 2, (first + last) / 2, 6) << kDemoLevelNames[index];
    }
}

// Beside the plan: the level column's panel colour, white at a tenth, over the page at the left edge
// (above and below the level buttons), and at the bottom-right corner the session's label at rest:
// a whole mark that reads "connected", its word at 4.5 to 1 at least against the label's green.
// Nothing of the plan lies over either.
TEST_F(HomeClientRun, TheLevelColumnAndTheConnectedMarkShowBesideThePlan)
{
    ASSERT_TRUE(run->pictureRead);
    const Picture& p = run->picture;
    // The plan picture, behind an area drawn without its frame: its margin reaches the screen's edges.
    const DemoPicture& plan = DemoPictureNamed(std::string(kDemoPlanImage));
    ASSERT_EQ(kDemoPlanWidth, plan.width);
    auto planAt = [&](int x, int y) { return plan.At(x * plan.width / p.width, y * plan.height / p.height); };
    for (int y : {4, p.height - 4})
    {
        const std::array<int, 3> page = planAt(2, y);
        const std::array<int, 3> seen = p.At(2, y);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(page[c] + 0.1 * (255 - page[c]), seen[c], 1.5) << "channel " << c << " at y " << y;
        EXPECT_GT(seen[2], page[2]) << "the panel lightens the page";
    }
    // The label's extent along its lowest row and up its right edge: where the page turns green.
    auto greened = [&](int x, int y) {
        const std::array<int, 3> page = planAt(x, y), seen = p.At(x, y);
        return page[0] - seen[0] > 4 && seen[1] >= page[1] - 2;
    };
    int left = p.width, top = p.height;
    for (int x = p.width - 1; x >= p.width - 160 && greened(x, p.height - 2); --x)
        left = x;
    for (int y = p.height - 1; y >= p.height - 60 && greened(p.width - 2, y); --y)
        top = y;
    ASSERT_LT(left, p.width - 40) << "no label as wide as its word";
    EXPECT_GT(left, p.width - 100);
    EXPECT_NEAR(p.height - 24, top, 2) << "the label is one line high";
    EXPECT_GE(InkContrast(p, {left + 2, top + 2, p.width - 2, p.height - 2}), 4.5);
}

// The gauge's bar covers its element and nothing below it: a bar built at the size the gauge had
// before the element was placed reached far down the page.
TEST_F(HomeClientRun, TheGaugeKeepsToItsElement)
{
    ASSERT_TRUE(run->pictureRead);
    const Picture& p = run->picture;
    const Box gauge = ElementBox(ElementNamed("Temperature"), p.height);
    const std::array<int, 3> page = p.At(gauge.left - 6, gauge.bottom + 20);
    for (int y = gauge.bottom + 8; y < gauge.bottom + 32; y += 4)
        for (int x = gauge.left + 2; x < gauge.right - 2; ++x)
        {
            const std::array<int, 3> seen = p.At(x, y);
            for (int c = 0; c < 3; ++c)
                ASSERT_NEAR(page[c], seen[c], 3) << x << "," << y;
        }
}

// Text elements draw their names in their colour: pixels inside the element's box lean towards it. A
// player whose font cannot rasterise glyphs draws every GUI text empty, and the box stays the
// picture's colour. The kitchen holds a label and the position element.
TEST_F(HomeClientRun, TextElementsDrawTheirNamesInTheirColour)
{
    ASSERT_TRUE(run->pictureRead);
    const Picture& p = run->picture;
    for (const char* name : {"Pantry", "You are here"})
    {
        const DemoElement& e = ElementNamed(name);
        const auto [left, top, right, bottom] = ElementBox(e, p.height);
        const std::array<int, 3> page = p.At(std::max(left, 0), std::max(top, 0));
        int close = 0;
        for (int y = std::max(top, 0); y < std::min(bottom, p.height); ++y)
            for (int x = std::max(left, 0); x < std::min(right, p.width); ++x)
            {
                // Drawn text is blended into the page; a pixel that moved from the page towards
                // the element's colour is part of it.
                const std::array<int, 3> seen = p.At(x, y);
                int towards = 0, away = 0;
                for (int c = 0; c < 3; ++c)
                {
                    const int target = c == 0 ? e.states[0].r : (c == 1 ? e.states[0].g : e.states[0].b);
                    const int moved = seen[c] - page[c];
                    if (moved != 0)
                        ((moved > 0) == (target > page[c]) ? towards : away) += std::abs(moved);
                }
                if (towards > 40 && away < towards / 2)
                    ++close;
            }
        EXPECT_GE(close, 5) << name;
    }
}

// The tap reaches the simulator as one command of the trigger, value 1.
TEST_F(HomeClientRun, ATapOnTheTriggerReachesTheSimulatorOnce)
{
    const DemoElement& trigger = ElementNamed("Coffee");
    size_t commands = 0;
    for (const Recorded& r : run->record)
    {
        if (!r.incoming || r.kind != kCommand || r.id != trigger.id)
            continue;
        ++commands;
        EXPECT_EQ(unsigned(kByte), r.type);
        EXPECT_EQ(1u, r.value);
    }
    EXPECT_EQ(1u, commands);
}

// The sightings of the scripted input reach the presence element, which tells the simulator the
// beacon is there: commands of its id, each with value 1.
TEST_F(HomeClientRun, ASightingOfThePresenceBeaconReachesTheSimulatorAsPresent)
{
    size_t commands = 0;
    for (const Recorded& r : run->record)
    {
        if (!r.incoming || r.kind != kCommand || r.id != kDemoPresenceId)
            continue;
        ++commands;
        EXPECT_EQ(unsigned(kByte), r.type);
        EXPECT_EQ(1u, r.value);
    }
    EXPECT_GE(commands, 1u) << run->playerOutput;
}

// The player ends with 0 and leaves the simulator only its listening sockets and the threads it
// had; the simulator ends by itself once its stdin closes, and the test holds no descriptor more.
TEST_F(HomeClientRun, BothProcessesEndCleanly)
{
    EXPECT_EQ(0, run->playerStatus);
    EXPECT_EQ(0, run->simulatorStatus);
    // The home server's and the camera's listening sockets.
    EXPECT_EQ(2u, run->socketsAfterPlayer);
    EXPECT_EQ(run->threadsBeforePlayer, run->threadsAfterPlayer);
    EXPECT_EQ(run->ownDescriptorsBefore, run->ownDescriptorsAfter);
}
// A cell command pushed for the position element brings its area on screen: the hall, its floor on
// a free part of its picture, and the entrance camera showing the test camera's grey once its
// first picture is there.
class HomeClientCellRun : public HomeClientRun
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ("Hall", DemoAreas()[2].name);
        ASSERT_EQ(0, DemoAreas()[2].level);
        std::string command = "push 3 " + std::to_string(kDemoPositionId) + " 12 {\"" + std::string(link::PlanKeyX) + "\":3,\"" +
                              std::string(link::PlanKeyY) + "\":1}";
        // The camera's first picture comes over HTTP in wall-clock time while the game clock
        // steps by frames: the run holds near its usual end until the client has shown it, and
        // ends a second later. Frames played past the hold only cost time: a run three times as
        // long overran its entry's time limit on a loaded machine.
        run = RunClient(command, kHomeClientRunFrames, "Camera picture: first picture");
    }
    static void TearDownTestSuite() { RemoveRun(run); }
};

TEST_F(HomeClientCellRun, APushedCellCommandBringsTheNamedAreaOnScreen)
{
    ASSERT_EQ(0, run->playerStatus);
    ASSERT_TRUE(run->pictureRead);
    // A run that never saw the picture ends at its frame bound and shows the placeholder; one whose
    // server went away before its end shows everything greyed out of date. Neither is about the frame.
    ASSERT_NE(std::string::npos, run->playerOutput.find("Camera picture: first picture")) << run->playerOutput;
    ASSERT_EQ(0u, Count(run->playerOutput, "drawn as out of date")) << run->playerOutput;
    const Picture& p = run->picture;
    // Between the stairs and the coat hooks, where no element or furniture stands.
    const Spot free = PlanSpot(500, 250, p.height);
    const std::array<int, 3> seen = p.At(free.x, free.y);
    const std::array<int, 3> floor = Rgb(DemoAreas()[2].floor);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(floor[c], seen[c], 4) << "channel " << c;
    const DemoElement& camera = ElementNamed("Entrance");
    ASSERT_EQ(2, camera.area);
    const Spot at = ElementCentre(camera, p.height);
    for (int channel : p.At(at.x, at.y))
        EXPECT_NEAR(kDemoSnapshotGrey, channel, 6);
}

// A resident's later start: the player finds the cache folder the first start left (the shader
// binaries, the record of the start's compiles), so a worker compiles the start's methods ahead of
// the main thread, static constructors included. The plan comes up, asks for its values as on the
// first start, and the last frame shows the same kitchen.
class HomeClientLaterStart : public HomeClientRun
{
protected:
    static void SetUpTestSuite()
    {
        if (firstCaches.empty())
        {
            RunResults* first = RunClient("push 2 3005 3 1");
            KeepFirstStart(first);
            RemoveRun(first);
        }
        run = RunClient("push 2 3005 3 1", kHomeClientRunFrames, "", [](const std::string& root) {
            std::error_code error;
            fs::copy(firstCaches, root + "/app/Caches", fs::copy_options::recursive, error);
        });
    }
    static void TearDownTestSuite()
    {
        RemoveRun(run);
        std::error_code error;
        fs::remove_all(firstCaches, error);
        firstCaches.clear();
    }
};

TEST_F(HomeClientLaterStart, CompilesTheFirstStartsMethodsAheadAndShowsTheSamePlan)
{
    std::ifstream record(firstCaches + "/VaravCompileRecord");
    std::string header;
    ASSERT_TRUE(std::getline(record, header)) << "the first start left no record of its compiles";
    EXPECT_EQ("varav compile record 1", header);
    const size_t methods = size_t(std::distance(std::istreambuf_iterator<char>(record), std::istreambuf_iterator<char>()));
    EXPECT_GT(methods, 1000u) << "bytes of method lines";

    EXPECT_EQ(0, run->playerStatus) << run->playerOutput;
    EXPECT_EQ(1u, Count(run->playerOutput, "Home: plan ready")) << run->playerOutput;
    EXPECT_EQ(firstQueries, Queries(*run));
    ASSERT_TRUE(run->pictureRead);
    ASSERT_EQ(firstPicture.width, run->picture.width);
    ASSERT_EQ(firstPicture.height, run->picture.height);
    // Every pixel but the online label's 100 x 24 corner at the lower right, whose look differs
    // from run to run of the same player. On a loaded machine a few pixels of a label's glyph edge
    // also differ between two runs of the same player, with or without the compile record (one
    // column of the tab label's text, four pixels, in about one pair of starts in ten); a plan drawn
    // wrongly differs in thousands.
    const Picture& p = run->picture;
    size_t differ = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (x < p.width - 100 || y < p.height - 24)
            {
                bool apart = false;
                for (int c = 0; c < 3; ++c)
                    apart |= std::abs(firstPicture.At(x, y)[size_t(c)] - p.At(x, y)[size_t(c)]) > 1;
                differ += apart;
            }
    EXPECT_LE(differ, 8u) << "pixels more than 1/255 apart";
}
} // namespace home_client_run
