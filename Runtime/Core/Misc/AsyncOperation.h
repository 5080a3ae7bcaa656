#pragma once
// Base of the engine's asynchronous operations. The reference count starts at 1 for the creator;
// the last Release deletes the operation. The waiting script registers a completion callback that
// runs once, followed by its clean-up.

#include <atomic>
#include <cstdint>

class AsyncOperation
{
public:
    typedef void (*CompletionCallback)(void* userData);

    AsyncOperation() : m_RefCount(1), m_Completion(nullptr), m_Cleanup(nullptr), m_UserData(nullptr) {}
    virtual ~AsyncOperation() {}
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;

    virtual bool IsDone() = 0;
    virtual float GetProgress() = 0;

    void Retain() { m_RefCount.fetch_add(1); }
    void Release()
    {
        if (m_RefCount.fetch_sub(1) == 1)
            delete this;
    }
    int GetRefCount() const { return m_RefCount.load(); }

    void SetCompletionCallback(CompletionCallback completion, CompletionCallback cleanup, void* userData)
    {
        m_Completion = completion;
        m_Cleanup = cleanup;
        m_UserData = userData;
    }
    // Nothing when no callback is registered.
    void InvokeCompletionCallback()
    {
        if (m_Completion == nullptr)
            return;
        CompletionCallback completion = m_Completion;
        CompletionCallback cleanup = m_Cleanup;
        void* userData = m_UserData;
        m_Completion = nullptr;
        m_Cleanup = nullptr;
        m_UserData = nullptr;
        completion(userData);
        if (cleanup != nullptr)
            cleanup(userData);
    }

private:
    std::atomic<int> m_RefCount;
    CompletionCallback m_Completion;
    CompletionCallback m_Cleanup;
    void* m_UserData;
};
