#pragma once
// Base of every piece of work a script can start and then wait for: level loads, bundle loads and
// creation, unloading of unused assets, cached downloads, authorisation requests.
//
// Ownership: the creator holds the first reference; a managed handle, the preload queue and a
// waiting coroutine each hold one of their own. Any thread may Release; the last one deletes the
// operation on that thread. The reference count is the only state shared between threads.
//
// Completion: at most one waiter registers a completion callback. It is consumed by
// InvokeCompletionCallback (the operation finished) or CancelCompletionCallback (the operation is
// dropped unfinished); either runs the waiter's cleanup, so the waiter's data never dangles.
// Registration, invocation and cancellation happen on the main thread only.
//
// Subclasses that finish on another thread write their final progress, then a release barrier,
// then their completion flag, so a reader that sees IsDone also sees the final progress.

#include <atomic>
#include <cstdint>

class Object;

class AsyncOperation
{
public:
    // behaviour is the live object the waiter named; it is never null when this runs.
    typedef void (*CompletionCallback)(Object* behaviour, void* userData);
    typedef void (*CleanupCallback)(void* userData);
    // For native waiters that have no behaviour to outlive: called with the user data alone.
    typedef void (*NativeCompletionCallback)(void* userData);

    AsyncOperation();
    virtual ~AsyncOperation();
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;

    // True exactly once finished, and from then on.
    virtual bool IsDone() = 0;
    // 0 to 1.
    virtual float GetProgress() = 0;
    virtual int GetPriority() { return 0; }
    virtual void SetPriority(int) {}
    virtual bool GetAllowSceneActivation() { return true; }
    virtual void SetAllowSceneActivation(bool) {}

    void Retain();
    void Release();
    int GetRefCount() const { return m_RefCount.load(std::memory_order_acquire); }

    // Stores the waiter: the behaviour is kept by instance ID (0 for null), so a behaviour destroyed
    // before completion is skipped. All four null clears a registration without running anything.
    void SetCompletionCallback(CompletionCallback completion, Object* behaviour, void* userData, CleanupCallback cleanup);
    void SetCompletionCallback(NativeCompletionCallback completion, CleanupCallback cleanup, void* userData);

    bool HasCompletionCallback() const { return m_CompletionCallback != nullptr || m_NativeCompletionCallback != nullptr; }
    int32_t GetCallbackBehaviourInstanceID() const { return m_CallbackBehaviour; }

    // Main thread, once finished. Runs the completion callback when its behaviour still exists, then
    // the cleanup; the registration is consumed first, so a second call does nothing.
    void InvokeCompletionCallback();
    // Main thread, for an operation dropped unfinished: only the cleanup runs.
    void CancelCompletionCallback();

private:
    void ClearRegistration();

    std::atomic<int32_t> m_RefCount;
    CompletionCallback m_CompletionCallback;
    NativeCompletionCallback m_NativeCompletionCallback;
    CleanupCallback m_CleanupCallback;
    void* m_CallbackUserData;
    int32_t m_CallbackBehaviour;
};
