#pragma once
// Keeps the engine class list's records as they were when the scope began: a case that installs a
// module's records for one engine start (a data folder written with rendering classes) leaves the
// process's later engine starts as it found them.

#include <vector>

#include "Runtime/Core/Registration/RegisterEngineClasses.h"

class ScopedEngineClassRecords
{
public:
    ScopedEngineClassRecords()
    {
        for (int classID : GetEngineClassIDs())
            m_Records.push_back(GetEngineClassRegistrationRecord(classID));
    }
    ~ScopedEngineClassRecords()
    {
        const std::vector<int>& ids = GetEngineClassIDs();
        for (size_t i = 0; i < ids.size(); ++i)
            SetEngineClassRegistrationRecord(ids[i], m_Records[i]);
    }
    ScopedEngineClassRecords(const ScopedEngineClassRecords&) = delete;
    ScopedEngineClassRecords& operator=(const ScopedEngineClassRecords&) = delete;

private:
    std::vector<EngineClassRegistrationRecord> m_Records;
};
