#include "Plugins/iOS/BeaconPlugin.h"

extern "C"
{
void InitBeaconServer(const char* uuid, const char* regionIdentifier, bool logging, int major, int minor) {}
void Transmit(bool transmit) {}
void InitReceiver(const char* uuid, const char* regionIdentifier, bool log) {}
void StopIOSScan() {}
}
