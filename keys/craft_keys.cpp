/*
 * Turns flight key codes into actions on the player's craft. craft_key picks the action by code
 * and reports the code as taken even when the craft's state refuses the action; the helpers test
 * that state, then set fields or call the system functions for engine, tractor, cloak and reactor.
 * Those functions mostly return nothing, so the helpers read the craft's fields afterwards to
 * learn whether they worked. hyperjump_command stands apart: in space it asks about planetfall or
 * requests a jump, on a surface it asks about returning to space.
 */
#include "keys/craft_keys.h"

#include <algorithm>

#include "audio/game_sound.h"
#include "display/targeting/weapon_selection.h"
#include "motion/transit/region_move.h"
#include "motion/transit/transit_dock.h"
#include "player/craft_ops/craft_checks.h"
#include "player/person.h"
#include "player/player_state.h"
#include "player/texts/object_labels.h"
#include "keys/craft_systems.h"
#include "keys/key_codes.h"
#include "keys/keys_common.h"
#include "shell/run_mode.h"
#include "shell/seams.h"
#include "world/combat/weapon_fire.h"
#include "world/class_db.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/seams.h"
#include "world/vec_math.h"

namespace {

using namespace keys;

constexpr int kMoveNone = 0, kMoveFollow = 2;
constexpr int kTacticCollide = 2, kTacticOrbit = 3, kTacticWayFollow = 6, kTacticPursue = 7, kTacticLand = 15;
constexpr int kOrderHold = 12;

// Without an installed hook the situation is 0, which both callers accept as a state in which to
// go on.
int situation() { return shell_seams.player_situation ? shell_seams.player_situation() : 0; }

void weapon_cycle(player_ship* c) {
    if (!c->weapons_selected) announce_once(c);
    weapon_select_cycle(false);
}

// Toggles the weapons and reads the state back. Switching off ends there without a sound.
// Switching on is undone with a beep when the integrity is 20 or less, so 20 disarms again and 21
// stays armed.
void arm_key(player_ship* c) {
    if (!craft_can_fire(c)) return;
    c->arm_weapons(!c->weapons_armed());
    if (!c->weapons_armed()) return;
    if (craft_weapons_integrity(c) <= 20) {
        c->arm_weapons(false);
        beep("beep01.wav");
    } else if (c->is_carrier) {
        officer(8, "KVV86STO", 500, 4);
    } else if (c->is_fighter) {
        voice("MOTHER32.WAV", 4000);
    }
}

void tractor_key(player_ship* c) {
    if (c->tow_partner) {
        tow_release(c);
        return;
    }
    // tractor_engage returns nothing, so a tow_partner set afterwards is the sign of success. A
    // craft that takes something in tow gives up its cloak, as cloak_key refuses to cloak while
    // towing.
    tractor_engage(c);
    if (c->tow_partner) {
        cloak_off(c);
        return;
    }
    const PERSON_CLASS* helm = g_player_state ? g_player_state->crew[1] : nullptr;
    if (c->is_carrier && helm && helm->is_active() && helm->get_duty() == 744)
        say(0, "MAINLOOP_TRACTOR_FAIL", nullptr, 250, 15, 0);
}

void cloak_key(player_ship* c) {
    if (!c->is_carrier || c->hyperspace) return;
    // States 1 and 3 are the changes under way, and the key does nothing during them.
    if (c->cloak_state == 2) cloak_off(c);
    else if (c->cloak_state == 0) {
        if (c->tow_partner) say(0, "MAINLOOP_CLOAK_AND_TRACTOR", nullptr, 250, 15, 0);
        else cloak_on(c);
    }
}

void lift_off(player_ship* c) {
    if (c->is_vehicle) return;
    // A landed craft in mode 1 passes through mode 2 within the same press: it goes on below,
    // starts the 4000 timer and ends in mode 1, no longer landed. A craft already in the air in
    // mode 1 stops at the next test.
    if (c->landed && c->vtol_mode == 1 && !c->is_incapacitated()) c->vtol_mode = 2;
    if (c->vtol_mode != 2 || c->is_incapacitated()) return;
    // Must come before landed is cleared below, since the flag is set just for a lift-off from the
    // ground.
    if (c->landed) c->flight_bytes[0] |= 1;
    c->liftoff_timer = 4000;
    c->landed = 0;
    c->vtol_mode = 1;
    c->movement_state = kMoveNone;
    c->gun_mode = 0;
}

void autopilot_key(player_ship* c) {
    if (c->flight_state == 2 || c->approach_state) return;
    if (c->autopilot & 1) {
        c->autopilot = 0;
    } else if (!c->is_incapacitated()) {
        // engine_start may refuse for want of fuel or reactor, so the autopilot bit waits for
        // engine_on. A movement state already chosen is kept; none becomes follow.
        engine_start(c);
        if (c->engine_on) {
            c->autopilot |= 1;
            if (c->movement_state == kMoveNone) c->movement_state = kMoveFollow;
        }
    }
    // A landing in progress overrides the toggle: autopilot 1 is first set to 0 above and then to
    // 3 here, so this key does not end a landing. landing_key does.
    if (c->ai_tactic == kTacticLand) c->autopilot = 3;
}

void ai_control_key(player_ship* c) {
    if (c->flight_state == 2) return;
    // Bit 2 needs bit 1, but not the reverse: 0 becomes 3, 3 becomes 1, and 1 becomes 3 again.
    c->autopilot ^= 2;
    if (c->autopilot & 2) c->autopilot |= 1;
    if (c->ai_tactic == kTacticLand) c->autopilot = 3;
}

void landing_key(player_ship* c) {
    // On a surface these three kinds use the key for landing: in flight it starts one, during a
    // landing it calls it off, and when landed it takes off. Anywhere else, and for other craft,
    // it switches the engine.
    if (on_surface(c) && (c->is_carrier || c->is_fighter || c->is_shuttle)) {
        const bool landing = c->ai_tactic == kTacticLand;
        if (!c->landed && !landing) {
            c->ai_order = kOrderHold;
            vec3d point = vec3d_add(c->position, vec3d_scale(c->placement.axes.column(0), 5000.0f));
            // The ground at the point itself, not under the craft: the
            // cockpit marks the landing point there.
            point.z = seam_terrain_height(c->region, point.x, point.y).height;
            c->landing_point = point;
            c->ai_tactic = kTacticLand;
            c->autopilot = 1;
            // The take-off is over: the autopilot flies the landing with
            // the ground avoidance and the air's sink of a craft in flight.
            c->lift_mode = 0;
        } else {
            // Shared by calling off and taking off. Calling off leaves the autopilot at 0, while a
            // take-off sets it to 1 after take_off; both end in the way-follow tactic.
            if (!c->engine_on) engine_start(c);
            c->autopilot = 0;
            if (!landing) {
                c->take_off();
                c->autopilot = 1;
            }
            c->ai_tactic = kTacticWayFollow;
        }
        return;
    }
    if (c->engine_on) engine_stop(c);
    else engine_start(c);
}

void follow_key(player_ship* c) {
    if (!c->target || c->is_incapacitated()) return;
    // set_target can turn the target down, and then movement and tactic stay as they were.
    if (!c->set_target(c->target)) return;
    if (c->movement_state == kMoveNone) c->movement_state = kMoveFollow;
    if (dyn_is_body(c->target)) {
        vec3d away, out;
        vec3d_normalize(&away, vec3d_sub(c->target->position, c->position));
        // The orbit point lies 8000 units off, on the side turned away from the body. With the
        // nose along (1,0,0) and the body along (0,1,0) the difference is (1,-1,0), which gives an
        // offset of about (5657,-5657,0).
        vec3d_normalize(&out, vec3d_sub(c->placement.axes.column(0), away));
        c->orbit_point = vec3d_add(c->position, vec3d_scale(out, 8000.0f));
        c->ai_tactic = kTacticOrbit;
    } else if (dyn_is_region_link(c->target)) {
        c->ai_tactic = kTacticCollide;
    } else {
        c->ai_tactic = kTacticPursue;
    }
}

void altitude_key(player_ship* c) {
    if (!on_surface(c) || (c->autopilot & 1)) return;
    // A negative altitude_hold means no hold, so the second press stores -1 and leaves.
    if (c->altitude_hold >= 0.0f) {
        c->altitude_hold = -1.0f;
        return;
    }
    c->altitude_delay_ms = 1000;
    const double height = c->position.z;
    // Ground below zero counts as zero: at z 500 over ground at -30 the hold is 500, over ground
    // at 120 it is 380.
    if (height > 0.0) c->altitude_hold = static_cast<float>(height - std::max(0.0f, c->ground_height));
}

void tow_key(player_ship* c) {
    if (local_game()) {
        if (situation() == 0 && !c->is_incapacitated()) tow_service_request();
        return;
    }
    if (!mp_client) return;
    if (c->mp_tow_byte & 1) {
        c->mp_tow_byte &= static_cast<uint8_t>(~1);
        if (c->held_by) {
            // The towing craft is reached through c->held_by, so its own reference goes first; the
            // next line empties held_by.
            refer(c->held_by, c->held_by->tow_partner, nullptr);
            refer(c, c->held_by, nullptr);
        }
    } else {
        c->mp_tow_byte |= 1;
    }
}

}  // namespace

