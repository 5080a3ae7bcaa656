// Scripts use web requests and the bundle cache through VaravEngine.WWW and VaravEngine.Caching,
// over the platform transport against the test server, in whole player-loop frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "Classes/Bindings/ShellBindings.h"
#include "Classes/Varav/WWWConnection.h"
#include "Classes/Varav/iPhoneWWW.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioClassRegistration.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Core/BaseClasses/ObjectDefines.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Modules/IAudio.h"
#include "Runtime/Core/Startup/ShellServices.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Streaming/CacheInfoFile.h"
#include "Runtime/Streaming/WWW.h"
#include "Platform/HostKit/RunLoop.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Textures/TextureClassRegistration.h"
#include "Tests/Runtime/Core/Files/TemporaryFolder.h"
#include "Tests/Runtime/Core/Logging/ConsoleCapture.h"
#include "Tests/Runtime/GfxDevice/Shared/RecordingGfxDevice.h"
#include "Tests/Runtime/Mono/Shared/ManagedCalls.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestScene.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestWorld.h"
#include "Tests/Runtime/Streaming/WebFileFixture.h"
#include "Tools/HttpTestServer/HttpTestServer.h"

namespace
{
// Serves canned responses from a local HTTP server, starts requests through static methods of the
// test scripts, and turns the host run loop until a script reports the request done. The cases
// then compare the text the scripts return, the console output and the requests the server
// received. The fixture registers the bindings and the transport before it hands the server's
// address to the script. The audio module is shared by the whole process, so the fixture clears it
// at teardown and then lets running connections finish while the server still exists.
void WWWBindingsRegisterClassesWithTextures()
{
    RegisterTextureClasses();
    RegisterAudioClasses();
}

// An audio module that makes a silent clip named after what it was asked, and records the asks.
class RecordingAudio : public IAudio
{
public:
    AudioClip* CreateAudioClipFromWWW(WWW& request, bool threeD, bool stream, int audioType) override
    {
        // The two flags and the type run together without separators: clip:0120 means not 3D,
        // streamed, type 20.
        const std::string name = FormatString("clip:%d%d%d", int(threeD), int(stream), audioType);
        asks += name + "@" + std::to_string(request.GetSize()) + " ";
        return CreateSilentAudioClip(name.c_str(), 1.0f);
    }
    AudioClip* CreateAudioClipOGGFromWWW(WWW& request) override
    {
        asks += "ogg@" + std::to_string(request.GetSize()) + " ";
        return CreateSilentAudioClip("ogg", 1.0f);
    }
    bool IsFormatSupported(const char* path) override
    {
        asks += std::string("supported:") + path + " ";
        return oggAnswer;
    }

    // Entries are in call order, each with a trailing space, and carry the download's size after
    // the @ where a clip was made.
    std::string asks;
    // The Ogg clip is handed out while this is false and refused with a logged error once it is
    // true.
    bool oggAnswer = false;
};

class WWWBindingsTest : public ::testing::Test
{
protected:
    WWWBindingsTest() : m_World("VARAV_SHELL_MANAGED_DIR", "ShellScripts", false, &WWWBindingsRegisterClassesWithTextures)
    {
        RegisterShellBindings();
        InstallWWWTransport();
        m_Server.Serve("/small", std::vector<uint8_t>{'s', 'm', 'a', 'l', 'l'});
        // 3000 bytes in pieces of 300 with pauses of 0.1 seconds keep this download running for
        // about a second, long enough for a case to look at it half done.
        HttpTestResponse slow;
        slow.body = PatternBytes(3000, 7);
        slow.pieceSize = 300;
        slow.pauseSeconds = 0.1;
        m_Server.Serve("/slow", slow);
        // With the base set, cases can pass bare paths such as /small.
        Call("SetBase", m_Server.URL(""));
    }
    ~WWWBindingsTest() override
    {
        // A case may have installed a module that lived on its own stack and is gone by now, so
        // the pointer is dropped before anything else runs.
        SetIAudio(nullptr);
        // The members are destroyed after this body, the server first, so connections get up to 10
        // seconds to end. A timeout is not reported.
        TurnUntil([] { return GetRunningWWWConnectionCount() == 0; }, 10.0);
    }

