/*
 * Switches a craft's systems on and off: shield charge, tractor, cloak, engine, reactor, throttle
 * and hyperjump, along with the carrier's tow service. Most functions take a dynamic, narrow it
 * with ship_of and return quietly when it is no craft or lacks what the step needs. The systems
 * depend on one another: charging shields drops a tow, taking a tow cancels the charge, and
 * stopping the reactor first shuts down what runs alongside it. Crew lines and sounds are queued
 * from the same functions, so callers need not announce a change.
 */
#include "keys/craft_systems.h"

#include <algorithm>
#include <cstdlib>

#include "audio/game_sound.h"
#include "display/targeting/weapon_selection.h"
#include "display/view_keys.h"
#include "scene/view_state.h"
#include "motion/transit/transit_moves_seams.h"
#include "player/craft_ops/craft_checks.h"
#include "player/player_state.h"
#include "player/texts/object_labels.h"
#include "shell/game_clocks.h"
#include "keys/keys_common.h"
#include "shell/run_mode.h"
#include "behaviours/travel/hyperspace.h"
#include "world/class_db.h"
#include "world/fixed_point.h"
#include "world/player_ship.h"
#include "world/seams.h"

// The speed the last number key gave the craft, written by number_key; turret choices in a vehicle
// leave it alone.
int throttle_preset_speed = 0;

namespace {

using keys::officer;
using keys::say;

constexpr int kCarrierTractorSystem = 29;  // "TRACTOR BEAM CONTROL"
constexpr int kShuttleTractorSystem = 10;  // the shuttle's "TRACTOR BEAM"
constexpr int kCarrierCloakSystem = 20;
// Kinds index the player's system levels, a numbering apart from the system numbers above, which
// are looked up in the craft's class.
constexpr int kShieldKind = 8, kEngineKind = 3;
constexpr int kCloakOff = 0, kDecloaking = 3;  // between them: 1 cloaking, 2 cloaked

// static_cast checks nothing at run time, so the craft_slot test is what makes the cast valid.
// Null is accepted and stays null.
player_ship* ship_of(dynamic* d) { return d && d->craft_slot >= 0 ? static_cast<player_ship*>(d) : nullptr; }

// Compares addresses, so another ship with is_carrier set does not count as the player's.
bool is_player_carrier(const dynamic* d) { return d == &player_ships[kSlotCarrier]; }

// Without a player state the level is 10, which passes the tests against 0 and 5 in this code.
int system_level(int kind) { return g_player_state ? g_player_state->system_level(kind) : 10; }

// Either a fuel item in stock or fuel left in the craft is enough.
bool has_reactor_fuel(const player_ship* s) {
    const int stock = g_player_state ? g_player_state->item_count(kReactorFuelItem) : 0;
    return stock > 0 || s->fuel > 0;
}

void play_at(dynamic* d, const char* file) { sound_play(file, nullptr, d, 0.0f, 1.0f, 0.0f); }

}  // namespace

void cancel_charge(dynamic* d) {
    player_ship* s = ship_of(d);
    // With charge and rate both at zero nothing happens, so repeated calls do not repeat the voice
    // lines.
    if (!s || (s->shield_charge() == 0 && s->shield_charge_rate == 0)) return;
    s->shield_charge() = 0;
    s->shield_charge_rate = 0;
    if (s == player_craft) {
        keys::voice("MOTHER15.WAV", 1000);
        keys::voice("MOTHER29.WAV", 1000);
    }
}

void set_charge_rate(dynamic* d, int mode, int percent) {
    player_ship* s = ship_of(d);
    if (!s || s->shields_max == 0) return;
    if (s->is_carrier && system_level(kShieldKind) == 0) return;
    const int max = s->shields_max;
    const int before = s->shield_charge_rate;
    int rate = before;
    // Modes: 0 a percentage of the maximum, 1 a quarter up, 2 full, 3 a quarter down, 4 off. With
    // a maximum of 50 the integer quarter is 12, so mode 1 climbs 12, 24, 36, 48 and is then held
    // at 50.
    switch (mode) {
        case 0: rate = mul_div(max, percent, 100); break;
        case 1: rate = std::min(rate + max / 4, max); break;
        case 2: rate = max; break;
        case 3: rate = std::max(rate - max / 4, 0); break;
        case 4: rate = 0; break;
        default: return;
    }
    s->shield_charge_rate = static_cast<int16_t>(rate);
    // Charging and towing exclude each other, so a rate above zero lets the tow go even if the
    // rate did not change.
    if (rate != 0) tow_release(s);
    // The officer speaks for the player's own carrier and a real change: one line for off, one for
    // starting from zero, one for any other step.
    if (!is_player_carrier(s) || rate == before) return;
    if (rate == 0) officer(8, "KVV87GTO", 500, 4);
    else if (before == 0) officer(8, "KVV87FTO", 500, 4);
    else officer(8, "KVV87HTO", 500, 4);
}

