#pragma once
// The operating-system socket calls the local-address query and the ping worker make, gathered so
// that a test can put a failing or silent call in place of the real one. Every member starts as the
// system's own function.

#include <sys/socket.h>
#include <sys/types.h>

struct ifaddrs;

struct NetworkSocketCalls
{
    int (*openSocket)(int domain, int type, int protocol);
    int (*setOption)(int fd, int level, int name, const void* value, socklen_t length);
    int (*connectSocket)(int fd, const sockaddr* address, socklen_t length);
    ssize_t (*sendBytes)(int fd, const void* data, size_t length, int flags);
    ssize_t (*receiveBytes)(int fd, void* data, size_t length, int flags);
    int (*localName)(int fd, sockaddr* address, socklen_t* length);
    int (*closeSocket)(int fd);
    int (*listInterfaces)(ifaddrs** list);
    void (*freeInterfaces)(ifaddrs* list);
};

// The calls in use; a test changes members and restores them with ResetNetworkSocketCalls.
NetworkSocketCalls& GetNetworkSocketCalls();
void ResetNetworkSocketCalls();

// Logs the text as an error with the reason the system gave for the last failed call, as perror
// would print it.
void LogSocketError(const char* text);
