#pragma once
// The internal calls of the managed Network class: server start, connections, view ids,
// instantiation and destruction across the network, buffered-call removal, the group switches and
// the settings of the network manager and its outside services. Without a network manager the
// reads answer neutral values and everything else does nothing.
void RegisterNetworkClassBindings();
