// What the server sends each client is held to the session's outgoing
// bandwidth (bytes per second of the session clock, 0 none). Messages that
// must arrive always go and are counted; plain datagrams go while the
// client's budget holds them. Every block is counted with the transport's
// header, as the client's own incoming limit counts it: a stream the
// transport finds over that limit loses blocks at random. Position reports
// (the server's own and those it relays from other players) and new shots
// queue up behind everything else of the update, the newest report of each
// object only. When there is not room for all, what the client's pilot sees
// goes first: the reports of the object its craft has targeted and of those
// near the craft; then the shots, in the order they were fired; then the
// other reports. Shots of a battle would otherwise take the whole stream and
// leave the craft round the pilot unheard; for the same reason, on the
// stream of a client with a craft, every other plain block (a status, an
// impact) leaves a reserve of the budget to the reports of what the pilot
// sees. Within each group of reports the
// objects the client has heard of least recently go first, so every object
// reaches the client in its turn.
// Window thread only.
#pragma once
#include <cstdint>

class mp_message;
struct client_slot;
struct dynamic;

// Longest stretch of unused budget a client keeps.
inline constexpr int32_t kSendBudgetBurstMs = 250;
// What the transport adds to each block it carries (its command header).
inline constexpr int kSendBlockOverhead = 8;
// The reserve for the reports of what the pilot sees, as time at the
// stream's rate.
inline constexpr int32_t kSendSeenReserveMs = 100;
// Objects within this distance of a client's craft go to it before the rest.
inline constexpr float kSendNearRange = 5000.0f;

// Every client's budget grows by the session time since the last call.
void mp_send_budget_refill();
// Whether a block of this many bytes (and its header) may go to the slot now;
// one that may is counted. Unlimited streams always may, and so do blocks
// that must arrive; a plain block leaves the reserve of a client with a craft.
bool mp_send_budget_take(client_slot& slot, int bytes, bool reliable);
// Whether the slot's budget holds a plain block of this many bytes now,
// beside the reserve.
bool mp_send_budget_fits(client_slot& slot, int bytes);
// Queues a position report of an object for a limited stream, in place of
// one of the same object queued earlier; false when the stream has no limit
// (the caller sends it now).
bool mp_send_budget_defer(client_slot& slot, const dynamic& d, const mp_message& m);
// Queues a new shot for a limited stream; false when the stream has no limit
// (the caller sends it now).
bool mp_send_budget_defer_shot(client_slot& slot, const mp_message& m);
// Sends the queued reports and shots in turn while the budgets hold them; the rest are
// dropped (the objects report again in their next period).
void mp_send_budget_flush();
// How many objects' queued reports have gone to the slot since the session
// time given.
int mp_send_budget_reports_since(const client_slot& slot, int32_t since);
// Forgets every budget and queue (a new session).
void mp_send_budget_reset();
