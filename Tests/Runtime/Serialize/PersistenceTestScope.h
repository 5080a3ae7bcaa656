#pragma once
// Brings up an empty object registry with the test panel classes registered, a persistent
// manager installed, and a fresh data folder as the base directory; tears it all down again,
// deleting objects the test left behind.

#include <string>
#include <vector>

#include "Runtime/Serialize/PersistentManager.h"
#include "Tests/Runtime/Core/Files/TemporaryFolder.h"
#include "Tests/Runtime/Core/Transfer/TestPanel.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

class PersistenceTestScope
{
public:
    // Extra register callbacks run after the panel classes and before the derivation table is built.
    explicit PersistenceTestScope(const std::vector<void (*)()>& registerCallbacks = {});
    ~PersistenceTestScope();

    PersistentManager& Manager() { return GetPersistentManager(); }
    const TemporaryFolder& Folder() const { return m_Folder; }
    std::string PathOf(const std::string& name) const { return m_Folder / name; }

    // A panel made at run time (negative instance ID), deleted at the end unless deleted before.
    TestPanel& NewPanel(int32_t count = 0);

    bool Write(const std::string& name, SerializedFileWriter& writer) { return writer.WriteToFile(PathOf(name)); }
    bool WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes);

private:
    TemporaryFolder m_Folder;
};

// The registered objects, for tests that look at what a load produced.
std::vector<Object*> AllLoadedObjects();
