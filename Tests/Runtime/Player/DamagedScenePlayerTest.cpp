// The player program on the tour's own data folder, one stored value of its scene damaged at a
// time: a game object's component list, a component's game object, a transform's links or scale.
// Each damage gives its one line naming the game object and the file, the tour runs its frames and
// exits 0, and every figure the tour logs stays a number, as intact where the damage does not
// touch it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Tests/Runtime/Core/Files/TemporaryFolder.h"
#include "Tests/Runtime/Player/PlayerRuns.h"

namespace damaged_scene_player
{
using namespace player_runs;

// The tour's main data as the data-folder tool writes it (version 9, little-endian objects, no
// type trees, short IDs): each object's place by path ID, and each game object's by its name.
struct Scene
{
    using Stored = StoredObject;
    std::vector<std::pair<int32_t, Stored>> objects;
    std::vector<std::pair<std::string, int32_t>> gameObjects;

    explicit Scene(const Bytes& file)
    {
        for (const TableEntry& entry : ReadTable(file).entries)
        {
            objects.push_back({entry.pathID, entry});
            if (entry.classID == 1)
                gameObjects.push_back({GameObjectName(file, entry), entry.pathID});
        }
    }

    Stored Object(int32_t pathID) const
    {
        for (const auto& [id, stored] : objects)
            if (id == pathID)
                return stored;
        ADD_FAILURE() << "no object " << pathID;
        return Stored();
    }

    int32_t GameObject(const std::string& name) const
    {
        for (const auto& [named, id] : gameObjects)
            if (named == name)
                return id;
        ADD_FAILURE() << "no game object " << name;
        return 0;
    }

    // Where the class ID of a game object's n-th component entry lies; its path ID is 8 on.
    size_t Entry(const std::string& name, int n) const { return Object(GameObject(name)).offset + 4 + 12 * size_t(n); }

    int32_t TransformOf(const std::string& name, const Bytes& file) const { return Get<int32_t>(file, Entry(name, 0) + 8); }

    // A transform's stored form: its game object, rotation, position, scale, the children (a count
    // and their references) and its father.
    size_t TransformScale(const std::string& name, const Bytes& file) const { return Object(TransformOf(name, file)).offset + 8 + 16 + 12; }
    size_t FirstChild(const std::string& name, const Bytes& file) const { return TransformScale(name, file) + 12 + 4; }
    size_t Father(const std::string& name, const Bytes& file) const
    {
        const Stored transform = Object(TransformOf(name, file));
        return transform.offset + transform.size - 8;
    }
};

struct TourRun : PlayerRun
{
    // The tour's arrival lines, without the ones that follow the figures on screen frame by frame.
    std::set<std::string> tourLines;
};

// The tour's 300 frames on its data folder with this main data.
TourRun RunTour(const std::string& build, const Bytes& mainData)
{
    TemporaryFolder data, appData;
    CopyTourData(build, data.Path());
    WriteFile(data / "mainData", mainData);
    TourRun run;
    static_cast<PlayerRun&>(run) = RunTourPlayer(build, data.Path(), appData.Path(), 300, "VARAV_TOUR_POSITIONS=1 ");
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("Tour: ", 0) == 0 && line.find("on screen") == std::string::npos && line.find("listens on port") == std::string::npos)
            run.tourLines.insert(line);
    return run;
}
} // namespace damaged_scene_player

