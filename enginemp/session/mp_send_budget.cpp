#include "enginemp/session/mp_send_budget.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "enginemp/messages/mp_combat_messages.h"
#include "enginemp/messages/mp_update_messages.h"
#include "enginemp/mp_client_table.h"
#include "enginemp/mp_session_channel.h"
#include "enginemp/mp_transmit.h"
#include "platform/net/net_session.h"
#include "shell/game_clocks.h"
#include "world/dynamic.h"

namespace {

struct queued_report {
    int32_t mp_id;
    uint32_t offset;
    int32_t length;
    bool seen;  // targeted by the client's craft or near it
};

struct queued_shot {
    uint32_t offset;
    int32_t length;
};

struct stream_budget {
    int32_t session_id = -1;  // the peer this budget belongs to
    int64_t bytes = 0;        // may go below 0 after messages that must arrive
    bool reserve_open = false;  // the reports of what the pilot sees are going
    std::vector<int32_t> last_sent;  // per id: session time its report last went
    std::vector<int32_t> queued_at;  // per id: its entry in the queue, -1 none
    std::vector<queued_report> queue;
    std::vector<queued_shot> shots;  // in the order they were fired
    std::vector<uint8_t> queued_bytes;  // the wire bytes of both queues
};

stream_budget g_streams[kClientSlots];
int32_t g_refill_time = 0;
bool g_refilled = false;

uint32_t outgoing_limit() {
    uint32_t out = 0, in = 0;
    platform::NetSession::bandwidth_limits(&out, &in);
    return out;
}

int64_t burst_of(int64_t rate) { return rate * kSendBudgetBurstMs / 1000; }

int64_t block_cost(int bytes) { return int64_t{bytes} + kSendBlockOverhead; }

// What a plain block may take of the stream's budget now: a client with a
// craft keeps the reserve for what its pilot sees.
int64_t available(const client_slot& slot, const stream_budget& s) {
    const bool has_pilot = slot.controlled || slot.vessel;
    if (s.reserve_open || !has_pilot) return s.bytes;
    return s.bytes - outgoing_limit() * kSendSeenReserveMs / 1000;
}

// What the client's pilot sees: the object its craft has targeted, or one
// near the craft in its region.
bool seen_by(const client_slot& slot, const dynamic& d) {
    const dynamic* craft = slot.controlled ? slot.controlled : slot.vessel;
    if (!craft) return false;
    if (craft->target == &d || craft->tdu_target == &d) return true;
    return craft->region == d.region && vec3d_sub(d.position, craft->position).is_within(kSendNearRange);
}

// A new peer starts with a full burst.
stream_budget& stream_of(client_slot& slot) {
    stream_budget& s = g_streams[&slot - client_table];
    if (s.session_id != slot.session_id) {
        s = stream_budget{};
        s.session_id = slot.session_id;
        s.bytes = burst_of(outgoing_limit());
    }
    return s;
}

// A queued report handed to transmit as it was built.
class queued_message : public mp_message {
public:
    queued_message(const uint8_t* bytes, int length) : bytes_(bytes) { size = length; }
    const void* payload() const override { return bytes_; }
    // The log text of the report's own type.
    const char* describe() const override {
        switch (type()) {
            case kMpmRepositionOrbit: return mpm_reposition_orbit(bytes_, size).describe();
            case kMpmRepositionHyperspace: return mpm_reposition_hyperspace(bytes_, size).describe();
            case kMpmPosUpdate: return mpm_pos_update(bytes_, size).describe();
            case kMpmTractor: return mpm_tractor(bytes_, size).describe();
            case kMpmCharacterState: return mpm_character_state(bytes_, size).describe();
            case kMpmDockStation: return mpm_dock_station(bytes_, size).describe();
            case kMpmCreateLaser: return mpm_create_laser(bytes_, size).describe();
        }
        return "object report";
    }

private:
    const uint8_t* bytes_;
};

// What the pilot sees first, then the shots, then the other reports; among
// the reports, the objects the client has heard of least recently first. Each
// group goes while the budget holds its next block.
void send_in_turn(client_slot& slot, stream_budget& s) {
    const auto first = [&](const queued_report& a, const queued_report& b) {
        if (a.seen != b.seen) return a.seen;
        return s.last_sent[a.mp_id] < s.last_sent[b.mp_id];
    };
    std::stable_sort(s.queue.begin(), s.queue.end(), first);
    const auto send = [&](uint32_t offset, int32_t length) {
        if (available(slot, s) < block_cost(length + 1) || !slot.in_use()) return false;
        transmit(slot, queued_message(s.queued_bytes.data() + offset, length), false, kChannelGame, 0);
        return true;
    };
    const int32_t now = game_time_ms();
    const auto send_reports = [&](auto from, auto to) {
        for (auto r = from; r != to && send(r->offset, r->length); ++r) s.last_sent[r->mp_id] = now;
    };
    const auto unseen = std::find_if(s.queue.begin(), s.queue.end(), [](const queued_report& r) { return !r.seen; });
    s.reserve_open = true;
    send_reports(s.queue.begin(), unseen);
    s.reserve_open = false;
    for (const queued_shot& shot : s.shots)
        if (!send(shot.offset, shot.length)) break;
    send_reports(unseen, s.queue.end());
}

void queue_bytes(stream_budget& s, const mp_message& m) {
    const auto* bytes = static_cast<const uint8_t*>(m.payload());
    s.queued_bytes.insert(s.queued_bytes.end(), bytes, bytes + m.payload_length());
}

}  // namespace

