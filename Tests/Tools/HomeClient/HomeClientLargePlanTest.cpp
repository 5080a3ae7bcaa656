// The whole home client against the largest plan description it takes: the demo plan with as many
// empty lists beside it as the node bound leaves room for and a long text up to the byte bound.
// The player must show the plan, stay under its memory bound and keep every frame short; the same
// file with one node more is refused with its reason, and the plan installed before is kept.

#include "HomeClientRun.h"

namespace home_client_large_plan
{
using namespace homeclient;

constexpr int kFrames = 420;
// The bounds of the plan text (Scripts/Zorva: JSONNode.MaxNodes, qorConfigurationDatabase).
constexpr long kMaxNodes = 200000;
constexpr size_t kMaxPlanBytes = 16u << 20;
// Longer than a sound run takes under the sanitizers.
constexpr int kPlayerSeconds = 240;


// The nodes the client's reader counts in a text: each container opened and each value ended.
long CountNodes(const std::string& text)
{
    long nodes = 0;
    bool quoted = false, token = false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (quoted)
        {
            if (c == '"')
                quoted = false;
            else if (c == '\\')
            {
                i += i + 1 < text.size() && text[i + 1] == 'u' ? 5 : 1;
                token = true;
            }
            else if (c != '\r' && c != '\n')
                token = true;
            continue;
        }
        switch (c)
        {
        case '{':
        case '[': ++nodes; token = false; break;
        case '}':
        case ']':
        case ',': nodes += token ? 1 : 0; token = false; break;
        case ':': token = false; break;
        case '"': quoted = true; break;
        case '\\': ++i; break;
        case '\r': case '\n': case ' ': case '\t': break;
        default: token = true; break;
        }
    }
    return nodes;
}

// The demo plan with `lists` empty lists and a text of `pad` characters in two members of its own.
std::string PlanWith(long lists, size_t pad)
{
    const std::string plan = DemoPlanJson(1);
    std::string extra = "\"crafted\":[";
    for (long i = 0; i < lists; ++i)
        extra += i == 0 ? "[]" : ",[]";
    extra += "],\"padding\":\"" + std::string(pad, 'p') + "\",";
    return "{" + extra + plan.substr(plan.find('{') + 1);
}

// The largest plan under both bounds, or that plan with one list more.
std::string LargestPlan(bool oneMore)
{
    const long demo = CountNodes(DemoPlanJson(1));
    // Two nodes for the members: the list itself and the padding's value.
    const long lists = kMaxNodes - demo - 2 + (oneMore ? 1 : 0);
    const size_t withoutPad = PlanWith(lists, 0).size();
    return PlanWith(lists, kMaxPlanBytes - withoutPad);
}

// The longest frame in seconds, from the player's stage times (CPU time and time off the processor).
double LongestFrame(const std::string& path, int* frame)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    double longest = 0;
    while (std::getline(in, line))
    {
        std::istringstream fields(line);
        std::vector<double> values;
        for (double v; fields >> v;)
            values.push_back(v);
        if (values.size() < 9)
            continue;
        const double seconds = (values[7] + values[8]) / 1000.0;
        if (seconds > longest)
        {
            longest = seconds;
            *frame = int(values[0]);
        }
    }
    return longest;
}


struct LargeRun
{
    RunResults* run = nullptr;
    std::string served, stageTimes;
    long nodes = 0;
    size_t bytes = 0;
};

LargeRun Start(bool oneMore)
{
    LargeRun large;
    char pattern[] = "/tmp/varav-large-plan-XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd >= 0)
        close(fd);
    large.served = pattern;
    const std::string plan = LargestPlan(oneMore);
    large.nodes = CountNodes(plan);
    large.bytes = plan.size();
    std::string error;
    if (!WriteConfigurationDatabase(large.served, plan, DemoImages(), &error))
        return large;
    large.stageTimes = large.served + ".frames";
    RunOptions options;
    options.input = Ticks(kFrames);
    options.frames = kFrames;
    options.playerSeconds = kPlayerSeconds;
    options.simulatorArguments = {"--config-file", large.served};
    options.playerArguments = {"-stagetimes", large.stageTimes};
    options.measurePeak = true;
    if (oneMore)
        options.prepare = [](const std::string& root) { InstallEarlier(root, false); };
    else
        options.planBy = 60;
    large.run = RunHomeClient(options);
    return large;
}

void End(LargeRun& large)
{
    RemoveRun(large.run);
    std::error_code error;
    fs::remove(large.served, error);
    fs::remove(large.stageTimes, error);
}

TEST(HomeClientLargePlan, TheLargestAcceptedPlanIsShownWithinTheMemoryAndFrameBounds)
{
    LargeRun large = Start(false);
    ASSERT_NE(nullptr, large.run);
    EXPECT_EQ(kMaxNodes, large.nodes);
    EXPECT_EQ(kMaxPlanBytes, large.bytes);
    EXPECT_EQ(0, large.run->playerStatus) << large.run->playerOutput;
    EXPECT_NE(std::string::npos, large.run->playerOutput.find(kPlanReadyLog)) << large.run->playerOutput;
    int frame = -1;
    const double longest = LongestFrame(large.stageTimes, &frame);
    // The bounds are the client's own (300 MB, 1 s) in a plain build; the sanitizers' build runs
    // several times slower and holds its own shadow memory, hence the margins here. The figures of
    // plain builds are in Bench/README.md.
    EXPECT_GT(longest, 0.0) << "the stage times were written";
    EXPECT_LT(longest, 15.0) << "frame " << frame;
    if (large.run->playerPeakKilobytes > 0)
    {
        EXPECT_LT(large.run->playerPeakKilobytes, 1500 * 1024);
    }
    std::printf("largest accepted plan: %ld nodes, %zu bytes; player peak %ld KiB, longest frame %.3f s (frame %d)\n", large.nodes,
                large.bytes, large.run->playerPeakKilobytes, longest, frame);
    End(large);
}

TEST(HomeClientLargePlan, OneNodeMoreIsRefusedWithItsReasonAndThePlanBeforeIsKept)
{
    LargeRun large = Start(true);
    ASSERT_NE(nullptr, large.run);
    EXPECT_EQ(kMaxNodes + 1, large.nodes);
    EXPECT_EQ(0, large.run->playerStatus) << large.run->playerOutput;
    const std::string reason = "configuration refused: the plan description cannot be read: JSON: the text holds more than 200000 values";
    EXPECT_NE(std::string::npos, large.run->playerOutput.find(reason)) << large.run->playerOutput;
    // The earlier installation stays, and its plan is the one shown.
    EXPECT_NE(std::string::npos, large.run->playerOutput.find(kPlanReadyLog)) << large.run->playerOutput;
    std::ifstream installed(Documents(large.run->root) + "/demo.config.db", std::ios::binary);
    EXPECT_TRUE(installed.good()) << "the earlier configuration is still installed";
    int frame = -1;
    std::printf("one node more: refused; player peak %ld KiB, longest frame %.3f s\n", large.run->playerPeakKilobytes,
                LongestFrame(large.stageTimes, &frame));
    End(large);
}
} // namespace home_client_large_plan
