// The floor plan: loading a plan description from a configuration database one step per call, its
// layout, the elements and their widgets, frame routing, cells and their reports, presence and
// links, and a seeded run of damaged descriptions that must each end in a ready plan or a logged
// failure.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/Shell/SystemServices.h"
#include "Plugins/Pictures/PicturePlugin.h"
#include "Plugins/iOS/BeaconPlugin.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/Mono/Home/HomeWorld.h"
#include "Tests/Runtime/Textures/PictureFiles.h"
#include "Tools/HomeServer/DemoInstallation.h"
#include "Tools/HomeServer/HomeServer.h"

namespace home_tests
{
namespace
{
using namespace varav::homeserver;

// A PNG of one colour, uncompressed (stored deflate blocks), for pictures of a known size.
uint32_t Crc(const uint8_t* data, size_t size, uint32_t crc = 0xFFFFFFFFu)
{
    for (size_t i = 0; i < size; ++i)
    {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc;
}

void Big32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8)
        out.push_back(static_cast<uint8_t>(v >> s));
}

void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data)
{
    Big32(out, static_cast<uint32_t>(data.size()));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    Big32(out, Crc(body.data(), body.size()) ^ 0xFFFFFFFFu);
}

// With an alpha of 0-255 the picture is stored with its alpha channel (colour type 6). The colour
// of each pixel (x to the right, y down from the top) comes from the function.
std::vector<uint8_t> Png(int width, int height, const std::function<std::array<uint8_t, 3>(int, int)>& rgbAt, int alpha = -1)
{
    std::vector<uint8_t> raw;
    for (int y = 0; y < height; ++y)
    {
        raw.push_back(0);
        for (int x = 0; x < width; ++x)
        {
            const std::array<uint8_t, 3> rgb = rgbAt(x, y);
            raw.insert(raw.end(), {rgb[0], rgb[1], rgb[2]});
            if (alpha >= 0)
                raw.push_back(static_cast<uint8_t>(alpha));
        }
    }
    std::vector<uint8_t> z = {0x78, 0x01};
    for (size_t at = 0; at < raw.size() || at == 0;)
    {
        size_t n = std::min<size_t>(65535, raw.size() - at);
        z.push_back(at + n >= raw.size() ? 1 : 0);
        z.insert(z.end(), {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(~n), static_cast<uint8_t>(~n >> 8)});
        z.insert(z.end(), raw.begin() + at, raw.begin() + at + n);
        at += n;
        if (n == 0)
            break;
    }
    uint32_t a = 1, b = 0;
    for (uint8_t c : raw)
    {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    Big32(z, (b << 16) | a);
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<uint8_t> header;
    Big32(header, width);
    Big32(header, height);
    header.insert(header.end(), {8, static_cast<uint8_t>(alpha >= 0 ? 6 : 2), 0, 0, 0});
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", z);
    Chunk(png, "IEND", {});
    return png;
}

std::vector<uint8_t> Png(int width, int height, std::array<uint8_t, 3> rgb, int alpha = -1)
{
    return Png(width, height, [rgb](int, int) { return rgb; }, alpha);
}

// A JPEG at quality 95, of the colours of the function as Png takes them.
std::vector<uint8_t> Jpeg(int width, int height, const std::function<std::array<uint8_t, 3>(int, int)>& rgbAt)
{
    return picture_files::WriteJpeg(width, height, rgbAt, false, false, 95);
}

std::string Style(const std::string& image, int x = 0, int y = 0, int w = 16, int h = 16, float scale = 0.5f)
{
    return "{\"image\":\"" + image + "\",\"position\":{\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y) +
           "},\"size\":{\"width\":" + std::to_string(w) + ",\"height\":" + std::to_string(h) + "},\"scale\":" + std::to_string(scale) + "}";
}

// An element of the definition at (x, y): one state, the 32 x 32 part at (32, 0) of the atlas in red.
std::string Element(const std::string& name, const std::string& definition, int x, int y, const std::string& extra = "")
{
    return "{\"name\":\"" + name + "\",\"definition\":\"" + definition + "\",\"scale\":1,\"factor x\":1,\"factor y\":1,\"mode\":-1," +
           "\"position\":{\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y) + "},\"states\":[{\"image\":\"atlas\"," +
           "\"position\":{\"x\":-32,\"y\":0},\"size\":{\"width\":32,\"height\":32},\"use colour\":true," +
           "\"colour\":{\"red\":255,\"green\":0,\"blue\":0}" + extra + "}]}";
}

std::string Area(const std::string& name, const std::string& elements = "", const std::string& image = "a:room")
{
    return "{\"name\":\"" + name + "\",\"area image\":\"" + image + "\",\"style\":" + Style("tab") + ",\"elements\":[" + elements + "]}";
}

std::string Level(const std::string& name, const std::string& areas, const std::string& style = Style("level"))
{
    return "{\"name\":\"" + name + "\",\"style\":" + style + ",\"areas\":[" + areas + "]}";
}

std::string Document(const std::string& levels, const std::string& definitions = "", int width = 400, int height = 200,
                     const std::string& planExtra = "")
{
    return "{\"plans\":[{\"name\":\"home\",\"plan size\":{\"width\":" + std::to_string(width) + ",\"height\":" + std::to_string(height) +
           "},\"plan image\":\"plan.png\"" + planExtra + ",\"levels\":[" + levels + "]}],\"resources\":{\"resource list\":[" +
           "{\"key\":\"level\",\"value\":\"level.png\"},{\"key\":\"tab\",\"value\":\"level.png\"},{\"key\":\"atlas\",\"value\":\"atlas.png\"}," +
           "{\"key\":\"gone\",\"value\":\"gone.png\"},{\"key\":\"\",\"value\":\"level.png\"},{\"key\":\"level\",\"value\":\"other.png\"}," +
           "{\"key\":\"big\",\"value\":\"big.png\"},{\"key\":\"twin\",\"value\":\"twin.png\"}]}," +
           "\"definitions\":[" + definitions + "]}";
}

std::string Definition(const std::string& id, const std::string& kind, const std::string& extra = "")
{
    return "{\"id\":\"" + id + "\",\"kind\":\"" + kind + "\",\"label\":\"L" + id + "\"" + extra + "}";
}

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

const char* const kPosition = ",\"configuration\":\"{\\\"settings\\\":{\\\"mode\\\":\\\"position\\\"}}\"";
// A presence detector for the beacon E2C56DB5-... 1 7 in the region "home".
const char* const kPresence = ",\"configuration\":\"{\\\"settings\\\":{\\\"mode\\\":\\\"presence\\\",\\\"uuid\\\":\\\"E2C56DB5-DFFB-48D2-B060-D0F5A71096E0\\\","
                              "\\\"region\\\":\\\"home\\\",\\\"minor\\\":7,\\\"major\\\":1}}\"";

class FloorPlan : public HomeWorld
{
protected:
    void SetUp() override
    {
        HomeWorld::SetUp();
        Call("FloorPlanCases", "Create");
    }
    void TearDown() override
    {
        Call("FloorPlanCases", "Shutdown");
        world.Step(kFrame);
        HomeWorld::TearDown();
        server.reset();
    }
    std::string Db(const std::string& json)
    {
        const std::string path = (dataFolder / "home.config.db").string();
        std::string error;
        std::vector<DemoImage> images = {
            {"plan.png", Png(8, 4, {0, 0, 255})},    {"level.png", Png(16, 16, {0, 255, 0})},
            {"atlas.png", Png(128, 64, {255, 255, 0})}, {"room", roomPicture.empty() ? Png(64, 32, {255, 0, 255}, roomAlpha) : roomPicture},
        };
        images.insert(images.end(), extraImages.begin(), extraImages.end());
        EXPECT_TRUE(WriteConfigurationDatabase(path, json, images, &error)) << error;
        return path;
    }
    std::string Load(const std::string& json, const std::string& plan = "home", bool session = false)
    {
        return Call("FloorPlanCases", "Load", Db(json) + "|" + plan + "|" + (session ? "1" : "0"));
    }
    std::string F(const char* method) { return Call("FloorPlanCases", method); }
    std::string F(const char* method, const std::string& argument) { return Call("FloorPlanCases", method, argument); }
    void Connect()
    {
        HomeServerOptions options;
        options.port = 0;
        options.maxSeconds = 60;
        server = std::make_unique<HomeServer>(options);
        ASSERT_TRUE(server->Start());
        Call("SessionCases", "Create");
        Call("SessionCases", "Connect", std::to_string(server->Port()));
        ASSERT_TRUE(FramesUntil([&] { return Call("SessionCases", "Connected") == "True"; }));
    }
    std::vector<Frame> Received(uint32_t id) const
    {
        std::vector<Frame> frames;
        for (const FrameRecord& r : server->Records())
            if (r.incoming && r.frame.id == id)
                frames.push_back(r.frame);
        return frames;
    }
    std::string Logs() { return Call("HomeRig", "TakeLogs"); }

    std::unique_ptr<HomeServer> server;
    // The area picture "room": without an alpha channel, or stored with this alpha everywhere.
    int roomAlpha = -1;
    // In place of the plain magenta "room" when not empty.
    std::vector<uint8_t> roomPicture;
    // Stored beside the fixture's own pictures.
    std::vector<DemoImage> extraImages;
};

TEST_F(FloorPlan, APlanOfLLevelsTakesLPlusSixCallsAndDescribesItsLevels)
{
    const std::string json = Document(Level("Ground", Area("Kitchen") + "," + Area("Hall") + "," + Area("Store")) + "," +
                                      Level("Upstairs", Area("Bed")));
    // The first cell is chosen by the plan itself, so it is raised without notify.
    EXPECT_EQ("8 layout ready cell False 0 0", Load(json));
    EXPECT_EQ("plan1:3,2:1,", F("Description"));
    EXPECT_EQ("2 (3.4,1.7) | 0 0 |  | ", F("State"));
    EXPECT_EQ("Areas Ground", F("VisibleTabLists"));
    // No levels at all: six calls.
    EXPECT_EQ("6 layout ready", Load(Document("")));
}

