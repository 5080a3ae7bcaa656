/*
 * Runs procedural material generation on a worker thread and hands the results back to the main
 * thread. A material moves through pending input changes, the link queue, the waiting queue, the
 * current request and the finished list, and each of these has its own mutex. The worker links and
 * generates when it is woken, while WakeAndIntegrate wakes it and uploads finished pixels. The
 * kit's static callbacks find their way back through the global system pointer and the current
 * material. The wait and removal functions rely on a material staying visible somewhere on that
 * path until its work is done.
 */
#include "Runtime/Procedural/SubstanceSystem.h"

#include <algorithm>
#include <cstdio>

#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Startup/ShellServices.h"
#include "Runtime/Core/Threads/ThreadUtility.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/Preload/PreloadManager.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Runtime/Procedural/ProceduralTexture.h"
#include "Runtime/Procedural/SubstanceArchive.h"

namespace
{
SubstanceSystem* g_SubstanceSystem = nullptr;

// The kit registers every callback through one function pointer type, so the cast removes the
// compiler's check of the signature. Each function passed here must itself have the parameters the
// kit uses for that callback kind.
template <class F>
SubstanceCallbackFunction Callback(F function)
{
    return reinterpret_cast<SubstanceCallbackFunction>(function);
}

SubstanceRequest* FindRequest(std::list<SubstanceRequest*>& list, ProceduralMaterial* material)
{
    for (SubstanceRequest* request : list)
        if (request->material == material)
            return request;
    return nullptr;
}

// Materials with these two loading behaviors are linked in play mode but not generated, unless
// kProceduralFlagForceGeneration is set on them. LinkPending makes that choice; QueueForGeneration
// and ProcessNext set the flag.
bool IsSkippedUntilForced(int behavior)
{
    return behavior == kProceduralLoadingNothing || behavior == kProceduralLoadingDoNothingAndCache;
}

// The player's waiting slots.
void PlayerLoopWakeAndIntegrate()
{
    if (SubstanceSystem* system = GetSubstanceSystem())
        system->WakeAndIntegrate(false);
}
// True means there is nothing to wait for, so with no system the preload queue is not held up.
bool PreloadSubstanceUpdate()
{
    SubstanceSystem* system = GetSubstanceSystem();
    return system == nullptr || system->IsLoadBatchDone();
}
void PreloadWakeAndIntegrate(bool stopping)
{
    if (SubstanceSystem* system = GetSubstanceSystem())
        system->WakeAndIntegrate(stopping);
}
void PreloadAdvanceLoadCounter()
{
    if (SubstanceSystem* system = GetSubstanceSystem())
        system->AdvanceLoadBatch();
}
void PreloadWaitForLoadMaterials(float* progress)
{
    SubstanceSystem* system = GetSubstanceSystem();
    if (system == nullptr)
        return;
    // The level's own progress is the operation's; the wait keeps its count of linked materials
    // to itself rather than moving the level towards done before it is.
    (void)progress;
    SubstanceLoadProgress record;
    system->WaitForLoadBatch(&record);
}
} // namespace

SubstanceSystem* GetSubstanceSystem()
{
    return g_SubstanceSystem;
}

void CreateSubstanceSystem()
{
    if (g_SubstanceSystem == nullptr)
        g_SubstanceSystem = VARAV_NEW(SubstanceSystem, kMemSubstance)();
}

void DestroySubstanceSystem()
{
    if (g_SubstanceSystem == nullptr)
        return;
    SubstanceSystem* system = g_SubstanceSystem;
    VARAV_DELETE(system, kMemSubstance);
    // Cleared only after the destructor has joined the worker, because callbacks of a generation
    // still running look the system up through this pointer.
    g_SubstanceSystem = nullptr;
}

SubstanceSystem::SubstanceSystem()
    : m_Context(nullptr), m_LoadBatch(0), m_Current(nullptr), m_CurrentMaterial(nullptr), m_BudgetOwner(nullptr), m_ProcessorUsage(1), m_BusyWaiting(false)
{
    // The context and its callbacks are set up before the thread starts, so the worker never runs
    // against a half-prepared context.
    SubstanceEngineApi::InitContext(&m_Context, this, kSubstanceEngineVersion, 0);
    SubstanceEngineApi::SetContextCallback(m_Context, kSubstanceCallbackMalloc, Callback(&SubstanceSystem::OnMalloc));
    SubstanceEngineApi::SetContextCallback(m_Context, kSubstanceCallbackFree, Callback(&SubstanceSystem::OnFree));
    SubstanceEngineApi::SetContextCallback(m_Context, kSubstanceCallbackTextureInputRequest, Callback(&SubstanceSystem::OnTextureInputRequest));
    SubstanceEngineApi::SetContextCallback(m_Context, kSubstanceCallbackTextureInputRelease, Callback(&SubstanceSystem::OnTextureInputRelease));
    SubstanceEngineApi::SetContextCallback(m_Context, kSubstanceCallbackRaiseBudget, Callback(&SubstanceSystem::OnRaiseBudget));
    SubstanceEngineApi::SetContextCallback(m_Context, kSubstanceCallbackOutputComputed, Callback(&SubstanceSystem::OnOutputComputed));
    m_Thread.SetName("VaravSubstanceThread");
    m_Thread.Run(&SubstanceSystem::ThreadMain, this);
    m_Thread.SetPriority(kSubstanceThreadPriorityLow);
    InstallPlayerHooks();
}

