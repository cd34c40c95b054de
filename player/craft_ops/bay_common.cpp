/*
 * Moves systems and links between compartments, tells who is assigned or present, and winds down
 * repairs for the craft bays. Rooms are given by id, and a system record's compartment pointer
 * decides which room it is taken from when it is attached or detached. Nothing is kept here
 * between calls: changes go to the player object, its compartments or the systems passed in, and
 * refusal texts go to the caller's buffer.
 */
#include "player/craft_ops/bay_common.h"

#include <cstdio>

#include "player/compartments.h"
#include "player/craft_ops/bay_updates.h"
#include "player/crew/crew_life.h"
#include "player/location.h"
#include "player/person.h"
#include "player/systems/ship_systems.h"
#include "player/texts/announcements.h"
#include "shell/msgtree.h"


namespace bay_ops {

bool system_down(const ::system_record& s) { return s.integrity < kSystemDownBelow; }

bool launch_control_powered(player_state& ps) { return ps.power[ps.power_channel_of(kPowerLaunchControl)] != 0; }

bool assigned_to(const PERSON_CLASS& p, int16_t duty) {
    return p.duty == duty || p.queued_duty_1 == duty || p.queued_duty_2 == duty;
}

bool in_room(const PERSON_CLASS& p, int16_t room) { return p.current_compartment() == room; }

void kill_everyone_in(player_state& ps, int16_t room) {
    for (int i = 0; i < kCrewIndexCount; ++i)
        if (in_room(*ps.crew_member(i), room)) ps.kill_crew(i);
}

namespace {

bool linked(const LOCATION& from, const LOCATION* to) {
    for (const ptr_list_node<LOCATION>* n = from.links.first; n; n = n->next)
        if (n->item == to) return true;
    return false;
}

}  // namespace

// Looking through a's links is enough to prevent a duplicate, since links are made both ways.
void link_rooms(player_state& ps, int16_t a, int16_t b) {
    LOCATION* la = compartment_by_id(ps, a);
    LOCATION* lb = compartment_by_id(ps, b);
    if (la && lb && linked(*la, lb)) return;
    link_compartments(ps, a, b);
}

void unlink_rooms(player_state& ps, int16_t a, int16_t b) {
    LOCATION* la = compartment_by_id(ps, a);
    LOCATION* lb = compartment_by_id(ps, b);
    if (!la || !lb) return;
    la->unlink(lb);
    lb->unlink(la);
}

void attach_systems(player_state& ps, int16_t room, ::system_record* systems, int count) {
    LOCATION* l = compartment_by_id(ps, room);
    if (!l) return;
    for (int i = 0; i < count; ++i) {
        // The record has a single compartment pointer, so the system leaves its old room before
        // the new one lists it.
        if (systems[i].compartment) systems[i].compartment->detach_system(&systems[i]);
        l->attach_system(&systems[i]);
    }
}

void detach_systems(player_state& ps, int16_t room, ::system_record* systems, int count) {
    LOCATION* l = compartment_by_id(ps, room);
    if (!l) return;
    // Systems that have meanwhile moved to another room stay where they are.
    for (int i = 0; i < count; ++i)
        if (systems[i].compartment == l) l->detach_system(&systems[i]);
}

bool suspend_idle_repairs(player_state& ps, ::system_record* systems, int count) {
    bool any = false;
    for (int i = 0; i < count; ++i) {
        ::system_record& s = systems[i];
        if (s.status != kSystemUnderRepair) continue;
        // Engineers are counted per component, so a repair with nobody on it stops here and does
        // not count towards the result.
        if (ps.engineers_on(s.component) == 0) s.status = kSystemSuspended;
        else any = true;
    }
    return any;
}

uint32_t repair_end(player_state& ps, ::system_record* systems, int count) {
    uint32_t latest = 0;
    for (int i = 0; i < count; ++i)
        if (systems[i].status == kSystemUnderRepair) {
            const uint32_t done = ps.repair_done_time(systems[i].component);
            if (done > latest) latest = done;
        }
    // The test for 0 keeps "nothing under repair" at 0; the unsigned subtraction would otherwise
    // wrap to 4294967295.
    if (latest != 0 && (tick_phase == 1 || tick_phase == 2)) --latest;
    return latest;
}

void tactical_report(const player_state& ps, int row) {
    if (ps.crew_duty(8) == kDutyOnStation) comms_add(8, row);
}

const char* refuse(char (&buffer)[160], const char* format, ...) {
    va_list args;
    va_start(args, format);
    // Longer texts are cut to 159 characters plus the NUL.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

const char* tr(const char* key) { return msgtree_lookup(key); }

}  // namespace bay_ops
