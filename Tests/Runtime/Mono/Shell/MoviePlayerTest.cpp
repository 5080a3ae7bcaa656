// Full-screen movies over the fake movie player (paths, modes, one movie at a time, the cancel
// touch, the player's pause around it) and the video player over test-made BGRA frames sampled
// into real GL textures.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include "Classes/Varav/FullScreenVideoPlayer.h"
#include "Classes/Varav/PlatformServices.h"
#include "Classes/Varav/VideoPlayer.h"
#include "Classes/UI/WebViewController.h"
#include "Platform/EAGL/EAGL.h"
#include "Platform/HostKit/BundleInfo.h"
#include "Platform/HostKit/RunLoop.h"
#include "Runtime/Core/Startup/ShellServices.h"
#include "Runtime/Player/Player.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Tests/Runtime/Core/Logging/ConsoleCapture.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestWorld.h"

namespace
{
const unsigned char kBlack[4] = {0, 0, 0, 255};

class MovieTest : public ::testing::Test
{
protected:
    MovieTest() : m_World("VARAV_SHELL_MANAGED_DIR", "ShellScripts", false)
    {
        SetManagerAtIndex(kBuildSettings, CreateManagerFromCode(BuildSettings::GetClassIDStatic()));
        HostRunLoop::Reset();
        ResetMediaPlayerKit();
        SetPlayerPause(kPlayerRunning);
    }
    ~MovieTest() override
    {
        StopFullScreenMovie();
        Turn();
        HostRunLoop::Reset();
        ResetMediaPlayerKit();
        RemoveBundleInfoValue("UIStatusBarHidden");
    }

    static void Turn() { HostRunLoop::RunOneTurn(0.0); }
    static MPMoviePlayerController* Playing()
    {
        MPMoviePlayerViewController* controller = GetPresentedMoviePlayerViewController();
        return controller != nullptr ? controller->moviePlayer() : nullptr;
    }

