// The whole home client against plans under every bound on counts that would still exhaust it:
// pictures that decode to far more than they store, and elements of kinds that build far more than
// a switch. Served, each is refused before it replaces the plan installed before, with its reason
// on the status label and the installed file unchanged to the byte; one installed before the
// bounds came and found at a start without a server is set aside with its reason on the label.
// Pictures of their own far larger than they are shown are kept as shown, and the plan opens;
// pictures in every encoding the decoders take are weighed as they decode them.

#include "HomeClientPlanFiles.h"
#include "HomeClientRun.h"

#include <array>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <zlib.h>

#include "Tests/Runtime/Textures/PictureFiles.h"

namespace home_client_plan_weight
{
using namespace homeclient;
using namespace home_client_plan_files;
using varav::homeserver::DemoImage;

void Big32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(v >> shift));
}

void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data)
{
    Big32(out, uint32_t(data.size()));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    Big32(out, uint32_t(crc32(0, body.data(), uInt(body.size()))));
}

// A side x side PNG of one colour, compressed: a few kilobytes stored, side x side x 4 bytes decoded.
std::vector<uint8_t> OneColourPng(int side, uint8_t r, uint8_t g, uint8_t b)
{
    // Every row is the same: its filter byte, then the colour side times. Made once and copied, as
    // a pixel at a time of forty 2048 x 2048 pictures was most of this suite's processor time.
    std::vector<uint8_t> row(size_t(side) * 3 + 1, 0);
    for (int x = 0; x < side; ++x)
    {
        row[1 + size_t(x) * 3] = r;
        row[2 + size_t(x) * 3] = g;
        row[3 + size_t(x) * 3] = b;
    }
    std::vector<uint8_t> raw;
    raw.reserve(row.size() * size_t(side));
    for (int y = 0; y < side; ++y)
        raw.insert(raw.end(), row.begin(), row.end());
    uLongf size = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(size);
    compress2(packed.data(), &size, raw.data(), uLong(raw.size()), 9);
    packed.resize(size);
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<uint8_t> header;
    Big32(header, uint32_t(side));
    Big32(header, uint32_t(side));
    header.insert(header.end(), {8, 2, 0, 0, 0});
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", packed);
    Chunk(png, "IEND", {});
    return png;
}

constexpr int kFrames = 420;
constexpr int kPlayerSeconds = 450;
// As much of a refusal as the status label holds at the least.
const std::string kLabelAtLeast = "out of date: configuration refused: the pictures";

// The demo plan with more elements on its first area, their definitions and their pictures'
// resources (each list's entries followed by a comma, as they go before the demo's own).
std::string DemoWith(const std::string& definitions, const std::string& resources, const std::string& elements)
{
    std::string plan = DemoPlanJson(1);
    plan = InsertAfter(plan, "\"definitions\":[", definitions);
    plan = InsertAfter(plan, "\"resource list\":[", resources);
    return InsertAfter(plan, "\"elements\":[", elements);
}

std::string Element(int i, const std::string& definition, const std::string& states)
{
    return "{\"name\":\"Extra " + std::to_string(i) + "\",\"definition\":\"" + definition +
           "\",\"scale\":1,\"factor x\":1,\"factor y\":1,\"mode\":0,\"position\":{\"x\":" + std::to_string(80 + (i % 40) * 20) +
           ",\"y\":" + std::to_string(80 + (i / 40) * 14) + "},\"states\":[" + states + "]},";
}

std::string State(const std::string& image, int size)
{
    return "{\"image\":\"" + image + "\",\"position\":{\"x\":0,\"y\":0},\"size\":{\"width\":" + std::to_string(size) +
           ",\"height\":" + std::to_string(size) + "}}";
}

// The colour of the i-th picture of its own.
std::array<uint8_t, 3> OwnColour(int i)
{
    return {uint8_t(i * 5), uint8_t(255 - i * 5), 128};
}

// The i-th picture of its own, side x side, when not the one-colour PNG.
using OwnPicture = std::function<std::vector<uint8_t>(int i, int side)>;

