// The tour's own data folder in the real player, one stored value of its main data damaged at a
// time: the camera's view, the particle system's limit and bursts, the legacy emitter's emission and
// energy, the floor's tile, the staff's skin and submesh, the walker's agent and tone, a tree of the
// terrain, the particle system's layer, and a light added to the camera's game object. Each damage
// gives its one line naming the object and the file, the player runs its frames and exits 0, a view
// put back to its default draws the intact tour's frame, and the tour's own lines stay as they are
// but for those the damage stands in the way of.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Tests/Runtime/Core/Files/TemporaryFolder.h"
#include "Tests/Runtime/Player/PlayerRuns.h"
#include "Tests/Runtime/Player/PngFiles.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace damaged_values_player
{
using namespace player_runs;

// The classes whose stored forms are damaged here.
enum : uint16_t
{
    kGameObject = 1,
    kMesh = 43,
    kCamera = 20,
    kLight = 108,
    kNavMesh = 194,
    kNavMeshAgent = 195,
    kAudioSource = 82,
    kParticleSystem = 198,
    kEllipsoidParticleEmitter = 15,
    kAnimationClip = 74,
    kTerrainData = 156,
    kMaterial = 21,
    kRigidbody2D = 50,
    kWindZone = 182,
    kInteractiveCloth = 160,
    kLODGroup = 205,
    kSkinnedMeshRenderer = 137,
    kAudioReverbZone = 167,
    kGUIText = 132,
    kTerrainCollider = 154,
    kNavMeshObstacle = 208,
    kTexture2D = 28,
};

const TableEntry* GameObjectNamed(const Bytes& file, const Table& table, const std::string& name)
{
    for (const TableEntry& entry : table.entries)
        if (entry.classID == kGameObject && GameObjectName(file, entry) == name)
            return &entry;
    return nullptr;
}

// The stored form of the component of that class on the game object of that name: a component's
// stored form starts with its game object's reference (file ID 0 and path ID).
TableEntry ComponentOf(const Bytes& file, const Table& table, const std::string& gameObject, uint16_t classID)
{
    const TableEntry* owner = GameObjectNamed(file, table, gameObject);
    for (const TableEntry& entry : table.entries)
        if (owner != nullptr && entry.classID == classID && entry.size >= 8 && Get<int32_t>(file, entry.offset) == 0 &&
            Get<int32_t>(file, entry.offset + 4) == owner->pathID)
            return entry;
    ADD_FAILURE() << "no component of class " << classID << " on " << gameObject;
    return TableEntry();
}

// A named asset's stored form starts with its name.
TableEntry AssetNamed(const Bytes& file, const Table& table, uint16_t classID, const std::string& name)
{
    for (const TableEntry& entry : table.entries)
        if (entry.classID == classID && entry.size >= 4 + name.size() && Get<int32_t>(file, entry.offset) == int32_t(name.size()) &&
            std::memcmp(&file[entry.offset + 4], name.data(), name.size()) == 0)
            return entry;
    ADD_FAILURE() << "no asset " << name;
    return TableEntry();
}

// Appends each value's bytes as the stored form holds them, in the order given.
struct StoredFormWriter
{
    Bytes& bytes;
    template <class T>
    void operator()(const T& value) const
    {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&value);
        bytes.insert(bytes.end(), p, p + sizeof value);
    }
};

// The stored form of a light as the camera module reads it, on the game object of that path ID.
struct LightValues
{
    int32_t type = 2;
    float color[4] = {1, 1, 1, 1};
    float intensity = 1, range = 10, spotAngle = 30, cookieSize = 10;
    int32_t shadowType = 0, shadowResolution = -1;
    float shadowStrength = 1, shadowBias = 0.05f, shadowSoftness = 4, shadowSoftnessFade = 1;
    int32_t renderMode = 0;
    uint32_t cullingMask = 0xFFFFFFFFu;
    int32_t lightmapping = 1;
};

Bytes LightBytes(int32_t gameObject, const LightValues& v)
{
    Bytes bytes;
    const StoredFormWriter put{bytes};
    put(int32_t(0)), put(gameObject);
    put(uint8_t(1)), put(uint8_t(0)), put(uint16_t(0)); // enabled, aligned
    put(v.type), put(v.color), put(v.intensity), put(v.range), put(v.spotAngle), put(v.cookieSize);
    put(v.shadowType), put(v.shadowResolution), put(v.shadowStrength), put(v.shadowBias), put(v.shadowSoftness), put(v.shadowSoftnessFade);
    put(int64_t(0));                                     // no cookie
    put(uint8_t(0)), put(uint8_t(0)), put(uint16_t(0)); // no halo, not lightmapped, aligned
    put(int64_t(0));                                     // no flare
    put(v.renderMode), put(v.cullingMask), put(v.lightmapping);
    return bytes;
}

// A 2D body's stored form: its game object, mass, linear and angular drag, gravity scale, then its
// fixed-angle and kinematic flags and its interpolation, sleeping and collision modes (a byte each).
struct Body2DValues
{
    float mass = 1, linearDrag = 0, angularDrag = 0.05f, gravityScale = 1;
};

Bytes Body2DBytes(int32_t gameObject, const Body2DValues& v)
{
    Bytes bytes;
    const StoredFormWriter put{bytes};
    put(int32_t(0)), put(gameObject);
    put(v.mass), put(v.linearDrag), put(v.angularDrag), put(v.gravityScale);
    // Kinematic, so that it holds the camera where it is.
    put(uint8_t(0)), put(uint8_t(1)), put(uint8_t(0)), put(uint8_t(1)), put(uint8_t(0));
    put(uint8_t(0)), put(uint16_t(0)); // aligned
    return bytes;
}

// An interactive cloth's stored form: its game object and enabled, the cloth's stiffnesses,
// damping, thickness, gravity and self-collision flags, its external and random accelerations, then
// the mesh it is made of, friction, density, pressure, its collision, attachment and tear factors,
// and no attached colliders.
struct ClothValues
{
    float externalAcceleration[3] = {0, 0, 0}, randomAcceleration[3] = {0, 0, 0};
    float stretchingStiffness = 1.0f, thickness = 0.2f;
};