void set_player_charge_rate(int mode, int percent) { set_charge_rate(player_craft, mode, percent); }

void tractor_engage(dynamic* d) {
    player_ship* s = ship_of(d);
    if (!s || !(s->is_carrier || s->is_shuttle) || !s->target) return;
    // Written ahead of the checks below, so the order fields change even when the tractor then
    // fails to engage.
    s->order_param = 0;
    s->order_mode = 4;
    int condition = 0;
    if (s->is_carrier) {
        if (s->is_incapacitated() || !class_has_system(current_asset_class(), kCarrierTractorSystem)) return;
        if (!has_reactor_fuel(s) || !craft_need_power(s, 17, 5)) return;
        condition = seam_transit_craft_system(s, kCarrierTractorSystem);
    } else {
        if (!class_has_system(craft_asset_class(s), kShuttleTractorSystem)) return;
        condition = seam_transit_craft_system(s, kShuttleTractorSystem);
    }
    // A condition of 19 is refused with a message, 20 works. The refusals above are silent.
    if (condition < 20) {
        say(0, "MAINLOOP_TRACTOR_DAMAGED", nullptr, 1000, 15, 4);
        return;
    }
    if (!keys::is_full(s->target)) return;
    // A tow is held at both ends, tow_partner here and held_by on the target. The two must be set
    // and cleared together, as tow_release does.
    refer(s, s->tow_partner, s->target);
    refer(s->target, s->target->held_by, s);
    cancel_charge(s);
    seam_radar_colour(s->target);
}

void tow_release(dynamic* d) {
    player_ship* s = ship_of(d);
    if (!s || !(s->is_carrier || s->is_shuttle) || !s->tow_partner || s->hyperspace) return;
    // Kept aside because the references are cleared before the radar colour is refreshed, which
    // still needs the partner.
    dynamic* partner = s->tow_partner;
    refer(partner, partner->held_by, nullptr);
    refer(s, s->tow_partner, nullptr);
    seam_radar_colour(partner);
    officer(8, "KVV88ITO", 500, 4);
}

void cloak_on(dynamic* d) {
    player_ship* s = ship_of(d);
    if (!s || s->hyperspace || !s->is_carrier) return;
    if (!class_has_system(current_asset_class(), kCarrierCloakSystem)) return;
    // Power is tested before cloak fuel, so a craft short of both gets the power message. Further
    // on, time left from an earlier cloak makes up for an empty stock.
    if (!craft_need_power(s, 13, 10)) {
        say(1, "MAINLOOP_NO_CLOAK_POWER", nullptr, 500, 15, 4);
        return;
    }
    const int stock = g_player_state ? g_player_state->item_count(kCloakFuelItem) : 0;
    if (stock == 0 && s->cloak_time_left == 0) {
        officer(1, "KVV97CCE", 1000, 4);
        return;
    }
    if (s->cloak_state == kCloakOff) s->cloak();
    else if (s->cloak_state == kDecloaking) s->decloak();
    else return;
    officer(8, "KVV87CTO", 500, 4);
}

void cloak_off(dynamic* d) {
    player_ship* s = ship_of(d);
    // Acts in states 1 and 2, so a cloak still forming is dropped as well as a finished one.
    if (!s || !s->is_carrier || s->cloak_state == kCloakOff || s->cloak_state == kDecloaking) return;
    officer(8, "KVV87DTO", 500, 4);
    s->decloak();
}

void engine_stop(dynamic* d) {
    player_ship* s = ship_of(d);
    if (!s || !s->engine_on) return;
    s->engine_on = 0;
    play_at(s, s->is_carrier ? "cc_engine_stop.wav" : "fc_engine_stop.wav");
    // The throttle falls to zero too, so a restarted engine does not resume the old speed.
    s->requested_speed = 0;
    seam_contrails_off(s);
}

