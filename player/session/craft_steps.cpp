/*
 * Does the player side's work of a world step in two halves: the first reports on the fighters'
 * pilots, balances power and fires the carrier's selected missiles, the second uses up the
 * carrier's supplies and runs the klaxon. A supply is held as a running store in the craft record,
 * which the step drains, and as inventory items, which refill it one at a time. When no item is
 * left the system it feeds is switched off through a hook and the crew says so. The routines share
 * the global craft records and the player object, and two further ones remove an object from the
 * weapon records.
 */
#include "player/session/craft_steps.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "audio/game_sound.h"
#include "player/person.h"
#include "player/player_state.h"
#include "player/seams.h"
#include "shell/msgtree.h"
#include "world/combat/combat_seams.h"
#include "world/combat/weapon_fire.h"
#include "world/fixed_point.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/seams.h"
#include "motion/seams.h"

int32_t klaxon_clock_ms = 0;
int32_t klaxon_calls_left = 0;

namespace {

constexpr int kFirstFighterSlot = 1;
constexpr int kLastFighterSlot = 16;
constexpr int kNoPerson = 255;
constexpr int kMissileGroup = 4;
constexpr int kShieldSystem = 64;
constexpr int kChargerSystem = 57;
constexpr int kItemCloakFuel = 58;
constexpr int kItemCharge = 67;
constexpr int kItemReactorFuel = 71;
constexpr int kItemSlowCharge = 436;
constexpr int32_t kExposureWarnLow = 300000;
constexpr int32_t kExposureWarnHigh = 379980;

// One supply item out of the carrier's inventory; false when there is none.
bool take_item(player_state& p, int item) {
    // Refuses at 0 as well, so a count is not taken below zero here.
    if (p.inventory[item] <= 0) return false;
    --p.inventory[item];
    return true;
}

// An empty seat and a dead person both give 0, so callers that must tell them apart test for
// kNoPerson as well.
int person_health(const player_state& p, int pilot_slot) {
    if (pilot_slot == kNoPerson) return 0;
    const PERSON_CLASS* person = p.pilot_by_slot(pilot_slot);
    return person ? person->get_health() : 0;
}

void post_health(int speaker, const player_ship& craft, const char* key, int health) {
    char text[160];
    std::snprintf(text, sizeof text, "%s:%s %d%%", craft.craft_label, msgtree_lookup(key), health);
    seam_crew_message_post(speaker, text, "MOTHER15.WAV", 500, 15, 4);
}

// The tests run from worst to mildest and the first serious one ends the report. An empty pilot
// seat only halts the craft, while a pilot who is present with no health left destroys it.
void one_pilot_report(player_state& p, player_ship& f, int bay) {
    const int pilot = seam_fc_pilot_aboard(bay);
    const int copilot = seam_fc_copilot_aboard(bay);
    const int pilot_health = person_health(p, pilot);
    const int copilot_health = person_health(p, copilot);
    if (pilot_health <= 0) {
        if (pilot == kNoPerson)
            seam_halt(&f);
        else
            f.destroy(nullptr, 0, "Pilot Ejection");
        return;
    }
    if (copilot != kNoPerson && copilot_health <= 0 && player_craft == &f) {
        char text[160];
        std::snprintf(text, sizeof text, "%s %s", f.craft_label, msgtree_lookup("MAINLOOP_COPILOT_DEAD"));
        seam_crew_message_post(0, text, nullptr, 500, 15, 4);
        return;
    }
    const bool carrier_flown = player_craft == &player_ships[kSlotCarrier];
    // Reports at 50% or less, and only after a further loss of 5 points. From a remembered 100, a
    // health of 48 is reported and stored, 45 stays silent and 43 is reported again. The figure is
    // stored even when neither the carrier nor this craft is flown and no message goes out.
    if (pilot_health <= 50 && pilot_health <= f.last_pilot_health - 5) {
        if (carrier_flown)
            post_health(6, f, "MAINLOOP_PILOT_LF", pilot_health);
        else if (player_craft == &f)
            post_health(0, f, "MAINLOOP_PILOT_LF", pilot_health);
        f.last_pilot_health = static_cast<int16_t>(pilot_health);
    }
    // Unlike the pilot's, this line is posted only while the carrier is flown.
    if (copilot != kNoPerson && copilot_health <= 50 && copilot_health <= f.last_copilot_health - 5) {
        if (carrier_flown) post_health(6, f, "MAINLOOP_COPILOT_LF", copilot_health);
        f.last_copilot_health = static_cast<int16_t>(copilot_health);
    }
}

// Cloak time runs only in cloak states 1 and 2 and stands still in hyperspace. A level of 9 or
// less in system kind 13 ends the cloak before any time or fuel is taken.
void cloak_time_step(player_state& p, player_ship& c, int32_t step_ms) {
    if (c.hyperspace || (c.cloak_state != 1 && c.cloak_state != 2)) return;
    if (seam_system_level(13) <= 9) {
        seam_cloak_off(&c);
        crew_say(1, "BCV96PCE", 1000, 4);
        return;
    }
    c.cloak_time_left -= step_ms;
    if (c.cloak_time_left >= 0) return;
    if (take_item(p, kItemCloakFuel)) {
        // The new time replaces the overshoot instead of being added to it: 40 ms left and a step
        // of 100 give -60, then 6000. A remainder of exactly 0 takes no fuel yet.
        c.cloak_time_left = seam_carrier_device_437_ready(&c) ? 24000 : 6000;
    } else {
        crew_say(1, "BCV97CCE", 500, 4);
        seam_cloak_off(&c);
    }
}

// Exposure grows by real time while cloaked, in hyperspace too, and otherwise decays at a pace set
// by the shield system's integrity.
void exposure_step(player_state& p, player_ship& c, int32_t step_ms) {
    if (c.cloak_state == 1 || c.cloak_state == 2) {
        const int32_t before = c.exposure_ms;
        c.exposure_ms += step_ms;
        // Warns only in the step that crosses a mark: 299950 plus 100 gives 300050 and a warning,
        // and the next step starts above the mark and stays silent.
        for (int32_t mark : {kExposureWarnLow, kExposureWarnHigh})
            if (before <= mark && c.exposure_ms > mark) voice_queue("MOTHER15.WAV", 1000);
    } else {
        // A step of 150 ms at integrity 100 takes off 300 x 100 / 300 + 1 = 101. The added 1 lets
        // exposure fall even at integrity 0.
        c.exposure_ms -= mul_div(step_ms * 2, p.systems[kShieldSystem].integrity, 300) + 1;
    }
    c.exposure_ms = std::clamp(c.exposure_ms, 0, kExposureLimit);
}

void charge_step(player_state& p, player_ship& c, int32_t step_ms) {
    const bool charging = c.shield_charge_rate != 0;
    if (charging) {
        // The slow-charge item is only looked for, not used up. A rate of 6000 over 1000 ms costs
        // 6 + 1 = 7 units without it and 1 + 1 = 2 with it.
        const int32_t per = p.inventory[kItemSlowCharge] > 0 ? 6000000 : 1000000;
        c.charge_store -= mul_div(c.shield_charge_rate, step_ms, per) + 1;
        if (p.systems[kChargerSystem].integrity == 0 || seam_system_level(8) == 0) seam_cancel_charge(&c);
    }
    // This part also runs when nothing is charging, so an empty store is filled as soon as an item
    // is there. Without an item it stays at 0 and is tried again on the next step, with a crew
    // line only if charging was under way.
    if (c.charge_store >= 1) return;
    c.charge_store = 0;
    if (take_item(p, kItemCharge)) {
        c.charge_store = 5000;
    } else if (charging) {
        crew_say(1, "BCV97BCE", 500, 4);
        seam_cancel_charge(&c);
    }
}

void fuel_step(player_state& p, player_ship& c, int32_t step_ms) {
    // Only a negative store counts as empty; at exactly 0 the engine still runs for a step. A step
    // that finds it negative burns nothing more.
    if (c.fuel < 0) {
        if (take_item(p, kItemReactorFuel)) {
            // Adding keeps the debt: -300 becomes 9700.
            c.fuel += 10000;
        } else {
            crew_say(1, "BCV97ACE", 500, 4);
            seam_reactor_stop(&c);
            seam_tow_release(&c);
            seam_engine_stop(&c);
            // Back to 0, so that the next step does not repeat the shutdown and the crew line.
            c.fuel = 0;
        }
        return;
    }
    if (!c.engine_on) return;
    // The doubled level is also the burn rate: level 4 gives 8 and stops the engine, level 5 gives
    // 10 and keeps it, and level 10 or more gives 20.
    const int32_t v = std::clamp(2 * seam_system_level(3), 0, 20);
    if (v < 10) seam_engine_stop(&c);
    // A figure is 0 until the first game tick works it out (and for a dead
    // reactor or a wrecked engine without upgrades): such a term burns
    // nothing, where its divide would saturate and the sum wrap round.
    const auto burn = [&](int32_t rate, int16_t figure) { return figure ? mul_div(rate, step_ms, figure) : 0; };
    // Better figures burn less: rate 20 over 100 ms costs 20 at figure 100 and 10 at figure 200.
    // elapse_time_end works the figures out.
    c.fuel -= burn(v, c.engine_figure);
    c.fuel -= burn(v, c.reactor_figure);
    if (c.tow_partner) c.fuel -= burn(25, c.reactor_figure);
}

// The first object of the carrier's region it is hostile to; objects towed
// in a tractor lock and disabled objects do not count.
bool hostile_in_region(const player_ship& c) {
    if (!c.region) return false;
    for (dynamic* o = c.region->objects; o; o = o->next_dynamic()) {
        // Both ends must agree: an object whose holder has a different tow partner still counts.
        if (o->held_by && o->held_by->tow_partner == o) continue;
        if (o->disabled) continue;
        if (c.is_hostile_to(o, false)) return true;
    }
    return false;
}

}  // namespace

