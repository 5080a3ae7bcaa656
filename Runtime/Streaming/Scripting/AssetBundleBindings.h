#pragma once
// The internal calls of VaravEngine.AssetBundle and its creation request. Registered once per
// process, before any script runs (AddInternalCallRegistration).
void RegisterAssetBundleBindings();
