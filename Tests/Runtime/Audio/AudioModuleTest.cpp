// The audio module as the engine reaches it: the player's stages and services that call the audio
// interface, the module's class registration, and the interface's operations over the manager.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Audio/AudioClassRegistration.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Behaviours/BehaviourManager.h"
#include "Runtime/Core/Modules/EngineModules.h"
#include "Runtime/Core/Modules/IAudio.h"
#include "Runtime/Player/EngineInitialization.h"
#include "Runtime/Player/Player.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Runtime/Streaming/WWW.h"
#include "Tests/Runtime/Audio/AudioTestScope.h"
#include "Tests/Runtime/Core/BaseClasses/TestLogCapture.h"
#include "Tests/Runtime/Player/ManualClock.h"
#include "Tests/Runtime/Player/PlayerTestScope.h"

namespace
{
// Writes down every audio call the engine makes.
class RecordingAudioModule : public IAudio
{
public:
    // The two directions get different words, so a single list shows both the order of the calls
    // and what was asked.
    void SetPause(bool pause) override { calls.push_back(pause ? "pause" : "resume"); }
    void FixedUpdate() override { calls.push_back("fixed"); }
    void Update() override { calls.push_back("update"); }
    void StopVideoTextures() override { calls.push_back("stop video"); }
    void UpdateVideoTextures() override { calls.push_back("update video"); }
    void PauseVideoTextures() override { calls.push_back("pause video"); }

    std::vector<std::string> calls;
};

// Accepts any resolution and just stores the size, so the loop has a screen manager to talk to
// without a real display.
class AudioModuleLoopScreen : public ScreenManager
{
public:
    bool SetResolution(int width, int height, bool, int) override
    {
        m_Width = width;
        m_Height = height;
        return true;
    }
};

// Gives each case a player with the audio module's hooks registered and its clock under manual
// control. The stage and service tables are global, so the constructor copies them and the
// destructor puts the copies back; otherwise the hooks would stay in place for later tests.
class AudioModuleInTheLoop : public ::testing::Test
{
protected:
    AudioModuleInTheLoop()
    {
        // The copies have to be taken before RegisterAudioModule below, or the restored tables
        // would already hold the audio hooks.
        m_SavedStages = GetPlayerLoopStages();
        m_SavedServices = GetPlayerServices();
        m_SavedLevelServices = GetLevelLoadServices();
        Object::InitializeClasses();
        CreateBehaviourManagers();
        m_Scope.MakeAllPlayerManagers();
        GetTimeManager().ResetTime();
        SetScreenManager(new AudioModuleLoopScreen());
        RegisterAudioModule();
    }
    ~AudioModuleInTheLoop() override
    {
        // A case may have installed a recorder that lived on its own stack and is gone by now, so
        // the interface pointer is cleared before anything else is torn down.
        SetIAudio(nullptr);
        GetPlayerLoopStages() = m_SavedStages;
        GetPlayerServices() = m_SavedServices;
        GetLevelLoadServices() = m_SavedLevelServices;
        SetScreenManager(nullptr);
        DestroyBehaviourManagers();
    }

    // Past the skipped first frame and the nominal one.
    void SettleClock()
    {
        PlayerLoop();
        PlayerLoop();
    }

    PlayerLoopStages m_SavedStages;
    PlayerServices m_SavedServices;
    LevelLoadServices m_SavedLevelServices;
    ManualClock m_Clock;
    PlayerTestScope m_Scope;
};
} // namespace

TEST_F(AudioModuleInTheLoop, WithoutAnInstalledModuleAFrameMakesNoAudioCall)
{
    RecordingAudioModule recording;
    // The hooks stay registered while the interface is null, so every call below goes through a
    // hook that has nothing to forward to.
    SetIAudio(nullptr);
    SettleClock();
    m_Clock.Advance(0.065);
    PlayerLoop();
    // A plain frame does not reach the pause, stop and level load hooks, so they are called by
    // hand.
    GetPlayerServices().audioSetPause(true);
    GetPlayerServices().audioStopVideoTextures();
    GetLevelLoadServices().pauseVideoTextures();
    EXPECT_TRUE(recording.calls.empty());
}

TEST_F(AudioModuleInTheLoop, AFrameCallsTheFixedUpdatePerStepThenTheUpdateAndTheVideoTexturesOnce)
{
    RecordingAudioModule recording;
    SetIAudio(&recording);
    SettleClock();
    // The settling frames went through the recorder as well; clearing it leaves the calls of
    // exactly one frame.
    recording.calls.clear();
    // Three fixed steps are due: the fixed clock stands at 0.02 and the frame moves to 0.085.
    m_Clock.Advance(0.065);
    // With steps of 0.02 the fixed clock reaches 0.04, 0.06 and 0.08; the next step, at 0.10, lies
    // beyond the frame's 0.085.
    PlayerLoop();
    const std::vector<std::string> frame = {"fixed", "fixed", "fixed", "update", "update video"};
    EXPECT_EQ(frame, recording.calls);

    recording.calls.clear();
    // Pausing and resuming go through the player, the video pause through the level load services
    // and the stop through the quit notification, so the list covers each route outside the frame.
    SetPlayerPause(kPlayerPaused);
    SetPlayerPause(kPlayerRunning);
    GetLevelLoadServices().pauseVideoTextures();
    NotifyApplicationQuit();
    const std::vector<std::string> rest = {"pause", "resume", "pause video", "stop video"};
    EXPECT_EQ(rest, recording.calls);
}

