/*
 * Wraps one IPv4 UDP descriptor for sending and receiving whole datagrams. open must succeed
 * before anything can be sent or received, and an fd_ of -1 marks the closed state. Addresses and
 * ports stay in host byte order in lobby_address and change to network order only at the system
 * calls.
 */
#include "platform/net/lobby_socket.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace platform {

namespace {

sockaddr_in to_sockaddr(uint32_t ip, uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(ip);
    a.sin_port = htons(port);
    return a;
}

}  // namespace

std::string lobby_address_text(const lobby_address& a) {
    char text[32];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u:%u", a.ip >> 24, (a.ip >> 16) & 255, (a.ip >> 8) & 255, a.ip & 255,
                  a.port);
    return text;
}

bool resolve_ipv4(const std::string& host, uint32_t& ip) {
    in_addr parsed{};
    // A dotted address is parsed directly and needs no resolver lookup, which could block.
    if (inet_pton(AF_INET, host.c_str(), &parsed) == 1) {
        ip = ntohl(parsed.s_addr);
        return true;
    }
    addrinfo hints{};
    // Asking for IPv4 only is what makes the sockaddr_in cast below valid. The first result is
    // used.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return false;
    ip = ntohl(reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr);
    freeaddrinfo(found);
    return true;
}

lobby_socket::~lobby_socket() { close(); }

bool lobby_socket::open(uint32_t bind_ip, uint16_t port, bool shared, bool broadcast) {
    close();
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return false;
    const int on = 1;
    // The options have to be set before bind, which is where SO_REUSEADDR takes effect.
    if ((shared && setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0) ||
        (broadcast && setsockopt(fd_, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0)) {
        close();
        return false;
    }
    const sockaddr_in a = to_sockaddr(bind_ip, port);
    if (::bind(fd_, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
        close();
        return false;
    }
    return true;
}

void lobby_socket::close() {
    if (fd_ >= 0) ::close(fd_);
    // Resetting the descriptor makes a second close do nothing, as when the destructor follows an
    // explicit one.
    fd_ = -1;
}

// After opening with port 0 this tells which port the system picked; 0 means closed or failed.
uint16_t lobby_socket::local_port() const {
    sockaddr_in a{};
    socklen_t length = sizeof a;
    if (fd_ < 0 || getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &length) != 0) return 0;
    return ntohs(a.sin_port);
}

bool lobby_socket::send_to(const lobby_address& to, const std::vector<uint8_t>& bytes) {
    if (fd_ < 0) return false;
    const sockaddr_in a = to_sockaddr(to.ip, to.port);
    return ::sendto(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&a), sizeof a) ==
           static_cast<ssize_t>(bytes.size());
}

bool lobby_socket::receive(std::vector<uint8_t>& bytes, lobby_address& from, int timeout_ms, size_t max_size) {
    if (fd_ < 0) return false;
    pollfd p{fd_, POLLIN, 0};
    // A timeout of 0 only checks, and a negative one waits without limit.
    if (::poll(&p, 1, timeout_ms) <= 0 || !(p.revents & POLLIN)) return false;
    // With max_size 512, a 600-byte datagram arrives as 513 bytes, so the caller can tell by the
    // size.
    bytes.resize(max_size + 1);  // one byte more shows an over-long datagram
    sockaddr_in a{};
    socklen_t length = sizeof a;
    const ssize_t n = ::recvfrom(fd_, bytes.data(), bytes.size(), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&a), &length);
    if (n < 0) return false;
    // An empty datagram is valid: it gives true with no bytes.
    bytes.resize(static_cast<size_t>(n));
    from.ip = ntohl(a.sin_addr.s_addr);
    from.port = ntohs(a.sin_port);
    return true;
}

}  // namespace platform
