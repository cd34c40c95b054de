// The hazard check of the player's craft.
#include "motion/transit/hazards.h"

#include <cmath>
#include <cstdio>

#include "audio/game_sound.h"
#include "motion/controls/player_controls.h"
#include "motion/seams.h"
#include "motion/transit/gate_jump.h"
#include "motion/transit/power_budget.h"
#include "motion/transit/region_move.h"
#include "motion/transit/transit_moves_seams.h"
#include "shell/debug_log.h"
#include "shell/game_clocks.h"
#include "shell/msgtree.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/seams.h"
#include "world/state_codes.h"

// Shared by the black hole's voice and the middle and outer zone texts, so whichever sounds first
// silences the others until it runs down.
int32_t hazard_cooldown = 0;

namespace {

constexpr int kColourReport = 15;
constexpr int16_t kEntryNone = 0, kEntryNeverHazard = 11;
constexpr int32_t kZoneTextCooldownMs = 5000;
constexpr int32_t kBlackHoleVoiceCooldownMs = 3000;

// Damage not yet dealt: the black hole's rate rarely divides a frame evenly.
int32_t black_hole_carry = 0;

bool is_large(const region_entry& e) { return e.kind >= kEntryPlanetFirst && e.kind <= kEntryPlanetLast; }

struct zones {
    double inner, middle, outer;
};

// Limits are measured between centres, so both radii are added first. For a gate of radius 1000
// and a craft of radius 20 they are 1520, 2520 and 4020.
zones zones_of(const region_entry& e, const dynamic& craft) {
    const double r = e.static_object->radius + craft.radius;
    if (is_large(e)) return {r + 50000.0, r + 75000.0, r + 100000.0};
    return {r + 500.0, r + 1500.0, r + 3000.0};
}

double distance(const vec3d& a, const vec3d& b) {
    const double x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    return std::sqrt(x * x + y * y + z * z);
}

void post(int speaker, const char* text) { seam_crew_message_post(speaker, text, nullptr, 1000, kColourReport, 0); }

void black_hole_pull(player_ship& craft) {
    // The sum is in thousandths of a point. A 16 ms frame adds 48,000, which deals 48 points and
    // carries 0 over. A negative frame time counts as none.
    black_hole_carry += kBlackHoleDamagePerSecond * (frame_ms > 0 ? frame_ms : 0);
    const int32_t damage = black_hole_carry / 1000;
    black_hole_carry %= 1000;
    if (damage > 0) seam_take_hit(&craft, damage, nullptr, "blackhole", false, false);
    if (hazard_cooldown == 0) {
        voice_queue("MOTHER07.WAV", 2000);
        hazard_cooldown = kBlackHoleVoiceCooldownMs;
    }
}

// Planet kinds act on contact alone: a commander on foot dies, and a craft starts atmospheric
// entry unless it is towed. A gate also needs to be the selected target, with control_mode 1 and
// no tow, so drifting into an unselected gate does nothing.
void inner_zone(player_ship& craft, region_entry& e) {
    if (is_large(e)) {
        if (craft.is_on_foot) {
            seam_transit_kill_commander();
        } else if (!craft.is_towed()) {
            seam_start_atmosphere_entry(e.static_object->position);
        }
        return;
    }
    if (is_gate_entry(e) && craft.selected_target() == e.static_object && craft.control_mode == 1 &&
        !craft.is_towed())
        transit_jump_to_region(&craft, &e, nullptr);
}

void middle_zone(const region_entry& e, double d) {
    // Set ahead of the cooldown test so that the disturbance is renewed every frame, even while
    // the texts are silent.
    if (e.kind == kEntryWormhole) roll_disturbance = static_cast<int16_t>(static_cast<int32_t>(d));
    if (hazard_cooldown != 0) return;
    const char* key = nullptr;
    if (is_large(e))
        key = "TRANSIT_CLOSE_TO_PLANET";
    else if (e.kind == kEntryJumpGate)
        key = "TRANSIT_CLOSE_TO_JUMPGATE";
    else if (e.kind == kEntryFluxField)
        key = "TRANSIT_CLOSE_TO_FLUXFIELD";
    else if (e.kind == kEntryWormhole)
        key = "TRANSIT_CLOSE_TO_WORMHOLE";
    if (key) post(0, msgtree_lookup(key));
    // The cooldown restarts even for a kind that has no text.
    hazard_cooldown = kZoneTextCooldownMs;
}

void outer_zone(region_entry& e) {
    // While the cooldown runs the entry is left unmarked, so its announcement is put off to a
    // later frame and not lost. Once counter is set, this zone stays silent for that entry.
    if (hazard_cooldown != 0 || e.counter != 0) return;
    e.counter = 1;  // announced
    char text[600];
    if (e.kind == 1 || e.kind == 3 || e.kind == 2) {
        std::snprintf(text, sizeof text, "%s %s", msgtree_lookup(e.kind == 2 ? "TRANSIT_NEAR_TO_MOON"
                                                                             : "TRANSIT_NEAR_TO_PLANET"),
                      e.label);
        post(0, text);
    } else if (e.kind == kEntryJumpGate) {
        post(4, msgtree_lookup("TRANSIT_NEAR_TO_JUMPGATE"));
    } else if (e.kind == kEntryFluxField) {
        post(4, msgtree_lookup("TRANSIT_NEAR_TO_FLUXFIELD"));
    } else if (e.kind == kEntryWormhole) {
        post(4, msgtree_lookup("TRANSIT_NEAR_TO_WORMHOLE"));
    }
    hazard_cooldown = kZoneTextCooldownMs;
}

// On a planet surface: a career that may leave on its own climbs once its
// autopilot has lifted it above the altitude limit. True when nothing else
// is checked here.
bool surface_climb(player_ship& craft) {
    // Other careers return false and go on to the ordinary checks. For these three the result is
    // true even when no climb starts, so the zone checks are skipped on a surface.
    const int career = seam_transit_player_career();
    if (career != 0 && career != 2 && career != 9) return false;
    if ((craft.autopilot & 1) && craft.ai_tactic == kTacticLeavePlanet &&
        craft.position.z > transit_altitude_limit(&craft)) {
        region_entry* planet = transit_planet_record(&craft);
        if (planet && planet->static_object)
            seam_transit_start_orbit_climb();
        else if (debug_log)
            debug_log_printf("Climb to orbit refused: no planet record\n");
    }
    return true;
}

}  // namespace

