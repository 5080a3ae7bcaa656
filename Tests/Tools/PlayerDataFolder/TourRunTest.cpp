// The tour level beside the build's Data: one player run of 300 frames in which the terrain, the
// falling body, the character controller, the 2D row, a second agent giving way to a moving rigid
// body, the humanoid walker on its navigation path with
// its limbs moved by muscle clips, the particles, the sound and the overlay all work together, read back from the log and from the
// last frame's pixels, the places to look at taken from where the scene itself says its objects
// land in the picture; a second player, the far peer, joins it over legacy networking.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

#include "Tests/Runtime/Player/PlayerRuns.h"
#include "Tests/Runtime/Player/PngFiles.h"
#include "Tools/PlayerDataFolder/PlayerDataFolder.h"

// A namespace of its own: the unity build puts the demo run's helpers beside these.
namespace tour_run
{
using player_runs::FreeLoopbackPort;

using Picture = ReadImage;

struct Colour
{
    int r, g, b;
};

Colour ColourAt(const Picture& picture, int x, int y)
{
    const uint8_t* p = picture.At(x, y);
    return Colour{p[0], p[1], p[2]};
}

bool Near(const uint8_t* p, const Colour& c, int tolerance)
{
    return std::abs(p[0] - c.r) + std::abs(p[1] - c.g) + std::abs(p[2] - c.b) <= tolerance;
}

// Pixels of the square of `half` round (x, y) that are none of `others`.
int CountOtherThan(const Picture& picture, int x, int y, int half, const std::vector<Colour>& others)
{
    int count = 0;
    for (int j = std::max(0, y - half); j <= std::min(picture.height - 1, y + half); ++j)
        for (int i = std::max(0, x - half); i <= std::min(picture.width - 1, x + half); ++i)
        {
            bool other = true;
            for (const Colour& c : others)
                other = other && !Near(picture.At(i, j), c, 40);
            count += other ? 1 : 0;
        }
    return count;
}

struct TourRun
{
    int status = -1;
    std::string output;
    // The second player, the far peer, which joins the tour over legacy networking.
    int port = 0;
    int peerStatus = -1;
    std::string peerOutput;
    std::string screenshot;
    // Read once with the run and the file removed then, so a repeated test reads the same frame.
    bool pictureRead = false;
    Picture picture;
};

const TourRun& RunTourOnce()
{
    static TourRun run;
    static bool ran = false;
    if (ran)
        return run;
    ran = true;
    const char* build = std::getenv("VARAV_BUILD_DIR");
    if (build == nullptr)
        return run;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path();
    run.screenshot = (temporary / ("varav-tour-" + std::to_string(getpid()) + ".png")).string();
    const std::string peerLog = (temporary / ("varav-tour-peer-" + std::to_string(getpid()) + ".log")).string();
    run.port = FreeLoopbackPort();
    if (run.port == 0)
        return run;
    // The captured frame rate makes the 300 frames ten seconds of game time on any machine.
    // Standard error joined: the engine's errors and warnings go there.
    const std::string command = "cd " + std::string(build) + " && VARAV_TOUR_POSITIONS=1 VARAV_TOUR_PORT=" + std::to_string(run.port) +
                                " ./varav-player -datafolder TourData -frames 300 -nopacing -captureframerate 30 -screenshot " +
                                run.screenshot + " 2>&1";
    // The far peer quits once it has heard the tour; its frames are paced, so the 900 only bound
    // a run that never hears it.
    const std::string peerCommand = "cd " + std::string(build) + " && VARAV_TOUR_FAR_PEER=" + std::to_string(run.port) +
                                    " ./varav-player -datafolder TourData -frames 900 -headless >" + peerLog + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return run;
    // The far peer starts once the tour listens, so that its first connection request is answered.
    FILE* peer = nullptr;
    const std::string listening = "Tour: the tour's server listens on port ";
    char buffer[1024];
    while (std::fgets(buffer, sizeof(buffer), pipe) != nullptr)
    {
        run.output += buffer;
        if (peer == nullptr && std::strncmp(buffer, listening.c_str(), listening.size()) == 0)
            peer = popen(peerCommand.c_str(), "r");
    }
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (peer != nullptr)
    {
        const int peerStatus = pclose(peer);
        run.peerStatus = WIFEXITED(peerStatus) ? WEXITSTATUS(peerStatus) : -1;
        std::ifstream log(peerLog);
        std::stringstream text;
        text << log.rdbuf();
        run.peerOutput = text.str();
        std::filesystem::remove(peerLog);
    }
    run.picture = ReadPng(run.screenshot);
    run.pictureRead = run.picture.ok;
    std::filesystem::remove(run.screenshot);
    return run;
}

// Where the last frame shows the terrain, the colour drawn there and the colour of its stored
// layer, from one further run of the player in `build` (no far peer); an empty text when the two
// agree, else what went wrong. The ground's textures come with the level's load, so a race of
// their upload against the loading thread shows as a ground of another colour in some runs.
std::string GroundProblem(const std::string& build)
{
    const int port = FreeLoopbackPort();
    if (port == 0)
        return "no free port";
    const std::string screenshot =
        (std::filesystem::temp_directory_path() / ("varav-tour-ground-" + std::to_string(getpid()) + ".png")).string();
    const std::string command = "cd " + build + " && VARAV_TOUR_POSITIONS=1 VARAV_TOUR_PORT=" + std::to_string(port) +
                                " ./varav-player -datafolder TourData -frames 300 -nopacing -captureframerate 30 -screenshot " +
                                screenshot + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return "the player did not start";
    std::string output;
    char buffer[1024];
    while (std::fgets(buffer, sizeof(buffer), pipe) != nullptr)
        output += buffer;
    const int status = pclose(pipe);
    const Picture picture = ReadPng(screenshot);
    const bool read = picture.ok;
    std::filesystem::remove(screenshot);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !read)
        return "the run failed or left no picture:\n" + output;
    const std::string head = "Tour: on screen terrain ";
    const size_t at = output.rfind(head);
    int x = 0, y = 0, width = 0, height = 0;
    if (at == std::string::npos || std::sscanf(output.c_str() + at + head.size(), "%d %d of %d %d", &x, &y, &width, &height) != 4 ||
        x < 0 || y < 0 || x >= picture.width || y >= picture.height)
        return "the terrain's place is not in the log";
    const std::string groundHead = "Tour: the terrain's ground is ";
    const size_t groundAt = output.find(groundHead);
    Colour stored{};
    if (groundAt == std::string::npos ||
        std::sscanf(output.c_str() + groundAt + groundHead.size(), "%d %d %d", &stored.r, &stored.g, &stored.b) != 3)
        return "the stored layer's colour is not in the log";
    if (CountOtherThan(picture, x, y, 4, {stored}) == 0)
        return "";
    const Colour drawn = ColourAt(picture, x, y);
    return "drawn " + std::to_string(drawn.r) + " " + std::to_string(drawn.g) + " " + std::to_string(drawn.b) + ", stored " +
           std::to_string(stored.r) + " " + std::to_string(stored.g) + " " + std::to_string(stored.b);
}

