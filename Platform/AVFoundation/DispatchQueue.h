#pragma once
// Serial work queues as the capture output delivers on: a queue of its own runs its work in order
// on one thread named after it; the main queue hands its work to the main run loop.

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class DispatchQueue
{
public:
    typedef std::function<void()> Work;

    virtual ~DispatchQueue() {}
    virtual const std::string& label() const = 0;
    virtual bool isMainQueue() const = 0;
    // Any thread; runs after the work queued before it.
    virtual void async(Work work) = 0;
    // Returns once every piece of work queued before it has run. Not on the queue's own thread,
    // and on the main queue a no-op (its work runs on the caller's own thread, later).
    virtual void drain() = 0;
};

// A serial queue with a thread of its own; the thread ends with the last reference, after the
// work still queued has run. Its own work never holds a reference to it.
std::shared_ptr<DispatchQueue> dispatch_queue_create(const char* label);
std::shared_ptr<DispatchQueue> dispatch_get_main_queue();