    std::string Call(const char* method)
    {
        return CallStaticText(m_World.Script("Web"), method);
    }
    // The called method must return a string or null, because the result is cast without a check;
    // null becomes the text "null".
    std::string Call(const char* method, const std::string& argument)
    {
        void* args[1] = {NewManagedString(argument.c_str())};
        MonoObject* result = CallStatic(m_World.Script("Web"), method, args, 1);
        return result != nullptr ? StringFromManagedString(reinterpret_cast<MonoString*>(result)) : "null";
    }

    std::string Audio(const char* method, const std::string& argument = "")
    {
        // An empty argument selects the method without parameters, so an empty string cannot be
        // passed to a script through here.
        if (argument.empty())
            return CallStaticText(m_World.Script("WebAudio"), method);
        void* args[1] = {NewManagedString(argument.c_str())};
        MonoObject* result = CallStatic(m_World.Script("WebAudio"), method, args, 1);
        return result != nullptr ? StringFromManagedString(reinterpret_cast<MonoString*>(result)) : "null";
    }

    // The condition is tested before the deadline, so one that already holds succeeds without
    // turning the loop, and even a budget of zero tests it once. A timeout returns false, which
    // callers assert on.
    static bool TurnUntil(const std::function<bool()>& condition, double seconds = 30.0)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!condition())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            // Short turns let the transport make progress between tests of the condition without
            // delaying the answer much.
            HostRunLoop::RunOneTurn(0.01);
        }
        return true;
    }

    // Declaration order matters: the device exists before the world is built and outlives it.
    ScopedRecordingGfxDevice m_Device;
    ScriptingTestWorld m_World;
    HttpTestServer m_Server;
};

TEST_F(WWWBindingsTest, EveryMemberOfADisposedRequestRaises)
{
    // One word for each member the script tries, so a member that answers instead of raising shows
    // by its position.
    const std::string raises = "raises,raises,raises,raises,raises,raises,raises,raises,raises,raises,raises,raises";
    EXPECT_EQ(raises, Call("DisposedMembers"));
}

TEST_F(WWWBindingsTest, WhileRunningTheDataIsEmptyAndTheCountGrows)
{
    EXPECT_EQ(m_Server.URL("/slow"), Call("StartRunning"));
    // Waits for the moment between two states: still "False" for done, but with a third number
    // other than 0. A state of "False 0 0 0 ..." means that nothing has arrived yet.
    ASSERT_TRUE(TurnUntil([&] {
        const std::string state = Call("RunningState");
        return state.compare(0, 5, "False") == 0 && state.find(" 0 0 0 ") == std::string::npos;
    }));
    // Not done, an empty array, size 0 while bytesDownloaded is above 0, no error, a placeholder texture.
    const std::string state = Call("RunningState");
    EXPECT_EQ(0u, state.find("False 0 0 ")) << state;
    EXPECT_NE(std::string::npos, state.find(" True True")) << state;
    // "False 0 0 " is ten characters long, so index 10 holds the first digit of the downloaded
    // count.
    EXPECT_NE("0", state.substr(10, 1)) << state;
    ASSERT_TRUE(TurnUntil([&] { return Call("FinishedState").compare(0, 4, "True") == 0; }));
    EXPECT_EQ("True 3000 3000 3000 no error", Call("FinishedState"));
    Call("DisposeRunning");
    // The header array's odd last element was dropped; the pair went out.
    ASSERT_EQ(1, m_Server.RequestCount());
    // Header names are looked up in lower case in the server's record.
    const HttpTestRequest request = m_Server.Requests()[0];
    EXPECT_EQ("1", request.headers.at("x-first"));
    EXPECT_EQ(0u, request.headers.count("x-odd"));
}

