/*
 * Takes downloaded bytes on one thread and decodes them on a worker of its own. FeedData packs the
 * bytes into pooled blocks on a queue; the worker parses the header from the first block, creates
 * the file stream that suits it and passes the rest on. UpdateWebStreams, run from outside the
 * worker, turns the processed count into ready levels. The list mutex guards the stream list,
 * reference counts, published header and replacement of the file stream, while the queue and the
 * error text have mutexes of their own. Functions nest the list mutex, so it must allow relocking
 * by its holder.
 */
#include "Runtime/Streaming/VaravWebStream.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Startup/StartupCallbacks.h"
#include "Runtime/Streaming/CompressedFileStream.h"
#include "Runtime/Streaming/FileStreamDiskCache.h"
#include "Runtime/Streaming/UncompressedFileStream.h"

namespace
{
// Used both by a feeder waiting for a free block and by the worker waiting for data.
const double kWebStreamPollSeconds = 0.05;

// Blocks given back by any stream and kept for reuse by all of them.
struct WebStreamBlockPool
{
    Mutex mutex;
    std::vector<uint8_t*> spares;
};

WebStreamBlockPool& GetBlockPool()
{
    // Allocated once and never deleted, so it stays usable while static objects are being
    // destroyed.
    static WebStreamBlockPool* pool = new WebStreamBlockPool();
    return *pool;
}

void FreeSpareBlocks()
{
    WebStreamBlockPool& pool = GetBlockPool();
    Mutex::AutoLock lock(pool.mutex);
    for (uint8_t* block : pool.spares)
        VARAV_FREE(kMemFile, block);
    // Emptied so that a second call cannot free the same blocks again.
    pool.spares.clear();
}

// Ends of a doubly linked list in order of creation, guarded by the list mutex.
VaravWebStream* gFirstStream = nullptr;
VaravWebStream* gLastStream = nullptr;
}

Mutex& VaravWebStream::GetListMutex()
{
    static Mutex* mutex = new Mutex();
    return *mutex;
}

int GetWebStreamSpareBlockCount()
{
    WebStreamBlockPool& pool = GetBlockPool();
    Mutex::AutoLock lock(pool.mutex);
    return int(pool.spares.size());
}

VaravWebStream::VaravWebStream(const std::string& cacheURL, int cacheVersion, uint32_t expectedCRC)
    : m_Previous(nullptr), m_Next(nullptr), m_Listed(false), m_HeldBlocks(0), m_CacheURL(cacheURL), m_CacheVersion(cacheVersion),
      m_LevelsReady(0), m_ReferenceCount(0), m_BytesFed(0), m_BundleInstanceID(0), m_ExpectedCRC(expectedCRC),
      m_AllLevelsReady(false), m_HeaderParsed(false), m_StopRequested(false), m_AllDataFed(false), m_Finished(false),
      m_Failed(false)
{
    {
        Mutex::AutoLock lock(GetListMutex());
        m_Previous = gLastStream;
        if (gLastStream != nullptr)
            gLastStream->m_Next = this;
        else
            gFirstStream = this;
        gLastStream = this;
        m_Listed = true;
    }
    // Started last, when the stream is initialised and linked, because the worker uses its members
    // at once.
    m_Thread.SetName("VaravWebStream");
    m_Thread.Run(&VaravWebStream::WorkerEntry, this);
}

VaravWebStream::~VaravWebStream()
{
    m_StopRequested = true;
    // The worker uses the file stream and the queue, so it must be gone before either is torn
    // down. It also takes the list mutex while finishing, so waiting for it with that mutex held
    // could deadlock.
    m_Thread.WaitForExit(true);
    {
        Mutex::AutoLock lock(GetListMutex());
        DestroyFileStream();
        Unlink();
    }
    for (PendingBlock& pending : m_Pending)
        ReleaseBlock(pending.block);
    m_Pending.clear();
}

// May be called twice: UpdateStream unlinks a stream whose levels are all ready, and the
// destructor does so again. m_Listed makes the second call do nothing.
void VaravWebStream::Unlink()
{
    Mutex::AutoLock lock(GetListMutex());
    if (!m_Listed)
        return;
    if (m_Previous != nullptr)
        m_Previous->m_Next = m_Next;
    else
        gFirstStream = m_Next;
    if (m_Next != nullptr)
        m_Next->m_Previous = m_Previous;
    else
        gLastStream = m_Previous;
    m_Previous = m_Next = nullptr;
    m_Listed = false;
}

bool VaravWebStream::IsListed() const
{
    Mutex::AutoLock lock(GetListMutex());
    return m_Listed;
}