// A call whose budget is spent stops where the build stands and the next goes on from there: with
// no budget at all, each call builds one piece (a level's button and tabs, an area's tab, and for
// the area shown first its page with it, one element, that area's end, a level's end), and the
// plan is the same as when built at once.
TEST_F(FloorPlan, ABuildWhoseBudgetIsSpentGoesOnInTheNextCallsWhereItStands)
{
    const std::string json = Document(Level("Ground", Area("Kitchen", Element("A", "8", 0, 0) + "," + Element("B", "8", 100, 0) + "," +
                                                                      Element("C", "8", 200, 0)) +
                                                          "," + Area("Hall")));
    Call("FloorPlanCases", "Budget", "0");
    // Five steps; the sixth to eighth make the textures of the two images the styles name and of
    // the atlas the elements' looks show, one a call (each decoded beside the calls; a call that
    // finds its picture still decoding is not counted); from the eighth the level, the kitchen's tab
    // and page, its three elements and its end, the hall's tab and the level's end, one a call; and
    // the finish.
    EXPECT_EQ("16 layout ready cell False 0 0", Load(json));
    EXPECT_EQ("1", F("Progress"));
    const std::string slow = F("State") + " " + F("Description") + " " + F("VisibleTabLists");
    Call("FloorPlanCases", "Create");
    EXPECT_EQ("7 layout ready cell False 0 0", Load(json));
    EXPECT_EQ(F("State") + " " + F("Description") + " " + F("VisibleTabLists"), slow);
}

// The plan's pictures are decoded on a thread beside the calls: with no budget, a call that finds
// a large picture still decoding makes nothing and returns, so no call waits for a decoding; the
// build's pieces are still one a call, and the picture shows at its shown size once decoded.
TEST_F(FloorPlan, NoCallWaitsForAPictureToDecodeAndThePictureShowsOnceDecoded)
{
    roomPicture = Png(2000, 1000, {255, 0, 255});
    Call("FloorPlanCases", "Budget", "0");
    EXPECT_EQ("11 layout ready cell False 0 0", Load(Document(Level("G", Area("K")))));
    EXPECT_NE("0", F("PictureWaits"));
    EXPECT_EQ("340x170 of 2000x1000", F("TextureSize", "K picture"));
}

// A state's picture far larger than the screen is kept as the part of it its states show, not as
// stored: of a 1024 x 1024 picture, an element shows the 32 x 32 part at (64, 32), and the texture
// holds that part with a pixel around it, placed so that the element still shows its part. The
// same picture stored under a second name is decoded once, both elements drawing one texture; a
// second state of another part widens the kept part to hold both. The fixture's atlas, smaller
// than the screen, is kept as stored.
TEST_F(FloorPlan, AStatePictureIsKeptAsThePartItsStatesShowAndEqualPicturesAreDecodedOnce)
{
    extraImages = {{"big.png", Png(1024, 1024, {0, 128, 255})}, {"twin.png", Png(1024, 1024, {0, 128, 255})},
                   {"other.png", Png(1024, 1024, {255, 128, 0})}};
    const auto state = [](const char* image, int x, int y) {
        return std::string("{\"image\":\"") + image + "\",\"position\":{\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y) +
               "},\"size\":{\"width\":32,\"height\":32}}";
    };
    const auto element = [](const char* name, int x, const std::string& states) {
        return std::string("{\"name\":\"") + name + "\",\"definition\":\"8\",\"scale\":1,\"factor x\":1,\"factor y\":1,\"mode\":-1," +
               "\"position\":{\"x\":" + std::to_string(x) + ",\"y\":0},\"states\":[" + states + "]}";
    };
    const std::string elements = element("A", 0, state("big", -64, -32)) + "," + element("B", 100, state("twin", -64, -32)) + "," +
                                 element("D", 150, state("level", -64, -32) + "," + state("level", -256, -512)) + "," +
                                 Element("C", "8", 200, 0);
    extraImages.push_back({"level.png", Png(1024, 1024, {0, 255, 0})});
    EXPECT_EQ("7 layout ready cell False 0 0", Load(Document(Level("G", Area("K", elements)), Definition("8", "switch")))) << Logs();
    EXPECT_EQ("34x34 of 1024x1024", F("TextureSize", "A"));
    EXPECT_EQ("34x34 of 1024x1024", F("TextureSize", "B"));
    EXPECT_EQ(F("TextureId", "A"), F("TextureId", "B"));
    // The part's 32 pixels of the 34 kept, one pixel in from the kept part's left and bottom.
    EXPECT_EQ("(0.941,0.941) (0.029,0.029) (1,1,1,1)", F("Surface", "A"));
    // The level and tab buttons show the 16 x 16 part at the picture's corner.
    EXPECT_EQ("289x545 of 1024x1024", F("TextureSize", "D"));
    EXPECT_EQ("128x64 of 128x64", F("TextureSize", "C"));
}

TEST_F(FloorPlan, AFailingStepEndsLoadingWithoutPlanReadyAndKeepsWhatWasBuilt)
{
    struct Case
    {
        const char* what;
        std::string json;
        const char* plan;
        const char* result;
        const char* log;
    };
    const Case cases[] = {
        {"unknown plan", Document(Level("G", Area("K"))), "elsewhere", "2 failed", "no plan named \"elsewhere\""},
        {"repeated definition", Document(Level("G", Area("K")), Definition("7", "switch") + "," + Definition("7", "selector")), "home",
         "4 failed", "a definition id is repeated: \"7\""},
        {"level style not in the table", Document(Level("G", Area("K"), Style("nowhere"))), "home", "6 layout failed",
         "no resource names: \"nowhere\""},
        {"level style not in the database", Document(Level("G", Area("K"), Style("gone"))), "home", "6 layout failed",
         "no image named \"gone.png\" in the configuration"},
        {"levels not a list", Replaced(Document(""), "\"levels\":[]", "\"levels\":7"), "home", "5 layout failed", "the levels are not a list"},
        {"no description", "", "home", "1 failed", "no plan description"},
    };
    for (const Case& c : cases)
    {
        Call("FloorPlanCases", "Create");
        EXPECT_EQ(c.result, Load(c.json, c.plan)) << c.what;
        const std::string logs = Logs();
        EXPECT_NE(std::string::npos, logs.find(c.log)) << c.what << ": " << logs;
        EXPECT_EQ("False", F("Loading")) << c.what;
    }
    // Every style's image is found before anything is built: a later level's missing image ends
    // loading before the first level's tabs, switched on as they are built, could show. Each
    // failure is told to the plan's opener, which closes the plan.
    Call("FloorPlanCases", "Create");
    EXPECT_EQ("6 layout failed", Load(Document(Level("G", Area("K")) + "," + Level("H", Area("L"), Style("gone")))));
    EXPECT_EQ("none", F("Element", "G"));
    EXPECT_EQ("none", F("Element", "H"));
    EXPECT_EQ("", F("VisibleTabLists"));
    Logs();
}

TEST_F(FloorPlan, AFailingElementOrStyleIsLoggedAndLoadingGoesOn)
{
    const std::string broken = "{\"name\":\"Broken\",\"definition\":\"9\",\"states\":[{\"image\":\"gone\"}],\"position\":{\"x\":1,\"y\":1}}";
    const std::string json = Document(Level("G", Area("K", broken + "," + Element("Fine", "8", 10, 10) + "," +
                                                         Element("Odd", "6", 20, 20))),
                                      Definition("9", "state display") + "," + Definition("8", "state display") + "," +
                                          Definition("6", "no such kind"));
    EXPECT_EQ("7 layout ready cell False 0 0", Load(json));
    const std::string logs = Logs();
    EXPECT_NE(std::string::npos, logs.find("no image named \"gone.png\"")) << logs;
    EXPECT_EQ("05", F("Widgets", "Broken"));
    EXPECT_EQ("05", F("Widgets", "Fine"));
    EXPECT_EQ("", F("Widgets", "Odd"));
    EXPECT_EQ("2 (3.4,1.7) | 0 0 | 9,8 | ", F("State"));
}

TEST_F(FloorPlan, LayoutMapsPlanUnitsOntoTheAreaAndStylesPickTheirPartOfTheImage)
{
    const std::string defs = Definition("8", "state display") + "," + Definition("5", "state label",
        ",\"state text 0\":\"warm\",\"state colour 0\":\"#FF8000\"");
    EXPECT_EQ("7 layout ready cell False 0 0",
              Load(Document(Level("A level name far too wide for its column", Area("K", Element("E", "8", 200, 100) + "," +
                                                                                           Element("S", "5", 0, 0))),
                            defs)));
    EXPECT_EQ("2 (3.4,1.7) | 0 0 | 8,5 | ", F("State"));
    // Before their values come the elements show none of their states: the pictogram's own
    // white, no state's name, veiled as values that are not the installation's.
    EXPECT_EQ("(0.25,0.5) (0.25,0.5) (1,1,1,1)", F("Surface", "E"));
    EXPECT_EQ(0u, F("Element", "S").find("(0,0,-1.9) | (0.272,0.272,0) | False |  | ")) << F("Element", "S");
    const std::string veiled = F("StaleLook", "E");
    EXPECT_EQ(0u, veiled.find("False 1/1 ")) << veiled;
    F("Feed", "8 2 3 0");
    F("Feed", "5 2 3 0");
    EXPECT_EQ(0u, F("StaleLook", "E").find("False 0/1 ")) << F("StaleLook", "E");
    // The first state's 32 x 32 of 400 x 200 on a content of 3.4 x 1.7; later elements lie nearer the camera.
    // Elements stand on the area's picture, which lies 0.1 before the frame, so their depths on it
    // are 0.1 short of their depths on the frame.
    EXPECT_EQ("(1.7,-0.85,-0.9) | (0.272,0.272,0) | False |  | (1,0,0,1)", F("Element", "E"));
    // (-32, 0) and 32 x 32 on the 128 x 64 atlas.
    EXPECT_EQ("(0.25,0.5) (0.25,0.5) (1,0,0,1)", F("Surface", "E"));
    const std::string label = F("Element", "S");
    EXPECT_EQ(0u, label.find("(0,0,-1.9) | (0.272,0.272,0) | False | warm | (1,0.502,0,1)")) << label;
    // The level's name is wrapped at words inside its button (0.15 wide and high at this scale),
    // and what does not fit is left out: only its first word has room.
    const std::string level = F("Element", "A level name far too wide for its column");
    EXPECT_NE(std::string::npos, level.find("| A |")) << level;
    EXPECT_EQ(std::string::npos, level.find("its column")) << level;

    Call("FloorPlanCases", "Create");
    EXPECT_EQ("7 layout ready cell False 0 0", Load(Document(Level("G", Area("K")), "", 100, 200)));
    EXPECT_EQ("0.5 (0.7,1.4) | 0 0 |  | ", F("State"));
}

