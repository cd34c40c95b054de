#include "enginemp/session/mp_send_budget.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "enginemp/messages/mp_update_messages.h"
#include "enginemp/mp_client_table.h"
#include "enginemp/mp_session_channel.h"
#include "enginemp/mp_transmit.h"
#include "platform/net/net_session.h"
#include "shell/game_clocks.h"

namespace {

struct queued_report {
    int32_t mp_id;
    uint32_t offset;
    int32_t length;
};

struct stream_budget {
    int32_t session_id = -1;  // the peer this budget belongs to
    int64_t bytes = 0;        // may go below 0 after messages that must arrive
    std::vector<int32_t> last_sent;  // per id: session time its report last went
    std::vector<queued_report> queue;
    std::vector<uint8_t> queued_bytes;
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
        }
        return "object report";
    }

private:
    const uint8_t* bytes_;
};

// The objects the client has heard of least recently go first.
void send_in_turn(client_slot& slot, stream_budget& s) {
    const auto older = [&](const queued_report& a, const queued_report& b) {
        return s.last_sent[a.mp_id] < s.last_sent[b.mp_id];
    };
    std::stable_sort(s.queue.begin(), s.queue.end(), older);
    const int32_t now = game_time_ms();
    for (const queued_report& r : s.queue) {
        if (s.bytes < r.length + 1 || !slot.in_use()) break;
        transmit(slot, queued_message(s.queued_bytes.data() + r.offset, r.length), false, kChannelGame, 0);
        s.last_sent[r.mp_id] = now;
    }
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
    if (!reliable && s.bytes < bytes) return false;
    s.bytes -= bytes;
    return true;
}

bool mp_send_budget_fits(client_slot& slot, int bytes) {
    return outgoing_limit() == 0 || stream_of(slot).bytes >= bytes;
}

bool mp_send_budget_defer(client_slot& slot, int mp_id, const mp_message& m) {
    if (outgoing_limit() == 0) return false;
    stream_budget& s = stream_of(slot);
    if (mp_id <= 0 || mp_id >= kMpIdCount) return false;
    if (s.last_sent.empty()) s.last_sent.assign(kMpIdCount, INT32_MIN);
    const auto* bytes = static_cast<const uint8_t*>(m.payload());
    s.queue.push_back(queued_report{mp_id, static_cast<uint32_t>(s.queued_bytes.size()), m.payload_length()});
    s.queued_bytes.insert(s.queued_bytes.end(), bytes, bytes + m.payload_length());
    return true;
}

void mp_send_budget_flush() {
    for (int i = 1; i < kClientSlots; ++i) {
        stream_budget& s = g_streams[i];
        if (s.queue.empty()) continue;
        if (client_table[i].in_use() && client_table[i].session_id == s.session_id) send_in_turn(client_table[i], s);
        s.queue.clear();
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
