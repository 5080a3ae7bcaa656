#include "Runtime/Player/Preload/PreloadManager.h"

#include <algorithm>
#include <chrono>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Player/Player.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/UnloadUnusedAssets.h"
#include "Runtime/Serialize/PersistentManager.h"

namespace
{
PreloadQueueServices gPreloadServices = {};
PreloadOperationQueue* gQueue = nullptr;

const uint32_t kLoadingThreadStackSize = 512 * 1024;
const double kStepSleepSeconds = 0.001;
const double kWaitForAllIdleSleepSeconds = 0.020;
const double kLockPreloadingSleepSeconds = 0.004;
const double kStopSleepSeconds = 0.010;
}

PreloadQueueServices& GetPreloadQueueServices()
{
    return gPreloadServices;
}

PreloadOperationQueue::PreloadOperationQueue()
    : m_IntegrationSemaphore(new Semaphore()), m_QueueSemaphore(new Semaphore()), m_CurrentOperation(nullptr),
      m_IntegratingOperation(nullptr), m_ThreadDomain(nullptr), m_LoadingPriority(kNormalPriority), m_Stopping(false)
{
    m_Thread.SetName("VaravPreload");
    // The loading thread attaches to the scripting runtime.
    m_Thread.SetStartsOnKeptStack(true);
}

PreloadOperationQueue::~PreloadOperationQueue()
{
    Stop();
}

double PreloadOperationQueue::IntegrationBudgetSeconds(int loadingPriority)
{
    switch (loadingPriority)
    {
    case kLowPriority: return 0.002;
    case kBelowNormalPriority: return 0.004;
    case kNormalPriority: return 0.010;
    case kHighPriority: return 0.050;
    default: return 0.004;
    }
}

void PreloadOperationQueue::AddToQueue(PreloadManagerOperation* operation)
{
    Mutex::AutoLock lock(m_QueueMutex);
    operation->Retain();
    m_Queue.push_back(operation);
    m_QueueSemaphore->Signal();
}

int PreloadOperationQueue::LoadingThreadEntry(void* queue)
{
    return static_cast<PreloadOperationQueue*>(queue)->RunLoadingThread();
}

int PreloadOperationQueue::RunLoadingThread()
{
    const bool attached = m_ThreadDomain != nullptr && gPreloadServices.attachThreadToDomain != nullptr;
    if (attached)
        gPreloadServices.attachThreadToDomain(m_ThreadDomain);
    m_ThreadDomain = nullptr;

    while (!m_Thread.IsQuitSignaled())
    {
        m_QueueMutex.Lock();
        if (m_Queue.empty())
        {
            // A fresh semaphore drops the wake-ups of additions that this loop has already taken.
            m_QueueSemaphore.reset();
            m_QueueSemaphore.reset(new Semaphore());
            Semaphore* wake = m_QueueSemaphore.get();
            m_QueueMutex.Unlock();
            wake->WaitForSignal();
            continue;
        }
        size_t chosen = 0;
        for (size_t i = 1; i < m_Queue.size(); ++i)
            if (m_Queue[i]->GetPriority() > m_Queue[chosen]->GetPriority())
                chosen = i;
        PreloadManagerOperation* operation = m_Queue[chosen];
        m_Queue.erase(m_Queue.begin() + static_cast<std::ptrdiff_t>(chosen));
        m_CurrentOperation = operation;
        m_QueueMutex.Unlock();

        m_PerformMutex.Lock();
        operation->Perform();
        if (operation->HasIntegrateMainThread())
        {
            m_IntegratingOperation.store(operation, std::memory_order_seq_cst);
            m_PerformMutex.Unlock();
            NoteLoadingProgress();
            m_IntegrationSemaphore->WaitForSignal();
            m_PerformMutex.Lock();
        }
        // The perform lock goes first: while it is held the queue counts as busy, and once the
        // operation is off the current slot nothing of it runs any more.
        m_PerformMutex.Unlock();
        m_QueueMutex.Lock();
        m_Finished.push_back(operation);
        m_CurrentOperation = nullptr;
        m_QueueMutex.Unlock();
        NoteLoadingProgress();
    }

    if (attached && gPreloadServices.detachCurrentThread != nullptr)
        gPreloadServices.detachCurrentThread();
    return 0;
}