TEST_F(FloorPlan, AnAreaImageIsReadWithoutItsPrefixAndNoPlanButtonStyleMeansNoExtraRow)
{
    EXPECT_EQ("7 layout ready cell False 0 0", Load(Document(Level("G", Area("K")))));
    EXPECT_NE("none", F("Element", "K picture"));
    EXPECT_EQ("none", F("Element", "PlanButton"));
    Call("FloorPlanCases", "Create");
    EXPECT_EQ("7 layout ready cell False 0 0", Load(Document(Level("G", Area("K")), "", 400, 200, ",\"plan button\":" + Style("level"))));
    EXPECT_NE("none", F("Element", "PlanButton"));
}

TEST_F(FloorPlan, FramesReachEveryBindingOfTheirIdInBuildOrderEachUnderItsOwnGuard)
{
    const std::string json = Document(Level("G", Area("K", Element("First", "4660", 0, 0) + "," + Element("Second", "4660", 50, 0))) + "," +
                                          Level("H", Area("X") + "," + Area("Y") + "," + Area("Z")),
                                      Definition("4660", "state display", kPosition));
    EXPECT_EQ("8 layout ready cell False 0 0", Load(json));
    EXPECT_EQ("First,Second", F("BindingOwners", "4660"));
    // Both elements name one position definition: it is reported to once.
    EXPECT_EQ("2 (3.4,1.7) | 0 0 | 4660,4660 | 4660", F("State"));
    F("Trace", "4660 throw");
    EXPECT_EQ("", F("Feed", "4660 2 3 1"));
    EXPECT_EQ("binding1 2", world.TakeTrace());
    EXPECT_NE(std::string::npos, Logs().find("widget fault"));
    // A cell command on a position id that is also bound: a text is no state, so the state
    // display's binding is not handed it; the move to area 3, level 2, raised without notify.
    EXPECT_EQ("none", F("Page", "Z"));
    EXPECT_EQ("cell False 2 1", F("Feed", "4660 3 12 {\"x\":3,\"y\":2}"));
    // The area the command shows is built by it.
    EXPECT_EQ("built", F("Page", "Z"));
    EXPECT_EQ("none", F("Page", "X"));
    EXPECT_EQ("", world.TakeTrace());
    Logs();
    EXPECT_EQ("2 (3.4,1.7) | 2 1 | 4660,4660 | 4660", F("State"));
    // The cell shown already: nothing.
    EXPECT_EQ("", F("Feed", "4660 3 12 {\"x\":3,\"y\":2}"));
    Logs();
    // Out of range and missing members are clamped.
    // Level 1's first tab is selected already: the cell moves without a tab change to raise.
    EXPECT_EQ("", F("Feed", "4660 3 12 {}"));
    EXPECT_EQ("2 (3.4,1.7) | 0 0 | 4660,4660 | 4660", F("State"));
    Logs();
    EXPECT_EQ("cell False 0 1", F("Feed", "4660 3 12 {\"x\":-5,\"y\":9}"));
    Logs();
    // Not JSON: logged through the engine's log; no text reached the state display.
    EXPECT_EQ("", F("Feed", "4660 3 12 level two"));
    EXPECT_EQ("", world.TakeTrace());
    Logs();
    EXPECT_EQ("2 (3.4,1.7) | 0 1 | 4660,4660 | 4660", F("State"));
    // Swipes move one cell, clamped.
    EXPECT_EQ("cell False 1 1", F("Swipe", "4"));
    // Down to the first level, whose only tab is selected already.
    EXPECT_EQ("", F("Swipe", "2"));
    EXPECT_EQ("2 (3.4,1.7) | 0 0 | 4660,4660 | 4660", F("State"));
    EXPECT_EQ("", F("Swipe", "3"));
    EXPECT_EQ("", F("Swipe", "0"));
    EXPECT_EQ("cell False 0 1", F("Swipe", "1"));
    // After Unload a frame of the old id reaches nothing.
    F("Unload");
    EXPECT_EQ("", F("Feed", "4660 2 3 1"));
    EXPECT_EQ("", world.TakeTrace());
    Logs();
}

// Each entry asks for its value, so a plan showing one parameter on many elements gets as many
// answers, each reaching every binding of the id: one repeating the value shown must not redraw.
TEST_F(FloorPlan, AnAnswerRepeatingTheValueShownRedrawsNothingWhileAChangedOneDoes)
{
    const std::string json = Document(Level("G", Area("K", Element("First", "4660", 0, 0) + "," + Element("Second", "4660", 50, 0) + "," +
                                                               Element("Other", "4661", 100, 0))),
                                      Definition("4660", "state display") + "," + Definition("4661", "state display"));
    EXPECT_NE(std::string::npos, Load(json).find("ready"));
    F("Trace", "4660");
    F("Trace", "4661");
    struct Step
    {
        const char* what;
        const char* feed;  // "" marks the session down instead
        const char* trace;
        const char* veil;  // the start of the first element's out-of-date look
    };
    const Step steps[] = {
        {"the first value after the unknown look", "4660 2 3 1", "binding0 2 binding1 2", "False 0/1 "},
        {"the same answer again", "4660 2 3 1", "", "False 0/1 "},
        {"another id's first value", "4661 2 3 1", "binding0 2", "False 0/1 "},
        {"a changed value", "4660 2 3 0", "binding0 2 binding1 2", "False 0/1 "},
        {"a push of the value shown", "4660 3 3 0", "binding0 3 binding1 3", "False 0/1 "},
        {"the same value of another type", "4660 2 4 0", "binding0 2 binding1 2", "False 0/1 "},
        {"the session down", "", "", "True 1/1 "},
        {"the value shown, out of date", "4660 2 4 0", "binding0 2 binding1 2", "False 0/1 "},
        {"and again", "4660 2 4 0", "", "False 0/1 "},
    };
    std::string lookOfOne;
    for (const Step& step : steps)
    {
        if (*step.feed)
            EXPECT_EQ("", F("Feed", step.feed)) << step.what;
        else
            EXPECT_EQ("", F("Stale")) << step.what;
        EXPECT_EQ(step.trace, world.TakeTrace()) << step.what;
        EXPECT_EQ(0u, F("StaleLook", "First").find(step.veil)) << step.what << ": " << F("StaleLook", "First");
        const bool changed = std::string(step.feed) == "4660 2 3 0";
        if (changed)
        {
            EXPECT_NE(lookOfOne, F("Surface", "First")) << "the changed value is drawn";
        }
        if (lookOfOne.empty() || changed)
            lookOfOne = F("Surface", "First");
        EXPECT_EQ(lookOfOne, F("Surface", "First")) << step.what;
        EXPECT_EQ(lookOfOne, F("Surface", "Second")) << step.what;
    }
    Logs();
}

TEST_F(FloorPlan, ValuesAreAskedForPerEntryAndCellsTheUserPicksAreReported)
{
    Connect();
    const std::string json = Document(Level("G", Area("K", Element("First", "4660", 0, 0) + "," + Element("Second", "4660", 50, 0)) + "," +
                                                     Area("M") + "," + Area("N")) +
                                          "," + Level("H", Area("X")) + "," + Level("Empty", ""),
                                      Definition("4660", "state display") + "," + Definition("77", "text", kPosition) + "," +
                                          Definition("78", "text", kPosition),
                                      400, 200);
    const std::string withPositions = json.substr(0, json.find("\"elements\":[") + 12) + Element("P1", "77", 1, 1) + "," +
                                      Element("P2", "78", 2, 2) + "," + json.substr(json.find("\"elements\":[") + 12);
    EXPECT_EQ("9 layout ready cell False 0 0", Load(withPositions, "home", true));
    F("RequestValues");
    ASSERT_TRUE(FramesUntil([&] { return Received(4660).size() >= 2; }));
    const std::vector<Frame> queries = Received(4660);
    ASSERT_EQ(2u, queries.size());
    EXPECT_EQ((std::vector<uint8_t>{0x70, 0x40, 0x23, 0x01, 0x34, 0x12, 0x00, 0x00, 0x34}), EncodeFrame(queries[0]));
    EXPECT_EQ(queries[0], queries[1]);

    // A level tap is the user's: reported to both position ids, numbered from 1.
    EXPECT_EQ("cell True 0 1", F("TapLevel", "1"));
    EXPECT_EQ("Areas H", F("VisibleTabLists"));
    const std::string report = "plan1:3,2:1,3:0,;level:2;area:1;cell";
    ASSERT_TRUE(FramesUntil([&] { return !Received(77).empty() && !Received(78).empty(); }));
    for (uint32_t id : {77u, 78u})
    {
        const std::vector<Frame> frames = Received(id);
        ASSERT_EQ(1u, frames.size());
        EXPECT_EQ(1, frames[0].kind);
        EXPECT_EQ(12, frames[0].type);
        EXPECT_EQ(report, std::string(frames[0].payload.begin(), frames[0].payload.end() - 1));
    }
    // Back on the first level, a tab.
    EXPECT_EQ("cell True 0 0", F("TapLevel", "0"));
    EXPECT_EQ("cell True 2 0", F("TapTab", "2"));
    // The tab already selected changes nothing.
    EXPECT_EQ("", F("TapTab", "2"));
    // A level without areas: no area.
    EXPECT_EQ("cell True -1 2", F("TapLevel", "2"));
    EXPECT_EQ("Areas Empty", F("VisibleTabLists"));
    // A move the plan makes itself is not reported.
    EXPECT_EQ("", F("Swipe", "2"));
    EXPECT_EQ(0u, F("State").find("2 (3.4,1.7) | 0 1 |"));
    Frames(30);
    EXPECT_EQ(4u, Received(77).size());

    // After Unload nothing is asked for.
    F("Unload");
    F("RequestValues");
    Frames(30);
    EXPECT_EQ(2u, Received(4660).size());
    Logs();
}