TEST_F(WWWBindingsTest, ClipsComeFromTheAudioModuleOnly)
{
    // No module: no clip and no message, even from a disposed request.
    SetIAudio(nullptr);
    {
        ConsoleCapture console;
        Audio("Start", "/small");
        ASSERT_TRUE(TurnUntil([&] { return Audio("IsDone") == "True"; }));
        EXPECT_EQ("null null null null", Audio("Clips"));
        // Without a module the null answer comes before the check for a disposed request; once a
        // module is set, the same call raises.
        EXPECT_EQ("null null", Audio("DisposedClips"));
        EXPECT_EQ("", console.Text());
    }

    RecordingAudio audio;
    SetIAudio(&audio);
    // The module gets the flags and the type as given: audioClip is 3D, not streamed, type from the URL.
    EXPECT_EQ("clip:100 clip:000 clip:0120 ogg", Audio("Clips"));
    // The Ogg property first asks whether the format is supported and requests its clip only after
    // the answer false. The 5 is the length of "small".
    EXPECT_EQ("clip:100@5 clip:000@5 clip:0120@5 supported:ogg ogg@5 ", audio.asks);
    EXPECT_EQ("raises raises", Audio("DisposedClips"));

    // A module that claims it cannot stream Ogg refuses the Ogg clip with an error.
    audio.oggAnswer = true;
    audio.asks.clear();
    {
        ConsoleCapture console;
        EXPECT_EQ("clip:100 clip:000 clip:0120 null", Audio("Clips"));
        EXPECT_NE(std::string::npos, console.Text().find("Streaming of 'ogg' on this platform is not supported")) << console.Text();
    }
    // Back to false, so that the missing Ogg clip of the running request below is due to the
    // download and not to this answer.
    audio.oggAnswer = false;

    // A cached download hands out no clip; a running one no Ogg clip.
    {
        ConsoleCapture console;
        EXPECT_EQ("null null", Audio("CachedClips"));
        EXPECT_NE(std::string::npos, console.Text().find("WWWCached data can only be accessed using the assetBundle property!"));
    }
    Audio("Start", "/slow");
    audio.asks.clear();
    // Asked without waiting for the end, so /slow is still arriving. The Ogg clip is the last word
    // of the answer.
    const std::string running = Audio("Clips");
    EXPECT_EQ("null", running.substr(running.rfind(' ') + 1)) << running;
    EXPECT_EQ(std::string::npos, audio.asks.find("ogg@")) << audio.asks;
}

// Uses the installed module and therefore never calls SetIAudio itself. The fixture clears the
// module after each case, so this relies on every new world registering the audio classes again.
TEST_F(WWWBindingsTest, TheAudioModuleMakesTheClipsItsTypeChecksAllow)
{
    // The audio classes' registration installed the module; this world has no sound kit, so the
    // clips it makes are empty (and unnamed), and no Ogg clip decodes.
    m_Server.Serve("/song.MP3", std::vector<uint8_t>{'I', 'D', '3'});
    m_Server.Serve("/tune.xm", std::vector<uint8_t>{'x', 'm'});
    const std::string tracker =
        "Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime but must be fully downloaded before they can play.";
    // An unnamed clip prints as nothing, so "null null  null" has an empty third entry: the type
    // given explicitly yields a clip where the URL gave none. In "   null" the first three clips
    // all exist.
    const struct
    {
        const char* path;
        // "<audioClip> <GetAudioClip(false)> <GetAudioClip(false, true, Wav)> <oggVorbis>"
        const char* clips;
        // An empty text is again a clip without a name, while "null" is a refusal.
        const char* streamed;
        std::string message;
    } cases[] = {
        {"/small", "null null  null", "null", "Unable to determine the audio type from the URL (" + m_Server.URL("/small") + ") . Please specify the type."},
        // The extension's case does not matter.
        {"/song.MP3", "   null", "", ""},
        // A tracker file is only refused when streamed.
        {"/tune.xm", "   null", "null", tracker},
    };
    for (const auto& c : cases)
    {
        Audio("Start", c.path);
        ASSERT_TRUE(TurnUntil([&] { return Audio("IsDone") == "True"; })) << c.path;
        ConsoleCapture console;
        EXPECT_EQ(c.clips, Audio("Clips")) << c.path;
        // Has to come before the StreamedClip call, which logs exactly this text for /tune.xm.
        EXPECT_EQ(std::string::npos, console.Text().find(tracker)) << c.path << console.Text();
        // The missing Ogg clip in the last column must not come from the module's refusal to
        // stream the format.
        EXPECT_EQ(std::string::npos, console.Text().find("Streaming of")) << c.path << console.Text();
        EXPECT_EQ(c.streamed, Audio("StreamedClip")) << c.path;
        if (!c.message.empty())
            EXPECT_NE(std::string::npos, console.Text().find(c.message)) << c.path << console.Text();
        else
            EXPECT_EQ("", console.Text()) << c.path;
    }
    // Capitals are accepted, and an extension without a type gives 0, the same type that /small
    // passes to the recording module.
    EXPECT_EQ(14, GetAudioTypeFromExtension("OGG"));
    EXPECT_EQ(0, GetAudioTypeFromExtension("flac"));
}