SubstanceSystem::~SubstanceSystem()
{
    PlayerLoopStages& stages = GetPlayerLoopStages();
    // A hook is cleared only if it still points at this file's function, so a replacement
    // installed by someone else survives.
    if (stages.substanceWakeAndIntegrate == &PlayerLoopWakeAndIntegrate)
        stages.substanceWakeAndIntegrate = nullptr;
    PreloadQueueServices& services = GetPreloadQueueServices();
    // The four preload hooks are installed together, so the first one stands for the whole set.
    if (services.substanceUpdate == &PreloadSubstanceUpdate)
    {
        services.substanceUpdate = nullptr;
        services.substanceWakeAndIntegrate = nullptr;
        services.substanceAdvanceLoadCounter = nullptr;
        services.substanceWaitForLoadMaterials = nullptr;
    }
    // The quit signal has to come before the wake. A worker woken first could test the flag too
    // early, go back to sleep and leave WaitForExit hanging.
    m_Thread.SignalQuit();
    WakeWorker();
    m_Thread.WaitForExit(true);
    // Released after the worker has exited, since a generation under way still needs the engine.
    SubstanceEngineApi::ReleaseContext(m_Context);
    m_Context = nullptr;
    // Requests still queued belong to materials that outlive the system only at shutdown.
    m_PendingInputs.clear();
    m_Waiting.clear();
    m_Finished.clear();
    m_LinkQueue.clear();
}

void SubstanceSystem::InstallPlayerHooks()
{
    GetPlayerLoopStages().substanceWakeAndIntegrate = &PlayerLoopWakeAndIntegrate;
    PreloadQueueServices& services = GetPreloadQueueServices();
    services.substanceUpdate = &PreloadSubstanceUpdate;
    services.substanceWakeAndIntegrate = &PreloadWakeAndIntegrate;
    services.substanceAdvanceLoadCounter = &PreloadAdvanceLoadCounter;
    services.substanceWaitForLoadMaterials = &PreloadWaitForLoadMaterials;
}

// Buffers go back through OnFree, the same function the kit was given for releasing memory. Null
// buffers are accepted, and the map ends up empty.
void SubstanceSystem::FreeOutputs(SubstanceOutputs& outputs)
{
    for (auto& output : outputs)
    {
        OnFree(output.second.buffer);
        output.second.buffer = nullptr;
    }
    outputs.clear();
}

// The request object is always deleted unless it is null. With freeOutputs false its pixel buffers
// stay allocated and become the caller's to free.
void SubstanceSystem::DestroyRequest(SubstanceRequest* request, bool freeOutputs)
{
    if (request == nullptr)
        return;
    if (freeOutputs)
        FreeOutputs(request->outputs);
    VARAV_DELETE(request, kMemSubstance);
}

// --- Queueing ---------------------------------------------------------------------------------

void SubstanceSystem::QueueInputChange(ProceduralMaterial* material, const std::string& name, const SubstanceValueRecord& value)
{
    // A change goes to the first place that fits: straight into an unlinked material, into its
    // waiting request, into its pending request, into a material queued for linking, or into a new
    // pending request. Changes are keyed by name, so setting one input to 0.2 and then to 0.7
    // before it is processed leaves just 0.7. Broken materials ignore changes.
    if (material->HasSubstanceFlag(kProceduralFlagBroken))
        return;
    if (material->GetLinkedData() == nullptr)
    {
        material->ApplyInputValue(name, value);
        return;
    }
    {
        Mutex::AutoLock lock(m_WaitingMutex);
        if (SubstanceRequest* request = FindRequest(m_Waiting, material))
        {
            request->inputs[name] = value;
            return;
        }
    }
    {
        Mutex::AutoLock lock(m_PendingInputMutex);
        if (SubstanceRequest* request = FindRequest(m_PendingInputs, material))
        {
            request->inputs[name] = value;
            return;
        }
    }
    // A linked material can be in the link queue as well, because QueueForRelink accepts it. Its
    // value is stored on the material directly instead of in a request.
    bool linking = false;
    {
        Mutex::AutoLock lock(m_LinkQueueMutex);
        linking = std::find(m_LinkQueue.begin(), m_LinkQueue.end(), material) != m_LinkQueue.end();
    }
    if (linking)
    {
        material->ApplyInputValue(name, value);
        return;
    }
    // The new request only holds changes. Nothing is generated from it until QueueForGeneration
    // moves it to the waiting queue.
    SubstanceRequest* request = VARAV_NEW(SubstanceRequest, kMemSubstance)(material);
    request->inputs[name] = value;
    Mutex::AutoLock lock(m_PendingInputMutex);
    m_PendingInputs.push_back(request);
}

