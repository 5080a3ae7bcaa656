#pragma once
// The single owner of everything that lives in serialized files: the table of known paths, the
// open file of each path (opened on demand), the instance-ID remapper, and the translation
// between the file-relative references stored in a file and instance IDs.
//
// Paths that come from file data (externals) are opened only when they resolve inside the data
// folder or the temporary cache folder, or through the remap table: absolute paths elsewhere and
// any ".." component are refused with a logged error, so a hostile file cannot make the engine
// open arbitrary files.
//
// Locks, in the only order in which they nest: the main lock, the integration lock, the object
// registry's lock. The explicitly-loaded set's lock is taken last and alone.

#include <atomic>
#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/BaseClasses/PersistentManagerHooks.h"
#include "Runtime/Core/Containers/BlockPool.h"
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Serialize/LoadingProgress.h"
#include "Runtime/Serialize/Remapper.h"

class LoadedObjectAwakeQueue;
class Object;
class SerializedFile;

struct ThreadedObjectRecord
{
    int32_t instanceID;
    Object* object;
    bool completed;
};

class PersistentManager : public PersistentManagerHooks
{
public:
    enum
    {
        kCacheBlockSize = 7168,
        kMaximumCachedBlocks = 2,
        kActiveStreamBlockEntries = 128
    };

    explicit PersistentManager(int maximumCachedBlocks);
    ~PersistentManager() override;
    PersistentManager(const PersistentManager&) = delete;
    PersistentManager& operator=(const PersistentManager&) = delete;

    virtual int InsertPathName(const std::string& path, bool create) { return InsertPathNameString(path, create); }
    virtual int InsertPathNameString(const std::string& path, bool create) = 0;
    virtual std::string PathIDToPathName(int serializedFileIndex) = 0;
    virtual EngineString PathIDToPathNameEngineString(int serializedFileIndex) = 0;

    void Lock() { m_Mutex.Lock(); }
    void Unlock() { m_Mutex.Unlock(); }

    // Paths and files.
    void RemapPath(const std::string& path, const std::string& target);
    std::string RemapToAbsolutePath(const std::string& path);
    bool LoadFileFromDisk(const std::string& path, const std::string& absolutePath);
    bool LoadFileFromMemory(const std::string& path, uint8_t** blocks, uint32_t baseOffset, size_t totalSize);
    bool LoadFileRegionFromDisk(const std::string& path, const std::string& absolutePath, uint32_t options,
                                uint32_t baseOffset);
    void UnloadFile(const std::string& path);
    void UnloadUnusedFiles();
    bool IsFileLoaded(const std::string& path);
    bool IsMemoryFile(const std::string& path);
    // The caller holds the main lock.
    SerializedFile* GetSerializedFile(const std::string& path);
    // The caller holds the main lock; opens the file on demand.
    SerializedFile* GetStream(int serializedFileIndex);

    // Objects and IDs.
    Object* LoadObject(int32_t instanceID) override;
    bool ReloadObjectFromDisk(Object& object);
    int32_t InstanceIDForPathAndLocalID(const std::string& path, int32_t localIdentifier);
    int ClassIDForPathAndLocalID(const std::string& path, int32_t localIdentifier);
    // The path of the file the object was loaded from, empty for one that lives in no file. Safe on
    // the loading thread, also while the object is still being read.
    std::string PathNameOfObject(int32_t instanceID) override;
    // The index of that file in the path table, -1 for none.
    int FileIndexOfObject(int32_t instanceID);
    bool IsObjectAvailable(int32_t instanceID) override;
    bool IsObjectStored(int32_t instanceID) override;
    void GetInstanceIDsOfFile(const std::string& path, std::set<int32_t>& out);
    bool ForgetFileObjects(const std::string& path);
    void DetachObjectFromFile(int32_t instanceID, bool markDestroyed) override;
    void MarkObjectDestroyedInFile(int32_t instanceID);
    void FileIDToInstanceIDInActiveStream(const FileIDAndPathID& in, int32_t& outInstanceID) override;
    void InstanceIDToFileIDInActiveStream(int32_t instanceID, FileIDAndPathID& out) override;
    void SkipLowInstanceIDs();

    // Loading on the preload thread and integration on the main thread.
    Object* ReadObjectThreaded(int32_t instanceID) override;
    void LoadObjectsThreaded(const int32_t* instanceIDs, int count, LoadingProgress* progress);
    // True when the file could not be opened.
    bool LoadFileCompletelyThreaded(const std::string& path, const int32_t* pathIDs, int32_t* outInstanceIDs, int count,
                                    bool reserveRange, LoadingProgress* progress);
    void WaitUntilIntegrationQueueEmpty();
    bool HasObjectsToIntegrate();
    void IntegrateWithTimeLimit(double seconds);
    void ExtractObjectsToIntegrate(LoadedObjectAwakeQueue& queue);
    void IntegrateThreadedObjects();

