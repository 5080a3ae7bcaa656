/*
 * Simulates the device's location services for the managers that register themselves here on
 * construction. Positions, headings and failures go through Dispatch, which uses the installed
 * dispatcher or else calls the delegates at once. Beacon events instead go through
 * PostFrameworkCallback, tied to a manager's serial. Region states and ranging counts are kept by
 * identifier, apart from the managers, so they can be set or asked for when no manager watches the
 * region.
 */
#include "Platform/CoreLocation/CoreLocation.h"

#include <algorithm>
#include <cstdio>

#include "Platform/Shell/FrameworkCallbacks.h"

namespace
{
bool gServicesEnabled = true;
bool gHeadingAvailable = true;
LocationDispatcher gDispatcher;
// Every manager hears of the device, as on the device; most programs have one.
std::vector<CLLocationManager*> gManagers;
uint64_t gNextSerial = 1;

// Without a dispatcher the work runs inside the Deliver call itself. With one it may run later,
// which is why the callers capture their arguments by value.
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
    static void Location(CLLocationManager* manager, const CLLocation& location)
    {
        // Whether the manager wants positions is checked at delivery. One that is not updating, or
        // has no delegate, does not even record the location, so its next callback reports the
        // last position it was really given as the previous one.
        if (!manager->m_UpdatingLocation || manager->m_Delegate == nullptr)
            return;
        // The old location must be copied before it is overwritten. The delegate gets a pointer to
        // this local copy, valid only during the call, or null for the manager's first location.
        const CLLocation previous = manager->m_LastLocation;
        const bool hadPrevious = manager->m_HasLocation;
        manager->m_LastLocation = location;
        manager->m_HasLocation = true;
        // The call comes last, after the manager's fields are up to date, because the delegate may
        // destroy the manager; nothing here touches it afterwards.
        manager->m_Delegate->didUpdateToLocation(*manager, location, hadPrevious ? &previous : nullptr);
    }
};

// A new manager has no delegate and both kinds of updates off, so deliveries pass it by until
// these are set. Its serial is never handed out again, unlike its address.
CLLocationManager::CLLocationManager()
    : m_Delegate(nullptr), m_DesiredAccuracy(kCLLocationAccuracyKilometer), m_DistanceFilter(-1.0), m_UpdatingLocation(false),
      m_UpdatingHeading(false), m_HasLocation(false), m_LastLocation{}, m_Serial(gNextSerial++)
{
    gManagers.push_back(this);
}

CLLocationManager::~CLLocationManager()
{
    gManagers.erase(std::remove(gManagers.begin(), gManagers.end(), this), gManagers.end());
}

bool CLLocationManager::locationServicesEnabled() { return gServicesEnabled; }
bool CLLocationManager::headingAvailable() { return gHeadingAvailable; }

void SetLocationServicesEnabled(bool enabled) { gServicesEnabled = enabled; }
void SetHeadingAvailable(bool available) { gHeadingAvailable = available; }
void SetLocationDispatcher(LocationDispatcher dispatcher) { gDispatcher = std::move(dispatcher); }

void DeliverLocation(const CLLocation& location)
{
    Dispatch([location] {
        // Walks a copy, since a delegate may create or destroy managers and so change gManagers
        // during the loop. Each pointer is looked up in the live list before use: if the first
        // delegate destroys the second manager, the second is skipped. Managers created meanwhile
        // wait for the next delivery.
        const std::vector<CLLocationManager*> managers = gManagers;
        for (CLLocationManager* manager : managers)
            if (std::find(gManagers.begin(), gManagers.end(), manager) != gManagers.end())
                LocationDevice::Location(manager, location);
    });
}

void DeliverHeading(const CLHeading& heading)
{
    Dispatch([heading] {
        const std::vector<CLLocationManager*> managers = gManagers;
        // The lookup must stay the first condition, because the ones after it dereference the
        // pointer.
        for (CLLocationManager* manager : managers)
            if (std::find(gManagers.begin(), gManagers.end(), manager) != gManagers.end() && manager->isUpdatingHeading() &&
                manager->delegate() != nullptr)
                manager->delegate()->didUpdateHeading(*manager, heading);
    });
}