TEST_F(WWWBindingsTest, OverASoundKitDownloadsMakeClipsThatPlay)
{
    // Must precede the manager's awakening, which creates the sound system. With manual output,
    // sound is produced when mix is called, so the samples can be inspected.
    AudioKit::SetDefaultOutput(AudioKit::kOutputManual);
    AudioManager* manager = ProduceObject<AudioManager>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(manager);
    SetManagerAtIndex(kAudioManager, manager);
    manager->AwakeAfterLoad(0);
    ASSERT_NE(nullptr, manager->GetSystem());
    // A file that cannot be opened gives an empty body, which surfaces later as a clip that fails
    // its checks.
    const auto fileBytes = [](const char* name) {
        std::ifstream in(std::string(VARAV_AUDIO_FIXTURE_DIR) + "/" + name, std::ios::binary);
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    m_Server.Serve("/tone.wav", fileBytes("tone440.wav"));
    m_Server.Serve("/a/b.ogg", fileBytes("tone440.ogg"));
    const auto clipOf = [&](const char* method) {
        MonoObject* managed = CallStatic(m_World.Script("WebAudio"), method, nullptr, 0);
        return static_cast<AudioClip*>(GetEngineObjectOfManagedObject(managed, AudioClip::kClassID));
    };
    // Some blocks of the clip's sound on the manual output, loudest sample.
    const auto loudness = [&](AudioClip& clip) {
        // Returns 0 when the sound will not play, so the caller's lower bound fails instead of a
        // null channel being used.
        AudioKit::Channel* channel = nullptr;
        if (manager->GetSystem()->playSound(-1, clip.GetSound(), false, &channel) != AudioKit::kOK)
            return 0.0f;
        // 4096 frames of two interleaved channels.
        std::vector<float> mixed(4096 * 2, 0.0f);
        manager->GetSystem()->mix(4096, mixed.data());
        // Stopped before returning, so this tone does not sound in the next clip's measurement.
        channel->stop();
        float loudest = 0.0f;
        for (float sample : mixed)
            loudest = std::max(loudest, std::abs(sample));
        return loudest;
    };

    // A WAV download: a clip of the file's length (a second at 44100 Hz).
    Audio("Start", "/tone.wav");
    ASSERT_TRUE(TurnUntil([&] { return Audio("IsDone") == "True"; }));
    AudioClip* wav = clipOf("TypedClip");
    ASSERT_NE(nullptr, wav);
    // A finished download is not yet a playable clip, so the loop turns until the clip says it is
    // ready.
    ASSERT_TRUE(TurnUntil([&] { return wav->ReadyToPlay(); }));
    EXPECT_EQ(44100u, wav->GetSampleCount());
    EXPECT_NEAR(1.0f, wav->GetLengthSeconds(), 1e-4f);
    // The bound only has to tell a real tone from silence.
    EXPECT_GT(loudness(*wav), 0.25f);

    // The Ogg clip is named after the URL's file, kept compressed in memory, and plays.
    Audio("Start", "/a/b.ogg");
    ASSERT_TRUE(TurnUntil([&] { return Audio("IsDone") == "True"; }));
    AudioClip* ogg = clipOf("OggClip");
    ASSERT_NE(nullptr, ogg);
    EXPECT_STREQ("b.ogg", ogg->GetName());
    EXPECT_EQ(AudioKit::kSoundTypeOggVorbis, ogg->GetType());
    // Compressed in memory: the kit decodes the Vorbis bytes it holds as it plays them.
    const unsigned mode = ogg->CalculateAudioKitMode();
    EXPECT_NE(0u, mode & AudioKit::kModeOpenMemory);
    EXPECT_NE(0u, mode & AudioKit::kModeCreateStream);
    // No waiting here, unlike the WAV clip: the Ogg clip has to be ready as soon as it is handed
    // out.
    ASSERT_TRUE(ogg->ReadyToPlay());
    EXPECT_NEAR(1.0f, ogg->GetLengthSeconds(), 0.01f);
    EXPECT_GT(loudness(*ogg), 0.25f);

    // A download whose type cannot be told: the clip is deleted at once and the script gets null.
    Audio("Start", "/small");
    ASSERT_TRUE(TurnUntil([&] { return Audio("IsDone") == "True"; }));
    // Counted after the download and before the clip is asked for, so an equal count afterwards
    // proves that the failed clip did not stay behind.
    const int clips = Object::FindAllDerivedObjects(AudioClip::kClassID, nullptr, false);
    {
        ConsoleCapture console;
        EXPECT_EQ(nullptr, clipOf("TypedClip"));
    }
    EXPECT_EQ(clips, Object::FindAllDerivedObjects(AudioClip::kClassID, nullptr, false));

    // Taken out of the manager table before it is deleted, so that the table never holds a
    // dangling pointer.
    SetManagerAtIndex(kAudioManager, nullptr);
    DeleteObject(manager);
    AudioKit::SetDefaultOutput(AudioKit::kOutputAutoDetect);
}

TEST_F(WWWBindingsTest, GetURLAnswersTheEmptyString)
{
    // The brackets make an empty text visible.
    EXPECT_EQ("[]False", Call("GetURLAnswer"));
}

TEST_F(WWWBindingsTest, ACachedDownloadHandsOutOnlyItsBundle)
{
    ConsoleCapture console;
    EXPECT_EQ("True True", Call("CachedDataAccess"));
    const std::string text = console.Text();
    size_t count = 0;
    // The message cannot overlap itself, so advancing by one character still counts each entry
    // once.
    for (size_t at = text.find("WWWCached data can only be accessed using the assetBundle property!"); at != std::string::npos;
         at = text.find("WWWCached data can only be accessed using the assetBundle property!", at + 1))
        ++count;
    EXPECT_EQ(2u, count) << text;
}

TEST_F(WWWBindingsTest, CachingAnswersForWhatIsNotCached)
{
    EXPECT_EQ("-1 False False False True True True", Call("CachingAnswers"));
}

TEST_F(WWWBindingsTest, AYieldingCoroutineResumesInTheFirstFrameTheRequestIsDone)
{
    Varav::GameObject& gameObject = NewGameObjectWithTransform("Downloader");
    AddScriptBehaviour(gameObject, m_World.Script("Downloader"));
    gameObject.Activate();
    std::string trace;
    // The condition does work of its own: each test runs one whole frame and appends its trace,
    // and the host loop turns between frames so that the download can proceed.
    ASSERT_TRUE(TurnUntil([&] {
        m_World.Frame();
        trace += " " + m_World.TakeTrace();
        return trace.find("resumed again") != std::string::npos;
    }));
    // Frames: the yield, some frames later the first one in which the request is done (the
    // coroutine resumes in it), and a yield of the finished request resumes one frame later.
    int yieldFrame = -1, doneFrame = -1, resumeFrame = -1, againFrame = -1, resumedAgainFrame = -1;
    std::sscanf(trace.substr(trace.find("yield ")).c_str(), "yield %d", &yieldFrame);
    std::sscanf(trace.substr(trace.find("done ")).c_str(), "done %d", &doneFrame);
    // The trailing space keeps "resume " from matching "resumed again".
    std::sscanf(trace.substr(trace.find("resume ")).c_str(), "resume %d", &resumeFrame);
    // "resumed again " contains this text as well, so the search depends on the plain "again"
    // entry being traced first.
    std::sscanf(trace.substr(trace.find("again ")).c_str(), "again %d", &againFrame);
    std::sscanf(trace.substr(trace.find("resumed again ")).c_str(), "resumed again %d", &resumedAgainFrame);
    EXPECT_LT(yieldFrame, doneFrame) << trace;
    EXPECT_EQ(doneFrame, resumeFrame) << trace;
    EXPECT_NE(std::string::npos, trace.find("True small")) << trace;
    EXPECT_EQ(doneFrame, againFrame) << trace;
    // A finished request still costs a frame when yielded: yielding in frame 12 resumes in frame
    // 13.
    EXPECT_EQ(againFrame + 1, resumedAgainFrame) << trace;
}

TEST_F(WWWBindingsTest, FormsAndTablesPostTheirBodiesAndHeaders)
{
    m_Server.Serve("/post", std::vector<uint8_t>{'o', 'k'});
    const std::string plain = Call("PostForm", "none");
    EXPECT_EQ("application/x-www-form-urlencoded", plain);
    ASSERT_TRUE(TurnUntil([&] { return Call("PostedDone") == "True"; }));
    ASSERT_EQ(1, m_Server.RequestCount());
    HttpTestRequest request = m_Server.Requests()[0];
    EXPECT_EQ("POST", request.method);
    EXPECT_EQ(plain, request.headers.at("content-type"));
    // URL encoding turns the space of "x y" into a plus, while the multipart body below carries it
    // unchanged.
    EXPECT_EQ("a=1&b=x+y", std::string(request.body.begin(), request.body.end()));

    const std::string multipart = Call("PostForm", "file");
    const std::string prefix = "multipart/form-data; boundary=";
    // The boundary is 40 characters that the test cannot predict, so it is cut out of the returned
    // content type and then looked for in the body.
    ASSERT_EQ(prefix.size() + 40, multipart.size()) << multipart;
    ASSERT_EQ(0u, multipart.find(prefix)) << multipart;
    const std::string boundary = multipart.substr(prefix.size());
    ASSERT_TRUE(TurnUntil([&] { return Call("PostedDone") == "True"; }));
    ASSERT_EQ(2, m_Server.RequestCount());
    request = m_Server.Requests()[1];
    EXPECT_EQ(multipart, request.headers.at("content-type"));
    const std::string body(request.body.begin(), request.body.end());
    EXPECT_EQ(0u, body.find("\r\n--" + boundary + "\r\n")) << body;
    EXPECT_NE(std::string::npos, body.find("name=\"b\"\r\n\r\nx y\r\n--" + boundary)) << body;
    // The closing delimiter adds six characters to the boundary, two dashes on each side and a
    // line end. Found at size - boundary - 6, it is the very end of the body.
    EXPECT_EQ(body.size() - boundary.size() - 6, body.rfind("--" + boundary + "--\r\n")) << body;

    Call("PostWithTable", "from a table");
    ASSERT_TRUE(TurnUntil([&] { return Call("PostedDone") == "True"; }));
    ASSERT_EQ(3, m_Server.RequestCount());
    EXPECT_EQ("from a table", m_Server.Requests()[2].headers.at("x-table"));
}

// A header that is not one line of a token and a value would let a script write header lines of
// its own: the request ends at once with an error and sends nothing.
TEST_F(WWWBindingsTest, HeadersThatWouldAddLinesAreRefusedBeforeAnythingIsSent)
{
    // The loop is not turned between making the request and reading the answer, so the request has
    // to be finished already when the script looks.
    for (const char* which : {"value", "name", "line feed"})
        EXPECT_EQ("True True 0", Call("RefusedHeader", which)) << which;
    // A few turns give a connection that was started after all the chance to reach the server
    // before the count is read.
    for (int frame = 0; frame < 5; ++frame)
        HostRunLoop::RunOneTurn(0.01);
    EXPECT_EQ(0, m_Server.RequestCount());
}

TEST_F(WWWBindingsTest, ResponseTextIsDecodedInTheCharsetOfItsContentType)
{
    // The two UTF-8 bytes of é. In Latin-1 the same letter is the single byte E9, so every row
    // expects the same decoded text.
    const std::vector<uint8_t> utf8 = {0xC3, 0xA9};
    const struct
    {
        const char* path;
        const char* contentType;
        std::vector<uint8_t> body;
        // Set for the unknown charset, whose body is still decoded as UTF-8 but with a message.
        bool logs;
    } cases[] = {
        {"/latin1", "text/plain; charset=iso-8859-1", {0xE9}, false},
        {"/upper", "text/plain; CHARSET=ISO-8859-1; format=flowed", {0xE9}, false},
        {"/quoted", "text/plain; charset=\"utf-8\"", utf8, false},
        {"/plain", "text/plain", utf8, false},
        {"/nosuch", "text/plain; charset=x-nosuch", utf8, true},
    };
    for (const auto& c : cases)
    {
        HttpTestResponse response;
        response.headers.push_back({"Content-Type", c.contentType});
        response.body = c.body;
        m_Server.Serve(c.path, response);
    }
    for (const auto& c : cases)
    {
        Call("Fetch", c.path);
        ASSERT_TRUE(TurnUntil([&] { return Call("FetchedDone") == "True"; })) << c.path;
        // Starts after the download has finished, so it holds just what reading the text logs.
        ConsoleCapture console;
        EXPECT_EQ("\xC3\xA9|\xC3\xA9", Call("FetchedText")) << c.path;
        const std::string text = console.Text();
        size_t lines = 0;
        for (size_t at = text.find("x-nosuch"); at != std::string::npos; at = text.find("x-nosuch", at + 1))
            ++lines;
        // One line for each of the two reads.
        EXPECT_EQ(c.logs ? 2u : 0u, lines) << c.path << ": " << text;
    }
    EXPECT_EQ("raises raises answered", Call("RunningReads"));
}

// Only the plain name of a folder under the cache root is cleaned: nothing outside it, and a link
// inside a cleaned folder goes without what it points to.
TEST_F(WWWBindingsTest, ANamedCacheIsCleanedOnlyInsideTheCacheRoot)
{
    TemporaryFolder root;
    // Set before the cache root is asked for, so that the path below falls inside the temporary
    // folder.
    setenv(kAppDataRootVariable, root.Path().c_str(), 1);
    const std::string cache = CacheRootPath();
    ASSERT_FALSE(cache.empty());
    const auto makeFolderWithFile = [](const std::string& folder) {
        ASSERT_EQ(0, std::system(("mkdir -p '" + folder + "'").c_str()));
        std::ofstream(folder + "/file") << "kept";
    };
    // lstat looks at a link itself, so a link left behind would count as existing even without its
    // target.
    const auto exists = [](const std::string& path) {
        struct stat status;
        return lstat(path.c_str(), &status) == 0;
    };
    // Guards everything below: no folder is made or cleaned unless the cache root really lies
    // under the temporary folder.
    ASSERT_EQ(0u, cache.find(root.Path()));
    // A sibling of the cache root, exactly what the name "../x" would reach.
    const std::string outside = cache.substr(0, cache.rfind('/')) + "/x";
    makeFolderWithFile(outside);
    makeFolderWithFile(cache + "/a/b");
    makeFolderWithFile(cache + "/keep");
    // "a/b" exists but is not a plain name, "keep/.." would lead back to the cache root itself,
    // and "nosuch" is a plain name with no folder behind it.
    for (const char* name : {"../x", "a/b", "", "..", ".", "nosuch", "a\\b", "keep/.."})
        EXPECT_EQ("False", Call("CleanNamed", name)) << name;
    EXPECT_TRUE(exists(outside + "/file"));
    EXPECT_TRUE(exists(cache + "/a/b/file"));
    EXPECT_TRUE(exists(cache + "/keep/file"));

    makeFolderWithFile(root.Path() + "/target");
    makeFolderWithFile(cache + "/linked");
    // The link sits inside the folder to be cleaned and points to a folder outside the cache.
    ASSERT_EQ(0, symlink((root.Path() + "/target").c_str(), (cache + "/linked/out").c_str()));
    EXPECT_EQ("True", Call("CleanNamed", "linked"));
    EXPECT_FALSE(exists(cache + "/linked"));
    // The target keeps its file, so the cleaning removed the link without descending through it.
    EXPECT_TRUE(exists(root.Path() + "/target/file"));
    EXPECT_TRUE(exists(cache + "/keep/file"));
    unsetenv(kAppDataRootVariable);
}
} // namespace
