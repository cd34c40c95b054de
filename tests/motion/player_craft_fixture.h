// The player's fighter (slot 1) with a class of its own, alone in a space or
// surface region, for the tests of the flight controls and flight model.
// Keys are pressed through the window's own key handling.
#pragma once
#include "motion/controls/controls_seams.h"
#include "motion/seams.h"
#include "platform/window.h"
#include "shell/config/customized_config.h"
#include "shell/input/controls.h"
#include "shell/input/flight_modes.h"
#include "shell/input/key_queue.h"
#include "shell/window_proc.h"
#include "world/class_db.h"
#include "world/fixed_point.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/seams.h"

// The key counts as held until press is called for the same scan code with down set to false, so
// one call can cover many flight steps.
inline void press(int scan, bool down = true) {
    platform::window_event e;
    e.type = down ? platform::window_event_type::key_down : platform::window_event_type::key_up;
    e.scan = scan;
    window_proc(e);
}

struct player_craft_rig {
    region space{};
    region surface{};
    dynamic_class cls{};
    // Refers to a global record that outlives the rig. That is why the constructor resets it and
    // the destructor puts back so many fields.
    player_ship& ship = player_ships[1];

    player_craft_rig() {
        sin_table_init();
        g_config.BuildDefaults("game_config.ini");
        // Set on top of the defaults, so it has to come after them; the tests steer by keys and
        // direct inputs alone.
        g_config.SetInt("Controller", kControllerNone);
        window_input_reset();
        surface.surface = 1;
        cls.category = 1;
        cls.flags = 0x8;  // flies
        cls.max_yaw_rate = cls.max_roll_rate = cls.max_pitch_rate = 33.0f;
        cls.top_speed = 1000;
        cls.acceleration = 1.0f;
        // Clears what an earlier test left behind. It must come before the assignments below, or
        // it would wipe them.
        player_ship_reset(&ship);
        ship.class_record = &cls;
        ship.region = &space;
        ship.status = kStatusActive;
        ship.craft_slot = 1;
        ship.is_fighter = 1;
        ship.engine_on = 1;
        ship.movement_state = kMoveFollow;
        ship.integrity = ship.hull = 100;
        ship.radius = 5.0f;
        ship.placement.reset();
        player_craft = &ship;
        // Full crew skill, so that expected rates and speeds need no factor for the crew.
        seam_player_crew_skill = [](const dynamic*) { return 100; };
    }
    ~player_craft_rig() {
        window_input_reset();
        key_flush();
        player_craft = nullptr;
        // The class and the region are members of this rig, so the global record must not keep
        // pointing at them.
        ship.class_record = nullptr;
        ship.region = nullptr;
        ship.velocity = vec3d();
        ship.is_fighter = ship.is_vehicle = ship.is_carrier = ship.is_on_foot = 0;
        ship.landed = 0;
        // -1 means that altitude hold is off.
        ship.hold_altitude = -1.0f;
        ship.pitch_input = ship.roll_input = ship.yaw_input = 0;
        ship.pitch_turn = ship.roll_turn = ship.yaw_turn = {};
        ship.vtol_mode = ship.thrust_up = ship.thrust_down = 0;
        ship.gun_mode = 0;
        ship.placement.reset();
        ship.second_placement.reset();
        flight_modes = {};
        control_state = {};
        control_settings = {};
        controls_seams_reset();
        motion_seams_reset();
        seams_reset();
        g_config.BuildDefaults("game_config.ini");
    }
    // Forward speed along the nose.
    double forward() const { return ship.velocity.x; }
};