// `count` elements each showing the size x size corner of a side x side picture of its own colour.
std::string PicturesOfTheirOwn(int count, int side, int size, std::vector<DemoImage>& images, const OwnPicture& picture = nullptr)
{
    std::string resources, elements;
    for (int i = 0; i < count; ++i)
    {
        const std::string key = "own" + std::to_string(i);
        resources += "{\"key\":\"" + key + "\",\"value\":\"" + key + ".png\"},";
        elements += Element(i, "9001", State(key, size));
        const std::array<uint8_t, 3> c = OwnColour(i);
        images.push_back({key + ".png", picture ? picture(i, side) : OneColourPng(side, c[0], c[1], c[2])});
    }
    return DemoWith("{\"id\":\"9001\",\"kind\":\"switch\",\"label\":\"Own\"},", resources, elements);
}

// `count` weekly programs of five looks each, in the demo atlas's first cell.
std::string WeeklyPrograms(int count)
{
    std::string states, elements;
    for (int s = 0; s < 5; ++s)
        states += std::string(s ? "," : "") + "{\"image\":\"style\",\"position\":{\"x\":0,\"y\":0},\"size\":{\"width\":12,\"height\":12}}";
    for (int i = 0; i < count; ++i)
        elements += Element(i, "9002", states);
    return DemoWith("{\"id\":\"9002\",\"kind\":\"weekly program\",\"label\":\"Heating\"},", "", elements);
}

// The plan served, over the demo installed before; the player's settings given. With `offline`,
// the plan was installed before the bounds came, its record naming it, and no server answers.
Served Serve(const std::string& plan, const std::vector<DemoImage>& extra, const std::vector<std::string>& environment, bool offline = false,
             bool measurePeak = false, int planBy = 60)
{
    Served s;
    s.served = TemporaryFile("varav-plan-weight");
    std::vector<DemoImage> images = DemoImages();
    images.insert(images.end(), extra.begin(), extra.end());
    std::string error;
    if (!WriteConfigurationDatabase(s.served, plan, images, &error))
        return s;
    RunOptions options = PlanRunOptions(kFrames, kPlayerSeconds);
    options.measurePeak = measurePeak;
    options.planBy = offline ? -1 : planBy;
    options.saveProfile = !offline;
    if (!offline)
        options.simulatorArguments = {"--config-file", s.served};
    options.playerEnvironment = environment;
    std::string* before = &s.installedBefore;
    const std::string served = s.served;
    options.prepare = [before, offline, served](const std::string& root) {
        if (!InstallEarlier(root, false))
            return;
        std::error_code failed;
        if (offline)
        {
            // Installed by a client without the bounds, its record naming its digest; the only
            // profile names a server that is not there.
            if (!fs::copy_file(served, Installed(root), fs::copy_options::overwrite_existing, failed) ||
                !RunSql(Documents(root) + "/varav-local.db", "UPDATE stored_file SET digest = '" + Digest(served) + "' WHERE name = 'demo'") ||
                !SaveProfileWithoutServer(root))
                return;
        }
        *before = Digest(Installed(root));
    };
    s.run = RunHomeClient(options);
    return s;
}

// The first picture of its own shown where its element stands (its centre on the plan, 80 + 24
// units), and the player's peak under the memory figure, printed with `what`.
void ExpectFirstPictureShown(const Served& s, const char* what)
{
    ASSERT_TRUE(s.run->pictureRead);
    const Spot spot = PlanSpot(104, 104, s.run->picture.height);
    const std::array<int, 3> seen = s.run->picture.At(spot.x, spot.y);
    EXPECT_NEAR(OwnColour(0)[0], seen[0], 40);
    EXPECT_NEAR(OwnColour(0)[1], seen[1], 40);
    // Forty pictures of their own kept whole took 671 MB more than the demo (180 MB); kept as
    // shown, 185 MB (750-820 MB under the sanitizers).
    if (s.run->playerPeakKilobytes > 0)
    {
#if defined(__SANITIZE_ADDRESS__)
        EXPECT_LT(s.run->playerPeakKilobytes, 1000 * 1024);
#else
        EXPECT_LT(s.run->playerPeakKilobytes, 250 * 1024);
#endif
        std::printf("%s: peak %ld KiB\n", what, s.run->playerPeakKilobytes);
    }
}

