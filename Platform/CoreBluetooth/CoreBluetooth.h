#pragma once
// Our layer in place of the device's Bluetooth framework, as far as advertising goes: peripheral
// managers whose delegates hear of the radio's state, and what the device advertises. The radio's
// state is the test's (or the host's) to switch; each change, and a manager's first look at the
// radio when it is made, reaches the delegates on the frameworks' main queue
// (Platform/Shell/FrameworkCallbacks.h), never inside the call. Main thread.

#include <cstdint>
#include <map>
#include <string>

enum CBManagerState
{
    CBManagerStateUnknown = 0,
    CBManagerStateResetting = 1,
    CBManagerStateUnsupported = 2,
    CBManagerStateUnauthorized = 3,
    CBManagerStatePoweredOff = 4,
    CBManagerStatePoweredOn = 5
};

typedef std::map<std::string, std::string> CBAdvertisementData;

class CBPeripheralManager;

class CBPeripheralManagerDelegate
{
public:
    virtual ~CBPeripheralManagerDelegate() = default;
    virtual void peripheralManagerDidUpdateState(CBPeripheralManager& manager) = 0;
};

class CBPeripheralManager
{
public:
    // The delegate hears of the radio's state once the main queue runs.
    explicit CBPeripheralManager(CBPeripheralManagerDelegate* delegate);
    ~CBPeripheralManager();
    CBPeripheralManager(const CBPeripheralManager&) = delete;
    CBPeripheralManager& operator=(const CBPeripheralManager&) = delete;

    // Unknown until the first state callback.
    int state() const { return m_State; }
    void startAdvertising(const CBAdvertisementData& data);
    void stopAdvertising();
    bool isAdvertising() const { return m_Advertising; }

private:
    friend struct BluetoothDevice;
    CBPeripheralManagerDelegate* m_Delegate;
    uint64_t m_Serial;
    int m_State;
    bool m_Advertising;
    CBAdvertisementData m_Data;
};

// The device side. Powered on until set otherwise.
void SetBluetoothState(int state);
int GetBluetoothState();
// What the device advertises: the data of the manager that advertises (the last one to start,
// when several do); false when none does.
bool GetBluetoothAdvertisement(CBAdvertisementData& data);
// Powered on again, and the callbacks that wait are dropped (between tests).
void ResetBluetoothDevice();
