#pragma once
// Installed while a behaviour's stored bytes are written by hand: each reference is answered with
// the path ID the map gives its instance ID in the file being written (0 for one it does not hold),
// and nothing is ever read. The hooks that were installed come back when it goes.

#include <cstdint>
#include <map>
#include <utility>

#include "Runtime/Core/BaseClasses/PersistentManagerHooks.h"

class LocalReferenceHooks : public PersistentManagerHooks
{
public:
    explicit LocalReferenceHooks(std::map<int32_t, int32_t> pathIDs)
        : m_PathIDs(std::move(pathIDs)), m_Previous(GetPersistentManagerHooks())
    {
        SetPersistentManagerHooks(this);
    }
    ~LocalReferenceHooks() override { SetPersistentManagerHooks(m_Previous); }
    LocalReferenceHooks(const LocalReferenceHooks&) = delete;
    LocalReferenceHooks& operator=(const LocalReferenceHooks&) = delete;

    Object* LoadObject(int32_t) override { return nullptr; }
    Object* ReadObjectThreaded(int32_t) override { return nullptr; }
    void DetachObjectFromFile(int32_t, bool) override {}
    bool IsObjectAvailable(int32_t) override { return false; }
    void FileIDToInstanceIDInActiveStream(const FileIDAndPathID&, int32_t& out) override { out = 0; }
    void InstanceIDToFileIDInActiveStream(int32_t instanceID, FileIDAndPathID& out) override
    {
        const auto found = m_PathIDs.find(instanceID);
        out = FileIDAndPathID{0, found != m_PathIDs.end() ? found->second : 0};
    }

private:
    std::map<int32_t, int32_t> m_PathIDs;
    PersistentManagerHooks* m_Previous;
};
