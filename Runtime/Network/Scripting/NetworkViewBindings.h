#pragma once
// The internal calls of the managed NetworkView: script RPCs, the observed component, the state
// synchronisation mode, the view id, the group, scope, and the lookup of a view by its id.
void RegisterNetworkViewBindings();