    ScriptingTestWorld m_World;
};

// A relative path is a file under Data/Raw/ unless a ".." part or a NUL would take it elsewhere:
// then nothing plays and a console line says why, and the call still answers true.
TEST_F(MovieTest, RelativePathsAreBundleFilesAndAbsolutePathsAndURLsPassUnchanged)
{
    const std::string raw = GetBundlePath() + "/Data/Raw/";
    const std::string withNul("intro.mp4\0.txt", 14);
    const struct
    {
        std::string path;
        std::string url; // empty: refused
        bool isFile;
    } cases[] = {
        {"intro.mp4", raw + "intro.mp4", true},
        {"clips/intro.mp4", raw + "clips/intro.mp4", true},
        {"..intro.mp4", raw + "..intro.mp4", true},
        {"clips/intro..mp4", raw + "clips/intro..mp4", true},
        {"/abs.mp4", "/abs.mp4", true},
        {"/a/../x.mp4", "/a/../x.mp4", true},
        {"http://h/x", "http://h/x", false},
        {"http://h/../x", "http://h/../x", false},
        {"../x.mp4", "", false},
        {"a/../../x.mp4", "", false},
        {"a/..", "", false},
        {"..", "", false},
        {withNul, "", false},
    };
    for (const auto& c : cases)
    {
        ConsoleCapture console;
        EXPECT_TRUE(PlayMovieAutoDetect(c.path, kBlack, 0, 1));
        Turn();
        if (c.url.empty())
        {
            EXPECT_EQ(nullptr, Playing()) << c.path;
            EXPECT_FALSE(MoviePlayerContext::isPlaying()) << c.path;
            EXPECT_EQ(0u, console.Text().find("Movie not played: \"")) << c.path;
            continue;
        }
        ASSERT_NE(nullptr, Playing()) << c.path;
        EXPECT_EQ(c.url, Playing()->contentURL().text) << c.path;
        EXPECT_EQ(c.isFile, Playing()->contentURL().isFileURL) << c.path;
        EXPECT_EQ("", console.Text()) << c.path;
        StopFullScreenMovie();
        EXPECT_EQ(nullptr, Playing());
    }
    // The handheld bindings reach the player through the platform services.
    const unsigned char grey[4] = {51, 102, 255, 0};
    SetFullScreenMoviePlayer(&PlayMovieAutoDetect);
    EXPECT_TRUE(::PlayFullScreenMovie(std::string("intro.mp4"), grey, 1, 2));
    SetFullScreenMoviePlayer(nullptr);
    Turn();
    ASSERT_NE(nullptr, Playing());
    EXPECT_FLOAT_EQ(0.2f, Playing()->backgroundColor[0]);
    EXPECT_FLOAT_EQ(0.4f, Playing()->backgroundColor[1]);
    EXPECT_FLOAT_EQ(1.0f, Playing()->backgroundColor[2]);
    EXPECT_FLOAT_EQ(0.0f, Playing()->backgroundColor[3]);
    EXPECT_EQ(2, Playing()->scalingMode);
}

TEST_F(MovieTest, ControlModesMapToStylesAndOnlyMode2CancelsOnTouch)
{
    const int styles[] = {2, 1, 0, 0};
    for (int mode = 0; mode < 4; ++mode)
    {
        PlayMovieAutoDetect("m.mp4", kBlack, mode, 0);
        Turn();
        ASSERT_NE(nullptr, Playing());
        EXPECT_EQ(styles[mode], Playing()->controlStyle) << mode;
        MoviePlayerContext* context = MoviePlayerContext::currentPlayingContext();
        ASSERT_NE(nullptr, context);
        EXPECT_EQ(mode == 2, context->cancelOnTouch) << mode;
        EXPECT_EQ(mode == 2, context->auxView != nullptr) << mode;
        StopFullScreenMovie();
    }
    PlayMovieAutoDetect("", kBlack, 0, 0);
    EXPECT_FALSE(MoviePlayerContext::isPlaying());
}

TEST_F(MovieTest, ASecondPlayWhileOneRunsIsIgnored)
{
    PlayMovieAutoDetect("first.mp4", kBlack, 0, 0);
    PlayMovieAutoDetect("second.mp4", kBlack, 0, 0);
    Turn();
    ASSERT_NE(nullptr, Playing());
    EXPECT_EQ(GetBundlePath() + "/Data/Raw/first.mp4", Playing()->contentURL().text);
    PlayMovieAutoDetect("third.mp4", kBlack, 0, 0);
    Turn();
    EXPECT_EQ(GetBundlePath() + "/Data/Raw/first.mp4", Playing()->contentURL().text);
    StopFullScreenMovie();
    PlayMovieAutoDetect("fourth.mp4", kBlack, 0, 0);
    Turn();
    ASSERT_NE(nullptr, Playing());
    EXPECT_EQ(GetBundlePath() + "/Data/Raw/fourth.mp4", Playing()->contentURL().text);
}

TEST_F(MovieTest, WithMode2ATapStopsTheMovieAndThePlayerRunsAgain)
{
    PlayMovieAutoDetect("intro.mp4", kBlack, 2, 0);
    EXPECT_EQ(kPlayerPaused, GetPlayerPauseState());
    Turn();
    MoviePlayerContext* context = MoviePlayerContext::currentPlayingContext();
    ASSERT_NE(nullptr, context);
    ASSERT_NE(nullptr, context->auxView);
    MPMoviePlayerController* player = Playing();
    ASSERT_NE(nullptr, player);
    EXPECT_EQ(kMPMoviePlaybackStatePlaying, player->playbackState());
    EXPECT_EQ(kPlayerPaused, GetPlayerPauseState());
    context->auxView->touchesEnded(UIEvent{});
    EXPECT_FALSE(MoviePlayerContext::isPlaying());
    EXPECT_EQ(nullptr, MoviePlayerContext::currentPlayingContext());
    EXPECT_EQ(nullptr, Playing());
    EXPECT_EQ(kPlayerRunning, GetPlayerPauseState());
}

TEST_F(MovieTest, AMovieThatEndsByItselfRestoresTheGameAndTheStatusBar)
{
    SetBundleInfoValue("UIStatusBarHidden", "YES");
    SetStatusBarHidden(false);
    SetMoviePlayDuration(0.0);
    PlayMovieAutoDetect("intro.mp4", kBlack, 0, 0);
    Turn();
    EXPECT_TRUE(MoviePlayerContext::isPlaying());
    EXPECT_EQ(kPlayerPaused, GetPlayerPauseState());
    Turn();
    EXPECT_FALSE(MoviePlayerContext::isPlaying());
    EXPECT_EQ(nullptr, Playing());
    EXPECT_EQ(kPlayerRunning, GetPlayerPauseState());
    EXPECT_TRUE(IsStatusBarHidden());
    SetStatusBarHidden(false);
}

// ---- The video player

class RecordingVideoDelegate : public VideoPlayerDelegate
{
public:
    void onPlayerReady() override { events += "ready "; }
    void onPlayerDidFinishPlayingVideo() override { events += "end "; }
    std::string events;
};

// 2 x 1 frames, each of one colour, given in BGRA order.
MediaVideoFrame Frame(uint8_t r, uint8_t g, uint8_t b, int64_t value, int32_t scale)
{
    MediaVideoFrame frame;
    frame.bgra = {b, g, r, 255, b, g, r, 255};
    frame.time = CMTimeMake(value, scale);
    return frame;
}

class VideoPlayerTest : public ::testing::Test
{
protected:
    VideoPlayerTest()
    {
        HostRunLoop::Reset();
        m_Context = EAGLContext::Create(2);
        EAGLContext::SetCurrentContext(m_Context.get());
        MediaSource source;
        source.width = 2;
        source.height = 1;
        source.duration = CMTimeMake(3, 2);
        source.frames = {Frame(255, 0, 0, 0, 2), Frame(0, 255, 0, 1, 2), Frame(0, 0, 255, 2, 2)};
        RegisterMediaSource("/clip.mp4", source);
        source.keyLoadError = "The operation could not be completed";
        RegisterMediaSource("/broken.mp4", source);
        source.keyLoadError.clear();
        source.playable = false;
        RegisterMediaSource("/unplayable.mp4", source);
        source.playable = true;
        RegisterMediaSource("http://h/stream", source);
        m_Player.delegate = &m_Delegate;
    }
    ~VideoPlayerTest() override
    {
        m_Player.unloadPlayer();
        EAGLContext::SetCurrentContext(nullptr);
        ClearMediaSources();
        SetAudioRouteChangedFlag(false);
        HostRunLoop::Reset();
    }