// Forty pictures no larger than the 640 x 480 screen are kept whole, 1.4 MB each decoded: with the
// demo's own pictures more than the bound.
TEST(HomeClientPlanWeight, AServedPlanWhosePicturesDecodeOverTheBoundIsRefusedBeforeInstall)
{
    std::vector<DemoImage> images;
    const std::string plan = PicturesOfTheirOwn(40, 600, 48, images);
    Served s = Serve(plan, images, {});
    const size_t at = s.run != nullptr ? s.run->playerOutput.find(kRefused + "the pictures of plan \"demo\" take ") : std::string::npos;
    ASSERT_NE(std::string::npos, at) << (s.run != nullptr ? s.run->playerOutput : "");
    const size_t end = s.run->playerOutput.find('\n', at);
    const std::string reason = s.run->playerOutput.substr(at + kRefused.size(), end - at - kRefused.size());
    EXPECT_NE(std::string::npos, reason.find(" MB decoded, more than 64 MB")) << reason;
    ExpectRefusedBeforeInstall(s, reason, kLabelAtLeast);
    End(s);
}

// Forty pictures of 2048 x 2048 of their own, each showing its 48 x 48 corner: 16 MB each kept
// whole, their part is kept instead and the plan opens with them shown, under the memory figure.
TEST(HomeClientPlanWeight, PicturesOfTheirOwnFarLargerThanShownAreKeptAsShownAndThePlanOpens)
{
    std::vector<DemoImage> images;
    const std::string plan = PicturesOfTheirOwn(40, 2048, 48, images);
    Served s = Serve(plan, images, {}, false, true);
    ASSERT_NE(nullptr, s.run);
    EXPECT_EQ(0, s.run->playerStatus) << s.run->playerOutput;
    ExpectInstalled(s);
    ExpectFirstPictureShown(s, "forty pictures of their own");
    End(s);
}

// Pictures in every encoding the decoders take are weighed as they decode them and decoded at the
// size they are kept, or the plan is refused: on one side of the bound each plan opens with its
// first picture's colour shown (sixteen interlaced 4096 x 4096 PNGs decoded whole took 1,280 MB;
// gone through whole for their corners, they are now past the pixels the decoders may go through),
// on the other it is refused with its reason, the installed file unchanged to the byte.
struct EncodedPictures
{
    const char* what;
    int count, side;
    OwnPicture picture;
    // Empty when the plan opens.
    std::string reason;
};