Bytes ClothBytes(int32_t gameObject, int32_t mesh, const ClothValues& v)
{
    Bytes bytes;
    const StoredFormWriter put{bytes};
    put(int32_t(0)), put(gameObject);
    put(uint8_t(1)), put(uint8_t(0)), put(uint16_t(0)); // enabled, aligned
    put(0.0f), put(v.stretchingStiffness), put(0.0f), put(v.thickness); // bending, stretching, damping, thickness
    put(uint8_t(1)), put(uint8_t(0)), put(uint16_t(0)); // gravity, no self-collision, aligned
    put(v.externalAcceleration), put(v.randomAcceleration);
    put(int32_t(0)), put(mesh);
    put(0.5f), put(1.0f), put(0.0f), put(0.0f), put(0.5f), put(0.2f), put(0.0f);
    put(int32_t(0));
    return bytes;
}

// A wind zone's stored form: its game object, enabled, then its mode, radius, main wind,
// turbulence and pulse's magnitude and frequency.
struct WindValues
{
    int32_t mode = 0;
    float radius = 20, main = 1, turbulence = 1, pulseMagnitude = 0.5f, pulseFrequency = 0.01f;
};

Bytes WindBytes(int32_t gameObject, const WindValues& v)
{
    Bytes bytes;
    const StoredFormWriter put{bytes};
    put(int32_t(0)), put(gameObject);
    put(uint8_t(1)), put(uint8_t(0)), put(uint16_t(0)); // enabled, aligned
    put(v.mode), put(v.radius), put(v.main), put(v.turbulence), put(v.pulseMagnitude), put(v.pulseFrequency);
    return bytes;
}

// An LOD group's stored form: its game object, reference point, size and transition height, then one
// LOD of that screen height drawing one renderer, and its enabled flag.
struct LODValues
{
    float point[3] = {0, 0, 0};
    float size = 1, transitionHeight = 0, screenHeight = 0.01f;
    int32_t levels = 1;
};

Bytes LODBytes(int32_t gameObject, int32_t renderer, const LODValues& v)
{
    Bytes bytes;
    const StoredFormWriter put{bytes};
    put(int32_t(0)), put(gameObject);
    put(v.point), put(v.size), put(v.transitionHeight);
    put(v.levels);
    for (int32_t i = 0; i < v.levels; ++i)
        put(v.screenHeight), put(int32_t(1)), put(int32_t(0)), put(renderer);
    put(uint8_t(1)), put(uint8_t(0)), put(uint16_t(0)); // enabled, aligned
    return bytes;
}

// A reverb zone's stored form: its game object and enabled, its distances and preset, then its own
// settings in the order the zone stores them (a preset of 27 plays those).
struct ReverbValues
{
    int32_t preset = 1;
    float reflectionsDelay = 0.007f, reverbDelay = 0.011f;
};

Bytes ReverbBytes(int32_t gameObject, const ReverbValues& v)
{
    Bytes bytes;
    const StoredFormWriter put{bytes};
    put(int32_t(0)), put(gameObject);
    put(uint8_t(1)), put(uint8_t(0)), put(uint16_t(0)); // enabled, aligned
    put(10.0f), put(15.0f), put(v.preset);
    put(int32_t(-1000)), put(int32_t(-100)), put(1.49f), put(0.83f), put(int32_t(-2602)), put(v.reflectionsDelay);
    put(int32_t(200)), put(v.reverbDelay), put(5000.0f), put(0.0f), put(100.0f), put(100.0f), put(250.0f), put(int32_t(0));
    return bytes;
}

// A navigation obstacle's stored form: its game object and enabled flag, its radius, height and move
// threshold, and its carving flag.
struct ObstacleValues
{
    float radius = 0.5f, height = 2.0f;
};

Bytes ObstacleBytes(int32_t gameObject, const ObstacleValues& v)
{
    Bytes bytes;
    const StoredFormWriter put{bytes};
    put(int32_t(0)), put(gameObject);
    put(uint8_t(1)), put(uint8_t(0)), put(uint16_t(0)); // enabled, aligned
    put(v.radius), put(v.height), put(0.1f), put(uint8_t(0));
    return bytes;
}

// The file rebuilt with a component of that class added to the game object of that name, its stored
// form made for that game object's path ID.
Bytes WithComponent(const Bytes& file, const std::string& gameObject, uint16_t classID, const std::function<Bytes(int32_t)>& make)
{
    const Table table = ReadTable(file);
    SerializedFileWriter writer("mainData");
    writer.Options().engineVersion = table.engineVersion;
    writer.Options().buildTarget = table.buildTarget;
    const TableEntry* owner = GameObjectNamed(file, table, gameObject);
    EXPECT_NE(owner, nullptr) << gameObject;
    int32_t highest = 0;
    for (const TableEntry& entry : table.entries)
        highest = std::max(highest, entry.pathID);
    const int32_t component = highest + 1;
    for (const TableEntry& entry : table.entries)
    {
        Bytes bytes(file.begin() + long(entry.offset), file.begin() + long(entry.offset + entry.size));
        if (owner != nullptr && entry.pathID == owner->pathID)
        {
            // One more component after the others: its class, file ID 0 and path ID.
            const int32_t count = Get<int32_t>(bytes, 0);
            Put<int32_t>(bytes, 0, count + 1);
            const int32_t added[3] = {classID, 0, component};
            const uint8_t* p = reinterpret_cast<const uint8_t*>(added);
            bytes.insert(bytes.begin() + 4 + 12 * long(count), p, p + sizeof added);
        }
        writer.AddObjectData(entry.pathID, entry.classID, bytes, entry.typeID, entry.destroyed);
    }
    writer.AddObjectData(component, classID, make(owner != nullptr ? owner->pathID : 0), classID);
    for (const std::string& external : table.externals)
        writer.AddExternal(external);
    return writer.Build();
}

// The file rebuilt with a light of those values added to the game object of that name.
Bytes WithLight(const Bytes& file, const std::string& gameObject, const LightValues& values)
{
    return WithComponent(file, gameObject, kLight, [&values](int32_t owner) { return LightBytes(owner, values); });
}

