#pragma once
// The beacon plugin's entry points, which managed code imports from "__Internal". They do nothing
// until the plugin itself is built.

extern "C"
{
void InitBeaconServer(const char* uuid, const char* regionIdentifier, bool logging, int major, int minor);
void Transmit(bool transmit);
void InitReceiver(const char* uuid, const char* regionIdentifier, bool log);
void StopIOSScan();
}
