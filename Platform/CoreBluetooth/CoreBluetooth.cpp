/*
 * Plays the radio with globals: its state, the list of live managers and the serials of those that
 * advertise. A manager enters the list when it is constructed and leaves it when destroyed, and
 * each state change is posted to it as a separate callback. The advertising list decides whose
 * data the device shows, so starting, stopping and destroying a manager all go through Forget to
 * keep it free of duplicates and dead serials.
 */
#include "Platform/CoreBluetooth/CoreBluetooth.h"

#include <algorithm>
#include <vector>

#include "Platform/Shell/FrameworkCallbacks.h"

namespace
{
int gState = CBManagerStatePoweredOn;
std::vector<CBPeripheralManager*> gPeripheralManagers;
uint64_t gNextPeripheralSerial = 1;
// Managers in the order they started advertising.
std::vector<uint64_t> gAdvertising;
}

// A callback finds its manager again by serial number, so one destroyed meanwhile hears nothing.
struct BluetoothDevice
{
    static void PostState(CBPeripheralManager& manager, int state)
    {
        const uint64_t serial = manager.m_Serial;
        PostFrameworkCallback([serial, state] {
            for (CBPeripheralManager* live : gPeripheralManagers)
            {
                if (live->m_Serial != serial)
                    continue;
                // The state is stored before the delegate is called, so state() already gives the
                // new value inside the callback.
                live->m_State = state;
                if (live->m_Delegate != nullptr)
                    live->m_Delegate->peripheralManagerDidUpdateState(*live);
                // Leaves the loop at once: the delegate may have created or destroyed managers,
                // which would invalidate the iteration.
                return;
            }
        });
    }
    static bool Advertisement(CBAdvertisementData& data)
    {
        if (gAdvertising.empty())
            return false;
        // The newest serial is at the back. If A starts and then B, B's data is given; once B
        // stops or is destroyed, A's is given again. With nobody advertising, data is left
        // untouched.
        for (CBPeripheralManager* manager : gPeripheralManagers)
            if (manager->m_Serial == gAdvertising.back())
                data = manager->m_Data;
        return true;
    }
    static void Forget(uint64_t serial) { gAdvertising.erase(std::remove(gAdvertising.begin(), gAdvertising.end(), serial), gAdvertising.end()); }
};

CBPeripheralManager::CBPeripheralManager(CBPeripheralManagerDelegate* delegate)
    : m_Delegate(delegate), m_Serial(gNextPeripheralSerial++), m_State(CBManagerStateUnknown), m_Advertising(false)
{
    gPeripheralManagers.push_back(this);
    BluetoothDevice::PostState(*this, gState);
}

CBPeripheralManager::~CBPeripheralManager()
{
    BluetoothDevice::Forget(m_Serial);
    gPeripheralManagers.erase(std::remove(gPeripheralManagers.begin(), gPeripheralManagers.end(), this), gPeripheralManagers.end());
}

void CBPeripheralManager::startAdvertising(const CBAdvertisementData& data)
{
    m_Data = data;
    m_Advertising = true;
    // Dropping the old entry first moves a manager that starts again to the back, so it becomes
    // the one advertised and still has a single entry.
    BluetoothDevice::Forget(m_Serial);
    gAdvertising.push_back(m_Serial);
}

void CBPeripheralManager::stopAdvertising()
{
    m_Advertising = false;
    BluetoothDevice::Forget(m_Serial);
}

void SetBluetoothState(int state)
{
    gState = state;
    // There is no comparison with the old state: setting the same one again still posts a callback
    // to each live manager.
    for (CBPeripheralManager* manager : gPeripheralManagers)
        BluetoothDevice::PostState(*manager, state);
}

int GetBluetoothState() { return gState; }

bool GetBluetoothAdvertisement(CBAdvertisementData& data) { return BluetoothDevice::Advertisement(data); }

void ResetBluetoothDevice()
{
    gState = CBManagerStatePoweredOn;
    DiscardFrameworkCallbacks();
}
