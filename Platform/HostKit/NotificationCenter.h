#pragma once
// The default notification centre: observers of a name get every notification posted under it,
// on the posting thread, in the order they were added. An empty name observes every notification.

#include <cstdint>
#include <functional>
#include <string>

#include "Platform/HostKit/Application.h"

class HostNotification;

namespace HostNotificationCenter
{
typedef std::function<void(const HostNotification&)> Observer;
typedef uint64_t ObserverId;

ObserverId AddObserver(const std::string& name, Observer observer);
void RemoveObserver(ObserverId observer);
void Post(const std::string& name, const void* object, const ShellDictionary& userInfo = ShellDictionary());
// Posts a notification that carries an item other than a text dictionary (see HostNotification::Item).
void PostItem(const std::string& name, const void* object, const void* item);
}