// An unlinked material is sent to the link queue first, and LinkPending calls back here once it is
// linked. A linked one gets at most one waiting request, so repeated calls before the worker takes
// it cost one generation.
void SubstanceSystem::QueueForGeneration(ProceduralMaterial* material)
{
    if (material->HasSubstanceFlag(kProceduralFlagBroken))
        return;
    if (material->GetLinkedData() == nullptr)
    {
        // The caller asked for generation explicitly, and the flag carries that through the link
        // pass, which would otherwise leave a material with this loading behavior ungenerated.
        if (IsInPlayMode() && IsSkippedUntilForced(material->GetLoadingBehavior()))
            material->SetSubstanceFlag(kProceduralFlagForceGeneration);
        QueueForLinking(material);
        return;
    }
    // Both locks are held so that the move from pending to waiting is a single step for other
    // threads. The order is pending first, then waiting.
    Mutex::AutoLock pendingLock(m_PendingInputMutex);
    Mutex::AutoLock waitingLock(m_WaitingMutex);
    if (FindRequest(m_Waiting, material) != nullptr)
        return;
    if (SubstanceRequest* request = FindRequest(m_PendingInputs, material))
    {
        // The remove takes out the pointer without destroying the request, so ownership and the
        // collected input changes pass to the waiting queue.
        m_PendingInputs.remove(request);
        m_Waiting.push_back(request);
        return;
    }
    m_Waiting.push_back(VARAV_NEW(SubstanceRequest, kMemSubstance)(material));
}

void SubstanceSystem::QueueForLinking(ProceduralMaterial* material)
{
    if (material->HasSubstanceFlag(kProceduralFlagBroken) || material->GetLinkedData() != nullptr)
        return;
    // Both locks at once: a scan of the lists never sees the material in neither.
    Mutex::AutoLock pendingLock(m_PendingInputMutex);
    // Pending changes are written into the material before it is linked, and their request is then
    // no longer needed.
    if (SubstanceRequest* request = FindRequest(m_PendingInputs, material))
    {
        for (const auto& change : request->inputs)
            material->ApplyInputValue(change.first, change.second);
        m_PendingInputs.remove(request);
        DestroyRequest(request, true);
    }
    Mutex::AutoLock lock(m_LinkQueueMutex);
    if (std::find(m_LinkQueue.begin(), m_LinkQueue.end(), material) == m_LinkQueue.end())
        m_LinkQueue.push_back(material);
}

// Unlike QueueForLinking, this accepts a material that still has linked data and leaves its
// pending changes where they are.
void SubstanceSystem::QueueForRelink(ProceduralMaterial* material)
{
    if (material->HasSubstanceFlag(kProceduralFlagBroken))
        return;
    Mutex::AutoLock lock(m_LinkQueueMutex);
    if (std::find(m_LinkQueue.begin(), m_LinkQueue.end(), material) == m_LinkQueue.end())
        m_LinkQueue.push_back(material);
}

// Only marks the material and queues it. The cache itself is dropped by ProcessNext on the worker,
// after the generation that this call queues.
void SubstanceSystem::QueueClearCache(ProceduralMaterial* material)
{
    material->SetSubstanceFlag(kProceduralFlagClearCache);
    QueueForGeneration(material);
}

void SubstanceSystem::RegisterAnimated(ProceduralMaterial* material)
{
    if (!material->HasSubstanceFlag(kProceduralFlagAnimated))
        return;
    Mutex::AutoLock lock(m_AnimatedMutex);
    // Listed once at most, so one pass of WakeAndIntegrate advances the material's animation a
    // single time.
    if (std::find(m_Animated.begin(), m_Animated.end(), material) == m_Animated.end())
        m_Animated.push_back(material);
}