void engine_start(dynamic* d) {
    player_ship* s = ship_of(d);
    if (!s) return;
    // A carrier needs engine level 5, reactor fuel and to be fit; other craft need at least 1 unit
    // of their own fuel, and a shuttle may start even when incapacitated. All of them need the
    // reactor on.
    if (s->is_carrier) {
        if (system_level(kEngineKind) < 5 || !has_reactor_fuel(s) || s->is_incapacitated()) return;
    } else {
        if (s->fuel < 1) return;
        if (!s->is_shuttle && s->is_incapacitated()) return;
    }
    if (s->engine_on || !s->reactor_on) return;
    s->engine_on = 1;
    player_ship_jitter(s, 10);
    play_at(s, s->is_carrier ? "cc_engine_start.wav" : "fc_engine_start.wav");
    seam_contrails_on(s);
}

void reactor_stop(dynamic* d) {
    player_ship* s = ship_of(d);
    if (!s || !s->is_carrier || !s->reactor_on) return;
    // Weapons, charge, engine, tow and cloak go down before the reactor flag is cleared. Each
    // helper tests its own state, so what is already off is passed over, and a tow in hyperspace
    // stays.
    s->arm_weapons(false);
    cancel_charge(s);
    engine_stop(s);
    tow_release(s);
    cloak_off(s);
    s->reactor_on = 0;
    play_at(s, "cc_reactor_stop.wav");
}

void reactor_start(dynamic* d) {
    player_ship* s = ship_of(d);
    // flight_state must be 1. The engine is not started along with the reactor and needs its own
    // call.
    if (!s || !s->is_carrier || s->is_incapacitated() || s->flight_state != 1) return;
    if (!has_reactor_fuel(s) || s->reactor_on) return;
    s->reactor_on = 1;
    play_at(s, "cc_reactor_start.wav");
    player_ship_jitter(s, 64);
}

bool reactor_stop_player() {
    reactor_stop(player_craft);
    return true;
}

void announce_once(dynamic* d) {
    player_ship* s = ship_of(d);
    if (!s) return;
    // Read before the flag is set, otherwise the line would not be spoken. The flag is set on any
    // craft, the line belongs to carriers.
    const bool first = !s->weapons_selected;
    s->weapons_selected = 1;
    if (first && s->is_carrier) officer(8, "KVV87MTO", 500, 4);
}

void reinit_subrecords(dynamic* d) {
    player_ship* s = ship_of(d);
    if (!s || !s->weapons_selected) return;
    if (!s->is_vehicle && !s->is_fighter && !s->is_carrier) s->weapons_selected = 0;
    // Starts at record 1, so the carrier keeps the selection in record 0; hyperjump_request is
    // what clears that one.
    if (s->is_carrier && s->launch_records)
        for (int i = 1; i < launch_record_count(kSlotCarrier); ++i)
            weapon_select_clear(s->launch_records + i * kLaunchRecordSize);
}

void set_throttle_preset(player_ship* craft, int n) {
    if (!craft || n < 0 || n > 9 || !craft->class_record) return;
    const int before = craft->requested_speed;
    // Presets are percentages of top speed and the cast drops the fraction: a preset of 25 with a
    // top speed of 310 gives 77.5, stored as 77.
    craft->requested_speed =
        static_cast<int32_t>(0.01 * kThrottlePresets[n] * static_cast<double>(craft->class_record->top_speed));
    if (craft->is_carrier) {
        if (before == 0 && craft->requested_speed != 0) officer(2, "KVV81AFO", 500, 4);
        else if (before != 0 && craft->requested_speed == 0) officer(2, "KVV81BFO", 500, 4);
    }
    // The speed is stored first and stays set even if engine_start refuses.
    if (craft->requested_speed != 0 && !craft->engine_on) engine_start(craft);
}

namespace {

void select_turret(player_ship* v, int n) {
    if (n > 2) return;
    const auto present = [&](int group, int index) { return v->turret_mount_present(group, index); };
    // Pressing the current group's key steps through its mounts and returns to 0 after index 3 or
    // at the first gap: with mounts 0, 1 and 3 present it alternates between 0 and 1. Another
    // group is entered at mount 0, if it has one.
    if (v->turret_group == n) {
        const int next = v->turret_index + 1;
        if (next < 4 && present(n, next)) v->turret_index = static_cast<int8_t>(next);
        else if (present(n, 0)) v->turret_index = 0;
    } else if (present(n, 0)) {
        v->turret_group = static_cast<int8_t>(n);
        v->turret_index = 0;
    }
}

}  // namespace

bool number_key(int n) {
    player_ship* craft = player_craft;
    // False leaves the key to the caller when there is no craft or the player is on foot.
    if (!craft || craft->is_on_foot) return false;
    if (craft->is_vehicle) {
        select_turret(craft, n);
        return true;
    }
    set_throttle_preset(craft, n);
    throttle_preset_speed = craft->requested_speed;
    return true;
}

