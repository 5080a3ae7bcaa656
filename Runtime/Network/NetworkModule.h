#pragma once
// The legacy networking module's one entry: it gives the network manager (class 149), the network
// view (class 148) and the master-server interface (class 155) their records in the engine's class
// list, so RegisterEngineClasses registers them with the built-in classes, and adds the internal
// calls of every managed networking class. The module has no slot in the engine-module table.
void InitializeNetworkModule();