// A failure goes to each live manager with a delegate, whether or not it has location or heading
// updates running.
void DeliverLocationFailure(int code)
{
    Dispatch([code] {
        const std::vector<CLLocationManager*> managers = gManagers;
        for (CLLocationManager* manager : managers)
            if (std::find(gManagers.begin(), gManagers.end(), manager) != gManagers.end() && manager->delegate() != nullptr)
                manager->delegate()->didFailWithError(*manager, code);
    });
}

// Region monitoring and beacon ranging of the location managers, and the device side that
// tests and the scripted input file drive.

namespace
{
std::map<std::string, int> gRegionStates;
std::map<std::string, int> gRangingStarts;

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // The terminating null also ends up here, which FromString relies on to stop at a text that
    // ends in the middle of a pair.
    return -1;
}

// Regions are matched by identifier alone when lists are searched, replaced or trimmed; the UUID,
// major and minor play no part.
bool SameIdentifier(const CLBeaconRegion& region, const std::string& identifier) { return region.identifier == identifier; }
} // namespace

// Callbacks find their manager again by its serial number, so one destroyed meanwhile (or a new
// one at the same address) hears nothing meant for another.
struct BeaconDevice
{
    static CLLocationManager* Find(uint64_t serial)
    {
        for (CLLocationManager* manager : gManagers)
            if (manager->m_Serial == serial)
                return manager;
        return nullptr;
    }
    // Queues a call for one manager. Both the manager and its delegate are looked up when the
    // callback runs, so the delegate set at that moment is the one that hears, and without one the
    // event is dropped.
    template <class Call>
    static void Post(const CLLocationManager& manager, Call call)
    {
        const uint64_t serial = manager.m_Serial;
        PostFrameworkCallback([serial, call] {
            if (CLLocationManager* live = Find(serial))
                if (CLLocationManagerDelegate* delegate = live->delegate())
                    call(*live, *delegate);
        });
    }
    static std::vector<CLLocationManager*> Monitoring(const std::string& identifier)
    {
        std::vector<CLLocationManager*> found;
        for (CLLocationManager* manager : gManagers)
            if (Region(manager->m_Monitored, identifier) != nullptr)
                found.push_back(manager);
        return found;
    }
    static std::vector<CLLocationManager*> Ranging(const std::string& identifier)
    {
        std::vector<CLLocationManager*> found;
        for (CLLocationManager* manager : gManagers)
            if (Region(manager->m_Ranged, identifier) != nullptr)
                found.push_back(manager);
        return found;
    }
    // Keeps one entry per identifier: adding a region under a known identifier overwrites the old
    // one in place, so a manager does not get the same event twice.
    static void Replace(std::vector<CLBeaconRegion>& regions, const CLBeaconRegion& region)
    {
        auto known = std::find_if(regions.begin(), regions.end(), [&](const CLBeaconRegion& r) { return SameIdentifier(r, region.identifier); });
        if (known != regions.end())
            *known = region;
        else
            regions.push_back(region);
    }
    static void Remove(std::vector<CLBeaconRegion>& regions, const std::string& identifier)
    {
        regions.erase(std::remove_if(regions.begin(), regions.end(), [&](const CLBeaconRegion& r) { return SameIdentifier(r, identifier); }),
                      regions.end());
    }
    // The pointer leads into the given vector and holds only until that list changes; null means
    // the identifier is not there.
    static const CLBeaconRegion* Region(const std::vector<CLBeaconRegion>& regions, const std::string& identifier)
    {
        for (const CLBeaconRegion& region : regions)
            if (SameIdentifier(region, identifier))
                return &region;
        return nullptr;
    }
    static void Monitor(CLLocationManager& manager, const CLBeaconRegion& region)
    {
        Replace(manager.m_Monitored, region);
        Post(manager, [region](CLLocationManager& m, CLLocationManagerDelegate& d) { d.didStartMonitoringForRegion(m, region); });
    }
    static void Unmonitor(CLLocationManager& manager, const CLBeaconRegion& region) { Remove(manager.m_Monitored, region.identifier); }
    static void RequestState(CLLocationManager& manager, const CLBeaconRegion& region)
    {
        // The answer is fixed when the question is asked, so a crossing before the queue runs does
        // not alter it. The region need not be monitored.
        const int answer = GetBeaconRegionState(region.identifier);
        Post(manager, [region, answer](CLLocationManager& m, CLLocationManagerDelegate& d) { d.didDetermineState(m, answer, region); });
    }
    static void Range(CLLocationManager& manager, const CLBeaconRegion& region)
    {
        // Counts starts, not regions. Starting the same identifier twice leaves one entry in
        // m_Ranged but a count of 2, and stopping does not lower it.
        ++gRangingStarts[region.identifier];
        Replace(manager.m_Ranged, region);
    }
    static void Unrange(CLLocationManager& manager, const CLBeaconRegion& region) { Remove(manager.m_Ranged, region.identifier); }
    static void Cross(const std::string& identifier, bool enter)
    {
        // The state is recorded even if nobody monitors the region, so a later request for it gets
        // the right answer.
        gRegionStates[identifier] = enter ? CLRegionStateInside : CLRegionStateOutside;
        for (CLLocationManager* manager : Monitoring(identifier))
        {
            // The lookup cannot give null, since Monitoring picked only managers that hold this
            // identifier. The region is copied because the callback runs later, when the manager
            // may have replaced or removed its entry.
            const CLBeaconRegion region = *Region(manager->m_Monitored, identifier);
            if (enter)
                Post(*manager, [region](CLLocationManager& m, CLLocationManagerDelegate& d) { d.didEnterRegion(m, region); });
            else
                Post(*manager, [region](CLLocationManager& m, CLLocationManagerDelegate& d) { d.didExitRegion(m, region); });
        }
    }
    // Only managers ranging the identifier at this moment are posted to, and each callback carries
    // its own copy of the beacons. An empty list is passed on as well, as a ranging round that
    // found nothing.
    static void Emit(const std::string& identifier, std::vector<CLBeacon> beacons)
    {
        for (CLLocationManager* manager : Ranging(identifier))
        {
            const CLBeaconRegion region = *Region(manager->m_Ranged, identifier);
            Post(*manager, [region, beacons](CLLocationManager& m, CLLocationManagerDelegate& d) { d.didRangeBeacons(m, beacons, region); });
        }
    }
};

