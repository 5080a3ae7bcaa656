/*
 * Connects instance IDs with objects stored in serialized files and reads those objects on demand.
 * Every known path has an index, which also addresses the stream table and both file-ID tables, so
 * these grow together and are not shrunk here. A load asks the remapper for file index and local
 * identifier, opens the file if necessary, and makes it the active stream so that references met
 * while reading are translated relative to it. The main lock guards this state and is taken again
 * by nested calls, so it must be recursive. Free functions at the end create, publish and destroy
 * the one global manager.
 */
#include "Runtime/Serialize/PersistentManager.h"

#include <algorithm>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Files/BaseDirectory.h"
#include "Runtime/Core/Files/DirectoryOperations.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Startup/ShellServices.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/StoredFileNote.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Core/Transfer/TypeTree.h"

namespace
{
PersistentManager* gPersistentManager = nullptr;

// True only for a path strictly below the folder. "/a/data" contains "/a/data/x" but neither
// "/a/data" itself nor "/a/database", because the character after the prefix must be a slash. The
// comparison is bytewise and case-sensitive.
bool LiesInside(const std::string& path, std::string folder)
{
    // Without this test an empty folder would match every path that starts with a slash.
    if (folder.empty())
        return false;
    // Trailing slashes are dropped because the final test looks for the slash in the path, right
    // after the folder. A lone "/" is left over and handled separately.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (folder == "/")
        return true;
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}
}

// Bytes outside A-Z, UTF-8 sequences included, pass through unchanged, so the result does not
// depend on the locale and keeps its length.
std::string ToLowerAsciiPath(const std::string& path)
{
    std::string lowered(path);
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lowered;
}

bool IsBuiltinResourcePath(const std::string& path)
{
    const std::string lowered = ToLowerAsciiPath(path);
    return lowered == "library/varav default resources" || lowered == "library/varav_web_old" ||
           lowered == "library/varav editor resources";
}

// The pools are declared before the list and the map whose allocators point at them, so they are
// constructed earlier and destroyed later. Reordering those members would break this.
PersistentManager::PersistentManager(int maximumCachedBlocks)
    : m_Remapper(VARAV_NEW(Remapper, kMemSerialization)()), m_MaximumCachedBlocks(maximumCachedBlocks),
      m_IsWaitingForIntegration(false),
      m_ThreadedRecordPool(false, "Remapper pool", Remapper::kPoolBlockSize, Remapper::kPoolBubbleSize, kMemSerialization),
      m_ThreadedRecordIndexPool(false, "RemapperMap pool", Remapper::kPoolBlockSize, Remapper::kPoolBubbleSize,
                                kMemSerialization),
      m_ThreadedRecords(RemapperPoolAllocator<ThreadedObjectRecord>(&m_ThreadedRecordPool)),
      m_ThreadedRecordIndex(std::less<int32_t>(),
                            RemapperPoolAllocator<std::pair<const int32_t, ThreadedRecordList::iterator>>(
                                &m_ThreadedRecordIndexPool))
{
}

PersistentManager::~PersistentManager()
{
    Mutex::AutoLock lock(m_Mutex);
    {
        // Objects read on the loading thread but never integrated were never registered either.
        Mutex::AutoLock integration(m_IntegrationMutex);
        // A record may have a null object, when nothing was made for its ID.
        for (ThreadedObjectRecord& record : m_ThreadedRecords)
            if (record.object != nullptr)
                Object::DeleteWithoutUnregister(record.object);
        m_ThreadedRecords.clear();
        m_ThreadedRecordIndex.clear();
    }
    for (size_t i = 0; i < m_Streams.size(); ++i)
        if (m_Streams[i].stream != nullptr)
            VARAV_DELETE(m_Streams[i].stream, kMemSerialization);
    VARAV_DELETE(m_Remapper, kMemSerialization);
    ClearAllowedRenames();
}

// Runs once for each new path, called by InsertPathNameString under the main lock. The stream
// stays null until GetStream or one of the explicit loads opens the file.
void PersistentManager::AddStreamNameSpace()
{
    m_Streams.push_back(StreamNameSpace{nullptr, 0});
    m_GlobalToLocalNameSpace.emplace_back();
    m_LocalToGlobalNameSpace.emplace_back();
}