TEST(HomeClientPlanWeight, PicturesOfEveryEncodingAreWeighedAsTheirDecodersDecodeThem)
{
    using namespace picture_files;
    const OwnPicture interlaced = [](int i, int side) { return WriteOneColourPng(side, side, OwnColour(i), true); };
    // Markers the header reader of the check took differently from the JPEG library.
    const OwnPicture markers = [](int i, int side) {
        const std::array<uint8_t, 3> c = OwnColour(i);
        const std::vector<uint8_t> jpeg = WriteJpeg(side, side, OneColour(c[0], c[1], c[2]), false);
        return i % 2 == 0 ? WithRestartMarkerFirst(jpeg) : WithStrayByteBeforeFrame(jpeg);
    };
    const OwnPicture progressive = [](int i, int side) {
        const std::array<uint8_t, 3> c = OwnColour(i);
        return WriteJpeg(side, side, OneColour(c[0], c[1], c[2]), true);
    };
    // Its frame header says 10000 x 10000: 300 MB of coefficients before the first row.
    const OwnPicture tooDeep = [progressive](int i, int side) { return WithFrameSize(progressive(i, side), 10000, 10000); };
    const OwnPicture gif = [](int, int) { return OnePixelGif(); };
    const std::string unreadable = "the picture \"own0.png\" of plan \"demo\" is no PNG or JPEG the client decodes";
    const std::vector<EncodedPictures> cases = {
        // It shows its 48 x 48 corner: kept as that part, not decoded whole.
        {"an interlaced PNG of 4096 x 4096", 1, 4096, interlaced, ""},
        // Each is gone through whole for its corner: 16.8 million pixels each, 268 million in all.
        {"16 interlaced PNGs of 4096 x 4096", 16, 4096, interlaced, "the pictures of plan \"demo\" take "},
        // No larger than the 640 x 480 screen, each is kept whole: 1.4 MB, 65 MB for the 45.
        {"45 interlaced PNGs of 600 x 600", 45, 600, interlaced, "the pictures of plan \"demo\" take "},
        {"20 JPEGs of 600 x 600 with a restart marker or a stray byte", 20, 600, markers, ""},
        // 1.1 MB each decoded, 65 MB for the 60: once weighed at nothing.
        {"60 JPEGs of 600 x 600 with a restart marker or a stray byte", 60, 600, markers, "the pictures of plan \"demo\" take "},
        {"a progressive JPEG of 2048 x 2048", 1, 2048, progressive, ""},
        {"a progressive JPEG of 10000 x 10000", 1, 512, tooDeep, unreadable},
        {"a GIF", 1, 1, gif, unreadable},
    };
    for (const EncodedPictures& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<DemoImage> images;
        const std::string plan = PicturesOfTheirOwn(c.count, c.side, 48, images, c.picture);
        Served s = Serve(plan, images, {}, false, c.reason.empty());
        ASSERT_NE(nullptr, s.run);
        if (!c.reason.empty())
        {
            const size_t at = s.run->playerOutput.find(kRefused + c.reason);
            ASSERT_NE(std::string::npos, at) << s.run->playerOutput;
            const std::string reason = s.run->playerOutput.substr(at + kRefused.size(), s.run->playerOutput.find('\n', at) - at - kRefused.size());
            ExpectRefusedBeforeInstall(s, reason, kLabelAtLeast);
            End(s);
            continue;
        }
        EXPECT_EQ(0, s.run->playerStatus) << s.run->playerOutput;
        ExpectInstalled(s);
        ExpectFirstPictureShown(s, c.what);
        End(s);
    }
}

const std::string kHeavy = "an area's elements build as much as ";

// 1,900 weekly programs of five looks: under the bound on elements, far over what an area may build.
TEST(HomeClientPlanWeight, AServedPlanOfHeavyKindsIsRefusedBeforeInstall)
{
    Served s = Serve(WeeklyPrograms(1900), {}, {});
    ASSERT_NE(nullptr, s.run);
    const size_t at = s.run->playerOutput.find(kRefused + kHeavy);
    ASSERT_NE(std::string::npos, at) << s.run->playerOutput;
    const std::string reason = s.run->playerOutput.substr(at + kRefused.size(), s.run->playerOutput.find('\n', at) - at - kRefused.size());
    EXPECT_NE(std::string::npos, reason.find(" switches, more than 2000")) << reason;
    ExpectRefusedBeforeInstall(s, reason, kLabelAtLeast);
    End(s);
}

// Switches of their own colour added to the demo's first area, so that it is not the demo installed.
std::string DemoAndSwitches(int count)
{
    std::string elements;
    for (int i = 0; i < count; ++i)
        elements += Element(i, "9003", State("style", 12));
    return DemoWith("{\"id\":\"9003\",\"kind\":\"switch\",\"label\":\"More\"},", "", elements);
}

// The served plan's heaviest area, its first with thirty switches more, builds as much as N
// switches (read from its refusal under a bound of 1, when the demo installed before is set aside
// at the start too): under a bound of N - 1, which the demo installed before keeps to, it is
// refused before install; under N it opens.
TEST(HomeClientPlanWeight, AnAreaAtTheBoundOnWhatItBuildsOpensAndOneOverIsRefused)
{
    const std::string plan = DemoAndSwitches(30);
    Served first = Serve(plan, {}, {"VARAV_PLAN_MAX_AREA_WEIGHT=1"}, false, false, -1);
    ASSERT_NE(nullptr, first.run);
    const size_t at = first.run->playerOutput.find(kRefused + kHeavy);
    ASSERT_NE(std::string::npos, at) << first.run->playerOutput;
    const int weight = std::atoi(first.run->playerOutput.c_str() + at + kRefused.size() + kHeavy.size());
    ASSERT_GT(weight, 30);
    End(first);
    Served over = Serve(plan, {}, {"VARAV_PLAN_MAX_AREA_WEIGHT=" + std::to_string(weight - 1)});
    ExpectRefusedBeforeInstall(over, kHeavy + std::to_string(weight) + " switches, more than " + std::to_string(weight - 1), kLabelAtLeast);
    End(over);
    Served bound = Serve(plan, {}, {"VARAV_PLAN_MAX_AREA_WEIGHT=" + std::to_string(weight)});
    ASSERT_NE(nullptr, bound.run);
    ExpectInstalled(bound);
    End(bound);
}

