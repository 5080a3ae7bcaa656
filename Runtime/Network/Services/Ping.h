#pragma once
// ICMP echo pings, one at a time on a worker thread. A PingTime is shared by the script object,
// the queue and the worker: whoever holds it holds a reference, and the last release destroys it.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

class PingTime
{
public:
    // One reference, the creator's; time -1 and not done.
    explicit PingTime(const std::string& address);
    PingTime(const PingTime&) = delete;
    PingTime& operator=(const PingTime&) = delete;

    int GetTime() const;
    bool IsDone() const;
    std::string GetAddress() const;
    int GetReferenceCount() const;

    void Retain();
    // The last release destroys the record.
    void Release();

    void SetResult(int time, bool done);

    // Records alive in this process, for finding one that was never released.
    static int GetLiveCount();

private:
    ~PingTime();

    mutable std::mutex m_Lock;
    int32_t m_Time = -1;
    bool m_Done = false;
    std::string m_Address;
    int32_t m_References = 1;
};

enum
{
    kEchoRequestSize = 64,
    kPingReceiveTimeOutMs = 1000,
};

// The Internet checksum: the one's complement of the one's-complement sum of the 16-bit words.
uint16_t InternetChecksum(const uint8_t* data, size_t length);
// Type 8, code 0, the checksum, identifier 0, sequence 0, 55 bytes of 'X' and a zero byte.
std::array<uint8_t, kEchoRequestSize> BuildEchoRequest();

// One ping, start to end, on the calling thread; it releases the worker's reference at the end.
// Every way it can fail finishes the ping with time -1, so no ping waits for ever.
void RunPing(PingTime& ping);

// The pings of one manager: at most one runs; the others wait in order, and the frame update
// starts the next one when the worker is idle. Used from the main thread only.
class PingQueue
{
public:
    PingQueue() = default;
    ~PingQueue();
    PingQueue(const PingQueue&) = delete;
    PingQueue& operator=(const PingQueue&) = delete;

    // Takes a reference; runs the ping now when the worker is idle, else queues it.
    void Start(PingTime& ping);
    // Starts the first waiting ping when the worker has finished.
    void FrameUpdate();
    // Waits for the running ping to end.
    void WaitForWorker();
    bool IsWorkerRunning() const { return m_Running.load(); }
    size_t GetWaitingCount() const { return m_Waiting.size(); }

private:
    void Run(PingTime& ping);

    std::deque<PingTime*> m_Waiting;
    std::thread m_Worker;
    std::atomic<bool> m_Running{false};
};
