#pragma once
// Our layer in place of the platform's media frameworks, as far as the shell's video player goes.
// Nothing is decoded: a test registers a media source under a URL's text, whose video is a list
// of BGRA frames with their presentation times. Assets load their keys on the next run-loop turn;
// an item becomes ready (or failed) on the turn after it is made; the player's time moves only
// when a test sets it; an asset reader hands out the frames in order. Main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/MediaPlayer/MediaPlayer.h"

// A media time: value / timescale seconds, valid when bit 0 of the flags is set.
struct CMTime
{
    int64_t value = 0;
    int32_t timescale = 0;
    uint32_t flags = 0;
    int64_t epoch = 0;
};
CMTime CMTimeMake(int64_t value, int32_t timescale);
inline bool CMTimeIsValid(const CMTime& t) { return (t.flags & 1u) != 0; }
// -1, 0, 1 by the times' seconds; an invalid time is before every valid one.
int CMTimeCompare(const CMTime& a, const CMTime& b);
double CMTimeGetSeconds(const CMTime& t);

struct MediaVideoFrame
{
    std::vector<uint8_t> bgra;
    CMTime time;
};

struct MediaSource
{
    int width = 0;
    int height = 0;
    std::vector<MediaVideoFrame> frames;
    CMTime duration;
    bool playable = true;
    bool hasVideoTrack = true;
    int audioTracks = 0;
    // Non-empty: loading the asset's keys fails with this description.
    std::string keyLoadError;
    // Non-empty: the item fails with this description instead of becoming ready.
    std::string itemError;
    bool readerCanAddOutput = true;
};
void RegisterMediaSource(const std::string& urlText, MediaSource source);
void ClearMediaSources();

class CVPixelBuffer;

class CMSampleBuffer
{
public:
    const uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    CMTime presentationTime;
    // A capture frame's pixel buffer (CMSampleBufferGetImageBuffer); null for a reader's frames.
    CVPixelBuffer* imageBuffer = nullptr;
};

class AVURLAsset
{
public:
    // Null for an empty URL. A URL without a registered source makes an asset that is not playable.
    static std::shared_ptr<AVURLAsset> Make(const MediaURL& url);

    // The completion runs on a later main run-loop turn; the error is empty when every key loaded.
    void loadValuesAsynchronously(std::function<void(const std::string& error)> completion);
    bool playable() const { return m_Source != nullptr && m_Source->playable; }
    const MediaURL& URL() const { return m_URL; }
    const MediaSource* source() const { return m_Source; }
    CMTime duration() const;

private:
    MediaURL m_URL;
    const MediaSource* m_Source = nullptr;
};

enum AVPlayerItemStatus
{
    kAVPlayerItemStatusUnknown = 0,
    kAVPlayerItemStatusReadyToPlay = 1,
    kAVPlayerItemStatusFailed = 2
};

class AVPlayerItem
{
public:
    explicit AVPlayerItem(std::shared_ptr<AVURLAsset> asset);
    ~AVPlayerItem();

    // The observer gets the status now and once more when it changes.
    void observeStatus(std::function<void(AVPlayerItemStatus)> observer);
    void stopObservingStatus() { m_StatusObserver = nullptr; }
    void setDidPlayToEnd(std::function<void()> handler) { m_EndHandler = std::move(handler); }
    AVPlayerItemStatus status() const { return m_Status; }
    const std::string& error() const { return m_Error; }
    const std::shared_ptr<AVURLAsset>& asset() const { return m_Asset; }
    CMTime duration() const { return m_Asset->duration(); }
    float audioMixVolume = 1.0f;
    bool hasAudioMix = false;

    // Tests: the item played to its end.
    void PlayToEnd();

private:
    std::shared_ptr<AVURLAsset> m_Asset;
    AVPlayerItemStatus m_Status = kAVPlayerItemStatusUnknown;
    std::string m_Error;
    std::function<void(AVPlayerItemStatus)> m_StatusObserver;
    std::function<void()> m_EndHandler;
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};

class AVPlayer
{
public:
    explicit AVPlayer(std::shared_ptr<AVPlayerItem> item);

    // The observer gets each new current item.
    void observeCurrentItem(std::function<void(AVPlayerItem*)> observer);
    void replaceCurrentItem(std::shared_ptr<AVPlayerItem> item);
    AVPlayerItem* currentItem() const { return m_Item.get(); }
    void play() { rate = 1.0f; }
    void pause() { rate = 0.0f; }
    void seekToTime(const CMTime& time) { m_Time = time; }
    CMTime currentTime() const { return m_Time; }
    float rate = 0.0f;
    bool allowsExternalPlayback = true;

    // Tests: the playback position.
    void SetCurrentTime(const CMTime& time) { m_Time = time; }

private:
    std::shared_ptr<AVPlayerItem> m_Item;
    std::function<void(AVPlayerItem*)> m_ItemObserver;
    CMTime m_Time = CMTimeMake(0, 1);
};

enum AVAssetReaderStatus
{
    kAVAssetReaderStatusUnknown = 0,
    kAVAssetReaderStatusReading = 1,
    kAVAssetReaderStatusCompleted = 2,
    kAVAssetReaderStatusFailed = 3,
    kAVAssetReaderStatusCancelled = 4
};

// Reads the first video track's frames in their order, as 32-bit BGRA.
class AVAssetReader
{
public:
    explicit AVAssetReader(std::shared_ptr<AVURLAsset> asset) : m_Asset(std::move(asset)) {}

    bool canAddVideoOutput() const { return m_Asset->source() != nullptr && m_Asset->source()->readerCanAddOutput; }
    bool startReading();
    void cancelReading() { m_Status = kAVAssetReaderStatusCancelled; }
    AVAssetReaderStatus status() const { return m_Status; }
    const std::string& error() const { return m_Error; }
    // The next frame, owned by the caller; null, and the reader completed, when none is left.
    CMSampleBuffer* copyNextSampleBuffer();

private:
    std::shared_ptr<AVURLAsset> m_Asset;
    AVAssetReaderStatus m_Status = kAVAssetReaderStatusUnknown;
    std::string m_Error;
    size_t m_Next = 0;
};
