/*
 * Small forwarding functions give the system's socket calls plain addresses, and one changeable
 * table of pointers to them is handed out by reference. A caller gets whatever its members hold at
 * that moment, and the reset copies the constant table back over them all. The table has no lock,
 * so its members may change only while no ping worker is using it.
 */
#include "Runtime/Network/Services/SocketCalls.h"

#include <cerrno>
#include <cstring>
#include <ifaddrs.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

#include "Runtime/Core/Logging/LogAssert.h"

namespace
{
int OpenSocket(int domain, int type, int protocol) { return ::socket(domain, type, protocol); }
int SetOption(int fd, int level, int name, const void* value, socklen_t length) { return ::setsockopt(fd, level, name, value, length); }
int ConnectSocket(int fd, const sockaddr* address, socklen_t length) { return ::connect(fd, address, length); }
ssize_t SendBytes(int fd, const void* data, size_t length, int flags) { return ::send(fd, data, length, flags); }
ssize_t ReceiveBytes(int fd, void* data, size_t length, int flags) { return ::recv(fd, data, length, flags); }
int LocalName(int fd, sockaddr* address, socklen_t* length) { return ::getsockname(fd, address, length); }
int CloseSocket(int fd) { return ::close(fd); }
int ListInterfaces(ifaddrs** list) { return ::getifaddrs(list); }
void FreeInterfaces(ifaddrs* list) { ::freeifaddrs(list); }

// Filled by position: the order here must follow the members of NetworkSocketCalls.
const NetworkSocketCalls kSystemCalls = {&OpenSocket, &SetOption, &ConnectSocket, &SendBytes, &ReceiveBytes,
                                         &LocalName, &CloseSocket, &ListInterfaces, &FreeInterfaces};
NetworkSocketCalls gCalls = kSystemCalls;
} // namespace

NetworkSocketCalls& GetNetworkSocketCalls() { return gCalls; }

void ResetNetworkSocketCalls() { gCalls = kSystemCalls; }

// Reads errno, so it must run before another library call can overwrite it. RunPing sets EINVAL
// itself for an address that does not parse.
void LogSocketError(const char* text) { ErrorString(std::string(text) + ": " + std::strerror(errno)); }
