// The home client's pop-ups and panels, operated by scripted taps, drags and keyboard entries
// against the simulator, whose record of the frames the client sent is the oracle. Three runs side
// by side: one goes through every kind of pop-up and the door code and ends with the colour picker
// open over its shade; one opens the login panel over the plan and disconnects; one leaves the
// plan alone, for the names, the undimmed looks and what the client does by itself.

#include "HomeClientRun.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace home_client_popups
{
using namespace homeclient;

constexpr int kScreenHeight = 480;
// A second after the plan is there its values are answered; the runs wait for it that long
// before their first step.
constexpr int kFirstStep = 300;
constexpr int kPlanBy = kFirstStep - 60;
// Only a "never hangs" bound, far above a whole run on a loaded two-processor machine: a frame that
// never ends is killed at it.
constexpr int kPlayerSeconds = 900;
// The simulator outlasts the longest run (it drops every connection when its time is up).
const std::vector<std::string> kSimulatorArguments = {"--max-seconds", "1000"};

// One step of a script: at a frame, a tap, a drag (ten moves, then the release), typed text or
// the keyboard's Done.
struct Step
{
    int frame;
    enum Kind { Tap, Drag, Text, Done } kind;
    int x = 0, y = 0, toX = 0, toY = 0;
    std::string text{};
};

Step TapAt(int frame, int x, int y) { return {frame, Step::Tap, x, y}; }
Step TapOn(int frame, const char* element)
{
    const Spot s = ElementCentre(ElementNamed(element), kScreenHeight);
    return TapAt(frame, s.x, s.y);
}
Step DragFrom(int frame, int x, int y, int toX, int toY) { return {frame, Step::Drag, x, y, toX, toY}; }
Step Type(int frame, const char* text) { return {frame, Step::Text, 0, 0, 0, 0, text}; }
Step Confirm(int frame) { return {frame, Step::Done}; }

std::string Script(const std::vector<Step>& steps, int frames)
{
    std::map<int, std::vector<std::string>> lines;
    auto touch = [&](int frame, const char* phase, int x, int y) {
        lines[frame].push_back(std::string("touch 0 ") + phase + " " + std::to_string(x) + " " + std::to_string(y) + " 1");
    };
    for (const Step& s : steps)
        switch (s.kind)
        {
        case Step::Tap:
            touch(s.frame, "began", s.x, s.y);
            touch(s.frame + 1, "ended", s.x, s.y);
            break;
        case Step::Drag:
            touch(s.frame, "began", s.x, s.y);
            for (int i = 1; i <= 10; ++i)
                touch(s.frame + i, "moved", s.x + (s.toX - s.x) * i / 10, s.y + (s.toY - s.y) * i / 10);
            touch(s.frame + 11, "ended", s.toX, s.toY);
            break;
        case Step::Text:
            lines[s.frame].push_back("text " + s.text);
            break;
        case Step::Done:
            lines[s.frame].push_back("done");
            break;
        }
    std::ostringstream out;
    for (int frame = 0; frame < frames; ++frame)
    {
        out << "tick " << frame / 60.0 << "\n";
        for (const std::string& line : lines[frame])
            out << line << "\n";
    }
    return out.str();
}

// Places on the 640 x 480 screen, from the top left, of what the pop-ups show where the plan puts
// their elements: below the picker's wheel, opened at the kitchen's counter light, its white
// button; the bedroom's blinds open their list at their carrier, kept on screen, its second entry
// where the carrier is; the reading light's slider bar spans its carrier's middle, a pop-up's width
// of 240 pixels; both spinners open at their carriers on the living room's left wall, with the + at
// their right ends; the dimmer panel in the middle with its on/off square at the upper left and its
// slider below; the weekly panel covers nearly the whole plan; the login panel's Disconnect at its
// lower left; the level buttons and the plan button are the level column's rows. A tap beside
// every pop-up lands on its shade.
constexpr int kWhiteButtonX = 136, kWhiteButtonY = 266;
constexpr int kSelectorSecondEntryX = 554;
constexpr int kSliderEndX = 368;
constexpr int kSpinnerPlusX = 219;
constexpr int kDimmerSwitchX = 260, kDimmerSwitchY = 192, kDimmerSliderY = 312;
constexpr int kLevelButtonX = 36, kGroundFloorY = 168, kFirstFloorY = 240;
constexpr int kPlanButtonX = 36, kPlanButtonY = 312;
constexpr int kDisconnectX = 232, kDisconnectY = 310;
constexpr int kBesideX = 560, kBesideY = 460;
constexpr int kBelowWeeklyX = 300, kBelowWeeklyY = 455;
// The ground floor's tabs (kitchen, living room, hall), centred in the bar right of the column.
constexpr int kTabY = 36;
constexpr int kKitchenTabX = 272, kLivingRoomTabX = 356, kHallTabX = 440;

// The values the client set for a parameter, in the order the simulator received them.
std::vector<uint32_t> Written(const RunResults& run, unsigned id)
{
    std::vector<uint32_t> values;
    for (const Recorded& r : run.record)
        if (r.incoming && r.kind == 1 && r.id == id)
            values.push_back(r.value);
    return values;
}

// Where in the record the client first set the parameter; npos when never.
size_t FirstWritten(const RunResults& run, unsigned id)
{
    for (size_t i = 0; i < run.record.size(); ++i)
        if (run.record[i].incoming && run.record[i].kind == 1 && run.record[i].id == id)
            return i;
    return std::string::npos;
}

// The parameters the client set, with how often.
std::map<unsigned, size_t> AllWritten(const RunResults& run)
{
    std::map<unsigned, size_t> ids;
    for (const Recorded& r : run.record)
        if (r.incoming && r.kind == 1)
            ++ids[r.id];
    return ids;
}

const Spot kLevelSlider = ElementCentre(ElementNamed("Reading light"), kScreenHeight);
const Spot kNumber = ElementCentre(ElementNamed("Heating offset"), kScreenHeight);
const Spot kSetPoint = ElementCentre(ElementNamed("Thermostat"), kScreenHeight);
const Spot kSelector = ElementCentre(ElementNamed("Blinds"), kScreenHeight);
const Spot kTrigger = ElementCentre(ElementNamed("Coffee"), kScreenHeight);
const Spot kSwitch = ElementCentre(ElementNamed("Dining light"), kScreenHeight);
const Spot kTelevision = ElementCentre(ElementNamed("Television"), kScreenHeight);
const Spot kHelp = ElementCentre(ElementNamed("Help"), kScreenHeight);
// The dimmer panel's edges: the coffee machine's lower half and the dining light's middle lie
// beneath them, on the panel's title row and its bottom margin.
const Box kDimmerPanel = {200, 120, 440, 358};
const Spot kOnPanelOverTrigger = {kTrigger.x, kTrigger.y + 6};
const Spot kOnPanelOverSwitch = {kSwitch.x, kSwitch.y + 5};

// Frames between steps, at the run's 60 frames of game time a second. A pop-up opens and closes
// well within half a second; an area or level change slides the old page out and the new one in
// over one second, and a tap before its end would land on a page still moving.
constexpr int kPopupGap = 30;
constexpr int kSlideGap = 80;
// A confirmed entry lowers the GUI with the keyboard; the field's own tap then waits for it.
constexpr int kKeyboardGap = 120;

// The frame after the popup run's last step at which it ends: time for the picker to open.
constexpr int kPopupTail = 60;

std::vector<Step> PopupSteps()
{
    int at = kFirstStep;
    auto after = [&at](int gap) { return at += gap; };
    return {
        // The kitchen: the colour picker, white, then closed by a tap on its shade.
        TapOn(at, "Counter light"), TapAt(after(kPopupGap), kWhiteButtonX, kWhiteButtonY), TapAt(after(kPopupGap), kBesideX, kBesideY),
        // The dimmer panel: its on/off, then its slider to the end; then taps on it where the
        // coffee machine and the dining light lie beneath.
        TapOn(after(kPopupGap), "Island light"), TapAt(after(kPopupGap), kDimmerSwitchX, kDimmerSwitchY),
        DragFrom(after(kPopupGap), 240, kDimmerSliderY, 430, kDimmerSliderY),
        TapAt(after(kPopupGap), kOnPanelOverTrigger.x, kOnPanelOverTrigger.y), TapAt(after(kPopupGap), kOnPanelOverSwitch.x, kOnPanelOverSwitch.y),
        TapAt(after(kPopupGap), kBesideX, kBesideY),
        // The living room: both spinners' +.
        TapAt(after(kPopupGap), kLivingRoomTabX, kTabY),
        TapOn(after(kSlideGap), "Heating offset"), TapAt(after(kPopupGap), kSpinnerPlusX, kNumber.y), TapAt(after(kPopupGap), kBelowWeeklyX, kBesideY),
        TapOn(after(kPopupGap), "Thermostat"), TapAt(after(kPopupGap), kSpinnerPlusX, kSetPoint.y), TapAt(after(kPopupGap), kBelowWeeklyX, kBesideY),
        // The weekly panel: taps on it where the television and the help link lie beneath, then
        // closed by a tap below it.
        TapOn(after(kPopupGap), "Heating program"), TapAt(after(kPopupGap), kTelevision.x, kTelevision.y), TapAt(after(kPopupGap), kHelp.x, kHelp.y - 60),
        TapAt(after(kPopupGap), kBelowWeeklyX, kBelowWeeklyY),
        // The hall's door code: a wrong code, the right one, then opened again to lock it: a wrong
        // one and the right one. A wrong entry reopens the keyboard by tapping the field itself
        // once the GUI, lowered as the keyboard closed, is at rest again.
        TapAt(after(kPopupGap), kHallTabX, kTabY),
        TapOn(after(kSlideGap), "Door code"), Type(after(kPopupGap), "1357"), Confirm(after(1)), Type(after(kKeyboardGap), "2468"), Confirm(after(1)),
        TapOn(after(kKeyboardGap), "Door code"), Type(after(kPopupGap), "1111"), Confirm(after(1)), Type(after(kKeyboardGap), "2468"), Confirm(after(1)),
        // The bedroom: the level slider, a tap on its bar, then a drag to its end; the blinds'
        // list at its carrier: the second entry.
        TapAt(after(kKeyboardGap), kLevelButtonX, kFirstFloorY),
        TapOn(after(kSlideGap), "Reading light"), TapAt(after(kPopupGap), kLevelSlider.x - 70, kLevelSlider.y),
        DragFrom(after(kPopupGap), kLevelSlider.x - 40, kLevelSlider.y, kSliderEndX, kLevelSlider.y), TapAt(after(kPopupGap), kBelowWeeklyX, kBesideY),
        TapOn(after(kPopupGap), "Blinds"), TapAt(after(kPopupGap), kSelectorSecondEntryX, kSelector.y), TapAt(after(kPopupGap), kBelowWeeklyX, kBesideY),
        // Back in the kitchen, the colour picker stays open over its shade until the end.
        TapAt(after(kPopupGap), kLevelButtonX, kGroundFloorY), TapAt(after(kSlideGap), kKitchenTabX, kTabY), TapOn(after(kSlideGap), "Counter light"),
    };
}
const int kPopupFrames = PopupSteps().back().frame + kPopupTail;

// Opens the login panel with the plan button and disconnects, then taps where the coffee machine's
// trigger was;
// on the panel, still open, steps to the empty form, names a new profile, steps back to the first
// profile and connects with it again.
constexpr int kLoginFrames = 620;
constexpr int kNextX = 466, kPreviousX = 173, kArrowY = 22;
constexpr int kNameFieldX = 380, kNameFieldY = 96;
constexpr int kConnectX = 408;
constexpr const char* kNewProfile = "Cellar";
std::vector<Step> LoginSteps()
{
    return {TapAt(300, kPlanButtonX, kPlanButtonY), TapAt(340, kDisconnectX, kDisconnectY), TapOn(380, "Coffee"),
            TapOn(410, "Coffee"), TapAt(440, kNextX, kArrowY), TapAt(470, kNameFieldX, kNameFieldY), Type(490, kNewProfile),
            Confirm(491), TapAt(520, kPreviousX, kArrowY), TapAt(550, kConnectX, kDisconnectY)};
}
// What the client logs each time its connection ends.
constexpr const char* kDisconnectedLog = "Home: disconnected";

constexpr int kPlainFrames = 330;

// The most common colour of a rectangle and how many of its pixels stand out from it.
size_t StandingOut(const Picture& picture, const Box& box)
{
    std::map<std::array<int, 3>, size_t> counts;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            ++counts[picture.At(x, y)];
    std::array<int, 3> background{};
    size_t most = 0;
    for (const auto& [colour, count] : counts)
        if (count > most)
        {
            most = count;
            background = colour;
        }
    size_t out = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
        {
            const std::array<int, 3> c = picture.At(x, y);
            if (std::abs(c[0] - background[0]) > 20 || std::abs(c[1] - background[1]) > 20 || std::abs(c[2] - background[2]) > 20)
                ++out;
        }
    return out;
}

class HomeClientPopups : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RunOptions popups;
        popups.input = Script(PopupSteps(), kPopupFrames);
        popups.frames = kPopupFrames;
        popups.playerSeconds = kPlayerSeconds;
        popups.simulatorArguments = kSimulatorArguments;
        popups.planBy = kPlanBy;
        popups.captureFramerate = kScriptedTapFramerate;
        RunOptions login;
        login.input = Script(LoginSteps(), kLoginFrames);
        login.frames = kLoginFrames;
        login.playerSeconds = kPlayerSeconds;
        login.simulatorArguments = kSimulatorArguments;
        login.planBy = kPlanBy;
        login.captureFramerate = kScriptedTapFramerate;
        RunOptions plain;
        plain.input = Script({}, kPlainFrames);
        plain.frames = kPlainFrames;
        plain.playerSeconds = kPlayerSeconds;
        plain.simulatorArguments = kSimulatorArguments;
        plain.planBy = kPlanBy;
        plain.captureFramerate = kScriptedTapFramerate;
        std::thread loginRun([&] { loginResult = RunHomeClient(login); });
        std::thread plainRun([&] { plainResult = RunHomeClient(plain); });
        popupResult = RunHomeClient(popups);
        loginRun.join();
        plainRun.join();
    }
    static void TearDownTestSuite()
    {
        for (RunResults** run : {&popupResult, &loginResult, &plainResult})
            RemoveRun(*run);
    }
    void SetUp() override
    {
        for (RunResults* run : {popupResult, loginResult, plainResult})
        {
            ASSERT_NE(nullptr, run);
            ASSERT_FALSE(run->port.empty()) << "the simulator did not start";
        }
    }

    static RunResults* popupResult;
    static RunResults* loginResult;
    static RunResults* plainResult;
};
RunResults* HomeClientPopups::popupResult = nullptr;
RunResults* HomeClientPopups::loginResult = nullptr;
RunResults* HomeClientPopups::plainResult = nullptr;

