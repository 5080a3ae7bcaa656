// The field sweep of the level-load fuzz target: every stored field of every object of a level,
// one at a time, set to no number, plus and minus infinity, -1, 0 and the largest value of its type,
// each copy loaded, woken and run one frame in process through the target (its player start, its
// load, its frame and its teardown). The fields come from each class's type tree walked over the
// object's stored bytes; a level holding one of every registered component class is made here, and
// the tour's level and the target's seed come from the target's own start.
//
//   LevelFieldSweep [--every N] [--only TEXT] [--skip TEXT]... [--rows] [--scripts [--keep FOLDER]] [--verbose] [--strict]
//                   [--no-valid] [level files...]
//
// --help prints the usage, status 0; a switch it does not know, one without its value, a count that
// is none or a level file that is not there is one line naming it, status 2.
//
// --every N takes every Nth case only (the fixed sample the tests replay); --only TEXT the cases
// whose name ("tour: Rigidbody2D (path ID 12) m_LinearDrag = nan") holds TEXT; --skip TEXT leaves
// out those that hold it (a known crash, to see past it); --verbose prints
// each case with the first of its new lines; --rows runs only the cases of a table of known damaged
// fields and fails on any whose lines lack the one it must give; --strict fails the run
// on a case whose new lines do not name the damaged object's class and file; --scripts runs the
// tour's level as the player has it, intact and with a 2D body grafted on whose drag is damaged, and
// fails unless each reads and wakes with every one of its script behaviours (their stored fields
// read) and the damaged one gives its line (--keep writes each case's level there); level files
// named with it are each held to the same, a player's main data among them. A crash is the
// sanitizers' report; a case that takes more than 10 s fails the run with its name. The figures
// (fields, cases, cases with a line, cases with unnamed lines, the slowest case) close the run.
//
// Each run first holds every class's table to the class (the table pass: a class with numbers in its
// stored form and neither a table nor a declaration beside it of where they are held fails, as does a
// put-back value other than the class's default), and a
// quiet case fails where its damage is a count that lies by one or a float of no number that no
// rule nor harmless word of the class's table covers; the classes and fields still without one are
// listed in one place below. Then the validity pass: each field a table holds set to each value the
// class takes (its ends as the field's type holds them, each member of an enumeration, its put-back
// value), failing on a line or on an object that no longer holds the value after its frame (where the
// intact run's holds its own); --every takes every Nth of these too, --no-valid leaves the pass out.

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <chrono>
#include <cctype>
#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/GameCode/GameManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Scene/Component.h"
#include "Runtime/Core/Scene/ComponentRequirements.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Core/Transfer/MemoryCacheWriter.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Fuzz/FuzzMemoryBlocks.h"
#include "Tests/Fuzz/LevelLoadFuzz.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// From the sanitizers' runtime, when the build has one.
extern "C" __attribute__((weak)) void __sanitizer_set_death_callback(void (*callback)());