    void Load(const MediaURL& url)
    {
        ASSERT_TRUE(m_Player.loadVideo(url));
        for (int i = 0; i < 3; ++i)
            HostRunLoop::RunOneTurn(0.0);
    }
    // The texture's one row of pixels, as RGBA, through a framebuffer.
    std::vector<uint8_t> Pixels(unsigned texture)
    {
        GLuint framebuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        std::vector<uint8_t> pixels(8, 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
            glReadPixels(0, 0, 2, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        return pixels;
    }
    std::vector<uint8_t> Colour(uint8_t r, uint8_t g, uint8_t b) { return {r, g, b, 255, r, g, b, 255}; }

    std::unique_ptr<EAGLContext> m_Context;
    RecordingVideoDelegate m_Delegate;
    VideoPlayer m_Player;
};

TEST_F(VideoPlayerTest, FramesFollowThePlayersTimeAndAReaderThatRunsOutReleasesItsTextures)
{
    ASSERT_NE(nullptr, m_Context);
    EXPECT_EQ(0u, m_Player.curFrameTexture());
    Load({"/clip.mp4", true});
    EXPECT_EQ("ready ", m_Delegate.events);
    EXPECT_TRUE(m_Player.readyToPlay());
    EXPECT_EQ(2.0f, m_Player.videoWidth());
    EXPECT_EQ(1.5f, m_Player.durationSeconds());
    ASSERT_TRUE(m_Player.playToTexture());
    EXPECT_TRUE(m_Player.isPlaying());

    // The frame held is the first one after the player's time.
    const unsigned first = m_Player.curFrameTexture();
    ASSERT_NE(0u, first);
    EXPECT_EQ(GL_TRUE, glIsTexture(first));
    EXPECT_EQ(Colour(0, 255, 0), Pixels(first));
    GLint filter = 0, wrap = 0, bound = -1;
    glBindTexture(GL_TEXTURE_2D, first);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrap);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(GL_LINEAR, filter);
    EXPECT_EQ(GL_CLAMP_TO_EDGE, wrap);
    // The same time gives the same texture without a new upload.
    EXPECT_EQ(first, m_Player.curFrameTexture());
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(0, bound);

    m_Player.player()->SetCurrentTime(CMTimeMake(1, 2));
    const unsigned second = m_Player.curFrameTexture();
    EXPECT_NE(first, second);
    EXPECT_EQ(Colour(0, 0, 255), Pixels(second));
    // Between frames the last one stays.
    m_Player.player()->SetCurrentTime(CMTimeMake(3, 4));
    EXPECT_EQ(second, m_Player.curFrameTexture());

    m_Player.player()->SetCurrentTime(CMTimeMake(1, 1));
    EXPECT_EQ(0u, m_Player.curFrameTexture());
    EXPECT_EQ(GL_FALSE, glIsTexture(first));
    EXPECT_EQ(GL_FALSE, glIsTexture(second));

    m_Player.player()->currentItem()->PlayToEnd();
    EXPECT_EQ("ready end ", m_Delegate.events);
    m_Player.unloadPlayer();
    EXPECT_FALSE(m_Player.readyToPlay());
    EXPECT_EQ(0.0f, m_Player.durationSeconds());
    EXPECT_FALSE(m_Player.playToTexture());
}

TEST_F(VideoPlayerTest, AfterARouteChangeAStoppedPlayerPlaysOnWhenAFrameIsAskedFor)
{
    Load({"/clip.mp4", true});
    ASSERT_TRUE(m_Player.playToTexture());
    m_Player.pause();
    EXPECT_FALSE(m_Player.isPlaying());
    m_Player.curFrameTexture();
    EXPECT_FALSE(m_Player.isPlaying());
    m_Player.audioRouteChanged();
    m_Player.curFrameTexture();
    EXPECT_TRUE(m_Player.isPlaying());
}

TEST_F(VideoPlayerTest, ErrorsArePrintedAndLeaveNoTextureOutput)
{
    const struct
    {
        MediaURL url;
        bool ready;
        const char* printed;
    } cases[] = {
        {{"http://h/stream", false}, true, "[prepareReader]Error: non-file url. no video to texture.\n"},
        {{"/broken.mp4", true}, false, "[prepareAsset]Error: The operation could not be completed\n\n"},
        {{"/unplayable.mp4", true}, false, "[prepareAsset]Error: Item cannot be played\n"},
    };
    for (const auto& c : cases)
    {
        ConsoleCapture console;
        VideoPlayer player;
        ASSERT_TRUE(player.loadVideo(c.url));
        for (int i = 0; i < 3; ++i)
            HostRunLoop::RunOneTurn(0.0);
        EXPECT_EQ(c.ready, player.readyToPlay()) << c.url.text;
        EXPECT_EQ(c.ready, player.playToTexture()) << c.url.text;
        EXPECT_EQ(0u, player.curFrameTexture()) << c.url.text;
        EXPECT_EQ(c.printed, console.Text()) << c.url.text;
    }
    EXPECT_FALSE(VideoPlayer::CanPlayToTexture({"http://h/stream", false}));
    EXPECT_TRUE(VideoPlayer::CanPlayToTexture({"/clip.mp4", true}));
}
}
