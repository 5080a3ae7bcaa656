// The persistent manager's loading-thread operations and their integration on the main thread.
// Objects read on the loading thread stay out of the instance-ID registry until the main thread
// registers and awakens them; the records of such objects are guarded by the integration lock,
// which the main thread only ever tries to take, so a frame never waits for the loader.

#include <algorithm>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Scene/AwakeFromLoadQueue.h"
#include "Runtime/Core/Startup/ShellServices.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Threads/ThreadUtility.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"

// Seconds slept between two looks at the queue in WaitUntilIntegrationQueueEmpty. After the main
// thread takes the last record, the waiting thread can lag by about this long before it goes on.
double PersistentManager::s_IntegrationPollSeconds = 0.1;

namespace
{
// Progress is optional for the callers, so a null pointer simply counts nothing.
inline void StepProgress(LoadingProgress* progress)
{
    if (progress != nullptr)
        progress->Step(1);
}
}

// Queues an unfinished record before its object is read. Integration takes records from the front,
// so objects awake in the order their reads were started. The index keeps an iterator into the
// queue, which therefore has to be a container whose iterators survive pushes and the removal of
// other records.
void PersistentManager::StartThreadedRecord(int32_t instanceID)
{
    Mutex::AutoLock integration(m_IntegrationMutex);
    m_ThreadedRecords.push_back(ThreadedObjectRecord{instanceID, nullptr, false});
    m_ThreadedRecordIndex[instanceID] = std::prev(m_ThreadedRecords.end());
}

// The caller must hold m_IntegrationMutex, because the main thread removes entries from both
// containers under it. Null means the ID has no record, which differs from a record whose object
// is null.
ThreadedObjectRecord* PersistentManager::FindThreadedRecord(int32_t instanceID)
{
    auto found = m_ThreadedRecordIndex.find(instanceID);
    return found == m_ThreadedRecordIndex.end() ? nullptr : &*found->second;
}

// Reads one object into a record already queued by StartThreadedRecord. The read and the threaded
// awake run without the integration lock, which is taken just to publish the result, so the main
// thread's TryLock seldom fails because of a long read.
void PersistentManager::ReadThreadedObject(ThreadedObjectRecord& record, int serializedFileIndex, SerializedFile& stream,
                                           int32_t pathID, bool persistent)
{
    Object* object = nullptr;
    PushActiveStream(serializedFileIndex);
    stream.ReadObject(pathID, record.instanceID, true, persistent, object);
    PopActiveStream();
    if (object != nullptr)
        object->AwakeAfterLoadThreaded();
    Mutex::AutoLock integration(m_IntegrationMutex);
    // The object and the flag change under one lock, so integration sees both or neither. A failed
    // read is also marked completed, with a null object; otherwise it would stall each record
    // queued behind it.
    record.object = object;
    record.completed = true;
}

void PersistentManager::ClearBeingLoaded()
{
    Mutex::AutoLock integration(m_IntegrationMutex);
    m_BeingLoaded.clear();
}

// Sets to 0 the IDs that need no read and keeps the vector's length, since
// LoadFileCompletelyThreaded pairs entry i with path ID i. With IDs {5, 7, 9} and a record for 7
// it becomes {5, 0, 9} before the loaded ones are looked up. The integration lock is released
// before the object map is locked, so the two are not nested here.
void PersistentManager::FilterLoadedOrRecordedIDs(std::vector<int32_t>& ids)
{
    {
        Mutex::AutoLock integration(m_IntegrationMutex);
        for (int32_t& id : ids)
            if (m_ThreadedRecordIndex.count(id) != 0)
                id = 0;
    }
    Object::LockObjectMap();
    Object::RemoveLoadedIDs(ids.data(), ids.size());
    Object::UnlockObjectMap();
}

