#pragma once
// The internal calls of VaravEngine.Light. Registered once per process, before any script runs
// (AddInternalCallRegistration).

void RegisterLightBindings();