// A component entry that names another game object's Transform, or its own Transform under another
// class, left the game object without a Transform, and the particles' bounds and the terrain's
// details were computed through it (SIGSEGV); a zero scale gave NaN in the walker's figures.
TEST(DamagedLevelPlayer, TheToursDamagedSceneGivesItsLineAndTheTourRunsAsItDoes)
{
    using namespace damaged_scene_player;
    const char* build = std::getenv("VARAV_BUILD_DIR");
    if (build == nullptr)
        GTEST_SKIP() << "no build folder";
    const Bytes intactData = FileBytes(std::string(build) + "/TourData/mainData");
    const Scene scene(intactData);
    ASSERT_FALSE(HasFailure());
    const TourRun intact = RunTour(build, intactData);
    ASSERT_EQ(intact.status, 0) << intact.output;
    ASSERT_GE(intact.tourLines.size(), 15u) << intact.output;
    const std::string lists = "Loaded game objects have damaged component lists (game object '";
    const std::string relisted = "' in 'mainData' first): 1 entry(ies) naming another game object's component or repeated, removed; "
                                 "1 component(s) their game object did not list, listed again.";
    const std::string hierarchy = "Loaded transforms broke the hierarchy (game object '";
    const std::string walkerFigures[] = {"Tour: the walker's animator stands idle at its goal, its head ",
                                         "Tour: over its walk the walker's humanoid swung "};
    const struct
    {
        const char* what;
        std::function<void(Bytes&)> damage;
        std::string line;
        // The tour's lines whose figures the damage changes; every other stays as intact.
        std::vector<std::string> touched = {};
    } cases[] = {
        {"the particle system lists the agent's Transform for its own",
         [&](Bytes& f) { Put(f, scene.Entry("Particle System", 0) + 8, scene.TransformOf("Navigation Agent", f)); },
         lists + "Particle System" + relisted},
        {"the particle system lists its Transform as a mesh renderer", [&](Bytes& f) { Put<int32_t>(f, scene.Entry("Particle System", 0), 23); },
         lists + "Particle System' in 'mainData' first): 1 entry(ies) under another class than their component's (the first a "
                 "Transform listed as class 23), given its class."},
        {"the terrain lists the agent's Transform for its own",
         [&](Bytes& f) { Put(f, scene.Entry("Tour Terrain", 0) + 8, scene.TransformOf("Navigation Agent", f)); },
         lists + "Tour Terrain" + relisted},
        // The particle system's renderer listed by the legacy particles too, in their renderer's place.
        {"the legacy particles list the particle system's renderer",
         [&](Bytes& f) { Put(f, scene.Entry("Legacy Particles", 3) + 8, Get<int32_t>(f, scene.Entry("Particle System", 2) + 8)); },
         lists + "Legacy Particles" + relisted},
        {"the walker's head's Transform names the neck",
         [&](Bytes& f) { Put(f, scene.Object(scene.TransformOf("Walker Head", f)).offset + 4, scene.GameObject("Walker Neck")); },
         lists + "Walker Head' in 'mainData' first): 1 component(s) naming a game object that does not list them, given to the one "
                 "that does."},
        {"the agent's first child is its animator",
         [&](Bytes& f) { Put(f, scene.FirstChild("Navigation Agent", f) + 4, Get<int32_t>(f, scene.Entry("Navigation Agent", 4) + 8)); },
         hierarchy + "Navigation Agent' in 'mainData' first): 1 child link(s) whose child names another parent or is no transform, "
                     "removed; 1 child(ren) missing from their parent's list, added; 0 parent link(s) to no transform or making a "
                     "transform its own ancestor, cut."},
        // The staff, its own father, is cut loose from the walker and stands where its own values put it.
        {"the walker's staff is its own father",
         [&](Bytes& f) { Put(f, scene.Father("Walker Staff", f) + 4, scene.TransformOf("Walker Staff", f)); },
         hierarchy + "Navigation Agent' in 'mainData' first): 1 child link(s) whose child names another parent or is no transform, "
                     "removed; 0 child(ren) missing from their parent's list, added; 1 parent link(s) to no transform or making a "
                     "transform its own ancestor, cut."},
        {"the agent's scale x 0", [&](Bytes& f) { Put(f, scene.TransformScale("Navigation Agent", f), 0.0f); }, ""},
        // The walker shrunk to a point: its figures are 0, and numbers, and the agent crossing it
        // steps aside a little less.
        {"the agent's scale 0", [&](Bytes& f) {
             for (int axis = 0; axis < 3; ++axis)
                 Put(f, scene.TransformScale("Navigation Agent", f) + 4 * size_t(axis), 0.0f);
         },
         "", {walkerFigures[0], walkerFigures[1], "Tour: the crossing agent reached its goal, "}},
    };
    ASSERT_FALSE(HasFailure());
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Bytes bytes = intactData;
        c.damage(bytes);
        const TourRun run = RunTour(build, bytes);
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(Count(run.output, "Ran 300 frames"), 1u) << run.output;
        if (!c.line.empty())
        {
            EXPECT_EQ(Count(run.output, c.line), 1u) << run.output;
        }
        // No other line of the kinds the scene's mends give.
        for (const std::string& kind : {lists, hierarchy})
            EXPECT_EQ(Count(run.output, kind), c.line.rfind(kind, 0) == 0 ? 1u : 0u) << kind << "\n" << run.output;
        EXPECT_EQ(CountWord(run.output, "NaN"), 0u) << run.output;
        EXPECT_EQ(CountWord(run.output, "nan"), 0u) << run.output;
        auto touched = [&](const std::string& line) {
            return std::any_of(c.touched.begin(), c.touched.end(), [&](const std::string& prefix) { return line.rfind(prefix, 0) == 0; });
        };
        for (const std::string& line : intact.tourLines)
            if (!touched(line))
            {
                EXPECT_EQ(run.tourLines.count(line), 1u) << line << "\n" << run.output;
            }
        for (const std::string& prefix : c.touched)
            EXPECT_EQ(std::count_if(run.tourLines.begin(), run.tourLines.end(), [&](const std::string& line) { return line.rfind(prefix, 0) == 0; }),
                      1)
                << prefix << "\n" << run.output;
        EXPECT_EQ(run.tourLines.size(), intact.tourLines.size()) << run.output;
    }
}