// Keeps the table sorted by lowered path, which the binary searches in RemapToAbsolutePath and
// IsPathAllowed depend on. An empty target removes the entry, and does nothing when there is none.
void PersistentManager::RemapPath(const std::string& path, const std::string& target)
{
    Mutex::AutoLock lock(m_Mutex);
    const std::string key = ToLowerAsciiPath(path);
    auto found = std::lower_bound(m_RemapPaths.begin(), m_RemapPaths.end(), key,
                                  [](const std::pair<std::string, std::string>& p, const std::string& k) { return p.first < k; });
    const bool present = found != m_RemapPaths.end() && found->first == key;
    if (target.empty())
    {
        if (present)
            m_RemapPaths.erase(found);
        return;
    }
    if (!present)
        m_RemapPaths.insert(found, std::make_pair(key, target));
}

// A remap target is returned exactly as it was registered; only paths without an entry go through
// MakeAbsolutePath. The lookup ignores ASCII case.
std::string PersistentManager::RemapToAbsolutePath(const std::string& path)
{
    const std::string key = ToLowerAsciiPath(path);
    auto found = std::lower_bound(m_RemapPaths.begin(), m_RemapPaths.end(), key,
                                  [](const std::pair<std::string, std::string>& p, const std::string& k) { return p.first < k; });
    if (found != m_RemapPaths.end() && found->first == key)
        return found->second;
    return MakeAbsolutePath(path);
}

bool PersistentManager::IsPathAllowed(const std::string& path, const std::string& absolutePath)
{
    const std::string key = ToLowerAsciiPath(path);
    auto found = std::lower_bound(m_RemapPaths.begin(), m_RemapPaths.end(), key,
                                  [](const std::pair<std::string, std::string>& p, const std::string& k) { return p.first < k; });
    // Entries come from RemapPath, not from file data, so a hit is accepted without looking at the
    // folders.
    if (found != m_RemapPaths.end() && found->first == key)
        return true;
    // Parent components are looked for in the path as given. The folder test applies only to
    // absolute input and uses the resolved path.
    bool allowed = !HasParentDirectoryComponent(path);
    if (allowed && IsAbsolutePath(path))
        allowed = LiesInside(absolutePath, GetBaseDirectory()) ||
                  LiesInside(absolutePath, GetTemporaryCacheDirectoryPlatform());
    if (!allowed)
        ErrorString(FormatString("Refusing to open the serialized file '%s': its path leads outside the data and cache "
                                 "folders.",
                                 path.c_str()));
    return allowed;
}

// Returns the open stream or opens it now. Null results from an index outside the table (-1
// included), an empty or refused path, a missing file or a failed open. A failure is not recorded,
// so the next call tries again.
SerializedFile* PersistentManager::GetStream(int serializedFileIndex)
{
    Mutex::AutoLock lock(m_Mutex);
    if (serializedFileIndex < 0 || static_cast<size_t>(serializedFileIndex) >= m_Streams.size())
        return nullptr;
    if (m_Streams[serializedFileIndex].stream != nullptr)
        return m_Streams[serializedFileIndex].stream;
    const std::string path = PathIDToPathName(serializedFileIndex);
    if (path.empty())
        return nullptr;
    const std::string absolutePath = RemapToAbsolutePath(path);
    if (!IsPathAllowed(path, absolutePath) || !IsFileCreated(absolutePath))
        return nullptr;
    const uint32_t options = IsBuiltinResourcePath(path) ? kSerializedFileBuiltinResourceOption : 0;
    const ResourceImageFiles images = OpenResourceImagesBeside(absolutePath);
    SerializedFile* file = VARAV_NEW(SerializedFile, kMemSerialization)();
    if (!file->OpenFile(absolutePath, images, kCacheBlockSize, static_cast<unsigned>(m_MaximumCachedBlocks), options, 0))
    {
        VARAV_DELETE(file, kMemSerialization);
        return nullptr;
    }
    // Must be stored before the next call, which fetches the stream from the table.
    m_Streams[serializedFileIndex].stream = file;
    PostLoadStreamNameSpace(serializedFileIndex);
    return file;
}

