/*
 * Loads a video and plays it into a view or, without one, as textures fetched frame by frame.
 * loadVideo leads to prepareAsset, which makes the player item; its status and the player's
 * current item then report separately, and becomeReadyWhenBoth tells the delegate once both have
 * arrived. _play works only after that. Without a view, an asset reader supplies the pictures and
 * curFrameTexture picks them by the player's clock. unloadPlayer clears the state for another
 * load.
 */
#include "Classes/Varav/VideoPlayer.h"

#include "Runtime/Core/Logging/LogAssert.h"

namespace
{
// Shared by all players. audioRouteChanged sets it and only SetAudioRouteChangedFlag can clear it.
bool gAudioRouteChanged = false;
}

bool GetAudioRouteChangedFlag() { return gAudioRouteChanged; }
void SetAudioRouteChangedFlag(bool changed) { gAudioRouteChanged = changed; }

void ReportVideoError(const std::string& description, const std::string& failureReason, const char* category)
{
    ConsolePrintf("[%s]Error: %s\n", category, description.c_str());
    ConsolePrintf("%s\n", failureReason.c_str());
}

void ReportVideoErrorWithString(const char* text, const char* category)
{
    ConsolePrintf("[%s]Error: %s\n", category, text);
}

bool VideoPlayer::loadVideo(const MediaURL& url)
{
    std::shared_ptr<AVURLAsset> asset = AVURLAsset::Make(url);
    if (asset == nullptr)
        return false;
    // Guards the callback against a load that has been given up: unloadPlayer replaces
    // m_LoadToken, the weak copy expires and the late answer is ignored.
    std::weak_ptr<int> token = m_LoadToken;
    asset->loadValuesAsynchronously([this, token, asset](const std::string& error) {
        if (!token.expired())
            prepareAsset(asset, error);
    });
    // True means that loading has begun. Later failures are only logged, and the delegate gets no
    // onPlayerReady.
    return true;
}

void VideoPlayer::prepareAsset(const std::shared_ptr<AVURLAsset>& asset, const std::string& keyError)
{
    if (!keyError.empty())
    {
        ReportVideoError(keyError, "", "prepareAsset");
        return;
    }
    if (!asset->playable())
    {
        ReportVideoErrorWithString("Item cannot be played", "prepareAsset");
        return;
    }
    // Detached first, so a late status of the old item is not taken for the new one's.
    if (_playerItem != nullptr)
        _playerItem->stopObservingStatus();
    _playerItem = std::make_shared<AVPlayerItem>(asset);
    _playerItem->observeStatus([this](AVPlayerItemStatus status) { itemStatusChanged(status); });
    _playerItem->setDidPlayToEnd([this] { playerItemDidReachEnd(); });
    if (_player == nullptr)
    {
        // Made without an item so that the observer is in place before replaceCurrentItem below
        // and sees the first item arrive.
        _player = std::make_unique<AVPlayer>(nullptr);
        _player->observeCurrentItem([this](AVPlayerItem* item) { currentItemChanged(item); });
        _player->allowsExternalPlayback = false;
    }
    if (_player->currentItem() != _playerItem.get())
        _player->replaceCurrentItem(_playerItem);
    else
        _player->seekToTime(CMTimeMake(0, 1));
}

void VideoPlayer::currentItemChanged(AVPlayerItem* item)
{
    if (item == nullptr)
        return;
    _itemReady = true;
    becomeReadyWhenBoth();
}

void VideoPlayer::itemStatusChanged(AVPlayerItemStatus status)
{
    if (status == kAVPlayerItemStatusFailed)
    {
        ReportVideoError(_playerItem->error(), "", "prepareAsset");
        return;
    }
    if (status != kAVPlayerItemStatusReadyToPlay)
        return;
    const MediaSource* source = _playerItem->asset()->source();
    // Without a video track _videoSize keeps its value, which is zero after unloadPlayer.
    if (source != nullptr && source->hasVideoTrack)
    {
        _videoSize[0] = float(source->width);
        _videoSize[1] = float(source->height);
    }
    _duration = _playerItem->duration();
    _assetReady = true;
    becomeReadyWhenBoth();
}

void VideoPlayer::becomeReadyWhenBoth()
{
    // The two reports may come in either order. _playerReady keeps the delegate from being told
    // twice for one load.
    if (!_itemReady || !_assetReady || _playerReady)
        return;
    _playerReady = true;
    if (delegate != nullptr)
        delegate->onPlayerReady();
}

bool VideoPlayer::_play(VideoPlayerView* view)
{
    if (!_playerReady)
        return false;
    // If the reader cannot be made, playback starts all the same and curFrameTexture returns 0.
    if (view != nullptr)
        view->player = _player.get();
    else
        prepareReader();
    _curFrameTimestamp = _lastFrameTimestamp = CMTimeMake(0, 1);
    _player->play();
    return true;
}