TEST_F(HomeClientPopups, EveryRunFinishesEachOfItsFrames)
{
    // A tap that queues another tap at once (the door code reopening its keyboard) must not hold a
    // frame for ever: the player would be killed and report no picture.
    for (RunResults* run : {popupResult, loginResult, plainResult})
    {
        EXPECT_EQ(0, run->playerStatus) << run->playerOutput.substr(run->playerOutput.size() > 2000 ? run->playerOutput.size() - 2000 : 0);
        EXPECT_TRUE(run->pictureRead);
    }
}

TEST_F(HomeClientPopups, EachPopupSendsWhatItsControlsSet)
{
    struct Case
    {
        const char* what;
        unsigned id;
        std::vector<uint32_t> values;
    };
    const Case cases[] = {
        {"the counter light's picker: its white button", 3002, {0xFFFFFFFFu}},
        {"the blinds' list: its second entry", 3003, {1}},
        {"the heating offset's spinner: + from 0", kDemoOffsetId, {Bits(0.1f)}},
        {"the thermostat's spinner: + from 21", kDemoHeatingSetPointId, {Bits(21.5f)}},
        {"the island light's dimmer: its slider at its end", kDemoDimmerGroupLevelId, {Bits(1.0f)}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.values, Written(*popupResult, c.id)) << c.what;

    // The tap on the reading light's slider bar sends where it lands; the drag to the end sends 1.
    const std::vector<uint32_t> level = Written(*popupResult, kDemoDimmerLevelId);
    ASSERT_EQ(2u, level.size());
    EXPECT_EQ(Bits(1.0f), level.back());
    EXPECT_NE(Bits(1.0f), level.front());

    // The dimmer's on/off sends to its own parameter, once.
    const std::vector<uint32_t> power = Written(*popupResult, kDemoDimmerSwitchId);
    ASSERT_EQ(1u, power.size());
    EXPECT_LE(power[0], 1u);

    // The weekly panel sends its program whole when it closes, once.
    EXPECT_EQ(1u, Written(*popupResult, kDemoScheduleId).size());
}

TEST_F(HomeClientPopups, ATapOnAnOpenPopupNeverReachesTheElementBeneath)
{
    // The dimmer panel lay over the coffee machine's trigger and the dining light's switch where
    // it was tapped: neither sent anything.
    ASSERT_LT(kDimmerPanel.left, kOnPanelOverTrigger.x);
    ASSERT_GT(kDimmerPanel.right, kOnPanelOverSwitch.x);
    ASSERT_LT(kDimmerPanel.top, kOnPanelOverTrigger.y);
    ASSERT_GT(kDimmerPanel.bottom, kOnPanelOverSwitch.y);
    const Box trigger = ElementBox(ElementNamed("Coffee"), kScreenHeight);
    const Box lamp = ElementBox(ElementNamed("Dining light"), kScreenHeight);
    ASSERT_LT(kOnPanelOverTrigger.y, trigger.bottom);
    ASSERT_GT(kOnPanelOverSwitch.y, lamp.top);
    for (const char* name : {"Coffee", "Dining light"})
        EXPECT_TRUE(Written(*popupResult, ElementNamed(name).id).empty()) << name;
    // The picker was closed by its shade: the dimmer panel opened after it and answered.
    EXPECT_EQ(std::vector<uint32_t>{Bits(1.0f)}, Written(*popupResult, kDemoDimmerGroupLevelId));
}

TEST_F(HomeClientPopups, TheDoorCodeActsOnlyOnTheRightCodeAndLocksAgain)
{
    // Wrong, right (opens: 1), opened again, wrong, right (locks: 0); wrong entries send nothing.
    EXPECT_EQ((std::vector<uint32_t>{1, 0}), Written(*popupResult, 3008));
    // The door code's frames come after the weekly program's: each step waited for the one before.
    const size_t weekly = FirstWritten(*popupResult, kDemoScheduleId);
    const size_t opened = FirstWritten(*popupResult, 3008);
    ASSERT_NE(std::string::npos, weekly);
    ASSERT_NE(std::string::npos, opened);
    EXPECT_LT(weekly, opened);
}

TEST_F(HomeClientPopups, TheLoginPanelOverThePlanDisconnects)
{
    // The client tells of two disconnections more than on the plan left alone, where it
    // disconnects once before it first connects: the panel's Disconnect, and the same step before
    // the panel's Connect later on...
    EXPECT_EQ(CountOf(plainResult->playerOutput, kDisconnectedLog) + 2, CountOf(loginResult->playerOutput, kDisconnectedLog));
    // ...and the plan is gone with the connection: the taps on the coffee machine's trigger
    // afterwards (the first would only have closed a panel left open) sent nothing.
    EXPECT_TRUE(Written(*loginResult, ElementNamed("Coffee").id).empty());
}

TEST_F(HomeClientPopups, TheLoginPanelOverThePlanAddsAProfileAndConnectsAgain)
{
    // The profile named on the empty form is stored beside the first one, which the console
    // stored and the panel's Connect saved again in its place: one row per server and user. The
    // names are stored scrambled: two rows, each name once.
    sqlite3* db = nullptr;
    const std::string database = loginResult->Documents() + "/varav-local.db";
    ASSERT_EQ(SQLITE_OK, sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr));
    std::map<std::string, size_t> names;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name FROM server_profile", -1, &statement, nullptr) == SQLITE_OK)
        while (sqlite3_step(statement) == SQLITE_ROW)
            ++names[reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))];
    sqlite3_finalize(statement);
    sqlite3_close(db);
    std::vector<size_t> rows;
    for (const auto& [name, count] : names)
        rows.push_back(count);
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ((std::vector<size_t>{1, 1}), rows);
    // Back on the first profile, Connect logs in anew as its user.
    size_t logins = 0;
    for (const std::string& line : loginResult->simulatorLines)
        if (line.rfind("hello ", 0) == 0 && line.find(" up user=demo accepted") != std::string::npos)
            ++logins;
    EXPECT_EQ(2u, logins);
    // None of the taps on the panel operated what lay beneath it: the client set only what it
    // sets by itself, as on the plan left alone.
    std::vector<unsigned> alone, login;
    for (const auto& [id, count] : AllWritten(*plainResult))
        alone.push_back(id);
    for (const auto& [id, count] : AllWritten(*loginResult))
        login.push_back(id);
    EXPECT_EQ(alone, login);
}