// Builds the translation between file IDs used inside file s and indices in the path table. File
// ID 0 is the file itself and external i gets i + 1. With s = 4 and externals that resolve to
// indices 7 and 9, file ID 1 means 7 and file ID 2 means 9.
void PersistentManager::PostLoadStreamNameSpace(int s)
{
    // This refers to the heap object and not to the table entry, so it stays valid when the
    // insertions below make the stream table grow.
    SerializedFile& file = *m_Streams[s].stream;
    // The table entry outlives a closed stream, so reopening can raise this value but not lower
    // it.
    m_Streams[s].highestID = std::max(m_Streams[s].highestID, file.GetHighestID());
    const std::deque<SerializedFileExternal>& externals = file.GetExternals();
    for (size_t i = 0; i < externals.size(); ++i)
    {
        // Inserting may grow the tables, so index them afresh each time.
        const int g = InsertPathName(externals[i].pathName, true);
        m_GlobalToLocalNameSpace[s][g] = static_cast<int>(i + 1);
        m_LocalToGlobalNameSpace[s][static_cast<int>(i + 1)] = g;
    }
    // Written after the loop so that 0 wins if the file lists itself among its externals;
    // references to its own objects are then written with file ID 0.
    m_GlobalToLocalNameSpace[s][s] = 0;
    m_LocalToGlobalNameSpace[s][0] = s;
}

// Closes the file but leaves its path, its index and the remapper's entries alone, so instance IDs
// already given out keep their meaning. The maps are cleared because they describe the externals
// of the closed stream, and the next open fills them again.
void PersistentManager::DestroyStream(int index)
{
    if (m_Streams[index].stream != nullptr)
        VARAV_DELETE(m_Streams[index].stream, kMemSerialization);
    m_GlobalToLocalNameSpace[index].clear();
    m_LocalToGlobalNameSpace[index].clear();
}

// Common last step of the two disk loads. The caller holds the main lock and has made sure that
// the slot holds no open stream, since the pointer is simply overwritten. The flag set on the file
// keeps UnloadUnusedFiles from closing it.
bool PersistentManager::OpenExplicitFile(int index, const std::string& path, const std::string& absolutePath,
                                         uint32_t options, uint32_t baseOffset)
{
    SerializedFile* file = VARAV_NEW(SerializedFile, kMemSerialization)();
    if (!file->OpenFile(absolutePath, ResourceImageFiles(), kCacheBlockSize, static_cast<unsigned>(m_MaximumCachedBlocks),
                        options, baseOffset))
    {
        VARAV_DELETE(file, kMemSerialization);
        return false;
    }
    file->SetExplicitlyLoaded(true);
    m_Streams[index].stream = file;
    PostLoadStreamNameSpace(index);
    // The set has a lock of its own, so IsMemoryFile can answer without waiting for a load that
    // holds the main lock.
    Mutex::AutoLock setLock(m_ExplicitlyLoadedMutex);
    m_ExplicitlyLoadedPaths.insert(path);
    return true;
}

// The caller supplies the absolute path, so neither the remap table nor IsPathAllowed is
// consulted. A path that is already open is reported and then replaced.
bool PersistentManager::LoadFileFromDisk(const std::string& path, const std::string& absolutePath)
{
    Mutex::AutoLock lock(m_Mutex);
    const int index = InsertPathName(path, true);
    if (index == -1)
        return false;
    if (m_Streams[index].stream != nullptr)
    {
        ErrorString("Tryng to load a stream which is already loaded.");
        // The new file takes this one's place; the old one is closed rather than leaked.
        DestroyStream(index);
    }
    if (!IsFileCreated(absolutePath))
        return false;
    return OpenExplicitFile(index, path, absolutePath, kSerializedFileOptionsAlways, 0);
}

// The path serves as name and table key only; the bytes come from the blocks. An open stream of
// the same path is replaced without a message, unlike in LoadFileFromDisk.
bool PersistentManager::LoadFileFromMemory(const std::string& path, uint8_t** blocks, uint32_t baseOffset, size_t totalSize)
{
    Mutex::AutoLock lock(m_Mutex);
    const int index = InsertPathName(path, true);
    if (index == -1)
        return false;
    if (m_Streams[index].stream != nullptr)
        DestroyStream(index);
    const uint32_t options = IsBuiltinResourcePath(path) ? 0x1000100u : 0x100u;
    SerializedFile* file = VARAV_NEW(SerializedFile, kMemSerialization)();
    if (!file->OpenMemory(path, blocks, totalSize, baseOffset, options))
    {
        VARAV_DELETE(file, kMemSerialization);
        return false;
    }
    m_Streams[index].stream = file;
    PostLoadStreamNameSpace(index);
    Mutex::AutoLock setLock(m_ExplicitlyLoadedMutex);
    m_ExplicitlyLoadedPaths.insert(path);
    return true;
}