// The lines of a run's log that name an error, a warning or a missing piece.
std::vector<std::string> ProblemLines(const std::string& output)
{
    std::vector<std::string> problems;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
    {
        // The device's list of GL extensions names some after errors.
        if (line.rfind("GL_", 0) == 0)
            continue;
        for (const char* word : {"rror", "arning", "xception", "not found", "issing", "ailed", "has no path", "Tour: no ", "cannot"})
            if (line.find(word) != std::string::npos)
            {
                problems.push_back(line);
                break;
            }
    }
    return problems;
}

size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// The last "Tour: on screen <what> x y of w h" line: where <what> landed in the last frame.
bool OnScreen(const std::string& output, const std::string& what, int& x, int& y)
{
    const std::string head = "Tour: on screen " + what + " ";
    const size_t at = output.rfind(head);
    int width = 0, height = 0;
    return at != std::string::npos &&
           std::sscanf(output.c_str() + at + head.size(), "%d %d of %d %d", &x, &y, &width, &height) == 4;
}

TEST(TourRun, EveryModuleLogsItsArrivalOnceWithinThreeHundredFrames)
{
    const TourRun& run = RunTourOnce();
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Ran 300 frames"), std::string::npos) << run.output;
    for (const char* line : {"Tour: the walker arrived at its goal (", "Tour: the body came to rest on the terrain at (3.0",
                             "Tour: the character controller climbed the slope", "Tour: the 2D box came to rest at height 1.0",
                             "Tour: the particles play at the walker's feet", "Tour: the clip played its first sample of Tour Tone, 1.00 s at 44100 Hz\n",
                             "Tour: the window shows the walker's speed and the frame count", "Tour: the GUI text reads Varav Tour\n",
                             "Tour: the terrain holds 3 trees and 64 squares of grass\n", "Tour: the walker's step clip lifts its body\n",
                             "Tour: the walker's animator went from Idle to Walk at speed ",
                             "Tour: the walker's animator stands idle at its goal, its head 2.30 up\n",
                             "Tour: the terrain's stored height map is 33 samples across, 20.00 m wide and 0.80 m high at its far edge\n"})
        EXPECT_EQ(Count(run.output, line), 1u) << line << "\n" << run.output;
    // The goal is (-1.5, 0, 1.5) on the floor mesh; the obstacle, of radius 0.5, stands halfway on
    // the straight line there from the start, so a walker that went straight through would come
    // within nothing of its centre.
    const std::string arrived = "Tour: the walker arrived at its goal (";
    const size_t at = run.output.find(arrived);
    ASSERT_NE(at, std::string::npos);
    double x = 0.0, y = 0.0, z = 0.0, closest = 0.0;
    ASSERT_EQ(std::sscanf(run.output.c_str() + at + arrived.size(), "%lf, %lf, %lf), keeping %lf", &x, &y, &z, &closest), 4)
        << run.output.substr(at, 120);
    EXPECT_NEAR(x, -1.5, 0.2);
    EXPECT_NEAR(y, 0.0, 0.05);
    EXPECT_NEAR(z, 1.5, 0.2);
    EXPECT_GT(closest, 0.5) << "the walker went round the obstacle";
    // The walker is a humanoid whose stride clip swings its legs and arms: seen from its hips, the
    // left foot and the right hand went well forward and back while it walked. A figure standing
    // in its idle pose, or one whose muscles never reached its bones, moves neither.
    const std::string swung = "Tour: over its walk the walker's humanoid swung its left foot ";
    const size_t swungAt = run.output.find(swung);
    ASSERT_NE(swungAt, std::string::npos) << run.output;
    EXPECT_EQ(Count(run.output, swung), 1u);
    double foot = 0.0, hand = 0.0;
    ASSERT_EQ(std::sscanf(run.output.c_str() + swungAt + swung.size(), "%lf m and its right hand %lf m", &foot, &hand), 2)
        << run.output.substr(swungAt, 160);
    EXPECT_GT(foot, 0.5);
    EXPECT_GT(hand, 0.5);
    // The box rests on its face on the flat part of the terrain: its centre half a metre up.
    EXPECT_NE(run.output.find("on the terrain at (3.0"), std::string::npos);
    EXPECT_NE(run.output.find(", 0.50, 1.0"), std::string::npos) << run.output;
    // The hinge keeps the hung box at its anchor's two metres from the pivot.
    EXPECT_NE(run.output.find("hangs 2.00 from its pivot"), std::string::npos) << run.output;
}