void transit_check_hazards() {
    player_ship* craft = player_craft;
    // Cleared before the early returns, so a value from an earlier frame cannot linger once the
    // craft leaves a wormhole or its region.
    roll_disturbance = 0;
    if (!craft || craft->hyperspace || !craft->region) return;
    region* r = craft->region;
    if (r->surface && surface_climb(*craft)) return;
    // The bound is a sphere around the region's origin. Past it the jump has neither gate nor
    // name, which leads to null space, and the check ends because r is the region just left.
    if (std::sqrt(craft->position.x * craft->position.x + craft->position.y * craft->position.y +
                  craft->position.z * craft->position.z) > kRegionBound) {
        transit_jump_to_region(craft, nullptr, nullptr);
        return;
    }
    for (int i = 0; i < r->entry_count; ++i) {
        region_entry& e = r->entries[i];
        if (!e.static_object || e.kind == kEntryNone || e.kind == kEntryNeverHazard) continue;
        if (e.kind == kEntryBlackHole) {
            // No distance test applies here. An earlier entry whose outer zone holds the craft
            // ends the loop first, and then the pull is not applied that frame.
            black_hole_pull(*craft);
            return;
        }
        const double d = distance(craft->position, e.static_object->position);
        const zones z = zones_of(e, *craft);
        if (d > z.outer) continue;
        // Recorded before the zones are handled, so the planet is already known when atmospheric
        // entry starts.
        if (is_large(e)) transit_set_planet_record(craft, &e);
        if (d <= z.inner)
            inner_zone(*craft, e);
        else if (d <= z.middle)
            middle_zone(e, d);
        else
            outer_zone(e);
        // The first entry in range settles the frame, so where zones overlap the order of the
        // entries decides.
        return;
    }
}

void transit_world_step(int32_t step_ms) {
    // Stops at exactly 0, since the zone checks test for equality: 120 ms left and a 200 ms step
    // give 0, not -80.
    hazard_cooldown = hazard_cooldown > step_ms ? hazard_cooldown - step_ms : 0;
    for (player_ship& craft : player_ships) player_ship_update_power(craft, step_ms);
}