// Refuses a path that is already open instead of replacing its stream, and logs nothing itself. A
// new path keeps its index even when the load fails.
bool PersistentManager::LoadFileRegionFromDisk(const std::string& path, const std::string& absolutePath, uint32_t options,
                                               uint32_t baseOffset)
{
    Mutex::AutoLock lock(m_Mutex);
    const int index = InsertPathName(path, true);
    if (index == -1 || m_Streams[index].stream != nullptr || !IsFileCreated(absolutePath))
        return false;
    return OpenExplicitFile(index, path, absolutePath, options, baseOffset);
}

void PersistentManager::UnloadFile(const std::string& path)
{
    Mutex::AutoLock lock(m_Mutex);
    // Looked up without creating, so unloading an unknown path adds nothing to the tables.
    const int index = InsertPathName(path, false);
    if (index == -1 || m_Streams[index].stream == nullptr)
        return;
    DestroyStream(index);
    Mutex::AutoLock setLock(m_ExplicitlyLoadedMutex);
    m_ExplicitlyLoadedPaths.erase(path);
}

// Closes the files that GetStream opened on demand, whether or not their objects are in use,
// because GetStream can open them again. Stream pointers obtained earlier must not be used after
// this call.
void PersistentManager::UnloadUnusedFiles()
{
    Mutex::AutoLock lock(m_Mutex);
    int unloaded = 0;
    int kept = 0;
    for (size_t i = 0; i < m_Streams.size(); ++i)
    {
        SerializedFile* file = m_Streams[i].stream;
        if (file == nullptr)
            continue;
        // GetStream could not restore these: it has no memory blocks to read from, and it opens
        // with its own options at offset 0.
        if (file->IsMemoryBacked() || file->IsExplicitlyLoaded())
        {
            ++kept;
            continue;
        }
        DestroyStream(static_cast<int>(i));
        ++unloaded;
    }
    ConsolePrintf("Unloading %d Unused Serialized files (Serialized files now loaded: %d / Dirty serialized files: %d)\n",
                  unloaded, kept, 0);
}

bool PersistentManager::IsFileLoaded(const std::string& path)
{
    Mutex::AutoLock lock(m_Mutex);
    const int index = InsertPathName(path, false);
    return index != -1 && m_Streams[index].stream != nullptr;
}

// Also true for files loaded explicitly from disk, since OpenExplicitFile enters its paths in the
// same set.
bool PersistentManager::IsMemoryFile(const std::string& path)
{
    Mutex::AutoLock setLock(m_ExplicitlyLoadedMutex);
    return m_ExplicitlyLoadedPaths.count(path) != 0;
}

SerializedFile* PersistentManager::GetSerializedFile(const std::string& path)
{
    Mutex::AutoLock lock(m_Mutex);
    const int index = InsertPathName(path, false);
    return index == -1 ? nullptr : m_Streams[index].stream;
}

// Asks the remapper alone, so the file is not opened and the object need not be loaded.
int PersistentManager::FileIndexOfObject(int32_t instanceID)
{
    Mutex::AutoLock lock(m_Mutex);
    SerializedObjectIdentifier identifier;
    if (!m_Remapper->InstanceIDToSerializedObject(instanceID, identifier))
        return -1;
    return identifier.serializedFileIndex;
}

std::string PersistentManager::PathNameOfObject(int32_t instanceID)
{
    const int index = FileIndexOfObject(instanceID);
    return index != -1 ? PathIDToPathName(index) : std::string();
}

// Returns null when the ID belongs to no file, the file cannot be opened or the read yields no
// object. The main lock is held throughout, including the awake call.
Object* PersistentManager::LoadObject(int32_t instanceID)
{
    Mutex::AutoLock lock(m_Mutex);
    bool hadRecord = false;
    // Comes first so that an object the loading thread has already read is not read a second time
    // into another instance.
    Object* threaded = TakeThreadedObjectForMainThread(instanceID, hadRecord);
    if (threaded != nullptr)
        return threaded;

    SerializedObjectIdentifier identifier;
    if (!m_Remapper->InstanceIDToSerializedObject(instanceID, identifier) || identifier.serializedFileIndex == -1)
        return nullptr;
    SerializedFile* stream = GetStream(identifier.serializedFileIndex);
    if (stream == nullptr)
        return nullptr;
    Object* object = nullptr;
    // References in the object are stored relative to its file, and
    // FileIDToInstanceIDInActiveStream resolves them against the top of this stack. A nested load
    // pushes its own file, so each push needs its pop.
    PushActiveStream(identifier.serializedFileIndex);
    stream->ReadObject(identifier.localIdentifierInFile, instanceID, false, true, object);
    PopActiveStream();
    if (object != nullptr)
    {
        TellStoredFieldFaults(*object);
        object->AwakeAfterLoad(1);
    }
    return object;
}