bool hyperjump_command() {
    player_ship* c = player_craft;
    if (!c) return false;
    if (!on_surface(c)) {
        // A body as target turns the command into the planetfall question. During hyperspace that
        // is skipped and hyperjump_request answers instead.
        if (c->target && dyn_is_body(c->target) && !c->hyperspace) {
            ask("MAINLOOP_PLANETFALL", 12);
            return true;
        }
        hyperjump_request();
        return false;
    }
    const bool vehicle_of_carrier = c->is_vehicle;
    const int s = situation();
    if (c->is_incapacitated() || vehicle_of_carrier || c->held_by) return false;
    // A carrier needs level 5 in system kind 3, the same bound engine_start sets: level 4 is
    // refused without a message.
    if (c->is_carrier && g_player_state && g_player_state->system_level(3) < 5) return false;
    if (s != 0 && s != 2 && s != 9) return false;
    if (debug_keys || c->position.z >= transit_altitude_limit(c)) ask("MAINLOOP_RETURN_TO_SPACE", 13);
    else say(0, "TRANSIT_RTS_TOO_LOW", nullptr, 1000, 15, 4);
    // False even when the return-to-space question was asked, as the result reports planetfall
    // alone.
    return false;
}

bool craft_key(int code, bool* end) {
    player_ship* c = player_craft;
    if (!c) return false;
    switch (code) {
        case kPadPlus:
        case kMinus:
            if (!c->is_vehicle && !c->is_on_foot) ++c->requested_speed;
            return true;
        case kPadMinus:
            if (!c->is_vehicle && !c->is_on_foot) --c->requested_speed;
            return true;
        case kBack: weapon_cycle(c); return true;
        case kReturn: gun_fire_request = 1; return true;
        case kSpace:
            // Noted even while the latch holds. The latch lets one pod request through for a held
            // key, and nothing in this function releases it.
            key_state.space_seen = true;
            if (!key_state.missile_key_latch) {
                pod_fire_request = 1;
                key_state.missile_key_latch = true;
            }
            return true;
        case kJ: arm_key(c); return true;
        case kC:
            // In hyperspace this key ends the frame's keys and leaves the tractor alone.
            if (c->hyperspace) {
                *end = true;
                return true;
            }
            tractor_key(c);
            return true;
        case ctrl(kC): cloak_key(c); return true;
        case ctrl(kR):
            if (!c->is_carrier) return true;
            if (c->reactor_on) reactor_stop(c);
            else reactor_start(c);
            return true;
        case ctrl(alt(kS)):
            // Toggles between full charge (mode 2) and none (mode 4); the hit effect is shown
            // whether or not the rate was accepted.
            set_player_charge_rate(c->shield_charge_rate == 0 ? 2 : 4, 0);
            c->shield_hit_effect(vec3d(1, 1, 1), vec3d(1, 1, 1));
            return true;
        case ctrl(kT):
            if (!c->is_carrier) return true;
            c->pta_on = !c->pta_on;
            if (c->pta_on) {
                announce_once(c);
                officer(8, "KVV87PTO", 500, 4);
            }
            return true;
        case kM: {
            // The old match is dropped first, so pressing again on the same target switches
            // matching off, while a new target replaces it. A target that fails the tests leaves
            // no match.
            dynamic* old = c->match_speed_target;
            c->match_speed_target = nullptr;
            if (c->target && c->target != old && is_full(c->target) && !c->target->hyperspace)
                c->match_speed_target = c->target;
            return true;
        }
        case kScroll:
            if (craft_has_gun(c) && !c->is_vehicle) c->gun_mode = !c->gun_mode;
            // Gun mode and vertical flight exclude each other; lift_off clears gun_mode in turn.
            if (c->gun_mode) c->vtol_mode = 0;
            return true;
        case kF: lift_off(c); return true;
        case alt(kA): autopilot_key(c); return true;
        case ctrl(kA): ai_control_key(c); return true;
        case ctrl(kE): landing_key(c); return true;
        case ctrl(kF): follow_key(c); return true;
        case ctrl(kM): altitude_key(c); return true;
        case ctrl(kD):
            if (c->hyperspace) beep("beep01.wav");
            else if (!c->is_incapacitated()) transit_request_dock();
            *end = true;
            return true;
        case ctrl(alt(kT)): tow_key(c); return true;
        default: return false;
    }
}
