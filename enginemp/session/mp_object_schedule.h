// When each networked object reports itself, and to whom: positions every
// 200 ms (the player's own craft every 50 ms) with a random spread, orbits
// and hyperspace transits seldom, status when it changed, turret fire at
// once; the server sends to the clients that observe the object's region,
// never back to the object's owner.
#pragma once
#include <cstdint>

#include "enginemp/messages/mp_message.h"

struct dynamic;

inline constexpr int32_t kUpdatePeriodMs = 200;
inline constexpr int32_t kOwnCraftPeriodMs = 50;
inline constexpr int32_t kUpdateSpreadMs = 150;
inline constexpr int32_t kHyperspacePeriodMs = 2000;
inline constexpr int32_t kOrbitPeriodMs = 5000;
inline constexpr int32_t kStatusPeriodMs = 500;

// The send schedule of one object.
void mp_object_updates(dynamic& d);
// Routes an object message: a client sends what is not the server's to the
// server; the server sends to every client that observes the object's region
// (or to all in use while the object is forced), except its owner.
void mp_send_object_message(dynamic& d, const mp_message& m);
// The object's next report goes to every client in use, reliably (a handler
// changed it); an update of its position clears this.
void mp_force_send(dynamic& d);
// The object's timers start again: it reports at once.
void mp_schedule_reset(dynamic& d);
// A server frame begins: the objects it schedules say when the next is due.
void mp_schedule_pass_begin();
// The session time at which the first object scheduled in this frame has its
// next report or status check due; false when none was scheduled. The
// server's rest between frames ends there.
bool mp_next_report_due(int32_t* at);
