#pragma once
// The internal calls of VaravEngine.SystemInfo. Its graphics answers read the capability record
// the device fills, so they belong to the device's module; registered once per process, before
// any script runs (AddInternalCallRegistration).
void RegisterSystemInfoBindings();
