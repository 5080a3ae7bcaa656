/*
 * Runs queued work in order, either on a thread belonging to the queue or by passing it to the
 * main run loop. With a thread of its own, async appends under the mutex and wakes Loop, which
 * takes one piece at a time and runs it unlocked. Two counters, work taken and work finished, let
 * drain wait for a point in the sequence rather than for an empty queue.
 */
#include "Platform/AVFoundation/DispatchQueue.h"

#include <pthread.h>

#include "Platform/HostKit/RunLoop.h"

namespace
{
class SerialDispatchQueue : public DispatchQueue
{
public:
    explicit SerialDispatchQueue(const char* label) : m_Label(label != nullptr ? label : "")
    {
        m_Thread = std::thread([this] { Loop(); });
    }
    ~SerialDispatchQueue() override
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Closing = true;
        }
        m_Wake.notify_all();
        // Loop returns only when closing is set and the queue is empty, so the join waits for the
        // work still queued.
        m_Thread.join();
    }

    const std::string& label() const override { return m_Label; }
    bool isMainQueue() const override { return false; }
    void async(Work work) override
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Work.push_back(std::move(work));
        }
        m_Wake.notify_all();
    }
    void drain() override
    {
        // On the queue's own thread the wait would be for the very work that is calling, and would
        // never end.
        if (std::this_thread::get_id() == m_Thread.get_id())
            return;
        std::unique_lock<std::mutex> lock(m_Mutex);
        // Work taken plus work still waiting is everything queued so far: with 3 taken and 2
        // waiting the target is 5, and work added later does not move it.
        const uint64_t target = m_Queued + m_Work.size();
        m_Done.wait(lock, [&] { return m_Ran >= target; });
    }

private:
    void Loop()
    {
        // The thread shows under the queue's name in a debugger (at most 15 characters).
        pthread_setname_np(pthread_self(), m_Label.substr(0, 15).c_str());
        std::unique_lock<std::mutex> lock(m_Mutex);
        for (;;)
        {
            m_Wake.wait(lock, [&] { return m_Closing || !m_Work.empty(); });
            if (m_Work.empty())
                return;
            Work work = std::move(m_Work.front());
            m_Work.pop_front();
            ++m_Queued;
            // Work runs without the mutex, so it may itself call async on this queue.
            lock.unlock();
            work();
            // Its captures are destroyed before the work counts as finished, so drain does not
            // return ahead of that.
            work = nullptr;
            lock.lock();
            ++m_Ran;
            m_Done.notify_all();
        }
    }

    std::string m_Label;
    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::condition_variable m_Done;
    std::deque<Work> m_Work;
    // Work taken off the queue, and work that finished.
    uint64_t m_Queued = 0;
    uint64_t m_Ran = 0;
    bool m_Closing = false;
    std::thread m_Thread;
};

class MainDispatchQueue : public DispatchQueue
{
public:
    const std::string& label() const override { return m_Label; }
    bool isMainQueue() const override { return true; }
    void async(Work work) override { HostRunLoop::PerformOnMainThread(std::move(work)); }
    void drain() override {}

private:
    std::string m_Label = "main";
};
} // namespace

std::shared_ptr<DispatchQueue> dispatch_queue_create(const char* label)
{
    return std::make_shared<SerialDispatchQueue>(label);
}

std::shared_ptr<DispatchQueue> dispatch_get_main_queue()
{
    static std::shared_ptr<DispatchQueue> queue = std::make_shared<MainDispatchQueue>();
    return queue;
}