// Reads the stored data into the existing object and awakes it again. The target passed to the
// read is the object itself, where LoadObject passes null.
bool PersistentManager::ReloadObjectFromDisk(Object& object)
{
    Mutex::AutoLock lock(m_Mutex);
    SerializedObjectIdentifier identifier;
    if (!m_Remapper->InstanceIDToSerializedObject(object.GetInstanceID(), identifier))
    {
        ErrorString("Trying to reload asset from disk that is not stored on disk");
        return false;
    }
    SerializedFile* stream = identifier.serializedFileIndex == -1 ? nullptr : GetStream(identifier.serializedFileIndex);
    if (stream == nullptr)
    {
        ErrorString("Trying to reload asset but can't find object on disk");
        return false;
    }
    Object* target = &object;
    PushActiveStream(identifier.serializedFileIndex);
    stream->ReadObject(identifier.localIdentifierInFile, object.GetInstanceID(), false, true, target);
    PopActiveStream();
    TellStoredFieldFaults(object);
    object.AwakeAfterLoad(1);
    return true;
}

// Registers an unknown path, so an ID can be given out before the file is ever opened.
int32_t PersistentManager::InstanceIDForPathAndLocalID(const std::string& path, int32_t localIdentifier)
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Remapper->SerializedObjectToInstanceID(SerializedObjectIdentifier{InsertPathName(path, true), localIdentifier});
}

// Opens the file on demand; -1 means that it could not be opened or does not hold the identifier.
int PersistentManager::ClassIDForPathAndLocalID(const std::string& path, int32_t localIdentifier)
{
    Mutex::AutoLock lock(m_Mutex);
    SerializedFile* stream = GetStream(InsertPathName(path, true));
    if (stream == nullptr || !stream->HasObject(localIdentifier))
        return -1;
    return stream->GetClassID(localIdentifier);
}

// Checks the loading thread's records first and the file second. The second check needs a remapper
// entry and may open the file, which must really contain the identifier.
bool PersistentManager::FindStoredObject(int32_t instanceID, int& classID)
{
    Mutex::AutoLock lock(m_Mutex);
    {
        // This scope ends before GetStream is called, so the integration lock is not held while a
        // file is opened.
        Mutex::AutoLock integration(m_IntegrationMutex);
        classID = -1;
        if (m_ThreadedRecordIndex.count(instanceID) != 0 || m_BeingLoaded.count(instanceID) != 0)
            return true;
    }
    SerializedObjectIdentifier identifier;
    if (!m_Remapper->InstanceIDToSerializedObject(instanceID, identifier))
        return false;
    SerializedFile* stream = GetStream(identifier.serializedFileIndex);
    if (stream == nullptr || !stream->HasObject(identifier.localIdentifierInFile))
        return false;
    classID = stream->GetClassID(identifier.localIdentifierInFile);
    return true;
}

// Stricter than IsObjectStored: the stored class must also be registered, have a factory and not
// be abstract, as otherwise no object could be made from the data.
bool PersistentManager::IsObjectAvailable(int32_t instanceID)
{
    int classID;
    if (!FindStoredObject(instanceID, classID))
        return false;
    // One that a loading thread holds is being made already.
    if (classID == -1)
        return true;
    const ClassInfo* info = Object::FindClassInfo(classID);
    return info != nullptr && info->factory != nullptr && !info->isAbstract;
}

bool PersistentManager::IsObjectStored(int32_t instanceID)
{
    int classID;
    return FindStoredObject(instanceID, classID);
}

void PersistentManager::GetInstanceIDsOfFile(const std::string& path, std::set<int32_t>& out)
{
    Mutex::AutoLock lock(m_Mutex);
    const int index = InsertPathName(path, false);
    if (index != -1)
        m_Remapper->GetAllLoadedObjectsForSerializedFile(index, out);
}

