// The owner of the network session: blocks that arrived wait here by source
// and channel, peers that left are remembered until a send runs into them,
// and a failed send leaves a latch for its caller.
#pragma once
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>

#include "platform/net/net_session.h"

// Channels: the first byte of every block.
inline constexpr int kChannelAdmin = 125;
inline constexpr int kChannelGame = 126;
inline constexpr int kChannelNotice = 127;
// What one peer may have waiting before its further blocks are dropped.
inline constexpr int kQueuedBlocksPerPeerMax = 8192;
inline constexpr int kQueuedBytesPerPeerMax = 1 << 20;
// Delivery bits of Send.
inline constexpr int kDeliveryReliable = 1;
inline constexpr int kDeliverySequenced = 16;

class SessionChannel {
public:
    struct Message {
        int session = -1;
        int channel = -1;
        int length = 0;
        std::unique_ptr<uint8_t[]> data;
        static std::unique_ptr<Message> Create(int session, int channel, int length, const void* data);
    };

    SessionChannel() = default;
    // Drops every queued message, disconnects every peer and closes the session.
    ~SessionChannel();
    SessionChannel(const SessionChannel&) = delete;
    SessionChannel& operator=(const SessionChannel&) = delete;

    void SetSession(std::unique_ptr<platform::NetSession> session);
    platform::NetSession* Session() const { return session_.get(); }

    // False when the block was not handed over; the latch is then 1.
    bool Send(int session_id, int channel, const void* data, int length, int delivery);
    void SendBlock(int session_id, int channel, const void* data, int length, bool sequenced, bool reliable);
    // Polls, then the first queued message of that source and channel (-1 any).
    std::unique_ptr<Message> Take(int session_id, int channel);
    // Queues what arrived. Blocks on a channel nobody takes, notices sent to a
    // host, and a peer's blocks beyond its allowance are dropped at once.
    void Poll();
    int TakeError();
    // True once, when the session has said that the peer left; its next Send
    // would have failed.
    bool TakeLost(int session_id) { return lost_sessions_.erase(session_id) != 0; }
    void Clear();
    size_t queued() const { return received_.size(); }

private:
    struct backlog {
        int blocks = 0;
        int bytes = 0;
    };
    bool accepts(int source, int channel, int length) const;
    void forget(const Message& m);

    std::list<std::unique_ptr<Message>> received_;
    std::map<int, backlog> backlog_;  // per source: what waits in received_
    std::unique_ptr<platform::NetSession> session_;
    int error_latch_ = 0;
    std::set<int> lost_sessions_;
};

// The session channel of the running server or client session; none between sessions.
extern SessionChannel* mp_channel;
