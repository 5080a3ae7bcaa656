#include "Classes/PlayerModules.h"

#include "Runtime/Animation/AnimationModule.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Camera/CameraModule.h"
#include "Runtime/Core/CoreModule.h"
#include "Runtime/GfxDevice/GfxDeviceModule.h"
#include "Runtime/Graphics/GraphicsModule.h"
#include "Runtime/IMGUI/IMGUIModule.h"
#include "Runtime/LegacyEffects/LegacyEffectsModule.h"
#include "Runtime/Mesh/MeshModule.h"
#include "Runtime/Mono/Bindings/CoreBindings.h"
#include "Runtime/Mono/MonoModule.h"
#include "Runtime/Navigation/NavigationModule.h"
#include "Runtime/Network/NetworkModule.h"
#include "Runtime/Particles/ParticlesModule.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Player/PlayerModule.h"
#include "Runtime/Procedural/ProceduralModule.h"
#include "Runtime/Serialize/SerializeModule.h"
#include "Runtime/Shaders/ShadersModule.h"
#include "Runtime/Streaming/StreamingModule.h"
#include "Runtime/Terrain/TerrainModule.h"
#include "Runtime/Text/TextModule.h"
#include "Runtime/Textures/TexturesModule.h"
#include "Runtime/UI/UIModule.h"

// A module's classes reach the engine start through what it registers here: the records of its
// classes on the engine's fixed class list, or its slot of the engine's module table; the engine
// start then registers them in the list's order and the table's. Everything else a module
// registers is order-free.
void InitializePlayerModules()
{
    InitializeCoreModule();
    InitializeSerializeModule();
    InitializeGraphicsModule();
    InitializePlayerModule();
    InitializeGfxDeviceModule();
    InitializeIMGUIModule();
    InitializeUIModule();
    InitializeCameraModule();
    InitializeMeshModule();
    InitializeMonoModule();
    RegisterNavigationModule();
    RegisterAnimationModule();
    RegisterPhysicsModule();
    RegisterTerrainModule();
    InitializeNetworkModule();
    RegisterPhysics2DModule();
    // The mouse step falls back to the 2D ray and reads the hit's body, which the 2D module's calls
    // answer.
    RegisterMouseEventsStage();
    RegisterAudioModule();
    InitializeShadersModule();
    InitializeStreamingModule();
    InitializeTexturesModule();
    InitializeProceduralModule();
    InitializeTextModule();
    InitializeLegacyEffectsModule();
    InitializeParticlesModule();
}