// Has the remapper drop the file's objects, while the path index and an open stream stay. True
// means only that the path was known, even if no object was forgotten.
bool PersistentManager::ForgetFileObjects(const std::string& path)
{
    Mutex::AutoLock lock(m_Mutex);
    const int index = InsertPathName(path, false);
    if (index == -1)
        return false;
    std::vector<int32_t> forgotten;
    m_Remapper->RemoveSerializedFile(index, forgotten);
    return true;
}

void PersistentManager::DetachObjectFromFile(int32_t instanceID, bool markDestroyed)
{
    Object* object = Object::FindLoadedObjectLocked(instanceID);
    // A loaded object without the persistent flag has no file to leave. An ID with no loaded
    // object continues, because the remapper may still have an entry for it.
    if (object != nullptr && !object->IsPersistent())
        return;
    Mutex::AutoLock lock(m_Mutex);
    // Marking has to come before RemoveInstanceID, because it finds the file and the local
    // identifier through the remapper entry that is removed next.
    if (markDestroyed)
        MarkObjectDestroyedInFile(instanceID);
    m_Remapper->RemoveInstanceID(instanceID);
    if (object != nullptr)
        object->SetPersistentFlag(false);
}

void PersistentManager::MarkObjectDestroyedInFile(int32_t instanceID)
{
    Mutex::AutoLock lock(m_Mutex);
    SerializedObjectIdentifier identifier;
    if (!m_Remapper->InstanceIDToSerializedObject(instanceID, identifier) || identifier.serializedFileIndex == -1)
        return;
    // May open the file just to mark the object; if that fails, nothing is marked.
    if (SerializedFile* stream = GetStream(identifier.serializedFileIndex))
        stream->MarkDestroyed(identifier.localIdentifierInFile);
}

// Yields 0 for a null reference (pathID 0), for an empty stack and for a file ID the active file
// does not know. If file 4 is active and its file ID 1 maps to 7, {1, 25} gives the ID of object
// 25 in file 7, and {0, 25} that of object 25 in file 4.
void PersistentManager::FileIDToInstanceIDInActiveStream(const FileIDAndPathID& in, int32_t& outInstanceID)
{
    Mutex::AutoLock lock(m_Mutex);
    outInstanceID = 0;
    if (in.pathID == 0 || m_ActiveNameSpace.empty())
        return;
    const int s = m_ActiveNameSpace.back();
    int global = s;
    if (in.fileID != 0)
    {
        const std::map<int, int>& localToGlobal = m_LocalToGlobalNameSpace[s];
        auto found = localToGlobal.find(in.fileID);
        if (found == localToGlobal.end())
            return;
        global = found->second;
    }
    outInstanceID = m_Remapper->SerializedObjectToInstanceID(SerializedObjectIdentifier{global, in.pathID});
}

// The reverse translation, which may also change the active file: the first reference to a file it
// does not list yet appends an external. {0, 0} remains the answer for ID 0, for an object in no
// file, for an empty stack, and when no external can be added.
void PersistentManager::InstanceIDToFileIDInActiveStream(int32_t instanceID, FileIDAndPathID& out)
{
    Mutex::AutoLock lock(m_Mutex);
    out = FileIDAndPathID{0, 0};
    SerializedObjectIdentifier identifier;
    if (instanceID == 0 || !m_Remapper->InstanceIDToSerializedObject(instanceID, identifier) || m_ActiveNameSpace.empty())
        return;
    const int s = m_ActiveNameSpace.back();
    const int g = identifier.serializedFileIndex;
    // Objects of the active file itself are found here too, with file ID 0, through the entry
    // PostLoadStreamNameSpace makes for the file's own index.
    auto found = m_GlobalToLocalNameSpace[s].find(g);
    if (found != m_GlobalToLocalNameSpace[s].end())
    {
        out = FileIDAndPathID{found->second, identifier.localIdentifierInFile};
        return;
    }
    SerializedFile* stream = m_Streams[s].stream;
    if (stream == nullptr || g < 0)
        return;
    SerializedFileExternal external;
    const EngineString path = PathIDToPathNameEngineString(g);
    external.pathName.assign(path.data(), path.size());
    external.type = 0;
    external.guid[0] = external.guid[1] = external.guid[2] = external.guid[3] = 0;
    // The result is used directly as file ID, so it has to continue the numbering from
    // PostLoadStreamNameSpace, where the first external is 1.
    const int fileID = static_cast<int>(stream->AddExternal(external));
    // Both directions are recorded at once, so later references to the same file reuse this ID
    // instead of adding another external.
    m_GlobalToLocalNameSpace[s][g] = fileID;
    m_LocalToGlobalNameSpace[s][fileID] = g;
    out = FileIDAndPathID{fileID, identifier.localIdentifierInFile};
}