void VaravWebStream::Retain()
{
    Mutex::AutoLock lock(GetListMutex());
    ++m_ReferenceCount;
}

void VaravWebStream::Release()
{
    bool destroy;
    {
        Mutex::AutoLock lock(GetListMutex());
        // The count starts at 0, so a stream that was never retained goes to -1 and is destroyed
        // by a single Release.
        destroy = --m_ReferenceCount <= 0;
    }
    // Outside the lock, because the destructor waits for the worker, which may need the same
    // mutex.
    if (destroy)
        delete this;
}

int VaravWebStream::GetReferenceCount() const
{
    Mutex::AutoLock lock(GetListMutex());
    return m_ReferenceCount;
}

std::string VaravWebStream::GetError() const
{
    Mutex::AutoLock lock(m_ErrorMutex);
    return m_Error;
}

void VaravWebStream::SetFailed(const std::string& error)
{
    {
        Mutex::AutoLock lock(m_ErrorMutex);
        // The text is stored before the flag is set, so whoever sees the failure also finds its
        // reason.
        m_Error = error;
    }
    m_Failed = true;
}

uint8_t* VaravWebStream::AcquireBlock()
{
    // The count only ever moves to a value the stream may hold, so readers never see more.
    int held = m_HeldBlocks.load();
    for (;;)
    {
        if (held < kWebStreamMaxHeldBlocks)
        {
            // On failure the exchange puts the current count into held, so the loop can just test
            // it again.
            if (m_HeldBlocks.compare_exchange_weak(held, held + 1))
                break;
            continue;
        }
        // A full stream waits here for the worker to release a block. After a failure or a stop
        // request none may ever come back, so the wait ends with null.
        if (m_Failed || m_StopRequested)
            return nullptr;
        Thread::Sleep(kWebStreamPollSeconds);
        held = m_HeldBlocks.load();
    }
    WebStreamBlockPool& pool = GetBlockPool();
    {
        Mutex::AutoLock lock(pool.mutex);
        if (!pool.spares.empty())
        {
            uint8_t* block = pool.spares.back();
            pool.spares.pop_back();
            return block;
        }
    }
    return static_cast<uint8_t*>(VARAV_MALLOC(kMemFile, kWebStreamBlockSize));
}

void VaravWebStream::ReleaseBlock(uint8_t* block)
{
    // Lowers the stream's own count, which lets a waiting AcquireBlock go on, whether the block is
    // then kept as a spare or freed.
    m_HeldBlocks.fetch_sub(1);
    WebStreamBlockPool& pool = GetBlockPool();
    Mutex::AutoLock lock(pool.mutex);
    if (int(pool.spares.size()) >= kWebStreamMaxSpareBlocks)
        VARAV_FREE(kMemFile, block);
    else
        pool.spares.push_back(block);
}

int VaravWebStream::FeedData(const uint8_t* bytes, uint32_t length, int status)
{
    while (length > 0)
    {
        PendingBlock pending = {0, nullptr};
        {
            Mutex::AutoLock lock(m_PendingMutex);
            // A partly filled last block is taken off the queue while it is topped up, so the
            // worker cannot take it in the middle of the copy. With one feeding thread the order
            // of the data is kept.
            if (!m_Pending.empty() && m_Pending.back().used < kWebStreamBlockSize)
            {
                pending = m_Pending.back();
                m_Pending.pop_back();
            }
        }
        if (pending.block == nullptr)
        {
            pending.block = AcquireBlock();
            // The stream has failed or is stopping, so the remaining bytes are dropped.
            if (pending.block == nullptr)
                break;
        }
        uint32_t n = std::min<uint32_t>(uint32_t(kWebStreamBlockSize - pending.used), length);
        memcpy(pending.block + pending.used, bytes, n);
        pending.used += int32_t(n);
        bytes += n;
        length -= n;
        Mutex::AutoLock lock(m_PendingMutex);
        m_Pending.push_back(pending);
    }
    // Set after the last block is queued; the worker relies on this order.
    if (status == kWebStreamFeedLast)
        m_AllDataFed = true;
    return status;
}

int VaravWebStream::WorkerEntry(void* stream)
{
    static_cast<VaravWebStream*>(stream)->WorkerLoop();
    return 0;
}

