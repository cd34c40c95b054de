#include "platform/net/net_session.h"

#include <arpa/inet.h>
#include <enet/enet.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace platform {

namespace {

// ENet channels: the host's id for a joiner, blocks that must arrive (reliable
// or sequenced, one ordered stream), plain datagrams.
constexpr uint8_t kChannelControl = 0;
constexpr uint8_t kChannelOrdered = 1;
constexpr uint8_t kChannelPlain = 2;
constexpr size_t kChannelCount = 3;
constexpr char kIdTag[4] = {'S', 'I', 'D', '1'};

// Any thread may set the limits while the sessions poll: both figures travel
// in one word, and the generation is raised after them.
std::atomic<uint64_t> g_limits{0};
std::atomic<uint32_t> g_limit_generation{0};
// One poll takes at most this many events; the rest wait in the socket for
// the next, so a flooding peer cannot grow the block queue without bound.
constexpr int kEventsPerPollMax = 1024;
// A joiner that has not answered the host's reply to its connect within this
// time is forgotten: abandoned connects would otherwise hold every place for
// the transport's full timeout (half a minute).
constexpr uint32_t kHandshakeTimeoutMs = 5000;
// A joined peer that stops answering is given up after this long without an
// answer at the least (the transport's own minimum is 5 s): a player's
// machine that stalls for some seconds (a slow planet frame on a busy
// machine) keeps its game. One silent for half a minute still goes.
constexpr uint32_t kJoinedPeerPatienceMs = 20000;
constexpr uint32_t kJoinedPeerSilenceMaxMs = 30000;

void enet_start() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (enet_initialize() == 0) std::atexit(enet_deinitialize);
    });
}

int id_of(const ENetPeer* peer) { return static_cast<int>(reinterpret_cast<intptr_t>(peer->data)); }

// The transport would drop plain blocks at random whenever a round trip takes
// longer than the last (a peer that reads once a frame does so all the time);
// the callers hold their streams to the bandwidth themselves and choose what
// to leave out, so a peer's plain blocks always go. The setting reaches the
// other side too.
void send_every_plain_block(ENetPeer* peer) {
    enet_peer_throttle_configure(peer, ENET_PEER_PACKET_THROTTLE_INTERVAL, ENET_PEER_PACKET_THROTTLE_SCALE, 0);
}

}  // namespace

bool parse_session_url(const std::string& url, uint32_t* ipv4, uint16_t* port) {
    static constexpr char kPrefix[] = "SESSION://UDP@";
    if (url.compare(0, sizeof kPrefix - 1, kPrefix) != 0) return false;
    size_t at = sizeof kPrefix - 1;
    // Plain decimal numbers only: no signs, blanks or leading zeros to hide a value.
    auto number = [&](unsigned max, char end, unsigned* out) {
        const size_t start = at;
        unsigned v = 0;
        while (at < url.size() && url[at] >= '0' && url[at] <= '9' && at - start < 5) v = v * 10 + unsigned(url[at++] - '0');
        if (at == start || (url[start] == '0' && at - start > 1) || v > max) return false;
        if (at >= url.size() || url[at] != end) return false;
        ++at;
        *out = v;
        return true;
    };
    unsigned a, b, c, d, p;
    if (!number(255, '.', &a) || !number(255, '.', &b) || !number(255, '.', &c) || !number(255, ':', &d) ||
        !number(65535, '/', &p) || at != url.size() || p == 0)
        return false;
    *ipv4 = htonl(a << 24 | b << 16 | c << 8 | d);
    *port = static_cast<uint16_t>(p);
    return true;
}

std::string session_peer_text(uint32_t ipv4, uint16_t port) {
    const uint32_t h = ntohl(ipv4);
    char text[32];
    std::snprintf(text, sizeof text, "UDP@%u.%u.%u.%u:%u", h >> 24, h >> 16 & 255, h >> 8 & 255, h & 255,
                  unsigned{port});
    return text;
}

std::unique_ptr<NetSession> NetSession::host(uint16_t port, const std::string& name, int peers_max,
                                             std::string* why) {
    enet_start();
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    address.port = port;
    errno = 0;
    ENetHost* h = enet_host_create(&address, static_cast<size_t>(peers_max), kChannelCount, 0, 0);
    if (!h) {
        // The socket's bind leaves its error behind (ENet only frees memory after it).
        if (why) *why = errno ? std::strerror(errno) : "the transport could not be created";
        return nullptr;
    }
    if (port == 0) enet_socket_get_address(h->socket, &h->address);
    std::unique_ptr<NetSession> s(new NetSession);
    s->host_ = h;
    s->is_host_ = true;
    s->name_ = name;
    s->own_id_ = kNetHostSessionId;
    return s;
}

