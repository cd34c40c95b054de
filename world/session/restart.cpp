/*
 * Starts a session afresh. restart() clears the clocks and the old world, settles the local
 * player's race and side, and then, when seam_world_load gives 0, has build_new_world fill the
 * world. That function loads the regions, starts the scripted objects on a server, places the
 * player's craft and then queues events and arrivals, in that order. Objects are reached through
 * region_table and the player's ship through player_craft, which later steps read to choose the
 * palette and exit options. Progress goes through loading_screen to the console or the screen.
 */
#include "world/session/restart.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "shell/config/customized_config.h"
#include "shell/console.h"
#include "shell/debug_log.h"
#include "shell/fatal_error.h"
#include "shell/game_clocks.h"
#include "shell/palette.h"
#include "shell/msgtree.h"
#include "shell/run_mode.h"
#include "platform/paths.h"
#include "shell/seams.h"
#include "world/alliance.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/random.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"
#include "world/seams.h"
#include "world/session/launch_placement.h"
#include "world/session/spawning.h"
#include "world/tables/tables_seams.h"

// The value -1 means that no world has been started; world_started and restart_due both test it.
int32_t save_slot_current = -1;
int32_t stations_captured = 0;
float loading_fraction = 0.0f;
int32_t loading_steps = 0;

namespace {

constexpr uint32_t kObjectScriptedArrival = 0x01000000u;
constexpr uint8_t kModeScriptPending = 0x01;
constexpr uint8_t kModeArrived = 0x04;

void log_step(const char* line) {
    if (debug_level > 1) debug_log_printf("%s", line);
}

const char* text_of(const char* key) {
    const char* text = msgtree_lookup(key);
    // A key without a text stands in for itself, so there is still something to show.
    return text ? text : key;
}

// The clock of a new session: 04/04/3035 21:00 plus the scripts' offset.
int32_t session_start_minute() {
    const int32_t start =
        tables_seams::game_date_to_minutes ? tables_seams::game_date_to_minutes(4, 4, 3035, 21, 0) : 0;
    return start + seam_script_time_offset();
}

// The slot of the player's craft by its class's category; -1 leaves it.
int player_slot_for_category(int category) {
    switch (category) {
        case 5: case 7: case 8: case 9: case 34: case 35: case 36: case 37: return kSlotOnFoot;
        case 11: case 13: case 14: case 15: case 17: case 25: case 26: case 32: case 33: return 65;
        // Slots 33, 1 and 17 are the first of the vehicle, fighter and shuttle ranges in
        // kind_of_slot.
        case 18: case 28: return 33;
        case 19: case 22: return 1;
        case 20: return 17;
        case 21: case 23: case 24: return kSlotCarrier;
        default: return -1;
    }
}

// The class the player state names: its asset class, else its model. A
// record that names no class at all (no profile filled it) gets no craft
// rather than ending the program.
int16_t player_class_index(const player_start_view& p) {
    // An asset class beats the model name; an empty one or NONE falls through to the model.
    if (p.asset_class_name && *p.asset_class_name && std::strcmp(p.asset_class_name, "NONE") != 0) {
        char name[256];
        std::snprintf(name, sizeof name, "%s", p.asset_class_name);
        // Just the first blank is replaced: "A B C" becomes "A_B C".
        if (char* blank = std::strchr(name, ' ')) *blank = '_';
        return class_by_name(name)->concrete_index;
    }
    if (!p.model_name || !*p.model_name) return -1;
    for (int i = 0; i < objdefs_count; ++i)
        if (objdef_names[i].model_file && platform::iequals(objdef_names[i].model_file, p.model_name))
            return static_cast<int16_t>(i);
    return -1;
}

void place_player_craft(const player_start_view& p) {
    const int16_t class_index = player_class_index(p);
    if (class_index < 0) return;
    const int slot = player_slot_for_category(objdefs[class_index].category);
    // A category without a slot keeps the current player_craft; with no craft yet, nothing is
    // placed.
    if (slot >= 0) player_craft = &player_ships[slot];
    if (!player_craft) return;
    if (slot == kSlotOnFoot) player_craft->crew_index = 0;
    region* start = region_load(region_by_name(p.start_region), 1, 0);
    player_craft->region = start;
    restart_place_player_craft(player_craft, start, class_index);
    player_craft->set_target(nullptr);
    player_craft->shields = 0;
    player_craft->flight_state = 1;
    player_craft->autopilot |= 3;
    seam_view_slot_set(31);
    seam_craft_engines_start(player_craft);
}

// The scenario's start on a server: scripts of every object placed, the
// first AG event of every record queued, scripted arrivals begun.
void start_scenario_objects() {
    for (int i = 0; i < region_count; ++i) {
        region* r = &region_table[i];
        for (dynamic* d = r->objects; d; d = d->next_dynamic()) {
            if (!d->script_id) continue;
            // Cleared before the script calls, since clearing it afterwards would wipe a bit they
            // set; start_scripted_arrivals reads it later.
            d->mode_bits &= static_cast<uint8_t>(~kModeScriptPending);
            seam_script_place_object(r, d);
            seam_script_fire_init(d);
        }
    }
}

void queue_first_ag_events() {
    debug_log_printf("Adding AG events\n");
    // Kept so that the switch set by restart() comes back after the loop.
    const int32_t saved = ag_wings_enabled;
    ag_wings_enabled = 0;  // the first firing only queues
    for (int i = 0; i < region_count; ++i) {
        region* r = &region_table[i];
        auto* records = static_cast<ag_record*>(r->ag_records);
        // A null record list skips the region whatever ag_count says.
        for (int k = 0; records && k < r->ag_count; ++k) ag_generate_wing(&records[k], nullptr);
    }
    ag_wings_enabled = saved;
}

void start_scripted_arrivals() {
    for (int i = 0; i < region_count; ++i) {
        for (dynamic* d = region_table[i].objects; d; d = d->next_dynamic()) {
            if (d->flags & kObjectScriptedArrival) {
                seam_script_fire_start(d);
                d->mode_bits |= kModeArrived;
                seam_script_fire_arrive(d);
            }
            // This does not depend on the arrival flag: a scripted object still marked pending
            // gets its next order.
            if (d->script_id && (d->mode_bits & kModeScriptPending)) seam_script_next_nav_order(d);
        }
    }
}

void build_new_world(const player_start_view& player) {
    if (local_player) {
        log_step("Initialise waypoints\n");
        seam_waypoints_clear();
        // place_player_craft sets this back to 1 for the ship it uses.
        for (player_ship& ship : player_ships) ship.flight_state = 0;
        log_step("Loading start region\n");
    }
    // Two extra steps leave room after the regions: with eight of them, the last region shows 0.7,
    // the scenario start 0.9 and the end 1.
    const float steps = static_cast<float>(region_count + 2);
    for (int i = 0; i < region_count; ++i) {
        region* r = &region_table[i];
        char line[128];
        std::snprintf(line, sizeof line, "LOADING %s REGION SCRIPT", region_name(r));
        loading_screen(static_cast<float>(i) / steps, text_of("LOADING_SCENARIO"), line);
        region_load(r, 1, 0);
    }
    if (server_mode) {
        loading_screen(static_cast<float>(region_count + 1) / steps, text_of("LOADING_SCENARIO"),
                       text_of("STARTING_SCENARIO"));
        start_scenario_objects();
    }
    // Placed after the scenario objects' scripts and before the arrivals, whose loop over the
    // region lists then meets the player's craft too.
    if (local_player && player.exists) place_player_craft(player);
    seam_script_place_awaiting_player();
    if (server_mode) {
        queue_first_ag_events();
        start_scripted_arrivals();
        const bool on_surface = player_craft && player_craft->region && player_craft->region->surface;
        // Adds 2 on a surface and 1 otherwise, also when there is no craft; bits already set stay.
        g_config.SetExitOption(g_config.GetExitOption() | (on_surface ? 2 : 1));
    }
    loading_screen(1.0f, text_of("LOADING_SCENARIO"), text_of("LOADING_COMPLETED"));
}

}  // namespace