// An object of the main data that does not read as stored (a count or a length that runs past its
// bytes) is dropped, not the level: it is read as its class's default state, with one line naming it,
// its path ID and the file, and the tour runs its frames (each of these refused the whole level as
// corrupted, exit 1).
TEST(DamagedLevelPlayer, AnObjectOfTheToursMainDataThatDoesNotReadIsDroppedWithOneLineAndTheTourRuns)
{
    using namespace damaged_scene_player;
    const char* build = std::getenv("VARAV_BUILD_DIR");
    if (build == nullptr)
        GTEST_SKIP() << "no build folder";
    const Bytes intactData = FileBytes(std::string(build) + "/TourData/mainData");
    const Scene scene(intactData);
    ASSERT_FALSE(HasFailure());
    const int32_t particles = scene.GameObject("Particle System");
    // The staff's skinned mesh renderer, its second component: after its game object, four flags and
    // the lightmap's tiling, its material count.
    const int32_t staffRenderer = Get<int32_t>(intactData, scene.Entry("Walker Staff", 1) + 8);
    const struct
    {
        const char* what;
        std::function<void(Bytes&)> damage;
        std::string object;
    } cases[] = {
        {"the particle system's component count 1000", [&](Bytes& f) { Put<int32_t>(f, scene.Object(particles).offset, 1000); },
         "The GameObject (path ID " + std::to_string(particles) + ") in 'mainData' does not read as stored"},
        {"the particle system's name 100000 letters long", [&](Bytes& f) { Put<int32_t>(f, scene.Entry("Particle System", 3) + 4, 100000); },
         "The GameObject (path ID " + std::to_string(particles) + ") in 'mainData' does not read as stored"},
        // A component is named by its game object, whose stored name is read from the file's bytes.
        {"the staff renderer's material count 10^6", [&](Bytes& f) { Put<int32_t>(f, scene.Object(staffRenderer).offset + 28, 1000000); },
         "The SkinnedMeshRenderer of game object 'Walker Staff' (path ID " + std::to_string(staffRenderer) + ") in 'mainData' does not read as stored"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Bytes bytes = intactData;
        c.damage(bytes);
        const TourRun run = RunTour(build, bytes);
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(Count(run.output, "Ran 300 frames"), 1u) << run.output;
        EXPECT_EQ(Count(run.output, c.object + " (a stored count or length runs past its "), 1u) << run.output;
        EXPECT_EQ(Count(run.output, "it is dropped, left in its class's default state"), 1u) << run.output;
        for (const char* other : {"is corrupted", "varav-player: ", "Mismatched serialization", "The referenced script"})
            EXPECT_EQ(Count(run.output, other), 0u) << other << "\n" << run.output;
    }
}
