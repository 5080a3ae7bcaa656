// A resident's tour of the demo home: one run taps every element once, room by room, going from
// room to room with the tab and level buttons, and the cases read what reached the simulator and
// what the last frame (the hall) shows.

#include "HomeClientRun.h"

#include <algorithm>

namespace home_client_demo
{
using namespace homeclient;

constexpr int kHomeClientDemoScreenHeight = 480;
constexpr int kScreenWidth = 640;
// The plan is there by then; every step of the tour takes kStep frames.
constexpr int kFirstTap = 360;
constexpr int kStep = 18;
// A new room slides in before its elements are tapped.
constexpr int kRoomChange = 40;
// The last tap's frames reach the simulator.
constexpr int kTail = 30;

// The kinds whose first tap opens a pop-up (a list, a picker, a panel, a code field, a link's
// question) rather than sending; the tour closes each with a tap on a free part of the room, but
// for the link's, whose question only its own buttons close.
bool OpensPopup(const std::string& kind)
{
    for (std::string_view k : {link::PlanKindColour, link::PlanKindDimmer, link::PlanKindTwoCommands, link::PlanKindScene,
                               link::PlanKindWeeklyProgram, link::PlanKindNumber, link::PlanKindLevel, link::PlanKindSelector,
                               link::PlanKindCodeSwitch, link::PlanKindLink})
        if (kind == k)
            return true;
    return false;
}

// A place on each room's picture (by area) with no element, furniture or name: a tap there closes
// an open pop-up, and reaches only the picture otherwise. The kitchen's lies below and right of the
// dimmer panel, which opens in the middle of the screen and takes the taps on it.
Spot FreeSpot(int area)
{
    const Spot spots[] = {{720, 580}, {200, 300}, {500, 250}, {550, 480}, {480, 300}};
    return PlanSpot(spots[area].x, spots[area].y, kHomeClientDemoScreenHeight);
}

// The tabs of a level, 0.35 units each, centred over the area right of the level column (0.3).
Spot TabButton(int area)
{
    const std::vector<DemoArea>& areas = DemoAreas();
    const int level = areas[size_t(area)].level;
    int index = 0, count = 0;
    for (int i = 0; i < int(areas.size()); ++i)
        if (areas[size_t(i)].level == level)
        {
            if (i < area)
                ++index;
            ++count;
        }
    const double column = 0.3 * kHomeClientDemoScreenHeight / 2, tab = 0.35 * kHomeClientDemoScreenHeight / 2;
    const double middle = (column + kScreenWidth) / 2;
    return {int(middle + (index - (count - 1) / 2.0) * tab), int(0.15 * kHomeClientDemoScreenHeight / 2)};
}

// A cell command for the position element, which the simulator pushes: the plan goes to the area
// (numbered from 1 within its level) of the level (from 1).
std::string CellPush(int area)
{
    const DemoArea& a = DemoAreas()[size_t(area)];
    int index = 1;
    for (int i = 0; i < area; ++i)
        if (DemoAreas()[size_t(i)].level == a.level)
            ++index;
    return "push 3 " + std::to_string(kDemoPositionId) + " 12 {\"" + std::string(link::PlanKeyX) + "\":" + std::to_string(index) +
           ",\"" + std::string(link::PlanKeyY) + "\":" + std::to_string(a.level + 1) + "}";
}

// The simulator's record line of a byte command the client sent.
std::string Sent(unsigned id, unsigned value)
{
    return " in kind=" + std::to_string(kCommand) + " type=" + std::to_string(kByte) + " id=" + std::to_string(id) +
           " value=" + std::to_string(value) + " ";
}

// The tour: the kitchen; the bedroom (a pushed cell command once the kitchen's last tap, the
// coffee machine's, has reached the simulator); the bath (its tab); the hall (a pushed cell command
// once the fan's button is let go); the living room (its tab). Open pop-ups are left open: each
// room's elements are tapped in an order that keeps the ones that send before those that open one.
struct Tour
{
    std::ostringstream script;
    int frame = kFirstTap;
    std::vector<std::pair<int, Spot>> taps;
    std::vector<int> cancels;
    // What the simulator pushes once a line holding the text is in its record, in order.
    std::vector<std::pair<std::string, std::string>> pushes;