// Copies the map into the current request under the same lock OnOutputComputed uses to fill it.
// Without a current request the call does nothing.
void SubstanceSystem::SetCurrentOutputs(const SubstanceOutputs& outputs)
{
    Mutex::AutoLock lock(m_CurrentMutex);
    if (m_Current != nullptr)
        m_Current->outputs = outputs;
}

ProceduralMaterial* SubstanceSystem::GetCurrentMaterial()
{
    Mutex::AutoLock lock(m_CurrentMutex);
    return m_CurrentMaterial;
}

void SubstanceSystem::SetProcessorUsage(int usage)
{
    m_ProcessorUsage.store(usage);
    // The thread priority changes at once, but the stored usage reaches the engine only when
    // SetMemoryBudget next builds a resources record.
    m_Thread.SetPriority(usage == 2 || usage == 3 ? kSubstanceThreadPriorityNormal : kSubstanceThreadPriorityLow);
}

// --- Budgets ----------------------------------------------------------------------------------

void SubstanceSystem::SetMemoryBudget(ProceduralMaterial* material, bool working, bool raising)
{
    // The working flag picks the budget from the cache size level used during generation,
    // otherwise from the material's own cache size. Raising first moves the level up by one, for
    // example from 1 to 2, and the budget is then looked up for the new level. A material without
    // a render handle is left alone.
    SubstanceHandle* handle = material->GetRenderHandle();
    if (handle == nullptr)
        return;
    if (raising)
        material->SetCacheSizeLevel(material->GetCacheSizeLevel() + 1);
    uint32_t budget = SubstanceCacheSizeBudget(working ? material->GetCacheSizeLevel() : material->GetCacheSize());
    // A budget of 1 is replaced by 67108864 bytes, which is 64 * 1024 * 1024 or 64 MiB, while
    // working. Outside work the 1 is passed on unchanged.
    if (working && budget == 1)
        budget = 67108864u;
    uint8_t record[kSubstanceResourcesRecordSize];
    BuildSubstanceResources(record, GetProcessorCount(), m_ProcessorUsage.load(), budget);
    if (SubstanceEngineApi::SetResources(handle, 0, record, nullptr, 0) != 0)
        ErrorStringObject("Failed to set substance memory budget", material->GetInstanceID());
    // The start makes the engine take up the new resources. It is left out when raising, because
    // that request comes from inside the engine's own callback while it is computing.
    if (!raising && SubstanceEngineApi::Start(handle, 0) != 0)
        ErrorStringObject("Failed to update substance memory budget", material->GetInstanceID());
}

// Keeps the working budget with one owner at a time: the previous owner drops to its resting
// budget before the current material is raised.
void SubstanceSystem::TakeBudget()
{
    Mutex::AutoLock lock(m_BudgetMutex);
    ProceduralMaterial* current = GetCurrentMaterial();
    if (current == nullptr)
        return;
    // Materials sharing a render handle also share its budget, so lowering the old owner would
    // only be undone by the next call.
    if (m_BudgetOwner != nullptr && m_BudgetOwner->GetRenderHandle() != current->GetRenderHandle())
        SetMemoryBudget(m_BudgetOwner, false, false);
    m_BudgetOwner = current;
    SetMemoryBudget(m_BudgetOwner, true, false);
}

// --- Kit callbacks ----------------------------------------------------------------------------

void* SubstanceSystem::OnMalloc(size_t bytes, size_t alignment)
{
    // Alignment is at least 16: a request for 8 becomes 16, while 64 stays 64. On failure the
    // error is logged and null goes back to the kit.
    void* memory = VARAV_MALLOC_ALIGNED_NULL(kMemSubstance, bytes, alignment < 16 ? 16 : alignment);
    if (memory == nullptr)
        ErrorString("Could not allocate memory in OnMalloc (SubstanceSystem)");
    return memory;
}

void SubstanceSystem::OnFree(void* memory)
{
    if (memory != nullptr)
        VARAV_FREE(kMemSubstance, memory);
}

void SubstanceSystem::OnTextureInputRequest(SubstanceHandle*, void*, unsigned inputIndex, unsigned, SubstanceTextureInput* texture)
{
    // The handle does not say which material is asking, so the one now being generated is used. If
    // there is none, the texture record is left untouched.
    SubstanceSystem* system = GetSubstanceSystem();
    ProceduralMaterial* material = system != nullptr ? system->GetCurrentMaterial() : nullptr;
    if (material != nullptr && texture != nullptr)
        material->FillTextureInput(inputIndex, *texture);
}