void mp_send_budget_refill() {
    const int32_t now = game_time_ms();
    const int32_t elapsed = g_refilled ? now - g_refill_time : 0;
    g_refill_time = now;
    g_refilled = true;
    const int64_t rate = outgoing_limit();
    if (rate == 0 || elapsed <= 0) return;
    const int64_t burst = burst_of(rate);
    for (int i = 1; i < kClientSlots; ++i) {
        if (!client_table[i].in_use()) continue;
        stream_budget& s = stream_of(client_table[i]);
        s.bytes += rate * elapsed / 1000;
        if (s.bytes > burst) s.bytes = burst;
    }
}

bool mp_send_budget_take(client_slot& slot, int bytes, bool reliable) {
    if (outgoing_limit() == 0) return true;
    stream_budget& s = stream_of(slot);
    if (!reliable && available(slot, s) < block_cost(bytes)) return false;
    s.bytes -= block_cost(bytes);
    return true;
}

bool mp_send_budget_fits(client_slot& slot, int bytes) {
    return outgoing_limit() == 0 || available(slot, stream_of(slot)) >= block_cost(bytes);
}

bool mp_send_budget_defer(client_slot& slot, const dynamic& d, const mp_message& m) {
    if (outgoing_limit() == 0) return false;
    stream_budget& s = stream_of(slot);
    const int mp_id = d.mp_id;
    if (mp_id <= 0 || mp_id >= kMpIdCount) return false;
    if (s.last_sent.empty()) {
        s.last_sent.assign(kMpIdCount, INT32_MIN);
        s.queued_at.assign(kMpIdCount, -1);
    }
    const queued_report r{mp_id, static_cast<uint32_t>(s.queued_bytes.size()), m.payload_length(), seen_by(slot, d)};
    queue_bytes(s, m);
    if (s.queued_at[mp_id] >= 0) {
        s.queue[s.queued_at[mp_id]] = r;  // the newer report stands for the object
    } else {
        s.queued_at[mp_id] = static_cast<int32_t>(s.queue.size());
        s.queue.push_back(r);
    }
    return true;
}

bool mp_send_budget_defer_shot(client_slot& slot, const mp_message& m) {
    if (outgoing_limit() == 0) return false;
    stream_budget& s = stream_of(slot);
    s.shots.push_back({static_cast<uint32_t>(s.queued_bytes.size()), m.payload_length()});
    queue_bytes(s, m);
    return true;
}

void mp_send_budget_flush() {
    for (int i = 1; i < kClientSlots; ++i) {
        stream_budget& s = g_streams[i];
        if (s.queue.empty() && s.shots.empty()) continue;
        if (client_table[i].in_use() && client_table[i].session_id == s.session_id) send_in_turn(client_table[i], s);
        for (const queued_report& r : s.queue) s.queued_at[r.mp_id] = -1;
        s.queue.clear();
        s.shots.clear();
        s.queued_bytes.clear();
    }
}

int mp_send_budget_reports_since(const client_slot& slot, int32_t since) {
    const stream_budget& s = g_streams[&slot - client_table];
    if (s.session_id != slot.session_id) return 0;
    int n = 0;
    for (int32_t sent : s.last_sent) n += sent >= since;
    return n;
}

void mp_send_budget_reset() {
    for (stream_budget& s : g_streams) s = stream_budget{};
    g_refilled = false;
}
