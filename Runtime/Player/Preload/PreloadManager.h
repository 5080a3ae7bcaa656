#pragma once
// The preload queue: long loading work runs on one background thread ("VaravPreload") and its
// main-thread part is finished in small steps from the player loop, so frames keep running while
// a level or a bundle asset loads. Operations are picked by priority (earliest queued among
// equals), performed on the loading thread, handed to the main thread through a semaphore when
// they have a main-thread part, and their waiters' callbacks run on the main thread.
//
// Every operation in the queue, current or finished holds one reference taken by AddToQueue; the
// queue releases it after the operation's callbacks have run (or after cancelling them in Stop).

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Runtime/Core/Misc/AsyncOperation.h"
#include "Runtime/Core/Scene/AwakeFromLoadQueue.h"
#include "Runtime/Core/Threads/AtomicOps.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/Core/Threads/Thread.h"

class PreloadManagerOperation : public AsyncOperation
{
public:
    PreloadManagerOperation() : m_Priority(0), m_Complete(false), m_Progress(0.0f), m_Cancelled(false) {}

    bool IsDone() override { return m_Complete.load(std::memory_order_acquire); }
    float GetProgress() override
    {
        float progress;
        __atomic_load(&m_Progress, &progress, __ATOMIC_ACQUIRE);
        return progress;
    }
    int GetPriority() override { return m_Priority.load(std::memory_order_relaxed); }
    void SetPriority(int priority) override { m_Priority.store(priority, std::memory_order_relaxed); }

    // The work on the loading thread.
    virtual void Perform() = 0;
    // The part that must run on the main thread; ends with the operation complete.
    virtual void IntegrateMainThread() = 0;
    virtual bool HasIntegrateMainThread() = 0;
    // True when the next UpdatePreloading must finish every queued operation at once.
    virtual bool MustCompleteNextFrame() { return false; }

    // Set when the queue dropped the operation before it ran (Stop): it will never complete, so
    // anything waiting for it must give up.
    bool WasCancelled() const { return m_Cancelled.load(std::memory_order_acquire); }
    void MarkCancelled() { m_Cancelled.store(true, std::memory_order_release); }

protected:
    void SetProgress(float progress) { __atomic_store(&m_Progress, &progress, __ATOMIC_RELEASE); }
    // The final progress is written before the completion flag, with a full barrier between, so
    // a reader that sees the operation done also sees its final progress.
    void Complete(float progress = 1.0f)
    {
        __atomic_store(&m_Progress, &progress, __ATOMIC_SEQ_CST);
        MemoryBarrier();
        m_Complete.store(true, std::memory_order_seq_cst);
    }
    // The loading progress record writes into this float.
    float* GetProgressOutput() { return &m_Progress; }

private:
    std::atomic<int> m_Priority;
    std::atomic<bool> m_Complete;
    float m_Progress;
    std::atomic<bool> m_Cancelled;
};

enum PreloadLoadMode
{
    kLoadLevelSingle = 0,
    kLoadLevelAdditive = 1,
    kLoadMainData = 2,
    kLoadAssetBundleAsset = 3
};

class PreloadLevelOperation : public PreloadManagerOperation
{
public:
    PreloadLevelOperation();
    ~PreloadLevelOperation() override;

    bool GetAllowSceneActivation() override { return m_AllowSceneActivation.load(std::memory_order_acquire); }
    void SetAllowSceneActivation(bool allow) override
    {
        m_AllowSceneActivation.store(allow, std::memory_order_release);
    }

    void Perform() override;
    void IntegrateMainThread() override;
    bool HasIntegrateMainThread() override { return !m_LevelPath.empty(); }
    bool MustCompleteNextFrame() override { return m_MustCompleteNextFrame; }

    // Filled before the operation is queued; read by the loading thread afterwards.
    std::vector<int32_t> m_PreloadAssets;
    int32_t m_LevelIndex;
    std::string m_LevelPath;
    std::string m_SharedAssetsPath;
    int32_t m_LoadMode;
    bool m_MustCompleteNextFrame;
    LoadedObjectAwakeQueue m_AwakeQueue;

    // The level objects chosen for reading (file order, managers filtered by mode); filled by Perform.
    static void SelectLevelObjects(const std::string& levelPath, int loadMode, std::vector<int32_t>& outPathIDs);

private:
    friend PreloadLevelOperation* CreateCompletedLoadOperation();
    void MarkComplete() { Complete(1.0f); }

    std::atomic<bool> m_AllowSceneActivation;
};

class UnloadUnusedAssetsOperation : public PreloadManagerOperation
{
public:
    void Perform() override {}
    void IntegrateMainThread() override;
    bool HasIntegrateMainThread() override { return true; }
};