void SubstanceSystem::OnRaiseBudget(SubstanceHandle*)
{
    SubstanceSystem* system = GetSubstanceSystem();
    ProceduralMaterial* material = system != nullptr ? system->GetCurrentMaterial() : nullptr;
    // Level 3 is the kit's own unlimited budget; it is never left.
    if (material != nullptr && material->GetCacheSizeLevel() != 3)
        system->SetMemoryBudget(material, true, true);
}

void SubstanceSystem::OnOutputComputed(SubstanceHandle* handle, unsigned outputIndex)
{
    SubstanceSystem* system = GetSubstanceSystem();
    if (system == nullptr)
        return;
    SubstanceOutputDesc desc;
    if (SubstanceEngineApi::GetOutputDesc(handle, outputIndex, &desc) != 0)
        return;
    // Routing maps an output's UID to the texture that wants it. ProcessNext empties it before
    // each generation, and outputs that are not in it are ignored.
    auto routed = system->m_OutputRouting.find(desc.uid);
    if (routed == system->m_OutputRouting.end())
        return;
    ProceduralTexture* texture = routed->second;
    // The texture may have been given another output since the routing was made; its pixels must
    // then not be overwritten with this one.
    if (texture->GetSubstanceCurrentTextureUID() != desc.uid)
    {
        char text[96];
        std::snprintf(text, sizeof(text), "Received Substance output %08x with no associated texture", desc.uid);
        WarningString(text);
        return;
    }
    // Held until the output has been fetched, so the request cannot stop being current while its
    // entry is written.
    Mutex::AutoLock lock(system->m_CurrentMutex);
    if (system->m_Current == nullptr)
        return;
    SubstanceOutputRecord& entry = system->m_Current->outputs[texture];
    // A texture can already have a result in this request. The old buffer is freed first, or
    // overwriting the entry would leak it.
    if (entry.buffer != nullptr)
    {
        OnFree(entry.buffer);
        entry = SubstanceOutputRecord{};
    }
    ProceduralMaterial* material = system->m_Current->material;
    if (SubstanceEngineApi::GetOutputs(material->GetRenderHandle(), kSubstanceOutputsByUID, desc.uid, 1, &entry) != 0)
    {
        // The entry is reset to an empty record on failure, and WakeAndIntegrate skips entries
        // without a buffer, so the texture keeps its previous contents.
        entry = SubstanceOutputRecord{};
        ErrorStringObject("Failed to retrieve substance texture data", material->GetInstanceID());
    }
}

// --- The worker -------------------------------------------------------------------------------

int SubstanceSystem::ThreadMain(void* data)
{
    SubstanceSystem* system = static_cast<SubstanceSystem*>(data);
    while (!system->m_Thread.IsQuitSignaled())
    {
        system->m_WorkerAsleep.store(true);
        system->m_Wake.WaitForSignal();
        system->m_WorkerAsleep.store(false);
        // One is counted for each signal consumed, including those collapsed below. Three posts
        // before the worker wakes add 3 to the counter but lead to a single round of requests.
        system->m_WakesTaken.fetch_add(1);
        // Posts made while this wake is served collapse into it.
        while (system->m_Wake.TryWaitForSignal())
            system->m_WakesTaken.fetch_add(1);
        // Checked again after waking, so that the wake sent by the destructor does not start
        // another round of generation.
        if (system->m_Thread.IsQuitSignaled())
            break;
        for (int i = 0; i < kSubstanceRequestsPerWake; ++i)
            system->ProcessNext();
    }
    return 0;
}

void SubstanceSystem::LinkPending()
{
    {
        // A quick look that avoids taking the pass lock when there is nothing to link.
        Mutex::AutoLock lock(m_LinkQueueMutex);
        if (m_LinkQueue.empty())
            return;
    }
    // Held for the whole pass, because the batch holds plain pointers. RemoveWhere takes the same
    // lock, so no material can be removed while it is being linked.
    Mutex::AutoLock passLock(m_LinkPassMutex);
    std::vector<ProceduralMaterial*> batch;
    {
        Mutex::AutoLock lock(m_LinkQueueMutex);
        // Copied rather than moved out, so the materials still count as queued while they are
        // being linked.
        batch = m_LinkQueue;
    }
    PackSubstances(batch);
    const bool playing = IsInPlayMode();
    for (ProceduralMaterial* material : batch)
    {
        // Outside play mode every unbroken material generates. In play mode one with a skipped
        // loading behavior generates only if forced: with kProceduralLoadingNothing and no flag,
        // it leaves the queue linked but without a request.
        if (!material->HasSubstanceFlag(kProceduralFlagBroken) &&
            (material->HasSubstanceFlag(kProceduralFlagForceGeneration) || !playing || !IsSkippedUntilForced(material->GetLoadingBehavior())))
            QueueForGeneration(material);
        Mutex::AutoLock lock(m_LinkQueueMutex);
        // Erased after it has been queued for generation, so it is always in at least one list.
        // The position is searched for again because the queue may have changed since the copy.
        auto it = std::find(m_LinkQueue.begin(), m_LinkQueue.end(), material);
        if (it != m_LinkQueue.end())
            m_LinkQueue.erase(it);
    }
}