void VaravWebStream::WorkerLoop()
{
    while (!m_StopRequested)
    {
        // Read before the queue is looked at. If it was already set, an empty queue really is the
        // end of the data; read afterwards, it could hide a block queued in between.
        const bool allFed = m_AllDataFed;
        for (;;)
        {
            PendingBlock pending;
            {
                Mutex::AutoLock lock(m_PendingMutex);
                if (m_Pending.empty())
                {
                    if (!allFed)
                        break;
                    // End of data. Without a header nothing could ever complete the stream, and
                    // its waiters would wait for ever: it has failed.
                    if (!m_HeaderParsed)
                    {
                        SetFailed("Invalid Varav Web File (Can't parse header).");
                        m_Finished = true;
                    }
                    else if (m_FileStream != nullptr && !CheckFileLength())
                        Finish();
                    return;
                }
                // FeedData may still add to a block that is not full. Waiting for it also means
                // that the first block is full, or holds all the data, when the header is parsed
                // from it.
                if (!allFed && m_Pending.front().used < kWebStreamBlockSize)
                    break;
                pending = m_Pending.front();
                m_Pending.pop_front();
            }
            bool ok = ProcessBlock(pending.block, uint32_t(pending.used));
            ReleaseBlock(pending.block);
            // ProcessBlock has already recorded the failure.
            if (!ok)
                return;
        }
        Thread::Sleep(kWebStreamPollSeconds);
    }
    // Interrupted: an in-memory stream is completed; a disk-cache stream is left uncommitted so
    // that nothing half-written reaches the cache.
    Mutex::AutoLock lock(GetListMutex());
    if (m_FileStream != nullptr && (m_FileStream->GetType() == kCompressedFileStreamMemory ||
                                    m_FileStream->GetType() == kUncompressedFileStreamMemory))
        m_FileStream->Complete();
}

bool VaravWebStream::ProcessBlock(const uint8_t* block, uint32_t length)
{
    if (!m_HeaderParsed)
    {
        // Parsed aside and published whole: the main thread reads the level table under the list
        // mutex, and only once the flag is set.
        WebStreamHeader header;
        // The header has to lie entirely within this one block, since there is no second attempt
        // with more data.
        if (ParseWebStreamHeader(header, block, block + length) != kWebStreamHeaderParsed)
        {
            SetFailed("Invalid Varav Web File (Can't parse header).");
            m_StopRequested = true;
            return false;
        }
        // What follows the header in the block is the start of the data section. Only these bytes
        // count in m_BytesFed.
        block += header.headerSize;
        length -= header.headerSize;
        Mutex::AutoLock lock(GetListMutex());
        m_Header = std::move(header);
        m_HeaderParsed = true;
    }
    bool createdNow = false;
    if (m_FileStream == nullptr)
    {
        CreateFileStream();
        createdNow = true;
    }
    if (length > 0)
    {
        m_FileStream->ProcessData(block, length);
        if (m_FileStream->HasError())
        {
            bool retried = false;
            // Only the first data can be retried, as earlier blocks have been released and a new
            // stream needs the data from its start. A refused stream is not retried.
            if (createdNow && !m_CacheURL.empty() && !m_FileStream->IsRefused())
            {
                // A cache stream that fails on its first data (no room, say): go on uncached.
                Mutex::AutoLock lock(GetListMutex());
                m_FileStream->Complete();
                DestroyFileStream();
                // With the URL cleared, CreateFileStream chooses the in-memory kind.
                m_CacheURL.clear();
                CreateFileStream();
                m_FileStream->ProcessData(block, length);
                retried = true;
            }
            if (!retried || m_FileStream->HasError())
            {
                SetFailed(m_FileStream->GetError());
                m_FileStream->Complete();
                return false;
            }
        }
    }
    m_BytesFed += int(length);
    return true;
}

void VaravWebStream::CreateFileStream()
{
    Mutex::AutoLock lock(GetListMutex());
    if (!m_HeaderParsed)
        return;
    FileStream* stream;
    if (m_Header.compressed)
    {
        if (!m_CacheURL.empty())
            stream = new CompressedFileStreamDiskCache(m_CacheURL, m_CacheVersion);
        else
            stream = new CompressedFileStreamMemory();
    }
    else
    {
        UncompressedFileStream* uncompressed;
        if (!m_CacheURL.empty())
            uncompressed = new UncompressedFileStreamDiskCache(m_CacheURL, m_CacheVersion);
        else
            uncompressed = new UncompressedFileStream();
        // The data section is the complete file less its header.
        uncompressed->SetTotalSize(m_Header.completeFileSize - m_Header.headerSize);
        stream = uncompressed;
    }
    stream->SetExpectedCRC(m_ExpectedCRC);
    stream->SetLevelTable(m_Header.levels);
    // Replaces the member only once the stream is fully set up, so GetFileStream never hands out a
    // half-configured one.
    m_FileStream.reset(stream);
}

void VaravWebStream::DestroyFileStream()
{
    Mutex::AutoLock lock(GetListMutex());
    m_FileStream.reset();
}