// Installed by a client without the bounds and found at a start with no server: set aside as a
// damaged file is, kept as it was, with one line, and the label says the stored plan was refused.
TEST(HomeClientPlanWeight, AnInstalledPlanOverTheBoundsFoundWithoutAServerIsSetAsideWithItsReason)
{
    Served s = Serve(WeeklyPrograms(1900), {}, {}, true);
    ASSERT_NE(nullptr, s.run);
    ASSERT_FALSE(s.installedBefore.empty()) << "the earlier installation was made";
    EXPECT_EQ(0, s.run->playerStatus) << s.run->playerOutput;
    const std::vector<std::string> aside = FilesStartingWith(s.run->Documents(), "demo.config.db.broken-");
    ASSERT_EQ(1u, aside.size()) << s.run->playerOutput;
    EXPECT_EQ(s.installedBefore, Digest(aside[0])) << "kept as it was";
    EXPECT_FALSE(fs::exists(Installed(s.run->root)));
    EXPECT_EQ(1u, CountOf(s.run->playerOutput, "the stored plan was refused (" + kHeavy)) << s.run->playerOutput;
    EXPECT_NE(std::string::npos, s.run->playerOutput.find("and is set aside as demo.config.db.broken-")) << s.run->playerOutput;
    EXPECT_EQ(0u, LastStatusLabel(*s.run).find("The stored plan was refused: " + kHeavy)) << LastStatusLabel(*s.run);
    EXPECT_EQ(std::string::npos, s.run->playerOutput.find(kPlanReadyLog)) << s.run->playerOutput;
    End(s);
}
// The console client's words on the file served by a simulator of its own: what it prints on
// its error output, its exit status last.
std::string ConsoleVerdict(const std::string& served)
{
    SimulatorProcess simulator;
    if (!simulator.Start(Build() + "/varav-home-server",
                         {"--port", "0", "--max-seconds", "120", "--exit-with-stdin", "--quiet", "--config-file", served}))
        return "no simulator";
    const std::string port = simulator.WaitFor("listening 127.0.0.1:", 20);
    const std::string root = TemporaryFile("varav-plan-console");
    fs::remove(root);
    fs::create_directories(root + "/config");
    const std::string console = "XDG_CONFIG_HOME=" + Quote(root + "/config") + " VARAV_CLIENT_PASSWORD=demo mono " +
                                Quote(Build() + "/Data/Managed/varav-client-console.exe") + " --host 127.0.0.1:" + port +
                                " --user demo --data " + Quote(root + "/data") + " --keys " + Quote(root + "/config/varav-keys") + " 2>&1";
    std::string text;
    if (FILE* out = popen(console.c_str(), "r"))
    {
        char buffer[4096];
        for (size_t got; (got = fread(buffer, 1, sizeof buffer, out)) > 0;)
            text.append(buffer, got);
        text += "\nexit " + std::to_string(pclose(out));
    }
    simulator.End(10);
    std::error_code error;
    fs::remove_all(root, error);
    return text;
}

// The demo with `count` selectors of 32 looks more on its first area, each look's state text of
// 256 characters: every field at its bound, and each selector a second of a frame to build.
std::string SelectorsOfLongLooks(int count)
{
    std::string texts, states, elements;
    for (int s = 0; s < 32; ++s)
    {
        texts += ",\"state text " + std::to_string(s) + "\":\"" + std::string(256, 't') + "\"";
        states += std::string(s ? "," : "") + "{\"image\":\"style\",\"position\":{\"x\":0,\"y\":0},\"size\":{\"width\":12,\"height\":12}}";
    }
    for (int i = 0; i < count; ++i)
        elements += Element(i, "9004", states);
    return DemoWith("{\"id\":\"9004\",\"kind\":\"selector\",\"label\":\"Mode\"" + texts + "},", "", elements);
}