void loading_screen(float fraction, const char* title, const char* console_text) {
    loading_fraction = fraction;
    ++loading_steps;
    // On a console the title is unused and a null text prints nothing; the fraction and step count
    // are recorded either way.
    if (console_device) {
        if (console_text) console_print(console_text);
        return;
    }
    seam_loading_screen_draw(fraction, title);
}

// A multiplayer client is due just for want of a craft; other programs also when no world has been
// started.
bool restart_due() { return (save_slot_current == -1 && !mp_client) || !player_craft; }

bool world_started() { return save_slot_current != -1; }

void restart() {
    seam_restart_session_flags();
    // The fixed seed makes the random sequence begin the same way at each restart.
    game::srand(0);
    stations_captured = 0;
    tenth_seconds = 0;
    sound_queue_clock = 0;
    // The launch searches raise this flag and do not lower it, so it has to be cleared before a
    // new placement.
    launch_on_water = 0;
    const player_start_view player = seam_player_start();
    if (local_player) {
        if (debug_level > 0) debug_log_printf("Entering restart() @ '%s'\n", player.current_region);
        log_step("Freeing heap\n");
    }
    world_reset();
    log_step("pte_init()\n");
    if (shell_seams.pte_start) shell_seams.pte_start();
    log_step("alliance_init()\n");
    alliance_init();
    if (local_player) {
        // Needed before the world is built, because craft setup copies race and caste into the
        // ship.
        player_race = static_cast<uint8_t>(race_pick(player.race_code));
        player_caste = static_cast<uint8_t>(caste_pick(player.caste_code));
        apply_player_side();
        seam_radar_mark_rebuild();
        ag_wings_enabled = 1;
        seam_camera_reset();
    }
    const bool client = mp_client && local_player;
    // Skipped for a multiplayer client with a local player; a server without one still loads the
    // mission.
    if (!client) {
        seam_gfx_set_loading(true);
        seam_mission_load_world();
    }
    loading_screen(0.0f, text_of("LOADING_KERNEL"), nullptr);
    seam_crew_messages_clear();
    if (seam_world_load() == 0) build_new_world(player);

    seam_gfx_set_loading(false);
    seam_restart_devices_finish();
    // This value stands for a program without a local player; with one, the player's own minute
    // replaces it below.
    game_minute_count = session_start_minute();
    clock_slowdown_ms = 0;
    minute_left_ms = 30000;
    if (local_player) {
        g_config.SetExitOption(g_config.GetExitOption() & ~0x2000);
        if (player_craft && player_craft->flight_state == 0) player_craft->flight_state = 1;
        if (player_craft) seam_player_craft_slot(player_craft->craft_slot);
        log_step("Reset planets\n");
        if (shell_seams.planet_texture_cache_reset) shell_seams.planet_texture_cache_reset();
        // The region's palette text is not read: a planet surface keeps the
        // live palette for a moment, then the base palette comes back.
        log_step("Initialise palette\n");
        palette_load(player_craft && player_craft->region && player_craft->region->surface);
        palette_load(false);
        game_minute_count = seam_player_game_minute();
    }
    loading_screen(1.0f, text_of("PRECACHE_FINISH"), text_of("LOADING_COMPLETED"));
    log_step("Leaving restart()\n");
    if (local_player) seam_waypoint_labels_build();
}