std::unique_ptr<NetSession> NetSession::join(const std::string& url) {
    uint32_t ipv4;
    uint16_t port;
    if (!parse_session_url(url, &ipv4, &port)) return nullptr;
    enet_start();
    ENetHost* h = enet_host_create(nullptr, 1, kChannelCount, 0, 0);
    if (!h) return nullptr;
    ENetAddress address{};
    address.host = ipv4;
    address.port = port;
    ENetPeer* server = enet_host_connect(h, &address, kChannelCount, 0);
    if (!server) {
        enet_host_destroy(h);
        return nullptr;
    }
    server->data = reinterpret_cast<void*>(intptr_t{kNetHostSessionId});
    std::unique_ptr<NetSession> s(new NetSession);
    s->host_ = h;
    s->name_ = url;
    enet_host_flush(h);
    return s;
}

NetSession::~NetSession() {
    // Disconnects asked for earlier go out first: the transport tells no
    // peer again once it is disconnecting. Then every other peer, one still
    // connecting among them, is told at once, so none is left holding its
    // place until the other side's patience runs out.
    enet_host_flush(host_);
    for (ENetPeer* peer = host_->peers; peer < host_->peers + host_->peerCount; ++peer)
        enet_peer_disconnect_now(peer, 0);
    enet_host_destroy(host_);
}

void NetSession::take_event_connect(ENetPeer* peer) {
    send_every_plain_block(peer);
    enet_peer_timeout(peer, 0, kJoinedPeerPatienceMs, kJoinedPeerSilenceMaxMs);
    if (!is_host_) {
        peers_[kNetHostSessionId] = peer;
        return;
    }
    const int id = next_id_++;
    peer->data = reinterpret_cast<void*>(intptr_t{id});
    peers_[id] = peer;
    uint8_t message[8];
    std::memcpy(message, kIdTag, 4);
    for (int i = 0; i < 4; ++i) message[4 + i] = static_cast<uint8_t>(static_cast<uint32_t>(id) >> (8 * i));
    enet_peer_send(peer, kChannelControl, enet_packet_create(message, sizeof message, ENET_PACKET_FLAG_RELIABLE));
    joiners_.push_back(id);
}

void NetSession::take_event_receive(ENetPeer* peer, uint8_t channel, const uint8_t* data, size_t length) {
    if (channel == kChannelControl) {
        // Only a host names ids, and only once.
        if (!is_host_ && own_id_ < 0 && length == 8 && std::memcmp(data, kIdTag, 4) == 0) {
            uint32_t id = 0;
            for (int i = 0; i < 4; ++i) id |= uint32_t{data[4 + i]} << (8 * i);
            if (id > 0 && id < 0x7fffffff) own_id_ = static_cast<int>(id);
        }
        return;
    }
    if (length == 0 || length > static_cast<size_t>(kNetBlockMax)) return;
    // A joiner takes data only from its host, once it knows who it is.
    if (!is_host_ && own_id_ < 0) return;
    blocks_.push_back(Block{id_of(peer), std::vector<uint8_t>(data, data + length)});
}

void NetSession::take_event_disconnect(ENetPeer* peer) {
    const int id = id_of(peer);
    auto it = peers_.find(id);
    if (it != peers_.end() && it->second == peer) peers_.erase(it);
    if (!is_host_) {
        error_ = 1;
        if (own_id_ >= 0) leavers_.push_back(kNetHostSessionId);
        return;
    }
    leavers_.push_back(id);
}

void NetSession::poll() {
    const uint32_t generation = g_limit_generation.load(std::memory_order_acquire);
    if (applied_generation_ != generation) {
        // The transport's outgoing figure is the whole uplink, shared by every
        // peer: a host leaves it open and its caller holds each peer's stream
        // to the limit. The incoming figure is told to each peer as its own.
        uint32_t outgoing, incoming;
        bandwidth_limits(&outgoing, &incoming);
        enet_host_bandwidth_limit(host_, incoming, is_host_ ? 0 : outgoing);
        applied_generation_ = generation;
    }
    if (is_host_) limit_handshakes();
    ENetEvent event;
    for (int events = 0; events < kEventsPerPollMax && enet_host_service(host_, &event, 0) > 0; ++events)
        take_event(event);
}

void NetSession::limit_handshakes() {
    for (ENetPeer* peer = host_->peers; peer < host_->peers + host_->peerCount; ++peer)
        if (peer->state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT && peer->timeoutMaximum != kHandshakeTimeoutMs)
            enet_peer_timeout(peer, 0, 0, kHandshakeTimeoutMs);
}