// The demo with `count` one-look switches more on its first area, at that scale and both factors.
std::string ScaledSwitches(int count, int scale, int factor)
{
    std::string elements;
    for (int i = 0; i < count; ++i)
        elements += Replaced(Replaced(Replaced(Element(i, "9005", State("style", 12)), "\"scale\":1", "\"scale\":" + std::to_string(scale)),
                                      "\"factor x\":1", "\"factor x\":" + std::to_string(factor)),
                             "\"factor y\":1", "\"factor y\":" + std::to_string(factor));
    return DemoWith("{\"id\":\"9005\",\"kind\":\"switch\",\"label\":\"Big\"},", "", elements);
}

// The demo with `count` text displays more on its first area, each of `looks` looks: each text a
// draw of its own every frame.
std::string TextDisplays(int count, int looks)
{
    std::string states, elements;
    for (int s = 0; s < looks; ++s)
        states += std::string(s ? "," : "") + State("style", 12);
    for (int i = 0; i < count; ++i)
        elements += Element(i, "9007", states);
    return DemoWith("{\"id\":\"9007\",\"kind\":\"text display\",\"label\":\"Note\"},", "", elements);
}

// The letters of the client's font a text is named with: printable ASCII but the quote and the
// backslash, 92 of them.
std::string FontLetters()
{
    std::string letters;
    for (char c = '!'; c <= '~'; ++c)
        if (c != '"' && c != '\\')
            letters += c;
    return letters;
}

// The demo with a text more first on its first area, named with `name`, at that scale.
std::string TextAtScale(const std::string& name, int scale)
{
    const std::string element = "{\"name\":\"" + name + "\",\"definition\":\"9006\",\"scale\":" + std::to_string(scale) +
                                ",\"factor x\":1,\"factor y\":1,\"mode\":0,\"position\":{\"x\":100,\"y\":100},\"states\":[" + State("style", 64) + "]},";
    return DemoWith("{\"id\":\"9006\",\"kind\":\"text\",\"label\":\"Title\"},", "", element);
}

// The demo with `areas` areas more on its first level after its first, each of `perArea` bare
// elements naming the demo's definition `definition` (its presence detector, its position text).
std::string BareElements(int areas, int perArea, const std::string& definition)
{
    std::string plan = DemoPlanJson(1);
    const size_t list = plan.find("\"areas\":[");
    const size_t first = list == std::string::npos ? std::string::npos : PastClosing(plan, list + 9);
    if (first == std::string::npos)
        return plan;
    std::string more;
    for (int a = 0; a < areas; ++a)
    {
        more += ",{\"name\":\"Room " + std::to_string(a + 1) +
                "\",\"style\":{\"image\":\"style\",\"position\":{\"x\":-64,\"y\":0},\"size\":{\"width\":32,\"height\":32}},\"elements\":[";
        for (int i = 0; i < perArea; ++i)
            more += std::string(i ? "," : "") + "{\"definition\":\"" + definition + "\"}";
        more += "]}";
    }
    plan.insert(first, more);
    return plan;
}

// The demo's images with the one stored under `name` changed by `change`.
std::vector<DemoImage> DemoImagesWith(const std::string& name, const std::function<void(std::vector<uint8_t>&)>& change)
{
    std::vector<DemoImage> images = DemoImages();
    for (DemoImage& image : images)
        if (image.name == name)
            change(image.data);
    return images;
}