// The terrain's layers are the level's, written by the tool: the player loads them with the
// terrain data and its Terrain, and the script reads the prototypes back from the loaded data.
TEST(TourRun, TheLevelHoldsTheTerrainsLayersTreesAndGrassWhichTheScriptReadsBack)
{
    const TourRun& run = RunTourOnce();
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(Count(run.output, "Tour: the terrain's stored layers are 1 texture layer, 1 tree prototype (Tree Prefab) and 1 grass prototype\n"), 1u)
        << run.output;
    // The layer's texture as the tool stored it: violet, read through the loaded texture.
    EXPECT_EQ(Count(run.output, "Tour: the terrain's ground is 140 51 217\n"), 1u) << run.output;
    // Three trees and the grass's 8 x 8 cells, whose counts the script reads from the stored detail layer.
    EXPECT_EQ(Count(run.output, "Tour: the terrain holds 3 trees and 64 squares of grass\n"), 1u) << run.output;
    EXPECT_EQ(run.output.find("Tour: no terrain data"), std::string::npos) << run.output;
}

// A second agent walks head on into a rigid body that the physics step moves at a metre a second,
// with a navigation obstacle on it: the body's velocity reaches the crowd from the step, and the
// agent, reading it, steps aside while still far off, then passes clear of the body. Seen as
// standing still, the body would be dodged only when near (about 2.4 m on this run).
TEST(TourRun, TheCrowdSeesARigidBodysVelocityFromThePhysicsStepAndItsAgentGivesWayEarly)
{
    const TourRun& run = RunTourOnce();
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string head = "Tour: the crossing agent reached its goal, keeping ";
    const size_t at = run.output.find(head);
    ASSERT_NE(at, std::string::npos) << run.output;
    EXPECT_EQ(Count(run.output, head), 1u);
    double closest = 0.0, aside = 0.0, seen = 0.0, gap = 0.0;
    ASSERT_EQ(std::sscanf(run.output.c_str() + at + head.size(),
                          "%lf from the rolling body and stepping aside %lf from it; the crowd saw it move at %lf m/s, within %lf",
                          &closest, &aside, &seen, &gap),
              4)
        << run.output.substr(at, 200);
    EXPECT_NEAR(seen, 1.0, 0.01) << "the obstacle's velocity is the body's speed";
    EXPECT_LT(gap, 0.01) << "and its direction";
    EXPECT_GT(aside, 3.0) << "the agent gave way while the body was still far off";
    // The body's radius 0.3 and the agent's 0.25.
    EXPECT_GT(closest, 0.5) << "the agent passed clear of the body";
}

