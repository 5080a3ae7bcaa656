#pragma once
// The object registry's narrow view of the persistent manager: the few calls through which
// references to objects that live in serialized files are loaded, detached and translated. The
// persistent manager installs its implementation at start-up; without one installed nothing is
// stored on disk, so loads find nothing and no ID belongs to a file.

#include <cstdint>
#include <string>

class Object;

// A reference as stored in a serialized file: file ID 0 is the file itself, n its n-th external.
struct FileIDAndPathID
{
    int32_t fileID;
    int32_t pathID;
};

class PersistentManagerHooks
{
public:
    virtual ~PersistentManagerHooks() {}
    // Main thread: reads, registers and awakes the object; null when no file can produce it.
    virtual Object* LoadObject(int32_t instanceID) = 0;
    // Any other thread: reads the object on the calling thread; the main thread integrates it later.
    virtual Object* ReadObjectThreaded(int32_t instanceID) = 0;
    virtual void DetachObjectFromFile(int32_t instanceID, bool markDestroyedInFile) = 0;
    // The object's file has it, it is not marked destroyed and its class is registered.
    virtual bool IsObjectAvailable(int32_t instanceID) = 0;
    // The object's file has it, whether or not this build registers its class.
    virtual bool IsObjectStored(int32_t instanceID) { return IsObjectAvailable(instanceID); }
    virtual void InstanceIDToFileIDInActiveStream(int32_t instanceID, FileIDAndPathID& out) = 0;
    virtual void FileIDToInstanceIDInActiveStream(const FileIDAndPathID& in, int32_t& outInstanceID) = 0;
    // The path of the file the object lives in, for the errors that name it; empty for none.
    virtual std::string PathNameOfObject(int32_t) { return std::string(); }
};

// Null uninstalls. The hooks object is not owned.
void SetPersistentManagerHooks(PersistentManagerHooks* hooks);
PersistentManagerHooks* GetPersistentManagerHooks();
