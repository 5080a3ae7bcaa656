#pragma once
// The legacy networking module's one entry: it gives the network manager (class 149) its record in
// the engine's class list, so RegisterEngineClasses registers it with the built-in classes. The
// module has no slot in the engine-module table and no internal calls yet.
void InitializeNetworkModule();
