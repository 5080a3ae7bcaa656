#pragma once
// The internal calls of VaravEngine.StaticBatchingUtility. Registered once per process, before any
// script runs (AddInternalCallRegistration).

void RegisterStaticBatchingUtilityBindings();