struct TourRun : PlayerRun
{
    ReadImage frame;
};

// The tour's player on that data folder for that many frames, its last frame kept.
TourRun RunTour(const std::string& build, const std::string& data, const std::string& appData, int frames)
{
    const std::string frame = appData + "/frame.png";
    std::filesystem::remove(frame);
    TourRun run;
    static_cast<PlayerRun&>(run) = RunTourPlayer(build, data, appData, frames, "", " -screenshot " + frame);
    run.frame = ReadPng(frame);
    return run;
}

// The tour's own lines but the port its server listens on, less those that start as one of
// `touched` does.
std::vector<std::string> TourLines(const std::string& output, const std::vector<std::string>& touched)
{
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
    {
        if (line.rfind("Tour: ", 0) != 0 || line.rfind("Tour: the tour's server listens on port ", 0) == 0)
            continue;
        if (std::none_of(touched.begin(), touched.end(), [&](const std::string& t) { return line.rfind(t, 0) == 0; }))
            lines.push_back(line);
    }
    return lines;
}

// The share of the pixels of two frames of one size that differ.
double DifferentShare(const ReadImage& a, const ReadImage& b)
{
    if (!a.ok || !b.ok || a.width != b.width || a.height != b.height)
        return 1.0;
    size_t different = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            different += std::memcmp(a.At(x, y), b.At(x, y), 3) != 0;
    return double(different) / double(size_t(a.width) * size_t(a.height));
}
// One row of the table of runs: the damage, the frames run and the exit status, the first line
// the damage gives (the one it must give, or any of the player's error lines the intact run does
// not give), the tour's own lines against the intact run's and the pixels of the last frame that
// differ from its.
void PrintTableRow(const std::string& what, const std::string& line, const TourRun& run, const TourRun& reference, int frames,
                   const char* against)
{
    std::string said = "none";
    std::istringstream in(run.output);
    for (std::string text; std::getline(in, text);)
        if ((!line.empty() && text.find(line) != std::string::npos) ||
            (line.empty() && text.find(" in 'mainData'") != std::string::npos && reference.output.find(text) == std::string::npos))
        {
            said = text.size() > 220 ? text.substr(0, 220) + "..." : text;
            break;
        }
    const std::vector<std::string> lines = TourLines(run.output, {}), intactLines = TourLines(reference.output, {});
    size_t same = 0;
    for (const std::string& tourLine : intactLines)
        same += std::count(lines.begin(), lines.end(), tourLine) != 0;
    const bool framed = run.frame.ok && reference.frame.ok;
    const double pixels = framed ? DifferentShare(run.frame, reference.frame) * double(run.frame.width) * double(run.frame.height) : -1.0;
    const bool ran = Count(run.output, "Ran " + std::to_string(frames) + " frames") == 1;
    std::printf("| %s | %d %s | %d | %s | %zu of %zu | %s against %s |\n", what.c_str(), frames, ran ? "run" : "not run", run.status, said.c_str(), same,
                intactLines.size(), framed ? std::to_string(long(pixels)).c_str() : "no frame", against);
}
} // namespace damaged_values_player

