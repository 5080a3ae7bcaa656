#pragma once
// The network manager's handling of the outside services' packets on its own peer: the NAT
// facilitator (connect by GUID, punch-through results, a server's link kept up), the proxy (a
// server's relay port and its relayed clients, a client's relayed connection) and the connection
// tester's reach of a server's port. Each answer is taken only from the address of the service
// configured for it.

#include <memory>

class NetworkServiceHandler;

std::unique_ptr<NetworkServiceHandler> CreateOutsideServiceHandler();
