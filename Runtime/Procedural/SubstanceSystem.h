#pragma once
// The procedural material system: one kit context, the worker thread "VaravSubstanceThread" and
// the queues a procedural material travels through. Input changes wait in the pending-input list,
// unlinked materials in the link queue, linked ones in the waiting queue; one request at a time is
// generated on the worker, and finished requests wait in the finished list until the main thread
// uploads their outputs (at most 40 per call). Created and destroyed by the class callbacks of
// SubstanceArchive.
//
// Locks: each list has its own mutex; the only nestings are waiting -> current, pending input ->
// waiting, animated list -> link pass -> link queue, and link pass -> link queue / pending input /
// waiting.

#include <atomic>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "Platform/ProceduralTextureKit/ProceduralTextureKit.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Procedural/ProceduralMaterial.h"

class ProceduralTexture;
class SubstanceArchive;

struct SubstanceRequest
{
    explicit SubstanceRequest(ProceduralMaterial* m) : material(m) {}
    ProceduralMaterial* material;
    std::map<std::string, SubstanceValueRecord> inputs;
    SubstanceOutputs outputs;
};

enum
{
    kSubstanceRequestsPerWake = 40,
    kSubstanceIntegrationsPerCall = 40,
    kSubstanceThreadPriorityLow = 0,
    kSubstanceThreadPriorityNormal = 2
};

// The progress a waiting level load reports.
struct SubstanceLoadProgress
{
    int total = 0;
    int done = 0;
};

class SubstanceSystem
{
public:
    SubstanceSystem();
    ~SubstanceSystem();
    SubstanceSystem(const SubstanceSystem&) = delete;
    SubstanceSystem& operator=(const SubstanceSystem&) = delete;

    void QueueInputChange(ProceduralMaterial* material, const std::string& name, const SubstanceValueRecord& value);
    void QueueForGeneration(ProceduralMaterial* material);
    void QueueForLinking(ProceduralMaterial* material);
    void QueueClearCache(ProceduralMaterial* material);
    // A linked material that must be linked again (a constant input changed): into the link queue
    // only, so that it can be asked from under the inputs lock and from the worker.
    void QueueForRelink(ProceduralMaterial* material);
    void RegisterAnimated(ProceduralMaterial* material);
    void TakeBudget();
    void SetCurrentOutputs(const SubstanceOutputs& outputs);
    void WakeAndIntegrate(bool stopping);
    bool IsLoadBatchDone();
    void WaitForLoadBatch(SubstanceLoadProgress* progress);
    bool IsProcessing(ProceduralMaterial* material);
    void WaitForMaterial(ProceduralMaterial* material);
    bool IsIdle();
    void WaitUntilIdle();
    void ClearWaiting();
    void SetProcessorUsage(int usage);
    int GetProcessorUsage() const { return m_ProcessorUsage.load(); }
    void RemoveMaterial(ProceduralMaterial* material);
    void RemoveTexture(ProceduralTexture* texture);
    void RemoveArchive(SubstanceArchive* archive);

    // The load-batch counter: a level load's preload step advances it on the preload thread, and
    // every procedural material takes its value when it is made.
    void AdvanceLoadBatch() { m_LoadBatch.fetch_add(1); }
    int GetLoadBatch() const { return m_LoadBatch.load(); }

    SubstanceContext* GetContext() const { return m_Context; }
    // Linked UID -> the texture receiving it, for the generation under way (worker).
    std::map<uint32_t, ProceduralTexture*>& GetOutputRouting() { return m_OutputRouting; }
    ProceduralMaterial* GetCurrentMaterial();
    void SetMemoryBudget(ProceduralMaterial* material, bool working, bool raising);
    // Links a batch as one pass (worker, or the main thread for a lone relink).
    void PackSubstances(const std::vector<ProceduralMaterial*>& materials);
    Thread& GetWorkerThread() { return m_Thread; }
    // Tests: the pending-input, link and waiting lists' sizes.
    size_t GetPendingInputCount();
    size_t GetLinkQueueCount();
    size_t GetWaitingCount();
    size_t GetFinishedCount();
    bool IsBusyWaiting() const { return m_BusyWaiting.load(); }
    // Tests: the worker has taken every post and ended the cycle they started, so it waits for
    // the next. The takes are read first: once they match the posts, a worker seen asleep
    // afterwards can only have gone to sleep after its last take.
    bool IsWorkerAsleep()
    {
        const uint64_t taken = m_WakesTaken.load();
        return m_WorkerAsleep.load() && taken == m_WakesPosted.load();
    }

    // Kit callbacks (worker thread, inside Start).
    static void* OnMalloc(size_t bytes, size_t alignment);
    static void OnFree(void* memory);
    static void OnTextureInputRequest(SubstanceHandle* handle, void* userData, unsigned inputIndex, unsigned reserved,
                                      SubstanceTextureInput* texture);
    static void OnTextureInputRelease(SubstanceHandle*, void*, unsigned, unsigned, SubstanceTextureInput*) {}
    static void OnRaiseBudget(SubstanceHandle* handle);
    static void OnOutputComputed(SubstanceHandle* handle, unsigned outputIndex);

private:
    static int ThreadMain(void* system);
    // Whether a material that matches is in any list or is the current one.
    template <class Matches>
    bool AnyInSystem(bool withPendingInputs, Matches matches);
    void WakeWorker()
    {
        m_WakesPosted.fetch_add(1);
        m_Wake.Signal();
    }
    void ProcessNext();
    void LinkPending();
    void DestroyRequest(SubstanceRequest* request, bool freeOutputs);
    // Destroys, under the list's mutex, the requests of the list that `matches` picks.
    template <class Matches>
    void DropRequests(std::list<SubstanceRequest*>& list, Mutex& mutex, Matches matches);
    // Drops every trace of the materials `matches` picks: the animated list, the link queue, their
    // requests and the budget. Their finished requests go once no generation `blocks` picks is
    // under way.
    template <class Matches, class Blocks>
    void RemoveWhere(Matches matches, Blocks blocks);
    static void FreeOutputs(SubstanceOutputs& outputs);
    void InstallPlayerHooks();

    SubstanceContext* m_Context;
    std::map<uint32_t, ProceduralTexture*> m_OutputRouting;
    std::atomic<int> m_LoadBatch;
    std::list<SubstanceRequest*> m_PendingInputs;
    std::list<SubstanceRequest*> m_Waiting;
    std::list<SubstanceRequest*> m_Finished;
    std::vector<ProceduralMaterial*> m_LinkQueue;
    Thread m_Thread;
    Mutex m_WaitingMutex;
    Mutex m_FinishedMutex;
    Mutex m_CurrentMutex;
    Mutex m_LinkQueueMutex;
    Mutex m_PendingInputMutex;
    SubstanceRequest* m_Current;
    // The current request's material: it outlives the request, which the main thread destroys
    // once it is finished.
    ProceduralMaterial* m_CurrentMaterial;
    ProceduralMaterial* m_BudgetOwner;
    Mutex m_BudgetMutex;
    std::vector<ProceduralMaterial*> m_Animated;
    std::atomic<int> m_ProcessorUsage;
    Mutex m_LinkPassMutex;
    Mutex m_AnimatedMutex;
    std::atomic<bool> m_BusyWaiting;
    std::atomic<bool> m_WorkerAsleep{false};
    std::atomic<uint64_t> m_WakesPosted{0};
    std::atomic<uint64_t> m_WakesTaken{0};
    Semaphore m_Wake;
};

SubstanceSystem* GetSubstanceSystem();
void CreateSubstanceSystem();
void DestroySubstanceSystem();