std::shared_ptr<FileStream> VaravWebStream::GetFileStream() const
{
    Mutex::AutoLock lock(GetListMutex());
    // The shared pointer keeps the stream alive for the caller even if the worker replaces it
    // meanwhile.
    return m_FileStream;
}

// Returns true when the length was wrong and the stream has been failed, in which case the worker
// must not call Finish. A disk-cache stream is not completed then, so nothing is committed.
bool VaravWebStream::CheckFileLength()
{
    if (m_FileStream->GetProcessedSize() != m_FileStream->GetTotalSize() && !m_Failed)
    {
        SetFailed("Bad file length.");
        m_Finished = true;
        int type = m_FileStream->GetType();
        if (type == kCompressedFileStreamMemory || type == kUncompressedFileStreamMemory)
            m_FileStream->Complete();
        return true;
    }
    return false;
}

void VaravWebStream::Finish()
{
    m_FileStream->Complete();
    if (m_FileStream->HasError())
        SetFailed(m_FileStream->GetError());
    // Set last: UpdateStream takes it to mean that cached files are in place, and IsDone that the
    // completion checks have run.
    m_Finished = true;
}

bool VaravWebStream::IsDone() const
{
    // With an expected CRC the levels being ready is not enough, since the stream must have
    // finished as well.
    return m_Failed || (m_AllLevelsReady && (m_ExpectedCRC == 0 || m_Finished));
}

void VaravWebStream::UpdateStream()
{
    Mutex::AutoLock lock(GetListMutex());
    if (m_Failed || !m_HeaderParsed || m_FileStream == nullptr)
        return;
    const int levelCount = int(m_Header.levels.size());
    if (m_LevelsReady == levelCount)
        return;
    const uint32_t processed = m_FileStream->GetProcessedSize();
    int i = m_LevelsReady;
    // Counts the leading levels whose data is complete: with ends at 100, 250 and 400 and 300
    // bytes processed, i becomes 2.
    while (i < levelCount && processed >= m_Header.levels[i].uncompressedEnd)
        ++i;
    if (i == m_LevelsReady)
        return;
    switch (m_FileStream->GetType())
    {
    case kUncompressedFileStreamMemory:
        // The directory is parsed quietly, as it may not be readable yet; the levels then wait for
        // a later update.
        if (!static_cast<UncompressedFileStream*>(m_FileStream.get())->ParseDirectoryFromBlocks(true))
            return;
        break;
    case kCompressedFileStreamMemory:
        if (!static_cast<CompressedFileStreamMemory*>(m_FileStream.get())->ParseDirectoryFromBlocks(true))
            return;
        break;
    default:
        // Members on disk count only after the commit, so the levels of a cached stream become
        // ready together at the end.
        if (!m_Finished)
            return;
        break;
    }
    m_LevelsReady = i;
    // The download may need fewer levels than the table lists, so this can be true while later
    // levels are still arriving.
    m_AllLevelsReady = uint32_t(i) >= m_Header.levelsToDownload;
    if (i == levelCount)
        Unlink();
}

void VaravWebStream::Stop()
{
    m_Thread.WaitForExit(true);
    // Picks up levels that became complete since the last regular update.
    UpdateStream();
}

float VaravWebStream::GetProgress() const
{
    if (!m_HeaderParsed)
        return 0.0f;
    return GetProgressForLevel(int(m_Header.levelsToDownload) - 1);
}

float VaravWebStream::GetProgressForLevel(int index) const
{
    const int levelCount = m_HeaderParsed ? int(m_Header.levels.size()) : 0;
    if (index < 0 || index >= levelCount)
    {
        ErrorString("GetProgressForLevel level index is out of range");
        return 0.0f;
    }
    if (index < m_LevelsReady)
        return 1.0f;
    // 300 bytes fed towards a compressed end of 1200 give 0.25.
    float progress = float(m_BytesFed.load()) / float(m_Header.levels[index].compressedEnd);
    // Written as a negation so that NaN, from 0 divided by 0, gives 0 as well.
    if (!(progress >= 0.0f))
        return 0.0f;
    return std::min(progress, 1.0f);
}

void UpdateWebStreams()
{
    Mutex::AutoLock lock(VaravWebStream::GetListMutex());
    VaravWebStream* stream = gFirstStream;
    while (stream != nullptr)
    {
        // Read first, because UpdateStream may unlink the stream and clear its m_Next.
        VaravWebStream* next = stream->m_Next;
        stream->UpdateStream();
        stream = next;
    }
}

void RegisterWebStreamBlockShutdown()
{
    // No startup function is needed, as the pool is created on first use; only the shutdown
    // callback is given.
    RegisterStartupCallbacks(nullptr, &FreeSpareBlocks, 0);
}
