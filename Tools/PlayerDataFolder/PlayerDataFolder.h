#pragma once
// Builds a small data folder the player starts on: "mainData" with the project-wide managers the
// player reads (player settings, input, tags, build settings, time, delayed calls, quality
// settings, the physics manager and the navigation layers when their modules are registered, and
// the graphics settings) and a
// first scene of named game objects, the main camera among them. When the scripting classes are
// registered it also holds the scripting manager with its assembly list and a game object
// carrying script behaviours of the demo scripts, whose code the build compiles into
// Managed/Scripts.dll; with the animation classes registered the first scene also holds an animated
// cube, which a third demo behaviour watches. When the shader classes are registered, the engine's own shaders and
// materials go into "varav default resources" beside it, listed by name in the main data; the
// default spot-light cookie "Soft.psd" goes there in every case. The resource catalogue of the main
// data lists the GUI toolkit's assets there by their resource names (GuiAssets.h). The options
// add the objects a level may hold besides (effects, a navigation agent and its floor, an animated
// and skinned figure with its avatar, controller and clips, an audio source with its clip, a
// terrain with its data, layers, trees, grass, collider and Terrain, network views), each written
// through its class's own stored form.

#include <cstdint>
#include <string>
#include <vector>

struct PlayerDataFolderOptions
{
    std::vector<std::string> levels = {"Assets/Scenes/Home.varav"};
    std::vector<std::string> sceneObjects = {"Main Camera", "Home"};
    // The scene object that carries a camera, when the camera classes are registered.
    std::string cameraObject = "Main Camera";
    float fixedTimestep = 0.02f;
    std::string productName = "Varav Home";
    // Class IDs of managers to leave out, for data that lacks them.
    std::vector<int> omittedManagers;
    std::vector<std::string> assemblyNames = {"VaravEngine.dll", "Reserved.dll", "Scripts.dll"};
    // The script class of the behaviour on the script object; empty for none.
    std::string demoScriptClass = "DemoLogger";
    // A second behaviour on the script object, there only with the first; empty for none.
    std::string demoSceneScriptClass = "DemoScene";
    // A behaviour on the script object that builds a terrain ramp from script and casts a ray onto
    // it, there only with the first; empty for none.
    std::string demoTerrainScriptClass;
    // A third behaviour on the script object, there only with the first and the animated cube;
    // empty for none.
    std::string demoCubeScriptClass = "DemoCube";
    // The first scene's animated cube, written when the animation classes are registered: the cube
    // mesh and an Animation that plays its one clip, "Rise", on load (x = 2t, y = 1, z = 0 over
    // 50 s). Empty for none.
    std::string animatedCubeName = "Cube";
    // The game object of the first scene that carries the behaviours.
    std::string scriptObjectName = "Demo";
    std::string demoScriptAssembly = "Scripts.dll";
    // The folder of the built-in shader files; empty for the one in the source tree.
    std::string builtinShaderFolder;
    // The first scene's effects, written when the particle, effect and shader classes are
    // registered: a particle system "Particle System" with its renderer at (-2, 0, 10) (seed 4711,
    // a constant start speed of 1, no gravity), a legacy ellipsoid emitter "Legacy Particles" with
    // its animator and renderer at (2, 0, 10), both drawn with the sprites material, and a GUI
    // text "Effects Text" reading `effectsText` at the top middle of the screen, over a GUI layer
    // the camera then carries.
    bool effects = false;
    std::string effectsText = "VARAV";
    // The first scene's navigation agent, written when the navigation classes are registered: a
    // game object of that name with an agent standing on the scene's floor mesh at (0.5, 0, 0.5).
    // Empty for none.
    std::string navigationAgentName = "Navigation Agent";
    // The behaviour on the navigation agent, there only with the agent and the scripting classes;
    // empty for none.
    std::string navigationAgentScriptClass;
    // Cells of 1 m along each side of the first scene's square floor mesh round the origin.
    int navigationFloorCells = 4;
    // The navigation agent as an animated humanoid, written when the animator classes are
    // registered too: a skeleton under the agent of the human bones from the hips ("Walker Hips")
    // through spine, chest and neck to the head ("Walker Head", 2.3 m up) and both legs (to the
    // toes) and arms (from the shoulders to the hands, held out level), a humanoid avatar built
    // from it, and an Animator (no root motion) playing the controller "Walker" of humanoid muscle
    // clips. Its float parameter "Speed" takes the base layer from "Idle", which stands with the
    // arms lowered, to "Walk" above 0.1 and back below it; "Walk" blends "Idle" with "Stride",
    // which swings the legs and the arms against them by a sine, by the speed from 0 to 1. Both
    // keep the hips where the skeleton has them. With the sprites shader and the skinned mesh
    // classes the figure has a body of boxes skinned to its bones, "Walker Figure", unlit in
    // shades of one pale colour.
    bool animatedWalker = false;
    // With the animated walker and the sprites shader: a skinned staff on the walker's back, two
    // crossed quads 0.2 m wide in kWalkerStaffColour, unlit, from the walker's feet (weighted to the walker)
    // to the head's height (weighted to the head bone).
    bool walkerStaff = false;
    // A network view on the navigation agent, written when the networking classes are registered:
    // scene view 1, observing the agent's behaviour (navigationAgentScriptClass), its state sent
    // unreliably, every time, whether it changed or not.
    bool agentNetworkView = false;
    // The navigation agent's sound, written when the audio classes are registered: an audio
    // source playing the clip "Tour Tone" (a second of a 440 Hz tone at a quarter of full scale, a
    // 16-bit WAV kept in the clip) on a loop from the start, through a low-pass filter at 2000 Hz.
    bool walkerTone = false;
    // The first scene's terrain, written when the terrain and physics classes are registered: a game
    // object of that name at (-10, 0, -10) with a terrain collider and a Terrain (the engine
    // assembly's script, with the scripting classes) over a terrain data of 33 x 33 height samples
    // over 20 x 2 x 20 m, flat but for a rise of 0.1 m a sample over its last eight rows along z.
    // The data holds one violet texture layer of 4 m tiles weighing all of the ground; one tree
    // prototype, an inactive "Tree Prefab" of the built-in cylinder in a bark-coloured material of
    // the tree shader, with three trees 1.5 times its height at normalized (0.6, 0.7), (0.7, 0.7)
    // and (0.8, 0.7); and one grass prototype of billboards, four to a cell over detail cells
    // 8 to 15 across and 4 to 11 deep of 32 x 32. Empty for none.
    std::string terrainName;
    // With the networking classes: a network view on the script object that observes its first
    // behaviour under scene view id 1, so its state and calls meet those of another peer's view
    // with that id.
    bool scriptObjectNetworkView = false;
    // With the networking and scripting classes: the first scene's object `networkPrefabName` with
    // a network view (scene view id 2, not synchronised) and a behaviour of this class, listed in
    // the network manager as the network-instantiable prefab of kNetworkPrefabAsset. Empty for none.
    std::string networkPrefabScriptClass;
    std::string networkPrefabName = "Networked";
};