// The tab band's light parts left and right of the tabs and the level column's above and below
// its buttons, and the level buttons themselves, dark.
const Spot kShadedSpots[] = {{100, 30}, {560, 30}, {36, 100}, {36, 420}};
const Spot kShadedButtons[] = {{kLevelButtonX, kGroundFloorY}, {kLevelButtonX, kFirstFloorY}, {kPlanButtonX, kPlanButtonY}};

TEST_F(HomeClientPopups, TheShadeOfAnOpenPopupDimsTheTabBandAndTheLevelColumn)
{
    ASSERT_TRUE(popupResult->pictureRead);
    ASSERT_TRUE(plainResult->pictureRead);
    for (const Spot& s : kShadedSpots)
    {
        const std::array<int, 3> plain = plainResult->picture.At(s.x, s.y);
        const std::array<int, 3> shaded = popupResult->picture.At(s.x, s.y);
        // The shade lets a fifth through.
        for (int c = 0; c < 3; ++c)
        {
            EXPECT_GT(plain[c], 150) << s.x << "," << s.y;
            EXPECT_LT(shaded[c], plain[c] * 3 / 10 + 8) << s.x << "," << s.y << " channel " << c;
        }
    }
    for (const Spot& s : kShadedButtons)
    {
        const std::array<int, 3> plain = plainResult->picture.At(s.x, s.y);
        const std::array<int, 3> shaded = popupResult->picture.At(s.x, s.y);
        for (int c = 0; c < 3; ++c)
        {
            EXPECT_GT(plain[c], 50) << s.x << "," << s.y;
            EXPECT_LT(shaded[c], plain[c] * 3 / 10 + 8) << s.x << "," << s.y << " channel " << c;
        }
    }
    // The picker itself is drawn over the tab band, not under it: its white button is white.
    const std::array<int, 3> white = popupResult->picture.At(kWhiteButtonX, kWhiteButtonY);
    for (int c = 0; c < 3; ++c)
        EXPECT_GT(white[c], 200);
    // Its upper edge covers the kitchen tab's lower part evenly, and is bright beside the shaded tab.
    const Box edge = {kKitchenTabX - 30, 61, kKitchenTabX + 24, 66};
    EXPECT_LT(StandingOut(popupResult->picture, edge), 3u);
    const std::array<int, 3> pickerTop = popupResult->picture.At(kKitchenTabX - 22, 66);
    const std::array<int, 3> bandBeside = popupResult->picture.At(kKitchenTabX + 22, 40);
    EXPECT_GT(pickerTop[0] + pickerTop[1] + pickerTop[2], 2 * (bandBeside[0] + bandBeside[1] + bandBeside[2]));
}

TEST_F(HomeClientPopups, TheLevelNamesStandInTheirButtonsAndTheTabNamesInTheirTabs)
{
    // The levels' names stand in the middle of their buttons in the column (rows of 72 pixels from
    // 132 down), the areas' in the middle of their tabs.
    struct Name
    {
        const char* what;
        Box box;
    };
    const Name names[] = {
        {"Ground floor", {6, 140, 66, 196}},
        {"First floor", {6, 212, 66, 268}},
        {"Kitchen", {kKitchenTabX - 32, 26, kKitchenTabX + 32, 46}},
        {"Living room", {kLivingRoomTabX - 32, 26, kLivingRoomTabX + 32, 46}},
        {"Hall", {kHallTabX - 32, 26, kHallTabX + 32, 46}},
    };
    ASSERT_TRUE(plainResult->pictureRead);
    for (const Name& n : names)
        EXPECT_GE(StandingOut(plainResult->picture, n.box), 10u) << n.what;
}
} // namespace home_client_popups