void PreloadOperationQueue::UpdatePreloadingStep(bool force)
{
    Thread::Sleep(kStepSleepSeconds);

    if (!m_Stopping && !m_Thread.IsRunning())
    {
        bool queued;
        {
            Mutex::AutoLock lock(m_QueueMutex);
            queued = !m_Queue.empty();
        }
        if (queued)
        {
            // A thread that ended (Stop) is joined before a new one takes its place.
            m_Thread.WaitForExit(false);
            m_ThreadDomain = gPreloadServices.getCurrentDomain != nullptr ? gPreloadServices.getCurrentDomain() : nullptr;
            m_Thread.Run(&LoadingThreadEntry, this, kLoadingThreadStackSize);
            m_Thread.SetPriority(m_LoadingPriority.load(std::memory_order_relaxed));
        }
    }

    if (gPreloadServices.processPendingTextureUploads != nullptr)
        gPreloadServices.processPendingTextureUploads();
    if (gPreloadServices.substanceUpdate != nullptr && !gPreloadServices.substanceUpdate() &&
        gPreloadServices.substanceWakeAndIntegrate != nullptr)
        gPreloadServices.substanceWakeAndIntegrate(m_Stopping);

    if (PersistentManager* persistent = GetPersistentManagerPtr())
        persistent->IntegrateWithTimeLimit(IntegrationBudgetSeconds(GetLoadingPriority()));

    PreloadManagerOperation* integrating = m_IntegratingOperation.load(std::memory_order_seq_cst);
    if (integrating != nullptr && (force || integrating->GetAllowSceneActivation()))
    {
        m_IntegratingOperation.store(nullptr, std::memory_order_seq_cst);
        integrating->IntegrateMainThread();
        MemoryBarrier();
        m_IntegrationSemaphore->Signal();
    }

    DispatchFinished();
}

void PreloadOperationQueue::DispatchFinished()
{
    // The list is taken whole and dispatched outside the lock: a callback may queue new work or
    // step the queue again.
    std::vector<PreloadManagerOperation*> finished;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        if (m_Finished.empty())
            return;
        finished.swap(m_Finished);
    }
    for (PreloadManagerOperation* operation : finished)
    {
        operation->InvokeCompletionCallback();
        operation->Release();
    }
}

bool PreloadOperationQueue::AnyMustCompleteNextFrame()
{
    Mutex::AutoLock lock(m_QueueMutex);
    if (m_CurrentOperation != nullptr && m_CurrentOperation->MustCompleteNextFrame())
        return true;
    for (PreloadManagerOperation* operation : m_Queue)
        if (operation->MustCompleteNextFrame())
            return true;
    return false;
}

void PreloadOperationQueue::UpdatePreloading()
{
    if (AnyMustCompleteNextFrame())
        WaitForAll();
    else
        UpdatePreloadingStep(false);
}

void PreloadOperationQueue::WaitForAll()
{
    // The steps are forced: the loading thread performs one operation at a time, so work queued
    // behind an operation whose scene activation is refused could otherwise never finish.
    while (IsBusy())
    {
        // A callback run by Stop may wait here; no thread will start to take the queued work.
        if (m_Stopping && !m_Thread.IsRunning())
            break;
        // Taken before the step: progress made while it runs ends the idle wait at once.
        const uint64_t seen = LoadingProgress();
        UpdatePreloadingStep(true);
        PersistentManager* persistent = GetPersistentManagerPtr();
        // The idle wait ends as soon as the loading thread hands work back, not a whole idle
        // period later: the first level is loaded this way before the first frame.
        if (IsBusy() && (persistent == nullptr || !persistent->HasObjectsToIntegrate()))
            WaitForLoadingProgress(seen, kWaitForAllIdleSleepSeconds);
    }
    DispatchFinished();
}

uint64_t PreloadOperationQueue::LoadingProgress()
{
    std::lock_guard<std::mutex> lock(m_ProgressMutex);
    return m_ProgressCount;
}

void PreloadOperationQueue::NoteLoadingProgress()
{
    {
        std::lock_guard<std::mutex> lock(m_ProgressMutex);
        ++m_ProgressCount;
    }
    m_ProgressChanged.notify_all();
}

void PreloadOperationQueue::WaitForLoadingProgress(uint64_t seen, double seconds)
{
    std::unique_lock<std::mutex> lock(m_ProgressMutex);
    m_ProgressChanged.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return m_ProgressCount != seen; });
}