TEST(TourRun, TheRunLogsNoErrorWarningOrMissingPiece)
{
    const TourRun& run = RunTourOnce();
    ASSERT_EQ(run.status, 0) << run.output;
    for (const std::string& line : ProblemLines(run.output))
        ADD_FAILURE() << "the tour: " << line;
    for (const std::string& line : ProblemLines(run.peerOutput))
        ADD_FAILURE() << "the far peer: " << line;
}

TEST(TourRun, TheFarPeerJoinsOverLegacyNetworkingAndHearsTheWalkersStatesAndItsArrival)
{
    const TourRun& run = RunTourOnce();
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_EQ(run.peerStatus, 0) << run.peerOutput;
    EXPECT_EQ(Count(run.output, "Tour: the tour's server listens on port " + std::to_string(run.port) + "\n"), 1u) << run.output;
    EXPECT_EQ(Count(run.output, "Tour: the far peer joined the tour's server\n"), 1u) << run.output;
    for (const std::string& line : {"Tour: the far peer joined the tour on port " + std::to_string(run.port) + "\n",
                                    std::string("Tour: the far peer received 10 states of the walker\n")})
        EXPECT_EQ(Count(run.peerOutput, line), 1u) << line << "\n" << run.peerOutput;
    // The RPC carries the place where the tour's walker arrived, word for word as the tour logs it.
    const std::string arrived = "Tour: the walker arrived at its goal ";
    const std::string heard = "Tour: the RPC arrived: the walker reached its goal at ";
    const size_t arrivedAt = run.output.find(arrived);
    const size_t heardAt = run.peerOutput.find(heard);
    ASSERT_NE(arrivedAt, std::string::npos) << run.output;
    ASSERT_NE(heardAt, std::string::npos) << run.peerOutput;
    const std::string place = run.output.substr(arrivedAt + arrived.size(), run.output.find(')', arrivedAt) + 1 - arrivedAt - arrived.size());
    EXPECT_EQ(run.peerOutput.substr(heardAt + heard.size(), place.size() + 1), place + "\n");
    EXPECT_EQ(Count(run.peerOutput, heard), 1u);
    // The far peer only listens: it builds none of the tour.
    EXPECT_EQ(Count(run.peerOutput, "Tour: the walker arrived"), 0u);
}