// The plan is ready once the area it shows first is built; the other areas only have their tabs
// until each is first shown: a tab or a level chosen builds its area, a piece a call with no budget
// at all. Each entry built later is asked for its value as the ones before were, once, and while
// the session is down it is drawn as out of date like them; an area not shown asks for nothing.
TEST_F(FloorPlan, ThePlanShowsWithItsFirstAreaAndEachOtherAreaIsBuiltWhenFirstShownAndAskedForItsValues)
{
    Connect();
    const std::string json = Document(Level("G", Area("K", Element("First", "4660", 0, 0) + "," + Element("Second", "4660", 50, 0)) + "," +
                                                     Area("M", Element("Third", "4660", 0, 0))) +
                                          "," + Level("H", Area("X", Element("Fourth", "4660", 0, 0) + "," + Element("Door", "4661", 50, 0))),
                                      Definition("4660", "state display") + "," + Definition("4661", "state display"), 400, 200);
    for (const bool connected : {true, false})
    {
        SCOPED_TRACE(connected ? "connected" : "session down");
        Call("FloorPlanCases", "Create");
        Call("FloorPlanCases", "Budget", "0");
        std::string events = Call("FloorPlanCases", "Begin", Db(json) + "|home|1");
        ASSERT_TRUE(FramesUntil([&] {
            events += Call("FloorPlanCases", "TakeEvents");
            return events.find("ready") != std::string::npos;
        }));
        // What the home does when the plan is ready.
        F(connected ? "RequestValues" : "Stale");
        EXPECT_EQ("True", F("Loading"));
        EXPECT_EQ("Areas G", F("VisibleTabLists"));
        EXPECT_NE("none", F("Element", "Second"));
        EXPECT_EQ("plan1:2,2:1,", F("Description"));
        ASSERT_TRUE(FramesUntil([&] { return F("Loading") == "False"; }));
        Frames(10);
        EXPECT_EQ("built", F("Page", "K"));
        for (const char* unshown : {"M", "X"})
            EXPECT_EQ("none", F("Page", unshown)) << unshown;
        for (const char* unshown : {"Third", "Door"})
            EXPECT_EQ("none", F("Element", unshown)) << unshown;
        if (connected)
        {
            ASSERT_TRUE(FramesUntil([&] { return Received(4660).size() >= 2; }));
            Frames(10);
            EXPECT_EQ(2u, Received(4660).size());
        }
        // The resident chooses the kitchen's neighbour, then the upper level.
        EXPECT_EQ("cell True 1 0", F("TapTab", "1"));
        ASSERT_TRUE(FramesUntil([&] { return F("Element", "Third") != "none"; }));
        EXPECT_EQ("none", F("Element", "Door"));
        EXPECT_EQ("cell True 0 1", F("TapLevel", "1"));
        ASSERT_TRUE(FramesUntil([&] { return F("Element", "Door") != "none"; }));
        Frames(10);
        if (connected)
        {
            ASSERT_TRUE(FramesUntil([&] { return Received(4660).size() >= 4 && Received(4661).size() >= 1; }));
            Frames(30);
            EXPECT_EQ(4u, Received(4660).size());
            EXPECT_EQ(1u, Received(4661).size());
        }
        else
        {
            EXPECT_EQ("True 1/1 1/1", F("StaleLook", "First"));
            EXPECT_EQ("True 1/1 1/1", F("StaleLook", "Third"));
            EXPECT_EQ("True 1/1 1/1", F("StaleLook", "Door"));
        }
    }
    Logs();
}

// A level of more areas than its bar shows at once makes the tabs it can show with the plan; a
// cell command or a swipe to an area further along makes the tabs up to it first, then goes there
// and builds its area.
TEST_F(FloorPlan, ALevelOfManyAreasMakesTheTabsItShowsAndTheOthersWhenACellNeedsThem)
{
    std::string areas = Area("K", Element("P", "77", 1, 1));
    for (int i = 1; i < 90; ++i)
        areas += "," + Area("A" + std::to_string(i));
    const std::string json = Document(Level("G", areas) + "," + Level("H", Area("X")), Definition("77", "text", kPosition));
    EXPECT_EQ("8 layout ready cell False 0 0", Load(json));
    EXPECT_EQ("65", F("TabCount"));
    // Nothing more while the bar shows its first tabs.
    Frames(5);
    EXPECT_EQ("65", F("TabCount"));
    EXPECT_EQ("plan1:90,2:1,", F("Description"));
    EXPECT_EQ("2 (3.4,1.7) | 0 0 |  | 77", F("State"));
    // Area 81 of level 1: its tab is made first, within the budget of a call.
    EXPECT_EQ("", F("Feed", "77 3 12 {\"x\":81,\"y\":1}"));
    ASSERT_TRUE(FramesUntil([&] { return F("State").find("| 80 0 |") != std::string::npos; }));
    EXPECT_EQ("81", F("TabCount"));
    EXPECT_EQ("built", F("Page", "A80"));
    EXPECT_EQ("none", F("Page", "A79"));
    // A swipe to the next area makes its tab.
    F("Swipe", "4");
    ASSERT_TRUE(FramesUntil([&] { return F("State").find("| 81 0 |") != std::string::npos; }));
    EXPECT_EQ("82", F("TabCount"));
    // The bar dragged towards its end: the tabs ahead of its view are made.
    F("ScrollTabs", "28");
    ASSERT_TRUE(FramesUntil([&] { return F("TabCount") != "82"; }));
    // Past the level's last area: every tab is made, and the last is the nearest cell.
    F("Feed", "77 3 12 {\"x\":500,\"y\":1}");
    ASSERT_TRUE(FramesUntil([&] { return F("State").find("| 89 0 |") != std::string::npos; }));
    EXPECT_EQ("90", F("TabCount"));
    F("TakeEvents");
    Logs();
}

// A page of a few elements slides in when its tab is chosen; one of more than 16 stands where it
// rests at once, since sliding it moved every one of its elements in every frame of the slide.
TEST_F(FloorPlan, APageOfManyElementsIsShownInPlaceAndAFewSlideIn)
{
    std::string many;
    for (int i = 0; i < 201; ++i)
        many += (i ? "," : "") + Element("E" + std::to_string(i), "8", i % 20 * 20, i / 20 * 20);
    const std::string json =
        Document(Level("G", Area("K", Element("A", "8", 0, 0)) + "," + Area("M", many) + "," + Area("N", Element("B", "8", 0, 0))),
                 Definition("8", "state display"));
    EXPECT_EQ("7 layout ready cell False 0 0", Load(json));
    Frames(60);
    EXPECT_EQ("cell True 1 0", F("TapTab", "1"));
    EXPECT_EQ("built", F("Page", "M"));
    const std::string at = F("CurrentTabs");
    EXPECT_NE("none", F("Element", "E200"));
    Frames(60);
    EXPECT_EQ(at, F("CurrentTabs")) << "the page of many elements slid";
    EXPECT_EQ("cell True 2 0", F("TapTab", "2"));
    const std::string sliding = F("CurrentTabs");
    Frames(60);
    EXPECT_NE(sliding, F("CurrentTabs")) << "the page of a few did not slide";
    F("TakeEvents");
    Logs();
}

// An element's looks are captured one a call of the build, the element switched off (unseen,
// untouchable) until the last, then shown whole: a selector of 32 looks whose state texts are of
// 256 characters took a second of one frame. A look's text laid out for its list entry is cut to
// the entry by halving, so that the calls of the build stay within their budget.
TEST_F(FloorPlan, AnElementOfManyLooksIsBuiltALookACallAndShowsWhole)
{
    const auto element = [](const std::string& definition, int looks) {
        std::string states;
        for (int i = 0; i < looks; ++i)
            states += std::string(i ? "," : "") + "{\"image\":\"atlas\",\"position\":{\"x\":-" + std::to_string(i % 4 * 32) +
                      ",\"y\":0},\"size\":{\"width\":32,\"height\":32},\"colour\":{\"red\":" + std::to_string(i * 7) + ",\"green\":0,\"blue\":0}}";
        return "{\"name\":\"Many\",\"definition\":\"" + definition + "\",\"scale\":1,\"factor x\":1,\"factor y\":1,\"mode\":0," +
               "\"position\":{\"x\":10,\"y\":10},\"states\":[" + states + "]}";
    };
    const auto texts = [](int looks, size_t length) {
        std::string extra;
        for (int i = 0; i < looks; ++i)
            extra += ",\"state text " + std::to_string(i) + "\":\"" + std::string(length, static_cast<char>('a' + i % 26)) +
                     "\",\"state colour " + std::to_string(i) + "\":\"#00FF00\"";
        return extra;
    };
    struct Case
    {
        const char* what;
        const char* kind;
        int looks;
        size_t textLength;
        const char* widget;
        const char* looksCaptured;
    };
    const Case cases[] = {
        {"a switch of one look", "switch", 1, 0, "13", "1 1"},
        {"a selector of 32 looks of 256-character state texts", "selector", 32, 256, "03", "32 32"},
        {"a state label of 32 looks of 256-character state texts", "state label", 32, 256, "07", "32 0"},
        {"a text of 32 looks", "text", 32, 0, "", "no widget"},
        {"a scene of 2 looks", "scene", 2, 0, "11", "2 2"},
    };
    int oneLookCalls = 0;
    // Each build on a plan of its own, the one before gone.
    const auto fresh = [&] {
        F("Shutdown");
        Frames(1);
        Call("FloorPlanCases", "Create");
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string json = Document(Level("G", Area("K", element("5", c.looks))), Definition("5", c.kind, texts(c.looks, c.textLength)));
        fresh();
        Call("FloorPlanCases", "Budget", "0");
        std::istringstream slow(F("LoadWatching", Db(json) + "|home|0|Many"));
        int calls = 0, held = 0;
        long longest = 0;
        std::string shown;
        slow >> calls >> held >> longest >> shown;
        if (c.looks == 1)
            oneLookCalls = calls;
        // With no budget at all, each look past the first is a call of its own, and the element
        // stays off through all of them.
        EXPECT_EQ(oneLookCalls + c.looks - 1, calls);
        EXPECT_EQ(c.looks - 1, held);
        EXPECT_EQ("True", shown);
        EXPECT_EQ(c.widget, F("Widgets", "Many"));
        EXPECT_EQ(0u, F("Looks", "Many").find(c.looksCaptured)) << F("Looks", "Many");
        const std::string whole = F("Element", "Many") + " " + F("Looks", "Many") + " " + F("Surface", "Many");
        // The same element built at once.
        fresh();
        EXPECT_EQ("7 layout ready cell False 0 0", Load(json));
        EXPECT_EQ(F("Element", "Many") + " " + F("Looks", "Many") + " " + F("Surface", "Many"), whole);
        // At the build's own budget, the element's build is spread over calls, each within its
        // budget but for the piece that passes it (a look: well under a frame).
        fresh();
        Call("FloorPlanCases", "Budget", "8");
        std::istringstream timed(F("LoadWatching", Db(json) + "|home|0|Many"));
        timed >> calls >> held >> longest >> shown;
        EXPECT_EQ("True", shown);
        EXPECT_LT(longest, 100) << "a call of the build took " << longest << " ms";
        std::printf("%s: %d calls at 8 ms a call, the longest %ld ms\n", c.what, calls, longest);
    }
    Logs();
}

