// The whole home client against plans under every bound on counts and weights whose fields alone
// ask for too much: a gauge of millions of segments, thousands of texts of a thousand characters,
// and each other field the check bounds one past its bound. Served over the demo installed before,
// each is refused before install with its reason naming the place and the field, on the status
// label, the installed file unchanged to the byte and the demo still shown; the demo with every
// such field at its bound at once is installed and shown.

#include "HomeClientPlanFiles.h"
#include "HomeClientRun.h"

#include <algorithm>
#include <string>
#include <vector>

namespace home_client_plan_fields
{
using namespace homeclient;
using namespace home_client_plan_files;

constexpr int kFrames = 300;
// Only a "never hangs" bound, several times a sound run under the sanitizers on a loaded machine.
constexpr int kPlayerSeconds = 450;
const std::string kKitchen = "plan 1 \"demo\", level 1 \"Ground floor\", area 1 \"Kitchen\"";

// The demo plan with definitions before its own and elements before the kitchen's (each
// followed by a comma).
std::string DemoWith(const std::string& definitions, const std::string& elements)
{
    std::string plan = DemoPlanJson(1);
    plan = InsertAfter(plan, "\"definitions\":[", definitions);
    return InsertAfter(plan, "\"elements\":[", elements);
}

const std::string kLook = "{\"image\":\"style\",\"position\":{\"x\":0,\"y\":0},\"size\":{\"width\":12,\"height\":12}}";

std::string Looks(int count)
{
    std::string looks;
    for (int i = 0; i < count; ++i)
        looks += (i ? "," : "") + kLook;
    return looks;
}

std::string Element(const std::string& name, const std::string& definition, int i, const std::string& extra = "", int looks = 1)
{
    return "{\"name\":\"" + name + "\",\"definition\":\"" + definition + "\",\"scale\":1,\"factor x\":1,\"factor y\":1,\"mode\":0" + extra +
           ",\"position\":{\"x\":" + std::to_string(80 + (i % 40) * 20) + ",\"y\":" + std::to_string(80 + (i / 40 % 30) * 14) +
           "},\"states\":[" + Looks(looks) + "]},";
}

std::string Definition(const std::string& id, const std::string& kind, const std::string& extra = "", const std::string& label = "Extra")
{
    return "{\"id\":\"" + id + "\",\"kind\":\"" + kind + "\",\"label\":\"" + label + "\"" + extra + "},";
}

// The plan with the first member `key` after `mark` renamed, so that the build finds none.
std::string RenamedAfter(std::string text, const std::string& mark, const std::string& key, const std::string& to)
{
    const size_t at = text.find(key, text.find(mark));
    if (at != std::string::npos)
        text.replace(at, key.size(), to);
    return text;
}

// `count` text elements named with `length` characters each.
std::string LongTexts(int count, int length)
{
    std::string elements;
    for (int i = 0; i < count; ++i)
        elements += Element(std::string(size_t(length), char('a' + i % 26)), "9101", i);
    return DemoWith(Definition("9101", "text"), elements);
}

std::string Numbers(int count)
{
    std::string list;
    for (int i = 0; i < count; ++i)
        list += (i ? "," : "") + std::to_string(3010 + i % 2 * 12);
    return list;
}

// The demo with `more` levels after its own, each of one area with the demo's styles.
std::string MoreLevels(std::string plan, int more)
{
    std::string levels;
    for (int i = 0; i < more; ++i)
        levels += ",{\"name\":\"Level " + std::to_string(i + 3) + "\",\"style\":" + kLook + ",\"areas\":[{\"name\":\"Room\",\"style\":" + kLook +
                  ",\"elements\":[]}]}";
    // The demo's levels end where its plan's button list closes them: before the plan's own end.
    const size_t first = plan.find("\"levels\":[");
    size_t depth = 0, at = first + std::string("\"levels\":").size();
    for (; at < plan.size(); ++at)
    {
        depth += plan[at] == '[' || plan[at] == '{' ? 1 : 0;
        depth -= plan[at] == ']' || plan[at] == '}' ? 1 : 0;
        if (depth == 0)
            break;
    }
    plan.insert(at, levels);
    return plan;
}

// A configuration text of its settings with padding, `length` characters in all, as a JSON text.
std::string Configuration(size_t length)
{
    const std::string open = "{\\\"settings\\\":{\\\"mode\\\":\\\"none\\\",\\\"pad\\\":\\\"", close = "\\\"}}";
    // Each escaped quote is one character of the configuration.
    const size_t written = open.size() + close.size() - size_t(std::count(open.begin(), open.end(), '\\')) -
                           size_t(std::count(close.begin(), close.end(), '\\'));
    return ",\"configuration\":\"" + open + std::string(length - written, 'p') + close + "\"";
}

Served Serve(const std::string& plan, int planBy)
{
    Served s;
    s.served = TemporaryFile("varav-plan-fields");
    std::string error;
    if (!WriteConfigurationDatabase(s.served, plan, DemoImages(), &error))
        return s;
    RunOptions options = PlanRunOptions(kFrames, kPlayerSeconds);
    options.planBy = planBy;
    options.simulatorArguments = {"--config-file", s.served};
    std::string* before = &s.installedBefore;
    options.prepare = [before](const std::string& root) {
        if (InstallEarlier(root, false))
            *before = Digest(Installed(root));
    };
    s.run = RunHomeClient(options);
    return s;
}

struct OverCase
{
    const char* what;
    std::string plan;
    std::string reason;
};

// Each over its bound by one, or as the rows of the fault found it: refused before install.
TEST(HomeClientPlanFields, EachFieldPastItsBoundIsRefusedBeforeInstallWithItsPlaceAndTheDemoStaysShown)
{
    const std::string a32(32, 'a');
    const OverCase cases[] = {
        // A gauge of 20,000,000 segments ran out of memory with a half-built page under "connected".
        {"gauge segments", Replaced(DemoPlanJson(1), "\"segments\":10", "\"segments\":20000000"),
         kKitchen + ", element 5 \"Temperature\": its definition's \"segments\" is 20000000, more than 100"},
        {"gauge segments past the bound", Replaced(DemoPlanJson(1), "\"segments\":10", "\"segments\":101"),
         kKitchen + ", element 5 \"Temperature\": its definition's \"segments\" is 101, more than 100"},
        // 2,000 texts of 1,000 characters were never ready, their frames over 33 ms (1,990 and the
        // kitchen's own keep to the bound on an area's elements).
        {"long texts", LongTexts(1990, 1000), kKitchen + ", element 1 \"" + a32 + "...\": \"name\" holds 1000 characters, more than 256"},
        {"an area's name", Replaced(DemoPlanJson(1), "\"name\":\"Kitchen\"", "\"name\":\"" + std::string(257, 'K') + "\""),
         "plan 1 \"demo\", level 1 \"Ground floor\", area 1 \"" + std::string(32, 'K') + "...\": \"name\" holds 257 characters, more than 256"},
        {"looks", DemoWith(Definition("9102", "selector"), Element("Many", "9102", 0, "", 33)),
         kKitchen + ", element 1 \"Many\": \"states\" holds 33, more than 32"},
        {"configuration", DemoWith(Definition("9103", "switch", Configuration(4097)), Element("Set", "9103", 0)),
         kKitchen + ", element 1 \"Set\": its definition's \"configuration\" holds 4097 characters, more than 4096"},
        {"address", DemoWith(Definition("9104", "link", ",\"address\":\"https://example.org/" + std::string(2049 - 20, 'x') + "\""),
                             Element("Far", "9104", 0)),
         kKitchen + ", element 1 \"Far\": its definition's \"address\" holds 2049 characters, more than 2048"},
        {"group entries", DemoWith(Definition("9105", "two commands", ",\"group\":\"two commands\",\"group list\":[" + Numbers(17) + "]"),
                                   Element("Pair", "9105", 0)),
         kKitchen + ", element 1 \"Pair\": its definition's \"group list\" holds 17, more than 16"},
        {"levels", MoreLevels(DemoPlanJson(1), 99), "plan 1 \"demo\": \"levels\" holds 101, more than 100"},
        {"scale", DemoWith(Definition("9106", "switch"), Element("Wide", "9106", 0, ",\"factor x\":16.5")),
         kKitchen + ", element 1 \"Wide\": \"factor x\" is 16.5, beyond 16 either way"},
        // An area with no style was built up to its tab, and the plan never showed.
        {"no style", RenamedAfter(DemoPlanJson(1), "\"name\":\"Kitchen\"", "\"style\":", "\"looks\":"), kKitchen + ": has no style"},
    };
    for (const OverCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        Served s = Serve(c.plan, 60);
        ExpectRefusedBeforeInstall(s, c.reason, "out of date: configuration refused: plan 1", true);
        End(s);
    }
}

// The demo with every bounded field at its bound at once, on elements of the kitchen, and 98
// levels more: served, it is installed and shows the kitchen.
TEST(HomeClientPlanFields, ThePlanWithEveryFieldAtItsBoundIsInstalledAndShown)
{
    std::string plan = DemoWith(Definition("9201", "gauge", ",\"gauge\":[{\"parameter\":3001}],\"minimum\":0,\"maximum\":40,\"segments\":100") +
                                    Definition("9202", "switch", Configuration(4096)) +
                                    Definition("9203", "link", ",\"address\":\"https://example.org/" + std::string(2048 - 20, 'x') + "\"") +
                                    Definition("9204", "two commands", ",\"group\":\"two commands\",\"group list\":[" + Numbers(16) + "]") +
                                    Definition("9205", "selector", "", std::string(256, 'l')) +
                                    Definition("9206", "text"),
                                Element("Gauge", "9201", 0) + Element("Set", "9202", 1) + Element("Far", "9203", 2) +
                                    Element("Pair", "9204", 3) + Element("Many", "9205", 4, "", 32) +
                                    Element(std::string(256, 'n'), "9206", 5, ",\"factor x\":16,\"factor y\":-16"));
    plan = MoreLevels(Replaced(plan, "\"name\":\"Kitchen\"", "\"name\":\"Kitchen" + std::string(256 - 7, ' ') + "\""), 98);
    Served s = Serve(plan, 60);
    ASSERT_NE(nullptr, s.run);
    EXPECT_EQ(0, s.run->playerStatus) << s.run->playerOutput;
    ExpectInstalled(s);
    // The kitchen is the area shown: its wall colour where its picture has its wall.
    ASSERT_TRUE(s.run->pictureRead);
    const Picture& p = s.run->picture;
    const Spot wall = PlanSpot(kDemoWallSpotX, kDemoWallSpotY, p.height);
    const std::array<int, 3> seen = p.At(wall.x, wall.y), expected = Rgb(DemoAreas()[0].wall);
    for (int channel = 0; channel < 3; ++channel)
        EXPECT_NEAR(expected[channel], seen[channel], 6) << "the kitchen's wall, channel " << channel;
    End(s);
}
// Found at a start with no server, over a bound and no longer matching the record of the demo it
// replaced (as a client without the bounds left it when its install was cut short): set aside
// with its reason on the label, not left for the next start.
TEST(HomeClientPlanFields, AStoredPlanOverABoundWhateverItsRecordSaysIsSetAsideAtAStartWithoutAServer)
{
    const std::string stored = TemporaryFile("varav-plan-fields");
    std::string error;
    ASSERT_TRUE(WriteConfigurationDatabase(stored, Replaced(DemoPlanJson(1), "\"segments\":10", "\"segments\":2000000"), DemoImages(), &error));
    std::string before;
    RunOptions options = PlanRunOptions(kFrames, kPlayerSeconds);
    options.saveProfile = false;
    options.prepare = [&before, stored](const std::string& root) {
        std::error_code failed;
        if (!InstallEarlier(root, false) || !fs::copy_file(stored, Installed(root), fs::copy_options::overwrite_existing, failed))
            return;
        if (SaveProfileWithoutServer(root))
            before = Digest(Installed(root));
    };
    RunResults* run = RunHomeClient(options);
    ASSERT_NE(nullptr, run);
    ASSERT_FALSE(before.empty()) << "the earlier installation was made";
    EXPECT_EQ(0, run->playerStatus) << run->playerOutput;
    const std::string reason = kKitchen + ", element 5 \"Temperature\": its definition's \"segments\" is 2000000, more than 100";
    const std::vector<std::string> aside = FilesStartingWith(run->Documents(), "demo.config.db.broken-");
    ASSERT_EQ(1u, aside.size()) << run->playerOutput;
    EXPECT_EQ(before, Digest(aside[0])) << "kept as it was";
    EXPECT_FALSE(fs::exists(Installed(run->root)));
    EXPECT_EQ(1u, CountOf(run->playerOutput, "the stored plan was refused (" + reason + ") and is set aside as demo.config.db.broken-"))
        << run->playerOutput;
    EXPECT_EQ(0u, LastStatusLabel(*run).find("The stored plan was refused: plan 1")) << LastStatusLabel(*run);
    EXPECT_EQ(std::string::npos, run->playerOutput.find(kPlanReadyLog)) << run->playerOutput;
    RemoveRun(run);
    std::error_code removed;
    fs::remove(stored, removed);
}
} // namespace home_client_plan_fields