// Reads a single object on demand, for instance one that another object needs during its own load.
// Null is returned when the ID maps to no file, when the stream cannot be had, or when the read
// fails.
Object* PersistentManager::ReadObjectThreaded(int32_t instanceID)
{
    Mutex::AutoLock lock(m_Mutex);
    {
        Mutex::AutoLock integration(m_IntegrationMutex);
        // A record may still be unfinished if objects refer to each other in a circle; its object
        // is then null, and returning it ends the recursion.
        if (ThreadedObjectRecord* record = FindThreadedRecord(instanceID))
            return record->object;
    }
    SerializedObjectIdentifier identifier;
    if (!m_Remapper->InstanceIDToSerializedObject(instanceID, identifier) || identifier.serializedFileIndex == -1)
        return nullptr;
    SerializedFile* stream = GetStream(identifier.serializedFileIndex);
    if (stream == nullptr)
        return nullptr;
    // The record has to exist before the read starts, so that a nested request for the same ID
    // finds it instead of reading the object again.
    StartThreadedRecord(instanceID);
    ThreadedObjectRecord* record;
    {
        Mutex::AutoLock integration(m_IntegrationMutex);
        m_BeingLoaded.insert(instanceID);
        record = FindThreadedRecord(instanceID);
    }
    // Objects inside a reserved range are read as not persistent, matching what
    // LoadFileCompletelyThreaded passes for its own objects while that range is active.
    ReadThreadedObject(*record, identifier.serializedFileIndex, *stream, identifier.localIdentifierInFile,
                       !m_Remapper->IsInActiveFastRange(instanceID));
    return record->object;
}

// Reads a batch of objects that may lie in different files. An ID that is skipped or cannot be
// resolved still steps the progress, so the steps add up to count.
void PersistentManager::LoadObjectsThreaded(const int32_t* instanceIDs, int count, LoadingProgress* progress)
{
    Mutex::AutoLock lock(m_Mutex);
    if (count <= 0)
        return;
    // Works on a copy, because the filter overwrites entries with 0 and the caller's array is
    // const.
    std::vector<int32_t> ids(instanceIDs, instanceIDs + count);
    FilterLoadedOrRecordedIDs(ids);
    for (int32_t id : ids)
    {
        bool skip = id == 0;
        if (!skip)
        {
            Mutex::AutoLock integration(m_IntegrationMutex);
            // An ID given twice in one batch is read once.
            skip = m_BeingLoaded.count(id) != 0 || FindThreadedRecord(id) != nullptr;
        }
        SerializedObjectIdentifier identifier;
        SerializedFile* stream = nullptr;
        if (!skip && m_Remapper->InstanceIDToSerializedObject(id, identifier) && identifier.serializedFileIndex != -1)
            stream = GetStream(identifier.serializedFileIndex);
        if (stream != nullptr)
        {
            StartThreadedRecord(id);
            ThreadedObjectRecord* record;
            {
                Mutex::AutoLock integration(m_IntegrationMutex);
                record = FindThreadedRecord(id);
            }
            ReadThreadedObject(*record, identifier.serializedFileIndex, *stream, identifier.localIdentifierInFile, true);
        }
        StepProgress(progress);
    }
    // Also forgets the IDs that nested ReadObjectThreaded calls added during the batch, as that
    // method does not clear them itself.
    ClearBeingLoaded();
}

