/*
 * Script calls create and drive two process-wide objects, one that advertises a beacon and one
 * that scans for beacons, and the platform answers both through delegate callbacks. Advertising
 * waits until the Bluetooth manager made by StartTransmit reports that it is powered on. On the
 * scanning side a region goes from monitoring to a state request, then to ranging once the device
 * is inside, and a ranging result is written out as text and queued for the scripts.
 * InitBeaconServer has to come before Transmit, and InitReceiver before StopIOSScan, or those
 * calls do nothing.
 */
#include "Plugins/iOS/BeaconPlugin.h"

#include <charconv>
#include <cstdarg>
#include <cstdio>

#include "Classes/SendMessageQueue.h"
#include "Platform/HostKit/Log.h"
#include "Runtime/Core/Logging/DebugLines.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
// What the plugin tells of its work goes to stdout, with the rest of the run's ordinary lines;
// only a refused call goes to the system log (stderr), where the run's failures are.
void PluginNote(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
// The plugin's notes of its work (on a machine without beacons, that it is outside every region)
// are for the engine's developers: written only when they ask for them.
void PluginNote(const char* format, ...)
{
    if (!DebugLinesWanted())
        return;
    va_list args;
    va_start(args, format);
    std::vfprintf(stdout, format, args);
    va_end(args);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}
IBeaconServer* gServer = nullptr;
IBeaconReceiver* gReceiver = nullptr;

// Turns a null from the scripts into an empty text, since neither %s nor std::string may be given
// a null pointer.
const char* Text(const char* text) { return text != nullptr ? text : ""; }

int ProximityCode(int proximity)
{
    // The platform numbers far 3 and immediate 1; the report turns that round.
    if (proximity == CLProximityFar)
        return 1;
    if (proximity == CLProximityNear)
        return 2;
    if (proximity == CLProximityImmediate)
        return 3;
    return 0;
}

// False, with the log line, for a text the UUID parser refuses.
bool ParseUUID(const char* text, const char* entryPoint, BeaconUUID& uuid)
{
    if (BeaconUUID::FromString(text, uuid))
        return true;
    HostLog("%s: \"%s\" is not a UUID; nothing started", entryPoint, Text(text));
    return false;
}

// Matches by identifier, not by object: regions added twice under one identifier are started or
// stopped together, and an unknown identifier does nothing.
void RangeMatching(IBeaconReceiver& receiver, CLLocationManager& manager, const std::string& identifier, bool start)
{
    // A copy: ranging must not see the list change under it.
    const std::vector<CLBeaconRegion> regions = receiver.beaconRegions;
    for (const CLBeaconRegion& region : regions)
    {
        if (region.identifier != identifier)
            continue;
        if (start)
            manager.startRangingBeaconsInRegion(region);
        else
            manager.stopRangingBeaconsInRegion(region);
    }
}
} // namespace

void IBeaconServer::InitWithUUIDs(const BeaconUUID& uuid, const std::string& identifier, bool logging, int major, int minor)
{
    shouldLog = logging;
    // The casts keep the low 16 bits: major 65537 goes into the region as 1, while the log line
    // below prints the uncut number.
    beaconRegion = CLBeaconRegion::WithProximityUUID(uuid, static_cast<uint16_t>(major), static_cast<uint16_t>(minor), identifier);
    if (shouldLog)
        PluginNote("Initialised IBeaconServer with region %s, uuid %s, major %d and minor %d", identifier.c_str(), uuid.UUIDString().c_str(),
                major, minor);
}

void IBeaconServer::StartTransmit()
{
    // The advertisement must be ready before the manager exists, because the manager is handed
    // this object and its state callback advertises beaconPeripheralData.
    beaconPeripheralData = beaconRegion.peripheralDataWithMeasuredPower(nullptr);
    // Drops the old manager first; the next line alone would build the new one while the old one
    // was still alive.
    peripheralManager.reset();
    peripheralManager.reset(VARAV_NEW(CBPeripheralManager, kMemInput)(this));
}

void IBeaconServer::StopTransmit()
{
    if (peripheralManager)
        peripheralManager->stopAdvertising();
    PluginNote("IOS: Stopping advertisement");
}

void IBeaconServer::peripheralManagerDidUpdateState(CBPeripheralManager& manager)
{
    if (manager.state() == CBManagerStatePoweredOn)
    {
        if (shouldLog)
            PluginNote("IOS: Starting to advertise");
        manager.startAdvertising(beaconPeripheralData);
    }
    else if (manager.state() == CBManagerStatePoweredOff)
    {
        if (shouldLog)
            PluginNote("IOS: Stopping advertisement");
        manager.stopAdvertising();
    }
}

void IBeaconReceiver::InitWithUUID(const BeaconUUID& uuid, const std::string& identifier, bool logFlag)
{
    log = logFlag;
    locationManager.reset(VARAV_NEW(CLLocationManager, kMemInput)());
    // Has to precede the scan, whose callbacks arrive through the delegate.
    locationManager->setDelegate(this);
    startScanWithUUID(uuid, identifier);
    if (log)
        PluginNote("Started location manager");
}

