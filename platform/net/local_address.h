// The machine's own IPv4 address as peers on the network would reach it.
#pragma once
#include <cstdint>
#include <string>

namespace platform {

// The first IPv4 address of an interface that is up and not the loopback, in
// network order; 127.0.0.1 when the machine has no other.
uint32_t local_ipv4();
// The address this machine reaches a host from (host order in, network order
// out): the interface of the route to it, so a server registered with a
// master on this machine is reached where the master is. local_ipv4() when
// there is no route.
uint32_t local_ipv4_toward(uint32_t host_ipv4);
// "a.b.c.d" of an address in network order.
std::string ipv4_text(uint32_t ipv4);

}  // namespace platform