// What the queue reaches in subsystems that may be absent (the managed runtime, textures, the
// procedural-material system, the unused-asset sweep). An entry not filled is skipped.
struct PreloadQueueServices
{
    // The managed domain of the calling thread, handed to the loading thread when it starts.
    void* (*getCurrentDomain)();
    void (*attachThreadToDomain)(void* domain);
    void (*detachCurrentThread)();
    void (*processPendingTextureUploads)();
    // False when the procedural-material system wants its integration step.
    bool (*substanceUpdate)();
    // Stopping only while the queue itself is stopped: the system then drops the generations
    // still waiting. A forced step of a load that must complete is no stop; its materials must
    // still generate.
    void (*substanceWakeAndIntegrate)(bool stopping);
    void (*substanceAdvanceLoadCounter)();
    void (*substanceWaitForLoadMaterials)(float* progress);
    // In place of UnloadUnusedAssets with managed references traced, when set.
    void (*unloadUnusedAssets)();
};
PreloadQueueServices& GetPreloadQueueServices();

class PreloadOperationQueue
{
public:
    PreloadOperationQueue();
    ~PreloadOperationQueue();
    PreloadOperationQueue(const PreloadOperationQueue&) = delete;
    PreloadOperationQueue& operator=(const PreloadOperationQueue&) = delete;

    void AddToQueue(PreloadManagerOperation* operation);
    void UpdatePreloading();
    void UpdatePreloadingStep(bool force);
    void WaitForAll();
    bool IsBusy();
    void LockPreloading();
    void UnlockPreloading();
    void SetLoadingPriority(int priority);
    int GetLoadingPriority() const { return m_LoadingPriority.load(std::memory_order_relaxed); }
    void Stop();

    // Seconds of integration per step for a loading priority.
    static double IntegrationBudgetSeconds(int loadingPriority);
    bool IsThreadRunning() const { return m_Thread.IsRunning(); }
    const char* GetThreadName() const { return m_Thread.GetName(); }

private:
    static int LoadingThreadEntry(void* queue);
    int RunLoadingThread();
    void DispatchFinished();
    bool AnyMustCompleteNextFrame();
    // The loading thread counts each point where the main thread has work again (a main-thread
    // part waiting, an operation finished); a waiter sleeps until the count moves or the time is up.
    uint64_t LoadingProgress();
    void NoteLoadingProgress();
    void WaitForLoadingProgress(uint64_t seen, double seconds);

    Thread m_Thread;
    std::unique_ptr<Semaphore> m_IntegrationSemaphore;
    std::unique_ptr<Semaphore> m_QueueSemaphore;
    Mutex m_QueueMutex;
    Mutex m_PerformMutex;
    std::vector<PreloadManagerOperation*> m_Queue;
    std::vector<PreloadManagerOperation*> m_Finished;
    PreloadManagerOperation* m_CurrentOperation;
    std::atomic<PreloadManagerOperation*> m_IntegratingOperation;
    void* m_ThreadDomain;
    // Kept here rather than in the thread, which stores a priority only while it runs: a setting
    // made before the loading thread starts is applied when it starts.
    std::atomic<int> m_LoadingPriority;
    // While Stop runs no step may start a new loading thread.
    bool m_Stopping;
    std::mutex m_ProgressMutex;
    std::condition_variable m_ProgressChanged;
    uint64_t m_ProgressCount = 0;
};

PreloadOperationQueue& GetPreloadOperationQueue();
PreloadOperationQueue* GetPreloadOperationQueueIfCreated();
void DestroyPreloadOperationQueue();
void StopPreloadOperationQueueIfCreated();

// Fills the fields, queues the operation and returns it with the caller's reference.
PreloadLevelOperation* CreatePreloadLevelOperation(const std::string& levelPath, const std::string& sharedAssetsPath,
                                                   int levelIndex, int loadMode, bool mustCompleteNextFrame);
// Queues an asset-bundle asset load of these objects (mode 3) and returns it with the caller's reference.
PreloadLevelOperation* CreatePreloadAssetsOperation(const int32_t* instanceIDs, size_t count);
UnloadUnusedAssetsOperation* CreateUnloadUnusedAssetsOperation();
// The sweep of unused assets with managed references traced, as level loads and requests run it.
void RunUnloadUnusedAssets();
// Already complete (progress 1) and not queued.
PreloadLevelOperation* CreateCompletedLoadOperation();

// Makes the player use this queue: its loading-level query, stop at quit, destruction at shutdown,
// the first-level load, and the preloading stage of the frame.
void InstallPreloadQueueIntoPlayer();
