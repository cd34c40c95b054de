// An object's record spans most of a hundred cache lines, and a crowded
// region's records do not stay in cache from one walk to the next. A walk
// over an array of objects asks for the lines it is about to read a few
// objects ahead, so that their fetches overlap instead of each stalling in
// turn. These are hints only: no result depends on them.
#pragma once
#include "world/dynamic.h"

inline void prefetch_line(const void* p) { __builtin_prefetch(p, 0, 3); }

// The lines the collision pass reads of each object: list link, flags, place
// and radius; status; velocity and class; sweep; tactic, order and target;
// tow and holder; mounts; hyperspace; state bits; the pass's own flags.
inline void prefetch_collision_lines(const dynamic* d) {
    if (!d) return;
    prefetch_line(&d->radius);
    prefetch_line(&d->status);
    prefetch_line(&d->class_record);
    prefetch_line(&d->old_position);
    prefetch_line(&d->new_position);
    prefetch_line(&d->target);
    prefetch_line(&d->held_by);
    prefetch_line(&d->gun_slots);
    prefetch_line(&d->hyperspace);
    prefetch_line(&d->state_bits);
    prefetch_line(&d->frame_flags);
}

// The lines that place an object's sweep: radius, class, the sweep's ends
// and the target.
inline void prefetch_sweep_lines(const dynamic* d) {
    if (!d) return;
    prefetch_line(&d->radius);
    prefetch_line(&d->class_record);
    prefetch_line(&d->old_position);
    prefetch_line(&d->new_position);
    prefetch_line(&d->target);
}
