// varav-make-player-data [--demo | --tour] <folder>: writes the data folder the player starts on,
// the home client's or, with --demo, the one whose behaviours are the demo scripts, or, with
// --tour, the tour level's.

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationModule.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Camera/CameraModule.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/CoreModule.h"
#include "Runtime/Core/Files/DirectoryOperations.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Startup/StartupCallbacks.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/IMGUI/IMGUIModule.h"
#include "Runtime/LegacyEffects/LegacyEffectsModule.h"
#include "Runtime/Mesh/MeshModule.h"
#include "Runtime/Mono/MonoModule.h"
#include "Runtime/Navigation/NavigationModule.h"
#include "Runtime/Network/NetworkModule.h"
#include "Runtime/Particles/ParticlesModule.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Player/EngineInitialization.h"
#include "Runtime/Player/PlayerModule.h"
#include "Runtime/Serialize/SerializeModule.h"
#include "Runtime/Shaders/ShadersModule.h"
#include "Runtime/Terrain/TerrainModule.h"
#include "Runtime/Text/TextModule.h"
#include "Runtime/Textures/TexturesModule.h"
#include "Runtime/UI/UIModule.h"
#include "Tools/PlayerDataFolder/PlayerDataFolder.h"
#include "Tools/PlayerDataFolder/PlayerFonts.h"

namespace
{
// The modules whose objects the tool writes, started as the player starts them, so that the tool
// knows exactly the classes the player knows: the scene's and the player's managers, cameras and
// renderers, scripting, the navigation, animation, physics, 2D physics, audio, terrain and GUI slots of the
// engine's module table, shaders, textures, text, the GUI layer and text, the legacy effects and particles.
void InitializeModules()
{
    InitializeCoreModule();
    InitializeSerializeModule();
    InitializePlayerModule();
    InitializeIMGUIModule();
    InitializeUIModule();
    InitializeCameraModule();
    InitializeMeshModule();
    InitializeMonoModule();
    RegisterNavigationModule();
    RegisterAnimationModule();
    RegisterPhysicsModule();
    RegisterPhysics2DModule();
    RegisterAudioModule();
    RegisterTerrainModule();
    InitializeNetworkModule();
    InitializeShadersModule();
    InitializeTexturesModule();
    InitializeTextModule();
    InitializeLegacyEffectsModule();
    InitializeParticlesModule();
}

const char* const kUsage = "usage: varav-make-player-data [--demo | --tour] [--font-folder <folder>] <data folder>\n"
                           "  <data folder>   the folder to write mainData into (made when missing)\n"
                           "  --demo          the demo behaviours' scene instead of the home client's\n"
                           "  --tour          the tour level, whose scripts use the modules together\n"
                           "  --font-folder   where the system's font files are read from\n"
                           "                  (default /usr/share/fonts/truetype)\n"
                           "  --help          print this and exit\n";
} // namespace

int main(int argc, char** argv)
{
    bool demo = false;
    bool tour = false;
    std::vector<std::string> folders;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h")
        {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--demo" || arg == "--tour")
        {
            (arg == "--demo" ? demo : tour) = true;
            if (demo && tour)
            {
                std::fprintf(stderr, "varav-make-player-data: --demo or --tour, not both\n%s", kUsage);
                return 2;
            }
            continue;
        }
        if (arg == "--font-folder")
        {
            if (i + 1 >= argc || argv[i + 1][0] == '\0')
            {
                std::fprintf(stderr, "varav-make-player-data: --font-folder needs a value\n%s", kUsage);
                return 2;
            }
            SetSystemFontFolder(argv[++i]);
            continue;
        }
        if (arg.empty())
        {
            std::fprintf(stderr, "varav-make-player-data: an empty data folder name\n%s", kUsage);
            return 2;
        }
        if (arg[0] == '-')
        {
            std::fprintf(stderr, "varav-make-player-data: unknown option %s\n%s", arg.c_str(), kUsage);
            return 2;
        }
        folders.push_back(arg);
    }
    if (folders.size() != 1)
    {
        std::fprintf(stderr, "varav-make-player-data: %s\n%s",
                     folders.empty() ? "no data folder given" : "one data folder only", kUsage);
        return 2;
    }
    const std::string folder = folders[0];
    // A file where the folder should be is refused before anything is written.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(folder, error);
    if (std::filesystem::exists(status) && !std::filesystem::is_directory(status))
    {
        std::fprintf(stderr, "varav-make-player-data: %s: not a folder\n", folder.c_str());
        return 1;
    }
    // Without its fonts the folder would draw no text: refused before anything is written.
    const std::string missingFont = MissingSystemFont();
    if (!missingFont.empty())
    {
        std::fprintf(stderr, "varav-make-player-data: %s\n", missingFont.c_str());
        return 1;
    }
    // A write past the file-size limit fails with its error, to be reported, instead of a signal
    // that ends the tool with nothing said.
    std::signal(SIGXFSZ, SIG_IGN);
    Thread::SetCurrentThreadAsMain();
    InitializeMemory();
    // The modules it writes with; their classes register when the engine starts, without scripts.
    InitializeModules();
    RunStartupCallbacks();
    InitializeEngine();
    GetMessageRegistry().Initialize();

    bool ok = CreateDirectoryRecursive(folder) || IsDirectoryCreated(folder);
    ok = ok && WritePlayerDataFolder(folder, tour   ? TourDataFolderOptions()
                                               : demo ? DemoDataFolderOptions()
                                                      : HomeClientDataFolderOptions());
    if (!ok && !DataFolderWriteFailure().empty())
        std::fprintf(stderr, "varav-make-player-data: %s\n", DataFolderWriteFailure().c_str());
    else if (!ok)
        std::fprintf(stderr, "varav-make-player-data: could not write the data folder %s\n", folder.c_str());

    CleanupEngine();
    RunShutdownCallbacks();
    CleanupMemory();
    return ok ? 0 : 1;
}