// The voice name lives only until this call returns, so a receiver that keeps the message needs
// its own copy.
void crew_say(int speaker, const char* key, int delay_ms, int flags) {
    const std::string voice = std::string(key) + ".WAV";
    seam_crew_message_post(speaker, msgtree_lookup(key), voice.c_str(), delay_ms, 15, flags);
}

// The object is only compared, not read. A record keeps its mount and state, but
// carrier_launch_missiles passes over it until it has a target again.
void drop_as_target(const dynamic* object) {
    for (int slot = 0; slot < kPlayerShipCount; ++slot) {
        player_ship& ship = player_ships[slot];
        if (ship.selected_target() == object) ship.selected_target() = nullptr;
        if (!ship.launch_records) continue;
        for (int record = 0; record < launch_record_count(slot); ++record) {
            uint8_t* r = ship.launch_records + record * kLaunchRecordSize;
            if (launch_record_target(r) == object) launch_record_set_target(r, nullptr);
        }
    }
}

// The object must not be null: a record without a target would match and be cleared. The ships'
// selected targets are left alone here.
void weapon_records_forget(const dynamic* object) {
    constexpr uint8_t kNoMountSelected = 0xFF;
    for (int slot = 0; slot < kPlayerShipCount; ++slot) {
        player_ship& ship = player_ships[slot];
        if (!ship.launch_records || !(ship.is_carrier || ship.is_fighter || ship.is_vehicle)) continue;
        for (int record = 0; record < launch_record_count(slot); ++record) {
            uint8_t* r = ship.launch_records + record * kLaunchRecordSize;
            if (launch_record_target(r) != object) continue;
            if (record > 0) {
                launch_record_clear(r);
                continue;
            }
            launch_record_set_target(r, nullptr);
            r[0] = kNoMountSelected;
        }
    }
}