bool VideoPlayer::prepareReader()
{
    if (!_playerReady)
        return false;
    // The old frame and reader go first, so that after an early return _reader is null and no
    // stale picture is delivered.
    releaseSampleBuffer();
    _reader.reset();
    _videoOut = false;
    const std::shared_ptr<AVURLAsset>& asset = _playerItem->asset();
    // AVAssetReader reads local files only, so a streamed video can play in a view but not into a
    // texture.
    if (!asset->URL().isFileURL)
    {
        ReportVideoErrorWithString("non-file url. no video to texture.", "prepareReader");
        return false;
    }
    _reader = std::make_unique<AVAssetReader>(asset);
    if (!_reader->canAddVideoOutput() || asset->source() == nullptr || !asset->source()->hasVideoTrack)
    {
        ReportVideoErrorWithString("canAddOutput returned false", "prepareReader");
        _reader.reset();
        return false;
    }
    _videoOut = true;
    if (!_reader->startReading())
    {
        ReportVideoError(_reader->error(), "", "prepareReader");
        _reader.reset();
        _videoOut = false;
        return false;
    }
    if (_samplingInitialized)
        CMVideoSamplingUninitialize(&_videoSampling);
    CMVideoSamplingInitialize(&_videoSampling);
    _samplingInitialized = true;
    return true;
}

void VideoPlayer::releaseSampleBuffer()
{
    // copyNextSampleBuffer hands over ownership, so each buffer is deleted here before the next is
    // taken. Deleting null does nothing.
    delete _cmSampleBuffer;
    _cmSampleBuffer = nullptr;
}

unsigned VideoPlayer::curFrameTexture()
{
    if (_reader == nullptr)
        return 0;
    // The answer when no newer frame is due: the picture sampled last.
    unsigned texture = CMVideoSamplingLastSampledTexture(&_videoSampling);
    const CMTime now = _player->currentTime();
    // A change of audio route can stop the player, so while the flag is set a rate of 0 is put
    // back to 1.
    if (gAudioRouteChanged && _player->rate == 0.0f)
        _player->rate = 1.0f;
    if (CMTimeCompare(now, _curTime) != 0 && _reader->status() == kAVAssetReaderStatusReading)
    {
        _curTime = now;
        // Reads on until a frame lies past the clock, dropping those in between. With frames at 0,
        // 0.04 and 0.08 s and the clock at 0.05, all three are read and the one at 0.08 is kept.
        while (_reader->status() == kAVAssetReaderStatusReading && CMTimeCompare(_curFrameTimestamp, _curTime) <= 0)
        {
            releaseSampleBuffer();
            _cmSampleBuffer = _reader->copyNextSampleBuffer();
            // No buffer means that the reader has run out or failed, so the sampling state is torn
            // down and no texture is returned.
            if (_cmSampleBuffer == nullptr)
            {
                CMVideoSamplingUninitialize(&_videoSampling);
                _samplingInitialized = false;
                return 0;
            }
            _curFrameTimestamp = _cmSampleBuffer->presentationTime;
        }
    }
    // Samples a frame once only: the stamps are equal again until a later frame has been read.
    if (CMTimeCompare(_lastFrameTimestamp, _curFrameTimestamp) < 0 && _cmSampleBuffer != nullptr)
    {
        _lastFrameTimestamp = _curFrameTimestamp;
        texture = CMVideoSamplingSampleBuffer(&_videoSampling, _cmSampleBuffer, int(_videoSize[0]), int(_videoSize[1]));
    }
    return texture;
}

void VideoPlayer::pause()
{
    if (isPlaying())
        _player->pause();
}

void VideoPlayer::resume()
{
    if (_playerReady && !isPlaying())
        _player->play();
}

void VideoPlayer::seekToTimestamp(const CMTime& time)
{
    if (_player == nullptr)
        return;
    _player->seekToTime(time);
    _curFrameTimestamp = _lastFrameTimestamp = time;
}

float VideoPlayer::durationSeconds() const
{
    // A default CMTime, as unloadPlayer leaves it, is invalid and gives 0.
    return CMTimeIsValid(_duration) ? float(CMTimeGetSeconds(_duration)) : 0.0f;
}

bool VideoPlayer::setAudioVolume(float volume)
{
    if (!_playerReady)
        return false;
    const MediaSource* source = _playerItem->asset()->source();
    // The mix is switched on only when there is an audio track for the volume to act on.
    _playerItem->hasAudioMix = source != nullptr && source->audioTracks > 0;
    _playerItem->audioMixVolume = volume;
    return true;
}

void VideoPlayer::playerItemDidReachEnd()
{
    if (delegate != nullptr)
        delegate->onPlayerDidFinishPlayingVideo();
}

void VideoPlayer::audioRouteChanged() { gAudioRouteChanged = true; }

void VideoPlayer::unloadPlayer()
{
    releaseSampleBuffer();
    if (_samplingInitialized)
        CMVideoSamplingUninitialize(&_videoSampling);
    _samplingInitialized = false;
    // Reading is cancelled before the reader is destroyed.
    if (_reader != nullptr)
        _reader->cancelReading();
    _reader.reset();
    _videoOut = false;
    // The observer captured this, and the item may outlive the reset below if something else still
    // shares it.
    if (_playerItem != nullptr)
        _playerItem->stopObservingStatus();
    _player.reset();
    _playerItem.reset();
    // A new token expires the copy held by a load still in progress.
    m_LoadToken = std::make_shared<int>(0);
    _videoSize[0] = _videoSize[1] = 0.0f;
    _duration = _curTime = _curFrameTimestamp = _lastFrameTimestamp = CMTime();
    _playerReady = _assetReady = _itemReady = false;
}
