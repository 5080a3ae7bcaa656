// The whole home client with the demo installation: of the plan's areas only the kitchen, the one
// shown first, is built when the plan is ready, so only its entries ask for their values. The
// resident chooses the living room's tab: the room is built then, its picture and its elements come
// on screen, each of its entries asks for its value once, and a value the server pushes for one of
// them afterwards is what the element shows. The oracles: the simulator's record and the last
// frame's pixels.

#include "HomeClientRun.h"

namespace home_client_shown_area
{
using namespace homeclient;

constexpr int kScreenHeight = 480;
constexpr int kScreenWidth = 640;
constexpr double kUnit = kScreenHeight / 2.0;
// The plan is there by then.
constexpr int kTapFrame = 360;
constexpr int kFrames = kTapFrame + 120;
// The ground floor's tabs along the bar right of the level column: names narrower than the bar is
// high give each tab the bar's height and 0.05 units, and the tabs are centred in the bar.
constexpr int kRow = int(0.3 * kUnit);
constexpr int kTab = int(0.35 * kUnit);
constexpr Spot kLivingRoomTab = {kRow + (kScreenWidth - kRow - 3 * kTab) / 2 + kTab + kTab / 2, kRow / 2};
// The evening scene counts from 1: the value 3 shows its third look.
constexpr unsigned kPushedScene = 3;

std::string Script()
{
    std::ostringstream out;
    for (int frame = 0; frame < kFrames; ++frame)
    {
        out << "tick " << frame / 60.0 << "\n";
        if (frame == kTapFrame)
            out << "touch 0 began " << kLivingRoomTab.x << " " << kLivingRoomTab.y << " 1\n";
        if (frame == kTapFrame + 1)
            out << "touch 0 ended " << kLivingRoomTab.x << " " << kLivingRoomTab.y << " 1\n";
    }
    return out.str();
}

// The parameter ids the elements of an area register, the groups two each.
std::vector<unsigned> IdsOfArea(int area)
{
    std::vector<unsigned> ids;
    for (const DemoElement& e : DemoElements())
    {
        if (e.area != area || e.kind == link::PlanKindText || e.kind == link::PlanKindLink)
            continue;
        if (e.kind == link::PlanKindGauge)
            ids.push_back(3001);
        else if (e.kind == link::PlanKindDimmer)
            ids.insert(ids.end(), {3020, 3021});
        else if (e.kind == link::PlanKindTwoCommands)
            ids.insert(ids.end(), {3010, 3022});
        else
            ids.push_back(e.id);
    }
    return ids;
}

class HomeClientShownArea : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RunOptions options;
        options.captureFramerate = kScriptedTapFramerate;
        options.input = Script();
        options.frames = kFrames;
        options.planBy = kTapFrame - 60;
        // Once the server has answered the scene's query, which only the built living room asks.
        options.pushAfter = "out kind=2 type=3 id=" + std::to_string(ElementNamed("Evening").id) + " ";
        options.push = "push 2 " + std::to_string(ElementNamed("Evening").id) + " 3 " + std::to_string(kPushedScene);
        run = RunHomeClient(options);
    }
    static void TearDownTestSuite() { RemoveRun(run); }
    void SetUp() override
    {
        ASSERT_NE(nullptr, run);
        ASSERT_EQ(0, run->playerStatus) << run->playerOutput;
    }
    static RunResults* run;
};
RunResults* HomeClientShownArea::run = nullptr;

// Before the tab is chosen (its cell report is the resident's first command) no entry of the
// living room has asked for its value; after it each has, once.
TEST_F(HomeClientShownArea, TheLivingRoomsEntriesAskForTheirValuesOnceWhenItIsFirstShown)
{
    size_t report = std::string::npos;
    for (size_t i = 0; i < run->record.size() && report == std::string::npos; ++i)
        if (run->record[i].incoming && run->record[i].kind == kCommand && run->record[i].id == kDemoPositionId)
            report = i;
    ASSERT_NE(std::string::npos, report) << "the tab's cell report";
    const std::vector<unsigned> living = IdsOfArea(1);
    ASSERT_GE(living.size(), 5u);
    for (unsigned id : living)
    {
        size_t before = 0, after = 0;
        for (size_t i = 0; i < run->record.size(); ++i)
        {
            const Recorded& r = run->record[i];
            if (r.incoming && r.kind == kQuery && r.id == id)
                ++(i < report ? before : after);
        }
        EXPECT_EQ(0u, before) << id;
        EXPECT_EQ(1u, after) << id;
    }
    // The kitchen's were asked for when the plan was ready, before the tap.
    for (unsigned id : IdsOfArea(0))
    {
        const size_t at = FindIncomingIn(*run, id, -1);
        EXPECT_LT(at, report) << id;
    }
}

// The last frame shows the living room: its wall where its picture has it, and the scene in the
// look of the value the server pushed after the room was built.
TEST_F(HomeClientShownArea, TheLivingRoomShowsWithItsElementsAndTheirValues)
{
    ASSERT_TRUE(run->pictureRead);
    const Picture& p = run->picture;
    ASSERT_EQ(kScreenWidth, p.width);
    const Spot wall = PlanSpot(kDemoWallSpotX, kDemoWallSpotY, p.height);
    const std::array<int, 3> seen = p.At(wall.x, wall.y), expected = Rgb(DemoAreas()[1].wall);
    for (int channel = 0; channel < 3; ++channel)
        EXPECT_NEAR(expected[channel], seen[channel], 6) << "the living room's wall, channel " << channel;
    const DemoElement& scene = ElementNamed("Evening");
    ASSERT_EQ(1, scene.area);
    const Spot at = ElementColourSpot(scene, p.height);
    const std::array<int, 3> look = p.At(at.x, at.y), pushed = Rgb(scene.states[kPushedScene - 1]);
    for (int channel = 0; channel < 3; ++channel)
        EXPECT_NEAR(pushed[channel], look[channel], 6) << "the scene's look, channel " << channel;
    EXPECT_NE(std::string::npos, run->playerOutput.find(kPlanReadyLog));
}
} // namespace home_client_shown_area
