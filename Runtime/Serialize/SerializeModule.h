#pragma once
// The serialization module's one entry. The serialized files, the persistent manager and the
// loading queue are made by the player as it starts, so nothing registers here yet; the entry is
// kept so that the program's list of modules stays complete. No Scripting/ folder: scripts reach
// stored data only through the classes above.
void InitializeSerializeModule();