// A value that comes while an element's looks are still being captured waits for the element to
// be whole, then is shown as one that came after: not refused as past the looks captured so far,
// not veiled as a value not known once the element is done (the weekly program's panel stayed
// greyed), drawn as that value's look, not the last look's.
TEST_F(FloorPlan, AValueThatComesWhileAnElementIsBuiltIsShownOnceItIsWhole)
{
    std::string states, texts;
    for (int i = 0; i < 8; ++i)
    {
        states += std::string(i ? "," : "") + "{\"image\":\"atlas\",\"position\":{\"x\":-" + std::to_string(i % 4 * 32) +
                  ",\"y\":0},\"size\":{\"width\":32,\"height\":32},\"use colour\":true,\"colour\":{\"red\":" + std::to_string(30 * i) +
                  ",\"green\":0,\"blue\":0}}";
        texts += ",\"state text " + std::to_string(i) + "\":\"look " + std::to_string(i) + "\",\"state colour " + std::to_string(i) +
                 "\":\"#00FF00\"";
    }
    const std::string element = "{\"name\":\"Many\",\"definition\":\"5\",\"scale\":1,\"factor x\":1,\"factor y\":1,\"mode\":0,"
                                "\"position\":{\"x\":10,\"y\":10},\"states\":[" + states + "]}";
    for (const char* kind : {"selector", "state label"})
    {
        SCOPED_TRACE(kind);
        const std::string json = Document(Level("G", Area("K", element)), Definition("5", kind, texts));
        // Built at once with the value after: what the element is to show.
        F("Shutdown");
        Frames(1);
        Call("FloorPlanCases", "Create");
        EXPECT_EQ("7 layout ready cell False 0 0", Load(json));
        F("Feed", "5 2 3 3");
        const std::string atOnce = F("Element", "Many") + " " + F("Surface", "Many") + " " + F("StaleLook", "Many");
        EXPECT_EQ(0u, F("StaleLook", "Many").find("False 0/")) << F("StaleLook", "Many");
        // A look a call, the value coming while the element waits switched off.
        F("Shutdown");
        Frames(1);
        Call("FloorPlanCases", "Create");
        Call("FloorPlanCases", "Budget", "0");
        F("Begin", Db(json) + "|home|0");
        int calls = 0;
        while (F("ElementsOn", "Many|K").find("0/0/1") == std::string::npos && calls++ < 100)
            F("Steps", "1");
        ASSERT_LT(calls, 100) << "the element was never held";
        F("Feed", "5 2 3 3");
        F("Steps", "20");
        EXPECT_EQ("False", F("Loading"));
        F("TakeEvents");
        EXPECT_EQ(atOnce, F("Element", "Many") + " " + F("Surface", "Many") + " " + F("StaleLook", "Many"));
    }
    F("TakeEvents");
    Logs();
}

// A page of many elements is switched over in place: left, it goes off at once (a page switched
// off costs little); chosen again, its elements come on one a call of the plan's (within the
// build's budget), not all in the tap's frame, where 107 weekly programs each laid out their text
// again. Left before they are all on, the rest come on beneath the page, which comes back whole.
TEST_F(FloorPlan, APageOfManyElementsComesOnAFewElementsACall)
{
    std::string many;
    for (int i = 0; i < 100; ++i)
        many += (i ? "," : "") + Element("E" + std::to_string(i), "8", i % 10 * 40, i / 10 * 20);
    const std::string json = Document(Level("G", Area("K", Element("A", "8", 0, 0)) + "," + Area("M", many)), Definition("8", "state display"));
    EXPECT_EQ("7 layout ready cell False 0 0", Load(json));
    Frames(60);
    // First shown: built whole in the tap (the budget is unbounded here), on as it is built.
    EXPECT_EQ("cell True 1 0", F("TapTab", "1"));
    EXPECT_EQ("True 100/100/100", F("ElementsOn", "E|M"));
    Frames(60);
    Call("FloorPlanCases", "Budget", "0");
    EXPECT_EQ("cell True 0 0", F("TapTab", "0"));
    EXPECT_EQ("False 0/100/100", F("ElementsOn", "E|M"));
    // Chosen again: nothing of it comes on in the tap, one element a call after.
    EXPECT_EQ("cell True 1 0", F("TapTab", "1"));
    EXPECT_EQ("True 0/0/100", F("ElementsOn", "E|M"));
    F("Steps", "10");
    EXPECT_EQ("True 10/10/100", F("ElementsOn", "E|M"));
    F("Steps", "90");
    EXPECT_EQ("True 100/100/100", F("ElementsOn", "E|M"));
    // Left while its elements come on.
    EXPECT_EQ("cell True 0 0", F("TapTab", "0"));
    EXPECT_EQ("cell True 1 0", F("TapTab", "1"));
    F("Steps", "30");
    EXPECT_EQ("True 30/30/100", F("ElementsOn", "E|M"));
    EXPECT_EQ("cell True 0 0", F("TapTab", "0"));
    EXPECT_EQ("False 0/30/100", F("ElementsOn", "E|M"));
    F("Steps", "70");
    EXPECT_EQ("False 0/100/100", F("ElementsOn", "E|M"));
    EXPECT_EQ("cell True 1 0", F("TapTab", "1"));
    F("Steps", "100");
    EXPECT_EQ("True 100/100/100", F("ElementsOn", "E|M"));
    Frames(60);
    EXPECT_EQ("True 100/100/100", F("ElementsOn", "E|M"));
    F("TakeEvents");
    Logs();
}

TEST_F(FloorPlan, APlanLoadedAgainReportsEachCellOnce)
{
    Connect();
    const std::string json = Document(Level("G", Area("K", Element("P", "77", 1, 1)) + "," + Area("L")), Definition("77", "text", kPosition));
    EXPECT_EQ("7 layout ready cell False 0 0", Load(json, "home", true));
    EXPECT_EQ("7 layout ready cell False 0 0", Load(json, "home", true));
    EXPECT_EQ("cell True 1 0", F("TapTab", "1"));
    ASSERT_TRUE(FramesUntil([&] { return !Received(77).empty(); }));
    Frames(30);
    EXPECT_EQ(1u, Received(77).size());
}

TEST_F(FloorPlan, WithoutAConnectionNothingIsSent)
{
    EXPECT_EQ("7 layout ready cell False 0 0", Load(Document(Level("G", Area("K", Element("E", "4660", 0, 0)) + "," + Area("L")),
                                                               Definition("4660", "state display", kPosition))));
    F("RequestValues");
    EXPECT_EQ("cell True 1 0", F("TapTab", "1"));
    EXPECT_EQ("", Logs());
}

// While the session is down every device element is drawn greyed, its pop-up too, until a value
// of its own parameter comes again; a value sent and not answered when the session went gives way
// to the last one the server gave. Elements without a device widget are left alone.
TEST_F(FloorPlan, WhileTheSessionIsDownTheElementsAreGreyedUntilTheirValuesComeAgain)
{
    Connect();
    // The switch in button mode, where a click toggles it.
    const std::string lamp = Replaced(Element("Lamp", "4660", 0, 0), "\"mode\":-1", "\"mode\":0");
    const std::string json = Document(Level("G", Area("K", lamp + "," + Element("Door", "4661", 50, 0) + "," +
                                                               Element("Note", "4662", 100, 0)) + "," + Area("L")),
                                      Definition("4660", "switch") + "," + Definition("4661", "state display") + "," +
                                          Definition("4662", "text"));
    EXPECT_EQ("7 layout ready cell False 0 0", Load(json, "home", true));
    EXPECT_EQ("", F("Feed", "4660 2 3 0"));
    EXPECT_EQ("", F("Feed", "4661 2 3 1"));
    // The carrier, its text and the switch's hidden list with its one entry.
    EXPECT_EQ("False 0/3 0/3", F("StaleLook", "Lamp"));
    // The switch toggled on a server that no longer answers: the request waits.
    server->SetMute(true);
    F("Click", "Lamp");
    ASSERT_TRUE(FramesUntil([&] { return !Received(4660).empty() && Received(4660).back().kind == kCommand; }));
    EXPECT_EQ("1 True", F("WidgetValue", "Lamp"));

    EXPECT_EQ("", F("Stale"));
    EXPECT_EQ("True 3/3 3/3", F("StaleLook", "Lamp"));
    EXPECT_EQ("True 1/1 1/1", F("StaleLook", "Door"));
    // The note's hidden surface and its words' backing.
    EXPECT_EQ("False 0/2 0/1", F("StaleLook", "Note"));
    EXPECT_EQ("0 False", F("WidgetValue", "Lamp")) << "back to the server's last value, no longer waiting";
    // Marking again changes nothing.
    EXPECT_EQ("", F("Stale"));
    EXPECT_EQ("True 3/3 3/3", F("StaleLook", "Lamp"));
    EXPECT_EQ("0 False", F("WidgetValue", "Lamp"));

    // The switch's value comes again: it alone is drawn plain.
    EXPECT_EQ("", F("Feed", "4660 2 3 1"));
    EXPECT_EQ("False 0/3 0/3", F("StaleLook", "Lamp"));
    EXPECT_EQ("1 False", F("WidgetValue", "Lamp"));
    EXPECT_EQ("True 1/1 1/1", F("StaleLook", "Door"));
    EXPECT_EQ("", F("Feed", "4661 3 3 0"));
    EXPECT_EQ("False 0/1 0/1", F("StaleLook", "Door"));
    Logs();
}