TEST(DamagedValuesPlayer, EachStoredValueOutOfItsRangeGivesItsLineAndTheTourRunsOn)
{
    using namespace damaged_values_player;
    const char* buildFolder = std::getenv("VARAV_BUILD_DIR");
    if (buildFolder == nullptr)
        GTEST_SKIP() << "no build folder";
    const std::string build = buildFolder;
    TemporaryFolder data, appData;
    CopyTourData(build, data.Path());
    const Bytes intact = FileBytes(data / "mainData");
    const Table table = ReadTable(intact);
    const float nan = std::numeric_limits<float>::quiet_NaN();

    // The camera's stored form: its game object, enabled, clear flags and colour, then the viewport
    // (x, y, width, height), near and far planes, field of view, the orthographic flag and size.
    const TableEntry camera = ComponentOf(intact, table, "Main Camera", kCamera);
    const size_t viewport = camera.offset + 32, nearPlane = camera.offset + 48, farPlane = camera.offset + 52,
                 fieldOfView = camera.offset + 56, orthographicSize = camera.offset + 64;
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(Get<float>(intact, fieldOfView), 60.0f);
    ASSERT_EQ(Get<float>(intact, nearPlane), 0.3f);
    // The initial module ends with its gravity modifier, inherited velocity and limit; the emission
    // module's four burst counts come before their times and the count of bursts in use.
    const TableEntry particles = ComponentOf(intact, table, "Particle System", kParticleSystem);
    const struct
    {
        float gravity = 0, inherit = 0;
        int32_t limit = 1000;
    } initialTail;
    const size_t limit = FindIn(intact, particles, &initialTail, sizeof initialTail) + 8;
    const uint16_t burstCounts[4] = {30, 30, 30, 30};
    const size_t bursts = FindIn(intact, particles, burstCounts, sizeof burstCounts);
    // The legacy emitter's sizes and energies come before its least and greatest emission.
    const TableEntry legacy = ComponentOf(intact, table, "Legacy Particles", kEllipsoidParticleEmitter);
    const float legacyTail[6] = {0.4f, 0.4f, 5.0f, 5.0f, 50.0f, 50.0f};
    const size_t legacyEnergy = FindIn(intact, legacy, legacyTail, sizeof legacyTail) + 8;
    // The walker's stride clip: its dense clip of 9 frames at 8 a second from 0 s, its frame and curve
    // counts, rate and first frame's time before its sample count of 9 a curve.
    const TableEntry stride = AssetNamed(intact, table, kAnimationClip, "Stride");
    size_t denseClip = 0;
    for (size_t at = stride.offset; at + 20 <= stride.offset + stride.size && denseClip == 0; at += 4)
        if (Get<int32_t>(intact, at) == 9 && Get<float>(intact, at + 8) == 8.0f && Get<float>(intact, at + 12) == 0.0f &&
            Get<int32_t>(intact, at + 4) > 0 && Get<int32_t>(intact, at + 16) == 9 * Get<int32_t>(intact, at + 4))
            denseClip = at;
    ASSERT_NE(denseClip, 0u) << "no dense clip in the stride";
    const int32_t strideCurves = Get<int32_t>(intact, denseClip + 4);
    // Its rate follows its six curve lists, all empty (a muscle clip's curves are in its dense
    // clip), and comes before its wrap mode.
    size_t strideRate = 0;
    for (size_t at = stride.offset + 8; at + 32 <= stride.offset + stride.size && strideRate == 0; at += 4)
    {
        bool empty = true;
        for (size_t list = 0; list < 6; ++list)
            empty = empty && Get<int32_t>(intact, at + 4 * list) == 0;
        const float rate = Get<float>(intact, at + 24);
        const int32_t wrap = Get<int32_t>(intact, at + 28);
        if (empty && rate > 0.0f && rate <= 1000.0f && wrap >= 0 && wrap <= 8)
            strideRate = at + 24;
    }
    ASSERT_NE(strideRate, 0u) << "no frame rate in the stride";
    // The staff's material names its shader right after its name: file ID, then path ID.
    const TableEntry staffMaterial = AssetNamed(intact, table, kMaterial, "Walker Staff");
    const size_t staffShader = staffMaterial.offset + 4 + ((Get<uint32_t>(intact, staffMaterial.offset) + 3) & ~3u) + 4;
    // The floor's tile set follows its name and byte count: its 40-byte head, the first record's
    // reference and size, then the tile, whose bounds' least corner lies 76 bytes in.
    const TableEntry floor = AssetNamed(intact, table, kNavMesh, "Floor NavMesh");
    const size_t tileBounds = floor.offset + 4 + ((Get<uint32_t>(intact, floor.offset) + 3) & ~3u) + 4 + 40 + 8 + 76;
    // The staff's 8 vertices are weighted 1 to bone 0 or 1; the first one's first index.
    const TableEntry staff = AssetNamed(intact, table, kMesh, "Walker Staff");
    const struct
    {
        int32_t count = 8;
        float weights[4] = {1, 0, 0, 0};
        int32_t bones[4] = {0, 0, 0, 0};
    } firstInfluence;
    const size_t firstBone = FindIn(intact, staff, &firstInfluence, sizeof firstInfluence) + 4 + 16;
    // Its one submesh: first byte, index count, topology, first vertex, vertex count.
    const int32_t submesh[6] = {1, 0, 12, 0, 0, 8};
    const size_t submeshVertices = FindIn(intact, staff, submesh, sizeof submesh) + 20;
    // The walker's agent and tone: after their game object and enabled flag, the agent's radius;
    // after the clip and the play-on-awake flag, the source's volume and pitch.
    const TableEntry agent = ComponentOf(intact, table, "Navigation Agent", kNavMeshAgent);
    const TableEntry tone = ComponentOf(intact, table, "Navigation Agent", kAudioSource);
    const size_t agentRadius = agent.offset + 12, toneVolume = tone.offset + 24, tonePitch = tone.offset + 28;
    // The particle system's game object: its layer follows its components.
    const TableEntry* system = GameObjectNamed(intact, table, "Particle System");
    ASSERT_NE(system, nullptr);
    const size_t systemLayer = system->offset + 4 + 12 * size_t(Get<int32_t>(intact, system->offset));
    // The terrain's first tree: its position and two scales before its white colours and prototype 0.
    const TableEntry terrainData = AssetNamed(intact, table, kTerrainData, "Tour Terrain Data");
    const int32_t coloursAndPrototype[3] = {-1, -1, 0};
    const size_t firstTree = FindIn(intact, terrainData, coloursAndPrototype, sizeof coloursAndPrototype) - 20;
    // The trees' bark material: its colour among its saved colours, as the tool wrote it.
    const TableEntry barkMaterial = AssetNamed(intact, table, kMaterial, "Tree Bark");
    const float barkColour[4] = {115 / 255.0f, 64 / 255.0f, 26 / 255.0f, 1.0f};
    const size_t barkRed = FindIn(intact, barkMaterial, barkColour, sizeof barkColour);
    // The terrain's collider names its terrain data: file ID 0 and its path ID.
    const TableEntry terrainCollider = ComponentOf(intact, table, "Tour Terrain", kTerrainCollider);
    const int32_t dataReference[2] = {0, terrainData.pathID};
    const size_t colliderData = FindIn(intact, terrainCollider, dataReference, sizeof dataReference);
    // The effects' label ends with its font size and style, its colour and two flags.
    const TableEntry effectsText = ComponentOf(intact, table, "Effects Text", kGUIText);
    const size_t effectsFontSize = effectsText.offset + effectsText.size - 16;
    int32_t aTexture = 0;
    for (const TableEntry& entry : table.entries)
        if (entry.classID == kTexture2D && aTexture == 0)
            aTexture = entry.pathID;
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(Get<float>(intact, agentRadius), 0.5f);
    ASSERT_EQ(Get<int32_t>(intact, colliderData + 4), terrainData.pathID);
    ASSERT_EQ(Get<int32_t>(intact, effectsFontSize), 32);
    ASSERT_NE(aTexture, 0);
    ASSERT_EQ(Get<float>(intact, toneVolume), 1.0f);

    const std::string cameraLine = "The Camera of game object 'Main Camera' in 'mainData' has stored values out of range, each put back "
                                   "to its default: its ";
    const std::string particlesLine = "The ParticleSystem of game object 'Particle System' in 'mainData' has stored values out of "
                                      "range, each put back to its default: its maximum particle count ";
    const std::string legacyLine = "The EllipsoidParticleEmitter of game object 'Legacy Particles' in 'mainData' has stored values out "
                                   "of range, each put back to its default: its ";
    const std::string lightLine = "The Light of game object 'Main Camera' in 'mainData' has stored values out of range, each put back "
                                  "to its default: its ";
    const std::string agentLine = "The NavMeshAgent of game object 'Navigation Agent' in 'mainData' has stored values out of range, each "
                                  "put back to its default: its ";
    const std::string toneLine = "The AudioSource of game object 'Navigation Agent' in 'mainData' has stored values out of range, each "
                                 "put back to its default: its ";
    // What the walker and the crossing agent tell of their walks, which a floor without its tile
    // stands in the way of.
    const std::vector<std::string> walks = {"Tour: the walker", "Tour: over its walk", "Tour: the crossing agent"};
    const std::string body2DLine = "The Rigidbody2D of game object 'Main Camera' in 'mainData' has stored values out of range, each put "
                                   "back to its default: its ";
    const std::string windLine = "The WindZone of game object 'Main Camera' in 'mainData' has stored values out of range, each put back "
                                 "to its default: its ";
    const auto body2D = [&](std::function<void(Body2DValues&)> change) {
        return [&intact, change](Bytes& f) {
            Body2DValues values;
            change(values);
            f = WithComponent(intact, "Main Camera", kRigidbody2D, [&values](int32_t owner) { return Body2DBytes(owner, values); });
        };
    };
    const std::string lodLine = "The LODGroup of game object 'Walker Figure' in 'mainData' has stored values out of range, each put back "
                                "to its default: its ";
    const TableEntry figureRenderer = ComponentOf(intact, table, "Walker Figure", kSkinnedMeshRenderer);
    const auto lod = [&](std::function<void(LODValues&)> change) {
        return [&intact, &figureRenderer, change](Bytes& f) {
            LODValues values;
            change(values);
            f = WithComponent(intact, "Walker Figure", kLODGroup,
                              [&](int32_t owner) { return LODBytes(owner, figureRenderer.pathID, values); });
        };
    };
    const std::string clothLine = "The InteractiveCloth of game object 'Main Camera' in 'mainData' has stored values out of range, each "
                                  "put back to its default: its ";
    const auto cloth = [&](std::function<void(ClothValues&)> change) {
        return [&intact, &staff, change](Bytes& f) {
            ClothValues values;
            change(values);
            f = WithComponent(intact, "Main Camera", kInteractiveCloth,
                              [&](int32_t owner) { return ClothBytes(owner, staff.pathID, values); });
        };
    };
    const auto wind = [&](std::function<void(WindValues&)> change) {
        return [&intact, change](Bytes& f) {
            WindValues values;
            change(values);
            f = WithComponent(intact, "Main Camera", kWindZone, [&values](int32_t owner) { return WindBytes(owner, values); });
        };
    };
    const auto reverb = [&](std::function<void(ReverbValues&)> change) {
        return [&intact, change](Bytes& f) {
            ReverbValues values;
            change(values);
            f = WithComponent(intact, "Main Camera", kAudioReverbZone, [&values](int32_t owner) { return ReverbBytes(owner, values); });
        };
    };
    // The staff's renderer: its game object, four flags, its lightmap tiling, then its material count.
    const TableEntry staffRenderer = ComponentOf(intact, table, "Walker Staff", kSkinnedMeshRenderer);
    const size_t staffMaterials = staffRenderer.offset + 28;
    ASSERT_EQ(Get<int32_t>(intact, staffMaterials), 1);
    ASSERT_EQ(Get<int32_t>(intact, staffMaterials + 4), 0);
    const auto light = [&](std::function<void(LightValues&)> change) {
        return [&intact, change](Bytes& f) {
            LightValues values;
            change(values);
            f = WithLight(intact, "Main Camera", values);
        };
    };
    const std::string colliderLine = "The TerrainCollider of game object 'Tour Terrain' in 'mainData' names terrain data that is not there ";
    // What the tour tells of its terrain, which it finds through the terrain's collider.
    const std::vector<std::string> terrainLines = {"Tour: the terrain", "Tour: no terrain data"};
    const std::string obstacleLine = "The NavMeshObstacle of game object 'Main Camera' in 'mainData' has stored values out of range, each put "
                                     "back to its default: its ";
    const auto obstacle = [&](std::function<void(ObstacleValues&)> change) {
        return [&intact, change](Bytes& f) {
            ObstacleValues values;
            change(values);
            f = WithComponent(intact, "Main Camera", kNavMeshObstacle, [&values](int32_t owner) { return ObstacleBytes(owner, values); });
        };
    };
    const struct
    {
        const char* what;
        std::function<void(Bytes&)> damage;
        std::string line;
        // The short runs stop before the walker sets off.
        int frames = 30;
        // The frame is the intact tour's, as the view is put back to its default.
        bool intactFrame = false;
        std::vector<std::string> touched = {};
        // The earlier case whose last frame this one's must equal (a component added as it is).
        const char* like = nullptr;
    } cases[] = {
        // A view that draws nothing left 305,747 of the 307,200 pixels black with nothing said.
        {"field of view NaN", [&](Bytes& f) { Put(f, fieldOfView, nan); },
         cameraLine + "field of view nan, not above 0 and below 180, becomes 60.", 30, true},
        {"field of view 0", [&](Bytes& f) { Put(f, fieldOfView, 0.0f); },
         cameraLine + "field of view 0, not above 0 and below 180, becomes 60.", 30, true},
        {"far plane at the near one", [&](Bytes& f) { Put(f, farPlane, 0.3f); },
         cameraLine + "clip planes 0.3 to 0.3, not with the near one before the far one, becomes 0.3 to 1000.", 30, true},
        {"near plane past the far one", [&](Bytes& f) { Put(f, nearPlane, 2000.0f); },
         cameraLine + "clip planes 2000 to 1000, not with the near one before the far one, becomes 0.3 to 1000.", 30, true},
        {"far plane NaN", [&](Bytes& f) { Put(f, farPlane, nan); },
         cameraLine + "far clip plane nan, not finite, becomes 1000.", 30, true},
        {"viewport width 0", [&](Bytes& f) { Put(f, viewport + 8, 0.0f); },
         cameraLine + "viewport width 0, not finite and above 0, becomes 1.", 30, true},
        {"viewport height NaN", [&](Bytes& f) { Put(f, viewport + 12, nan); },
         cameraLine + "viewport height nan, not finite and above 0, becomes 1.", 30, true},
        {"orthographic size 0", [&](Bytes& f) { Put(f, orthographicSize, 0.0f); },
         cameraLine + "orthographic size 0, not other than 0, becomes 5.", 30, true},
        // Four full bursts into a limit of 10^9 took 37 s and 1.1 GB for 30 frames; bounded to 100,000 they
        // still took 552 ms a frame, and 300 frames did not end in 120 s. One full burst into 70,000 said
        // nothing and cost the same.
        {"particle limit 10^9 with four full bursts",
         [&](Bytes& f) {
             Put<int32_t>(f, limit, 1000000000);
             for (int i = 0; i < 4; ++i)
                 Put<uint16_t>(f, bursts + 2 * size_t(i), 65535);
             f[bursts + 8 + 16] = 4;
         },
         particlesLine + "1000000000, not from 0 to 5000, becomes 5000.", 300},
        {"particle limit 70000 with one full burst",
         [&](Bytes& f) {
             Put<int32_t>(f, limit, 70000);
             Put<uint16_t>(f, bursts, 65535);
             f[bursts + 8 + 16] = 1;
         },
         particlesLine + "70000, not from 0 to 5000, becomes 5000."},
        // Said to be put back to its default, it became 0, and the particles were gone.
        {"particle limit -1", [&](Bytes& f) { Put<int32_t>(f, limit, -1); }, particlesLine + "-1, not from 0 to 5000, becomes 1000."},
        {"particle limit 5000 with four full bursts, as it is",
         [&](Bytes& f) {
             Put<int32_t>(f, limit, 5000);
             for (int i = 0; i < 4; ++i)
                 Put<uint16_t>(f, bursts + 2 * size_t(i), 65535);
             f[bursts + 8 + 16] = 4;
         },
         ""},
        // An emission of 10^9 filled the legacy emitter's 16,250 particles, 54 ms a frame of the main
        // thread on the software rasteriser.
        {"legacy emission 10^9", [&](Bytes& f) {
             Put(f, legacyEnergy + 8, 1e9f);
             Put(f, legacyEnergy + 12, 1e9f);
         },
         legacyLine + "greatest emission 1e+09, not keeping at most 5000 particles alive, becomes 1000."},
        {"legacy energy NaN", [&](Bytes& f) { Put(f, legacyEnergy + 4, nan); }, legacyLine + "greatest energy nan, not finite and at least 0, becomes 3."},
        {"legacy emission 1000 for 5 s, as it is", [&](Bytes& f) {
             Put(f, legacyEnergy + 8, 1000.0f);
             Put(f, legacyEnergy + 12, 1000.0f);
         },
         ""},
        // One clip whose counts lie refused the whole level as corrupted.
        {"stride's frame count 10", [&](Bytes& f) { Put<int32_t>(f, denseClip, 10); },
         "The animation clip 'Stride' in 'mainData' has counts its stored arrays cannot back (a dense clip of 10 frames of " +
             std::to_string(strideCurves) + " curves with " + std::to_string(9 * strideCurves) +
             " samples, where each frame holds a sample of each curve); it is left without its muscle clip and moves nothing"},
        {"stride's sample count past its bytes", [&](Bytes& f) { Put<int32_t>(f, denseClip + 16, 1000000); },
         "The animation clip 'Stride' in 'mainData' does not read as stored (a stored count or length runs past its " +
             std::to_string(stride.size) + " bytes); it is left empty and moves nothing"},
        // The walker passed 0.04 m from the obstacle's centre (0.91 on the intact floor).
        // At a frame rate of 0 the walker's stride stood still (its foot 0.00 m from where it
        // started, intact 0.99) with nothing said.
        {"stride's frame rate 0", [&](Bytes& f) { Put(f, strideRate, 0.0f); },
         "The AnimationClip 'Stride' in 'mainData' has stored values out of range, each put back to its default: its sample rate 0, "
         "not above 0 and below 100000, becomes 60.",
         300},
        // A material whose shader is not there drew nothing, with nothing said.
        {"staff's material naming a shader that is not there", [&](Bytes& f) { Put<int32_t>(f, staffShader, 0x7FFFFFFF); },
         "The material 'Walker Staff' of game object 'Walker Staff' in 'mainData' names a shader that is not there (no object of the "
         "loaded files); it is "},
        {"floor tile's bounds NaN", [&](Bytes& f) { Put(f, tileBounds, nan); },
         "NavMesh 'Floor NavMesh' in 'mainData' has 1 damaged tile(s), tile 0 (at 0, 0) is left out for its bounds (nan, -0.5, -2) to "
         "(2, 0.5, 2), where a tile holds finite numbers and its bounds' least before their greatest; agents find no mesh in this level.",
         300, false, walks},
        // The skinning read the bone matrix before its array.
        {"staff's bone index -1", [&](Bytes& f) { Put<int32_t>(f, firstBone, -1); },
         "Bone influences do not match bones: the SkinnedMeshRenderer of game object 'Walker Staff' in 'mainData' draws mesh 'Walker "
         "Staff', and its vertices are weighted to bone -1, before the first of its 2 bind pose(s); it is not skinned.",
         300},
        {"staff's submesh past its vertices", [&](Bytes& f) { Put<int32_t>(f, submeshVertices, 9); },
         "Mesh 'Walker Staff' in 'mainData' has submesh 0 of vertices 0 to 9, past its 8 vertices; the submesh draws nothing.", 300},
        // An agent of no size slipped through what it walks round.
        {"agent's radius NaN", [&](Bytes& f) { Put(f, agentRadius, nan); }, agentLine + "radius nan, not finite and at least 1e-05, becomes 0.5.", 300},
        {"agent's radius -1", [&](Bytes& f) { Put(f, agentRadius, -1.0f); }, agentLine + "radius -1, not finite and at least 1e-05, becomes 0.5.", 300},
        {"tone's volume NaN", [&](Bytes& f) { Put(f, toneVolume, nan); }, toneLine + "volume nan, not from 0 to 1, becomes 1."},
        // Told of at every wake, naming nothing.
        {"tone's pitch NaN", [&](Bytes& f) { Put(f, tonePitch, nan); }, toneLine + "pitch nan, not from -3 to 3, becomes 1."},
        {"first tree's position NaN", [&](Bytes& f) { Put(f, firstTree, nan); },
         "Terrain data 'Tour Terrain Data' in 'mainData' has 1 tree instance(s) at a position or scale that is no number (the first at "
         "(nan, 0, 0.7), scaled 1 wide and 1.5 high); they are dropped.",
         30, false, {"Tour: the terrain holds "}},
        // A shift past the layer mask's width.
        {"particle system's layer 99", [&](Bytes& f) { Put<uint32_t>(f, systemLayer, 99); },
         "The game object 'Particle System' in 'mainData' has a stored layer of 99, where a layer is 0 to 31; it is put in layer 0.", 30,
         true},
        {"particle system's layer -1", [&](Bytes& f) { Put<int32_t>(f, systemLayer, -1); },
         "The game object 'Particle System' in 'mainData' has a stored layer of -1, where a layer is 0 to 31; it is put in layer 0.", 30,
         true},
        // A 2D body of a NaN, infinite or negative drag ended the player in Box2D's assertion (exit
        // 134) before any line.
        {"a 2D body as it is", body2D([](Body2DValues&) {}), "", 30, true},
        {"2D body's linear drag NaN", body2D([&](Body2DValues& v) { v.linearDrag = nan; }),
         body2DLine + "linear drag nan, not from 0 to 1e+06, becomes 0.", 30, true},
        {"2D body's angular drag +inf", body2D([](Body2DValues& v) { v.angularDrag = std::numeric_limits<float>::infinity(); }),
         body2DLine + "angular drag inf, not from 0 to 1e+06, becomes 0.05.", 30, true},
        {"2D body's linear drag -1", body2D([](Body2DValues& v) { v.linearDrag = -1; }),
         body2DLine + "linear drag -1, not from 0 to 1e+06, becomes 0.", 30, true},
        // A cloth's acceleration of NaN stopped the level's whole 3D step: the body never came to rest
        // and the character controller never climbed (16 of the tour's 18 lines), with nothing said.
        {"a cloth as it is", cloth([](ClothValues&) {}), "", 300},
        {"cloth's external acceleration x NaN", cloth([&](ClothValues& v) { v.externalAcceleration[0] = nan; }),
         clothLine + "external acceleration x nan", 300, false, {}, "a cloth as it is"},
        {"cloth's random acceleration y NaN", cloth([&](ClothValues& v) { v.randomAcceleration[1] = nan; }),
         clothLine + "random acceleration y nan", 300, false, {}, "a cloth as it is"},
        // A wind zone's turbulence of NaN or main wind of 10^30 took the terrain's three trees away
        // (4,674 pixels) with nothing said.
        {"a wind zone as it is", wind([](WindValues&) {}), ""},
        {"wind zone's turbulence NaN", wind([&](WindValues& v) { v.turbulence = nan; }),
         windLine + "wind turbulence nan, not from -1000 to 1000, becomes 1.", 30, false, {}, "a wind zone as it is"},
        {"wind zone's main wind 10^30", wind([](WindValues& v) { v.main = 1e30f; }),
         windLine + "wind main 1e+30, not from -1000 to 1000, becomes 1.", 30, false, {}, "a wind zone as it is"},
        // An LOD group's size, height or reference point of NaN hid the walker's figure (713 pixels)
        // with nothing said.
        {"an LOD group as it is", lod([](LODValues&) {}), ""},
        {"LOD group's size NaN", lod([&](LODValues& v) { v.size = nan; }), lodLine + "size nan, not from 0 to 1e+06, becomes 1.", 30,
         false, {}, "an LOD group as it is"},
        {"LOD group's reference point NaN", lod([&](LODValues& v) { v.point[1] = nan; }),
         lodLine + "local reference point y nan", 30, false, {}, "an LOD group as it is"},
        {"LOD group's transition height NaN", lod([&](LODValues& v) { v.transitionHeight = nan; }),
         lodLine + "screen relative transition height nan", 30, false, {}, "an LOD group as it is"},
        {"LOD's screen height NaN", lod([&](LODValues& v) { v.screenHeight = nan; }),
         lodLine + "LODs screen relative height nan", 30, false, {}, "an LOD group as it is"},
        {"a light as it is", light([](LightValues&) {}), ""},
        {"light range NaN", light([&](LightValues& v) { v.range = nan; }), lightLine + "range nan, not finite and at least 0, becomes 10."},
        {"light range -1", light([](LightValues& v) { v.range = -1; }), lightLine + "range -1, not finite and at least 0, becomes 10."},
        {"light intensity NaN", light([&](LightValues& v) { v.intensity = nan; }),
         lightLine + "intensity nan, not finite and at least 0, becomes 1."},
        {"spot angle -30", light([](LightValues& v) { v.type = 0, v.spotAngle = -30; }),
         lightLine + "spot angle -30, not above 0 and below 180, becomes 30."},
        // Told of once a frame, naming nothing.
        {"light type 99", light([](LightValues& v) { v.type = 99; }), lightLine + "type 99, not from 0 to 3, becomes 2."},
        // A dense clip of frames at a rate of 0 held its first frame: the walker's stride froze (its
        // left foot 0.00 m from where it started, intact 0.99) with nothing said.
        {"stride's dense frame rate 0", [&](Bytes& f) { Put(f, denseClip + 8, 0.0f); },
         "The AnimationClip 'Stride' in 'mainData' has stored values out of range, each put back to its default: its dense clip sample "
         "rate 0, not above 0 for 9 frames, becomes 8.",
         300},
        // The zone's own settings (27) were replaced on every load, with an error line; its own
        // clamps' ends (a reverb delay of 0.1, stored as the float nearest it) were refused.
        {"a reverb zone as it is", reverb([](ReverbValues&) {}), ""},
        {"reverb zone of its own settings", reverb([](ReverbValues& v) { v.preset = 27; }), "", 30, false, {}, "a reverb zone as it is"},
        {"reverb zone's delays at their greatest", reverb([](ReverbValues& v) { v.preset = 27, v.reflectionsDelay = 0.3f, v.reverbDelay = 0.1f; }),
         "", 30, false, {}, "a reverb zone as it is"},
        {"cloth's thickness and stretching stiffness at their least", cloth([](ClothValues& v) { v.thickness = 1e-6f, v.stretchingStiffness = 1e-6f; }),
         "", 300},
        // Said to be put back to its default, the background became black.
        {"camera's background red NaN", [&](Bytes& f) { Put(f, camera.offset + 16, nan); },
         cameraLine + "background colour r nan, not from 0 to 1e+06, becomes 0.192157.", 30},
        // One renderer whose material count lied refused the whole level as corrupted (exit 1).
        {"staff's material count 2 of 1 stored", [&](Bytes& f) { Put<int32_t>(f, staffMaterials, 2); },
         "The SkinnedMeshRenderer of game object 'Walker Staff' (path ID " + std::to_string(staffRenderer.pathID) +
             ") in 'mainData' does not read as stored (",
         300},
        // A group of more levels than its mask has bits shifted past the mask's width (UBSan).
        {"LOD group of 40 levels", lod([](LODValues& v) { v.levels = 40; }), lodLine + "LOD count 40, not from 0 to 8, becomes 8, its first kept.",
         30, false, {}, "an LOD group as it is"},
        // Drawn with no number for its red the trunks came out dark green, and nothing was said.
        {"tree bark's colour red NaN", [&](Bytes& f) { Put(f, barkRed, nan); },
         "The Material 'Tree Bark' in 'mainData' has stored values out of range, each put back to its default: its colour _Color "
         "(nan, 0.25098, 0.101961, 1), not finite, becomes the shader's (1, 1, 1, 1)."},
        // Naming no terrain data the collider held nothing up, and nothing was said. No reference at
        // all is the collider's own default: silent.
        {"terrain collider naming no object", [&](Bytes& f) { Put<int32_t>(f, colliderData + 4, 0x7FFF); },
         colliderLine + "(no object of the loaded files); it collides with nothing.", 30, false, terrainLines},
        {"terrain collider naming a texture", [&](Bytes& f) { Put<int32_t>(f, colliderData + 4, aTexture); },
         colliderLine + "(a Texture2D); it collides with nothing.", 30, false, terrainLines},
        {"terrain collider naming nothing", [&](Bytes& f) { Put<int32_t>(f, colliderData + 4, 0); }, "", 30, false, terrainLines},
        {"an obstacle as it is", obstacle([](ObstacleValues&) {}), "", 300, false, walks},
        // Taken as the least cylinder, the obstacle changed the walker's walk.
        {"obstacle's radius -1", obstacle([](ObstacleValues& v) { v.radius = -1; }), obstacleLine + "radius -1, not from 1e-05 to 1e+06, becomes 0.5.",
         300, false, walks, "an obstacle as it is"},
        {"obstacle's height -1", obstacle([](ObstacleValues& v) { v.height = -1; }), obstacleLine + "height -1, not from 1e-05 to 1e+06, becomes 2.",
         300, false, walks, "an obstacle as it is"},
        // A label of font size 45,000 took 1.1 GB for its glyphs (the intact tour 148 MB); 0 is the
        // class's own: the font's size.
        {"effects label's font size 45000", [&](Bytes& f) { Put<int32_t>(f, effectsFontSize, 45000); },
         "The GUIText of game object 'Effects Text' in 'mainData' has stored values out of range, each put back to its default: its font "
         "size 45000, not from 0 to 512, becomes 0."},
        {"effects label's font size 512", [&](Bytes& f) { Put<int32_t>(f, effectsFontSize, 512); }, ""},
    };
    // Tools/run-damaged-levels.sh asks for the runs as a table, one row a damage.
    const bool printTable = std::getenv("VARAV_DAMAGED_TABLE") != nullptr;
    if (printTable)
        std::printf("| damage | frames | exit | the line | tour lines | pixels of the last frame unlike |\n|---|---|---|---|---|---|\n");
    // The intact tour, for as many frames as each row runs, and each case's run by its words.
    std::map<int, TourRun> intactRuns;
    std::map<std::string, TourRun> framesOf;
    for (const auto& c : cases)
        if (intactRuns.count(c.frames) == 0)
        {
            intactRuns[c.frames] = RunTour(build, data.Path(), appData.Path(), c.frames);
            ASSERT_EQ(intactRuns[c.frames].status, 0) << intactRuns[c.frames].output;
            ASSERT_TRUE(intactRuns[c.frames].frame.ok);
        }
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Bytes bytes = intact;
        c.damage(bytes);
        WriteFile(data / "mainData", bytes);
        const TourRun run = RunTour(build, data.Path(), appData.Path(), c.frames);
        const TourRun& reference = intactRuns[c.frames];
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(Count(run.output, "Ran " + std::to_string(c.frames) + " frames"), 1u) << run.output;
        if (!c.line.empty())
        {
            EXPECT_EQ(Count(run.output, c.line), 1u) << run.output;
        }
        // No other line of the kinds these damages give.
        for (const char* kind : {"has stored values out of range", "damaged tile", "Bone influences", "Unsupported light type", "is damaged",
                                 "has submesh", "Attempt to set pitch", "tree instance(s)", "has a stored layer of",
                                 "stored arrays cannot back", "does not read as stored", "is corrupted"})
            if (c.line.find(kind) == std::string::npos)
            {
                EXPECT_EQ(Count(run.output, kind), 0u) << kind << "\n" << run.output;
            }
        EXPECT_EQ(TourLines(run.output, c.touched), TourLines(reference.output, c.touched)) << run.output;
        if (c.intactFrame)
        {
            EXPECT_LT(DifferentShare(run.frame, reference.frame), 0.01) << run.output;
        }
        const TourRun* like = nullptr;
        if (c.like != nullptr)
        {
            ASSERT_EQ(framesOf.count(c.like), 1u) << c.like;
            like = &framesOf[c.like];
            EXPECT_LT(DifferentShare(run.frame, like->frame), 0.01) << c.like << "\n" << run.output;
        }
        if (printTable)
            PrintTableRow(c.what, c.line, run, like != nullptr ? *like : reference, c.frames, like != nullptr ? c.like : "the tour");
        framesOf[c.what] = run;
    }
}