// Fires records from 1 upward that have a mount, state 2 and a target. Power is asked for once for
// the whole round, not for each missile.
void carrier_launch_missiles() {
    player_ship& c = player_ships[kSlotCarrier];
    if (!c.launch_records || !c.weapons_selected || !seam_craft_need_power(&c, 7, 5)) return;
    const bool carrier_flown = player_craft == &c;
    for (int record = 1; record < launch_record_count(kSlotCarrier); ++record) {
        uint8_t* r = c.launch_records + record * kLaunchRecordSize;
        dynamic* target = launch_record_target(r);
        if (launch_record_mount(r) < 0 || launch_record_state(r) != 2 || !target) continue;
        // Kind and class are read before the reload, so that they describe the item being fired. A
        // record without a class is skipped uncleared and tried again on the next step.
        const int group = seam_hardpoint_slot_kind(&c, record);
        const int class_index = seam_hardpoint_class(&c, record);
        if (class_index < 0) continue;
        seam_reload_hardpoint(&c, record);
        object_head* fired = dyn_fire_mount(c.region, kFireMissile, 0, target, &c, class_index, nullptr, 1.0f, -1);
        if (fired && group == kMissileGroup) {
            seam_loadout_view_build(&c);
            sound_play_comms(static_cast<dynamic*>(fired), "missile_launch1.wav");
            if (carrier_flown) {
                crew_say(8, "BCV86WTO", 500, 4);
                if (seam_craft_loadout_empty(&c, 1, 0)) crew_say(8, "BCV86VTO", 500, 0);
            }
            carrier_alarm_voice();
        } else if (!fired && carrier_flown) {
            crew_say(8, "BCV87STO", 1000, 4);
        }
        // Cleared whether or not the launch worked, so one selection gives one attempt.
        launch_record_clear(r);
    }
}

