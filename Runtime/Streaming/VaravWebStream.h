#pragma once
// Takes the bytes of a web file as they arrive and decodes them on a worker thread of its own
// into a file stream; the main thread brings the per-level state up to date once a frame.

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Streaming/FileStream.h"
#include "Runtime/Streaming/WebStreamHeader.h"

enum
{
    kWebStreamBlockSize = 131072,
    kWebStreamMaxHeldBlocks = 9,
    kWebStreamMaxSpareBlocks = 4
};

enum WebStreamFeedStatus
{
    kWebStreamFeedMore = 0,
    kWebStreamFeedLast = 1
};

class VaravWebStream
{
public:
    // Starts the worker and lists the stream. The creator takes the first reference.
    VaravWebStream(const std::string& cacheURL, int cacheVersion, uint32_t expectedCRC);
    ~VaravWebStream();
    VaravWebStream(const VaravWebStream&) = delete;
    VaravWebStream& operator=(const VaravWebStream&) = delete;

    void Retain();
    // Destroys the stream when the last reference goes.
    void Release();

    // Never from the worker. Status kWebStreamFeedLast marks the last piece.
    int FeedData(const uint8_t* bytes, uint32_t length, int status);
    bool IsDone() const;
    float GetProgress() const;
    float GetProgressForLevel(int index) const;
    void UpdateStream();
    // Waits for the worker to end by itself (the last piece must have been fed), then updates.
    void Stop();

    // The worker may replace its file stream while data arrives (a cache that has no room goes on
    // in memory): the caller's share keeps the one it got alive for as long as it holds it.
    std::shared_ptr<FileStream> GetFileStream() const;
    std::string GetError() const;
    bool IsFailed() const { return m_Failed; }
    bool IsFinished() const { return m_Finished; }
    bool IsHeaderParsed() const { return m_HeaderParsed; }
    bool AreAllLevelsReady() const { return m_AllLevelsReady; }
    int GetLevelsReady() const { return m_LevelsReady; }
    int GetHeldBlocks() const { return m_HeldBlocks.load(); }
    int GetReferenceCount() const;
    // Written once by the worker before IsHeaderParsed answers true; empty until then.
    const WebStreamHeader& GetHeader() const { return m_Header; }
    const std::string& GetCacheURL() const { return m_CacheURL; }
    int GetBundleInstanceID() const { return m_BundleInstanceID; }
    void SetBundleInstanceID(int id) { m_BundleInstanceID = id; }
    void SetWorkerPriority(int priority) { m_Thread.SetPriority(priority); }
    bool IsListed() const;

    // The process-wide lock of the stream list, the reference counts and file-stream replacement.
    static Mutex& GetListMutex();

private:
    struct PendingBlock
    {
        int32_t used;
        uint8_t* block;
    };

    static int WorkerEntry(void* stream);
    void WorkerLoop();
    bool ProcessBlock(const uint8_t* block, uint32_t length);
    void CreateFileStream();
    void DestroyFileStream();
    bool CheckFileLength();
    void Finish();
    void SetFailed(const std::string& error);
    uint8_t* AcquireBlock();
    void ReleaseBlock(uint8_t* block);
    void Unlink();

    friend void UpdateWebStreams();

    VaravWebStream* m_Previous;
    VaravWebStream* m_Next;
    bool m_Listed;
    std::atomic<int> m_HeldBlocks;
    std::string m_CacheURL;
    int m_CacheVersion;
    std::atomic<int> m_LevelsReady;
    int m_ReferenceCount;
    std::atomic<int> m_BytesFed;
    int m_BundleInstanceID;
    uint32_t m_ExpectedCRC;
    std::atomic<bool> m_AllLevelsReady;
    std::atomic<bool> m_HeaderParsed;
    std::atomic<bool> m_StopRequested;
    std::atomic<bool> m_AllDataFed;
    std::atomic<bool> m_Finished;
    std::atomic<bool> m_Failed;
    mutable Mutex m_ErrorMutex;
    std::string m_Error;
    WebStreamHeader m_Header;
    Thread m_Thread;
    // Set and replaced by the worker under the list mutex; others read it under that mutex.
    std::shared_ptr<FileStream> m_FileStream;
    std::list<PendingBlock> m_Pending;
    Mutex m_PendingMutex;
};

// Once a frame: every listed stream in creation order.
void UpdateWebStreams();
// Spare blocks kept for the next streams.
int GetWebStreamSpareBlockCount();

// The spare blocks are freed with the engine's shutdown callbacks.
void RegisterWebStreamBlockShutdown();