void SubstanceSystem::ProcessNext()
{
    // Linking comes first, so a material linked here can be generated in the same turn.
    LinkPending();
    SubstanceRequest* request = nullptr;
    {
        Mutex::AutoLock lock(m_WaitingMutex);
        if (m_Waiting.empty())
            return;
        // Taken inside the waiting lock, so leaving the queue and becoming current look like one
        // step to a scan.
        Mutex::AutoLock currentLock(m_CurrentMutex);
        request = m_Waiting.front();
        m_Waiting.pop_front();
        m_Current = request;
        m_CurrentMaterial = request->material;
    }
    ProceduralMaterial* material = request->material;
    // Input changes reach a linked material here on the worker, not when they are queued, so they
    // cannot alter a generation already running.
    for (const auto& change : request->inputs)
        material->ApplyInputValue(change.first, change.second);
    if (material->GetLinkedData() == nullptr)
    {
        // A change unlinked it: it generates after the link pass that links it again.
        if (IsInPlayMode() && IsSkippedUntilForced(material->GetLoadingBehavior()))
            material->SetSubstanceFlag(kProceduralFlagForceGeneration);
        // Listed for linking before it stops being current, so it remains visible. The request can
        // then go, as its changes have already been applied to the material.
        QueueForRelink(material);
        {
            Mutex::AutoLock lock(m_CurrentMutex);
            m_Current = nullptr;
            m_CurrentMaterial = nullptr;
        }
        DestroyRequest(request, true);
        return;
    }
    // Routes of the previous generation must not deliver this one's outputs to the wrong textures.
    m_OutputRouting.clear();
    const bool produced = material->StartGeneration(request->outputs);
    if (material->HasSubstanceFlag(kProceduralFlagClearCache))
    {
        // Goes back to the resting budget without raising, which also starts the engine so that
        // the smaller budget takes effect.
        SetMemoryBudget(material, false, false);
        material->FreeTextureInputBuffers();
        material->SetSubstanceFlag(kProceduralFlagClearCache, false);
    }
    // Once in the finished list the main thread may destroy the request, so the current request
    // is dropped first; the material stays current until it is listed as finished, so that it is
    // never seen in neither place.
    {
        Mutex::AutoLock lock(m_CurrentMutex);
        m_Current = nullptr;
    }
    if (produced)
    {
        Mutex::AutoLock lock(m_FinishedMutex);
        // From here the request and its pixel buffers belong to whoever takes them off the
        // finished list.
        m_Finished.push_back(request);
    }
    else
        DestroyRequest(request, true);
    Mutex::AutoLock lock(m_CurrentMutex);
    m_CurrentMaterial = nullptr;
}

// --- The main thread --------------------------------------------------------------------------

// The lists are looked at one lock at a time while other threads move materials on. A move puts
// a material in its next place before taking it out of the last, or holds the lock of the last
// while it does, so a scan in the order of the path (pending changes, link queue, waiting queue,
// current request, finished list) never misses one that moves forward. The one step back, from
// the current request to the link queue when an input change unlinked it, is caught by looking
// at the current request first as well.
template <class Matches>
bool SubstanceSystem::AnyInSystem(bool withPendingInputs, Matches matches)
{
    const auto current = [&] {
        Mutex::AutoLock lock(m_CurrentMutex);
        return m_CurrentMaterial != nullptr && matches(m_CurrentMaterial);
    };
    const auto anyRequest = [&](std::list<SubstanceRequest*>& list, Mutex& mutex) {
        Mutex::AutoLock lock(mutex);
        for (const SubstanceRequest* request : list)
            if (matches(request->material))
                return true;
        return false;
    };
    if (current())
        return true;
    // IsProcessing leaves this list out: a change nobody has asked to generate yet does not count
    // as work on the material.
    if (withPendingInputs && anyRequest(m_PendingInputs, m_PendingInputMutex))
        return true;
    {
        Mutex::AutoLock lock(m_LinkQueueMutex);
        for (const ProceduralMaterial* material : m_LinkQueue)
            if (matches(material))
                return true;
    }
    return anyRequest(m_Waiting, m_WaitingMutex) || current() || anyRequest(m_Finished, m_FinishedMutex);
}

