#include "Platform/HostKit/NotificationCenter.h"

#include <mutex>
#include <vector>

#include "Platform/HostKit/Objects.h"

namespace HostNotificationCenter
{
namespace
{
struct ObserverEntry
{
    ObserverId id;
    std::string name;
    Observer observer;
};

std::mutex gMutex;
std::vector<ObserverEntry> gObservers;
ObserverId gNextId = 1;
}

ObserverId AddObserver(const std::string& name, Observer observer)
{
    std::lock_guard<std::mutex> lock(gMutex);
    gObservers.push_back(ObserverEntry{gNextId, name, std::move(observer)});
    return gNextId++;
}

void RemoveObserver(ObserverId observer)
{
    std::lock_guard<std::mutex> lock(gMutex);
    for (auto it = gObservers.begin(); it != gObservers.end(); ++it)
        if (it->id == observer)
        {
            gObservers.erase(it);
            return;
        }
}

namespace
{
void Deliver(HostNotification* notification)
{
    const std::string& name = notification->Name();
    std::vector<Observer> receivers;
    {
        std::lock_guard<std::mutex> lock(gMutex);
        for (const ObserverEntry& entry : gObservers)
            if (entry.name.empty() || entry.name == name)
                receivers.push_back(entry.observer);
    }
    // Observers run without the lock, so one may add or remove observers.
    for (const Observer& observer : receivers)
        observer(*notification);
    notification->Release();
}
} // namespace

void Post(const std::string& name, const void* object, const ShellDictionary& userInfo)
{
    Deliver(new HostNotification(name, object, userInfo));
}

void PostItem(const std::string& name, const void* object, const void* item)
{
    Deliver(new HostNotification(name, object, ShellDictionary(), item));
}

}