// Plans whose work the check once did not weigh, or weighed by the clock or by a bound's value,
// each served over the demo installed before. Refused: with its reason in the log and on the
// label, the installed file unchanged to the byte, and the console client refusing the same file
// in the same words where the case says so. Or shown: a picture whose rows do not decode is no
// plan to show, and the demo built before is shown again; a bound lifted to the largest a
// setting takes still has the plan checked and shown.
struct UnweighedWork
{
    const char* what;
    std::string plan;
    std::vector<DemoImage> images;
    // Statements run on the served file once written.
    std::string sql;
    std::vector<std::string> environment;
    // The refusal's words; empty when the plan is installed.
    std::string reason;
    bool console = false;
    // Installed and its build fails: the last good plan is shown again.
    bool lastGood = false;
};

// The longest frame after the first, in ms, from the player's stage times (CPU time and time off
// the processor); 0 when none were written.
double LongestLaterFrame(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    double longest = 0;
    bool first = true;
    while (std::getline(in, line))
    {
        std::istringstream fields(line);
        std::vector<double> values;
        for (double v; fields >> v;)
            values.push_back(v);
        if (values.size() < 9)
            continue;
        if (!first)
            longest = std::max(longest, values[7] + values[8]);
        first = false;
    }
    return longest;
}

TEST(HomeClientPlanWeight, WorkTheCheckOnceMissedIsRefusedOrKeepsTheLastGoodPlan)
{
    std::vector<DemoImage> demo = DemoImages();
    const std::string atlas(varav::homeserver::kDemoAtlasImage);
    const auto damagedRows = [](std::vector<uint8_t>& png) {
        const uint8_t data[] = {'I', 'D', 'A', 'T'};
        const auto at = std::search(png.begin(), png.end(), std::begin(data), std::end(data));
        for (auto i = at + 4; i < png.end(); ++i)
            *i = uint8_t((i - png.begin()) * 37);
    };
    // The rows of a picture damaged past its header with every checksum made again: the header
    // readers and the chunks' checksums take it, the decoder does not.
    const auto damagedRowsSummed = [damagedRows](std::vector<uint8_t>& png) {
        damagedRows(png);
        const uint8_t data[] = {'I', 'D', 'A', 'T'};
        const auto at = std::search(png.begin(), png.end(), std::begin(data), std::end(data));
        std::vector<uint8_t> whole(png.begin(), at - 4);
        std::vector<uint8_t> body(at + 4, png.end());
        Chunk(whole, "IDAT", body);
        png = whole;
    };
    const std::string letters = FontLetters();
    const std::string kitchen = "plan 1 \"demo\", level 1 \"Ground floor\", area 1 \"Kitchen\", ";
    const std::vector<UnweighedWork> cases = {
        {"110 selectors of 32 looks of 256-character state texts", SelectorsOfLongLooks(110), demo, "", {}, kHeavy},
        // Its font size is 300 on a screen 1080 high: 90,000 glyph pixels a letter.
        {"a text of 92 letters at scale 16", TextAtScale(letters, 16), demo, "", {},
         kitchen + "element 1 \"" + letters.substr(0, 32) + "...\": its text makes 8280000 glyph pixels (92 letters at font size 300), more than 600000",
         true},
        {"a text of 6 letters at scale 16", TextAtScale("Garden", 16), demo, "", {}, ""},
        {"1,990 switches at scale 16", ScaledSwitches(1990, 16, 1), demo, "", {}, kHeavy, true},
        {"1,990 switches at scale 16 and factors 16", ScaledSwitches(1990, 16, 16), demo, "", {}, kHeavy},
        {"1,400 pictures of their own of 90 x 90", "", {}, "", {}, kHeavy, true},
        // Weighed by the draws of their texts: the bound's side of the demo's own and the far side.
        {"600 text displays of five looks", TextDisplays(600, 5), demo, "", {}, ""},
        {"1,990 text displays of five looks", TextDisplays(1990, 5), demo, "", {}, kHeavy, true},
        // The elements of 40 areas at the bound each name one definition: set up once.
        {"80,000 elements naming the presence detector over 40 areas", BareElements(40, 2000, "3030"), demo, "", {}, ""},
        {"80,000 elements naming the position text over 40 areas", BareElements(40, 2000, "3031"), demo, "", {}, ""},
        {"the style picture damaged past its header, its checksums made again", DemoAndSwitches(1),
         DemoImagesWith(atlas, damagedRowsSummed), "", {}, "", false, true},
        {"a million tiny rows in the picture table", DemoAndSwitches(1), demo,
         "INSERT INTO image WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000) SELECT 't' || i, x'00' FROM n",
         {}, "the image table holds " + std::to_string(1000000 + demo.size()) + " rows, more than 20000", true},
        {"the style picture with a wrong signature byte", DemoAndSwitches(1),
         DemoImagesWith(atlas, [](std::vector<uint8_t>& png) { png[6] = 0x0B; }), "", {},
         "the picture \"" + atlas + "\" of plan \"demo\" is no PNG or JPEG the client decodes", true},
        // Its chunks' checksums no longer hold: the decoder would fail on it at every start.
        {"the style picture damaged past its header", DemoAndSwitches(1), DemoImagesWith(atlas, damagedRows), "", {},
         "the picture \"" + atlas + "\" of plan \"demo\" is no PNG or JPEG the client decodes", true},
        {"the bound on looks at the largest a setting takes", DemoAndSwitches(1), demo, "", {"VARAV_PLAN_MAX_LOOKS=2147483647"}, ""},
    };
    for (const UnweighedWork& given : cases)
    {
        UnweighedWork c = given;
        SCOPED_TRACE(c.what);
        if (c.plan.empty())
        {
            c.images = demo;
            c.plan = PicturesOfTheirOwn(1400, 90, 90, c.images);
        }
        Served s;
        s.served = TemporaryFile("varav-plan-work");
        std::string error;
        ASSERT_TRUE(WriteConfigurationDatabase(s.served, c.plan, c.images, &error)) << error;
        if (!c.sql.empty())
        {
            ASSERT_TRUE(RunSql(s.served, c.sql));
        }
        RunOptions options = PlanRunOptions(kFrames, kPlayerSeconds);
        options.measurePeak = true;
        options.planBy = 60;
        options.saveProfile = true;
        options.simulatorArguments = {"--config-file", s.served};
        options.playerEnvironment = c.environment;
        const std::string times = TemporaryFile("varav-plan-work-times");
        options.playerArguments = {"-stagetimes", times};
        std::string* before = &s.installedBefore;
        options.prepare = [before](const std::string& root) {
            if (InstallEarlier(root, false))
                *before = Digest(Installed(root));
        };
        s.run = RunHomeClient(options);
        ASSERT_NE(nullptr, s.run);
        const std::string& out = s.run->playerOutput;
        if (!c.reason.empty())
        {
            const size_t at = out.find(kRefused + c.reason);
            ASSERT_NE(std::string::npos, at) << out;
            const std::string reason = out.substr(at + kRefused.size(), out.find('\n', at) - at - kRefused.size());
            ExpectRefusedBeforeInstall(s, reason, "out of date: configuration refused: ");
            if (c.console)
            {
                const std::string console = ConsoleVerdict(s.served);
                EXPECT_NE(std::string::npos, console.find(kRefused + reason)) << "the console client's verdict is the player's\n" << console;
            }
        }
        else if (c.lastGood)
        {
            EXPECT_EQ(0, s.run->playerStatus) << out;
            EXPECT_NE(std::string::npos, out.find("Home: the plan could not be built")) << out;
            // Said as a picture that is there and does not decode, not as one missing.
            EXPECT_NE(std::string::npos, out.find("the picture \"" + atlas + "\" of the configuration does not decode")) << out;
            EXPECT_EQ(std::string::npos, out.find("no image named")) << out;
            EXPECT_NE(std::string::npos, out.find("Home: showing the last good plan again")) << out;
            EXPECT_EQ("The home's new plan could not be shown; the last good one is shown", LastStatusLabel(*s.run)) << out;
        }
        else
        {
            EXPECT_EQ(0, s.run->playerStatus) << out;
            ExpectInstalled(s);
        }
        // The speed itself is the benchmark's: printed for the record, not held to a figure here.
        std::printf("%s: peak %ld KiB, longest frame after the first %.1f ms\n", c.what, s.run->playerPeakKilobytes, LongestLaterFrame(times));
        std::error_code gone;
        fs::remove(times, gone);
        End(s);
    }
}
} // namespace home_client_plan_weight