void power_shortage_check() {
    if (seam_free_power() < 0) seam_balance_power();
}

void pilot_status_messages() {
    player_state* p = g_player_state;
    if (!p) return;
    for (int slot = kFirstFighterSlot; slot <= kLastFighterSlot; ++slot)
        if (player_ships[slot].flight_state == 1) one_pilot_report(*p, player_ships[slot], slot - 1);
}

void carrier_supplies_step(int32_t step_ms) {
    player_state* p = g_player_state;
    player_ship& c = player_ships[kSlotCarrier];
    if (!p || c.flight_state != 1) return;
    if (c.tow_partner && seam_system_level(17) < 5) {
        seam_tow_release(&c);
        crew_say(1, "BCV96PCE", 1000, 4);
    }
    cloak_time_step(*p, c, step_ms);
    exposure_step(*p, c, step_ms);
    charge_step(*p, c, step_ms);
    fuel_step(*p, c, step_ms);
}

// A scan comes once the clock passes 2400 ms. A new contact sets three calls and puts the clock at
// 1000, which lets the following three steps sound one call each. The clock then runs on from 1000
// to the next scan.
void alarm_klaxon(int32_t step_ms) {
    klaxon_clock_ms += step_ms;
    if (klaxon_clock_ms < 1000) return;
    if (klaxon_calls_left > 0) {
        --klaxon_calls_left;
        voice_queue("klaxxon.wav", 500);
        klaxon_clock_ms = 1000;
        return;
    }
    player_ship& c = player_ships[kSlotCarrier];
    if (klaxon_clock_ms <= 2400 || c.flight_state != 1) return;
    const bool found = hostile_in_region(c);
    klaxon_clock_ms = 0;
    if (found && !c.hostile_seen) {
        klaxon_calls_left = 3;
        klaxon_clock_ms = 1000;
    }
    // Remembered between scans: further hostiles are silent until a scan has found the region
    // clear.
    c.hostile_seen = found ? 1 : 0;
}

// Tests the craft being flown, so a player in a fighter hears about the fighter's load even when
// the carrier fired.
void carrier_alarm_voice() {
    player_ship* flown = player_craft;
    if (!flown || !(flown->is_carrier || flown->is_fighter)) return;
    const bool empty = flown->is_carrier ? seam_craft_loadout_empty(&player_ships[kSlotCarrier], 1, 1)
                                         : seam_craft_loadout_empty(flown, 1, 1);
    if (empty) voice_queue("MOTHER28.WAV", 60000);
}

// Balancing comes before the launch, whose power test then sees the result.
void player_step_begin() {
    pilot_status_messages();
    power_shortage_check();
    carrier_launch_missiles();
}

// To be called once per step, as the stores and the klaxon clock add up the time they are given.
void player_step_end(int32_t step_ms) {
    carrier_supplies_step(step_ms);
    alarm_klaxon(step_ms);
    seam_player_messages_post();
}
