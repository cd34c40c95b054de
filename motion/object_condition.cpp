// The update's own bookkeeping: lifetimes, the wreck and revival cycle,
// condition and repair, weapons efficiency and gas-giant damage.
#include <climits>
#include <cstdlib>

#include "audio/game_sound.h"
#include "motion/seams.h"
#include "motion/update_steps.h"
#include "platform/clock.h"
#include "shell/debug_log.h"
#include "shell/game_clocks.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/regions/object_group.h"
#include "world/player_ship.h"
#include "world/random.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"
#include "world/seams.h"

namespace update_steps {

namespace {
constexpr uint8_t kScriptStarted = 0x04;  // frame flag: the script start trigger has fired
}

// Zero means the timer is idle and is left alone; a running one stops at exactly 0 instead of
// going negative.
void count_down(int32_t& timer, int32_t ms) {
    if (timer == 0) return;
    timer -= ms;
    if (timer < 0) timer = 0;
}

// Zero is off. A running blip grows by a quarter of the step plus one, so even a 1 ms step moves
// it: 16 ms adds 5. Passing 255 turns it off instead of wrapping the byte.
void age_activity_blip(dynamic& d, int32_t ms) {
    if (d.activity_blip == 0) return;
    const int32_t age = d.activity_blip + ms / 4 + 1;
    d.activity_blip = age > 255 ? 0 : uint8_t(age);
}

bool is_local_craft(const dynamic* d) { return player_craft && static_cast<const dynamic*>(player_craft) == d; }

player_ship* player_record(const dynamic* d) {
    const int slot = d->craft_slot;
    return slot >= 0 && slot < kPlayerShipCount && &player_ships[slot] == d ? &player_ships[slot] : nullptr;
}

bool on_surface(const dynamic* d) { return d->region && d->region->surface; }

const char* label_of(const dynamic* d) {
    const char* label = seam_object_label(d);
    return label ? label : "";
}

// The world step's phase clocks: 26, 24, 23, 22, 21, 20, every other category, repairs.
bool regen_due(int16_t category) {
    int i = 6;
    switch (category) {
        case 26: i = 0; break;
        case 24: i = 1; break;
        case 23: i = 2; break;
        case 22: i = 3; break;
        case 21: i = 4; break;
        case 20: i = 5; break;
        default: break;
    }
    return phase_timers[i] > kPhasePeriods[i];
}

bool repair_due() { return phase_timers[7] > kPhasePeriods[7]; }

// True ends the object's update while the wreck waits; false means it has just been revived and
// the update may go on. INT32_MIN marks a wreck whose timer does not run, so it is not revived
// here.
bool wreck_and_revival(dynamic& d, int32_t step_ms) {
    int32_t& timer = d.wreck_timer();
    if (timer == INT32_MIN) {
        seam_tick_impact_marks(&d);
        return true;
    }
    timer -= step_ms;
    if (timer > 0) {
        seam_tick_impact_marks(&d);
        if (d.status == kStatusHidden) return true;
        const dynamic_class& c = *d.class_record;
        vec3d low, high;
        if (c.is_wreck_site() && d.structure && object_bounds(&d, &low, &high)) {
            // The building sinks by three quarters of its height in 3 s and rises back over the rest.
            const double T = wreck_time_ms(c.respawn_time);
            const double h = high.z - low.z;
            const double b = d.structure->height;
            // With T = 10000 and h = 40, the origin falls from b to b - 30 as timer goes from
            // 10000 to 7000, slowly at first because t is squared (9000000 is 3000 squared). The
            // other branch starts from the same b - 30 and reaches b at 0, so the building does
            // not jump.
            if (timer >= T - 3000) {
                const double t = T - timer;
                d.placement.origin.z = b - t * t * h * 0.75 / 9000000.0;
            } else if (T > 3000) {
                d.placement.origin.z = b - timer * h * 0.75 / (T - 3000);
            }
        }
        return true;
    }
    seam_restore_full_strength(&d);
    // The flag is still clear on a first arrival, so only an object that has already started gets
    // its ordnance and bays reset and takes the deploying tactic.
    if (d.frame_flags & kScriptStarted) {
        seam_init_class_ordnance(&d);
        seam_reset_lost_bays(&d);
        dynamic* person = d.dock_target;
        if (person && (person->flags & kDynFull) && person->class_record && person->class_record->is_person()) {
            vec3d side = d.placement.axes.column(0);
            // The sum of both radii keeps the two apart, on the negative side of the craft's first
            // axis.
            const double offset = -(d.radius + person->radius);
            person->set_position_direct(vec3d_add(d.position, vec3d(side.x * offset, side.y * offset, side.z * offset)));
            if (person->landed) {
                person->landed = 0;
                d.landed = 1;
            }
        }
        d.ai_tactic = kTacticDeploying;
    }
    timer = 0;
    d.status = kStatusActive;
    seam_radar_mark_rebuild();
    if (!seam_script_reports_arrived(&d)) {
        if (!(d.frame_flags & kScriptStarted)) {
            // While the flag stays set, later revivals skip the start trigger and fire only the
            // arrival trigger.
            d.frame_flags |= kScriptStarted;
            seam_script_start_trigger(&d);
        }
        seam_script_arrival_trigger(&d);
    }
    return false;
}

void condition_and_repair(dynamic& d, int32_t step_ms) {
    const dynamic_class& c = *d.class_record;
    const uint8_t was_disabled = d.disabled;
    if (d.integrity < 10) {
        d.set_disabled(true);
        seam_contrails_off(&d);
        seam_start_sos_timer(&d);
    }
    if ((d.auto_cloak & 3) && d.integrity < 45 && (d.cloak_state == 1 || d.cloak_state == 2)) d.decloak();
    if (d.disabled != was_disabled) seam_radar_colour(&d);

    const bool player_side = d.craft_slot >= 0 && d.craft_slot <= 66;
    // Shields at 0 do not recover here; an empty shield needs the one-in-five restart in the
    // repair branch below.
    if (!player_side && d.shields != 0 && d.shields < d.shields_max && regen_due(c.category)) ++d.shields;

    const int16_t cat = c.category;
    const bool repairs = cat == 21 || cat == 23 || cat == 24 || cat == 25 || cat == 26;
    const bool needs = (d.integrity > 0 && d.integrity < 100) || d.disabled || (d.sos & 1);
    if (repair_due() && repairs && !d.hyperspace && needs) {
        if (c.shields != 0 && d.shields == 0 && game::rand() % 5 == 0) {
            d.shields = 1;
        } else {
            // Each repair adds one point to one of four systems picked at random, so picking one
            // already at 100 spends the turn. The old integrity is kept to notice the moment it
            // crosses 45.
            uint8_t& system = d.system_condition[game::rand() % 4];
            if (system < 100) ++system;
            const int16_t before = d.integrity;
            seam_update_integrity(&d);
            const int16_t enough = cat == 26 ? 30 : 20;
            if (!(d.sos & 2) && d.integrity >= enough && cat != 4 && cat != 10 && cat != 12) d.sos &= ~1;
            if (d.disabled && d.integrity >= 10) {
                d.enable();
                d.sos_timer = 0;
                seam_radar_colour(&d);
            }
            // Cloaks only on the repair that crosses 45, the limit below which the check above
            // decloaks.
            if ((d.auto_cloak & 3) && before < 45 && d.integrity >= 45) d.cloak();
        }
    }
    if (d.emission != 0) {
        const int grown = d.emission + 1 + step_ms / 4;
        d.emission = grown > 255 ? 0 : static_cast<uint8_t>(grown);
    }
}

}  // namespace update_steps

