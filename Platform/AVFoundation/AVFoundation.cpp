/*
 * Plays the part of media files with entries registered by URL text. An asset looks its
 * MediaSource up once, in Make, and player items and readers then work through that pointer. An
 * unregistered URL still gives an asset; the failure shows later, as a failed item status or a
 * false startReading. Load completions and item status go through HostRunLoop with a delay of 0.
 */
#include "Platform/AVFoundation/AVFoundation.h"

#include <map>

#include "Platform/HostKit/RunLoop.h"

namespace
{
std::map<std::string, MediaSource>& Sources()
{
    static std::map<std::string, MediaSource> sources;
    return sources;
}
}

CMTime CMTimeMake(int64_t value, int32_t timescale)
{
    CMTime t;
    t.value = value;
    t.timescale = timescale;
    // A zero or negative timescale leaves the flags at 0, which marks the time as invalid.
    t.flags = timescale > 0 ? 1u : 0u;
    return t;
}

double CMTimeGetSeconds(const CMTime& t)
{
    return CMTimeIsValid(t) ? double(t.value) / double(t.timescale) : 0.0;
}

// An invalid time sorts before a valid one, and two invalid ones compare by value alone. For 1/30
// and 20/600 the products are 1 * 600 and 20 * 30, so they are equal. A 64-bit value times a
// 32-bit scale cannot overflow 128 bits.
int CMTimeCompare(const CMTime& a, const CMTime& b)
{
    if (CMTimeIsValid(a) != CMTimeIsValid(b))
        return CMTimeIsValid(a) ? 1 : -1;
    // Exact for the scales of media: cross-multiplied in 128 bits.
    const __int128 left = static_cast<__int128>(a.value) * (CMTimeIsValid(b) ? b.timescale : 1);
    const __int128 right = static_cast<__int128>(b.value) * (CMTimeIsValid(a) ? a.timescale : 1);
    return left < right ? -1 : (left > right ? 1 : 0);
}

void RegisterMediaSource(const std::string& urlText, MediaSource source) { Sources()[urlText] = std::move(source); }
void ClearMediaSources() { Sources().clear(); }

std::shared_ptr<AVURLAsset> AVURLAsset::Make(const MediaURL& url)
{
    if (url.text.empty())
        return nullptr;
    auto asset = std::make_shared<AVURLAsset>();
    asset->m_URL = url;
    auto found = Sources().find(url.text);
    // Points into the map, where entries keep their address as others are added. Registering the
    // same URL again assigns in place, so existing assets see the new source.
    asset->m_Source = found != Sources().end() ? &found->second : nullptr;
    return asset;
}

void AVURLAsset::loadValuesAsynchronously(std::function<void(const std::string& error)> completion)
{
    // Copied now, so the completion does not depend on the asset still existing. An unregistered
    // URL reports an empty error here.
    const std::string error = m_Source != nullptr ? m_Source->keyLoadError : std::string();
    HostRunLoop::PerformAfterDelay([completion = std::move(completion), error] { completion(error); }, 0.0);
}

CMTime AVURLAsset::duration() const { return m_Source != nullptr ? m_Source->duration : CMTime(); }

AVPlayerItem::AVPlayerItem(std::shared_ptr<AVURLAsset> asset) : m_Asset(std::move(asset))
{
    // The callback captures a bare this, so it must test the token before touching a member: the
    // item may be destroyed before it runs.
    std::weak_ptr<bool> alive = m_Alive;
    HostRunLoop::PerformAfterDelay(
        [this, alive] {
            if (alive.expired())
                return;
            const MediaSource* source = m_Asset->source();
            if (source == nullptr || !source->itemError.empty())
            {
                m_Status = kAVPlayerItemStatusFailed;
                m_Error = source == nullptr ? "The file could not be opened." : source->itemError;
            }
            else
                m_Status = kAVPlayerItemStatusReadyToPlay;
            if (m_StatusObserver)
                m_StatusObserver(m_Status);
        },
        0.0);
}

AVPlayerItem::~AVPlayerItem() = default;

void AVPlayerItem::observeStatus(std::function<void(AVPlayerItemStatus)> observer)
{
    m_StatusObserver = std::move(observer);
    // Reports the current status at once, so an observer set before the status settles is called
    // again when it does.
    m_StatusObserver(m_Status);
}

void AVPlayerItem::PlayToEnd()
{
    if (m_EndHandler)
        m_EndHandler();
}

AVPlayer::AVPlayer(std::shared_ptr<AVPlayerItem> item) : m_Item(std::move(item)) {}

void AVPlayer::observeCurrentItem(std::function<void(AVPlayerItem*)> observer)
{
    m_ItemObserver = std::move(observer);
    // The first call is skipped when there is no item, but replaceCurrentItem does pass null on to
    // the observer.
    if (m_ItemObserver && m_Item != nullptr)
        m_ItemObserver(m_Item.get());
}

void AVPlayer::replaceCurrentItem(std::shared_ptr<AVPlayerItem> item)
{
    m_Item = std::move(item);
    if (m_ItemObserver)
        m_ItemObserver(m_Item.get());
}

bool AVAssetReader::startReading()
{
    if (m_Asset->source() == nullptr)
    {
        m_Status = kAVAssetReaderStatusFailed;
        m_Error = "The file could not be read.";
        return false;
    }
    m_Status = kAVAssetReaderStatusReading;
    return true;
}

CMSampleBuffer* AVAssetReader::copyNextSampleBuffer()
{
    const MediaSource* source = m_Asset->source();
    // Gives null until startReading has succeeded. Running out of frames while reading turns the
    // status to completed, which tells the end from a failure.
    if (m_Status != kAVAssetReaderStatusReading || source == nullptr || m_Next >= source->frames.size())
    {
        if (m_Status == kAVAssetReaderStatusReading)
            m_Status = kAVAssetReaderStatusCompleted;
        return nullptr;
    }
    const MediaVideoFrame& frame = source->frames[m_Next++];
    // The caller owns the new buffer, but pixels points into the source's frame and is valid only
    // as long as that is.
    auto* buffer = new CMSampleBuffer();
    buffer->pixels = frame.bgra.data();
    buffer->width = source->width;
    buffer->height = source->height;
    buffer->presentationTime = frame.time;
    return buffer;
}