// Returns true on failure and false on success. A count of -1 means every object in the file, and
// the passed arrays are then ignored; otherwise pathIDs must hold count entries. The instance IDs
// are written to outInstanceIDs for the caller even where an object is not read again.
bool PersistentManager::LoadFileCompletelyThreaded(const std::string& path, const int32_t* pathIDs, int32_t* outInstanceIDs,
                                                   int count, bool reserveRange, LoadingProgress* progress)
{
    Mutex::AutoLock lock(m_Mutex);
    const int index = InsertPathNameString(path, true);
    SerializedFile* stream = index == -1 ? nullptr : GetStream(index);
    if (stream == nullptr)
        return true;

    std::vector<int32_t> allPathIDs;
    std::vector<int32_t> ownInstanceIDs;
    if (count == -1)
    {
        stream->GetAllObjectIDs(allPathIDs);
        pathIDs = allPathIDs.data();
        count = static_cast<int>(allPathIDs.size());
        // The caller could not know the number of objects beforehand, so the total grows here: a
        // file with 3 objects adds 3 and the loop below steps 3 times.
        if (progress != nullptr)
            progress->total += static_cast<float>(count);
        ownInstanceIDs.assign(static_cast<size_t>(count), 0);
        outInstanceIDs = ownInstanceIDs.data();
    }
    else if (outInstanceIDs == nullptr || count < 0)
    {
        // The caller wants no IDs back or gave a negative count, so local storage takes their
        // place and the loops below need no special case.
        count = std::max(count, 0);
        ownInstanceIDs.assign(static_cast<size_t>(count), 0);
        outInstanceIDs = ownInstanceIDs.data();
    }

    std::vector<int32_t> toLoad;
    if (reserveRange)
    {
        // Both bounds start at 0, so path IDs {1, 4, 9} give lowest 0 and highest 9, and lowest
        // drops below 0 only for a negative path ID.
        int32_t lowest = 0;
        int32_t highest = 0;
        for (int i = 0; i < count; ++i)
        {
            lowest = std::min(lowest, pathIDs[i]);
            highest = std::max(highest, pathIDs[i]);
        }
        // Below the range lie IDs other objects already hold; no writer makes negative path IDs.
        if (lowest < 0)
        {
            ErrorString(FormatString("The path IDs of '%s' include negative ones, which a reserved instance-ID range "
                                     "cannot hold; its objects are mapped one by one.",
                                     path.c_str()));
            reserveRange = false;
        }
        else if (!m_Remapper->ReserveFastRange(index, highest))
        {
            ErrorString(FormatString("The path IDs of '%s' are too large for a reserved instance-ID range; its objects "
                                     "are mapped one by one.",
                                     path.c_str()));
            reserveRange = false;
        }
    }
    if (reserveRange)
    {
        // The range must be reserved before these lookups. This branch does not filter the IDs
        // against loaded objects; duplicates within the list are still caught by the record check
        // in the read loop.
        for (int i = 0; i < count; ++i)
            outInstanceIDs[i] = m_Remapper->SerializedObjectToInstanceID(SerializedObjectIdentifier{index, pathIDs[i]});
        toLoad.assign(outInstanceIDs, outInstanceIDs + count);
    }
    else
    {
        for (int i = 0; i < count; ++i)
            outInstanceIDs[i] = m_Remapper->SerializedObjectToInstanceID(SerializedObjectIdentifier{index, pathIDs[i]});
        // The caller keeps every ID; only the work list skips what is already in memory or queued.
        toLoad.assign(outInstanceIDs, outInstanceIDs + count);
        FilterLoadedOrRecordedIDs(toLoad);
    }

    PushActiveStream(index);
    for (int i = 0; i < count; ++i)
    {
        const int32_t id = toLoad[static_cast<size_t>(i)];
        bool skip = id == 0;
        if (!skip)
        {
            Mutex::AutoLock integration(m_IntegrationMutex);
            // Looked up again for each object, because reading an earlier one may have pulled this
            // one in through ReadObjectThreaded.
            skip = m_BeingLoaded.count(id) != 0 || FindThreadedRecord(id) != nullptr;
        }
        if (!skip)
        {
            StartThreadedRecord(id);
            ThreadedObjectRecord* record;
            {
                Mutex::AutoLock integration(m_IntegrationMutex);
                record = FindThreadedRecord(id);
            }
            ReadThreadedObject(*record, index, *stream, pathIDs[i], !reserveRange);
        }
        StepProgress(progress);
    }
    PopActiveStream();
    ClearBeingLoaded();
    // The range stays active until the last read, since ReadObjectThreaded asks about it for
    // objects reached along the way.
    if (reserveRange)
        m_Remapper->ClearFastRange();
    return false;
}

// Blocks the calling thread until the queue is drained. Another thread must do the draining,
// normally through IntegrateWithTimeLimit, which does nothing until the flag raised here is set.
void PersistentManager::WaitUntilIntegrationQueueEmpty()
{
    {
        Mutex::AutoLock integration(m_IntegrationMutex);
        m_IsWaitingForIntegration = true;
    }
    for (;;)
    {
        {
            Mutex::AutoLock integration(m_IntegrationMutex);
            if (m_ThreadedRecords.empty())
                break;
        }
        // Sleeps with the integration lock released; holding it would make each TryLock of the
        // main thread fail and the queue would never empty.
        Thread::Sleep(s_IntegrationPollSeconds);
    }
    Mutex::AutoLock integration(m_IntegrationMutex);
    m_IsWaitingForIntegration = false;
}

// Counts unfinished records too, so true does not mean that an object is ready to awake.
bool PersistentManager::HasObjectsToIntegrate()
{
    Mutex::AutoLock integration(m_IntegrationMutex);
    return !m_ThreadedRecords.empty();
}

bool PersistentManager::IsWaitingForIntegration()
{
    return m_IsWaitingForIntegration;
}

size_t PersistentManager::GetThreadedRecordCount()
{
    Mutex::AutoLock integration(m_IntegrationMutex);
    return m_ThreadedRecords.size();
}