TEST_F(FloorPlan, APresenceElementReportsItsBeaconOnEveryRangingReport)
{
    // The receiver object calls the real plugin; it starts and ends without regions.
    ReleaseBeaconPlugin();
    Connect();
    const std::string noMinor = ",\"configuration\":\"{\\\"settings\\\":{\\\"mode\\\":\\\"presence\\\",\\\"uuid\\\":\\\"E2C56DB5-DFFB-48D2-B060-D0F5A71096E0\\\","
                                "\\\"region\\\":\\\"home\\\",\\\"minor\\\":0,\\\"major\\\":1}}\"";
    EXPECT_EQ("7 layout ready cell False 0 0",
              Load(Document(Level("G", Area("K", Element("Here", "501", 0, 0) + "," + Element("Idle", "502", 50, 0))),
                            Definition("501", "trigger", kPresence) + "," + Definition("502", "trigger", noMinor)),
                   "home", true));
    EXPECT_NE(std::string::npos, F("Element", "Here").find("| False |"));
    EXPECT_NE(std::string::npos, F("Element", "Idle").find("| True |"));
    EXPECT_EQ("True", F("ReceiverObject"));
    struct Case
    {
        const char* beacon;
        uint32_t value;
    };
    const Case cases[] = {
        {"E2C56DB5-DFFB-48D2-B060-D0F5A71096E0 1 7 1.5 -60", 1}, {"E2C56DB5-DFFB-48D2-B060-D0F5A71096E0 1 7 0 -60", 0}, {"E2C56DB5-DFFB-48D2-B060-D0F5A71096E0 1 7 1.5 0", 0}, {"E2C56DB5-DFFB-48D2-B060-D0F5A71096E1 1 7 1.5 -60", 0},
        {"E2C56DB5-DFFB-48D2-B060-D0F5A71096E0 2 7 1.5 -60", 0}, {"E2C56DB5-DFFB-48D2-B060-D0F5A71096E0 1 8 1.5 -60", 0}, {"E2C56DB5-DFFB-48D2-B060-D0F5A71096E0 1 7 2.5 -70", 1},
    };
    for (const Case& c : cases)
        F("Range", c.beacon);
    ASSERT_TRUE(FramesUntil([&] { return Received(501).size() >= std::size(cases); }));
    const std::vector<Frame> sent = Received(501);
    ASSERT_EQ(std::size(cases), sent.size());
    for (size_t i = 0; i < sent.size(); ++i)
    {
        EXPECT_EQ(1, sent[i].kind) << cases[i].beacon;
        EXPECT_EQ(3, sent[i].type) << cases[i].beacon;
        EXPECT_EQ(cases[i].value, sent[i].value) << cases[i].beacon;
    }
    EXPECT_TRUE(Received(502).empty());
    // Unloading stops ranging and destroys the receiver's object.
    F("Unload");
    world.Step(kFrame);
    EXPECT_EQ("False", F("ReceiverObject"));
    Logs();
    ReleaseBeaconPlugin();
}

TEST_F(FloorPlan, APresenceElementSendsNothingOnceTheSessionIsDisconnected)
{
    ReleaseBeaconPlugin();
    Connect();
    EXPECT_EQ("7 layout ready cell False 0 0",
              Load(Document(Level("G", Area("K", Element("Here", "501", 0, 0))), Definition("501", "trigger", kPresence)), "home", true));
    const char* const seen = "E2C56DB5-DFFB-48D2-B060-D0F5A71096E0 1 7 1.5 -60";
    // Connected, a report goes out; the same report after the session has ended sends nothing and
    // fails nowhere.
    EXPECT_EQ("", F("Range", seen));
    ASSERT_TRUE(FramesUntil([&] { return Received(501).size() == 1; }));
    Call("SessionCases", "Disconnect");
    ASSERT_TRUE(FramesUntil([&] { return Call("SessionCases", "Connected") == "False"; }));
    EXPECT_EQ("", F("Range", seen));
    Frames(30);
    EXPECT_EQ(1u, Received(501).size());
    EXPECT_EQ("", Logs());
    F("Unload");
    world.Step(kFrame);
    ReleaseBeaconPlugin();
}

// A tap opens a web address at once, with no question in between; any other address is logged and
// never opened.
TEST_F(FloorPlan, ALinkOpensItsWebAddressAtOnceAndNothingElse)
{
    SetOpenURLRecording(true);
    ClearRecordedOpenURLs();
    EXPECT_EQ("7 layout ready cell False 0 0",
              Load(Document(Level("G", Area("K", Element("Web", "1", 0, 0) + "," + Element("File", "2", 50, 0) + "," + Element("Other", "3", 90, 0))),
                            Definition("1", "link", ",\"address\":\"http://example.org/x\"") + "," +
                                Definition("2", "link", ",\"address\":\"file:///etc/passwd\"") + "," +
                                Definition("3", "link", ",\"address\":\" https://example.org/y \""))));
    struct Case
    {
        const char* element;
        std::vector<std::string> opened;  // all addresses opened so far
    };
    const Case cases[] = {
        {"Web", {"http://example.org/x"}},
        // Not a web address: nothing opens, a log entry.
        {"File", {"http://example.org/x"}},
        // The address as it stands, without the blanks around it.
        {"Other", {"http://example.org/x", "https://example.org/y"}},
    };
    for (const Case& c : cases)
    {
        F("Click", c.element);
        EXPECT_EQ("False", F("OverlayShown")) << c.element;
        EXPECT_EQ(c.opened, GetRecordedOpenURLs()) << c.element;
    }
    EXPECT_NE(std::string::npos, Logs().find("file:///etc/passwd"));
    SetOpenURLRecording(false);
    ClearRecordedOpenURLs();
}

