/*
 * Keeps a process-wide list with one record per damaged path, in the order first noted, and a
 * separate list of drop functions by class ID. gFailuresMutex guards the failure records, while
 * atomic flags let AnyFileReadFailure and AreFileReadFailureLinesHeld answer without it. The hold
 * flag is stored here for callers to ask about; NoteFileReadFailure records the same way whether
 * it is set or not.
 */
#include "Runtime/Serialize/FileReadFailures.h"

#include <atomic>
#include <cstddef>
#include <mutex>
#include <vector>

#include "Runtime/Core/Utilities/Word.h"

namespace
{
struct Failure
{
    std::string path;
    std::string reason;
    size_t more = 0;
};

std::atomic<bool> gAnyFailure{false};
std::atomic<bool> gHeld{false};
std::mutex gFailuresMutex;
std::vector<Failure> gFailures;

struct Drop
{
    int classID;
    DamagedObjectDrop drop;
};
// Not covered by gFailuresMutex, so registration has to be over before other threads look up
// drops.
std::vector<Drop> gDrops;
}

bool NoteFileReadFailure(const std::string& path, const std::string& reason)
{
    std::lock_guard<std::mutex> lock(gFailuresMutex);
    for (Failure& known : gFailures)
        if (known.path == path)
        {
            // Later reasons are discarded: three notes for one path leave the first reason and a
            // count of 2.
            ++known.more;
            return false;
        }
    gFailures.push_back(Failure{path, reason, 0});
    gAnyFailure.store(true, std::memory_order_release);
    return true;
}

bool AnyFileReadFailure()
{
    return gAnyFailure.load(std::memory_order_acquire);
}

std::string FirstFileReadFailureIn(const std::string& folder)
{
    if (!AnyFileReadFailure())
        return std::string();
    std::lock_guard<std::mutex> lock(gFailuresMutex);
    for (const Failure& failure : gFailures)
    {
        const std::string& path = failure.path;
        if (folder.empty())
            return path;
        // The separator test lets folder "Data" match "Data/a" but not "Database/a"; a path equal
        // to the folder does not match either.
        if (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
            (folder.back() == '/' || path[folder.size()] == '/'))
            return path;
    }
    return std::string();
}

std::string FileReadFailureReason(const std::string& path)
{
    std::lock_guard<std::mutex> lock(gFailuresMutex);
    for (const Failure& failure : gFailures)
        if (failure.path == path && !failure.reason.empty())
            return failure.reason + (failure.more == 0 ? std::string() : FormatString("; %zu more object(s) of it do not read as stored", failure.more));
    return std::string();
}

void HoldFileReadFailureLines(bool hold)
{
    gHeld.store(hold, std::memory_order_release);
}

bool AreFileReadFailureLinesHeld()
{
    return gHeld.load(std::memory_order_acquire);
}

void ClearFileReadFailures()
{
    // The hold flag and the registered drops survive a clear.
    std::lock_guard<std::mutex> lock(gFailuresMutex);
    gFailures.clear();
    gAnyFailure.store(false, std::memory_order_release);
}

void SetDamagedObjectDrop(int classID, DamagedObjectDrop drop)
{
    for (Drop& known : gDrops)
        if (known.classID == classID)
        {
            known.drop = drop;
            return;
        }
    gDrops.push_back(Drop{classID, drop});
}

// Leaves the object untouched. Once registered, it makes FindDamagedObjectDrop answer non-null for
// the class, which sets it apart from a class without a drop.
void KeepDamagedFile(Object&, const std::string&)
{
}

DamagedObjectDrop FindDamagedObjectDrop(int classID)
{
    for (const Drop& known : gDrops)
        if (known.classID == classID)
            return known.drop;
    return nullptr;
}
