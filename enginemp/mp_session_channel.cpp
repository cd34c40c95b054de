/*
 * Queues incoming blocks by arrival and hands them out by source and channel. Poll moves blocks
 * from the network session into received_, and Take polls before it searches, so callers need no
 * separate poll. backlog_ counts what each source has waiting and must change together with
 * received_, or a peer's allowance would drift. Outgoing data passes through Send, which checks
 * for errors, or goes straight to SendBlock.
 */
#include "enginemp/mp_session_channel.h"

#include <cstring>
#include <vector>

SessionChannel* mp_channel = nullptr;

std::unique_ptr<SessionChannel::Message> SessionChannel::Message::Create(int session, int channel, int length,
                                                                         const void* data) {
    auto m = std::make_unique<Message>();
    m->session = session;
    m->channel = channel;
    // A negative length becomes 0, and an empty message keeps a null data pointer, so readers must
    // go by length.
    m->length = length > 0 ? length : 0;
    if (m->length > 0) {
        m->data.reset(new uint8_t[m->length]);
        std::memcpy(m->data.get(), data, m->length);
    }
    return m;
}

SessionChannel::~SessionChannel() {
    Clear();
    if (session_) session_->disconnect(-1);
    session_.reset();
    lost_sessions_.clear();
}

void SessionChannel::SetSession(std::unique_ptr<platform::NetSession> session) { session_ = std::move(session); }

void SessionChannel::Clear() {
    received_.clear();
    backlog_.clear();
}

bool SessionChannel::accepts(int source, int channel, int length) const {
    if (channel != kChannelAdmin && channel != kChannelGame && channel != kChannelNotice) return false;
    // Notices go from a host to its joiners, never the other way.
    if (channel == kChannelNotice && session_->is_host()) return false;
    auto it = backlog_.find(source);
    if (it == backlog_.end()) return true;
    // Both limits apply: with 1048000 bytes waiting, a block of 576 still fits and one of 577 is
    // dropped.
    return it->second.blocks < kQueuedBlocksPerPeerMax && it->second.bytes + length <= kQueuedBytesPerPeerMax;
}

void SessionChannel::forget(const Message& m) {
    auto it = backlog_.find(m.session);
    if (it == backlog_.end()) return;
    it->second.blocks -= 1;
    it->second.bytes -= m.length;
    if (it->second.blocks <= 0) backlog_.erase(it);
}

int SessionChannel::TakeError() {
    const int e = error_latch_;
    error_latch_ = 0;
    return e;
}

void SessionChannel::Poll() {
    if (!session_) return;
    session_->poll();
    int source;
    std::vector<uint8_t> block;
    while (session_->fetch(&source, &block)) {
        if (block.empty()) continue;
        // The first byte is the channel, so a block of one byte is a valid message of length 0.
        const int length = int(block.size()) - 1;
        if (!accepts(source, block[0], length)) continue;
        backlog& b = backlog_[source];
        b.blocks += 1;
        b.bytes += length;
        received_.push_back(Message::Create(source, block[0], length, block.data() + 1));
    }
    // Leavers are handled after the fetch, so blocks that arrived just before a departure are
    // queued first and then removed with the rest on a host.
    for (int gone = session_->next_leaver(); gone != -1; gone = session_->next_leaver()) {
        lost_sessions_.insert(gone);
        // A host forgets what a departed joiner still had waiting; a joiner
        // keeps its host's last blocks, the notice of a ban or kick among
        // them, for the game to read.
        if (!session_->is_host()) continue;
        received_.remove_if([gone](const std::unique_ptr<Message>& m) { return m->session == gone; });
        backlog_.erase(gone);
    }
}

std::unique_ptr<SessionChannel::Message> SessionChannel::Take(int session_id, int channel) {
    Poll();
    for (auto it = received_.begin(); it != received_.end(); ++it) {
        const Message& m = **it;
        if ((session_id == -1 || m.session == session_id) && (channel == -1 || m.channel == channel)) {
            // The message is moved out before its list node is erased, which would otherwise
            // destroy it. The search starts at the front, so the oldest match is taken.
            std::unique_ptr<Message> taken = std::move(*it);
            received_.erase(it);
            forget(*taken);
            return taken;
        }
    }
    return nullptr;
}

bool SessionChannel::Send(int session_id, int channel, const void* data, int length, int delivery) {
    // The erase makes this failure happen once per departure.
    if (lost_sessions_.erase(session_id)) {
        error_latch_ = 1;
        return false;
    }
    if (!session_ || session_->error() != 0) {
        error_latch_ = 1;
        return false;
    }
    // A block to one's own id comes back from the session at the next poll.
    const bool sequenced = (delivery & kDeliverySequenced) != 0;
    // Sequenced wins over reliable: delivery 17 carries both bits but is sent with sequenced true
    // and reliable false.
    SendBlock(session_id, channel, data, length, sequenced, !sequenced && (delivery & kDeliveryReliable) != 0);
    return true;
}

void SessionChannel::SendBlock(int session_id, int channel, const void* data, int length, bool sequenced,
                               bool reliable) {
    // The channel byte takes one place, so the data may hold at most kNetBlockMax - 1 bytes.
    if (!session_ || length < 0 || length + 1 > platform::kNetBlockMax) return;
    uint8_t block[platform::kNetBlockMax];
    block[0] = static_cast<uint8_t>(channel);
    if (length > 0) std::memcpy(block + 1, data, length);
    session_->send(session_id, block, length + 1, sequenced, reliable);
}