// On the offscreen display: the view is 2 x 2 units on 200 x 200 pixels, a pixel per 0.01 unit
// from the lower-left corner. A square plan's area fills the 1.7 units right of the level column
// below the tab bar (y 0.7 down to -1); its 2:1 picture is fitted to the frame's width and centred
// down it (y 0.275 to -0.575).
class FloorPlanPixels : public FloorPlan
{
protected:
    // The player finds the toolkit's opaque surface shader by its name; this world has no name
    // table of its own, so it gets one with that shader in it.
    void SetUp() override
    {
        FloorPlan::SetUp();
        if (HasFatalFailure())
            return;
        Shader* opaque = static_cast<Shader*>(Object::CreateByClassID(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
        made.push_back(opaque->GetInstanceID());
        opaque->SetText(BuiltinShaderText("Gui3d-Opaque.shader"));
        ScriptMapper* mapper = static_cast<ScriptMapper*>(Object::CreateByClassID(ScriptMapper::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        made.push_back(mapper->GetInstanceID());
        mapper->AddShader(opaque, "Gui3d/Opaque");
        SetManagerAtIndex(kScriptMapper, mapper);
    }
    void TearDown() override
    {
        SetManagerAtIndex(kScriptMapper, nullptr);
        FloorPlan::TearDown();
    }

    static int Px(float x) { return static_cast<int>((x + 1.0f) * 100.0f); }
    std::array<int, 4> At(float x, float y) { return Device().Pixel(Px(x), Px(y)); }
    // The tab list right of the column and its page at rest at the left of the list: the slide
    // ends on its end, not the few thousandths short of it that the ease alone leaves.
    void ExpectSettled(const std::string& tabs)
    {
        const std::string settled = F("CurrentTabs");
        Frames(10);
        EXPECT_EQ(settled, F("CurrentTabs")) << "still sliding";
        EXPECT_EQ(tabs + " (-0.7,1,200.9) | (1.7,2,0) | (0,0,-0.1) True", settled);
    }
};

void ExpectColour(const std::array<int, 4>& pixel, int r, int g, int b, const char* what)
{
    EXPECT_NEAR(r, pixel[0], 8) << what;
    EXPECT_NEAR(g, pixel[1], 8) << what;
    EXPECT_NEAR(b, pixel[2], 8) << what;
}

// An area with its picture shown, on a black frame, and an element at plan position (100, 100).
std::string PictureArea()
{
    return "{\"name\":\"Room\",\"area image\":\"a:room\",\"picture background\":true,\"colour\":{\"red\":0,"
           "\"green\":0,\"blue\":0},\"style\":" + Style("tab") + ",\"elements\":[" + Element("Lamp", "8", 100, 100) + "]}";
}

TEST_F(FloorPlanPixels, TheAreaPictureAndItsElementsShowWhereTheLayoutPutsThem)
{
    const std::string pictureArea = PictureArea();
    const std::string second = Replaced(Replaced(pictureArea, "\"Room\"", "\"Attic\""), "\"Lamp\"", "\"Fan\"");
    EXPECT_EQ("8 layout ready cell False 0 0",
              Load(Document(Level("G", pictureArea) + "," + Level("U", second), Definition("8", "state display"), 200, 200)));
    // The elements show the look of their value once it comes.
    F("Feed", "8 2 3 0");
    // The first page slides in from the right; the slide ends within the transition's second.
    Frames(90);
    ExpectSettled("Areas G");
    // The magenta picture right of the column, the red element (the atlas's yellow tinted red)
    // from its plan position (100, 100): local (0.85, -0.85), 0.272 units square.
    ExpectColour(At(0.0f, 0.1f), 255, 0, 255, "picture");
    ExpectColour(At(0.3f, -0.3f), 255, 0, 0, "element");
    // Above and below the picture the frame's black; left of the column's edge no picture.
    ExpectColour(At(0.3f, 0.5f), 0, 0, 0, "frame above the picture");
    ExpectColour(At(0.3f, -0.8f), 0, 0, 0, "frame below the picture");

    // Level 2: its tab list replaces the first, and its page slides in.
    EXPECT_EQ("cell True 0 1", F("TapLevel", "1"));
    EXPECT_EQ("Areas U", F("VisibleTabLists"));
    // Its element, built now, shows the value that comes for it.
    F("Feed", "8 2 3 0");
    // Under way a few frames in, in place once the slide has ended.
    Frames(3);
    EXPECT_NE("Areas U (-0.7,1,200.9) | (1.7,2,0) | (0,0,-0.1) True", F("CurrentTabs"));
    Frames(90);
    ExpectSettled("Areas U");
    EXPECT_EQ("Areas U", F("VisibleTabLists"));
    ExpectColour(At(0.3f, -0.3f), 255, 0, 0, "element of level 2");
    ExpectColour(At(0.0f, 0.1f), 255, 0, 255, "picture of level 2");

    // A wider screen: the column moves to the new left edge, the tab list fills the rest, and
    // the page keeps to the right side of it.
    world.SetScreenSize(300, 200);
    Frames(3);
    EXPECT_EQ("Areas U (-1.2,1,200.9) | (2.7,2,0) | (0.35,0,-0.1) True", F("CurrentTabs"));
    world.SetScreenSize(kScreen, kScreen);
    Frames(3);
    EXPECT_EQ("Areas U (-0.7,1,200.9) | (1.7,2,0) | (0,0,-0.1) True", F("CurrentTabs"));
}

// A picture whose header says it has no transparent pixel is drawn opaque, before the see-through
// surfaces; one stored with an alpha channel is blended as before, even when every alpha is full.
// Either way the frame shows around it and the element over it as blending draws them.
struct PictureOpacityCase
{
    int alpha;  // -1: stored without an alpha channel
    const char* shader;
    std::array<int, 3> picture;
};

class FloorPlanPictureOpacity : public FloorPlanPixels, public ::testing::WithParamInterface<PictureOpacityCase>
{
};

TEST_P(FloorPlanPictureOpacity, OnlyAPictureWithoutAnAlphaChannelIsDrawnOpaqueAndEitherShowsTheSameColours)
{
    const PictureOpacityCase& c = GetParam();
    roomAlpha = c.alpha;
    EXPECT_EQ("7 layout ready cell False 0 0", Load(Document(Level("G", PictureArea()), Definition("8", "state display"), 200, 200)));
    F("Feed", "8 2 3 0");
    Frames(90);
    ExpectSettled("Areas G");
    EXPECT_EQ(c.shader, F("ShaderOf", "Room picture"));
    EXPECT_EQ("Gui3d/Unlit", F("ShaderOf", "Room"));
    ExpectColour(At(0.0f, 0.1f), c.picture[0], c.picture[1], c.picture[2], "picture");
    ExpectColour(At(0.3f, -0.3f), 255, 0, 0, "element");
    ExpectColour(At(0.3f, 0.5f), 0, 0, 0, "frame above the picture");
}

INSTANTIATE_TEST_SUITE_P(Pictures, FloorPlanPictureOpacity,
                         ::testing::Values(PictureOpacityCase{-1, "Gui3d/Opaque", {255, 0, 255}},
                                           PictureOpacityCase{255, "Gui3d/Unlit", {255, 0, 255}},
                                           PictureOpacityCase{128, "Gui3d/Unlit", {128, 0, 128}}));

// A drag that starts on an element (a trigger, which takes touches) pans the picture under it, and
// the element, standing on the picture, goes with it: pressed on the element, eight moves of
// (-10, +5) pixels; the third goes past the 25 pixels at which the manipulation takes hold, and the
// picture then catches up on the travel from the press, so it moves the whole (-0.8, +0.4) units.
TEST_F(FloorPlanPixels, ADragThatStartsOnAnElementPansThePicture)
{
    EXPECT_EQ("7 layout ready cell False 0 0", Load(Document(Level("G", PictureArea()), Definition("8", "trigger"), 200, 200)));
    Frames(90);
    ExpectSettled("Areas G");
    ExpectColour(At(0.3f, 0.4f), 0, 0, 0, "frame above the picture");
    ExpectColour(At(0.7f, -0.45f), 255, 0, 255, "picture's lower right part");
    const std::array<int, 4> element = At(0.3f, -0.3f);
    world.Finger(0, kTouchBegan, 130.0f, 70.0f);
    world.Step(kFrame);
    for (int step = 1; step <= 8; ++step)
    {
        world.Finger(0, kTouchMoved, 130.0f - 10.0f * step, 70.0f + 5.0f * step);
        world.Step(kFrame);
    }
    world.Finger(0, kTouchEnded, 50.0f, 110.0f);
    Frames(2);
    // The picture now spans x -1.5 to 0.2 and y 0.675 to -0.175, shown right of the column only.
    ExpectColour(At(0.0f, 0.6f), 255, 0, 255, "picture moved up");
    ExpectColour(At(0.7f, -0.45f), 0, 0, 0, "frame where the picture's corner was");
    ExpectColour(At(0.3f, -0.3f), 0, 0, 0, "frame where the element was");
    ExpectColour(At(-0.5f, 0.1f), element[0], element[1], element[2], "element moved with the picture");
}

// A picture far larger than its frame shows it is kept at the size shown on the screen's longer
// side (200 pixels, 100 a unit: 1.7 x 0.85 units make 170 x 85), each kept pixel the mean of the
// stored ones it covers: one-pixel black and white stripes show grey everywhere, which sampling
// the stored picture at a quarter of its size would not. A style of a later level that uses the
// same picture still picks its part by the stored size.
TEST_F(FloorPlanPixels, ALargeAreaPictureIsKeptAtItsShownSizeAndShowsTheMeanOfWhatItCovers)
{
    // 704 x 352, from the top: red left and green right; then stripes left and blue right.
    roomPicture = Png(704, 352, [](int x, int y) -> std::array<uint8_t, 3> {
        if (y < 176)
            return x < 352 ? std::array<uint8_t, 3>{255, 0, 0} : std::array<uint8_t, 3>{0, 255, 0};
        if (x >= 352)
            return {0, 0, 255};
        return x % 2 == 0 ? std::array<uint8_t, 3>{0, 0, 0} : std::array<uint8_t, 3>{255, 255, 255};
    });
    const std::string room = "{\"name\":\"Room\",\"area image\":\"a:room\",\"picture background\":true,\"colour\":{\"red\":0,"
                             "\"green\":0,\"blue\":0},\"style\":" + Style("tab") + ",\"elements\":[]}";
    EXPECT_EQ("8 layout ready cell False 0 0",
              Load(Document(Level("G", room) + "," + Level("U", Area("Attic"), Style("a:room", -176, 0, 176, 88)), "", 200, 200)));
    Frames(90);
    ExpectSettled("Areas G");
    EXPECT_EQ("170x85 of 704x352", F("TextureSize", "Room picture"));
    // The picture spans x -0.7 to 1 and y 0.275 down to -0.575.
    ExpectColour(At(-0.3f, 0.15f), 255, 0, 0, "upper left");
    ExpectColour(At(0.6f, 0.15f), 0, 255, 0, "upper right");
    ExpectColour(At(0.6f, -0.35f), 0, 0, 255, "lower right");
    for (float x = -0.6f; x < 0.1f; x += 0.03f)
        ExpectColour(At(x, -0.35f), 128, 128, 128, "stripes");
    ExpectColour(At(0.3f, 0.5f), 0, 0, 0, "frame above the picture");
    // 176 x 88 at (176, 0) of 704 x 352.
    EXPECT_EQ("(0.25,0.25) (0.25,0.75) (1,1,1,1)", F("Surface", "U"));
}

// The client's reducing decoder on its own: each new pixel the mean of what it covers, counted by
// the share of every stored pixel inside it, rows written from the bottom up; the channels of the
// first pixel (the bottom row's first) or of the last row's first where said.
struct ReducedCase
{
    const char* what;
    std::vector<uint8_t> bytes;
    int width, height;
    bool decodes;
    std::vector<int> bottomLeft;  // its channels
    std::vector<int> topLeft;
    int tolerance;
};

TEST(PictureReduction, EachNewPixelIsTheMeanOfWhatItCoversAndDamageIsRefused)
{
    const auto grey = [](std::vector<uint8_t> values, int width) {
        return Png(width, int(values.size()) / width, [values, width](int x, int y) {
            const uint8_t v = values[size_t(y * width + x)];
            return std::array<uint8_t, 3>{v, v, v};
        });
    };
    // Top red, bottom blue, 64 x 32: the decoder's own eighth, then no averaging.
    const std::vector<uint8_t> halves = Jpeg(64, 32, [](int, int y) {
        return y < 16 ? std::array<uint8_t, 3>{255, 0, 0} : std::array<uint8_t, 3>{0, 0, 255};
    });
    // Left white, right black, 60 x 30 to 25 x 13: the decoder's half (30 x 15), then averaged.
    const std::vector<uint8_t> sides = Jpeg(60, 30, [](int x, int) {
        return x < 30 ? std::array<uint8_t, 3>{255, 255, 255} : std::array<uint8_t, 3>{0, 0, 0};
    });
    // 1024 x 768 to one pixel, the sum at the top of its range: half 254 and half 255, a mean of
    // 254.5 that rounds up to 255 exactly at a multiple of the pixel count, and the same less one
    // step, which rounds down to 254. A quotient one off either way fails one of the two.
    std::vector<uint8_t> halfAndHalf(1024 * 768, 254);
    std::fill(halfAndHalf.begin() + 1024 * 384, halfAndHalf.end(), uint8_t(255));
    std::vector<uint8_t> oneStepLess = halfAndHalf;
    oneStepLess.back() = 254;
    std::vector<uint8_t> cut = grey(std::vector<uint8_t>(64 * 64, 7), 64);
    cut.resize(cut.size() / 2);
    const std::vector<ReducedCase> cases = {
        // 2 x 2 blocks of 0, 40, 80, 120 (mean 60) and 200, 200, 100, 101 (150.25).
        {"two by two", grey({0, 40, 200, 200, 80, 120, 100, 101}, 4), 2, 1, true, {60, 60, 60, 255}, {60, 60, 60, 255}, 0},
        // 3 to 2 across: (2 x 0 + 90) / 3 = 30, (90 + 2 x 255) / 3 = 200.
        {"three to two", grey({0, 90, 255}, 3), 2, 1, true, {30, 30, 30, 255}, {30, 30, 30, 255}, 0},
        // 4 rows to 2: the top two (10, 20) round half up to 15 and go last; the bottom two 40.
        {"rows upwards", grey({10, 20, 30, 50}, 1), 1, 2, true, {40, 40, 40, 255}, {15, 15, 15, 255}, 0},
        {"a JPEG by the decoder's eighth", halves, 8, 4, true, {0, 0, 255}, {255, 0, 0}, 12},
        {"a JPEG by half, then averaged", sides, 25, 13, true, {255, 255, 255}, {255, 255, 255}, 12},
        {"a mean of 254.5 over 1024 x 768", grey(halfAndHalf, 1024), 1, 1, true, {255, 255, 255, 255}, {255, 255, 255, 255}, 0},
        {"one step under 254.5 over 1024 x 768", grey(oneStepLess, 1024), 1, 1, true, {254, 254, 254, 255}, {254, 254, 254, 255}, 0},
        {"cut short", cut, 16, 16, false, {}, {}, 0},
        {"larger than stored", grey({1, 2, 3, 4}, 2), 3, 2, false, {}, {}, 0},
        {"no width", grey({1, 2, 3, 4}, 2), 0, 1, false, {}, {}, 0},
        {"neither PNG nor JPEG", {1, 2, 3, 4, 5, 6, 7, 8, 9}, 1, 1, false, {}, {}, 0},
    };
    for (const ReducedCase& c : cases)
    {
        int width = 0, height = 0, pixelBytes = 0;
        const bool known = qorPictureInfo(c.bytes.data(), int(c.bytes.size()), &width, &height, &pixelBytes);
        EXPECT_EQ(std::string(c.what) != "neither PNG nor JPEG", known) << c.what;
        if (!known)
            continue;
        std::vector<uint8_t> out(size_t(std::max(c.width, 1)) * size_t(std::max(c.height, 1)) * size_t(pixelBytes), 99);
        ASSERT_EQ(c.decodes, qorDecodePictureReduced(c.bytes.data(), int(c.bytes.size()), c.width, c.height, out.data())) << c.what;
        if (!c.decodes)
            continue;
        ASSERT_EQ(c.bottomLeft.size(), size_t(pixelBytes)) << c.what;
        const size_t top = size_t(c.height - 1) * size_t(c.width) * size_t(pixelBytes);
        for (int k = 0; k < pixelBytes; ++k)
        {
            EXPECT_NEAR(c.bottomLeft[size_t(k)], out[size_t(k)], c.tolerance) << c.what << " channel " << k;
            EXPECT_NEAR(c.topLeft[size_t(k)], out[top + size_t(k)], c.tolerance) << c.what << " channel " << k;
        }
    }
    // The right half of the halved JPEG's rows: black at the last pixel; the column that straddles
    // the edge (new pixel 12 covers stored 28.8 to 31.2 of 60) mixes the two halves.
    std::vector<uint8_t> out(25 * 13 * 3);
    ASSERT_TRUE(qorDecodePictureReduced(sides.data(), int(sides.size()), 25, 13, out.data()));
    EXPECT_NEAR(0, out[24 * 3], 12);
    EXPECT_NEAR(127, out[12 * 3], 30);
}

// Elements that differ only in their colour draw with one material, their colours in their
// vertices: the renderer draws the two in one batch, and each still shows its own colour. The
// frame's other batch is the screen's background and the area's frame behind the picture, two
// black surfaces that draw with the one material of their look.
TEST_F(FloorPlanPixels, ElementsOfDifferentColoursDrawInOneBatchEachInItsColour)
{
    const std::string fan = Replaced(Element("Fan", "8", 20, 100), "\"red\":255,\"green\":0", "\"red\":0,\"green\":255");
    const std::string area = Replaced(PictureArea(), Element("Lamp", "8", 100, 100), Element("Lamp", "8", 100, 100) + "," + fan);
    EXPECT_EQ("7 layout ready cell False 0 0", Load(Document(Level("G", area), Definition("8", "state display"), 200, 200)));
    F("Feed", "8 2 3 0");
    Frames(90);
    ExpectSettled("Areas G");
    // The player clears the device's counts at every frame's end: one frame's are read just
    // before, counted from the frame's start.
    static GfxDeviceStats::DrawStats drawn;
    GetGfxDevice().ResetFrameStats();
    PlayerLoopStages& stages = GetPlayerLoopStages();
    void (*const reset)() = stages.resetFrameStats;
    stages.resetFrameStats = [] {
        drawn = GetGfxDevice().GetFrameStats().GetDrawStats();
        ResetGfxDeviceFrameStatsStage();
    };
    Frames(1);
    stages.resetFrameStats = reset;
    EXPECT_EQ(2, drawn.batches);
    EXPECT_EQ(4, drawn.batchedObjects);
    ExpectColour(At(0.3f, -0.3f), 255, 0, 0, "red element");
    ExpectColour(At(-0.4f, -0.3f), 0, 255, 0, "green element");
    ExpectColour(At(0.0f, 0.1f), 255, 0, 255, "picture above them");
    EXPECT_EQ("", Logs());
}

// A name drawn under a later element stays under it: the text element's text reaches into the
// green element placed over it, so that element's surface must still come after the text, and
// every pixel inside its box is green.
TEST_F(FloorPlanPixels, ANameUnderALaterElementStaysUnderIt)
{
    const std::string note = Replaced(Element("Note", "9", 100, 100), "\"red\":255,\"green\":0", "\"red\":255,\"green\":255");
    const std::string fan = Replaced(Element("Fan", "8", 100, 100), "\"red\":255,\"green\":0", "\"red\":0,\"green\":255");
    const std::string area = Replaced(PictureArea(), Element("Lamp", "8", 100, 100), Element("Lamp", "8", 20, 100) + "," + note + "," + fan);
    EXPECT_EQ("7 layout ready cell False 0 0",
              Load(Document(Level("G", area), Definition("8", "state display") + "," + Definition("9", "text"), 200, 200)));
    F("Feed", "8 2 3 0");
    Frames(90);
    ExpectSettled("Areas G");
    ExpectColour(At(-0.4f, -0.3f), 255, 0, 0, "red element");
    int other = 0;
    for (float x = 0.18f; x <= 0.4f; x += 0.01f)
        for (float y = -0.4f; y <= -0.18f; y += 0.01f)
        {
            const std::array<int, 4> p = At(x, y);
            other += std::abs(p[0]) > 8 || std::abs(p[1] - 255) > 8 || std::abs(p[2]) > 8;
        }
    EXPECT_EQ(0, other) << "pixels of the text over the green element";
    EXPECT_EQ("", Logs());
}

// Damaged descriptions from a seed: every variant ends, within L + 6 calls, in a ready plan or a
// logged failure, and nothing escapes a guard (the case's call itself reports an escaped failure).
TEST_F(FloorPlan, DamagedDescriptionsEndReadyOrLogged)
{
    const std::string base = Document(Level("G", Area("K", Element("E", "4660", 200, 100) + "," + Element("T", "5", 10, 10)) + "," + Area("L")) +
                                          "," + Level("H", Area("M", Element("P", "77", 5, 5))),
                                      Definition("4660", "switch") + "," + Definition("5", "state label", ",\"state text 0\":\"a\"") + "," +
                                          Definition("77", "text", kPosition),
                                      400, 200, ",\"plan button\":" + Style("level"));
    const std::string tokens[] = {"{", "}", "[", "]", ",", ":", "\"", "-1", "0", "1e9", "\"\"", "null", "true", "{}", "[]", "\"x\""};
    std::mt19937 random(86);
    int ready = 0;
    for (int variant = 0; variant < 300; ++variant)
    {
        std::string json = base;
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits; ++e)
        {
            const size_t at = random() % json.size();
            switch (random() % 3)
            {
            case 0: json.erase(at, 1 + random() % 6); break;
            case 1: json.insert(at, tokens[random() % std::size(tokens)]); break;
            default: json.replace(at, 1 + random() % 3, tokens[random() % std::size(tokens)]); break;
            }
        }
        Call("FloorPlanCases", "Create");
        const std::string result = Load(json);
        const int calls = std::atoi(result.c_str());
        // At most two levels survive a damage: L + 6 calls, and one more level for a split one.
        EXPECT_GE(calls, 1) << variant << ": " << result;
        EXPECT_LE(calls, 12) << variant << ": " << json;
        const std::string logs = Logs();
        const bool isReady = result.find("ready") != std::string::npos;
        ready += isReady ? 1 : 0;
        EXPECT_TRUE(isReady || !logs.empty()) << variant << ": " << json;
        EXPECT_EQ(std::string::npos, logs.find("NullReference")) << variant << ": " << logs.substr(0, 400);
        Call("FloorPlanCases", "Shutdown");
        world.Step(kFrame);
    }
    EXPECT_GT(ready, 0);
}
} // namespace
} // namespace home_tests

