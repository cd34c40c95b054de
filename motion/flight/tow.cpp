/*
 * Runs a tow from both ends. Two links describe it: the tower's tow_partner names what it wants or
 * has, and the partner's held_by is the lock itself; both are changed through refer. Each step of
 * a tower with a partner either tries to take the lock or, once held_by points back at it, carries
 * the partner by running the partner's own update. A held object does not fly: it is placed at the
 * holder's carrying position and turned to match it.
 */
#include "motion/flight/tow.h"

#include <cmath>

#include "motion/collision.h"
#include "motion/flight/flight_seams.h"
#include "motion/motion_state.h"
#include "motion/seams.h"
#include "motion/tactics/tactics.h"
#include "motion/tactics/tactics_seams.h"
#include "motion/update_steps.h"
#include "shell/debug_log.h"
#include "shell/msgtree.h"
#include "shell/run_mode.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/random.h"
#include "world/regions/region.h"
#include "world/seams.h"
#include "world/state_codes.h"
#include "world/turning.h"

using namespace update_steps;

namespace {

constexpr uint8_t kHiddenBit = 0x20;
constexpr uint32_t kClassTowable = 0x200000;
constexpr int16_t kCategoryCargo = 4;
constexpr int32_t kSinkCheckAfterMs = 10000;
constexpr int32_t kSaveAfterMs = 300000;
constexpr int kCarrierTractorSystem = 29;
constexpr int kShuttleTractorSystem = 10;
constexpr int kFirstShuttleSlot = 17;

void drop_partner(dynamic& tower) {
    // The lock is cleared first, because it is reached through the tow_partner pointer that the
    // next call empties.
    if (tower.tow_partner) refer(tower.tow_partner, tower.tow_partner->held_by, nullptr);
    refer(&tower, tower.tow_partner, nullptr);
}

// Over the sea a towed wreck that settles below its resting height is lost.
bool sinks_over_water(dynamic& partner) {
    if (!partner.region || !partner.region->surface) return false;
    const terrain_height_result t = seam_terrain_height(partner.region, partner.position.x, partner.position.y);
    // The terrain answers below sea level only where there is water.
    const float ground = t.height;
    if (!t.found || ground > 0.0f) return false;
    const float base = partner.base_height();
    // Over water the resting height counts from sea level, not from the bottom. With ground at -30
    // and a base height of 5, a wreck at height 3 is lost although it is far above the bottom.
    return partner.position.z < ground + base || (ground < 0.0f && base > partner.position.z);
}

void carry_locked(dynamic& tower, dynamic& partner, int32_t step_ms) {
    // The time runs only while the lock is held; tow_step sets it back to 0 on a step without a
    // partner.
    tower.tow_time += step_ms;
    seam_contrails_off(&partner);
    if (partner.flags & kDynRemote) partner.update_remote(step_ms);
    else partner.update(step_ms);
    // The first ten seconds are exempt, so a wreck picked up from below its resting height is not
    // dropped at once.
    if (tower.tow_time > kSinkCheckAfterMs && sinks_over_water(partner)) {
        drop_partner(tower);
        return;
    }
    // The partner's own update above may have ended the lock, so it is checked again before
    // anything more is done for it.
    if (partner.held_by != &tower) return;
    if (partner.disabled && (partner.sos & 1)) seam_start_sos_timer(&partner);
    // A wreck away from a planet surface is saved at once, one over a surface only after five
    // minutes of towing. Clearing the low sos bit also stops the line above from starting the
    // timer again.
    if (partner.is_incapacitated() &&
        (!partner.region || !partner.region->surface || tower.tow_time > kSaveAfterMs)) {
        partner.sink_timer = 0;
        partner.movement_state = kMoveNone;
        partner.sos &= ~1;
    }
}

// The crew of the partner scuttles it; the tower's tractor takes the blast.
void suicidal_crew(dynamic& tower, dynamic& partner) {
    if (player_ship* ship = player_record(&tower)) {
        // The damage is a random 0 to 49. For a shuttle the craft slot is turned into a shuttle
        // number: slot 19 becomes shuttle 2.
        if (ship->is_carrier) seam_tow_damage_carrier_system(kCarrierTractorSystem, game::rand() % 50);
        else if (ship->is_shuttle)
            seam_tow_damage_shuttle_system(tower.craft_slot - kFirstShuttleSlot, kShuttleTractorSystem,
                                           game::rand() % 50);
    }
    seam_destroy(&partner, &tower, 1, "Suicidal Crew");
    // Only the tower's link needs clearing, because the lock was never taken: try_lock gets here
    // only while held_by is null.
    refer(&tower, tower.tow_partner, nullptr);
}

void after_lock(dynamic& tower, dynamic& partner) {
    if (tower.craft_slot == 0 && player_record(&tower))
        seam_crew_message_post(8, msgtree_lookup("KVV88HTO"), "KVV88HTO.WAV", 500, 15, 4);
    if (debug_log) debug_log_printf("%s tractor lock on \n", label_of(&tower));
    if (tower.is_player()) seam_tac_cancel_charge(&tower);
    const player_ship* ship = player_record(&tower);
    // The two prompts return before the switch, so a tower that asks its player does not also act
    // on its order_mode.
    if (ship && is_local_craft(&tower) && ship->is_carrier && partner.is_player()) {
        seam_tow_prompt("DYNAMIC_RECOVER?", 10);
        return;
    }
    if (ship && is_local_craft(&tower) && ship->is_shuttle && partner.class_record &&
        partner.class_record->category == kCategoryCargo) {
        seam_tow_prompt("DYNAMIC_TRANSFER_CARGO?", 7);
        return;
    }
    switch (tower.order_mode) {
        case 0:
            seam_send_home(&tower);
            break;
        case 4:
            dyn_tac_ask_orders(&tower);
            // Having asked for orders, the tower also drops its target and halts, as in mode 1.
            [[fallthrough]];
        case 1:
            tower.set_target(nullptr);
            seam_halt(&tower);
            break;
        case 3:
            // The destination becomes target, defended object and leader together.
            tower.set_target(tower.tow_destination);
            refer(&tower, tower.defended, tower.tow_destination);
            refer(&tower, tower.leader, tower.tow_destination);
            break;
        default:
            // Without a destination the tower keeps its present target and tactic.
            if (tower.tow_destination) {
                tower.set_target(tower.tow_destination);
                tower.ai_tactic = kTacticCollide;
            }
            break;
    }
}

void try_lock(dynamic& tower, dynamic& partner) {
    vec3d carry;
    tower.formation_position(carry);
    // The reach is measured from the carrying position, not from the tower's centre.
    const vec3d gap = vec3d_sub(partner.position, carry);
    const double d = std::trunc(std::sqrt(gap.x * gap.x + gap.y * gap.y + gap.z * gap.z));
    const bool person = partner.is_person();
    const double reach = person ? kTowReachPerson : kTowReach;
    // Written as !(d < reach), the test also refuses a distance that is not a number.
    if (partner.held_by || seam_in_tow_loop(&tower) || !(d < reach) || !is_towable(&partner) ||
        (tower.state_bits & kHiddenBit))
        return;
    // A beam does not take people: the lock is refused and the order dropped,
    // where destroying the person would be a kill the tower never meant.
    if (person) {
        refer(&tower, tower.tow_partner, nullptr);
        return;
    }
    // Asked last, when nothing else prevents the lock, because the answer may draw a random
    // number. The partner is then either destroyed or locked in this same step, so the draw is not
    // repeated every step of the approach.
    if (crew_refuses_tow(&partner)) {
        suicidal_crew(tower, partner);
        return;
    }
    refer(&partner, partner.held_by, &tower);
    after_lock(tower, partner);
}

}  // namespace

