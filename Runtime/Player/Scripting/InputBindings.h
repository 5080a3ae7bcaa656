#pragma once
// The internal calls of VaravEngine.Input, Gyroscope, Compass and LocationService: the input
// manager's keys, mouse and axes and the shell's input store. Registered once per process, before
// any script runs (AddInternalCallRegistration).
void RegisterInputBindings();
