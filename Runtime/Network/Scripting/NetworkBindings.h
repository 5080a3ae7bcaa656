#pragma once
// Every internal call of the managed networking classes, entered into the runtime once it starts.
// Each class's calls live in their own file; this is the one entry the module registers.
void RegisterNetworkBindings();
