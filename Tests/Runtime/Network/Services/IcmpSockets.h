#pragma once
// Whether this machine lets the process open an ICMP socket at all (a datagram one or a raw one):
// cases of a real ping round trip are skipped where neither opens.

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

inline bool IcmpSocketsAvailable()
{
    for (int type : {SOCK_DGRAM, SOCK_RAW})
    {
        const int fd = ::socket(AF_INET, type, IPPROTO_ICMP);
        if (fd >= 0)
        {
            ::close(fd);
            return true;
        }
    }
    return false;
}