bool PreloadOperationQueue::IsBusy()
{
    if (m_PerformMutex.IsLocked())
        return true;
    Mutex::AutoLock lock(m_QueueMutex);
    return m_CurrentOperation != nullptr || !m_Queue.empty();
}

void PreloadOperationQueue::LockPreloading()
{
    while (!m_PerformMutex.TryLock())
    {
        UpdatePreloadingStep(false);
        Thread::Sleep(kLockPreloadingSleepSeconds);
    }
}

void PreloadOperationQueue::UnlockPreloading()
{
    m_PerformMutex.Unlock();
}

void PreloadOperationQueue::SetLoadingPriority(int priority)
{
    m_LoadingPriority.store(priority, std::memory_order_relaxed);
    m_Thread.SetPriority(priority);
}

void PreloadOperationQueue::Stop()
{
    m_Stopping = true;
    m_Thread.SignalQuit();
    while (m_Thread.IsRunning())
    {
        UpdatePreloadingStep(true);
        {
            Mutex::AutoLock lock(m_QueueMutex);
            m_QueueSemaphore->Signal();
        }
        Thread::Sleep(kStopSleepSeconds);
    }
    m_Thread.WaitForExit(true);
    DispatchFinished();

    std::vector<PreloadManagerOperation*> dropped;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        dropped.swap(m_Queue);
        m_ThreadDomain = nullptr;
    }
    for (PreloadManagerOperation* operation : dropped)
    {
        // The waiter of a dropped operation gets its cleanup, never its completion.
        operation->MarkCancelled();
        operation->CancelCompletionCallback();
        operation->Release();
    }
    m_Stopping = false;
}

PreloadOperationQueue& GetPreloadOperationQueue()
{
    if (gQueue == nullptr)
        gQueue = VARAV_NEW(PreloadOperationQueue, kMemManager)();
    return *gQueue;
}

PreloadOperationQueue* GetPreloadOperationQueueIfCreated()
{
    return gQueue;
}

void DestroyPreloadOperationQueue()
{
    if (gQueue == nullptr)
        return;
    PreloadOperationQueue* queue = gQueue;
    queue->Stop();
    gQueue = nullptr;
    VARAV_DELETE(queue, kMemManager);
}

void StopPreloadOperationQueueIfCreated()
{
    if (gQueue != nullptr)
        gQueue->Stop();
}

UnloadUnusedAssetsOperation* CreateUnloadUnusedAssetsOperation()
{
    UnloadUnusedAssetsOperation* operation = new UnloadUnusedAssetsOperation();
    GetPreloadOperationQueue().AddToQueue(operation);
    return operation;
}

void UnloadUnusedAssetsOperation::IntegrateMainThread()
{
    RunUnloadUnusedAssets();
    Complete(1.0f);
}

void RunUnloadUnusedAssets()
{
    if (gPreloadServices.unloadUnusedAssets != nullptr)
        gPreloadServices.unloadUnusedAssets();
    else
        UnloadUnusedAssets(true);
}

namespace
{
bool IsPreloadQueueBusy()
{
    PreloadOperationQueue* queue = GetPreloadOperationQueueIfCreated();
    return queue != nullptr && queue->IsBusy();
}

void UpdatePreloadingStage()
{
    GetPreloadOperationQueue().UpdatePreloading();
}

// The first level is read on the loading thread like any other, but the player waits for it.
void LoadMainDataThroughQueue(const std::string& levelPath, const std::string& sharedAssetsPath)
{
    PreloadLevelOperation* operation = CreatePreloadLevelOperation(levelPath, sharedAssetsPath, 0, kLoadMainData, true);
    GetPreloadOperationQueue().WaitForAll();
    operation->Release();
}
}

void InstallPreloadQueueIntoPlayer()
{
    PlayerServices& services = GetPlayerServices();
    services.isPreloadQueueBusy = &IsPreloadQueueBusy;
    services.stopPreloadQueue = &StopPreloadOperationQueueIfCreated;
    services.destroyPreloadQueue = &DestroyPreloadOperationQueue;
    services.loadMainDataLevel = &LoadMainDataThroughQueue;
    GetPlayerLoopStages().updatePreloading = &UpdatePreloadingStage;
}