void IBeaconReceiver::startScanWithUUID(const BeaconUUID& uuid, const std::string& identifier)
{
    const CLBeaconRegion region = CLBeaconRegion::WithProximityUUID(uuid, identifier);
    beaconRegions.push_back(region);
    locationManager->startMonitoringForRegion(region);
}

void IBeaconReceiver::stopScan()
{
    for (const CLBeaconRegion& region : beaconRegions)
        locationManager->stopMonitoringForRegion(region);
    // With the list empty, an enter or exit event that still arrives finds no match in
    // RangeMatching and does nothing.
    beaconRegions.clear();
}

void IBeaconReceiver::didStartMonitoringForRegion(CLLocationManager& manager, const CLBeaconRegion& region)
{
    // Entry is reported on crossing the border, so a device already inside when monitoring begins
    // is found only by asking.
    manager.requestStateForRegion(region);
}

void IBeaconReceiver::didDetermineState(CLLocationManager& manager, int state, const CLBeaconRegion& region)
{
    if (state == CLRegionStateInside)
    {
        if (log)
            PluginNote("I am inside of region %s", region.identifier.c_str());
        didEnterRegion(manager, region);
    }
    else if (log)
        PluginNote("I am outside of any region");
}

void IBeaconReceiver::didEnterRegion(CLLocationManager& manager, const CLBeaconRegion& region)
{
    RangeMatching(*this, manager, region.identifier, true);
}

void IBeaconReceiver::didExitRegion(CLLocationManager& manager, const CLBeaconRegion& region)
{
    RangeMatching(*this, manager, region.identifier, false);
}

void IBeaconReceiver::didRangeBeacons(CLLocationManager&, const std::vector<CLBeacon>& beacons, const CLBeaconRegion&)
{
    const std::string report = FormatBeaconReport(beacons);
    if (log)
        PluginNote("IOS: Sending %s", report.c_str());
    QueueSendMessage("IBeaconReceiver", "RangeBeacons", report.c_str());
}

std::string FormatBeaconReport(const std::vector<CLBeacon>& beacons)
{
    // Stays empty when there are no beacons, and didRangeBeacons then queues an empty text.
    std::string report;
    for (const CLBeacon& beacon : beacons)
    {
        // to_chars never looks at the locale, so the decimal point is '.' under any LC_NUMERIC.
        char accuracy[400];
        // The longest fixed text of a double here has 317 characters (sign, 309 digits, point, six
        // decimals), so the buffer of 400 holds it.
        const std::to_chars_result written =
            std::to_chars(accuracy, accuracy + sizeof(accuracy), beacon.accuracy, std::chars_format::fixed, 6);
        report += beacon.proximityUUID.UUIDString();
        // Major 1, minor 2, a near beacon, RSSI -60 and accuracy 1.5 give
        // "<UUID>,1,2,2,-60,1.500000;".
        report += ',' + std::to_string(beacon.major) + ',' + std::to_string(beacon.minor) + ',' +
                  std::to_string(ProximityCode(beacon.proximity)) + ',' + std::to_string(beacon.rssi) + ',';
        report.append(accuracy, written.ptr);
        report += ';';
    }
    return report;
}

IBeaconServer* GetSharedBeaconServer() { return gServer; }
IBeaconReceiver* GetSharedBeaconReceiver() { return gReceiver; }

void ReleaseBeaconPlugin()
{
    if (gServer != nullptr)
        VARAV_DELETE(gServer, kMemInput);
    if (gReceiver != nullptr)
        VARAV_DELETE(gReceiver, kMemInput);
    // Without these two lines the getters would hand out freed objects and the next InitReceiver
    // would scan on one.
    gServer = nullptr;
    gReceiver = nullptr;
}

extern "C"
{
void InitBeaconServer(const char* uuid, const char* regionIdentifier, bool logging, int major, int minor)
{
    BeaconUUID value;
    // Parsed before anything is released, so a refused text leaves the running server as it was.
    if (!ParseUUID(uuid, "InitBeaconServer", value))
        return;
    // A repeated call replaces the server, and the new one does not advertise until
    // Transmit(true).
    if (gServer != nullptr)
        VARAV_DELETE(gServer, kMemInput);
    gServer = VARAV_NEW(IBeaconServer, kMemInput)();
    gServer->InitWithUUIDs(value, Text(regionIdentifier), logging, major, minor);
}

void Transmit(bool transmit)
{
    if (gServer == nullptr)
        return;
    if (transmit)
        gServer->StartTransmit();
    else
        gServer->StopTransmit();
}

void InitReceiver(const char* uuid, const char* regionIdentifier, bool log)
{
    BeaconUUID value;
    if (!ParseUUID(uuid, "InitReceiver", value))
        return;
    // Unlike the server, the receiver is made once; later calls add a region to it and their log
    // argument has no effect.
    if (gReceiver == nullptr)
    {
        gReceiver = VARAV_NEW(IBeaconReceiver, kMemInput)();
        gReceiver->InitWithUUID(value, Text(regionIdentifier), log);
    }
    else
        gReceiver->startScanWithUUID(value, Text(regionIdentifier));
}

void StopIOSScan()
{
    if (gReceiver != nullptr)
        gReceiver->stopScan();
}
}
