/*
 * Holds the countdown, camera step and docking targets that the transit code shares, and tells
 * whether a sequence flies the player's craft, by the running mode or by the craft's own
 * `transit_active` flag.
 */
#include "motion/transit/transit_state.h"

#include "world/player_ship.h"

int32_t transit_timer = 0;
float transit_camera_step = 0.0f;
dynamic* dock_target = nullptr;
dynamic* dock_station = nullptr;
dynamic* board_target = nullptr;

bool transit_on_ground_kind(const player_ship* craft) { return craft->is_vehicle || craft->is_on_foot; }

bool transit_running_for(const dynamic* craft) {
    if (!craft || craft != player_craft) return false;
    return transit_mode != kTransitNone || player_craft->transit_active;
}

void transit_mode_set(int32_t mode, int32_t timer_ms) {
    transit_mode = mode;
    transit_timer = timer_ms;
}