namespace
{
namespace fs = std::filesystem;

constexpr int kMonoBehaviourClass = 114;
constexpr double kCaseSecondsLimit = 10.0;

struct Field
{
    size_t offset;
    int size;
    std::string type;
    std::string path;
    int classID;
    int32_t pathID;
};

struct Level
{
    std::string name;
    std::vector<uint8_t> bytes;
    // The components grafted beside another for its requirements: the rows name the one of the class.
    std::vector<int32_t> companions = {};
};

// The damaged fields whose lines are known, and the line each must give (--rows): the sweep's
// own run of them, each loaded and run one frame as every other case is.
struct Row
{
    const char* object;  // "<level>: <class>"
    const char* field;   // " <field path> = <value>"
    const char* line;
};
const Row kRows[] = {
    {"every-component: Rigidbody2D", " m_LinearDrag = nan",
     "The Rigidbody2D of game object 'probe Rigidbody2D' in 'level0' has stored values out of range, each put back to its default: "
     "its linear drag nan, not from 0 to 1e+06, becomes 0."},
    {"every-component: Rigidbody2D", " m_AngularDrag = +inf", "its angular drag inf, not from 0 to 1e+06, becomes 0.05."},
    {"every-component: Rigidbody2D", " m_LinearDrag = -1", "its linear drag -1, not from 0 to 1e+06, becomes 0."},
    {"every-component: Rigidbody2D", " m_Mass = -1", "its mass -1, not from 0.0001 to 1e+06, becomes 1."},
    {"every-component: Rigidbody2D", " m_GravityScale = nan", "its gravity scale nan, not from -1e+06 to 1e+06, becomes 1."},
    {"every-component: InteractiveCloth", " m_ExternalAcceleration.x = nan",
     "The InteractiveCloth of game object 'probe InteractiveCloth' in 'level0' has stored values out of range, each put back to its "
     "default: its external acceleration x nan, not from -1e+06 to 1e+06, becomes 0."},
    {"every-component: InteractiveCloth", " m_RandomAcceleration.y = nan", "its random acceleration y nan"},
    {"every-component: InteractiveCloth", " m_BendingStiffness = nan", "its bending stiffness nan, not from 0 to 1, becomes 0."},
    {"every-component: InteractiveCloth", " m_Thickness = -1", "its thickness -1"},
    {"every-component: InteractiveCloth", " m_Density = nan", "its density nan"},
    {"every-component: InteractiveCloth", " m_Friction = nan", "its friction nan"},
    {"every-component: InteractiveCloth", " m_Pressure = nan", "its pressure nan"},
    {"every-component: WindZone", " m_WindTurbulence = nan",
     "The WindZone of game object 'probe WindZone' in 'level0' has stored values out of range, each put back to its default: its wind "
     "turbulence nan, not from -1000 to 1000, becomes 1."},
    {"every-component: WindZone", " m_WindMain = max", "its wind main 3.40282e+38, not from -1000 to 1000, becomes 1."},
    {"every-component: WindZone", " m_Mode = max", "its mode 2147483647, not from 0 to 1, becomes 0."},
    {"every-component: LODGroup", " m_Size = nan",
     "The LODGroup of game object 'probe LODGroup' in 'level0' has stored values out of range, each put back to its default: its size "
     "nan, not from 0 to 1e+06, becomes 1."},
    {"every-component: LODGroup", " m_LocalReferencePoint.y = nan", "its local reference point y nan"},
    {"every-component: LODGroup", " m_ScreenRelativeTransitionHeight = nan", "its screen relative transition height nan"},
    {"tour: AnimationClip", " m_SampleRate = 0", "has stored values out of range, each put back to its default: its sample rate 0, not "
                                                 "above 0 and below 100000, becomes 60."},
    {"every-component: Material", " m_Shader.m_PathID = max",
     "The material 'probe material' of game object 'probe MeshRenderer' in 'level0' names a shader that is not there (no object of the "
     "loaded files); it is "},
    {"every-component: BoxCollider2D", " m_Size.x = -1", "its size x -1"},
    {"every-component: BoxCollider2D", " m_Center.y = nan", "its center y nan"},
    {"every-component: CircleCollider2D", " m_Radius = nan", "its radius nan"},
    {"every-component: HingeJoint2D", " m_Anchor.x = nan", "its anchor x nan"},
    {"every-component: HingeJoint2D", " m_Motor.m_MotorSpeed = nan", "its motor motor speed nan"},
    {"every-component: HingeJoint2D", " m_AngleLimits.m_LowerAngle = +inf", "its angle limits lower angle inf"},
    {"every-component: DistanceJoint2D", " m_Distance = -1", "its distance -1"},
    {"every-component: DistanceJoint2D", " m_Distance = nan", "its distance nan"},
    {"every-component: AudioReverbZone", " m_DecayTime = nan", "its decay time nan"},
    {"every-component: AudioReverbZone", " m_Room = max", "its room 2147483647"},
    {"every-component: Animator", " m_CullingMode = max", "its culling mode 2147483647, not from 0 to 1, becomes 0."},
    {"every-component: Animator", " m_UpdateMode = -1", "its update mode -1, not from 0 to 2, becomes 0."},
    {"tour: Mesh", " m_SubMeshes.Array.data.topology = max", "its sub meshes topology 2147483647, not from 0 to 5, becomes 0."},
    {"tour: Mesh", " m_BindPose.Array.data.e00 = nan", "its bind pose e00 nan, not finite, becomes 1."},
    {"tour: Mesh", " m_BindPose.Array.data.e01 = +inf", "its bind pose e01 inf, not finite, becomes 0."},
    {"tour: AudioSource", " m_Volume = nan", "its volume nan, not from 0 to 1, becomes 1."},
    {"tour: AudioSource", " m_Volume = -1", "its volume -1, not from 0 to 1, becomes 1."},
    // A key count one more than stored read the next curve's first key as the last.
    {"tour: AudioSource", " rolloffCustomCurve.m_Curve.Array.size = count+1", "its rolloff curve's keys out of time order, not in time order, becomes its default curve"},
    {"tour: AudioSource", " panLevelCustomCurve.m_Curve.Array.size = count+1", "its spread curve's keys none, not at least one, becomes its default curve"},
    // Its components are listed again by their links to it, with no line of their own.
    {"tour: GameObject", " m_Component.Array.size = count-1",
     "are stored: its component count or its name's length lies); it is dropped, left in its class's default state"},
    {"tour: GameObject", " m_Component.Array.size = max",
     "bytes: its component count lies); it is dropped, left in its class's default state, its components listed again by their links to it"},
    {"tour: AudioClip", " m_AudioData.Array.size = count-1",
     "its audio data 88243 bytes, not the 88244 bytes its WAV header says, becomes empty, the clip silent"},
    {"every-component: Animation", " m_WrapMode = max", "its wrap mode 2147483647, not one of 0, 1, 2, 4, 8, becomes 0."},
    {"tour: NavMeshAgent", " m_Speed = -1", "its speed -1, not from 0 to 1e+15, becomes 3.5."},
    {"tour: TerrainData", " m_SplatDatabase.m_Splats.Array.data.tileSize.x = nan", "its splat database splats tile size x nan, not from -1e+06 to 1e+06, becomes 15."},
    {"every-component: HingeJoint2D", " m_ConnectedRigidBody.m_PathID = max",
     "The HingeJoint2D of game object 'probe HingeJoint2D' in 'level0' connects to a body that is not there (no object of the loaded "
     "files); it is connected to the world."},
    {"tour: ParticleSystem", " InitialModule.startLifetime.scalar = nan", "its start lifetime nan, not from 0.05 to 100000, becomes 1."},
    {"tour: ParticleSystem", " InitialModule.startLifetime.maxCurve.m_Curve.Array.data.value = nan",
     "its initial module start lifetime max curve curve value nan, not finite, becomes 0."},
    {"tour: ParticleSystem", " InitialModule.startLifetime.maxCurve.m_Curve.Array.size = max",
     "The ParticleSystem of game object 'Particle System' in 'level0' does not read as stored (it reads as "},
    {"tour: EllipsoidParticleEmitter", " m_Ellipsoid.x = nan", "its ellipsoid x nan, not from -1e+06 to 1e+06, becomes 1."},
    {"every-component: AudioReverbFilter", " m_DecayTime = nan", "its decay time nan, not finite, becomes 1."},
    {"every-component: RectTransform", " m_SizeDelta.x = nan", "its size delta x nan, not from -1e+06 to 1e+06, becomes 100."},
    {"tour: Mesh", " m_LocalAABB.m_Center.x = nan", "its local AABB center x nan, not finite, becomes 0."},
    {"tour: Avatar", " m_Avatar.m_Human.data.m_Scale = nan", "its avatar human scale nan, not from -1e+06 to 1e+06, becomes 1."},
    {"tour: AnimatorController", " m_Controller.m_StateMachineArray.Array.data.data.m_StateConstantArray.Array.data.data.m_Speed = nan",
     "state constant array speed nan, not from -1e+06 to 1e+06, becomes 1."},
};

std::vector<std::string> gLines;
char gCase[512] = "";
std::atomic<int64_t> gCaseStarted{0};

// Lines come from the loading thread too (what a read finds is said there).
std::mutex gLinesLock;

// The scripts' own lines (their Debug.Log) tell what a script saw at its own moment of the frame, the
// tour's "the clip played its first sample" in one run and not the next: not the reader's reply to a
// damaged value, they are left out of what a case is weighed by. The entry's mode reaches the log's
// preprocess hook only, which runs just before the callback on the same thread.
constexpr int kScriptLogMode = 0x4000;
thread_local bool tScriptLine = false;

void NoteScriptLine(const std::string&, std::string&, std::string&, int, std::string&, int*, int mode, int)
{
    tScriptLine = (mode & kScriptLogMode) != 0;
}

void Capture(const char* message, const char*, LogType)
{
    // Entries written past the preprocess hook (a script's exception among them) count.
    const bool script = tScriptLine;
    tScriptLine = false;
    if (script)
        return;
    std::lock_guard<std::mutex> hold(gLinesLock);
    gLines.push_back(message != nullptr ? message : "");
}

void TellCase()
{
    std::fprintf(stderr, "LevelFieldSweep: the case that failed: %s\n", gCase);
}

int64_t NowMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Walks the stored bytes of one object along its type tree; fields of every array's first element
// only (the array's count among them), so that a mesh of 10,000 vertices is ten fields, not 10,000.
bool Walk(const TypeTree& node, const uint8_t* data, size_t size, size_t& at, const std::string& path, bool record,
          std::vector<Field>& out, const Field& base)
{
    const std::string here = path.empty() ? std::string(node.m_Name.c_str()) : path + "." + node.m_Name.c_str();
    if (node.m_IsArray != 0)
    {
        if (node.m_Children.size() != 2 || at + 4 > size)
            return false;
        int32_t count = 0;
        std::memcpy(&count, data + at, 4);
        // A string's characters, a blob's bytes: no field of their own.
        const bool opaque = node.m_Type == "TypelessData" || (node.m_Father != nullptr && node.m_Father->m_Type == "string");
        if (record && !opaque)
            out.push_back(Field{base.offset + at, 4, "int", here + ".size", base.classID, base.pathID});
        at += 4;
        if (count < 0 || size_t(count) > size - at)
            return false;
        const TypeTree& element = *node.m_Children[1];
        if (element.m_Children.empty() && element.m_ByteSize > 0)
        {
            if (record && !opaque && count > 0)
                out.push_back(Field{base.offset + at, element.m_ByteSize, element.m_Type.c_str(), here + "[0]", base.classID, base.pathID});
            const size_t bytes = size_t(count) * size_t(element.m_ByteSize);
            if (bytes > size - at)
                return false;
            at += bytes;
        }
        else
            for (int32_t i = 0; i < count; ++i)
                if (!Walk(element, data, size, at, here, record && i == 0, out, base))
                    return false;
    }
    else if (node.m_Children.empty())
    {
        if (node.m_ByteSize <= 0 || at + size_t(node.m_ByteSize) > size)
            return false;
        if (record)
            out.push_back(Field{base.offset + at, node.m_ByteSize, node.m_Type.c_str(), here, base.classID, base.pathID});
        at += size_t(node.m_ByteSize);
    }
    else
        for (const TypeTree* child : node.m_Children)
            if (!Walk(*child, data, size, at, node.m_Father == nullptr ? std::string() : here, record, out, base))
                return false;
    if ((node.m_MetaFlag & kAlignBytesMetaFlag) != 0)
        at = (at + 3) & ~size_t(3);
    return true;
}

// The fields of every object of the level whose bytes its class's type tree walks whole.
std::vector<Field> FieldsOf(const Level& level, int& unwalked)
{
    std::vector<Field> fields;
    FuzzMemoryBlocks input;
    if (!input.Take(level.bytes.data(), level.bytes.size()))
        return fields;
    SerializedFile file;
    if (!file.OpenMemory("sweep", input.blocks, level.bytes.size(), 0, 0))
        return fields;
    for (const SerializedObjectEntry& entry : file.GetObjects())
    {
        if (entry.classID == kMonoBehaviourClass || entry.byteSize == 0 || size_t(entry.byteStart) + entry.byteSize > level.bytes.size())
        {
            ++unwalked;
            continue;
        }
        // A manager's type tree comes from the engine's own (a second one would take over the first's
        // place); any other class's from an object of its own, made for it.
        Object* object = nullptr;
        bool made = false;
        if (IsDerivedFromClassID(entry.classID, GameManager::GetClassIDStatic()))
        {
            std::vector<int32_t> live;
            Object::FindAllDerivedObjects(entry.classID, &live, false);
            object = live.empty() ? nullptr : Object::FindLoadedObject(live.front());
        }
        else if ((object = Object::CreateByClassID(entry.classID, 0, kMemBaseObject, kCreateObjectDefault)) != nullptr)
            made = true;
        if (object == nullptr)
        {
            ++unwalked;
            continue;
        }
        TypeTree tree;
        TypeTree::CopyFrom(*object, tree, kTransferFileRelativeReferences);
        if (made)
            DeleteObject(object);
        std::vector<Field> found;
        size_t at = 0;
        const Field base{entry.byteStart, 0, "", "", entry.classID, entry.pathID};
        if (Walk(tree, level.bytes.data() + entry.byteStart, entry.byteSize, at, "", true, found, base) && at == entry.byteSize)
            fields.insert(fields.end(), found.begin(), found.end());
        else
            ++unwalked;
    }
    return fields;
}

struct Value
{
    const char* name;
    uint64_t bits;
};

// The damaged values a field of this type is tried with; an array's count also one more and one
// less than `stored`, the count the level holds (a count that lies by one reads its neighbours).
std::vector<Value> ValuesFor(const Field& field, int64_t stored = 0)
{
    const auto f = [](float v) {
        uint32_t bits = 0;
        std::memcpy(&bits, &v, 4);
        return uint64_t(bits);
    };
    const auto d = [](double v) {
        uint64_t bits = 0;
        std::memcpy(&bits, &v, 8);
        return bits;
    };
    if (field.type == "float")
        return {{"nan", f(std::nanf(""))}, {"+inf", f(INFINITY)}, {"-inf", f(-INFINITY)}, {"-1", f(-1.0f)}, {"0", f(0.0f)}, {"max", f(FLT_MAX)}};
    if (field.type == "double")
        return {{"nan", d(std::nan(""))}, {"+inf", d(INFINITY)}, {"-inf", d(-INFINITY)}, {"-1", d(-1.0)}, {"0", d(0.0)}, {"max", d(DBL_MAX)}};
    const bool isSigned = field.type.rfind("unsigned", 0) != 0 && field.type.rfind("UInt", 0) != 0 && field.type != "bool";
    switch (field.size)
    {
    case 1:
        return {{"-1", 0xFF}, {"0", 0}, {"max", isSigned ? 0x7Fu : 0xFFu}};
    case 2:
        return {{"-1", 0xFFFF}, {"0", 0}, {"max", isSigned ? 0x7FFFu : 0xFFFFu}};
    case 4:
        if (field.path.size() > 5 && field.path.compare(field.path.size() - 5, 5, ".size") == 0)
        {
            std::vector<Value> values = {{"-1", 0xFFFFFFFFu}, {"0", 0}, {"max", 0x7FFFFFFFu}};
            if (stored + 1 != 0 && stored + 1 != 0x7FFFFFFF)
                values.push_back({"count+1", uint64_t(uint32_t(stored + 1))});
            if (stored - 1 > 0)
                values.push_back({"count-1", uint64_t(uint32_t(stored - 1))});
            return values;
        }
        return {{"-1", 0xFFFFFFFFu}, {"0", 0}, {"max", isSigned ? 0x7FFFFFFFu : 0xFFFFFFFFu}};
    case 8:
        return {{"-1", ~uint64_t(0)}, {"0", 0}, {"max", isSigned ? uint64_t(INT64_MAX) : ~uint64_t(0)}};
    default:
        return {};
    }
}

// The classes with numbers in their stored form and neither a table nor a declaration of where their
// numbers are held, and the fields of tabled classes whose floats no rule holds yet ("Class.m_Field"):
// their quiet damage is counted, not failed. The table pass fails on an entry that has its table,
// declaration or rule now, or names nothing, so the list only shrinks as the tables come.
const std::vector<const char*> kWithoutTableYet = {
};

// Values a table's rule takes that the class holds only beside other fields' values, each with why:
// the validity pass leaves them out.
const std::vector<std::pair<const char*, const char*>> kTakenOnlyWith = {
    {"Texture2D.m_Width", "the size its image data is stored for"},
    {"Texture2D.m_Height", "the size its image data is stored for"},
    {"AudioClip.m_Type", "the kind of sound its audio data is stored as, which the decoder is told"},
    {"EllipsoidParticleEmitter.maxEnergy", "with the emission, at most 5000 particles alive"},
    {"EllipsoidParticleEmitter.maxEmission", "with the energy, at most 5000 particles alive"},
    {"MeshParticleEmitter.maxEnergy", "with the emission, at most 5000 particles alive"},
    {"MeshParticleEmitter.maxEmission", "with the energy, at most 5000 particles alive"},
    {"AnimationClip.m_MuscleClip.m_Clip.data.m_DenseClip.m_SampleRate", "0 for a dense clip of one frame only"},
    {"NavMeshAgent.m_BaseOffset", "an agent stands within reach of its navigation mesh"},
    {"AudioSource.MaxDistance", "at least the minimum distance beside it"},
    {"Mesh.m_CompressedMesh", "the start and range of the values packed with them: the mesh unpacks them as it reads and packs "
                              "its channels anew, so a start or range far from its packed values comes back as theirs"},
    {"SkinnedMeshRenderer.m_AABB", "held while its stored dirty flag is clear; with it set the renderer takes its bounds anew from "
                                   "its mesh or bones"},
    {"AudioSource.rolloffCustomCurve.m_Curve.Array.data.time", "in time order with the curve's other keys"},
    {"AudioSource.panLevelCustomCurve.m_Curve.Array.data.time", "in time order with the curve's other keys"},
    {"AudioSource.spreadCustomCurve.m_Curve.Array.data.time", "in time order with the curve's other keys"},
    {"AudioReverbZone.m_Room", "the zone's own settings, which its preset 27 plays; another preset's replace them"},
    {"AudioReverbZone.m_RoomHF", "the zone's own settings, which its preset 27 plays; another preset's replace them"},
    {"AudioReverbZone.m_RoomLF", "the zone's own settings, which its preset 27 plays; another preset's replace them"},
    {"AudioReverbZone.m_DecayTime", "the zone's own settings, which its preset 27 plays; another preset's replace them"},
    {"AudioReverbZone.m_DecayHFRatio", "the zone's own settings, which its preset 27 plays; another preset's replace them"},
    {"AudioReverbZone.m_Reflections", "the zone's own settings, which its preset 27 plays; another preset's replace them"},
    {"AudioReverbZone.m_ReflectionsDelay", "the zone's own settings, which its preset 27 plays; another preset's replace them"},
    {"AudioReverbZone.m_KitReverb", "the zone's own settings, which its preset 27 plays; another preset's replace them"},
    {"AudioReverbZone.m_ReverbDelay", "the zone's own settings, which its preset 27 plays; another preset's replace them"},
    {"AudioReverbZone.m_HFReference", "the zone's own settings, which its preset 27 plays; another preset's replace them"},
    {"AudioReverbZone.m_LFReference", "the zone's own settings, which its preset 27 plays; another preset's replace them"},
    {"AudioReverbZone.m_RoomRolloffFactor", "the zone's own settings, which its preset 27 plays; another preset's replace them"},
    {"AudioReverbZone.m_Diffusion", "the zone's own settings, which its preset 27 plays; another preset's replace them"},
    {"AudioReverbZone.m_Density", "the zone's own settings, which its preset 27 plays; another preset's replace them"},
    {"ParticleSystem.*.*.maxCurve.m_Curve.Array.data.time", "in time order with the curve's other keys"},
    {"ParticleSystem.*.*.minCurve.m_Curve.Array.data.time", "in time order with the curve's other keys"},
    {"ParticleSystem.SizeBySpeedModule.range", "the range's two ends, the lower one below the upper"},
    {"ParticleSystem.ColorBySpeedModule.range", "the range's two ends, the lower one below the upper"},
    {"ParticleSystem.RotationBySpeedModule.range", "the range's two ends, the lower one below the upper"},
};

// The classes and fields whose tables take values the class does not hold after its frame (it
// bounds or derives them itself, silently): counted, not failed, until their tables bound them as
// their classes do.
const std::vector<const char*> kNotHeldYet = {
};

// Whether "Class" or "Class.path" names the field or a level above it; a "*" level stands for any
// one name, as in the tables.
bool Names(const std::string& entry, const Field& field)
{
    const std::string name = Object::ClassIDToName(field.classID) + "." + field.path;
    size_t e = 0, n = 0;
    while (e <= entry.size())
    {
        if (n > name.size())
            return false;
        const size_t entryEnd = std::min(entry.find('.', e), entry.size());
        const size_t nameEnd = std::min(name.find('.', n), name.size());
        const std::string level = entry.substr(e, entryEnd - e);
        if (level != "*" && level != name.substr(n, nameEnd - n))
            return false;
        e = entryEnd + 1;
        n = nameEnd + 1;
    }
    return true;
}

bool Listed(const std::string& name)
{
    return std::any_of(kWithoutTableYet.begin(), kWithoutTableYet.end(), [&](const char* entry) { return name == entry; });
}

// A field's path as the reader's levels name it: "m_Indices.Array[0]" is "m_Indices", "Array", "data".
std::vector<std::string> Levels(const std::string& path)
{
    std::vector<std::string> levels;
    std::string at;
    for (size_t i = 0; i <= path.size(); ++i)
        if (i == path.size() || path[i] == '.' || path[i] == '[')
        {
            if (!at.empty())
                levels.push_back(at);
            at.clear();
            if (i < path.size() && path[i] == '[')
            {
                levels.push_back("data");
                i = path.find(']', i);
                if (i == std::string::npos)
                    break;
            }
        }
        else
            at += path[i];
    return levels;
}

bool IsFloat(const Field& field)
{
    return field.type == "float" || field.type == "double";
}

const StoredFieldRange* RuleOf(const Field& field, int nth = 0)
{
    const std::vector<std::string> levels = Levels(field.path);
    std::vector<const char*> names;
    for (const std::string& level : levels)
        names.push_back(level.c_str());
    return FindStoredFieldRule(field.classID, names.data(), int(names.size()), !IsFloat(field), nth);
}

// A number of the class's stored form, not a reference, a count or a flag: what a table bounds.
bool IsNumber(const Field& field)
{
    const std::vector<std::string> levels = Levels(field.path);
    if (levels.empty() || field.type == "bool" || field.type == "char" || field.type == "UInt8" || field.type == "SInt8")
        return false;
    const std::string& last = levels.back();
    if (last == "m_FileID" || last == "m_PathID" || last == "size")
        return false;
    return field.type == "float" || field.type == "double" || field.type == "int" || field.type == "unsigned int" ||
           field.type == "SInt32" || field.type == "UInt32" || field.type == "SInt16" || field.type == "UInt16" ||
           field.type == "short" || field.type == "unsigned short" || field.type == "SInt64" || field.type == "UInt64";
}

double ValueAt(const uint8_t* at, const Field& field)
{
    if (field.type == "float")
    {
        float v = 0;
        std::memcpy(&v, at, 4);
        return v;
    }
    if (field.type == "double")
    {
        double v = 0;
        std::memcpy(&v, at, 8);
        return v;
    }
    const bool isSigned = field.type.rfind("unsigned", 0) != 0 && field.type.rfind("UInt", 0) != 0;
    switch (field.size)
    {
    case 2: { int16_t s = 0; uint16_t u = 0; std::memcpy(&s, at, 2); std::memcpy(&u, at, 2); return isSigned ? s : u; }
    case 4: { int32_t s = 0; uint32_t u = 0; std::memcpy(&s, at, 4); std::memcpy(&u, at, 4); return isSigned ? s : u; }
    case 8: { int64_t s = 0; std::memcpy(&s, at, 8); return double(s); }
    default: return 0;
    }
}

uint64_t BitsOf(double value, const Field& field)
{
    uint64_t bits = 0;
    if (field.type == "float")
    {
        const float f = float(value);
        std::memcpy(&bits, &f, 4);
    }
    else if (field.type == "double")
        std::memcpy(&bits, &value, 8);
    else if (field.size == 8)
        bits = uint64_t(int64_t(value));
    else
        bits = uint64_t(uint32_t(int64_t(value)));
    return bits;
}

bool Accepts(const StoredFieldRange& rule, double value, bool single)
{
    const double low = StoredBoundOf(rule.low, single), high = StoredBoundOf(rule.high, single);
    switch (rule.rule)
    {
    case StoredFieldRule::kRange:
    case StoredFieldRule::kWhole: return std::isfinite(value) && value >= low && value <= high && StoredRuleHolds(rule, value);
    case StoredFieldRule::kBetween: return std::isfinite(value) && value > low && value < high;
    case StoredFieldRule::kAtLeastOrInfinite: return !std::isnan(value) && value >= low;
    case StoredFieldRule::kNumber: return !std::isnan(value);
    case StoredFieldRule::kHarmless: return true;
    }
    return true;
}

// The values the class itself takes under its rule: the ends as the field's type holds them (the
// nearest inside where they are excluded), each member of an enumeration, the default.
std::vector<double> ValidValues(const StoredFieldRange& rule, const Field& field)
{
    const bool single = field.type == "float";
    const double low = StoredBoundOf(rule.low, single), high = StoredBoundOf(rule.high, single);
    std::vector<double> values;
    switch (rule.rule)
    {
    case StoredFieldRule::kWhole:
        if (high - low <= 64)
            for (double v = low; v <= high; ++v)
            {
                if (StoredRuleHolds(rule, v))
                    values.push_back(v);
            }
        else
            values = {low, high};
        break;
    case StoredFieldRule::kRange: values = {low, high}; break;
    case StoredFieldRule::kBetween:
        values = {single ? double(std::nextafter(float(low), INFINITY)) : std::nextafter(low, INFINITY),
                  single ? double(std::nextafter(float(high), -INFINITY)) : std::nextafter(high, -INFINITY)};
        break;
    case StoredFieldRule::kAtLeastOrInfinite: values = {low, INFINITY}; break;
    case StoredFieldRule::kNumber: values = {-INFINITY, INFINITY}; break;
    case StoredFieldRule::kHarmless: break;
    }
    values.push_back(rule.fallback);
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

// The values of every rule the reader applies to the field that all of them take.
std::vector<double> ValidValues(const Field& field)
{
    std::vector<const StoredFieldRange*> rules;
    for (int nth = 0; const StoredFieldRange* rule = RuleOf(field, nth); ++nth)
        if (rule->rule != StoredFieldRule::kHarmless)
            rules.push_back(rule);
    std::vector<double> values;
    for (const StoredFieldRange* rule : rules)
        for (const double value : ValidValues(*rule, field))
            if (std::all_of(rules.begin(), rules.end(), [&](const StoredFieldRange* other) { return Accepts(*other, value, field.type == "float"); }))
                values.push_back(value);
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

std::vector<uint8_t> StoredBytesOf(Object& object, TransferFlags flags)
{
    std::vector<uint8_t> bytes;
    BinaryWriteTransfer transfer(flags);
    MemoryCacheWriter writer(bytes);
    transfer.GetCachedWriter().InitWrite(writer);
    object.SerializeWrite(transfer);
    transfer.GetCachedWriter().EndWrite();
    return bytes;
}

// Each concrete class with a stored form held to its table: a class with numbers and no table, an
// entry of the list above that has its table or rule now, a rule whose put-back value is not the
// class's own default or that refuses the default. Said a line each; the count of failures.
long TablePass(const std::vector<Field>& levelFields)
{
    long failed = 0;
    std::vector<int> classes;
    Object::FindAllDerivedClasses(Object::GetClassIDStatic(), classes, true);
    std::sort(classes.begin(), classes.end());
    std::vector<std::string> untabled, seenNames, selfChecked, withoutQuantities;
    for (int classID : classes)
    {
        if (classID == kMonoBehaviourClass)
            continue;
        const std::string name = Object::ClassIDToName(classID);
        Object* object = nullptr;
        bool made = false;
        if (IsDerivedFromClassID(classID, GameManager::GetClassIDStatic()))
        {
            std::vector<int32_t> live;
            Object::FindAllDerivedObjects(classID, &live, false);
            object = live.empty() ? nullptr : Object::FindLoadedObject(live.front());
        }
        else if ((object = Object::CreateByClassID(classID, 0, kMemBaseObject, kCreateObjectDefault)) != nullptr)
        {
            made = true;
            object->ResetToDefaults();
        }
        if (object == nullptr)
            continue;
        TypeTree tree;
        TypeTree::CopyFrom(*object, tree, kTransferFileRelativeReferences);
        const std::vector<uint8_t> bytes = StoredBytesOf(*object, TransferFlags(0));
        if (made)
            DeleteObject(object);
        std::vector<Field> fields;
        size_t at = 0;
        const Field base{0, 0, "", "", classID, 0};
        if (!Walk(tree, bytes.data(), bytes.size(), at, "", true, fields, base))
            continue;
        bool numbers = false;
        for (const Field& field : fields)
            numbers = numbers || (IsNumber(field) && field.path.find("m_GameObject") != 0 && field.path != "m_Enabled");
        if (!numbers)
            continue;
        seenNames.push_back(name);
        const bool tabled = HasStoredFieldRanges(classID);
        const StoredValuesDeclaration* declared = FindStoredValuesDeclaration(classID);
        if (!tabled && declared == nullptr && !Listed(name))
        {
            ++failed;
            std::printf("table failed: %s has numbers in its stored form and neither a table nor a declaration of where they are held\n",
                        name.c_str());
        }
        if ((tabled || declared != nullptr) && Listed(name))
        {
            ++failed;
            std::printf("table failed: %s has a %s now: take it off the list of classes without one\n", name.c_str(),
                        tabled ? "table" : "declaration");
        }
        if (tabled && declared != nullptr)
        {
            ++failed;
            std::printf("table failed: %s has a table and a declaration that none is needed (%s)\n", name.c_str(), declared->where);
        }
        if (declared != nullptr && (declared->where == nullptr || declared->where[0] == 0))
        {
            ++failed;
            std::printf("table failed: %s declares no table without saying where its numbers are held\n", name.c_str());
        }
        if (declared != nullptr)
            (declared->held == StoredValuesHeld::kOwnCheck ? selfChecked : withoutQuantities).push_back(name);
        else if (!tabled)
            untabled.push_back(name);
        // A put-back value is the class's own default, and the default passes. A manager's live
        // one holds the level's settings, not its class's defaults.
        if (!made || !tabled)
            continue;
        for (const Field& field : fields)
        {
            if (!IsNumber(field))
                continue;
            // Every rule the reader applies takes the default; the first refuses a damaged value and
            // puts back its own.
            bool first = true;
            for (int nth = 0; const StoredFieldRange* rule = RuleOf(field, nth); ++nth)
            {
            if (rule->rule == StoredFieldRule::kHarmless)
                continue;
            const bool putsBack = first;
            first = false;
            double value = ValueAt(bytes.data() + field.offset, field);
            // A whole number of a signed range stored in a type the tree calls unsigned.
            if (rule->rule == StoredFieldRule::kWhole && rule->low < 0 && field.size == 4 && value > double(INT32_MAX))
                value -= 4294967296.0;
            const bool single = field.type == "float";
            const double fallback = single ? double(float(rule->fallback)) : rule->fallback;
            if (!Accepts(*rule, value, single))
            {
                ++failed;
                std::printf("table failed: %s %s: its default %g is refused by its rule\n", name.c_str(), field.path.c_str(), value);
            }
            // An array's elements have each their own default (a curve's keys): no one of them is the rule's.
            const bool element = field.path.find(".Array") != std::string::npos;
            if (putsBack && !element && !(fallback == value) && !(std::isnan(fallback) && std::isnan(value)))
            {
                ++failed;
                std::printf("table failed: %s %s: a damaged value becomes %g, where the class's default is %g\n", name.c_str(),
                            field.path.c_str(), fallback, value);
            }
            }
        }
    }
    // Each field entry names a float of a tabled class that no rule holds yet.
    for (const char* entry : kWithoutTableYet)
    {
        const std::string text = entry;
        const size_t dot = text.find('.');
        const std::string className = text.substr(0, dot);
        if (dot == std::string::npos)
        {
            if (std::find(seenNames.begin(), seenNames.end(), className) == seenNames.end())
            {
                ++failed;
                std::printf("table failed: %s on the list of classes without a table is no class with numbers\n", entry);
            }
            continue;
        }
        const std::string path = text.substr(dot + 1);
        bool found = false;
        for (const Field& field : levelFields)
            if (Object::ClassIDToName(field.classID) == className && field.path == path)
            {
                found = true;
                if (RuleOf(field) != nullptr)
                {
                    ++failed;
                    std::printf("table failed: %s has a rule now: take it off the list\n", entry);
                }
                break;
            }
        if (!found)
        {
            ++failed;
            std::printf("table failed: %s on the list names no field of the levels\n", entry);
        }
    }
    std::printf("LevelFieldSweep: %zu classes with numbers in their stored form: %zu checking their own, %zu whose numbers are no "
                "quantities, %zu without a table yet:",
                seenNames.size(), selfChecked.size(), withoutQuantities.size(), untabled.size());
    for (const std::string& name : untabled)
        std::printf(" %s", name.c_str());
    std::printf("\n");
    return failed;
}

// What the validity pass looks for after the frame: some object of the class whose stored form,
// written back, holds the value where the level stored it.
struct Kept
{
    int classID = 0;
    size_t relative = 0;
    int size = 0;
    uint64_t bits = 0;
    size_t storedSize = 0;
    bool found = false;
};
Kept gKept;
// The intact run's objects written back after their frame, by class: a field whose intact value
// they do not hold where it was stored (a mesh writes its compressed form anew) is not judged kept.
std::map<int, std::vector<std::vector<uint8_t>>> gIntactWrittenBack;

void NoteIntactWrittenBack(const std::vector<int32_t>& made)
{
    for (int32_t id : made)
        if (Object* object = Object::FindLoadedObject(id))
            gIntactWrittenBack[object->GetClassID()].push_back(StoredBytesOf(*object, TransferFlags(0)));
}

bool IntactHeldAt(int classID, size_t relative, int size, size_t storedSize, const uint8_t* intact)
{
    for (const std::vector<uint8_t>& bytes : gIntactWrittenBack[classID])
        if (bytes.size() == storedSize && relative + size_t(size) <= bytes.size() && std::memcmp(bytes.data() + relative, intact, size_t(size)) == 0)
            return true;
    return false;
}

void LookForKept(const std::vector<int32_t>& made)
{
    for (int32_t id : made)
    {
        Object* object = Object::FindLoadedObject(id);
        if (object == nullptr || object->GetClassID() != gKept.classID)
            continue;
        const std::vector<uint8_t> bytes = StoredBytesOf(*object, TransferFlags(0));
        if (bytes.size() == gKept.storedSize && gKept.relative + size_t(gKept.size) <= bytes.size() &&
            std::memcmp(bytes.data() + gKept.relative, &gKept.bits, size_t(gKept.size)) == 0)
            gKept.found = true;
    }
}

// The quiet case's field judged: a damage no line told of, where no rule or harmless word covers it.
// A count that lies is damage whatever the table; so is a float of no number, and in a class that
// checks its own values (and says so beside itself), NaN.
enum class Quiet
{
    kFine,
    kUnjudged,
    kListed,
    kDamage
};
Quiet JudgeQuiet(const Field& field, const Value& value)
{
    const bool count = std::strncmp(value.name, "count", 5) == 0;
    // A class that checks its own values declares no ranges here: an infinity may be one it takes
    // (a break force that never breaks); NaN never is.
    const StoredValuesDeclaration* declared = FindStoredValuesDeclaration(field.classID);
    const bool ownCheck = declared != nullptr && declared->held == StoredValuesHeld::kOwnCheck;
    const bool noNumber = IsFloat(field) && (std::strcmp(value.name, "nan") == 0 || (!ownCheck && std::strstr(value.name, "inf") != nullptr));
    if (!count && !noNumber)
        return Quiet::kUnjudged;
    const std::string className = Object::ClassIDToName(field.classID);
    const StoredFieldRange* rule = count ? nullptr : RuleOf(field);
    if (rule != nullptr)
        return Quiet::kFine;
    if (Listed(className) || Listed(className + "." + field.path))
        return Quiet::kListed;
    return Quiet::kDamage;
}

int64_t StoredCount(const Level& level, const Field& field)
{
    int32_t count = 0;
    if (field.size == 4 && field.offset + 4 <= level.bytes.size())
        std::memcpy(&count, level.bytes.data() + field.offset, 4);
    return count;
}

Level ReadLevel(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    Level level{path.filename().string(), {}};
    level.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return level;
}

// One game object for every concrete component class the player registers, each with its class's
// default state, as a level holding one of each.
Level EveryComponentLevel()
{
    std::vector<int> classes;
    Object::FindAllDerivedClasses(Varav::Component::GetClassIDStatic(), classes, true);
    std::sort(classes.begin(), classes.end());
    SerializedFileWriter writer("level0");
    std::vector<Object*> made;
    std::vector<int32_t> companions;
    int32_t pathID = 1;
    for (int classID : classes)
    {
        if (classID == Transform::GetClassIDStatic() || classID == kMonoBehaviourClass)
            continue;
        Object* object = Object::CreateByClassID(classID, 0, kMemBaseObject, kCreateObjectDefault);
        Varav::Component* component = dynamic_cast<Varav::Component*>(object);
        if (component == nullptr)
        {
            DeleteObject(object);
            continue;
        }
        component->ResetToDefaults();
        Varav::GameObject* gameObject = Varav::GameObject::Allocate(0);
        gameObject->SetName(("probe " + Object::ClassIDToName(classID)).c_str());
        Transform* transform = static_cast<Transform*>(Object::CreateByClassID(Transform::GetClassIDStatic(), 0, kMemBaseObject,
                                                                               kCreateObjectDefault));
        transform->ResetToDefaults();
        gameObject->AddComponentInternal(transform);
        gameObject->AddComponentInternal(component);
        // What the class requires beside it (a constant force its body), as a level author's adding
        // it would: without, a line a fixed step, as many as the frame's steps.
        std::vector<Object*> required;
        for (int requiredID : FindRequiredClassIDList(classID))
        {
            if (requiredID == Transform::GetClassIDStatic())
                continue;
            Object* with = Object::CreateByClassID(requiredID, 0, kMemBaseObject, kCreateObjectDefault);
            if (Varav::Component* added = dynamic_cast<Varav::Component*>(with))
            {
                added->ResetToDefaults();
                gameObject->AddComponentInternal(added);
                required.push_back(added);
            }
            else if (with != nullptr)
                DeleteObject(with);
        }
        // Stored active, so that each wakes as a level's own would: its body, shape, joint,
        // renderer or filter made, and stepped a frame.
        gameObject->SetActiveFlagRecursively(true);
        writer.AddObject(pathID++, *gameObject);
        writer.AddObject(pathID++, *transform);
        writer.AddObject(pathID++, *component);
        for (Object* added : required)
        {
            companions.push_back(pathID);
            writer.AddObject(pathID++, *added);
        }
        made.insert(made.end(), {component, transform, gameObject});
        made.insert(made.end(), required.begin(), required.end());
    }
    // The renderers draw one material, whose shader reference (none) a case points elsewhere.
    Varav::Material* material = static_cast<Varav::Material*>(
        Object::CreateByClassID(Varav::Material::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    material->SetName("probe material");
    writer.AddObject(pathID++, *material);
    made.push_back(material);
    for (Object* object : made)
        if (Renderer* renderer = dynamic_cast<Renderer*>(object))
        {
            renderer->ResizeMaterialList(1);
            renderer->SetMaterial(material->GetInstanceID(), 0);
        }
    Level level{"every-component", writer.Build(), companions};
    // Never woken, they go as the target deletes a level it did not wake: one object at a time.
    for (Object* object : made)
        DeleteObject(object);
    return level;
}

// The tour's level with a game object carrying a 2D body grafted on, the tour lacking one: the
// tour's objects copied as stored, the graft's written through the body's own stored form.
Level TourWithBody2D(const Level& tour)
{
    Level level{"tour-2d", {}};
    FuzzMemoryBlocks input;
    if (!input.Take(tour.bytes.data(), tour.bytes.size()))
        return level;
    SerializedFile file;
    if (!file.OpenMemory("sweep", input.blocks, tour.bytes.size(), 0, 0))
        return level;
    SerializedFileWriter writer("level0");
    int32_t pathID = 0;
    for (const SerializedObjectEntry& entry : file.GetObjects())
    {
        const uint8_t* at = tour.bytes.data() + entry.byteStart;
        writer.AddObjectData(entry.pathID, entry.classID, std::vector<uint8_t>(at, at + entry.byteSize), entry.typeID,
                             entry.isDestroyed != 0);
        pathID = std::max(pathID, entry.pathID);
    }
    for (const SerializedFileExternal& external : file.GetExternals())
        writer.AddExternal(external.pathName);
    Object* body = Object::CreateByClassID(Rigidbody2D::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault);
    body->ResetToDefaults();
    Varav::GameObject* gameObject = Varav::GameObject::Allocate(0);
    gameObject->SetName("probe Rigidbody2D");
    Transform* transform =
        static_cast<Transform*>(Object::CreateByClassID(Transform::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    transform->ResetToDefaults();
    gameObject->AddComponentInternal(transform);
    gameObject->AddComponentInternal(static_cast<Varav::Component*>(body));
    // Stored active, so that the body wakes into the 2D world as the tour's own would.
    gameObject->SetActiveFlagRecursively(true);
    writer.AddObject(++pathID, *gameObject);
    writer.AddObject(++pathID, *transform);
    writer.AddObject(++pathID, *body);
    level.bytes = writer.Build();
    DeleteObject(body);
    DeleteObject(transform);
    DeleteObject(gameObject);
    return level;
}

// The tour's level as the player has it, through the target: intact, then the grafted body's drag
// damaged as a damaged data folder would have it (Box2D's assertion took the player down on each).
struct ScriptedCase
{
    const char* field;  // nullptr: the tour intact
    const char* value;
    const char* line;
};
const ScriptedCase kScriptedCases[] = {
    {nullptr, nullptr, nullptr},
    {"m_LinearDrag", "nan",
     "The Rigidbody2D of game object 'probe Rigidbody2D' in 'level0' has stored values out of range, each put back to its default: "
     "its linear drag nan, not from 0 to 1e+06, becomes 0."},
    {"m_LinearDrag", "+inf", "its linear drag inf, not from 0 to 1e+06, becomes 0."},
    {"m_AngularDrag", "nan", "its angular drag nan, not from 0 to 1e+06, becomes 0.05."},
    {"m_AngularDrag", "-1", "its angular drag -1, not from 0 to 1e+06, becomes 0.05."},
};

// Lower-case letters only.
std::string Letters(const std::string& text)
{
    std::string letters;
    for (const char c : text)
        if (std::isalpha(static_cast<unsigned char>(c)))
            letters += char(std::tolower(static_cast<unsigned char>(c)));
    return letters;
}

int NewLines(const std::vector<std::string>& intact, const std::vector<std::string>& now, std::vector<std::string>& fresh)
{
    std::map<std::string, int> seen;
    for (const std::string& line : intact)
        ++seen[line];
    for (const std::string& line : now)
        if (seen[line]-- <= 0)
            fresh.push_back(line);
    return int(fresh.size());
}

std::vector<std::string> Run(const std::vector<uint8_t>& bytes)
{
    {
        std::lock_guard<std::mutex> hold(gLinesLock);
        gLines.clear();
    }
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    std::lock_guard<std::mutex> hold(gLinesLock);
    return gLines;
}
const char* const kLayoutLine = "A script behaviour has a different serialization layout";

// Whether the last run woke with every script behaviour of its level read with its script's
// object, without the reader's layout line, and with `line` among its new lines; said in one line.
int TellScripted(const std::vector<std::string>& lines, const std::vector<std::string>& fresh, const char* line)
{
    const LevelFuzzRun& run = LastLevelFuzzRun();
    const auto layout = std::find_if(lines.begin(), lines.end(), [](const std::string& said) { return said.find(kLayoutLine) != std::string::npos; });
    std::string fault;
    if (!run.woken)
        fault = "not woken";
    else if (run.scriptBehaviours == 0 || run.scriptBehavioursWithObject != run.scriptBehaviours)
        fault = std::to_string(run.scriptBehavioursWithObject) + " of " + std::to_string(run.scriptBehaviours) +
                " script behaviours read with their script's object";
    else if (layout != lines.end())
        fault = "\"" + layout->substr(0, 300) + "\"";
    else if (line != nullptr && std::none_of(fresh.begin(), fresh.end(), [&](const std::string& said) { return said.find(line) != std::string::npos; }))
        fault = std::string("no line \"") + line + "\"";
    std::printf("scripts %s: %s: woken %s, %d of %d script behaviours with their object, %zu new line(s)%s%s\n",
                fault.empty() ? "passed" : "failed", gCase, run.woken ? "yes" : "no", run.scriptBehavioursWithObject, run.scriptBehaviours,
                fresh.size(), fault.empty() ? "" : ": ", fault.c_str());
    return fault.empty() ? 0 : 1;
}

// The tour's scripted cases (--scripts), then each level file named: 0 when each read and woke with
// its script behaviours and gave the line it must.
long RunScripted(const Level& tour, const std::vector<Level>& others, const fs::path& keep)
{
    const Level grafted = TourWithBody2D(tour);
    int unwalked = 0;
    const std::vector<Field> fields = FieldsOf(grafted, unwalked);
    long failed = 0;
    Run(tour.bytes);
    const std::vector<std::string> intact = Run(tour.bytes);
    for (const ScriptedCase& scripted : kScriptedCases)
    {
        std::vector<uint8_t> bytes = scripted.field == nullptr ? tour.bytes : grafted.bytes;
        std::snprintf(gCase, sizeof(gCase), "%s%s%s%s%s", scripted.field == nullptr ? "tour" : "tour-2d: Rigidbody2D ",
                      scripted.field == nullptr ? "" : scripted.field, scripted.field == nullptr ? "" : " = ",
                      scripted.value == nullptr ? "" : scripted.value, "");
        if (scripted.field != nullptr)
        {
            const auto found = std::find_if(fields.begin(), fields.end(), [&](const Field& field) {
                return field.classID == Rigidbody2D::GetClassIDStatic() && field.path == scripted.field;
            });
            const std::vector<Value> values = found == fields.end() ? std::vector<Value>() : ValuesFor(*found);
            const auto value = std::find_if(values.begin(), values.end(), [&](const Value& v) { return std::strcmp(v.name, scripted.value) == 0; });
            if (value == values.end())
            {
                ++failed;
                std::printf("scripts failed: %s: no such field in the grafted level\n", gCase);
                continue;
            }
            std::memcpy(bytes.data() + found->offset, &value->bits, size_t(found->size));
        }
        if (!keep.empty())
        {
            std::string name = gCase;
            std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)) && c != '-'; }, '_');
            std::ofstream(keep / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
        gCaseStarted.store(NowMilliseconds());
        const std::vector<std::string> lines = Run(bytes);
        gCaseStarted.store(0);
        std::vector<std::string> fresh;
        NewLines(intact, lines, fresh);
        failed += TellScripted(lines, fresh, scripted.line);
    }
    for (const Level& level : others)
    {
        std::snprintf(gCase, sizeof(gCase), "%s", level.name.c_str());
        gCaseStarted.store(NowMilliseconds());
        const std::vector<std::string> lines = Run(level.bytes);
        gCaseStarted.store(0);
        failed += TellScripted(lines, lines, nullptr);
    }
    return failed;
}
} // namespace

int main(int argc, char** argv)
{
    int every = 1;
    bool strict = false;
    bool verbose = false;
    bool rows = false;
    bool scripts = false;
    bool valid = true;
    fs::path keep;
    std::string only;
    std::vector<std::string> skips;
    std::vector<fs::path> paths;
    const char* const usage = "usage: LevelFieldSweep [--every N] [--only TEXT] [--skip TEXT]... [--rows] [--scripts [--keep FOLDER]] "
                              "[--verbose] [--strict] [--no-valid] [level files...]\n";
    // A usage fault is one line naming what is wrong; nothing is run.
    const auto refuse = [](const std::string& fault) {
        std::fprintf(stderr, "LevelFieldSweep: %s (--help for the usage)\n", fault.c_str());
        return 2;
    };
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        const bool takesText = argument == "--every" || argument == "--only" || argument == "--skip" || argument == "--keep";
        if (takesText && i + 1 >= argc)
            return refuse(argument + " needs " + (argument == "--every" ? "a count (1 or more)" : argument == "--keep" ? "a folder" : "a text"));
        if (argument == "-h" || argument == "--help")
        {
            std::printf("%s", usage);
            return 0;
        }
        else if (argument == "--every")
        {
            const std::string count = argv[++i];
            char* end = nullptr;
            const long n = std::strtol(count.c_str(), &end, 10);
            if (count.empty() || *end != 0 || n < 1 || n > 10000000)
                return refuse("--every " + count + ": not a count (1 or more)");
            every = int(n);
        }
        else if (argument == "--strict")
            strict = true;
        else if (argument == "--only")
            only = argv[++i];
        else if (argument == "--skip")
            skips.push_back(argv[++i]);
        else if (argument == "--verbose")
            verbose = true;
        else if (argument == "--rows")
            rows = true;
        else if (argument == "--scripts")
            scripts = true;
        else if (argument == "--no-valid")
            valid = false;
        else if (argument == "--keep")
            keep = argv[++i];
        else if (argument.rfind("-", 0) == 0)
            return refuse("unknown option " + argument);
        else if (!fs::is_regular_file(argument))
            return refuse(argument + ": no such level file");
        else
            paths.push_back(argument);
    }
    if (__sanitizer_set_death_callback != nullptr)
        __sanitizer_set_death_callback(&TellCase);
    // The target's start writes the tour's level (as the target wakes it) and its own seed here.
    const fs::path seeds = fs::temp_directory_path() / ("varav-field-sweep-" + std::to_string(::getpid()));
    fs::create_directories(seeds);
    setenv("VARAV_FUZZ_SEED_DIR", seeds.c_str(), 1);
    LLVMFuzzerInitialize(&argc, &argv);
    unsetenv("VARAV_FUZZ_SEED_DIR");
    SetLogMessageCallback(&Capture, true);
    SetLogPreprocessHook(&NoteScriptLine);

    std::vector<Level> levels;
    levels.push_back(ReadLevel(seeds / "tour-level.assets"));
    levels.back().name = "tour";
    levels.push_back(ReadLevel(seeds / "level.assets"));
    levels.back().name = "seed";
    fs::remove_all(seeds);
    for (const fs::path& path : paths)
        levels.push_back(ReadLevel(path));
    levels.push_back(EveryComponentLevel());

    // A watchdog: a case past its limit ends the run with its name.
    std::atomic<bool> done{false};
    std::thread watchdog([&] {
        while (!done.load())
        {
            const int64_t started = gCaseStarted.load();
            if (started != 0 && NowMilliseconds() - started > int64_t(kCaseSecondsLimit * 1000))
            {
                std::fprintf(stderr, "LevelFieldSweep: a case ran past %.0f s: %s\n", kCaseSecondsLimit, gCase);
                std::_Exit(1);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    });

    if (scripts)
    {
        const long failed = RunScripted(levels.front(), std::vector<Level>(levels.begin() + 2, levels.end() - 1), keep);
        done.store(true);
        watchdog.join();
        std::printf("LevelFieldSweep: %zu scripted cases, %ld failed\n", std::size(kScriptedCases) + levels.size() - 3, failed);
        return failed == 0 ? 0 : 1;
    }

    const int64_t start = NowMilliseconds();
    long fieldCount = 0, caseCount = 0, quiet = 0, named = 0, unnamed = 0, floods = 0, unwalkedObjects = 0;
    long unjudged = 0, listed = 0, unlined = 0, validCases = 0, validFailed = 0, validListed = 0;
    long tableFailed = 0;
    if (!rows)
    {
        std::vector<Field> all;
        for (const Level& level : levels)
        {
            int unwalked = 0;
            const std::vector<Field> fields = FieldsOf(level, unwalked);
            all.insert(all.end(), fields.begin(), fields.end());
        }
        tableFailed = TablePass(all);
    }
    double slowest = 0.0;
    long rowsFailed = 0;
    std::vector<const Row*> rowsSeen;
    std::string slowestCase;
    long index = 0;
    for (const Level& level : levels)
    {
        int unwalked = 0;
        const std::vector<Field> fields = FieldsOf(level, unwalked);
        unwalkedObjects += unwalked;
        fieldCount += long(fields.size());
        // The second intact run is the one the cases are weighed against: the first one's lines
        // include those the engine gives once a process.
        Run(level.bytes);
        const std::vector<std::string> intact = Run(level.bytes);
        std::vector<uint8_t> damaged = level.bytes;
        for (const Field& field : fields)
            for (const Value& value : ValuesFor(field, StoredCount(level, field)))
            {
                if (index++ % every != 0)
                    continue;
                ++caseCount;
                const std::string className = Object::ClassIDToName(field.classID);
                std::snprintf(gCase, sizeof(gCase), "%s: %s (path ID %d) %s = %s", level.name.c_str(), className.c_str(), field.pathID,
                              field.path.c_str(), value.name);
                if ((!only.empty() && std::strstr(gCase, only.c_str()) == nullptr) ||
                    std::any_of(skips.begin(), skips.end(), [](const std::string& skip) { return std::strstr(gCase, skip.c_str()) != nullptr; }))
                {
                    --caseCount;
                    continue;
                }
                const Row* row = nullptr;
                for (const Row& candidate : kRows)
                {
                    const size_t end = std::strlen(gCase), tail = std::strlen(candidate.field);
                    if (std::strncmp(gCase, candidate.object, std::strlen(candidate.object)) == 0 &&
                        gCase[std::strlen(candidate.object)] == ' ' && end >= tail && std::strcmp(gCase + end - tail, candidate.field) == 0)
                        row = &candidate;
                }
                if (std::find(level.companions.begin(), level.companions.end(), field.pathID) != level.companions.end())
                    row = nullptr;
                if (rows && row == nullptr)
                {
                    --caseCount;
                    continue;
                }
                std::memcpy(damaged.data() + field.offset, &value.bits, size_t(field.size));
                const int64_t began = NowMilliseconds();
                gCaseStarted.store(began);
                const std::vector<std::string> lines = Run(damaged);
                gCaseStarted.store(0);
                const double seconds = double(NowMilliseconds() - began) / 1000.0;
                std::memcpy(damaged.data() + field.offset, level.bytes.data() + field.offset, size_t(field.size));
                if (seconds > slowest)
                {
                    slowest = seconds;
                    slowestCase = gCase;
                }
                std::vector<std::string> fresh;
                NewLines(intact, lines, fresh);
                if (row != nullptr)
                {
                    rowsSeen.push_back(row);
                    if (std::none_of(fresh.begin(), fresh.end(), [&](const std::string& line) { return line.find(row->line) != std::string::npos; }))
                    {
                        ++rowsFailed;
                        std::printf("row failed: %s: wanted \"%s\", had %zu new line(s)%s%s\n", gCase, row->line, fresh.size(),
                                    fresh.empty() ? "" : ": ", fresh.empty() ? "" : fresh[0].substr(0, 400).c_str());
                    }
                }
                if (verbose)
                    std::printf("%s: %zu new line(s)%s%s\n", gCase, fresh.size(), fresh.empty() ? "" : ": ",
                                fresh.empty() ? "" : fresh[0].substr(0, 400).c_str());
                if (fresh.empty())
                {
                    ++quiet;
                    switch (JudgeQuiet(field, value))
                    {
                    case Quiet::kFine: break;
                    case Quiet::kUnjudged: ++unjudged; break;
                    case Quiet::kListed: ++listed; break;
                    case Quiet::kDamage:
                        ++unlined;
                        std::printf("damage without a line: %s (no rule of its table holds it, nor a harmless one with its reason)\n", gCase);
                        break;
                    }
                    continue;
                }
                if (fresh.size() > 3)
                {
                    ++floods;
                    std::printf("%zu lines: %s: %s\n", fresh.size(), gCase, fresh[0].substr(0, 300).c_str());
                }
                // The class as a line words it: "AnimationClip" is "the animation clip".
                const std::string classLetters = Letters(className);
                // A file read from memory names itself 'none' in the reader's own lines, where the
                // player's would name 'mainData'.
                const bool naming = std::any_of(fresh.begin(), fresh.end(), [&](const std::string& line) {
                    return (line.find("'level0'") != std::string::npos || line.find("'none'") != std::string::npos) &&
                           (Letters(line).find(classLetters) != std::string::npos || line.find("game object '") != std::string::npos);
                });
                if (naming)
                    ++named;
                else
                {
                    ++unnamed;
                    std::printf("unnamed: %s: %s\n", gCase, fresh[0].substr(0, 300).c_str());
                }
            }
        if (rows || !valid)
            continue;
        // The validity pass: each field its table holds set to each value the class itself takes
        // loads with no line, and the object holds it after its frame.
        const std::vector<SerializedObjectEntry> entries = [&] {
            FuzzMemoryBlocks input;
            SerializedFile file;
            if (!input.Take(level.bytes.data(), level.bytes.size()) || !file.OpenMemory("sweep", input.blocks, level.bytes.size(), 0, 0))
                return std::vector<SerializedObjectEntry>();
            return file.GetObjects();
        }();
        gIntactWrittenBack.clear();
        SetLevelFuzzAfterFrame(&NoteIntactWrittenBack);
        Run(level.bytes);
        SetLevelFuzzAfterFrame(&LookForKept);
        for (const Field& field : fields)
        {
            if (!IsNumber(field))
                continue;
            const auto entry = std::find_if(entries.begin(), entries.end(), [&](const SerializedObjectEntry& e) { return e.pathID == field.pathID; });
            if (entry == entries.end())
                continue;
            // A path deeper than the reader keeps is matched on its first levels only: not judged here.
            if (Levels(field.path).size() > size_t(StoredFieldCheck::kMaxDepth))
                continue;
            if (std::any_of(kTakenOnlyWith.begin(), kTakenOnlyWith.end(), [&](const auto& taken) { return Names(taken.first, field); }))
                continue;
            const bool notHeldYet = std::any_of(kNotHeldYet.begin(), kNotHeldYet.end(), [&](const char* entry) { return Names(entry, field); });
            const bool judgedKept =
                IntactHeldAt(field.classID, field.offset - entry->byteStart, field.size, entry->byteSize, level.bytes.data() + field.offset);
            for (const double valid : ValidValues(field))
            {
                if (index++ % every != 0)
                    continue;
                const std::string className = Object::ClassIDToName(field.classID);
                std::snprintf(gCase, sizeof(gCase), "%s: %s (path ID %d) %s = %g, a value it takes", level.name.c_str(), className.c_str(),
                              field.pathID, field.path.c_str(), valid);
                if ((!only.empty() && std::strstr(gCase, only.c_str()) == nullptr) ||
                    std::any_of(skips.begin(), skips.end(), [](const std::string& skip) { return std::strstr(gCase, skip.c_str()) != nullptr; }))
                    continue;
                ++validCases;
                const uint64_t bits = BitsOf(valid, field);
                std::memcpy(damaged.data() + field.offset, &bits, size_t(field.size));
                gKept = Kept{field.classID, field.offset - entry->byteStart, field.size, bits, entry->byteSize, false};
                gCaseStarted.store(NowMilliseconds());
                const std::vector<std::string> lines = Run(damaged);
                gCaseStarted.store(0);
                std::memcpy(damaged.data() + field.offset, level.bytes.data() + field.offset, size_t(field.size));
                std::vector<std::string> fresh;
                NewLines(intact, lines, fresh);
                if (fresh.empty() && judgedKept && !gKept.found && notHeldYet)
                    ++validListed;
                else if (!fresh.empty() || (judgedKept && !gKept.found))
                {
                    ++validFailed;
                    std::printf("valid value failed: %s: %s\n", gCase,
                                !fresh.empty() ? fresh[0].substr(0, 300).c_str() : "not held by the object after its frame");
                }
                else if (verbose)
                    std::printf("%s: kept, no line\n", gCase);
            }
        }
        SetLevelFuzzAfterFrame(nullptr);
    }
    done.store(true);
    watchdog.join();
    const double total = double(NowMilliseconds() - start) / 1000.0;
    std::printf("LevelFieldSweep: %zu levels, %ld fields (%ld objects not walked), %ld cases (every %d): %ld without a line, %ld with "
                "a line naming class and file, %ld with lines that do not, %ld with more than 3 lines; slowest %.2f s (%s); %.0f s in all\n",
                levels.size(), fieldCount, unwalkedObjects, caseCount, every, quiet, named, unnamed, floods, slowest, slowestCase.c_str(),
                total);
    std::printf("LevelFieldSweep: of the cases without a line, %ld damage no table holds (failed), %ld of classes or fields listed "
                "without a table yet, %ld values a table-less field may hold; %ld valid values tried, %ld failed, %ld not held by "
                "fields listed as not yet bounded as their classes hold them; %ld table faults\n",
                unlined, listed, unjudged, validCases, validFailed, validListed, tableFailed);
    if (rows)
    {
        for (const Row& row : kRows)
            if (std::find(rowsSeen.begin(), rowsSeen.end(), &row) == rowsSeen.end())
            {
                ++rowsFailed;
                std::printf("row not found in the levels: %s ...%s\n", row.object, row.field);
            }
        std::printf("LevelFieldSweep: %zu rows, %ld failed\n", std::size(kRows), rowsFailed);
        if (rowsFailed != 0)
            return 1;
    }
    if (caseCount == 0 || unlined != 0 || validFailed != 0 || tableFailed != 0)
        return 1;
    return strict && unnamed != 0 ? 1 : 0;
}