bool SubstanceSystem::IsIdle()
{
    return !AnyInSystem(true, [](const ProceduralMaterial*) { return true; });
}

void SubstanceSystem::WaitUntilIdle()
{
    // While this is set WakeAndIntegrate does not advance animations, so the wait does not feed
    // new animation updates into the system.
    m_BusyWaiting.store(true);
    while (!IsIdle())
    {
        // Finished requests are uploaded only by WakeAndIntegrate, so the main thread has to call
        // it itself or its own wait would never end. Other threads can only nudge the worker and
        // leave the uploads to the main thread.
        if (CurrentThread::IsMainThread())
            WakeAndIntegrate(false);
        else
            WakeWorker();
        Thread::Sleep(0.001);
    }
    m_BusyWaiting.store(false);
}

void SubstanceSystem::WakeAndIntegrate(bool stopping)
{
    if (!IsIdle())
        WakeWorker();
    {
        // Pending changes last only until this call. Those QueueForGeneration has not moved to the
        // waiting queue are destroyed without being applied.
        Mutex::AutoLock lock(m_PendingInputMutex);
        for (SubstanceRequest* request : m_PendingInputs)
            DestroyRequest(request, true);
        m_PendingInputs.clear();
    }
    TimeManager* timeManager = GetTimeManagerPtr();
    if (!m_BusyWaiting.load() && !stopping && timeManager != nullptr)
    {
        const float time = float(timeManager->GetCurTime());
        Mutex::AutoLock lock(m_AnimatedMutex);
        const std::vector<ProceduralMaterial*> animated = m_Animated;
        for (ProceduralMaterial* material : animated)
            material->UpdateAnimation(time);
    }
    // The number of uploads per call is capped to bound the time spent in one frame; the rest stay
    // listed for later calls.
    for (int i = 0; i < kSubstanceIntegrationsPerCall; ++i)
    {
        SubstanceRequest* request = nullptr;
        {
            // The lock covers just the removal from the list, so the worker can add results while
            // textures are uploading.
            Mutex::AutoLock lock(m_FinishedMutex);
            if (m_Finished.empty())
                break;
            request = m_Finished.front();
            m_Finished.pop_front();
        }
        for (auto& output : request->outputs)
            if (output.first != nullptr && output.second.buffer != nullptr)
                output.first->UploadGenerated(output.second);
        // Frees the buffers still held by the entries, so the pixels must not be needed after the
        // upload returns.
        DestroyRequest(request, true);
    }
    if (stopping)
        ClearWaiting();
}

bool SubstanceSystem::IsLoadBatchDone()
{
    // Read once, so the whole scan compares against one value. With the batch at 4, a material
    // stamped 3 does not keep this from being done.
    const int batch = m_LoadBatch.load();
    return !AnyInSystem(true, [batch](const ProceduralMaterial* material) { return material->GetLoadBatchStamp() == batch; });
}

void SubstanceSystem::WaitForLoadBatch(SubstanceLoadProgress* progress)
{
    m_BusyWaiting.store(true);
    int remaining = int(GetLinkQueueCount());
    if (progress != nullptr)
        progress->total += remaining;
    while (!IsLoadBatchDone())
    {
        if (CurrentThread::IsMainThread())
            WakeAndIntegrate(false);
        else
            WakeWorker();
        if (progress != nullptr)
        {
            const int now = int(GetLinkQueueCount());
            // Progress follows the length of the link queue. Starting from 5, total grows by 5;
            // when 3 are left, done rises by 2; if one more is then queued, done falls back by 1.
            progress->done += remaining - now;
            remaining = now;
        }
        Thread::Sleep(0.001);
    }
    m_BusyWaiting.store(false);
}

bool SubstanceSystem::IsProcessing(ProceduralMaterial* material)
{
    return AnyInSystem(false, [material](const ProceduralMaterial* m) { return m == material; });
}

void SubstanceSystem::WaitForMaterial(ProceduralMaterial* material)
{
    // The wait covers linking, generation and upload of this one material; other work may still be
    // under way when it ends.
    m_BusyWaiting.store(true);
    while (IsProcessing(material))
    {
        if (CurrentThread::IsMainThread())
            WakeAndIntegrate(false);
        else
            WakeWorker();
        Thread::Sleep(0.001);
    }
    m_BusyWaiting.store(false);
}

// Drops requests that have not started, along with the input changes stored in them. The current
// generation and the finished list are not touched.
void SubstanceSystem::ClearWaiting()
{
    Mutex::AutoLock lock(m_WaitingMutex);
    for (SubstanceRequest* request : m_Waiting)
        DestroyRequest(request, true);
    m_Waiting.clear();
}