void NetSession::wait(uint32_t timeout_ms) {
    if (!blocks_.empty() || !joiners_.empty() || !leavers_.empty()) return;
    if (is_host_) limit_handshakes();
    ENetEvent event;
    if (enet_host_service(host_, &event, timeout_ms) > 0) take_event(event);
}

void NetSession::take_event(const ENetEvent& event) {
    switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT:
            take_event_connect(event.peer);
            break;
        case ENET_EVENT_TYPE_RECEIVE:
            take_event_receive(event.peer, event.channelID, event.packet->data, event.packet->dataLength);
            enet_packet_destroy(event.packet);
            break;
        case ENET_EVENT_TYPE_DISCONNECT:
            take_event_disconnect(event.peer);
            break;
        case ENET_EVENT_TYPE_NONE:
            break;
    }
}

bool NetSession::fetch(int* source, std::vector<uint8_t>* block) {
    if (blocks_.empty()) return false;
    *source = blocks_.front().source;
    *block = std::move(blocks_.front().bytes);
    blocks_.pop_front();
    return true;
}

int NetSession::next_joiner() {
    if (joiners_.empty()) return -1;
    const int id = joiners_.front();
    joiners_.pop_front();
    return id;
}

int NetSession::next_leaver() {
    if (leavers_.empty()) return -1;
    const int id = leavers_.front();
    leavers_.pop_front();
    return id;
}

ENetPeer* NetSession::find_peer(int session_id) const {
    auto it = peers_.find(session_id);
    return it == peers_.end() ? nullptr : it->second;
}

bool NetSession::peer_address(int session_id, uint32_t* ipv4, uint16_t* port) const {
    const ENetPeer* peer = find_peer(session_id);
    if (!peer) return false;
    *ipv4 = peer->address.host;
    *port = peer->address.port;
    return true;
}

std::string NetSession::peer_text(int session_id) const {
    uint32_t ipv4;
    uint16_t port;
    return peer_address(session_id, &ipv4, &port) ? session_peer_text(ipv4, port) : std::string();
}

void NetSession::send(int session_id, const void* data, int length, bool sequenced, bool reliable) {
    if (length <= 0 || length > kNetBlockMax) return;
    if (session_id == own_id_ && own_id_ >= 0) {
        const auto* bytes = static_cast<const uint8_t*>(data);
        blocks_.push_back(Block{own_id_, std::vector<uint8_t>(bytes, bytes + length)});
        return;
    }
    ENetPeer* peer = find_peer(session_id);
    if (!peer || peer->state != ENET_PEER_STATE_CONNECTED) return;
    const bool ordered = sequenced || reliable;
    ENetPacket* packet =
        enet_packet_create(data, static_cast<size_t>(length), ordered ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED);
    if (enet_peer_send(peer, ordered ? kChannelOrdered : kChannelPlain, packet) != 0) enet_packet_destroy(packet);
}

void NetSession::disconnect(int session_id) {
    if (session_id == -1) {
        for (auto& [id, peer] : peers_) enet_peer_disconnect_later(peer, 0);
        return;
    }
    if (ENetPeer* peer = find_peer(session_id)) enet_peer_disconnect_later(peer, 0);
}

void NetSession::drop(int session_id) {
    auto it = peers_.find(session_id);
    if (it == peers_.end()) return;
    enet_peer_disconnect_now(it->second, 0);
    peers_.erase(it);
}

uint16_t NetSession::port() const {
    ENetAddress bound{};
    if (enet_socket_get_address(host_->socket, &bound) == 0) return bound.port;
    return host_->address.port;
}

void NetSession::flush() { enet_host_flush(host_); }

bool NetSession::peer_stats(int session_id, NetPeerStats* stats) const {
    const ENetPeer* peer = find_peer(session_id);
    if (!peer) return false;
    stats->round_trip_ms = peer->roundTripTime;
    stats->packet_loss = static_cast<float>(peer->packetLoss) / static_cast<float>(ENET_PEER_PACKET_LOSS_SCALE);
    return true;
}

void NetSession::set_bandwidth_limits(uint32_t outgoing, uint32_t incoming) {
    g_limits.store(uint64_t{outgoing} << 32 | incoming, std::memory_order_relaxed);
    g_limit_generation.fetch_add(1, std::memory_order_release);
}

void NetSession::bandwidth_limits(uint32_t* outgoing, uint32_t* incoming) {
    const uint64_t both = g_limits.load(std::memory_order_relaxed);
    *outgoing = static_cast<uint32_t>(both >> 32);
    *incoming = static_cast<uint32_t>(both);
}

}  // namespace platform
