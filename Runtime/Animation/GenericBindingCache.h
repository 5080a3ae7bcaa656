#pragma once
// The process's generic binding cache (its class stands in the module seam, where other modules
// register their bindings): made by a start-up callback before any class initialisation, so that
// the bindings modules register as their classes start reach it.

void RegisterGenericBindingCacheStartup();
// The start-up and shutdown the callback runs: the cache, the seam's registration into it, and
// at shutdown the script-table flush taken out of its callback group.
void CreateGenericBindingCache();
void DestroyGenericBindingCache();
// Puts the script-table flush into its engine callback group; the engine empties the groups after
// the start-up callbacks, so the animator's class initialisation calls this.
void InitializeGenericBindingCallbacks();
