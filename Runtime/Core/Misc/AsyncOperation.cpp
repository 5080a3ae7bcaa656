#include "Runtime/Core/Misc/AsyncOperation.h"

#include "Runtime/Core/BaseClasses/PPtr.h"

AsyncOperation::AsyncOperation()
    : m_RefCount(1),
      m_CompletionCallback(nullptr),
      m_NativeCompletionCallback(nullptr),
      m_CleanupCallback(nullptr),
      m_CallbackUserData(nullptr),
      m_CallbackBehaviour(0)
{
}

AsyncOperation::~AsyncOperation() = default;

void AsyncOperation::Retain()
{
    m_RefCount.fetch_add(1, std::memory_order_seq_cst);
}

void AsyncOperation::Release()
{
    // The finaliser thread and the main thread may race here; seq_cst makes the last decrement see
    // every write the other owners made before theirs.
    if (m_RefCount.fetch_sub(1, std::memory_order_seq_cst) == 1)
        delete this;
}

void AsyncOperation::SetCompletionCallback(CompletionCallback completion, Object* behaviour, void* userData,
                                           CleanupCallback cleanup)
{
    m_CompletionCallback = completion;
    m_NativeCompletionCallback = nullptr;
    m_CleanupCallback = cleanup;
    m_CallbackUserData = userData;
    m_CallbackBehaviour = behaviour != nullptr ? behaviour->GetInstanceID() : 0;
}

void AsyncOperation::SetCompletionCallback(NativeCompletionCallback completion, CleanupCallback cleanup, void* userData)
{
    m_CompletionCallback = nullptr;
    m_NativeCompletionCallback = completion;
    m_CleanupCallback = cleanup;
    m_CallbackUserData = userData;
    m_CallbackBehaviour = 0;
}

void AsyncOperation::ClearRegistration()
{
    m_CompletionCallback = nullptr;
    m_NativeCompletionCallback = nullptr;
    m_CleanupCallback = nullptr;
    m_CallbackUserData = nullptr;
    m_CallbackBehaviour = 0;
}

void AsyncOperation::InvokeCompletionCallback()
{
    if (!HasCompletionCallback())
        return;
    // Consumed before anything runs: a callback that resumes a coroutine may release this operation
    // or register a new waiter, and neither must see the old registration.
    const CompletionCallback completion = m_CompletionCallback;
    const NativeCompletionCallback nativeCompletion = m_NativeCompletionCallback;
    const CleanupCallback cleanup = m_CleanupCallback;
    void* const userData = m_CallbackUserData;
    const int32_t behaviourID = m_CallbackBehaviour;
    ClearRegistration();

    if (nativeCompletion != nullptr)
        nativeCompletion(userData);
    else if (Object* behaviour = PPtr<Object>(behaviourID).Deref())
        completion(behaviour, userData);
    if (cleanup != nullptr)
        cleanup(userData);
}

void AsyncOperation::CancelCompletionCallback()
{
    if (!HasCompletionCallback())
        return;
    const CleanupCallback cleanup = m_CleanupCallback;
    void* const userData = m_CallbackUserData;
    ClearRegistration();
    if (cleanup != nullptr)
        cleanup(userData);
}
