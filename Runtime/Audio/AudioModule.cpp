/*
 * Connects the audio module to the engine through plain function pointers: one registration call
 * fills the module table slot, installs the interface, and gives the player loop, the player
 * services and level loading small forwarding functions. Each forwarder fetches the interface
 * again on every call and keeps no pointer of its own, so replacing or clearing the interface
 * takes effect at the next call.
 */
#include "Runtime/Audio/AudioModule.h"

#include "Runtime/Audio/AudioClassRegistration.h"
#include "Runtime/Audio/Scripting/AudioBindings.h"
#include "Runtime/Audio/Scripting/AudioFilterBindings.h"
#include "Runtime/Audio/Scripting/WebCamBindings.h"
#include "Runtime/Core/Modules/EngineModules.h"
#include "Runtime/Core/Modules/IAudio.h"
#include "Runtime/Player/EngineInitialization.h"
#include "Runtime/Player/Player.h"
#include "Runtime/Player/PlayerLoop.h"

namespace
{
// The module slot takes one function for bindings, so the three sets are bundled behind a single
// address.
void RegisterAllAudioBindings()
{
    RegisterAudioBindings();
    RegisterAudioFilterBindings();
    RegisterWebCamBindings();
}

void AudioFixedUpdateStage()
{
    if (IAudio* audio = GetIAudio())
        audio->FixedUpdate();
}

void AudioUpdateStage()
{
    if (IAudio* audio = GetIAudio())
        audio->Update();
}

void AudioUpdateVideoTexturesStage()
{
    if (IAudio* audio = GetIAudio())
        audio->UpdateVideoTextures();
}

void AudioSetPauseService(bool paused)
{
    if (IAudio* audio = GetIAudio())
        audio->SetPause(paused);
}

void AudioStopVideoTexturesService()
{
    if (IAudio* audio = GetIAudio())
        audio->StopVideoTextures();
}

void AudioPauseVideoTexturesService()
{
    if (IAudio* audio = GetIAudio())
        audio->PauseVideoTextures();
}
} // namespace

void RegisterAudioModule()
{
    SetBuiltinEngineModule(kAudioEngineModule, EngineModule{&RegisterAudioClasses, &RegisterAllAudioBindings});
    SetIAudio(&GetAudioModule());

    PlayerLoopStages& stages = GetPlayerLoopStages();
    stages.audioFixedUpdate = &AudioFixedUpdateStage;
    stages.audioUpdate = &AudioUpdateStage;
    stages.audioUpdateVideoTextures = &AudioUpdateVideoTexturesStage;
    PlayerServices& services = GetPlayerServices();
    services.audioSetPause = &AudioSetPauseService;
    services.audioStopVideoTextures = &AudioStopVideoTexturesService;
    // Pausing video textures goes in the level loader's table, unlike the stop call, which sits
    // with the player services.
    GetLevelLoadServices().pauseVideoTextures = &AudioPauseVideoTexturesService;
}
