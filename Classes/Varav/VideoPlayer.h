#pragma once
// A video player for native plugins (the engine makes none): it loads a file or stream, tells
// its delegate when the asset and the item are ready and when the item reached its end, and
// plays into a player view or, for files, into GL textures frame by frame. Errors are printed
// as "[category]Error: text" and leave it not ready or without texture output. Main thread.

#include <memory>
#include <string>

#include "Classes/Varav/CMVideoSampling.h"
#include "Platform/AVFoundation/AVFoundation.h"

class VideoPlayerDelegate
{
public:
    virtual ~VideoPlayerDelegate() = default;
    virtual void onPlayerReady() = 0;
    virtual void onPlayerDidFinishPlayingVideo() = 0;
};

// The layer-backed view a player can play into.
class VideoPlayerView
{
public:
    AVPlayer* player = nullptr;
};

class VideoPlayer
{
public:
    VideoPlayer() = default;
    ~VideoPlayer() { unloadPlayer(); }
    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    static bool CanPlayToTexture(const MediaURL& url) { return url.isFileURL; }

    bool loadVideo(const MediaURL& url);
    bool playToView(VideoPlayerView* view) { return _play(view); }
    bool playToTexture() { return _play(nullptr); }
    // The GL texture of the current frame; 0 without a reader or once it ran out of frames.
    unsigned curFrameTexture();

    bool isPlaying() const { return _playerReady && _player != nullptr && _player->rate != 0.0f; }
    void pause();
    void resume();
    void rewind() { seekToTimestamp(CMTimeMake(0, 1)); }
    void seekTo(float seconds) { seekToTimestamp(CMTimeMake(int64_t(seconds), 1)); }
    void seekToTimestamp(const CMTime& time);
    bool readyToPlay() const { return _playerReady; }
    float videoWidth() const { return _videoSize[0]; }
    float videoHeight() const { return _videoSize[1]; }
    CMTime duration() const { return _duration; }
    float durationSeconds() const;
    bool setAudioVolume(float volume);
    void unloadPlayer();

    // The platform's notifications.
    void playerItemDidReachEnd();
    void audioRouteChanged();

    VideoPlayerDelegate* delegate = nullptr;
    AVPlayer* player() const { return _player.get(); }

private:
    void prepareAsset(const std::shared_ptr<AVURLAsset>& asset, const std::string& keyError);
    void itemStatusChanged(AVPlayerItemStatus status);
    void currentItemChanged(AVPlayerItem* item);
    void becomeReadyWhenBoth();
    bool _play(VideoPlayerView* view);
    bool prepareReader();
    void releaseSampleBuffer();

    std::shared_ptr<AVPlayerItem> _playerItem;
    std::unique_ptr<AVPlayer> _player;
    std::unique_ptr<AVAssetReader> _reader;
    bool _videoOut = false;
    CMSampleBuffer* _cmSampleBuffer = nullptr;
    CMVideoSampling _videoSampling = {};
    bool _samplingInitialized = false;
    CMTime _duration;
    CMTime _curTime;
    CMTime _curFrameTimestamp;
    CMTime _lastFrameTimestamp;
    float _videoSize[2] = {0.0f, 0.0f};
    bool _playerReady = false;
    bool _assetReady = false;
    bool _itemReady = false;
    // Results of loads this player no longer waits for are dropped.
    std::shared_ptr<int> m_LoadToken = std::make_shared<int>(0);
};

// The process-wide route-change flag; between tests it is cleared.
bool GetAudioRouteChangedFlag();
void SetAudioRouteChangedFlag(bool changed);

void ReportVideoError(const std::string& description, const std::string& failureReason, const char* category);
void ReportVideoErrorWithString(const char* text, const char* category);
