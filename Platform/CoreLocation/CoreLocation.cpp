#include "Platform/CoreLocation/CoreLocation.h"

namespace
{
bool gServicesEnabled = true;
bool gHeadingAvailable = true;
LocationDispatcher gDispatcher;
CLLocationManager* gLive = nullptr;

void Dispatch(std::function<void()> work)
{
    if (gDispatcher)
        gDispatcher(std::move(work));
    else
        work();
}
}

struct LocationDevice
{
    static void Location(const CLLocation& location)
    {
        CLLocationManager* manager = gLive;
        if (manager == nullptr || !manager->m_UpdatingLocation || manager->m_Delegate == nullptr)
            return;
        const CLLocation previous = manager->m_LastLocation;
        const bool hadPrevious = manager->m_HasLocation;
        manager->m_LastLocation = location;
        manager->m_HasLocation = true;
        manager->m_Delegate->didUpdateToLocation(*manager, location, hadPrevious ? &previous : nullptr);
    }
};

CLLocationManager::CLLocationManager()
    : m_Delegate(nullptr), m_DesiredAccuracy(kCLLocationAccuracyKilometer), m_DistanceFilter(-1.0), m_UpdatingLocation(false),
      m_UpdatingHeading(false), m_HasLocation(false), m_LastLocation{}
{
    gLive = this;
}

CLLocationManager::~CLLocationManager()
{
    if (gLive == this)
        gLive = nullptr;
}

bool CLLocationManager::locationServicesEnabled() { return gServicesEnabled; }
bool CLLocationManager::headingAvailable() { return gHeadingAvailable; }

void SetLocationServicesEnabled(bool enabled) { gServicesEnabled = enabled; }
void SetHeadingAvailable(bool available) { gHeadingAvailable = available; }
void SetLocationDispatcher(LocationDispatcher dispatcher) { gDispatcher = std::move(dispatcher); }

void DeliverLocation(const CLLocation& location)
{
    Dispatch([location] { LocationDevice::Location(location); });
}

void DeliverHeading(const CLHeading& heading)
{
    Dispatch([heading] {
        CLLocationManager* manager = gLive;
        if (manager != nullptr && manager->isUpdatingHeading() && manager->delegate() != nullptr)
            manager->delegate()->didUpdateHeading(*manager, heading);
    });
}

void DeliverLocationFailure(int code)
{
    Dispatch([code] {
        CLLocationManager* manager = gLive;
        if (manager != nullptr && manager->delegate() != nullptr)
            manager->delegate()->didFailWithError(*manager, code);
    });
}