// --- Removal ----------------------------------------------------------------------------------

template <class Matches>
void SubstanceSystem::DropRequests(std::list<SubstanceRequest*>& list, Mutex& mutex, Matches matches)
{
    Mutex::AutoLock lock(mutex);
    // Erasing returns the next position, so the iterator advances by itself only when nothing was
    // erased.
    for (auto it = list.begin(); it != list.end();)
        if (matches(*it))
        {
            DestroyRequest(*it, true);
            it = list.erase(it);
        }
        else
            ++it;
}

template <class Matches, class Blocks>
void SubstanceSystem::RemoveWhere(Matches matches, Blocks blocks)
{
    {
        // Sweeps the lists in the order a material travels, so one that moves forward meanwhile is
        // met again further on. The first test selects what to remove; the second decides which
        // running generation to wait for, and may be wider. The pass lock makes a link pass under
        // way finish before the queue is cleaned.
        Mutex::AutoLock animatedLock(m_AnimatedMutex);
        m_Animated.erase(std::remove_if(m_Animated.begin(), m_Animated.end(), matches), m_Animated.end());
        Mutex::AutoLock passLock(m_LinkPassMutex);
        Mutex::AutoLock linkLock(m_LinkQueueMutex);
        m_LinkQueue.erase(std::remove_if(m_LinkQueue.begin(), m_LinkQueue.end(), matches), m_LinkQueue.end());
    }
    const auto ofRequest = [&matches](const SubstanceRequest* request) { return matches(request->material); };
    DropRequests(m_PendingInputs, m_PendingInputMutex, ofRequest);
    DropRequests(m_Waiting, m_WaitingMutex, ofRequest);
    // A generation under way must end before its results can be dropped.
    for (;;)
    {
        {
            Mutex::AutoLock lock(m_CurrentMutex);
            // Tests the current material rather than the current request, because the material is
            // cleared only after the result is in the finished list, where the next step can find
            // it.
            if (m_CurrentMaterial == nullptr || !blocks(m_CurrentMaterial))
                break;
        }
        Thread::Sleep(0.001);
    }
    DropRequests(m_Finished, m_FinishedMutex, ofRequest);
    Mutex::AutoLock lock(m_BudgetMutex);
    // Otherwise TakeBudget would later use the removed material to lower its budget.
    if (m_BudgetOwner != nullptr && matches(m_BudgetOwner))
        m_BudgetOwner = nullptr;
}

void SubstanceSystem::RemoveMaterial(ProceduralMaterial* material)
{
    // The flag makes a second removal return at once, which matters because RemoveTexture can
    // arrive here through several textures of one material.
    if (material->HasSubstanceFlag(kProceduralFlagRemoved))
        return;
    // Also a generation of another material sharing its render handle.
    RemoveWhere([material](const ProceduralMaterial* m) { return m == material; },
                [material](const ProceduralMaterial* current) {
                    return current == material ||
                           (material->GetLinkedData() != nullptr && current->GetLinkedData() == material->GetLinkedData());
                });
    material->SetSubstanceFlag(kProceduralFlagRemoved);
}

void SubstanceSystem::RemoveTexture(ProceduralTexture* texture)
{
    // Removing a texture takes its whole material out of the system, including requests that would
    // fill the material's other textures.
    if (ProceduralMaterial* material = texture->GetSubstanceMaterial())
        RemoveMaterial(material);
}

void SubstanceSystem::RemoveArchive(SubstanceArchive* archive)
{
    // Works on all materials of the package at once, and does not set the removed flag on them.
    const auto ofArchive = [archive](const ProceduralMaterial* m) { return m->GetPackage() == archive; };
    RemoveWhere(ofArchive, ofArchive);
}

size_t SubstanceSystem::GetPendingInputCount()
{
    // The count is a snapshot; other threads may change the list as soon as the lock is released.
    Mutex::AutoLock lock(m_PendingInputMutex);
    return m_PendingInputs.size();
}

size_t SubstanceSystem::GetLinkQueueCount()
{
    // Materials in a running link pass are still included, since each leaves the queue only after
    // it has been handled.
    Mutex::AutoLock lock(m_LinkQueueMutex);
    return m_LinkQueue.size();
}

size_t SubstanceSystem::GetWaitingCount()
{
    Mutex::AutoLock lock(m_WaitingMutex);
    return m_Waiting.size();
}

size_t SubstanceSystem::GetFinishedCount()
{
    Mutex::AutoLock lock(m_FinishedMutex);
    return m_Finished.size();
}