    Remapper& GetRemapper() { return *m_Remapper; }
    // The active stream stack is used only under the main lock.
    void PushActiveStream(int serializedFileIndex) { m_ActiveNameSpace.push_back(serializedFileIndex); }
    void PopActiveStream() { m_ActiveNameSpace.pop_back(); }
    bool IsWaitingForIntegration();
    size_t GetThreadedRecordCount();

    // Seconds between the loading thread's checks in WaitUntilIntegrationQueueEmpty.
    static double s_IntegrationPollSeconds;

protected:
    // The object's file has it: its class as stored, or -1 while a loading thread holds it.
    bool FindStoredObject(int32_t instanceID, int& classID);

    struct StreamNameSpace
    {
        SerializedFile* stream;
        int32_t highestID;
    };

    // The path table grew by one: grows the stream and file-ID tables to match.
    void AddStreamNameSpace();
    void PostLoadStreamNameSpace(int serializedFileIndex);
    void DestroyStream(int serializedFileIndex);
    bool IsPathAllowed(const std::string& path, const std::string& absolutePath);
    bool OpenExplicitFile(int index, const std::string& path, const std::string& absolutePath, uint32_t options,
                          uint32_t baseOffset);

    void StartThreadedRecord(int32_t instanceID);
    ThreadedObjectRecord* FindThreadedRecord(int32_t instanceID);
    void ReadThreadedObject(ThreadedObjectRecord& record, int serializedFileIndex, SerializedFile& stream,
                            int32_t pathID, bool persistent);
    // Under the integration lock: integrates the completed record of the ID; null when there is
    // none (or it is not complete, which is logged). Off the main thread the record's object is
    // handed back as loaded and stays queued for the main thread's integration.
    Object* TakeThreadedObjectForMainThread(int32_t instanceID, bool& hadRecord);
    void FilterLoadedOrRecordedIDs(std::vector<int32_t>& ids);
    void ClearBeingLoaded();

    std::vector<StreamNameSpace> m_Streams;
    std::vector<std::map<int, int>> m_GlobalToLocalNameSpace;
    std::vector<std::map<int, int>> m_LocalToGlobalNameSpace;
    Remapper* m_Remapper;
    std::vector<std::pair<std::string, std::string>> m_RemapPaths;
    int m_MaximumCachedBlocks;
    std::deque<int> m_ActiveNameSpace;
    std::set<std::string> m_ExplicitlyLoadedPaths;
    Mutex m_Mutex;
    Mutex m_IntegrationMutex;
    Mutex m_ExplicitlyLoadedMutex;
    std::atomic<bool> m_IsWaitingForIntegration;

    // The records' nodes come from two pools, guarded like the records by the integration lock.
    BlockPool m_ThreadedRecordPool;
    BlockPool m_ThreadedRecordIndexPool;
    typedef std::list<ThreadedObjectRecord, RemapperPoolAllocator<ThreadedObjectRecord>> ThreadedRecordList;
    typedef std::map<int32_t, ThreadedRecordList::iterator, std::less<int32_t>,
                     RemapperPoolAllocator<std::pair<const int32_t, ThreadedRecordList::iterator>>>
        ThreadedRecordIndex;
    ThreadedRecordList m_ThreadedRecords;
    ThreadedRecordIndex m_ThreadedRecordIndex;
    std::set<int32_t> m_BeingLoaded;
};

class PathNamePersistentManager : public PersistentManager
{
public:
    explicit PathNamePersistentManager(int maximumCachedBlocks);
    ~PathNamePersistentManager() override;

    int InsertPathNameString(const std::string& path, bool create) override;
    std::string PathIDToPathName(int serializedFileIndex) override;
    EngineString PathIDToPathNameEngineString(int serializedFileIndex) override;

private:
    std::map<std::string, int> m_PathToIndex;
    std::vector<std::string> m_Paths;
};

// Paths compared bytewise with only A-Z lowered.
std::string ToLowerAsciiPath(const std::string& path);
// "library/varav default resources", "library/varav_web_old" and "library/varav editor resources".
bool IsBuiltinResourcePath(const std::string& path);

void CreatePathNamePersistentManager();
PersistentManager& GetPersistentManager();
PersistentManager* GetPersistentManagerPtr();
void DestroyPersistentManager();