using namespace update_steps;

void dynamic::tick_lifetime(int32_t ms) {
    int32_t& timer = wreck_timer();
    if (timer == 0 || timer == INT32_MIN) return;
    timer -= ms;
    // Stops at 1, since 0 would mean no wreck at all; the last step and the revival are left to
    // wreck_and_revival.
    if (timer < 1) timer = 1;
}

// A percentage that callers use to scale reload time: at 50 a 20 ms step counts as 10, at 0
// reloading stands still.
int dynamic::weapons_efficiency() const {
    if (disabled || is_carrier_shuttle()) return 0;
    if (craft_slot == 0 || is_carrier_fighter() || is_carrier_atv())
        return seam_player_weapons_efficiency(const_cast<dynamic*>(this));
    return system_condition[1];
}

void dynamic::gas_damage() {
    if (is_local_craft(this) && debug_log && debug_level < 2) return;
    if (!on_surface(this)) {
        seam_dissolve_effect(this, false);
        return;
    }
    if (!seam_gas_giant(this)) {
        if (is_cloaked()) seam_dissolve_effect(this, false);
        return;
    }
    const int16_t category = class_record->category;
    if (category < 21 || category > 24) return;
    const int32_t now = static_cast<int32_t>(platform::now_ms());
    // Limits the damage to once per 1000 ms for each object, because begin_step calls this far
    // more often.
    if (now - gas_check_time < 1000) return;
    gas_check_time = now;
    const bool local = is_local_craft(this);
    if (local) {
        voice_queue("MOTHER15.WAV", 1000);
        voice_queue("MOTHER07.WAV", 1000);
    }
    seam_dissolve_effect(this, true);
    if (local) {
        voice_queue("MOTHER15.WAV", 1000);
        voice_queue("MOTHER04.WAV", 1000);
    }
    if (craft_slot >= 0 && craft_slot <= 32) seam_hit_player_craft(this, 5);
    else seam_take_hit(this, 5, nullptr, "Damage while in gaseous atmosphere", true, false);
}