// Accepts exactly 36 characters: hex digits of either case in groups of 8, 4, 4, 4 and 12, split
// by dashes. On failure out keeps its old value, because the bytes are gathered in a local first.
bool BeaconUUID::FromString(const char* text, BeaconUUID& out)
{
    if (text == nullptr)
        return false;
    // The indexes of the four dashes. The groups between them have even lengths, so a pair of
    // digits never straddles a dash.
    static const int kGroupEnds[] = {8, 13, 18, 23};
    BeaconUUID parsed;
    int byte = 0;
    for (int i = 0; i < 36; ++i)
    {
        const char c = text[i];
        if (c == '\0')
            return false;
        if (std::find(std::begin(kGroupEnds), std::end(kGroupEnds), i) != std::end(kGroupEnds))
        {
            if (c != '-')
                return false;
            continue;
        }
        const int high = HexDigit(c);
        // Reading one further is within the text because c was not its end. The extra step of i
        // makes the loop take two characters per byte: "1F" gives 1 * 16 + 15 = 31.
        const int low = HexDigit(text[++i]);
        if (high < 0 || low < 0)
            return false;
        parsed.bytes[byte++] = static_cast<uint8_t>(high * 16 + low);
    }
    // Index 36 is reached only after 36 characters that were not null, so it can be read; anything
    // but the end there means the text is too long.
    if (text[36] != '\0' || byte != 16)
        return false;
    out = parsed;
    return true;
}

std::string BeaconUUID::UUIDString() const
{
    // 32 digits, 4 dashes and the terminating null make 37. FromString reads the result back to
    // the same bytes.
    char text[37];
    std::snprintf(text, sizeof(text), "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", bytes[0], bytes[1], bytes[2],
                  bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14],
                  bytes[15]);
    return text;
}

bool BeaconUUID::operator==(const BeaconUUID& other) const { return std::equal(bytes, bytes + 16, other.bytes); }

