#pragma once
// Joins the unused-asset sweep to the managed heap: the walk from managed statics and from script
// behaviours' instances and coroutines, filtered by VaravEngine.Object (the managed class of
// native class 0). The scripting bridge installs it once the runtime is up and the engine
// assembly is loaded; uninstalling returns the sweep to native references only.

void InstallUnusedAssetManagedTracing();
void UninstallUnusedAssetManagedTracing();