bool is_towable(const dynamic* d) {
    if (d->movement_state == kMoveFixedOrbit) return false;
    if (!d->class_record || !(d->class_record->flags & kClassTowable)) return false;
    // Outside mp_client the class flag and the orbit test decide alone. With it set, people and
    // hidden objects are refused, and remote ones are accepted only with a nonzero sos.
    if (!mp_client) return true;
    if (d->is_person() || (d->state_bits & kHiddenBit)) return false;
    return !(d->flags & kDynRemote) || d->sos != 0;
}

bool crew_refuses_tow(const dynamic* partner) {
    if (debug_log && debug_level > 1) return false;
    // Slot 0, negative slots and disabled craft never refuse.
    if (partner->craft_slot < 1 || partner->disabled) return false;
    const player_ship* ship = player_record(partner);
    if (!ship || ship->flight_state != 5) return false;
    if (partner->integrity >= 75) return true;
    if (partner->integrity < 25) return false;
    return game::rand() % 50 > partner->integrity - 25;
}

void tow_step(dynamic* tower, int32_t step_ms) {
    dynamic* partner = tower->tow_partner;
    if (!partner) {
        tower->tow_time = 0;
        return;
    }
    // A tower that can no longer act gives up both links at once; the following step then finds no
    // partner and resets the time.
    if (tower->is_incapacitated()) {
        refer(partner, partner->held_by, nullptr);
        refer(tower, tower->tow_partner, nullptr);
        return;
    }
    if (partner->held_by == tower) carry_locked(*tower, *partner, step_ms);
    else try_lock(*tower, *partner);
}

bool tow_lock_holds(dynamic* holder, dynamic* held) {
    return holder->tow_partner == held && ::holds_in_tow(holder);
}

void release_tractor_lock(dynamic* held) {
    // The holder must be compared before held_by is cleared below. Its tow_partner is left as it
    // is.
    if (held->held_by == &player_ships[kSlotCarrier])
        seam_crew_message_post(8, msgtree_lookup("BCV88ITO"), "BCV88ITO.WAV", 500, 15, 4);
    refer(held, held->held_by, nullptr);
    const char* label = seam_object_label(held);
    debug_log_printf("%s lost tractor lock\n", label ? label : "");
    seam_radar_colour(held);
}

void ride_with_holder(dynamic* held) {
    // The caller must make sure held_by is set, as it is used without a test.
    dynamic* holder = held->held_by;
    held->lock_target = nullptr;
    held->detach_contact();
    vec3d carry;
    holder->formation_position(carry);
    scratch_destination = carry;
    scratch_destination_set = 1;
    scratch_position = carry;
    // The nose is turned toward the holder's nose first, then the side axis toward its side axis.
    // The cap of 1024 is 5.6 degrees a call, so the object swings round over several steps rather
    // than snapping into line.
    for (int axis = 0; axis < 2; ++axis) {
        turn_request r;
        r.a = holder->placement.axes.column(axis);
        r.b = held->placement.axes.column(axis);
        r.rate = axis == 0 ? 2000.0f : 1500.0f;
        r.max_step = 1024;
        held->turn_toward(r);
    }
}