// The asset GUID, as four words, the network manager lists the data folder's prefab under; a
// peer that instantiates it lists its own prefab under the same one.
inline constexpr uint32_t kNetworkPrefabAsset[4] = {0x5eed0001u, 0u, 0u, 0u};

// The staff's colour, red green blue.
inline constexpr uint8_t kWalkerStaffColour[3] = {20, 200, 220};
// Where the staff's quad stands from the walker's feet in the walker's space: x and z.
inline constexpr float kWalkerStaffOffset[2] = {0.0f, -0.7f};

enum
{
    kAudioManagerClassID = 11,
    kPhysics2DSettingsClassID = 19,
    kCameraClassID = 20,
    kGraphicsSettingsClassID = 30,
    kPhysicsManagerClassID = 55,
    kMonoBehaviourClassID = 114,
    kMonoScriptClassID = 115,
    kMonoManagerClassID = 116,
    kNetworkManagerClassID = 149,
    kMasterServerInterfaceClassID = 155
};

// The build's own data folder: the first scene is one game object whose bootstrap behaviour starts
// the home client.
PlayerDataFolderOptions HomeClientDataFolderOptions();

// The tour: one level whose director behaviour, TourGuide, builds the rest of the scene from the
// tour scripts around the level's agent, its effects and its name, "Varav Tour".
PlayerDataFolderOptions TourDataFolderOptions();

// The demo behaviours' folder: the defaults, with the navigation agent walking about 10 m over a
// floor of 16 x 16 m under the demo's agent behaviour, and the demo's terrain ramp.
PlayerDataFolderOptions DemoDataFolderOptions();

// Runs with the engine's classes registered and the registry alive (between InitializeEngine and
// CleanupEngine, or the like); every object it makes is gone again when it returns.
bool WritePlayerDataFolder(const std::string& folder, const PlayerDataFolderOptions& options);

// After a WritePlayerDataFolder that failed on a write: "<file>: not written (<why>)" for the first
// file it could not write; empty when no write failed.
std::string DataFolderWriteFailure();
