#pragma once
// A table of cases for a class's stored-field table, read as the reader reads one number at a
// path: the value left and the words of what was put back. Shared by the tests of the classes'
// own tables, each in its module's program.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"

namespace stored_field_cases
{
struct Case
{
    int classID;
    std::vector<const char*> path;
    // A whole number (an int field) or a float.
    bool whole;
    double value;
    double expected;
    // The words the fault must hold; empty when the value is kept silently.
    const char* fault;
};

// The faults the case's number gave ("no table" when no class of its line declares one).
inline std::string ReadCase(const Case& c, double& left)
{
    constexpr int32_t kProbeObject = 515151;
    StoredFieldCheck storage;
    StoredFieldCheck* check = StoredFieldCheck::Begin(storage, c.classID);
    if (check == nullptr)
        return "no table";
    for (const char* name : c.path)
        check->Enter(name);
    if (c.whole)
    {
        int32_t value = int32_t(c.value);
        check->Check(value);
        left = value;
    }
    else
    {
        float value = float(c.value);
        check->Check(value);
        left = value;
    }
    for (size_t i = 0; i < c.path.size(); ++i)
        check->Leave();
    check->Finish(kProbeObject, "Probe", "");
    const std::string faults = PendingStoredFieldFaults(kProbeObject);
    ForgetStoredFieldFaults(kProbeObject);
    return faults;
}

template <size_t N>
void ExpectCases(const Case (&cases)[N])
{
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.classID) + " " + c.path.back() + " " + std::to_string(c.value));
        double left = 0;
        const std::string faults = ReadCase(c, left);
        EXPECT_EQ(left, c.expected);
        if (c.fault[0] == 0)
            EXPECT_EQ(faults, "");
        else
            EXPECT_NE(faults.find(c.fault), std::string::npos) << faults;
    }
}
} // namespace stored_field_cases
