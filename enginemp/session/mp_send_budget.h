// What the server sends each client is held to the session's outgoing
// bandwidth (bytes per second of the session clock, 0 none). Messages that
// must arrive always go and are counted; plain datagrams go while the
// client's budget holds them. The server's own position reports queue up
// behind everything else of the update: when there is not room for all, the
// objects the client has heard of least recently go first, so every object
// reaches the client in its turn.
// Window thread only.
#pragma once
#include <cstdint>

class mp_message;
struct client_slot;

// Longest stretch of unused budget a client keeps.
inline constexpr int32_t kSendBudgetBurstMs = 250;

// Every client's budget grows by the session time since the last call.
void mp_send_budget_refill();
// Whether a block of this many bytes may go to the slot now; one that may
// is counted. Unlimited streams always may.
bool mp_send_budget_take(client_slot& slot, int bytes, bool reliable);
// Whether the slot's budget holds a plain block of this many bytes now.
bool mp_send_budget_fits(client_slot& slot, int bytes);
// Queues the server's position report of an object for a limited stream;
// false when the stream has no limit (the caller sends it now).
bool mp_send_budget_defer(client_slot& slot, int mp_id, const mp_message& m);
// Sends the queued reports in turn while the budgets hold them; the rest are
// dropped (the objects report again in their next period).
void mp_send_budget_flush();
// How many objects' queued reports have gone to the slot since the session
// time given.
int mp_send_budget_reports_since(const client_slot& slot, int32_t since);
// Forgets every budget and queue (a new session).
void mp_send_budget_reset();
