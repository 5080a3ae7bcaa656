#pragma once
// The internal calls of the managed MasterServer: the master server's settings, host registration,
// and the host list handed to scripts as new HostData objects.
void RegisterMasterServerBindings();
