// The lobby's datagram socket: plain UDP over IPv4 for the server
// advertiser, the server browser and the master server.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// An IPv4 address (a.b.c.d as a << 24 | b << 16 | c << 8 | d) and a port.
struct lobby_address {
    uint32_t ip = 0;
    uint16_t port = 0;
    bool operator==(const lobby_address&) const = default;
    bool operator<(const lobby_address& o) const { return ip != o.ip ? ip < o.ip : port < o.port; }
};

// "a.b.c.d:port" of an address.
std::string lobby_address_text(const lobby_address& a);

// A dotted address or a host name as IPv4; false when it cannot be resolved.
bool resolve_ipv4(const std::string& host, uint32_t& ip);

class lobby_socket {
public:
    lobby_socket() = default;
    ~lobby_socket();
    lobby_socket(const lobby_socket&) = delete;
    lobby_socket& operator=(const lobby_socket&) = delete;

    // Binds to the address and port (port 0: any free one). `shared` lets
    // several programs on one machine bind the same port and all receive its
    // broadcasts; `broadcast` allows sending to a broadcast address.
    bool open(uint32_t bind_ip, uint16_t port, bool shared, bool broadcast);
    void close();
    bool is_open() const { return fd_ >= 0; }
    uint16_t local_port() const;

    bool send_to(const lobby_address& to, const std::vector<uint8_t>& bytes);
    // Waits up to timeout_ms for a datagram; false when none came. Longer
    // datagrams than max_size are cut and should be refused by the reader.
    bool receive(std::vector<uint8_t>& bytes, lobby_address& from, int timeout_ms, size_t max_size);

private:
    int fd_ = -1;
};

}  // namespace platform