TEST(AudioModuleRegistration, TheModuleRegistersItsClassesOnceThroughTheModuleTable)
{
    // The capture starts ahead of any registration, because a duplicate class is looked for only
    // in the logged messages.
    TestLogCapture log;
    Object::StaticInitialize();
    SetIAudio(nullptr);
    RegisterAudioModule();
    EXPECT_EQ(&GetAudioModule(), GetIAudio());
    // This is an assertion rather than an expectation because the registration on the next line
    // depends on the table entry being filled in.
    ASSERT_NE(nullptr, GetBuiltinEngineModule(kAudioEngineModule).registerClasses);
    RegisterModuleClasses();
    // The classes are initialized only after the module has registered them, so the lookups below
    // see the complete set.
    Object::InitializeClasses();
    for (const std::string& line : log.messages())
        EXPECT_EQ(std::string::npos, line.find("is already registered")) << line;
    for (int classID : {11, 82, 83, 180, 164, 165, 166, 167, 168, 169, 170, 181, 158})
        EXPECT_TRUE(IsClassIDPresent(classID)) << classID;
    // The callbacks outlive the class maps: left registered, the next case (or this one again,
    // repeated) would register them a second time.
    Object::CallClassCleanupCallbacks();
    Object::StaticDestroy();
    // Leaves no module installed for the tests that follow.
    SetIAudio(nullptr);
}

TEST(AudioModuleOperations, TheInterfaceReachesTheManagerAndRefusesUnusableDownloadClips)
{
    AudioTestScope scope(AudioTestKit::Mixer);
    IAudio& audio = GetAudioModule();
    audio.SetPause(true);
    EXPECT_TRUE(scope.Manager().GetPause());
    audio.SetPause(false);
    EXPECT_FALSE(scope.Manager().GetPause());
    // Neither update has a result to check; the calls show that both can run through the interface
    // over a live manager.
    audio.FixedUpdate();
    audio.Update();

    // Ogg Vorbis is decoded whole, never streamed: the download bindings ask for "ogg".
    EXPECT_TRUE(audio.IsFormatSupported("a/b.wav"));
    // The extension is matched without regard to case.
    EXPECT_TRUE(audio.IsFormatSupported("b.XM"));
    EXPECT_FALSE(audio.IsFormatSupported("b.ogg"));
    EXPECT_FALSE(audio.IsFormatSupported("ogg"));
    EXPECT_FALSE(audio.IsFormatSupported("b.flac"));

    // A download whose type cannot be told: the clip is deleted at once, the caller gets null.
    class UntypedDownload : public WWW
    {
    public:
        // Every answer describes a finished download: full progress, no error, data available.
        // That leaves the unknown type as the reason for refusing the clip.
        UntypedDownload() : WWW(false, 0, 0) {}
        const uint8_t* GetData() override { return bytes; }
        const uint8_t* GetPartialData() override { return bytes; }
        size_t GetSize() override { return sizeof bytes; }
        size_t GetPartialSize() override { return sizeof bytes; }
        int64_t GetDownloadFigure() override { return int64_t(sizeof bytes); }
        void LockPartialData() override {}
        void UnlockPartialData() override {}
        void Cancel() override {}
        float GetProgress() override { return 1.0f; }
        float GetUploadProgress() override { return 0; }
        const char* GetError() override { return nullptr; }
        // The address ends without an extension, and the four bytes are only the opening tag of a
        // RIFF file, too little to tell what it contains.
        const char* GetUrl() override { return "http://h/a/noextension"; }
        bool CanUseData() override { return true; }
        void WaitUntilDone() override {}
        bool CheckDone() override { return true; }

        uint8_t bytes[4] = {'R', 'I', 'F', 'F'};
    };
    UntypedDownload* download = new UntypedDownload();
    // With null in place of a list the call just returns the number of clips. Equal counts before
    // and after show that the refused clip was destroyed and not merely withheld from the caller.
    const int clipsBefore = Object::FindAllDerivedObjects(AudioClip::kClassID, nullptr, false);
    EXPECT_EQ(nullptr, audio.CreateAudioClipFromWWW(*download, false, false, 0));
    EXPECT_EQ(clipsBefore, Object::FindAllDerivedObjects(AudioClip::kClassID, nullptr, false));
    // The refused call leaves the download with its caller, which gives it up here, after the last
    // use.
    download->Release();

    // Nothing to filter without a behaviour's filter.
    EXPECT_EQ(nullptr, audio.GetOrCreateDSP(nullptr));
    EXPECT_EQ(nullptr, audio.GetDSPFromCustomFilter(nullptr));
    // There is nothing to compare here; the case passes if a null behaviour is accepted quietly.
    audio.SetDSPBypass(nullptr, true);
}
