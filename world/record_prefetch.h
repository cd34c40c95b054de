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

// The lines the purge reads of each object: whether it is spent or gone and
// whether a timer or lock holds it.
inline void prefetch_purge_lines(const dynamic* d) {
    prefetch_line(d);
    prefetch_line(&d->status);
    prefetch_line(&d->lifetime);
    prefetch_line(&d->respawn_timer);
    prefetch_line(&d->purge_lock);
}

// The lines of a shot, all of which its flight step may read or write.
inline void prefetch_shot_flight_lines(const projectile* s) {
    const char* p = reinterpret_cast<const char*>(s);
    for (const char* q = p; q < p + sizeof(projectile); q += 64) prefetch_line(q);
    prefetch_line(p + sizeof(projectile) - 1);
}

// The lines the collision pass reads of each shot: link, radius, class,
// damage and sweep.
inline void prefetch_shot_hit_lines(const projectile* s) {
    prefetch_line(s);
    prefetch_line(&s->radius);
    prefetch_line(&s->class_record);
    prefetch_line(&s->damage);
    prefetch_line(&s->old_position);
    prefetch_line(&s->new_position);
}

// The lines the purge and the refresh read of each shot: link, flags,
// status and lifetime.
inline void prefetch_shot_state_lines(const projectile* s) {
    prefetch_line(s);
    prefetch_line(&s->status);
    prefetch_line(&s->class_index);
    prefetch_line(&s->lifetime);
}

// The lines the refresh reads of each object: its flags and status.
inline void prefetch_refresh_lines(const dynamic* d) {
    prefetch_line(d);
    prefetch_line(&d->status);
    prefetch_line(&d->full_record);
}

// The lines an object's update reads of its target: place, radius and
// flags; status and region; velocity and class.
inline void prefetch_target_lines(const dynamic* t) {
    if (!t) return;
    prefetch_line(&t->position);
    prefetch_line(&t->radius);
    prefetch_line(&t->status);
    prefetch_line(&t->region);
    prefetch_line(&t->velocity);
    prefetch_line(&t->class_record);
}

// The lines an object's update reads first: the record's head up to its
// list links, and the collision flags, carrier and structure at its end.
inline void prefetch_update_lines(const dynamic* d) {
    if (!d) return;
    const char* head = reinterpret_cast<const char*>(d);
    const char* links_end = reinterpret_cast<const char*>(&d->listed_in + 1);
    for (const char* p = head; p < links_end; p += 64) prefetch_line(p);
    const char* tail = reinterpret_cast<const char*>(&d->frame_flags);
    const char* tail_end = reinterpret_cast<const char*>(&d->structure + 1);
    for (const char* p = tail; p < tail_end; p += 64) prefetch_line(p);
    prefetch_line(&d->mounts_filled);
}