CLBeaconRegion CLBeaconRegion::WithProximityUUID(const BeaconUUID& uuid, const std::string& identifier)
{
    CLBeaconRegion region;
    region.proximityUUID = uuid;
    region.identifier = identifier;
    return region;
}

CLBeaconRegion CLBeaconRegion::WithProximityUUID(const BeaconUUID& uuid, uint16_t major, uint16_t minor, const std::string& identifier)
{
    // Starts from the UUID-only region and then marks both numbers as set, so that a major or
    // minor of 0 can be told from one that was not given.
    CLBeaconRegion region = WithProximityUUID(uuid, identifier);
    region.hasMajor = region.hasMinor = true;
    region.major = major;
    region.minor = minor;
    return region;
}

BeaconAdvertisementData CLBeaconRegion::peripheralDataWithMeasuredPower(const int* power) const
{
    BeaconAdvertisementData data;
    data["uuid"] = proximityUUID.UUIDString();
    data["major"] = std::to_string(major);
    data["minor"] = std::to_string(minor);
    // A null power selects the default. Like major and minor it is stored as decimal text, since
    // the advertisement maps strings to strings.
    data["power"] = std::to_string(power != nullptr ? *power : kDefaultBeaconMeasuredPower);
    return data;
}

bool CLBeaconRegion::operator==(const CLBeaconRegion& other) const
{
    // Stricter than the matching used for the lists: two regions that share an identifier but
    // differ in UUID are unequal here, yet one replaces the other when monitored.
    return proximityUUID == other.proximityUUID && hasMajor == other.hasMajor && hasMinor == other.hasMinor && major == other.major &&
           minor == other.minor && identifier == other.identifier;
}

void CLLocationManager::startMonitoringForRegion(const CLBeaconRegion& region) { BeaconDevice::Monitor(*this, region); }
void CLLocationManager::stopMonitoringForRegion(const CLBeaconRegion& region) { BeaconDevice::Unmonitor(*this, region); }
void CLLocationManager::requestStateForRegion(const CLBeaconRegion& region) { BeaconDevice::RequestState(*this, region); }
void CLLocationManager::startRangingBeaconsInRegion(const CLBeaconRegion& region) { BeaconDevice::Range(*this, region); }
void CLLocationManager::stopRangingBeaconsInRegion(const CLBeaconRegion& region) { BeaconDevice::Unrange(*this, region); }

// Changes the recorded state silently. Only EnterBeaconRegion and ExitBeaconRegion also post
// callbacks to the monitoring managers.
void SetBeaconRegionState(const std::string& identifier, int state) { gRegionStates[identifier] = state; }

int GetBeaconRegionState(const std::string& identifier)
{
    auto found = gRegionStates.find(identifier);
    // A region nobody has set or crossed counts as outside, and asking does not add an entry for
    // it.
    return found != gRegionStates.end() ? found->second : CLRegionStateOutside;
}

void EnterBeaconRegion(const std::string& identifier) { BeaconDevice::Cross(identifier, true); }
void ExitBeaconRegion(const std::string& identifier) { BeaconDevice::Cross(identifier, false); }

int GetBeaconRangingStarts(const std::string& identifier)
{
    auto found = gRangingStarts.find(identifier);
    return found != gRangingStarts.end() ? found->second : 0;
}

// Managers stay registered and keep their monitored and ranged regions; only the recorded states,
// the counts and the waiting callbacks go.
void ResetBeaconDevice()
{
    gRegionStates.clear();
    gRangingStarts.clear();
    DiscardFrameworkCallbacks();
}

extern "C" void beacon_sim_emit(const char* regionIdentifier, const CLBeacon* beacons, int count)
{
    // A null array is accepted with a count of 0, which reports an empty round. Other bad
    // arguments are ignored without a callback.
    if (regionIdentifier == nullptr || count < 0 || (count > 0 && beacons == nullptr))
        return;
    // The beacons are copied before the call returns, so the caller may reuse or free its array
    // even though the delegates hear later.
    BeaconDevice::Emit(regionIdentifier, std::vector<CLBeacon>(beacons, beacons + count));
}