// Only ever raises the remapper's counter: 500 becomes 10000, while 12000 stays.
void PersistentManager::SkipLowInstanceIDs()
{
    Mutex::AutoLock lock(m_Mutex);
    if (m_Remapper->GetInstanceIDCounter() < 10000)
        m_Remapper->SetInstanceIDCounter(10000);
    Object::SkipLowRuntimeInstanceIDs();
}

PathNamePersistentManager::PathNamePersistentManager(int maximumCachedBlocks) : PersistentManager(maximumCachedBlocks)
{
}

PathNamePersistentManager::~PathNamePersistentManager()
{
}

// The lowered key gives "Data/A" and "data/a" the same index, while the first spelling is kept and
// is the one returned by PathIDToPathName. Without create an unknown path gives -1.
int PathNamePersistentManager::InsertPathNameString(const std::string& path, bool create)
{
    Mutex::AutoLock lock(m_Mutex);
    const std::string key = ToLowerAsciiPath(path);
    auto found = m_PathToIndex.find(key);
    if (found != m_PathToIndex.end())
        return found->second;
    if (!create)
        return -1;
    // The new index is the position in m_Paths and must also be the position in the stream tables,
    // so the path and its AddStreamNameSpace entry are added together under the lock.
    const int index = static_cast<int>(m_Paths.size());
    m_PathToIndex.emplace(key, index);
    m_Paths.push_back(path);
    AddStreamNameSpace();
    return index;
}

// Any index outside the table, -1 included, gives an empty string. The result is a copy, so it
// stays valid when the path list grows.
std::string PathNamePersistentManager::PathIDToPathName(int serializedFileIndex)
{
    Mutex::AutoLock lock(m_Mutex);
    if (serializedFileIndex < 0 || static_cast<size_t>(serializedFileIndex) >= m_Paths.size())
        return std::string();
    return m_Paths[serializedFileIndex];
}

EngineString PathNamePersistentManager::PathIDToPathNameEngineString(int serializedFileIndex)
{
    const std::string path = PathIDToPathName(serializedFileIndex);
    return EngineString(path.data(), path.size());
}

void CreatePathNamePersistentManager()
{
    RegisterSerializationTypeRenames();
    gPersistentManager = VARAV_NEW(PathNamePersistentManager, kMemManager)(PersistentManager::kMaximumCachedBlocks);
    // The hooks are set last, when the manager is fully constructed and can take calls.
    SetPersistentManagerHooks(gPersistentManager);
}

PersistentManager& GetPersistentManager()
{
    return *gPersistentManager;
}

PersistentManager* GetPersistentManagerPtr()
{
    return gPersistentManager;
}

namespace
{
// The leading space lets a message append the phrase directly: "level0" gives " in 'level0'", and
// an empty path adds nothing.
std::string InFilePhrase(const std::string& path)
{
    return path.empty() ? std::string() : " in '" + path + "'";
}
} // namespace

// Works before the manager exists and after it is gone; the phrase is then empty.
std::string InStoredFilePhrase(int32_t instanceID)
{
    return InFilePhrase(gPersistentManager != nullptr ? gPersistentManager->PathNameOfObject(instanceID) : std::string());
}

// Stores just the index, which is enough for the path to be looked up later: indices are not
// reused, even after the file is closed or its objects are forgotten.
void StoredFileNote::TakeWhileRead(int32_t instanceID)
{
    fileIndex = gPersistentManager != nullptr ? gPersistentManager->FileIndexOfObject(instanceID) : -1;
}

std::string StoredFileNote::InFilePhrase() const
{
    // The leading :: selects the free function; the plain name would find this method.
    return ::InFilePhrase(gPersistentManager != nullptr && fileIndex != -1 ? gPersistentManager->PathIDToPathName(fileIndex)
                                                                           : std::string());
}

void DestroyPersistentManager()
{
    // Withdrawn before the delete, so no call through the hooks reaches a manager that is being
    // destroyed. Hooks that point to another object are left in place.
    if (GetPersistentManagerHooks() == gPersistentManager)
        SetPersistentManagerHooks(nullptr);
    if (gPersistentManager != nullptr)
        VARAV_DELETE(gPersistentManager, kMemManager);
}