void hyperjump_request() {
    player_ship* craft = player_craft;
    if (!craft) return;
    if (craft->is_vehicle) {
        say(0, "MAINLOOP_CANNOT_JUMP", nullptr, 500, 15, 0);
        return;
    }
    const bool bay_craft = craft->is_fighter || craft->is_shuttle;
    if (!craft->held_by && !craft->hyperspace) {
        // Runs before the target test, which then reads the base class's target as this call left
        // it.
        craft->set_target(craft->target);
        if (craft->dynamic::target) {
            int skill = craft->crew_skill();
            // A jump is refused while jump_recharge is not zero or with a crew skill of 49 or
            // less. The return further down keeps the general refusal at the end from being spoken
            // as well.
            if (craft->jump_recharge != 0 || skill < 50) {
                if (craft->is_carrier) {
                    officer(2, "KVV81FFO", 500, 0);
                } else if (bay_craft) {
                    keys::voice("MOTHER15.WAV", 2000);
                    say(0, "MAINLOOP_CANNOT_JUMP", nullptr, 500, 15, 0);
                    keys::voice("MOTHER22.WAV", 1000);
                }
                return;
            }
            if (hyperspace_jump_check(craft)) {
                skill = std::max(skill, 50);
                // Skill shortens the transit: a transit_time of 600 takes 1200 at skill 50, 800 at
                // 75 and 600 at 100.
                craft->hyperspace =
                    hyperspace_node_create(craft->region, mul_div(craft->class_record->transit_time, 100, skill));
                craft->jump_recharge = 0;
                if (craft->launch_records) weapon_select_clear(craft->launch_records);
                if (bay_craft) {
                    keys::voice("MOTHER25.WAV", 1000);
                } else if (craft->is_carrier) {
                    officer(2, "KVV81HFO", 1500, 0);
                    officer(4, "KVV82ENO", 250, 0);
                    officer(2, "KVV81GFO", 500, 0);
                    officer(2, "KVV81DFO", 750, 0);
                }
                return;
            }
        }
    }
    // Reached when the craft is held, already in hyperspace, without a target or turned down by
    // the jump check.
    if (craft->is_carrier) {
        officer(2, "KVV81IFO", 250, 0);
    } else if (bay_craft) {
        keys::voice("MOTHER15.WAV", 1000);
        say(0, "MAINLOOP_CANNOT_JUMP", nullptr, 500, 15, 0);
    }
}

void tow_service_request() {
    player_state* p = g_player_state;
    if (!p || !player_craft || !player_craft->is_carrier) return;
    if (p->tow_state == 1) {
        say(0, "MAINLOOP_TOW_IN_TRANSIT", nullptr, 1000, 15, 4);
        return;
    }
    if (p->tow_state == 2) {
        say(0, "MAINLOOP_TOW_BUSY1", nullptr, 1000, 15, 4);
        say(0, "MAINLOOP_TOW_BUSY2", nullptr, 2000, 15, 4);
        say(0, "MAINLOOP_TOW_BUSY3", nullptr, 2000, 15, 4);
        return;
    }
    say(0, "MAINLOOP_TOW_REQUEST", nullptr, 1000, 15, 4);
    ++p->tow_requests;
    // Each request waits 15 minutes longer than the one before: the first is due after 15, the
    // third after 45. The time is set whichever way the draw below falls.
    p->tow_due_minute = static_cast<uint32_t>(p->tow_requests * 15) + game_minute_count;
    // An even chance: state 1 means a tow is on its way, state 2 that none is free. Either state
    // makes a later call answer with a message and return.
    if (std::rand() % 2 == 0) {
        say(0, "MAINLOOP_TOW_DISPATCH", nullptr, 1000, 15, 4);
        p->tow_state = 1;
    } else {
        say(0, "MAINLOOP_TOW_NONE1", nullptr, 2000, 15, 4);
        say(0, "MAINLOOP_TOW_NONE2", nullptr, 1000, 15, 4);
        p->tow_state = 2;
    }
}

void debug_kill_or_restore() {
    // A watched object comes before the player's target; with neither, nothing happens.
    dynamic* d = views().watched_object ? views().watched_object : (player_craft ? player_craft->target : nullptr);
    if (!d) return;
    if (static_cast<uint8_t>(d->status) & 0x80) d->destroy(player_craft, 0, "ALT-X");
}