// Registers and awakes queued objects from the front until the time is used up, the queue is empty
// or an unfinished record is met. If the lock is taken or nobody waits, it returns at once and
// leaves the work for a later call.
void PersistentManager::IntegrateWithTimeLimit(double seconds)
{
    if (!m_IsWaitingForIntegration || !m_IntegrationMutex.TryLock())
        return;
    const double start = MachElapsedSeconds();
    while (!m_ThreadedRecords.empty())
    {
        // Copied, because the queue's own record is destroyed by pop_front before the object is
        // used.
        ThreadedObjectRecord record = m_ThreadedRecords.front();
        if (!record.completed)
        {
            ErrorString("Stalling Integration because ThreadAwake for object is not completed");
            break;
        }
        m_ThreadedRecordIndex.erase(record.instanceID);
        m_ThreadedRecords.pop_front();
        if (record.object != nullptr)
        {
            // Registered under the same lock that removed the record, so a thread holding the lock
            // finds the object either in the queue or in the registry. The lock is released before
            // awaking, since that may call back into methods that take it.
            Object::RegisterInstanceIDLocked(record.object);
            m_IntegrationMutex.Unlock();
            TellStoredFieldFaults(*record.object);
            record.object->AwakeAfterLoad(3);
        }
        else
            m_IntegrationMutex.Unlock();

        // The lock is not held at this point, so this path returns directly, while the breaks
        // reach the unlock after the loop with it held.
        if (!m_IsWaitingForIntegration || !m_IntegrationMutex.TryLock())
            return;
        // At least one record goes per call, so even a zero budget makes progress.
        if (m_ThreadedRecords.empty() || MachElapsedSeconds() - start >= seconds)
            break;
    }
    m_IntegrationMutex.Unlock();
}

// Hands over one object ahead of its turn in the queue. hadRecord lets the caller tell an unknown
// ID from a record whose read failed or is unfinished, since all three return null.
Object* PersistentManager::TakeThreadedObjectForMainThread(int32_t instanceID, bool& hadRecord)
{
    m_IntegrationMutex.Lock();
    auto found = m_ThreadedRecordIndex.find(instanceID);
    hadRecord = found != m_ThreadedRecordIndex.end();
    if (!hadRecord)
    {
        m_IntegrationMutex.Unlock();
        return nullptr;
    }
    if (!found->second->completed)
    {
        m_IntegrationMutex.Unlock();
        ErrorString("Internal thread activation error. Activating object that has not been fully thread loaded.");
        return nullptr;
    }
    Object* object = found->second->object;
    if (!CurrentThread::IsMainThread())
    {
        // The loading thread reaching an object of its own load (a terrain's base map reads its
        // layers' textures) reads it as loaded and leaves it queued: awoken here, a texture would
        // go to a device without its context and draw white, or not, by which thread came first.
        m_IntegrationMutex.Unlock();
        return object;
    }
    // The queue entry goes first, because erasing the index entry destroys the iterator that leads
    // to it.
    m_ThreadedRecords.erase(found->second);
    m_ThreadedRecordIndex.erase(found);
    if (object != nullptr)
        Object::RegisterInstanceIDLocked(object);
    m_IntegrationMutex.Unlock();
    if (object != nullptr)
    {
        TellStoredFieldFaults(*object);
        object->AwakeAfterLoad(3);
    }
    return object;
}

// Empties the whole queue into the awake queue and drops records of failed reads. The completed
// flag is not consulted, so loading must have finished before this is called.
void PersistentManager::ExtractObjectsToIntegrate(LoadedObjectAwakeQueue& queue)
{
    Mutex::AutoLock integration(m_IntegrationMutex);
    queue.Reserve(m_ThreadedRecords.size());
    for (const ThreadedObjectRecord& record : m_ThreadedRecords)
        if (record.object != nullptr)
            queue.Add(*record.object);
    m_ThreadedRecords.clear();
    m_ThreadedRecordIndex.clear();
}

void PersistentManager::IntegrateThreadedObjects()
{
    LoadedObjectAwakeQueue queue(kMemTempAlloc);
    ExtractObjectsToIntegrate(queue);
    // All objects are registered before the first one awakes, so an object that looks up another
    // by instance ID while awaking can find it whatever their order.
    queue.RegisterAll();
    queue.AwakeAllSortedByID(3);
}
