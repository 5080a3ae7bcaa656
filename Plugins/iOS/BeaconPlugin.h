#pragma once
// The beacon plugin: the device advertises itself as a beacon (IBeaconServer, over the Bluetooth
// peripheral manager) and ranges the beacons of the regions the scripts ask for (IBeaconReceiver,
// over the location manager). Each ranging result goes to the scripts as one report text through
// the send-message queue, to "RangeBeacons" of the object "IBeaconReceiver". Main thread.
//
// The report: one record per beacon in the platform's order, each "<UUID>,<major>,<minor>,
// <proximity>,<RSSI>,<accuracy>;" with the UUID upper case, proximity 1 far, 2 near,
// 3 immediate, 0 otherwise, and the accuracy with six decimals and '.' whatever the locale.

#include <memory>
#include <string>
#include <vector>

#include "Platform/CoreBluetooth/CoreBluetooth.h"
#include "Platform/CoreLocation/CoreLocation.h"
#include "Runtime/Core/Memory/MemoryManager.h"

// The plugin's objects come from the input label and go back to it.
struct BeaconPluginDelete
{
    template <class T>
    void operator()(T* object) const { VaravDeleteInternal(object, kMemInput); }
};

class IBeaconServer : public CBPeripheralManagerDelegate
{
public:
    void InitWithUUIDs(const BeaconUUID& uuid, const std::string& identifier, bool logging, int major, int minor);
    void StartTransmit();
    void StopTransmit();
    void peripheralManagerDidUpdateState(CBPeripheralManager& manager) override;

    bool shouldLog = false;
    CLBeaconRegion beaconRegion;
    CBAdvertisementData beaconPeripheralData;
    std::unique_ptr<CBPeripheralManager, BeaconPluginDelete> peripheralManager;
};

class IBeaconReceiver : public CLLocationManagerDelegate
{
public:
    void InitWithUUID(const BeaconUUID& uuid, const std::string& identifier, bool log);
    void startScanWithUUID(const BeaconUUID& uuid, const std::string& identifier);
    void stopScan();

    void didStartMonitoringForRegion(CLLocationManager& manager, const CLBeaconRegion& region) override;
    void didDetermineState(CLLocationManager& manager, int state, const CLBeaconRegion& region) override;
    void didEnterRegion(CLLocationManager& manager, const CLBeaconRegion& region) override;
    void didExitRegion(CLLocationManager& manager, const CLBeaconRegion& region) override;
    void didRangeBeacons(CLLocationManager& manager, const std::vector<CLBeacon>& beacons, const CLBeaconRegion& region) override;

    bool log = false;
    // The regions asked for so far, in the order asked, repeats included.
    std::vector<CLBeaconRegion> beaconRegions;
    std::unique_ptr<CLLocationManager, BeaconPluginDelete> locationManager;
};

// The process-wide instances; null until the first "InitBeaconServer" or "InitReceiver".
IBeaconServer* GetSharedBeaconServer();
IBeaconReceiver* GetSharedBeaconReceiver();
// Releases both (between tests).
void ReleaseBeaconPlugin();

std::string FormatBeaconReport(const std::vector<CLBeacon>& beacons);

// The entry points the scripts import from "__Internal". Texts are NUL-terminated UTF-8. A UUID
// text that is not a UUID starts nothing and leaves one log line.
extern "C"
{
void InitBeaconServer(const char* uuid, const char* regionIdentifier, bool logging, int major, int minor);
void Transmit(bool transmit);
void InitReceiver(const char* uuid, const char* regionIdentifier, bool log);
void StopIOSScan();
}
