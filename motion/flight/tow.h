// Towing with a tractor lock: the tower approaches its partner, locks it,
// carries it beside itself and lets it go; a held object rides at its
// tower's carrying position and has no physics of its own.
#pragma once
#include <cstdint>

struct dynamic;

// The reach of a tractor lock from the carrying position (units).
inline constexpr int kTowReach = 1000;
inline constexpr int kTowReachPerson = 2000;

// `dynamic::tow_step`: run by the tower after its position was committed.
void tow_step(dynamic* tower, int32_t step_ms);
// The holder still keeps this object in its tractor lock.
bool tow_lock_holds(dynamic* holder, dynamic* held);
// Ends a tractor lock its holder no longer keeps; the carrier's crew calls it.
void release_tractor_lock(dynamic* held);
// `dynamic::ride_with_holder`: the step of a held object.
void ride_with_holder(dynamic* held);
// `dynamic::crew_refuses_tow`: the crew of a launched player craft would
// rather die than be taken (the odds fall with the craft's integrity).
bool crew_refuses_tow(const dynamic* partner);
// `dynamic::is_towable`.
bool is_towable(const dynamic* d);
