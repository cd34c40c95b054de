/*
 * Finds an IPv4 address of this machine, either from its interface list or from the route to a
 * given host. Results are in network byte order, which ipv4_text also expects, whereas
 * local_ipv4_toward takes its argument in host order.
 */
#include "platform/net/local_address.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

uint32_t local_ipv4() {
    // Loopback is the answer when the list cannot be read or has no other active IPv4 interface.
    uint32_t found = htonl(INADDR_LOOPBACK);
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return found;
    for (const ifaddrs* i = list; i; i = i->ifa_next) {
        // An interface can be listed without an address, so the pointer is tested before the
        // family.
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
        if (!(i->ifa_flags & IFF_UP) || (i->ifa_flags & IFF_LOOPBACK)) continue;
        found = reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr;
        break;
    }
    freeifaddrs(list);
    return found;
}

uint32_t local_ipv4_toward(uint32_t host_ipv4) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return local_ipv4();
    // Connecting a datagram socket sends nothing; it only picks the route.
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(9);
    to.sin_addr.s_addr = htonl(host_ipv4);
    sockaddr_in mine{};
    socklen_t size = sizeof mine;
    const bool routed = ::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0 &&
                        ::getsockname(fd, reinterpret_cast<sockaddr*>(&mine), &size) == 0 && mine.sin_addr.s_addr != 0;
    ::close(fd);
    // A failed connect or an all-zero address falls back to the interface list.
    return routed ? mine.sin_addr.s_addr : local_ipv4();
}

std::string ipv4_text(uint32_t ipv4) {
    char text[INET_ADDRSTRLEN] = {};
    in_addr a{};
    a.s_addr = ipv4;
    inet_ntop(AF_INET, &a, text, sizeof text);
    return text;
}

}  // namespace platform
