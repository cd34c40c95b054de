// Game sessions over UDP: one host that clients join by URL, blocks sent to a
// session id reliably, in sequence or as plain datagrams, joiners, leavers,
// bandwidth limits and peer statistics. The host is session id 0; joiners get
// 1, 2, 3 ... in order of arrival and an id is never handed out twice in a
// session. A block sent to one's own id comes back through fetch.
// A session belongs to the thread that made it (nothing runs behind the
// caller's back); only the bandwidth limits may be set from any thread.
#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct _ENetEvent;
struct _ENetHost;
struct _ENetPeer;

namespace platform {

// Longest block a session carries (the game's poll buffer).
inline constexpr int kNetBlockMax = 8196;
inline constexpr int kNetHostSessionId = 0;

struct NetPeerStats {
    uint32_t round_trip_ms = 0;
    float packet_loss = 0;  // 0..1 of the packets sent lately
};

// "SESSION://UDP@a.b.c.d:port/" into an IPv4 address (network order) and a
// port; false for any other form.
bool parse_session_url(const std::string& url, uint32_t* ipv4, uint16_t* port);
// "UDP@a.b.c.d:port" of an address (network order) and a port.
std::string session_peer_text(uint32_t ipv4, uint16_t port);

class NetSession {
public:
    // Hosts a session on the port (all interfaces); none when the port cannot
    // be bound, with the system's reason in *why when asked for. peers_max
    // counts every connection, including ones the caller turns away.
    static std::unique_ptr<NetSession> host(uint16_t port, const std::string& name, int peers_max,
                                            std::string* why = nullptr);
    // Starts to join the session at the URL; none for a malformed URL. The
    // session is usable once joined() is true; error() tells when it failed.
    static std::unique_ptr<NetSession> join(const std::string& url);
    // Tells every peer, one still connecting too, that this side leaves, and
    // closes: the peers see it go at once, not at their timeout.
    ~NetSession();
    NetSession(const NetSession&) = delete;
    NetSession& operator=(const NetSession&) = delete;

    bool is_host() const { return is_host_; }
    const std::string& name() const { return name_; }
    // The local port (the one the system chose when 0 was asked for).
    uint16_t port() const;
    // A joiner has been given its id by the host.
    bool joined() const { return own_id_ >= 0; }
    // The local side's session id; -1 before a joiner has joined.
    int own_id() const { return own_id_; }
    // 0 while the session works; non-zero once a joiner lost or never reached its host.
    int error() const { return error_; }

    // Takes in what the network delivered (blocks, joiners and leavers), up to
    // a bounded number of events; the rest waits for the next poll.
    void poll();
    // Waits up to the time given for the network: returns at once when
    // something arrives (taken in as poll would) or is waiting to be fetched.
    void wait(uint32_t timeout_ms);
    // The next arrived block: its source and bytes; false when none is left.
    bool fetch(int* source, std::vector<uint8_t>* block);
    // Session id of a peer that joined (host only), -1 when none is left.
    int next_joiner();
    // Session id of a peer that has gone, -1 when none is left.
    int next_leaver();
    // "UDP@a.b.c.d:port" of a peer as this side sees it; empty for an unknown id.
    std::string peer_text(int session_id) const;
    bool peer_address(int session_id, uint32_t* ipv4, uint16_t* port) const;

    // Queues one block for a session id. Sequenced and reliable blocks arrive,
    // each in the order sent; plain blocks may be lost. Longer blocks than
    // kNetBlockMax and unknown ids are dropped.
    void send(int session_id, const void* data, int length, bool sequenced, bool reliable);
    // Drops a peer once what was queued for it has gone out; -1 drops all.
    void disconnect(int session_id);
    // Drops a peer at once, unacknowledged: its place is free for the next
    // joiner even when the peer no longer answers. No leaver is reported.
    void drop(int session_id);
    // Sends everything queued (end of the frame).
    void flush();

    bool peer_stats(int session_id, NetPeerStats* stats) const;

    // Bandwidth limits of every session in bytes per second (0 none); they
    // take effect at each session's next poll. Safe from any thread. A joiner's link is capped
    // both ways; a host caps what each peer sends it, while the host's
    // caller keeps each peer's outgoing stream within the limit itself.
    static void set_bandwidth_limits(uint32_t outgoing, uint32_t incoming);
    static void bandwidth_limits(uint32_t* outgoing, uint32_t* incoming);

private:
    NetSession() = default;
    void take_event(const _ENetEvent& event);
    void take_event_connect(_ENetPeer* peer);
    void take_event_receive(_ENetPeer* peer, uint8_t channel, const uint8_t* data, size_t length);
    void take_event_disconnect(_ENetPeer* peer);
    void limit_handshakes();
    _ENetPeer* find_peer(int session_id) const;

    struct Block {
        int source;
        std::vector<uint8_t> bytes;
    };
    _ENetHost* host_ = nullptr;
    bool is_host_ = false;
    std::string name_;
    int own_id_ = -1;
    int error_ = 0;
    int next_id_ = 1;
    uint32_t applied_generation_ = 0;
    std::map<int, _ENetPeer*> peers_;
    std::deque<Block> blocks_;
    std::deque<int> joiners_;
    std::deque<int> leavers_;
};

}  // namespace platform