    void Tap(Spot at, int wait)
    {
        taps.push_back({frame, at});
        frame += wait;
    }
    void Tap(const std::string& name)
    {
        const DemoElement& e = ElementNamed(name);
        EXPECT_EQ(e.name, name);
        Tap(ElementCentre(e, kHomeClientDemoScreenHeight), kStep);
        // The code field's keyboard is dismissed again.
        if (e.kind == link::PlanKindCodeSwitch)
            cancels.push_back(frame - kStep / 2);
        if (OpensPopup(e.kind) && e.kind != link::PlanKindLink)
            Tap(FreeSpot(e.area), kStep);
    }
    std::string Script()
    {
        for (const char* name : {"Dining light", "Temperature", "Window", "Message", "Pantry", "You are here", "Counter light",
                                 "Island light", "Coffee"})
            Tap(name);
        pushes.push_back({Sent(ElementNamed("Coffee").id, 1), CellPush(3)});
        frame += kRoomChange;
        for (const char* name : {"Reading light", "Blinds"})
            Tap(name);
        Tap(TabButton(4), kRoomChange);
        Tap("Fan");
        pushes.push_back({Sent(ElementNamed("Fan").id, 0), CellPush(2)});
        frame += kRoomChange;
        for (const char* name : {"Front door", "Entrance", "Phone at home", "Alarm", "Door code"})
            Tap(name);
        Tap(TabButton(1), kRoomChange);
        // The link's question stays open, which no tap after it is left to mind.
        for (const char* name : {"Television", "Evening", "Thermostat", "Heating offset", "Heating program", "Help"})
            Tap(name);
        const int frames = frame + kTail;
        size_t next = 0;
        for (int f = 0; f < frames; ++f)
        {
            script << "tick " << f / 60.0 << "\n";
            if (next < taps.size() && taps[next].first == f)
                script << "touch 0 began " << taps[next].second.x << " " << taps[next].second.y << " 1\n";
            if (next < taps.size() && taps[next].first + 1 == f)
            {
                script << "touch 0 ended " << taps[next].second.x << " " << taps[next].second.y << " 1\n";
                ++next;
            }
            if (std::find(cancels.begin(), cancels.end(), f) != cancels.end())
                script << "cancel\n";
        }
        return script.str();
    }
    int Frames() const { return frame + kTail; }
};

// Every element kind is on the tour once.
TEST(HomeClientDemoTour, TheTourTapsEveryElementOnce)
{
    Tour tour;
    tour.Script();
    for (const DemoElement& e : DemoElements())
    {
        const Spot centre = ElementCentre(e, kHomeClientDemoScreenHeight);
        size_t times = 0;
        for (const auto& [frame, at] : tour.taps)
            times += at.x == centre.x && at.y == centre.y;
        EXPECT_EQ(1u, times) << e.name;
    }
}

class HomeClientDemo : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        Tour tour;
        RunOptions options;
        options.captureFramerate = kScriptedTapFramerate;
        options.input = tour.Script();
        options.frames = tour.Frames();
        options.planBy = kFirstTap - 60;
        const auto pushes = tour.pushes;
        options.during = [pushes](SimulatorProcess& simulator, const std::atomic<bool>& playing) {
            size_t next = 0, seen = 0;
            while (playing && next < pushes.size())
            {
                const std::vector<std::string> lines = simulator.Lines();
                for (; seen < lines.size() && next < pushes.size(); ++seen)
                    if (lines[seen].rfind("frame ", 0) == 0 && lines[seen].find(pushes[next].first) != std::string::npos)
                        simulator.Send(pushes[next++].second);
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        };
        run = RunHomeClient(options);
    }
    static void TearDownTestSuite() { RemoveRun(run); }
    static RunResults* run;
};
RunResults* HomeClientDemo::run = nullptr;

// What the taps sent, in order: the switch turns on, the trigger fires, the fan's button sends 1
// when pressed and 0 when let go, the alarm is armed; the two changes of room by tab are reported
// to the position element (those the simulator commands are not). Every other element's first tap
// opens its pop-up or does nothing, and sends nothing; no element sends anything by itself at
// login, so the first command after the session's own is the first tap's.
TEST_F(HomeClientDemo, EachElementKindTappedOnceSendsWhatItsWidgetSends)
{
    ASSERT_EQ(0, run->playerStatus) << run->playerOutput;
    constexpr unsigned kCell = ~0u;
    std::vector<std::pair<unsigned, unsigned>> sent;
    for (const Recorded& r : run->record)
    {
        // The session's hellos and bind are commands too.
        if (!r.incoming || r.kind != kCommand || r.id >= 1000000)
            continue;
        if (r.id == kDemoPositionId)
        {
            EXPECT_EQ(unsigned(kString), r.type);
            sent.push_back({kCell, 0});
            continue;
        }
        EXPECT_EQ(unsigned(kByte), r.type) << r.id;
        sent.push_back({r.id, r.value});
    }
    const std::vector<std::pair<unsigned, unsigned>> expected = {
        {ElementNamed("Dining light").id, 1}, {ElementNamed("Coffee").id, 1}, {kCell, 0},
        {ElementNamed("Fan").id, 1},          {ElementNamed("Fan").id, 0},    {ElementNamed("Alarm").id, 1},
        {kCell, 0}};
    EXPECT_EQ(expected, sent) << run->playerOutput;
}

} // namespace home_client_demo