TEST(TourRun, TheLastFrameShowsTheTerrainItsTreesTheWalkerItsHeadAndTheParticlesWhereTheSceneSaysTheyAre)
{
    const TourRun& run = RunTourOnce();
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_TRUE(run.pictureRead) << run.screenshot;
    const Picture& picture = run.picture;
    int terrainX = 0, terrainY = 0, walkerX = 0, walkerY = 0, systemX = 0, systemY = 0, legacyX = 0, legacyY = 0;
    ASSERT_TRUE(OnScreen(run.output, "terrain", terrainX, terrainY)) << run.output;
    ASSERT_TRUE(OnScreen(run.output, "walker", walkerX, walkerY)) << run.output;
    ASSERT_TRUE(OnScreen(run.output, "particle-system", systemX, systemY)) << run.output;
    ASSERT_TRUE(OnScreen(run.output, "legacy-particles", legacyX, legacyY)) << run.output;
    for (int v : {terrainX, walkerX, systemX, legacyX})
        ASSERT_TRUE(v >= 0 && v < picture.width) << v;
    for (int v : {terrainY, walkerY, systemY, legacyY})
        ASSERT_TRUE(v >= 0 && v < picture.height) << v;

    // The camera looks down on the level, so the picture's top right corner is the clear colour.
    const Colour background = ColourAt(picture, picture.width - 2, 1);
    const int terrainSquare = 9 * 9;
    EXPECT_EQ(CountOtherThan(picture, terrainX, terrainY, 4, {background}), terrainSquare) << "the terrain is drawn";
    const Colour terrain = ColourAt(picture, terrainX, terrainY);
    // The terrain shows its one texture layer, in the colour its stored texture has.
    Colour ground{};
    const std::string groundHead = "Tour: the terrain's ground is ";
    const size_t groundAt = run.output.find(groundHead);
    ASSERT_NE(groundAt, std::string::npos) << run.output;
    ASSERT_EQ(std::sscanf(run.output.c_str() + groundAt + groundHead.size(), "%d %d %d", &ground.r, &ground.g, &ground.b), 3);
    EXPECT_TRUE(Near(picture.At(terrainX, terrainY), ground, 40))
        << "the terrain's texture layer: " << terrain.r << " " << terrain.g << " " << terrain.b;
    EXPECT_EQ(CountOtherThan(picture, walkerX, walkerY, 4, {background, terrain}), terrainSquare) << "the walker stands on it";
    const Colour walker = ColourAt(picture, walkerX, walkerY);
    // The head stands where the animator's idle clip holds it, over the body, in a colour of its own.
    int headX = 0, headY = 0;
    ASSERT_TRUE(OnScreen(run.output, "walker-head", headX, headY)) << run.output;
    ASSERT_TRUE(headX >= 0 && headX < picture.width && headY >= 0 && headY < picture.height);
    EXPECT_LT(headY, walkerY) << "the head is above the body";
    EXPECT_EQ(CountOtherThan(picture, headX, headY, 3, {background, terrain, walker}), 7 * 7) << "the walker's head";
    // The skinned staff reaches up to the head the animator holds up, in its one unlit colour; a
    // staff whose top stayed with a head at the feet would draw nothing there. Sparks may cross it.
    int staffX = 0, staffY = 0;
    ASSERT_TRUE(OnScreen(run.output, "walker-staff", staffX, staffY)) << run.output;
    ASSERT_TRUE(staffX >= 0 && staffX < picture.width && staffY >= 0 && staffY < picture.height);
    const Colour staff{kWalkerStaffColour[0], kWalkerStaffColour[1], kWalkerStaffColour[2]};
    int staffPixels = 0;
    for (int y = std::max(0, staffY - 20); y <= std::min(picture.height - 1, staffY + 20); ++y)
        for (int x = std::max(0, staffX - 6); x <= std::min(picture.width - 1, staffX + 6); ++x)
            staffPixels += Near(picture.At(x, y), staff, 40) ? 1 : 0;
    EXPECT_GE(staffPixels, 40) << "the walker's skinned staff";
    // The sparks drift: anywhere near their emitter, in a colour none of the rest has.
    EXPECT_GE(CountOtherThan(picture, systemX, systemY, 24, {background, terrain, walker}), 5) << "the particle system";
    EXPECT_GE(CountOtherThan(picture, legacyX, legacyY, 24, {background, terrain, walker}), 5) << "the legacy emitter";
    // Away from everything, the terrain holds only its own colour.
    EXPECT_EQ(CountOtherThan(picture, terrainX, terrainY, 4, {terrain}), 0);
    // Each trunk covers the square round a point half a metre up it, in its material's one colour.
    for (int tree = 0; tree < 3; ++tree)
    {
        const std::string what = "tree-" + std::to_string(tree);
        int treeX = 0, treeY = 0;
        ASSERT_TRUE(OnScreen(run.output, what, treeX, treeY)) << run.output;
        ASSERT_TRUE(treeX >= 0 && treeX < picture.width && treeY >= 0 && treeY < picture.height) << what;
        EXPECT_EQ(CountOtherThan(picture, treeX, treeY, 4, {background, terrain, walker}), terrainSquare) << what << " is drawn";
        EXPECT_EQ(CountOtherThan(picture, treeX, treeY, 4, {ColourAt(picture, treeX, treeY)}), 0) << what << " is one colour";
    }
}
// The ground draws its stored layer in every run, not only in the one above, and in the release
// player too when that build is beside this one (build/release of the same tree).
TEST(TourRun, EveryRunDrawsTheGroundInItsStoredLayerInThisBuildAndTheRelease)
{
    const char* build = std::getenv("VARAV_BUILD_DIR");
    ASSERT_NE(build, nullptr);
    std::vector<std::string> players = {build};
    const char* source = std::getenv("VARAV_SOURCE_DIR");
    const std::filesystem::path release = std::filesystem::path(source != nullptr ? source : "") / "build" / "release";
    if (source != nullptr && std::filesystem::exists(release / "varav-player") && std::filesystem::exists(release / "TourData") &&
        std::filesystem::weakly_canonical(release) != std::filesystem::weakly_canonical(build))
        players.push_back(release.string());
    else
        std::printf("no release player in %s: only this build's player runs\n", release.string().c_str());
    for (const std::string& player : players)
        for (int run = 0; run < 2; ++run)
            EXPECT_EQ(GroundProblem(player), "") << player << ", run " << run + 1 << " of this case";
}
} // namespace tour_run

namespace tour_copy
{
// A data folder copied with `cp -r` is whole: its assemblies are in the copy, not behind a link
// into the build that the copy names relatively and leaves dangling.
TEST(DataFolderCopy, TheDemoAndTourFoldersCopyWholeWithCpR)
{
    const char* build = std::getenv("VARAV_BUILD_DIR");
    ASSERT_NE(build, nullptr);
    const std::filesystem::path copies = std::filesystem::temp_directory_path() / ("varav-data-copy-" + std::to_string(getpid()));
    std::filesystem::create_directories(copies);
    for (const char* folder : {"DemoData", "TourData"})
    {
        const std::filesystem::path copy = copies / folder;
        const std::string command = "cp -r '" + std::string(build) + "/" + folder + "' '" + copy.string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        EXPECT_FALSE(std::filesystem::is_symlink(copy / "Managed")) << folder;
        for (const char* assembly : {"Scripts.dll", "VaravEngine.dll"})
            EXPECT_TRUE(std::filesystem::is_regular_file(copy / "Managed" / assembly)) << folder << "/Managed/" << assembly;
    }
    std::filesystem::remove_all(copies);
}
} // namespace tour_copy
