#include "Runtime/Serialize/FileReadFailures.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace
{
std::atomic<bool> gAnyFailure{false};
std::mutex gFailuresMutex;
std::vector<std::string> gFailures;
}

void NoteFileReadFailure(const std::string& path)
{
    std::lock_guard<std::mutex> lock(gFailuresMutex);
    for (const std::string& known : gFailures)
        if (known == path)
            return;
    gFailures.push_back(path);
    gAnyFailure.store(true, std::memory_order_release);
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
    for (const std::string& path : gFailures)
    {
        if (folder.empty())
            return path;
        if (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
            (folder.back() == '/' || path[folder.size()] == '/'))
            return path;
    }
    return std::string();
}

void ClearFileReadFailures()
{
    std::lock_guard<std::mutex> lock(gFailuresMutex);
    gFailures.clear();
    gAnyFailure.store(false, std::memory_order_release);
}
